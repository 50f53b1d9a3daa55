// The surrogate mode of a case: what stands in the outgoing text for a
// found value.
//
//   fake  - a realistic surrogate of the same kind (the default);
//   token - a category token such as "PERSON_001";
//   noise - the value slightly changed where its kind allows, else a token.
//
// A case stores its mode by name (Session::mode) and the API takes it by
// name; the engine works with the enum. parse_mode and mode_name convert at
// that edge, both ways with the same names. A name that is none of the three
// parses as `other`: it acts in no mode's special way, and the caller keeps
// the name itself where it is stored or shown.
//
// Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestravane::session {

enum class Mode : std::uint8_t { fake, token, noise, other };

inline Mode parse_mode(std::string_view name) {
  if (name == "fake") return Mode::fake;
  if (name == "token") return Mode::token;
  if (name == "noise") return Mode::noise;
  return Mode::other;
}

// "fake", "token" or "noise"; "" for other.
inline std::string_view mode_name(Mode mode) {
  switch (mode) {
    case Mode::fake: return "fake";
    case Mode::token: return "token";
    case Mode::noise: return "noise";
    case Mode::other: break;
  }
  return "";
}

}  // namespace kestravane::session
