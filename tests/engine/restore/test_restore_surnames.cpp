// A person named by the surname alone in a model's answer comes back: after
// a title-bearing surrogate, after a role word or a colon, on a signature
// line, beside another surname, with a middle initial in the real name, and
// where the surname stands as a surrogate of its own for the same person.
// The refusals stay: a surrogate part that two persons share, and a word that
// is a real value elsewhere in the case.
#include <gtest/gtest.h>

#include <string>

#include "kestravane/engine/restore/deep_deanonymize.h"
#include "tests/engine/restore_session.h"

namespace kestravane::engine {
namespace {

using test::add_pair;
using test::restore_session;

TEST(RestoreSurnames, ShapesOfTheSurnameAlone) {
  auto s = restore_session({});
  add_pair(s, "Dipl.-Ing. Michael Meyer", "Herr Dipl.-Ing. Rüdiger Krausnick", "P");
  add_pair(s, "Dr. med. Stefan Weber", "Dr. med. Konstantin Reuter", "P");
  add_pair(s, "Julia Becker", "Anna Schmidt", "P");
  add_pair(s, "Klaus Herrmann", "Peter Vogt", "P");
  add_pair(s, "Robert Williams", "Marcus J. Henderson", "P");
  add_pair(s, "Mrs Niamh O'Sullivan", "Mrs Ngozi Adeyemi-Walsh", "P");
  struct Case {
    std::string answer, restored;
  } cases[] = {
      {"Der Sachverständige Meyer bestätigt den Schaden.", "Der Sachverständige Krausnick bestätigt den Schaden."},
      {"Hausarzt: Weber, Praxis am Markt", "Hausarzt: Reuter, Praxis am Markt"},
      {"Mit freundlichen Grüßen\nBecker", "Mit freundlichen Grüßen\nSchmidt"},
      {"Gemeinschaftspraxis Weber · Meyer", "Gemeinschaftspraxis Reuter · Krausnick"},
      {"Anbei die Bescheinigung von Herrmann.", "Anbei die Bescheinigung von Vogt."},
      {"Herrmanns Bescheinigung liegt vor.", "Vogts Bescheinigung liegt vor."},
      {"Mr Williams signed on Friday.", "Mr Henderson signed on Friday."},
      {"WEBER und meyer", "Reuter und Krausnick"},
      // A surrogate surname with an apostrophe.
      {"Mrs O'Sullivan was discharged.", "Mrs Adeyemi-Walsh was discharged."},
      {"Niamh asked about O'SULLIVAN.", "Ngozi asked about Adeyemi-Walsh."},
  };
  for (const auto& c : cases) EXPECT_EQ(deanonymize_text(c.answer, &s), c.restored) << c.answer;
}

TEST(RestoreSurnames, AnInvertedNameWithASurrogateInReadingOrder) {
  // "Surname, Given" from a register or a list gets a surrogate written
  // given name first: its parts still pair surname with surname.
  auto s = restore_session({});
  add_pair(s, "Michel Dubois", "Pelletier, Gaëlle", "P");
  add_pair(s, "José Rodríguez González", "PRIETO MANZANEDO, SERAFÍN", "P");
  add_pair(s, "Markus Becker", "KOWALCZYK, Bożena", "P");
  struct Case {
    std::string answer, restored;
  } cases[] = {
      {"Mme Dubois a signé.", "Mme Pelletier a signé."},
      {"Michel a appelé.", "Gaëlle a appelé."},
      {"El Sr. González presentó el recurso.", "El Sr. MANZANEDO presentó el recurso."},
      {"Mieterin: BECKER", "Mieterin: KOWALCZYK"},
  };
  for (const auto& c : cases) EXPECT_EQ(deanonymize_text(c.answer, &s), c.restored) << c.answer;
}

TEST(RestoreSurnames, ASurnameThatIsASurrogateOfItsOwnForTheSamePerson) {
  auto s = restore_session({});
  add_pair(s, "Julia Meyer", "Anna Becker", "P");
  add_pair(s, "Meyer", "Becker", "P");
  add_pair(s, "Frau Meyer", "Frau Becker", "P");
  EXPECT_EQ(deanonymize_text("Meyers Antrag; laut Meyer erledigt.", &s), "Beckers Antrag; laut Becker erledigt.");
}

// A surrogate surname that is also an ordinary word of the case's language,
// written in small letters in an answer, is that word ("les petits" beside
// the surrogate "Petit" in a French case): it stays; the same part with its
// capital is the name, and so is a part in small letters that is a word of
// another language only.
TEST(RestoreSurnames, AnOrdinaryWordInSmallLettersIsNoSurrogate) {
  struct Case {
    const char* country;
    std::string answer, restored;
  } cases[] = {
      {"FR", "Les petits ont fini leurs devoirs.", "Les petits ont fini leurs devoirs."},
      {"FR", "M. Petit a signé ; les petits aussi.", "M. Lacombe a signé ; les petits aussi."},
      {"GB", "The wolf howled while Mr Wolf slept.", "The wolf howled while Mr Reinke slept."},
      {"DE", "Laut petit ist alles erledigt.", "Laut Lacombe ist alles erledigt."},
  };
  for (const auto& c : cases) {
    auto s = restore_session({});
    s.country = c.country;
    s.text_lang = std::string(c.country) == "GB" ? "en" : "other";
    add_pair(s, "Julien Petit", "Fabien Lacombe", "P");
    add_pair(s, "Stefan Wolf", "Jonas Reinke", "P");
    EXPECT_EQ(deanonymize_text(c.answer, &s), c.restored) << c.answer;
  }
}

TEST(RestoreSurnames, RefusalsStay) {
  // Two persons whose surrogates share the surname: the surname alone stays.
  auto shared = restore_session({});
  add_pair(shared, "Julia Meyer", "Anna Becker", "P");
  add_pair(shared, "Thomas Meyer", "Karl Vogt", "P");
  EXPECT_EQ(deanonymize_text("Laut Meyer ist alles erledigt.", &shared), "Laut Meyer ist alles erledigt.");
  // A surrogate part that is a word of a real value elsewhere is not changed.
  auto real_word = restore_session({});
  add_pair(real_word, "Julia Weber", "Anna Becker", "P");
  add_pair(real_word, "Stefan Brandt", "Hans Weber", "P");
  EXPECT_EQ(deanonymize_text("Weber hat unterschrieben.", &real_word), "Weber hat unterschrieben.");
}

TEST(RestoreSurnames, TheHonorificOfASecondPersonOfTheSameNameStays) {
  auto s = restore_session({});
  add_pair(s, "Herr Lehmann", "Herr Ostermann", "P");
  add_pair(s, "Frau Sabine Lehmann", "Frau Daniela Ostermann", "P");
  EXPECT_EQ(deanonymize_text("Herr Lehmann erhält den Entwurf; Frau Lehmann stimmt zu.", &s),
            "Herr Ostermann erhält den Entwurf; Frau Ostermann stimmt zu.");
}

TEST(RestoreSurnames, TheSurnameAloneIsNoSecondPerson) {
  // A family named by its surname and the man by "Herr" with it: a model
  // that writes "Frau" before his surrogate still means him.
  auto s = restore_session({});
  add_pair(s, "Schmidt", "Rauscher", "P");
  add_pair(s, "Herr Schmidt", "Herr Rauscher", "P");
  EXPECT_EQ(deanonymize_text("Kurzfassung für Frau Schmidt: Anreise gegen 21 Uhr.", &s),
            "Kurzfassung für Herr Rauscher: Anreise gegen 21 Uhr.");
}

}  // namespace
}  // namespace kestravane::engine
