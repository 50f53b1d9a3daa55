// Characters that are no part of a value come back exactly: invisible
// format characters (an emoji's zero-width joiners, variation selectors,
// skin-tone modifiers, a byte-order mark, a soft hyphen, right-to-left
// marks, a no-break space, combining accents) before, between and after
// values survive the anonymisation, the plain restore and the answer
// restore; a zero-width mark a model wrote inside a surrogate still lets
// the answer restore read it.
#include <gtest/gtest.h>

#include <string>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/restore/invisible_marks.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "tests/engine/restore_session.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;

struct InvisibleMarkCase {
  const char* name;
  const char32_t* mark;
};

const InvisibleMarkCase kInvisibleMarks[] = {
    {"family emoji with zero-width joiners", U"👨\u200D👩\u200D👧"},
    {"zero-width joiner alone", U"\u200D"},
    {"zero-width non-joiner", U"\u200C"},
    {"zero-width space", U"\u200B"},
    {"word joiner", U"\u2060"},
    {"byte-order mark", U"\uFEFF"},
    {"soft hyphen", U"\u00AD"},
    {"heart with variation selector", U"❤\uFE0F"},
    {"thumb with skin tone", U"👍🏽"},
    {"flag", U"🇹🇷"},
    {"right-to-left mark", U"\u200F"},
    {"right-to-left embedding", U"\u202Bشكرا\u202C"},
    {"no-break space", U"\u00A0"},
    {"combining accent without a composed form", U"n\u0308"},
    {"decomposed accent", U"e\u0301"},
};

struct InvisibleMarkText {
  const char* country;
  // `@` is where the mark goes: glued before, between and after values.
  const char32_t* text;
};

const InvisibleMarkText kInvisibleMarkTexts[] = {
    {"DE", U"@Von: Thomas Berger@\nAm 12.03.2024@ schrieb Frau Anna Schäfer@:\n@IBAN DE89 3704 0044 0532 0130 00@ "
           U"Grüße@ Thomas Berger@"},
    {"TR", U"Kardeşler @ (WhatsApp'tan kopyalandı)\n[22:14, 11.11.2024]@ Deniz Aydemir: @ameliyat perşembe 08:30@\n"
           U"[22:33, 11.11.2024] Deniz:@ evet TR54 0006 7000 1092 4751 8300 66 Deniz Aydemir@"},
    {"ES", U"@[02/04/25, 10:12] Lorena Vidal: Hola@ Tomás Arnau@! NIF 21610535B@ @"},
};

TEST(InvisibleMarks, CharactersBesideValuesComeBackExactly) {
  for (const auto& t : kInvisibleMarkTexts) {
    for (const auto& m : kInvisibleMarks) {
      const Text input = core::replace_all(t.text, U"@", m.mark);
      SCOPED_TRACE(std::string(t.country) + ": " + m.name);
      countries::UseCountry country(t.country);
      session::Session s;
      const auto result = anonymize(input, &s);
      // The anonymisation reads the text in its composed form.
      const Text expected = core::nfc(input);
      ASSERT_NE(result.text, expected) << "no value replaced";
      EXPECT_EQ(deanonymize(result.text, &s), expected);
      EXPECT_EQ(deanonymize_text(result.text, &s), expected);
    }
  }
}

TEST(InvisibleMarks, MarksInsideAWrittenSurrogateGoMarksElsewhereStay) {
  struct Row {
    const char32_t* answer;
    const char32_t* restored;
  } rows[] = {
      {U"Herr Ste\u200Bfan Weber", U"Herr Thomas Berger"},
      {U"Herr Ste\u00ADfan We\u200Cber", U"Herr Thomas Berger"},
      {U"Gruß 👨\u200D👩\u200D👧 an Stefan\u200D Weber\u200B!", U"Gruß 👨\u200D👩\u200D👧 an Thomas Berger\u200B!"},
      // a soft hyphen inside a longer word that holds a surrogate's letters
      {U"Die Ge\u00ADwe\u00ADber\u00ADschule", U"Die Ge\u00ADwe\u00ADber\u00ADschule"},
  };
  const auto s = test::restore_session({{"Stefan Weber", "Thomas Berger"}});
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.answer));
    EXPECT_EQ(deanonymize_text(Text(r.answer), &s), Text(r.restored));
  }
  EXPECT_EQ(drop_marks_inside_surrogates(U"x\u200By", {U"Weber"}), Text(U"x\u200By"));
}

}  // namespace
}  // namespace kestravane::engine
