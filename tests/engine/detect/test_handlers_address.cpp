// Address, place and phone handlers, run through the step table, and called
// directly on matches of their rows' patterns where a handler's own
// decisions are tested (the Turkish rows).
#include <gtest/gtest.h>

#include "kestravane/core/context.h"
#include "kestravane/core/unicode.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/detect/handlers_address.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/lexicon/lang.h"
#include "tests/engine/test_handlers_ids_support.h"

using namespace kv_test;

namespace {

struct Case {
  std::string text;
  std::string value;  // the value looked for among the replaced ones
  bool replaced;
};

void expect_cases(const std::vector<Case>& cases, const std::vector<std::string>& groups, const std::string& cat) {
  for (const auto& c : cases) {
    Recorder rec;
    const std::string out = run(c.text, groups, rec);
    EXPECT_EQ(rec.category_of(c.value) == cat, c.replaced) << c.text << " -> " << out;
  }
}

// A call context that gives only the text's language: English.
core::CallContext english_text() {
  core::CallContext call;
  call.text_language = "en";
  return call;
}

}  // namespace

// ---- lists ---------------------------------------------------------------------------------

TEST(StreetLists, SizesAndRules) {
  const auto& names = street_prep_name_stops();
  const auto& prose = street_prep_prose_stops();
  EXPECT_EQ(names.size(), 241u);
  EXPECT_EQ(prose.size(), 87u);
  for (const auto* list : {&names, &prose}) {
    for (const auto& w : *list) {
      EXPECT_EQ(core::lower(w), w) << s8(w);  // compared lower-cased
      EXPECT_EQ(w.find(U' '), std::u32string::npos) << s8(w);
    }
  }
  for (const char32_t* w : {U"ende", U"rahmen", U"montag", U"maerz", U"märz", U"seite", U"beispiel", U"klasse",
                            U"aufnahmetag", U"deutschland", U"kalenderwochen"})
    EXPECT_TRUE(names.count(w)) << s8(w);
  for (const char32_t* w : {U"station", U"morgen", U"hälfte", U"büro", U"buero", U"nordrhein-westfalen", U"usa"})
    EXPECT_TRUE(prose.count(w)) << s8(w);
  // Real street names after a preposition are never stops.
  for (const char32_t* w : {U"markt", U"hafen", U"anger", U"bahnhof", U"kirche", U"sonnenhof", U"alster", U"linde"}) {
    EXPECT_FALSE(names.count(w)) << s8(w);
    EXPECT_FALSE(prose.count(w)) << s8(w);
  }
}

// ---- prepositional streets --------------------------------------------------------------------

TEST(PrepositionalStreets, ProsePhrasesStayStreetsAreReplaced) {
  countries::UseCountry de("DE");
  expect_cases(
      {
          {"Die Mandantin ist wohnhaft Am Sonnenhof 3 seit Mai.", "Am Sonnenhof 3", true},
          {"Das ist im Rahmen 2 der Vereinbarung geregelt.", "im Rahmen 2", false},
          {"Siehe Am Ende 5 der Akte.", "Am Ende 5", false},
          {"Zahlung In Höhe 3 der Rate.", "In Höhe 3", false},
          {"Wir sehen uns Am Montag 3 mal.", "Am Montag 3", false},
          {"Treffen im Konferenzraum 2 heute.", "im Konferenzraum 2", false},
          {"Er wurde auf Station 4 verlegt.", "auf Station 4", false},
          {"Er wohnt Auf Station 4, 12345 Berlin.", "Auf Station 4", true},
          {"Ort: Auf Station 4\nweiter", "Auf Station 4", true},
          {"Anschrift des Hofes lautet Auf Station 4 bei Kiel", "Auf Station 4", true},
      },
      {"standard"}, "ORT_STREET");
}

// A street ending in a street word goes to the suffix rows after a small
// preposition ("wohnt in der Lindenstraße 4"); a capitalised preposition
// inside a line is the first word of the name and goes with it.
TEST(PrepositionalStreets, SuffixStreetsAndGluedSuffixesAreLeftToTheSuffixRows) {
  countries::UseCountry de("DE");
  {
    Recorder rec;
    const std::string out = run("Die Firma sitzt Im Gewerbepark 7.", {"standard"}, rec);
    EXPECT_EQ(rec.category_of("Im Gewerbepark 7"), "") << out;
  }
  {
    Recorder rec;
    const std::string out = run("Sie wohnt Am Stadtring 12 im zweiten Stock.", {"standard"}, rec);
    EXPECT_EQ(rec.category_of("Am Stadtring 12"), "ORT_STREET") << out;
    EXPECT_EQ(rec.category_of("Stadtring 12"), "") << out;
  }
  {
    Recorder rec;
    const std::string out = run("Sie wohnt in der Lindenstraße 4 im zweiten Stock.", {"standard"}, rec);
    EXPECT_EQ(rec.category_of("Lindenstraße 4"), "ORT_STREET") << out;
  }
}

TEST(PrepositionalStreets, NestedPrepositionJudgesTheInnerStreet) {
  countries::UseCountry de("DE");
  const PatternStep& step = row("STREET_PREP");
  Recorder rec;
  const std::string out = apply_first(*step.pattern, "wohnhaft in Zur Linde 4", "street_prep", step, rec);
  EXPECT_EQ(out, "wohnhaft in __KQ_ORT_STREET_1__");
  EXPECT_EQ(rec.calls.at(0).value, "Zur Linde 4");
}

TEST(PrepositionalStreets, EnglishTextNeedsACapital) {
  countries::UseCountry de("DE");
  const PatternStep& step = row("STREET_PREP");
  const core::CallScope lang(english_text());
  Recorder rec;
  const std::string text = "meet in Hamstead 4 times";
  EXPECT_EQ(apply_first(*step.pattern, text, "street_prep", step, rec), text);
  Recorder rec2;
  EXPECT_EQ(apply_first(*step.pattern, "Am Sonnenhof 3", "street_prep", step, rec2), "__KQ_ORT_STREET_1__");
}

// ---- streets with suffix ------------------------------------------------------------------------

TEST(SuffixStreets, HamletNamesNeedACapitalAndALocativeWord) {
  countries::UseCountry de("DE");
  expect_cases(
      {
          {"Sie ist wohnhaft Lindenhof seit Jahren.", "Lindenhof", true},
          {"Wir trafen uns in Lindenhof.", "Lindenhof", true},
          {"Der Lindenhof ist schön.", "Lindenhof", false},
          {"wir fahren nach lindenhof morgen", "lindenhof", false},
          {"Termin in Gerichtshof heute", "Gerichtshof", false},
          {"Termin am Klinikpark heute", "Klinikpark", false},
          {"Sie wohnt am Lindenhof 3 in Ulm.", "am Lindenhof 3", true},  // the prepositional row
          {"Die Hauptstraße 5 ist gesperrt.", "Hauptstraße 5", true},
      },
      {"standard"}, "ORT_STREET");
}

TEST(SuffixStreets, LocativeEvidenceLooksBackAtTheLastWord) {
  const std::u32string text = U"Die Familie lebt seit vielen Jahren wohnhaft Lindenhof";
  EXPECT_TRUE(street_locative_evidence(text, text.find(U"Lindenhof")));
  const std::u32string other = U"Die Familie lebt seit vielen Jahren Lindenhof";
  EXPECT_FALSE(street_locative_evidence(other, other.find(U"Lindenhof")));
  // A word cut by the 64-character window is not taken; the whole word is.
  const std::u32string long_word = U"in" + std::u32string(70, U'x') + U" Lindenhof";
  EXPECT_FALSE(street_locative_evidence(long_word, long_word.find(U"Lindenhof")));
  const std::u32string far = U"wohnhaft" + std::u32string(80, U' ') + U"Lindenhof";
  EXPECT_TRUE(street_locative_evidence(far, far.find(U"Lindenhof")));
}

// ---- places ------------------------------------------------------------------------------------

TEST(PlaceEcho, RegisteredCityIsReplacedSilentlyExceptAfterACourtWord) {
  countries::UseCountry de("DE");
  Recorder rec;
  const std::string out =
      run("Kanzlei in 50667 Köln. Das Amtsgericht Köln entschied; in Köln regnet es.", {"standard"}, rec);
  EXPECT_EQ(rec.category_of("50667 Köln"), "ORT");
  EXPECT_NE(out.find("Amtsgericht Köln"), std::string::npos) << out;
  EXPECT_NE(out.find("in __KQ_ORT_2__ regnet"), std::string::npos) << out;
  const Call& echo = rec.calls.back();
  EXPECT_EQ(echo.value, "Köln");
  EXPECT_TRUE(echo.args.silent);
  const std::u32string at_echo = U"Kanzlei in __KQ_ORT_1__. Das Amtsgericht Köln entschied; in Köln regnet es.";
  EXPECT_EQ(echo.args.position, static_cast<std::int64_t>(at_echo.find(U"Köln regnet")));
  // A city that was not registered stays.
  Recorder other;
  const std::string plain = "Sie fährt nach Köln.";
  EXPECT_EQ(run(plain, {"standard"}, other), plain);
}

TEST(PostCodes, FourDigitCodesOnlyInAustriaAndSwitzerland) {
  struct CountryCase {
    std::string country;
    std::vector<std::string> groups;
    bool replaced;
  } cases[] = {
      {"AT", {"at"}, true},
      {"DE", {"at"}, false},
      {"CH", {"ch"}, true},
      {"AT", {"ch"}, false},
  };
  for (const auto& c : cases) {
    countries::UseCountry country(c.country);
    Recorder rec;
    const std::string out = run("Adresse: 1010 Wien", c.groups, rec);
    EXPECT_EQ(rec.category_of("1010 Wien") == "ORT", c.replaced) << c.country << " -> " << out;
  }
}

TEST(PostCodes, BritishRowsOfTheLawyerGroupOnlyInEnglishText) {
  countries::UseCountry de("DE");
  {
    Recorder rec;
    const std::string text = "Die Adresse ist SW1A 1AA und der Rest folgt.";
    EXPECT_EQ(run(text, {"lawyer"}, rec), text);
  }
  {
    Recorder rec;
    const std::string out = run("The office is at SW1A 1AA now.", {"lawyer"}, rec);
    EXPECT_EQ(rec.category_of("SW1A 1AA"), "POSTGB") << out;
  }
  {
    const core::CallScope lang(english_text());
    Recorder rec;
    const std::string out = run("Send it to 10 Downing Street, der Chef wartet.", {"lawyer"}, rec);
    EXPECT_EQ(rec.category_of("10 Downing Street"), "ORT_STREET") << out;
  }
  // Outside English: a British post code or a place marker anywhere in the
  // text is a British sign, unless a German function word stands in it.
  const std::pair<const char*, bool> signs[] = {
      {"Send it to 10 Downing Street near __KQ_ORT_1__.", true},
      {"Send it to 10 Downing Street, London SW1A 2AA.", true},
      {"Send it to 10 Downing Street soon.", false},
      {"Send it to 10 Downing Street near __KQ_ORT_1__ und bald.", false},
  };
  for (const auto& [text, replaced] : signs) {
    Recorder rec;
    const std::string out = run(text, {"lawyer"}, rec);
    EXPECT_EQ(rec.category_of("10 Downing Street") == "ORT_STREET", replaced) << text << " -> " << out;
  }
}

TEST(PostCodes, EircodeOutsideIrelandNeedsItsWord) {
  {
    countries::UseCountry de("DE");
    Recorder rec;
    run("Code D02 X285 hier", {"ie"}, rec);
    EXPECT_EQ(rec.category_of("D02 X285"), "");
    Recorder rec2;
    run("Eircode: D02 X285 hier", {"ie"}, rec2);
    EXPECT_EQ(rec2.category_of("D02 X285"), "EIRCODE");
    EXPECT_EQ(rec2.call_of("D02 X285")->args.position, -1);
  }
  {
    countries::UseCountry ie("IE");
    Recorder rec;
    run("Code D02 X285 hier", {"ie"}, rec);
    EXPECT_EQ(rec.category_of("D02 X285"), "EIRCODE");
  }
}

TEST(ForeignAddresses, OnlyInTheirCountry) {
  struct CountryCase {
    std::string country;
    std::string group;
    std::string text;
    std::string value;
    std::string category;
  } rows[] = {
      {"FR", "fr", "Appelez 01 23 45 67 89 demain", "01 23 45 67 89", "TEL"},
      {"FR", "fr", "Adresse 12 rue de la Paix, Paris", "12 rue de la Paix", "ORT_STREET"},
      {"ES", "es", "Vive en Calle Mayor, 5 desde", "Calle Mayor, 5", "ORT_STREET"},
      {"US", "us", "Ship to Springfield, IL 62704 today", "Springfield, IL 62704", "ORT"},
  };
  for (const auto& r : rows) {
    {
      countries::UseCountry own(r.country);
      Recorder rec;
      const std::string out = run(r.text, {r.group}, rec);
      EXPECT_EQ(rec.category_of(r.value), r.category) << r.text << " -> " << out;
      EXPECT_EQ(rec.call_of(r.value)->args.position, static_cast<std::int64_t>(u(r.text).find(u(r.value))));
    }
    {
      countries::UseCountry de("DE");
      Recorder rec;
      EXPECT_EQ(run(r.text, {r.group}, rec), r.text);
    }
  }
}

// A street or post code of another country stands in a text of any
// language and any case country: its own type word, number and post code
// shape mark it. A type word that is an ordinary word of the text's language
// needs a name that is none; a place that is an ordinary word is no place.
TEST(ForeignAddresses, AnotherCountrysAddressInAnyText) {
  struct Row {
    std::string country;
    std::string text;
    std::string value;
    std::string category;  // "" when the value stays
  } rows[] = {
      {"DE", "Wohnsitz in der Calle de Cirilo Amorós 54, 3.º 6.ª, 46004 València.",
       "Calle de Cirilo Amorós 54, 3.º 6.ª", "ORT_STREET"},
      {"AT", "Zustellanschrift: Rua de Santa Catarina 312, 2.º Esq., 4000-447 Porto.",
       "Rua de Santa Catarina 312, 2.º Esq.", "ORT_STREET"},
      {"AT", "Zustellanschrift: Rua de Santa Catarina 312, 2.º Esq., 4000-447 Porto.", "4000-447 Porto", "ORT"},
      {"FR", "domicilié Kerkstraat 88 bus 3, 9000 Gent, verse", "Kerkstraat 88 bus 3", "ORT_STREET"},
      {"FR", "domicilié Kerkstraat 88 bus 3, 9000 Gent, verse", "9000 Gent", "ORT"},
      {"GB", "She lives at ul. Kościuszki 18/5, 30-105 Kraków now.", "ul. Kościuszki 18/5", "ORT_STREET"},
      {"GB", "She lives at ul. Kościuszki 18/5, 30-105 Kraków now.", "30-105 Kraków", "ORT"},
      {"ES", "con domicilio en Saint-Louis (68300), Francia", "Saint-Louis (68300)", "ORT"},
      {"DE", "Die Miete geht an 27 cours Gambetta in Lyon.", "27 cours Gambetta", "ORT_STREET"},
      {"DE", "Via Telefon 3 Minuten später erreicht.", "Via Telefon 3", ""},
      {"DE", "Bestellt wurden 12-345 Stück.", "12-345 Stück", ""},
      {"DE", "Siehe Artikel (12345) der Liste.", "Artikel (12345)", ""},
      {"DE", "Im Jahr 2024 Wien besucht.", "2024 Wien", ""},
      // a brand before the type word, a place of works, a decision's year
      // and number, an American house number and quarter
      {"CH", "Modell;Preis\nBianchi Via Nirone 7;1190", "Via Nirone 7", ""},
      {"FR", "Lieu d'exécution : Trélissac (24750)", "Trélissac (24750)", ""},
      {"FR", "frontalier résidant à\nSaint-Louis (68300), travaille", "Saint-Louis (68300)", "ORT"},
      {"FR", "voir la décision 2018-765 Décision du Conseil", "2018-765 Décision", ""},
      {"US", "at 6120 SE Foster Rd today", "6120 SE Foster", ""},
      // an American town with state and ZIP right after a street, not alone
      {"DE", "Adresse in den USA: 1187 Old Mill Rd, Apt 4B, Boise, ID 83709\nTelefon", "Boise, ID 83709", "ORT"},
      {"DE", "Der Flug nach Boise, ID 83709 ist gebucht.", "Boise, ID 83709", ""},
  };
  for (const auto& r : rows) {
    countries::UseCountry own(r.country);
    Recorder rec;
    const std::string out = run(r.text, {"standard"}, rec);
    if (r.category.empty()) {
      EXPECT_EQ(out.find(r.value) != std::string::npos, true) << r.text << " -> " << out;
    } else {
      EXPECT_EQ(rec.category_of(r.value), r.category) << r.text << " -> " << out;
    }
  }
}

// A Turkish address in a case of another country: the street with its
// door number and flat, the district with its province after the post code
// or right after the street; a district and province alone, a court's
// address and a word of the text's language before the name stay.
TEST(ForeignAddresses, TurkishAddressInAnotherCountrysText) {
  struct Row {
    std::string country;
    std::string text;
    std::string value;
    std::string category;  // "" when the value stays
  } rows[] = {
      {"DE", "an Ihre frühere Anschrift Alsancak Mah. 1475 Sok. No: 8/2, 35220 Konak/İzmir senden",
       "Alsancak Mah. 1475 Sok. No: 8/2", "ORT_STREET"},
      {"DE", "an Ihre frühere Anschrift Alsancak Mah. 1475 Sok. No: 8/2, 35220 Konak/İzmir senden",
       "35220 Konak/İzmir", "ORT"},
      {"GB", "Sender address: Cumhuriyet Cad. No: 44/7, 06420 Çankaya/Ankara. Value 2.300 TL.",
       "Cumhuriyet Cad. No: 44/7", "ORT_STREET"},
      {"FR", "Elle habite Atatürk Bulvarı No: 112/4, Osmangazi/Bursa depuis 2019.", "Osmangazi/Bursa", "ORT"},
      {"ES", "la dirección es Kemalpaşa Cad. No: 41 Daire: 6 en Izmir", "Kemalpaşa Cad. No: 41 Daire: 6", "ORT_STREET"},
      {"GB", "Her Address Kemalpaşa Cad. No: 41 Daire: 6 in Izmir", "Kemalpaşa Cad. No: 41 Daire: 6", "ORT_STREET"},
      {"DE", "Die Adresse Gazi Bulvarı No: 112 D:5 gilt.", "Gazi Bulvarı No: 112 D:5", "ORT_STREET"},
      // a district with its province alone names a place
      {"DE", "Stadtteile werden mit Provinz angegeben: Konak/İzmir.", "Konak/İzmir", ""},
      {"GB", "We flew to Kemer/Antalya in May.", "Kemer/Antalya", ""},
  };
  for (const auto& r : rows) {
    countries::UseCountry own(r.country);
    Recorder rec;
    const std::string out = run(r.text, {"standard"}, rec);
    if (r.category.empty()) {
      EXPECT_NE(out.find(r.value), std::string::npos) << r.text << " -> " << out;
    } else {
      EXPECT_EQ(rec.category_of(r.value), r.category) << r.text << " -> " << out;
    }
  }
}

// ---- telephone numbers ------------------------------------------------------------------------

TEST(Telephone, BareNumbers) {
  countries::UseCountry de("DE");
  expect_cases(
      {
          {"Beitragsgruppe 12345678 gilt", "12345678", false},
          {"Personengruppe: 10111213 gilt", "10111213", false},
          {"Rufen Sie 12345678 an", "12345678", true},
          {"Code 123456 eingeben", "123456", false},
          {"Rufen Sie 0301 234567 an", "0301 234567", true},
      },
      {"standard"}, "TEL");
}

// A row of a character-code table (the code in octal, decimal and
// hexadecimal) and a bit pattern are no phone numbers, in any country; a
// number beside other numbers that are no one code keeps its reading.
TEST(Telephone, CodeTableRowsAndBitPatternsAreNoNumbers) {
  struct Row {
    const char* country;
    std::string text, value;
    bool replaced;
  };
  for (const Row& r : std::vector<Row>{
           {"ES", "──── 200 128 80 € SIGNO EURO 202 130 82 ‚ COMILLA", "200 128 80", false},
           {"ES", "LETRA 226 150 96 – GUION", "226 150 96", false},
           {"ES", "11000010 10101001 representa el carácter", "11000010 10101001", false},
           {"DE", "tastet 10101010 und 01010101 auf den Kontakten ab", "01010101", false},
           {"DE", "Rufen Sie 0301 234567 an", "0301 234567", true},
           {"ES", "Llame al 200 128 81 mañana", "200 128 81", true},
       }) {
    countries::UseCountry use(r.country);
    Recorder rec;
    const std::string out = run(r.text, {"standard"}, rec);
    EXPECT_EQ(rec.category_of(r.value) == "TEL", r.replaced) << r.text << " -> " << out;
  }
  struct Span {
    std::string text, digits;
    bool row;
  };
  for (const Span& c : std::vector<Span>{
           {"HORIZONTAL 201 129 81 │ KASTEN", "201", true},
           {"HORIZONTAL 201 129 81 │ KASTEN", "129 81", true},
           {"YEN 246 166 A6 ¦", "246 166", true},
           {"Oct Dec Hex: 101 65 41 A", "101 65 41", true},
           {"Zimmer 201 129 82 frei", "201 129 82", false},
           {"1 1 1 gleich", "1 1 1", false},
       }) {
    const std::u32string text = u(c.text);
    const std::size_t at = text.find(u(c.digits));
    ASSERT_NE(at, std::u32string::npos) << c.text;
    EXPECT_EQ(code_table_row(text, at, at + u(c.digits).size()), c.row) << c.text;
  }
  EXPECT_TRUE(bit_pattern(U"00110011"));
  EXPECT_TRUE(bit_pattern(U"11000010 10101001"));
  EXPECT_FALSE(bit_pattern(U"0110"));
  EXPECT_FALSE(bit_pattern(U"01002002"));
}

// The label and its separator stay as written, so a restore gives the text
// back unchanged ("Telefon:0301234567", "Tel.\n+49 ...").
TEST(Telephone, MarkedNumberKeepsItsLabelAndSeparator) {
  countries::UseCountry de("DE");
  {
    Recorder rec;
    EXPECT_EQ(run("Tel. 030 1234567", {"standard"}, rec), "Tel. __KQ_TEL_1__");
    EXPECT_EQ(rec.calls.at(0).value, "030 1234567");
    EXPECT_EQ(rec.calls.at(0).args.position, 0);
  }
  {
    Recorder rec;
    EXPECT_EQ(run("Telefon:0301234567", {"standard"}, rec), "Telefon:__KQ_TEL_1__");
  }
  {
    Recorder rec;
    EXPECT_EQ(run("Tel.\n030 1234567", {"standard"}, rec), "Tel.\n__KQ_TEL_1__");
    EXPECT_EQ(rec.calls.at(0).value, "030 1234567");
  }
}

// ---- Turkish rows ------------------------------------------------------------------------------------

namespace {
const core::Regex& ilce_il() { return patterns::get("TR_ILCE_IL"); }
const core::Regex& plz_ilce() { return patterns::get("TR_PLZ_ILCE"); }
const core::Regex& addr_list() { return patterns::get("TR_ADDR_LIST"); }
const core::Regex& tr_tel() { return patterns::get("TR_TEL"); }
}  // namespace

TEST(TurkishAddresses, DistrictAndProvince) {
  countries::UseCountry tr("TR");
  const PatternStep& step = row("TR_ILCE_IL");
  struct TrCase {
    std::string text;
    bool replaced;
  } cases[] = {
      {"Adres: Kadıköy/İstanbul", true},
      {"Adres: Ankara/İstanbul", false},
      {"Adres: Kadıköy/istanbul km", false},
      {"Adres: Kadıköy/istanbul 5 km", true},  // the distance must follow directly
      {"Adres: Kadıköy/istanbul kmx", true},
      {"Adres: Kadıköy / İstanbul km", false},
  };
  for (const auto& c : cases) {
    Recorder rec;
    const std::string out = apply_first(ilce_il(), c.text, "tr_address_gated", step, rec);
    EXPECT_EQ(out != c.text, c.replaced) << c.text << " -> " << out;
  }
  EXPECT_TRUE(tr_ilce_il_ok(U"Kadıköy"));
  EXPECT_FALSE(tr_ilce_il_ok(U"ANKARA"));
  EXPECT_FALSE(tr_ilce_il_ok(U"Maraş"));  // an alias
  countries::UseCountry de("DE");
  Recorder rec;
  EXPECT_EQ(apply_first(ilce_il(), "Kadıköy/İstanbul", "tr_address_gated", step, rec), "Kadıköy/İstanbul");
}

TEST(TurkishAddresses, PostCodeWithAnAmountWordStays) {
  countries::UseCountry tr("TR");
  const PatternStep& step = row("TR_PLZ_ILCE");
  Recorder rec;
  EXPECT_EQ(apply_first(plz_ilce(), "toplam 34710 TUTAR", "tr_address_gated", step, rec), "toplam 34710 TUTAR");
  Recorder rec2;
  EXPECT_EQ(apply_first(plz_ilce(), "Adres 34710 Kadıköy", "tr_address_gated", step, rec2),
            "Adres __KQ_ORT_1__");
  EXPECT_TRUE(is_tr_address_stop(U"Tarihinde"));
  EXPECT_TRUE(is_tr_address_stop(U"ÜCRET"));
  EXPECT_FALSE(is_tr_address_stop(U"Kadıköy"));
}

TEST(TurkishAddresses, AddressListKeepsALeadingStopWord) {
  countries::UseCountry tr("TR");
  const PatternStep& step = row("TR_ADDR_LIST");
  Recorder rec;
  const std::string out = apply_first(addr_list(), "Madde 12. Sokak No: 5", "tr_address_gated", step, rec);
  EXPECT_EQ(out, "Madde __KQ_ORT_STREET_1__");
  EXPECT_EQ(rec.calls.at(0).value, "12. Sokak No: 5");
  EXPECT_EQ(rec.calls.at(0).args.position, 6);
  Recorder rec2;
  EXPECT_EQ(apply_first(addr_list(), "Moda, 12. Sokak No: 5", "tr_address_gated", step, rec2),
            "__KQ_ORT_STREET_1__");
}

TEST(TurkishPhones, AreaCodeMustBeTurkish) {
  const PatternStep& step = row("TR_TEL");
  {
    countries::UseCountry tr("TR");
    Recorder rec;
    EXPECT_EQ(apply_first(tr_tel(), "Tel +90 532 123 45 67", "tr_tel_gated", step, rec), "Tel __KQ_TEL_1__");
    Recorder rec2;
    EXPECT_EQ(apply_first(tr_tel(), "Tel 0 299 123 45 67", "tr_tel_gated", step, rec2), "Tel 0 299 123 45 67");
  }
  {
    // Irregular groups: the area code is read from the digits.
    countries::UseCountry tr("TR");
    Recorder rec;
    EXPECT_EQ(apply_first(tr_tel(), "Cep 0 532 4 41 83 02", "tr_tel_gated", step, rec), "Cep __KQ_TEL_1__");
    Recorder rec2;
    EXPECT_EQ(apply_first(tr_tel(), "Kod 0 299 4 41 83 02", "tr_tel_gated", step, rec2), "Kod 0 299 4 41 83 02");
  }
  {
    countries::UseCountry de("DE");
    Recorder rec;
    EXPECT_EQ(apply_first(tr_tel(), "Tel +90 532 123 45 67", "tr_tel_gated", step, rec), "Tel +90 532 123 45 67");
  }
}

TEST(Registration, EveryAddressHandlerIsRegistered) {
  // with the town after a street, the birthplace, the Irish town in an
  // address, the streets and post codes of another country and the Turkish
  // street and place in another country's case, the street without a
  // street ending before its post code
  EXPECT_EQ(address_handler_keys().size(), 23u);
  for (const auto& key : address_handler_keys()) EXPECT_TRUE(HANDLERS().count(key)) << key;
}

TEST(PostCodes, TurkishAddressStopWordAfterAFiveDigitNumberIsNoPlace) {
  countries::UseCountry tr("TR");
  {
    Recorder rec;
    run("Toplam 10000 adet ürün", {"standard"}, rec);
    EXPECT_EQ(rec.category_of("10000 adet"), "");
  }
  {
    Recorder rec;
    run("Adres 34710 Moda.", {"standard"}, rec);
    EXPECT_EQ(rec.category_of("34710 Moda"), "ORT");
  }
  {
    // The Turkish stop words count in Turkey only: in a German text written
    // in small letters the same line is a post code and a place.
    countries::UseCountry de("DE");
    Recorder rec;
    run("toplam 10000 adet ürün", {"standard"}, rec);
    EXPECT_EQ(rec.category_of("10000 adet"), "ORT");
  }
  {
    // In a line that writes capitals, a word in small letters that the
    // German dictionary does not know with a capital is no place either.
    countries::UseCountry de("DE");
    Recorder rec;
    run("Toplam 10000 adet ürün", {"standard"}, rec);
    EXPECT_EQ(rec.category_of("10000 adet"), "");
  }
}
