// A person found only by the surname (a record's surname field, a list's
// "Surname, Given" read in parts) comes back from an answer that writes the
// surrogate's surname alone: in capitals, in the genitive, under a title.
// A surname with a particle ("Aoife Ní Bhriain", "Jan van Dijk") after a
// role word is taken whole, and the surname alone, with its particle, reads
// as the surrogate's surname. The refusals stay: a capitals form that two
// persons share, that is a real word, or that belongs to no person.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "tests/engine/restore_session.h"

namespace kestravane::engine {
namespace {

using test::add_pair;
using test::restore_session;

struct LoneSurnameCase {
  std::string answer, restored;
};

TEST(LoneSurnameRestore, TheSurrogateSurnameInEveryFormComesBack) {
  auto s = restore_session({});
  // A one-word surrogate of a surname found alone, with and without a title.
  add_pair(s, "Stefan", "Wolfsteller", "P");
  add_pair(s, "Jean", "Benoît", "P");
  add_pair(s, "Dr. Kowalski", "Dr. Hennemann", "P");
  // A full-name surrogate of a surname found alone.
  add_pair(s, "Thomas Schmidt", "Brettschneider", "P");
  const LoneSurnameCase cases[] = {
      {"Die Patientin STEFAN wurde entlassen.", "Die Patientin Wolfsteller wurde entlassen."},
      {"Le souscripteur JEAN a signé.", "Le souscripteur Benoît a signé."},
      {"Laut KOWALSKI ist alles erledigt.", "Laut Hennemann ist alles erledigt."},
      {"Frau Schmidt und Schmidts Akte; SCHMIDT; Dr. Schmidt", "Frau Brettschneider und Brettschneiders Akte; "
                                                              "Brettschneider; Dr. Brettschneider"},
      // Written as the surrogate stands, the pair restores as always.
      {"Stefan und Jean", "Wolfsteller und Benoît"},
  };
  for (const auto& c : cases) EXPECT_EQ(deanonymize_text(c.answer, &s), c.restored) << c.answer;
}

TEST(LoneSurnameRestore, RefusalsStay) {
  // Two persons whose one-word surrogates meet in capitals.
  auto shared = restore_session({});
  add_pair(shared, "Stefan", "Wolfsteller", "P");
  add_pair(shared, "Dr. Stefan", "Dr. Kranich", "P");
  EXPECT_EQ(deanonymize_text("Laut STEFAN erledigt.", &shared), "Laut STEFAN erledigt.");
  // A capitals form that is a word of a real value.
  auto real_word = restore_session({});
  add_pair(real_word, "Stefan", "Wolfsteller", "P");
  add_pair(real_word, "Nordwerk AG", "STEFAN AG", "FIRMA");
  EXPECT_EQ(deanonymize_text("Laut STEFAN erledigt.", &real_word), "Laut STEFAN erledigt.");
  // No person's surrogate: a place in capitals keeps the model's word.
  auto place = restore_session({});
  add_pair(place, "Hamburg", "Leipzig", "ORT");
  EXPECT_EQ(deanonymize_text("Gericht in HAMBURG.", &place), "Gericht in HAMBURG.");
  // A full-name surrogate of a lone given name keeps the given-name pairing.
  auto given = restore_session({});
  add_pair(given, "Thomas Schmidt", "Gudrun", "P");
  EXPECT_EQ(deanonymize_text("Thomas kam.", &given), "Gudrun kam.");
}

// The whole way: anonymise, let a model write the surrogate's surname in
// capitals, restore.
struct LoneSurnameRow {
  const char* country;
  std::u32string text;
  std::u32string surname;  // the real surname, found alone
};

TEST(LoneSurnameRestore, ARecordsSurnameComesBackFromCapitals) {
  const std::vector<LoneSurnameRow> rows = {
      {"DE", U"{\"nachname\": \"Wolfsteller\", \"vorname\": \"Gudrun\", \"ort\": \"Leipzig\"}", U"Wolfsteller"},
      {"DE", U"Name: Wolfsteller, Gudrun\nGeburtsdatum: 17.04.1952", U"Wolfsteller"},
      {"FR", U"Souscripteur{id=40213, nom='Benoît', prenom='Yannick', police='HAB-77-0049218'}", U"Benoît"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(core::to_utf8(row.text));
    countries::UseCountry use{row.country};
    session::Session s;
    s.country = row.country;
    const auto r = anonymize(row.text, &s, AnonymizeOptions{});
    EXPECT_EQ(r.text.find(row.surname), std::u32string::npos) << core::to_utf8(r.text);
    EXPECT_EQ(deanonymize(r.text, &s), row.text);
    const auto it = s.real_to_fake.find(row.surname);
    ASSERT_NE(it, s.real_to_fake.end());
    const auto words = core::split(it->second);
    ASSERT_FALSE(words.empty());
    // The surrogate of a surname found alone is no given name (unless the
    // surname is one too: "Benoît").
    if (words.size() == 1 && !lexicon::is_known_first_name(row.surname)) {
      EXPECT_FALSE(lexicon::is_known_first_name(words.front())) << core::to_utf8(words.front());
    }
    const std::u32string caps = core::upper(words.back());
    EXPECT_EQ(deanonymize_text(U"Akte " + caps + U" geprüft.", &s), U"Akte " + row.surname + U" geprüft.");
    EXPECT_EQ(deanonymize_text(U"Akte " + words.back() + U"s geprüft.", &s), U"Akte " + row.surname + U"s geprüft.");
  }
}

struct ParticleRow {
  std::u32string text;
  std::vector<std::u32string> gone;  // never in the anonymised text
  std::u32string not_value;          // never recorded as (part of) a value
};

TEST(LoneSurnameRestore, ASurnameWithAParticleAfterARoleWordIsTakenWhole) {
  const std::vector<ParticleRow> rows = {
      {U"Pflegerin Aoife Ní Bhriain hat den Verband gewechselt. Später rief Aoife Ní Bhriain an.",
       {U"Ní Bhriain", U"Bhriain", U"Aoife"}, U""},
      {U"Pflegerin Anna Ní Bhriain hat den Verband gewechselt.", {U"Ní Bhriain", U"Bhriain"}, U""},
      {U"Pflegerin Lucía de Vega kam. Später schrieb Lucía de Vega.", {U"Vega", U"Lucía"}, U""},
      // A particle before an ordinary noun is no surname's: the person is
      // the word after the role alone.
      {U"Oberarzt Müller von der Station kam.", {U"Müller"}, U"Station"},
  };
  countries::UseCountry use{"DE"};
  for (const auto& row : rows) {
    SCOPED_TRACE(core::to_utf8(row.text));
    session::Session s;
    s.country = "DE";
    const auto r = anonymize(row.text, &s, AnonymizeOptions{});
    for (const auto& g : row.gone) EXPECT_EQ(r.text.find(g), std::u32string::npos) << core::to_utf8(r.text);
    if (!row.not_value.empty()) {
      for (const auto& c : r.changes) EXPECT_EQ(c.real.find(row.not_value), std::u32string::npos) << core::to_utf8(c.real);
    }
    EXPECT_EQ(deanonymize(r.text, &s), row.text);
  }
}

TEST(LoneSurnameRestore, TheSurnameAloneWithItsParticleReadsAsTheSurrogateSurname) {
  countries::UseCountry use{"DE"};
  session::Session s;
  s.country = "DE";
  const std::u32string text = U"Pflegerin Aoife Ní Bhriain kam. Später Ní Bhriain.";
  const auto r = anonymize(text, &s, AnonymizeOptions{});
  const auto full = s.real_to_fake.find(U"Aoife Ní Bhriain");
  ASSERT_NE(full, s.real_to_fake.end());
  const auto words = core::split(full->second);
  ASSERT_GE(words.size(), 2u);
  EXPECT_NE(r.text.find(U"Später " + words.back() + U"."), std::u32string::npos) << core::to_utf8(r.text);
  EXPECT_EQ(deanonymize(r.text, &s), text);
  // An answer with the surrogate's surname gives the surname with its particle.
  EXPECT_EQ(deanonymize_text(U"Frau " + words.back() + U" kam.", &s), U"Frau Ní Bhriain kam.");
}

}  // namespace
}  // namespace kestravane::engine
