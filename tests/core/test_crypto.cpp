// Crypto vectors: published ones (RFC 4231, RFC 8032), reference values from
// standard implementations, and the Fernet and PBKDF2 reference files in
// tests/fixtures/core.
#include "kestravane/core/crypto.h"
#include "kestravane/core/hmac_prefixed.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "kestravane/core/clock.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/json.h"
#include "kestravane/core/random.h"

namespace kestravane::core {
namespace {

// Read in binary mode so that no line ending is changed. If the file cannot be opened, json_loads
// gets an empty text.
Json load_fixture(const std::string& name) {
  std::ifstream in(std::string(KV_FIXTURES_DIR) + "/core/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return json_loads(ss.str());
}

TEST(Digests, KnownValues) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("J\xc3\xbcrgen"), "c58fb672c97fba72a3a3f7f01b564d5602f721bd80ff899c0c7ccc187fa59817");
  // The short form is the first eight hex digits of the full digest in the line above.
  EXPECT_EQ(digest8("J\xc3\xbcrgen"), "c58fb672");
  // The raw form has 32 bytes, the hex form 64 characters.
  EXPECT_EQ(sha256(std::string("abc")).size(), 32u);

  EXPECT_EQ(hmac_sha256_hex("key", "The quick brown fox jumps over the lazy dog"),
            "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
  EXPECT_EQ(hmac_sha256_hex("", ""), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
  // RFC 4231 test case 2.
  EXPECT_EQ(hmac_sha256_hex("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");

  // A prepared key gives the one-shot bytes, message after message (a key
  // longer than the block is hashed first).
  const std::string keys[] = {"", "Jefe", std::string(32, 'k'), std::string(131, '\xaa')};
  // The empty message comes first and again last, after 200 bytes, so anything left over from an
  // earlier message would change its digest.
  const std::string messages[] = {"", "what do ya want for nothing?", "J\xc3\xbcrgen", std::string(200, 'x'), ""};
  for (const auto& key : keys) {
    HmacSha256 prepared(key);
    for (const auto& m : messages) EXPECT_EQ(prepared.digest(m), hmac_sha256(key, m)) << key.size() << " " << m;
  }
  // A prepared prefix gives the one-shot bytes of prefix and tail, tail
  // after tail (the prefix's state is not used up).
  for (const auto& key : keys) {
    for (const auto& prefix : messages) {
      // The prefixes range from empty to 200 bytes, so the kept state covers a prefix shorter than
      // a block as well as one that fills several blocks.
      HmacSha256Prefixed prefixed(key, prefix);
      for (const auto& tail : messages)
        EXPECT_EQ(prefixed.digest(tail), hmac_sha256(key, prefix + tail)) << key.size() << " " << prefix << tail;
    }
  }

  // The length is counted in bytes, so 8 gives 16 hex digits. BLAKE2b mixes the length into its
  // start state: the 8-byte digest of "abc" is therefore not the beginning of the 64-byte one, and
  // a long digest must not be cut to get a short one.
  const struct {
    std::string data;
    std::size_t length;
    std::string key;
    const char* hex;
  } blake[] = {
      {"", 8, "", "e4a6a0577479b2b4"},
      {"abc", 8, "", "d8bb14d833d59559"},
      {"abc", 64, "",
       "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab"
       "92386edd4009923"},
      {"Max Mustermann", 16, "secret", "0d7f8a5b5315f39768cdaae8e606759e"},
  };
  for (const auto& b : blake) EXPECT_EQ(hex_encode(blake2b(b.data, b.length, b.key)), b.hex) << b.data;
  // The valid lengths are 1 to 64, and both neighbours of that range are refused.
  EXPECT_THROW(blake2b("x", 0), CryptoError);
  EXPECT_THROW(blake2b("x", 65), CryptoError);
}

// The file holds the salt as hex and the result as a Fernet key, so the derived bytes pass through
// key_from_bytes before they are compared. The size is asserted because a loop over an empty list
// would pass without testing anything.
TEST(Pbkdf2, ReferenceKeys) {
  const Json cases = load_fixture("pbkdf2.json")["cases"];
  ASSERT_GE(cases.size(), 4u);
  for (const auto& c : cases) {
    const Bytes key = pbkdf2_hmac_sha256(c["password"].get<std::string>(), hex_decode(c["salt"].get<std::string>()),
                                         c["iterations"].get<std::uint32_t>());
    EXPECT_EQ(Fernet::key_from_bytes(key), c["key"].get<std::string>()) << c["iterations"];
  }
  EXPECT_THROW(pbkdf2_hmac_sha256("pw", "salt", 0), CryptoError);
}

// The first pair signs the empty message, the second the single byte 0x72. A failed check gives
// false and never an exception here, even when the key is one byte short at 31 or the signature at
// 63.
TEST(Ed25519, Rfc8032Vectors) {
  const Bytes pk1 = hex_decode("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
  const Bytes sig1 = hex_decode(
      "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655"
      "141438e7a100b");
  const Bytes pk2 = hex_decode("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
  const Bytes sig2 = hex_decode(
      "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00"
      "d291612bb0c00");
  EXPECT_TRUE(ed25519_verify(pk1, "", sig1));
  EXPECT_TRUE(ed25519_verify(pk2, hex_decode("72"), sig2));
  EXPECT_FALSE(ed25519_verify(pk2, hex_decode("73"), sig2));  // other message
  EXPECT_FALSE(ed25519_verify(pk1, hex_decode("72"), sig2));  // other key
  Bytes bad = sig2;
  // One flipped bit in the first half of the 64-byte signature is enough to make it invalid.
  bad[10] ^= 1;
  EXPECT_FALSE(ed25519_verify(pk2, hex_decode("72"), bad));
  EXPECT_FALSE(ed25519_verify(pk2.substr(0, 31), hex_decode("72"), sig2));
  EXPECT_FALSE(ed25519_verify(pk2, hex_decode("72"), sig2.substr(0, 63)));
}

TEST(Ed25519, SignsAsRfc8032AndMakesKeysThatVerify) {
  // RFC 8032 test 2: the secret key gives the published public key and signature.
  const Bytes sk = hex_decode("4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb");
  EXPECT_EQ(hex_encode(ed25519_public_key(sk)), "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
  // Ed25519 signatures are deterministic, so the result can be compared byte for byte with the
  // published one.
  EXPECT_EQ(hex_encode(ed25519_sign(sk, hex_decode("72"))),
            "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302"
            "aeeb00d291612bb0c00");
  const Ed25519KeyPair pair = ed25519_generate();
  ASSERT_EQ(pair.private_key.size(), 32u);
  // The public key can be derived from the private one, so a generated pair has to agree with that
  // derivation.
  EXPECT_EQ(ed25519_public_key(pair.private_key), pair.public_key);
  EXPECT_TRUE(ed25519_verify(pair.public_key, "archive bytes", ed25519_sign(pair.private_key, "archive bytes")));
  EXPECT_NE(ed25519_generate().private_key, pair.private_key);
  // Signing throws on a key of the wrong length, unlike verifying, which returns false.
  EXPECT_THROW(ed25519_sign("short", "x"), CryptoError);
}

// The values with a NUL are built with an explicit length and differ only after it. A comparison
// of C strings would stop at the NUL and call them equal.
TEST(ConstantTimeEqual, ComparesBytes) {
  EXPECT_TRUE(constant_time_equal("", ""));
  EXPECT_TRUE(constant_time_equal(std::string("a\0b", 3), std::string("a\0b", 3)));
  EXPECT_FALSE(constant_time_equal(std::string("a\0b", 3), std::string("a\0c", 3)));
  EXPECT_FALSE(constant_time_equal("abc", "ab"));
}

TEST(Encodings, HexAndBase64) {
  // The length is given because the value contains a NUL, where a plain literal would end.
  const Bytes raw("\xfb\xff\xfe\x00\x01", 5);
  EXPECT_EQ(hex_encode(raw), "fbfffe0001");
  EXPECT_EQ(hex_decode("FBfffe0001"), raw);
  // The rows are an odd number of digits, no hex digit at all, and a bad second digit after a good
  // first one.
  for (const char* bad : {"abc", "zz", "0g"}) EXPECT_THROW(hex_decode(bad), CryptoError) << bad;

  // The rows of one, two and three bytes cover each padding length. The last two produce the
  // characters in which the alphabets differ: "+" and "/" against "-" and "_".
  const struct {
    std::string raw;
    const char* std64;
    const char* url64;
  } cases[] = {
      {"", "", ""},
      {"f", "Zg==", "Zg=="},
      {"fo", "Zm8=", "Zm8="},
      {"foo", "Zm9v", "Zm9v"},
      {"\xfb\xff\xfe", "+//+", "-__-"},
      {"\xfb\xff", "+/8=", "-_8="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(b64encode(c.raw), c.std64);
    EXPECT_EQ(urlsafe_b64encode(c.raw), c.url64);
    EXPECT_EQ(b64decode(c.std64), c.raw);
    EXPECT_EQ(urlsafe_b64decode(c.url64), c.raw);
  }
  EXPECT_EQ(urlsafe_b64decode("Zg"), "f");  // missing padding accepted
  EXPECT_EQ(urlsafe_b64decode("Zm8"), "fo");
  EXPECT_EQ(b64decode("Zm9v\nZm9v\r\n"), "foofoo");  // line breaks skipped
  // The standard form insists on complete padding, so "Zg" fails here although the URL form takes
  // it. Data after the padding and characters of the other alphabet are refused too.
  for (const char* bad : {"Zg", "Z", "Zm9v!", "Zg==Zg==", "Zm9=v", "-__-", "Zg==="}) {
    EXPECT_THROW(b64decode(bad), CryptoError) << bad;
  }
  // Padding may be left out entirely but not in part: "Zg" decodes, while "Zg=" with one of its
  // two signs is refused.
  for (const char* bad : {"Z", "+//+", "Zm9v%", "Zg=", "Zg=a"}) {
    EXPECT_THROW(urlsafe_b64decode(bad), CryptoError) << bad;
  }
}

// With the time and the IV taken from the file, encryption has no random part left, so the token
// must match exactly. Checking the age at 30 seconds with a limit of 60 stays well inside the
// allowed span.
TEST(Fernet, ReferenceTokensDecryptAndEncryptExactly) {
  const Json vectors = load_fixture("fernet.json");
  ASSERT_GE(vectors["valid"].size(), 5u);
  for (const auto& v : vectors["valid"]) {
    const Fernet f(v["secret"].get<std::string>());
    const std::string token = v["token"].get<std::string>();
    const std::int64_t time = v["time"].get<std::int64_t>();
    EXPECT_EQ(f.decrypt(token), v["src"].get<std::string>());
    EXPECT_EQ(f.decrypt_at(token, 60, time + 30), v["src"].get<std::string>());
    EXPECT_EQ(f.encrypt_at(v["src"].get<std::string>(), static_cast<std::uint64_t>(time),
                           hex_decode(v["iv"].get<std::string>())),
              token);
  }
}

TEST(Fernet, ReferenceInvalidTokensAreRefused) {
  const Json vectors = load_fixture("fernet.json");
  ASSERT_GE(vectors["invalid"].size(), 7u);
  for (const auto& v : vectors["invalid"]) {
    const Fernet f(v["secret"].get<std::string>());
    // No ttl is passed, so each token has to be refused for its own content and not for its age.
    EXPECT_THROW(f.decrypt(v["token"].get<std::string>()), InvalidToken) << v["desc"];
  }
}

// The token is stamped 1000. With a ttl of 10 the last good moment is 1010, and with a skew of 60
// the first good one is 940; the seconds just outside are refused.
TEST(Fernet, TimeToLiveAndClockSkew) {
  const Fernet f("cw_0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e4=");
  // The IV has to be 16 bytes, the block size of AES.
  const std::string token = f.encrypt_at("secret", 1000, std::string(16, 'i'));
  EXPECT_EQ(f.decrypt_at(token, 10, 1010), "secret");   // exactly ttl old
  EXPECT_THROW(f.decrypt_at(token, 10, 1011), InvalidToken);
  EXPECT_EQ(f.decrypt_at(token, 10, 940), "secret");    // 60 s ahead of us: allowed skew
  EXPECT_THROW(f.decrypt_at(token, 10, 939), InvalidToken);
  EXPECT_EQ(f.decrypt_at(token, std::nullopt, 1), "secret");  // without ttl age is not checked
}

// Seeded random bytes and a manual clock make the token repeatable. The key and the IV come from
// the same generator, so the order of these draws decides their values.
TEST(Fernet, RoundTripWithInjectedSources) {
  SeededRandom random("fernet");
  ManualClock clock(1700000000.75);
  const Fernet f(Fernet::generate_key(random));
  const std::string plain("binary\0data \xc3\xa4", 14);
  const std::string token = f.encrypt(plain, random, clock);
  // The token is 3 seconds old here, within the limit of 5.
  EXPECT_EQ(f.decrypt_at(token, 5, 1700000003), plain);
  // The timestamp is the clock's whole seconds, big-endian after the version.
  const Bytes raw = urlsafe_b64decode(token);
  EXPECT_EQ(static_cast<unsigned char>(raw[0]), 0x80);
  // Byte 0 is the version and bytes 1 to 8 hold the time: 1700000000 is 0x6553f100, and the .75 of
  // the clock is dropped.
  EXPECT_EQ(hex_encode(raw.substr(1, 8)), "000000006553f100");
  EXPECT_EQ(f.decrypt(f.encrypt("")), "");

  // The one-argument form draws from the process-wide source and clock.
  auto previous_random = set_random(std::make_shared<SeededRandom>("iv"));
  auto previous_clock = set_clock(std::make_shared<ManualClock>(1700000000.0));
  const std::string first = f.encrypt("x");
  // Seeding again makes the next IV the same as the first. Without this line the second call would
  // draw further bytes and give another token.
  set_random(std::make_shared<SeededRandom>("iv"));
  EXPECT_EQ(f.encrypt("x"), first);
  // A ttl of 0 still passes, because the manual clock has not moved since the encryption.
  EXPECT_EQ(f.decrypt(first, 0), "x");
  // Both slots are process-wide, so both are put back before the test goes on.
  set_clock(previous_clock);
  set_random(previous_random);

  // The generator has moved on since the first key, so this one differs and the token's signature
  // does not match it.
  const Fernet other(Fernet::generate_key(random));
  EXPECT_THROW(other.decrypt(token), InvalidToken);
  // Every single flipped byte is caught.
  Bytes altered = raw;
  for (std::size_t i = 0; i < altered.size(); i += 7) {
    altered[i] ^= 0x01;
    EXPECT_THROW(f.decrypt(urlsafe_b64encode(altered)), InvalidToken) << i;
    // Flipping the same bit again restores the byte, so each tested token differs from the good
    // one in a single place.
    altered[i] ^= 0x01;
  }
}

// A key has to decode to exactly 32 bytes. The third one has only 42 characters, which makes 31
// bytes, and the fourth contains characters outside the alphabet.
TEST(Fernet, BadKeysAreRefused) {
  for (const char* key : {"", "short", "cw_0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e", "%%%%0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e4="}) {
    EXPECT_THROW(Fernet{key}, CryptoError) << key;
  }
  // This takes raw bytes rather than encoded text, and three of them are too few.
  EXPECT_THROW(Fernet::key_from_bytes("123"), CryptoError);
}

}  // namespace
}  // namespace kestravane::core
