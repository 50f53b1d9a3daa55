#include "kestravane/engine/detect/talk_names/name_stand_ins.h"

#include <set>
#include <string>
#include <vector>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/person_registry.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;

// Forms of address and the role nouns said after them in place of a name,
// in the five languages (small letters; Turkish with the first-person
// possessive of address, "hocam", "başkanım").
bool address_or_role_word(std::u32string_view word) {
  static const std::set<Text> words = {
      U"herr", U"herrn", U"frau", U"fräulein", U"hr.", U"fr.", U"dr.", U"doktor", U"doktorin", U"professor",
      U"professorin", U"prof.", U"anwalt", U"anwältin", U"rechtsanwalt", U"rechtsanwältin", U"kollege",
      U"kollegin", U"präsident", U"präsidentin", U"vorsitzender", U"vorsitzende", U"richterin",
      U"bürgermeister", U"bürgermeisterin", U"pfarrer", U"pfarrerin", U"direktor", U"direktorin",
      U"kommissar", U"kommissarin", U"inspektor", U"minister", U"ministerin", U"nachbar", U"nachbarin",
      U"mr", U"mr.", U"mrs", U"mrs.", U"ms", U"ms.", U"miss", U"mister", U"sir", U"madam", U"doctor", U"officer",
      U"counsel", U"chair", U"chairman", U"chairwoman", U"president", U"m.", U"mme", U"mme.", U"mlle",
      U"monsieur", U"madame", U"mademoiselle", U"docteur", U"maître", U"maitre", U"juge", U"président",
      U"présidente", U"le", U"la", U"sr.", U"sra.", U"srta.", U"señor", U"señora", U"señorita",
      U"doctora", U"juez", U"jueza", U"abogado", U"abogada", U"licenciado", U"licenciada", U"presidenta",
      U"profesor", U"profesora", U"hoca", U"hocam", U"hocanım", U"doktorum", U"avukat", U"avukatım", U"başkan",
      U"başkanım", U"hâkim", U"hakimim", U"bey", U"hanım", U"hanımefendi", U"beyefendi", U"sayın"};
  return words.count(core::lower(word)) != 0 || persons::is_title_token(word);
}

// A role label a transcript puts before a placeholder ("Anrufer A",
// "Zeuge Z1", "Witness A", "Customer X", "Participant 2", "Katılımcı B").
bool role_label_word(std::u32string_view word) {
  static const std::set<Text> words = {
      U"anrufer", U"anruferin", U"zeuge", U"zeugin", U"sprecher", U"sprecherin", U"teilnehmer",
      U"teilnehmerin", U"kunde", U"kundin", U"patient", U"patientin", U"schüler", U"schülerin", U"mandant",
      U"mandantin", U"angeklagte", U"angeklagter", U"beschuldigte", U"beschuldigter", U"caller", U"witness",
      U"speaker", U"participant", U"customer", U"client", U"patient", U"student", U"trainee", U"manager",
      U"agent", U"defendant", U"plaintiff", U"party", U"person", U"témoin", U"intervenant", U"intervenante",
      U"appelant", U"appelante", U"client", U"cliente", U"testigo", U"participante", U"interviniente",
      U"paciente", U"alumno", U"alumna", U"katılımcı", U"konuşmacı", U"tanık", U"müşteri", U"öğrenci",
      U"hasta", U"sanık"};
  return words.count(core::lower(word)) != 0;
}

// True when `word` stands in `text` right before a capitalised word that is
// no word of address or role ("Doktor Wiegand", "docteur Hamidi").
bool word_before_a_name(std::u32string_view text, std::u32string_view word) {
  for (std::size_t at = text.find(word); at != std::u32string_view::npos; at = text.find(word, at + 1)) {
    if (at > 0 && core::is_alpha(text[at - 1])) continue;
    std::size_t e = at + word.size();
    if (e + 1 >= text.size() || text[e] != U' ' || !core::is_upper_char(text[e + 1])) continue;
    std::size_t n = e + 1;
    while (n < text.size() && (core::is_alpha(text[n]) || text[n] == U'.')) ++n;
    if (!address_or_role_word(text.substr(e + 1, n - e - 1))) return true;
  }
  return false;
}

bool placeholder_word(std::u32string_view word) {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~(\A(?:[A-ZÄÖÜÇĞİŞ](?:\.|\d{1,2})?|\[[^\[\]]{1,30}\]|\*{2,}|_{2,})\Z)~"));
  return re->search(word).has_value();
}

}  // namespace

bool text_declares_names_replaced(std::u32string_view text) {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:anonymi[sz]\w*|anonimi?[sz]\w*|anonimleştiril\w*|fictitious|fiktiv\w*|fictif\w*|)~"
          UR"~(fictive\w*|ficticio\w*|ficticia\w*|)~"
          UR"~((?:names?|namen|noms|nombres|adları|isimler\w*)(?:[ \t]+\w+){0,4}[ \t]+)~"
          UR"~((?:removed|replaced|changed|redacted|ersetzt|geändert|entfernt|nicht[ \t]+aufgenommen|remplacés|)~"
          UR"~(modifiés|cambiados|sustituidos|gizlen\w*|değiştiril\w*)|)~"
          UR"~(données[ \t]+remplacées|datos[ \t]+sustituidos)(?!\w))~"),
      core::RE_IGNORECASE);
  return re->search(text).has_value();
}

bool name_stand_in(std::u32string_view text, std::u32string_view value, bool names_replaced) {
  const std::vector<Text> words = core::split(value);
  if (words.empty()) return false;
  // Words of address that also stand inside a name's value ("Kaya Bey",
  // "Sayın Kaya", "Don Murphy") are no stand-in alone.
  static const std::set<Text> only_beside_a_name = {U"bey", U"hanım", U"hanim", U"sayın", U"don", U"doña"};
  bool all_address = true;
  for (const Text& w : words)
    if (!address_or_role_word(w) || only_beside_a_name.count(core::lower(w))) all_address = false;
  // A role the text also writes before a name ("Doktor Wiegand" beside "die
  // Frau Doktor", "docteur Hamidi" beside "le docteur") names that person:
  // it is replaced with the name, and kept alone it would show a word of
  // the name's value.
  if (all_address) {
    // Titles stay out of a name's parts; another word of the value would
    // be one of them.
    for (const Text& w : words)
      if (!persons::is_title_token(w) && word_before_a_name(text, w)) return false;
    return true;
  }
  if (!names_replaced) return false;
  // A placeholder after at most two words of address or role; the value
  // may run on past a placeholder's dot into the next sentence ("Mme X.
  // Elle ...").
  for (std::size_t i = 0; i < words.size() && i < 3; ++i) {
    if (!placeholder_word(words[i])) {
      const Text low = core::lower(words[i]);
      if (!address_or_role_word(words[i]) && !role_label_word(words[i]) && low != U"don" && low != U"doña")
        return false;
      continue;
    }
    return i + 1 == words.size() || words[i].back() == U'.';
  }
  return false;
}

}  // namespace kestravane::engine
