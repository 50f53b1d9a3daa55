// Minisign signatures made with Debian's minisign: accepted when they match,
// refused for altered data, an altered trusted comment, another key or a
// damaged signature.
#include <gtest/gtest.h>

#include "kestravane/core/crypto.h"
#include "kestravane/core/files.h"
#include "src/lib/minisign.h"
#include "src/lib/shell_config.h"

namespace kestravane::desktop {
namespace {

// Verifies signatures in the minisign format against key, signature and payload files from the
// fixtures folder. Most checks go through verifies(), which parses both texts and then calls
// minisign_verify(); a failure at one of these steps gives false and can leave its reason in
// error. The refusal tests compare that reason too, so they prove which check stopped the
// signature and not merely that one did.
std::string fixture(const std::string& name) { return core::read_file(std::string(KV_FIXTURES_DIR) + "/desktop/" + name); }

bool verifies(const std::string& key_text, const std::string& sig_text, const std::string& data,
              std::string* error = nullptr) {
  // Both texts are parsed before the result is looked at. The && below then keeps an empty key or
  // signature from being dereferenced.
  auto key = parse_minisign_public_key(key_text, error);
  auto sig = parse_minisign_signature(sig_text, error);
  return key && sig && minisign_verify(*key, *sig, data, error);
}

TEST(Minisign, AcceptsItsOwnSignatures) {
  const std::string key = fixture("test-key-a.pub");
  const std::string data = fixture("payload.bin");
  auto sig = parse_minisign_signature(fixture("payload.bin.minisig"));
  ASSERT_TRUE(sig);
  // In this form the signature covers a hash of the data; in the legacy form it covers the data
  // itself. Both must verify.
  EXPECT_TRUE(sig->prehashed);
  EXPECT_EQ(sig->trusted_comment, "timestamp:1700000000 file:payload.bin");
  EXPECT_TRUE(verifies(key, fixture("payload.bin.minisig"), data));
  EXPECT_TRUE(verifies(key, fixture("payload.bin.legacy.minisig"), data)) << "legacy (not pre-hashed) form";
  // Both files base64-encoded once more, as update manifests carry them.
  EXPECT_TRUE(verifies(core::b64encode(key), core::b64encode(fixture("payload.bin.minisig")), data));
}

TEST(Minisign, Refusals) {
  const std::string key = fixture("test-key-a.pub");
  const std::string sig = fixture("payload.bin.minisig");
  const std::string data = fixture("payload.bin");
  std::string error;

  EXPECT_FALSE(verifies(key, sig, data + "x", &error));
  EXPECT_EQ(error, "the signature does not match the data");

  std::string altered_comment = sig;
  // The replacement has the same length and leaves the data signature intact. Only the second
  // signature, which covers the trusted comment, can notice the change.
  altered_comment.replace(altered_comment.find("1700000000"), 10, "1800000000");
  EXPECT_FALSE(verifies(key, altered_comment, data, &error));
  EXPECT_EQ(error, "the trusted comment does not match its signature");

  EXPECT_FALSE(verifies(fixture("test-key-b.pub"), sig, data, &error));
  EXPECT_EQ(error, "the signature was made with another key");

  // The key id of key B on key A's signature: the signature itself fails.
  auto key_b = parse_minisign_public_key(fixture("test-key-b.pub"));
  auto parsed = parse_minisign_signature(sig);
  ASSERT_TRUE(key_b && parsed);
  // The key id is only a label that tells which key to use. With it overwritten the comparison of
  // ids passes, and the signature check itself has to refuse.
  parsed->key_id = key_b->key_id;
  EXPECT_FALSE(minisign_verify(*key_b, *parsed, data, &error));
  EXPECT_EQ(error, "the signature does not match the data");
}

TEST(Minisign, MalformedTexts) {
  const std::string sig = fixture("payload.bin.minisig");
  // Searching backwards from size - 2 passes over the closing line break and finds the one before
  // the last line, so the signature of the trusted comment is cut off.
  std::string three_lines = sig.substr(0, sig.rfind('\n', sig.size() - 2) + 1);
  std::string bad_base64 = sig;
  // The text after the first line break is the base64 line, and an exclamation mark does not
  // belong to that alphabet.
  bad_base64.replace(bad_base64.find('\n') + 1, 4, "!!!!");
  for (const std::string& text : {std::string(), std::string("nonsense"), three_lines, bad_base64}) {
    std::string error;
    EXPECT_FALSE(parse_minisign_signature(text, &error)) << text;
    EXPECT_FALSE(error.empty());
  }
  // Valid base64, but it decodes to two bytes, far too short for a key.
  EXPECT_FALSE(parse_minisign_public_key("untrusted comment: x\nRWQ=\n"));
  EXPECT_FALSE(parse_minisign_public_key(""));
}

TEST(Minisign, TheBuiltInUpdateKeyIsAKey) {
  // The built-in key is parsed by the same function as the fixtures, so a damaged constant shows
  // up here and not at the first update.
  auto key = parse_minisign_public_key(std::string(UPDATER_PUBKEY));
  ASSERT_TRUE(key);
  EXPECT_EQ(UPDATER_PUBKEY.size(), 152u);
  // It does not verify what another key signed.
  auto sig = parse_minisign_signature(fixture("payload.bin.minisig"));
  EXPECT_FALSE(minisign_verify(*key, *sig, fixture("payload.bin")));
}

}  // namespace
}  // namespace kestravane::desktop
