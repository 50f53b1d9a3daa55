// Records in standard formats read by the position of their fields: the
// reader of each format with a table of records and the values they hold
// (each at its exact place), templates of the same records with
// placeholders and records without a person that give nothing, the fields
// of a record's own frame that stay as written, and whole records through
// the anonymisation call with their restore.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/records/record_fields.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace record_fields_test {

using Pairs = std::vector<std::pair<std::u32string, std::string>>;

struct Case {
  const char* country;
  std::u32string text;
  Pairs found;  // value, category; kept fields as category "keep"
};

void check(const Case& c) {
  SCOPED_TRACE(core::to_utf8(c.text));
  Pairs got;
  for (const auto& f : records::find(c.text, c.country)) {
    EXPECT_EQ(c.text.substr(f.position, f.value.size()), f.value);
    got.emplace_back(f.value, f.keep ? "keep" : f.category);
  }
  // The order of the readers' reports is no part of their answer.
  Pairs want = c.found;
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

TEST(RecordFields, VCardPropertiesByPosition) {
  const Case cases[] = {
      {"DE",
       U"BEGIN:VCARD\nVERSION:3.0\nN:Hagedorn;Friederike;;Dr.;\nFN:Dr. Friederike Hagedorn\n"
       U"ORG:Hagedorn & Partner Steuerberater\nTITLE:Steuerberaterin\nTEL;TYPE=cell:+49 160 9473321\n"
       U"EMAIL;TYPE=internet:f.hagedorn@hagedorn-partner.de\nADR;TYPE=work:;;Mittelweg 161;Hamburg;;20148;Deutschland\n"
       U"BDAY:1976-08-19\nEND:VCARD",
       {{U"Hagedorn", "P"},
        {U"Friederike", "P"},
        {U"Dr. Friederike Hagedorn", "P"},
        {U"Hagedorn & Partner Steuerberater", "FIRMA"},
        {U"+49 160 9473321", "TEL"},
        {U"f.hagedorn@hagedorn-partner.de", "MAIL"},
        {U"Mittelweg 161", "ORT_STREET"},
        {U"20148", "ORT"},
        {U"1976-08-19", "GEBDAT"}}},
      // Middle names, a British post code named by the country, a phone as
      // a URI.
      {"GB",
       U"BEGIN:VCARD\r\nN:Okonkwo;Chidi;Emeka;Mr;\r\nTEL;VALUE=uri:tel:+44 7700 900418\r\n"
       U"ADR;TYPE=home:;;41 Harehills Lane;Leeds;;LS8 5HJ;United Kingdom\r\nEND:VCARD",
       {{U"Okonkwo", "P"},
        {U"Chidi", "P"},
        {U"Emeka", "P"},
        {U"+44 7700 900418", "TEL"},
        {U"41 Harehills Lane", "ORT_STREET"},
        {U"LS8 5HJ", "POSTGB"}}},
      // A card of an organisation names the organisation, not a person.
      {"DE", U"BEGIN:VCARD\nVERSION:4.0\nKIND:org\nFN:Stadtwerke Lindau\nTEL:+49 8382 7040\nEND:VCARD",
       {{U"Stadtwerke Lindau", "FIRMA"}, {U"+49 8382 7040", "TEL"}}},
      // A quoted-printable value is read in its decoded form elsewhere.
      {"DE", U"BEGIN:VCARD\nVERSION:2.1\nN;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;Anna\nEND:VCARD", {}},
      // Templates and text outside a card give nothing.
      {"DE",
       U"BEGIN:VCARD\nN:{{nachname}};{{vorname}};;{{titel}};\nFN:{{titel}} {{vorname}} {{nachname}}\n"
       U"TEL;TYPE=cell:{{mobil}}\nADR;TYPE=work:;;{{strasse}} {{hausnr}};{{ort}};;{{plz}};Deutschland\nEND:VCARD",
       {}},
      {"DE", U"N:Hagedorn;Friederike\nFN:Friederike Hagedorn", {}},
  };
  for (const auto& c : cases) check(c);
}

TEST(RecordFields, CalendarParticipantsAndFrame) {
  const Case cases[] = {
      {"GB",
       U"BEGIN:VCALENDAR\nPRODID:-//Microsoft Corporation//Outlook 16.0 MIMEDIR//EN\nBEGIN:VEVENT\n"
       U"ORGANIZER;CN=\"Imogen Thackeray\":mailto:i.thackeray@thackeray-law.co.uk\n"
       U"ATTENDEE;ROLE=REQ-PARTICIPANT;CN=Kofi Asante:mailto:kofi.asante@asante-home.co.uk\nEND:VEVENT\nEND:VCALENDAR",
       {{U"-//Microsoft Corporation//Outlook 16.0 MIMEDIR//EN", "keep"},
        {U"Imogen Thackeray", "P"},
        {U"i.thackeray@thackeray-law.co.uk", "MAIL"},
        {U"Kofi Asante", "P"},
        {U"kofi.asante@asante-home.co.uk", "MAIL"}}},
      // A value folded over two lines is reported with its fold.
      {"ES",
       U"BEGIN:VCALENDAR\nBEGIN:VEVENT\nATTENDEE;CN=Lucía Ferrándiz Gil;RSVP=TRUE:mailto:lferr\n andiz.gil@correo-rioja.es\n"
       U"END:VEVENT\nEND:VCALENDAR",
       {{U"Lucía Ferrándiz Gil", "P"}, {U"lferr\n andiz.gil@correo-rioja.es", "MAIL"}}},
      // An event id written as a mail address is the calendar's own; a
      // holiday calendar holds no one's data.
      {"DE",
       U"BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:2026-01-06-bw@feiertage.example.org\nDTSTART;VALUE=DATE:20260106\n"
       U"SUMMARY:Heilige Drei Könige\nEND:VEVENT\nEND:VCALENDAR",
       {{U"2026-01-06-bw@feiertage.example.org", "keep"}}},
  };
  for (const auto& c : cases) check(c);
}

TEST(RecordFields, Hl7SegmentsByFieldNumber) {
  const Case cases[] = {
      {"DE",
       U"MSH|^~\\&|KIS|KLINIKUM|LAB|ZLAB|20260314091233||ADT^A01|MSG00481220|P|2.5\n"
       U"PID|1||00837116^^^KLS^PI~K390511276^^^GKV^SN||Brettschneider^Hannelore^^^Dr.||19520417|F|||"
       U"Kastanienallee 29^^Leipzig^^04157^D^H||+49 341 9183326^PRN^PH\n"
       U"PV1|1|I|KARD^K3.12^2^KLS||||184627328^Winkelhausen^Thomas^^^Dr. med.|||KAR||||||||26031877\n"
       U"DG1|1||I21.4^Nicht-ST-Hebungsinfarkt^I10-2019||20260314|A",
       {{U"20260314091233", "DAT"},
        {U"00837116", "PATNR"},
        {U"K390511276", "VERSNR"},
        {U"Brettschneider", "P"},
        {U"Hannelore", "P"},
        {U"19520417", "GEBDAT"},
        {U"Kastanienallee 29", "ORT_STREET"},
        {U"04157", "ORT"},
        {U"+49 341 9183326", "TEL"},
        {U"184627328", "ARZTNR"},
        {U"Winkelhausen", "P"},
        {U"Thomas", "P"},
        {U"26031877", "FALLNR"},
        {U"I21.4", "ICD"},
        {U"20260314", "DAT"}}},
      // National numbers by identifier type and country, a next of kin, a
      // Spanish street without its floor, a Turkish PID-19.
      {"GB",
       U"MSH|^~\\&|PAS|RJ7|EPR|RJ7|20261114093212||ADT^A01|M1|P|2.4\n"
       U"PID|1||4852017360^^^NHS^NH||Ferreira-Doyle^Marianne^Louise^^Mrs\n"
       U"NK1|1|Doyle^Patrick^^^Mr|SPO||07700 900551",
       {{U"20261114093212", "DAT"},
        {U"4852017360", "NHSNR"},
        {U"Ferreira-Doyle", "P"},
        {U"Marianne", "P"},
        {U"Louise", "P"},
        {U"Doyle", "P"},
        {U"Patrick", "P"},
        {U"07700 900551", "TEL"}}},
      {"ES",
       U"MSH|^~\\&|HIS|HUMV|LAB|HUMV|20260311082214||ADT^A04|M2|P|2.5\n"
       U"PID|1||13792048Y^^^MIR^NNESP||SÁINZ DE LA MAZA^PILAR||19560423|F|||C/ Burgos 9 3ºD^^Santander^^39008^ESP",
       {{U"20260311082214", "DAT"},
        {U"13792048Y", "DNI"},
        {U"SÁINZ DE LA MAZA", "P"},
        {U"PILAR", "P"},
        {U"19560423", "GEBDAT"},
        {U"C/ Burgos 9", "ORT_STREET"},
        {U"39008", "ORT"}}},
      {"TR", U"MSH|^~\\&|HBYS|DH|LIS|LAB|20260314091233||ADT^A01|M3|P|2.5\nPID|1||||||||||||||||||36580241908",
       {{U"20260314091233", "DAT"}, {U"36580241908", "TCKN"}}},
      // Segments ended by carriage returns; a phone written in its parts and
      // a mail address in the phone field.
      {"DE", U"MSH|^~\\&|KIS|K|LAB|L|20260314091233||ADT^A08|M4|P|2.5\rPID|1||||Lenz^Ida||||||||^PRN^PH^^49^341^9183326~^NET^Internet^ida.lenz@web.de\r",
       {{U"20260314091233", "DAT"}, {U"Lenz", "P"}, {U"Ida", "P"}, {U"9183326", "TEL"}, {U"ida.lenz@web.de", "MAIL"}}},
      // A mapping template: placeholders only.
      {"US",
       U"# ADT^A04 outbound mapping\nMSH|^~\\&|<SENDING_APP>|<FAC>|<APP>|<FAC>|<YYYYMMDDHHMMSS>||ADT^A04|<ID>|P|2.5.1\n"
       U"PID|1||<MRN>^^^<AUTH>^MR||<FAMILY>^<GIVEN>^<MIDDLE>||<DOB:YYYYMMDD>|||<STREET>^^<CITY>^<STATE>^<ZIP>\n"
       U"PV1|1|O|<LOCATION>||||<NPI>^<PROV_FAMILY>^<PROV_GIVEN>",
       {}},
  };
  for (const auto& c : cases) check(c);
}

TEST(RecordFields, EdifactPartiesContactsAndItemLines) {
  const Case cases[] = {
      {"IE",
       U"UNA:+.? '\nUNH+1+ORDERS:D:96A:UN'\nBGM+220+PO-26-88317+9'\nDTM+137:20261112:102'\n"
       U"NAD+BY+5391234500004::9++Doolin Hardware & Garden Ltd+Fisherstreet+Doolin, Co. Clare++V95 T2AX+IE'\n"
       U"CTA+PD+:Máire Ó Loingsigh'\nCOM+00353657074412:TE'\nCOM+maire@doolinhardware.ie:EM'\n"
       U"LIN+1++5391234567896:EN'\nQTY+21:40'\nUNT+13+1'",
       {{U"UNA:+.? '", "keep"},
        {U"UNH+1+ORDERS:D:96A:UN", "keep"},
        {U"PO-26-88317", "VORGNR"},
        {U"20261112", "DAT"},
        {U"Doolin Hardware & Garden Ltd", "FIRMA"},
        {U"V95 T2AX", "EIRCODE"},
        {U"Máire Ó Loingsigh", "P"},
        {U"00353657074412", "TEL"},
        {U"maire@doolinhardware.ie", "MAIL"},
        {U"LIN+1++5391234567896:EN", "keep"},
        {U"QTY+21:40", "keep"},
        {U"UNT+13+1", "keep"}}},
      // A delivery party that is a person; a VAT number; an invoice.
      {"ES",
       U"UNB+UNOC:3+8437001234567:14+8437009876543:14+260313:0815+481'BGM+380+FV-2026-0117+9'"
       U"NAD+DP+++Montserrat Buil Lanau+Camino de Torrente 3+Fraga++22520+ES'RFF+VA:F22045181'",
       {{U"FV-2026-0117", "RECHNR"},
        {U"Montserrat Buil Lanau", "P"},
        {U"Camino de Torrente 3", "ORT_STREET"},
        {U"22520", "ORT"},
        {U"F22045181", "NIFCIF"}}},
  };
  for (const auto& c : cases) check(c);
}

TEST(RecordFields, FhirNamesTelecomAddressesAndReferences) {
  const Case cases[] = {
      {"IE",
       U"{\"resourceType\": \"Patient\",\n \"identifier\": [{\"system\": \"urn:ie:ppsn\", \"value\": \"6729413R\"},\n"
       U"  {\"type\": {\"coding\": [{\"code\": \"MR\"}]}, \"value\": \"MV0048213\"}],\n"
       U" \"name\": [{\"family\": \"\\u00d3 S\\u00failleabh\\u00e1in\", \"given\": [\"Tadhg\", \"P\\u00e1draig\"], "
       U"\"prefix\": [\"Mr\"]}],\n"
       U" \"telecom\": [{\"system\": \"phone\", \"value\": \"+353 87 614 2290\"}, {\"system\": \"email\", \"value\": "
       U"\"tadhg.osull@leemail.ie\"}],\n \"birthDate\": \"1957-03-19\",\n"
       U" \"address\": [{\"line\": [\"14 Ard na Gr\\u00e9ine\", \"B\\u00e2t. C\"], \"city\": \"Cork\", \"postalCode\": "
       U"\"P31 X2K7\", \"country\": \"IE\"}],\n"
       U" \"generalPractitioner\": [{\"reference\": \"Practitioner/4471\", \"display\": \"Dr Niamh Cullinane\"}]}",
       {{U"6729413R", "PPSN"},
        {U"MV0048213", "PATNR"},
        {U"\\u00d3 S\\u00failleabh\\u00e1in", "P"},
        {U"Tadhg", "P"},
        {U"P\\u00e1draig", "P"},
        {U"+353 87 614 2290", "TEL"},
        {U"tadhg.osull@leemail.ie", "MAIL"},
        {U"1957-03-19", "GEBDAT"},
        {U"14 Ard na Gr\\u00e9ine", "ORT_STREET"},
        {U"P31 X2K7", "EIRCODE"},
        {U"Dr Niamh Cullinane", "P"}}},
      // A name's text beside its parts.
      {"DE",
       U"{\"resourceType\": \"RelatedPerson\", \"name\": [{\"text\": \"Lena Marie Kowalczyk\", \"family\": "
       U"\"Kowalczyk\", \"given\": [\"Lena\", \"Marie\"]}]}",
       {{U"Lena Marie Kowalczyk", "P"}, {U"Kowalczyk", "P"}, {U"Lena", "P"}, {U"Marie", "P"}}},
      // Cut off in a log line: the fields before the cut.
      {"DE",
       U"Body: {\"resourceType\":\"Appointment\",\"participant\":[{\"actor\":{\"reference\":\"Patient/pat-88213\","
       U"\"display\":\"Holger M\\u00fcller-Lindqvist\"}}],\"reasonCode\":[{\"coding\":[{\"system\":"
       U"\"http://fhir.de/CodeSystem/bfarm/icd-10-gm\",\"code\":\"M54.5\",\"display\":\"Kreuzschmer",
       {{U"pat-88213", "PATNR"}, {U"Holger M\\u00fcller-Lindqvist", "P"}, {U"M54.5", "ICD"}}},
      // An empty search result names no one.
      {"ES",
       U"{\"resourceType\": \"Bundle\", \"type\": \"searchset\", \"total\": 0, \"entry\": [],\n"
       U" \"issue\": [{\"severity\": \"warning\", \"diagnostics\": \"El par\\u00e1metro 'identifier' no contiene valor\"}]}",
       {}},
  };
  for (const auto& c : cases) check(c);
}

// Whole records through the anonymisation call: every value found is gone
// from the output, the frame's fields stand as written, and the output
// restores exactly.
TEST(RecordFields, RecordsThroughTheCallRestoreExactly) {
  struct Row {
    const char* country;
    std::vector<std::string> groups;
    std::u32string text;
    std::vector<std::u32string> gone;
    std::vector<std::u32string> kept;
  };
  const Row rows[] = {
      {"GB",
       {"standard"},
       U"BEGIN:VCARD\nVERSION:3.0\nN:Okonkwo;Chidi;Emeka;Mr;\nFN:Mr Chidi E. Okonkwo\nORG:Okonkwo Haulage Ltd\n"
       U"EMAIL;TYPE=internet:chidi@okonkwo-haulage.co.uk\nBDAY:1974-06-22\nEND:VCARD",
       {U"Okonkwo", U"Chidi", U"Emeka", U"chidi@okonkwo-haulage.co.uk", U"1974-06-22"},
       {U"VERSION:3.0"}},
      {"DE",
       {"standard", "identifiers", "health"},
       U"MSH|^~\\&|KIS|KLINIKUM_NORD|LIS|ZENTRALLABOR|20260314091233||ADT^A01^ADT_A01|MSG004471|P|2.5\n"
       U"PID|1||PAT0048812^^^KLINIKUM_NORD^PI||Körber^Hannelore^^^Dr.||19520811|F|||Am Stadtpark 6^^Nürnberg^^90409^D\n"
       U"PV1|1|I|KAR^204^2||||714203223^Lenhardt^Sebastian^^^Dr.|||KAR||||||||26031877",
       {U"PAT0048812", U"Körber", U"Hannelore", U"19520811", U"Am Stadtpark 6", U"90409", U"714203223", U"Lenhardt",
        U"26031877"},
       {U"MSG004471"}},
      {"FR",
       {"standard"},
       U"UNA:+.? '\nUNB+UNOC:3+3012345000004:14+3098765000001:14+260318:1042+000000417'\n"
       U"NAD+BY+++EPICERIE FINE BOUCHARD SARL+12 place du Marché+Dijon++21000+FR'\nCTA+PD+:Mélanie Bouchard'\n"
       U"COM+melanie.bouchard@epicerie-bouchard.fr:EM'\nLIN+1++3760318420118:EN'\nQTY+21:24'",
       {U"EPICERIE FINE BOUCHARD SARL", U"12 place du Marché", U"Mélanie Bouchard",
        U"melanie.bouchard@epicerie-bouchard.fr"},
       {U"LIN+1++3760318420118:EN'\nQTY+21:24'", U"UNA:+.? '"}},
      // An event's UID is kept, but a value replaced elsewhere that stands
      // in it as a word (the start stamp, the organiser's name in other
      // letters) is replaced there too: no copy stays in clear.
      {"DE",
       {"standard"},
       U"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kanzlei//Termine//DE\r\nBEGIN:VEVENT\r\n"
       U"UID:20260312T090000Z-4471@kanzlei-example.de\r\nDTSTART:20260312T090000Z\r\n"
       U"SUMMARY:Besprechung mit Jürgen Brackenheim\r\n"
       U"ATTENDEE;CN=Jürgen Brackenheim:mailto:j.brackenheim@gmx.de\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
       {U"20260312T090000Z", U"Jürgen Brackenheim", U"j.brackenheim@gmx.de"},
       {U"-4471@kanzlei-example.de", U"PRODID:-//Kanzlei//Termine//DE"}},
      {"GB",
       {"standard"},
       U"BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:okonkwo-20260312-01@haulage.example\nDTSTART:20260312T141500Z\n"
       U"ORGANIZER;CN=Chidi Okonkwo:mailto:chidi@okonkwo-haulage.co.uk\nEND:VEVENT\nEND:VCALENDAR",
       {U"Chidi Okonkwo", U"chidi@okonkwo-haulage.co.uk"},
       {U"-20260312-01@haulage.example"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(r.groups, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    for (const auto& v : r.gone) {
      EXPECT_TRUE(s.real_to_fake.count(v)) << core::to_utf8(v);
      EXPECT_EQ(result.text.find(v), std::u32string::npos) << core::to_utf8(v) << "\n" << core::to_utf8(result.text);
    }
    for (const auto& v : r.kept) EXPECT_NE(result.text.find(v), std::u32string::npos) << core::to_utf8(v);
    EXPECT_EQ(deanonymize(result.text, &s), r.text);
    EXPECT_FALSE(find_leak(result.text, &s)) << core::to_utf8(result.text);
  }
}

}  // namespace record_fields_test
}  // namespace kestravane::engine
