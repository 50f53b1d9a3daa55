/*
 * Cuts a skill or guide text into its TOML front matter and its body, and turns single TOML values
 * into text, truth values and checked identifiers for the parsers of those files. The functions
 * keep no state and word no error for a broken frame or identifier: split_front_matter gives back
 * nothing and valid_identifier false, so the caller writes the message.
 */
#include "kestravane/skills/front_matter.h"

#include "kestravane/core/numbers.h"
#include "kestravane/core/unicode.h"

namespace kestravane::skills {
namespace {

bool is_frame_line(std::u32string_view line) {
  return line.substr(0, 3) == U"+++" && core::rstrip(line.substr(3)).empty();
}

std::string repr(const std::string& s) {
  // Double quotes are taken when the text holds a single quote and no double one; otherwise single
  // quotes are, and those inside are escaped.
  const char quote = s.find('\'') != std::string::npos && s.find('"') == std::string::npos ? '"' : '\'';
  std::string out(1, quote);
  for (char c : s) {
    if (c == '\\' || c == quote) out += '\\';
    out += c;
  }
  return out + quote;
}

}  // namespace

// "+++\nid=1\n+++\nB" has its first break at 3 and its closing line at 9, so the front is the five
// characters from 4 ("id=1\n", last break kept) and the body is "B".
std::optional<Framed> split_front_matter(std::u32string_view text) {
  const std::size_t first_end = text.find(U'\n');
  if (first_end == std::u32string_view::npos || !is_frame_line(text.substr(0, first_end))) return std::nullopt;
  std::size_t pos = first_end + 1;
  while (pos < text.size()) {
    const std::size_t end = text.find(U'\n', pos);
    if (end == std::u32string_view::npos) return std::nullopt;
    if (is_frame_line(text.substr(pos, end - pos)))
      return Framed{std::u32string(text.substr(first_end + 1, pos - first_end - 1)), std::u32string(text.substr(end + 1))};
    pos = end + 1;
  }
  return std::nullopt;
}

std::string as_text(const core::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  if (value.is_number_float()) return core::float_repr(value.get<double>());
  if (value.is_null()) return "None";
  return value.dump();
}

bool truthy(const core::Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() != 0.0;
  if (value.is_string()) return !value.get_ref<const std::string&>().empty();
  if (value.is_array() || value.is_object()) return !value.empty();
  return false;
}

bool valid_identifier(std::string_view ident) {
  if (ident.empty() || ident.size() > _MAX_ID_LEN) return false;
  for (std::size_t i = 0; i < ident.size(); ++i) {
    const char c = ident[i];
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!alnum && (i == 0 || (c != '-' && c != '_'))) return false;
  }
  return true;
}

std::string quoted_list(const std::vector<std::string>& names) {
  std::string out = "[";
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + repr(names[i]);
  return out + "]";
}

}  // namespace kestravane::skills
