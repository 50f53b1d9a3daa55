// The running backend as the console front ends reach it: over its loopback
// HTTP bridge, with the port and token of its runtime file. The vault has
// one writer, the backend; a console never opens it itself.
//
// Thread-safety: a client is immutable; call() may run on any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "kestravane/console/facade_operations.h"
#include "kestravane/core/json.h"

namespace kestravane::console {

class BackendClient {
 public:
  BackendClient(unsigned short port, std::string token) : port_(port), token_(std::move(token)) {}
  // The backend named in the runtime file; a UserError when there is none.
  static BackendClient from_runtime_file(const std::filesystem::path& runtime_file);

  // The method's envelope. A method name outside [a-z0-9_], a backend that
  // cannot be reached and an answer that is not an envelope all give a
  // failure envelope with the reason.
  core::Json call(std::string_view method, const core::Json& arguments) const;
  FacadeCall as_call() const;

 private:
  unsigned short port_;
  std::string token_;
};

}  // namespace kestravane::console
