/*
 * Picks the category for a number standing after a contract label and swaps the number in place.
 * The handler passes the label's and value's offsets to contract_kind, which looks at the text
 * around them: credit words first, then insurance words, and KUNDNR when neither is found. A match
 * that fails a check goes back unchanged through m.str().
 */
#include "kestravane/engine/detect/references/contract_numbers.h"

#include <algorithm>

#include "kestravane/engine/detect/handlers_generic.h"

namespace kestravane::engine::references {

namespace {

using View = std::u32string_view;

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

bool names_credit(View window) {
  // The lookahead keeps a tax credit out: "crédit d'impôt" names no loan, while "crédit auto"
  // does.
  static const core::Regex& re = core::Regex::pinned(
      UR"~(kredit|darlehen|cr(?:é|e)dit(?!\s+d['’]imp)|pr(?:ê|e)t\b|pr(?:é|e)stamo|financiaci(?:ó|o)n|\bkredi\b|\bloan|\bmortgage)~",
      core::RE_IGNORECASE);
  return re.search(window).has_value();
}

namespace {

// An insurer, a policy, a claim, an insured thing or a private pension's
// contract ("Riester", "Rürup": insurers' contracts) in the five languages.
bool names_insurance(View window) {
  static const core::Regex& re = core::Regex::pinned(
      UR"~(versicher|polizz|\bpolice\b|schaden|riester|rürup|assur|mutuelle|sinistre|\bMRH\b|multirisque|seguro|asegura|p(?:ó|o)liza|)~"
      UR"~(siniestro|sigorta|poli(?:ç|c)e|hasar|insur|\bpolicy\b|\bclaim)~",
      core::RE_IGNORECASE);
  return re.search(window).has_value();
}

// With pos at 0, pos - 1 would wrap round and rfind would search the whole text, so that case is
// settled first. A newline standing at pos itself is not counted.
std::size_t line_start(View text, std::size_t pos) {
  const std::size_t nl = pos == 0 ? View::npos : text.rfind(U'\n', pos - 1);
  return nl == View::npos ? 0 : nl + 1;
}

// The text from the start of the line `lines` lines above `pos` up to `pos`.
View lines_before(View text, std::size_t pos, int lines) {
  std::size_t from = line_start(text, pos);
  // from - 1 is the newline that ends the line above, so each step moves up one line; the loop
  // stops early at the start of the text.
  for (int i = 0; i < lines && from > 0; ++i) from = line_start(text, from - 1);
  return text.substr(from, pos - from);
}

}  // namespace

std::string contract_kind(View text, View label, std::size_t label_start, std::size_t value_start,
                          std::size_t value_end, bool insurer_text) {
  const std::size_t from = line_start(text, label_start);
  // Credit is tested before insurance, so a loan stays KREDITNR even in an insurer's text. Only
  // the label and what precedes it on its line count here.
  if (names_credit(label) || names_credit(text.substr(from, label_start - from))) return "KREDITNR";
  // On the last line find gives npos, which min cuts to the text's size.
  const std::size_t end = std::min(text.find(U'\n', value_end), text.size());
  if (insurer_text || names_insurance(lines_before(text, value_start, 3)) ||
      names_insurance(text.substr(value_end, end - value_end)))
    return "POLICE";
  return "KUNDNR";
}

std::u32string handle_contract_number(const core::Match& m, const PatternStep&, PipelineContext& ctx) {
  if (!m.matched("ref")) return m.str();
  const View value = m.group("ref");
  if (std::count_if(value.begin(), value.end(), is_digit) < 4) return m.str();
  const char* label_group = m.matched("credit") ? "credit" : "contract";
  const std::string category =
      contract_kind(m.subject(), m.group(label_group), m.start(label_group), m.start("ref"), m.end("ref"),
                    ctx.insurance_active);
  ReplaceArgs args;
  args.position = static_cast<std::int64_t>(m.start("ref"));
  return splice_match(m, m.start("ref"), m.end("ref"), ctx.replace_or_reuse(value, category, args));
}

void register_contract_number_handlers(HandlerMap& map) { map.insert_or_assign("contract_number", handle_contract_number); }

}  // namespace kestravane::engine::references
