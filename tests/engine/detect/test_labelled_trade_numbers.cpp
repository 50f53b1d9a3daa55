// Numbers of trade and specialist papers after their labels, each class a
// table of sentences written for it: orders, complaints and fault reports,
// customers of a supplier (also by their supply point), patients of a
// practice, vehicles by their identification number, firms by their
// register and VAT numbers; a thing's number after its
// label is no phone. Every row also checks the restore of its output.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace labelled_trade_numbers {

using text_class_rows::Row;

// The groups of the general profile: no register or vehicle rows of their
// own.
const std::vector<std::string> kGeneral = {"standard", "identifiers", "business", "secrets"};
const std::vector<std::string> kHealth = {"standard", "identifiers", "health", "secrets", "intl"};
const std::vector<std::string> kInsurance = {"standard", "identifiers", "lawyer", "versicherung", "secrets", "intl"};

TEST(LabelledTradeNumbers, OrdersComplaintsAndFaultReports) {
  const Row rows[] = {
      {"DE", U"Reparaturauftrag RA-2025-00417 vom 03.02.2025", U"RA-2025-00417", "VORGNR"},
      {"DE", U"Bitte nennen Sie bei Rückfragen Auftrag Nr. EL-3318.", U"EL-3318", "VORGNR"},
      {"DE", U"Beanstandung Nr. QS-B-2024-0193 zum Wareneingang", U"QS-B-2024-0193", "VORGNR"},
      {"AT", U"Störungsmeldung Nr. SM-24-118207 · Internet", U"SM-24-118207", "VORGNR"},
      {"DE", U"Rezeptur-Nr. 2024-0388 · Salbe", U"2024-0388", "VORGNR"},
      {"IE", U"Ticket SR-44120 (printer on floor 2)", U"SR-44120", "VORGNR"},
      {"GB", U"Work order no. WO-2025-118 closed", U"WO-2025-118", "VORGNR"},
      {"TR", U"Sipariş no SP-2024-11820 kargoya verildi", U"SP-2024-11820", "VORGNR"},
      {"FR", U"DEVIS n° DV-24-0311 – peinture du séjour", U"DV-24-0311", "RECHNR"},
      // a span of years after an order word is no number
      {"DE", U"Der Auftrag 2024/2025 ist abgeschlossen.", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kGeneral);
}

TEST(LabelledTradeNumbers, CustomersOfASupplier) {
  const Row rows[] = {
      {"DE", U"Nutzer-Nr. 0318-112, Wohnung 4", U"0318-112", "KUNDNR"},
      {"DE", U"Kunden-Nr. 604 227 · Abrechnung 2024", U"604 227", "KUNDNR"},
      {"AT", U"Kehrbuch-Nr. LE-2231 · Ölfeuerung", U"LE-2231", "KUNDNR"},
      {"ES", U"Inquilina: n.º inquilino INQ-2207", U"INQ-2207", "KUNDNR"},
      {"ES", U"Contrato de mantenimiento MT-23-04471 — caldera", U"MT-23-04471", "KUNDNR"},
      {"TR", U"Sözleşme Hesap No: 200118273344", U"200118273344", "KUNDNR"},
      // the supply or meter point of a household's connection
      {"AT", U"Zählpunkt AT0010000000000000000000012345678 · Strom", U"AT0010000000000000000000012345678", "KUNDNR"},
      {"CH", U"Messpunkt CH1002201234500000000000000071112", U"CH1002201234500000000000000071112", "KUNDNR"},
      {"ES", U"CUPS: ES0021000012345678AB0F · Potencia 4,6 kW", U"ES0021000012345678AB0F", "KUNDNR"},
      {"FR", U"PDL : 12345678901234 – option base", U"12345678901234", "KUNDNR"},
      {"IE", U"MPRN 10 012 345 678", U"10 012 345 678", "KUNDNR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kGeneral);
}

TEST(LabelledTradeNumbers, PatientsAndLaboratoryReports) {
  const Row rows[] = {
      {"DE", U"Patient: Karl Brenner, Karteinr. 7731", U"7731", "PATNR"},
      {"CH", U"Klienten-Nr. PF-20931, Spitex", U"PF-20931", "PATNR"},
      {"DE", U"Pat.-Nr. 120-44871, Kasse AOK", U"120-44871", "PATNR"},
      {"GB", U"Hosp. no. KX2-118204   DOB 01/02/1950", U"KX2-118204", "PATNR"},
      {"AT", U"Befund-Nr. 25-44107-2 · Zuweiser", U"25-44107-2", "BEFUND"},
      {"GB", U"Accession 24-LB-220931 received", U"24-LB-220931", "LABNR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kHealth);
}

TEST(LabelledTradeNumbers, VehiclesAndFirms) {
  const Row rows[] = {
      {"DE", U"Fahrgestellnummer WDB1240261A123456, EZ 2019", U"WDB1240261A123456", "FIN"},
      {"FR", U"Véhicule : VIN VF1RFB00X63123456, 84 000 km", U"VF1RFB00X63123456", "FIN"},
      // a car built before 1981 has a shorter number
      {"DE", U"Oldtimer, FIN 12304412001234, Farbe rot", U"12304412001234", "FIN"},
      {"DE", U"Bäckerei Krume GmbH · AG Kassel HRB 18832", U"HRB 18832", "HRNR"},
      {"DE", U"Bauträger: Nord Projekt GmbH, HRB 55912 AG Bremen", U"HRB 55912", "HRNR"},
      {"AT", U"Tischlerei Holzer GmbH · FN 312877 w", U"FN 312877 w", "HRNR"},
      {"DE", U"Müller Haustechnik · St.-Nr. 143/218/40117", U"143/218/40117", "STNR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kGeneral);
}

TEST(LabelledTradeNumbers, ForeignVatIdsKeepTheirShape) {
  const Row rows[] = {
      {"AT", U"Ofenbau Gruber GmbH, UID ATU12345675", U"ATU12345675", "VATEU"},
      {"IE", U"Kilcoole Joinery Ltd (VAT IE 3312748LH)", U"IE 3312748LH", "VATEU"},
  };
  for (const auto& r : rows) {
    text_class_rows::check_row(r, kHealth);
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(kHealth, r.country);
    session::Session s;
    anonymize(r.text, &s, o);
    ASSERT_TRUE(s.real_to_fake.count(r.value));
    const std::u32string fake = s.real_to_fake[r.value];
    EXPECT_NE(fake, std::u32string(r.value));
    EXPECT_EQ(fake.size(), std::u32string(r.value).size()) << core::to_utf8(fake);
  }
}

TEST(LabelledTradeNumbers, ClaimsAndPoliciesWithALetterPrefix) {
  const Row rows[] = {
      {"DE", U"Versicherungsschein-Nr. KH-44 210 993 · Schaden", U"KH-44 210 993", "POLICE"},
      {"ES", U"Siniestro SN-24-0071123 · fecha 02/03/2025", U"SN-24-0071123", "SCHADEN"},
      {"US", U"Settlement on claim 24-AU-331207, paid in full.", U"24-AU-331207", "SCHADEN"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kInsurance);
}

// A number after the label of a thing (a meter, a device, a water tap) is
// that thing's, no phone; a phone's own label keeps the phone reading.
TEST(LabelledTradeNumbers, ANounsNumberIsNoPhone) {
  struct Case {
    const char* country;
    const char32_t* text;
    const char32_t* run;
    bool phone;
  };
  const Case rows[] = {
      {"DE", U"Wasser warm Nr. 71822719 – 12,5 m³", U"71822719", false},
      {"AT", U"Aufzug, Fabr.-Nr. 5571038, Baujahr 2009", U"5571038", false},
      {"DE", U"Zähler-Nr. 81204417, Stand 1.204 kWh", U"81204417", false},
      {"TR", U"Kombi Seri No: 4102817734 · garanti devam ediyor", U"4102817734", false},
      {"DE", U"Telefonnummer 0621 4471829, abends", U"0621 4471829", true},
      {"DE", U"erreichbar unter Tel.-Nr. 0711 4471829", U"0711 4471829", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(kGeneral, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    const bool recorded = s.real_to_fake.count(r.run) && s.real_categories[r.run] == "TEL";
    EXPECT_EQ(recorded, r.phone) << core::to_utf8(result.text);
  }
}

}  // namespace labelled_trade_numbers
}  // namespace kestravane::engine
