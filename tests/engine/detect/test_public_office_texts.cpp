// Texts without personal data that public bodies publish about themselves:
// an office's own address, hours and fees stay as written where the text
// names no one, in every language; beside a party, or in a letter to or
// about someone, the same address is replaced.
// Every row also checks the restore of its output.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/public_text/personal_voice.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace public_office_texts {

using text_class_rows::Row;

void check(const Row& r) { text_class_rows::check_row(r, {"standard", "identifiers", "intl"}); }

// An office's address after its name, or after an address label in a text
// headed by the office, with its hours and fees: nothing is replaced.
TEST(PublicOfficeTexts, OfficesOwnAddressHoursAndFeesStay) {
  const Row rows[] = {
      {"US",
       U"Consulate General of Italy in Chicago\n500 N Michigan Ave, Chicago, IL 60611\n"
       U"Opening hours: Monday to Friday 9:00 a.m. to 12:30 p.m.\nPassport fee: USD 130.",
       U"", ""},
      {"GB",
       U"Embassy of Portugal - Consular Section\nNational visas are issued within ten working days.\n"
       U"Address: 11 Belgrave Square, London SW1X 8PP\nFee for a national visa: £75.",
       U"", ""},
      {"IE",
       U"Renewals by post go to the Passport Office, 21 Harcourt Road, Dublin 2, D02 T283. Adult renewal: €80.",
       U"", ""},
      {"FR",
       U"Mairie de Villeneuve – 12 place de la République, 33000 Bordeaux\n"
       U"Horaires : du lundi au vendredi, 8h30–17h00.\nCarte de stationnement résident : 15 €.",
       U"", ""},
      {"ES",
       U"Ayuntamiento de Toledo: Plaza del Consistorio 1, 45071 Toledo.\n"
       U"Horario del registro: de 9:00 a 14:00.\nTasa de expedición del certificado: 12 €.",
       U"", ""},
      {"TR",
       U"Kadıköy Belediyesi: Hasanpaşa Mah. Fahrettin Kerim Gökay Cad. No: 2, Kadıköy.\n"
       U"Çalışma saatleri 08:30–17:30. Ruhsat harcı 450 TL.",
       U"", ""},
      // A contact block after its label at the end of a notice.
      {"DE",
       U"Merkblatt zur Hundesteuer\nDie Steuer wird jährlich im Voraus festgesetzt.\n"
       U"Der Steuersatz beträgt 120 € je Hund und Jahr.\n"
       U"Auskunft: Steuerabteilung der Stadt, Rathausplatz 2, 79098 Freiburg.",
       U"", ""},
      // A notice headed by the office that speaks to its readers.
      {"DE",
       U"Landratsamt Tübingen – Hinweise zur Zulassung\nSie können Ihr Fahrzeug auch online zulassen.\n"
       U"Die Gebühr beträgt 27 €.\nBitte bringen Sie die Unterlagen mit.\n"
       U"Kontakt: Zulassungsstelle, Wilhelm-Keil-Straße 50, 72072 Tübingen",
       U"", ""},
      {"US",
       U"Final rule on student loan servicing.\nDATES: Effective October 1, 2025.\n"
       U"SUMMARY: The rule caps late fees at $25.\n"
       U"FOR FURTHER INFORMATION CONTACT: Office of Postsecondary Education, 400 Maryland Avenue SW, "
       U"Washington, DC 20202.",
       U"", ""},
  };
  for (const Row& r : rows) check(r);
}

// The same shapes to or about a person: the address is found.
TEST(PublicOfficeTexts, AddressesInLettersToOrAboutSomeoneAreFound) {
  const Row rows[] = {
      // The office's name above an addressee's block.
      {"GB",
       U"Embassy of Portugal - Consular Section\nTo: Mr Dario Fumagalli\nAddress: 27 Elm Grove, Leeds LS6 2AB\n"
       U"The national visa is ready for collection.",
       U"27 Elm Grove", "ORT_STREET"},
      // A party beside the office's own address: every value is replaced.
      {"IE",
       U"Passport Office, 21 Harcourt Road, Dublin 2. Application of Aoife Brennan, born 03/02/1990, "
       U"received on 14 March 2025.",
       U"21 Harcourt Road", "ORT_STREET"},
      // A street after a body's name that ends a sentence: no office's
      // address ("... la Comisaría de Aluche. Calle ...").
      {"ES",
       U"Yo, Lucía Ortega Ramos, recogeré la tarjeta en la Comisaría de Aluche.\nCalle de Toledo 41, 28005 Madrid",
       U"Calle de Toledo 41", "ORT_STREET"},
  };
  for (const Row& r : rows) check(r);
}

// A public body's act dated in its own notice, and its press line under a
// heading that names the office, stay even where the notice speaks to its
// readers; the reader's own matter dated beside the body is found.
TEST(PublicOfficeTexts, PublicBodiesActsAndPressLinesStay) {
  const Row rows[] = {
      {"FR",
       U"Ministère de la Culture — appel à projets\nLe ministère a ouvert le 3 mars 2026 l'appel à projets.\n"
       U"Vous pouvez déposer un dossier en ligne.\nLes dossiers sont examinés par un jury.\n"
       U"Contact presse : 01 40 15 80 00",
       U"", ""},
      {"GB",
       U"Passport Office - renewal notice\nYou can renew your passport online.\nProcessing takes three weeks.\n"
       U"Allow extra time in summer.\nPhone: 0300 222 0000",
       U"", ""},
      {"FR", U"Le ministère a enregistré le 3 mars 2026 votre demande de subvention.", U"3 mars 2026", "DAT"},
      // A press release dates published decisions; a sentence to the
      // reader in it dates the reader's own matter.
      {"DE",
       U"Pressemitteilung Nr. 12/2026\nDas Oberlandesgericht hat mit Urteil vom 4. Februar 2026 die Berufung "
       U"zurückgewiesen.\nDie Revision wurde nicht zugelassen.",
       U"", ""},
      {"GB",
       U"Press release\nThe Court of Appeal dismissed the appeal on 4 February 2026.\nNo further appeal lies.", U"", ""},
      {"DE", U"Pressemitteilung\nIhr Termin am 4. Februar 2026 ist bestätigt.", U"4. Februar 2026", "DAT"},
  };
  for (const Row& r : rows) check(r);
}

// The Spanish state, its administration, its acts and its offices are no
// person, in the double-surname shape or elsewhere; a party's full name is.
TEST(PublicOfficeTexts, SpanishStateBodiesAndActsAreNoPersons) {
  const Row rows[] = {
      {"ES", U"Se fija el calendario de días inhábiles en el ámbito de la Administración General del Estado para 2027.",
       U"", ""},
      {"ES", U"Las cuotas de la tarjeta se revisan cada año por la Ley de Presupuestos Generales del Estado.", U"", ""},
      {"ES", U"LUGAR DE ENTREGA\nEn la Sede Electrónica de la Agencia Tributaria o en cualquier Delegación.", U"", ""},
      {"ES", U"Comparece D. Ernesto Salcedo Villanueva, mayor de edad, ante la oficina del registro.",
       U"D. Ernesto Salcedo Villanueva", "P"},
  };
  for (const Row& r : rows) check(r);
}

// A blank form's sample account of zeros is no one's; an account that
// only fails its check is still someone's.
TEST(PublicOfficeTexts, SampleAccountsOfZerosStay) {
  const Row rows[] = {
      {"DE", U"Lastschriftmandat (Muster)\nKontoinhaber: ______________\nIBAN: DE00 0000 0000 0000 0000 00\n", U"", ""},
      {"ES", U"Modelo de domiciliación\nIBAN: ES00 0000 0000 0000 0000 0000\nFirma del titular: __________", U"", ""},
      {"DE", U"Bitte überweisen Sie auf DE12 5001 0517 5407 3249 31.", U"DE12 5001 0517 5407 3249 31", "IBAN"},
  };
  for (const Row& r : rows) check(r);
}

// The structural reading alone: which address stands as the office's.
TEST(PublicOfficeTexts, OfficeAddressReading) {
  struct Case {
    const char32_t* text;
    const char32_t* value;  // the address; its start is read
    bool office;
  };
  const Case cases[] = {
      {U"Consulado Honorario de Noruega en Alicante – Avda. de la Estación 5", U"Avda.", true},
      {U"İspanya Büyükelçiliği Konsolosluk Şubesi: Ankara Cad. No: 8, Çankaya", U"Ankara", true},
      {U"Consulat général à Nantes : 4 rue Voltaire, 44000 Nantes", U"44000", true},
      {U"Passport Office, 21 Harcourt Road, Dublin 2, D02 T283", U"D02", true},
      // A German body by the end of its compound, across a hyphen.
      {U"Die Eintragung erfolgt durch das Luftfahrt-Bundesamt, Hermann-Blenk-Straße 26", U"Hermann", true},
      // A unit or a building between the office and its street.
      {U"General Register Office, Government Offices, Convent Road, Roscommon", U"Roscommon", true},
      {U"Mairie de Lunel — Service état civil\nPlace des Martyrs, 34400 Lunel", U"34400", true},
      // A contact block after its label in a notice of several lines.
      {U"Road closure notice.\nThe bridge is closed for repairs.\nDiversions are signed.\n"
       U"Enquiries: Roads Section, Civic Offices, 12 Main Street",
       U"12 Main", true},
      // A firm's office or a street named "Court" is no public body.
      {U"Law Office, 21 Harcourt Road, Dublin 2", U"21 Harcourt", false},
      {U"Hampton Court, 5 Palace Road", U"5 Palace", false},
      // A name between the office and the street: an addressee's block.
      {U"Ministry of Justice\nMr Owen Price\n5 Palace Road", U"5 Palace", false},
      // An address label in a text not headed by an office.
      {U"Booking confirmation\nAddress: 5 Palace Road, London", U"5 Palace", false},
      // A contact block in a letter to someone, or in a note of one line.
      {U"Dear Mr Brandl,\nthe bridge is closed for repairs.\nDiversions are signed.\n"
       U"Enquiries: Roads Section, Civic Offices, 12 Main Street",
       U"12 Main", false},
      {U"Enquiries: Roads Section, Civic Offices, 12 Main Street", U"12 Main", false},
  };
  for (const Case& c : cases) {
    const std::u32string_view text(c.text);
    const std::size_t at = text.find(c.value);
    ASSERT_NE(at, std::u32string_view::npos);
    EXPECT_EQ(public_office_address(text, at, false, {"en"}), c.office) << core::to_utf8(c.text);
  }
}

// A date tied to an event in English or French text (no German) is no
// one's where the sentence names a public body that is no court; a court
// beside it does not count, another body in the same sentence does.
TEST(PublicOfficeTexts, DateOfABodysActReading) {
  struct Case {
    const char32_t* text;
    const char32_t* date;
    const char* language;
    bool no_ones;
  };
  const Case cases[] = {
      {U"The Ministry announced on 3 March 2026 new export rules.", U"3 March", "en", true},
      {U"The Central Bank raised its rate on 3 March 2026.", U"3 March", "en", true},
      {U"The County Court listed the hearing on 3 March 2026.", U"3 March", "en", false},
      {U"The family court and the Home Office met on 3 March 2026.", U"3 March", "en", true},
      {U"The Ministry wrote to me on 3 March 2026.", U"3 March", "en", false},
      {U"Le tribunal a fixé le 3 mars 2026 l'audience.", U"3 mars", "fr", false},
      {U"Le ministère et le tribunal ont fixé le 3 mars 2026 la date.", U"3 mars", "fr", true},
      // A body named only in the heading of the list the date stands in.
      {U"Ministry of Transport\nThe new timetable starts on 3 March 2026.", U"3 March", "en", true},
  };
  for (const Case& c : cases) {
    const std::u32string_view text(c.text);
    const std::size_t at = text.find(c.date);
    ASSERT_NE(at, std::u32string_view::npos);
    const std::size_t end = text.find(U"2026", at) + 4;
    EXPECT_EQ(date_beside_no_one(text, at, end, false, {c.language}), c.no_ones) << core::to_utf8(c.text);
  }
}

}  // namespace public_office_texts
}  // namespace kestravane::engine
