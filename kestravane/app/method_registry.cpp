#include "kestravane/app/method_registry.h"

#include <cmath>
#include <stdexcept>

#include "kestravane/core/unicode.h"

namespace kestravane::app {
namespace {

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

const Json& Args::json(std::string_view name) const {
  for (const auto& [n, v] : values_)
    if (n == name) return v;
  throw ArgumentError("no parameter named '" + std::string(name) + "'");
}

std::string Args::text(std::string_view name) const {
  const Json& v = json(name);
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  if (v.is_boolean() || v.is_number()) return v.dump();
  throw ArgumentError("argument '" + std::string(name) + "' must be str, not " + type_word(v));
}

bool Args::flag(std::string_view name) const { return truthy(json(name)); }

std::int64_t Args::integer(std::string_view name) const {
  const Json& v = json(name);
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18) return static_cast<std::int64_t>(d);
  }
  if (v.is_string())
    if (auto parsed = parse_int(v.get<std::string>())) return *parsed;
  throw ArgumentError("argument '" + std::string(name) + "' must be an integer, not " + type_word(v));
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
      if (used == s.size() && std::isfinite(d)) return d;
    } catch (const std::exception&) {
    }
  }
  throw ArgumentError("argument '" + std::string(name) + "' must be a number, not " + type_word(v));
}

std::string Method::signature() const {
  std::string out = name + "(";
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i) out += ", ";
    out += params[i].name;
    if (params[i].default_value) out += "=" + params[i].default_value->dump();
  }
  return out + ")";
}

Args bind_args(const std::string& method, const std::vector<Param>& params, const Json& arguments) {
  std::vector<std::optional<Json>> given(params.size());
  if (arguments.is_array()) {
    if (arguments.size() > params.size())
      throw ArgumentError(method + "() takes " + std::to_string(params.size()) + " positional arguments but " +
                          std::to_string(arguments.size()) + " were given");
    for (std::size_t i = 0; i < arguments.size(); ++i) given[i] = arguments[i];
  } else if (arguments.is_object()) {
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
      std::size_t i = 0;
      while (i < params.size() && params[i].name != it.key()) ++i;
      if (i == params.size())
        throw ArgumentError(method + "() got an unexpected keyword argument '" + it.key() + "'");
      given[i] = it.value();
    }
  } else if (!arguments.is_null()) {
    throw ArgumentError("Args must be JSON object or array");
  }
  std::vector<std::pair<std::string, Json>> values;
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (given[i]) {
      values.emplace_back(params[i].name, std::move(*given[i]));
    } else if (params[i].default_value) {
      values.emplace_back(params[i].name, *params[i].default_value);
    } else {
      throw ArgumentError(method + "() missing required argument: '" + params[i].name + "'");
    }
  }
  return Args(std::move(values));
}

void MethodRegistry::add(Method method) {
  if (method.name.empty() || method.name.front() == '_')
    throw std::logic_error("method names must not be empty or begin with '_'");
  std::string name = method.name;
  if (!methods_.emplace(name, std::move(method)).second) throw std::logic_error("method registered twice: " + name);
}

const Method* MethodRegistry::find(std::string_view name) const {
  auto it = methods_.find(name);
  return it == methods_.end() ? nullptr : &it->second;
}

std::vector<std::string> MethodRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [name, m] : methods_) out.push_back(name);
  return out;
}

}  // namespace kestravane::app
