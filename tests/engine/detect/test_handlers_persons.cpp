// The person-name handlers one by one: the value, confidence and hints each
// passes to the mapping function, what it leaves in the text, and what it
// records as refused words or role-title evidence.
#include <gtest/gtest.h>

#include "kestravane/engine/detect/weak_name_words.h"
#include "kestravane/core/context.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/detect/handlers_persons.h"
#include "kestravane/engine/detect/handlers_titled.h"
#include "kestravane/engine/detect/weak_name_words.h"
#include "kestravane/engine/rules/person_patterns.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "tests/engine/test_handlers_ids_support.h"

using namespace kv_test;

namespace {

struct De {
  countries::UseCountry c{"DE"};
};

// Runs the handler of `step_name` on the first match of its row's pattern.
std::string apply(const std::string& step_name, const std::string& text, PipelineContext& ctx) {
  const PatternStep& step = row(step_name);
  const std::u32string t = u(text);
  auto m = step.pattern->search(t);
  if (!m) return text;
  const std::u32string out = HANDLERS().at(step.handler)(*m, step, ctx);
  return s8(t.substr(0, m->start()) + out + t.substr(m->end()));
}

struct Probe {
  Recorder rec;
  PipelineContext ctx = rec.ctx();
  std::vector<std::u32string> parts;
  Probe() { ctx.name_parts = &parts; }
  std::string operator()(const std::string& step, const std::string& text) { return apply(step, text, ctx); }
  const Call& only() const {
    EXPECT_EQ(rec.calls.size(), 1u);
    return rec.calls.at(0);
  }
};

TEST(PersonHandlers, AllRegistered) {
  for (const auto& key : person_handler_keys()) EXPECT_TRUE(HANDLERS().count(key)) << key;
  EXPECT_EQ(person_handler_keys().size(), 32u);
}

TEST(PersonTitled, RoleAllCapsAndGenitivePaths) {
  De de;
  {
    Probe r;
    EXPECT_EQ(r("PERSON_TITLED", "Frau Rechtsanwältin Meier kommt"), "Frau Rechtsanwältin __KQ_P_1__ kommt");
    EXPECT_EQ(r.only().value, "Meier");
    EXPECT_DOUBLE_EQ(r.only().args.confidence, 0.85);
    EXPECT_TRUE(r.only().args.female);
    EXPECT_TRUE(r.ctx.role_title_evidence.count(U"Meier"));
  }
  {
    Probe r;  // Kollegen is a legal-role word, not a name
    EXPECT_EQ(r("PERSON_TITLED", "Herrn Kollegen Schmidt"), "Herrn Kollegen __KQ_P_1__");
    EXPECT_EQ(r.only().value, "Schmidt");
    EXPECT_DOUBLE_EQ(r.only().args.confidence, 0.85);
    EXPECT_FALSE(r.only().args.female);
    EXPECT_TRUE(r.ctx.role_title_evidence.count(U"Schmidt"));
  }
  {
    Probe r;
    r("PERSON_TITLED", "AN HERR DR. MÜLLER");
    EXPECT_EQ(r.only().value, "HERR DR. MÜLLER");  // as written, so restore gives it back
    EXPECT_DOUBLE_EQ(r.only().args.confidence, 0.65);
  }
  {
    Probe r;
    EXPECT_EQ(r("PERSON_TITLED", "Herr Müller. IBAN DE12"), "__KQ_P_1__. IBAN DE12");
    EXPECT_EQ(r.only().value, "Herr Müller");
  }
  {
    Probe r;
    EXPECT_EQ(r("PERSON_TITLED", "wie Dr. Müllers Anwalt schreibt"), "wie __KQ_P_1__s Anwalt schreibt");
    EXPECT_EQ(r.only().value, "Dr. Müller");
    EXPECT_DOUBLE_EQ(r.only().args.confidence, 1.0);
    EXPECT_TRUE(r.ctx.rejected_candidates.count(U"Anwalt"));
  }
  {
    Probe r;
    EXPECT_EQ(r("PERSON_TITLED", "Das ist Dr. Müllers"), "Das ist __KQ_P_1__");
    EXPECT_EQ(r.only().value, "Dr. Müllers");
  }
  {
    Probe r;  // female evidence before the match
    r("PERSON_TITLED", "die Beklagte Dr. Meier");
    EXPECT_TRUE(r.only().args.female);
  }
}

// The value of a titled name is the text it replaces: no word, dot or quote
// of the input is lost or moved, and an English or French surname in s is
// no German genitive.
TEST(PersonTitled, ValueIsTheReplacedSpan) {
  struct C {
    const char* country;
    std::string text, out, value;
  };
  for (const C& c : std::vector<C>{
           {"DE", "Frau Gute Tag", "__KQ_P_1__ Tag", "Frau Gute"},
           {"DE", "Frau H. Wt", "__KQ_P_1__", "Frau H. Wt"},
           {"GB", "D. „Zt", "D. „__KQ_P_1__", "Zt"},
           {"GB", "Ms Fnks\nEmail", "__KQ_P_1__\nEmail", "Ms Fnks"},
           {"GB", "Ms Hhes\nThe", "__KQ_P_1__\nThe", "Ms Hhes"},
           {"FR", "Monsieur Dois\nMadame", "__KQ_P_1__\nMadame", "Monsieur Dois"},
           {"DE", "Herr Müllers\nAntrag", "__KQ_P_1__\nAntrag", "Herr Müllers"},
       }) {
    countries::UseCountry use(c.country);
    Probe r;
    EXPECT_EQ(r("PERSON_TITLED", c.text), c.out) << c.text;
    EXPECT_EQ(r.only().value, c.value) << c.text;
  }
  {
    De de;  // the title stays with the name when the quote opens the span
    Probe r;
    EXPECT_EQ(r("PERSON_TITLED", "an \u201EFrau Dr. Meier"), "an \u201E__KQ_P_1__");
    EXPECT_EQ(r.only().value, "Frau Dr. Meier");
  }
  {
    De de;  // the female hint of the title holds when the name is quoted
    Probe r;
    EXPECT_EQ(r("PERSON_TITLED", "Frau \u201EMeier"), "Frau \u201E__KQ_P_1__");
    EXPECT_EQ(r.only().value, "Meier");
    EXPECT_TRUE(r.only().args.female);
  }
}

// A letter's greeting from the title list ("Estimado", "Estimada") is a
// title: before a form of address it belongs to the value with it.
TEST(PersonTitled, GreetingFromTheTitleListBelongsToTheValue) {
  struct C {
    std::string text, value;
  };
  for (const C& c : std::vector<C>{
           {"Estimado Sr. Brenneisen:", "Estimado Sr. Brenneisen"},
           {"Estimada Mrs Lowe, gracias", "Estimada Mrs Lowe"},
           {"Estimado Mr Hargreaves-Lowe:", "Estimado Mr Hargreaves-Lowe"},
           {"Sr. Brenneisen:", "Sr. Brenneisen"},
       }) {
    countries::UseCountry es("ES");
    Probe r;
    r("PERSON_TITLED", c.text);
    ASSERT_EQ(r.rec.calls.size(), 1u) << c.text;
    EXPECT_EQ(r.only().value, c.value) << c.text;
  }
}

// A short title in small letters without its period before an ordinary
// German word is a code ("mr Anfang Invers-Modus" in a table of terminal
// capabilities), and a given name in capitals in a row of a character
// table or glued to an ordinary word is a character's name; a title before
// a name and a name in capitals elsewhere keep their reading.
TEST(PersonHandlers, CodesInTablesAreNoPersons) {
  struct C {
    const char* country;
    std::string text, value;
    bool person;
  };
  for (const C& c : std::vector<C>{
           {"DE", "mr Anfang Invers-Modus MR Rechten Rand setzen", "Anfang", false},
           {"DE", "sr Rückwärts Scrollen SR Zeilen rückwärts", "Rückwärts Scrollen", false},
           {"DE", "Ich habe mit Dr. Hinrichsen gesprochen.", "Dr. Hinrichsen", true},
           {"ES", "214 140 8C Œ LETRA MAYÚSCULA ETHEL 216 142 8E Ž LETRA", "ETHEL", false},
           {"DE", "256 174 AE ® REGISTERED-TRADE-MARK-ZEICHEN 257 175 AF", "MARK", false},
           // a character's name of two words in capitals
           {"FR", "302 194 C2 آ LETTRE ARABE ALIF MADDA 303 195 C3 أ LETTRE ARABE ALIF HAMZA EN CHEF 304 196 C4",
            "HAMZA", false},
           {"FR", "326 214 D6 ึ LETTRE THAÏE SARA OUÉ 327 215 D7 ื LETTRE THAÏE SARA OUÊ", "SARA", false},
           {"DE", "305 197 C5 إ ARABISCHER BUCHSTABE ALIF MIT HAMZA DARUNTER 306 198 C6", "HAMZA", false},
           {"ES", "El DNI de CARMEN está caducado desde ayer.", "CARMEN", true},
           // a given name as a program's or a variable's name
           {"DE", "lilo - installiert den Boot-Loader von LiLO", "LiLO", false},
           {"FR", "voir lilo(8), update-lilo(8) et lilo-uuid-diskid(8)", "lilo", false},
           {"FR", "ssize_t len; char path[PATH_MAX]; if (len <= 0) break;", "len", false},
           {"DE", "Gestern hat Lilo Hinrichsen angerufen.", "Lilo", true},
           {"ES", "-d, --max-depth=N muestra el total", "max", false},
           {"ES", "Una expresión regular es un patrón que describe", "Una expresión", false},
           {"ES", "Ayer llamó Lucía Gómez por teléfono.", "Lucía Gómez", true},
       }) {
    countries::UseCountry use(c.country);
    Recorder rec;
    const std::string out = run(c.text, {"standard"}, rec);
    EXPECT_EQ(out.find(c.value) == std::string::npos, c.person) << c.text << " -> " << out;
  }
}

// A form of address and a surname both in small letters, as quick messages
// write them, and a title spelled out in small letters before a surname, as
// transcripts of speech write it, name a person in a text of mixed case too;
// a function word after the title, a unit after a number, and an ordinary
// word after the titles that are also words or abbreviations of things
// ("ms", "dr.", "doctor") name no one.
TEST(PersonHandlers, SmallTitleBeforeSmallSurname) {
  struct C {
    const char* country;
    std::string text, value;
    bool person;
  };
  for (const C& c : std::vector<C>{
           {"GB", "Please ring mr whitcombe about the fence, he is waiting.", "mr whitcombe", true},
           {"GB", "Spoke to mrs fairley-hurst on Monday about the lease.", "mrs fairley-hurst", true},
           {"IE", "Could you tell ms quinlivan that the forms are ready.", "ms quinlivan", true},
           {"FR", "Merci de rappeler mme dautrey avant vendredi pour le devis.", "mme dautrey", true},
           {"DE", "Morgen 9:30 Termin bei dr. brackmann wegen der Zähne.", "dr. brackmann", true},
           {"US", "hi this is uh calling for doctor Lindqvist about my refill", "doctor Lindqvist", true},
           {"FR", "il a rendez vous avec le docteur Perrichon le matin", "docteur Perrichon", true},
           {"GB", "Dear mr and mrs Ashdown, thanks for your letter.", "mr and", false},
           {"US", "see a doctor If the pain lasts more than a week", "If", false},
           {"US", "Save the file in ms word and send it to the office.", "word", false},
           {"GB", "The response time is 140 ms overall in the tests.", "ms overall", false},
       }) {
    countries::UseCountry use(c.country);
    Recorder rec;
    const std::string out = run(c.text, {"standard"}, rec);
    EXPECT_EQ(out.find(c.value) == std::string::npos, c.person) << c.text << " -> " << out;
  }
}

// In a text wholly in small letters a given name glued to the punctuation
// of code or followed by an option is a variable's or a program's name.
TEST(PersonHandlers, GivenNamesInCodeOfALowerCaseText) {
  De de;
  struct C {
    std::string text;
    bool replaced;
  };
  for (const C& c : std::vector<C>{
           {"ssize_t len; char path[32];", false},
           {"if (len <= 0) break;", false},
           {"lilo -A # activate partition", false},
           {"gestern war anna hier", true},
       }) {
    Probe r;
    r.ctx.lower_case_text = true;
    const std::string out = r("GAZETTEER_NAME", c.text);
    EXPECT_EQ(out != c.text, c.replaced) << c.text << " -> " << out;
  }
}

TEST(LabelledNames, MarkerAndRoleWords) {
  De de;
  {
    Probe r;
    EXPECT_EQ(r("NAMED_MARKER", "Name: Buchhaltung"), "Name: Buchhaltung");
    EXPECT_EQ(r("NAMED_MARKER", "Kunde Max. 3 Stück"), "Kunde Max. 3 Stück");
    EXPECT_EQ(r("NAMED_MARKER", "Mandantin: Weber"), "Mandantin: __KQ_P_1__");
  }
  {
    Probe r;  // a word that is never a name ends the name after a label
    EXPECT_EQ(r("NAMED_MARKER", "Kunde: Anna Weber Rechnung"), "Kunde: __KQ_P_1__ Rechnung");
    EXPECT_EQ(r.only().value, "Anna Weber");
    EXPECT_DOUBLE_EQ(r.only().args.confidence, 1.0);
    EXPECT_EQ(r("NAMED_MARKER", "Mandant: Berlin"), "Mandant: Berlin");
    EXPECT_EQ(r("NAMED_MARKER", "Rechtsanwalt: Meier Kanzlei"), "Rechtsanwalt: __KQ_P_2__ Kanzlei");
  }
  {
    // "Name" glued into an option or a file name is no label, and without a
    // colon an ordinary word after the label is a word of the sentence; a
    // name after it keeps its reading.
    struct C {
      std::string text;
      bool replaced;
    };
    for (const C& c : std::vector<C>{
             {"scanimage --device-name Gerät", false},
             {"-k, --keyword-name Bezieht für jedes Schlüsselwort", false},
             {"Name.tmac tmac.Name Makrodatei für Makropaket", false},
             {"auch wenn der Name Doppelpunkte enthält.", false},
             {"extendsyntax Name Befehl Argument", false},
             {"NAME Passt auf den Namen der Schnittstelle", false},
             {"Kunde Hinrichsen hat angerufen", true},
             {"Name: Hinrichsen", true},
         }) {
      Probe r;
      const std::string out = r("NAMED_MARKER", c.text);
      EXPECT_EQ(out != c.text, c.replaced) << c.text << " -> " << out;
    }
  }
  {
    Probe r;  // a role word as the label leaves a blocked word to the role-word row
    EXPECT_EQ(r("NAMED_MARKER", "Rechtsanwalt Meier Kanzlei"), "Rechtsanwalt Meier Kanzlei");
    EXPECT_TRUE(r.rec.calls.empty());
    EXPECT_EQ(r("NAMED_MARKER", "Rechtsanwalt Eva Roth"), "Rechtsanwalt __KQ_P_1__");
  }
  {
    Probe r;
    EXPECT_EQ(r("ROLE_TITLED_NAME", "Steuerberater Meier Kanzlei"), "Steuerberater __KQ_P_1__ Kanzlei");
    EXPECT_EQ(r.only().value, "Meier");
    EXPECT_DOUBLE_EQ(r.only().args.confidence, 0.75);
    EXPECT_TRUE(r.only().args.surname_only);
    EXPECT_EQ(r.only().args.position, 14);
    EXPECT_TRUE(r.ctx.role_title_evidence.count(U"Meier"));
  }
  {
    Probe r;
    r("ROLE_TITLED_NAME", "Steuerberaterin Anna Meier");
    EXPECT_EQ(r.only().value, "Anna Meier");
    EXPECT_DOUBLE_EQ(r.only().args.confidence, 0.85);
    EXPECT_TRUE(r.only().args.female);
  }
  {
    Probe r;
    EXPECT_EQ(r("ROLE_TITLED_NAME", "Rechtsanwalt Max. 3"), "Rechtsanwalt Max. 3");
    EXPECT_TRUE(r.rec.calls.empty());
  }
}

TEST(LegalLayouts, RoleColonRubrumAndSurnameFirst) {
  De de;
  {
    Probe r;
    EXPECT_EQ(r("ROLE_COLON_NAME", "Kläger: Kowalczyk"), "Kläger: __KQ_P_1__");
    EXPECT_DOUBLE_EQ(r.only().args.confidence, 0.65);
  }
  {
    Probe r;
    r.ctx.fake_mode = true;
    r.ctx.mint_alias = [](std::u32string_view, bool) { return std::optional<std::u32string>(U"Peter Schulz"); };
    EXPECT_EQ(r("ROLE_COLON_NAME", "Klägerin: Müller, Anna\n"), "Klägerin: __KQ_P_1__\n");
    EXPECT_EQ(r.only().value, "Müller, Anna");
    EXPECT_EQ(s8(r.only().args.fixed_fake.value()), "Schulz, Peter");
    EXPECT_EQ(r.only().args.position, 10);
  }
  {
    Probe r;
    EXPECT_EQ(r("RUBRUM_LINE", "  Anna Müller\n– Klägerin –\n"), "  __KQ_P_1__\n– Klägerin –\n");
    EXPECT_DOUBLE_EQ(r.only().args.confidence, 0.85);
    EXPECT_TRUE(r.only().args.female);
    EXPECT_EQ(r.only().args.position, 2);
    // Only once the street has become a marker.
    EXPECT_EQ(r("RUBRUM_LINE", "Hans Weber, Musterstraße 1"), "Hans Weber, Musterstraße 1");
    EXPECT_EQ(r("RUBRUM_LINE", "Hans Weber, __KQ_ORT_STREET_3__"), "__KQ_P_2__, __KQ_ORT_STREET_3__");
  }
  {
    Probe r;
    r.ctx.fake_mode = false;
    EXPECT_EQ(r("SURNAME_COMMA_GIVEN", "| Müller, Hans |"), "| __KQ_P_1__ |");
    EXPECT_EQ(r.only().value, "Hans Müller");
    EXPECT_DOUBLE_EQ(r.only().args.confidence, 0.9);
    EXPECT_EQ(r.only().args.position, 2);
    EXPECT_EQ(r("SURNAME_COMMA_GIVEN", "Wir sahen Müller, Hans gestern"), "Wir sahen Müller, Hans gestern");
    // An unknown given name needs a strict cell.
    EXPECT_EQ(r("SURNAME_COMMA_GIVEN", "Müller, Xaverius\n"), "Müller, Xaverius\n");
  }
}

TEST(SpanishNames, OnlyInSpain) {
  {
    De de;
    Probe r;
    EXPECT_EQ(r("ES_DOUBLE_SURNAME", "Don José García López"), "Don José García López");
  }
  countries::UseCountry es("ES");
  Probe r;
  EXPECT_EQ(r("ES_DOUBLE_SURNAME", "Don José García López"), "__KQ_P_1__");
  EXPECT_EQ(r.only().value, "Don José García López");
}

// A multi-part name whose parts a particle links is one value from its
// title or given name to its last surname, in any language of the letter;
// a particle that also means "of" must be followed by more than one name
// word, and a word in small letters, an ordinary word, an office or a
// second person's given name after "y" or "e" keeps the row out.
TEST(ParticleLinkedNames, ReadWholeAcrossLanguages) {
  struct C {
    std::string country, text, value;  // value "" = nothing recorded
  };
  for (const C& c : std::vector<C>{
           {"DE", "unser Mandant Mohammed bin Khalid Al-Farsi, wohnhaft in Muscat", "Mohammed bin Khalid Al-Farsi"},
           {"DE", "Sehr geehrte Frau da Costa e Silva,", "Frau da Costa e Silva"},
           {"DE", "Antrag von Herrn Ignacio Ramírez de Arellano y Campos vom Mai",
            "Herrn Ignacio Ramírez de Arellano y Campos"},
           {"DE", "Klägerin: Dña. María del Carmen Soriano Peris\n", "Dña. María del Carmen Soriano Peris"},
           {"ES", "del arrendador, D. Francisco Javier Ruiz de Alarcón Peña. [Nota", "D. Francisco Javier Ruiz de Alarcón Peña"},
           {"GB", "Ana Luísa da Costa e Silva - tenancy reference", "Ana Luísa da Costa e Silva"},
           {"FR", "la cliente Fatima bint Salem Al-Harthy a signé", "Fatima bint Salem Al-Harthy"},
           // "von", "de": one word after the particle is left to the other rows
           {"DE", "Herr Thomas Weber von Bosch kam", ""},
           {"DE", "Anna Müller von der Deutschen Bank", ""},
           {"ES", "Universidad de Granada y Sevilla", ""},
           // a second person after "y" is no surname
           {"ES", "Luis Ortega de la Vega y María", ""},
           // an office is no name word
           {"ES", "Don Luis Juzgado de Primera Instancia", ""},
       }) {
    countries::UseCountry country(c.country);
    Probe r;
    const std::string out = r("PARTICLE_LINKED_NAME", c.text);
    if (c.value.empty()) {
      EXPECT_TRUE(r.rec.calls.empty()) << c.text << " -> " << out;
      EXPECT_EQ(out, c.text);
    } else {
      ASSERT_EQ(r.rec.calls.size(), 1u) << c.text << " -> " << out;
      EXPECT_EQ(r.only().value, c.value) << c.text;
    }
  }
}

// A birth name after the word that marks it, in the language of the record
// it comes from, also after a line break and in any script's capitals;
// a date or a word in small letters after the cue is no name.
TEST(BirthNames, AfterTheCueOfEachLanguage) {
  De de;
  struct C {
    std::string text, value;  // value "" = nothing recorded
  };
  for (const C& c : std::vector<C>{
           {"Mrs Amélie Okafor (née\nGarnier), the sum", "Garnier"},
           {"Mrs Leyla Thornbury (önceki soyadı [née] Karaca)", "Karaca"},
           {"Doña Rosa Martín, de soltera Núñez, vecina", "Núñez"},
           {"Ayşe Demir (kızlık soyadı Şahin)", "Şahin"},
           {"Elena Ionescu, născută Popescu", "Popescu"},
           {"Anna Kowalska z domu Nowak", "Nowak"},
           {"Brigitte Schäfer geb. KOWALSKI", "KOWALSKI"},
           {"Fatma Yılmaz, geb. Öztürk,", "Öztürk"},
           {"NGUYEN Ngoc Anh (née le 12/11/2015)", ""},
           {"Frau Berger, geb. 14.06.1951", ""},
       }) {
    Probe r;
    const std::string out = r("BIRTH_NAME_AFTER_CUE", c.text);
    if (c.value.empty()) {
      EXPECT_TRUE(r.rec.calls.empty()) << c.text << " -> " << out;
    } else {
      ASSERT_EQ(r.rec.calls.size(), 1u) << c.text << " -> " << out;
      EXPECT_EQ(r.only().value, c.value) << c.text;
    }
  }
}

// Openings and closings of letters in the languages a mail chain brings in
// are no name words: the given name after them is the value alone.
TEST(SurnameCommaGiven, GreetingOfAnotherLanguageIsNoSurname) {
  De de;
  for (const char* closing : {"Grazie", "Pozdrawiam", "Saludos", "Groeten", "Obrigado", "Cordialement", "Hej"}) {
    EXPECT_TRUE(is_greeting_word(core::lower(u(closing)))) << closing;
    Probe r;
    const std::string text = std::string("| ") + closing + ", Tomasz |";
    const std::string out = r("SURNAME_COMMA_GIVEN", text);
    for (const auto& call : r.rec.calls) EXPECT_EQ(call.value.find(closing), std::string::npos) << out;
  }
  // Given names and surnames that are also greetings elsewhere stay names.
  for (const char* name : {"Caro", "Cara", "Ola", "Gentile"}) EXPECT_FALSE(is_greeting_word(core::lower(u(name)))) << name;
}

TEST(UntitledNames, FullNameAndGivenNames) {
  De de;
  {
    Probe r;  // role word + surname: the surname alone, after one space
    EXPECT_EQ(r("FULL_NAME", "Zeuge Kowalczyk sagt"), "Zeuge __KQ_P_1__ sagt");
    EXPECT_DOUBLE_EQ(r.only().args.confidence, 0.75);
    EXPECT_EQ(r.only().args.position, 6);
  }
  {
    Probe r;  // the person's name begins one word later
    EXPECT_EQ(r("FULL_NAME", "Zeuge Hans Müller sagt"), "Zeuge Hans Müller sagt");
  }
  {
    Probe r;
    r("FULL_NAME", "John F. Kennedy Jr. spoke");
    EXPECT_EQ(r.only().value, "John F. Kennedy Jr.");
  }
  {
    Probe r;
    r("GIVEN2_PARTICLE_NAME", "Anna Maria van Dijk");
    EXPECT_EQ(r.only().value, "Anna Maria van Dijk");
  }
  {
    Probe r;  // a known first name marks the surname
    EXPECT_EQ(r("FULL_NAME", "Kaufvertrag Müller"), "Kaufvertrag Müller");
  }
}

// Three-word English names without a particle (a middle name before the
// surname) are one value; a firm, a street or a place word in the third
// place is no surname, and outside English text the form stays with the
// other rows. Up to three initials before a surname belong to the value.
TEST(UntitledNames, EnglishMiddleNamesAndInitials) {
  countries::UseCountry gb("GB");
  core::CallContext en;
  en.text_language = "en";
  const core::CallScope lang(en);
  struct C {
    std::string step, text, value;  // value "" = nothing recorded
  };
  for (const C& c : std::vector<C>{
           {"GIVEN2_PARTICLE_NAME", "signed by Sarah Elaine Hutchings today", "Sarah Elaine Hutchings"},
           {"GIVEN2_PARTICLE_NAME", "David Okonjo Mensah attended", "David Okonjo Mensah"},
           {"GIVEN2_PARTICLE_NAME", "Maria Chiara Rossetti-Blake wrote", "Maria Chiara Rossetti-Blake"},
           {"GIVEN2_PARTICLE_NAME", "Anna Maria van Dijk", "Anna Maria van Dijk"},
           {"GIVEN2_PARTICLE_NAME", "ask Sarah Jones Solicitors first", ""},
           {"GIVEN2_PARTICLE_NAME", "John Lewis Partnership stores", ""},
           {"GIVEN2_PARTICLE_NAME", "near Victoria Park Road", ""},
           // an abbreviation in capitals after the surname is a note, no name word
           {"GIVEN2_PARTICLE_NAME", "bed 4 - Sarah Elaine Hutchings DNACPR in notes", "Sarah Elaine Hutchings"},
           {"GIVEN2_PARTICLE_NAME", "room 2: David Okonjo Mensah NBM from midnight", "David Okonjo Mensah"},
           {"INITIAL_SURNAME", "Signed: A. J. Whitcombe", "A. J. Whitcombe"},
           {"INITIAL_SURNAME", "Signed: J.-P. Garnier", "J.-P. Garnier"},
           {"INITIAL_SURNAME", "Signed: T. Hollingworth", "T. Hollingworth"},
           {"INITIAL_SURNAME", "Officer: P.O. K. Brannigan #4471", ""},  // a rank, no initials
           {"INITIAL_SURNAME", "A. B. Introduction", ""},
       }) {
    Probe r;
    const std::string out = r(c.step, c.text);
    if (c.value.empty()) {
      EXPECT_TRUE(r.rec.calls.empty()) << c.text << " -> " << out;
      EXPECT_EQ(out, c.text);
    } else {
      ASSERT_EQ(r.rec.calls.size(), 1u) << c.text << " -> " << out;
      EXPECT_EQ(r.only().value, c.value) << c.text;
    }
  }
}

// In France three capitalised words are one person the same way (a given
// name and two surnames, or two given names and a surname): French writes
// its nouns in small letters, and an ordinary French word in the second or
// third place is no name part.
TEST(UntitledNames, FrenchThreeWordNames) {
  countries::UseCountry fr("FR");
  struct C {
    std::string text, value;  // value "" = nothing recorded
  };
  for (const C& c : std::vector<C>{
           {"– Mohamed Amine Boukhris (président)", "Mohamed Amine Boukhris"},
           {"le dossier de Rodrigo Alcántara Vega est complet", "Rodrigo Alcántara Vega"},
           {"signé par Jean Pierre Lagarrigue", "Jean Pierre Lagarrigue"},
           {"lu dans Marie Claire Magazine hier", ""},
           {"au Victor Hugo Lycée", ""},
       }) {
    Probe r;
    const std::string out = r("GIVEN2_PARTICLE_NAME", c.text);
    if (c.value.empty()) {
      EXPECT_TRUE(r.rec.calls.empty()) << c.text << " -> " << out;
      EXPECT_EQ(out, c.text);
    } else {
      ASSERT_EQ(r.rec.calls.size(), 1u) << c.text << " -> " << out;
      EXPECT_EQ(r.only().value, c.value) << c.text;
    }
  }
}

// A listed given name wholly in capitals takes a third word in capitals
// after its surname in English text and in France (a middle name, "ANJALI
// VENKATESH RAO"); an ordinary word there ends the name, and German text keeps
// the pair.
TEST(UntitledNames, NamesInCapitalsWithAMiddleName) {
  struct C {
    std::string country, language, text, value;
  };
  for (const C& c : std::vector<C>{
           {"US", "en", "I, ANJALI VENKATESH RAO, residing at", "ANJALI VENKATESH RAO"},
           {"GB", "en", "made by AUGUSTINE MAURICE ELLERBY of Leeds", "AUGUSTINE MAURICE ELLERBY"},
           {"FR", "de", "Bailleur : MARIE CLAIRE KERBRAT, Brest", "MARIE CLAIRE KERBRAT"},
           {"GB", "en", "Director: ANNA SMITH LIMITED", "ANNA SMITH"},
           {"FR", "de", "Bailleur : JEAN DUPONT AVOCAT, Paris", "JEAN DUPONT"},
           {"GB", "en", "signed by Anna Smith RAO today", "Anna Smith"},
           {"DE", "de", "Vermieter: ANNA SCHMIDT MAIER, Köln", "ANNA SCHMIDT"},
       }) {
    countries::UseCountry country(c.country);
    core::CallContext call;
    call.text_language = c.language;
    const core::CallScope lang(call);
    Probe r;
    const std::string out = r("GAZETTEER_NAME", c.text);
    ASSERT_EQ(r.rec.calls.size(), 1u) << c.text << " -> " << out;
    EXPECT_EQ(r.only().value, c.value) << c.text;
  }
}

// A compass word before a capitalised word names a region or a state, and
// a name pair cut off before a hyphen and small letters is the first half of
// a compound word: neither is a person.
TEST(UntitledNames, RegionsAndCompoundWordsAreNoNames) {
  countries::UseCountry us("US");
  core::CallContext en;
  en.text_language = "en";
  const core::CallScope lang(en);
  struct C {
    std::string step, text, value;  // value "" = nothing recorded
  };
  for (const C& c : std::vector<C>{
           {"FULL_NAME", "new plants in South Carolina and Ohio", ""},
           {"FULL_NAME", "offices in North Dakota", ""},
           {"GAZETTEER_NAME", "mines in West Virginia closed", ""},
           {"FULL_NAME", "Battery: 20 V Max Li-ion, 1.5 Ah", ""},
           {"FULL_NAME", "the Amy Co-op store", ""},
           {"FULL_NAME", "signed by Sarah Hollis-Grant today", "Sarah Hollis-Grant"},
       }) {
    Probe r;
    const std::string out = r(c.step, c.text);
    if (c.value.empty()) {
      EXPECT_TRUE(r.rec.calls.empty()) << c.text << " -> " << out;
    } else {
      ASSERT_EQ(r.rec.calls.size(), 1u) << c.text << " -> " << out;
      EXPECT_EQ(r.only().value, c.value) << c.text;
    }
  }
}

// A nickname in quotes after the word that gives it, in each language, and
// in Turkish before the verb that gives it; a small article before it stays
// outside. "genannt" and "dit" give a nickname only right after a name the
// call found or a list knows, or after an unknown name set off by a comma:
// after a small word, or an unknown word without the comma, they are plain
// verbs; a name in quotes with no cue is none.
TEST(Nicknames, AfterTheCueOfEachLanguage) {
  struct C {
    const char* country;
    std::string text, value;  // value "" = nothing recorded
  };
  for (const C& c : std::vector<C>{
           {"DE", "Im Verein war Marek Becker, genannt „Mucki“, der Torwart.", "Mucki"},
           {"DE", "Wie oben genannt „Gustav“ hieß das Boot.", ""},
           {"US", "a neighbour known as 'Big Tam' came by", "Big Tam"},
           {"US", "his cousin, nicknamed \"Skip\", drove", "Skip"},
           {"FR", "Yanis Martin, dit « Nono », joue au foot", "Nono"},
           {"FR", "Il a dit « Bonjour » en partant.", ""},
           {"FR", "Zoltanek Brzęczyk, dit « Zozo », un inconnu", "Zozo"},
           {"FR", "Brzęczyk dit « Zozo » au téléphone", ""},
           {"ES", "un vecino al que llamaban «el Chato» vino", "Chato"},
           {"ES", "un hombre apodado «Pecas» la seguía", "Pecas"},
           {"TR", "köyde herkes ona 'Şiko' derdi", "Şiko"},
           {"TR", "\"Kara\" lakabıyla bilinen adam", "Kara"},
           {"DE", "Er sagte „Nein“ und ging.", ""},
       }) {
    countries::UseCountry country(c.country);
    Probe r;
    const std::string out = r("NICKNAME_AFTER_CUE", c.text);
    if (c.value.empty()) {
      EXPECT_TRUE(r.rec.calls.empty()) << c.text << " -> " << out;
    } else {
      ASSERT_EQ(r.rec.calls.size(), 1u) << c.text << " -> " << out;
      EXPECT_EQ(r.only().value, c.value) << c.text;
    }
  }
}

// A given name in no list right after a word for a relative, itself after an
// article or a possessive and at most one small adjective, in German,
// English and French. After the writer's possessive it is taken in any
// text; after an article or a third person's possessive only in a text that
// speaks as or to someone (a reference work tells of public figures'
// relatives so). An ordinary word there ("Mutter Erde") is no name, a name
// with a surname after it is left to the full-name rows.
TEST(UntitledNames, GivenNameAfterAWordForARelative) {
  struct C {
    const char* country;
    std::string text, value;  // value "" = nothing recorded
  };
  for (const C& c : std::vector<C>{
           {"DE", "Wir kennen den Sohn Tobek seit Jahren.", "Tobek"},
           {"DE", "Ich weiß, dass ihre jüngere Schwester Wanja nach Kiel zog.", "Wanja"},
           {"DE", "Wir danken der Mutter Erde für alles.", ""},
           {"GB", "We wrote to my mother, Zinovia, every week.", "Zinovia"},
           {"FR", "Je sais que son fils Rustam vit à Lyon.", "Rustam"},
           {"FR", "Hier, mon mari, Gaëtan, a appelé le médecin.", "Gaëtan"},
           {"FR", "Le poète écrit à son épouse Zabel avant sa mort.", ""},
           {"GB", "Mother Nature was kind.", ""},
           {"DE", "mein Mann Wilfried Sauer war dort", ""},
       }) {
    countries::UseCountry country(c.country);
    Probe r;
    r.ctx.voice_languages = {"de", "en", "fr"};
    const std::string out = r("NAME_AFTER_RELATION", c.text);
    if (c.value.empty()) {
      EXPECT_TRUE(r.rec.calls.empty()) << c.text << " -> " << out;
    } else {
      ASSERT_EQ(r.rec.calls.size(), 1u) << c.text << " -> " << out;
      EXPECT_EQ(r.only().value, c.value) << c.text;
    }
  }
}

// A double surname after a known given name stays whole where its second
// part is a common surname that is also a trade or a noun; a trade word
// after an abbreviation is no surname.
TEST(UntitledNames, DoubleSurnameWithATradeWordAsSecondPart) {
  De de;
  struct C {
    std::string text, value;  // value "" = nothing recorded
  };
  for (const C& c : std::vector<C>{
           {"Dann besucht Ines Karstedt-Meister ihn oft.", "Ines Karstedt-Meister"},
           {"Es kam Jan Lindqvist-Koch dazu.", "Jan Lindqvist-Koch"},
           {"Es kam Jan Kfz-Meister dazu.", ""},
       }) {
    Probe r;
    const std::string out = r("FULL_NAME", c.text);
    if (c.value.empty()) {
      EXPECT_TRUE(r.rec.calls.empty()) << c.text << " -> " << out;
    } else {
      ASSERT_EQ(r.rec.calls.size(), 1u) << c.text << " -> " << out;
      EXPECT_EQ(r.only().value, c.value) << c.text;
    }
  }
}

// Two name words that no list knows, right after a word for a relative (with
// or without a comma), are a full name in each language; without that word
// they are not.
TEST(UntitledNames, UnknownFullNameAfterAWordForARelative) {
  struct C {
    const char* country;
    std::string text, value;  // value "" = nothing recorded
  };
  for (const C& c : std::vector<C>{
           {"DE", "Sie lebte bei ihrer Mutter, Tsehay Gebrekidan, in Asmara.", "Tsehay Gebrekidan"},
           {"DE", "Damals kam Tsehay Gebrekidan nach Köln.", ""},
           {"GB", "I lived there with my partner, Quillon Arbery, until May.", "Quillon Arbery"},
           {"US", "His father Drexel Wimbury kept a farm.", "Drexel Wimbury"},
           {"FR", "Le week-end, sa tante, Ysolde Carmagnac, vient aider.", "Ysolde Carmagnac"},
           {"ES", "vivía con su hermana Yaritza Quiñónez en Cali", "Yaritza Quiñónez"},
       }) {
    countries::UseCountry country(c.country);
    Probe r;
    const std::string out = r("FULL_NAME", c.text);
    if (c.value.empty()) {
      EXPECT_TRUE(r.rec.calls.empty()) << c.text << " -> " << out;
    } else {
      ASSERT_EQ(r.rec.calls.size(), 1u) << c.text << " -> " << out;
      EXPECT_EQ(r.only().value, c.value) << c.text;
    }
  }
}

// French writes its nouns small, so three capitalised words after a known
// given name are one person there too; an ordinary French word in the
// third place is a firm or a shop, no surname.
TEST(UntitledNames, FrenchMiddleNames) {
  countries::UseCountry fr("FR");
  core::CallContext ctx;
  ctx.text_language = "fr";
  const core::CallScope lang(ctx);
  struct C {
    std::string text, value;  // value "" = nothing recorded
  };
  for (const C& c : std::vector<C>{
           {"- ch 5 client Lucas Ferreira Lopes a cassé la lampe", "Lucas Ferreira Lopes"},
           {"vu avec Marie Claire Dubreuil ce matin", "Marie Claire Dubreuil"},
           {"chez Pierre Martin Immobilier ce matin", ""},
       }) {
    Probe r;
    const std::string out = r("GIVEN2_PARTICLE_NAME", c.text);
    if (c.value.empty()) {
      EXPECT_TRUE(r.rec.calls.empty()) << c.text << " -> " << out;
    } else {
      ASSERT_EQ(r.rec.calls.size(), 1u) << c.text << " -> " << out;
      EXPECT_EQ(r.only().value, c.value) << c.text;
    }
  }
}

// After a German possessive "Frau" is the noun (wife), no form of address:
// the name after it is the value and the noun stays outside; without the
// possessive the form of address belongs to the value.
TEST(TitledNames, WifeAfterAPossessiveIsNoFormOfAddress) {
  De de;
  struct C {
    std::string text, value;
  };
  for (const C& c : std::vector<C>{
           {"ab oktober nimmt meine frau Jette die ersten monate", "Jette"},
           {"ich komme mit meiner Frau Ines Kranz", "Ines Kranz"},
           {"unsere Frau Wiebke kommt auch", "Wiebke"},
           {"Sehr geehrte Frau Ines Kranz,", "Frau Ines Kranz"},
       }) {
    Probe r;
    const std::string out = r("PERSON_TITLED", c.text);
    ASSERT_EQ(r.rec.calls.size(), 1u) << c.text << " -> " << out;
    EXPECT_EQ(r.only().value, c.value) << c.text;
  }
}

// A known given name and the initial of the surname stand for a person in
// chats, reviews and minutes of every language; an ordinary word before an
// initial is none, and a capitalised word after the initial makes it the
// middle initial of a full name, left to the full-name rows.
TEST(UntitledNames, GivenNameWithInitial) {
  struct C {
    std::string country, text, value;  // value "" = nothing recorded
  };
  for (const C& c : std::vector<C>{
           {"US", "great service, posted by Jenny K. on 3/4", "Jenny K."},
           {"GB", "thanks to Oliver T. at the desk", "Oliver T."},
           {"DE", "Viele Grüße, Jana W.", "Jana W."},
           {"FR", "vu avec Karim B. hier", "Karim B."},
           {"DE", "dazu Vitamin B. und Zink", ""},
           {"GB", "Plan B. was dropped", ""},
           {"US", "signed Jenny K. Morgan", ""},
       }) {
    countries::UseCountry country(c.country);
    Probe r;
    const std::string out = r("PERSON_GIVEN_INITIAL", c.text);
    if (c.value.empty()) {
      EXPECT_TRUE(r.rec.calls.empty()) << c.text << " -> " << out;
    } else {
      ASSERT_EQ(r.rec.calls.size(), 1u) << c.text << " -> " << out;
      EXPECT_EQ(r.only().value, c.value) << c.text;
    }
  }
}

TEST(UntitledNames, PlainThreeWordNamesStayOutsideEnglish) {
  De de;
  Probe r;
  EXPECT_EQ(r("GIVEN2_PARTICLE_NAME", "Anna Maria Schmidt kam"), "Anna Maria Schmidt kam");
  EXPECT_TRUE(r.rec.calls.empty());
}

TEST(UntitledNames, GazetteerConfidencesAndRejections) {
  De de;
  struct C {
    std::string text, value;
    double confidence;
  };
  for (const C& c : std::vector<C>{{"anna schmidt kam", "anna schmidt", 1.0},
                                   {"Anna schmidt kam", "Anna schmidt", 0.65},
                                   {"Anna MÜLLER kam", "Anna MÜLLER", 0.65},
                                   {"Anna Schmidt kam", "Anna Schmidt", 1.0},
                                   {"Anna IBAN DE12", "Anna", 1.0},
                                   // a hyphenated given name, also cut short, is one value
                                   {"Mre Jan-L", "Jan-L", 1.0},
                                   {"mit Jan-Luc kam", "Jan-Luc", 1.0},
                                   {"Jan-Luc Martin kam", "Jan-Luc Martin", 1.0}}) {
    Probe r;
    r.ctx.lower_case_text = text_in_lower_case(u(c.text));
    r("GAZETTEER_NAME", c.text);
    EXPECT_EQ(r.only().value, c.value) << c.text;
    EXPECT_DOUBLE_EQ(r.only().args.confidence, c.confidence) << c.text;
  }
  {
    Probe r;
    EXPECT_EQ(r("GAZETTEER_NAME", "Anna kommt morgen"), "__KQ_P_1__ kommt morgen");
    EXPECT_TRUE(r.ctx.verb_rejected_candidates.empty());
    r("GAZETTEER_NAME", "Peter gearbeitet hat");
    EXPECT_TRUE(r.ctx.verb_rejected_candidates.count(U"gearbeitet"));
  }
  {
    Probe r;
    EXPECT_EQ(r("GAZETTEER_NAME", "Mercedes Benz"), "Mercedes Benz");
    EXPECT_EQ(r("GAZETTEER_NAME", "Mercedes-Benz"), "Mercedes-Benz");
    EXPECT_TRUE(r.rec.calls.empty());
  }
  {
    Probe r;  // beside a keep marker the surrogate is one word too
    r("GAZETTEER_NAME", "__KQ_KEEP_1__ Anna");
    EXPECT_TRUE(r.only().args.single_word);
  }
}

TEST(SingleWords, ContextVerbAggressiveEchoLearned) {
  De de;
  {
    Probe r;
    EXPECT_EQ(r("SINGLE_NAME_AFTER_CTX", "Treffen mit Kowalczyk"), "Treffen mit Kowalczyk");
    EXPECT_TRUE(r.ctx.rejected_candidates.count(U"Kowalczyk"));
    EXPECT_TRUE(r.ctx.candidate_flags.count(U"Kowalczyk"));
  }
  {
    Probe r;
    r.parts = {U"Kowalczyk"};
    EXPECT_EQ(r("SINGLE_NAME_AFTER_CTX", "Treffen mit Kowalczyks Team"), "Treffen mit __KQ_P_1__ Team");
    EXPECT_EQ(r.only().value, "Kowalczyks");
    EXPECT_EQ(r.only().args.source, "genitive");
    EXPECT_EQ(r.only().args.position, 8);  // the start of the whole match
    EXPECT_DOUBLE_EQ(r.only().args.confidence, 0.65);
  }
  {
    Probe r;
    EXPECT_EQ(r("SINGLE_NAME_BEFORE_VERB", "Kowalczyk schuldet mir Geld"), "__KQ_P_1__ schuldet mir Geld");
    EXPECT_DOUBLE_EQ(r.only().args.confidence, 0.62);
  }
  {
    // The aggressive row runs only after a change record.
    Recorder rec;
    const std::string out = run("Kowalczyk war da.", {"standard"}, rec);
    EXPECT_EQ(out, "Kowalczyk war da.");
  }
  {
    Probe r;
    r.parts = {U"Müller"};
    r.ctx.fake_mode = true;
    r.ctx.mint_alias = [](std::u32string_view, bool) { return std::optional<std::u32string>(U"Schulz"); };
    EXPECT_EQ(r("SINGLE_NAME_CAPS_ECHO", "MÜLLER-SCHMIDT"), "__KQ_P_1__-SCHMIDT");
    EXPECT_EQ(r.only().value, "MÜLLER");
    EXPECT_EQ(s8(r.only().args.fixed_fake.value()), "SCHULZ");
    EXPECT_EQ(r.only().args.source, "caps_echo");
  }
  {
    lexicon::LexiconContext lc;
    auto names = std::make_shared<lexicon::WordSet>(lexicon::WordSet{lexicon::canon(U"kowalczyk")});
    lc.learned_names = [names] { return std::shared_ptr<const lexicon::WordSet>(names); };
    lexicon::install_lexicon_context(lc);
    Probe r;
    EXPECT_EQ(r("LEARNED_NAME_BARE_ANY_CASE", "kowalczyk kam"), "__KQ_P_1__ kam");
    EXPECT_EQ(r.only().args.source, "learned_name_bare");
    lexicon::reset_lexicon_context();
  }
  {
    Probe r;
    EXPECT_EQ(r("PROJECT", "Projekt  Phoenix 2"), "Projekt __KQ_PROJ_1__");
    EXPECT_EQ(r.only().value, "Phoenix 2");
  }
}

TEST(SurnameCommaGiven, RepeatOfTheSurnameStaysOutOfTheValue) {
  De de;
  {
    Probe r;
    EXPECT_EQ(r("SURNAME_COMMA_GIVEN", "Schulz, Tomas Schulz"), "__KQ_P_1__ Schulz");
    EXPECT_EQ(r.only().value, "Tomas Schulz");
  }
  {
    Probe r;  // a second given name is still part of the value
    EXPECT_EQ(r("SURNAME_COMMA_GIVEN", "Schulz, Tomas Maria"), "__KQ_P_1__");
    EXPECT_EQ(r.only().value, "Tomas Maria Schulz");
  }
}

// Whole names through the anonymisation call, one session for the texts of
// a row: no word of the real name may stay in any output, and the tripwire
// must find nothing in them.
TEST(PersonNamesEndToEnd, NoRealPartStays) {
  struct Case {
    std::vector<std::u32string> texts;
    std::vector<std::u32string> real_words;
  };
  const Case cases[] = {
      {{U"SABINE VAN DEN BERG"}, {U"SABINE", U"BERG"}},
      {{U"Sabine van den Berg"}, {U"Sabine", U"Berg"}},
      {{U"SABINE VON DER HEIDE"}, {U"SABINE", U"HEIDE"}},
      {{U"Klaus Neumann"}, {U"Klaus", U"Neumann"}},
      {{U"Herr Lindner", U"Lindner kam"}, {U"Lindner"}},
      {{U"Herr Lindner", U"Herr Lindner R"}, {U"Lindner"}},
      {{U"Klaus Neumann", U"K. Neumann"}, {U"Neumann"}},
      {{U"Klaus Neumann", U"neumann kam"}, {U"neumann"}},
      // multi-part names, and their parts named again alone
      {{U"Unser Mandant Mohammed bin Khalid Al-Farsi hat gekauft.", U"Herr Al-Farsi zahlt."},
       {U"Mohammed", U"Khalid", U"Al-Farsi"}},
      {{U"Sehr geehrte Frau Ana Luísa da Costa e Silva,", U"Frau da Costa e Silva zahlt."},
       {U"Luísa", U"Costa", U"Silva"}},
  };
  countries::UseCountry de("DE");
  for (const char* mode : {"fake", "token"}) {
    for (const auto& c : cases) {
      session::Session s;
      AnonymizeOptions o;
      o.mode = session::parse_mode(mode);
      for (const auto& text : c.texts) {
        SCOPED_TRACE(s8(text) + " / " + mode);
        const auto r = anonymize(text, &s, o);
        for (const auto& w : c.real_words) {
          const auto at = r.text.find(w);
          const bool whole = at != std::u32string::npos &&
                             (at == 0 || !core::is_word_char(r.text[at - 1])) &&
                             (at + w.size() == r.text.size() || !core::is_word_char(r.text[at + w.size()]));
          EXPECT_FALSE(whole) << s8(w) << " in " << s8(r.text);
        }
        EXPECT_TRUE(find_leaks(r.text, &s).empty()) << s8(r.text);
      }
    }
  }
}

}  // namespace
