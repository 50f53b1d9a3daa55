/*
 * Turns a caught exception into a plain ErrorInfo record. describe_error rethrows the pointer to
 * read the type's readable name and its message, splits that name into namespace and class, then
 * hands the same pointer to classify_kind, which rethrows it to set the kind flags. Errors
 * carrying an operating system code go through apply_errno, which may mark a full disk or a
 * network failure. Stack frames come last and only on request.
 */
#include "kestravane/server/error_info.h"

#include <cxxabi.h>

#include <boost/system/system_error.hpp>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <typeinfo>
#include <variant>

#include "kestravane/core/errors.h"
#include "kestravane/core/json.h"
#include "kestravane/server/throw_trace.h"

namespace kestravane::server {
namespace {

// __cxa_demangle allocates its result with malloc, so the unique_ptr has to release it with free,
// not delete. When demangling fails the raw name is returned, so callers still get something to
// show.
std::string demangle(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}

bool is_disk_full_code(int code) {
#ifdef EDQUOT
  // Some platforms do not define EDQUOT, hence the guard; a used-up quota counts as a full disk.
  if (code == EDQUOT) return true;
#endif
  return code == ENOSPC;
}

bool is_network_code(int code) {
  switch (code) {
    case ECONNREFUSED:
    case ECONNRESET:
    case ECONNABORTED:
    case EPIPE:
    case ETIMEDOUT:
    case EHOSTUNREACH:
    case ENETUNREACH:
      return true;
    default:
      return false;
  }
}

// A number is an errno only within the system or generic category. On Linux ENOSPC is 28, and a 28
// from some other category must not be reported as a full disk.
void apply_errno(int code, bool system_category, ErrorInfo& info) {
  if (!system_category) return;
  if (is_disk_full_code(code)) info.disk_full = true;
  if (is_network_code(code)) info.external_kind = true;
}

// Sorts the error by its C++ kind. The order of the catch clauses matters:
// narrower kinds first.
void classify_kind(std::exception_ptr error, ErrorInfo& info) {
  try {
    std::rethrow_exception(error);
  } catch (const core::DiskFullError&) {
    info.disk_full = true;
  } catch (const core::ServiceError&) {
    info.external_kind = true;
  } catch (const core::EncodingError&) {
    info.fault_kind = true;  // a text encoding or decoding error
  } catch (const core::JsonError&) {
    info.fault_kind = true;  // an invalid JSON text
  } catch (const core::CryptoError&) {
    info.fault_kind = true;  // base64 / hex / token decoding
    info.message_safe = true;
  } catch (const core::InternalError&) {
    info.fault_kind = true;
  } catch (const std::filesystem::filesystem_error& e) {
    apply_errno(e.code().value(), e.code().category() == std::system_category() ||
                                      e.code().category() == std::generic_category(), info);
  } catch (const std::system_error& e) {
    apply_errno(e.code().value(), e.code().category() == std::system_category() ||
                                      e.code().category() == std::generic_category(), info);
  } catch (const boost::system::system_error& e) {
    // Boost has category objects of its own, so the code is compared with those and not with the
    // std ones above.
    const auto& cat = e.code().category();
    apply_errno(e.code().value(), cat == boost::system::system_category() || cat == boost::system::generic_category(),
                info);
  } catch (const core::Json::exception&) {
    info.fault_kind = true;  // a missing key, a wrong type, an invalid JSON text
  } catch (const std::bad_alloc&) {
    info.fault_kind = true;  // memory exhaustion
    info.message_safe = true;
  } catch (const std::bad_cast&) {
    info.fault_kind = true;  // a wrong type
  } catch (const std::bad_typeid&) {
    info.fault_kind = true;
  } catch (const std::bad_optional_access&) {
    info.fault_kind = true;
  } catch (const std::bad_variant_access&) {
    info.fault_kind = true;
  } catch (const std::bad_function_call&) {
    info.fault_kind = true;
    info.message_safe = true;
  } catch (const std::logic_error&) {
    info.fault_kind = true;  // out_of_range, invalid_argument, length_error, domain_error
  } catch (const std::range_error&) {
    // This error and the two below derive from runtime_error, not logic_error. Without their own
    // clauses they would end in the general std::exception one with no flag set.
    info.fault_kind = true;
  } catch (const std::overflow_error&) {
    info.fault_kind = true;  // arithmetic
    info.message_safe = true;
  } catch (const std::underflow_error&) {
    info.fault_kind = true;
    info.message_safe = true;
  } catch (const std::exception&) {
    // a general error: judged by its message
  } catch (...) {
    info.fault_kind = true;  // not an exception class at all
  }
}

}  // namespace

void split_type_name(const std::string& qualified, std::string* module, std::string* name) {
  // The last "::" outside template brackets separates the class from its namespace.
  int depth = 0;
  std::size_t cut = std::string::npos;
  for (std::size_t i = 0; i + 1 < qualified.size(); ++i) {
    char c = qualified[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    // A later match overwrites cut, so the last one wins. In "ns::Box<std::string>" the "::" at
    // index 2 is taken and the one inside the brackets, at depth 1, is skipped, giving "ns" and
    // "Box<std::string>".
    if (depth == 0 && c == ':' && qualified[i + 1] == ':') cut = i;
  }
  if (cut == std::string::npos) {
    *module = "";
    *name = qualified;
  } else {
    *module = qualified.substr(0, cut);
    *name = qualified.substr(cut + 2);
  }
}

// The pointer must not be null, because rethrow_exception requires an exception to throw.
ErrorInfo describe_error(std::exception_ptr error, bool with_frames) {
  ErrorInfo info;
  std::string qualified = "unknown";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    qualified = demangle(typeid(e).name());
    info.message = e.what();
  } catch (...) {
    // Thrown values outside std::exception still have a type: throw 42 gives "int", with no
    // namespace and an empty message. A null result here leaves "unknown".
    if (const std::type_info* t = abi::__cxa_current_exception_type()) qualified = demangle(t->name());
  }
  split_type_name(qualified, &info.type_module, &info.type_name);
  classify_kind(error, info);
  if (with_frames) info.frames = frames_of(error);
  return info;
}

}  // namespace kestravane::server
