// The one exception hierarchy of the backend.
//
// Every failure inside the backend is an exception derived from Error. The API
// facade turns each kind into the response envelope:
//   UserError     - the user can act on it; its message is shown as it stands.
//   ServiceError  - an outside service or the network failed (AI provider,
//                   local model runtime, bundle host); shown with a sentence
//                   that places the fault with the service.
//   DiskFullError - the disk is full; shown with its own message.
//   InternalError - a fault in our own code; recorded as a scrubbed incident.
// Narrower errors (EncodingError, PatternError, RegexLimitError, ...) derive
// from one of these four so that the facade never needs to know them.
#pragma once

#include <stdexcept>
#include <string>

namespace kestravane::core {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class UserError : public Error {
 public:
  using Error::Error;
};

class ServiceError : public Error {
 public:
  using Error::Error;
};

class DiskFullError : public Error {
 public:
  using Error::Error;
};

class InternalError : public Error {
 public:
  using Error::Error;
};

// Input that is not valid UTF-8 (or an invalid code point on the way out).
class EncodingError : public UserError {
 public:
  using UserError::UserError;
};

// Text that is not valid JSON.
class JsonError : public UserError {
 public:
  using UserError::UserError;
};

// A regular expression that does not compile (patterns that arrive as data:
// learned rules, user abbreviations, bundles). The message names the reason
// and the offset.
class PatternError : public UserError {
 public:
  using UserError::UserError;
};

// A match or depth limit was hit while matching. Matching fails closed: the
// caller must treat the text as unchecked, never as clean.
class RegexLimitError : public InternalError {
 public:
  using InternalError::InternalError;
};

// A cryptographic operation failed (bad key, bad token, bad signature input).
class CryptoError : public Error {
 public:
  using Error::Error;
};

// A Fernet token that is malformed, was made with another key, or was altered.
class InvalidToken : public CryptoError {
 public:
  using CryptoError::CryptoError;
};

// A file operation failed for a reason other than a full disk.
class FileError : public Error {
 public:
  using Error::Error;
};

}  // namespace kestravane::core
