#include "kestravane/engine/detect/public_text/titled_figures.h"

#include <algorithm>
#include <string>

#include "kestravane/core/letter_runs.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine {
namespace {

using View = std::u32string_view;

// A capitalised word of a name, and the particles that join the words of a
// noble or Spanish name ("Paul von Hindenburg", "Felipe de Borbón").
// A regnal number is no name word.
#define KV_NAME_WORD UR"~((?![IVX]+(?![^\W\d_]))[A-ZÄÖÜÀ-ÖØ-ÞÇŞİĞ][^\W\d_]+)~"
#define KV_NAME_JOIN UR"~([ \t]+(?:(?:von|vom|zu|van|de|del|da|di|du)[ \t]+)?)~"
// A character of a sentence: a dot after digits is a German day's ("am 27.
// Mai"), unless a capitalised word other than a month follows it (the
// sentence ended on a year).
// A regnal number of one to twenty-three ("I", "II", "IV", "XIV", "XXIII").
#define KV_REGNAL UR"~((?:X{1,2}(?:IX|IV|V?I{0,3})|IX|IV|V?I{1,3}|V))~"

// A rank of history or a high public office before a name. The German and
// English ranks are capitalised nouns; French and Spanish write theirs in
// small letters inside a sentence ("le roi Louis XIV", "el rey Felipe VI"),
// and only so: capitalised, "Papa", "Reina" or "Rey" are a father's pet
// name, a given name or a surname.
const core::Regex& rank_name_re() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?<![\w'’-])(?P<rank>Kaiser(?:in)?|König(?:in)?|Papst|Zar(?:in)?|Kurfürst(?:in)?|Reichspräsident|)~"
      UR"~(Reichskanzler|Emperor|Empress|King|Queen|Pope|Tsar(?:ina)?|Czar|empereur|impératrice|roi|)~"
      UR"~(reine|pape|emperador|emperatriz|rey|reina|papa|Padişah|Kral|Kraliçe|)~"
      UR"~(Cumhurbaşkanı|Başbakan|Bundeskanzler(?:in)?|Bundespräsident(?:in)?|Prime[ \t]+Minister|)~"
      UR"~(président(?:e)?[ \t]+de[ \t]+la[ \t]+République|president(?:e|a)[ \t]+del[ \t]+Gobierno|)~"
      UR"~(president(?:e|a)[ \t]+de[ \t]+la[ \t]+República)[ \t]+)~"
      UR"~((?P<name>)~" KV_NAME_WORD UR"~((?:)~" KV_NAME_JOIN KV_NAME_WORD UR"~(){0,2}))~"
      UR"~((?:[ \t]+(?P<num>)~" KV_REGNAL UR"~()(?P<dot>\.)?)?(?![\w'’-]))~"));
  return *re;
}

// A given name and a regnal number without a rank ("Ludwig XIV.", "Henry
// VIII", "Felipe VI").
const core::Regex& regnal_name_re() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?<![\w'’.-])(?P<name>)~" KV_NAME_WORD UR"~()[ \t]+(?P<num>)~" KV_REGNAL UR"~()(?P<dot>\.)?(?![\w'’-]))~"));
  return *re;
}

// A Turkish officer or statesman named with "Paşa" after his name ("İsmet
// Paşa", "Mustafa Kemal Paşa").
constexpr View kPasha = U"Paşa";
const core::Regex& pasha_re() {
  static const auto re = core::Regex::compile(
      UR"~((?<![\w'’-])(?P<name>)~" KV_NAME_WORD UR"~()[ \t]+)~" + std::u32string(kPasha) + UR"~((?![\w-]))~");
  return *re;
}
#undef KV_NAME_WORD
#undef KV_NAME_JOIN
#undef KV_REGNAL

bool given_name(View word) { return lexicon::is_known_first_name(word) || lexicon::is_tr_first_name(word); }

// The word right before `pos` on its line, joined to it by blanks only.
View word_before(View text, std::size_t pos) {
  std::size_t e = pos;
  while (e > 0 && (text[e - 1] == U' ' || text[e - 1] == U'\t')) --e;
  if (e == pos) return {};
  std::size_t b = e;
  while (b > 0 && core::is_alpha(text[b - 1])) --b;
  return text.substr(b, e - b);
}

// A rank word that is also a surname ("Thomas König", "Herr Kaiser") is a
// surname after a given name or a form of address.
bool surname_reading(View text, std::size_t rank_start) {
  const View before = word_before(text, rank_start);
  if (before.empty() || !core::is_upper_char(before.front())) return false;
  return given_name(before) || persons::is_title_token(core::lower(before));
}

// A name that runs into an address ("Queen Victoria Street 12", "King
// Edward Road") is a street.
const core::Regex& street_word_re() {
  static const auto street = core::Regex::compile(
      std::u32string_view(UR"~((?:straße|strasse|street|road|avenue|lane|square|platz|weg|allee|gasse|ring|)~"
                          UR"~(rue|boulevard|calle|avenida|plaza|paseo|caddesi|cadde|cad\.|sokak|sokağı|sok\.|sk\.|bulvarı|bulvar|)~"
                          UR"~(bulv\.|blv\.|mahallesi|mah\.|yokuşu|çıkmazı)(?!\w))~"),
      core::RE_IGNORECASE);
  return *street;
}

// Whether a street's word stands right after `end`, blanks aside.
bool street_word_follows(View text, std::size_t end) {
  const View after = text.substr(end, std::min<std::size_t>(text.size() - end, 60));
  const std::size_t at = after.find_first_not_of(U" \t");
  return at != View::npos && street_word_re().match(after.substr(at)).has_value();
}

bool street_or_number_follows(View text, std::size_t start, std::size_t end) {
  static const auto number_after =
      core::Regex::compile(std::u32string_view(UR"~(\A(?:[ \t]+[A-ZÄÖÜ][\w.]*){0,2}[ \t]+\d)~"));
  if (street_word_re().search(text.substr(start, end - start))) return true;
  const View after = text.substr(end, std::min<std::size_t>(text.size() - end, 60));
  return street_word_follows(text, end) || number_after->match(after).has_value();
}

// "I" alone is a regnal number only as the German ordinal, its dot
// followed by a word in small letters ("Maximilian I. verlieh"): "Anna I.
// Weber" holds a middle initial, and English "I" is a pronoun.
// Any letter of a regnal number with a dot before a capitalised word is a
// middle initial ("Margaret V. Ashdown").
bool regnal_number_holds(View text, const core::Match& m) {
  if (!m.matched("num")) return false;
  std::size_t i = m.end();
  while (i < text.size() && (text[i] == U' ' || text[i] == U'\t')) ++i;
  const bool small_after = i < text.size() && core::is_lower_char(text[i]);
  const bool capital_after = i < text.size() && core::is_upper_char(text[i]);
  if (m.matched("dot") && capital_after) return false;
  if (m.group("num") != U"I") return true;
  return m.matched("dot") && small_after;
}

// A title or form of address right before `pos`, with or without its dot
// ("Hon. Margaret V.", "Mrs Anna II").
bool title_right_before(View text, std::size_t pos) {
  std::size_t e = pos;
  while (e > 0 && (text[e - 1] == U' ' || text[e - 1] == U'\t')) --e;
  if (e > 0 && text[e - 1] == U'.') --e;
  std::size_t b = e;
  while (b > 0 && core::is_alpha(text[b - 1])) --b;
  return b < e && persons::is_title_token(core::lower(text.substr(b, e - b)));
}

void add_name_forms(View text, std::size_t name_start, std::size_t name_end, HistoricalFigure& f) {
  const View name = text.substr(name_start, name_end - name_start);
  if (name.find(U' ') == View::npos) return;
  std::size_t b = name.size();
  while (b > 0 && core::is_alpha(name[b - 1])) --b;
  const View last = name.substr(b);
  if (last.size() < 4) return;
  f.forms.emplace_back(last);
  // The German genitive of the surname ("Hindenburgs Amtszeit").
  if (last.back() != U's') f.forms.push_back(std::u32string(last) + U"s");
}

// The dates with a day and a year in [from, to) of `text` ("11. Dezember
// 1843", "27 décembre 1822", "9 de abril de 1857", "2 Ocak 1943", "August
// 8, 1852", "02.03.1871"), as spans without forms: kept with the figure
// whose birth or death they date.
void add_dates(View text, std::size_t from, std::size_t to, std::vector<HistoricalFigure>& out) {
  static const auto date = core::Regex::compile(std::u32string_view(
      UR"~((?<![\w.])(?:\d{1,2}(?:\.|er)?[ \t]+(?:de[ \t]+)?[^\W\d_]{3,}\.?[ \t]+(?:de[ \t]+)?\d{4}|)~"
      UR"~(\d{1,2}\.\d{1,2}\.\d{4}|[A-Z][a-z]{2,8}[ \t]+\d{1,2},[ \t]+\d{4})(?!\d))~"));
  for (const auto& m : date->finditer(text.substr(from, to - from))) {
    HistoricalFigure d;
    d.start = from + m.start();
    d.end = from + m.end();
    out.push_back(std::move(d));
  }
}

}  // namespace

std::vector<HistoricalFigure> titled_public_figures(std::u32string_view text) {
  std::vector<HistoricalFigure> out;
  for (const auto& m : rank_name_re().finditer(text)) {
    if (surname_reading(text, m.start("rank"))) continue;
    const View name = m.group("name");
    std::size_t first_end = 0;
    while (first_end < name.size() && core::is_alpha(name[first_end])) ++first_end;
    const bool numbered = regnal_number_holds(text, m);
    if (!numbered && !given_name(name.substr(0, first_end))) continue;
    // Without its number the name ends at the last name word: a "I" that
    // is no regnal number is left outside.
    const std::size_t end = numbered ? m.end() : m.end("name");
    if (street_or_number_follows(text, m.start("name"), end)) continue;
    HistoricalFigure f;
    f.start = m.start();
    f.end = end;
    f.forms.emplace_back(text.substr(m.start("name"), end - m.start("name")));
    add_name_forms(text, m.start("name"), m.end("name"), f);
    out.push_back(std::move(f));
  }
  // Every match of a given name and a number holds the number as a whole
  // run of letters written in I, V and X alone: a text without one is not
  // searched.
  const bool roman_run = !core::for_each_letter_run(text, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
      if (text[i] != U'I' && text[i] != U'V' && text[i] != U'X') return true;
    return false;
  });
  if (roman_run)
    for (const auto& m : regnal_name_re().finditer(text)) {
      if (!regnal_number_holds(text, m) || !given_name(m.group("name"))) continue;
      // A number after a second given name or a surname belongs to a family
      // line or a middle initial, not to a ruler ("Johann Friedrich II").
      const View before = word_before(text, m.start());
      if (!before.empty() && core::is_upper_char(before.front())) continue;
      if (title_right_before(text, m.start())) continue;
      if (street_or_number_follows(text, m.start(), m.end())) continue;
      HistoricalFigure f;
      f.start = m.start();
      f.end = m.end();
      f.forms.emplace_back(m.group(0));
      out.push_back(std::move(f));
    }
  // Every match holds the word itself: a text without it is not searched.
  if (text.find(kPasha) != View::npos)
    for (const auto& m : pasha_re().finditer(text)) {
      // The name may be two given names ("Mustafa Kemal Paşa"), the first
      // read before the match.
      const View before = word_before(text, m.start());
      const bool two = !before.empty() && core::is_upper_char(before.front()) && given_name(before);
      if (!two && !given_name(m.group("name"))) continue;
      // A street named after him ("Gazi Osman Paşa Bulv. No: 112/8",
      // "İsmet Paşa Cad.") belongs to an address.
      if (street_word_follows(text, m.end())) continue;
      HistoricalFigure f;
      f.start = two ? static_cast<std::size_t>(before.data() - text.data()) : m.start();
      f.end = m.end();
      f.forms.emplace_back(text.substr(f.start, f.end - f.start));
      out.push_back(std::move(f));
    }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
  std::vector<HistoricalFigure> kept;
  for (auto& f : out) {
    if (!kept.empty() && f.start < kept.back().end) continue;
    kept.push_back(std::move(f));
  }
  return kept;
}

bool about_an_estate(std::u32string_view text) {
  static const auto estate = core::Regex::compile(std::u32string_view(
      UR"~((?<!\w)(?:Erblasser\w*|Nachlass\w*|Erben?|Erbschein\w*|Erbfall|heirs?|estate|probate|héritiers?|)~"
      UR"~(succession|héréditaire|herederos?|herencia|sucesión|mirasçı\w*|veraset|tereke\w*|muris\w*)(?!\w))~"),
      core::RE_IGNORECASE);
  return estate->search(text).has_value();
}

std::vector<HistoricalFigure> prose_life_figures(std::u32string_view text, int ended_by) {
  std::vector<HistoricalFigure> out;
  // A year alone or at the end of a dotted date ("25.11.1844").
  static const auto year = core::Regex::compile(
      std::u32string_view(UR"~((?:(?<![\d.,/:-])|(?<=\d\.))(1\d{3}|20\d{2})(?![\d/-]))~"));
  auto last_year = [&](View sentence) {
    int y = 0;
    for (const auto& m : year->finditer(sentence)) y = std::max(y, std::stoi(core::to_utf8(m.group(1))));
    return y;
  };
  // A death told with its year: the sentence around the word of dying. The
  // word is searched first and its sentence read outward from it, so a long
  // text without it costs one scan.
  static const auto death = core::Regex::compile(std::u32string_view(
      UR"~((?<!\w)(?i:starb|verstarb|gestorben|died|meurt|mourut|décède|décéda|murió|falleció|öldü|)~"
      UR"~(hayatını[ \t]+kaybetti|vefat[ \t]+etti)(?!\w))~"));
  // A sentence ends at ".", ";", "!", "?" or a line break; a dot after
  // digits is a German day's ("am 27. Mai") unless a capitalised word other
  // than a month follows it.
  static const auto next_sentence = core::Regex::compile(
      std::u32string_view(UR"~(\A[ \t]+(?!(?i:jan|feb|mär|apr|mai|jun|jul|aug|sep|okt|nov|dez))[A-ZÄÖÜ])~"));
  auto sentence_end = [&](std::size_t i) {
    const char32_t c = text[i];
    if (c == U';' || c == U'!' || c == U'?' || c == U'\n') return true;
    if (c != U'.') return false;
    if (i == 0 || !core::is_digit(text[i - 1])) return true;
    return next_sentence->match(text.substr(i + 1, 8)).has_value();
  };
  std::vector<std::pair<std::size_t, std::size_t>> deaths;
  for (const auto& m : death->finditer(text)) {
    if (!deaths.empty() && m.start() < deaths.back().second) continue;
    std::size_t from = m.start(), to = m.end();
    while (from > 0 && !sentence_end(from - 1)) --from;
    while (to < text.size() && !sentence_end(to)) ++to;
    const int y = last_year(text.substr(from, to - from));
    if (y != 0 && y <= ended_by) deaths.emplace_back(from, to);
  }
  if (deaths.empty()) return out;
  // A relative named by a kinship word and a given name ("ihr Sohn
  // Wilhelm", "his daughter Mary", "su hija Carmen", "oğlu Ahmet") makes
  // the text a family's history, whose lives are the family's own.
  static const auto relative = core::Regex::compile(std::u32string_view(
      UR"~((?<!\w)(?i:sohn|tochter|enkel|enkelin|urenkel|urenkelin|bruder|schwester|onkel|tante|neffe|nichte|)~"
      UR"~(witwe|witwer|son|daughter|grandson|granddaughter|brother|sister|uncle|aunt|nephew|niece|widow|)~"
      UR"~(fils|fille|petit-fils|petite-fille|frère|sœur|oncle|tante|neveu|nièce|veuve|hijo|hija|nieto|nieta|)~"
      UR"~(hermano|hermana|tío|tía|sobrino|sobrina|viuda|oğlu|kızı|torunu|kardeşi)[ \t]+)~"
      UR"~(([A-ZÄÖÜÀ-ÖØ-ÞÇŞİĞ][^\W\d_]+))~"));
  for (const auto& m : relative->finditer(text))
    if (given_name(m.group(1))) return out;
  // The name opens a sentence whose birth word and year follow in it.
  static const auto birth = core::Regex::compile(std::u32string_view(
      UR"~((?:\A|(?<=[.!?\n])[ \t]*)(?P<name>[A-ZÄÖÜÀ-ÖØ-ÞÇŞİĞ][^\W\d_]+(?:[ \t]+(?:(?:von|van|zu|de|del|da|di|du|y)[ \t]+)?)~"
      UR"~([A-ZÄÖÜÀ-ÖØ-ÞÇŞİĞ][^\W\d_]+){1,4})(?P<rest>[ \t]*,?[ \t]+(?:[^.;!?\n]|(?<=\d)\.(?![ \t]+(?!(?i:jan|feb|mär|apr|mai|jun|jul|aug|sep|okt|nov|dez))[A-ZÄÖÜ])){0,120}?(?<!\w)(?i:geboren|zur[ \t]+Welt|born|)~"
      UR"~(naît|naquit|née?|nació|nacid[oa]|doğdu|dünyaya[ \t]+geldi)(?!\w)(?:[^.;!?\n]|(?<=\d)\.(?![ \t]+(?!(?i:jan|feb|mär|apr|mai|jun|jul|aug|sep|okt|nov|dez))[A-ZÄÖÜ]))*))~"));
  for (const auto& m : birth->finditer(text)) {
    const int born = last_year(m.group("rest"));
    if (born == 0 || born > ended_by) continue;
    const View name = m.group("name");
    std::vector<std::pair<std::size_t, std::size_t>> words;
    for (std::size_t i = 0; i < name.size();) {
      while (i < name.size() && !core::is_alpha(name[i])) ++i;
      std::size_t e = i;
      while (e < name.size() && core::is_alpha(name[e])) ++e;
      if (e > i) words.emplace_back(i, e);
      i = e;
    }
    if (words.size() < 2) continue;
    auto word = [&](std::size_t k) { return name.substr(words[k].first, words[k].second - words[k].first); };
    if (!given_name(word(0)) && !given_name(word(1))) continue;
    // A form of address opens a living or a private person's name ("Frau
    // Anna Schulz wurde ... geboren").
    if (persons::is_title_token(core::lower(word(0)))) continue;
    HistoricalFigure f;
    f.start = m.start("name");
    f.end = m.end("name");
    f.forms.emplace_back(name);
    const View last = word(words.size() - 1);
    const std::u32string pair = std::u32string(word(0)) + U" " + std::u32string(last);
    if (pair != name) f.forms.push_back(pair);
    add_name_forms(text, f.start, f.end, f);
    out.push_back(std::move(f));
    // The date of the birth, in the sentence that tells it.
    add_dates(text, m.start("rest"), m.end("rest"), out);
  }
  if (out.empty()) return out;
  // The date of the death, where the sentence that tells it names no one
  // else by a given name ("Sie starb am ...", "Fischer starb am ..."; not
  // "Sein Sohn Karl starb ...").
  std::vector<std::u32string> own_words;
  for (const auto& f : out)
    for (const auto& form : f.forms)
      for (const auto& w : core::split(form)) own_words.push_back(w);
  static const auto capitalised = core::Regex::compile(std::u32string_view(UR"~((?<![\w'’-])[A-ZÄÖÜÀ-ÖØ-ÞÇŞİĞ][^\W\d_]+)~"));
  for (const auto& [from, to] : deaths) {
    bool other = false;
    for (const auto& w : capitalised->finditer(text.substr(from, to - from))) {
      const View word = w.group(0);
      if (given_name(word) && std::find(own_words.begin(), own_words.end(), word) == own_words.end()) other = true;
    }
    if (!other) add_dates(text, from, to, out);
  }
  return out;
}

}  // namespace kestravane::engine
