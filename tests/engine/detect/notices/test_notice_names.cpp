// Names that notices, newsletters, references and ads present: the words
// before a name that present a person, the signature under a closing, and
// full names with a given name no list knows read whole in such places,
// while ordinary capitalised words there stay as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/notices/person_cues.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace notice_name_tests {

using Text = std::u32string;
using View = std::u32string_view;

// The cue is read at the first letter of `name` inside `text`.
TEST(NoticeNames, WordsThatPresentAPerson) {
  struct CueRow {
    const char32_t* text;
    const char32_t* name;
    bool cue;
  };
  const CueRow rows[] = {
      {U"Congratulations to Mick Hanley on his hole-in-one", U"Mick", true},
      {U"Our condolences to Ray Tolliver on the passing of his wife", U"Ray", true},
      {U"Happy 90th birthday to Walt Hensley (Feb. 22)!", U"Walt", true},
      {U"Any queries to hon. sec. Liz Whalley, 087 111 2222", U"Liz", true},
      {U"Make-ups: club secretary Pam Obermann, 319-555-0100.", U"Pam", true},
      {U"He was preceded in death by Norma Lindquist.", U"Norma", true},
      {U"Huge thanks to Dot Farrelly for the raffle.", U"Dot", true},
      {U"Welcome Dr. Anita Soren, sponsored by PDG Jim Kettleby.", U"Jim", true},
      {U"For bookings please contact CEO Anne Brannock.", U"Anne", true},
      // Not right before the name, or no cue at all.
      {U"Congratulations to all. Mick Hanley won the cup.", U"Mick", false},
      {U"The secretary\nPam Obermann", U"Pam", false},
      {U"We met Walt Hensley at the bar.", U"Walt", false},
      {U"We met the CEO Anne Brannock.", U"Anne", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    const View text(r.text);
    EXPECT_EQ(notices::person_cue_before(text, text.find(r.name)), r.cue);
  }
}

TEST(NoticeNames, SignatureUnderAClosing) {
  struct SignatureRow {
    const char32_t* text;
    const char32_t* name;
    bool signature;
  };
  const SignatureRow rows[] = {
      {U"His job is there for him.\n\nYours faithfully,\n\nPaddy Gorrell\nDirector", U"Paddy Gorrell", true},
      {U"Thanks again.\nKind regards,\nTully Brannagh,\n087 000 0000", U"Tully Brannagh", true},
      {U"Best wishes\r\nTully Brannagh\r\n", U"Tully Brannagh", true},
      // Not alone on its line, or no closing above it.
      {U"Yours faithfully,\nPaddy Gorrell, Director", U"Paddy Gorrell", false},
      {U"Yours faithfully,\nfor Paddy Gorrell", U"Paddy Gorrell", false},
      {U"The minutes follow.\nPaddy Gorrell\nDirector", U"Paddy Gorrell", false},
      {U"Paddy Gorrell", U"Paddy Gorrell", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    const View text(r.text);
    const std::size_t at = text.find(r.name);
    EXPECT_EQ(notices::signature_after_closing(text, at, at + View(r.name).size()), r.signature);
  }
}

TEST(NoticeNames, FullNamesWithAnUnlistedGivenName) {
  struct NoticeRow {
    const char* country;
    const char32_t* text;
    std::vector<const char32_t*> persons;  // recorded as persons
    std::vector<const char32_t*> kept;     // left as written
  };
  const std::vector<NoticeRow> rows = {
      {"IE",
       U"CAPTAIN'S CORNER\nCongratulations to Mick Hanley on his hole-in-one at the 7th.\n"
       U"Any queries to hon. sec. Liz Whalley, 087 916 2277.",
       {U"Mick Hanley", U"Liz Whalley"},
       {U"CAPTAIN'S CORNER"}},
      {"US",
       U"Happy 90th birthday to Walt Hensley! Walt joined the club in 1971.\n"
       U"Make-ups and attendance questions: club secretary Pam Obermann, 319-555-0100.",
       {U"Walt Hensley", U"Pam Obermann"},
       {U"Make-ups"}},
      {"IE", U"It is completely out of character.\n\nYours faithfully,\n\nPaddy Gorrell\nDirector, Greenway Ltd",
       {U"Paddy Gorrell"},
       {U"Yours faithfully", U"Director"}},
      // Before a surname the text names already, a greeting or a firm's
      // word is no given name.
      {"DE", U"Nachricht von Ramona Kuschel: Ist der Schrank noch da?\nAntwort: Hi Ramona, ja noch da.",
       {U"Ramona Kuschel"},
       {U"Hi "}},
      {"ES", U"Comida de empresa en Asador Roldán. Al final el dueño, el Sr. Roldán, nos invitó.",
       {U"Sr. Roldán"},
       {U"Asador "}},
      // Ordinary words after the same cues are no name, nor an office that
      // signs a letter.
      {"IE", U"Your payslips will follow.\n\nYours sincerely,\nRevenue Commissioners", {}, {U"Revenue Commissioners"}},
      {"GB", U"Congratulations to Team Ireland! Please contact Customer Services with any queries.",
       {},
       {U"Team Ireland", U"Customer Services"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    std::vector<Text> persons;
    for (const auto& c : result.changes)
      if (c.category == "P") persons.push_back(c.real);
    for (const char32_t* p : r.persons)
      EXPECT_NE(std::find(persons.begin(), persons.end(), Text(p)), persons.end()) << core::to_utf8(p);
    for (const Text& p : persons)
      for (const char32_t* k : r.kept) EXPECT_EQ(p.find(k), Text::npos) << core::to_utf8(p);
    // A kept word stays as written, or stands inside a value of another kind
    // (the shop word of a restaurant recorded as a firm).
    for (const char32_t* k : r.kept) {
      const bool in_other_value = std::any_of(result.changes.begin(), result.changes.end(), [&](const auto& c) {
        return c.category != "P" && c.real.find(k) != Text::npos;
      });
      EXPECT_TRUE(result.text.find(k) != Text::npos || in_other_value) << core::to_utf8(result.text);
    }
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
}

// A surname alone in a form's field for it or heading a family notice; a
// label for the whole name, a heading word in capitals and a field's
// instruction stay as written. A surname recorded in capitals and written
// again capitalised restores as each stood.
TEST(NoticeNames, SurnameAloneInAFieldOrANoticeHeading) {
  struct SurnameRow {
    const char* country;
    const char32_t* text;
    std::vector<const char32_t*> persons;
    std::vector<const char32_t*> kept;
  };
  const std::vector<SurnameRow> rows = {
      {"DE", U"Personalfragebogen\nFamilienname: HOLZSTETTER         Vorname: Mirjam\nEintritt: 01.03.2025",
       {U"HOLZSTETTER", U"Mirjam"},
       {U"Familienname", U"Vorname"}},
      {"GB", U"Surname: WHITTLESEA   First names: Ambrose Peregrine", {U"WHITTLESEA"}, {U"Surname"}},
      {"ES", U"Apellidos: Etxeberria Zubiaur\nNombre: Ane", {U"Etxeberria Zubiaur"}, {U"Apellidos"}},
      {"GB",
       U"ASHCROFT (née Kemp) – Lucy and Ben are delighted to announce the arrival of Florence. "
       U"Grandparents Carol Kemp and Sue Ashcroft are over the moon.",
       {U"ASHCROFT", U"Sue Ashcroft"},
       {U"Grandparents"}},
      {"GB", U"BIRTHS (née Kemp)\nSurname: Please write in capitals", {}, {U"BIRTHS", U"Please write"}},
      {"DE", U"Vor- und Nachname: Hans Kübler", {U"Hans Kübler"}, {U"Nachname"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    std::vector<Text> persons;
    for (const auto& c : result.changes)
      if (c.category == "P") persons.push_back(c.real);
    for (const char32_t* p : r.persons)
      EXPECT_NE(std::find(persons.begin(), persons.end(), Text(p)), persons.end()) << core::to_utf8(p);
    for (const char32_t* k : r.kept) EXPECT_NE(result.text.find(k), Text::npos) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
}

// The list form "SURNAME, Given" in a record's field set off by a tab or a
// column gap, and an author cited by surname and initials before the year
// where the text names that person (a CV's own publications); the authors
// of a guide's reading list stay as written.
TEST(NoticeNames, InvertedNamesInRecordsAndCitations) {
  struct InvertedRow {
    const char* country;
    const char32_t* text;
    std::vector<const char32_t*> persons;
    std::vector<const char32_t*> kept;
  };
  const std::vector<InvertedRow> rows = {
      {"ES", U"INFORMACIÓN PERSONAL\nNombre\tIONESCU, Ilinca Maria\nNacionalidad\trumana",
       {U"IONESCU, Ilinca Maria"},
       {U"Nombre\t"}},
      {"GB", U"Tenancy register\nTenant  MARCHBANK, Dominique\n", {U"MARCHBANK, Dominique"}, {U"Tenant  "}},
      {"ES",
       U"Dña. Maialen Olaizola Urrutia\nProfesora de inglés\n\nPublicaciones\n"
       U"• Olaizola, M. (2019): «Storytelling en el aula», revista Aula, nº 288",
       {U"Olaizola, M."},
       {U"Publicaciones"}},
      {"GB", U"Further reading\nKahneman, D. (2011). Thinking, Fast and Slow. London: Penguin.", {}, {U"Kahneman, D."}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    std::vector<Text> persons;
    for (const auto& c : result.changes)
      if (c.category == "P") persons.push_back(c.real);
    for (const char32_t* p : r.persons)
      EXPECT_NE(std::find(persons.begin(), persons.end(), Text(p)), persons.end()) << core::to_utf8(p);
    for (const char32_t* k : r.kept) EXPECT_NE(result.text.find(k), Text::npos) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
}

// A death notice's child with the spouse's given name in brackets, or a
// parent with the birth name there: three persons' name parts. Brackets
// after a place or inside a statute's title name no one.
TEST(NoticeNames, NamesAroundABracketInADeathNotice) {
  struct BracketRow {
    const char* country;
    const char32_t* text;
    std::vector<const char32_t*> persons;
    std::vector<const char32_t*> kept;
  };
  const std::vector<BracketRow> rows = {
      {"US",
       U"He is survived by his wife Joyce; children Karen (Dale) Mertzler, Fargo, and Steven (Lisa) Stahlberg, "
       U"Moorhead.",
       {U"Karen", U"Dale", U"Mertzler", U"Steven", U"Lisa", U"Stahlberg"},
       {U"children ", U"Fargo"}},
      {"US", U"Bob was born in Valley City to Eugene and Ruth (Halvorsen) Stahlberg.",
       {U"Ruth", U"Halvorsen", U"Stahlberg"},
       {U"was born in"}},
      {"DE", U"Die Züge fahren ab Freiburg (Breisgau) Hbf.", {}, {U"Freiburg (Breisgau) Hbf"}},
      {"GB", U"See the Mental Capacity (Amendment) Act.", {}, {U"Capacity (Amendment) Act"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    std::vector<Text> persons;
    for (const auto& c : result.changes)
      if (c.category == "P") persons.push_back(c.real);
    for (const char32_t* p : r.persons)
      EXPECT_NE(std::find(persons.begin(), persons.end(), Text(p)), persons.end()) << core::to_utf8(p);
    for (const char32_t* k : r.kept) EXPECT_NE(result.text.find(k), Text::npos) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
}

// A couple before the shared surname is two persons, each with a surrogate
// of its own: an answer that names the second person by the given name
// alone, or the first one, restores to that person.
TEST(NoticeNames, CoupleRestoresEachPerson) {
  countries::UseCountry country("GB");
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, "GB");
  session::Session s;
  const Text text = U"Grandparents Pete & Carol Kembleton are over the moon.";
  const auto result = anonymize(text, &s, o);
  Text first_fake, second_fake;
  for (const auto& c : result.changes) {
    if (c.real == U"Pete") first_fake = c.fake;
    if (c.real == U"Carol Kembleton") second_fake = c.fake;
  }
  ASSERT_FALSE(first_fake.empty()) << core::to_utf8(result.text);
  ASSERT_FALSE(second_fake.empty()) << core::to_utf8(result.text);
  EXPECT_EQ(deanonymize(result.text, &s), text);
  const Text second_given = second_fake.substr(0, second_fake.find(U' '));
  const Text answer = U"Congratulations to " + second_given + U" and " + first_fake + U"!";
  EXPECT_EQ(deanonymize_text(answer, &s), U"Congratulations to Carol and Pete!");
}

}  // namespace notice_name_tests
}  // namespace kestravane::engine
