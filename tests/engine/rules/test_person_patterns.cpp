/*
 * Checks the word lists and regexes that propose person names, from titled names to a lone surname
 * beside a verb. The first tests hold the lists to their sizes and rules, and the next ones look
 * at the compiled library and its group counts. The remaining tests mostly pass sample texts to
 * run_table, which gets its regex from person_pattern and compares one group of each match with
 * the expected values. Several rows can repeat a text in order to read different groups of the
 * same match. The gazetteer tests also rely on the first-name lexicon.
 */
#include <gtest/gtest.h>

#include <set>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/rules/person_patterns.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine::patterns {
namespace {

// Shortens the conversion for the failure messages and comparisons below.
std::string u8(std::u32string_view s) { return core::to_utf8(s); }

// Every non-overlapping match of `pattern` in `text` gives the text of group
// `group` (by number, or by name when `name` is set); "<none>" stands for a
// group that did not take part.
struct Case {
  // Key for person_pattern, which throws std::out_of_range for a name it does not know, so a
  // misspelt row cannot pass as "no match".
  const char* pattern;
  std::u32string text;
  // Values in the order of the matches. Left empty, it demands that the pattern finds nothing.
  std::vector<std::u32string> want;
  // 0 stands for the whole match.
  int group = 0;
  // Takes precedence over the number when set, so rows that use it write 0 for the group.
  const char* name = nullptr;
};

// Works through the rows with EXPECT only, so one wrong row is reported and the rows after it are
// still checked.
void run_table(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const core::Regex& re = person_pattern(c.pattern);
    // Both sides are held as UTF-8 so that a failed comparison prints readable words.
    std::vector<std::string> got, want;
    for (const auto& m : re.finditer(c.text)) {
      // Asked before the text is read, because a group that took no part has to be told apart from
      // one that matched an empty string.
      const bool took_part = c.name ? m.matched(c.name) : m.matched(std::size_t(c.group));
      got.push_back(took_part ? u8(c.name ? m.str(c.name) : m.str(std::size_t(c.group))) : "<none>");
    }
    for (const auto& w : c.want) want.push_back(u8(w));
    // Whole lists are compared, so a missing, additional or reordered match fails just as a wrong
    // text does.
    EXPECT_EQ(got, want) << c.pattern << " on \"" << u8(c.text) << "\"";
  }
}

TEST(PersonPatternLists, SizesAndRules) {
  // The sizes are written out so that no entry comes or goes unnoticed. A deliberate change to a
  // list needs its number changed here.
  EXPECT_EQ(SALUTATION_STEMS().size(), 27u);
  EXPECT_EQ(NAME_PARTICLE_LEADS().size(), 22u);
  EXPECT_EQ(NAME_PARTICLES().size(), 27u);
  EXPECT_EQ(IRISH_PATRONYMIC_LEADS().size(), 8u);
  EXPECT_EQ(US_NAME_SUFFIX_WORDS().size(), 6u);
  EXPECT_EQ(US_NAME_SUFFIX_FORMS().size(), 9u);
  EXPECT_EQ(CAPS_ACADEMIC_SUFFIXES().size(), 10u);  // with VET.
  EXPECT_EQ(CAPS_ABBREVIATIONS().size(), 39u);
  EXPECT_EQ(TITLE_NAME_QUOTE_CHARS.size(), 8u);
  for (const auto* list : {&SALUTATION_STEMS(), &NAME_PARTICLES(), &CAPS_ABBREVIATIONS(), &SINGLE_NAME_VERBS()}) {
    // A fresh set for each list: a word may stand in two of the lists but not twice in one.
    std::set<std::u32string> seen;
    for (const auto& w : *list) EXPECT_TRUE(seen.insert(w).second) << u8(w);
  }
  // Entries are stored in small letters here and in capitals in the next check. The lookups have
  // to ignore the case of their input, as "Von" and "iban" show further down.
  for (const auto& w : NAME_PARTICLES()) EXPECT_EQ(core::lower(w), w) << u8(w);
  for (const auto& w : CAPS_ABBREVIATIONS()) EXPECT_EQ(core::upper(w), w) << u8(w);
  // The academic suffixes in capitals are those of the title list.
  for (std::size_t i = 0; i < CAPS_ACADEMIC_SUFFIXES().size(); ++i)
    EXPECT_EQ(CAPS_ACADEMIC_SUFFIXES()[i], core::upper(persons::ACADEMIC_SUFFIXES_MIXED()[i]));
  EXPECT_TRUE(is_caps_abbreviation(U"iban"));
  EXPECT_TRUE(is_caps_abbreviation(U"Ust-Id"));
  // Capitals alone do not make an abbreviation.
  EXPECT_FALSE(is_caps_abbreviation(U"MEIER"));
  EXPECT_TRUE(is_name_particle(U"Von"));
  // Beginning with a particle is not enough, the whole word has to be one.
  EXPECT_FALSE(is_name_particle(U"vonne"));
  EXPECT_EQ(LOWERCASE_NON_SURNAMES().size(), 323u);
}

TEST(PersonPatternLists, SalutationWordsComeFromTheTitleList) {
  // Forms with and without the dot are separate entries, such as "Mr" and "Mr.", but "Hr.", "Fr.",
  // "M." and "D." are listed with the dot only.
  const std::vector<std::u32string> want = {
      U"Herr",  U"Herrn",  U"Herren", U"Frau",  U"Hr.",      U"Fr.",    U"Mr",    U"Mr.",   U"Mrs",   U"Mrs.",
      U"Ms",    U"Ms.",    U"Miss",   U"Miss.", U"Monsieur", U"Madame", U"Mlle",  U"Mlle.", U"Mme",   U"Mme.",
      U"M.",    U"Don",    U"Doña",   U"D.",    U"Dña",      U"Dña.",   U"Señor", U"Señora", U"Señorita", U"Sr",
      U"Sr.",   U"Sra",    U"Sra.",   U"Srta",  U"Srta.",    U"Estimado", U"Estimada"};
  // The vectors are compared element by element, so the order counts as well as the words.
  EXPECT_EQ(SALUTATION_WORDS(), want);
  // Also the list the company pattern keeps for itself.
  EXPECT_EQ(SALUTATION_WORDS(), COMPANY_SALUTATION_WORDS());
  // The 37 words above shrink to 27 stems: without their final dots, ten pairs such as "Sr" and
  // "Sr." fall together. ASSERT ends the test here if the count is off.
  ASSERT_EQ(CAPS_SALUTATION_STEMS().size(), 27u);
  // Stems carry no dot, so "M." and "D." turn up as "M" and "D".
  for (const char32_t* w : {U"HERR", U"FRAU", U"MR", U"SEÑORITA", U"M", U"D"})
    EXPECT_NE(std::find(CAPS_SALUTATION_STEMS().begin(), CAPS_SALUTATION_STEMS().end(), w),
              CAPS_SALUTATION_STEMS().end())
        << u8(w);
  // Neither case nor final dots matter, even two of them as in "mme..".
  for (const char32_t* w : {U"Señor.", U"DOÑA", U"mme..", U"Estimada"}) EXPECT_TRUE(is_salutation_word(w)) << u8(w);
  // Academic titles are not salutations, a lone dot contains no word, and "Herrmann" merely begins
  // with one.
  for (const char32_t* w : {U"Dr.", U"Prof", U".", U"Herrmann"}) EXPECT_FALSE(is_salutation_word(w)) << u8(w);
}

TEST(PersonPatternLibrary, CompilesOnceWithAllNames) {
  const auto& lib = person_library();
  // Two calls must give the same object, so the regexes are not compiled again for each caller.
  EXPECT_EQ(&lib, &person_library());
  for (const char* name : {"_GENERIC_ABBR_WORD_RE", "PERSON_TITLED", "NAMED_MARKER", "ROLE_TITLED_NAME", "FULL_NAME",
                           "GIVEN2_PARTICLE_NAME", "ES_DOUBLE_SURNAME", "ROLE_COLON_NAME", "SURNAME_COMMA_GIVEN",
                           "RUBRUM_LINE", "GAZETTEER_NAME", "SINGLE_NAME_BEFORE_VERB", "SINGLE_NAME_AFTER_CTX",
                           "SINGLE_NAME_AGGRESSIVE", "SINGLE_NAME_CAPS_ECHO", "LEARNED_NAME_BARE_ANY_CASE",
                           "PARTY_BEFORE_VERSUS", "PERSON_LEGAL_CTX", "CHAT_SPEAKER", "NAME_IN_CONTEXT_DE",
                           "NAME_ABOVE_STREET_DE", "TITLE_LOWER_DE", "TITLE_LOWER_EN", "LISTED_NAME_RECORD",
                           "INITIAL_SURNAME", "COUPLE_SHARED_SURNAME", "PARTICLE_LINKED_NAME", "BIRTH_NAME_AFTER_CUE",
                           "OFFICIAL_SIGNATURE_DE", "NICKNAME_AFTER_CUE", "NAME_AFTER_RELATION",
                           "FIELD_OR_NOTICE_SURNAME", "BRACKETED_BETWEEN_NAMES"})
    EXPECT_TRUE(lib.contains(name)) << name;
  // The loop above has found 33 names, so an equal size means that the library holds no others. A
  // new pattern has to be added to that list and counted here.
  EXPECT_EQ(lib.size(), 33u);
  // The handlers find the value through these groups.
  const std::vector<std::pair<const char*, std::size_t>> groups = {
      {"PERSON_TITLED", 0},        {"NAMED_MARKER", 1},          {"ROLE_TITLED_NAME", 2},
      {"FULL_NAME", 4},            {"GIVEN2_PARTICLE_NAME", 3},  {"ES_DOUBLE_SURNAME", 5},
      {"ROLE_COLON_NAME", 2},      {"SURNAME_COMMA_GIVEN", 3},   {"RUBRUM_LINE", 3},
      {"GAZETTEER_NAME", 3},       {"SINGLE_NAME_BEFORE_VERB", 1}, {"SINGLE_NAME_AFTER_CTX", 2},
      {"SINGLE_NAME_AGGRESSIVE", 1}, {"SINGLE_NAME_CAPS_ECHO", 1}, {"LEARNED_NAME_BARE_ANY_CASE", 1},
      {"PARTICLE_LINKED_NAME", 2},   {"BIRTH_NAME_AFTER_CUE", 1}, {"NICKNAME_AFTER_CUE", 5},
      {"NAME_AFTER_RELATION", 2}};
  // The whole match is not counted. PERSON_TITLED has 0 groups and its value is the match itself,
  // while the 4 of FULL_NAME are the groups 1 to 4 read in the tables below. A capturing bracket
  // added to a pattern by accident would shift the later groups and shows up here.
  for (const auto& [name, count] : groups) EXPECT_EQ(person_pattern(name).group_count(), count) << name;
  EXPECT_THROW(person_pattern("NO_SUCH"), std::out_of_range);
}

TEST(PersonPatternLibrary, GenericAbbreviationWord) {
  // A capital at the start and a dot are common to these words; "Mag.a" shows that a letter may
  // follow the dot.
  for (const char32_t* w : {U"Ass.", U"Dipl.", U"StB.", U"Mag.a", U"RA."}) EXPECT_TRUE(is_generic_abbr_word(w)) << u8(w);
  // Each sample breaks one condition: a small first letter, no dot, a second word after a blank,
  // and eleven letters before the dot, which is too long.
  for (const char32_t* w : {U"ass.", U"Ass", U"Ass. jur.", U"Abcdefghijk."}) EXPECT_FALSE(is_generic_abbr_word(w)) << u8(w);
}

TEST(PersonTitled, TakesTheWholeTitledName) {
  // The pattern has no groups, so title, name and suffix are compared as one string. "Jr" may
  // follow with a comma, with a dot or with neither. Of quotation marks only the opening one lies
  // inside the value, as in "Herr „Meier". In "Herr und Frau Meier" the first title has no name
  // directly after it, so the match starts at "Frau".
  run_table({
      {"PERSON_TITLED", U"Sehr geehrter Herr Max MUSTERMANN,", {U"Herr Max MUSTERMANN"}},
      {"PERSON_TITLED", U"an Frau Dr. Anna Schmidt.", {U"Frau Dr. Anna Schmidt"}},
      {"PERSON_TITLED", U"Herr Müller kommt", {U"Herr Müller"}},
      {"PERSON_TITLED", U"Prof. Dr. med. Hans von der Heide Jr. sagt", {U"Prof. Dr. med. Hans von der Heide Jr."}},
      {"PERSON_TITLED", U"Herr Dr. med. dent. Max Müller-Lüdenscheidt", {U"Herr Dr. med. dent. Max Müller-Lüdenscheidt"}},
      {"PERSON_TITLED", U"Frau Dipl.-Ing. (FH) Meier", {U"Frau Dipl.-Ing. (FH) Meier"}},
      {"PERSON_TITLED", U"Herr Ass. jur. Anna MEIER", {U"Herr Ass. jur. Anna MEIER"}},
      {"PERSON_TITLED", U"Frau Ní Bhriain", {U"Frau Ní Bhriain"}},
      {"PERSON_TITLED", U"Herrn Mac Donald", {U"Herrn Mac Donald"}},
      {"PERSON_TITLED", U"Herr Meier, Jr. war da", {U"Herr Meier, Jr."}},
      {"PERSON_TITLED", U"HERR MAX MUSTERMANN", {U"HERR MAX MUSTERMANN"}},
      {"PERSON_TITLED", U"DR. MED. MAX MEIER", {U"DR. MED. MAX MEIER"}},
      {"PERSON_TITLED", U"Frau Dipl.-Kffr. MEIER", {U"Frau Dipl.-Kffr. MEIER"}},
      {"PERSON_TITLED", U"Herr „Meier“ sagt", {U"Herr „Meier"}},
      {"PERSON_TITLED", U"Señora María Fernández", {U"Señora María Fernández"}},
      {"PERSON_TITLED", U"frau Meier und herr Dr Kurz", {U"frau Meier", U"herr Dr Kurz"}},  // titles in any case
      {"PERSON_TITLED", U"Herr und Frau Meier", {U"Frau Meier"}},
      {"PERSON_TITLED", U"Mr. John SMITH", {U"Mr. John SMITH"}},
      {"PERSON_TITLED", U"Frau Maria Theresia MEIER-LANG", {U"Frau Maria Theresia MEIER-LANG"}},
      {"PERSON_TITLED", U"Herr Max Meier Jr", {U"Herr Max Meier Jr"}},
      {"PERSON_TITLED", U"Frau Anna von Berg", {U"Frau Anna von Berg"}},
      {"PERSON_TITLED", U"HERR PROF. MEIER", {U"HERR PROF. MEIER"}},
      {"PERSON_TITLED", U"HERR DR. MAX", {U"HERR DR. MAX"}},
  });
}

TEST(PersonTitled, Boundaries) {
  // A letter or an underscore before the title blocks the match. Titles with no name behind them
  // give nothing, and "HERR DR" must not turn the title into a surname. A hyphen left hanging in
  // "Herr Meier-" rejects the match instead of shortening it. "II." loses its dot, whereas "Jr."
  // keeps it in the table above.
  run_table({
      {"PERSON_TITLED", U"Herr Max Herr", {U"Herr Max"}},  // stops before the second title word
      {"PERSON_TITLED", U"XHerr Meier", {}},
      {"PERSON_TITLED", U"_Herr Meier", {}},
      {"PERSON_TITLED", U"3Herr Meier", {U"Herr Meier"}},  // a digit may precede
      {"PERSON_TITLED", U"Herr RA Meier", {}},              // a short capital abbreviation blocks
      {"PERSON_TITLED", U"Herr Meier-", {}},
      {"PERSON_TITLED", U"Herr meier", {}},
      {"PERSON_TITLED", U"Herr Dr.", {}},
      {"PERSON_TITLED", U"Sehr geehrte Damen und Herren, Frau", {}},
      {"PERSON_TITLED", U"HERR DR", {}},
      {"PERSON_TITLED", U"Herr Meier II.", {U"Herr Meier II"}},
  });
}

TEST(NamedMarkerAndRoles, Groups) {
  // The label may be in capitals or lack its umlaut ("Empfanger"), and a colon, a dot or just a
  // blank may follow it. It has to be a whole word, so "Kundennummer" does not count as "Kunde".
  // ROLE_TITLED_NAME has the role in group 1 and the name in group 2, and an opening bracket
  // before the role blocks it.
  run_table({
      {"NAMED_MARKER", U"Name: Anna Maria Berger, geb.", {U"Anna Maria Berger"}, 1},
      {"NAMED_MARKER", U"MANDANTIN Ute Kraus", {U"Ute Kraus"}, 1},
      {"NAMED_MARKER", U"Empfängerin: Lisa Vogt; Empfanger. Jan Roth", {U"Lisa Vogt", U"Jan Roth"}, 1},
      {"NAMED_MARKER", U"Rechtsanwältin Eva Roth", {U"Eva Roth"}, 1},
      {"NAMED_MARKER", U"Kunde: max mustermann", {}, 1},  // tokens keep their case
      {"NAMED_MARKER", U"Kundennummer: Anna", {}, 1},
      {"ROLE_TITLED_NAME", U"der Steuerberater Karl Huber", {U"Steuerberater"}, 1},
      {"ROLE_TITLED_NAME", U"der Steuerberater Karl Huber", {U"Karl Huber"}, 2},
      {"ROLE_TITLED_NAME", U"Rechtsanwalt Meier", {U"Meier"}, 2},
      {"ROLE_TITLED_NAME", U"[Rechtsanwalt Meier]", {}, 2},
      {"ROLE_TITLED_NAME", U"Haus Meier", {}, 2},
  });
}

TEST(FullNames, Groups) {
  // FULL_NAME splits into given name, middle initial, surname with its particle, and suffix with
  // the blank before it. INITIAL_SURNAME has two named groups: "P.O. K. Brannigan" fills "bare"
  // with "K. Brannigan" and leaves "P.O." out. In ES_DOUBLE_SURNAME, 1 is the salutation, 3 the
  // second given name, and 4 and 5 the surnames. Two people joined by "y" must give two matches,
  // "Ayala" and "Terol", while "Ortega y Gasset" stays one person. GIVEN2_PARTICLE_NAME does not
  // cross a line break.
  run_table({
      {"FULL_NAME", U"John F. Kennedy Jr. said", {U"John"}, 1},
      {"FULL_NAME", U"John F. Kennedy Jr. said", {U"F."}, 2},
      {"FULL_NAME", U"John F. Kennedy Jr. said", {U"Kennedy"}, 3},
      {"FULL_NAME", U"John F. Kennedy Jr. said", {U" Jr."}, 4},
      {"FULL_NAME", U"Seán Ó Briain", {U"Ó Briain"}, 3},
      {"FULL_NAME", U"Anna Berger", {U"<none>"}, 2},
      {"FULL_NAME", U"Ludwig van Beethoven", {U"van Beethoven"}, 3},
      {"FULL_NAME", U"[Anna Berger]", {}},
      {"GIVEN2_PARTICLE_NAME", U"Anna Maria von der Leyen", {U"Anna Maria von der Leyen"}},
      {"GIVEN2_PARTICLE_NAME", U"Anna Maria von der Leyen", {U"von der Leyen"}, 3},
      // without a particle the pattern proposes the plain surname; the
      // handler takes it in English text only
      {"GIVEN2_PARTICLE_NAME", U"Anna Maria Leyen", {U"Leyen"}, 3},
      {"GIVEN2_PARTICLE_NAME", U"Anna Maria\nLeyen", {}},
      {"GIVEN2_PARTICLE_NAME", U"Herzog Anna Maria von der Leyen", {U"Anna Maria von der Leyen"}},
      {"GIVEN2_PARTICLE_NAME", U"Herr Anna Maria Leyen", {U"Anna Maria Leyen"}},
      {"FULL_NAME", U"20 V Max Li-ion", {}},
      {"INITIAL_SURNAME", U"Signed: A. J. Whitcombe", {U"A. J. Whitcombe"}, 0, "name"},
      {"INITIAL_SURNAME", U"Officer: P.O. K. Brannigan", {U"K. Brannigan"}, 0, "bare"},
      // initials without dots only where the place marks a person; no lone
      // vowel, no sign outside A to Z
      {"INITIAL_SURNAME", U"Hannah's details: H J Bellamy, sort code", {U"H J Bellamy"}, 0, "name"},
      {"INITIAL_SURNAME", U"Signed: R Okafor", {U"R Okafor"}, 0, "name"},
      {"INITIAL_SURNAME", U"sent to H J Bellamy today", {}},
      {"INITIAL_SURNAME", U"Comments: I Think so", {}},
      {"INITIAL_SURNAME", U"Dauer: Ø Bearbeitungszeit", {}},
      {"ES_DOUBLE_SURNAME", U"Doña María García López", {U"Doña"}, 1},
      {"ES_DOUBLE_SURNAME", U"Doña María García López", {U"García"}, 4},
      {"ES_DOUBLE_SURNAME", U"Doña María García López", {U"López"}, 5},
      {"ES_DOUBLE_SURNAME", U"Sr. Juan Pérez de la Cruz", {U"de la Cruz"}, 5},
      {"ES_DOUBLE_SURNAME", U"María García López", {U"<none>"}, 1},
      {"ES_DOUBLE_SURNAME", U"María García López", {U"<none>"}, 3},
      // a second given name, one with its particle, capitals, a Catalan "i"
      {"ES_DOUBLE_SURNAME", U"Doña María José García López", {U"José"}, 3},
      {"ES_DOUBLE_SURNAME", U"Dña. María del Pino Cuesta Galindo", {U"del Pino"}, 3},
      {"ES_DOUBLE_SURNAME", U"DON JORDI PUIG SOLER", {U"DON"}, 1},
      {"ES_DOUBLE_SURNAME", U"DON JORDI PUIG SOLER", {U"SOLER"}, 5},
      {"ES_DOUBLE_SURNAME", U"Dr. Bernat Riera i Coll", {U"Coll"}, 5},
      // a salutation starts the next name, never ends this one
      {"ES_DOUBLE_SURNAME", U"DOÑA ROSA VIVES PONS y DON JORDI PUIG SOLER", {U"PONS", U"SOLER"}, 5},
      // a "y" joins a surname, or a second person's given name and surname
      {"ES_DOUBLE_SURNAME", U"José Ortega y Gasset", {U"Gasset"}, 5},
      {"ES_DOUBLE_SURNAME", U"Cristina Paredes Ayala y Marcos Ibáñez Terol", {U"Ayala", U"Terol"}, 5},
  });
}

TEST(CellsAndHeadings, Groups) {
  run_table({
      {"ROLE_COLON_NAME", U"Beklagte zu 1): Hans Meier\nweiter", {U"Beklagte zu 1)"}, 0, "role"},
      {"ROLE_COLON_NAME", U"Beklagte zu 1): Hans Meier\nweiter", {U"Hans Meier"}, 0, "rest"},
      {"ROLE_COLON_NAME", U"Sachbearbeiter beim Finanzamt: Frau Roth", {U"Sachbearbeiter beim Finanzamt"}, 0, "role"},
      {"SURNAME_COMMA_GIVEN", U"Dr. Schmidt, Anna Maria", {U"Dr. "}, 0, "titles"},
      {"SURNAME_COMMA_GIVEN", U"Dr. Schmidt, Anna Maria", {U"Schmidt"}, 0, "sur"},
      {"SURNAME_COMMA_GIVEN", U"Dr. Schmidt, Anna Maria", {U"Anna Maria"}, 0, "giv"},
      {"SURNAME_COMMA_GIVEN", U"| von Berg, Hans |", {U"von Berg"}, 0, "sur"},
      {"SURNAME_COMMA_GIVEN", U"Schmidt, Anna-", {}},
      {"RUBRUM_LINE", U"In Sachen\n  Anna Berger, __KQ_ORT_STREET_3__\n", {U"Anna Berger"}, 0, "name"},
      {"RUBRUM_LINE", U"In Sachen\n  Anna Berger, __KQ_ORT_STREET_3__\n", {U"<none>"}, 0, "role"},
      {"RUBRUM_LINE", U"  Anna Berger, __KQ_ORT_12__", {U"  "}, 0, "lead"},
      {"RUBRUM_LINE", U"Anna Berger\n\t– Klägerin –\ngegen", {U"Anna Berger"}, 0, "name"},
      {"RUBRUM_LINE", U"Anna Berger\n\t– Klägerin –\ngegen", {U"Klägerin"}, 0, "role"},
      {"RUBRUM_LINE", U"Anna Berger\n- Beklagter -", {U"Beklagter"}, 0, "role"},
      {"RUBRUM_LINE", U"Anna Berger, Hauptstraße 3", {}},
      {"RUBRUM_LINE", U"Anna Berger\nKlägerin", {}},
  });
}

TEST(GazetteerName, FirstNameLed) {
  // Rows below need "max" in the lexicon, whose entry is in small letters. If it were gone, the
  // test stops here and does not blame the pattern.
  ASSERT_TRUE(lexicon::FIRST_NAMES().count(U"max"));
  // Group 3, a further surname, is filled for "ANNA RAVI RAO" in capitals but not for "Anna Müller
  // Rao". Either name may be in small letters ("max Meier", "Max mustermann"), yet first names in
  // mail addresses or square brackets are left alone.
  run_table({
      {"GAZETTEER_NAME", U"Gruß an max Meier", {U"max Meier"}},
      {"GAZETTEER_NAME", U"Anna MÜLLER schreibt", {U"Anna"}, 1},
      {"GAZETTEER_NAME", U"Anna MÜLLER schreibt", {U"MÜLLER"}, 2},
      {"GAZETTEER_NAME", U"I, ANNA RAVI RAO, residing", {U"RAO"}, 3},
      {"GAZETTEER_NAME", U"Anna Müller Rao kam", {U"<none>"}, 3},
      {"GAZETTEER_NAME", U"Max mustermann", {U"mustermann"}, 2},
      {"GAZETTEER_NAME", U"Anna von Berg", {U"von Berg"}, 2},
      {"GAZETTEER_NAME", U"mail: anna.berger@example.de", {}},
      {"GAZETTEER_NAME", U"anna@example.de", {}},
      {"GAZETTEER_NAME", U"[Anna]", {}},
  });
}

// An alternation tries its branches in the order written, so a short name placed ahead of a longer
// one with the same beginning could win and cut it.
TEST(GazetteerName, LongestFirstNameWinsOverItsPrefix) {
  // Every first name of the lexicon is proposed whole, never cut to a prefix.
  const auto& re = person_pattern("GAZETTEER_NAME");
  int checked = 0;
  for (const auto& n : lexicon::FIRST_NAMES()) {
    // Names of several words are passed over and do not count towards the limit.
    if (n.find(U' ') != std::u32string::npos) continue;
    const std::u32string text = core::capitalize(n);
    const auto m = re.search(text);
    // Ends the test before the next line reads a match that does not exist.
    ASSERT_TRUE(m) << u8(n);
    EXPECT_EQ(u8(m->str(1)), u8(text));
    // The counter rises before the comparison, so the loop ends once 400 names have been checked.
    // Which ones they are follows from the order in which the lexicon yields them.
    if (++checked >= 400) break;
  }
}

TEST(SingleNames, Groups) {
  // "hat" marks a name before it but "hatte" does not, so verb forms count one by one.
  // SINGLE_NAME_AFTER_CTX keeps the cue in group 1 and skips the article: "mit dem Meier" gives
  // "mit" and "Meier", while a capital "Mit" gives nothing. SINGLE_NAME_AGGRESSIVE proposes even
  // "Das" but passes over the two-letter "Jo". LEARNED_NAME_BARE_ANY_CASE yields any plain word,
  // "und" included, and drops "Ñandú2" because of its digit, so a hit alone does not show that the
  // word is a name.
  run_table({
      {"SINGLE_NAME_BEFORE_VERB", U"Meier schuldet mir Geld", {U"Meier"}, 1},
      {"SINGLE_NAME_BEFORE_VERB", U"Jo hat recht", {U"Jo"}, 1},
      {"SINGLE_NAME_BEFORE_VERB", U"Meier hatte recht", {}, 1},
      {"SINGLE_NAME_BEFORE_VERB", U"Meier heißt so", {U"Meier"}, 1},
      {"SINGLE_NAME_AFTER_CTX", U"mit dem Meier", {U"mit"}, 1},
      {"SINGLE_NAME_AFTER_CTX", U"mit dem Meier", {U"Meier"}, 2},
      {"SINGLE_NAME_AFTER_CTX", U"gegenüber Schulz", {U"Schulz"}, 2},
      {"SINGLE_NAME_AFTER_CTX", U"schuldet mir Weber", {U"Weber"}, 2},
      {"SINGLE_NAME_AFTER_CTX", U"Mit Meier", {}, 2},
      {"SINGLE_NAME_AGGRESSIVE", U"Das ist Jo bei Meier.", {U"Das", U"Meier"}, 1},
      {"SINGLE_NAME_AGGRESSIVE", U"[Meier] x-Meier", {U"Meier"}, 1},
      {"SINGLE_NAME_CAPS_ECHO", U"Herr MÜLLER-LANG und AB", {U"MÜLLER-LANG"}, 1},
      {"LEARNED_NAME_BARE_ANY_CASE", U"meier, MÜLLER und Ñandú2", {U"meier", U"MÜLLER", U"und"}, 1},
  });
}

}  // namespace
}  // namespace kestravane::engine::patterns
