// GenContext: what the mapping function tells a surrogate generator about
// the place a value was found.
//
// `position` is the position hint of the change record (an offset into the
// working text of the pass that found the value, or into the call's input;
// -1 when unknown). It is used as it comes. `full_text` is the call's input
// before any replacement. `female_hint` is set when the detecting rule saw a
// woman, `single_word` when it found a lone name word.
//
// `full_text_starts`, when set, answers where texts start in full_text
// without searching it again: the owner of the context keeps it for as long
// as full_text stays as it is.
//
// A plain value type; each generation gets its own, so no sharing rules.
// TextStarts belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestravane::engine {

// Where texts start in one fixed text (which must outlive the object): each
// text is searched for once, on its first question.
class TextStarts {
 public:
  explicit TextStarts(std::u32string_view text) : text_(text) {}
  std::u32string_view text() const { return text_; }
  // The last start of `key` at or before `at`, as text().rfind(key, at).
  std::size_t last_at_or_before(const std::u32string& key, std::size_t at);

 private:
  std::u32string_view text_;
  std::unordered_map<std::u32string, std::vector<std::size_t>> starts_;
};

struct GenContext {
  std::int64_t position = -1;
  std::u32string full_text;
  bool female_hint = false;
  bool single_word = false;
  TextStarts* full_text_starts = nullptr;
};

}  // namespace kestravane::engine
