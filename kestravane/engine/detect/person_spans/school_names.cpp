#include "kestravane/engine/detect/person_spans/school_names.h"

#include <optional>
#include <string>
#include <vector>
#include <unordered_set>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine::person_spans {
namespace {

using View = std::u32string_view;
using Text = std::u32string;

bool word_char(char32_t c) { return core::is_word_char(c) || c == U'-'; }

// The kinds of school that open a school's name, in small letters.
const std::unordered_set<Text>& school_words() {
  static const std::unordered_set<Text> s = {
      // French
      U"école", U"ecole", U"collège", U"lycée", U"lycee", U"groupe", U"scolaire", U"maternelle",
      // Spanish
      U"colegio", U"instituto", U"escuela", U"ceip", U"cei", U"ies", U"cpi", U"ifp", U"eei",
      // Irish
      U"scoil", U"gaelscoil", U"coláiste", U"gaelcholáiste", U"meánscoil", U"naíscoil"};
  return s;
}

// Words that stand between the kind of school and its name: adjectives
// ("École élémentaire publique", "Colegio Público", "Scoil Phobail" - the
// community's) and a saint's word, compared in small letters.
const std::unordered_set<Text>& school_adjectives() {
  static const std::unordered_set<Text> s = {
      U"élémentaire", U"elementaire", U"primaire", U"publique", U"public", U"privée", U"privé", U"privee",
      U"prive", U"bilingue", U"international", U"internationale", U"público", U"pública", U"publico",
      U"publica", U"concertado", U"concertada", U"privado", U"privada", U"rural", U"bilingüe", U"internacional",
      U"phobail", U"náisiúnta", U"chuimsitheach",
      // the saint a school is named after ("Scoil Naomh Bríd", "Colegio San
      // José", "École Sainte-Marie")
      U"naomh", U"san", U"santa", U"santo", U"saint", U"sainte", U"st.", U"st"};
  return s;
}

// The word that ends at `end` (exclusive) in `text`, skipping blanks
// before it; its start in `start`.
View word_before(View text, std::size_t end, std::size_t& start) {
  std::size_t b = end;
  while (b > 0 && (text[b - 1] == U' ' || text[b - 1] == U'\t')) --b;
  if (b == end) return {};
  std::size_t w = b;
  while (w > 0 && word_char(text[w - 1])) --w;
  start = w;
  return text.substr(w, b - w);
}

bool school_before(View text, std::size_t at) {
  std::size_t pos = at;
  for (int step = 0; step < 4; ++step) {
    std::size_t start = 0;
    const View w = word_before(text, pos, start);
    if (w.empty()) return false;
    const Text low = core::lower(w);
    if (school_words().count(low)) return true;
    if (step == 3) return false;
    if (!school_adjectives().count(low)) return false;
    pos = start;
  }
  return false;
}

}  // namespace

bool school_named_after(View text, View value) {
  if (value.empty()) return false;
  std::size_t seen = 0;
  for (std::size_t at = text.find(value); at != View::npos; at = text.find(value, at + 1)) {
    const std::size_t e = at + value.size();
    if ((at > 0 && word_char(text[at - 1])) || (e < text.size() && word_char(text[e]))) continue;
    if (!school_before(text, at)) return false;
    ++seen;
  }
  return seen > 0;
}

bool identifier_scheme_word(View value) {
  static const std::unordered_set<Text> s = {
      // Spain: national identity, foreigner's and tax numbers, social security
      U"DNI", U"NIE", U"NIF", U"CIF", U"NSS", U"NUSS", U"TIE",
      // France: pupil's national number, social security, firm's numbers,
      // a school's number, a teacher's number
      U"INE", U"NIR", U"INSEE", U"SIRET", U"SIREN", U"UAI", U"RNE", U"NUMEN",
      // Britain, Ireland and the US: admissions service, personal public
      // service number, social security, national insurance, health
      // service, learner and pupil numbers, teacher reference
      U"UCAS", U"PPSN", U"PPS", U"SSN", U"NINO", U"NHS", U"ULN", U"UPN", U"TRN", U"ITIN",
      // Switzerland: old-age insurance number
      U"AHV", U"AVS"};
  return s.count(Text(value)) != 0;
}

std::optional<NameCore> title_of_form_choice(View text, View value) {
  const std::size_t blank = value.find(U' ');
  if (blank == View::npos || blank == 0 || blank + 1 >= value.size()) return std::nullopt;
  const View title = value.substr(0, blank);
  if (!persons::is_title_token(title)) return std::nullopt;
  std::size_t seen = 0;
  for (std::size_t at = text.find(value); at != View::npos; at = text.find(value, at + 1)) {
    if (at > 0 && core::is_word_char(text[at - 1])) continue;
    // "D./Dña.", "Sr./Sra.", "Herr/Frau": a title, a slash, this title.
    if (at < 2 || text[at - 1] != U'/') return std::nullopt;
    std::size_t b = at - 1;
    while (b > 0 && !core::is_space(text[b - 1]) && text[b - 1] != U'/') --b;
    if (!persons::is_title_token(text.substr(b, at - 1 - b))) return std::nullopt;
    ++seen;
  }
  if (seen == 0) return std::nullopt;
  std::size_t start = blank;
  while (start < value.size() && value[start] == U' ') ++start;
  return NameCore{start, value.size()};
}

bool office_named_by_role(View value) {
  static const std::unordered_set<Text> roles = {
      // English
      U"supervisor", U"representative", U"officer", U"coordinator", U"co-ordinator", U"administrator",
      U"counsellor", U"counselor", U"liaison", U"caseworker", U"advisor", U"adviser",
      // French
      U"coordinateur", U"coordinatrice", U"représentant", U"représentante", U"référent", U"référente",
      // Spanish
      U"coordinador", U"coordinadora", U"orientador", U"orientadora", U"representante"};
  std::vector<View> words;
  std::size_t i = 0;
  while (i < value.size()) {
    while (i < value.size() && (value[i] == U' ' || value[i] == U'\t')) ++i;
    const std::size_t b = i;
    while (i < value.size() && value[i] != U' ' && value[i] != U'\t') ++i;
    if (i > b) words.push_back(value.substr(b, i - b));
  }
  if (words.size() < 2 || words.size() > 3) return false;
  if (!roles.count(core::lower(words.back()))) return false;
  // "Ms Dana Lusk, Liaison" is a person: a given name or a title before the
  // role names someone.
  for (std::size_t k = 0; k + 1 < words.size(); ++k) {
    const View w = words[k];
    if (w.empty() || !core::is_upper_char(w.front())) return false;
    // A short form in capitals ("LEA", the local education authority) is
    // no given name.
    if (w.size() > 1 && core::upper(w) == w) continue;
    if (lexicon::is_known_first_name(w)) return false;
  }
  return true;
}

}  // namespace kestravane::engine::person_spans
