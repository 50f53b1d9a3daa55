#include "kestravane/engine/marker_substitution.h"

#include <cwchar>

#include "kestravane/core/regex.h"
#include "kestravane/session/markers.h"

namespace kestravane::engine {
namespace {

// Where MARKER_PATTERN (the prefix, the shortest run of [A-Za-z0-9_] that
// is followed by "_", digits and "__") ends when it starts at `at`, where
// the text holds the marker prefix: kNoMarker when it does not match there,
// kUnsure when a character beyond ASCII stands where the pattern reads
// digits.
constexpr std::size_t kNoMarker = std::u32string_view::npos;
constexpr std::size_t kUnsure = kNoMarker - 1;
constexpr bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
constexpr bool is_marker_char(char32_t c) {
  return is_ascii_digit(c) || c == U'_' || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}
std::size_t marker_end_at(std::u32string_view text, std::size_t at) {
  const std::size_t n = text.size();
  for (std::size_t k = at + session::MARKER_PREFIX.size(); k < n; ++k) {
    if (text[k] == U'_') {
      std::size_t d = k + 1;
      while (d < n && is_ascii_digit(text[d])) ++d;
      if (d < n && text[d] >= 0x80) return kUnsure;
      if (d > k + 1 && d + 1 < n && text[d] == U'_' && text[d + 1] == U'_') return d + 2;
    }
    if (!is_marker_char(text[k])) return kNoMarker;
  }
  return kNoMarker;
}

// The first place from `from` where the marker prefix stands, or npos. Its
// first character is looked for with wmemchr (wchar_t holds a code point
// here), which scans far faster than a character loop.
std::size_t find_marker_prefix(std::u32string_view text, std::size_t from) {
  static_assert(sizeof(wchar_t) == sizeof(char32_t));
  constexpr std::u32string_view prefix = session::MARKER_PREFIX;
  if (text.size() < prefix.size()) return std::u32string_view::npos;
  const std::size_t last = text.size() - prefix.size();
  const auto* base = reinterpret_cast<const wchar_t*>(text.data());
  for (std::size_t p = from; p <= last;) {
    const wchar_t* hit = std::wmemchr(base + p, static_cast<wchar_t>(prefix[0]), last - p + 1);
    if (!hit) break;
    p = static_cast<std::size_t>(hit - base);
    if (text.compare(p, prefix.size(), prefix) == 0) return p;
    ++p;
  }
  return std::u32string_view::npos;
}

}  // namespace

std::optional<std::u32string> substitute_markers(const std::u32string& text,
                                                 const session::OrderedMap<std::u32string, std::u32string>& markers,
                                                 bool& again) {
  core::check_text(text);
  const std::u32string_view view(text);
  std::size_t at = find_marker_prefix(view, 0);
  if (at == std::u32string_view::npos) return text;
  std::u32string out;
  std::u32string key;
  std::size_t copied = 0;
  bool changed = false;
  while (at != std::u32string_view::npos) {
    const std::size_t end = marker_end_at(view, at);
    if (end == kUnsure) return std::nullopt;
    if (end == kNoMarker) {
      at = find_marker_prefix(view, at + 1);
      continue;
    }
    key.assign(view.substr(at, end - at));
    if (auto it = markers.find(key); it != markers.end()) {
      if (it->second.find(session::MARKER_PREFIX) != std::u32string::npos) again = true;
      if (!changed) out.reserve(text.size());
      out.append(view.substr(copied, at - copied));
      out += it->second;
      copied = end;
      changed = true;
    }
    at = find_marker_prefix(view, end);
  }
  if (!changed) return text;
  out.append(view.substr(copied));
  return out;
}

}  // namespace kestravane::engine
