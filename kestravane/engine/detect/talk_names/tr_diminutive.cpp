#include "kestravane/engine/detect/talk_names/tr_diminutive.h"

#include <array>
#include <string>

#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine::talk_names {

namespace {

using View = std::u32string_view;

bool is_vowel(char32_t c) {
  static constexpr View vowels = U"aeıioöuüâîû";
  return vowels.find(c) != View::npos;
}

// The high vowel of the ending after a stem whose last vowel is `v`.
char32_t harmonic_high_vowel(char32_t v) {
  switch (v) {
    case U'a':
    case U'ı':
    case U'â':
      return U'ı';
    case U'e':
    case U'i':
    case U'î':
      return U'i';
    case U'o':
    case U'u':
    case U'û':
      return U'u';
    case U'ö':
    case U'ü':
      return U'ü';
    default:
      return 0;
  }
}

// The same letter with the Turkish letters dropped, as chat typing writes it.
char32_t ascii_of(char32_t c) {
  switch (c) {
    case U'ı':
      return U'i';
    case U'ü':
      return U'u';
    case U'ö':
      return U'o';
    case U'ç':
      return U'c';
    case U'ğ':
      return U'g';
    case U'ş':
      return U's';
    default:
      return c;
  }
}

bool same_letter(char32_t written, char32_t wanted) { return written == wanted || written == ascii_of(wanted); }

bool voiceless(char32_t c) {
  static constexpr View letters = U"çfhkpsştc";
  return letters.find(c) != View::npos;
}

// Whether `ending` (folded to small letters) is the diminutive after `stem`.
bool diminutive_after(const std::u32string& stem, View ending) {
  char32_t last_vowel = 0;
  for (char32_t c : stem)
    if (is_vowel(c)) last_vowel = c;
  const char32_t v = harmonic_high_vowel(last_vowel);
  if (v == 0) return false;
  // "c" is the ending's consonant; after a voiceless consonant the standard
  // spelling is "ç", which chat typing writes "c" as well.
  const bool c_ok = ending.front() == U'c' || (ending.front() == U'ç' && voiceless(stem.back()));
  if (!c_ok) return false;
  // -cim, or -ciğim with the k softened before the possessive.
  if (ending.size() == 3) return same_letter(ending[1], v) && ending[2] == U'm';
  if (ending.size() == 5)
    return same_letter(ending[1], v) && same_letter(ending[2], U'ğ') && same_letter(ending[3], v) && ending[4] == U'm';
  return false;
}

}  // namespace

std::optional<std::size_t> tr_diminutive_stem(View word) {
  if (word.size() < 6) return std::nullopt;
  const std::u32string lower = lexicon::tr_lower(word);
  if (lower.size() != word.size()) return std::nullopt;
  for (std::size_t cut : {std::size_t{3}, std::size_t{5}}) {
    if (lower.size() < cut + 3) continue;
    const std::size_t stem_size = lower.size() - cut;
    const std::u32string stem = lower.substr(0, stem_size);
    if (diminutive_after(stem, View(lower).substr(stem_size))) return stem_size;
  }
  return std::nullopt;
}

}  // namespace kestravane::engine::talk_names
