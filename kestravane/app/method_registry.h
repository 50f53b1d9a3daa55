// The bridge-exposed methods of the facade: their declared parameters and
// the one check that maps a call's arguments onto them.
//
// Each method declares its parameters once, in order: name, type, whether
// it is required (no default), and for some the allowed values, a number
// range or a longest length. A call's arguments are a JSON object (by
// parameter name); an empty object, an empty array or an empty body mean no
// arguments. bind_args() checks the whole call before the method runs:
// a non-object body, an unknown name, a missing required parameter, a value
// of the wrong type, a value outside the allowed ones: each throws
// ArgumentError, a caller's error with a stable code naming the parameter
// and what was expected. The guard answers it at once: no incident, no
// stack trace, and nothing of the method has run.
//
// Types (what a value must be; null is accepted where noted):
//   Str   a string; null stands for "" (the old callers send null for "none")
//   Bool  true or false; null counts as false
//   Int   an integer (a float without fraction is accepted)
//   Num   any finite number
//   List  an array
//   Obj   an object
//   Paths one path (a string) or an array of strings; null is no path
//   Any   any value (the method reads it itself)
// An optional parameter also takes null (as "not given" in the old callers'
// sense: the method sees null; Str reads it as "", Bool as false).
// A parameter without an explicit type is a Str when it is required, and
// has its default's type otherwise (a null default: Any).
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

// Arguments that do not fit the method: the caller's error. `code` is one
// of the stable codes below; `parameter` names the parameter (empty for the
// body as a whole); `expected` says in words what was expected; `allowed`
// lists the allowed names or values where there is such a list.
inline constexpr std::string_view CODE_MISSING_ARGUMENT = "missing_argument";
inline constexpr std::string_view CODE_UNKNOWN_ARGUMENT = "unknown_argument";
inline constexpr std::string_view CODE_INVALID_ARGUMENT = "invalid_argument";
inline constexpr std::string_view CODE_INVALID_BODY = "invalid_body";

class ArgumentError : public core::UserError {
 public:
  ArgumentError(std::string_view code, std::string parameter, std::string expected,
                std::vector<std::string> allowed = {});
  const std::string& code() const { return code_; }
  const std::string& parameter() const { return parameter_; }
  const std::string& expected() const { return expected_; }
  const std::vector<std::string>& allowed() const { return allowed_; }
  // {"ok": false, "error", "code", "params": {"parameter", "expected", "allowed"?}}
  Json envelope() const;

 private:
  std::string code_, parameter_, expected_;
  std::vector<std::string> allowed_;
};

enum class ParamType { Str, Bool, Int, Num, List, Obj, Paths, Any };
std::string_view type_name(ParamType type);

struct Param {
  Param(std::string n) : name(std::move(n)) {}                                  // NOLINT: required Str
  Param(const char* n) : name(n) {}                                             // NOLINT: required Str
  Param(std::string n, ParamType t) : name(std::move(n)), type(t) {}
  Param(std::string n, Json fallback);
  Param(std::string n, ParamType t, Json fallback)
      : name(std::move(n)), type(t), default_value(std::move(fallback)) {}
  // Refinements, chained: Param("mode", "fake").one_of({"fake", "token", "noise"}).
  Param one_of(std::vector<std::string> values) &&;
  Param range(double lo, double hi) &&;
  Param max_length(std::size_t n) &&;
  // A provider id of the provider table (compared trimmed and in lower
  // case); null and "" stand for the settings' provider.
  Param provider() &&;

  bool required() const { return !default_value.has_value(); }
  // "string", "integer from 1 to 50", "one of: a, b", ... (for messages and docs)
  std::string expectation() const;

  std::string name;
  ParamType type = ParamType::Str;
  std::optional<Json> default_value;  // none: the parameter is required
  std::vector<std::string> allowed;   // non-empty: the only accepted values (Str)
  std::optional<std::pair<double, double>> bounds;  // Int / Num: inclusive range
  std::size_t longest = 0;                          // Str: longest length in code points; 0 = any
  bool provider_id = false;                         // Str: a provider of the table, or empty
};

class Args {
 public:
  Args() = default;
  explicit Args(std::vector<std::pair<std::string, Json>> values) : values_(std::move(values)) {}

  const Json& json(std::string_view name) const;
  // The accessors read a checked value; asking for an undeclared name is a
  // programming error (core::InternalError).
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

// Checks the arguments against the declared parameters and maps them
// (see above); throws ArgumentError.
Args bind_args(const std::string& method, const std::vector<Param>& params, const Json& arguments);

// The pseudonymisation modes a turn accepts.
inline const std::vector<std::string> SESSION_MODES = {"fake", "token", "noise"};
// The longest case name, in characters.
inline constexpr std::size_t MAX_CASE_ID_LENGTH = 200;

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
