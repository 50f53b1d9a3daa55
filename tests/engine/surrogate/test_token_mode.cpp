// Surrogate key and token labels.
#include <gtest/gtest.h>

#include <memory>

#include "kestravane/core/context.h"
#include "kestravane/core/random.h"
#include "kestravane/engine/learn/call_context.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/engine/surrogate/token_mode.h"

namespace ms = kestravane::engine::mirror_salt;
using kestravane::engine::token_mode::make_token;

// Numbers are filled up to three digits but not cut, so 12 becomes 012 and 1000 stays whole. An
// empty category leaves an empty label before the underscore.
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
  // Pins the size of the table, so adding or dropping a label has to be matched here.
  EXPECT_EQ(kestravane::engine::token_mode::TOKEN_LABELS().size(), 39u);
}

TEST(MirrorSalt, ScopesNestAndRefuseShortKeys) {
  const std::string k1(32, 'a');
  const std::string k2(16, 'b');
  // Compared at the end instead of a fixed key, so the test holds whatever key was in force before
  // it.
  const std::string before = ms::current();
  {
    ms::Scope scope(k1);
    EXPECT_EQ(ms::current(), k1);
    {
      ms::Scope inner(k2);
      EXPECT_EQ(ms::current(), k2);
    }
    EXPECT_EQ(ms::current(), k1);
  }
  EXPECT_EQ(ms::current(), before);
  // Fifteen bytes is one short of the limit, while k2 above, with exactly sixteen, is accepted.
  EXPECT_THROW(ms::Scope(std::string(15, 'x')), ms::SaltError);
  try {
    ms::Scope too_short("short");
  } catch (const ms::SaltError& e) {
    EXPECT_STREQ(e.what(), "Spiegeldaten-Salt muss mindestens 16 Bytes lang sein.");
  }
  // A scope whose constructor throws must not have replaced the key, since no destructor runs to
  // put the old one back.
  EXPECT_EQ(ms::current(), before);
}

// A call fixes the key in force at its start in its context (as the
// anonymisation call does) and keeps it until the call ends.
TEST(MirrorSalt, ACallFixesItsKeyUntilItEnds) {
  {
    kestravane::core::CallContext call = kestravane::engine::thread_context();
    // The key has to be in the context before the context is moved into the scope below.
    call.surrogate_key = ms::current();
    kestravane::core::CallScope bound(std::move(call));
    const std::string key = ms::current();
    EXPECT_EQ(key.size(), ms::SALT_BYTES);
    EXPECT_EQ(bound.context().surrogate_key, key);
  }
  // The scope has ended with the block, so the thread is no longer bound to a call and the process
  // key applies again.
  EXPECT_EQ(kestravane::core::bound_call(), nullptr);
  EXPECT_EQ(ms::current(), ms::process_key());  // no vault open in this test
}

TEST(MirrorSalt, DigestIsKeyedAndRepeatable) {
  std::string d1, d2, d3;
  {
    ms::Scope s(std::string(32, '\x01'));
    d1 = ms::digest(U"Anna Berg");
    // The UTF-8 and UTF-32 forms of one text must give the same digest, or a value would get
    // different surrogates depending on the caller's encoding.
    EXPECT_EQ(ms::digest(std::string_view("Anna Berg")), d1);
  }
  {
    ms::Scope s(std::string(32, '\x02'));
    d2 = ms::digest(U"Anna Berg");
  }
  {
    ms::Scope s(std::string(32, '\x01'));
    // Returning to the first key after another one was used shows that the digest depends on key
    // and text, not on earlier calls.
    d3 = ms::digest(U"Anna Berg");
  }
  EXPECT_EQ(d1.size(), 32u);
  EXPECT_NE(d1, d2);
  EXPECT_EQ(d1, d3);
}
