/*
 * Reads minisign public keys and signatures from text and checks a signature against data. Both
 * parsers remove an optional outer base64 layer, split the text into lines and cut the decoded
 * bytes into fields of fixed size. minisign_verify then compares the key ids and checks the data's
 * signature before the trusted comment's.
 */
#include "src/lib/minisign.h"

#include <vector>

#include "kestravane/core/crypto.h"

namespace kestravane::desktop {
namespace {

// Returns false so that minisign_verify can report and return in one statement. A null error
// pointer drops the reason.
bool fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(std::move(line));
    start = end + 1;
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  // Trailing empty lines are gone by now, so final newlines do not upset the line counts the
  // parsers test; empty lines in between still count.
  return out;
}

std::optional<std::string> b64(std::string_view text) {
  try {
    return core::b64decode(text);
  } catch (...) {
    return std::nullopt;
  }
}

// substr stops at the end of s, so a text shorter than the prefix simply compares unequal.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The text itself when it has the file's first line, else its base64 decoding.
std::string unwrapped(std::string_view text) {
  if (starts_with(text, "untrusted comment:")) return std::string(text);
  std::string compact;
  for (char c : text) {
    if (c != '\n' && c != '\r' && c != ' ') compact += c;
  }
  // A bare key line is base64 too, but its decoding lacks this beginning, so it is returned
  // unchanged below.
  if (auto decoded = b64(compact); decoded && starts_with(*decoded, "untrusted comment:")) return *decoded;
  return std::string(text);
}

}  // namespace

std::optional<MinisignPublicKey> parse_minisign_public_key(std::string_view text, std::string* error) {
  auto lines = lines_of(unwrapped(text));
  const bool commented = !lines.empty() && starts_with(lines[0], "untrusted comment:");
  if (lines.size() != (commented ? 2u : 1u)) {
    fail(error, "public key: expected a comment line and a key line");
    return std::nullopt;
  }
  auto raw = b64(lines.back());
  // The 42 bytes are 2 of algorithm, 8 of key id and 32 of key.
  if (!raw || raw->size() != 42 || raw->substr(0, 2) != "Ed") {
    fail(error, "public key: the key line is not a minisign Ed25519 key");
    return std::nullopt;
  }
  return MinisignPublicKey{raw->substr(2, 8), raw->substr(10, 32)};
}

std::optional<MinisignSignature> parse_minisign_signature(std::string_view text, std::string* error) {
  auto lines = lines_of(unwrapped(text));
  if (lines.size() != 4 || !starts_with(lines[0], "untrusted comment:") || !starts_with(lines[2], "trusted comment: ")) {
    fail(error, "signature: expected four lines (comment, signature, trusted comment, global signature)");
    return std::nullopt;
  }
  auto sig = b64(lines[1]);
  // The 74 bytes are 2 of algorithm, 8 of key id and 64 of signature. A failed decoding or another
  // size gives an empty algorithm, which the next test refuses, so sig holds a value afterwards.
  const std::string algorithm = sig && sig->size() == 74 ? sig->substr(0, 2) : "";
  if (algorithm != "ED" && algorithm != "Ed") {
    fail(error, "signature: the signature line is not a minisign Ed25519 signature");
    return std::nullopt;
  }
  auto global = b64(lines[3]);
  if (!global || global->size() != 64) {
    fail(error, "signature: the global signature is malformed");
    return std::nullopt;
  }
  MinisignSignature out;
  out.prehashed = algorithm == "ED";
  out.key_id = sig->substr(2, 8);
  out.signature = sig->substr(10, 64);
  out.trusted_comment = lines[2].substr(std::string_view("trusted comment: ").size());
  out.global_signature = *global;
  return out;
}

bool minisign_verify(const MinisignPublicKey& key, const MinisignSignature& signature, std::string_view data,
                     std::string* error) {
  if (!core::constant_time_equal(key.key_id, signature.key_id)) {
    return fail(error, "the signature was made with another key");
  }
  // "ED" signatures cover the 64-byte BLAKE2b hash of the data, "Ed" ones the data itself.
  const std::string message = signature.prehashed ? core::blake2b(data, 64) : std::string(data);
  if (!core::ed25519_verify(key.key, message, signature.signature)) {
    return fail(error, "the signature does not match the data");
  }
  // The global signature covers the 64 signature bytes followed by the comment without its prefix,
  // which ties the comment to this signature.
  if (!core::ed25519_verify(key.key, signature.signature + signature.trusted_comment, signature.global_signature)) {
    return fail(error, "the trusted comment does not match its signature");
  }
  return true;
}

}  // namespace kestravane::desktop
