// Conformance table for the JSON layouts: the expected texts are what
// CPython 3.11's json.dumps writes for the same value and options.
#include "kestravane/core/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kestravane/core/errors.h"

namespace kestravane::core {
namespace {

// The value behind the layout table: nesting, every scalar kind, non-ASCII
// (two-byte, three-byte, astral), control characters, DEL and "/".
Json layout_value() {
  Json v = Json::object();
  v["b"] = Json::array({1, 2.5, nullptr, true, false, Json::object(), Json::array(), "x"});
  v["a"] = Json::object();
  v["a"]["\xc3\xbc"] = "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac";
  v["a"]["emoji"] = "\xf0\x9f\x98\x80";
  v["a"]["ctl"] = std::string("\x00\x01\x1f\x7f\b\f\n\r\t\"\\/", 12);
  v["n"] = -0.0;
  v["big"] = std::numeric_limits<std::uint64_t>::max();
  v["neg"] = std::numeric_limits<std::int64_t>::min();
  v["f"] = 1e16;
  v["nan"] = std::numeric_limits<double>::quiet_NaN();
  v["inf"] = std::numeric_limits<double>::infinity();
  v["ninf"] = -std::numeric_limits<double>::infinity();
  return v;
}

JsonDumpOptions opt(int indent = -1, bool ensure_ascii = true, bool sort_keys = false, std::string item = "",
                    std::string key = "") {
  JsonDumpOptions o;
  o.indent = indent;
  o.ensure_ascii = ensure_ascii;
  o.sort_keys = sort_keys;
  o.item_separator = std::move(item);
  o.key_separator = std::move(key);
  return o;
}

struct LayoutCase {
  const char* name;
  JsonDumpOptions options;
  const char* expected;
};

TEST(JsonDumps, LayoutsMatchPythonJsonDumps) {
  const LayoutCase cases[] = {
      {"default", {}, R"({"b": [1, 2.5, null, true, false, {}, [], "x"], "a": {"\u00fc": "Gr\u00fc\u00dfe \u20ac", "emoji": "\ud83d\ude00", "ctl": "\u0000\u0001\u001f\u007f\b\f\n\r\t\"\\/"}, "n": -0.0, "big": 18446744073709551615, "neg": -9223372036854775808, "f": 1e+16, "nan": NaN, "inf": Infinity, "ninf": -Infinity})"},
      {"no_ascii", opt(-1, false), R"({"b": [1, 2.5, null, true, false, {}, [], "x"], "a": {"ü": "Grüße €", "emoji": "😀", "ctl": "\u0000\u0001\u001f\b\f\n\r\t\"\\/"}, "n": -0.0, "big": 18446744073709551615, "neg": -9223372036854775808, "f": 1e+16, "nan": NaN, "inf": Infinity, "ninf": -Infinity})"},
      {"indent2", opt(2), R"({
  "b": [
    1,
    2.5,
    null,
    true,
    false,
    {},
    [],
    "x"
  ],
  "a": {
    "\u00fc": "Gr\u00fc\u00dfe \u20ac",
    "emoji": "\ud83d\ude00",
    "ctl": "\u0000\u0001\u001f\u007f\b\f\n\r\t\"\\/"
  },
  "n": -0.0,
  "big": 18446744073709551615,
  "neg": -9223372036854775808,
  "f": 1e+16,
  "nan": NaN,
  "inf": Infinity,
  "ninf": -Infinity
})"},
      {"indent2_no_ascii", opt(2, false), R"({
  "b": [
    1,
    2.5,
    null,
    true,
    false,
    {},
    [],
    "x"
  ],
  "a": {
    "ü": "Grüße €",
    "emoji": "😀",
    "ctl": "\u0000\u0001\u001f\b\f\n\r\t\"\\/"
  },
  "n": -0.0,
  "big": 18446744073709551615,
  "neg": -9223372036854775808,
  "f": 1e+16,
  "nan": NaN,
  "inf": Infinity,
  "ninf": -Infinity
})"},
      {"indent0", opt(0), R"({
"b": [
1,
2.5,
null,
true,
false,
{},
[],
"x"
],
"a": {
"\u00fc": "Gr\u00fc\u00dfe \u20ac",
"emoji": "\ud83d\ude00",
"ctl": "\u0000\u0001\u001f\u007f\b\f\n\r\t\"\\/"
},
"n": -0.0,
"big": 18446744073709551615,
"neg": -9223372036854775808,
"f": 1e+16,
"nan": NaN,
"inf": Infinity,
"ninf": -Infinity
})"},
      {"sorted", opt(-1, true, true), R"({"a": {"ctl": "\u0000\u0001\u001f\u007f\b\f\n\r\t\"\\/", "emoji": "\ud83d\ude00", "\u00fc": "Gr\u00fc\u00dfe \u20ac"}, "b": [1, 2.5, null, true, false, {}, [], "x"], "big": 18446744073709551615, "f": 1e+16, "inf": Infinity, "n": -0.0, "nan": NaN, "neg": -9223372036854775808, "ninf": -Infinity})"},
      {"indent_custom_sep", opt(1, true, false, ", ", " = "), R"({
 "b" = [
  1, 
  2.5, 
  null, 
  true, 
  false, 
  {}, 
  [], 
  "x"
 ], 
 "a" = {
  "\u00fc" = "Gr\u00fc\u00dfe \u20ac", 
  "emoji" = "\ud83d\ude00", 
  "ctl" = "\u0000\u0001\u001f\u007f\b\f\n\r\t\"\\/"
 }, 
 "n" = -0.0, 
 "big" = 18446744073709551615, 
 "neg" = -9223372036854775808, 
 "f" = 1e+16, 
 "nan" = NaN, 
 "inf" = Infinity, 
 "ninf" = -Infinity
})"},
  };
  const Json v = layout_value();
  for (const auto& c : cases) EXPECT_EQ(json_dumps(v, c.options), c.expected) << c.name;
}

TEST(JsonDumps, ScalarsAndEmptyContainers) {
  const struct {
    Json value;
    JsonDumpOptions options;
    const char* expected;
  } cases[] = {
      {Json::array(), opt(2), "[]"},
      {Json::object(), opt(2), "{}"},
      {Json::array({Json::array()}), opt(2), "[\n  []\n]"},
      {Json(0.1), {}, "0.1"},
      {Json(1.0), {}, "1.0"},
      {Json(1e-05), {}, "1e-05"},
      {Json(123456789), {}, "123456789"},
      {Json("a/b"), {}, "\"a/b\""},
      {Json("\xf0\x9d\x84\x9e"), {}, "\"\\ud834\\udd1e\""},  // U+1D11E
      {Json("\xe2\x80\xa8"), {}, "\"\\u2028\""},
      {Json("\xe2\x80\xa8"), opt(-1, false), "\"\xe2\x80\xa8\""},
      {Json(nullptr), opt(4), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(json_dumps(c.value, c.options), c.expected);
}

TEST(JsonDumps, CompactLayoutForLogLines) {
  Json v = {{"z", 1}, {"a", Json::array({"\xc3\xa4", 2})}};
  EXPECT_EQ(json_dumps_compact(v), "{\"z\":1,\"a\":[\"\xc3\xa4\",2]}");
  EXPECT_EQ(json_dumps_compact(v, true), "{\"z\":1,\"a\":[\"\\u00e4\",2]}");
}

// The lenient field readers of stored records: a string as it is, a
// missing field or a record that is no object as "", null as "" (text_field
// also for any value that is no string; field_text writes it as JSON).
TEST(JsonFields, TextOfAField) {
  const Json record = {{"s", "K\xc3\xb6ln"}, {"n", 12}, {"f", 1.5}, {"z", nullptr}, {"b", true},
                       {"l", Json::array({1, "\xc3\xa4"})}, {"o", {{"k", 1}}}};
  struct Case {
    const char* key;
    std::string text, field, readable;  // text_field, field_text, field_text in json.dumps' layout
  };
  const std::vector<Case> cases = {
      {"s", "K\xc3\xb6ln", "K\xc3\xb6ln", "K\xc3\xb6ln"},
      {"n", "", "12", "12"},
      {"f", "", "1.5", "1.5"},
      {"z", "", "", ""},
      {"b", "", "true", "true"},
      {"l", "", "[1,\"\xc3\xa4\"]", "[1, \"\xc3\xa4\"]"},
      {"o", "", "{\"k\":1}", "{\"k\": 1}"},
      {"missing", "", "", ""},
  };
  JsonDumpOptions readable;
  readable.ensure_ascii = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(text_field(record, c.key), c.text);
    EXPECT_EQ(field_text(record, c.key), c.field);
    EXPECT_EQ(field_text(record, c.key, readable), c.readable);
  }
  for (const Json& not_a_record : {Json(nullptr), Json("s"), Json::array({"s"})}) {
    EXPECT_EQ(text_field(not_a_record, "s"), "");
    EXPECT_EQ(field_text(not_a_record, "s"), "");
  }
  EXPECT_EQ(value_text(Json(nullptr)), "");
  EXPECT_EQ(value_text(Json::array({1, 2})), "[1,2]");
}

TEST(JsonDumps, InvalidUtf8IsAnEncodingError) {
  for (const char* bad : {"\xff", "\xc3", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80"}) {
    EXPECT_THROW(json_dumps(Json(std::string(bad))), EncodingError) << bad;
    EXPECT_THROW(json_dumps(Json(std::string(bad)), opt(-1, false)), EncodingError) << bad;
  }
}

TEST(JsonLoads, KeepsInsertionOrderAndNulCharacters) {
  const std::string text = R"({"z\u0000key": "v\u0000al", "a": 1, "\u00e4": [true, null, 2.5]})";
  Json v = json_loads(text);
  ASSERT_EQ(v.size(), 3u);
  auto it = v.begin();
  EXPECT_EQ(it.key(), std::string("z\0key", 5));
  EXPECT_EQ(it.value().get<std::string>(), std::string("v\0al", 4));
  EXPECT_EQ((++it).key(), "a");
  EXPECT_EQ((++it).key(), "\xc3\xa4");
  // Round trip in both layouts, with and without ensure_ascii.
  for (JsonDumpOptions o : {JsonDumpOptions{}, opt(2, false)}) {
    EXPECT_EQ(json_loads(json_dumps(v, o)), v);
  }
  EXPECT_EQ(json_dumps(v), text);
}

TEST(JsonLoads, DuplicateKeyLastValueAtFirstPlace) {
  Json v = json_loads(R"({"a": 1, "b": 2, "a": 3})");
  EXPECT_EQ(json_dumps(v), R"({"a": 3, "b": 2})");
}

TEST(JsonLoads, NumbersKeepTheirKind) {
  Json v = json_loads("[1, -2, 18446744073709551615, 1.0, 0, -0.0]");
  EXPECT_TRUE(v[0].is_number_integer());
  EXPECT_EQ(v[1].get<std::int64_t>(), -2);
  EXPECT_EQ(v[2].get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_TRUE(v[3].is_number_float());
  EXPECT_EQ(json_dumps(v[3]), "1.0");
  EXPECT_EQ(json_dumps(v[5]), "-0.0");
  // A number beyond double range would read as infinity, which JSON text
  // cannot carry back out; it is refused like NaN.
  EXPECT_THROW(json_loads("1e400"), JsonError);
}

TEST(JsonLoads, BadInputThrowsWithPosition) {
  const struct {
    const char* text;
    const char* position;
  } cases[] = {
      {"", "char 0"},
      {"{\"a\": }", "line 1 column 7 (char 6)"},
      {"[1,\n 2,\n x]", "line 3 column 2"},
      {"NaN", "char"},
      {"[Infinity]", "char"},
      {"{\"a\": 1,}", "char"},
      {"\"tab\there\"", "char"},
      {"[1] 2", "char"},
      {"\"\xff\"", "char"},
  };
  for (const auto& c : cases) {
    try {
      json_loads(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const JsonError& e) {
      EXPECT_NE(std::string(e.what()).find(c.position), std::string::npos) << c.text << " -> " << e.what();
    }
  }
}

TEST(JsonLoads, ErrorDoesNotEchoTheInput) {
  try {
    json_loads("[1, Mustermann]");
    ADD_FAILURE();
  } catch (const JsonError& e) {
    EXPECT_EQ(std::string(e.what()).find("Muster"), std::string::npos) << e.what();
  }
}

TEST(JsonLoads, DeepNestingIsRefusedNotCrashed) {
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  EXPECT_THROW(json_loads(deep), JsonError);
  std::string ok(500, '[');
  ok += std::string(500, ']');
  EXPECT_EQ(json_dumps_compact(json_loads(ok)), ok);
  // Brackets inside strings do not count.
  EXPECT_EQ(json_loads("\"" + std::string(5000, '[') + "\"").get<std::string>().size(), 5000u);
}

}  // namespace
}  // namespace kestravane::core
