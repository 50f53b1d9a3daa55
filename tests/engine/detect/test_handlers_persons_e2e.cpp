// Person and company names end to end through the anonymisation call: which
// real values get a change record under which category, and what stays in
// the text, for German, English, French and Spanish texts. Token mode keeps
// the surrogates independent of the generators; the context boost is off so
// that the confidences the handlers pass are the ones recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "kestravane/core/unicode.h"

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "kestravane/engine/surrogate/mirror_data.h"

using namespace kestravane;
using namespace kestravane::engine;

namespace {

const std::vector<std::string> kStandard = {"standard"};
const std::vector<std::string> kLawyer = {"standard", "lawyer"};
const std::vector<std::string> kHealth = {"standard", "health"};
const std::vector<std::string> kSpain = {"standard", "es"};

session::AnonymizeResult run(const std::string& country, const std::vector<std::string>& groups,
                             const std::string& text, const std::string& mode = "token") {
  countries::UseCountry use(country);
  AnonymizeOptions o;
  o.mode = session::parse_mode(mode);
  o.pattern_groups = groups;
  o.context_boost_enabled = false;
  return anonymize(core::to_u32(text), nullptr, o);  // the result holds the new session
}

std::vector<std::string> categories_of(const session::AnonymizeResult& r, const std::string& real) {
  std::vector<std::string> out;
  for (const auto& c : r.changes)
    if (core::to_utf8(c.real) == real) out.push_back(c.category_key);
  return out;
}

std::string dump(const session::AnonymizeResult& r) {
  std::string out = core::to_utf8(r.text) + "  {";
  for (const auto& c : r.changes) out += core::to_utf8(c.real) + ":" + c.category_key + "; ";
  return out + "}";
}

struct Case {
  std::string country;
  std::vector<std::string> groups;
  std::string text;
  std::string real;      // the value looked for among the change records
  std::string category;  // its category
  bool replaced;
  std::string kept = "";  // text that must still stand in the output
};

void check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    const auto r = run(c.country, c.groups, c.text);
    const auto cats = categories_of(r, c.real);
    const bool got = std::find(cats.begin(), cats.end(), c.category) != cats.end();
    EXPECT_EQ(got, c.replaced) << "[" << c.country << "] " << c.text << " -> " << dump(r);
    if (!c.kept.empty()) {
      EXPECT_NE(core::to_utf8(r.text).find(c.kept), std::string::npos) << c.text << " -> " << dump(r);
    }
  }
}

// One listed edge case of the name and company rows, run through the whole
// call: the value looked for among the change records, what must still
// stand in the output and what must not, and whether the value went to the
// review flags (the confidence the handler passed is below 0.7).
struct Edge {
  std::string country;
  std::vector<std::string> groups;
  std::string text;
  std::string real;
  std::string category;
  bool replaced;
  std::vector<std::string> kept = {};
  std::vector<std::string> absent = {};
  std::optional<bool> flagged = std::nullopt;
  std::string role_evidence = "";  // a one-word name recorded as standing after a role word
  std::string mode = "token";
};

void check_edges(const std::vector<Edge>& cases) {
  for (const auto& c : cases) {
    const auto r = run(c.country, c.groups, c.text, c.mode);
    const std::string out = core::to_utf8(r.text);
    const session::ChangeRecord* rec = nullptr;
    for (const auto& ch : r.changes)
      if (core::to_utf8(ch.real) == c.real && ch.category_key == c.category) rec = &ch;
    EXPECT_EQ(rec != nullptr, c.replaced) << "[" << c.country << "] " << c.text << " -> " << dump(r);
    for (const auto& k : c.kept) EXPECT_NE(out.find(k), std::string::npos) << c.text << " keeps '" << k << "' -> " << dump(r);
    for (const auto& a : c.absent) EXPECT_EQ(out.find(a), std::string::npos) << c.text << " drops '" << a << "' -> " << dump(r);
    if (rec && c.flagged) {
      EXPECT_EQ(rec->flagged, *c.flagged) << c.text << " -> " << dump(r);
    }
    if (!c.role_evidence.empty()) {
      const auto& ev = r.session.role_title_evidence;
      EXPECT_NE(std::find(ev.begin(), ev.end(), core::to_u32(c.role_evidence)), ev.end()) << c.text;
    }
  }
}

TEST(EdgeCasesE2E, TitledNameResolution) {
  check_edges({
      {"DE", kStandard, "Herr Dr. Müllers Antrag wurde abgelehnt.", "Herr Dr. Müller", "P", true, {"s Antrag"}, {}, false},
      {"DE", kStandard, "Bitte Herrn Müller von der Stadt fragen.", "Herrn Müller", "P", true, {" von der Stadt"}},
      {"DE", kStandard, "AN HERR DR. MÜLLER, bitte", "HERR DR. MÜLLER", "P", true, {}, {"MÜLLER"}, true},
      // the only name word is blocked (a weekday) and stays in the value
      {"DE", kStandard, "Sehr geehrte Frau Sonntag, danke.", "Frau Sonntag", "P", true, {}, {"Sonntag"}},
      {"DE", kLawyer, "Kläger: Müller, Hans Peter\n", "Hans Peter Müller", "P", true, {"Kläger: "}},
      {"DE", kLawyer, "Kläger: Müller, Hans, Berlin\n", "Hans Müller", "P", true, {", Berlin"}},
      {"DE", kLawyer, "Kläger: Richter, Hans\n", "Hans Richter", "P", true},
  });
}

TEST(EdgeCasesE2E, TitledAndLabelledNames) {
  check_edges({
      {"DE", kStandard, "Frau Rechtsanwältin Meier hat geschrieben.", "Meier", "P", true, {"Frau Rechtsanwältin "},
       {"Meier"}, false, "Meier"},
      {"DE", kStandard, "Ich danke Herrn Kollegen Schmidt für den Hinweis.", "Schmidt", "P", true,
       {"Herrn Kollegen "}, {"Schmidt"}, false, "Schmidt"},
      {"DE", kStandard, "AN HERR DR. MÜLLER, bitte", "HERR DR. MÜLLER", "P", true, {}, {}, true},
      {"DE", kStandard, "Herr Müller. IBAN folgt.", "Herr Müller", "P", true, {". IBAN"}, {}, false},
      {"DE", kStandard, "Dr. Müllers Anwalt schrieb.", "Dr. Müller", "P", true, {"s Anwalt"}},
      {"DE", kStandard, "Das ist das Gutachten von Dr. Müllers", "Dr. Müllers", "P", true},
      {"DE", kStandard, "Rechtsanwalt Meier Kanzlei ist zu.", "Meier", "P", true, {"Rechtsanwalt ", " Kanzlei"},
       {"Meier"}, false, "Meier"},
      {"DE", kStandard, "Rechtsanwalt Meier Kanzlei ist zu.", "Meier Kanzlei", "P", false},
      {"DE", kStandard, "Rechtsanwalt Meier Kanzlei ist zu.", "Meier", "P", true, {"Rechtsanwalt ", " Kanzlei ist zu."},
       {"Meier"}, false, "Meier", "fake"},
      {"DE", kStandard, "Kunde: Anna Weber Rechnung anbei", "Anna Weber", "P", true, {"Kunde: ", " Rechnung anbei"}},
      {"DE", kStandard, "Rechtsanwalt Max. 3 Stunden", "Max", "P", false, {"Rechtsanwalt Max. 3"}},
      {"DE", kStandard, "Name: Buchhaltung", "Buchhaltung", "P", false, {"Name: Buchhaltung"}},
      {"DE", kLawyer, "Kläger: Müller, Hans\n", "Hans Müller", "P", true, {"Kläger: "}, {"Müller"}},
      {"DE", kLawyer, "Kläger: Müller\n", "Müller", "P", true, {"Kläger: "}, {}, true},
      {"DE", kLawyer, "Wir sahen Müller, Hans gestern.", "Hans Müller", "P", false},
      {"DE", kLawyer, "Müller, Hans\nist geladen.", "Hans Müller", "P", true},
      {"DE", kLawyer, "| Müller, Hans | Berlin |", "Hans Müller", "P", true},
      {"DE", kLawyer, "Jörg Kowalczyk, Musterstraße 1, 10115 Berlin\n", "Jörg Kowalczyk", "P", true},
      {"DE", kLawyer, "Jörg Kowalczyk\n– Kläger –\n", "Jörg Kowalczyk", "P", true, {"– Kläger –"}, {}, false},
      {"DE", kLawyer, "Jörg Kowalczyk\n– Klägerin –\n", "Jörg Kowalczyk", "P", true, {"– Klägerin –"}, {}, false},
      {"DE", kStandard, "Hablé con José García López ayer.", "José García López", "P", false},
      {"ES", kSpain, "Hablé con Don José García López ayer.", "Don José García López", "P", true},
  });
}

TEST(EdgeCasesE2E, SurnameFirstInFakeMode) {
  const auto r = run("DE", kLawyer, "Kläger: Müller, Hans\n", "fake");
  // the written form is the value; the canonical name gets the persona
  EXPECT_EQ(categories_of(r, "Müller, Hans"), std::vector<std::string>{"P"}) << dump(r);
  EXPECT_TRUE(r.session.persona_map.count(U"Hans Müller")) << dump(r);
  const std::string out = core::to_utf8(r.text);
  EXPECT_EQ(out.find("Müller"), std::string::npos) << dump(r);
  // surrogate surname, comma, surrogate given name
  const auto comma = out.find(", ");
  ASSERT_NE(comma, std::string::npos) << dump(r);
  EXPECT_EQ(out.rfind("Kläger: ", 0), 0u) << dump(r);
}

TEST(EdgeCasesE2E, UntitledNames) {
  check_edges({
      {"DE", kStandard, "Sie fährt einen Mercedes Benz.", "Mercedes", "P", false},
      {"DE", kStandard, "Sie fährt einen Mercedes-Benz.", "Mercedes", "P", false},
      {"DE", kStandard, "Sie fährt einen Mercedes benz.", "Mercedes", "P", false},
      {"DE", kStandard, "Ich fahre mit Mercedes nach Hause.", "Mercedes", "P", true},
      {"DE", kStandard, "Der Zeuge Hans Müller sagte aus.", "Hans Müller", "P", true, {"Zeuge "}},
      {"DE", kStandard, "Der Zeuge Kowalczyk sagte aus.", "Kowalczyk", "P", true, {"Zeuge "}, {}, false},
      {"DE", kStandard, "Anna kommt morgen.", "Anna", "P", true, {"kommt morgen"}},
      {"DE", kStandard, "termin mit anna schmidt morgen", "anna schmidt", "P", true, {}, {}, false},
      {"DE", kStandard, "Termin mit Anna schmidt morgen", "Anna schmidt", "P", true, {}, {}, true},
      {"DE", kStandard, "Termin mit Anna MÜLLER.", "Anna MÜLLER", "P", true, {}, {}, true},
      {"DE", kStandard, "Anna IBAN DE12", "Anna", "P", true, {"IBAN"}},
      {"DE", kStandard, "Ich sprach mit Kowalczyk darüber.", "Kowalczyk", "P", false},
      {"DE", kStandard, "Ich sprach mit Anna darüber.", "Anna", "P", true},
  });
}

TEST(EdgeCasesE2E, CompanyNames) {
  check_edges({
      {"DE", kStandard, "Herrn Dr. Hans Meier, Müller Bau GmbH, Berlin", "Müller Bau GmbH", "FIRMA", true},
      {"DE", kStandard, "Herrn Dr. Hans Meier, Müller Bau GmbH, Berlin", "Hans Meier", "FIRMA", false},
      {"DE", kStandard, "Die Müller GmbH hat geliefert.", "Müller GmbH", "FIRMA", true, {"Die "}},
      {"DE", kStandard, "Wir sind bei der Müller GmbH.", "Müller GmbH", "FIRMA", true, {"bei der "}},
      {"DE", kStandard, "Ihre GmbH ist gut.", "Ihre GmbH", "FIRMA", false},
      {"DE", kStandard, "Das ist eine GmbH mit Sitz.", "eine GmbH", "FIRMA", false},
      {"DE", kStandard, "Rechnung der Müller GmbH & Co. KG liegt vor.", "Müller GmbH & Co. KG", "FIRMA", true},
      {"DE", kStandard, "Die Firma Müller GmbH zahlt.", "Müller GmbH", "FIRMA", true, {"Firma "}},
      {"DE", kLawyer, "die Klage der Müller GmbHs war erfolglos", "Müller GmbH", "FIRMA", true, {"s war"}},
      {"DE", kStandard, "Die KMS Bau liefert morgen.", "KMS Bau", "FIRMA", true},
      {"DE", kStandard, "Die BGH Service liefert morgen.", "BGH Service", "FIRMA", false},
      {"DE", kHealth, "Arbeitgeber: Müller Bau GmbH Am Markt 5", "Müller Bau GmbH", "AGEB", true},
      {"DE", kHealth, "Arbeitgeber: Keine", "Keine", "AGEB", false},
      {"DE", kHealth, "Arbeitgeber: K.A.", "K.A.", "AGEB", false},
      {"DE", kHealth, "Arbeitgeber: N.N.", "N.N.", "AGEB", false},
      {"DE", kHealth, "Arbeitgeber: Dr. Hans Meier Praxis", "Praxis", "AGEB", true},
      {"DE", kHealth, "Arbeitgeber: Müller, Köln", "Müller", "AGEB", true, {", Köln"}},
      // the title before the firm's first word belongs to a person
      {"DE", kStandard, "Wir schreiben an Dr. Meier Bau GmbH wegen der Rechnung.", "Meier Bau GmbH", "FIRMA", false},
  });
}

TEST(EdgeCasesE2E, CompanyShortFormsInFakeMode) {
  const auto r = run("DE", kStandard,
                     "Die Brenner Bau GmbH hat geliefert. BRENNER schickt die Rechnung. Brenners Lager brennt. "
                     "Herr Brenner ruft an.",
                     "fake");
  const std::string out = core::to_utf8(r.text);
  ASSERT_TRUE(r.session.org_map.count(U"brenner bau")) << dump(r);
  const std::string core_name = core::to_utf8(r.session.org_map.at(U"brenner bau"));
  EXPECT_NE(out.find(core::to_utf8(core::upper(core::to_u32(core_name))) + " schickt"), std::string::npos) << dump(r);
  EXPECT_NE(out.find(core_name + "s Lager"), std::string::npos) << dump(r);
  EXPECT_EQ(categories_of(r, "Herr Brenner"), std::vector<std::string>{"P"}) << dump(r);
  // a company core that is an ambiguous surname gets no short form
  const auto r2 = run("DE", kStandard, "Die Richter Bau GmbH hat geliefert. RICHTER schickt die Rechnung.", "fake");
  EXPECT_TRUE(categories_of(r2, "RICHTER").empty()) << dump(r2);
}

TEST(EdgeCasesE2E, ReleasedCompanyBecomesAKeepMarker) {
  countries::UseCountry use("DE");
  session::Session s;
  AnonymizeOptions o;
  o.mode = session::Mode::token;
  o.pattern_groups = kStandard;
  o.context_boost_enabled = false;
  o.learned_patterns.push_back(LearnedEntry{"1", "SUPPRESS_VALUE", U"Müller GmbH", U""});
  const auto r = anonymize(core::to_u32("Die Müller GmbH hat geliefert."), &s, o);
  EXPECT_TRUE(categories_of(r, "Müller GmbH").empty()) << dump(r);
  EXPECT_NE(core::to_utf8(r.text).find("Müller GmbH"), std::string::npos) << dump(r);
}

TEST(PersonNamesE2E, TitledAndLabelledGerman) {
  check({
      {"DE", kStandard, "Sehr geehrte Frau Dr. Anna Schmidt, vielen Dank.", "Frau Dr. Anna Schmidt", "P", true},
      {"DE", kStandard, "Herr Dr. Müllers Antrag wurde abgelehnt.", "Herr Dr. Müller", "P", true, "s Antrag"},
      {"DE", kStandard, "AN HERR DR. MÜLLER, bitte", "HERR DR. MÜLLER", "P", true},
      {"DE", kStandard, "Frau Rechtsanwältin Meier hat geschrieben.", "Meier", "P", true, "Frau Rechtsanwältin "},
      {"DE", kStandard, "Bitte an Herrn Steuerberater Kowalczyk weiterleiten.", "Kowalczyk", "P", true,
       "Herrn Steuerberater "},
      {"DE", kStandard, "Der Steuerberater Meier Kanzlei ist zu.", "Meier", "P", true, "Kanzlei"},
      {"DE", kStandard, "Name: Buchhaltung", "Buchhaltung", "P", false},
      {"DE", kStandard, "Mandant: Weber hat angerufen.", "Weber", "P", true, "Mandant: "},
  });
}

// Names whose letters carry stacked marks (Vietnamese) or dots below
// (transliterations) are read after a title like any other name, whole and
// not cut at the first such letter.
TEST(PersonNamesE2E, NamesWithLettersOfTheLatinExtendedAdditionalBlock) {
  check({
      {"DE", kStandard, "Sehr geehrte Frau Phạm Thị Hương, anbei die Unterlagen.", "Frau Phạm Thị Hương", "P", true},
      {"DE", kStandard, "Vermieter ist Herr Đặng Quốc Tuấn aus Leipzig.", "Herr Đặng Quốc Tuấn", "P", true,
       " aus Leipzig"},
      {"DE", kStandard, "Die Patientin Frau Võ Ngọc Ánh wurde entlassen.", "Frau Võ Ngọc Ánh", "P", true},
      {"DE", kStandard, "Rückfrage an Herrn Ṣāliḥ Haddad.", "Herrn Ṣāliḥ Haddad", "P", true},
      {"GB", kStandard, "Dear Mr Huỳnh Bảo, thank you.", "Mr Huỳnh Bảo", "P", true},
  });
}

// A relative addressed by the family word and the given name: the given
// name is the value and the family word stays in the text, so the name is
// also found where it stands alone; an ordinary word after the family word
// and the family word in a compound are no name.
TEST(PersonNamesE2E, RelativeAddressedByTheFamilyWord) {
  check({
      {"DE", kStandard, "Liebe Oma Wiesława,\nwir sind gut angekommen.", "Wiesława", "P", true, "Liebe Oma "},
      {"DE", kStandard, "Wir wohnen bei Tante Oluwaseun in der Altstadt.", "Oluwaseun", "P", true,
       "bei Tante "},
      {"DE", kStandard, "Onkel Miroslav holt uns am Bahnhof ab.", "Miroslav", "P", true, "Onkel "},
      {"DE", kStandard, "[07.03.25, 18:31] Opa Gerd: bin da", "Gerd", "P", true, "Opa "},
      {"DE", kStandard, "Oma Kuchen backt jeden Sonntag.", "Kuchen", "P", false},
      {"DE", kStandard, "Der Tante-Emma-Laden an der Ecke hat zu.", "Emma", "P", false},
  });
  // The name alone after its first mention is the same person's.
  const auto r = run("DE", kStandard, "Liebe Tante Oluwaseun,\nOluwaseun, wann kommst du?");
  EXPECT_EQ(core::to_utf8(r.text).find("Oluwaseun"), std::string::npos) << dump(r);
}

// A degree with the kind of school in brackets after it is one title with
// it: the name after it is read as titled, the degree and its bracket stay
// in the value.
TEST(PersonNamesE2E, DegreeWithItsSchoolInBrackets) {
  check({
      {"DE", kStandard, "Gutachter: Dipl.-Ing. (FH) Konstantin Adeyemi, öffentlich bestellt.",
       "Dipl.-Ing. (FH) Konstantin Adeyemi", "P", true, ", öffentlich bestellt"},
      {"DE", kStandard, "Bearbeitet von Frau Dipl.-Ing. (TU) Mirela Constantinescu.",
       "Frau Dipl.-Ing. (TU) Mirela Constantinescu", "P", true},
      {"DE", kStandard, "Unterschrift: Dipl.-Ing. (FH) K. Adeyemi", "Dipl.-Ing. (FH) K. Adeyemi", "P", true},
  });
}

TEST(PersonNamesE2E, LegalLayouts) {
  check({
      {"DE", kLawyer, "Kläger: Müller, Hans\n", "Hans Müller", "P", true, "Kläger: "},
      {"DE", kLawyer, "Kläger: Kowalczyk\n", "Kowalczyk", "P", true},
      {"DE", kLawyer, "| Müller, Hans | Berlin |", "Hans Müller", "P", true},
      {"DE", kLawyer, "Wir sahen Müller, Hans gestern.", "Hans Müller", "P", false},
      {"DE", kLawyer, "Hans Müller\n– Kläger –\n", "Hans Müller", "P", true, "– Kläger –"},
  });
}

TEST(PersonNamesE2E, UntitledGerman) {
  check({
      {"DE", kStandard, "Gestern hat Anna Schmidt angerufen.", "Anna Schmidt", "P", true},
      {"DE", kStandard, "Anna kommt morgen.", "Anna", "P", true, "kommt morgen"},
      {"DE", kStandard, "Sie fährt einen Mercedes Benz.", "Mercedes", "P", false},
      {"DE", kStandard, "Sie fährt einen Mercedes-Benz.", "Mercedes", "P", false},
      {"DE", kStandard, "Termin mit Anna MÜLLER.", "Anna MÜLLER", "P", true},
      {"DE", kStandard, "Anna IBAN DE12", "Anna", "P", true, "IBAN"},
      {"DE", kStandard, "Das Gutachten stammt von Hans Peter von der Heide.", "Hans Peter von der Heide", "P", true},
      {"DE", kStandard, "Projekt Phoenix startet.", "Phoenix", "PROJ", true, "Projekt "},
  });
}

TEST(PersonNamesE2E, EnglishFrenchSpanish) {
  check({
      {"GB", kStandard, "Dear Mr. John Smith, thank you.", "Mr. John Smith", "P", true},
      {"US", kStandard, "The memo was signed by John F. Kennedy yesterday.", "John F. Kennedy", "P", true},
      {"FR", kStandard, "Bonjour Madame Claire Dubois,", "Madame Claire Dubois", "P", true},
      {"ES", kSpain, "Hablé con José García López ayer.", "José García López", "P", true},
      {"DE", kSpain, "Hablé con José García López ayer.", "José García López", "P", false},
  });
}

// A Spanish given name before a word in small letters in a capitalised
// text: the word is the sentence's verb or noun, the name stands alone.
TEST(PersonNamesE2E, SpanishGivenNameBeforeAVerb) {
  check({
      {"ES", kSpain, "Notas:\n- Marta cierra el informe Q1\n- Óscar revisa el stock", "Marta", "P", true},
      {"ES", kSpain, "Notas:\n- Marta cierra el informe Q1\n- Óscar revisa el stock", "Marta cierra", "P", false},
      {"ES", kSpain, "Nota del tutor: Hugo tiene 4 faltas sin justificar.", "Hugo tiene", "P", false},
      {"ES", kSpain, "Nota del tutor: Hugo tiene 4 faltas sin justificar.", "Hugo", "P", true},
  });
}

// Spanish devotional given names are nouns too: before a surname they open
// a person's name; the noun in a sentence stays.
TEST(PersonNamesE2E, SpanishDevotionalGivenNames) {
  check({
      {"ES", kSpain, "Hola, soy Encarnación Villalta, llamo por la factura.", "Encarnación Villalta", "P", true},
      {"ES", kSpain, "Usuario afectado: Inmaculada Zubiría Olano (extensión 12)", "Inmaculada Zubiría Olano", "P", true},
      {"ES", kSpain, "Los remedios caseros no sustituyen al médico.", "remedios", "P", false},
  });
}

// The speakers of an exported chat stand behind a time stamp: rare names,
// nicknames and pet forms of given names, in small letters, with an initial
// or an emoji; ordinary words,
// pronouns, relatives and the programs of a log are no speakers.
TEST(PersonNamesE2E, SpeakersOfAnExportedChat) {
  const std::vector<std::string> kTurkey = {"standard", "tr"};
  const std::string es = "[03/03/25, 21:10:05] Yeyo: mañana no puedo\n[03/03/25, 21:11:48] Txus 🚲: yo voy\n"
                         "[03/03/25, 21:12:02] Yeyo: vale\n[03/03/25, 21:12:30] yo: gracias";
  const std::string de = "[14:02] fidu: wer holt die kiste?\n[14:03] fidu: ich hab schicht\n[14:05] quabo w: ich";
  const std::string tr = "[05.05.2025 20:13] arcan: ben getiririm\n[05.05.2025 20:14] Annem: tamam\n"
                         "[05.05.2025 20:19] arcan: peki\n[05.05.2025 20:20] ben: olur\n[05.05.2025 20:21] Nurdan: tamam";
  const std::string fr = "05/03/2025, 21:04 - Kév: t'as le code ?\n05/03/2025, 21:05 - Maëlle: oui\n"
                         "05/03/2025, 21:06 - Kév: merci";
  const std::string pet = "[07:55] Steffi: bin gleich da\n[07:56] Jonte: ok, parkplatz hinten\n[07:58] Steffi: danke";
  const std::string log = "[2025-03-04 08:15:01] cron: start\n[2025-03-04 08:15:09] apt: upgrade\n"
                          "[2025-03-04 08:16:01] cron: done";
  check({
      {"ES", kSpain, es, "Yeyo", "P", true},
      {"ES", kSpain, es, "Txus", "P", true, "🚲:"},
      {"ES", kSpain, es, "yo", "P", false},
      {"DE", kStandard, de, "fidu", "P", true},
      {"DE", kStandard, de, "quabo w", "P", true},
      {"TR", kTurkey, tr, "arcan", "P", true},
      {"TR", kTurkey, tr, "Annem", "P", false},
      {"TR", kTurkey, tr, "ben", "P", false},
      {"FR", kStandard, fr, "Kév", "P", true},
      // a pet form of a given name that a dictionary also lists is still a
      // speaker, and the other speaker of the chat with it
      {"DE", kStandard, pet, "Steffi", "P", true},
      {"DE", kStandard, pet, "Jonte", "P", true},
      {"DE", kStandard, log, "cron", "P", false},
      {"DE", kStandard, log, "apt", "P", false},
      // without a time stamp a word in small letters opens no chat line
      {"DE", kStandard, "fidu: hallo\nquabo: na\nfidu: gut", "fidu", "P", false},
  });
}

// A note names a party by the file or matter that carries its name, and a
// client or colleague by a short form ("Akte", "in Sachen", "Mdt.", "Koll.",
// "Kollegen"): the surname after it is a person, written small in a note in
// small letters, with the given name of the list form; an ordinary word, a
// role or a verb after the word is none, and a full name after it is read
// whole.
TEST(PersonNamesE2E, SurnameAfterAFileOrMatterWord) {
  const std::string list = "Rückruf: Mdt. Przybilla, Gernot – Termin verschieben";
  check({
      {"DE", kLawyer, "- Akte Wendrich: Kostennote noch offen", "Wendrich", "P", true},
      {"DE", kLawyer, "Termin morgen 10 Uhr (Sache Ohlmeier-Brandt)", "Ohlmeier-Brandt", "P", true},
      {"DE", kLawyer, "Schriftsatz in Sachen Reichenbacher gegen Stadtwerke fertig.", "Reichenbacher", "P", true},
      {"DE", kStandard, "Bitte die Belege vom Kollegen Szczepaniak nachreichen.", "Szczepaniak", "P", true},
      {"DE", kLawyer, list, "Gernot Przybilla", "P", true, "Mdt. PERSON_001 – Termin"},
      {"DE", kLawyer, "bin im termin, ruf bitte mdt. wendrich zurück", "wendrich", "P", true},
      {"DE", kLawyer, "entwurf an Koll. ohlmeier schicken", "ohlmeier", "P", true},
      {"DE", kLawyer, "In Sachen Datenschutz gibt es nichts Neues.", "Datenschutz", "P", false},
      {"DE", kLawyer, "Akte Mandant anlegen und scannen.", "Mandant", "P", false},
      {"DE", kLawyer, "mdt. ruft morgen wieder an", "ruft", "P", false},
      {"DE", kLawyer, "Mdt. Gerlinde Przybilla ruft an.", "Gerlinde Przybilla", "P", true},
      {"DE", kLawyer, "Mdt. Gerlinde Przybilla ruft an.", "Gerlinde", "P", false},
  });
}

// A form's column of labels is no dialogue: a one-word label that comes
// back ("Adresi:" under each party) is no speaker where labels of several
// words or with numbers stand beside it. A dialogue without stamps keeps
// its speakers.
TEST(PersonNamesE2E, LabelsOfAFormAreNoSpeakers) {
  const std::vector<std::string> kTurkey = {"standard", "tr"};
  const std::string form = "KİRAYA VEREN\nAdı Soyadı: Nebahat Sezgin\nT.C. Kimlik No: 10000000146\n"
                           "Adresi: Karşıyaka İzmir\nİletişim Bilgisi: e-posta\n\nKİRACI\nAdı Soyadı: Ruslan Abdulov\n"
                           "Yabancı Kimlik No: 99000000000\nAdresi: Bornova İzmir\nCinsi: 2+1 daire\n"
                           "Kira Başlangıç Tarihi: bu ay\nAylık Kira Bedeli: aşağıda\nDepozito: iki aylık";
  const std::string es = "Formulario de alta\nNombre y apellidos: pendiente\nN.º de socio: 2231\n"
                         "Domicilio: pendiente\nFecha de alta: hoy\nDomicilio: el mismo\nCuota mensual: 20";
  const std::string chat = "Yeyo: mañana no puedo\nTxus: yo voy\nYeyo: vale, a las 10:30 en la plaza";
  check({
      {"TR", kTurkey, form, "Adresi", "P", false},
      {"TR", kTurkey, form, "Cinsi", "P", false},
      {"TR", kTurkey, form, "Depozito", "P", false},
      {"ES", kSpain, es, "Domicilio", "P", false},
      {"ES", kSpain, chat, "Yeyo", "P", true},
      {"ES", kSpain, chat, "Txus", "P", true},
  });
}

// The label that opens the line under a name ("Poliçe No :", "Harç:") is no
// other half of the name; the name itself is taken.
TEST(PersonNamesE2E, LabelsUnderANameAreNoNameHalves) {
  const std::vector<std::string> kTurkey = {"standard", "tr"};
  const std::string claim = "HASAR İHBAR ÖZETİ\n\nSigortalı           : Nebahat Sezgin\nPoliçe no           : 51208837\n"
                            "Hasar Tarihi        : dün gece";
  const std::string deed = "Noter: Feridun Aşkın Balcı\nHarç: 1.184,60 TL   Değerli kâğıt bedeli: 198,40 TL";
  check({
      {"TR", kTurkey, claim, "Nebahat Sezgin", "P", true},
      {"TR", kTurkey, claim, "Poliçe", "P", false},
      {"TR", kTurkey, deed, "Feridun Aşkın Balcı", "P", true},
      {"TR", kTurkey, deed, "Harç", "P", false},
  });
}

// Forms, bank slips and tickets write a party's name in capitals after its
// label: surnames, a comma and the given name; the airline form with a
// slash; the given name first after a form of address in capitals. A firm
// after a party's label stays.
TEST(PersonNamesE2E, CapitalisedNamesAfterAPartysLabel) {
  const std::vector<std::string> kTurkey = {"standard", "tr"};
  check({
      {"ES", kSpain, "Contribuyente: SANTAOLALLA DE LA RIVA, EUSEBIA – NIF 12345678Z", "SANTAOLALLA DE LA RIVA, EUSEBIA",
       "P", true},
      {"ES", kSpain, "Titular: ORDÓÑEZ PEÑALVER, BASILIO\nSaldo 12,00", "ORDÓÑEZ PEÑALVER, BASILIO", "P", true},
      {"ES", kSpain, "Tarjeta de embarque\nPasajero: ZUBIZARRETA/GARAZI\nVuelo IB 3172", "ZUBIZARRETA/GARAZI", "P", true},
      {"ES", kSpain, "Pasajero: SRA. GARAZI ZUBIZARRETA ARRIETA\nVuelo IB 3172", "SRA. GARAZI ZUBIZARRETA ARRIETA", "P",
       true},
      {"TR", kTurkey, "Gönderen: KARAHASANOĞLU, NEVRES\nAlıcı: Ege Tesisat", "KARAHASANOĞLU, NEVRES", "P", true},
      {"TR", kTurkey, "Yolcu: DEMİRKAPI/NEVRES HANIM\nPNR: TK7Q4M", "DEMİRKAPI/NEVRES HANIM", "P", true},
      {"TR", kTurkey, "Gönderen: Ege Tesisat\nTutar: 100 TL", "Ege Tesisat", "P", false},
  });
}

TEST(PersonNamesE2E, MiddleInitialIsPartOfTheValue) {
  // After a role word the surname alone is the name, but the initial in
  // front of it is replaced with it, never left standing as a real initial.
  const auto r = run("DE", kStandard, "Zeuge J. Kowalczyk sagte aus.");
  EXPECT_EQ(categories_of(r, "J. Kowalczyk"), std::vector<std::string>{"P"}) << dump(r);
  EXPECT_EQ(core::to_utf8(r.text).find("J."), std::string::npos) << dump(r);
  EXPECT_NE(core::to_utf8(r.text).find("Zeuge "), std::string::npos) << dump(r);
}

TEST(PersonNamesE2E, EchoesOfConfirmedNames) {
  const auto r = run("DE", kStandard, "Hans Müller schrieb. MÜLLER-SCHMIDT und MÜLLER antworten.", "fake");
  const std::string out = core::to_utf8(r.text);
  EXPECT_EQ(out.find("MÜLLER"), std::string::npos) << dump(r);
  EXPECT_NE(out.find("-SCHMIDT"), std::string::npos) << dump(r);
}

TEST(CompanyNamesE2E, LegalFormsAndBoundaries) {
  check({
      {"DE", kStandard, "Die Müller Bau GmbH hat geliefert.", "Müller Bau GmbH", "FIRMA", true, "Die "},
      {"DE", kStandard, "Wir arbeiten bei der Meier GmbH.", "Meier GmbH", "FIRMA", true, "bei der "},
      {"DE", kStandard, "Herrn Dr. Hans Meier, Müller Bau GmbH, Berlin", "Müller Bau GmbH", "FIRMA", true},
      {"DE", kStandard, "Rechnung der Müller GmbH & Co. KG liegt vor.", "Müller GmbH & Co. KG", "FIRMA", true},
      {"DE", kStandard, "Ihre GmbH ist gut.", "Ihre GmbH", "FIRMA", false},
      {"DE", kStandard, "Die Firma Müller GmbH zahlt.", "Müller GmbH", "FIRMA", true, "Firma "},
      {"DE", kLawyer, "die Klage der Müller GmbHs war erfolglos", "Müller GmbH", "FIRMA", true},
      {"DE", kStandard, "Die KMS Bau liefert morgen.", "KMS Bau", "FIRMA", true},
      {"DE", kStandard, "Die BGH Service liefert morgen.", "BGH Service", "FIRMA", false},
      {"GB", kStandard, "We paid Acme Widgets Ltd in full.", "Acme Widgets Ltd", "FIRMA", true},
      {"FR", kStandard, "La facture de Dupont SARL est payée.", "Dupont SARL", "FIRMA", true},
      {"ES", kSpain, "Pagamos a Construcciones Ruiz S.L. ayer.", "Construcciones Ruiz S.L.", "FIRMA", true},
  });
}

TEST(CompanyNamesE2E, Employers) {
  check({
      {"DE", kHealth, "Arbeitgeber: Müller Bau GmbH Am Markt 5", "Müller Bau GmbH", "AGEB", true},
      {"DE", kHealth, "Arbeitgeber: Keine Angabe", "Keine Angabe", "AGEB", false},
      {"DE", kHealth, "Arbeitgeber: Müller, Köln", "Müller", "AGEB", true, ", Köln"},
      // The person stays outside the employer value (the person rows replace it later).
      {"DE", kHealth, "Arbeitgeber: Dr. Hans Meier Praxis", "Praxis", "AGEB", true},
      {"DE", kHealth, "Arbeitgeber: Dr. Hans Meier Praxis", "Dr. Hans Meier", "P", true},
      {"DE", kHealth, "Unfallbetrieb: Schreinerei Holzwurm GmbH", "Schreinerei Holzwurm GmbH", "UFB", true},
  });
}

TEST(CompanyNamesE2E, ShortFormOfAKnownCompany) {
  const auto r = run("DE", kStandard,
                     "Die Wolkenstein GmbH hat geliefert. WOLKENSTEIN schickt die Rechnung. Wolkensteins Lager "
                     "brennt. Herr Wolkenstein ruft an.",
                     "fake");
  const std::string out = core::to_utf8(r.text);
  const std::string core_name = core::to_utf8(r.session.org_map.at(U"wolkenstein"));
  EXPECT_NE(out.find(core::to_utf8(core::upper(core::to_u32(core_name))) + " schickt"), std::string::npos) << dump(r);
  EXPECT_NE(out.find(core_name + "s Lager"), std::string::npos) << dump(r);
  // A person of that name is not the company.
  EXPECT_EQ(categories_of(r, "Herr Wolkenstein"), std::vector<std::string>{"P"}) << dump(r);
  EXPECT_EQ(categories_of(r, "WOLKENSTEIN"), std::vector<std::string>{"FIRMA"}) << dump(r);
}

// A later mention of a person by title, role word or surname, and a member of
// the same family, keep the surrogate surname of the person named before;
// the surrogate's gender follows the evidence in the text. Fake mode, one
// session over the calls of a case.
TEST(PersonMentionsE2E, ALaterMentionKeepsThePersonsSurrogate) {
  struct Mention {
    std::string real;       // the value of the later mention
    bool female = false;    // its surrogate reads as a woman's ("Frau ..." or a female given name)
  };
  struct Case {
    std::vector<std::string> calls;  // texts anonymised one after another in one session
    std::string first;               // the value that names the person first
    std::vector<Mention> later;      // mentions that keep its surrogate surname
  };
  const std::vector<Case> cases = {
      {{"Herr Jens Petersen hat geschrieben. Sehr geehrter Herr Kollege Petersen, vielen Dank."},
       "Herr Jens Petersen",
       {{"Petersen"}}},
      {{"Herr Jens Petersen hat geschrieben.", "Sehr geehrter Herr Kollege Petersen, vielen Dank."},
       "Herr Jens Petersen",
       {{"Petersen"}}},
      {{"Frau Dr. Ute Lorenz prüft den Vertrag. Frau Kollegin Lorenz ruft morgen an."},
       "Frau Dr. Ute Lorenz",
       {{"Lorenz"}}},
      {{"Herr Martin Brandt und Frau Katharina Brandt sind Mieter. Frau Brandt zahlt die Miete."},
       "Herr Martin Brandt",
       {{"Frau Katharina Brandt", true}, {"Frau Brandt", true}}},
      {{"Herr Holger Sievers ist Vermieter. Seine Tochter Annika Sievers wohnt im Haus."},
       "Herr Holger Sievers",
       {{"Annika Sievers", true}}},
      {{"Herr Holger Sievers ist Vermieter.", "Seine Tochter Annika Sievers wohnt im Haus. Herr Sievers weiß es."},
       "Herr Holger Sievers",
       {{"Annika Sievers", true}, {"Herr Sievers"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calls.back());
    countries::UseCountry use("DE");
    AnonymizeOptions o;
    o.mode = session::parse_mode("fake");
    o.pattern_groups = kLawyer;
    session::Session s;
    std::string outputs;
    for (const std::string& text : c.calls) {
      const auto r = anonymize(core::to_u32(text), &s, o);
      outputs += dump(r) + "\n";
      EXPECT_EQ(core::to_utf8(deanonymize(r.text, &s)), text);
    }
    auto fake_of = [&](const std::string& real) -> std::string {
      const auto it = s.real_to_fake.find(core::to_u32(real));
      if (it == s.real_to_fake.end()) return "";
      return core::to_utf8(it->second);
    };
    auto last_word = [](const std::string& v) {
      const auto words = core::split(core::to_u32(v));
      return words.empty() ? std::string() : core::to_utf8(words.back());
    };
    const std::string first = fake_of(c.first);
    ASSERT_FALSE(first.empty()) << outputs;
    for (const Mention& m : c.later) {
      SCOPED_TRACE(m.real);
      const std::string fake = fake_of(m.real);
      ASSERT_FALSE(fake.empty()) << outputs;
      EXPECT_EQ(last_word(fake), last_word(first)) << outputs;
      EXPECT_EQ(_looks_female(core::to_u32(fake)), m.female) << fake << "\n" << outputs;
    }
  }
}

}  // namespace

// A name with a nickname in quotes between the given name and the surname,
// plain or escaped inside a JSON string, is one value: it is replaced whole
// and the blank before it stays.
TEST(PersonNamesE2E, NicknameInQuotesBelongsToTheName) {
  struct Nick {
    std::string country;
    std::string text;
    std::string real;
    std::string before;  // what must stand in the output right before the surrogate
  };
  const std::vector<Nick> cases = {
      {"DE", "Versicherungsnehmer: Wolfgang \"Wolle\" Trautmann, Dieburg", "Wolfgang \"Wolle\" Trautmann",
       "Versicherungsnehmer: "},
      {"DE", "{\"name\":\"Wolfgang \\\"Wolle\\\" Trautmann\",\"ort\":\"Dieburg\"}",
       "Wolfgang \\\"Wolle\\\" Trautmann", "{\"name\":\""},
      {"ES", "{\"cliente\":\"Guillermo \\\"Guille\\\" Sanch\\u00eds\",\"tel\":null}",
       "Guillermo \\\"Guille\\\" Sanch\\u00eds", "{\"cliente\":\""},
  };
  for (const auto& [c, mode] : [&] {
         std::vector<std::pair<Nick, std::string>> runs;
         for (const auto& n : cases)
           for (const char* md : {"token", "fake"}) runs.emplace_back(n, md);
         return runs;
       }()) {
    const auto r = run(c.country, kStandard, c.text, mode);
    const auto cats = categories_of(r, c.real);
    EXPECT_NE(std::find(cats.begin(), cats.end(), "P"), cats.end()) << c.text << " -> " << dump(r);
    const std::string out = core::to_utf8(r.text);
    EXPECT_EQ(out.rfind(c.before, 0), 0u) << c.text << " -> " << dump(r);
    EXPECT_EQ(out.find("Wolle"), std::string::npos) << dump(r);
    EXPECT_EQ(out.find("Guille"), std::string::npos) << dump(r);
  }
}
