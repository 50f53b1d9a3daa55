// Persons in lists: several persons a row read as one value ("Helga Brandes,
// Irma Lohse"), surnames alone in a list of attendance or duty
// ("Anwesend: Kaltenbach, Vollmer, Kiefer"), and the short forms of ranks and
// offices before a name that stay outside its value ("Hptm Daniel Furrer").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/person_spans/listed_persons.h"
#include "kestravane/engine/detect/person_spans/name_lists.h"
#include "kestravane/engine/detect/person_spans/person_spans.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace person_list_tests {

using Text = std::u32string;

TEST(PersonLists, PersonsJoinedByCommasSplit) {
  struct ListRow {
    const char32_t* value;
    std::vector<const char32_t*> persons;  // empty: one person, no split
  };
  const std::vector<ListRow> rows = {
      {U"Helga Brandes, Irma Lohse", {U"Helga Brandes", U"Irma Lohse"}},
      {U"Tom Nolan, Nuala", {U"Tom Nolan", U"Nuala"}},
      {U"Brandt, Lukas Wiese", {}},
      {U"Vang, Mai Xiong", {}},
      {U"O, K, O, N, K", {}},
      {U"Renate Kolb, Murat Aydin, Ella Sommer", {U"Renate Kolb", U"Murat Aydin", U"Ella Sommer"}},
      {U"Kaltenbach, Vollmer, Kiefer", {U"Kaltenbach", U"Vollmer", U"Kiefer"}},
      // A surname and the given names after a comma are one person.
      {U"Brandt, Lukas", {}},
      {U"Müller, Hans Peter", {}},
      {U"Schmidt, Dr. Hans", {}},
      // No comma, a comma without a blank, a title or a word of another kind.
      {U"Helga Brandes", {}},
      {U"Pape,Borchert", {}},
      {U"Frau Helga Brandes, Irma Lohse", {}},
      {U"Helga Brandes, 12 Jahre", {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.value));
    const Text v = r.value;
    const auto parts = person_spans::listed_names(v);
    std::vector<Text> got;
    for (const auto& p : parts) got.push_back(v.substr(p.start, p.end - p.start));
    std::vector<Text> want(r.persons.begin(), r.persons.end());
    EXPECT_EQ(got, want);
  }
}

TEST(PersonLists, SurnamesAloneInListsOfAttendance) {
  // Markers of persons are "__KQ_P_n__", of other values "__KQ_ORT_n__".
  const auto person_marker = [](std::u32string_view m) { return m.starts_with(U"__KQ_P_"); };
  struct AttendanceRow {
    const char* lang;
    const char32_t* text;
    std::vector<const char32_t*> persons;
  };
  const std::vector<AttendanceRow> rows = {
      {"de", U"Anwesend: Kaltenbach, Wetzel, Heilmann", {U"Kaltenbach", U"Wetzel", U"Heilmann"}},
      // A surname the word list holds (as a noun or a name) is taken only
      // beside persons found; an adjective capitalised there is a surname.
      {"de", U"Anwesend: Kaltenbach, Vollmer, Rasch", {}},
      {"de", U"Anwesend: __KQ_P_1__, Kaltenbach, Rasch, Vollmer", {U"Kaltenbach", U"Rasch"}},
      {"de", U"Besatzung TLF: Ketterer M., Huber, Wetzel\n", {U"Ketterer M.", U"Huber", U"Wetzel"}},
      {"en", U"Directors present: __KQ_P_1__ (President), __KQ_P_2__ (VP). Absent: __KQ_P_3__.\n"
             U"Apologies: Hartley, Pemberton",
       {U"Hartley", U"Pemberton"}},
      // Persons found among the items vouch for the list without a label.
      {"de", U"HLF: __KQ_P_1__, __KQ_P_2__, Rombach J., Aydın", {U"Rombach J.", U"Aydın"}},
      // A team sheet's cell between runs of blanks or tabs.
      {"en", U"Rink 1  J. Ashworth, __KQ_P_1__, __KQ_P_2__ (s)\t\t21–17  W", {U"J. Ashworth"}},
      {"en", U"Rink 3  A. Rahman, __KQ_P_1__, __KQ_P_2__ & __KQ_P_3__ (s: __KQ_P_2__)", {U"A. Rahman"}},
      {"en", U"Thanks to __KQ_P_1__, __KQ_P_2__ and the crew", {}},
      // A list of offices, of common nouns, of short forms, with a number
      // or a value of another kind names no one.
      {"de", U"Anwesend: Vorstand, Kassierer, Beisitzer", {}},
      {"de", U"Anwesend: Vorstand, 11 Mitglieder", {}},
      {"de", U"Fahrzeuge: HLF, TLF, MTW", {}},
      {"de", U"Anwesend: __KQ_P_1__, Gäste, Vorstand", {}},
      {"en", U"Apologies: Treasurer, Secretary", {}},
      {"de", U"Orte: __KQ_ORT_1__, Lahr", {}},
      // A title's dot ends no list.
      {"es", U"Asistentes: __KQ_P_1__ (presidente), __KQ_P_2__, Sres. Pizarro Molina", {}},
      // A bare word beside a single person without a label stays.
      {"de", U"Mitgebracht: __KQ_P_1__, Kuchen, Getränke", {}},
      // A later label of the line, after a sentence's or a message's end,
      // opens a list of its own.
      {"de", U"Anwesend: Kaltenbach, Wetzel. Entschuldigt: Heilmann, Ketterer",
       {U"Kaltenbach", U"Wetzel", U"Heilmann", U"Ketterer"}},
      {"en", U"__KQ_P_1__: thanks, got it \U0001F64F Still absent: Hartley, Pemberton. See you",
       {U"Hartley", U"Pemberton"}},
      {"en", U"__KQ_P_1__: the rest, I think! Attendees: __KQ_P_2__, __KQ_P_3__, Whitcombe", {U"Whitcombe"}},
      // Without such an end the later colon is no label ("10:30").
      {"en", U"Absent at 10:30, Hartley, Pemberton", {}},
      // A Turkish participle in the plural names those who did something
      // (those who have not paid, who came, who joined).
      {"", U"__KQ_P_1__: aldım, teşekkürler \U0001F64F Hâlâ ödemeyenler: Alp, Duru, Yağız. Son gün cuma!!",
       {U"Alp", U"Duru", U"Yağız"}},
      {"", U"Gelenler: Berkay, Ecrin, Yağmur", {U"Berkay", U"Ecrin", U"Yağmur"}},
      {"", U"Katılmayanlar: Alp, Duru", {U"Alp", U"Duru"}},
      // No such word: a list of things.
      {"", U"Malzemeler: Kalem, Silgi, Defter", {}},
      {"", U"Departmanlar: Finans, Tedarik Zinciri, Pazarlama, Bilgi Teknolojileri", {}},
      {"", U"Departmanlar: Finans, Pazarlama", {}},
      {"", U"__KQ_P_1__: tamam. Dersler: Matematik, Fizik, Kimya", {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    const Text t = r.text;
    std::vector<Text> got;
    for (const auto& p : person_spans::listed_persons(t, person_marker, r.lang))
      got.push_back(t.substr(p.start, p.end - p.start));
    std::vector<Text> want(r.persons.begin(), r.persons.end());
    EXPECT_EQ(got, want);
  }
}

TEST(PersonLists, RankBeforeTheNameStaysOutside) {
  struct RankRow {
    const char32_t* value;
    const char32_t* name;
  };
  const RankRow rows[] = {
      {U"Hptm Daniel Furrer", U"Daniel Furrer"}, {U"Oblt Urs Imhof", U"Urs Imhof"},
      {U"HBI Kurz", U"Kurz"},                    {U"Pfr. Lenz", U"Lenz"},
      {U"OBM Jörg Seitz", U"Jörg Seitz"},        {U"Gfr Stefan Kessler", U"Stefan Kessler"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.value));
    const Text v = r.value;
    const auto core = person_spans::name_core(v, false);
    ASSERT_TRUE(core.has_value());
    EXPECT_EQ(v.substr(core->start, core->end - core->start), Text(r.name));
  }
}

// A club's office in "-wart" and a rank alone name no one; a surname that
// ends so and two capitals alone may name someone.
TEST(PersonLists, ClubOfficesInWartAndRanksNameNoOne) {
  for (const char32_t* w : {U"Platzwart", U"Gerätewart", U"Jugendwartin", U"Zeugwart"})
    EXPECT_TRUE(person_spans::names_no_one(w)) << core::to_utf8(w);
  for (const char32_t* w : {U"Hptm", U"Oblt", U"OBM", U"Lt"}) EXPECT_TRUE(person_spans::names_no_one(w)) << core::to_utf8(w);
  // Two capitals alone are initials as often as a rank.
  for (const char32_t* w : {U"Stewart", U"Edward", U"Schwartz", U"LM", U"PK"})
    EXPECT_FALSE(person_spans::names_no_one(w)) << core::to_utf8(w);
}

TEST(PersonLists, AnonymisationTakesEachPersonOfAList) {
  struct ListCallRow {
    const char* country;
    const char32_t* text;
    std::vector<const char32_t*> persons;  // recorded as persons
    std::vector<const char32_t*> kept;     // left as written
  };
  const std::vector<ListCallRow> rows = {
      {"DE",
       U"Protokoll der Übung vom 3. Mai\nEinsatzleiter: Zugführer Markus Zipfel\n"
       U"Anwesend: Zipfel, Kaltenbach, Wetzel, Rasch\nBericht: M. Zipfel",
       {U"Kaltenbach", U"Wetzel", U"Rasch"},
       {U"Anwesend", U"Protokoll"}},
      {"DE", U"Sortieren am Montag: Helga Brandes, Irma Lohse\nKasse: Erika Hanke",
       {U"Helga Brandes", U"Irma Lohse"},
       {}},
      {"CH", U"Der Fahrer hat den Schaden dem Übungsleiter Oblt Urs Imhof gemeldet.\n\nHptm Daniel Furrer, Kommandant",
       {U"Urs Imhof", U"Daniel Furrer"},
       {U"Oblt", U"Hptm"}},
      {"DE", U"Anwesend: Vorstand, Kassierer, Beisitzer\nTOP 1: Begrüßung", {}, {U"Vorstand", U"Kassierer"}},
      // A double surname is one value, however its parts were found.
      {"CH", U"Sonderbeiträge:\nWhg. 1\tAmmann\t92 ‰\nWhg. 4\tZaugg-Keller\t104 ‰\n\n"
             U"Hr. Zaugg-Keller fragt, ob Ratenzahlung möglich ist.",
       {U"Zaugg-Keller"},
       {}},
      {"CH", U"Protokoll: Beat Keller\nVersammlung im Keller-Bastelraum der Siedlung.",
       {},
       {U"Bastelraum"}},
      {"IE", U"Outgoing President Maureen Hanlon thanked all members. Elected: President – Tommy Brennan.",
       {U"Maureen Hanlon", U"Tommy Brennan"},
       {U"President"}},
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
    for (const char32_t* k : r.kept) EXPECT_NE(result.text.find(k), Text::npos) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
}

}  // namespace person_list_tests
}  // namespace kestravane::engine
