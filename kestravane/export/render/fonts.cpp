/*
 * Decides in which font a text is set and what its characters become on the page. Letters are
 * classed by their Unicode names and the script with the highest count picks the family; the
 * character maps of the shipped files settle what the names leave open. Those maps and the
 * fontconfig configuration are built once and kept for the process. Script choice has to come
 * before normalisation, which depends on whether the chosen font is a Unicode one.
 */
#include "kestravane/export/render/fonts.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <map>
#include <mutex>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/export/data_paths.h"

namespace kestravane::exports {
namespace {

constexpr std::array<std::string_view, 9> FONT_FILES = {
    "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",       "LiberationSans-Italic.ttf",
    "LiberationSans-BoldItalic.ttf", "NotoSans-Regular.ttf",        "NotoSans-Bold.ttf",
    "NotoSansArabic-Regular.ttf",  "NotoSansThai-Regular.ttf",      "NotoSansCJK-Regular.ttc"};

// Character map of one shipped font file (first face), read once.
const FcCharSet* charset_of(std::string_view file) {
  static std::mutex mu;
  static std::map<std::string, FcCharSet*, std::less<>> cache;
  std::lock_guard<std::mutex> guard(mu);
  if (auto it = cache.find(file); it != cache.end()) return it->second;
  FcCharSet* set = nullptr;
  try {
    const std::string path = (fonts_dir() / std::string(file)).string();
    int count = 0;
    FcBlanks* blanks = nullptr;
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, blanks, &count);
    if (pattern) {
      FcCharSet* found = nullptr;
      // The set belongs to the pattern and would go with FcPatternDestroy; FcCharSetCopy takes a
      // reference that outlives it.
      if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &found) == FcResultMatch) set = FcCharSetCopy(found);
      FcPatternDestroy(pattern);
    }
  } catch (...) {
    set = nullptr;  // an unreadable map covers nothing
  }
  // A null result is stored as well, so an unreadable file is tried once and then covers nothing.
  // Entries are not removed, which keeps the returned pointer valid after the lock is released.
  cache.emplace(std::string(file), set);
  return set;
}

bool covers(std::string_view file, char32_t c) {
  const FcCharSet* set = charset_of(file);
  return set != nullptr && FcCharSetHasChar(set, static_cast<FcChar32>(c));
}

Script class_of(char32_t c) {
  const std::string name = core::char_name(c);
  // The match is on the start of the name: LATIN CAPITAL LETTER L WITH STROKE counts as Latin,
  // while names that begin with FULLWIDTH match nothing and end as unsupported.
  auto starts = [&](std::string_view p) { return name.rfind(p, 0) == 0; };
  if (starts("LATIN")) return Script::latin_ext;
  if (starts("CYRILLIC") || starts("GREEK")) return Script::cyrillic_greek;
  if (starts("ARABIC")) return Script::arabic;
  if (starts("THAI")) return Script::thai;
  if (starts("CJK") || starts("HIRAGANA") || starts("KATAKANA") || starts("HANGUL")) return Script::cjk;
  return Script::unsupported;
}

}  // namespace

std::string_view script_key(Script s) {
  switch (s) {
    case Script::latin_ext: return "latin_ext";
    case Script::cyrillic_greek: return "cyrillic_greek";
    case Script::arabic: return "arabic";
    case Script::thai: return "thai";
    case Script::cjk: return "cjk";
    case Script::unsupported: return "unsupported";
    case Script::none: break;
  }
  return "";
}

// One letter of an unsupported script decides the whole text at once, whatever the counts so far.
// Otherwise the largest of the four counters wins: five Cyrillic and two Thai letters give
// cyrillic_greek.
Script detect_script(std::string_view text, bool latin_ext_wish) {
  std::size_t latin = 0;
  std::array<std::size_t, 4> counts{};  // cyrillic_greek, arabic, thai, cjk
  for (char32_t c : core::to_u32_lenient(text)) {
    if (c < 0x100 || !core::is_alpha(c) || core::char_name(c).empty()) continue;
    switch (class_of(c)) {
      case Script::latin_ext: ++latin; break;
      case Script::cyrillic_greek: ++counts[0]; break;
      case Script::arabic: ++counts[1]; break;
      case Script::thai: ++counts[2]; break;
      case Script::cjk: ++counts[3]; break;
      default: return Script::unsupported;
    }
  }
  std::size_t best = 0;
  // The strict comparison keeps the earlier script on a tie, so three Arabic and three Thai
  // letters give arabic.
  for (std::size_t i = 1; i < counts.size(); ++i)
    if (counts[i] > counts[best]) best = i;
  if (counts[best] == 0) return latin_ext_wish && latin > 0 ? Script::latin_ext : Script::none;
  static constexpr Script ORDER[] = {Script::cyrillic_greek, Script::arabic, Script::thai, Script::cjk};
  return ORDER[best];
}

// The replacements are plain ASCII, so a second pass changes nothing; body text comes through here
// before parsing and again when it is laid out.
std::string typographic(std::string_view text) {
  std::u32string out;
  for (char32_t c : core::to_u32_lenient(text)) {
    switch (c) {
      case 0x2014: out += U"--"; break;
      case 0x2013: out += U'-'; break;
      case 0x2018: case 0x2019: case 0x201A: out += U'\''; break;
      case 0x201C: case 0x201D: case 0x201E: out += U'"'; break;
      case 0x2039: out += U'<'; break;
      case 0x203A: out += U'>'; break;
      case 0x2026: out += U"..."; break;
      case 0x00B7: case 0x2022: out += U'-'; break;
      default: out += c;
    }
  }
  return core::to_utf8(out);
}

// Typographic characters are replaced before the test, so a dash alone does not call for the Noto
// font. Text with nothing above U+00FF gives false and stays in Liberation Sans.
bool latin_extras_covered(std::string_view text) {
  bool any = false;
  for (char32_t c : core::to_u32_lenient(typographic(text))) {
    if (c <= 0xFF || core::is_space(c)) continue;
    any = true;
    if (!covers("NotoSans-Regular.ttf", c) || !covers("NotoSans-Bold.ttf", c)) return false;
  }
  return any;
}

Script choose_script(std::string_view text, bool latin_ext_wish) {
  Script s = detect_script(text, latin_ext_wish);
  if (s == Script::unsupported) throw UnsupportedScriptError();
  if (s == Script::none && latin_extras_covered(text)) s = Script::latin_ext;
  return s;
}

FontChoice font_for(Script s) {
  switch (s) {
    case Script::latin_ext: return {"Noto Sans", true, false, true};
    case Script::cyrillic_greek: return {"Noto Sans", false, false, true};
    case Script::arabic: return {"Noto Sans Arabic", false, false, true};
    case Script::thai: return {"Noto Sans Thai", false, false, true};
    case Script::cjk: return {"Noto Sans CJK SC", false, false, true};
    default: return {"Liberation Sans", true, true, false};
  }
}

std::string normalize_for_page(std::string_view text, bool unicode_active) {
  std::string replaced = typographic(text);
  if (unicode_active) return replaced;
  std::u32string u = core::to_u32_lenient(replaced);
  for (char32_t& c : u)
    if (c > 0xFF && !covers("LiberationSans-Regular.ttf", c)) c = U'?';
  return core::to_utf8(u);
}

FcConfig* document_font_config() {
  static std::once_flag once;
  static FcConfig* config = nullptr;
  std::call_once(once, [] {
    FcInit();
    FcConfig* c = FcConfigCreate();
    const auto dir = fonts_dir();
    for (auto file : FONT_FILES) {
      const std::string path = (dir / std::string(file)).string();
      FcConfigAppFontAddFile(c, reinterpret_cast<const FcChar8*>(path.c_str()));
    }
    // Set after the files are added; if the setup throws, call_once counts it as not done and the
    // next caller tries again.
    config = c;
  });
  return config;
}

}  // namespace kestravane::exports
