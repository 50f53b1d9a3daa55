// Restore of AI answers: name steps, client wording, structured values and a
// round trip through a scripted model that rewords a pseudonymised letter.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/restore/residual_fakes.h"
#include "tests/engine/restore_session.h"

namespace kestravane::engine {
namespace {

using test::add_pair;
using test::restore_session;

std::string restore(const session::Session& s, const std::string& text, bool aliases = true) {
  return deanonymize_text(text, &s, aliases);
}

// ---- entry conditions ------------------------------------------------------------------------

TEST(RestoreAnswer, WithoutSessionOrPairsTheTextComesBackAsReceived) {
  const std::string text = "Jonas\xE2\x80\x8B Berger";  // with a zero-width space
  EXPECT_EQ(deanonymize_text(text, nullptr), text);
  session::Session empty;
  EXPECT_EQ(deanonymize_text(text, &empty), text);
}

TEST(RestoreAnswer, InvisibleCharactersAreRemovedBeforeRestoring) {
  auto s = restore_session({{"Jonas Berger", "Peter Müller"}});
  EXPECT_EQ(restore(s, "Jo\xC2\xADnas Ber\xE2\x80\x8Bger"), "Peter Müller");
}

// ---- name steps ------------------------------------------------------------------------------

TEST(RestoreNames, FirstNameSalutationAndNameParts) {
  auto s = restore_session({{"Jonas Berger", "Peter Müller"}});
  struct Case {
    const char* answer;
    const char* expected;
  } cases[] = {
      {"Sehr geehrter Herr Jonas,", "Sehr geehrter Herr Müller,"},
      {"Herr Jonas Berger", "Herr Peter Müller"},
      {"Bergers Anspruch", "Müllers Anspruch"},            // genitive / possessive
      {"HERR BERGER, JONAS BERGER", "HERR Müller, Peter Müller"},  // capitals
      {"berger meint", "Müller meint"},                     // lower case
      {"Berger und Jonas", "Müller und Peter"},             // split name
      // whole words only: never spliced into a longer word or a compound
      {"Bergerac, Jonasson, Berger-Allee", "Bergerac, Jonasson, Berger-Allee"},
  };
  for (const auto& c : cases) EXPECT_EQ(restore(s, c.answer), c.expected) << c.answer;
  // Without aliases the parts stay.
  EXPECT_EQ(restore(s, "Herr Berger", false), "Herr Berger");
}

// A form of address with one name word that is itself a recorded surrogate
// goes back by its own pair, also where another surrogate starts with that
// word (the first-name salutation would read it as that person's given name).
TEST(RestoreNames, SurrogateWithAFormOfAddressGoesBackByItsOwnPair) {
  struct Case {
    const char* fake_short;
    const char* real_short;
    const char* fake_long;
    const char* real_long;
    const char* answer;
    const char* expected;
  } cases[] = {
      {"Hr. Stefan", "Hr. Lindemann", "Hr. Stefan Weber", "Hr. Lindemann Kontrolle", "Anruf Hr. Stefan, Rezept",
       "Anruf Hr. Lindemann, Rezept"},
      {"Herrn Michael", "Herrn Gerold", "Michael Schulz", "Gerold Metallbau", "Oksana ruft Herrn Michael an",
       "Oksana ruft Herrn Gerold an"},
      {"Frau Sabine", "Frau Kowalczyk", "Sabine Hahn", "Ewa Kowalczyk", "Termin mit Frau Sabine.",
       "Termin mit Frau Kowalczyk."},
  };
  for (const auto& c : cases) {
    auto s = restore_session({{c.fake_short, c.real_short}, {c.fake_long, c.real_long}});
    EXPECT_EQ(restore(s, c.answer), c.expected) << c.answer;
  }
  // Without a pair of its own, the salutation with a first name still reads
  // as that person's surname.
  auto s = restore_session({{"Jonas Berger", "Peter Müller"}, {"Hr. Stefan", "Hr. Lindemann"}});
  EXPECT_EQ(restore(s, "Sehr geehrter Herr Jonas,"), "Sehr geehrter Herr Müller,");
}

TEST(RestoreNames, SharedSurrogatePartStays) {
  auto s = restore_session({{"Jonas Berger", "Peter Müller"}, {"Lisa Berger", "Anna Schmidt"}});
  EXPECT_EQ(restore(s, "Herr Berger und Lisa"), "Herr Berger und Anna");
  const auto aliases = build_name_aliases(s);
  EXPECT_EQ(aliases.count(U"Berger"), 0u);
  EXPECT_EQ(aliases.at(U"Jonas"), U"Peter");
}

TEST(RestoreNames, FullNamesDecideAPartThatAFormOfAddressAlsoPairs) {
  // One person recorded as a full name and again under a form of address
  // with one name part: the surrogates share a word, which the full name
  // places ("Pérez" is the surname of "Javier Sánchez Pérez"), while the
  // one-word record pairs it with every part of its own surrogate.
  auto s = restore_session({{"Javier Sánchez Pérez", "Gonzalo Ibarra Méndez"},
                            {"Daniel Pérez Gómez", "don Gonzalo"},
                            {"Alejandro Jiménez Ruiz", "Darío Castell Ponce"},
                            {"Miguel Ruiz Hernández", "señor Castell"}});
  struct Case {
    const char* answer;
    const char* expected;
  } cases[] = {
      {"Siniestro abierto para Pérez.", "Siniestro abierto para Méndez."},
      {"Ruiz reconoce el cobro.", "Ponce reconoce el cobro."},
      {"Javier llamó.", "Gonzalo llamó."},
  };
  for (const auto& c : cases) EXPECT_EQ(restore(s, c.answer), c.expected) << c.answer;
  // Without a full name the one-word records must agree among themselves.
  auto t = restore_session({{"Karl Roth", "Herr Meier"}, {"Emil Roth", "Frau Weber"}});
  EXPECT_EQ(build_name_aliases(t).count(U"Roth"), 0u);
}

TEST(RestoreNames, FirstNameWithTwoSurnamesIsNotSwapped) {
  auto s = restore_session({{"Jonas Berger", "Peter Müller"}, {"Jonas Keller", "Paul Wagner"}});
  EXPECT_EQ(restore(s, "Herr Jonas"), "Herr Jonas");
}

TEST(RestoreNames, ParticleNamesAndSingleWordReals) {
  auto s = restore_session({{"Jonas Berger", "Ludwig van Beethoven"}});
  EXPECT_EQ(restore(s, "Herr Berger"), "Herr van Beethoven");
  // A one-word real value pairs with every surrogate word only with evidence.
  auto t = restore_session({{"Karl Roth", "Meier"}, {"Emil Voss", "Sabine"}});
  t.add_role_title_evidence(U"Meier");
  EXPECT_EQ(restore(t, "Roth und Karl; Voss"), "Meier und Meier; Sabine");
}

TEST(RestoreNames, MiddleNamesOnOneSidePairGivenNameAndSurname) {
  // Surrogate first, real value second; the middle names have no partner.
  auto s = restore_session({{"George Jones", "PEREGRINE ALDOUS FAIRCLOUGH"},
                            {"Paul Walker", "Mary Anne Louise Burton"},
                            {"Anna Maria Keller", "Lisa Roth"}});
  struct Case {
    const char* answer;
    const char* expected;
  } cases[] = {
      {"The claimant Jones sues.", "The claimant FAIRCLOUGH sues."},
      {"JONES and George", "FAIRCLOUGH and PEREGRINE"},  // another letter case of the surrogate
      {"Walker's letter", "Burton's letter"},
      {"Paul said", "Mary said"},
      {"Frau Keller", "Frau Roth"},  // the surrogate has the middle name
  };
  for (const auto& c : cases) EXPECT_EQ(restore(s, c.answer), c.expected) << c.answer;
  const auto aliases = build_name_aliases(s);
  EXPECT_EQ(aliases.count(U"Maria"), 0u);
}

TEST(RestoreNames, NamePartsOfPersonsOnly) {
  // A couple under one surname written as one person: the surrogate's given
  // name stands for neither partner, only the surname pairs. A firm's words
  // (its legal form) pair with nothing: "GmbHs" in the answer is the word.
  session::Session s;
  add_pair(s, "Samuel Thompson", "Pete & Carol Kemp", "P");
  add_pair(s, "Weidenbach GmbH", "Thiessen & Brodersen Steuerberater PartG", "FIRMA");
  add_pair(s, "Stefan Weber", "Anna-Lena Trautmann", "P");
  struct Case {
    const char* answer;
    const char* expected;
  } cases[] = {
      {"Nana Samuel and the Thompsons", "Nana Samuel and the Kemps"},
      {"Jahresabschlüsse für GmbHs und die GmbH", "Jahresabschlüsse für GmbHs und die GmbH"},
      {"Weidenbach GmbH in Husum", "Thiessen & Brodersen Steuerberater PartG in Husum"},
      // An underscore parts words as a blank does; letters, digits and a
      // hyphen glue a part into a longer word.
      {"Bewerbung_WEBER_Pflege.pdf", "Bewerbung_Trautmann_Pflege.pdf"},
      {"weber_2025.pdf", "Trautmann_2025.pdf"},
      {"Weber-Straße, Weber2", "Weber-Straße, Weber2"},
  };
  for (const auto& c : cases) EXPECT_EQ(restore(s, c.answer), c.expected) << c.answer;
  const auto aliases = build_name_aliases(s);
  EXPECT_EQ(aliases.count(U"Samuel"), 0u);
  EXPECT_EQ(aliases.count(U"GmbH"), 0u);
}

TEST(RestoreNames, AHandleOfAPersonGoesBackWhole) {
  // A handle built from a person's name ("@jonas-ribbeck") is a value of
  // its own beside the full name; the name's parts never restore inside
  // it, in a German or a Turkish case.
  for (const char* country : {"DE", "TR"}) {
    countries::UseCountry at{country};
    session::Session s;
    s.country = country;
    add_pair(s, "Stefan Weber", "Jonas Ribbeck", "P");
    add_pair(s, "stefan-weber", "jonas-ribbeck", "P");
    EXPECT_EQ(restore(s, "Profil @stefan-weber, Gruß Stefan Weber. Weber schreibt."),
              "Profil @jonas-ribbeck, Gruß Jonas Ribbeck. Ribbeck schreibt.")
        << country;
  }
}

TEST(RestoreNames, HonorificGenderOnlyForASurnameOfOnePerson) {
  auto s = restore_session({{"Lisa Weber", "Anna Schmidt"}});
  EXPECT_EQ(restore(s, "Sehr geehrter Herrn Weber"), "Sehr geehrter Frau Schmidt");
  EXPECT_EQ(restore(s, "Herr Anna"), "Frau Anna");
  // Two persons of the case share the surname: the model's salutation stays.
  auto t = restore_session({{"Lisa Weber", "Anna Schmidt"}, {"Karl Roth", "Peter Schmidt"}});
  EXPECT_EQ(restore(t, "Herr Weber und Herr Roth"), "Herr Schmidt und Herr Schmidt");
}

// The salutation follows the person the restored surname names: a woman
// known by her given name or by the honorific her value opens with, a man
// by his honorific. A surname shared by two persons, or by a woman and a
// man, keeps the model's salutation.
TEST(RestoreNames, HonorificFollowsThePersonsOwnForm) {
  struct Case {
    std::vector<test::Pair> pairs;
    const char* answer;
    const char* expected;
  } cases[] = {
      {{{"Frau Anna Fischer", "Fr. Kowalczyk"}}, "Mail von Herr Fischer", "Mail von Frau Kowalczyk"},
      {{{"Mme Claire Martin", "Mme Lucie Perrot"}}, "avec Herr Martin", "avec Frau Perrot"},
      {{{"Herr Jonas Meyer", "Herr Gerhard Saalfeld"}}, "Frau Meyer als Versicherungsnehmer",
       "Herr Saalfeld als Versicherungsnehmer"},
      {{{"Herr Jonas Meyer", "Herr Gerhard Saalfeld"}}, "Herr Meyer", "Herr Saalfeld"},
      // a woman and a man of one surname: the salutation stays
      {{{"Herr Jonas Meyer", "Herr Gerhard Saalfeld"}, {"Frau Meyer", "Frau Saalfeld"}}, "Frau Meyer und Herr Meyer",
       "Frau Saalfeld und Herr Saalfeld"},
      // a daughter and her father written surname first: neither is rewritten
      {{{"Fr. Weber", "Fr. Kuhlmann"}, {"Herrn Stefan Weber", "Herrn Kuhlmann Erwin"}},
       "Fr. Weber ruft für Herrn Stefan Weber an", "Fr. Kuhlmann ruft für Herrn Kuhlmann Erwin an"},
      // no honorific and no known given name: the model's salutation stays
      {{{"Jonas Meyer", "Gerhard Saalfeld"}}, "Frau Meyer", "Frau Saalfeld"},
      // a double surname with two capitals, under either salutation
      {{{"Frau Anna Fischer", "Fr. Ramsauer-Huber"}}, "Herr Fischer hat angerufen", "Frau Ramsauer-Huber hat angerufen"},
      {{{"Frau Anna Fischer-Lenz", "Frau Eva Ramsauer-Huber"}}, "Herr Fischer-Lenz", "Frau Ramsauer-Huber"},
      {{{"Herrn Jonas Fischer", "Herrn Müller-Lüdenscheidt"}}, "Frau Fischer", "Herr Müller-Lüdenscheidt"},
      // the second honorific of a title pair addresses the other person
      {{{"Herr und Frau Jonas und Eva Meyer", "Herr und Frau Peter und Karin Saalfeld"}, {"Herr Jonas", "Herr Peter"}},
       "an Herr und Frau Jonas und Eva Meyer",
       "an Herr und Frau Peter und Karin Saalfeld"},
      {{{"Frau und Herr Eva und Jonas Meyer", "Frau und Herr Karin und Peter Saalfeld"}, {"Frau Eva", "Frau Karin"}},
       "an Frau und Herr Eva und Jonas Meyer",
       "an Frau und Herr Karin und Peter Saalfeld"},
  };
  for (const auto& c : cases) {
    auto s = restore_session({});
    for (const auto& [fake, real] : c.pairs) test::add_pair(s, fake, real);
    EXPECT_EQ(restore(s, c.answer), c.expected) << c.answer;
  }
}

TEST(RestoreNames, CapitalsAfterGermanHonorifics) {
  auto s = restore_session({{"Lisa Weber", "Anna Müller-Lüdenscheidt"}, {"Karl Roth", "Hans von der Heide"}});
  EXPECT_EQ(restore(s, "Frau müller-lüdenscheidt"), "Frau Müller-Lüdenscheidt");
  EXPECT_EQ(restore(s, "Herr von der heide"), "Herr von der Heide");
  EXPECT_EQ(restore(s, "Frau müller-lüdenscheidt hat angerufen"), "Frau Müller-Lüdenscheidt hat angerufen");
  // Not a word of a real value: stays.
  EXPECT_EQ(restore(s, "Frau müller kam"), "Frau müller kam");
}

// ---- client wording --------------------------------------------------------------------------

TEST(RestoreClientWording, FemaleBoundClient) {
  auto s = restore_session({{"Lisa Weber", "Anna Schmidt"}});
  s.client_gender = "female";
  s.bound_client_id = "c-17";
  struct Case {
    const char* answer;
    const char* expected;
  } cases[] = {
      {"Wir vertreten den Mandanten.", "Wir vertreten der Mandantin."},
      {"Der Mandant hat seine Pflichten erfüllt.", "Die Mandantin hat ihre Pflichten erfüllt."},
      {"unser Mandant und unserem Mandanten", "unsere Mandantin und unserer Mandantin"},
      {"Ansprüche des Mandanten", "Ansprüche der Mandantin"},
      // another party's client, clients in general, other persons: unchanged
      {"der Mandant der Gegenseite", "der Mandant der Gegenseite"},
      {"die Mandanten der Kanzlei und unsere Mandanten", "die Mandanten der Kanzlei und unsere Mandanten"},
      {"Der Arbeitgeber hat seine Pflichten verletzt.", "Der Arbeitgeber hat seine Pflichten verletzt."},
      {"Die Mandantin sagt, der Arbeitgeber habe seine Pflichten verletzt.",
       "Die Mandantin sagt, der Arbeitgeber habe seine Pflichten verletzt."},
  };
  for (const auto& c : cases) EXPECT_EQ(restore(s, c.answer), c.expected) << c.answer;
}

TEST(RestoreClientWording, OnlyWithABoundFemaleClient) {
  auto s = restore_session({{"Lisa Weber", "Anna Schmidt"}});
  s.client_gender = "female";  // no client bound to the case
  EXPECT_EQ(restore(s, "der Mandant"), "der Mandant");
  s.bound_client_id = "c-1";
  s.client_gender = "male";
  EXPECT_EQ(restore(s, "der Mandant"), "der Mandant");
}

// ---- structured values -----------------------------------------------------------------------

TEST(DeepDeanonymize, RestoresValuesNotKeys) {
  auto s = restore_session({{"Jonas Berger", "Peter Müller"}, {"1250 EUR", "980 EUR"}});
  const core::Json in = core::Json::parse(R"({"Jonas Berger": "Jonas Berger", "items": [
      {"betrag": "1.250,00 €", "n": 3, "ok": true, "leer": null}, ["Herr Berger"]]})");
  const core::Json out = deep_deanonymize(in, &s);
  EXPECT_EQ(out.dump(), core::Json::parse(R"({"Jonas Berger": "Peter Müller", "items": [
      {"betrag": "980 EUR", "n": 3, "ok": true, "leer": null}, ["Herr Müller"]]})")
                            .dump());
  EXPECT_EQ(deep_deanonymize(core::Json(42), &s), core::Json(42));
}

// ---- Turkish cases ---------------------------------------------------------------------------

TEST(RestoreTurkish, EndingsAreRebuiltUnderTurkeyAndTheCountryComesBack) {
  auto s = restore_session({{"Burak Kaya", "Ahmet Yılmaz"}}, 0, "TR");
  std::vector<RestoreFinding> findings;
  EXPECT_EQ(deanonymize_text(std::string("Sayın Burak Kaya'ya ve sayın yılmaz"), &s, true, &findings),
            "Sayın Ahmet Yılmaz'a ve sayın yılmaz");
  EXPECT_EQ(countries::active(), "DE");
  // Turkish capitals after an honorific.
  EXPECT_EQ(restore(s, "Sayın yılmaz"), "Sayın Yılmaz");
}

// ---- round trip ------------------------------------------------------------------------------

std::string read_fixture(const std::string& name) {
  std::ifstream in(std::string(KV_FIXTURES_DIR) + "/engine/restore/" + name);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The case as the anonymiser left it after pseudonymising the letter
// (real -> surrogate), with a date shift of +35 days and a bound female client.
session::Session letter_case() {
  auto s = restore_session({}, 35);
  add_pair(s, "Jonas Berger", "Peter Müller", "PERSON");
  add_pair(s, "Lisa Weber", "Anna Schmidt", "PERSON");
  add_pair(s, "Lindenweg 12", "Hauptstraße 5", "ORT_STREET");
  add_pair(s, "20095 Hamburg", "80331 München", "PLZ_ORT");
  add_pair(s, "15.03.2023", "08.02.2023", "DATUM");
  add_pair(s, "1.000 €", "800 €", "BETRAG");
  add_pair(s, "2.000 €", "1.500 €", "BETRAG");
  add_pair(s, "DE89370400440532013000", "DE12500105170648489890", "IBAN");
  add_pair(s, "030 1234567", "089 7654321", "TELEFON");
  add_pair(s, "jonas.berger@beispiel-mail.de", "p.mueller@example.org", "EMAIL");
  s.persona_map.insert_or_assign(U"Peter Müller", 0);
  s.persona_map.insert_or_assign(U"Anna Schmidt", 1);
  s.persona_counter = 2;
  s.client_gender = "female";
  s.bound_client_id = "client-anna";
  return s;
}

TEST(RestoreRoundTrip, ScriptedModelRewordingComesBackWithEveryRealValue) {
  auto s = letter_case();
  const std::string pseudonymised = read_fixture("letter_pseudonymised.txt");
  const std::string answer = read_fixture("answer_reworded.txt");
  const std::string expected = read_fixture("answer_restored.txt");
  ASSERT_FALSE(pseudonymised.empty());
  ASSERT_FALSE(answer.empty());
  // The scripted model worked from the pseudonymised letter only.
  for (const auto& [fake, real] : s.fake_to_real) {
    EXPECT_EQ(pseudonymised.find(core::to_utf8(real)), std::string::npos) << core::to_utf8(real);
  }
  const std::string restored = deanonymize_text(answer, &s);
  EXPECT_EQ(restored, expected);
  EXPECT_TRUE(find_residual_fakes(core::to_u32(restored), &s).empty());
  // The letter itself restores to its original.
  EXPECT_EQ(deanonymize_text(pseudonymised, &s), read_fixture("letter_original.txt"));
}

}  // namespace
}  // namespace kestravane::engine
