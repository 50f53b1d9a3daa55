// Values read out in words in a dictation: the number words of five
// languages read as the number they stand for, runs of them taken as a
// phone, birth date, customer number, plate or amount where a cue before
// them or their shape names the kind, and spoken punctuation that ends a
// name instead of joining it. The reader first, then the pass end to end
// through the anonymisation call, each row with its restore.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/spoken/spoken_values.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace spoken_values_test {

struct NumberCase {
  const char* lang;
  std::u32string words;
  std::optional<std::int64_t> value;
};

TEST(SpokenValues, NumberWordsReadAsTheirValueInEveryLanguage) {
  const NumberCase cases[] = {
      {"de", U"neunzehnhundertneunundachtzig", 1989},
      {"de", U"zweitausendvierzehn", 2014},
      {"de", U"zwölfter", 12},
      {"de", U"ersten", 1},
      {"de", U"Siebzehn", 17},
      {"de", U"dreihundertachtzehntausend", 318000},
      {"en", U"two thousand and twenty five", 2025},
      {"en", U"twenty first", 21},
      {"en", U"seventy eight thousand four hundred twelve", 78412},
      {"en", U"twentieth", 20},
      {"fr", U"mille neuf cent soixante-deux", 1962},
      {"fr", U"quatre-vingt-dix", 90},
      {"fr", U"trente-huit mille quatre cent douze", 38412},
      {"es", U"dos mil veinticinco", 2025},
      {"es", U"catorce", 14},
      {"es", U"novecientos noventa y nueve", 999},
      {"tr", U"bin dokuz yüz seksen iki", 1982},
      {"tr", U"on yedi", 17},
      // Words that are no number words of the language read as nothing.
      {"de", U"Komma", std::nullopt},
      {"de", U"und", std::nullopt},
      {"en", U"twenty pounds", std::nullopt},
      {"fr", U"virgule", std::nullopt},
      {"tr", U"nokta", std::nullopt},
      {"xx", U"one", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.words));
    EXPECT_EQ(spoken_values::read_number(c.words, c.lang), c.value);
  }
}

TEST(SpokenValues, DigitsAreReadOneGroupAtATime) {
  const std::tuple<const char*, std::u32string, std::optional<std::string>> cases[] = {
      {"de", U"null eins sieben zwei", "0172"},
      {"de", U"null sechs zweiundzwanzig", "0622"},
      {"en", U"oh seven", std::nullopt},  // "oh" is no digit word: it is also a word of speech
      {"fr", U"zéro six quarante-huit", "0648"},
      {"es", U"seis cero dos", "602"},
      {"tr", U"sıfır beş üç iki yirmi iki on bir", "05322211"},
      {"de", U"null hundert", std::nullopt},
  };
  for (const auto& [lang, words, digits] : cases) {
    SCOPED_TRACE(core::to_utf8(words));
    EXPECT_EQ(spoken_values::read_digits(words, lang), digits);
  }
}

struct FindCase {
  const char* lang;
  std::u32string text;
  std::vector<std::tuple<std::u32string, std::string, bool>> found;  // value, category, weak
};

TEST(SpokenValues, RunsTakeTheKindTheirCueOrShapeNames) {
  const FindCase cases[] = {
      {"de",
       U"Rückruf unter null sechs sechs vier drei eins zwei vier fünf fünf acht neun Punkt",
       {{U"null sechs sechs vier drei eins zwei vier fünf fünf acht neun", "TEL", false}}},
      // A phone's shape alone: a leading zero and eleven digits, no cue.
      {"de",
       U"meine Nummer ist null eins sieben zwei drei vier fünf sechs sieben acht neun also",
       {{U"null eins sieben zwei drei vier fünf sechs sieben acht neun", "TEL", false}}},
      {"de",
       U"kunde komma kundennummer 7 7 0 1 9 4 2 komma wünscht",
       {{U"7 7 0 1 9 4 2", "KUNDNR", false}}},
      {"de",
       U"pkw kennzeichen s strich f k eins neun acht sieben komma",
       {{U"s strich f k eins neun acht sieben", "KFZ", false}}},
      {"de",
       U"geburtsdatum zwölfter februar neunzehnhundertneunundachtzig punkt",
       {{U"zwölfter februar neunzehnhundertneunundachtzig", "GEBDAT", false}}},
      {"en",
       U"Social security number for Minh is 5 4 1 dash 2 2 dash 9 0 1 7 period",
       {{U"5 4 1 dash 2 2 dash 9 0 1 7", "SSN", false}}},
      {"en",
       U"completion date is now twenty first March two thousand and twenty five full stop",
       {{U"twenty first March two thousand and twenty five", "DAT", true}}},
      {"en",
       U"wages seventy eight thousand four hundred twelve dollars period",
       {{U"seventy eight thousand four hundred twelve dollars", "B", true}}},
      {"fr",
       U"monsieur Benali virgule né le trois juin mille neuf cent soixante-deux virgule",
       {{U"trois juin mille neuf cent soixante-deux", "GEBDAT", false}}},
      {"fr",
       U"référence client cabinet C tiret 2 1 4 7 8 point",
       {{U"C tiret 2 1 4 7 8", "KUNDNR", false}}},
      {"fr",
       U"appeler madame au 06 48 22 71 05 après dix-huit heures",
       {{U"dix-huit heures", "UHR", true}}},
      {"de", U"Termin um drei Uhr, nicht um fünfundzwanzig Uhr", {{U"drei Uhr", "UHR", true}}},
      {"de", U"Er kaufte eine Uhr und zwei Uhren", {}},
      {"fr", U"une attente de deux heures pendant trois heures", {}},
      {"es",
       U"comparece el día catorce de marzo de dos mil veinticinco coma",
       {{U"catorce de marzo de dos mil veinticinco", "DAT", true}}},
      {"tr",
       U"doğum tarihi on yedi mart bin dokuz yüz seksen iki yani",
       {{U"on yedi mart bin dokuz yüz seksen iki", "GEBDAT", false}}},
      {"tr",
       U"Telefonu sıfır beş üç iki dört bir beş yirmi iki on bir yani",
       {{U"sıfır beş üç iki dört bir beş yirmi iki on bir", "TEL", false}}},
      {"de",
       U"Die Nachforderung über 1.184 Komma 60 Euro ist überhöht",
       {{U"1.184 Komma 60 Euro", "B", true}}},
      {"en",
       U"Letter to Mr Okonkwo comma that's O K O N K W O comma at 14 Tennyson Road",
       {{U"O K O N K W O", "P", true}}},
      {"tr",
       U"hasta adı Gülşen ge ü le şe e ne Gülşen Yıldırım virgül",
       {{U"ge ü le şe e ne", "P", true}}},
      {"de", U"Herr Maier, M A I E R, nicht Meier", {{U"M A I E R", "P", true}}},
      // Letters apart by commas or joined by hyphens, with spelling words,
      // a doubled letter said as a count, an apostrophe said as a word.
      {"de", U"Verwaltung: Okonkwo, bitte buchstabieren.\nMieter: O, K, O, N, K, W, O.", {{U"O, K, O, N, K, W, O", "P", true}}},
      {"de", U"Herr Aebischer, mit ae oder ä? A-E-B-I-S-C-H-E-R. Danke", {{U"A-E-B-I-S-C-H-E-R", "P", true}}},
      {"fr", U"Josiane Vidal. V comme Victor, I, D comme Denise, A, L.", {{U"V comme Victor, I, D comme Denise, A, L", "P", true}}},
      {"fr", U"madame Carrier ? Oui, C-A-deux R-I-E-R. Le dossier", {{U"C-A-deux R-I-E-R", "P", true}}},
      {"de", U"Frau Schmitt, S wie Samuel, C, H, M, I, Doppel-T", {{U"S wie Samuel, C, H, M, I, Doppel-T", "P", true}}},
      {"es", U"a nombre de Begoña Albarracín, a, ele, be, a, erre, erre, a, ce, i, ene", {{U"a, ele, be, a, erre, erre, a, ce, i, ene", "P", true}}},
      {"en", U"Niamh O'Sullivan here. O apostrophe S-U-L-L-I-V-A-N.", {{U"O apostrophe S-U-L-L-I-V-A-N", "P", true}}},
      // A word with hyphens, a count before no letter, letters of no word.
      {"de", U"Die E-Mail kam um drei. Das X-Ray-Gerät, zwei B-Säulen", {}},
      // "deux" before a month is a day (a weak date), no doubled letter.
      {"fr", U"rendez-vous le deux mai, pièces A, B, C jointes", {{U"deux mai", "DAT", true}}},
      // Letters that spell no word of the text are no name.
      {"en", U"Tick boxes A B C as needed, then sign", {}},
      // A day and a month without a year or a birth cue are a date of an
      // ordinary text: weak.
      {"de", U"ab dem ersten Januar gilt", {{U"ersten Januar", "DAT", true}}},
      // Nothing: written digit groups are read by the written patterns; a
      // run without a cue and without a phone's shape; a reference after
      // no label of a kind.
      {"tr", U"müşteri hizmetleri 0232 4 47 18 30 numarasından", {}},
      {"de", U"Polizei rufen unter eins eins null Punkt", {}},
      {"de", U"zweitens Komma die Frist beträgt acht Jahre", {}},
      {"en", U"quoting reference HL stroke 4471 stroke OK full stop", {}},
      // Digits counted up in a loop are no phone number.
      {"de", U"for x in 0 1 2 3 4 5 6 7 8; do mknod -m 644 /dev/vcs$x c 7 $x; done", {}},
      // Written single digits joined by dashes are a count or a ratio.
      {"es", U"Procedimiento de copia de seguridad 3-2-1: 3 copias, 2 soportes", {}},
      {"tr", U"2025/1209 Esas: kiracıya ait Ataköy 7-8-9-10. Kısım", {}},
      {"de", U"Telefon\nnull eins sieben zwei drei", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    const auto found = spoken_values::find(c.text, c.lang);
    ASSERT_EQ(found.size(), c.found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      const auto& [value, category, weak] = c.found[i];
      EXPECT_EQ(core::to_utf8(found[i].value), core::to_utf8(value));
      EXPECT_EQ(found[i].category, category);
      EXPECT_EQ(found[i].weak, weak);
      if (category == "P") {
        EXPECT_FALSE(found[i].spells.empty());
      }
      EXPECT_EQ(c.text.substr(found[i].position, value.size()), value);
    }
  }
}

void expect_found(const FindCase& c) {
  SCOPED_TRACE(core::to_utf8(c.text));
  const auto found = spoken_values::find(c.text, c.lang);
  std::vector<std::tuple<std::string, std::string, bool>> got, want;
  for (const auto& f : found) got.emplace_back(core::to_utf8(f.value), f.category, f.weak);
  for (const auto& [value, category, weak] : c.found) want.emplace_back(core::to_utf8(value), category, weak);
  EXPECT_EQ(got, want);
  for (const auto& f : found) EXPECT_EQ(c.text.substr(f.position, f.value.size()), f.value);
}

// Dates, times of day and amounts said in words in five languages: the
// span is the phrase as said (English with its article, Spanish with its
// weekday and "las", Turkish with "saat" and without the case ending glued
// to its last word).
// The passes over numbers run only where the text holds a number they
// could read; a value whose only number is an ordinal, a Turkish number
// with its case ending, or a digit said as "oh" is such a number.
TEST(SpokenValues, ValuesWithoutDigitsOrCardinalsAreStillRead) {
  const FindCase cases[] = {
      {"de", U"Geboren bin ich am zwölften Februar, sagte sie.", {{U"zwölften Februar", "GEBDAT", false}}},
      {"en", U"Born on the twenty-fifth of July, she said.", {{U"the twenty-fifth of July", "GEBDAT", false}}},
      {"tr", U"toplantı saat ikide başlar", {{U"saat iki", "UHR", true}}},
      {"de", U"Ein ganz gewöhnlicher Satz ohne Zahl und ohne Zeichen.", {}},
  };
  for (const auto& c : cases) expect_found(c);
}

TEST(SpokenValues, DatesTimesAndAmountsSaidInWords) {
  const FindCase cases[] = {
      // Dates without a year are weak; a birth cue makes them strong.
      {"de", U"Kommen die bis zum zehnten April?", {{U"zehnten April", "DAT", true}}},
      {"de", U"Er isch bis am zwänzigschte Januar i de Ferie.", {{U"zwänzigschte Januar", "DAT", true}}},
      {"de",
       U"Geburtsdatum genannt als neunter September achtundsiebzig, Rückruf",
       {{U"neunter September achtundsiebzig", "GEBDAT", false}}},
      {"de",
       U"Seit dem ersten August, äh, zweitausendneunzehn, als Lageristin",
       {{U"ersten August, äh, zweitausendneunzehn", "DAT", true}}},
      // A day said alone beside a date; an ordinal before a noun is none.
      {"de",
       U"den zwanzigsten März anbieten oder den vierundzwanzigsten vormittags. Am dritten Advent nicht.",
       {{U"zwanzigsten März", "DAT", true}, {U"vierundzwanzigsten", "DAT", true}}},
      {"en",
       U"completion on the twenty-fifth of July. No, sorry, the twenty-eighth. It's a Monday.",
       {{U"the twenty-fifth of July", "DAT", true}, {U"the twenty-eighth", "DAT", true}}},
      {"en", U"booked for Thursday March sixth at two thirty PM please", {{U"March sixth", "DAT", true}, {U"two thirty PM", "UHR", true}}},
      {"en", U"you may second that motion", {}},
      {"en", U"From the, em, first of May twenty twenty-two, as a chef", {{U"first of May twenty twenty-two", "DAT", true}}},
      {"en",
       U"AGENT: Can I get your date of birth?\nCUSTOMER: The second of the eleventh, fifty-six.",
       {{U"The second of the eleventh, fifty-six", "GEBDAT", false}}},
      {"fr", U"signature le vingt et un octobre, à six heures du matin", {{U"vingt et un octobre", "DAT", true}, {U"six heures", "UHR", true}}},
      {"fr", U"un créneau le trente avril à quatorze heures trente, ou", {{U"trente avril", "DAT", true}, {U"quatorze heures trente", "UHR", true}}},
      {"es", U"mañana martes tres de marzo a las cuatro y cuarto", {{U"martes tres de marzo", "DAT", true}, {U"las cuatro y cuarto", "UHR", true}}},
      {"es", U"sobre las ocho menos cuarto de la tarde, en una rotonda", {{U"las ocho menos cuarto de la tarde", "UHR", true}}},
      {"es", U"el lunes dieciséis como muy tarde", {{U"lunes dieciséis", "DAT", true}}},
      {"es", U"una de las dos partes", {}},
      {"tr", U"dogum tarihi\narayan: on iki eylul iki bin on alti, yok yok on uc eylul iki bin on alti",
       {{U"on iki eylul iki bin on alti", "GEBDAT", false}, {U"on uc eylul iki bin on alti", "GEBDAT", false}}},
      {"tr", U"yirmi iki ocakta acil servise, kontrol uc subat saat dokuz otuz.",
       {{U"yirmi iki ocak", "DAT", true}, {U"uc subat", "DAT", true}, {U"saat dokuz otuz", "UHR", true}}},
      {"tr", U"bugün saat on altı otuzda hesabınıza, otobüs sabah yedi buçukta kalkıyor",
       {{U"saat on altı otuz", "UHR", true}, {U"yedi buçuk", "UHR", true}}},
      {"tr", U"toplantı on buçukta başlar, iki buçuk kilo un, saat üçte gel",
       {{U"on buçuk", "UHR", true}, {U"saat üç", "UHR", true}}},
      // Hours: after a word of a point in time, not in a range of opening
      // hours or before a digit read out.
      {"de", U"Termin erst um halb elf, nicht um zehn Uhr", {{U"halb elf", "UHR", true}, {U"zehn Uhr", "UHR", true}}},
      {"de", U"Öffnungszeiten: Dienstag bis Samstag, zehn bis neunzehn Uhr.", {}},
      {"en", U"please call us at three one two five five five", {}},
      // Amounts: the cents after the currency; a number of thousands near a
      // word of money; a year or a part of a reference is none.
      {"de", U"1.486,50 € also tausendvierhundertsechsundachtzig euro fünfzig. ich", {{U"tausendvierhundertsechsundachtzig euro fünfzig", "B", true}}},
      {"de", U"sind's öppe zweitusig vierhundert Franke.", {{U"zweitusig vierhundert Franke", "B", true}}},
      {"es", U"el finiquito son dos mil setecientos quince euros con cuarenta.", {{U"dos mil setecientos quince euros con cuarenta", "B", true}}},
      {"en", U"I'd propose we reduce it to a hundred dollars, given", {{U"a hundred dollars", "B", true}}},
      {"en", U"he offered me fifteen hundred to sign something", {{U"fifteen hundred", "B", true}}},
      {"tr", U"kira bu ay yine gecikti, on yedi bin beş yüzü yatır. ayrıca yedişer bin lira",
       {{U"on yedi bin beş yüz", "B", true}, {U"yedişer bin lira", "B", true}}},
      {"de", U"Wir machen heute Ihre Steuer zweitausendfünfundzwanzig, die Miete ist in Euro.", {}},
      // An invoice's number said with its dashes is the number, no amount.
      {"fr", U"la facture F, tiret, deux mille vingt-trois, tiret, zéro huit huit, payé en euros",
       {{U"F, tiret, deux mille vingt-trois, tiret, zéro huit huit", "RECHNR", false}}},
      {"en", U"two thousand people came; they paid in pounds", {}},
  };
  for (const auto& c : cases) expect_found(c);
}

// Numbers and references said aloud in a call: in odd groups, with
// letters, fillers, compound number words, "double", a value taken back, a
// label on the line that asks for it, and a value said back in digits.
TEST(SpokenValues, NumbersOfAKindReadOutInGroups) {
  const FindCase cases[] = {
      {"de",
       U"Agent: Ihre Kundennummer?\nKundin: Das ist, äh, zwo null null, sechs eins drei, neun neun vier.\n"
       U"Agent: 200 613 994, danke.",
       {{U"zwo null null, sechs eins drei, neun neun vier", "KUNDNR", false}, {U"200 613 994", "KUNDNR", false}}},
      {"de",
       U"Mini AHV-Nummere isch sibe füf sächs, eis zwöi drü vier, füf sächs sibe acht, nüün null.",
       {{U"sibe füf sächs, eis zwöi drü vier, füf sächs sibe acht, nüün null", "AHV", false}}},
      // A compound of digit words reads digit by digit, one of tens and units
      // as its number.
      {"de",
       U"Ihre Sozialversicherungsnummer? – Zweisiebeneinsacht, und dann zwölf null vier dreiundsechzig.",
       {{U"Zweisiebeneinsacht, und dann zwölf null vier dreiundsechzig", "SVNRAT", false}}},
      // An IBAN needs no label; a group taken back is part of the value.
      {"de",
       U"Meine IBAN: D E eins acht, vier drei null sechs, null neun sechs sieben, eins zwei drei vier, äh, nein, "
       U"warten Sie, eins zwei drei vier, fünf sechs sieben acht, null null.",
       {{U"D E eins acht, vier drei null sechs, null neun sechs sieben, eins zwei drei vier, äh, nein, warten Sie, "
         U"eins zwei drei vier, fünf sechs sieben acht, null null",
         "IBAN", false}}},
      {"de",
       U"überweisen an de eins acht vier drei null sechs null neun sechs sieben eins zwei drei vier fünf sechs "
       U"sieben acht null null punkt",
       {{U"de eins acht vier drei null sechs null neun sechs sieben eins zwei drei vier fünf sechs sieben acht null "
         U"null",
         "IBAN", false}}},
      {"en",
       U"FIONA: the IBAN is G B nine oh, M I D L, four oh oh five, one five two two, three three four four, five "
       U"five.",
       {{U"G B nine oh, M I D L, four oh oh five, one five two two, three three four four, five five", "IBANGB",
         false}}},
      {"en", U"Her number's oh one six one, four double two, nine oh three, if you want it.",
       {{U"oh one six one, four double two, nine oh three", "TEL", false}}},
      {"en", U"CCTV shows a van, registration B-X, two one, er, K, L, M, parked outside.",
       {{U"B-X, two one, er, K, L, M", "KFZ", false}}},
      {"en", U"Matter reference K-P, stroke, one nine, stroke, four four two.",
       {{U"K-P, stroke, one nine, stroke, four four two", "AZ", false}}},
      {"fr", U"rappelez-moi au zéro quatre, soixante et onze, quatre-vingt-dix-neuf, douze, trente. Merci.",
       {{U"zéro quatre, soixante et onze, quatre-vingt-dix-neuf, douze, trente", "TEL", false}}},
      // A correction gives two values of the kind.
      {"fr", U"le numéro de RG c'est vingt-trois barre zéro un deux, non pardon, vingt-trois barre zéro deux un.",
       {{U"vingt-trois barre zéro un deux", "AZ", false}, {U"vingt-trois barre zéro deux un", "AZ", false}}},
      {"fr", U"la police H A B, tiret, six cent quinze, tiret, zéro deux, quatre-vingt-un. C'est ça ?",
       {{U"H A B, tiret, six cent quinze, tiret, zéro deux, quatre-vingt-un", "POLICE", false}}},
      {"es", U"Mi coche es el siete tres cero dos, hache, ele, zeta. Gracias.",
       {{U"siete tres cero dos, hache, ele, zeta", "KFZ", false}}},
      {"es", U"Su móvil es el seis ochenta y ocho, cuarenta, veintidós, trece, por si acaso.",
       {{U"seis ochenta y ocho, cuarenta, veintidós, trece", "TEL", false}}},
      {"tr", U"Onun numarası sifir bes yuz otuz iki, dort yuz on, kirk, elli.",
       {{U"sifir bes yuz otuz iki, dort yuz on, kirk, elli", "TEL", false}}},
      {"tr", U"karşı tarafın plakası otuz beş, A-B-C, dört yüz on. Sonra KL-12345 değil.",
       {{U"otuz beş, A-B-C, dört yüz on", "PLAKA", false}}},
      {"tr", U"Esas no iki bin yirmi beş bölü bin yüz otuz yedi.",
       {{U"iki bin yirmi beş bölü bin yüz otuz yedi", "ESASNO", false}}},
      // Written digits and words across a comma are no one number; a desk
      // is no label; a payment reference the payer quotes is no file's.
      {"de", U"Kundennummer 12345, zwei Tage später", {}},
      {"en", U"call customer service on one two three four", {}},
  };
  for (const auto& c : cases) expect_found(c);
}

TEST(SpokenValues, SpokenPunctuationIsKnownInEveryLanguageAndCase) {
  for (const std::u32string w : {U"Komma", U"PUNKT", U"Doppelpunkt", U"comma", U"virgule", U"coma", U"virgül", U"Nokta"})
    EXPECT_TRUE(spoken_values::is_spoken_punctuation(w)) << core::to_utf8(w);
  for (const std::u32string w : {U"Wendehals", U"Kommando", U"Punktzahl", U"comment"})
    EXPECT_FALSE(spoken_values::is_spoken_punctuation(w)) << core::to_utf8(w);
}

struct EndToEnd {
  const char* country;
  std::u32string text;
  std::vector<std::pair<std::u32string, std::string>> found;  // value, category
  std::vector<std::u32string> kept;                          // stands as written in the output
};

const std::vector<std::string> kGroups = {"standard", "identifiers", "ids_ctx", "lawyer", "business", "hr",
                                          "intl",     "health",      "banking"};

void check(const EndToEnd& c) {
  SCOPED_TRACE(core::to_utf8(c.text));
  countries::UseCountry country(c.country);
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(kGroups, c.country);
  session::Session s;
  const auto result = anonymize(c.text, &s, o);
  for (const auto& [value, category] : c.found) {
    ASSERT_TRUE(s.real_to_fake.count(value)) << core::to_utf8(value) << " in " << core::to_utf8(result.text);
    EXPECT_EQ(s.real_categories[value], category) << core::to_utf8(value);
  }
  for (const auto& value : c.kept)
    EXPECT_NE(result.text.find(value), std::u32string::npos) << core::to_utf8(value) << " in "
                                                             << core::to_utf8(result.text);
  if (c.found.empty()) {
    EXPECT_EQ(result.text, c.text);
  }
  EXPECT_EQ(deanonymize(result.text, &s), c.text);
}

TEST(SpokenValues, DictationsLoseTheirValuesAndKeepTheirCommands) {
  const EndToEnd cases[] = {
      // The name ends before the spoken comma; the comma is no possessed
      // noun that would cut a genitive s from "Wendehals".
      {"DE",
       U"An Herrn Jörg Wendehals Komma Lindenstraße 44 Komma 33602 Bielefeld neuer Absatz\n"
       U"Sehr geehrter Herr Wendehals Komma neuer Absatz",
       {{U"Herrn Jörg Wendehals", "P"}, {U"Herr Wendehals", "P"}},
       {U"Komma", U"neuer Absatz"}},
      {"DE",
       U"kunde ferdinand kwiatkowski komma rückruf auf dem handy null eins sieben zwei drei drei acht null vier "
       U"vier eins neun punkt\nehefrau ilona kwiatkowski komma geburtsdatum zwölfter februar "
       U"neunzehnhundertneunundachtzig punkt",
       {{U"null eins sieben zwei drei drei acht null vier vier eins neun", "TEL"},
        {U"zwölfter februar neunzehnhundertneunundachtzig", "GEBDAT"}},
       {U"punkt"}},
      {"GB",
       U"Letter to Mr Okonkwo comma completion date is now twenty first March two thousand and twenty five "
       U"full stop The balance is two hundred and forty one thousand pounds comma i.e. £241,000 full stop",
       {{U"twenty first March two thousand and twenty five", "DAT"},
        {U"two hundred and forty one thousand pounds", "B"}},
       {U"comma", U"full stop"}},
      {"FR",
       U"patient monsieur Abdelkader Benali virgule né le trois juin mille neuf cent soixante-deux virgule",
       {{U"trois juin mille neuf cent soixante-deux", "GEBDAT"}},
       {U"virgule"}},
      {"TR",
       U"hasta adı Gülşen Yıldırım virgül doğum tarihi on yedi mart bin dokuz yüz seksen iki nokta\n"
       U"Telefonu sıfır beş üç iki dört bir beş yirmi iki on bir nokta",
       {{U"on yedi mart bin dokuz yüz seksen iki", "GEBDAT"}, {U"sıfır beş üç iki dört bir beş yirmi iki on bir", "TEL"}},
       {U"nokta"}},
      // The amount said with its decimal comma is one value, also where the
      // amount rows took its cents as an amount of their own.
      {"DE",
       U"Sehr geehrter Herr Wendehals Komma die Nachforderung über 1.184 Komma 60 Euro ist überhöht Punkt",
       {{U"Herr Wendehals", "P"}, {U"1.184 Komma 60 Euro", "B"}},
       {U"über "}},
      // A name spelled letter by letter is the name's value too.
      {"GB",
       U"Letter to Mr Okonkwo comma that's O K O N K W O comma at 14 Tennyson Road comma Bristol BS7 8RE",
       {{U"Mr Okonkwo", "P"}, {U"O K O N K W O", "P"}},
       {U"comma that's "}},
      // Dates, hours and amounts in words where no other value stands are
      // nobody's: a recipe keeps its words.
      {"DE", U"Am dritten Advent backen wir: dreihundert Gramm Mehl, um halb zehn in den Ofen, Kosten zehn Euro.", {}, {}},
      // A general dictation: numbers in words and spoken commands, nobody's data.
      {"DE",
       U"Diktat Merkblatt Doppelpunkt Was tun nach einem Verkehrsunfall Fragezeichen neuer Absatz\n"
       U"Erstens Komma Unfallstelle sichern Punkt Zweitens Komma Polizei rufen unter eins eins null Punkt",
       {},
       {}},
  };
  for (const auto& c : cases) check(c);
}

}  // namespace spoken_values_test
}  // namespace kestravane::engine
