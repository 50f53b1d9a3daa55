// The callbacks an anonymisation call hands to the step handlers:
// organisation aliases, web and mail address surrogates.
#include <gtest/gtest.h>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/detect/callbacks.h"
#include "kestravane/engine/surrogate/generators.h"
#include "kestravane/engine/surrogate/organizations.h"

using namespace kestravane;
using namespace kestravane::engine;

TEST(Callbacks, OrgAliasOnlyWithAliasKeys) {
  countries::UseCountry de("DE");
  session::Session s;
  Mapping m(s, U"");
  PipelineCallbacks cb(m);
  EXPECT_FALSE(cb.org_alias(U"Wendelhof"));
  const auto core_name = organizations::assign_core(s, U"Wendelhof Logistik GmbH");
  s.real_to_fake[U"Wendelhof Logistik GmbH"] = core_name + U" Logistik GmbH";
  s.real_categories[U"Wendelhof Logistik GmbH"] = "FIRMA";
  ASSERT_TRUE(std::any_of(s.org_map.begin(), s.org_map.end(), [](const auto& kv) { return kv.first[0] == U'~'; }));
  auto hit = cb.org_alias(U"Wendelhof");
  ASSERT_TRUE(hit);
  EXPECT_FALSE(hit->genitive);
  EXPECT_EQ(hit->core, core_name);
  auto gen = cb.org_alias(U"Wendelhofs");
  ASSERT_TRUE(gen);
  EXPECT_TRUE(gen->genitive);
}

TEST(Callbacks, UrlFakeAvoidsSurrogatesOfOtherValues) {
  session::Session s;
  Mapping m(s, U"");
  PipelineCallbacks cb(m);
  const std::set<std::u32string> words = {U"kessler"};
  const std::u32string url = U"https://www.kessler-bau.de/kontakt";
  auto first = cb.url_fake(url, words);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->find(U"kessler"), std::u32string::npos);
  EXPECT_EQ(*first, generate_web_url(url, words));
  // The first try is taken by another value: the answer comes from a retry.
  s.fake_to_real[*first] = U"https://other.example";
  auto second = cb.url_fake(url, words);
  ASSERT_TRUE(second);
  EXPECT_NE(*second, *first);
  // Taken by this same address: still the answer.
  s.fake_to_real[*first] = url;
  EXPECT_EQ(*cb.url_fake(url, words), *first);
}

TEST(Callbacks, EmailFakeKeepsTheLocalPart) {
  countries::UseCountry de("DE");
  session::Session s;
  Mapping m(s, U"");
  PipelineCallbacks cb(m);
  const std::set<std::u32string> words = {U"kessler"};
  auto fake = cb.email_fake(U"info@kessler-bau.de", words);
  ASSERT_TRUE(fake);
  EXPECT_EQ(fake->rfind(U"info@", 0), 0u);
  EXPECT_EQ(fake->find(U"kessler"), std::u32string::npos);
  // Another value already stands for that surrogate, in any letter case.
  s.fake_to_real[core::upper(*fake)] = U"someone@else.de";
  EXPECT_FALSE(cb.email_fake(U"info@kessler-bau.de", words));
  // An address of a persona of the session is left to the persona.
  session::Session p;
  p.persona_map[U"Thomas Kessler"] = 0;
  Mapping mp(p, U"");
  PipelineCallbacks cbp(mp);
  EXPECT_FALSE(cbp.email_fake(U"thomas.kessler@kessler-bau.de", words));
}
