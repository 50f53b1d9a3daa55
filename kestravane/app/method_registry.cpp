/*
 * Turns the JSON arguments of a call into typed values and keeps the table of callable methods. A
 * Param describes one argument; bind_args checks a call against a list of them and yields an Args
 * with one entry for each declared parameter, given or defaulted. The method then reads that Args
 * through accessors that convert leniently, since the strict check has already happened. A
 * mismatch leaves bind_args as an ArgumentError, whose German message is built from the Param's
 * expectation, while a wrong read inside a method is an InternalError.
 */
#include "kestravane/app/method_registry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "kestravane/config/providers.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::app {
namespace {

// Names the JSON type in Python's words for the accessors' error texts; the default branch takes
// both signed and unsigned integers.
const char* type_word(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "bool";
    case Json::value_t::string: return "str";
    case Json::value_t::array: return "list";
    case Json::value_t::object: return "dict";
    case Json::value_t::number_float: return "float";
    default: return "int";
  }
}

// Accepts one optional sign followed by digits alone, after trimming: " +12 " gives 12, while
// "1.5", "-" and "" give nothing. The digit check comes first because stoll would stop silently at
// the first other character and read "12x" as 12. A number too large for 64 bits also gives
// nothing instead of an exception.
std::optional<std::int64_t> parse_int(const std::string& raw) {
  std::string s = core::strip(raw);
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i == s.size()) return std::nullopt;
  for (std::size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return std::nullopt;
  try {
    return std::stoll(s);
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

}  // namespace

// Strings and containers count by emptiness, not content, so "false", "0" and [0] are all true,
// while "", [] and {} are false.
bool truthy(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return false;
    case Json::value_t::boolean: return v.get<bool>();
    case Json::value_t::string: return !v.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object: return !v.empty();
    case Json::value_t::number_float: return v.get<double>() != 0.0;
    case Json::value_t::number_unsigned: return v.get<std::uint64_t>() != 0;
    default: return v.get<std::int64_t>() != 0;
  }
}

// The reference points into this Args and is valid only as long as it lives.
const Json& Args::json(std::string_view name) const {
  for (const auto& [n, v] : values_)
    if (n == name) return v;
  throw core::InternalError("no parameter named '" + std::string(name) + "'");
}

// Null reads as "", and a number or boolean as its JSON text, so 5 gives "5" and true gives
// "true"; arrays and objects throw.
std::string Args::text(std::string_view name) const {
  const Json& v = json(name);
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  if (v.is_boolean() || v.is_number()) return v.dump();
  throw core::InternalError("argument '" + std::string(name) + "' must be str, not " + type_word(v));
}

bool Args::flag(std::string_view name) const { return truthy(json(name)); }

std::int64_t Args::integer(std::string_view name) const {
  const Json& v = json(name);
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_number_float()) {
    double d = v.get<double>();
    // The limit lies just below 2^63 (about 9.223e18), so the cast stays within the range of
    // int64; 3.0 becomes 3, while 3.5 falls through to the error.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18) return static_cast<std::int64_t>(d);
  }
  if (v.is_string())
    if (auto parsed = parse_int(v.get<std::string>())) return *parsed;
  throw core::InternalError("argument '" + std::string(name) + "' must be an integer, not " + type_word(v));
}

double Args::number(std::string_view name) const {
  const Json& v = json(name);
  if (v.is_number()) return v.get<double>();
  if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
  if (v.is_string()) {
    std::string s = core::strip(v.get<std::string>());
    std::size_t used = 0;
    try {
      double d = std::stod(s, &used);
      // stod accepts a numeric prefix, so the consumed length must equal the whole text: "1.5"
      // passes, "1.5x" does not. Text without any number makes stod throw, and the empty handler
      // lets that case reach the error below too.
      if (used == s.size() && std::isfinite(d)) return d;
    } catch (const std::exception&) {
    }
  }
  throw core::InternalError("argument '" + std::string(name) + "' must be a number, not " + type_word(v));
}

// Defaults appear as JSON, so a text default keeps its quotes: mode="fake".
std::string Method::signature() const {
  std::string out = name + "(";
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i) out += ", ";
    out += params[i].name;
    if (params[i].default_value) out += "=" + params[i].default_value->dump();
  }
  return out + ")";
}

namespace {

std::string arg_join(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
  return out;
}

std::string arg_number_text(double d) {
  // Whole bounds are printed without a fraction, so 50.0 reads "50"; to_string writes six
  // decimals, so 0.5 arrives as "0.500000" and loses its trailing zeros below.
  if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
  std::string s = std::to_string(d);
  while (!s.empty() && s.back() == '0') s.pop_back();
  return s;
}

std::string arg_german_type(ParamType t) {
  switch (t) {
    case ParamType::Str: return "Text";
    case ParamType::Bool: return "true oder false";
    case ParamType::Int: return "ganze Zahl";
    case ParamType::Num: return "Zahl";
    case ParamType::List: return "Liste";
    case ParamType::Obj: return "Objekt";
    case ParamType::Paths: return "Pfad oder Liste von Pfaden";
    default: return "beliebiger Wert";
  }
}

std::vector<std::string> arg_provider_ids() {
  std::vector<std::string> ids;
  for (const auto& p : config::PROVIDERS()) ids.push_back(p.id);
  return ids;
}

// Applies the same test to floats as Args::integer, so a float accepted here can also be read
// there.
bool arg_integral(const Json& v) {
  if (v.is_number_integer()) return true;
  if (!v.is_number_float()) return false;
  const double d = v.get<double>();
  return std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18;
}

// Whether the value has the parameter's type (null handled by the caller).
bool arg_has_type(const Param& p, const Json& v) {
  switch (p.type) {
    case ParamType::Str: return v.is_string();
    case ParamType::Bool: return v.is_boolean();
    case ParamType::Int: return arg_integral(v);
    case ParamType::Num: return v.is_number() && std::isfinite(v.get<double>());
    case ParamType::List: return v.is_array();
    case ParamType::Obj: return v.is_object();
    case ParamType::Paths:
      if (v.is_string()) return true;
      if (!v.is_array()) return false;
      // all_of is true for an empty array, so an empty list of paths is accepted.
      return std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_string(); });
    default: return true;
  }
}

// A required Int, Num, List or Obj refuses null; giving it a default makes null acceptable.
bool arg_null_accepted(const Param& p) {
  if (p.type == ParamType::Any || p.type == ParamType::Str || p.type == ParamType::Bool || p.type == ParamType::Paths)
    return true;
  return p.default_value.has_value();
}

// Null is settled first, so the later steps see a real value, and the type is checked before
// get_ref and get read it. Both bounds are inclusive: with range(1, 50), 50 passes and 51 throws.
void arg_check_value(const Param& p, const Json& v) {
  if (v.is_null()) {
    if (arg_null_accepted(p)) return;
    throw ArgumentError(CODE_INVALID_ARGUMENT, p.name, p.expectation());
  }
  if (!arg_has_type(p, v)) throw ArgumentError(CODE_INVALID_ARGUMENT, p.name, p.expectation(), p.allowed);
  if (p.type == ParamType::Str) {
    const auto& text = v.get_ref<const std::string&>();
    if (!p.allowed.empty() && std::find(p.allowed.begin(), p.allowed.end(), text) == p.allowed.end())
      throw ArgumentError(CODE_INVALID_ARGUMENT, p.name, p.expectation(), p.allowed);
    if (p.longest && core::utf8_length(text) > p.longest)
      throw ArgumentError(CODE_INVALID_ARGUMENT, p.name, p.expectation());
    // The trimmed, lower-case form serves the lookup alone; the method still receives the text as
    // it was sent. Blank text skips the lookup.
    const std::string id = core::lower(core::strip(text));
    if (p.provider_id && !id.empty() && !config::find_provider(id))
      throw ArgumentError(CODE_INVALID_ARGUMENT, p.name, p.expectation(), arg_provider_ids());
  }
  if (p.bounds && (p.type == ParamType::Int || p.type == ParamType::Num)) {
    const double d = v.get<double>();
    if (d < p.bounds->first || d > p.bounds->second) throw ArgumentError(CODE_INVALID_ARGUMENT, p.name, p.expectation());
  }
}

// Chooses the sentence by code; a code that matches none of the branches gets the invalid-value
// wording. For an unknown name, an empty list means that the method declares no parameters.
std::string arg_message(std::string_view code, const std::string& parameter, const std::string& expected,
                             const std::vector<std::string>& allowed) {
  if (code == CODE_INVALID_BODY) return "Die Anfrage ist ungültig: erwartet " + expected + ".";
  if (code == CODE_MISSING_ARGUMENT) return "Angabe '" + parameter + "' fehlt (erwartet: " + expected + ").";
  if (code == CODE_UNKNOWN_ARGUMENT)
    return "Unbekannte Angabe '" + parameter + "'" + (allowed.empty() ? std::string(" (diese Funktion nimmt keine Angaben)")
                                                                     : " (erlaubt: " + arg_join(allowed) + ")") + ".";
  return "Ungültiger Wert für '" + parameter + "' (erwartet: " + expected + ").";
}

}  // namespace

std::string_view type_name(ParamType type) {
  switch (type) {
    case ParamType::Str: return "string";
    case ParamType::Bool: return "boolean";
    case ParamType::Int: return "integer";
    case ParamType::Num: return "number";
    case ParamType::List: return "array";
    case ParamType::Obj: return "object";
    case ParamType::Paths: return "path or array of paths";
    default: return "any";
  }
}

// The base class is initialised before the members, so the message is built from the strings
// before they are moved away.
ArgumentError::ArgumentError(std::string_view code, std::string parameter, std::string expected,
                             std::vector<std::string> allowed)
    : core::UserError(arg_message(code, parameter, expected, allowed)),
      code_(code),
      parameter_(std::move(parameter)),
      expected_(std::move(expected)),
      allowed_(std::move(allowed)) {}

Json ArgumentError::envelope() const {
  Json params = Json::object();
  params["parameter"] = parameter_;
  params["expected"] = expected_;
  // The key is left out when there is no list, so a reader must not rely on its presence.
  if (!allowed_.empty()) params["allowed"] = allowed_;
  Json extra = Json::object();
  extra["code"] = code_;
  extra["params"] = std::move(params);
  return err(what(), extra);
}

// Takes the type from the default's JSON type, so the literal matters: 5 declares an Int that
// refuses 2.5, while 5.0 declares a Num that accepts it.
Param::Param(std::string n, Json fallback) : name(std::move(n)), default_value(std::move(fallback)) {
  switch (default_value->type()) {
    case Json::value_t::string: type = ParamType::Str; break;
    case Json::value_t::boolean: type = ParamType::Bool; break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: type = ParamType::Int; break;
    case Json::value_t::number_float: type = ParamType::Num; break;
    case Json::value_t::array: type = ParamType::List; break;
    case Json::value_t::object: type = ParamType::Obj; break;
    default: type = ParamType::Any;
  }
}

// The && qualifier restricts a refinement to a temporary or moved Param, whose contents pass on to
// the next call in the chain without copies.
Param Param::one_of(std::vector<std::string> values) && {
  allowed = std::move(values);
  return std::move(*this);
}

Param Param::range(double lo, double hi) && {
  bounds = std::make_pair(lo, hi);
  return std::move(*this);
}

Param Param::provider() && {
  provider_id = true;
  return std::move(*this);
}

Param Param::max_length(std::size_t n) && {
  longest = n;
  return std::move(*this);
}

// A list of allowed values outranks the provider table, and either one replaces the type's
// wording. Otherwise the parts add up: an Int with range(1, 50) gives "ganze Zahl von 1 bis 50".
std::string Param::expectation() const {
  if (!allowed.empty()) return "einer der Werte " + arg_join(allowed);
  if (provider_id) return "einer der Anbieter " + arg_join(arg_provider_ids());
  std::string out = arg_german_type(type);
  if (bounds) out += " von " + arg_number_text(bounds->first) + " bis " + arg_number_text(bounds->second);
  if (longest) out += " mit höchstens " + std::to_string(longest) + " Zeichen";
  return out;
}

Args bind_args(const std::string& method, const std::vector<Param>& params, const Json& arguments) {
  (void)method;
  // An array is tolerated only when empty; it then skips the name matching below and leaves each
  // parameter ungiven.
  if (arguments.is_array() && !arguments.empty())
    throw ArgumentError(CODE_INVALID_BODY, "", "ein JSON-Objekt mit benannten Angaben");
  if (!arguments.is_null() && !arguments.is_array() && !arguments.is_object())
    throw ArgumentError(CODE_INVALID_BODY, "", "ein JSON-Objekt mit benannten Angaben");
  // One slot for each parameter, pointing into the caller's arguments; null marks a parameter that
  // was not given, which differs from one given as JSON null.
  std::vector<const Json*> given(params.size(), nullptr);
  if (arguments.is_object()) {
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
      std::size_t i = 0;
      while (i < params.size() && params[i].name != it.key()) ++i;
      // Thrown while names are still being matched, so an unknown name is reported ahead of a
      // missing or invalid one.
      if (i == params.size()) {
        std::vector<std::string> names;
        for (const auto& p : params) names.push_back(p.name);
        throw ArgumentError(CODE_UNKNOWN_ARGUMENT, it.key(), "keine solche Angabe", names);
      }
      given[i] = &it.value();
    }
  }
  // Presence first, in declared order, then each value.
  for (std::size_t i = 0; i < params.size(); ++i)
    if (!given[i] && params[i].required())
      throw ArgumentError(CODE_MISSING_ARGUMENT, params[i].name, params[i].expectation(), params[i].allowed);
  std::vector<std::pair<std::string, Json>> values;
  values.reserve(params.size());
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (given[i]) {
      arg_check_value(params[i], *given[i]);
      values.emplace_back(params[i].name, *given[i]);
    } else {
      // Dereferencing is valid because the loop above has thrown for each parameter with neither a
      // value nor a default. The default itself does not pass through arg_check_value.
      values.emplace_back(params[i].name, *params[i].default_value);
    }
  }
  return Args(std::move(values));
}

void MethodRegistry::add(Method method) {
  if (method.name.empty() || method.name.front() == '_')
    throw std::logic_error("method names must not be empty or begin with '_'");
  // Copied because the method is moved into the map, and the duplicate error still needs the name.
  std::string name = method.name;
  if (!methods_.emplace(name, std::move(method)).second) throw std::logic_error("method registered twice: " + name);
}

// Gives null for an unknown name. The pointer stays valid while further methods are added, since
// map nodes do not move.
const Method* MethodRegistry::find(std::string_view name) const {
  auto it = methods_.find(name);
  return it == methods_.end() ? nullptr : &it->second;
}

// The names come out sorted, as the map orders them, not in the order of registration.
std::vector<std::string> MethodRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [name, m] : methods_) out.push_back(name);
  return out;
}

}  // namespace kestravane::app
