// Conformance table for UTF-8 <-> UTF-32 conversion. Expected values are
// those of Python's bytes.decode("utf-8") and decode("utf-8", "replace").
#include "kestravane/core/utf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/errors.h"

namespace kc = kestravane::core;

namespace {

struct DecodeCase {
  const char* what;
  std::string bytes;
  bool valid;
  // Names the start of the bad sequence, not the byte that breaks it: for a, c3, ( it is 1,
  // although the ( at 2 is what does not fit. Read only for invalid rows.
  std::size_t error_offset;  // byte offset named by the strict error
  // A sequence that is good so far but cut short gives one U+FFFD, as e2 82 does. In ed a0 80 the
  // second byte may not follow ed, so each of the three bytes gives its own.
  std::u32string lenient;    // decode("utf-8", "replace")
};

const std::vector<DecodeCase>& decode_cases() {
  // Static, so the returned reference stays valid after the call.
  static const std::vector<DecodeCase> cases = {
      {"empty", "", true, 0, U""},
      {"ascii", "abc", true, 0, U"abc"},
      {"two-byte", "M\xc3\xbcller", true, 0, U"M\u00fcller"},
      {"mixed", "\xc4\xb0stanbul \xc3\x9f \xe2\x82\xac", true, 0, U"\u0130stanbul \u00df \u20ac"},
      {"four-byte", "\xf0\x9f\x98\x80x", true, 0, U"\U0001F600x"},
      {"NUL kept", std::string("\0a\0", 3), true, 0, std::u32string(U"\0a\0", 3)},
      {"max code point", "\xf4\x8f\xbf\xbf", true, 0, U"\U0010FFFF"},
      {"bad start byte", "ab\xff", false, 2, U"ab\uFFFD"},
      {"lone continuation", "\x80", false, 0, U"\uFFFD"},
      {"cut short at end", "a\xc3", false, 1, U"a\uFFFD"},
      {"bad continuation", "a\xc3(", false, 1, U"a\uFFFD("},
      {"overlong two-byte", "\xc0\xaf", false, 0, U"\uFFFD\uFFFD"},
      {"overlong three-byte", "\xe0\x80\xaf", false, 0, U"\uFFFD\uFFFD\uFFFD"},
      {"surrogate", "\xed\xa0\x80", false, 0, U"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xf4\x90\x80\x80", false, 0, U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"truncated four-byte", "\xf0\x9f\x98", false, 0, U"\uFFFD"},
      {"truncated then ascii", "\xf0\x9f\x98x", false, 0, U"\uFFFDx"},
      {"truncated three-byte", "\xe2\x82", false, 0, U"\uFFFD"},
      {"F5 never valid", "x\xf5y", false, 1, U"x\uFFFDy"},
  };
  return cases;
}

TEST(Utf, DecodeTable) {
  for (const auto& c : decode_cases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kc::is_valid_utf8(c.bytes), c.valid);
    // Starts as the opposite of the expected answer, so a decoder that sets the flag only on
    // errors fails on the valid rows.
    bool replaced = !c.valid;  // must be overwritten
    EXPECT_EQ(kc::to_u32_lenient(c.bytes, &replaced), c.lenient);
    EXPECT_EQ(replaced, !c.valid);
    EXPECT_EQ(kc::to_u32_lenient(c.bytes), c.lenient);  // flag optional
    if (c.valid) {
      // On valid input strict and lenient decoding agree, so one column serves both.
      EXPECT_EQ(kc::to_u32(c.bytes), c.lenient);
      // The length is in code points, not bytes: Müller has 7 bytes and length 6.
      EXPECT_EQ(kc::utf8_length(c.bytes), c.lenient.size());
      EXPECT_EQ(kc::to_utf8(c.lenient), c.bytes);  // round trip
    } else {
      // The blank at the end keeps offset 1 from also matching 10 or 12.
      const std::string where = "byte offset " + std::to_string(c.error_offset) + " ";
      try {
        (void)kc::to_u32(c.bytes);
        // Reached only if nothing was thrown; it does not end the test, so the remaining rows
        // still run.
        ADD_FAILURE() << "no EncodingError";
      } catch (const kc::EncodingError& e) {
        EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
      }
      EXPECT_THROW((void)kc::utf8_length(c.bytes), kc::EncodingError);
    }
  }
}

TEST(Utf, ErrorMessageSaysWhy) {
  try {
    (void)kc::to_u32("ok \xc3(");
    FAIL();
  } catch (const kc::EncodingError& e) {
    // The text ok and its blank take offsets 0 to 2. The message gives the place and value of the
    // lead byte c3, while the reason is about the ( after it.
    EXPECT_STREQ(e.what(), "invalid UTF-8 at byte offset 3 (byte 0xc3): invalid continuation byte");
  }
  // EncodingError is a user error: the facade shows its message.
  EXPECT_THROW((void)kc::to_u32("\xff"), kc::UserError);
}

struct EncodeCase {
  const char* what;
  std::u32string text;
  bool valid;
  std::string bytes;
};

TEST(Utf, EncodeTable) {
  // The boundaries row has the code points on both sides of each change in length: U+007F takes
  // one byte, U+0080 and U+07FF two, U+0800 and U+FFFF three, U+10000 four.
  const std::vector<EncodeCase> cases = {
      {"ascii", U"abc", true, "abc"},
      {"boundaries", U"\u007f\u0080\u07ff\u0800\uffff\U00010000", true,
       "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80"},
      {"lone surrogate", std::u32string(1, char32_t(0xD800)), false, ""},
      {"low surrogate", std::u32string{U'a', char32_t(0xDFFF)}, false, ""},
      {"above range", std::u32string(1, char32_t(0x110000)), false, ""},
      {"huge value", std::u32string(1, char32_t(0xFFFFFFFF)), false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.valid) {
      EXPECT_EQ(kc::to_utf8(c.text), c.bytes);
    } else {
      EXPECT_THROW((void)kc::to_utf8(c.text), kc::EncodingError);
      // The bad character is the last one in each invalid row, so back() hands the
      // single-character overload the same value.
      EXPECT_THROW((void)kc::to_utf8(c.text.back()), kc::EncodingError);
    }
  }
  EXPECT_EQ(kc::to_utf8(U'\u00df'), "\xc3\x9f");
}

// Every code point survives UTF-32 -> UTF-8 -> UTF-32.
TEST(Utf, RoundTripsEveryScalarValue) {
  std::u32string all;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates have no UTF-8 form, so a single one would make the encoding of the whole text
    // throw.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    all += c;
  }
  const std::string bytes = kc::to_utf8(all);
  EXPECT_TRUE(kc::is_valid_utf8(bytes));
  EXPECT_EQ(kc::to_u32(bytes), all);
}

}  // namespace
