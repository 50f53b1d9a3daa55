// The hashing embedder: tokens and bigrams, BLAKE2b buckets, the weight of
// repeated grams and normalisation.
#include <gtest/gtest.h>

#include <cmath>

#include "kestravane/core/crypto.h"
#include "kestravane/memory/embedder.h"

namespace kestravane::memory {
namespace {

// Follows a text from a single digest up to the score of two sentences. The text is cut into
// grams, bucket gives each gram its index, repeats are weighted by their logarithm, and the result
// is scaled to length one. That scaling lets dot serve as the similarity score the later tests
// compare. The expected 89 is 0x59, the last byte of the digest, which is what the digest read as
// a big-endian number leaves modulo 256.
TEST(HashingEmbedder, TheDigestOfABCGivesItsBucket) {
  EXPECT_EQ(core::hex_encode(core::blake2b("abc", 8)), "d8bb14d833d59559");
  const Vector v = HashingEmbedder().embed_one(U"abc");
  ASSERT_EQ(v.size(), 256u);
  for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i], i == 89 ? 1.0 : 0.0) << i;
}

TEST(HashingEmbedder, GramsAreLowerCaseTokensAndNeighbourPairs) {
  struct Case {
    std::u32string text;
    std::vector<std::u32string> grams;
  };
  // All single tokens come first, then the neighbour pairs joined by an underscore, so n tokens
  // give n - 1 pairs and a lone token gives none. ß is not folded to ss, which keeps strasse and
  // straße apart.
  const std::vector<Case> cases = {
      {U"Müller-Lüdenscheidt 12a",
       {U"müller", U"lüdenscheidt", U"12a", U"müller_lüdenscheidt", U"lüdenscheidt_12a"}},
      {U"Café", {U"caf"}},                        // é separates
      {U"kılıç", {U"kılı"}},                      // the dotless i belongs, ç separates
      {U"STRASSE Straße", {U"strasse", U"straße", U"strasse_straße"}},
      {U"", {}},
      {U"... --- !!!", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(HashingEmbedder::grams(c.text), c.grams);
}

TEST(HashingEmbedder, EmptyOrPunctuationGivesTheZeroVector) {
  for (const std::u32string text : {U"", U"  ", U"«—»"}) {
    const Vector v = HashingEmbedder().embed_one(text);
    // With no grams the length is zero; dividing by it would give NaN, which fails this
    // comparison.
    for (double x : v) EXPECT_EQ(x, 0.0);
    EXPECT_EQ(dot(v, HashingEmbedder().embed_one(U"Kündigung")), 0.0);
  }
}

TEST(HashingEmbedder, VectorsAreUnitLengthAndEqualTextsScoreOne) {
  HashingEmbedder e;
  const auto vs = e.embed({U"Die Kündigungsfrist beträgt drei Monate.", U"Die Kündigungsfrist beträgt drei Monate."});
  EXPECT_NEAR(dot(vs[0], vs[0]), 1.0, 1e-12);
  EXPECT_NEAR(dot(vs[0], vs[1]), 1.0, 1e-12);
  // The two sentences share no token, but different grams may still fall into the same bucket, so
  // the test sets a bound instead of expecting zero.
  EXPECT_LT(dot(vs[0], e.embed_one(U"Rechnung über Beratungsleistungen")), 0.5);
}

TEST(HashingEmbedder, ARepeatedGramWeighsOnePlusTheLogOfItsCount) {
  // "abc abc abc": abc three times, the bigram abc_abc twice.
  const std::size_t a = HashingEmbedder::bucket(U"abc", 256), ab = HashingEmbedder::bucket(U"abc_abc", 256);
  ASSERT_NE(a, ab);
  const Vector v = HashingEmbedder().embed_one(U"abc abc abc");
  // Scaling divides both entries by the same length, so it cancels out of the ratio: 2.0986 /
  // 1.6931, about 1.24.
  EXPECT_NEAR(v[a] / v[ab], (1 + std::log(3.0)) / (1 + std::log(2.0)), 1e-12);
}

TEST(HashingEmbedder, DimensionAndRounding) {
  EXPECT_EQ(HashingEmbedder(64).embed_one(U"abc").size(), 64u);
  EXPECT_EQ(HashingEmbedder().name(), "hashing");
  EXPECT_EQ(get_embedder()->name(), "hashing");
  // Six decimals are kept: -0.9999996 becomes -1.0, and 0.1234565 comes out as 0.123456.
  EXPECT_EQ(round_vector({0.1234565, -0.9999996, 0.5}), (Vector{0.123456, -1.0, 0.5}));
  EXPECT_EQ(dot({1.0, 2.0, 3.0}, {1.0, 1.0}), 3.0);  // over the shorter length
}

}  // namespace
}  // namespace kestravane::memory
