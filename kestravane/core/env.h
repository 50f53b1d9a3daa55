// Environment variables, injectable so that tests control them without
// touching the process environment.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestravane::core {

class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> get(std::string_view name) const = 0;
};

class SystemEnvironment final : public Environment {
 public:
  std::optional<std::string> get(std::string_view name) const override;
};

// A fixed set of variables; nothing else is set.
class MapEnvironment final : public Environment {
 public:
  MapEnvironment() = default;
  explicit MapEnvironment(std::map<std::string, std::string> vars) : vars_(std::move(vars)) {}
  std::optional<std::string> get(std::string_view name) const override;
  void set(std::string name, std::string value) { vars_[std::move(name)] = std::move(value); }

 private:
  std::map<std::string, std::string> vars_;
};

// The process-wide environment (SystemEnvironment unless replaced). Thread-safe.
const Environment& environment();
std::shared_ptr<const Environment> set_environment(std::shared_ptr<const Environment> e);
// environment().get(name)
std::optional<std::string> getenv(std::string_view name);

// A path that begins with "~" alone or "~/" with that "~" replaced by
// `home`; any other path ("~user/..." included), and every path while
// `home` is empty, as given.
std::string expand_home(std::string_view path, std::string_view home);
// The same with the HOME variable as the home folder.
std::string expand_home(std::string_view path);

}  // namespace kestravane::core
