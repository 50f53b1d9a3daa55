/*
 * Splits what the user types in the chat into a command and its argument, and prints the command
 * table as help. parse_slash doesn't consult the table, so an unknown word still comes back
 * parsed; it takes a separate call to known to tell it from a real command.
 */
#include "kestravane/console/slash_commands.h"

#include <algorithm>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::console {

bool is_slash(std::string_view line) { return core::lstrip(line).starts_with('/'); }

std::optional<ParsedSlash> parse_slash(std::string_view line) {
  const std::string trimmed = core::strip(line);
  if (!trimmed.starts_with('/')) return std::nullopt;
  // Works on code points, so that white space and lower-casing aren't judged byte by byte. The
  // second strip lets "/ help" read as "help".
  const std::u32string body = core::strip(core::to_u32_lenient(std::string_view(trimmed).substr(1)));
  if (body.empty()) return ParsedSlash{};
  const auto space = std::find_if(body.begin(), body.end(), core::is_space);
  const std::u32string word(body.begin(), space);
  const std::u32string rest(space, body.end());
  return ParsedSlash{core::to_utf8(core::lower(word)), core::to_utf8(core::strip(rest))};
}

bool known(std::string_view command) {
  return std::any_of(SLASH_COMMANDS.begin(), SLASH_COMMANDS.end(),
                     [&](const SlashCommand& c) { return c.name == command; });
}

std::string slash_help() {
  std::size_t longest = 0;
  for (const auto& c : SLASH_COMMANDS) longest = std::max(longest, c.name.size());
  // Nine covers the six characters of " <arg>" and three blanks: "profile" gives 16, so "profile
  // <arg>" (13) still gets three.
  const std::size_t width = longest + 9;
  std::string out = "Verfügbare Befehle:";
  for (const auto& c : SLASH_COMMANDS) {
    std::string usage(c.name);
    if (c.takes_arg) usage += " <arg>";
    if (usage.size() < width) usage.append(width - usage.size(), ' ');
    out += "\n  /" + usage + "— " + std::string(c.help);
  }
  return out;
}

}  // namespace kestravane::console
