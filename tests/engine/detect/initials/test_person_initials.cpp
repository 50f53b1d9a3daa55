// Initials and logins that stand for a person: read where the text names
// the person or where only a person stands, never for an abbreviation, and
// replaced so that the restore gives every place back as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/initials/person_initials.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace person_initials_tests {

using initials::NamedPerson;

std::vector<std::u32string> found(std::u32string_view text, const std::vector<NamedPerson>& persons) {
  std::vector<std::u32string> out;
  for (const auto& f : initials::find_person_initials(text, persons, nullptr)) out.push_back(f.written);
  return out;
}

TEST(PersonInitials, KeysOfANameTakeItsWordsAndParts) {
  struct InitialsKeyCase {
    const char32_t* name;
    std::vector<std::u32string> keys;  // each must be among the keys
  };
  const InitialsKeyCase rows[] = {
      {U"Thomas Krämer", {U"TK"}},
      {U"Karin Müller-Berg", {U"KMB", U"KM-B", U"KM"}},
      {U"Ciarán McGrath", {U"CM", U"CMcG"}},
      {U"Dr. Merle Tiedemann", {U"MT"}},
      {U"Kwame Asante-Boateng", {U"KA-B", U"KAB"}},
      {U"Emre Çelik", {U"EÇ"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.name));
    const auto keys = initials::initials_keys(r.name);
    for (const auto& k : r.keys) EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << core::to_utf8(k);
  }
  EXPECT_TRUE(initials::initials_keys(U"Goebel").empty());
}

// Letters of a person the text names are that person anywhere; letters no
// one has, only where a person stands; an abbreviation only where the text
// ties it to a person.
TEST(PersonInitials, ReadWhereTheEvidenceIsStrong) {
  struct EvidenceCase {
    const char32_t* text;
    std::vector<NamedPerson> persons;
    std::vector<std::u32string> expected;
  };
  const std::vector<NamedPerson> kraemer{{U"Thomas Krämer", U""}};
  const EvidenceCase rows[] = {
      {U"AP: TK bis 14.3. klären.", kraemer, {U"TK"}},
      {U"Nach Rücksprache mit TK wird verschoben.", kraemer, {U"TK"}},
      {U"[Kommentar KL: Die Frist ist zu kurz.]", {}, {U"KL"}},
      {U"[Kommentar KM: Die Frist ist zu kurz.]", {}, {}},
      {U"[Kommentar KM: Die Frist ist zu kurz.]", {{U"Karin Müller", U""}}, {U"KM"}},
      {U"[Comment by JB] fine by me", {}, {U"JB"}},
      {U"12.11.2024 – MT – Erstgespräch mit Mandantin", {}, {U"MT"}},
      {U"Übergabe 06:55, LM an CW", {}, {U"LM", U"CW"}},
      // an acronym beside its expansion, even where the expansion was read
      // as a name: no person's initials
      {U"el protocolo UDP (User Datagram Protocol) descrito en RFC 768", {{U"User Datagram Protocol", U""}}, {}},
      {U"(Address Resolution Protocol, ARP) definido en RFC 826", {{U"Address Resolution Protocol", U""}}, {}},
      {U"AP: KMB klärt das mit Karin Maria Berg.", {{U"Karin Maria Berg", U""}}, {U"KMB"}},
      // a speaker's prefix or a closing signature counts where the text
      // writes initials elsewhere too: such places also hold labels
      {U"DM: Told him it doesn't.", {}, {}},
      {U"TZ: Europe/Berlin", {}, {}},
      {U"Gespräch geführt, Rückruf vereinbart. (CF)", {}, {}},
      {U"Gespräch geführt, Rückruf vereinbart. (CF)\n12.11.2024 – MT – Erstgespräch", {}, {U"CF", U"MT"}},
      {U"[Kommentar KL: Frist?]\nDM: Told him it doesn't.", {}, {U"KL", U"DM"}},
      {U"Bitte bis Freitag erledigen. – HS]\nAP: JL klärt das.", {}, {U"HS", U"JL"}},
      // a definition after a name holds a role as often as initials
      {U"Herr __KQ_P_1__ (SHP), Frau __KQ_P_2__ (GO)", {}, {}},
      {U"CREATE INDEX ix_name ON patient (name);\nCOMMENT ON TABLE patient", {}, {}},
      {U"K.S. wieder voll einsatzfähig", {{U"Kevin Strobel", U""}}, {U"K.S."}},
      {U"Signed: CMcG", {}, {U"CMcG"}},
      // abbreviations and units
      {U"Die GF hat zugestimmt, die KG zahlt.", {}, {}},
      {U"AP: Termin mit der GL abstimmen.", {}, {}},
      {U"Die Strecke beträgt 12 KM bis zur Halle.", {{U"Klaus Maier", U""}}, {}},
      {U"Die EU-Richtlinie gilt ab 2025.", {{U"Emma Ulrich", U""}}, {}},
      {U"Meeting at 9:41 AM with the team", {{U"Abina Mensah", U""}}, {}},
      {U"Kapitel IV regelt die Haftung.", {}, {}},
      // a word in capitals and letters written also in small letters
      {U"BITTE UM RÜCKRUF", {}, {}},
      {U"AP: KM klärt das. Entfernung 5 km.", {}, {}},
      // a table or heading line written in capitals: a word or an
      // abbreviation of the line, even where a name of the text has the
      // letters; a marker may stand on one side
      {U"242 162 A2 ¢ SYMBOLE DU CENTIME\n243 163 A3 £ SYMBOLE DE LA LIVRE", {{U"Denis Ubert", U""}}, {}},
      {U"310 200 C8 LETTRE THAÏE SO SALA", {{U"Sara Ouellet", U""}}, {}},
      {U"310 200 C8 __KQ_P_1__ SO SALA", {{U"Sara Ouellet", U""}}, {}},
      {U"Gespräch mit SO, SALA folgt.", {{U"Sara Ouellet", U""}}, {U"SO"}},
      {U"AP: TK PRÜFEN", kraemer, {U"TK"}},
      // a signing word inside a sentence or a line is no signature label
      {U"IFLA_MTU entier non signé MTU du périphérique", {}, {}},
      {U"A4 ¤ SIGNE MONÉTAIRE A5 ¥ SIGNE YEN", {}, {}},
      {U"Signé JB", {}, {U"JB"}},
      {U"signé : JB", {}, {U"JB"}},
      // one initial with its dot that closes the text signs it for the one
      // person whose given name opens with it; inside the text, with no
      // such person or with two, it is none
      {U"Anke → Jörg: 432,21 €\nBitte bis 15.09. überweisen. Danke!! – J.\n", {{U"Anke", U""}, {U"Jörg", U""}}, {U"J."}},
      {U"Bitte bis 15.09. überweisen. Danke!! – J.", {{U"Anke", U""}}, {}},
      {U"Danke!! – J.", {{U"Jörg", U""}, {U"Jana", U""}}, {}},
      {U"Danke – J. und dann weiter", {{U"Jörg", U""}}, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    EXPECT_EQ(found(r.text, r.persons), r.expected);
  }
}

TEST(PersonInitials, SurrogateInitialsFollowTheWrittenShape) {
  struct ShapeCase {
    const char32_t* written;
    const char32_t* fake;
    const char32_t* expected;
  };
  const ShapeCase rows[] = {
      {U"TK", U"Petra Lang", U"PL"},
      {U"K.S.", U"Petra Lang", U"P.L."},
      {U"KM-B", U"Petra Lang-Ohm", U"PL-O"},
      {U"JKB", U"Petra Lang", U"PAL"},
      {U"CMcG", U"Petra Lang", U"PL"},
  };
  for (const auto& r : rows) EXPECT_EQ(initials::initials_like(r.written, r.fake), r.expected) << core::to_utf8(r.written);
}

TEST(PersonInitials, HandlesOfAPersonOfTheText) {
  const std::vector<NamedPerson> persons{{U"Jens Kowalczyk", U"Petra Lang"}, {U"Marie Lefèbvre", U"Anna Roth"}};
  const auto forms =
      initials::find_person_handles(U"@jens.kowalczyk kannst du prüfen? Login: mlefebvre, Mail jens.kowalczyk@firma.de",
                                    persons);
  std::vector<std::u32string> written;
  for (const auto& f : forms) written.push_back(f.written);
  EXPECT_EQ(written, (std::vector<std::u32string>{U"jens.kowalczyk", U"mlefebvre"}));
  ASSERT_FALSE(forms.empty());
  EXPECT_EQ(forms[0].places.size(), 1u);  // the mail address is no handle
  EXPECT_EQ(initials::handle_like(U"jens.kowalczyk", U"Jens Kowalczyk", U"Petra Lang"), U"petra.lang");
  EXPECT_EQ(initials::handle_like(U"mlefebvre", U"Marie Lefèbvre", U"Anna Roth"), U"aroth");
  EXPECT_EQ(initials::handle_like(U"nobody", U"Marie Lefèbvre", U"Anna Roth"), U"");
  // Given name and surname joined by a hyphen, as a network's profile
  // address writes them.
  const auto hyphen = initials::find_person_handles(U"(mein Profil: @jonas-ribbeck)", {{U"Jonas Ribbeck", U"Petra Lang"}});
  ASSERT_EQ(hyphen.size(), 1u);
  EXPECT_EQ(hyphen[0].written, U"jonas-ribbeck");
  EXPECT_EQ(initials::handle_like(U"jonas-ribbeck", U"Jonas Ribbeck", U"Petra Lang"), U"petra-lang");
}

// Through a whole call: the initials and the login leave the text, the
// surrogate initials are those of the person's surrogate, and the restore
// gives the text back.
TEST(PersonInitials, CallReplacesAndRestores) {
  const std::u32string texts[] = {
      U"Protokoll Teamrunde\nTeilnehmer: Thomas Krämer (TK, GF), Sabine Oehler (SO, Logistik)\n"
      U"AP: TK bis 14.3. Angebot einholen; SO Tourenplan prüfen.\nProtokoll: SO",
      U"Ticket 4711\nReporter: Anke Vollmer\nAssignee: Jens Kowalczyk\n"
      U"@jens.kowalczyk kannst du die Konfiguration prüfen?\n[Kommentar AV: danke!]",
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(core::to_utf8(text));
    countries::UseCountry use{"DE"};
    session::Session s;
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, "DE");
    const auto r = anonymize(text, &s, o);
    for (const char32_t* gone : {U"TK", U"SO", U"jens.kowalczyk", U"AV"}) {
      if (text.find(gone) == std::u32string::npos) continue;
      const std::u32string out = r.text;
      EXPECT_EQ(out.find(std::u32string(U" ") + gone), std::u32string::npos) << core::to_utf8(out);
    }
    EXPECT_EQ(deanonymize(r.text, &s), text);
  }
}

// An initial before a surname the text also names in full is one person's
// value with it, also where the surname alone was read as a firm's short
// name; its surrogate is a person's name that shows nothing of the real one.
TEST(PersonInitials, InitialBeforeSurnameIsOneValue) {
  const std::u32string text =
      U"De : Karim Haddad <karim.haddad@example.fr>\nObjet : Facture\n\nBonjour,\nci-joint la facture de "
      U"Haddad Plomberie SARL pour l'intervention du 21/01.\nBonne soirée\nK. Haddad";
  countries::UseCountry use{"FR"};
  session::Session s;
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, "FR");
  const auto r = anonymize(text, &s, o);
  bool whole = false;
  for (const auto& c : r.changes)
    if (c.real == U"K. Haddad" && c.category == "P") {
      whole = true;
      EXPECT_EQ(c.fake.find(U"Haddad"), std::u32string::npos) << core::to_utf8(c.fake);
      EXPECT_NE(c.fake.find(U' '), std::u32string::npos) << core::to_utf8(c.fake);
    }
  EXPECT_TRUE(whole) << core::to_utf8(r.text);
  EXPECT_EQ(r.text.find(U"Haddad"), std::u32string::npos) << core::to_utf8(r.text);
  EXPECT_EQ(deanonymize(r.text, &s), text);
}

}  // namespace person_initials_tests
}  // namespace kestravane::engine
