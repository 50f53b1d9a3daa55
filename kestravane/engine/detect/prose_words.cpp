#include "kestravane/engine/detect/prose_words.h"

#include <string>
#include <unordered_set>

#include "kestravane/core/letter_runs.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/handlers_titled.h"
#include "kestravane/engine/rules/person_patterns.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;
using View = std::u32string_view;

bool code_char(char32_t c) { return core::is_digit(c) || c == U'_'; }

// Words that introduce the name after them, in the languages of the rules.
bool introduces_a_name(View lower_word) {
  static const std::unordered_set<Text> words = {
      // English
      U"name", U"named", U"called", U"surname", U"forename",
      // German
      U"namens", U"genannt", U"vorname", U"nachname", U"rufname",
      // French
      U"nom", U"prénom", U"appelé", U"appelée", U"nommé", U"nommée", U"prénommé", U"prénommée",
      // Spanish
      U"nombre", U"llamado", U"llamada", U"apellido", U"apellidos",
      // Turkish
      U"adı", U"adlı", U"isimli", U"ismi", U"soyadı"};
  return words.count(Text(lower_word)) != 0;
}

// The word before `at` on its line: its span without the punctuation
// around it ("Hola," gives "Hola"; "Sr." keeps its dot). Empty at a line
// start.
View word_before(View text, std::size_t at, std::size_t& word_start) {
  std::size_t i = at;
  while (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'\t')) --i;
  std::size_t end = i;
  while (end > 0 && (text[end - 1] == U',' || text[end - 1] == U'"' || text[end - 1] == U'\'')) --end;
  std::size_t from = end;
  while (from > 0 && !core::is_space(text[from - 1])) --from;
  word_start = from;
  return text.substr(from, end - from);
}

}  // namespace

bool line_in_mixed_case_prose(View text, std::size_t pos) {
  if (pos > text.size()) return false;
  std::size_t from = pos, to = pos;
  while (from > 0 && text[from - 1] != U'\n') --from;
  while (to < text.size() && text[to] != U'\n') ++to;
  const View line = text.substr(from, to - from);
  std::size_t small = 0, capitals = 0;
  core::for_each_letter_run(line, [&](std::size_t a, std::size_t b) {
    const View w = line.substr(a, b - a);
    if ((a > 0 && code_char(line[a - 1])) || (b < line.size() && code_char(line[b]))) return true;
    bool lower = false, upper = false;
    for (const char32_t c : w) {
      lower = lower || core::is_lower_char(c);
      upper = upper || core::is_upper_char(c);
    }
    if (lower) ++small;
    else if (upper && w.size() >= 2) ++capitals;
    return true;
  });
  return small >= 4 && small > capitals;
}

bool person_cue_before(View text, std::size_t start) {
  std::size_t i = start;
  while (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'\t' || text[i - 1] == U'"')) --i;
  if (i > 0 && text[i - 1] == U':') return true;
  std::size_t at = start;
  for (int n = 0; n < 3; ++n) {
    std::size_t word_start = 0;
    const View w = word_before(text, at, word_start);
    if (w.empty()) break;
    Text bare(w);
    while (!bare.empty() && (bare.back() == U'.' || bare.back() == U':')) bare.pop_back();
    if (bare.empty()) break;
    const Text low = core::lower(bare);
    if (introduces_a_name(low)) return true;
    if (n == 0 && (persons::is_title_token(w) || persons::is_title_token(bare) || patterns::is_salutation_word(w) ||
                   is_greeting_word(low) || lexicon::is_role_title(bare)))
      return true;
    at = word_start;
    if (at > 0 && text[at - 1] == U'\n') break;
  }
  return false;
}

namespace {

// A word wholly in capitals of two or more letters that is no given name:
// an abbreviation or a code ("SUB", "LOADLIN", "ESC").
bool caps_code_word(View w) {
  if (w.size() < 2) return false;
  for (const char32_t c : w)
    if (!core::is_upper_char(c)) return false;
  return !lexicon::is_known_first_name(w);
}

bool list_joiner(View lower_word) {
  static const std::unordered_set<Text> words = {U"und", U"oder", U"and", U"or",  U"et", U"ou",
                                                 U"y",   U"o",    U"e",   U"ve",  U"veya"};
  return words.count(Text(lower_word)) != 0;
}

// The code word listed beside the word at [start, end): the next or the
// previous word across a comma, a slash or a word that joins a list ("CAN
// und SUB", "LILO, LOADLIN").
bool listed_beside_a_code(View text, std::size_t start, std::size_t end) {
  const auto skip_blanks_fwd = [&](std::size_t i) {
    while (i < text.size() && (text[i] == U' ' || text[i] == U'\t')) ++i;
    return i;
  };
  const auto word_at = [&](std::size_t i) {
    std::size_t j = i;
    while (j < text.size() && core::is_alpha(text[j])) ++j;
    return text.substr(i, j - i);
  };
  // Forwards. After a comma the list must go on past the code: a name
  // followed by a comma and a label in capitals ("CARMEN, DNI 1234") is a
  // person with an identifier.
  std::size_t i = skip_blanks_fwd(end);
  const bool comma = i < text.size() && text[i] == U',';
  if (i < text.size() && (comma || text[i] == U'/')) i = skip_blanks_fwd(i + 1);
  View next = word_at(i);
  if (list_joiner(core::lower(next))) {
    i = skip_blanks_fwd(i + next.size());
    next = word_at(i);
  }
  if (caps_code_word(next)) {
    if (!comma) return true;
    const std::size_t after = skip_blanks_fwd(i + next.size());
    if (after < text.size() && (text[after] == U',' || text[after] == U')')) return true;
    if (list_joiner(core::lower(word_at(after)))) return true;
  }
  // Backwards.
  const auto skip_blanks_back = [&](std::size_t k) {
    while (k > 0 && (text[k - 1] == U' ' || text[k - 1] == U'\t')) --k;
    return k;
  };
  const auto word_before_at = [&](std::size_t k) {
    std::size_t a = k;
    while (a > 0 && core::is_alpha(text[a - 1])) --a;
    return text.substr(a, k - a);
  };
  std::size_t k = skip_blanks_back(start);
  if (k > 0 && (text[k - 1] == U',' || text[k - 1] == U'/')) k = skip_blanks_back(k - 1);
  View prev = word_before_at(k);
  if (list_joiner(core::lower(prev))) {
    k = skip_blanks_back(k - prev.size());
    if (k > 0 && text[k - 1] == U',') k = skip_blanks_back(k - 1);
    prev = word_before_at(k);
  }
  return caps_code_word(prev);
}

// Something beside a word in capitals that marks it as a code: brackets
// around it, a hyphen or a slash joining it to a word or a number, or a
// code listed beside it ("CAN und SUB", "LILO, LOADLIN"). Other codes
// elsewhere on the line are not enough ("El DNI de CARMEN ... la DGT"),
// and given names in capitals listed together ("LUCÍA y CARMEN") are no
// codes.
bool code_company(View text, std::size_t start, std::size_t end) {
  // In brackets: "(URI)", "(o URI)", "18 (CAN),".
  std::size_t i = start;
  while (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'\t')) --i;
  if (i > 0 && text[i - 1] == U'(') return true;
  if (end < text.size() && text[end] == U')') return true;
  // Joined to another word or number: "VESA-Norm", "TCP/IP".
  const auto joiner = [](char32_t c) { return c == U'-' || c == U'/'; };
  if (start > 1 && joiner(text[start - 1]) && core::is_alnum(text[start - 2])) return true;
  if (end + 1 < text.size() && joiner(text[end]) && core::is_alnum(text[end + 1])) return true;
  return listed_beside_a_code(text, start, end);
}

}  // namespace

bool caps_code_in_prose(View text, std::size_t start, std::size_t end) {
  if (end <= start || end > text.size()) return false;
  std::size_t letters = 0;
  for (std::size_t i = start; i < end; ++i) {
    if (core::is_lower_char(text[i])) return false;
    if (core::is_upper_char(text[i])) ++letters;
  }
  if (letters < 2) return false;
  if (!line_in_mixed_case_prose(text, start) || person_cue_before(text, start)) return false;
  if (code_company(text, start, end)) return true;
  // The same word in the company of codes elsewhere in the text: one word,
  // one reading ("Los URI son ..." beside "identificador uniforme de
  // recursos (URI)").
  const View word = text.substr(start, end - start);
  for (std::size_t at = text.find(word); at != View::npos; at = text.find(word, at + 1)) {
    const std::size_t to = at + word.size();
    if (at == start || (at > 0 && core::is_alnum(text[at - 1])) || (to < text.size() && core::is_alnum(text[to])))
      continue;
    if (code_company(text, at, to)) return true;
  }
  return false;
}

}  // namespace kestravane::engine
