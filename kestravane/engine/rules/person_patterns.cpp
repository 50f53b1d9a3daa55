// Person-name patterns: word lists, fragments and the pattern table.
#include "kestravane/engine/rules/person_patterns.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/rules/patterns_parts.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine::patterns {

using core::RE_IGNORECASE;
using core::RE_MULTILINE;
using detail::alt;
using detail::BLANK;
using detail::BLANKS;
using detail::NAME_GAP;
using detail::CITY_CAPITALS;
using detail::CITY_LOWER;
using Text = std::u32string;

namespace {

std::vector<Text> sorted_words(const lexicon::WordSet& set) {
  std::vector<Text> out(set.begin(), set.end());
  std::sort(out.begin(), out.end());
  return out;
}

bool is_academic_suffix(const Text& word) {
  const auto& acad = persons::ACADEMIC_SUFFIXES_MIXED();
  return std::find(acad.begin(), acad.end(), word) != acad.end();
}

std::vector<Text> non_academic_titles() {
  std::vector<Text> out;
  for (const Text& w : persons::TITLE_WORDS())
    if (!is_academic_suffix(w)) out.push_back(w);
  return out;
}

Text upper_cls() { return U"[" + NAME_UPPER() + U"]"; }
Text lower_cls() { return U"[" + NAME_LOWER() + U"]"; }
Text letter_cls() { return U"[" + NAME_UPPER() + NAME_LOWER() + U"]"; }
Text num(int v) { return core::to_u32(std::to_string(v)); }

// upper + lo..hi lowers
Text capitalised_word(int lo, int hi) { return upper_cls() + lower_cls() + U"{" + num(lo) + U"," + num(hi) + U"}"; }

Text token(int lo, int hi) { return compound_name_token(lo, hi, 2); }
Text caps_token(int lo, int hi) { return caps_name_token(lo, hi, 2); }

const Text NOT_BEFORE_WORD_OR_BRACKET = U"(?<![\\w\\[])";
const Text NOT_AFTER_WORD_OR_BRACKET = U"(?![\\w\\]])";
const Text NOT_FOLLOWED_WORD_OR_HYPHEN = U"(?![\\w-])";

// ---- fragments in build order ----------------------------------------------------

const Text& salutation_alt() {
  static const Text s = alt(SALUTATION_WORDS());
  return s;
}

// not (a salutation word, any case, not followed by a word character)
const Text& not_salutation_item() {
  static const Text s = U"(?!(?i:" + salutation_alt() + U")(?!\\w))";
  return s;
}

const Text& academic_alt() {
  static const Text s = alt(persons::ACADEMIC_SUFFIXES_MIXED());
  return s;
}

const Text& non_academic_title_alt() {
  static const Text s = alt(non_academic_titles());
  return s;
}

// not (a non-academic title word, any case, not followed by a word character)
const Text& not_final_title() {
  static const Text s = U"(?!(?i:" + non_academic_title_alt() + U")(?!\\w))";
  return s;
}

const Text& caps_title_alt() {
  static const Text s = [] {
    std::vector<Text> words;
    for (const Text& w : non_academic_titles()) {
      const Text up = core::upper(w);
      if (up == U"DR." || up == U"DR") continue;
      if (std::find(words.begin(), words.end(), up) == words.end()) words.push_back(up);
    }
    return U"(?:DR\\.(?:" + BLANKS + alt(CAPS_ACADEMIC_SUFFIXES()) + U"){0,3}|DR|" + core::alternation(words) + U")";
  }();
  return s;
}

const Text& caps_title_chain() {
  static const Text s = U"(?:" + caps_title_alt() + BLANKS + TITLE_NAME_QUOTE() + U"){1,3}";
  return s;
}

// A caps token (3-26) that is no salutation stem or DR/PROF/DIPL before ".",
// a blank or the end, and no upper-case academic suffix.
const Text& caps_name() {
  static const Text s = U"(?!(?:" + core::alternation(CAPS_SALUTATION_STEMS()) + U"|DR|PROF|DIPL)(?:\\.|" + BLANK +
                        U"|\\Z))(?!" + alt(CAPS_ACADEMIC_SUFFIXES()) + U")(?!" + alt(persons::POST_NOMINAL_LETTERS()) +
                        U"(?![\\w]))" + caps_token(3, 26);
  return s;
}

const Text& particle_chain() {
  static const Text s =
      U"(?i:" + alt(NAME_PARTICLE_LEADS()) + U")" + NAME_GAP + U"(?:(?i:" + alt(NAME_PARTICLES()) + U")" + NAME_GAP + U"){0,2}";
  return s;
}

const Text& patronymic_chain() {
  static const Text s = alt(IRISH_PATRONYMIC_LEADS()) + BLANKS + U"(?:an" + BLANKS + U")?";
  return s;
}

const Text& us_suffix_alt() {
  static const Text s = alt(US_NAME_SUFFIX_FORMS());
  return s;
}

// an optional ",", blanks and a suffix word
const Text& us_suffix() {
  static const Text s = U",?" + BLANKS + us_suffix_alt() + U"(?!\\w)";
  return s;
}

const Text& not_us_suffix() {
  static const Text s = U"(?!" + us_suffix_alt() + U"(?!\\w))";
  return s;
}

const Text& abbr_chain() {
  static const Text s = GENERIC_TITLE_ABBR() + BLANKS + TITLE_NAME_QUOTE();
  return s;
}

const Text& not_short_abbr_before_caps() {
  static const Text s =
      U"(?!(?:" + abbr_chain() + U"){1,3}" + PARTICLE_OR_PATRONYMIC() + caps_name() + NOT_FOLLOWED_WORD_OR_HYPHEN + U")";
  return s;
}

// A name token followed by exactly one blank, never a title word.
Text given_token_run() {
  return U"(?:" + not_final_title() + token(2, 26) + BLANK + U"(?!" + BLANK + U")){1,3}";
}

Text person_titled() {
  const Text p = PARTICLE_OR_PATRONYMIC();
  const Text guards = not_us_suffix() + not_final_title() + not_short_abbr_before_caps();
  // 1. given names in mixed case, surname in capitals
  const Text form1 = TITLE_CHAIN() + given_token_run() + p + not_us_suffix() + caps_name() + NOT_FOLLOWED_WORD_OR_HYPHEN;
  // 2. mixed case, optionally after abbreviations, with an optional US suffix
  const Text form2a = given_token_run() + p + guards + U"(?:" + token(2, 26) + U"|" + caps_name() + U")" +
                      NOT_FOLLOWED_WORD_OR_HYPHEN;
  const Text form2b = p + guards + token(2, 26) + NOT_FOLLOWED_WORD_OR_HYPHEN;
  const Text form2 = TITLE_CHAIN() + U"(?:" + abbr_chain() + U"){0,3}(?:" + form2a + U"|" + form2b + U")(?:" +
                     us_suffix() + U")?";
  // 3. everything in capitals
  const Text form3 = caps_title_chain() + U"(?:" + caps_name() + BLANK + U")?" + caps_name() + U"(?!\\w)";
  // 4. abbreviations and a surname in capitals
  const Text form4 = TITLE_CHAIN() + U"(?:" + abbr_chain() + U"){0,3}" + p + not_us_suffix() + caps_name() +
                     NOT_FOLLOWED_WORD_OR_HYPHEN;
  // 5. a form of address in small letters before a surname in small letters
  //    ("mr baker", "mme lefèvre", "dr. hollweg"), or a title spelled out in
  //    small letters, as a transcript of speech writes it, before a surname
  //    ("doctor Feldman", "le docteur Marchand"); the handler keeps out
  //    function words and, after the titles that are also words or
  //    abbreviations of things, ordinary words.
  const Text low = lower_cls();
  const Text form5 = U"(?-i:(?:(?:mrs?|ms|mme|mlle)\\.?|dr\\.)" + BLANK + U"(?!" + BLANK + U")" + low + U"{3,20}(?:-" +
                     low + U"{2,20})?|" + alt(persons::SPELLED_OUT_TITLES()) + BLANK + U"(?!" + BLANK + U")" +
                     upper_cls() + low + U"{2,20}(?:-" + upper_cls() + low + U"{2,20})?)" + NOT_FOLLOWED_WORD_OR_HYPHEN;
  return U"(?<![^\\W\\d])(?:" + form1 + U"|" + form2 + U"|" + form3 + U"|" + form4 + U"|" + form5 + U")";
}

Text named_marker() {
  const std::vector<Text> plain = {U"Name",      U"Namen",   U"Names",     U"Kund",      U"Kunde",
                                   U"Kunden",    U"Kundin",  U"Mandant",   U"Mandanten", U"Mandantin",
                                   U"Klient",    U"Klienten", U"Klientin"};
  const Text with_in = U"(?:Auftraggeber|Empf[äa]nger|Absender|Rechtsanw[aä]lt|Notar|Sachbearbeiter|"
                       U"Ansprechpartner|Unterzeichner)(?:in)?";
  return U"\\b(?i:" + with_in + U"|" + core::alternation(plain) + U")[:.]?" + BLANKS + U"(" + token(3, 21) + U"(?:" +
         BLANKS + token(3, 26) + U"){0,2})\\b";
}

Text role_titled_name() {
  const Text suffix_role = U"[" + CITY_CAPITALS + U"][" + CITY_LOWER + U"]{2,}(?i:" +
                           alt(lexicon::ROLE_TITLE_SUFFIXES()) + U")";
  const Text word_role = U"(?i:" + alt(sorted_words(lexicon::ROLE_TITLE_WORDS())) + U")";
  // The surname may open with a particle ("Pflegerin Aoife Ní Bhriain",
  // "Pfleger Jan van Dijk"); the handler keeps it only where the words
  // read as a person's name.
  return NOT_BEFORE_WORD_OR_BRACKET + U"((?:" + suffix_role + U"|" + word_role + U"))" + BLANKS + U"(" + token(3, 26) +
         U"(?:" + NAME_GAP + PARTICLE_OR_PATRONYMIC() + token(3, 26) + U")?)" + NOT_AFTER_WORD_OR_BRACKET;
}

// A given name and a surname. A surname cut off before a hyphen and small
// letters is the first half of a compound word ("Li-ion", "Co-op"), no name.
Text full_name() {
  return NOT_BEFORE_WORD_OR_BRACKET + U"(" + token(2, 15) + U")" + NAME_GAP + U"(?:([A-Z]\\.)" + NAME_GAP + U")?(" +
         PARTICLE_OR_PATRONYMIC() + token(2, 20) + U")(" + us_suffix() + U")?" + NOT_AFTER_WORD_OR_BRACKET + U"(?!-" +
         lower_cls() + U")";
}

// Two given names and a surname: with a particle before the surname ("Anna
// Maria van Dijk"), or, in English text, a plain surname after a middle
// name ("Rhys Emlyn Parry", "Priya Lakshmi Iyer"); the handler decides
// which words pass.
Text given2_particle_name() {
  // A plain surname ends the name: another name word or a particle after it
  // on the line means the match began a word too early ("Herzog Anton
  // Ulrich von ..."), and the particle name that follows is read whole. A
  // word in capitals after it is an abbreviation of a note ("... Bains
  // DNACPR"), no further name word, and does not stop the name.
  const Text plain = token(2, 20) + U"(?!" + NAME_GAP + U"(?:" + particle_chain() + upper_cls() + U"|" + upper_cls() +
                     U"(?![" + NAME_UPPER() + U"\\d]{2})))";
  return NOT_BEFORE_WORD_OR_BRACKET + U"(" + token(2, 15) + U")" + NAME_GAP + U"(" + token(2, 15) + U")" + NAME_GAP +
         U"(" + particle_chain() + token(2, 20) + U"|" + plain + U")" + NOT_AFTER_WORD_OR_BRACKET;
}

Text es_double_surname() {
  // "Abg." and "Arq." are the short titles of a lawyer and an architect,
  // "Ldo." and "Lda." (also "Lcdo.", "Lcda.") of a graduate.
  const std::vector<Text> words = {U"Don", U"Doña", U"Señor", U"Señora", U"Señorita", U"Estimado", U"Estimada",
                                   U"Estimados", U"Estimadas", U"Dña", U"Sra", U"Srta", U"Sr", U"Dra", U"Dr",
                                   U"Abg", U"Arq", U"Ldo", U"Lda", U"Lcdo", U"Lcda"};
  // "Sr." or "Sra." may stand before "D.", "Dña." or "Don" ("Sr. D. Anselmo
  // ..."); a "D." right after "P." is no title but "por delegación" ("La
  // Directora, P.D. Lucía ...") and stays outside the value.
  const Text salutation = U"(?:(?:(?i:Sra?|Srta)\\.?" + BLANKS + U"(?=D\\.|D\\.?ª|(?i:Dña|Don|Doña)(?!\\w)))?(?:(?i:" +
                          alt(words) + U"\\.?)|D\\.?ª|(?<!P\\.)(?<!P\\. )D\\.))";
  // Deeds and rubra write the whole name in capitals after "DON" or "DOÑA"
  // ("DON ANSELMO QUIROGA BELTRÁN"); the handler takes capitals only after
  // a salutation.
  const Text word = U"(?!(?i:" + alt(words) + U")(?!\\w))(?:" + token(2, 20) + U"|" + caps_token(2, 20) + U")";
  // A given name may be double ("María José") or carry its own particle
  // ("María del Pino"); a Catalan "i" or a "y" may join the two surnames
  // ("Riera i Coll", "Ortega y Gasset"). Two capitalised words after the
  // "y" are the given name and surname of a second person ("Cristina Paredes
  // Ayala y Marcos Ibáñez Terol"): the first name ends before it.
  const Text given = U"(" + word + U")(?:" + NAME_GAP + U"(" + word + U"|(?:" + particle_chain() + U")" + word + U"))?";
  const Text surname = U"((?:" + particle_chain() + U")?" + word + U")";
  // "M.ª" or "Mª" writes "María" short before the second given name ("M.ª
  // Luisa ..."); it belongs to the value.
  return NOT_BEFORE_WORD_OR_BRACKET + U"(?:(" + salutation + U")" + BLANKS + U")?(?:M\\.?ª" + BLANKS + U")?" + given +
         NAME_GAP + surname +
         NAME_GAP + U"(?:(?:i|y)" + NAME_GAP + U"(?!" + token(2, 20) + NAME_GAP + upper_cls() + U"))?" + surname +
         NOT_AFTER_WORD_OR_BRACKET;
}

// A name whose parts a particle of its language links and that goes on
// after the particle's word: Arabic "bin", "ibn", "bint" ("Mohammed bin
// Khalid Al-Farsi"), Portuguese "da", "dos" and the "e" between two
// surnames ("Ana Luísa da Costa e Silva"), Spanish "de", "del", "de la"
// and the "y" ("Ignacio Ramírez de Arellano y Campos", "María del Carmen
// Soriano Peris"), Dutch "van der". A title may stand before it and then
// the given name may be left out ("Frau da Costa e Silva"). The particles
// are read in small letters only; the handler decides which words pass.
Text particle_linked_name() {
  const Text word = not_final_title() + token(2, 20);
  const Text link = U"(?:bint|bin|ibn|von|van|vom|del|della|de|di|das|da|dos|do|du|ter|ten)" + NAME_GAP +
                    U"(?:(?:der|den|de|la|las|los)" + NAME_GAP + U")?";
  const Text conj = U"(?:e|y|i)" + NAME_GAP;
  return NOT_BEFORE_WORD_OR_BRACKET + U"(?P<title>" + TITLE_CHAIN() + U")?(?P<name>(?:" + word + NAME_GAP + U"){0,3}" +
         link + word + U"(?:" + NAME_GAP + U"(?:" + link + U")?" + word + U"){0,3}(?:" + NAME_GAP + conj + word + U")?)" +
         NOT_AFTER_WORD_OR_BRACKET + U"(?!-" + lower_cls() + U")";
}

Text role_colon_name() {
  const Text w = capitalised_word(2, 38);
  return NOT_BEFORE_WORD_OR_BRACKET + U"(?P<role>" + w + U"(?:" + BLANKS + w + U")?(?:" + BLANKS + U"(?:beim|bei|am)" +
         BLANKS + w + U")?(?:" + BLANKS + U"zu" + BLANKS + U"\\d{1,2}\\))?)" + BLANK + U"*:" + BLANK +
         U"*(?P<rest>[^\\n]{2,200})";
}

Text surname_comma_given() {
  return NOT_BEFORE_WORD_OR_BRACKET + U"(?P<titles>(?:" + TITLE_ALT() + BLANKS + U"){0,2})(?P<sur>(?:" +
         alt(NAME_PARTICLE_LEADS()) + BLANKS + U")?" + token(2, 26) + U")," + BLANKS + U"(?P<giv>" + token(2, 26) +
         U"(?:" + NAME_GAP + token(2, 26) + U")?)(?![\\w\\[-])";
}

// A German full name where the text marks a person: after a person's label
// and a colon ("Patientin: Frau Groß, Adelheid", "Bewerber: Jaromir
// Kühnapfel"), after "gez." or a mail quote's "schrieb", or alone on the line
// right above a street the address rows already replaced (a row of its own);
// in a text written wholly in small letters, "herr" or "frau" and the word
// after it (TITLE_LOWER_DE). Two or three
// capitalised words, a title and one word, or the list form "Surname,
// Given"; the value ends the line or stands before a comma, bracket or "<".
Text name_in_context_de() {
  const Text sp = U"[ \\t]";
  // A double surname joins its second name by a hyphen, also one that opens
  // with a Dutch, Flemish or German particle ("Vandersteen-de Wit",
  // "Berger-van der Linden", "Hofer-von Stein").
  const Text particle = U"(?:de|den|der|van|ter|ten|te|von|vom|zu)";
  const Text nw = upper_cls() + lower_cls() + U"{1,25}(?:-(?:" + particle + U"(?:" + sp + particle + U")?" + sp +
                  U")?" + upper_cls() + lower_cls() + U"{1,25})?";
  const Text title = U"(?:Frau|Herrn?)" + sp + U"+";
  // In the list form "Surname, Given" the given names may be two or three
  // ("Pham, Thi Thu Hang", "Nguyen, Van Duc").
  const Text value = U"(?:" + title + nw + U"(?:," + sp + nw + U"(?:" + sp + nw + U"){0,2}|(?:" + sp + nw + U"){0,2})|" +
                     nw + U"(?:," + sp + nw + U"(?:" + sp + nw + U"){0,2}|(?:" + sp + nw + U"){1,2}))";
  const Text labels =
      U"Patient(?:in)?|Bewohner(?:in)?|Bewerber(?:in)?|Inhaber(?:in)?|Name|Vor-?" + sp + U"+und" + sp +
      U"+(?:Nach|Zu)name|Versicherte[rn]?|Versicherungsnehmer(?:in)?|Mieter(?:in)?|Vermieter(?:in)?|"
      U"Mitarbeiter(?:in)?|Arbeitnehmer(?:in)?|Antragsteller(?:in)?|Mandant(?:in)?|Kunde|Kundin|Schuldner(?:in)?|"
      U"Gl(?:ä|ae)ubiger(?:in)?|Gesch(?:ä|ae)digte[rn]?|Erblasser(?:in)?|Verstorbene[rn]?|Teilnehmer(?:in)?|"
      U"Auszubildende[rn]?|Sch(?:ü|ue)ler(?:in)?|Empf(?:ä|ae)nger(?:in)?|Absender(?:in)?|Ansprechpartner(?:in)?|"
      U"Kontoinhaber(?:in)?|Halter(?:in)?|Betreute[rn]?|Eigent(?:ü|ue)mer(?:in)?|K(?:ä|ae)ufer(?:in)?|"
      U"Verk(?:ä|ae)ufer(?:in)?|Von|An|Cc|Kopie|From|To|Melder(?:in)?|Verlobte[rn]?|Zahlbar" + sp + U"+durch|"
      U"Kandidat(?:in)?|Bearbeiter(?:in)?|Fahrer(?:in)?|Spieler(?:in)?|"
      // The persons a form or a decision names by their part in the matter.
      U"Bevollm(?:ä|ae)chtigte[rn]?|Vollmachtgeber(?:in)?|Steuerpflichtige[rn]?|Ehegatt(?:e|in)|"
      U"Beschuldigte[rn]?|Betroffene[rn]?|Beteiligte[rn]?|Kl(?:ä|ae)ger(?:in)?|Beklagte[rn]?|Zeug(?:e|in)|"
      U"Verletzte[rn]?|Beg(?:ü|ue)nstigte[rn]?|Erb(?:e|in)|B(?:ü|ue)rg(?:e|in)|Darlehensnehmer(?:in)?|"
      U"Kontaktperson|Ansprechperson|Vertreter(?:in)?|Gesellschafter(?:in)?|"
      // The insurer's short form of the policy holder in claim notes and logs.
      U"VN";
  // A label may carry its other grammatical gender after a slash or in
  // brackets ("Bevollmächtigte/r:", "Mieter/in:", "Käufer(in):").
  const Text gender = U"(?:/-?(?:in|r|n)|\\((?:in|r|n)\\))?";
  // A child or relative named after the word for the relation, also as a
  // label ("für das Kind Elouan Fröschl,", "Kindesmutter Saskia Fröschl,",
  // "Kind: Nael Obrist, Jg. 2016"), and the family
  // name after "Familie", "Ehepaar" or "Eheleute", which stays outside the
  // value.
  const Text relations = U"Kind|Sohn|Tochter|Enkel(?:in)?|Kindes(?:mutter|vater)|Ehefrau|Ehemann";
  // The value ends its line, stands before a comma, bracket, quote or "<",
  // before a dash between blanks ("Kontoinhaber: Nguyen, Van Duc – Kunden-Nr.")
  // or before the gap of a table column ("Patient: Quandel, Leberecht   geb.").
  const Text end = U"(?=" + sp + U"*(?:\\n|\\Z|[,(;<\"])|" + sp + U"{2,}\\S|\\t|" + sp + U"+[\u2013\u2014]" + sp + U")";
  // A family's name also ends a sentence or stands before a conjunction
  // that joins the next family ("von Familie Hörmann und Familie Ertl",
  // "bei Familie Lechner."); the word after the family word is its name.
  const Text family_end = U"(?:" + end + U"|(?=" + sp + U"+(?:und|oder|sowie)" + sp + U"|[.!?](?:\\s|\\Z)))";
  // A mail header may quote the name ("Von: \"Stöckl, Bernadette\" <...>");
  // a signature carries "gez.", "i. A.", "i. V." or "ppa." before it.
  return U"(?:(?<![\\w.])(?:(?:" + labels + U")" + gender + U"|" + relations + U")" + sp + U"*:" + sp + U"*\"?|(?:\\bgez\\.|(?<![\\w.])i\\.[ \\t]?[AV]\\.|\\bppa\\.)" +
         sp + U"+|\\bschrieb" + sp +
         U"+|(?<![\\w.])(?:" + relations + U")" + sp + U"+(?=" + nw + sp + U"+" + upper_cls() + U"))(?P<name>" + value +
         U")" + end + U"|(?<![\\w.])(?:Familie|Ehepaar|Eheleute)" + sp + U"+(?P<fam>" + nw + U")" + family_end +
         // A relative addressed by the family word and the given name ("Liebe
         // Oma Stasia,", "bei Tante Bogna", "Onkel Miroslav hat"): the given
         // name is the value, the family word stays outside it as "Familie"
         // does, so that the name alone is known where it stands again.
         U"|(?<![\\w.-])(?P<kin>Oma|Omi|Opa|Opi|Tante|Onkel)" + sp + U"(?P<kinname>" + nw + U")(?![\\w-])" +
         // A party named by the file or matter that carries its name, and a
         // client or colleague by the short form a note writes ("Akte
         // Pawlak:", "(Sache Huber-Lenz)", "in Sachen Blumenthal gegen",
         // "Mdt. Schneider, Horst", "vom Kollegen Wójcik"): the surname is the
         // value, with the given name of the list form after a comma (a full
         // name after the word is the full-name rows'). After
         // the short forms a note in small letters writes the name small as
         // well ("ruf mdt. kaya zurück", "an Koll. hüttenrauch").
         U"|(?<![\\w.-])(?:(?P<matter>Akte|Akten|Sache|Sachen|Mdt\\.|Koll\\.|Kollegen)" + sp +
         U"+(?P<mattername>" + nw + U")(?!" + sp + U"+" + upper_cls() + U")(?:," + sp + U"+(?P<mattergiven>" + nw +
         U"))?|(?P<note>(?i:mdt|koll)\\.)" + sp + U"*(?P<notename>" + lower_cls() + U"{3,25}(?:-" + lower_cls() +
         U"{2,25})?))(?![\\w-])";
}

// The line above a street the address rows replaced ("Brunhilde
// Quappendorf" before "__KQ_ORT_STREET_1__"): a row of its own, read at line
// starts only, so that the label row keeps its quick start.
Text name_above_street_de() {
  const Text nw = upper_cls() + lower_cls() + U"{1,25}(?:-" + upper_cls() + lower_cls() + U"{1,25})?";
  return U"^[ \\t]*(?P<addr>" + nw + U"(?:[ \\t]" + nw + U"){1,2})(?=[ \\t]*\\n[ \\t]*__KQ_ORT_STREET_\\d+__)";
}

// The official who signs a German notice, order or certificate by the
// surname alone, as authorities, courts, registries and notaries do: the
// surname before a comma and the official's role at the start of a line
// ("Wedekind, Justizbeschäftigte", "Hellwig, Notarin", "Pletsch,
// Justizbeschäftigte als Urkundsbeamtin der Geschäftsstelle"), or alone on
// the line under the signing formula or the role ("Im Auftrag\nKowalczyk",
// "Die Standesbeamtin\nVöhringer"), or after its short form on the line
// ("i. A. Kühn"). A "Dr." may stand before the surname.
// The handler asks that the word after the comma, or of the line above, is
// a role and that the surname is no ordinary word; read at line starts only,
// like the row above a street.
Text official_signature_de() {
  const Text nw = upper_cls() + lower_cls() + U"{1,25}(?:-" + upper_cls() + lower_cls() + U"{1,25})?";
  const Text sp = U"[ \\t]";
  const Text title = U"(?:(?P<sigtitle>Dr\\.(?:" + sp + U"+(?:med|jur|rer\\.[ \\t]?nat|phil)\\.)?)" + sp + U"+)?";
  const Text role = upper_cls() + lower_cls() + U"{3,40}";
  const Text formula = U"(?:Im" + sp + U"+Auftrag|Auf" + sp + U"+Anordnung|In" + sp + U"+Vertretung|Im" + sp +
                       U"+Namen" + sp + U"+(?:des|der)" + sp + U"[^\\n]{2,40}|(?:Der|Die)" + sp + U"+(?P<closerole>" +
                       role + U"))";
  // The formula's short forms stand on the surname's line ("i. A. Kühn",
  // "i. V. Brandt", "ppa. Wolters").
  const Text short_formula = U"(?:i\\.[ \\t]?[AV]\\.|ppa\\.)";
  return U"^" + sp + U"*" + title + U"(?P<sig>" + nw + U")" + sp + U"*," + sp + U"*(?P<sigrole>" + role + U")(?=" + sp +
         U"*(?:\\n|\\Z)|" + sp + U"+(?:am|beim|als|des|der|im|in)" + sp + U")|^" + sp + U"*(?:" + formula + sp +
         U"*\\n|" + short_formula + U"(?=" + sp + U"))" + sp + U"*(?:(?P<sigtitle3>Dr\\.)" + sp + U"+)?(?P<sig3>" + nw + U")" +
         sp + U"*(?=\\n|\\Z)";
}

Text rubrum_line() {
  const Text sp = U"[ \\t]*";
  const Text dash = U"[\u2013\u2014-]";
  const Text marker_tail = U"," + sp + U"__KQ_ORT(?:_STREET)?_\\d+__";
  const Text role_tail = sp + U"\\n" + sp + dash + sp + U"(?P<role>" + upper_cls() + U"[^\\n\u2013\u2014]{2,50}?)" + sp +
                         dash + sp + U"(?:\\n|\\Z)";
  return U"^(?P<lead>" + sp + U")(?P<name>" + upper_cls() + U"[^\\n,]{2,100}?)(?=" + marker_tail + U"|" + role_tail + U")";
}

Text gazetteer_name() {
  std::vector<Text> names = sorted_words(lexicon::FIRST_NAMES());
  for (const Text& n : sorted_words(lexicon::FIRST_NAMES_TR_ASCII()))
    if (!lexicon::FIRST_NAMES().count(n)) names.push_back(n);
  const Text low = lower_cls();
  const Text any_letter = letter_cls();
  // A particle surname in capitals (VAN DEN BERG) is read whole: the bare
  // caps token alone would stop at the first particle and leave the rest.
  // A double surname is read whole ("Okonkwo-Blake"): a capitalised part
  // after a hyphen belongs to it.
  const Text double_part = U"(?:-" + upper_cls() + low + U"{1,20})?";
  // Inside a JSON string an accented letter may stand escaped
  // ("Sanch\u00eds"); the escape and the letters after it belong to the
  // surname.
  const Text escaped_letters = UR"~((?:\\u00[e-fE-F][0-9a-fA-F])~" + low + U"{0,12})*";
  const Text surname = U"(" + particle_chain() + any_letter + low + U"{2,20}" + escaped_letters + double_part + U"|" +
                       particle_chain() + caps_token(3, 21) + U"(?![\\w\\]])|" + any_letter + low + U"{2,20}" +
                       escaped_letters + double_part + U"|" + caps_token(3, 21) + U")";
  // A hyphenated given name (Jan-Luc, cut short Jan-L) is read whole: one or
  // two capitalised parts after the listed name, outside the groups.
  const Text hyphen_parts = U"(?:-" + upper_cls() + lower_cls() + U"{0,25}){1,2}(?![\\w-])";
  // A nickname in quotes may stand between the given name and the surname
  // (Geoff "Nobby" Clarke); it belongs to the name, also with its quotes
  // escaped inside a JSON string (Wolfgang \"Wolle\" Trautmann).
  const Text nickname = UR"~((?:\\?["“][A-Z][A-Za-z]{0,15}\\?["”])~" + NAME_GAP + U")?";
  // A third word in capitals after the surname (group 3): a name written
  // wholly in capitals may carry a middle name ("ANJALI VENKATESH RAO"); the
  // handler decides whether it belongs to the name.
  // The letters of a degree or membership are no middle name ("Gareth
  // Pennock MRICS").
  const Text caps_third = U"(?:" + NAME_GAP + U"(?!" + alt(persons::POST_NOMINAL_LETTERS()) + U"(?![\\w]))(" +
                          caps_token(3, 21) + U"))?";
  return NOT_BEFORE_WORD_OR_BRACKET + U"((?i:" + alt(names) + U"))(?:" + hyphen_parts + U")?(?:" + NAME_GAP + nickname +
         surname + caps_third + U")?" +
         NOT_AFTER_WORD_OR_BRACKET + U"(?![^\\s@]*@)";
}

const Text& verb_alt() {
  static const Text s = U"(?:schulde[tns]?|" + core::alternation(SINGLE_NAME_VERBS()) + U")";
  return s;
}

// A nickname in quotes after the word that gives it ("genannt „Mucki“",
// "known as 'Skip'", "dit « Nono »", "alias «Chino»", "al que llamaban «el
// Chato»") or, in Turkish, before the verb that gives it ("köyde herkes ona
// 'Şiko' derdi", "'Kara' lakabıyla"). A small article before the name stays
// outside the value. Group 1 is the cue word and group 2 the nickname
// after it; groups 3 and 4 are the nickname of the two Turkish forms, group
// 5 the value of a form's nickname field. The
// handler asks a name before "genannt" and "dit", which are also plain
// verbs.
Text nickname_after_cue() {
  const Text open = U"[\u201E\u201C\"'\u2018\u201A\u00AB\u2039][ \\t\u00A0]?";
  const Text close = U"[ \\t\u00A0]?[\u201C\u201D\"'\u2019\u2018\u00BB\u203A]";
  const Text word = upper_cls() + lower_cls() + U"{1,20}(?:-" + upper_cls() + lower_cls() + U"{1,20})?";
  const Text name = U"(" + word + U"(?:[ \\t]" + word + U")?)";
  const Text article = U"(?:(?:el|la|le|lo|the|der|die|das)[ \\t]+)?";
  const Text cue =
      U"((?i:genannt|spitzname[n]?|rufname[n]?|kosename[n]?|known[ \\t]+as|nicknamed|a\\.k\\.a\\.?|aka|alias|dubbed|"
      U"dite?|surnomm[ée]e?s?|apodad[oa]s?|apodo|conocid[oa][ \\t]+como|llamad[oa]|"
      U"llam(?:ábamos|abamos|aban|amos|an|aba)))";
  return U"(?<![\\w])(?:" + cue + U"[ \\t]*,?[ \\t]+" + open + article + name + close + U"|" +
         U"(?i:ona|kendisine)[ \\t]+(?:da[ \\t]+)?" + open + name + close +
         U"[ \\t]+(?:der|derdi|derler|derlerdi|derdik)(?!\\w)|" + open + name + close +
         U"[ \\t]+(?:lakab\u0131yla|lakapl\u0131|lakab\u0131)(?!\\w)|" +
         // A form's field for the name a child is called by ("Nickname: Teo",
         // "Rufname: Jo", "Surnom : Loulou"): the word after the label's
         // colon, alone up to the field's end (group 5).
         U"(?<![\\w-])(?i:nick[ \\t]?name|preferred[ \\t]+name|rufname|spitzname|surnom|apodo)[ \\t]*:[ \\t]*" +
         U"(" + word + U")(?=[ \\t]*(?:\n|$|[,;]|[ \\t]{2}|\t)))";
}

// A person named by the word for the relation to someone, after an article
// or a possessive and at most one small adjective ("der Sohn Tobek", "ihre
// jüngere Schwester Wanja", "my mother, Zinovia,", "son fils Rustam"): the
// capitalised word there is a given name, also one in no list (a nickname,
// a name from abroad). Group 1 is the article or possessive, group 2 the
// name. The relation word stays outside the value; the handler keeps out
// ordinary words ("Mutter Erde"). Spanish has its own row
// (PERSON_RELATION_ES).
Text name_after_relation() {
  const Text det =
      U"(?i:der|die|das|dem|den|des|mein|meine|meinem|meinen|meiner|dein|deine|deinem|deinen|deiner|sein|seine|"
      U"seinem|seinen|seiner|ihr|ihre|ihrem|ihren|ihrer|unser|unsere|unserem|unseren|unserer|euer|eure|eurem|euren|"
      U"eurer|my|his|her|their|our|your|the|mon|ma|son|sa|ton|ta|notre|votre|leur)";
  const Text relation =
      U"(?i:mutter|vater|schwester|bruder|tochter|sohn|tante|onkel|oma|opa|gro(?:ß|ss)mutter|gro(?:ß|ss)vater|enkel|"
      U"enkelin|nichte|neffe|cousin|cousine|ehefrau|ehemann|mann|partnerin|partner|lebensgef(?:ä|ae)hrtin|"
      U"lebensgef(?:ä|ae)hrte|verlobter|verlobte|stiefvater|stiefmutter|stiefsohn|stieftochter|schwager|"
      U"schw(?:ä|ae)gerin|schwiegermutter|schwiegervater|schwiegersohn|schwiegertochter|halbbruder|halbschwester|"
      U"mother|father|sister|brother|daughter|son|aunt|uncle|grandmother|grandfather|grandson|granddaughter|niece|"
      U"nephew|wife|husband|fianc(?:é|e)e?|stepfather|stepmother|stepson|stepdaughter|half-brother|half-sister|"
      U"girlfriend|boyfriend|mum|mom|dad|grandma|grandpa|"
      U"m(?:è|e)re|p(?:è|e)re|s(?:œ|oe)ur|fr(?:è|e)re|fille|fils|oncle|grand-m(?:è|e)re|grand-p(?:è|e)re|"
      U"petit-fils|petite-fille|ni(?:è|e)ce|neveu|(?:é|e)pouse|(?:é|e)poux|mari|femme|compagne|compagnon|"
      U"conjointe?|beau-p(?:è|e)re|belle-m(?:è|e)re|beau-fr(?:è|e)re|belle-s(?:œ|oe)ur|demi-fr(?:è|e)re|"
      U"demi-s(?:œ|oe)ur)";
  const Text adjective = U"(?:[ \\t]+" + lower_cls() + U"{2,15})?";
  const Text name = capitalised_word(1, 20) + U"(?:-" + capitalised_word(1, 20) + U")?";
  // A second capitalised word after the name is a surname or a noun: the
  // full-name rows read that, not this one.
  return U"(?<![\\w\\-])(" + det + U")" + adjective + U"[ \\t]+" + relation + U"[ \\t]*,?[ \\t]+(" + name +
         U")(?![\\w\\-'’])(?![ \\t]+" + upper_cls() + U")";
}

Text single_name_before_verb() {
  return NOT_BEFORE_WORD_OR_BRACKET + U"(" + capitalised_word(1, 20) + U")(?=\\s+" + verb_alt() + U"(?!\\w))";
}

Text single_name_after_ctx() {
  const std::vector<Text> ctx = {U"mit",  U"bei",   U"von",   U"an",   U"für",  U"fuer",      U"zu",         U"nach",
                                 U"zum",  U"zur",   U"gegen", U"über", U"ueber", U"auf",      U"gegenüber",  U"gegenueber"};
  const std::vector<Text> pron = {U"ich", U"mich", U"mir", U"dir", U"dem", U"der", U"den", U"das"};
  return U"\\b(" + verb_alt() + U"|" + core::alternation(ctx) + U")\\s+(?:" + alt(pron) + U"\\s+)?(" +
         capitalised_word(1, 20) + U")" + NOT_AFTER_WORD_OR_BRACKET;
}

}  // namespace

// ---- word lists ---------------------------------------------------------------------

const std::vector<Text>& SALUTATION_STEMS() {
  static const std::vector<Text> list = {
      U"herr", U"herrn", U"herren", U"frau",  U"hr",     U"fr",       U"mr",  U"mrs", U"ms",
      U"miss", U"monsieur", U"madame", U"mlle", U"mme",  U"m",        U"don", U"dona", U"d",
      U"dna",  U"senor", U"senora", U"senorita", U"sr",  U"sra",      U"srta", U"estimado", U"estimada"};
  return list;
}

bool is_salutation_word(std::u32string_view word) {
  static const std::unordered_set<Text> stems(SALUTATION_STEMS().begin(), SALUTATION_STEMS().end());
  std::size_t n = word.size();
  while (n > 0 && word[n - 1] == U'.') --n;
  if (n == 0) return false;
  return stems.count(core::strip_accents(core::lower(word.substr(0, n)))) != 0;
}

const std::vector<Text>& SALUTATION_WORDS() {
  static const std::vector<Text> list = [] {
    std::vector<Text> out;
    for (const Text& w : persons::TITLE_WORDS())
      if (is_salutation_word(w)) out.push_back(w);
    return out;
  }();
  return list;
}

const std::vector<Text>& CAPS_SALUTATION_STEMS() {
  static const std::vector<Text> list = [] {
    std::vector<Text> out;
    for (const Text& w : SALUTATION_WORDS()) {
      const Text up = core::upper(core::rstrip(w, U"."));
      if (std::find(out.begin(), out.end(), up) == out.end()) out.push_back(up);
    }
    return out;
  }();
  return list;
}

const std::vector<Text>& NAME_PARTICLE_LEADS() {
  static const std::vector<Text> list = {U"von", U"van",  U"vom", U"de", U"del", U"dela", U"della", U"delle",
                                         U"di",  U"da",   U"dos", U"du", U"ter", U"ten",  U"te",    U"la",
                                         U"le",  U"el",   U"al",  U"bin", U"ibn", U"ap"};
  return list;
}

const std::vector<Text>& NAME_PARTICLES() {
  static const std::vector<Text> list = [] {
    std::vector<Text> out = NAME_PARTICLE_LEADS();
    for (const char32_t* w : {U"der", U"den", U"dem", U"und", U"zu"}) out.emplace_back(w);
    return out;
  }();
  return list;
}

bool is_name_particle(std::u32string_view word) {
  static const std::unordered_set<Text> set(NAME_PARTICLES().begin(), NAME_PARTICLES().end());
  return set.count(core::lower(word)) != 0;
}

const std::vector<Text>& IRISH_PATRONYMIC_LEADS() {
  static const std::vector<Text> list = {U"Mhic", U"Nic", U"Mac", U"Uí", U"Ní", U"Ni", U"Ó", U"O"};
  return list;
}

const std::vector<Text>& US_NAME_SUFFIX_WORDS() {
  static const std::vector<Text> list = {U"Esq.", U"III", U"II", U"IV", U"Jr.", U"Sr."};
  return list;
}

const std::vector<Text>& US_NAME_SUFFIX_FORMS() {
  static const std::vector<Text> list = [] {
    std::vector<Text> out = US_NAME_SUFFIX_WORDS();
    for (const char32_t* w : {U"Esq", U"Jr", U"Sr"}) out.emplace_back(w);
    return out;
  }();
  return list;
}

const std::vector<Text>& CAPS_ACADEMIC_SUFFIXES() {
  static const std::vector<Text> list = {U"MED.", U"JUR.", U"RER.", U"NAT.", U"PHIL.",
                                         U"DENT.", U"POL.", U"OEC.", U"H.C.", U"VET."};
  return list;
}

const std::vector<Text>& CAPS_ABBREVIATIONS() {
  static const std::vector<Text> list = {
      U"IBAN", U"BIC", U"SEPA", U"AOK",  U"DAK",   U"TK",     U"PDF",    U"DOCX",   U"XLSX",    U"DSGVO",
      U"BGH",  U"BAG", U"BFH",  U"OLG",  U"LG",    U"EUR",    U"USD",    U"MWST",   U"UST",     U"KFZ",
      U"PKW",  U"LKW", U"HRB",  U"URL",  U"API",   U"AZ",     U"PLZ",    U"TÜV",    U"TUEV",    U"NRW",
      U"ZDF",  U"ARGE", U"BAFÖG", U"BAFOEG", U"UST-ID", U"USTID", U"USTIDNR", U"HRA", U"STNR"};
  return list;
}

bool is_caps_abbreviation(std::u32string_view word) {
  static const std::unordered_set<Text> set(CAPS_ABBREVIATIONS().begin(), CAPS_ABBREVIATIONS().end());
  return set.count(core::upper(word)) != 0;
}

const Text& TITLE_NAME_QUOTE() {
  static const Text s = U"[" + Text(TITLE_NAME_QUOTE_CHARS) + U"]*";
  return s;
}

const std::vector<Text>& SINGLE_NAME_VERBS() {
  static const std::vector<Text> list = {
      U"koste",  U"kostet", U"zahl",  U"zahlt", U"bezahl", U"bezahlt", U"triff",  U"trifft", U"treffe",
      U"treffen", U"ruf",   U"ruft",  U"schreib", U"schreibt", U"kontaktiere", U"empfehl", U"empfehlt",
      U"gib",    U"gibt",   U"gab",   U"hat",   U"heißt", U"heisst",  U"meint",  U"sagt",   U"wohn",
      U"wohnt",  U"leb",    U"lebt",  U"komm",  U"kommt"};
  return list;
}

// ---- fragments -----------------------------------------------------------------------

const Text& TITLE_ALT() {
  // A one-letter abbreviation ("M." for Monsieur, "D." for Don) is a title
  // only as a capital: in small letters it is the tail of "i. V. m." or of
  // "Euro 6d.", read case-insensitively with the other titles.
  static const Text s = [] {
    std::vector<Text> words, single;
    for (Text& w : non_academic_titles()) (w.size() == 2 && w[1] == U'.' ? single : words).push_back(std::move(w));
    // The Austrian "Mag." carries its faculty after it as "Dr." does ("Mag.
    // med. vet.", "Mag. rer. nat.").
    Text out = U"(?:(?:Dr\\.?|lic\\.|Mag\\.)(?:" + BLANKS + academic_alt() + U"){0,3}|" + core::alternation(words);
    if (!single.empty()) out += U"|(?-i:" + core::alternation(single) + U")";
    // The ranks of a school's teachers are titles only as written ("StD",
    // not "Std" of an hour), and the Austrian graduate engineer's "DI" only
    // with the kind of school that gave it ("DI (FH) Elke Pirker").
    out += U"|(?-i:" + core::alternation(persons::RANK_TITLE_WORDS()) + U"|DI(?=[ \\t]+\\((?:FH|TU|TH)\\)))";
    return out + U")";
  }();
  return s;
}

// A German or Austrian degree may name the kind of school that gave it in
// brackets after it ("Dipl.-Ing. (FH)", "Dipl.-Kfm. (Univ.)", "Ing. (HTL)").
namespace {
const Text& DEGREE_SCHOOL() {
  static const Text s = U"(?:\\((?:FH|TH|TU|BA|DH|HTL|HTW|Univ\\.?)\\)" + BLANKS + U")?";
  return s;
}
}  // namespace

const Text& TITLE_CHAIN() {
  static const Text s = U"(?:(?i:" + TITLE_ALT() + U")" + BLANKS + DEGREE_SCHOOL() + TITLE_NAME_QUOTE() + U"){1,3}";
  return s;
}

const Text& PARTICLE_OR_PATRONYMIC() {
  static const Text s = U"(?:" + particle_chain() + U"|" + patronymic_chain() + U")?";
  return s;
}

const Text& GENERIC_TITLE_ABBR() {
  static const Text s = [] {
    const Text letters = letter_cls();
    const Text low = lower_cls();
    const Text tail = U"\\.(?:" + low + U"{1,3})?";
    const Text part = U"-" + not_salutation_item() + letters + U"{1,10}" + tail;
    const Text word = not_salutation_item() + letters + U"{1,10}" + tail + U"(?:" + part + U"){0,3}";
    return U"(?:" + not_salutation_item() + upper_cls() + letters + U"{0,9}" + tail + U"(?:" + part + U"){0,3}(?:" +
           BLANKS + word + U"){0,2}(?:" + BLANKS + U"\\(" + letters + U"{1,12}\\))?)";
  }();
  return s;
}

// A person in the list form of records, forms and tables, after a label's
// colon, in a cell after ";", "|" or a tab, or in a cell that opens a line
// or a quoted cell of a table: the surname first ("Amon, Theresia",
// "WOLLSCHLÄGER, Irmtraud", "Ferreira da Costa, Tiago", "Hollis,
// Bartholomew J.") or a surname in capitals before the given name without a
// comma ("Conducteur : BONNEFOY Rémi", "Donneur d'ordre : LEFRANC ODILE").
// The value ends its line or cell, stands before a comma or bracket, or
// before the gap of a table column. The surname first may also stand after
// the gap of a table column ("14:00  Baldauf, Finn (7 J.)") or, written in
// capitals, anywhere in a line ("09:00 LÓPEZ CRESPO, Maite", "Ihre Mutter
// NGUYEN Thi Lan (geb."), there with a form of address before it ("Mme
// ROUSSEL Odette"), or after the bullet of a list item ("- Brenner, Lukas
// (Mitgl.-Nr. 0377)"); the handler asks more of those. A form that sets its
// values after a leader of dots ("Schüler/in ........ Wiśniewski, Natalia")
// marks the value as a label's colon does.
Text listed_name_record() {
  const Text part = U"(?:" + token(2, 26) + U"|" + caps_token(2, 26) + U")";
  const Text particle = U"(?i:van|von|vom|der|den|de|del|della|di|da|dos|das|du|la|le|ter|ten|zu)";
  const Text surname_word = U"(?:" + part + U"|" + particle + U"(?=[ \\t]+\\w))";
  const Text sp = U"[ \\t]+";
  // The words of a surname stand one blank apart: a tab or a column gap
  // parts a record's label or cell from the surname ("Nombre<TAB>POPESCU,
  // Andreea Maria", "Lista  MARCHETTI, Dominique").
  const Text word_gap = U"[ ](?![ \\t])";
  // A middle initial after the given name, with its dot or, as records in
  // capitals write it, without ("HALVERSON, GRANT R").
  const Text initial = U"(?:" + sp + upper_cls() + U"(?:\\.|(?=[ \\t]*(?:\\n|\\Z|[;|,]|[ \\t]{2}|\\t))))?";
  // A dash or a middle dot between blanks parts the fields of a record's
  // line as a cell mark does ("Kunde: NOWACZEK, Halina – Kd.-Nr. 12",
  // "Name: BRÜGGEMANN, Wiebke · Tel. ...").
  // A quote or a markup tag closes a field that a quote or a tag opened
  // ("name='Hübner, Cornelia'", "<Nm>Lindner, Carsten</Nm>").
  const Text end = U"(?=[ \\t]*(?:\\n|\\Z|[;|,(\"'<])|[ \\t]{2,}\\S|\\t|[ \\t]+[\u2013\u2014\u00b7\u2022][ \\t])";
  const Text caps_start = U"(?<![\\w'\u2019.-])(?=" + upper_cls() + U"{2})";
  return U"(?:(?:(?<=[:|;\\t])[ \\t]*|(?<=\\.\\.)[ \\t]+|^[ \\t]*\"?|^[ \\t]*[-\u2013\u2022*\u00b7][ \\t]+|(?<=[,;|\\t=:(\\[])[\"']|(?<=[^\\s<]>)|(?<=[ \\t]{2})|" + caps_start + U")(?P<sur>" + surname_word + U"(?:" + word_gap + surname_word + U"){0,4})," + sp + U"(?P<giv>" +
         part + U"(?:" + sp + part + U")?)(?P<ini>" + initial + U")|(?:(?<=:)[ \\t]*|(?<![\\w'\u2019.-])(?P<ttl>(?i:" + TITLE_ALT() + U")[ \\t]+)?(?=" + upper_cls() + U"{2}))(?P<caps>" + caps_token(2, 26) +
         U"(?:" + sp + caps_token(2, 26) + U"){0,2})" + sp + U"(?P<giv2>" + part + U"(?:" + sp + part + U")?))" +
         U"(?![\\w.-])" + end;
}

// A surname after the initial of the given name where a record or letter
// marks a person: at the start of a line (a signature, a quoted line), after
// a label's colon, in a list after a comma or semicolon, or after "Inh." or
// "gez." ("Signed: J. Trask", "Anwesend: K. Ebenhöh, T. Bauer",
// "Inh. I. Doğan"). The initial is no middle initial: nothing but the lead
// stands before it. Anywhere else the group `bare` takes the initial and
// surname, which the handler keeps unless the surname is a name of the call
// ("Betreuung K. Ebenhöh" after "Anwesend: K. Ebenhöh"). Up to three
// initials stand before the surname, a hyphenated given name as its two
// initials ("A. J. Whitcombe", "J.-P. Garnier"): all belong to the value, so no
// real initial is left standing before it. An Irish surname keeps its lead
// ("F. Mac Giolla", "S. Ní Bhriain"). Initials in a row are parted by
// blanks; a dotted abbreviation ("P.O.", a rank) stays outside.
Text initial_surname() {
  const Text initial = upper_cls() + U"\\.(?:-" + upper_cls() + U"\\.)?";
  const Text value =
      U"(?:" + initial + U"[ \\t]+){0,2}" + initial + U"[ \\t]?(?:" + patronymic_chain() + U")?" + token(2, 26);
  // Where the place marks a person, British forms and bank details also
  // write the initials without dots ("Payee: H J Bellamy", "Signed: R
  // Okafor"); a lone vowel there is more often a word ("A", "I", "Y"),
  // and a letter outside A to Z a sign ("Ø Bearbeitungszeit", the mean).
  const Text undotted =
      U"(?:[A-Z][ \\t]){2,3}" + token(2, 26) + U"|(?![AEIOUY][ \\t])[A-Z][ \\t]" + token(2, 26);
  return U"(?:(?:^[ \\t>]*|(?<=[:;,(])[ \\t]*|(?<![\\w.])(?:Inh|gez)\\.[ \\t]*)(?P<name>" + value + U"|" +
         undotted + U")|(?<![\\w.])(?P<bare>" + value + U"))(?![\\w-])(?!\\.\\w)";
}

// A couple named by both given names before the shared surname ("Gero und
// Amalie Wendtland", "Rüdiger & Carmen Fassbender", "Corinne und Matthias
// Bärtschi-Imhof"): two persons, the first given name alone and the
// second one's full name (the handler replaces each), so that neither given
// name is left and an answer that names one of them restores to that one.
// The joining word may be abbreviated ("Gero u. Amalie") or, for a
// couple of Turkish names in a German text, Turkish ("Gero ve Amalie").
Text couple_shared_surname() {
  return NOT_BEFORE_WORD_OR_BRACKET + U"(?P<couple>(?P<g1>" + token(2, 26) +
         U")[ \\t]+(?:und|u\\.|&|and|et|y|ve)[ \\t]+(?P<g2>" + token(2, 26) + U")[ \\t]+(?P<sur>" + token(2, 26) +
         U"))" + NOT_FOLLOWED_WORD_OR_HYPHEN;
}

// A surname alone where a form or a family notice says it is one: the
// value of a field for the surname ("Familienname: HOFSTETTER", "Surname:
// WHITTINGSTALL", "Apellidos: Echeverria Zubiri"), up to three words that
// fill the field; and the surname in capitals that heads a family notice
// before the birth name in brackets ("ASHWORTH (née Kemp) – Lucy and Ben
// ...", "KOWALSKI (geb. Brandt)"). A label for the whole name ("Vor- und
// Nachname") is no surname's field. Also an author cited with initials
// before the year of a publication ("Arrieta, B. (2019): ..."), which the
// handler takes where the text names that person (a CV's own publications).
Text field_or_notice_surname() {
  const Text caps = upper_cls() + U"{2,26}(?:-" + upper_cls() + U"{2,26})?";
  const Text word = U"(?:" + caps + U"|" + token(2, 26) + U")";
  const Text label = U"(?i:familienname|nachname|zuname|surname|last[ \\t]name|family[ \\t]name|apellidos?|"
                     U"nom[ \\t]de[ \\t]famille|"
                     // French "Nom" labels the whole name as often; before a
                     // field for the given name ("Nom : MOREL   Prénom : Luc")
                     // it is the surname's.
                     U"nom(?=[ \\t]*:[^\\n]*(?:\\n[ \\t]*)?pr[ée]nom))";
  // "Vor- und Nachname", "Nombre y apellidos", "first name and surname"
  // label the whole name.
  const Text whole = U"(?<!und[ \\t])(?<!and[ \\t])(?<!u\\.[ \\t])(?<![ \\t]y[ \\t])(?<!&[ \\t])(?<![/+])";
  return U"(?<![\\w-])" + whole + label + U"[ \\t]*(?::|\\t)[ \\t]*(?P<field>" + word + U"(?:[ \\t]" + word +
         U"){0,2})(?=[ \\t]*(?:\\n|\\r|\\Z|\\t|[ \\t]{2}|[;|]))|(?<![\\w-])(?P<caps>" + caps +
         U")(?=[ \\t]+\\((?:née|nee|geb\\.|geborene|born|de[ \\t]soltera)[ \\t])|(?<![\\w-])(?P<cited>(?P<author>" +
         token(2, 26) + U"),[ \\t](?:" + upper_cls() + U"\\.[ \\t-]?){1,3})(?<![ \\t-])(?=[ \\t]*\\((?:19|20)\\d{2}[a-z]?\\))";
}

// A death notice names a child with the spouse's given name in brackets
// between the given name and the surname ("children Karen (Dale) Mertz,
// Fargo"), a parent with the mother's birth name there ("to Eugene and Ruth
// (Halverson) Stahl."): three words, each a person's name part, the last
// one closing a list item or the sentence; the handler asks for a known
// given name first.
Text bracketed_between_names() {
  return U"(?<![\\w-])(?P<given>" + token(2, 26) + U")[ \\t]\\((?P<inner>" + token(2, 26) + U")\\)[ \\t](?P<sur>" +
         token(2, 26) + U")(?=[,;.]|[ \\t]*(?:\\n|\\Z))";
}

// ---- the table --------------------------------------------------------------------------

std::vector<PatternSource> person_pattern_sources() {
  std::vector<PatternSource> out;
  out.push_back({"_GENERIC_ABBR_WORD_RE", U"\\A" + upper_cls() + letter_cls() + U"{0,9}\\.(?:" + lower_cls() + U"{1,3})?\\Z"});
  out.push_back({"PERSON_TITLED", person_titled()});
  out.push_back({"NAMED_MARKER", named_marker()});
  out.push_back({"ROLE_TITLED_NAME", role_titled_name()});
  out.push_back({"FULL_NAME", full_name()});
  out.push_back({"GIVEN2_PARTICLE_NAME", given2_particle_name()});
  out.push_back({"ES_DOUBLE_SURNAME", es_double_surname()});
  out.push_back({"PARTICLE_LINKED_NAME", particle_linked_name()});
  out.push_back({"ROLE_COLON_NAME", role_colon_name()});
  out.push_back({"NAME_IN_CONTEXT_DE", name_in_context_de()});
  out.push_back({"NAME_ABOVE_STREET_DE", name_above_street_de(), RE_MULTILINE});
  out.push_back({"OFFICIAL_SIGNATURE_DE", official_signature_de(), RE_MULTILINE});
  out.push_back({"TITLE_LOWER_DE", U"(?<!\\w)(?P<low>(?:herrn?|frau)[ \\t]+[a-zäöüß]{2,25})(?![\\w-])"});
  // The English titles in small letters before a word in small letters, as
  // chats and notes write a name ("hi mr carpenter", "(ms noonan)").
  out.push_back({"TITLE_LOWER_EN", U"(?<![\\w.])(?P<low>(?:mrs|mr|ms)[ \\t]+[a-z][a-z'’]{1,24})(?![\\w-])"});
  // A speaker's name at the start of a chat line ("Lenja: bist du da?"),
  // also behind the time stamp of an exported chat ("[03/03/25, 21:10:05]
  // Lenja: ...", "05.05.25, 20:13 - Lenja: ..."; a stamp with an ISO date is
  // a log's). Behind a stamp the name may be written in small letters and
  // carry an initial ("lenja k:"); an emoji after it stays outside.
  {
    // The stamp as written, or after the date and time rows replaced (or
    // kept) its parts.
    const Text time = U"(?:\\d{1,2}:\\d{2}(?::\\d{2})?|__KQ_(?:UHR|KEEP)_\\d+__)";
    const Text stamp = U"(?P<stamp>\\[(?![^\\]\\n]*\\d{4}-\\d{2}-\\d{2})(?=[^\\]\\n]*(?:\\d{1,2}:\\d{2}|__KQ_(?:UHR|DAT|KEEP)_))"
                       U"[^\\]\\n]{1,60}\\][ \\t]*|(?:\\d{1,2}[./]\\d{1,2}[./]\\d{2,4}|__KQ_(?:DAT|KEEP)_\\d+__),?[ \\t]" + time +
                       U"[ \\t]*[-–][ \\t]*)";
    const Text initial = U"(?:[ \\t][A-Za-zÀ-ÖØ-Þß-öø-ÿ]\\.?(?=[ \\t]*:))?";
    const Text small = U"[a-zß-öø-ÿçğışœ]{3,20}";
    // A note in brackets after the name says whose parent or which role
    // the speaker is ("Bine (Mama Henrik):", "Jo (Klassenpflegschaft):");
    // it stays outside the name (a name inside it is read by other rows).
    // The handler takes it only behind an export's stamp: without one,
    // "Yorum (QA):" and "Ekonomi (EcoFly):" are a list's labels.
    const Text note = U"(?P<note>[ \\t]+\\((?=[^()\\n:]*[^\\W\\d_])[^()\\n:]{2,30}\\))?";
    out.push_back({"CHAT_SPEAKER", U"(?m)^[ \\t]*(?:" + stamp + U")?(?P<name>(?:" + capitalised_word(2, 20) + U"|" +
                                       small + U")" + initial + U")" + note +
                                       U"(?:[ \\t]+[^\\w\\s:\\[\\]]{1,4})?:[ \\t]+(?=\\S)"});
  }
  out.push_back({"SURNAME_COMMA_GIVEN", surname_comma_given()});
  out.push_back({"LISTED_NAME_RECORD", listed_name_record(), RE_MULTILINE});
  out.push_back({"INITIAL_SURNAME", initial_surname(), RE_MULTILINE});
  out.push_back({"COUPLE_SHARED_SURNAME", couple_shared_surname()});
  out.push_back({"FIELD_OR_NOTICE_SURNAME", field_or_notice_surname()});
  out.push_back({"BRACKETED_BETWEEN_NAMES", bracketed_between_names()});
  out.push_back({"RUBRUM_LINE", rubrum_line(), RE_MULTILINE});
  // Persons named by the surname alone where a legal text marks them: the
  // parties of a short rubrum ("Vogt ./. Lindner"), a birth name after
  // "geb." or "née", a judge after the court.
  const std::u32string surname = U"([A-ZÄÖÜ][a-zäöüß]+(?:-[A-ZÄÖÜ][a-zäöüß]+)?)";
  out.push_back({"PARTY_BEFORE_VERSUS", U"\\b" + surname + U"(?=[ \\t]+\\./\\.[ \\t])"});
  out.push_back({"PERSON_LEGAL_CTX",
                 U"(?:(?<=\\./\\.)[ \\t]+|\\bgeb\\.[ \\t]+|\\bn(?:é|e)e[ \\t]+|\\b(?:Richter(?:in)?|Vorsitzende[rn]?|"
                 U"Rechtspfleger(?:in)?)[ \\t]+(?:am|beim)[ \\t]+(?:Amts|Land|Oberlandes|Arbeits|Landesarbeits|Sozial|"
                 U"Landessozial|Verwaltungs|Finanz|Familien)gericht[ \\t]+|\\b(?:Richter(?:in)?|Vorsitzende[rn]?)[ \\t]+(?:am|beim)[ \\t]+"
                 U"(?:AG|LG|OLG|ArbG|LAG|SG|LSG|VG|OVG|FG)[ \\t]+)" +
                     surname + U"\\b(?![ \\t]*(?:GmbH|AG|KG|UG|OHG|e\\.[ \\t]?V))"});
  // A birth name after the word that marks it in the languages a civil
  // record comes in ("geb. Kowalski", "née Garnier" also after a line
  // break, "(önceki soyadı [née] Karaca)", "de soltera Núñez", "kızlık
  // soyadı Yılmaz", "născută Popescu", "z domu Nowak"): the surname in any
  // script's capitals, in capitals or with a second part after a hyphen.
  out.push_back({"BIRTH_NAME_AFTER_CUE",
                 U"(?<![\\w.])(?:geb\\.|geborene[rn]?|n[ée]e|born|de[ \\t]+soltera|k[ıi]zl[ıi]k[ \\t]+soyad[ıi]|n[ăa]scut[ăa]|"
                 U"z[ \\t]+domu)\\]?(?:[ \\t]*:)?(?:[ \\t]+|[ \\t]*\\n[ \\t]*)(" +
                     token(2, 26) + U"|" + caps_token(3, 26) + U")(?![\\w\\-'’])"});
  out.push_back({"NICKNAME_AFTER_CUE", nickname_after_cue()});
  out.push_back({"NAME_AFTER_RELATION", name_after_relation()});
  out.push_back({"GAZETTEER_NAME", gazetteer_name()});
  out.push_back({"SINGLE_NAME_BEFORE_VERB", single_name_before_verb()});
  out.push_back({"SINGLE_NAME_AFTER_CTX", single_name_after_ctx()});
  out.push_back({"SINGLE_NAME_AGGRESSIVE",
                 NOT_BEFORE_WORD_OR_BRACKET + U"(" + capitalised_word(2, 20) + U")" + NOT_AFTER_WORD_OR_BRACKET});
  out.push_back({"SINGLE_NAME_CAPS_ECHO",
                 NOT_BEFORE_WORD_OR_BRACKET + U"(" + caps_token(3, 26) + U")" + NOT_AFTER_WORD_OR_BRACKET});
  out.push_back({"LEARNED_NAME_BARE_ANY_CASE", NOT_BEFORE_WORD_OR_BRACKET +
                                                   U"([A-Za-zÄÖÜÁÍÓÚÑäöüßáíóúñ]{3,21})" + NOT_AFTER_WORD_OR_BRACKET});
  return out;
}

const PatternLibrary& person_library() {
  static const PatternLibrary lib(person_pattern_sources());
  return lib;
}

const core::Regex& person_pattern(std::string_view name) { return person_library().get(name); }

bool is_generic_abbr_word(std::u32string_view word) {
  return person_pattern("_GENERIC_ABBR_WORD_RE").fullmatch(word).has_value();
}

}  // namespace kestravane::engine::patterns
