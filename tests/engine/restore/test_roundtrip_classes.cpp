// Anonymise, then plain restore, gives the input back, and no internal
// marker reaches any output: a title written in capitals, a post-office box
// (also under its English label, and a number the pattern must not cut), a
// number followed by an ordinary word that is no post code with a town, an
// IBAN before a line break, names beside column gaps, a name word repeated
// in small letters, a label below a name in capitals, a title before a name
// whose Turkish surrogate has none, a Turkish name written with more than
// one blank between its words, a Turkish name written both bare and with
// its ending glued on, a Turkish name whose endings follow a soft "l".
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "kestravane/session/markers.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;

bool has_marker(const Text& t) {
  if (t.find(session::MARKER_PREFIX) != Text::npos) return true;
  for (char32_t c : t)
    if (c >= 0xE000 && c <= 0xF8FF) return true;
  return false;
}

TEST(RoundTripClasses, RestoreGivesTheInputBack) {
  struct Row {
    const char* country;
    const char32_t* text;
    const char32_t* value;     // recorded as a real value ("" when nothing is)
    const char* category;
    const char32_t* not_value;  // must not be recorded
  } rows[] = {
      {"DE", U"SEHR GEEHRTER HERR WALDMANN,\nIHRE BESTELLUNG IST UNTERWEGS.", U"HERR WALDMANN", "P", U"Herr WALDMANN"},
      {"DE", U"Bitte an Postfach: 1234 senden.", U"1234", "POSTFACH", U"123"},
      {"DE", U"Postfach 12 34 56, 50667 Köln", U"12 34 56", "POSTFACH", U"an Postfach 12"},
      {"GB", U"Please write to P.O. Box 4471, Hamburg.", U"4471", "POSTFACH", U""},
      {"GB", U"Please find attached Invoice No. 40218 from Brightwater Components Ltd.", U"40218", "RECHNR",
       U"40218 from Brightwater Components"},
      {"DE", U"Die Rechnung 40218 bis Freitag begleichen.", U"", "", U"40218 bis Freitag"},
      // an IBAN ends at the line break; the date on the next line is its own value
      {"DE", U"05.02.2024 Miete an DE61 4306 0967 8217 4653 00\n12.02.2024 Gutschrift", U"DE61 4306 0967 8217 4653 00",
       "IBAN", U"DE61 4306 0967 8217 4653 00\n12"},
      {"ES", U"La factura de 68984820T sigue pendiente.", U"", "", U"de 6898"},
      // a name never runs across a column gap (two or more blanks, a tab)
      // into the label of the next column
      {"ES", U"Titular: VIDAL ROCA, CARMEN   NIF 12345678Z\nDomicilio: Valencia", U"", "", U"CARMEN NIF"},
      {"GB", U"Signed: Margaret Hollis   Dated: 03/04/2025", U"", "", U"Hollis Dated"},
      {"GB", U"Kind regards\nThomas Whitfield\tTel: 020 7946 0123", U"Thomas Whitfield", "P", U"Thomas Whitfield Tel"},
      // a post code's place ends where its word ends: "sayılı" is no place
      {"TR", U"12/3/2019 tarihli ve 30712 sayılı Kanun ile değiştirilmiştir.", U"", "", U"30712 say"},
      // a word taken as a name at a line start comes back in small letters
      // where it stands in small letters
      {"TR", U"Sefer 07:15\nİlk sefer 07:15, son sefer 23:30", U"", "", U""},
      // the label on the line after a name in capitals is no half of it
      {"TR", U"Gönderen: ÖZDEMİRCİ, SELAHATTİN\nGönderen IBAN: TR82 0001 0017 4903 8817 6250 01\nAlıcı: Şerife Özdemirci",
       U"", "", U"Gönderen"},
      // a Turkish surrogate without the title its value has before the name
      // gives the title back with the name
      {"TR", U"Alıcı: Mrs Imogen Ashcroft-Lyle, 12 Rowan Close, Harrogate HG2 8PQ, UK", U"", "", U""},
      // a name whose words stand apart by more than one blank is recorded
      // and comes back with the white space it had
      {"TR", U"Merhaba Ayşe   Hanım, yarın geliyorum.", U"", "", U"Ayşe Hanım"},
      {"TR", U"Sayın Ahmet  Yılmaz Bey,\nbaşvurunuz alınmıştır.", U"", "", U"Ahmet Yılmaz Bey"},
      {"TR", U"Katılanlar: Haydar  Bey (başkan), Nuri  Kocabaş", U"", "", U"Nuri Kocabaş"},
      // a name written with its ending glued on and also bare comes back
      // glued where it was glued, whichever stands first
      {"TR", U"[22:23] Deniz: doktor iyiymiş. Kaanın eşi tanıyormuş\n[22:30] Kaan Kardeşim: evet", U"Kaan", "P", U""},
      {"TR", U"[22:30] Kaan Kardeşim: evet\n[22:23] Deniz: doktor iyiymiş. Kaanın eşi tanıyormuş", U"Kaan", "P", U""},
      // a name whose last word takes front endings after a back vowel
      // (soft "l") gets its ending back as written, whatever the harmony
      // of its surrogate
      {"TR", U"Kuzenim Serdar Gökalp'e 80.000 TL borç verdim.\nHülya Gökalp Arslan", U"Serdar Gökalp", "P", U""},
      {"TR", U"Sayın Kemal Yıldırım, Kemal Bey'e ve Ahmet Alp'in ailesine teşekkürler.", U"", "", U""},
      // a value never ends inside a word whose next letter its pattern's
      // letter class lacks
      // a number's surrogate after a group the detection left outside
      // ("00/" before a tax office's register number) comes back after it
      {"ES", U"Resolución del TEAC de 22 de enero de 2024 (R.G. 00/04417/2021). El obligado tributario impugnaba una liquidación por importe de 24.318,77 euros.",
       U"", "", U""},
      {"FR", U"MANDAT DE PRÉLÈVEMENT SEPA\nDébiteur : Mme Ingrid Schaller-Boyer", U"Mme Ingrid Schaller-Boyer", "P",
       U"DE PR"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = std::vector<std::string>{"standard", "identifiers", "lawyer", "secrets", "intl"};
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    if (*r.value) {
      ASSERT_TRUE(s.real_to_fake.count(r.value)) << core::to_utf8(result.text);
      EXPECT_EQ(s.real_categories[r.value], r.category);
    }
    if (*r.not_value) {
      EXPECT_FALSE(s.real_to_fake.count(r.not_value));
    }
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
    const Text answer = deanonymize_text(result.text, &s);
    EXPECT_EQ(answer, Text(r.text));
    EXPECT_FALSE(has_marker(result.text) || has_marker(answer));
  }
}

}  // namespace
}  // namespace kestravane::engine
