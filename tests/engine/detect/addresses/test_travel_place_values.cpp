// Values of travel papers that look like an address or a mailbox and are
// none: a campsite's pitch or a car park's space after its number word, a
// train's or a flight's number before a station or an airport, and a
// firm's sending mailbox that takes no answers; beside the real addresses
// and mailboxes of the same papers, which stay found.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/addresses/sender_mailbox.h"
#include "kestravane/engine/detect/addresses/service_numbers.h"
#include "kestravane/engine/detect/addresses/space_numbers.h"
#include "kestravane/engine/restore/plain_restore.h"

using namespace kestravane;
using namespace kestravane::engine;

namespace {

// A paper's text with the country it is read under and what anonymizing must do to it. A row
// states only what it checks: a value in neither list, such as the name Wolfgang Ertl in the
// campsite row, may be replaced without failing it.
struct TravelPlaceRow {
  std::string country;
  std::u32string text;
  // The second member is the category; an empty one accepts the value under whatever category it
  // was recorded, as the "Taşlı Çıkmazı No: 4 Daire: 2" row does.
  std::vector<std::pair<std::u32string, std::string>> values;  // recorded exactly so
  std::vector<std::u32string> not_values;                      // left as written
};

// Anonymizes the row's text once, compares the recorded changes with both lists, then restores the
// result. The checks are EXPECTs, so one failing value doesn't hide the others of its row.
void check_travel_place_row(const TravelPlaceRow& row) {
  SCOPED_TRACE(core::to_utf8(row.text));
  // A named object, so it lasts until the function returns and the restore at the end runs under
  // the same country as the anonymizing.
  countries::UseCountry use{row.country};
  // Shared by anonymize and deanonymize: the restore is handed the session that the replacement
  // filled, so a fresh one there would break the round trip.
  session::Session s;
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, row.country);
  const auto r = anonymize(row.text, &s, o);
  // Compares the whole original value, so a hit with one word too many or too few doesn't count:
  // "7 rue des Tanneurs" alone wouldn't satisfy a row that expects the floor and door with it.
  const auto recorded = [&](const std::u32string& v, const std::string& cat) {
    return std::any_of(r.changes.begin(), r.changes.end(),
                       [&](const auto& c) { return c.real == v && (cat.empty() || c.category == cat); });
  };
  for (const auto& [v, cat] : row.values)
    EXPECT_TRUE(recorded(v, cat)) << core::to_utf8(v) << " as " << cat << " in " << core::to_utf8(r.text);
  // Two checks, because the first sees only an exact match. Were "Stellplatz 27 (Seeseite"
  // recorded as one value, "Stellplatz 27" would pass as unrecorded, but it would be gone from the
  // result and fail the second.
  for (const auto& v : row.not_values) {
    EXPECT_FALSE(recorded(v, "")) << core::to_utf8(v) << " in " << core::to_utf8(r.text);
    EXPECT_NE(r.text.find(v), std::u32string::npos) << core::to_utf8(v) << " changed in " << core::to_utf8(r.text);
  }
  // Holds for each row, also one with no expected values: whatever was replaced has to come back
  // to the very same text.
  EXPECT_EQ(deanonymize(r.text, &s), row.text);
}

}  // namespace

TEST(TravelPlaceValues, SenderOnlyMailboxShapes) {
  const std::pair<std::u32string, bool> cases[] = {
      {U"noreply@sncf-connect.com", true},
      {U"no-reply@bahn.de", true},
      {U"do_not_reply@airline-mail.com", true},
      {U"newsletter@ferries.example", true},
      {U"brandmail@news.airline.com", true},
      {U"alerts@notifications.rail.co.uk", true},
      // A firm named after its owner carries a surname in its domain.
      {U"noreply@kundenservice-lindner.de", false},
      // A person's mailbox, or a firm's desk that answers.
      {U"hbustamante@outlook.es", false},
      {U"info@hotel-seeblick.de", false},
      {U"reservations@news.de", false},
      {U"news@firm", false},
      {U"@news.airline.com", false},
  };
  for (const auto& [addr, expected] : cases)
    EXPECT_EQ(addresses::sender_only_mailbox(addr), expected) << core::to_utf8(addr);
}

TEST(TravelPlaceValues, CountedSpaceWords) {
  // The ending "platz" is not enough: "Marktplatz" and "Rosenplatz" are street names, and a bare
  // "Platz 5" isn't counted as a space either.
  const std::pair<std::u32string, bool> cases[] = {
      {U"Stellplatz 27", true},     {U"Wohnmobilstellplatz 4", true}, {U"Parkplatz 12", true},
      {U"Liegeplatz 112", true},    {U"Sitzplatz 14", true},          {U"Marktplatz 3", false},
      {U"Rosenplatz 7", false},     {U"Bahnhofstraße 2", false},      {U"Platz 5", false},
  };
  for (const auto& [street, expected] : cases)
    EXPECT_EQ(addresses::counted_space_word(street), expected) << core::to_utf8(street);
}

TEST(TravelPlaceValues, ServiceNumberBeforePlace) {
  // The matched part is the number with the word after it, as an address match would take it; the
  // verdict rests on what stands before it in the text.
  struct Case {
    std::u32string text;
    std::u32string matched;
    bool expected;
  };
  // The letters before the number need their context: "LX 1612" after a date is a service, "an LX
  // 8001 Zürich" a post code with its country's letters. "XMD" must not pass for "MD", and a
  // number opening the text has nothing before it to go by.
  const Case cases[] = {
      {U"los trenes MD 12810 realizarán el trayecto", U"12810 realizarán", true},
      {U"Tren: ALVIA 00621 Madrid Chamartín – Gijón", U"00621 Madrid Chamartín", true},
      {U"Mo 05.05.2025  LX 1612  ZRH 07:10", U"1612  ZRH", true},
      {U"ICE 1023 Hamburg", U"1023 Hamburg", true},
      // A real post code after a street, a country's letter or a label.
      {U"Prinsengracht 412, 28013 Madrid", U"28013 Madrid", false},
      {U"Anschrift: 8001 Zürich", U"8001 Zürich", false},
      {U"Lieferung an LX 8001 Zürich", U"8001 Zürich", false},
      {U"Wohnort XMD 12810 Ort", U"12810 Ort", false},
      {U"12810 Ort", U"12810 Ort", false},
  };
  for (const auto& c : cases) {
    // Takes the first occurrence, so a new case's matched part mustn't appear earlier in its text.
    const std::size_t start = c.text.find(c.matched);
    // An ASSERT, since a mistyped case would otherwise pass npos on as the start offset.
    ASSERT_NE(start, std::u32string::npos);
    EXPECT_EQ(addresses::service_number_before_place(c.text, start, c.matched), c.expected) << core::to_utf8(c.text);
  }
}

TEST(TravelPlaceValues, TravelPapers) {
  const TravelPlaceRow rows[] = {
      {"DE",
       U"Campingplatz am See – Reservierungsbestätigung\nName: Wolfgang Ertl, Lindenweg 3, 85049 Ingolstadt\n"
       U"Stellplatz 27 (Seeseite, 100 m², Strom 16 A)\nZeitraum 18.05.2025 bis 25.05.2025",
       {{U"Lindenweg 3", "ORT_STREET"}},
       {U"Stellplatz 27"}},
      {"ES",
       U"Por obras entre Ourense y Monforte de Lemos, del 3 al 28 de noviembre los trenes MD 12803 y MD 12810 "
       U"realizarán el trayecto por carretera.",
       {},
       {U"12810 realizarán"}},
      {"ES",
       U"Sr.: Hernán Bustamante Ríos\nE-mail: hbustamante@outlook.es\nTren: ALVIA 00621 Madrid Chamartín – Gijón, "
       U"09/09/2025, salida 15:05",
       {{U"hbustamante@outlook.es", "MAIL"}},
       {U"00621 Madrid Chamartín"}},
      {"FR",
       U"De : SNCF Connect <noreply@sncf-connect.com>\nÀ : claire.vautrin@orange.fr\nObjet : Votre e-billet\n"
       U"Bonjour Claire Vautrin, voici votre billet.",
       {{U"claire.vautrin@orange.fr", "MAIL"}},
       {U"noreply@sncf-connect.com"}},
      {"DE",
       U"Return-Path: <noreply@kundenservice-lindner.de>\nFrom: Kundenservice Lindner\nTo: a.quernheim@posteo.de\n"
       U"Sehr geehrte Frau Quernheim,",
       {{U"noreply@kundenservice-lindner.de", "MAIL"}, {U"a.quernheim@posteo.de", "MAIL"}},
       {}},
  };
  for (const auto& row : rows) check_travel_place_row(row);
}

// The address of a traveller's home or pick-up point, with the parts a
// British street name ends in and the floor and door a French address
// writes after the street.
TEST(TravelPlaceValues, HomeAddressesInTravelPapers) {
  // The Dutch post codes are read in German papers, where "6789 FA Linz" and "2025 EU Recht" have
  // the same shape of four digits, two capitals and a word, yet must stay. The French rows fix
  // where an address ends: "porte droite" belongs to it, while a post code after "porte gauche"
  // doesn't.
  const TravelPlaceRow rows[] = {
      {"GB", U"Job no: 5521\nFrom: 4 Camden Buildings, Bath BA1 5JW\nTo: Bristol Airport\nPassenger: Ms R. Holt",
       {{U"4 Camden Buildings", "ORT_STREET"}},
       {}},
      {"GB", U"Collection: 17 Harbour Quay, Falmouth TR11 3XA\nPassenger: Mr D. Penrose",
       {{U"17 Harbour Quay", "ORT_STREET"}},
       {}},
      {"FR",
       U"Bonjour Madame Lemaire, l'appartement se trouve au 7 rue des Tanneurs, 3e étage porte droite. "
       U"Le code de la porte est 4821.",
       {{U"7 rue des Tanneurs, 3e étage porte droite", "ORT_STREET"}},
       {}},
      {"TR", U"[09:40] Ev sahibi: Merhaba Zeynep Hanım, daire Moda'da, Kayalı Yokuşu No: 12 D:3. Giriş 15:00'ten sonra.",
       {{U"Kayalı Yokuşu No: 12 D:3", "ORT_STREET"}},
       {}},
      {"TR", U"Adres: Taşlı Çıkmazı No: 4 Daire: 2, Kadıköy / İstanbul",
       {{U"Taşlı Çıkmazı No: 4 Daire: 2", ""}},
       {}},
      {"DE", U"Anschrift: Keizersgracht 118, 1015 CW Amsterdam, NL\nReisepass-Nr.: NXK7R2P41",
       {{U"1015 CW Amsterdam", "ORT"}},
       {}},
      {"DE", U"Frau Anouk de Vries (Laan van Meerdervoort 52-B, 2517 AM Den Haag) reist am 3. Mai an.",
       {{U"2517 AM Den Haag", "ORT"}},
       {}},
      {"DE", U"Herr Kurt Huemer (Steuernummer 12 345/6789 FA Linz) und die Zahl 2025 EU Recht bleiben, wie sie sind.",
       {},
       {U"6789 FA Linz", U"2025 EU Recht"}},
      {"US", U"The address on file for Mr. Dale Pruitt is still 6120 SE Foster Rd, Portland, OR 97206.",
       {{U"6120 SE Foster Rd", "ORT_STREET"}},
       {}},
      {"FR", U"Adresse : 12 rue Sainte-Catherine, porte gauche, 33000 Bordeaux\nLocataire : Paul Morvan",
       {{U"12 rue Sainte-Catherine, porte gauche", "ORT_STREET"}},
       {}},
  };
  for (const auto& row : rows) check_travel_place_row(row);
}
