#include "kestravane/session/value_patterns.h"

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/fold.h"

namespace kestravane::session {

bool looks_like_word_marking(std::u32string_view value) {
  const std::u32string v = core::strip(value);
  if (v.empty()) return false;
  bool need_letter = true;  // at the start and right after a separator
  for (char32_t c : v) {
    if (c == U' ' || c == U'-') {
      if (need_letter) return false;  // leading, doubled or mixed separators
      need_letter = true;
    } else if (core::is_alpha(c)) {
      need_letter = false;
    } else {
      return false;
    }
  }
  return !need_letter;
}

std::u32string _hyphen_guarded_pattern(std::u32string_view value, bool genitive) {
  if (lexicon::is_non_latin(value)) return lexicon::pattern(value);
  std::u32string body;
  for (const auto& part : core::split(value)) {
    if (!body.empty()) body += U"\\s+";
    body += core::regex_escape(std::u32string_view(part));
  }
  // A hyphen that opens or closes a marking of removed text ("[-Köln-]",
  // "{--Köln--}") joins the value to no other word. An underscore joins no
  // word either: it stands between the words of a file name, a handle or an
  // identifier ("Vertrag_Seidl_v3.pdf", "@tom_haverly") as a blank would.
  std::u32string out = U"(?<![^\\W_])(?:(?<!-)|(?<=[\\[{]-)|(?<=\\{--))" + body;
  if (genitive) out += U"s?";
  out += U"(?![^\\W_])(?:(?!-)|(?=-[\\]}])|(?=--\\}))(?!\\.[^\\W\\d_])";
  return out;
}

}  // namespace kestravane::session
