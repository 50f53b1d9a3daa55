// TOML documents read as JSON: multi-line strings whose lines end with a
// backslash, the form of the built-in profiles' prompts. The reader skips
// the line break and the blanks that follow it up to the next character;
// that character may be any letter. (A character outside ASCII there once
// ran into undefined behaviour inside the TOML library; the sanitizer
// build reports it on these rows.)
#include <gtest/gtest.h>

#include "kestravane/core/toml_json.h"

namespace kestravane::core {
namespace {

TEST(TomlJson, LineEndingBackslashBeforeAnyCharacter) {
  struct Case {
    const char* name;
    std::string next_line;  // the line after the line-ending backslash
    std::string expected;   // the value's text after "a "
  } cases[] = {
      {"ascii", "b", "b"},
      {"turkish capital I with dot", "\xC4\xB0stenen", "\xC4\xB0stenen"},
      {"small o umlaut", "\xC3\xB6zellikle", "\xC3\xB6zellikle"},
      {"e acute", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"cyrillic", "\xD0\x96", "\xD0\x96"},
      {"ideographic full stop", "\xE3\x80\x82x", "\xE3\x80\x82x"},
      {"last before the byte order mark", "\xEF\xBB\xBEx", "\xEF\xBB\xBEx"},
      // Unicode blanks after the break are skipped like ASCII ones.
      {"no-break space", "\xC2\xA0z", "z"},
      {"em space", "\xE2\x80\x83z", "z"},
      {"ideographic space", "\xE3\x80\x80z", "z"},
      {"blanks and tab", " \t z", "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json doc = toml_to_json("x = \"\"\"\\\na \\\n" + c.next_line + "\"\"\"\n");
    EXPECT_EQ(doc["x"].get<std::string>(), "a " + c.expected);
  }
}

}  // namespace
}  // namespace kestravane::core
