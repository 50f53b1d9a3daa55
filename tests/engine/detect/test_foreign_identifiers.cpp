// Identifiers, accounts, plates, register and phone numbers of another
// country inside a text: they keep the category of their kind and country
// whatever the text's language, and are taken only on a check digit or a
// label.
#include <gtest/gtest.h>

#include "kestravane/core/unicode.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/rules/checksums.h"
#include "kestravane/engine/surrogate/generators.h"
#include "kestravane/lexicon/turkish.h"
#include "tests/engine/test_handlers_ids_support.h"

using namespace kv_test;

namespace {

// An IBAN with valid check digits for a country code and an account part.
std::string make_iban(const std::string& country, const std::string& bban) {
  return country + iban_check_digits(country, bban) + bban;
}

// The same IBAN with its check digits off by one.
std::string broken_iban(const std::string& country, const std::string& bban) {
  std::string iban = make_iban(country, bban);
  iban[3] = iban[3] == '9' ? '0' : static_cast<char>(iban[3] + 1);
  return iban;
}

std::string grouped(const std::string& compact) {
  std::string out;
  for (std::size_t i = 0; i < compact.size(); ++i) {
    if (i > 0 && i % 4 == 0) out.push_back(' ');
    out.push_back(compact[i]);
  }
  return out;
}

std::string valid_dni(const std::string& eight) { return eight + std::string(1, dni_letter(eight)); }

std::string valid_nie(char prefix, const std::string& seven) {
  return std::string(1, prefix) + seven + std::string(1, dni_letter(std::to_string(prefix - 'X') + seven));
}

std::string wrong_letter(std::string id) {
  id.back() = id.back() == 'A' ? 'B' : 'A';
  return id;
}

std::string valid_nir(const std::string& thirteen) {
  const long long n = std::stoll(thirteen);
  const int key = static_cast<int>(97 - n % 97);
  return thirteen + (key < 10 ? "0" : "") + std::to_string(key);
}

std::string valid_tckn(const std::string& nine) {
  int odd = 0, even = 0;
  for (std::size_t i = 0; i < 9; ++i) (i % 2 == 0 ? odd : even) += nine[i] - '0';
  const int tenth = ((odd * 7 - even) % 10 + 10) % 10;
  int sum = tenth;
  for (char c : nine) sum += c - '0';
  return nine + std::to_string(tenth) + std::to_string(sum % 10);
}

std::string valid_pesel(const std::string& ten) {
  static const int w[] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
  int sum = 0;
  for (int i = 0; i < 10; ++i) sum += (ten[i] - '0') * w[i];
  return ten + std::to_string((10 - sum % 10) % 10);
}

struct FoundCase {
  const char* country;
  std::string text;
  std::string value;     // the value the text holds
  const char* category;  // the category it is replaced under
  bool found = true;     // false: never under that category (another row may read it otherwise)
};

void expect_found(const FoundCase& c, const std::vector<std::string>& groups) {
  countries::UseCountry use(c.country);
  Recorder rec;
  const std::string out = run(c.text, groups, rec);
  if (c.found) {
    EXPECT_EQ(rec.category_of(c.value), c.category) << c.country << ": " << c.text << " -> " << out;
  } else {
    EXPECT_NE(rec.category_of(c.value), c.category) << c.country << ": " << c.text << " -> " << out;
  }
}

}  // namespace

// ---- accounts ------------------------------------------------------------------------------------

TEST(ForeignIdentifiers, AnIbanKeepsTheCategoryOfItsCountryInAnyText) {
  const std::string es = make_iban("ES", "21000418450200051332");
  const std::string fr = make_iban("FR", "30006000011234567890189");
  const std::string fr_letter = make_iban("FR", "2004101005050001M0260");
  const std::string tr = make_iban("TR", "000610051978645784132");
  const std::string gb = make_iban("GB", "WEST12345698765432");
  const std::string ie = make_iban("IE", "AIBK93115212345678");
  const std::string nl = make_iban("NL", "ABNA0123456789");
  const std::string pl = make_iban("PL", "109010140000071219812874");
  const std::string ch = make_iban("CH", "00762011623852957");
  const std::string de = make_iban("DE", "370400440532013000");
  const FoundCase cases[] = {
      // Accounts of the countries with a category of their own, in German,
      // English, French, Spanish and Turkish text.
      {"DE", "Bitte auf das Konto " + es + " überweisen.", es, "IBANES"},
      {"DE", "Die Miete geht auf " + grouped(es) + " ein.", grouped(es), "IBANES"},
      {"GB", "paid into " + tr + " last week", tr, "IBANTR"},
      {"DE", "RIB : " + fr, fr, "IBANFR"},
      {"DE", "Konto " + fr_letter + " für die Rückzahlung", fr_letter, "IBANFR"},
      {"DE", "nicht mehr auf das britische Konto " + gb + ", bitte", gb, "IBANGB"},
      {"FR", "IBAN bénéficiaire : " + grouped(gb) + " – BIC", grouped(gb), "IBANGB"},
      {"TR", "İrlanda hesabı " + ie + " olarak", ie, "IBANIE"},
      {"ES", "la cuenta " + es + " del arrendador", es, "IBANES"},
      // Countries without a category of their own: IBAN, letters in the
      // account part included.
      {"ES", "Cobra su pensión en " + nl + ". Gracias", nl, "IBAN"},
      {"TR", "Hollanda banka hesabı " + grouped(nl) + " idi", grouped(nl), "IBAN"},
      {"GB", "his old account " + pl + " instead", pl, "IBAN"},
      {"FR", "Compte suisse " + ch + ".", ch, "IBAN"},
      {"DE", "Girokonto " + de + " mit Guthaben", de, "IBAN"},
      // A word after the last group is no part of the account.
      {"FR", "compte " + grouped(gb) + " EUR", grouped(gb), "IBANGB"},
      // Letters in the account part only with valid check digits; no
      // country that issues no IBAN.
      {"DE", "Konto " + broken_iban("GB", "WEST12345698765432") + " bitte", broken_iban("GB", "WEST12345698765432"), "IBANGB", false},
      {"DE", "Konto " + broken_iban("NL", "ABNA0123456789") + " bitte", broken_iban("NL", "ABNA0123456789"), "IBAN", false},
      {"DE", "Artikel " + make_iban("QX", "ABCD1234567890") + " lieferbar", make_iban("QX", "ABCD1234567890"), "IBAN", false},
      // Shorter than any IBAN: a title or passport number in capitals and
      // digits, whatever its groups.
      {"TR", "Title Number: DT418273]", "DT418273", "IBAN", false},
      {"DE", "Referenz AB12 3456 78 folgt", "AB12 3456 78", "IBAN", false},
  };
  for (const FoundCase& c : cases) expect_found(c, {"standard"});
}

TEST(ForeignIdentifiers, AForeignIbanSurrogateKeepsCountryLengthAndShape) {
  struct Case {
    std::string real;
  } cases[] = {
      {make_iban("PL", "109010140000071219812874")},
      {make_iban("NL", "ABNA0123456789")},
      {grouped(make_iban("CH", "00762011623852957"))},
      {make_iban("BE", "539007547034")},
      {make_iban("PT", "000201231234567890154")},
      {make_iban("AT", "1904300234573201")},
  };
  for (const Case& c : cases) {
    std::string compact;
    for (char ch : c.real)
      if (ch != ' ') compact.push_back(ch);
    const std::string out = s8(generate("IBAN", u(c.real), nullptr, nullptr));
    std::string fake;
    for (char ch : out)
      if (ch != ' ') fake.push_back(ch);
    ASSERT_EQ(fake.size(), compact.size()) << c.real << " -> " << out;
    EXPECT_EQ(fake.substr(0, 2), compact.substr(0, 2)) << out;
    EXPECT_NE(fake, compact);
    EXPECT_TRUE(iban_mod97_ok(std::string_view(fake))) << out;
    for (std::size_t i = 4; i < compact.size(); ++i) {
      const bool letter = compact[i] >= 'A' && compact[i] <= 'Z';
      EXPECT_EQ(fake[i] >= 'A' && fake[i] <= 'Z', letter) << c.real << " -> " << out << " at " << i;
    }
  }
  // A German IBAN and a value that is no IBAN get a German one as before.
  for (const char* real : {"DE89 3704 0044 0532 0130 00", "kein Konto"}) {
    const std::string out = s8(generate("IBAN", u(real), nullptr, nullptr));
    EXPECT_EQ(out.substr(0, 2), "DE") << real << " -> " << out;
  }
}

// ---- identity and tax numbers ---------------------------------------------------------------------

TEST(ForeignIdentifiers, NationalNumbersNeedTheirCheckAndOutsideTheirCountryALabel) {
  const std::string dni = valid_dni("12345678");
  const std::string nie = valid_nie('Y', "1234567");
  const std::string nir = valid_nir("2840675123456");
  const std::string tckn = valid_tckn("123456789");
  const std::string vkn = std::string("987654321") + lexicon::vkn_check_digit("987654321");
  const std::string pesel = valid_pesel("8507141234");
  const FoundCase cases[] = {
      // Spanish DNI: the check letter and a label.
      {"DE", "Für den Erbschein benötigen wir Ihre DNI (laut Mail " + dni + ") in Kopie.", dni, "DNI"},
      {"FR", "D. Alberto Ruiz, con DNI " + dni + " y domicilio", dni, "DNI"},
      {"DE", "Ihre DNI " + wrong_letter(dni) + " bitte", wrong_letter(dni), "DNI", false},
      {"DE", "Bestellung " + dni + " versandt", dni, "DNI", false},
      // Spanish NIE: its prefix letter and check letter are enough.
      {"GB", "Mr Hughes's NIE is " + nie + "; his wife", nie, "NIE"},
      {"TR", "NIE numarası " + nie + " olan", nie, "NIE"},
      {"DE", "Seine spanische NIE lautete " + wrong_letter(nie) + ".", wrong_letter(nie), "NIE", false},
      // French social security number after its label.
      {"DE", "N° sécurité sociale: " + nir + "\nAdresse", nir, "NIR"},
      {"DE", "Vorgang " + nir + " abgelegt", nir, "NIR", false},
      // Turkish identity and tax numbers after a label of any language.
      {"DE", "T.C. Kimlik No: " + tckn + ", geboren in Izmir", tckn, "TCKN"},
      {"GB", "his Turkish ID number " + tckn + " is on file", tckn, "TCKN"},
      {"DE", "Kundennummer " + tckn + " bitte angeben", tckn, "TCKN", false},
      {"DE", "Steuer-Kennnummer in der Türkei (VKN " + vkn + ") ist", vkn, "VKN"},
      // Polish PESEL with its check digit, a note in brackets between.
      {"ES", "PESEL (n.º de identificación polaco): " + pesel + "\nDomicilio", pesel, "PERSO"},
      {"GB", "PESEL " + pesel.substr(0, 10) + (pesel[10] == '9' ? "0" : "9") + " given", pesel.substr(0, 10) + (pesel[10] == '9' ? "0" : "9"), "PERSO", false},
  };
  for (const FoundCase& c : cases) expect_found(c, {"standard"});
}

TEST(NationalNumberChecks, PeselBsnAndCnp) {
  struct Case {
    bool (*check)(std::string_view);
    const char* digits;
    bool valid;
  } cases[] = {
      {pesel_valid, "44051401359", true},   {pesel_valid, "44051401358", false}, {pesel_valid, "4405140135", false},
      {bsn_valid, "111222333", true},       {bsn_valid, "111222334", false},     {bsn_valid, "000000000", false},
      {cnp_valid, "1800101221144", true},   {cnp_valid, "1800101221145", false}, {cnp_valid, "0800101221144", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.check(c.digits), c.valid) << c.digits;
}

TEST(ForeignIdentifiers, APassportNumberAfterItsWordInAnyLanguage) {
  const FoundCase cases[] = {
      {"ES", "Buenos días, my passport number is K3829104 and my phone", "K3829104", "PERSO"},
      {"ES", "Contrato de trabajo. Pasaporte marroquí XB2847163.\n--", "XB2847163", "PERSO"},
      {"FR", "titulaire du passeport algérien n° K 482913, du 1er juin", "K 482913", "PERSO"},
      {"TR", "Pasaport numaram D9KL71F23. Telefonum", "D9KL71F23", "PERSO"},
      {"DE", "Sein paspoort nr. NX84K2P17 liegt vor.", "NX84K2P17", "PERSO"},
      // No digit, a word of capitals, a second paper's label in between:
      // no passport number.
      {"GB", "Please bring your passport VALIDATED tomorrow.", "VALIDATED", "PERSO", false},
      {"ES", "Su pasaporte británico y su NIE deberán presentarse", "NIE", "PERSO", false},
  };
  for (const FoundCase& c : cases) expect_found(c, {"standard"});
}

// ---- plates, registers and phones ------------------------------------------------------------------

TEST(ForeignIdentifiers, PlatesRegistersAndPhonesOfAnotherCountry) {
  const FoundCase cases[] = {
      // A German or Swiss plate after the word for a plate in any language.
      {"IE", "The car was registered to him: plate B-XY 382, VIN follows.", "B-XY 382", "KFZ"},
      {"ES", "mi vehículo con matrícula alemana HH-AB 1204, que quiero", "HH-AB 1204", "KFZ"},
      {"CH", "Ihr Kontrollschild ZH 482 917 wurde abgemeldet.", "ZH 482 917", "KFZ"},
      {"GB", "The plate numbers 12 and 14 are missing.", "12", "KFZ", false},
      // The shapes of other countries after a word for a vehicle.
      {"DE", "Fahrzeug: Opel Corsa, KI-XY 850.\nGeldbuße", "KI-XY 850", "KFZ"},
      {"AT", "Zulassungsbesitzerin des Kfz G-123 AB\nTatzeit", "G-123 AB", "KFZ"},
      {"IE", "Driver 2: Ms Lamb, vehicle 08-D-12345\nTime", "08-D-12345", "KFZ"},
      {"GB", "Vehicle registration: AB71 XYZ\nContact", "AB71 XYZ", "KFZ"},
      {"ES", "el vehículo con matrícula 1234 BCD tiene daños", "1234 BCD", "KFZ"},
      {"DE", "Das Fahrzeug ist seit 2019 zugelassen.", "2019", "KFZ", false},
      // A German register number outside the German-speaking countries,
      // foreign registers after their name.
      {"GB", "Musterfirma GmbH · Amtsgericht Köln HRB 48213 · VAT", "HRB 48213", "HRNR"},
      {"TR", "Beispiel Maschinenbau GmbH · HRB 70211 · USt-IdNr.", "HRB 70211", "HRNR"},
      {"ES", "Ejemplo B.V. · KvK 71234568 · Rotterdam", "71234568", "HRNR"},
      {"GB", "Przykład sp. z o.o., KRS 0000123456, Warszawa", "0000123456", "HRNR"},
      // The sheet of a Spanish commercial register, with or without dots.
      {"ES", "Registro Mercantil de Sevilla, Tomo 2104, Folio 12, Hoja SE-48213 · Tel.", "SE-48213", "HRNR"},
      {"ES", "inscrita en el Registro Mercantil, hoja M-123.456.", "M-123.456", "HRNR"},
      {"ES", "Imprima la Hoja A-4 del formulario.", "A-4", "HRNR", false},
      // A phone in another country's shape stays whole with its code.
      {"ES", "Mikael\n+46 70 123 45 67\n\n> Estimado", "+46 70 123 45 67", "TEL"},
      {"FR", "Joignable au +49 176 2284 5519 le soir", "+49 176 2284 5519", "TEL"},
  };
  for (const FoundCase& c : cases) expect_found(c, {"standard"});
}
