/*
 * Answers small questions about the words around a firm's name, mostly from fixed word sets;
 * own_name_without_form also asks the stopwords and the dictionary. The functions share no
 * changing state, so a caller may ask them in any order. Most say yes or no, while elided_article
 * and former_prefix give a length to cut from the front of a word, 0 meaning nothing to cut.
 * school_kind_noun builds on elided_article in just that way.
 */
#include "kestravane/engine/detect/firms/firm_edges.h"

#include <algorithm>
#include <unordered_set>

#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/stopwords.h"

namespace kestravane::engine::firms {
namespace {

using Text = std::u32string;
using View = std::u32string_view;

bool ends_with(View s, View tail) { return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail; }

// Copies the word without its closing commas, periods and colons, so that "Region," is looked up
// as "region". A word of such marks alone comes back empty, which callers must rule out before
// front().
Text bare(View w) {
  Text t(w);
  while (!t.empty() && (t.back() == U',' || t.back() == U'.' || t.back() == U':')) t.pop_back();
  return t;
}

}  // namespace

bool cv_period_before(std::u32string_view text, std::size_t at) {
  // The small words of a period in the languages of the CVs.
  static const std::unordered_set<Text> small = {
      U"seit", U"ab",      U"bis",    U"heute", U"von",   U"since", U"present", U"to",    U"now",  U"current",
      U"depuis", U"à",     U"aujourd'hui", U"desde", U"hasta", U"actualidad", U"actual", U"hoy", U"den", U"dal",
      U"jan",  U"feb",     U"mar",    U"apr",   U"may",   U"jun",   U"jul",     U"aug",   U"sep",  U"sept",
      U"oct",  U"okt",     U"nov",    U"dec",   U"dez",   U"mai",   U"summers", U"summer"};
  // An offset past the end counts as the end, which keeps the walk back to the line's start in
  // range.
  at = std::min(at, text.size());
  std::size_t b = at;
  while (b > 0 && text[b - 1] != U'\n') --b;
  const View line = text.substr(b, at - b);
  bool year = false;
  std::size_t i = 0;
  while (i < line.size()) {
    const char32_t c = line[i];
    if (core::is_decimal(c)) {
      std::size_t j = i;
      while (j < line.size() && core::is_decimal(line[j])) ++j;
      // Four digits are a year, fewer a day or month, more no date at all: in "03/2021" the run 03
      // just passes and 2021 sets `year`.
      if (j - i == 4) year = true;
      if (j - i > 4) return false;
      i = j;
    } else if (core::is_alpha(c)) {
      std::size_t j = i;
      while (j < line.size() && (core::is_alpha(line[j]) || line[j] == U'\'')) ++j;
      // One word outside the set rejects the line. The apostrophe belongs to the run so that
      // "aujourd'hui" is looked up whole.
      if (!small.count(core::lower(line.substr(i, j - i)))) return false;
      i = j;
    } else if (c == U' ' || c == U'\t' || c == U'.' || c == U'/' || c == U'-' || c == U'–' || c == U'—' ||
               c == U':' || c == U'|') {
      ++i;
    } else {
      return false;
    }
  }
  // False for an empty line or one with small words alone, such as "seit".
  return year;
}

bool describing_trade_word_de(std::u32string_view word) {
  static const std::vector<Text> tails = {U"büro", U"büros", U"dienst", U"dienstes", U"verwaltung"};
  const Text w = bare(word);
  // The minimum length keeps out a bare "Büro" of four letters; "Ingenieurbüro" passes and matches
  // by its tail.
  if (w.size() < 6 || !core::is_upper_char(w.front())) return false;
  const Text low = core::lower(w);
  return std::any_of(tails.begin(), tails.end(), [&](const Text& t) { return ends_with(low, t); });
}

bool partners_name(const std::vector<std::u32string>& words, int from, int core) {
  // `core` is the last name's own index, so a distance of two is the shortest case: name, link,
  // name.
  if (from < 0 || core >= static_cast<int>(words.size()) || core - from < 2) return false;
  bool joined = false;
  for (int i = from; i <= core; ++i) {
    const Text& w = words[i];
    // Names stand at even offsets from `from`, links at odd ones: "Kranich & Vogt" has its link at
    // offset 1.
    const bool link = (i - from) % 2 == 1;
    if (link) {
      if (w != U"&" && w != U"und") return false;
      joined = true;
    } else if (w.empty() || !core::is_upper_char(w.front()) ||
               !std::all_of(w.begin(), w.end(), [](char32_t c) { return core::is_alpha(c) || c == U'-'; })) {
      return false;
    }
  }
  // An even distance means the span closes on a name, not on a link.
  return joined && (core - from) % 2 == 0;
}

bool article_before_de(std::u32string_view before) {
  static const std::unordered_set<Text> articles = {U"dem",  U"der",  U"den", U"des", U"die", U"das",
                                                    U"beim", U"vom",  U"zum", U"zur", U"im",  U"am"};
  std::size_t e = before.size();
  while (e > 0 && core::is_space(before[e - 1])) --e;
  std::size_t b = e;
  while (b > 0 && core::is_alpha(before[b - 1])) --b;
  // No letters directly before the blanks, as after a digit or a comma, means no article.
  if (b == e) return false;
  return articles.count(core::lower(before.substr(b, e - b))) != 0;
}

bool region_word_de(std::u32string_view word) {
  static const std::unordered_set<Text> regions = {U"region", U"kanton", U"bezirk", U"raum", U"gemeinde",
                                                   U"landkreis", U"kreis"};
  const Text w = bare(word);
  return !w.empty() && core::is_upper_char(w.front()) && regions.count(core::lower(w)) != 0;
}

bool own_name_without_form(std::u32string_view base, const std::string& lang) {
  if (lang.empty()) return false;
  const auto words = core::split(base);
  int named = 0, real = 0;
  for (const Text& w : words) {
    if (w == U"&" || w == U"+") continue;
    ++real;
    Text t = w;
    while (!t.empty() && (t.back() == U',' || t.back() == U'.')) t.pop_back();
    std::size_t apo = t.find_first_of(U"'’");
    // Cut at the apostrophe, "Murphy's" is judged as "Murphy".
    if (apo != Text::npos) t = t.substr(0, apo);
    if (t.empty() || !core::is_upper_char(t.front())) return false;
    // Looked up both lowered and as written, since either form may be the one the dictionary
    // holds.
    if (!lexicon::STOPWORDS().count(core::lower(t)) && !lexicon::is_ordinary_word(core::lower(t), lang) &&
        !lexicon::is_ordinary_word(t, lang))
      ++named;
  }
  return real >= 2 && named > 0;
}

bool law_part_word(std::u32string_view word) {
  static const std::unordered_set<Text> parts = {U"abs.", U"art.", U"ziff.", U"lit.", U"satz", U"rz.", U"rn.",
                                                 U"nr.",  U"abschn.", U"kap.", U"par.", U"al.", U"apdo."};
  // The word is not trimmed here, because most entries carry their period: "Abs." matches, "Abs"
  // does not.
  return parts.count(core::lower(word)) != 0;
}

std::size_t elided_article(std::u32string_view word) {
  if (word.size() < 4) return 0;
  const char32_t a = word[0];
  if (a != U'l' && a != U'L' && a != U'd' && a != U'D') return 0;
  if ((word[1] != U'\'' && word[1] != U'’') || !core::is_upper_char(word[2])) return 0;
  return 2;
}

bool school_kind_noun(std::u32string_view word) {
  static const std::unordered_set<Text> kinds = {
      U"crèche",   U"micro-crèche", U"garderie", U"halte-garderie", U"école",  U"institut", U"académie",
      U"escuela",  U"escola",       U"academia", U"guardería",      U"instituto", U"conservatoire"};
  // With no article the length is 0 and the word stays whole; "l'Institut" loses two characters
  // and is looked up as "institut".
  const Text w = bare(word.substr(elided_article(word)));
  return !w.empty() && core::is_upper_char(w.front()) && kinds.count(core::lower(w)) != 0;
}

namespace {
// Letters that all stand in capitals (two or more), digits and marks aside.
bool in_capitals(std::u32string_view w) {
  int letters = 0;
  for (char32_t c : w) {
    if (core::is_lower_char(c)) return false;
    if (core::is_alpha(c)) ++letters;
  }
  // Two letters are needed, so a lone capital or a bare number is not taken for a word in
  // capitals.
  return letters >= 2;
}
}  // namespace

bool conjunction_between_names(const std::vector<std::u32string>& words, int at, int core) {
  static const std::unordered_set<Text> conjunctions = {U"y", U"e", U"i", U"und", U"et", U"and"};
  const int n = static_cast<int>(words.size());
  // The conjunction is compared as written, so only one in small letters counts, and it needs a
  // word on both sides.
  if (at <= 0 || at >= core || core >= n || !conjunctions.count(words[at])) return false;
  const Text& before = words[at - 1];
  if (in_capitals(before) || !core::is_upper_char(before.front())) return false;
  // Runs to the end of `words`, past `core`, so a closing "S.L." is tested too and passes with its
  // two capitals.
  for (int i = at + 1; i < n; ++i)
    if (!in_capitals(words[i])) return false;
  // Counts the words after the conjunction up to `core`: three for "y TALLERES HERMANOS GARRIDO,",
  // one for "y ASOCIADOS,", which is too few.
  return core - at >= 2;
}

std::size_t former_prefix(std::u32string_view word) {
  // At least two characters must follow the three of "ex-", which also keeps the index reads below
  // in range.
  if (word.size() < 5) return 0;
  if ((word[0] == U'e' || word[0] == U'E') && word[1] == U'x' && word[2] == U'-' && core::is_upper_char(word[3]))
    return 3;
  return 0;
}

}  // namespace kestravane::engine::firms
