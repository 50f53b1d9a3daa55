/*
 * Cuts rendered pages into paragraphs, counts what the anonymisation changed in them, and writes
 * the counts as Markdown. man_paragraphs gives each paragraph its heading; ProseTally::add takes a
 * paragraph with its change records and uses the heading to choose between the counters for
 * credits and those for body text. Changes are grouped by category and value_shape, with
 * context_of supplying the excerpts. format_prose_report only reads the finished tally. add leaves
 * `pages` alone, so that count has to be set separately before the report is written.
 */
#include "kestravane/engine/eval_prose.h"

#include <algorithm>
#include <cstdio>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::engine::eval {
namespace {

// Joins the stripped lines with one blank and squeezes runs of blanks
// (justified lines and tables carry several).
Text join_lines(const std::vector<Text>& lines) {
  // The blank goes in front of a word and only once there is text, so the result has no blank at
  // either end, and lines without words add nothing.
  Text out;
  for (const Text& line : lines) {
    core::for_each_word(line, [&](std::size_t a, std::size_t b) {
      if (!out.empty()) out += U' ';
      out.append(line, a, b - a);
    });
  }
  return out;
}

// `none` stands for characters that value_shape copies as they are; the other kinds are collapsed
// in runs.
enum class Kind { none, upper, lower, digit, space };

// Letters without case fall under `lower`, because only the upper-case test separates the two.
Kind kind_of(char32_t c) {
  if (core::is_space(c)) return Kind::space;
  if (core::is_digit(c)) return Kind::digit;
  if (core::is_alpha(c)) return core::is_upper_char(c) ? Kind::upper : Kind::lower;
  return Kind::none;
}

// An empty whole gives "0.0 %" instead of a division by zero; 1 of 8 gives "12.5 %".
std::string percent_of(std::int64_t part, std::int64_t whole) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f %%", whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0);
  return buf;
}

std::string fixed2(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// A value or context inside Markdown backticks: no backtick, no line break.
std::string code(std::u32string_view text) {
  std::string s = core::to_utf8(text);
  std::replace(s.begin(), s.end(), '`', '\'');
  std::replace(s.begin(), s.end(), '\n', ' ');
  return "`" + s + "`";
}

}  // namespace

std::vector<ManParagraph> man_paragraphs(std::u32string_view rendered) {
  std::vector<Text> lines = core::splitlines(rendered);
  // Header and footer: the first and the last line with text.
  auto has_text = [](const Text& l) { return !core::strip(l).empty(); };
  // A page with a single line of text has the same line as header and footer; the loop below then
  // has nothing to visit and the result is empty.
  const auto first = std::find_if(lines.begin(), lines.end(), has_text);
  if (first == lines.end()) return {};
  // base() of a reverse iterator points one past the line found, so one step back lands on the
  // footer itself.
  const auto last = std::find_if(lines.rbegin(), lines.rend(), has_text).base() - 1;
  std::vector<ManParagraph> out;
  Text section;
  std::vector<Text> current;
  // Closes the paragraph collected so far under the current heading; does nothing when no lines
  // are pending, so several blank lines in a row make no empty paragraphs.
  auto flush = [&] {
    if (!current.empty()) out.push_back({section, join_lines(current)});
    current.clear();
  };
  for (auto it = first + 1; it < last; ++it) {
    const Text& line = *it;
    if (!has_text(line)) {
      flush();
    } else if (!core::is_space(line.front())) {
      // The flush must come before the new heading is stored, or the pending paragraph would be
      // filed under the heading that follows it.
      flush();
      section = core::strip(line);
    } else {
      current.push_back(line);
    }
  }
  // The loop stops before the footer, so a last paragraph with no blank line after it is still
  // pending here.
  flush();
  return out;
}

// Counts the changes from a non-word to a word character: "x86" is one word, "3.5" and "don't" are
// two each.
std::int64_t word_count(std::u32string_view text) {
  std::int64_t n = 0;
  bool in_word = false;
  for (char32_t c : text) {
    const bool w = core::is_alpha(c) || core::is_digit(c);
    if (w && !in_word) ++n;
    in_word = w;
  }
  return n;
}

// Compares beginnings only, so "Autoren" matches through "autor", while a heading with such a word
// further in does not match.
bool credits_section(std::u32string_view heading) {
  static const std::vector<Text> starts = {U"author", U"autor", U"auteur", U"yazan", U"yazar", U"übersetz",
                                           U"traduc", U"çevir", U"copyright", U"telif", U"urheberrecht",
                                           U"droit d'auteur", U"derechos de autor"};
  // Case-folded; the dot that folding leaves after a Turkish "İ" is dropped.
  Text h = core::casefold(core::strip(heading));
  // Without this, "ÇEVİREN" would fold to a text with U+0307 after the "i" and miss the entry
  // "çevir".
  std::erase(h, U'\u0307');
  for (const Text& s : starts)
    if (h.compare(0, s.size(), s) == 0) return true;
  return false;
}

Text value_shape(std::u32string_view value) {
  Text out;
  Kind prev = Kind::none;
  for (char32_t c : value) {
    const Kind k = kind_of(c);
    // Only runs of the same kind are shortened. Punctuation is copied each time and resets `prev`,
    // so "12.05.2024" becomes "9.9.9" and "((" keeps both brackets.
    if (k != Kind::none && k == prev) continue;
    prev = k;
    switch (k) {
      case Kind::upper: out += U'A'; break;
      case Kind::lower: out += U'a'; break;
      case Kind::digit: out += U'9'; break;
      case Kind::space: out += U' '; break;
      case Kind::none: out += c; break;
    }
  }
  return out;
}

Text context_of(std::u32string_view text, std::u32string_view value, std::size_t width) {
  std::size_t at = value.empty() ? std::u32string_view::npos : text.find(value);
  if (at == std::u32string_view::npos) at = 0;
  // The comparison keeps the unsigned subtraction from wrapping. With a value of 5 characters at
  // 60, a width of 50 and a text of 200, the excerpt runs from 10 to 115 and gets an ellipsis at
  // both ends.
  const std::size_t from = at > width ? at - width : 0;
  const std::size_t to = std::min(text.size(), at + value.size() + width);
  Text out;
  if (from > 0) out += U"…";
  for (char32_t c : text.substr(from, to - from)) out += (c == U'\n' || c == U'\r' || c == U'\t') ? U' ' : c;
  if (to < text.size()) out += U"…";
  return out;
}

void ProseTally::add(const std::string& page, const ManParagraph& p,
                     const std::vector<session::ChangeRecord>& changes) {
  // Counts credits paragraphs too, so the share of changed paragraphs in the report is taken over
  // both sorts although only body paragraphs can count as changed.
  ++paragraphs;
  const bool credits = credits_section(p.section);
  (credits ? credit_words : words) += word_count(p.text);
  if (!credits && !changes.empty()) ++changed_paragraphs;
  for (const auto& c : changes) {
    ++(credits ? credits_per_category : per_category)[c.category];
    ProseClass& cls = classes[{credits, c.category, value_shape(c.real)}];
    ++cls.count;
    // The insert runs first, so each distinct value is recorded even when the examples are full; a
    // repeated value raises the count but gives no second example.
    if (cls.values.insert(c.real).second && cls.examples.size() < examples_per_class)
      cls.examples.push_back({page, c.real, context_of(p.text, c.real)});
  }
}

std::int64_t ProseTally::body_changes() const {
  std::int64_t n = 0;
  for (const auto& [cat, count] : per_category) n += count;
  return n;
}

// Divides by body words only: 5 changes in 20,000 words give 2.5. A tally without body words gives
// 0.
double ProseTally::per_10k(std::int64_t count) const {
  return words ? 10000.0 * static_cast<double>(count) / static_cast<double>(words) : 0.0;
}

std::string format_prose_report(const ProseTally& t, const std::string& lang, const std::string& country,
                                 const std::string& profile, double seconds) {
  std::string r;
  r += "# Prose run: man pages (" + lang + ")\n\n";
  r += "Country " + country + ", profile " + profile + ". " + std::to_string(t.pages) + " pages, " +
       std::to_string(t.paragraphs) + " paragraphs, " + std::to_string(t.words) + " words outside the credits (" +
       std::to_string(t.credit_words) + " in them), " + fixed2(seconds) + " s.\n\n";
  r += "Changes outside the credits: " + std::to_string(t.body_changes()) + " (" + fixed2(t.per_10k(t.body_changes())) +
       " per 10,000 words); paragraphs changed: " + std::to_string(t.changed_paragraphs) + " (" +
       percent_of(t.changed_paragraphs, t.paragraphs) + " of all paragraphs).\n\n";
  r += "| category | changes | per 10,000 words | in credits (real personal data) |\n|---|---:|---:|---:|\n";
  // The union of both maps, so that a category found only in the credits still gets a row, with 0
  // in the body columns.
  std::set<std::string> cats;
  for (const auto& [c, n] : t.per_category) cats.insert(c);
  for (const auto& [c, n] : t.credits_per_category) cats.insert(c);
  for (const auto& c : cats) {
    const auto b = t.per_category.count(c) ? t.per_category.at(c) : 0;
    const auto k = t.credits_per_category.count(c) ? t.credits_per_category.at(c) : 0;
    r += "| " + c + " | " + std::to_string(b) + " | " + fixed2(t.per_10k(b)) + " | " + std::to_string(k) + " |\n";
  }
  for (const bool credits : {false, true}) {
    r += credits ? "\n## Classes in the credits sections (authors, translators, copyright: real personal data, may be "
                   "replaced)\n"
                 : "\n## Classes outside the credits sections\n";
    // Largest classes first.
    std::vector<const std::pair<const std::tuple<bool, std::string, Text>, ProseClass>*> order;
    // The pointers refer to entries of the tally's map, which is not changed while the report is
    // built.
    for (const auto& e : t.classes)
      if (std::get<0>(e.first) == credits) order.push_back(&e);
    // A stable sort keeps classes of equal count in map order, by category and then shape, so the
    // same tally gives the same report.
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->second.count > b->second.count; });
    if (order.empty()) r += "\nnone\n";
    for (const auto* e : order) {
      const auto& [cr, category, shape] = e->first;
      const ProseClass& cls = e->second;
      r += "\n### " + category + " " + code(shape) + ": " + std::to_string(cls.count) + " changes, " +
           std::to_string(cls.values.size()) + " distinct values\n";
      std::string values;
      std::size_t n = 0;
      for (const Text& v : cls.values) {
        // The first 25 values are printed and a 26th is replaced by the ellipsis; a class with
        // exactly 25 values gets none.
        if (n++ == 25) {
          values += ", …";
          break;
        }
        values += (values.empty() ? "" : ", ") + code(v);
      }
      r += "values: " + values + "\n";
      for (const auto& ex : cls.examples) r += "- " + ex.page + ": " + code(ex.value) + " in " + code(ex.context) + "\n";
    }
  }
  return r;
}

}  // namespace kestravane::engine::eval
