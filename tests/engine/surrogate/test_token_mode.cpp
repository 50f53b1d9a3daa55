// Surrogate key and token labels.
#include <gtest/gtest.h>

#include <memory>

#include "kestravane/core/random.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/engine/surrogate/token_mode.h"

namespace ms = kestravane::engine::mirror_salt;
using kestravane::engine::token_mode::make_token;

TEST(TokenMode, LabelsAndDigits) {
  struct Case {
    const char* category;
    std::int64_t n;
    std::u32string want;
  } cases[] = {
      {"P", 1, U"PERSON_001"},          {"NINO", 12, U"NINO_012"},     {"NINO", 1000, U"NINO_1000"},
      {"PKONTO", 12, U"LEDGER_ACCOUNT_NO_012"}, {"ORT_STREET", 7, U"ADDRESS_007"}, {"", 1, U"_001"},
      {"URL", 42, U"WEB_ADDRESS_042"},
  };
  for (const auto& c : cases) EXPECT_EQ(make_token(c.category, c.n), c.want) << c.category;
  EXPECT_EQ(kestravane::engine::token_mode::TOKEN_LABELS().size(), 39u);
}

TEST(MirrorSalt, PushPopScopeAndPin) {
  const std::string k1(32, 'a');
  const std::string k2(16, 'b');
  const std::string before = ms::current();
  {
    ms::Scope scope(k1);
    EXPECT_EQ(ms::current(), k1);
    // A pin inside a scope keeps the scoped key and gives nothing to undo.
    EXPECT_FALSE(ms::pin().has_value());
    auto t = ms::push(k2);
    EXPECT_EQ(ms::current(), k2);
    ms::pop(t);
    EXPECT_EQ(ms::current(), k1);
  }
  EXPECT_EQ(ms::current(), before);
  EXPECT_THROW(ms::push(std::string(15, 'x')), ms::SaltError);
  try {
    ms::push("short");
  } catch (const ms::SaltError& e) {
    EXPECT_STREQ(e.what(), "Spiegeldaten-Salt muss mindestens 16 Bytes lang sein.");
  }
}

TEST(MirrorSalt, PinFixesTheKeyUntilUnpinned) {
  auto pinned = ms::pin();
  ASSERT_TRUE(pinned.has_value());
  const std::string key = ms::current();
  EXPECT_EQ(key.size(), ms::SALT_BYTES);
  EXPECT_FALSE(ms::pin().has_value());
  ms::unpin(pinned);
  EXPECT_EQ(ms::current(), ms::process_key());  // no vault open in this test
}

TEST(MirrorSalt, DigestIsKeyedAndRepeatable) {
  std::string d1, d2, d3;
  {
    ms::Scope s(std::string(32, '\x01'));
    d1 = ms::digest(U"Anna Berg");
    EXPECT_EQ(ms::digest(std::string_view("Anna Berg")), d1);
  }
  {
    ms::Scope s(std::string(32, '\x02'));
    d2 = ms::digest(U"Anna Berg");
  }
  {
    ms::Scope s(std::string(32, '\x01'));
    d3 = ms::digest(U"Anna Berg");
  }
  EXPECT_EQ(d1.size(), 32u);
  EXPECT_NE(d1, d2);
  EXPECT_EQ(d1, d3);
}
