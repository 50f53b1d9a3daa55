// The method registry and the one binder of call arguments.
#include <gtest/gtest.h>

#include "kestravane/app/method_registry.h"

namespace kestravane::app {
namespace {

// A bare name declares a parameter without a default, so leaving it out is an error; a pair
// carries the default that is used when the key is absent.
const std::vector<Param> kParams = {"case_id", {"k", 5}, {"flag", false}};

TEST(Bind, KeywordsAndDefaults) {
  // k is left out here, so the 5 read back below can only come from its default.
  Args b = bind_args("m", kParams, core::Json::parse(R"({"flag": true, "case_id": "B"})"));
  EXPECT_EQ(b.text("case_id"), "B");
  EXPECT_EQ(b.integer("k"), 5);
  EXPECT_TRUE(b.flag("flag"));
  // A null counts as supplied: case_id has no default, yet null binds as empty text instead of
  // raising a missing argument. The number 7.0 binds as 7 because it is whole; the table in the
  // next test shows 4.5 being refused.
  Args n = bind_args("m", kParams, core::Json::parse(R"({"case_id": null, "k": 7.0, "flag": null})"));
  EXPECT_EQ(n.text("case_id"), "");
  EXPECT_EQ(n.integer("k"), 7);
  EXPECT_FALSE(n.flag("flag"));
  // For a method without parameters, null, an empty array and an empty object all mean "no
  // arguments". An array with elements is refused as an invalid body, as the next test shows.
  EXPECT_NO_THROW(bind_args("m", {}, core::Json()));
  EXPECT_NO_THROW(bind_args("m", {}, core::Json::array()));
  EXPECT_NO_THROW(bind_args("m", {}, core::Json::object()));
}

// Every mismatch is the caller's error with a code, the parameter and what
// was expected; the message names both.
TEST(Bind, MismatchesNameTheParameter) {
  // case_id and data have no default and are therefore required, which is why nearly every row
  // below supplies both: the row then fails for the one reason it is meant to show. paths has a
  // null default, so it is optional.
  const std::vector<Param> params = {"case_id",
                                     {"k", 5},
                                     {"flag", false},
                                     Param("mode", "fake").one_of({"fake", "token"}),
                                     {"data", ParamType::Obj},
                                     {"paths", ParamType::Paths, nullptr},
                                     Param("n", 3).range(1, 10),
                                     Param("name", "").max_length(3)};
  // parameter is empty in the rows where the body as a whole has the wrong shape and no single
  // argument is to blame.
  struct Case {
    const char* args;
    std::string_view code;
    const char* parameter;
  } cases[] = {
      {R"({"data": {}})", CODE_MISSING_ARGUMENT, "case_id"},
      {R"({"case_id": "a"})", CODE_MISSING_ARGUMENT, "data"},
      {R"({"case_id": "a", "data": {}, "nope": 1})", CODE_UNKNOWN_ARGUMENT, "nope"},
      {R"(["a", 1])", CODE_INVALID_BODY, ""},
      {R"("text")", CODE_INVALID_BODY, ""},
      {R"(5)", CODE_INVALID_BODY, ""},
      {R"({"case_id": 5, "data": {}})", CODE_INVALID_ARGUMENT, "case_id"},
      {R"({"case_id": ["a"], "data": {}})", CODE_INVALID_ARGUMENT, "case_id"},
      {R"({"case_id": "a", "data": {}, "k": "viele"})", CODE_INVALID_ARGUMENT, "k"},
      {R"({"case_id": "a", "data": {}, "k": "5"})", CODE_INVALID_ARGUMENT, "k"},
      {R"({"case_id": "a", "data": {}, "k": 4.5})", CODE_INVALID_ARGUMENT, "k"},
      {R"({"case_id": "a", "data": {}, "flag": 1})", CODE_INVALID_ARGUMENT, "flag"},
      {R"({"case_id": "a", "data": {}, "flag": "false"})", CODE_INVALID_ARGUMENT, "flag"},
      {R"({"case_id": "a", "data": {}, "mode": "quatsch"})", CODE_INVALID_ARGUMENT, "mode"},
      {R"({"case_id": "a", "data": []})", CODE_INVALID_ARGUMENT, "data"},
      {R"({"case_id": "a", "data": null})", CODE_INVALID_ARGUMENT, "data"},
      {R"({"case_id": "a", "data": {}, "paths": [1]})", CODE_INVALID_ARGUMENT, "paths"},
      {R"({"case_id": "a", "data": {}, "n": 11})", CODE_INVALID_ARGUMENT, "n"},
      {R"({"case_id": "a", "data": {}, "name": "abcd"})", CODE_INVALID_ARGUMENT, "name"},
  };
  for (const auto& c : cases) {
    try {
      bind_args("m", params, core::Json::parse(c.args));
      // Reached only when the binder accepted a bad row. An exception of another type passes the
      // handler below and fails the test by itself.
      ADD_FAILURE() << c.args;
    } catch (const ArgumentError& e) {
      EXPECT_EQ(e.code(), c.code) << c.args;
      EXPECT_EQ(e.parameter(), c.parameter) << c.args;
      // Body errors name no parameter, so there is no quoted name to look for in their message.
      if (*c.parameter) {
        EXPECT_NE(std::string(e.what()).find(std::string("'") + c.parameter + "'"), std::string::npos);
      }
      const core::Json env = e.envelope();
      EXPECT_EQ(env["ok"], false);
      EXPECT_EQ(env["code"], std::string(c.code));
      EXPECT_EQ(env["params"]["parameter"], c.parameter);
    }
  }
  // The allowed values are named.
  try {
    // A value outside one_of reports the permitted values under params.allowed. JSON arrays
    // compare element by element, so the order of declaration is checked as well.
    bind_args("m", params, core::Json::parse(R"({"case_id": "a", "data": {}, "mode": "x"})"));
  } catch (const ArgumentError& e) {
    EXPECT_EQ(e.envelope()["params"]["allowed"], core::Json::parse(R"(["fake", "token"])"));
  }
  // Values at the edge of what is accepted: paths takes one string, a list or null, and 10 is
  // still inside range(1, 10). "äöü" fits max_length(3) although it takes six bytes in UTF-8, so
  // the limit counts characters, not bytes.
  for (const char* good : {R"({"case_id": "a", "data": {}, "paths": "one"})", R"({"case_id": "a", "data": {}, "paths": ["x", "y"]})",
                           R"({"case_id": "a", "data": {}, "paths": null, "mode": "token", "n": 10, "name": "äöü"})"})
    EXPECT_NO_THROW(bind_args("m", params, core::Json::parse(good))) << good;
}

TEST(Bind, ArgumentErrorIsAUserError) {
  // The guard never logs an incident for it.
  ArgumentError e(CODE_MISSING_ARGUMENT, "case_id", "Text");
  // A handler that catches core::UserError by reference takes an ArgumentError only while this
  // base class stays in place.
  EXPECT_NE(dynamic_cast<const core::UserError*>(&e), nullptr);
}

TEST(Registry, RegistrationAndSignature) {
  MethodRegistry r;
  auto fn = [](KestraVaneAPI&, const Args&) { return core::Json(); };
  // b_method goes in before a_method so that the names() check below proves sorting and not mere
  // insertion order.
  r.add({"b_method", {"x", {"y", "d"}}, fn});
  r.add({"a_method", {}, fn});
  EXPECT_THROW(r.add({"a_method", {}, fn}), std::logic_error);
  // A leading underscore is refused with the same exception type as a name registered twice.
  EXPECT_THROW(r.add({"_hidden", {}, fn}), std::logic_error);
  ASSERT_NE(r.find("b_method"), nullptr);
  // A parameter without a default prints as its bare name; a text default prints in quotes.
  EXPECT_EQ(r.find("b_method")->signature(), "b_method(x, y=\"d\")");
  EXPECT_EQ(r.find("nope"), nullptr);
  // The two refused add calls must leave nothing behind, so exactly two names remain.
  EXPECT_EQ(r.names(), (std::vector<std::string>{"a_method", "b_method"}));
}

}  // namespace
}  // namespace kestravane::app
