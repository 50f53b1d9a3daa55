#include "kestravane/engine/detect/life_story/birth_dates.h"

#include <algorithm>
#include <optional>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/life_story/birth_announcements.h"
#include "kestravane/engine/detect/life_story/sentence_bounds.h"

namespace kestravane::engine {
namespace {

using View = std::u32string_view;

// How far a word of birth may stand from its date, in characters; a list of
// births with its names and dates reaches further.
constexpr std::size_t kReach = 110;
constexpr std::size_t kListReach = 170;

// A full stop ends a sentence where a word of two letters or more or a
// year stands before it and a blank after it ("in Leeds. On 3 May", "on 9
// May 2020. She was born"); a day's number ("3. Mai") or an initial ("J.
// Smith") ends none.
bool sentence_end_at(View text, std::size_t i) {
  const char32_t c = text[i];
  if (c == U'!' || c == U'?' || c == U';' || c == U'\n') return true;
  if (c != U'.') return false;
  if (i + 1 < text.size() && text[i + 1] != U' ' && text[i + 1] != U'\t') return false;
  if (i >= 2 && core::is_alpha(text[i - 1]) && core::is_alpha(text[i - 2])) return true;
  std::size_t digits = 0;
  while (digits < i && core::is_digit(text[i - 1 - digits])) ++digits;
  return digits >= 3;
}

std::size_t clause_start(View text, std::size_t start, std::size_t reach) {
  return life_story::sentence_start(text, start, reach, sentence_end_at);
}

std::size_t clause_end(View text, std::size_t end, std::size_t reach) {
  return life_story::sentence_end(text, end, reach, sentence_end_at);
}

// Words of birth that open the clause of the date, the verbs and the
// nouns ("la naissance de la petite Lina le ...", "the birth of our son
// on ..."); the noun of a certificate's name dates the certificate.
const core::Regex& birth_word() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(born|geboren|née?s?|naquit|naquirent|nacid[oa]s?|nac[ií]|naci[óo]|nacieron|)~"
                          UR"~(nacimos|)~"
                          UR"~((?<!acte[ \t]de[ \t])(?<!acta[ \t]de[ \t])(?<!extrait[ \t]de[ \t])(?<!partida[ \t]de[ \t]))~"
                          UR"~((?<!certificat[ \t]de[ \t])(?<!certificado[ \t]de[ \t]))~"
                          UR"~((?:naissance|nacimiento|birth(?![ \t]+(?:certificate|register|record))|Geburt))(?!\w))~"),
      core::RE_IGNORECASE);
  return *re;
}

// Words of birth that name several births, a list of children with their
// dates.
const core::Regex& birth_word_of_many() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~(\A(?:nés|nées|naquirent|nacidos|nacidas|nacieron|nacimos)\Z)~"), core::RE_IGNORECASE);
  return *re;
}

const core::Regex& were_before() {
  static const auto re =
      core::Regex::compile(std::u32string_view(UR"~((?<!\w)(?:were|sind|wurden|sont)\s+\Z)~"), core::RE_IGNORECASE);
  return *re;
}

// The preposition of a day right before the date.
const core::Regex& day_preposition() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?:on(?:\s+the)?|am|den|le|el)\s+\Z)~"), core::RE_IGNORECASE);
  return *re;
}

// Words of another event of a life: the date beside them is that event's.
const core::Regex& other_event() {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:died|dies|death|married|marries|wed|bapti[sz]ed|christened|buried|)~"
          UR"~(starb|verstarb|gestorben|verstorben|heiratete|verheiratet|getauft|beerdigt|Tod|Todes|)~"
          UR"~(décéd\w*|mort|morte|morts|mortes|meurt|épous\w*|mari[ée]e?s?|baptis\w*|inhum\w*|)~"
          UR"~(falleci\w*|muri[óo]|murieron|muerte|cas[óo]|casaron|casad[oa]s?|bautiz\w*|enterrad[oa]|)~"
          UR"~(öldü|vefat\w*|evlendi|evlen\w*)(?!\w))~"),
      core::RE_IGNORECASE);
  return *re;
}

// A word that joins a second statement to the birth ("born in Leeds and
// moved to York on ...").
const core::Regex& joining_word() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?:and|but|then|und|aber|dann|et|mais|puis|y|pero|luego|ve|ama)(?!\w))~"),
      core::RE_IGNORECASE);
  return *re;
}

// The end of a clause that says the birth after its date, with the date's
// Turkish case ending ("'de", "'da") before it.
const core::Regex& birth_after() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~(\A(?:['’][a-zçğıöşü]{1,4})?([^,]{0,90}?)(?<!\w)(?:geboren(?!\w)|zur\s+Welt|)~"
                          UR"~(auf\s+die\s+Welt|das\s+Licht\s+der\s+Welt|(?:was|were)\s+born(?!\w)|)~"
                          UR"~(doğumlu|dogumlu|doğdu|dogdu|doğmuş|dogmus|dünyaya\s+gel|dunyaya\s+gel))~"),
      core::RE_IGNORECASE);
  return *re;
}

bool has_digit(View s) { return std::any_of(s.begin(), s.end(), [](char32_t c) { return core::is_digit(c); }); }

bool born_before(View text, std::size_t start) {
  const std::size_t from = clause_start(text, start, kListReach);
  const View clause = text.substr(from, start - from);
  if (!day_preposition().search(clause)) return false;
  std::optional<std::pair<std::size_t, std::size_t>> last;
  birth_word().for_each(clause, [&](const core::Match& m) {
    last = {m.start(), m.end()};
    return true;
  });
  if (!last) return false;
  const View word = clause.substr(last->first, last->second - last->first);
  const View between = clause.substr(last->second);
  if (other_event().search(between)) return false;
  const bool many = birth_word_of_many().match(word) || were_before().search(clause.substr(0, last->first));
  if (many) return true;
  if (between.size() > kReach) return false;
  return between.find(U',') == View::npos && !has_digit(between) && !joining_word().search(between);
}

bool born_after(View text, std::size_t end) {
  const std::size_t to = clause_end(text, end, kReach);
  const View rest = text.substr(end, to - end);
  const auto m = birth_after().match(rest);
  if (!m) return false;
  const View between = m->group(1);
  return !has_digit(between) && !other_event().search(between) && !joining_word().search(between);
}

}  // namespace

bool birth_date_in_prose(std::u32string_view text, std::size_t start, std::size_t end) {
  if (start >= end || end > text.size()) return false;
  return born_before(text, start) || born_after(text, end) || birth_date_announced(text, start, end);
}

}  // namespace kestravane::engine
