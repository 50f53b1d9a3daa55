// HMAC-SHA256 of messages that all begin with one prefix (implemented in
// crypto.cpp beside the other HMAC helpers).
//
// The prefix is hashed once, and digest(tail) gives the bytes of
// hmac_sha256(key, prefix + tail) in the time of the tail alone: for
// callers that draw many values from one long text.
//
// Thread-safety: not copyable; one object serves one thread at a time.
#pragma once

#include <string_view>

#include "kestravane/core/crypto.h"

namespace kestravane::core {

class HmacSha256Prefixed {
 public:
  HmacSha256Prefixed(std::string_view key, std::string_view prefix);  // throws CryptoError
  ~HmacSha256Prefixed();
  HmacSha256Prefixed(const HmacSha256Prefixed&) = delete;
  HmacSha256Prefixed& operator=(const HmacSha256Prefixed&) = delete;

  Bytes digest(std::string_view tail) const;

 private:
  void* mac_ = nullptr;  // EVP_MAC
  void* ctx_ = nullptr;  // EVP_MAC_CTX, keyed, prefix fed
};

}  // namespace kestravane::core
