// Values of English and international texts that were missed: British
// vehicle registrations, a bare town in an English address block, a law
// firm without a legal form after its role, a register number "HRA 123456",
// a password after its label, file references of English firms. Each row
// names the value that must be recorded, and the category.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;

struct Row {
  const char* country;
  const char32_t* text;
  const char32_t* value;  // "" when nothing may be recorded
  const char* category;
};

void check(const Row& r) {
  SCOPED_TRACE(core::to_utf8(r.text));
  countries::UseCountry country(r.country);
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(
      std::vector<std::string>{"standard", "identifiers", "lawyer", "health", "secrets", "intl"}, r.country);
  session::Session s;
  const auto result = anonymize(r.text, &s, o);
  if (*r.value) {
    ASSERT_TRUE(s.real_to_fake.count(r.value)) << core::to_utf8(result.text);
    EXPECT_EQ(s.real_categories[r.value], r.category);
    EXPECT_EQ(result.text.find(r.value), Text::npos);
  } else {
    EXPECT_EQ(result.text, Text(r.text));
  }
  EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
}

TEST(InternationalGaps, ValuesAreFound) {
  const Row rows[] = {
      {"GB", U"Vehicle: Ford Focus, registration LK68 XRT, parked outside.", U"LK68 XRT", "KFZ"},
      {"GB", U"Vehicle registration: YD21KPN", U"YD21KPN", "KFZ"},
      {"GB", U"Mr John Carver\n14 Elm Grove\nReading\nRG1 4PL", U"Reading", "ORT"},
      {"GB", U"We act for her in the lease of 27 Harcourt Road, Bristol, from May.", U"Bristol", "ORT"},
      {"IE", U"Re: Mrs Bridget Kavanagh, 3 Main Street, Ennis, Co. Clare", U"3 Main Street", "ORT_STREET"},
      {"GB", U"Her address is 61 Queen's Road, Brighton BN1 3XE.", U"61 Queen's Road", "ORT_STREET"},
      {"GB", U"Solicitors for the Claimant: Harper Lowe", U"Harper Lowe", "FIRMA"},
      {"US", U"Counsel for plaintiff: Hollis & Grant", U"Hollis & Grant", "FIRMA"},
      {"DE", U"Prozessbevollmächtigte: Rechtsanwälte Brenner & Kollegen, Hohenzollernring 48", U"Brenner & Kollegen",
       "FIRMA"},
      {"DE", U"Mit freundlichen Grüßen\nIhre Kanzlei Behr & Partner", U"Behr & Partner", "FIRMA"},
      {"DE", U"The company is registered under HRA 123456 at the Local Court.", U"HRA 123456", "HRNR"},
      {"DE", U"Login: j.brandt@meyer-logistik.de\nPassword: Kranich#2024!", U"Kranich#2024!", "SECRET"},
      {"DE", U"Das neue Kennwort = Sommer2024, bitte ändern.", U"Sommer2024", "SECRET"},
      {"GB", U"Our ref: JHS/4471/23\nYour ref: MK-2023-118", U"JHS/4471/23", "AZ"},
      {"GB", U"Our ref: JHS/4471/23\nYour ref: MK-2023-118", U"MK-2023-118", "AZ"},
      // the flat, the house's name and the part of the street go with it
      {"GB", U"Deliver to: Mr Tobias Wren, Flat 4, 19 Sefton Terrace, Ripon HG4 1AB", U"Flat 4, 19 Sefton Terrace",
       "ORT_STREET"},
      {"GB", U"To: Mrs Ada Pell, Holly Cottage, Back Lane, Great Ouseburn", U"Holly Cottage, Back Lane", "ORT_STREET"},
      {"IE", U"Property: Apartment 2, 31 Mount Street Upper, Dublin 2", U"Apartment 2, 31 Mount Street Upper",
       "ORT_STREET"},
      {"US", U"Tenant: Dana Reyes, Unit 5A, 410 W Cedar Ave, Boise, ID 83702", U"Unit 5A, 410 W Cedar Ave", "ORT_STREET"},
      // a double surname after a known given name is one value
      {"GB", U"Re: Master Theo Okonkwo-Blake, DOB 02/08/2016", U"Theo Okonkwo-Blake", "P"},
      {"US", U"We spoke with Jessica Abernathy-Quill about the lease.", U"Jessica Abernathy-Quill", "P"},
      // a nickname in quotes stays within the name, written as it stands
      {"US", U"Applicant: Marcus \"Bear\" Whitlow", U"Marcus \"Bear\" Whitlow", "P"},
      {"GB", U"well played to Jessica “Jess” Abernathy on Saturday", U"Jessica “Jess” Abernathy", "P"},
      // the initial of a middle name stays within a labelled name
      {"US", U"Name: Walter J. Brennan\nAddress: 12 Elm St", U"Walter J. Brennan", "P"},
      {"GB", U"Employee: Pickering, Ambrose T.    Emp No: 00311", U"Pickering, Ambrose T.", "P"},
      // a title in small letters outweighs the ordinary reading of the word
      {"GB", U"hi mr pembridge the gutter is blocked again, can u send someone", U"mr pembridge", "P"},
      {"US", U"12/5 – call w/ client (mr fowler) re: the fence", U"mr fowler", "P"},
      {"IE", U"hi ms o'dwyer, just to say the form is in", U"ms o'dwyer", "P"},
  };
  for (const auto& r : rows) check(r);
}

// A district between the street and the town with its post code is no
// town of the address; the town with the code is the address's place.
TEST(InternationalGaps, DistrictBeforeTownWithCodeStays) {
  const struct {
    const char* country;
    const char32_t* text;
    const char32_t* district;
    const char32_t* place;  // "" when the place is recorded in no one value
  } rows[] = {
      {"GB", U"Address: 14 Fernlea Grove, Withington, Manchester M20 4QT", U"Withington", U"Manchester M20 4QT"},
      {"IE", U"Address: 9 Harbour Road, Clontarf, Dublin 3, D03 X2Y4", U"Clontarf", U"Dublin 3"},
      {"IE", U"Address: 9 Harbour Road, Knocknacarra, Galway H91 C2D3", U"Knocknacarra", U""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard", "lawyer"}, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    EXPECT_TRUE(s.real_to_fake.count(U"9 Harbour Road") || s.real_to_fake.count(U"14 Fernlea Grove"));
    EXPECT_FALSE(s.real_to_fake.count(r.district)) << core::to_utf8(result.text);
    EXPECT_NE(result.text.find(r.district), Text::npos);
    if (*r.place) {
      EXPECT_EQ(s.real_categories[r.place], "ORT");
    }
  }
}

TEST(InternationalGaps, LegalContextsAndLabels) {
  const Row rows[] = {
      {"DE", U"In dem Rechtsstreit\nAchterberg ./. Rheinblick Immobilien GmbH", U"Achterberg", "P"},
      {"DE", U"in der Sache Vogt ./. Lindner nehmen wir Bezug", U"Lindner", "P"},
      {"DE", U"2. Frau Simone Rottmann geb. Lechner, geboren am 27.06.1972", U"Lechner", "P"},
      {"DE", U"durch die Richterin am Amtsgericht Behrendt für Recht erkannt", U"Behrendt", "P"},
      {"DE", U"Gesellschafter: Jens Ohlsen, Flensburg, *14.08.1975", U"14.08.1975", "GEBDAT"},
      {"DE", U"das Urteil des Landgerichts vom 07.11.2023, Az. 2-04 O 215/22, wird bestätigt", U"2-04 O 215/22", "AZ"},
      {"US", U"Case No. 2:24-cv-01187 is set for trial.", U"2:24-cv-01187", "AZ"},
      {"GB", U"Bank: sort code 20-34-15, account 65432187", U"65432187", "KTONR"},
      {"US", U"Patient: Gloria Ramirez\nMRN: 00482713", U"00482713", "PATNR"},
  };
  for (const auto& r : rows) check(r);
}

TEST(InternationalGaps, LookalikesStay) {
  const Row rows[] = {
      // a label with a phrase is no password; a counsel named alone may be a person
      {"DE", U"Passwort: siehe Anlage.", U"", ""},
      {"GB", U"Counsel for the claimant: please see the attached note.", U"", ""},
      // a salutation after a street is no town
      {"GB", U"14 Elm Grove\nDear Sir,", U"14 Elm Grove", "ORT_STREET"},
      // milliseconds, a product and stop words are no one after "ms" or "mr"
      {"US", U"the request took 250 ms to finish on the server", U"", ""},
      {"GB", U"please save it in ms word and send it back", U"", ""},
      {"GB", U"ask mr and mrs about it when they are back", U"", ""},
      // digits around a slash that begin without the trunk 0 are a reference
      {"GB", U"Planning application 24/03318/FUL was refused on appeal.", U"", ""},
      {"GB", U"Store below 25°C. Product licence PL 40112/0031.", U"", ""},
  };
  for (const auto& r : rows) check(r);
}

}  // namespace
}  // namespace kestravane::engine
