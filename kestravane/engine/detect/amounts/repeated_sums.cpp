#include "kestravane/engine/detect/amounts/repeated_sums.h"

#include <algorithm>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"

namespace kestravane::engine {

namespace {

using View = std::u32string_view;

// A currency right before a position: a sign, a code or a word, a blank
// between or not ("€ ", "EUR ", "£", "CHF ").
const core::Regex& currency_before() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?:[€$£]|(?<!\w)(?:EUR|USD|GBP|CHF|TL|TRY|Euro))[ \u00A0]?\Z)~"));
  return *re;
}

// A currency right after a position ("77,50 €", "77,50 EUR", "77,50 Euro").
const core::Regex& currency_after() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~(\A[ \u00A0]?(?:[€$£]|(?:EUR|USD|GBP|CHF|TL|TRY|Euro|euros?)(?!\w)))~"));
  return *re;
}

// An operator of a calculation beside the number, blanks between or not
// ("150 × 11,86", "11,86 * 3", "3 x 11,86", "= 1.779"); an "x" only where it
// stands alone (a word's last letter is none).
bool in_calculation(View text, std::size_t start, std::size_t end) {
  auto is_operator = [&](std::size_t at) {
    const char32_t c = text[at];
    if (c == U'×' || c == U'*' || c == U'=' || c == U'÷' || c == U'+') return true;
    if (c != U'x' && c != U'X') return false;
    const bool alone_before = at == 0 || !core::is_alpha(text[at - 1]);
    const bool alone_after = at + 1 >= text.size() || !core::is_alpha(text[at + 1]);
    return alone_before && alone_after;
  };
  std::size_t i = start;
  while (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'\u00A0')) --i;
  if (i > 0 && is_operator(i - 1)) return true;
  std::size_t j = end;
  while (j < text.size() && (text[j] == U' ' || text[j] == U'\u00A0')) ++j;
  return j < text.size() && is_operator(j);
}

// Whether the number at [at, end) of `text` has a currency right before or
// after it.
bool currency_beside(View text, std::size_t at, std::size_t end) {
  const std::size_t from = at > 8 ? at - 8 : 0;
  return currency_before().search(text.substr(from, at - from)).has_value() ||
         currency_after().match(text.substr(end, std::min<std::size_t>(8, text.size() - end))).has_value();
}

}  // namespace

std::unordered_set<std::u32string> sums_with_currency(View text) {
  std::unordered_set<std::u32string> out;
  static const auto sum = core::Regex::compile(
      std::u32string_view(UR"~((?<![\w.,'’])\d{1,3}(?:[.,'’]\d{3})*[.,]\d{2}(?!\d|[.,]\d))~"));
  sum->for_each(text, [&](const core::Match& m) {
    if (currency_beside(text, m.start(), m.end())) out.insert(m.str());
    return true;
  });
  return out;
}

std::u32string handle_amount_repeat(const core::Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View number = m.group(0);
  // A number with its currency beside it is the amount rows' to judge (a
  // rate per square metre they left stays), and a factor of a calculation
  // is no sum.
  if (currency_beside(m.subject(), m.start(), m.end()) || in_calculation(m.subject(), m.start(), m.end()))
    return m.str();
  if (!ctx.sums_with_currency) ctx.sums_with_currency = sums_with_currency(ctx.input);
  if (!ctx.sums_with_currency->count(std::u32string(number))) return m.str();
  return amount_marker(number, step.category, ctx);
}

}  // namespace kestravane::engine
