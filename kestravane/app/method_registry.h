// The bridge-exposed methods of the facade: their declared parameters and
// the one binder that maps a call's arguments onto them.
//
// Each method declares its parameters once, in order; a parameter without a
// default is required. A call's arguments are a JSON array (positional, in
// declared order) or a JSON object (by parameter name); null or an empty
// body means no arguments. Arguments that do not fit (too many positionals,
// an unknown name, a parameter given twice, a required one missing) throw
// ArgumentError, which the guard turns into a fault envelope.
//
// Coercion convention, the same for every method (Args accessors):
//   text(n)    string as is; null -> ""; number or bool -> its JSON text;
//              list or object -> ArgumentError.
//   flag(n)    truthiness: null, false, 0, 0.0, "", [] and {} are false,
//              everything else true (so the string "false" is true).
//   integer(n) integer as is; a float with no fraction; a bool as 0/1; a
//              string holding an optionally signed decimal integer
//              (surrounding blanks allowed); else ArgumentError.
//   number(n)  like integer, but any finite float and decimal strings.
//   json(n)    the value as given.
//
// Adding a method: write `Json my_method(KestraVaneAPI&, const Args&)` and
// add one line `registry.add({"my_method", {{"a"}, {"b", 5}}, &my_method});`
// in its area's registration function.
//
// Thread-safety: the registry is filled before the server starts and only
// read afterwards; Args is a value owned by one call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/errors.h"
#include "kestravane/core/json.h"
#include "kestravane/server/envelope.h"

namespace kestravane::app {

using core::Json;
// A method answers with the bridge's envelope.
using server::err;
using server::ok;
class KestraVaneAPI;

// Arguments that cannot be handed to a method; always a fault.
class ArgumentError : public core::InternalError {
 public:
  using core::InternalError::InternalError;
};

struct Param {
  Param(std::string n) : name(std::move(n)) {}                                  // NOLINT: required
  Param(const char* n) : name(n) {}                                             // NOLINT: required
  Param(std::string n, Json fallback) : name(std::move(n)), default_value(std::move(fallback)) {}
  std::string name;
  std::optional<Json> default_value;  // none: the parameter is required
};

class Args {
 public:
  Args() = default;
  explicit Args(std::vector<std::pair<std::string, Json>> values) : values_(std::move(values)) {}

  const Json& json(std::string_view name) const;
  std::string text(std::string_view name) const;
  bool flag(std::string_view name) const;
  std::int64_t integer(std::string_view name) const;
  double number(std::string_view name) const;
  bool is_null(std::string_view name) const { return json(name).is_null(); }

 private:
  std::vector<std::pair<std::string, Json>> values_;  // declared order
};

using MethodFn = std::function<Json(KestraVaneAPI&, const Args&)>;

struct Method {
  std::string name;
  std::vector<Param> params;
  MethodFn fn;
  // "name(a, b=5)": the declared parameter list.
  std::string signature() const;
};

// Maps arguments onto declared parameters (see the convention above).
Args bind_args(const std::string& method, const std::vector<Param>& params, const Json& arguments);

// Python truthiness of a JSON value.
bool truthy(const Json& value);

class MethodRegistry {
 public:
  // Throws std::logic_error when the name is taken or begins with "_".
  void add(Method method);
  const Method* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Method, std::less<>> methods_;
};

}  // namespace kestravane::app
