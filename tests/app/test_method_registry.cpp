// The method registry and the one binder of call arguments.
#include <gtest/gtest.h>

#include "kestravane/app/method_registry.h"

namespace kestravane::app {
namespace {

const std::vector<Param> kParams = {"case_id", {"k", 5}, {"flag", false}};

TEST(Bind, PositionalKeywordAndDefaults) {
  Args a = bind_args("m", kParams, core::Json::parse(R"(["A", 7])"));
  EXPECT_EQ(a.text("case_id"), "A");
  EXPECT_EQ(a.integer("k"), 7);
  EXPECT_FALSE(a.flag("flag"));
  Args b = bind_args("m", kParams, core::Json::parse(R"({"flag": true, "case_id": "B"})"));
  EXPECT_EQ(b.text("case_id"), "B");
  EXPECT_EQ(b.integer("k"), 5);
  EXPECT_TRUE(b.flag("flag"));
  EXPECT_NO_THROW(bind_args("m", {}, core::Json()));
  EXPECT_NO_THROW(bind_args("m", {}, core::Json::array()));
}

TEST(Bind, MismatchesAreArgumentErrors) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {R"([])", "m() missing required argument: 'case_id'"},
      {R"({"k": 1})", "m() missing required argument: 'case_id'"},
      {R"(["a", 1, true, 4])", "m() takes 3 positional arguments but 4 were given"},
      {R"({"case_id": "a", "nope": 1})", "m() got an unexpected keyword argument 'nope'"},
      {R"("text")", "Args must be JSON object or array"},
  };
  for (const auto& c : cases) {
    try {
      bind_args("m", kParams, core::Json::parse(c.args));
      ADD_FAILURE() << c.args;
    } catch (const ArgumentError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(Coercion, TextFlagInteger) {
  const std::vector<Param> p = {"v"};
  auto arg = [&](const char* json) { return bind_args("m", p, core::Json::parse(std::string("[") + json + "]")); };
  EXPECT_EQ(arg("null").text("v"), "");
  EXPECT_EQ(arg("12").text("v"), "12");
  EXPECT_EQ(arg("true").text("v"), "true");
  EXPECT_THROW(arg("[1]").text("v"), ArgumentError);

  for (const char* falsy : {"null", "false", "0", "0.0", "\"\"", "[]", "{}"}) EXPECT_FALSE(arg(falsy).flag("v")) << falsy;
  for (const char* truthy_value : {"true", "1", "-2", "\"false\"", "\"0\"", "[0]", "{\"a\":0}"})
    EXPECT_TRUE(arg(truthy_value).flag("v")) << truthy_value;

  EXPECT_EQ(arg("\" 42 \"").integer("v"), 42);
  EXPECT_EQ(arg("\"-3\"").integer("v"), -3);
  EXPECT_EQ(arg("4.0").integer("v"), 4);
  EXPECT_EQ(arg("true").integer("v"), 1);
  for (const char* bad : {"4.5", "\"4.5\"", "\"x\"", "\"\"", "null", "[]", "\"99999999999999999999\""})
    EXPECT_THROW(arg(bad).integer("v"), ArgumentError) << bad;
  EXPECT_DOUBLE_EQ(arg("\"2.5\"").number("v"), 2.5);
  EXPECT_THROW(arg("\"nan\"").number("v"), ArgumentError);
}

TEST(Registry, RegistrationAndSignature) {
  MethodRegistry r;
  auto fn = [](KestraVaneAPI&, const Args&) { return core::Json(); };
  r.add({"b_method", {"x", {"y", "d"}}, fn});
  r.add({"a_method", {}, fn});
  EXPECT_THROW(r.add({"a_method", {}, fn}), std::logic_error);
  EXPECT_THROW(r.add({"_hidden", {}, fn}), std::logic_error);
  ASSERT_NE(r.find("b_method"), nullptr);
  EXPECT_EQ(r.find("b_method")->signature(), "b_method(x, y=\"d\")");
  EXPECT_EQ(r.find("nope"), nullptr);
  EXPECT_EQ(r.names(), (std::vector<std::string>{"a_method", "b_method"}));
}

}  // namespace
}  // namespace kestravane::app
