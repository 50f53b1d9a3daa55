// The frame shared by skill and guide files: a first line "+++", a TOML
// front matter, a closing line "+++" ended by a line break, then the body.
// Trailing white space is allowed on both "+++" lines; anything before the
// first one (a blank line, a byte-order mark) means there is no frame.
//
// Thread-safety: pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kestravane/core/json.h"

namespace kestravane::skills {

struct Framed {
  std::u32string front;
  std::u32string body;
};

// The front matter and the body, or none when the frame is missing (also
// when the closing "+++" is the file's last text without a line break).
std::optional<Framed> split_front_matter(std::u32string_view text);

// A TOML value taken as text the way the files' authors expect: strings as
// they are, true/false as "True"/"False", numbers as their decimal text.
std::string as_text(const core::Json& value);

// The truth value of a TOML value: false for false, 0, "", [] and {}.
bool truthy(const core::Json& value);

// The identifier rule of skills and guides: lower-case ASCII letters,
// digits, "-" and "_", beginning with a letter or digit, at most 64
// characters.
inline constexpr std::size_t _MAX_ID_LEN = 64;
bool valid_identifier(std::string_view ident);

// Python's repr of a list of names, as messages quote them: ['a', 'b'].
std::string quoted_list(const std::vector<std::string>& names);

}  // namespace kestravane::skills
