/*
 * Cuts an example value into runs of like characters and renders those runs twice, as a regular
 * expression and as a German phrase. Both builders walk the list from one shared splitter, so
 * pattern and description agree on where a run starts and ends. The two checks at the end read
 * only the pattern's text and rely on the digit class being spelled the way the builder writes it.
 */
#include "kestravane/engine/learn/shape_pattern.h"

#include <map>
#include <vector>

#include "kestravane/core/regex.h"
#include "kestravane/core/utf.h"

namespace kestravane::engine::learn {

namespace {

enum class Run { Digits, Upper, Lower, Other, Underscores };

struct Piece {
  Run kind;
  std::u32string text;
};

std::vector<Piece> runs(std::u32string_view example) {
  // The underscore counts as a word character, so the fourth group cannot take it and it needs a
  // group of its own.
  static const auto re = core::Regex::compile(std::u32string_view(U"(\\d+)|([A-ZÄÖÜ]+)|([a-zäöüß]+)|([^\\w]+)|(_+)"));
  std::vector<Piece> out;
  for (const auto& m : re->finditer(example)) {
    Run kind = Run::Underscores;
    if (m.matched(1)) kind = Run::Digits;
    else if (m.matched(2)) kind = Run::Upper;
    else if (m.matched(3)) kind = Run::Lower;
    else if (m.matched(4)) kind = Run::Other;
    out.push_back({kind, m.str()});
  }
  return out;
}

std::u32string count(std::size_t n) { return U"{" + core::to_u32(std::to_string(n)) + U"}"; }

const std::map<char32_t, std::u32string>& literal_names() {
  static const std::map<char32_t, std::u32string> names = {{U'/', U"Schrägstrich"}, {U'-', U"Bindestrich"},
                                                           {U'.', U"Punkt"},        {U' ', U"Leerzeichen"},
                                                           {U',', U"Komma"},        {U'_', U"Unterstrich"}};
  return names;
}

std::u32string describe_literal(const std::u32string& run) {
  const auto& names = literal_names();
  std::u32string out;
  for (char32_t c : run) {
    auto it = names.find(c);
    // One character without a name puts the whole run in quotes: ", " reads "Komma Leerzeichen",
    // but "(-" is quoted as it stands.
    if (it == names.end()) return U"\u201E" + run + U"\u201C";
    if (!out.empty()) out += U' ';
    out += it->second;
  }
  return out;
}

}  // namespace

std::u32string generalize_pattern(std::u32string_view example) {
  std::u32string out;
  for (const auto& p : runs(example)) {
    switch (p.kind) {
      case Run::Digits: out += U"\\d" + count(p.text.size()); break;
      case Run::Upper: out += U"[A-ZÄÖÜ]" + count(p.text.size()); break;
      case Run::Lower: out += U"[a-zäöüß]" + count(p.text.size()); break;
      default: out += core::regex_escape(p.text);
    }
  }
  return out;
}

std::u32string describe_pattern(std::u32string_view example) {
  std::u32string parts;
  for (const auto& p : runs(example)) {
    std::u32string part;
    const std::u32string n = core::to_u32(std::to_string(p.text.size()));
    switch (p.kind) {
      case Run::Digits: part = n + (p.text.size() == 1 ? U" Ziffer" : U" Ziffern"); break;
      case Run::Upper:
      case Run::Lower: part = n + (p.text.size() == 1 ? U" Buchstabe" : U" Buchstaben"); break;
      default: part = describe_literal(p.text);
    }
    if (!parts.empty()) parts += U", ";
    parts += part;
  }
  return U"erkennt: " + parts;
}

// In a generated pattern only a digit run yields this text, since a backslash from the example is
// escaped to two and a letter becomes a class.
bool pattern_is_anchored(std::u32string_view pattern) { return pattern.find(U"\\d") != std::u32string_view::npos; }

bool pattern_is_specific(std::u32string_view pattern) {
  // The full match makes the rule narrow: \d{4} is refused, while \d{7}, \d{12} and \d{2}\-\d{2}
  // pass.
  static const auto bare = core::Regex::compile(std::u32string_view(U"\\\\d(?:\\{[1-6]\\})?"));
  return !bare->fullmatch(pattern);
}

}  // namespace kestravane::engine::learn
