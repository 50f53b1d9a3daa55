#include "kestravane/engine/detect/firms/clubs_de_en.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"

namespace kestravane::engine {
namespace {

using core::Match;
using Text = std::u32string;
using View = std::u32string_view;

// The text is in `lang`: its own language where detection names one, else
// the dictionary's.
bool language_is(const std::string& lang) {
  const std::string text = lexicon::active_text_language();
  if (!text.empty()) return text == lang;
  return lexicon::dictionary_language() == lang;
}

// The name goes on after `at` where the pattern read only its front: glued
// by an apostrophe or a hyphen, after an abbreviation's period ("FC St.
// Pauli"), or with an elided article ("FC Val d'Isère").
bool name_goes_on(View subject, std::size_t at) {
  if (at >= subject.size()) return false;
  const char32_t c = subject[at];
  if (c == U'\'' || c == U'’' || c == U'-') return true;
  if (c == U'.') return at + 2 < subject.size() && subject[at + 1] == U' ' && core::is_upper_char(subject[at + 2]);
  if (c != U' ') return false;
  std::size_t i = at + 1;
  while (i < subject.size() && core::is_lower_char(subject[i]) && i - at <= 3) ++i;
  return i > at + 1 && i < subject.size() && (subject[i] == U'\'' || subject[i] == U'’');
}

// A word as the lists hold it: without a possessive's apostrophe and "s".
Text bare(View w) {
  Text t(w);
  if (!t.empty() && (t.back() == U'\'' || t.back() == U'’')) t.pop_back();
  else if (t.size() > 2 && (t.back() == U's' || t.back() == U'S') && (t[t.size() - 2] == U'\'' || t[t.size() - 2] == U'’'))
    t.resize(t.size() - 2);
  return t;
}

bool all_capitals(View w) {
  return w.size() >= 2 && std::all_of(w.begin(), w.end(), [](char32_t c) { return core::is_upper_char(c); });
}

// An ordinary German word, also each part of a hyphenated one ("Blau-Gelb"
// is colours, "Waldkirch-Buchholz" two places).
bool ordinary_de(View w) {
  const Text low = core::lower(w);
  if (lexicon::STOPWORDS().count(low)) return true;
  if (lexicon::is_ordinary_word(low, "de") || lexicon::is_ordinary_word(w, "de")) return true;
  if (w.find(U'-') == View::npos) return false;
  for (const Text& part : core::split(Text(w), U"-"))
    if (!part.empty() && !lexicon::is_ordinary_word(core::lower(part), "de")) return false;
  return true;
}

bool common_en(View w) {
  const Text low = core::lower(bare(w));
  return lexicon::STOPWORDS().count(low) || lexicon::STOPWORDS_EN().count(low) || lexicon::dictionary_has("en", low);
}

// Words that make a club or an association a national or public body, a
// federation or a register's kind, not a local club.
bool national_word(View w) {
  static const std::unordered_set<Text> s = {
      U"national", U"royal",    U"british",  U"english",   U"irish",    U"scottish", U"welsh",    U"american",
      U"international", U"european", U"world", U"federal",  U"state",    U"county",   U"regional", U"union",
      U"deutscher", U"deutsche", U"deutschen", U"deutschland", U"deutschlands", U"bundes", U"landes",
      U"österreich", U"österreichs", U"österreichischer", U"schweizer", U"schweizerischer", U"bayerischer"};
  const Text low = core::lower(bare(w));
  if (s.count(low)) return true;
  return low.rfind(U"bundes", 0) == 0 || low.rfind(U"landes", 0) == 0 || low.rfind(U"deutsch", 0) == 0;
}

// Small words that link a German club's name ("Förderverein der
// Stadtkapelle …", "… Grundschule am Lerchenberg e.V.").
bool link_word_de(View w) {
  static const std::unordered_set<Text> s = {U"der", U"des", U"den", U"am", U"an", U"im", U"in", U"zu",
                                             U"zum", U"zur", U"vom", U"von", U"für", U"und"};
  return s.count(Text(w)) != 0;
}

bool opens_quote(View w) {
  return !w.empty() && (w.front() == U'„' || w.front() == U'"' || w.front() == U'»' || w.front() == U'«');
}

bool year_or_number(View w) { return !w.empty() && core::is_digit(w.front()); }

// Club abbreviations that are also other German abbreviations ("SV" an
// expert or social insurance, "SG" a social court, "TG" an underground car
// park, "TV" television): they name a club only with its year, team number
// or "e.V.".
bool ambiguous_abbreviation(View a) {
  static const std::unordered_set<Text> s = {U"SV", U"SG", U"TG", U"TV", U"RC", U"TC", U"HC", U"SC", U"FV"};
  return s.count(Text(a)) != 0;
}

Text splice(const Match& m, std::size_t from, std::size_t to, const PatternStep& step, PipelineContext& ctx) {
  const View subject = m.subject();
  if (from < m.start() || to > m.end() || from >= to)
    throw std::logic_error("firma_club_de_en: the club's value lies outside its match");
  // A club without its registered form is someone's data beside a party
  // only: a league table, a club's chronicle or its rules name no one. Such
  // a club is held back like an amount and decided when the call is done
  // (amount_marker); a registered association ("… e.V.") is a firm with its
  // legal form and replaced as the firm rows replace one.
  const View value = subject.substr(from, to - from);
  const bool registered = value.ends_with(U"V.");
  return Text(subject.substr(m.start(), from - m.start())) +
         (registered ? ctx.replace_or_reuse(value, step.category, ReplaceArgs{}) : amount_marker(value, step.category, ctx)) +
         Text(subject.substr(to, m.end() - to));
}

// The length of the first `count` tokens of `tokens` with the single
// blank between each two, as the pattern joins them.
std::size_t joined_length(const std::vector<Text>& tokens, std::size_t count) {
  std::size_t n = 0;
  for (std::size_t k = 0; k < count && k < tokens.size(); ++k) n += tokens[k].size() + (k > 0 ? 1 : 0);
  return n;
}

// Splits the run of name tokens after a German club word into its tokens;
// a quoted name is one token.
std::vector<Text> name_tokens(View run) {
  std::vector<Text> out;
  std::size_t i = 0;
  while (i < run.size()) {
    while (i < run.size() && run[i] == U' ') ++i;
    if (i >= run.size()) break;
    std::size_t j = i;
    if (opens_quote(run.substr(i, 1))) {
      const char32_t open = run[i];
      const char32_t close = open == U'„' ? U'“' : open == U'»' ? U'«' : open == U'«' ? U'»' : U'"';
      j = i + 1;
      while (j < run.size() && run[j] != close && run[j] != U'"' && run[j] != U'”') ++j;
      j = std::min(run.size(), j + 1);
    } else {
      while (j < run.size() && run[j] != U' ') ++j;
    }
    out.emplace_back(run.substr(i, j - i));
    i = j;
  }
  return out;
}

Text handle_abbreviation(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!language_is("de")) return m.str();
  const bool closed = m.matched("dey2") || m.matched("deteam") || m.matched("deev");
  const std::vector<Text> names = core::split(Text(m.group("denames")));
  if (names.empty() || name_goes_on(m.subject(), m.end("deab"))) return m.str();
  for (const Text& w : names)
    if (national_word(w)) return m.str();
  if (closed) return splice(m, m.start("deab"), m.end("deab"), step, ctx);
  const bool founded = m.matched("dey1");
  if (!founded && ambiguous_abbreviation(m.group("deabbr"))) return m.str();
  // Without a closing year or number the name ends with its last word that
  // is no ordinary word ("TSV Gersthofen Vorstand" is the club and a noun).
  std::size_t keep = names.size();
  while (keep > 0 && ordinary_de(names[keep - 1])) --keep;
  if (keep == 0) return m.str();
  // A given name right after the letters is a person's ("SV Hans Meier").
  if (!founded && lexicon::is_known_first_name(names.front())) return m.str();
  return splice(m, m.start("deab"), m.start("denames") + 1 + joined_length(names, keep), step, ctx);
}

Text handle_club_word(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!language_is("de")) return m.str();
  const std::vector<Text> toks = name_tokens(m.group("derest"));
  if (toks.empty() || name_goes_on(m.subject(), m.end("dew"))) return m.str();
  for (const Text& w : toks)
    if (national_word(w)) return m.str();
  const std::size_t rest_from = m.start("derest") + 1;
  if (m.matched("deev2")) {
    // Closed by "e.V.": the words between are the name, small linking
    // words and ordinary nouns too ("Förderverein Grundschule am
    // Lerchenberg e.V."), where one of them is capitalised or quoted.
    bool named = false;
    for (const Text& w : toks)
      if (opens_quote(w) || core::is_upper_char(w.front())) named = true;
    if (!named || link_word_de(toks.back())) return m.str();
    return splice(m, m.start("dew"), m.end("dew"), step, ctx);
  }
  // Otherwise the name is the capitalised words up to the first small word,
  // without ordinary nouns at its end, and holds a word of its own.
  std::size_t keep = 0;
  // A founding year inside the name belongs to it ("Gesangverein
  // Liederkranz 1862 Lemgo").
  auto founding_year = [](const Text& w) {
    return w.size() == 4 && std::all_of(w.begin(), w.end(), [](char32_t c) { return core::is_digit(c); });
  };
  while (keep < toks.size() && !link_word_de(toks[keep]) && (!year_or_number(toks[keep]) || founding_year(toks[keep])))
    ++keep;
  // Owners named by their building's address ("WEG Lindenstraße 12"): the
  // words are a street, and its number follows them.
  {
    const View subject = m.subject();
    std::size_t at = rest_from + joined_length(toks, keep);
    if (keep == toks.size()) at = m.end("derest");
    if (at < subject.size() && subject[at] == U' ') ++at;
    std::size_t digits = 0;
    while (at + digits < subject.size() && core::is_digit(subject[at + digits])) ++digits;
    if (digits >= 1 && digits <= 3) return m.str();
  }
  while (keep > 0 && !opens_quote(toks[keep - 1]) && (ordinary_de(toks[keep - 1]) || founding_year(toks[keep - 1])))
    --keep;
  if (keep == 0) return m.str();
  bool own = false;
  for (std::size_t k = 0; k < keep; ++k)
    if (opens_quote(toks[k]) || !ordinary_de(toks[k])) own = true;
  if (!own || lexicon::is_known_first_name(toks.front())) return m.str();
  return splice(m, m.start("dew"), rest_from + joined_length(toks, keep), step, ctx);
}

// Whether an English legal form follows at `at` ("… Golf Club Ltd", "…
// Association, Inc."): the firm rows take the name with its form.
bool legal_form_after(View subject, std::size_t at) {
  std::size_t i = at;
  if (i < subject.size() && subject[i] == U',') ++i;
  if (i >= subject.size() || subject[i] != U' ') return false;
  ++i;
  std::size_t j = i;
  while (j < subject.size() && (core::is_alpha(subject[j]) || subject[j] == U'.')) ++j;
  static const std::unordered_set<Text> forms = {U"ltd", U"ltd.", U"limited", U"inc", U"inc.", U"llc", U"clg",
                                                 U"cic", U"plc", U"dac", U"cio", U"corp", U"corp."};
  return forms.count(core::lower(subject.substr(i, j - i))) != 0;
}

Text handle_english(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!language_is("en")) return m.str();
  const View subject = m.subject();
  if (legal_form_after(subject, m.end("en"))) return m.str();
  std::vector<Text> words = core::split(Text(m.group("en")));
  const std::vector<Text> head = core::split(Text(m.group("enhead")));
  if (words.size() <= head.size()) return m.str();
  // Words of the sentence before the name ("The", "Dear", "On") are no
  // part of it.
  std::size_t from = m.start("en");
  static const std::unordered_set<Text> openers = {U"dear",    U"welcome", U"thanks", U"congratulations", U"join",
                                                   U"support", U"contact", U"visit",  U"hi",              U"hello",
                                                   U"hey"};
  while (words.size() > head.size() &&
         (lexicon::STOPWORDS_EN().count(core::lower(words.front())) || openers.count(core::lower(words.front())) ||
          words.front() == U"The" || words.front() == U"THE")) {
    from += words.front().size() + 1;
    words.erase(words.begin());
  }
  if (words.size() <= head.size()) return m.str();
  const std::size_t own_count = words.size() - head.size();
  bool named = false;
  for (std::size_t k = 0; k < own_count; ++k) {
    const Text& w = words[k];
    // A small word inside is a phrase of the sentence ("ANNUAL GENERAL
    // MEETING OF THE CLUB", "BANK OR BUILDING SOCIETY").
    static const std::unordered_set<Text> small = {U"of", U"the", U"and", U"or", U"for", U"to", U"in", U"on",
                                                   U"at", U"a",  U"an",  U"by", U"with", U"from", U"our", U"your"};
    if (national_word(w) || small.count(core::lower(w))) return m.str();
    if (all_capitals(bare(w)) && bare(w).size() <= 4 && !common_en(w)) named = true;
    else if (!common_en(w) && !lexicon::is_role_title(bare(w))) named = true;
  }
  if (!named) return m.str();
  return splice(m, from, m.end("en"), step, ctx);
}

}  // namespace

Text _h_firma_club_de_en(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (m.matched("deab")) return handle_abbreviation(m, step, ctx);
  if (m.matched("dew")) return handle_club_word(m, step, ctx);
  if (m.matched("en")) return handle_english(m, step, ctx);
  return m.str();
}

}  // namespace kestravane::engine
