// Addresses said aloud: mail addresses with a spoken "at" and spoken dots,
// streets with their house number in words, post codes in words after such
// a street; firms named by their trade and owner. The finder first, with the ordinary sentences that hold the same
// words and no address; then the pass end to end through the anonymisation
// call, each row with its restore.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/spoken_address/spoken_address.h"
#include "kestravane/engine/detect/spoken_address/trade_names.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace spoken_address_test {

struct FindCase {
  const char* lang;
  std::u32string text;
  std::vector<std::pair<std::u32string, std::string>> found;  // value, category
};

TEST(SpokenAddress, FindsMailStreetAndPostCodeSaidAloud) {
  const FindCase cases[] = {
      // Mail addresses: the local part ends at a word of the sentence, the
      // domain at its top-level domain.
      {"de",
       U"Schick die bitte an olbricht punkt r at feinmechanik minus olbricht punkt de, r wie Richard.",
       {{U"olbricht punkt r at feinmechanik minus olbricht punkt de", "MAIL"}}},
      {"de",
       U"ich schick dir das gleich an m punkt brandl at posteo punkt de okay",
       {{U"m punkt brandl at posteo punkt de", "MAIL"}}},
      {"en", U"Send them to darragh dot quinn at quinnfinancial dot ie. And his PPS number",
       {{U"darragh dot quinn at quinnfinancial dot ie", "MAIL"}}},
      {"fr", U"l'adresse de monsieur laurent point bonne foi arobase hotmail point fr",
       {{U"laurent point bonne foi arobase hotmail point fr", "MAIL"}}},
      {"es", U"00:00:31,400\nfabian rosales setenta y dos arroba yahoo punto es\n",
       {{U"fabian rosales setenta y dos arroba yahoo punto es", "MAIL"}}},
      {"de", U"Ihre Mail hab ich aufgeschrieben: ilse punkt sauerwein at t-online punkt de. Und Rückruf",
       {{U"ilse punkt sauerwein at t-online punkt de", "MAIL"}}},
      // Streets with the house number in words, and the post code after them.
      {"de", U"aus der Gneisenaustraße dreiundzwanzig, Hinterhaus.", {{U"Gneisenaustraße dreiundzwanzig", "ORT_STREET"}}},
      {"de", U"Ab dem ersten Juni wohne ich in der Reutiner Straße zweiundvierzig.",
       {{U"Reutiner Straße zweiundvierzig", "ORT_STREET"}}},
      {"de", U"herrn dieter köhler komma wohnhaft kastanienallee neunundfünfzig komma zehn vier drei fünf berlin komma",
       {{U"kastanienallee neunundfünfzig", "ORT_STREET"}, {U"zehn vier drei fünf berlin", "ORT"}}},
      {"en", U"Address given as \"fourteen St Brendan's Terrace\", Tralee.",
       {{U"fourteen St Brendan's Terrace", "ORT_STREET"}}},
      {"en", U"the flat on, um, forty-two Kingsley Road.", {{U"forty-two Kingsley Road", "ORT_STREET"}}},
      {"fr", U"Vente Carrier, douze rue des Tanneurs à Tours.", {{U"douze rue des Tanneurs", "ORT_STREET"}}},
      {"fr", U"J'habite rue des Lilas, numéro sept, à Angers.", {{U"rue des Lilas, numéro sept", "ORT_STREET"}}},
      {"es", U"con domicilio en calle Santiago número veintiuno coma cuarenta y siete mil uno Valladolid coma ante",
       {{U"calle Santiago número veintiuno", "ORT_STREET"}, {U"cuarenta y siete mil uno Valladolid", "ORT"}}},
      {"es", U"la de la calle Pintor Sorolla doce.", {{U"calle Pintor Sorolla doce", "ORT_STREET"}}},
      {"tr", U"adresi Çamlık Sokak numara altı, Sarıyer olmak üzere", {{U"Çamlık Sokak numara altı", "ORT_STREET"}}},
      // Ordinary sentences with the same words: no address.
      {"en", U"We met at noon and she said to dot the i's at the end.", {}},
      {"en", U"The meeting is at three dot five on the agenda, at the latest.", {}},
      {"en", U"I saw two Park Rangers at the gate.", {}},
      // A term whose name goes on after the street word.
      {"en", U"Holds a Lean Six Sigma Green Belt and a forklift licence.", {}},
      {"en", U"They moved to twelve Harbour View North last year.", {{U"twelve Harbour View", "ORT_STREET"}}},
      {"de", U"Wir haben auf dem Parkplatz drei Autos gesehen und in der Hauptstraße zwei Jahre gewohnt.", {}},
      {"de", U"Das ist unser Weg eins zu eins.", {}},
      {"fr", U"Il y a une rue des Lilas dans chaque ville.", {}},
      {"es", U"Vivimos en la calle Mayor dos años.", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    const auto found = spoken_address::find(c.text, c.lang);
    std::vector<std::pair<std::u32string, std::string>> got;
    for (const auto& f : found) {
      got.emplace_back(f.value, f.category);
      EXPECT_EQ(c.text.substr(f.position, f.value.size()), f.value);
      EXPECT_FALSE(f.weak);
    }
    EXPECT_EQ(got, c.found);
  }
}

TEST(TradeNames, FirmsNamedByTradeAndOwnerWithoutLegalForm) {
  const FindCase cases[] = {
      {"de", U"Verwaltung: Hausverwaltung Sommer, Kirchner am Telefon.", {{U"Hausverwaltung Sommer", "FIRMA"}}},
      {"de", U"Assistentin: Anwaltsbüro Keller Brunner, grüezi.", {{U"Anwaltsbüro Keller Brunner", "FIRMA"}}},
      {"de", U"ähm der Herr Pfannenschmidt von der Krämer Logistik, nee", {{U"Krämer Logistik", "FIRMA"}}},
      {"de", U"die handwerkerrechnung von der firma elektro brandt über achthundert euro",
       {{U"elektro brandt", "FIRMA"}}},
      {"fr", U"bonjour c est jean-marc de la carrosserie duval pour la clio", {{U"carrosserie duval", "FIRMA"}}},
      {"fr", U"il y avait un nom sur le côté, Transports Le Bihan, je crois", {{U"Transports Le Bihan", "FIRMA"}}},
      {"fr", U"j'ai appelé Plomberie Ribeiro et Fils, ils viennent", {{U"Plomberie Ribeiro et Fils", "FIRMA"}}},
      {"es", U"Tenemos dos presupuestos: Ascensores Moncayo, veintiocho mil", {{U"Ascensores Moncayo", "FIRMA"}}},
      // A legal form after the name: the written patterns take it whole.
      {"de", U"Das ist die Elektro Brandt GmbH, richtig?", {}},
      {"es", U"el furgón es de Reformas Alcalá Norte S.L.", {}},
      {"de", U"Rechnung der Tischlerei Haslinger Ges.m.b.H. vom Vormonat", {}},
      // A trade before an ordinary word is no firm.
      {"de", U"Die Bäckerei Hauptbahnhof hat heute zu.", {}},
      {"es", U"Los Transportes Públicos funcionan con Materiales Nuevos.", {}},
      // A technical token written with a capital inside is no owner's name
      // before a trade word; a surname's prefix keeps its capital.
      {"tr", U"ProgIf\n    Yazılım geliştirme arayüzü (seçimlik).", {}},
      {"de", U"Die DevOps Logistik wird umgestellt.", {}},
      {"de", U"ähm der Herr Pfannenschmidt von der McLeod Logistik, nee", {{U"McLeod Logistik", "FIRMA"}}},
      // An undertaker's or a debt collector's trade before the owner; a
      // German noun of the sentence before the trade is no word of the name.
      {"de", U"Passiva\n- Beerdigung Bestattungshaus Wendhorst: 6.120,00 €\n- Inkasso Brömmel mahnt erneut",
       {{U"Bestattungshaus Wendhorst", "FIRMA"}, {U"Inkasso Brömmel", "FIRMA"}}},
      // Banks and participation banks in a budget's or a debt list's lines.
      {"tr", U"kredi taksidi 4.210 TL (Trakya Katılım, ayın 9'u)\nKredi kartı (Ilgaz Bank): 12.000 TL",
       {{U"Trakya Katılım", "FIRMA"}, {U"Ilgaz Bank", "FIRMA"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    const auto found = trade_names::find(c.text, c.lang);
    std::vector<std::pair<std::u32string, std::string>> got;
    for (const auto& f : found) {
      got.emplace_back(f.value, f.category);
      EXPECT_EQ(c.text.substr(f.position, f.value.size()), f.value);
    }
    EXPECT_EQ(got, c.found);
  }
}

struct EndToEnd {
  const char* country;
  std::u32string text;
  std::vector<std::pair<std::u32string, std::string>> found;  // value, category
};

const std::vector<std::string> kGroups = {"standard", "identifiers", "ids_ctx", "lawyer", "business", "hr",
                                          "intl",     "health",      "banking"};

TEST(SpokenAddress, AddressesSaidAloudAreReplacedAndRestored) {
  const EndToEnd cases[] = {
      {"DE", U"Sie will es schriftlich. Ihre Mail hab ich aufgeschrieben: ilse punkt sauerwein at t-online punkt de.",
       {{U"ilse punkt sauerwein at t-online punkt de", "MAIL"}}},
      {"FR", U"APPELANTE : Oui, à nadege point carrier arobase orange point fr. Nadège sans accent.",
       {{U"nadege point carrier arobase orange point fr", "MAIL"}}},
      {"DE", U"Mieter: Ja hallo, ich wohne in der Gneisenaustraße dreiundzwanzig, Hinterhaus.",
       {{U"Gneisenaustraße dreiundzwanzig", "ORT_STREET"}}},
      {"ES", U"FISCAL: ¿Y la reforma de su vivienda en la calle Victoria número cuarenta? INVESTIGADO: Sí.",
       {{U"calle Victoria número cuarenta", "ORT_STREET"}}},
      // Ordinary English with "at" and "dot": untouched.
      {"GB", U"Please be at the station at nine, and dot the i's on the form before you hand it in.", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    countries::UseCountry country(c.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(kGroups, c.country);
    session::Session s;
    const auto result = anonymize(c.text, &s, o);
    for (const auto& [value, category] : c.found) {
      ASSERT_TRUE(s.real_to_fake.count(value)) << core::to_utf8(value) << " in " << core::to_utf8(result.text);
      EXPECT_EQ(s.real_categories[value], category) << core::to_utf8(value);
      EXPECT_EQ(result.text.find(value), std::u32string::npos) << core::to_utf8(result.text);
    }
    if (c.found.empty()) {
      EXPECT_EQ(result.text, c.text);
    }
    EXPECT_EQ(deanonymize(result.text, &s), c.text);
  }
}

}  // namespace spoken_address_test
}  // namespace kestravane::engine
