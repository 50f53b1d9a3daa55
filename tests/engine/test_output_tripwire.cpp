// The output of an anonymisation call never holds a real value of its
// session: it passes the leak tripwire unless a value was never found. A
// court's seat kept in clear does not trip it on its own text; a value found
// once is replaced wherever it is repeated; a surrogate never holds a real
// value of the case (nor a mail or web address surrogate a real name part); a
// name part of two or three letters is replaced where it stands alone, and
// the article of a compound surname is no name part. The tripwire itself
// stays strict everywhere else.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;

AnonymizeOptions lawyer() {
  AnonymizeOptions o;
  o.pattern_groups = std::vector<std::string>{"standard", "identifiers", "lawyer", "secrets", "intl"};
  return o;
}

bool recorded(const session::AnonymizeResult& r, const Text& real) {
  for (const auto& c : r.changes)
    if (c.real == real) return true;
  return false;
}

TEST(OutputTripwire, RowsOfEveryClassPass) {
  struct Row {
    const char* country;
    const char32_t* text;
    const char32_t* gone;  // a real value that must not stand in the output
  } rows[] = {
      // a court's seat in clear and the same city in a party's address
      {"DE", U"An das\nLandgericht Köln\n\nKlage der Frau Marlene Achterberg, Dürener Straße 214, 50931 Köln,\n– Klägerin –",
       U"50931 Köln"},
      // an account number found after its label, repeated bare in booking lines
      {"DE", U"Kontonummer: 0912345678\n05.02.2024 Lastschrift Miete 850,00 EUR von 0912345678\n"
       U"12.02.2024 Rückbuchung 0912345678",
       U"0912345678"},
      // an address whose city another party's address names again
      {"DE", U"Herr Jan Vogt, Hauptstraße 3, 40213 Düsseldorf, und Frau Ida Kern, Bahnweg 9, 40215 Düsseldorf",
       U"Düsseldorf"},
      // a Turkish surname found in capitals with its dotted İ, repeated
      // capitalised beside a given name nothing else found
      {"TR", U"Hesap sahibi: İlhami Demirci\n12.03 FAST GELEN SEVİM DEMİRCİ 1.250,00+ bakiye 4.310,20", U"Demirci"},
      // a mail address before the name of its person: its surrogate is not
      // built from a persona that shares the person's given name
      {"ES", U"Incidencia INC0041187 abierta por usuario mjosefa.quintero@ayto-motril.es el 2025-03-04 09:02\n"
             U"Solicitante: María Josefa Quintero (ext. 3314)",
       U"mjosefa"},
      // a name part of three letters inside a profile address is swapped
      // with the longer ones
      {"GB", U"CURRICULUM VITAE\nNkechi Obi-Whitlock\n14 Fernlea Grove, Didsbury, Manchester M20 6QT · "
             U"nkechi.obiwhitlock@gmail.com · linkedin.com/in/nkechi-obi-whitlock",
       U"-obi-"},
      // a surname found capitalised and written again in small letters in
      // a chat or a quick mail
      {"DE", U"[18:43] Tom: gib den Schlüssel bitte Herrn Kowalczyk\n[18:44] Ina: welcher kowalczyk?\n"
             U"[18:44] Tom: Jens Kowalczyk vom 2. OG",
       U"kowalczyk"},
      // a date found on its own, repeated inside a timestamp of a log
      {"ES", U"2026-03-13 10:02:17.448 ERROR Fallo al guardar socio\nRegistro: Socio{dni='45093718X', "
             U"alta=2026-03-13T10:02:16}",
       U"2026-03-13"},
      // a file number found in the body, repeated in a subject's encoded
      // words between underscores
      {"TR", U"Subject: =?UTF-8?Q?Dava_dosyas=C4=B1_2025/1187_Esas?=\n\n"
             U"\u0130stanbul Anadolu 7. Asliye Ticaret Mahkemesi'ndeki 2025/1187 E. say\u0131l\u0131 dosyada "
             U"duru\u015fma 21.04.2026 saat 10:30'a ertelendi.",
       U"2025/1187"},
      // a surname of two letters, repeated alone with a Turkish ending
      // and bare
      {"TR", U"Yönetici: Cihan Öz\nBT raporu: Öz'ün 14 kaydı usulsüz kapatılmış. Öz hakkında ayrı dosya açıldı.",
       U"Öz hakkında"},
      // the article of a compound surname is no name part: the ordinary
      // word stays and passes
      {"ES", U"Titular: Pedro de los Santos Vidal\nTodos los documentos están en regla. Hablé con Santos ayer.",
       U"con Santos"},
      {"GB", U"hi,\nits Mark Thornbury again (mark thornbury, the one with the fence at the back).\n"
             U"could you call me back?",
       U"thornbury"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(core::to_utf8(row.text));
    countries::UseCountry country(row.country);
    session::Session s;
    AnonymizeOptions options = lawyer();
    if (std::string(row.country) == "TR") options.pattern_groups->push_back("tr");
    const auto r = anonymize(row.text, &s, options);
    EXPECT_TRUE(find_leaks(r.text, &s).empty()) << core::to_utf8(r.text);
    EXPECT_EQ(r.text.find(row.gone), Text::npos) << core::to_utf8(r.text);
    EXPECT_EQ(deanonymize(r.text, &s), Text(row.text));
  }
}

TEST(OutputTripwire, TheCourtSeatStaysAndEveryOtherOccurrenceStillCounts) {
  countries::UseCountry de("DE");
  session::Session s;
  const auto r = anonymize(U"Zuständig ist das Amtsgericht Köln. Der Beklagte wohnt Ringstraße 4, 50667 Köln.", &s, lawyer());
  ASSERT_NE(r.text.find(U"Amtsgericht Köln"), Text::npos) << core::to_utf8(r.text);
  ASSERT_TRUE(find_leaks(r.text, &s).empty());
  ASSERT_TRUE(s.real_to_fake.count(U"Köln"));
  for (const char32_t* payload : {U"Er zog nach Köln.", U"Kölns Mitte", U"LG Bonn, dann Köln"})
    EXPECT_FALSE(find_leaks(payload, &s).empty()) << core::to_utf8(payload);
  EXPECT_TRUE(find_leaks(U"vor dem LG Köln und dem AG „Köln“", &s).empty());
  // Inside a longer word the place is part of another word, as the echo of
  // known values leaves it.
  EXPECT_TRUE(find_leaks(U"Die Kölner Bucht", &s).empty());
}

TEST(OutputTripwire, ASurrogateNeverHoldsARealValue) {
  countries::UseCountry ie("IE");
  // A generator that first offers surrogates holding a real value: the
  // place itself, then a place the text names.
  int calls = 0;
  AnonymizeOptions o;
  o.pattern_groups = std::vector<std::string>{"standard", "ie"};
  o.generator = [&](std::string_view category, std::u32string_view value, session::Session*, const GenContext*) {
    ++calls;
    const Text v(value);
    const bool retry = v.find(U'\0') != Text::npos;
    if (category == "ORT") {
      if (retry) return Text(U"Athlone");
      // first the place itself, or a place the text names elsewhere
      return v.find(U"Galway") != Text::npos ? U"H91 E2K3 " + v : Text(U"Limerick");
    }
    return Text(U"X") + Text(1, static_cast<char32_t>(U'0' + calls % 10));
  };
  session::Session s;
  const auto r = anonymize(
      U"Your payslips will be sent to 14 Rockfield Park, Galway H91 K2T8. Her sister lives in Limerick. "
      U"The office is at 3 Main Street, Ennis V95 E2K4.",
      &s, o);
  // The town with its Eircode on one line is one place value.
  ASSERT_TRUE(recorded(r, U"Galway H91 K2T8") || s.real_to_fake.count(U"Galway H91 K2T8")) << core::to_utf8(r.text);
  EXPECT_EQ(r.text.find(U"Galway"), Text::npos) << core::to_utf8(r.text);
  std::size_t places = 0;
  for (const auto& [real, category] : s.real_categories) places += category == "ORT";
  EXPECT_GE(places, 2u);
  // Limerick stays where the text names it, and is no surrogate.
  for (const auto& [fake, real] : s.fake_to_real) EXPECT_EQ(fake.find(U"Limerick"), Text::npos) << core::to_utf8(fake);
  EXPECT_TRUE(find_leaks(r.text, &s).empty()) << core::to_utf8(r.text);
}

}  // namespace
}  // namespace kestravane::engine
