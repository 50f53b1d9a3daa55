// What the envelope needs to know about a caught error, gathered once.
//
// describe_error() rethrows the exception_ptr and sorts the error into the
// kinds the classification works with: programming or data errors (always a
// fault), outside-service and network errors, a full disk, and general
// errors judged by their message. Everything after that works on this plain
// record, so the rules can be tested without throwing. Thread-safe.
#pragma once

#include <exception>
#include <string>
#include <vector>

namespace kestravane::server {

struct ErrorInfo {
  std::string type_name;    // the error's class name, without namespaces
  std::string type_module;  // the namespace that defines the class ("std", "kestravane::core")
  std::string message;      // what(); empty for non-standard exceptions
  bool fault_kind = false;     // a programming or data error: a fault whatever its message
  bool message_safe = false;   // its message holds no user data (may be logged scrubbed)
  bool external_kind = false;  // an outside service or the network failed
  bool disk_full = false;      // ENOSPC / EDQUOT
  std::vector<std::string> frames;  // frame labels, outermost first (may be empty)
};

// With `with_frames` false the stack is not symbolised (which runs
// addr2line and takes a noticeable fraction of a second); callers that show
// a user's refusal do not need it.
ErrorInfo describe_error(std::exception_ptr error, bool with_frames = true);

// "namespace::Class" split into its parts; used for demangled type names.
void split_type_name(const std::string& qualified, std::string* module, std::string* name);

}  // namespace kestravane::server
