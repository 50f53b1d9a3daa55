// The facade serves exactly the API's method table and the listed
// additions: a method registered without being listed, or a listed one that
// is gone, fails here before any backend starts. The test methods stay out
// unless the test switch is set.
#include <gtest/gtest.h>

#include <set>

#include "kestravane/app/facade.h"
#include "kestravane/core/env.h"
#include "tests/app/api_method_table.h"

namespace kestravane::testing {
namespace {

std::set<std::string> registered(const std::map<std::string, std::string>& environment) {
  auto previous = core::set_environment(std::make_shared<core::MapEnvironment>(environment));
  std::set<std::string> names;
  {
    app::KestraVaneAPI api{config::Settings{}};
    const auto list = api.registry().names();
    names.insert(list.begin(), list.end());
  }
  core::set_environment(previous);
  return names;
}

TEST(ApiSurface, TheRegistryServesTheTableAndTheListedAdditions) {
  std::set<std::string> expected(API_METHODS.begin(), API_METHODS.end());
  for (const auto& [name, what] : API_ADDITIONS) {
    EXPECT_FALSE(expected.count(name)) << name << " is in the table and listed as an addition";
    expected.insert(name);
  }
  const std::string dir = (std::filesystem::temp_directory_path() / "kv-api-surface").string();
  const std::set<std::string> served = registered({{"KESTRAVANE_CONFIG_DIR", dir}});
  for (const auto& name : served)
    EXPECT_TRUE(expected.count(name)) << name << " is served but not in the method table: add it to API_ADDITIONS "
                                      << "in tests/app/api_method_table.h with what it is for";
  for (const auto& name : expected) EXPECT_TRUE(served.count(name)) << name << " is listed but not served";
  for (const auto& name : INTERNAL_NAMES) EXPECT_FALSE(served.count(name)) << name;

  // With the test switch the test methods come on top, none of them a name of the table.
  const std::set<std::string> with_tests = registered({{"KESTRAVANE_CONFIG_DIR", dir}, {"KESTRAVANE_TEST_METHODS", "1"}});
  EXPECT_GT(with_tests.size(), served.size());
  for (const auto& name : with_tests)
    EXPECT_TRUE(served.count(name) || name.starts_with("test_")) << name;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace kestravane::testing
