#include "kestravane/engine/detect/public_text/public_references.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "kestravane/core/letter_runs.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/rules/date_names.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/engine/rules/person_registry.h"

namespace kestravane::engine {
namespace {

using View = std::u32string_view;

constexpr std::size_t kWindow = 220;  // how far back a sentence is read

const core::Regex& statute_word_re() {
  // A statute or its reform, also as the tail of a compound
  // ("Bundesdatenschutzgesetz", "Datenschutz-Grundverordnung"), and the
  // field of law a reform is named by ("Modernisierung des
  // Personengesellschaftsrechts"): only the end of the word is read. A
  // field of law is a noun: adjectives and adverbs that end the same way
  // ("fristgerecht zum 30.09.2025", "sachgerecht", "senkrecht") name no
  // statute, so "-recht" counts only at the end of a capitalised word.
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?:[Gg]esetz(?:es|e|buch(?:es|s)?)?|[Vv]erordnung|[Rr]ichtlinie|[Ss]taatsvertrag|[Ee]inigungsvertrag|[Üü]bereinkommen|[Aa]bkommen|[Kk]onvention|[Mm]odernisierung|[Rr]eform|[Nn]ovelle|(?<![\w-])[A-ZÄÖÜ]\w{2,}rechts?)(?![\w-]))~"));
  return *re;
}

const core::Regex& decision_before_re() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?:(?:[Uu]rteil|[Bb]eschluss|[Ee]ntscheidung)|Urt\.|Beschl\.)(?:\s+(?:des|der)\s+\w+(?:\s+\w+)?)?\s*,?\s*(?:vom|v\.)\s*\Z)~"));
  return *re;
}

const core::Regex& high_court_re() {
  // Courts whose decisions are published as such, and the law reports.
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?<!\w)(?:BVerfGE?|BGHZ?|BGHSt|BAGE?|BFHE?|BSGE?|BVerwGE?|EuGH|EuG|EGMR|RGZ?|RGSt|NJW|NZA|NVwZ|NZM|Slg\.|Reichsgericht\w*|Bundesgerichtshof\w*|Bundesverfassungsgericht\w*|Bundesarbeitsgericht\w*|Bundesfinanzhof\w*|Bundessozialgericht\w*|Bundesverwaltungsgericht\w*|Gerichtshof\w*)(?!\w))~"));
  return *re;
}

const core::Regex& file_number_in_parens_re() {
  // "(I-5 U 42/15)", "(VI ZR 358/13)", "(1 BvR 16/13)" right after the date.
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~(\A\s*,?\s*\((?:[IVX]+-)?(?:\d+|[IVX]+)\s+[A-Za-z]{1,5}(?:\s+[A-Za-z]{1,5})?\s+\d+/\d{2,4}\))~"));
  return *re;
}

const core::Regex& case_file_label_re() {
  static const auto re = core::Regex::compile(std::u32string_view(UR"~((?<!\w)(?:Az\.|Aktenzeichen|Gesch\.?-?Z))~"),
                                              core::RE_IGNORECASE);
  return *re;
}

const core::Regex& month_re() {
  static const auto re =
      core::Regex::compile(U"\\A(?:" + MONTH_ALT_REGEX_FRAGMENT() + U")\\.?\\Z", core::RE_IGNORECASE);
  return *re;
}

// Whether the line feed at `i` only wraps a sentence, as text from a PDF or
// a scan breaks its lines: the line before ends in a letter, digit, comma,
// bracket or hyphen and the next line goes on in small letters or digits
// ("Bundesgerichtshofs (Urteil\nvom 12. Mai 2010 ...").
bool wrapped_line(View text, std::size_t i) {
  if (i == 0 || i + 1 >= text.size()) return false;
  std::size_t b = i;
  while (b > 0 && (text[b - 1] == U' ' || text[b - 1] == U'\t' || text[b - 1] == U'\r')) --b;
  if (b == 0) return false;
  const char32_t last = text[b - 1];
  if (!(core::is_alnum(last) || last == U',' || last == U'(' || last == U'-')) return false;
  std::size_t a = i + 1;
  while (a < text.size() && (text[a] == U' ' || text[a] == U'\t')) ++a;
  return a < text.size() && (core::is_digit(text[a]) || (core::is_alpha(text[a]) && !core::is_upper_char(text[a])));
}

// Where the sentence around `start` begins: after a line feed (one that
// only wraps the sentence is read past), or after a full stop, "!" or "?"
// that ends a word of three letters or more or a bracket, followed by
// blanks and a capital. Ordinals ("1. Januar") and abbreviations ("Abs.",
// "i. V. m.") end no sentence.
std::size_t sentence_start(View text, std::size_t start) {
  const std::size_t floor = start > kWindow ? start - kWindow : 0;
  for (std::size_t i = start; i > floor; --i) {
    const char32_t c = text[i - 1];
    if (c == U'\n' && !wrapped_line(text, i - 1)) return i;
    if ((c == U'.' || c == U'!' || c == U'?') && i < start && core::is_space(text[i])) {
      std::size_t j = i;
      while (j < start && core::is_space(text[j])) ++j;
      if (j >= start || !core::is_upper_char(text[j])) continue;
      std::size_t k = i - 1, letters = 0;
      while (k > floor && core::is_alpha(text[k - 1])) --k, ++letters;
      const bool bracket = i >= 2 && (text[i - 2] == U')' || text[i - 2] == U']');
      if (bracket || letters >= 3) return i;
    }
  }
  return floor;
}

bool small_word(View token) {
  static constexpr std::array<View, 14> kCitationWords = {U"EU", U"EG", U"EWG", U"BGBl", U"BGBl.", U"I", U"II",
                                                          U"S.", U"Fassung", U"Bekanntmachung", U"Kraft", U"Art.",
                                                          U"Abs.", U"Nr."};
  if (token.empty()) return true;
  if (!core::is_alpha(token.front())) return true;  // digits, "§", identifiers
  if (!core::is_upper_char(token.front())) return true;
  if (std::find(kCitationWords.begin(), kCitationWords.end(), token) != kCitationWords.end()) return true;
  return month_re().search(token).has_value();
}

View trim_token(View t) {
  while (!t.empty() && (t.front() == U'(' || t.front() == U'[')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == U')' || t.back() == U']' || t.back() == U',' || t.back() == U';'))
    t.remove_suffix(1);
  return t;
}

// The words between the last statute name that `names` finds in the
// sentence before a date and the date, when that gap is short; nothing when
// no name stands there.
std::optional<std::vector<std::u32string>> words_after_last_name(const core::Regex& names, View sentence_before) {
  std::optional<std::size_t> last_end;
  names.for_each(sentence_before, [&](const core::Match& m) {
    last_end = m.end();
    return true;
  });
  if (!last_end) return std::nullopt;
  const View gap = sentence_before.substr(*last_end);
  if (gap.size() > 120) return std::nullopt;
  auto tokens = core::split(gap);
  if (tokens.empty()) return std::nullopt;
  return tokens;
}

// The date belongs to a statute named right before it in its sentence.
bool statute_date(View sentence_before) {
  const auto words = words_after_last_name(statute_word_re(), sentence_before);
  if (!words) return false;
  const auto& tokens = *words;
  static constexpr std::array<View, 7> kLinks = {U"vom", U"v.", U"am", U"seit", U"dem", U"zum", U"ab"};
  if (std::find(kLinks.begin(), kLinks.end(), View(tokens.back())) == kLinks.end()) return false;
  // A statute's short name in brackets ("(MoPeG)") is part of the citation.
  return std::all_of(tokens.begin(), tokens.end(), [](const std::u32string& t) {
    const bool bracketed = t.size() > 2 && t.front() == U'(' && (t.back() == U')' || core::endswith(t, U"),"));
    return bracketed || small_word(trim_token(t));
  });
}

// The date of a statute's or treaty's own act: signed, ratified,
// promulgated or in force ("Abkommen zwischen der Schweiz und der EU über die
// Freizügigkeit, unterzeichnet am 21. Juni 1999, in Kraft seit 1. Juni
// 2002"). The statute is named earlier in the sentence, the words between
// may be any; the verb of the act stands right before the linking word.
bool statute_act_date(View sentence_before) {
  static const auto act = core::Regex::compile(std::u32string_view(
      UR"~((?<!\w)(?:unterzeichnet|ratifiziert|verkündet|ausgefertigt|in[ \t]+Kraft(?:[ \t]+getreten)?|)~"
      UR"~(außer[ \t]+Kraft(?:[ \t]+getreten)?)[ \t]+(?:am|seit|zum|ab)[ \t]*\Z)~"));
  const auto verb = act->search(sentence_before);
  if (!verb) return false;
  const View head = sentence_before.substr(0, verb->start());
  return head.size() <= 300 && statute_word_re().search(head).has_value();
}

// A statute cited by its short name ("§ 19 UStG", "BGB", "SGB V") gives
// its own date only with "seit" or "ab" ("liegt seit 1.1.2025 bei"): "§ 626
// BGB am 12.03.2024" or "vom" after a short name dates the party's own act.
bool statute_short_name_date(View sentence_before) {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?<![\w-])(?:(?!OHG\b)[A-Z][A-Za-z]{1,6}G|BGB|ZPO|StPO|StGB|HGB|SGB(?:[ \t]+[IVX]+)?|GG)(?![\w-]))~"));
  const auto words = words_after_last_name(*re, sentence_before);
  if (!words || (words->back() != U"seit" && words->back() != U"ab")) return false;
  return std::all_of(words->begin(), words->end(), [](const std::u32string& t) { return small_word(trim_token(t)); });
}

// English, French and Spanish: the date of a statute, code or published
// decision named earlier in its sentence ("The Federal Rules took effect on
// September 16, 1938", "La loi n° 78-17 du 6 janvier 1978", "publicado por
// Real Decreto de 24 de julio de 1889"). Between the name and the date stand
// only small words: words in small letters, numbers, abbreviations in
// capitals ("DC", "U.S.").
const core::Regex& intl_statute_word_re() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?<!\w)(?:Acts?|Rules|Constitution|Regulation|Directive|Statute|Treaty|Convention|Amendment|[Ll]oi|[Aa]rrêté|Code\s+(?:civil|pénal|du\s+\w+|de\s+(?:la\s+|l['’])?\w+)|[Dd]écret|[Oo]rdonnance|[Rr]èglement|[Dd]irective|[Cc]onstitution|[Dd]écision\s+n°|[Ll]ey|[Dd]ecreto|[Cc]ódigo\s+(?:[Cc]ivil|[Pp]enal|de\s+\w+)|[Cc]onstitución|[Rr]eglamento|[Dd]irectiva|[Ss]entencia)(?![\w-]))~"));
  return *re;
}

bool intl_small_word(View token) {
  static constexpr std::array<View, 6> kCitationWords = {U"Royal", U"Assent", U"Journal", U"Officiel", U"Gazette",
                                                         U"Oficial"};
  if (token.empty() || !core::is_alpha(token.front()) || !core::is_upper_char(token.front())) return true;
  if (std::find(kCitationWords.begin(), kCitationWords.end(), token) != kCitationWords.end()) return true;
  if (token.size() > 6) return false;
  return std::all_of(token.begin(), token.end(), [](char32_t c) { return !core::is_alpha(c) || core::is_upper_char(c); });
}

bool intl_statute_date(View sentence_before) {
  const auto words = words_after_last_name(intl_statute_word_re(), sentence_before);
  if (!words) return false;
  const auto& tokens = *words;
  // The statute's own name may go on in capitals right after its word
  // ("Constitución Española", "Code Civil"): up to two such words.
  std::size_t i = 0;
  while (i < tokens.size() && i < 2 && !intl_small_word(trim_token(tokens[i])) && tokens[i].back() != U',') ++i;
  return std::all_of(tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.end(),
                     [](const std::u32string& t) { return intl_small_word(trim_token(t)); });
}

// A decision of a high court cited with its court's short form just before
// the date in the same citation ("(Cass. civ. 2e, 13 janvier 2022, n°
// 20-17.292)", "STS 123/2020, de 4 de marzo").
bool intl_high_court_date(View text, std::size_t start) {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?<![\w.])(?:Cass\.|CE(?=,)|Cons\.\s*const\.|CJUE|CEDH|CJCE|STS|SSTS|STC|UKSC|UKHL|EWCA|EWHC|ECHR|CJEU)[^()\n]{0,30}?[,\s]\s*(?:(?:on|du|le|el|de)\s+)?\Z)~"));
  const std::size_t from = start > 60 ? start - 60 : 0;
  return re->search(text.substr(from, start - from)).has_value();
}

// Turkish: the date follows the statute's name and is itself followed by
// "tarihinde", "tarihli" or the like ("6698 sayılı ... Kanunu 24 Mart 2016
// tarihinde kabul edilmiş ve 7 Nisan 2016 tarihli Resmî Gazete'de
// yayımlanmıştır"). Between the last statute word of the sentence and the
// date stand only words in small letters, numbers and month names.
const core::Regex& tr_statute_word_re() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?<!\w)(?:Kanun\w*|Yönetmeli\w*|Tüzü\w*|Kararname\w*|Anayasa\w*|Resm[îi]\s+Gazete\w*)(?![\w-]))~"));
  return *re;
}

const core::Regex& tr_date_tail_re() {
  static const auto re =
      core::Regex::compile(std::u32string_view(UR"~(\A[ 	]+tarih(?:inde|li|inden|i|ten)(?!\w))~"));
  return *re;
}

bool tr_small_word(View token) {
  static const auto month = core::Regex::compile(
      std::u32string_view(UR"~(\A(?:Ocak|Şubat|Mart|Nisan|Mayıs|Haziran|Temmuz|Ağustos|Eylül|Ekim|Kasım|Aralık)\Z)~"));
  if (token.empty() || !core::is_alpha(token.front()) || !core::is_upper_char(token.front())) return true;
  return month->search(token).has_value();
}

bool tr_statute_date(View text, std::size_t start, std::size_t end) {
  if (!tr_date_tail_re().search(text.substr(end, std::min<std::size_t>(text.size() - end, 20)))) return false;
  const std::size_t from = sentence_start(text, start);
  const View before = text.substr(from, start - from);
  std::optional<std::size_t> last_end;
  tr_statute_word_re().for_each(before, [&](const core::Match& m) {
    last_end = m.end();
    return true;
  });
  if (!last_end) return false;
  const View gap = before.substr(*last_end);
  if (gap.size() > 120) return false;
  const auto tokens = core::split(gap);
  return std::all_of(tokens.begin(), tokens.end(), [](const std::u32string& t) { return tr_small_word(trim_token(t)); });
}

// A file label or a word of the case's own proceedings near the citation.
bool own_case_marked(View before, View after_window) {
  const auto& own = patterns::get("PUBLIC_CITATION_OWN_RE");
  return case_file_label_re().search(before) || case_file_label_re().search(after_window) || own.search(before) ||
         own.search(after_window);
}

const std::u32string& date_form();

// A federal court's name and its register number right before the date
// ("BGH VIII ZR 168/12 vom 20.03.2013", "BVerfG 1 BvR 16/13 v. ..."): the
// way a comment or a note cites a published decision.
const core::Regex& federal_number_before_date_re() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?<!\w)(?:BVerfG|BGH|BAG|BFH|BSG|BVerwG)\s+(?:\d{1,2}|[IVX]{1,5})\s+[A-Z][A-Za-z]{0,4}\s+\d{1,5}/\d{2,4}\s*,?\s*(?:vom|v\.)\s*\Z)~"));
  return *re;
}

// The same number with the decision's date after it, read from the number
// on: "BGH VIII ZR 168/12 vom 20.03.2013".
const core::Regex& federal_number_then_date_re() {
  static const auto number = core::Regex::compile(std::u32string_view(
      UR"~(\A(?:BVerfG|BGH|BAG|BFH|BSG|BVerwG)\s+(?:\d{1,2}|[IVX]{1,5})\s+[A-Z][A-Za-z]{0,4}\s+\d{1,5}/\d{2,4}\Z)~"));
  return *number;
}

const core::Regex& decision_date_after_re() {
  static const auto re = core::Regex::compile(U"\\A\\s*,?\\s*(?:vom|v\\.)\\s*" + date_form());
  return *re;
}

// The date dates a published decision.
bool decision_date(View sentence_before, View after) {
  const std::size_t tail = std::min<std::size_t>(sentence_before.size(), 90);
  const View near = sentence_before.substr(sentence_before.size() - tail);
  if (federal_number_before_date_re().search(near))
    return !own_case_marked(sentence_before, after.substr(0, std::min<std::size_t>(after.size(), 80)));
  if (!decision_before_re().search(near)) return false;
  const View after_window = after.substr(0, std::min<std::size_t>(after.size(), 80));
  if (own_case_marked(sentence_before, after_window)) return false;
  if (high_court_re().search(sentence_before) || high_court_re().search(after_window)) return true;
  return file_number_in_parens_re().search(after).has_value();
}

const std::u32string& date_form() {
  static const std::u32string s = UR"~((?:\d{1,2}\.\s*[^\W\d_]+\.?\s*\d{4}|\d{1,2}\.\d{1,2}\.\d{2,4}))~";
  return s;
}

const core::Regex& court_citation_before_re() {
  // "BGH, Urteil vom 23. September 2014, " / "BVerfG, " / "EuGH, Rs. "
  // right before the file number.
  static const auto re = core::Regex::compile(
      U"(?<!\\w)(?:BVerfG|BGH|BAG|BFH|BSG|BVerwG|EuGH|EuG|EGMR|RG)\\s*,?\\s*(?:(?:[Uu]rteil|[Bb]eschluss|Urt\\.|"
      U"Beschl\\.)\\s+(?:vom|v\\.)\\s*" +
      date_form() + U"\\s*[,;]?\\s*)?(?:Rs\\.\\s*)?(?:[-–]\\s*)?\\Z");
  return *re;
}

const core::Regex& decision_paren_before_re() {
  // "Urteil vom 12. Mai 2016 (I-" right before the file number.
  static const auto re = core::Regex::compile(
      U"(?:[Uu]rteil|[Bb]eschluss|[Ee]ntscheidung|Urt\\.|Beschl\\.)\\w*\\s+(?:vom|v\\.)\\s*" + date_form() +
      U"\\s*\\(\\s*(?:[IVX]+-)?\\Z");
  return *re;
}

const core::Regex& decision_dash_before_re() {
  // "Urteil vom 12. Mai 2010 – " right before the file number, the way
  // published decisions are cited ("BGH, Urteil vom 26. Juni 2023 – VIa ZR
  // 335/21"); it counts with a high court or a law report in the citation.
  static const auto re = core::Regex::compile(
      U"(?:[Uu]rteil|[Bb]eschluss|[Ee]ntscheidung|Urt\\.|Beschl\\.)\\w*\\s+(?:vom|v\\.)\\s*" + date_form() +
      U"\\s*[–—-]\\s*\\Z");
  return *re;
}

const core::Regex& eu_case_before_re() {
  static const auto re = core::Regex::compile(std::u32string_view(UR"~((?<!\w)(?:Rechtssache|Rs\.)\s*\Z)~"));
  return *re;
}

// A file number of a federal court's register (the Constitutional Court's
// "BvR", "BvL", ..., the Federal Court of Justice's "ZR", "StR", the Federal
// Labour Court's "AZR") right after the word for a decision ("erging die
// Entscheidung 1 BvR 276/17"): a published decision.
bool federal_register_after_decision(View before, View number) {
  static const auto decision = core::Regex::compile(std::u32string_view(
      UR"~((?<!\w)(?:Entscheidung|Beschluss|Urteil|Beschlusses|Urteils)\s*\Z)~"));
  static const auto reg = core::Regex::compile(
      std::u32string_view(UR"~(\A(?:\d{1,2}|[IVX]{1,4})\s+(?:Bv[A-Z]|ZR|ZB|AZR|StR)\s+\d+/\d{2}\Z)~"));
  return decision->search(before).has_value() && reg->search(number).has_value();
}

// A federal court's register number ("9 AZR 423/16", "VIII ZR 168/12",
// "1 BvR 16/13", "IX R 22/15", "B 12 KR 5/19 R") in a sentence that names
// a federal court before it, where more words than the decision's stand
// between them ("Laut einer Entscheidung des BAG vom 19.02.2019 (9 AZR
// 423/16)", "hat der BGH in VIII ZR 168/12 entschieden"): only the federal
// courts file under these registers, and their decisions are published.
bool federal_register_in_court_sentence(View before, View number) {
  static const auto court = core::Regex::compile(std::u32string_view(
      UR"~((?<!\w)(?:BAG|BGH|BFH|BSG|BVerfG|BVerwG|Bundesarbeitsgericht\w*|Bundesgerichtshof\w*|Bundesfinanzhof\w*|Bundessozialgericht\w*|Bundesverfassungsgericht\w*|Bundesverwaltungsgericht\w*)(?!\w))~"));
  static const auto reg = core::Regex::compile(std::u32string_view(
      UR"~(\A(?:(?:\d{1,2}|[IVX]{1,5})\s+(?:Bv[A-Z]|ZR|ZB|AZR|AZB|ABR|StR)\s+\d{1,4}/\d{2}|[IVX]{1,5}\s+[RB]\s+\d{1,4}/\d{2}|B\s+\d{1,2}\s+[A-Z]{1,3}\s+\d{1,4}/\d{2}(?:\s+R)?)\Z)~"));
  return reg->search(number).has_value() && court->search(before).has_value();
}

}  // namespace

bool is_public_reference_file_number(std::u32string_view text, std::size_t start, std::size_t end) {
  if (start > text.size() || end > text.size() || end < start) return false;
  const std::size_t from = sentence_start(text, start);
  const View before = text.substr(from, start - from);
  const View after = text.substr(end, std::min<std::size_t>(text.size() - end, 80));
  if (own_case_marked(before, after)) return false;
  if (federal_number_then_date_re().search(text.substr(start, end - start)) && decision_date_after_re().search(after))
    return true;
  if (decision_dash_before_re().search(before) && (high_court_re().search(before) || high_court_re().search(after)))
    return true;
  return court_citation_before_re().search(before) || decision_paren_before_re().search(before) ||
         eu_case_before_re().search(before) || federal_register_after_decision(before, text.substr(start, end - start)) ||
         federal_register_in_court_sentence(before, text.substr(start, end - start));
}

bool is_public_reference_date(std::u32string_view text, std::size_t start, std::size_t end, bool citations) {
  if (start > text.size() || end > text.size() || end < start) return false;
  if (tr_statute_date(text, start, end)) return true;
  if (intl_high_court_date(text, start)) return true;
  // Both readings need a linking word right before the date ("vom", "am",
  // "seit dem", ...): a cheap test before any sentence is read.
  {
    std::size_t e = start;
    while (e > 0 && core::is_space(text[e - 1])) --e;
    std::size_t b = e;
    while (b > 0 && !core::is_space(text[b - 1])) --b;
    static constexpr std::array<View, 7> kLinks = {U"vom", U"v.", U"am", U"seit", U"dem", U"zum", U"ab"};
    static constexpr std::array<View, 7> kIntlLinks = {U"on", U"du", U"le", U"de", U"el", U"since", U"depuis"};
    const View link = text.substr(b, e - b);
    if (std::find(kLinks.begin(), kLinks.end(), link) == kLinks.end()) {
      if (std::find(kIntlLinks.begin(), kIntlLinks.end(), link) == kIntlLinks.end()) return false;
      const std::size_t from = sentence_start(text, start);
      return from < start && intl_statute_date(text.substr(from, start - from));
    }
  }
  const std::size_t from = sentence_start(text, start);
  const View before = text.substr(from, start - from);
  if (before.empty()) return false;
  const View after = text.substr(end);
  return statute_date(before) || statute_short_name_date(before) || statute_act_date(before) ||
         (citations && decision_date(before, after));
}

bool is_reported_case_party(std::u32string_view text, std::size_t start, std::size_t end) {
  // The first party: "v" and the other party, then the report's year.
  static const auto first = core::Regex::compile(std::u32string_view(
      UR"~(\A(?:[ \t]+and[ \t]+(?:others|another|ors|anor))?[ \t]+v\.?[ \t]+[^\n\[\]()]{1,80}?[ \t]*[\[(](?:1[89]|20)\d{2}[\])])~"));
  // The second party: "v" right before it, the report's year after it.
  static const auto second_before = core::Regex::compile(std::u32string_view(UR"~([ \t]v\.?[ \t]+\Z)~"));
  static const auto second_after = core::Regex::compile(std::u32string_view(
      UR"~(\A(?:[ \t]+and[ \t]+(?:others|another|ors|anor))?[ \t]*[\[(](?:1[89]|20)\d{2}[\])])~"));
  const View after = text.substr(end, 120);
  if (first->match(after)) return true;
  const std::size_t from = start > 12 ? start - 12 : 0;
  return second_before->search(text.substr(from, start - from)) && second_after->match(after);
}

}  // namespace kestravane::engine

namespace kestravane::engine {
namespace {

// A particle that stands between the words of a name ("Bertha von
// Suttner", "Santiago Ramón y Cajal", "Muḥammad ibn Aḥmad"). Articles that
// are particles only after another ("von der", "de la") are left out: "das
// Haus der Dichter ..." would take the house into the name.
bool name_particle(View word) {
  static constexpr std::array<View, 16> kParticles = {U"von", U"vom", U"zu", U"van", U"de", U"del",
                                                      U"della", U"di", U"da", U"do", U"dos", U"du",
                                                      U"y",   U"i",   U"ibn", U"bin"};
  return std::find(kParticles.begin(), kParticles.end(), word) != kParticles.end();
}

bool name_letter(char32_t c) { return core::is_alpha(c) || c == U'-' || c == U'\'' || c == U'\u2019'; }

// The name right before `pos` on its line: capitalised words (particles
// between them), at most six; the words in order, empty when fewer than
// two capitalised words stand there.
std::vector<std::pair<std::size_t, std::size_t>> name_words_before(View text, std::size_t pos) {
  std::vector<std::pair<std::size_t, std::size_t>> words;  // backwards
  std::size_t i = pos;
  while (words.size() < 6) {
    std::size_t e = i;
    while (e > 0 && (text[e - 1] == U' ' || text[e - 1] == U'\t')) --e;
    std::size_t b = e;
    while (b > 0 && name_letter(text[b - 1])) --b;
    if (b == e || !core::is_alpha(text[b])) break;
    const View w = text.substr(b, e - b);
    if (!core::is_upper_char(w.front())) {
      if (words.empty() || !name_particle(w)) break;
    }
    words.emplace_back(b, e);
    i = b;
    // A word joined to the one before it by anything but blanks ends the name.
    if (b > 0 && text[b - 1] != U' ' && text[b - 1] != U'\t') break;
  }
  // A particle cannot open the name.
  while (!words.empty() && !core::is_upper_char(text[words.back().first])) words.pop_back();
  std::reverse(words.begin(), words.end());
  const auto capitals = std::count_if(words.begin(), words.end(),
                                      [&](const auto& w) { return core::is_upper_char(text[w.first]); });
  if (capitals < 2) words.clear();
  return words;
}

// A title or form of address right before `pos` ("Ms.", "Frau", "Dr.",
// "Sr.", "Bey").
bool title_before(View text, std::size_t pos) {
  std::size_t e = pos;
  while (e > 0 && (text[e - 1] == U' ' || text[e - 1] == U'\t')) --e;
  if (e > 0 && text[e - 1] == U'.') --e;
  std::size_t b = e;
  while (b > 0 && core::is_alpha(text[b - 1])) --b;
  return b < e && persons::is_title_token(core::lower(std::u32string(text.substr(b, e - b))));
}

}  // namespace

std::vector<HistoricalFigure> historical_figures(std::u32string_view text, int ended_by) {
  static const auto bracket = core::Regex::compile(std::u32string_view(UR"~([ \t]?\(([^()]{4,200})\))~"));
  // The brackets of a life: a death mark, or a year, a dash and a later
  // year ("1805 – 14 May 1881", "1904–1973"); a year is four digits and no
  // part of a dotted date, a file number, a phone or a standard
  // ("27.1.2010", "159/09", "972-555-0176", "1097-5:2009").
  static const auto life = core::Regex::compile(std::u32string_view(
      UR"~(†|(?<!\w)(?:gest\.|ö\.)[ \t]|(?<![\d./:-])(?:1\d{3}|20\d{2})(?![\d/-])[^–—]{0,60}?(?:[ \t][–—-][ \t]|[–—]|(?<=\d)-(?=\d))[^–—]{0,60}?(?<![\d./:-])(?:1\d{3}|20\d{2})(?![\d./-]))~"));
  static const auto court = core::Regex::compile(std::u32string_view(UR"~(§|(?<!\w)(?:Az|Urt|Beschl|BGH|NJW)(?!\w))~"));
  std::vector<HistoricalFigure> out;
  for (const auto& m : bracket->finditer(text)) {
    const View inside = m.group(1);
    if (!life->search(inside) || court->search(inside)) continue;
    // The life must have ended long ago: a span that ends in recent years
    // (the late person of an estate file) is someone's matter, not history.
    static const auto year = core::Regex::compile(std::u32string_view(UR"~((?<!\d)(?:1\d{3}|20\d{2})(?!\d))~"));
    int last_year = 0;
    for (const auto& y : year->finditer(inside)) last_year = std::max(last_year, std::stoi(core::to_utf8(y.group(0))));
    if (last_year == 0 || last_year > ended_by) continue;
    const auto words = name_words_before(text, m.start());
    if (words.empty()) continue;
    // A title before the name addresses a living person ("witness Ms.
    // Concepción Ibarra (...)"); a reference work names its figure bare.
    if (title_before(text, words.front().first)) continue;
    HistoricalFigure f;
    f.start = words.front().first;
    f.end = m.end();
    const View full = text.substr(f.start, words.back().second - f.start);
    const View first = text.substr(words.front().first, words.front().second - words.front().first);
    const View last = text.substr(words.back().first, words.back().second - words.back().first);
    f.forms.emplace_back(full);
    std::u32string pair = std::u32string(first) + U" " + std::u32string(last);
    if (pair != full) f.forms.push_back(std::move(pair));
    if (last.size() >= 3) f.forms.emplace_back(last);
    // The given names without the surname ("Anton Wilhelm" of "Anton
    // Wilhelm Amo").
    if (words.size() >= 3 && core::is_upper_char(text[words[words.size() - 2].first]))
      f.forms.emplace_back(text.substr(f.start, words[words.size() - 2].second - f.start));
    out.push_back(std::move(f));
  }
  return out;
}

bool beyond_living_memory(std::u32string_view value, int today_year) {
  // The oldest living people are some 110 years old.
  constexpr int kLongestLife = 110;
  static const auto year = core::Regex::compile(std::u32string_view(UR"~((?<!\d)(1\d{3}|20\d{2})(?!\d))~"));
  const auto m = year->search(value);
  if (!m) return false;
  return std::stoi(core::to_utf8(m->group(1))) < today_year - kLongestLife;
}

namespace {

// The words of the things named after persons, in the five languages, as
// written (a word that may open a sentence also with its capital).
const std::vector<std::u32string>& eponym_heads() {
  static const std::vector<std::u32string> words = {
      U"Test", U"test", U"Tests", U"tests", U"testi", U"Prueba", U"prueba", U"Verfahren", U"verfahren",
      U"Methode", U"methode", U"Method", U"method", U"méthode", U"método", U"yöntemi",
      U"Korrelation", U"korrelation", U"Correlation", U"correlation", U"Koeffizient", U"koeffizient",
      U"Coefficient", U"coefficient", U"katsayısı", U"Index", U"index", U"Indice", U"indice", U"endeksi",
      U"Skala", U"skala", U"Scale", U"scale", U"Score", U"score", U"Syndrom", U"syndrom", U"Syndrome",
      U"syndrome", U"síndrome", U"sendromu", U"Krankheit", U"krankheit", U"Disease", U"disease",
      U"maladie", U"enfermedad", U"hastalığı", U"Verteilung", U"verteilung", U"Distribution",
      U"distribution", U"distribución", U"dağılımı", U"loi", U"ley", U"Law", U"law",
      U"Gesetz", U"gesetz", U"Formel", U"formel", U"Formula", U"formula", U"fórmula", U"formülü",
      U"Gleichung", U"gleichung", U"Equation", U"equation", U"équation", U"ecuación", U"denklemi",
      U"Algorithmus", U"algorithmus", U"Algorithm", U"algorithm", U"algorithme", U"algoritmo", U"algoritması",
      U"Effekt", U"effekt", U"Effect", U"effect", U"effet", U"efecto", U"etkisi",
      U"Prinzip", U"prinzip", U"Principle", U"principle", U"principe", U"principio", U"ilkesi",
      U"Regel", U"regel", U"Rule", U"rule", U"règle", U"regla", U"kuralı"};
  return words;
}

// The words of a German landmark named after a person: a bridge, a school,
// a foundation, a prize, a hall, a height, a lookout, a spring. Streets
// and squares are not among them: "Konrad-Adenauer-Straße 12" is an
// address.
const std::vector<std::u32string>& landmark_words() {
  static const std::vector<std::u32string> words = {
      U"Brücke", U"Schule", U"Grundschule", U"Realschule", U"Gesamtschule", U"Gymnasium", U"Oberschule",
      U"Berufsschule", U"Hochschule", U"Universität", U"Stiftung", U"Institut", U"Zentrum", U"Stadion",
      U"Halle", U"Sporthalle", U"Kaserne", U"Kirche", U"Klinik", U"Klinikum", U"Krankenhaus", U"Bibliothek",
      U"Museum", U"Preis", U"Medaille", U"Turm", U"Tunnel", U"Kanal", U"Saal", U"Denkmal", U"Gedenkstätte",
      U"Höhe", U"Warte", U"Quelle"};
  return words;
}

// Words of several lists, looked up as whole runs of letters of a text:
// which of the lists has a word there, found in one walk over the text.
class WordLists {
 public:
  explicit WordLists(std::initializer_list<const std::vector<std::u32string>*> lists) {
    for (const auto* list : lists) {
      const unsigned bit = 1u << count_++;
      for (const auto& w : *list) {
        words_[w] |= bit;
        shortest_ = std::min(shortest_, w.size());
        longest_ = std::max(longest_, w.size());
      }
    }
  }
  // Bit k set: a run of letters of `text` (a maximal stretch of letters) is
  // a word of list k. A pattern that needs a word of list k with no word
  // character on either side cannot match a text where the bit is clear:
  // the word characters of a pattern take in every letter, so such a word
  // is a whole run of letters.
  unsigned in(View text) const {
    const unsigned all = (1u << count_) - 1;
    unsigned found = 0;
    core::for_each_letter_run(text, [&](std::size_t from, std::size_t to) {
      const std::size_t n = to - from;
      if (n < shortest_ || n > longest_) return true;
      if (const auto it = words_.find(text.substr(from, n)); it != words_.end()) found |= it->second;
      return found != all;
    });
    return found;
  }

 private:
  std::unordered_map<View, unsigned> words_;  // views of the static lists above
  unsigned count_ = 0;
  std::size_t shortest_ = static_cast<std::size_t>(-1), longest_ = 0;
};

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> eponym_names(std::u32string_view text) {
  static const std::u32string heads = core::alternation(eponym_heads());
  static const WordLists words({&eponym_heads(), &landmark_words()});
  // A name, or names joined by hyphens, before the word: glued to it by a
  // hyphen ("Mann-Whitney-U-Test") or a blank, with a one- or two-letter
  // symbol between ("Mann-Whitney U testi", "Student t testi").
  static const auto before = core::Regex::compile(
      UR"~((?<![\w'’-])([A-ZÄÖÜÀ-ÖØ-ÞÇŞİĞ][^\W\d_]+(?:-[A-ZÄÖÜÀ-ÖØ-ÞÇŞİĞ][^\W\d_]+)*))~"
      UR"~(((?:'s|’s)?(?:-[A-Za-zχ²]{1,2})?(?:-|[ \t]+(?:exact[ \t]+|exakte[rn]?[ \t]+|kesin[ \t]+)?(?:[A-Za-zχ²]{1,2}[ \t]+)?)))~"
      UR"~(((?:)~" + heads + UR"~())(?![\w-]))~");
  // The word, then "de"/"d'"/"di" and the name ("prueba U de Mann-Whitney",
  // "prueba exacta de Fisher", "maladie d'Alzheimer", "loi de Poisson").
  static const auto after = core::Regex::compile(
      UR"~((?<![\w-])(?:)~" + heads +
      UR"~()(?:[ \t]+(?:exacta|exacte|[A-Za-z]{1,2}))?[ \t]+(?:de|d'|d’|di|von|of)[ \t]*)~"
      UR"~(([A-ZÄÖÜÀ-ÖØ-ÞÇŞİĞ][^\W\d_]+(?:-[A-ZÄÖÜÀ-ÖØ-ÞÇŞİĞ][^\W\d_]+)*)(?![\w-]))~");
  // German names a bridge, a school, a foundation, a prize or a hall after a
  // person with the name glued by hyphens before the word
  // ("Konrad-Adenauer-Brücke", "Albert-Schweitzer-Gymnasium",
  // "Robert-Koch-Institut"): a landmark, not a party.
  static const auto landmark = core::Regex::compile(
      UR"~((?<![\w'’-])([A-ZÄÖÜ][^\W\d_]+(?:-[A-ZÄÖÜ][^\W\d_]+)*)-(?:)~" + core::alternation(landmark_words()) +
      UR"~()(?![\w-]))~");
  // Each pattern needs one of its words as a whole word; most texts hold
  // none, and a look-up of the text's words costs less than the search.
  const unsigned found = words.in(text);
  const bool any_head = found & 1u, any_landmark = found & 2u;
  std::vector<std::pair<std::size_t, std::size_t>> out;
  if (any_head) {
    for (const auto& m : before->finditer(text)) {
      // A name and a capitalised word side by side ("Jones Law", "Meier
      // Verfahren") may be a firm or a person beside a noun: a blank joins a
      // single name only to a word in small letters ("Student t testi").
      const View name = m.group(1), joiner = m.group(2), head = m.group(3);
      const bool glued = joiner.find(U'-') != View::npos || joiner.find(U'\'') != View::npos ||
                         joiner.find(U'\u2019') != View::npos ||
                         name.find(U'-') != View::npos;
      if (!glued && core::is_upper_char(head.front())) continue;
      if (title_before(text, m.start(1))) continue;
      out.emplace_back(m.start(1), m.end(1));
    }
    for (const auto& m : after->finditer(text)) out.emplace_back(m.start(1), m.end(1));
  }
  if (any_landmark)
    for (const auto& m : landmark->finditer(text))
      if (!title_before(text, m.start(1))) out.emplace_back(m.start(1), m.end(1));
  std::sort(out.begin(), out.end());
  // Overlapping spans (a name read both ways) count once.
  std::vector<std::pair<std::size_t, std::size_t>> merged;
  for (const auto& span : out) {
    if (!merged.empty() && span.first < merged.back().second) {
      merged.back().second = std::max(merged.back().second, span.second);
      continue;
    }
    merged.push_back(span);
  }
  return merged;
}

}  // namespace kestravane::engine
