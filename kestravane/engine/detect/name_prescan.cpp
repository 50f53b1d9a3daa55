#include "kestravane/engine/detect/name_prescan.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include <unicode/uchar.h>

#include "kestravane/core/context.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/learn/call_context.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/detect/handlers_generic.h"
#include "kestravane/engine/detect/handlers_persons.h"
#include "kestravane/engine/detect/handlers_titled.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/engine/rules/person_patterns.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/engine/rules/pipeline_spec.h"
#include "kestravane/engine/rules/step_prefilter.h"
#include "kestravane/engine/surrogate/personas.h"
#include "kestravane/lexicon/lang.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;
using View = std::u32string_view;
using session::Session;

std::string country_of(const Session& s) { return s.country.empty() ? lexicon::active_country() : s.country; }

// The pattern families of the prescan, in the order of the list below.
enum Family : std::size_t {
  kTitled,
  kMarked,
  kRoleTitled,
  kEsDouble,
  kFullName,
  kGazetteer,
  kTrDoubleGiven,
  kTrGazetteer,
  kTrNoApostrophe,
  kFamilies
};

// The families' patterns and their rows in the step table, whose
// prefilter (see step_prefilter.h) tells which families can match a text
// at all and where their matches can start, so a family is searched only
// there instead of over the whole text. The step table then reads the same
// text: its prefilter hands it the facts of this pass. Built once.
struct Families {
  std::vector<PatternStep> steps;  // index: Family
  std::vector<std::size_t> rows;   // index: Family; the table's size: no row
};

const Families& families() {
  static const Families f = [] {
    Families out;
    const auto& lib = patterns::library();
    for (const char* name : {"PERSON_TITLED", "NAMED_MARKER", "ROLE_TITLED_NAME", "ES_DOUBLE_SURNAME", "FULL_NAME",
                             "GAZETTEER_NAME", "TR_DOUBLE_GIVEN", "TR_GAZETTEER_NAME", "TR_NOAPO_NAME"}) {
      PatternStep step;
      step.name = step.pattern_name = name;
      if (lib.contains(name)) step.pattern = lib.get_ptr(name);
      const auto& table = PIPELINE_SORTED();
      std::size_t row = step.pattern ? 0 : table.size();
      while (row < table.size() && table[row].pattern != step.pattern) ++row;
      out.rows.push_back(row);
      out.steps.push_back(std::move(step));
    }
    return out;
  }();
  return f;
}

constexpr View kAsciiLetters = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// For each ASCII character: its small form for a letter, else itself (see
// ListedWords::ascii_form), and whether it is a word character; the walk
// over the words reads these instead of comparing character ranges.
constexpr std::array<char32_t, 128> kAsciiForm = [] {
  std::array<char32_t, 128> t{};
  for (char32_t c = 0; c < 128; ++c) t[c] = c >= U'A' && c <= U'Z' ? c + 32 : c;
  return t;
}();
constexpr std::array<bool, 128> kAsciiWord = [] {
  std::array<bool, 128> t{};
  for (char32_t c = 0; c < 128; ++c)
    t[c] = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_';
  return t;
}();

bool ascii_upper(char32_t c) { return c >= U'A' && c <= U'Z'; }
bool ascii_lower(char32_t c) { return c >= U'a' && c <= U'z'; }
// White space other than a line feed, in ASCII: the patterns' white space
// also holds the separators U+001C to U+001F.
bool ascii_blank(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\v' || c == U'\f' || c == U'\r' || (c >= 0x1C && c <= 0x1F);
}

// Can a match of a pattern that begins with two name words begin at `at`,
// a place after no ASCII word character and no "["? The first word is a
// name token: "t" or "n" before a capital, or a capital, then letters of
// the name classes, hyphens and apostrophes. None of those characters is
// white space, so the token runs to the end of the run of such characters
// and a blank must follow the run. After the blanks the second part begins
// with a capital (a name token, an initial, an Irish patronymic), "t"/"n"
// before a capital, or a particle lead in any case followed by blanks.
// Every character beyond ASCII that could change the answer (a capital or
// a blank of its own, a caseless partner of an ASCII letter) keeps the
// place.
inline bool may_begin_pair(char32_t c) { return ascii_upper(c) || c == U't' || c == U'n' || c >= 0x80; }
// `letters` ends the run of ASCII letters from `at` (at most as far), when
// the caller knows it: they all belong to the name token, so its walk
// starts there.
bool name_pair_may_begin(View text, std::size_t at, std::size_t letters = 0) {
  const std::size_t n = text.size();
  const char32_t c = text[at];
  if (c == U't' || c == U'n') {
    if (at + 1 == n || (text[at + 1] < 0x80 && !ascii_upper(text[at + 1]))) return false;
  } else if (c < 0x80 && !ascii_upper(c)) {
    return false;
  }
  std::size_t e = std::max(at, letters);
  for (; e < n; ++e) {
    const char32_t x = text[e];
    if (x < 0x80) {
      if (ascii_upper(x) || ascii_lower(x) || x == U'-' || x == U'\'') continue;
      break;
    }
    // The letters of the name classes (U+00C0 to U+024F, where no
    // character is white space) and the typographic apostrophe.
    if ((x >= 0xC0 && x < 0x250) || x == 0x2019) continue;
    return true;
  }
  if (e == n || !ascii_blank(text[e])) return false;
  while (e < n && ascii_blank(text[e])) ++e;
  if (e == n) return false;
  const char32_t d = text[e];
  if (d >= 0x80 || ascii_upper(d)) return true;
  if (!ascii_lower(d)) return false;
  if ((d == U't' || d == U'n') && e + 1 < n && (text[e + 1] >= 0x80 || ascii_upper(text[e + 1]))) return true;
  // The particle leads are words of two to five small ASCII letters, kept
  // as keys of their letters; a longer word is none of them.
  static const std::vector<std::uint64_t> leads = [] {
    std::vector<std::uint64_t> out;
    for (const Text& lead : patterns::NAME_PARTICLE_LEADS()) {
      std::uint64_t key = 0;
      for (char32_t c : lead) key = key << 8 | c;
      out.push_back(key);
    }
    return out;
  }();
  std::uint64_t key = 0;
  std::size_t w = e;
  for (; w < n && w - e < 8 && text[w] < 0x80 && (ascii_lower(text[w]) || ascii_upper(text[w])); ++w)
    key = key << 8 | (text[w] | 32);
  if (w < n && text[w] >= 0x80) return true;
  if (w == n || !ascii_blank(text[w])) return false;
  return std::find(leads.begin(), leads.end(), key) != leads.end();
}

// The places where a match of a family that begins with a listed word can
// begin: the given names (GAZETTEER_NAME), the titles (PERSON_TITLED) and
// the role words (ROLE_TITLED_NAME). The pattern tries its caseless list of
// words at every word start; a word it takes must be followed by a
// character that is no word character (a blank, a hyphen, a stop, the end),
// or the match fails. Most words are none of the listed ones, and telling
// so by a hash look-up of the word costs far less than a pattern attempt.
// Only places that cannot begin a match are left out, so searching the rest
// finds every match:
//   - an ASCII text character matches, ignoring case, only the same ASCII
//     letter or (by the pattern dialect's caseless rules) the Kelvin sign
//     (k), the long s (s) and the dotted and dotless capital and small i
//     (i); words and text are read through that mapping;
//   - any other character beyond ASCII only matches a character of the
//     same simple case folding (as the pattern's caseless rules read it),
//     so words and text are read through that folding too; a listed word
//     may also end before such a character (it may be no word character:
//     a no-break space, a dash, a quote), so the text read up to it is
//     looked up there;
//   - a character beyond ASCII before the place may or may not rule the
//     place out, and is left to the pattern;
//   - the role pattern also begins with a word of letters that starts with
//     a capital of its class (case kept) and ends with a listed role ending
//     (any case) before a blank;
//   - the words are kept as short fingerprints of their hashes: a collision
//     only adds a place.
// The three lists are read in one pass: one walk over a word gives the
// answer for all three, and one table holds the words of all of them, each
// entry marked with the lists it belongs to. Built once from fixed word
// lists; read-only afterwards.
class ListedWords {
 public:
  // One bit per list, for the places and the table.
  static constexpr std::uint8_t kGiven = 1, kTitle = 2, kRole = 4, kLists = 7;
  static constexpr std::uint8_t kEnding = 64;  // table only: a role ending

  ListedWords() {
    const Text word_chars = Text(kAsciiLetters) + U"0123456789_[";
    std::vector<Text> names(lexicon::FIRST_NAMES().begin(), lexicon::FIRST_NAMES().end());
    names.insert(names.end(), lexicon::FIRST_NAMES_TR_ASCII().begin(), lexicon::FIRST_NAMES_TR_ASCII().end());
    // The given-name pattern reads its list after no word character and no "[".
    add_list(kGiven, names, word_chars);
    // The titled-person pattern begins with a title (any case; the capital
    // forms of the titles, "Dr" and "DR" among them) after no letter and no
    // underscore.
    std::vector<Text> titles = {U"Dr", U"Dr.", U"DR", U"DR."};
    for (const Text& t : persons::TITLE_WORDS()) {
      titles.push_back(t);
      titles.push_back(core::upper(t));
    }
    for (const Text& t : persons::RANK_TITLE_WORDS()) titles.push_back(t);
    titles.push_back(U"DI");
    // It also begins with a title spelled out in small letters ("doctor").
    for (const Text& t : persons::SPELLED_OUT_TITLES()) titles.push_back(t);
    add_list(kTitle, titles, Text(kAsciiLetters) + U"_");
    // The role-titled pattern reads its role words after no word character and no "[".
    add_list(kRole, std::vector<Text>(lexicon::ROLE_TITLE_WORDS().begin(), lexicon::ROLE_TITLE_WORDS().end()),
             word_chars);
    for (const Text& ending : lexicon::ROLE_TITLE_SUFFIXES()) {
      if (ending.empty()) continue;
      std::uint64_t h = kSeed;
      for (char32_t c : ending) h = mix(h, role_form(c));
      hashes_.emplace_back(h, kEnding);
      ending_sizes_[std::min(ending.size(), kLongestEnding)] = true;
    }
    build_table();
  }

  // A place and the lists whose pattern may begin there.
  using Place = ListedWordWindows::Place;

  // Appends the places in [from, to) of `text`, ascending, and to `pairs`
  // (when given) the places where a match of a pattern that begins with two
  // name words can begin: such a place is ruled out by the same characters
  // before it as a given name's, so the same walk finds both.
  void find(View text, std::size_t from, std::size_t to, std::vector<Place>& out,
            std::vector<std::uint32_t>* pairs = nullptr) const {
    // No list's word begins after an ASCII letter: a place that follows one
    // is passed over to the end of its run of letters.
    std::size_t at = from;
    while (at > 0 && at < to && is_ascii_letter(text[at - 1])) ++at;
    while (at < to) {
      // The run of ASCII letters from the place: every reading below walks
      // it first, and no place lies within it or right after it.
      std::size_t letters = at;
      while (letters < text.size() && is_ascii_letter(text[letters])) ++letters;
      const char32_t prev = at > 0 ? text[at - 1] : 0;  // none rules out the first place
      const std::uint8_t allowed = prev < 0x80 ? kLists & ~blocked_after_[prev] : kLists;
      if (allowed) {
        // A name pair begins with a capital, "t", "n" or a character beyond
        // ASCII: other places are ruled out before the call.
        if (pairs && (allowed & kGiven) && may_begin_pair(text[at]) && name_pair_may_begin(text, at, letters))
          pairs->push_back(static_cast<std::uint32_t>(at));
        std::uint8_t lists = may_begin(text, at, allowed, letters);
        if ((allowed & kRole) && !(lists & kRole) && ending_may_begin(text, at, letters)) lists |= kRole;
        if (lists) out.push_back({static_cast<std::uint32_t>(at), lists});
      }
      at = letters + 1;
    }
  }

  // How far before a changed character a place may read it: its word is
  // read for at most this many characters after the place, or (the role
  // ending) along a run of ASCII letters from the place.
  std::size_t reach() const { return longest_ + 1; }
  // Whether reading from a place ends at the character: an ASCII character
  // that is no word character and stands in no listed word (a blank, a
  // comma); a character beyond ASCII is read on over. A place before it
  // never reads past it, so a change after it leaves the place as it was.
  bool stops_reading(char32_t c) const { return c < 0x80 && !kAsciiWord[c] && !inner_[c]; }

 private:
  static constexpr std::size_t kLongestEnding = 32;  // role endings are shorter

  void add_list(std::uint8_t list, const std::vector<Text>& words, View not_after) {
    for (char32_t c : not_after) blocked_after_[c] |= list;
    for (const Text& word : words) {
      if (word.empty()) continue;  // the pattern leaves empty words out
      if (stop_at_.size() <= word.size()) stop_at_.resize(word.size() + 1, 0);
      longest_ = std::max(longest_, word.size());
      sizes_[list_index(list)] = std::max(sizes_[list_index(list)], word.size());
      std::uint64_t h = kSeed;
      for (char32_t w : word) {
        const char32_t c = caseless_form(w);
        if (c < 0x80 && !is_word(c)) inner_[c] |= list;
        h = mix(h, c);
      }
      hashes_.emplace_back(h, list);
      // The first two characters, for the quick test of a place.
      const char32_t first = ascii_form(word[0]);
      if (first == 0) continue;
      first_[first] |= list;
      const char32_t second = word.size() > 1 ? ascii_form(word[1]) : 0;
      if (second == 0) short_[first] |= list;  // one character, or a second one beyond ASCII
      else pairs_[first * 128 + second] |= list;
    }
  }

  static std::size_t list_index(std::uint8_t list) { return list == kGiven ? 0 : list == kTitle ? 1 : 2; }

  void build_table() {
    for (std::uint8_t list : {kGiven, kTitle, kRole}) stop_at_[sizes_[list_index(list)]] |= list;
    for (std::uint8_t alive = 1; alive <= kLists; ++alive) {
      first_stop_[alive] = longest_;
      for (std::uint8_t list : {kGiven, kTitle, kRole})
        if (alive & list) first_stop_[alive] = std::min(first_stop_[alive], sizes_[list_index(list)]);
    }
    std::size_t size = 16;
    while (size < hashes_.size() * 3) size *= 2;
    slots_.assign(size, 0);
    mask_ = size - 1;
    for (const auto& [h, bits] : hashes_) {
      for (std::size_t i = slot_of(h);; i = (i + 1) & mask_) {
        if (slots_[i] == 0) {
          slots_[i] = fingerprint(h) << 7 | bits;
          break;
        }
        if (slots_[i] >> 7 == fingerprint(h)) {
          slots_[i] |= bits;
          break;
        }
      }
    }
    hashes_.clear();
    hashes_.shrink_to_fit();
  }

  // The table's bits for a hash: whole words in the low three bits, role
  // endings in the seventh.
  std::uint8_t bits_of(std::uint64_t h) const {
    const std::uint32_t fp = fingerprint(h);
    for (std::size_t i = slot_of(h);; i = (i + 1) & mask_) {
      const std::uint32_t s = slots_[i];
      if (s == 0) return 0;
      if (s >> 7 == fp) return static_cast<std::uint8_t>(s & 127);
    }
  }
  // The hash's high bits: its slot from one part, its fingerprint (25 bits,
  // never all of a slot's value 0 as an entry has a bit set) from another.
  std::size_t slot_of(std::uint64_t h) const { return static_cast<std::size_t>(h >> 20) & mask_; }
  static std::uint32_t fingerprint(std::uint64_t h) { return static_cast<std::uint32_t>(h >> 39); }

  // The lists among `alive` of which a word can begin at `at`. The text
  // from there is read (mapped, or folded beyond ASCII) as long as a word
  // can be: where a word may end (before a character that is no word
  // character, before one beyond ASCII that may or may not be, or at the
  // end) the text read so far is looked up among the words.
  // `letters` ends the run of ASCII letters from `at`.
  std::uint8_t may_begin(View text, std::size_t at, std::uint8_t alive, std::size_t letters) const {
    // Quick test of the first two characters when they are ASCII.
    const char32_t c0 = text[at];
    if (c0 < 0x80) {
      const char32_t m0 = c0 >= U'A' && c0 <= U'Z' ? c0 + 32 : c0;
      alive &= first_[m0];
      if (!alive) return 0;
      if (at + 1 < text.size() && text[at + 1] < 0x80) {
        const char32_t c1 = text[at + 1];
        alive &= short_[m0] | pairs_[m0 * 128 + (c1 >= U'A' && c1 <= U'Z' ? c1 + 32 : c1)];
        if (!alive) return 0;
      }
    }
    std::uint8_t found = 0;
    std::uint64_t h = kSeed;
    // The letters of the run are read alike (their small forms, no list
    // ruled out by them) until a list's longest word is passed.
    const std::size_t plain = std::min(letters, at + first_stop_[alive]);
    for (std::size_t e = at; e < plain; ++e) h = mix(h, text[e] | 32);
    for (std::size_t e = plain;; ++e) {
      if (e == text.size()) return e > at ? found | (alive & bits_of(h)) : found;
      const char32_t t = text[e];
      char32_t c = t < 0x80 ? kAsciiForm[t] : ascii_form(t);
      if (c == 0) {
        c = caseless_form(t);
        if (e > at) {
          found |= alive & bits_of(h);
          alive &= ~found;
        }
      } else if (!kAsciiWord[c]) {
        if (e > at) {
          found |= alive & bits_of(h);
          alive &= ~found;
        }
        alive &= inner_[c];  // a list none of whose words holds it reads no further
      }
      alive &= ~stop_at_[e - at];
      if (!alive) return found;
      h = mix(h, c);
    }
  }

  static bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

  // A capital, two or more small letters and a role ending, then a blank.
  // `letters` ends the run of ASCII letters from `at`. The letters after
  // the capital are small letters of the pattern's class (beyond ASCII:
  // umlauts, sharp s and accented vowels) or letters the ending takes
  // ignoring case, so the word runs as long as such letters do and must
  // then meet a blank; the ending is looked up by the hash of the word's
  // last letters read ignoring case.
  bool ending_may_begin(View text, std::size_t at, std::size_t letters) const {
    const char32_t first = text[at];
    bool wide;  // a letter beyond ASCII in the word
    if (first >= 0x80) {
      if (!is_wide_capital(first)) return false;
      wide = true;
    } else {
      if (first < U'A' || first > U'Z') return false;
      wide = letters < text.size() && text[letters] >= 0x80;
    }
    std::size_t e = first >= 0x80 ? at + 1 : letters;
    if (wide) {
      while (e < text.size() && in_role_word(text[e])) ++e;
      // White space beyond ASCII after the word is left to the pattern.
      if (e < text.size() && text[e] >= 0x80) return true;
    }
    // The word must be followed by a blank: white space, but no line feed.
    if (e == text.size() || text[e] > U' ' || text[e] == U'\n') return false;
    const std::size_t size = e - at;
    for (std::size_t n = 1; n < kLongestEnding && n + 3 <= size; ++n) {
      if (!ending_sizes_[n]) continue;
      std::uint64_t h = kSeed;
      if (wide) {
        for (std::size_t i = e - n; i < e; ++i) h = mix(h, role_form(text[i]));
      } else {
        for (std::size_t i = e - n; i < e; ++i) h = mix(h, kAsciiForm[text[i]]);  // ASCII letters
      }
      if (bits_of(h) & kEnding) return true;
    }
    return false;
  }

 public:
  // The capitals beyond ASCII of the role pattern's class for the first
  // letter of a word with a role ending (matched with case kept).
  static bool is_wide_capital(char32_t c) {
    switch (c) {
      case U'Ä': case U'Ö': case U'Ü': case U'À': case U'Â': case U'É': case U'È': case U'Ê': case U'Ë':
      case U'Î': case U'Ï': case U'Ô': case U'Ù': case U'Û': case U'Ç': case U'Œ': case U'Á': case U'Í':
      case U'Ó': case U'Ú': case U'Ñ':
        return true;
      default:
        return false;
    }
  }
  // A letter that may stand after the capital of a word with a role
  // ending: an ASCII letter, a small letter of the pattern's class beyond
  // ASCII, or a caseless partner of a letter of an ending (the capital
  // umlauts, the Kelvin sign, the long s, the dotted and dotless i).
  static bool in_role_word(char32_t c) {
    if (c < 0x80) return is_ascii_letter(c);
    switch (c) {
      case U'ä': case U'ö': case U'ü': case U'ß': case U'à': case U'â': case U'é': case U'è': case U'ê':
      case U'ë': case U'î': case U'ï': case U'ô': case U'ù': case U'û': case U'ç': case U'œ': case U'á':
      case U'í': case U'ó': case U'ú': case U'ñ': case U'Ä': case U'Ö': case U'Ü': case 0x212A: case 0x017F:
      case 0x0130: case 0x0131:
        return true;
      default:
        return false;
    }
  }

 private:
  // The form of a letter of a role word, the same for every letter an
  // ending's letter matches ignoring case: the small form of an ASCII
  // letter or umlaut, the ASCII letter of the Kelvin sign, the long s and
  // the dotted and dotless i, any other character itself.
  static char32_t role_form(char32_t c) {
    if (c < 0x80) return kAsciiForm[c];
    if (c == U'Ä' || c == U'Ö' || c == U'Ü') return c + 32;
    const char32_t a = ascii_form(c);
    return a ? a : c;
  }

  static constexpr std::uint64_t kSeed = 0xcbf29ce484222325ull;  // FNV-1a
  static std::uint64_t mix(std::uint64_t h, char32_t c) { return ((h ^ c) * 0x100000001b3ull) | 1; }

  // The form a character is read in, the same for every character it
  // matches ignoring case: the ASCII form where it has one, else its
  // simple case folding.
  static char32_t caseless_form(char32_t c) {
    const char32_t a = ascii_form(c);
    return a ? a : static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
  }

  static bool is_word(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_';
  }
  // The ASCII character (small for a letter) a character matches in ASCII
  // text, ignoring case; 0 when it matches no ASCII character.
  static char32_t ascii_form(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c < 0x80) return c;
    if (c == 0x212A) return U'k';
    if (c == 0x017F) return U's';
    if (c == 0x0130 || c == 0x0131) return U'i';
    return 0;
  }

  std::vector<std::pair<std::uint64_t, std::uint8_t>> hashes_;  // while building
  std::vector<std::uint32_t> slots_;  // fingerprint and bits; 0 marks a free slot
  std::size_t mask_ = 0;
  std::array<std::uint8_t, 128> blocked_after_{};  // lists ruled out right after the character
  std::array<std::uint8_t, 128> inner_{};  // lists whose words hold the character (no word character)
  std::array<std::uint8_t, 128> first_{};  // lists with words of that first character (mapped)
  std::array<std::uint8_t, 128> short_{};  // ... of words without a mapped second character
  std::array<std::uint8_t, 128 * 128> pairs_{};  // lists with words of that first and second character (mapped)
  std::vector<std::uint8_t> stop_at_;      // lists whose longest word has that many characters
  std::array<std::size_t, kLists + 1> first_stop_{};  // for a set of lists: the shortest of their longest words
  std::array<std::size_t, 3> sizes_{};     // the longest word of each list
  std::size_t longest_ = 0;
  std::bitset<kLongestEnding + 1> ending_sizes_;  // the lengths of the role endings
};

const ListedWords& listed_words() {
  static const ListedWords words;
  return words;
}

// The list of a pattern that begins with a listed word; 0 for another.
std::uint8_t list_of(std::string_view pattern_name) {
  if (pattern_name == "GAZETTEER_NAME") return ListedWords::kGiven;
  if (pattern_name == "PERSON_TITLED") return ListedWords::kTitle;
  if (pattern_name == "ROLE_TITLED_NAME") return ListedWords::kRole;
  return 0;
}

// The places the last name prescan of this thread found, with the text it
// found them in: the step table that follows usually starts from the same
// text. Only texts up to this size are kept (a longer one costs the copy
// more than finding its places again saves).
constexpr std::size_t kHandOverLimit = 64 * 1024;
struct HandOver {
  Text text;
  std::vector<ListedWordWindows::Place> places;
  bool valid = false;
};
HandOver& handed_over() {
  thread_local HandOver h;
  return h;
}

bool matched(const core::Match& m, int g) { return m.matched(g) && !m.group(g).empty(); }

Text without_last_word(View s) {
  const Text t = core::rstrip(s);
  std::size_t i = t.size();
  while (i > 0 && !core::is_space(t[i - 1])) --i;
  return core::rstrip(View(t).substr(0, i));
}

// The text from `pos` up to the end of the first word after it: all that
// the genitive test reads of the text after a name. Handing it the whole
// rest of the text would make every match cost the length of the text.
View next_word_window(View text, std::size_t pos) {
  std::size_t i = std::min(pos, text.size());
  while (i < text.size() && core::is_space(text[i])) ++i;
  while (i < text.size() && !core::is_space(text[i])) ++i;
  return text.substr(std::min(pos, text.size()), i - std::min(pos, text.size()));
}

Text last_word(View s) {
  const auto words = core::split(s);
  return words.empty() ? Text() : words.back();
}

// The Turkish fold keys of the words of a text (a word: a run without white
// space, of which only the letters count).
void add_fold_keys(View text, std::unordered_set<Text>& keys) {
  // No ASCII character above the blank is white space: most characters
  // need no look-up.
  auto blank = [](char32_t c) { return (c <= U' ' || c >= 0x80) && core::is_space(c); };
  Text word, key;
  keys.reserve(keys.size() + text.size() / 6);  // about one word in six characters
  std::size_t i = 0;
  while (i < text.size()) {
    word.clear();
    for (; i < text.size() && !blank(text[i]); ++i)
      if (core::is_alpha(text[i])) word += text[i];
    if (!word.empty()) {
      lexicon::fold_key_into(word, key);
      keys.insert(key);  // copied only when new
    }
    while (i < text.size() && blank(text[i])) ++i;
  }
}

// The fold keys of the words of every real value of a case, counted, kept
// by the session's real_to_fake map (see session/indexed_map.h): a new
// persona must not carry a word of a real value, and asking every value for
// every new name would cost what the case holds.
class RealWordKeys : public session::KeyIndex<Text> {
 public:
  explicit RealWordKeys(const session::IndexedMap<Text, Text>& real_to_fake) {
    for (const auto& [real, _] : real_to_fake) added(real);
  }
  void added(const Text& real) override { apply(real, +1); }
  void removed(const Text& real) override { apply(real, -1); }
  bool has(const Text& key) const { return counts_.count(key) > 0; }

 private:
  void apply(const Text& real, int delta) {
    std::unordered_set<Text> keys;
    add_fold_keys(real, keys);
    for (const Text& k : keys) {
      auto& n = counts_[k];
      n += delta;
      if (n <= 0) counts_.erase(k);
    }
  }
  std::unordered_map<Text, long> counts_;
};

// What the assignment reads of a persona: its names and the fold keys of
// first name and surname.
struct PersonaNames {
  Text first, last, second_last;
  Text first_key, last_key;
};

// The names of personas::persona_at(index, female, country, space), kept per
// thread: the persona at an index never changes, and every new case hands
// out the same first indices again, so building the persona (and folding its
// names) each time would repeat the same work for every letter. Bounded; the
// table is emptied when it grows past its size.
const PersonaNames& persona_names(std::int64_t index, bool female, const std::string& country, int space) {
  struct Key {
    std::int64_t index;
    bool female;
    int space;
    std::string country;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      std::size_t h = std::hash<std::int64_t>()(k.index);
      h = h * 31 + std::hash<std::string>()(k.country);
      return (h * 31 + static_cast<std::size_t>(k.space)) * 2 + (k.female ? 1 : 0);
    }
  };
  constexpr std::size_t kMaxEntries = 4096;
  thread_local std::unordered_map<Key, PersonaNames, KeyHash> known;
  Key key{index, female, space, country};
  if (auto it = known.find(key); it != known.end()) return it->second;
  const countries::Persona p = personas::persona_at(index, female, country, space);
  PersonaNames names{core::to_u32(p.first_name), core::to_u32(p.last_name), core::to_u32(p.second_last_name), {}, {}};
  names.first_key = lexicon::fold_key(names.first);
  names.last_key = lexicon::fold_key(names.last);
  if (known.size() >= kMaxEntries) known.clear();
  return known.emplace(std::move(key), std::move(names)).first->second;
}

class Prescan {
 public:
  Prescan(Session& s, View text) : s_(s), text_(text), country_(country_of(s)) {}

  // The matches of a family over the text, as the pattern's finditer gives
  // them, each handed to `f` as it is found; none when its pattern is
  // unavailable. The first search checks the text, the later ones read it
  // as checked.
  template <class F>
  void for_each_match(Family which, F&& f) {
    const Families& fam = families();
    const auto& re = fam.steps[which].pattern;
    if (!re) return;
    const StepPrefilter& pre = STEP_PREFILTER();
    const std::size_t row = fam.rows[which];
    const bool has_row = row < PIPELINE_SORTED().size();
    if (has_row && !facts_) facts_ = pre.scan(text_);
    if (has_row && !pre.may_match(row, *facts_)) return;
    const std::function<bool(const core::Match&)> each = [&f](const core::Match& m) {
      f(m);
      return true;
    };
    const core::TextCheck check = text_checked_ ? core::TextCheck::checked : core::TextCheck::scan;
    text_checked_ = true;
    // The name-pair windows are far narrower than those of the first
    // characters (any capital, "t" and "n"), so they are asked first.
    if ((has_row && pre.windows(row, *facts_, text_.size(), windows_)) ||
        listed_.name_pairs(fam.steps[which].pattern_name, text_, windows_)) {
      re->for_each_in(text_, windows_, each, check);
    } else if (const auto* first = has_row ? pre.first_windows(row, *facts_, text_) : nullptr) {
      re->for_each_in(text_, *first, each, check);
    } else if (listed_.windows(fam.steps[which].pattern_name, text_, windows_)) {
      re->for_each_in(text_, windows_, each, check);
    } else {
      for (const core::Match& m : re->finditer(text_)) f(m);
    }
  }

  void run() {
    titled();
    marked();
    role_titled();
    if (lexicon::active_country() == "ES") es_double();
    full_names();
    gazetteer();
    if (country_ == "TR") turkish();
    listed_.hand_over(text_);
  }

  // ---- assignment -------------------------------------------------------------
  // `female_context`: the words before the name make it a woman's ("seine
  // Tochter Annika Sievers"), as the name handlers read them.
  void assign(View name, bool female_context = false) {
    const Text core_name = core::strip(_extract_name_core(name));
    if (core_name.empty() || s_.persona_map.count(core_name)) return;
    const bool female = female_context || _looks_female(name);
    if (country_ == "TR") {
      assign_tr(core_name, female);
      return;
    }
    // A surname with its particle ("Ní Bhriain", "van Dijk") is no given
    // name and surname: it keeps no persona of its own, so that it reads as
    // the surname of the full name it belongs to.
    if (const std::size_t blank = core_name.find(U' ');
        blank != Text::npos && persons::is_surname_particle(View(core_name).substr(0, blank)))
      return;
    // A persona whose first name or surname stands in the text (or in a
    // known real value) would carry a real name into the surrogates; such
    // indices are passed over, as in the Turkish assignment.
    const auto space = static_cast<int>(s_.persona_space_version);
    std::int64_t index = s_.persona_counter;
    const PersonaNames* persona = nullptr;  // valid until the next persona_names call
    for (int i = 0; i < 64; ++i) {
      index = s_.persona_counter + i;
      persona = &persona_names(index, female, country_, space);
      if (!taken(persona->first_key) && !taken(persona->last_key)) break;
    }
    s_.persona_map[core_name] = index;
    s_.persona_counter = index + 1;
    // The words of the core (as core::split gives them), read in place:
    // their number and where the first two lie.
    std::size_t words = 0;
    std::array<std::pair<std::size_t, std::size_t>, 2> first_two{};
    core::for_each_word(core_name, [&](std::size_t start, std::size_t end) {
      if (words < 2) first_two[words] = {start, end};
      ++words;
    });
    if (words == 3 && country_ != "ES") {
      // A surname with a particle ("Aoife Ní Bhriain", "Jan van Dijk"): the
      // particle stands for no surrogate word.
      const View core_view(core_name);
      const View middle = core_view.substr(first_two[1].first, first_two[1].second - first_two[1].first);
      const Text last = last_word(core_view);
      if (persons::is_surname_particle(middle))
        persons::register_person(s_, core_name, persona->first + U" " + family_fake_surname(last, persona->last));
    }
    if (words == 2) {
      const View core_view(core_name);
      const View surname = core_view.substr(first_two[1].first, first_two[1].second - first_two[1].first);
      persons::register_person(s_, core_name, persona->first + U" " + family_fake_surname(surname, persona->last));
    } else if (words == 3 && country_ == "ES") {
      if (!persona->second_last.empty())
        persons::register_person(s_, core_name,
                                 persona->first + U" " + persona->last + U" " + persona->second_last);
      const View core_view(core_name);
      const Text two = Text(core_view.substr(first_two[0].first, first_two[0].second - first_two[0].first)) + U" " +
                       Text(core_view.substr(first_two[1].first, first_two[1].second - first_two[1].first));
      if (!s_.persona_map.count(two)) s_.persona_map[two] = index;
    }
  }

 private:
  // A person whose surname is that of a person registered before belongs to
  // the same family as far as the text tells: the family keeps one
  // surrogate surname ("Holger Sievers" -> "Thomas Schmidt", then "Annika
  // Sievers" -> "Anna Schmidt"), so a mention by the surname alone reads
  // the same whichever member is meant. Otherwise the persona's own.
  Text family_fake_surname(View real_surname, const Text& own) const {
    for (const auto& [key, entry] : s_.person_index) {
      if (entry.real_parts.empty() || entry.real_parts.size() != entry.fake_parts.size()) continue;
      if (entry.real_parts.back() == real_surname && !entry.fake_parts.back().empty()) return entry.fake_parts.back();
    }
    return own;
  }

  // Is the fold key that of a word of the text or of a mapped real value?
  bool taken(const Text& key) {
    return text_has_key(key) || (!extra_keys_.empty() && extra_keys_.count(key)) || real_value_has_key(key);
  }

  // An empty map holds no word: its index is left unbuilt then, as every
  // value the call goes on to map would otherwise pay for keeping it; the
  // next call that needs it builds it from the values then mapped.
  bool real_value_has_key(const Text& key) const {
    return !s_.real_to_fake.empty() && s_.real_to_fake.index<RealWordKeys>().has(key);
  }

  // The words of the text (as add_fold_keys reads them) grouped by their
  // first letter: a-z for an ASCII letter in either case, one group for
  // every other letter. Case folding maps each character on its own, and an
  // ASCII letter to its small form, so a word whose first letter is ASCII
  // can only fold to a key beginning with that small letter; a word
  // beginning with another letter may fold to a key beginning with anything.
  // A key is compared only with the words of the groups it can be found in,
  // each folded as it is compared: a case asks for a few keys, so folding
  // every word into a set would cost more than the look-ups. The words lie
  // in one vector in the order of the text, each group chained from its
  // last word back to its first. Most words of a group differ from the key
  // in their second letter or are too short for it, which an ASCII word
  // tells without being read.
  static constexpr std::size_t kOtherLetters = 26;
  static constexpr std::uint32_t kNoWord = UINT32_MAX;
  struct Word {
    std::uint32_t start, size;
    std::uint32_t before;  // the group's word before this one, or kNoWord
    std::int32_t key;      // beyond ASCII: its key in word_keys_ once folded, else -1
    bool ascii;  // no character beyond ASCII: the key is the small form of its letters
    // In an ASCII word whose first letter is followed by a letter: that
    // letter's small form, the key's second character; else 0.
    char second;
  };

  // An ASCII word whose key cannot be `key`: its key has no more characters
  // than the word, and a known second letter must be the key's.
  static bool ascii_word_rules_out(const Word& w, const Text& key) {
    if (!w.ascii) return false;
    if (key.size() > w.size) return true;
    return w.second != 0 && (key.size() < 2 || key[1] != static_cast<char32_t>(w.second));
  }

  bool text_has_key(const Text& key) {
    if (!words_grouped_) group_words();
    const auto in_group = [&](std::size_t g) {
      for (std::uint32_t k = group_last_[g]; k != kNoWord; k = words_[k].before) {
        Word& w = words_[k];
        if (!ascii_word_rules_out(w, key) && folds_to(w, key)) return true;
      }
      return false;
    };
    if (!key.empty() && key[0] >= U'a' && key[0] <= U'z')
      return in_group(static_cast<std::size_t>(key[0] - U'a')) || in_group(kOtherLetters);
    for (std::size_t g = 0; g <= kOtherLetters; ++g)
      if (in_group(g)) return true;
    return false;
  }

  // Does the word's fold key (that of its letters) equal `key`? A word
  // beyond ASCII is folded once, when first compared.
  bool folds_to(Word& w, const Text& key) {
    const View word = text_.substr(w.start, w.size);
    if (w.ascii) {
      // The key of ASCII letters is their small form (as fold_key_into
      // makes it), compared letter by letter until the first difference.
      std::size_t k = 0;
      for (char32_t c : word) {
        if (!core::is_alpha(c)) continue;
        if (k == key.size() || key[k] != (c >= U'A' && c <= U'Z' ? c + 32 : c)) return false;
        ++k;
      }
      return k == key.size();
    }
    if (w.key < 0) {
      letters_.clear();
      for (char32_t c : word)
        if (core::is_alpha(c)) letters_ += c;
      w.key = static_cast<std::int32_t>(word_keys_.size());
      lexicon::fold_key_into(letters_, word_keys_.emplace_back());
    }
    return word_keys_[static_cast<std::size_t>(w.key)] == key;
  }

  void group_words() {
    words_grouped_ = true;
    group_last_.fill(kNoWord);
    const std::size_t n = text_.size();
    words_.reserve(n / 6 + 8);  // about one word in six characters
    std::size_t i = 0;
    while (i < n) {
      const char32_t c0 = text_[i];
      if (core::is_space(c0)) {
        ++i;
        continue;
      }
      const std::size_t start = i;
      char32_t first = 0;
      bool ascii = true;
      // Up to the first letter (most words begin with an ASCII one), then
      // on to the next white space: no ASCII character above the blank is
      // white space, so most characters of the rest of the word are passed
      // over by one test.
      if (c0 < 0x80 && core::is_alpha(c0)) {
        first = c0;
        ++i;
      } else {
        for (; i < n; ++i) {
          const char32_t c = text_[i];
          if ((c <= U' ' || c >= 0x80) && core::is_space(c)) break;
          if (c >= 0x80) ascii = false;
          if (core::is_alpha(c)) {
            first = c;
            ++i;
            break;
          }
        }
      }
      const std::size_t after_first = i;
      for (; i < n; ++i) {
        const char32_t c = text_[i];
        if (c > U' ' && c < 0x80) continue;
        if (core::is_space(c)) break;
        if (c >= 0x80) ascii = false;
      }
      if (!first) continue;
      const std::size_t g = first < 0x80 ? (first | 32) - U'a' : kOtherLetters;
      char second = 0;
      if (ascii && after_first < i && core::is_alpha(text_[after_first]))
        second = static_cast<char>(text_[after_first] | 32);
      words_.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(i - start), group_last_[g], -1,
                        ascii, second});
      group_last_[g] = static_cast<std::uint32_t>(words_.size() - 1);
    }
  }

  // ---- Turkish assignment -------------------------------------------------------
  void assign_tr(const Text& core_name, bool female) {
    std::unordered_set<Text> other_personas;  // names of the personas of the other kind
    const bool dbl = lexicon::tr_has_double_given(core_name);
    const auto space = static_cast<int>(s_.persona_space_version);
    auto names_of = [](const countries::Persona& p) {
      std::vector<Text> out = {core::to_u32(p.first_name), core::to_u32(p.second_first_name), core::to_u32(p.last_name)};
      out.erase(std::remove(out.begin(), out.end(), Text()), out.end());
      return out;
    };
    for (const auto& [key, idx] : s_.persona_map) {
      const bool other_dbl = idx >= personas::TR_DOUBLE_GIVEN_BASE;
      if (other_dbl == dbl) continue;
      for (const auto& n : names_of(personas::persona_at(idx, _looks_female(key), "TR", space)))
        other_personas.insert(lexicon::fold_key(n));
    }
    const std::int64_t offset = dbl ? personas::TR_DOUBLE_GIVEN_BASE : 0;
    std::int64_t chosen = s_.persona_counter;
    countries::Persona persona;
    for (int i = 0; i < 64; ++i) {
      chosen = s_.persona_counter + i;
      persona = personas::persona_at(chosen + offset, female, "TR", space);
      const auto names = names_of(persona);
      if (std::none_of(names.begin(), names.end(), [&](const Text& n) {
            const Text key = lexicon::fold_key(n);
            return other_personas.count(key) || taken(key);
          }))
        break;
    }
    s_.persona_map[core_name] = chosen + offset;
    s_.persona_counter = chosen + 1;
    const auto words = core::split(core_name);
    Text fake;
    if (dbl) {
      fake = core::to_u32(persona.first_name + " " + persona.second_first_name + " " + persona.last_name);
    } else if (words.size() == 2) {
      fake = core::to_u32(persona.first_name + " " + persona.last_name);
    } else {
      return;
    }
    std::size_t letters = 0;
    bool caps = true;
    for (char32_t c : core_name)
      if (core::is_alpha(c)) {
        ++letters;
        caps &= core::is_upper_char(c);
      }
    if (letters >= 2 && caps) fake = lexicon::tr_upper(fake);
    persons::register_person(s_, core_name, fake);
  }

  // ---- families ---------------------------------------------------------------------
  void titled() {
    // A match seen before with the same text after it gives the same value,
    // and assigning a value twice changes nothing: letters and forms repeat
    // the same titled names many times.
    std::unordered_set<Text> seen;
    for_each_match(kTitled, [&](const core::Match& m) {
      Text whole = m.str();
      if (auto key = repeat_key(whole, m.end())) {
        if (!seen.insert(*key).second) return;
      }
      if (lexicon::active_country() == "TR" && tr_title_fragment_tail(whole)) return;
      if (is_caps_titled_match(whole)) {
        auto head = caps_titled_head(whole);
        if (!head || head->empty()) return;
        const Text value = normalize_titled_match(*head).second;
        if (!value.empty() && !_is_title_only_value(value)) assign(value);
        return;
      }
      if (firma_stub_suffix_claims_trailing_token(text_, whole, m.end())) {
        whole = without_last_word(whole);
      } else {
        const Text last = last_word(whole);
        if (!last.empty() && is_all_caps(last) && (caps_token_blocked(last) || patterns::is_caps_abbreviation(last))) {
          auto head = titled_zweig0_head(whole);
          if (!head || head->empty()) return;
          whole = *head;
        }
      }
      if (whole.empty()) return;
      auto [trimmed, dropped] = resolve_titled_span(whole, text_, m.start());
      // Role words after the titles are no name ("Herr Kollege Petersen"):
      // the name handlers replace the name after them alone, so the person
      // is the one that name gives.
      const auto role = _titled_role_split(trimmed);
      if (role) trimmed = core::strip(role->second);
      Text value = normalize_titled_match(trimmed).second;
      if (value.empty() || _is_title_only_value(value)) return;
      if (role && persons::resolve(s_, _extract_name_core(value), false)) return;
      if (_genitive_name_context(value, dropped + Text(next_word_window(text_, m.end())))) value.pop_back();
      assign(value);
    });
  }

  void marked() {
    for_each_match(kMarked, [&](const core::Match& m) {
      if (matched(m, 1)) assign(core::strip(m.group(1)));
    });
  }

  void role_titled() {
    for_each_match(kRoleTitled, [&](const core::Match& m) {
      if (!matched(m, 2) || !lexicon::is_role_title(m.group(1))) return;
      const auto words = core::split(m.group(2));
      if (words.empty() || stop_or_non_name(words[0])) return;
      if (words.size() == 2 && !stop_or_non_name(words[1]))
        assign(words[0] + U" " + words[1]);
      else
        assign(words[0]);
    });
  }

  void es_double() {
    for_each_match(kEsDouble, [&](const core::Match& m) {
      if (!matched(m, 2) || !matched(m, 3)) return;
      const Text given(m.group(2)), first_sur(m.group(3));
      const Text second_sur = matched(m, 4) ? Text(m.group(4)) : Text();
      const bool evidence = lexicon::is_known_first_name(given);
      if (_surname_blocked(_split_particle_surname(first_sur).second, evidence)) return;
      if (!second_sur.empty() && _surname_blocked(_split_particle_surname(second_sur).second, evidence)) return;
      if (_blocked_as_name(given) || lexicon::STOPWORDS_ES().count(core::lower(given))) return;
      const Text three = given + U" " + first_sur + (second_sur.empty() ? U"" : U" " + second_sur);
      std::int64_t index;
      if (auto it = s_.persona_map.find(three); it != s_.persona_map.end()) {
        index = it->second;
      } else {
        index = s_.persona_counter++;
        s_.persona_map[three] = index;
      }
      const Text title = matched(m, 1) ? Text(m.group(1)) : Text();
      const bool female = _looks_female(title + U" " + given);
      const auto persona =
          personas::persona_at(index, female, "ES", static_cast<int>(s_.persona_space_version));
      if (!second_sur.empty() && !persona.second_last_name.empty())
        persons::register_person(
            s_, three,
            core::to_u32(persona.first_name + " " + persona.last_name + " " + persona.second_last_name));
      const Text two = given + U" " + first_sur;
      if (!s_.persona_map.count(two)) s_.persona_map[two] = index;
    });
  }

  void full_names() {
    const bool es = lexicon::active_country() == "ES", tr = lexicon::active_country() == "TR";
    for_each_match(kFullName, [&](const core::Match& m) {
      if (!matched(m, 1) || !matched(m, 3)) return;
      const Text given(m.group(1));
      // A given name that is no name rules the match out whatever the surname
      // reads: asked first, as most matches end here.
      if (_blocked_as_name(given) || _is_compass_word(given)) return;
      Text surname(m.group(3));
      if (_genitive_name_context(given + U" " + surname, next_word_window(text_, m.end()))) surname.pop_back();
      const Text final_word = _split_particle_surname(surname).second;
      const bool known = lexicon::is_known_first_name(given);
      if (_surname_blocked(final_word, known)) return;
      if (persons::genitive_base(given) && !known) return;
      if (es && lexicon::STOPWORDS_ES().count(core::lower(given))) return;
      if (tr && (lexicon::is_tr_stopword(given) || lexicon::is_tr_role_title(given))) return;
      if (persons::resolve(s_, given + U" " + final_word)) return;
      if (core::split(surname).size() == 1 && lexicon::is_abbreviation_use(surname, text_, m.end(3))) return;
      assign(given + U" " + surname, _female_context(text_, m.start(), given + U" " + surname));
    });
  }

  void gazetteer() {
    for_each_match(kGazetteer, [&](const core::Match& m) {
      if (!matched(m, 1)) return;
      const Text given(m.group(1));
      if (lexicon::STOPWORDS().count(given) || lexicon::tr_ascii_out_of_scope(given)) return;
      std::optional<Text> surname;
      if (matched(m, 2)) {
        surname = core::collapse_whitespace(m.group(2));
        if (core::split(*surname).size() == 1 &&
            _genitive_name_context(given + U" " + *surname, next_word_window(text_, m.end())))
          surname->pop_back();
      }
      if (auto binds = caps_gazetteer_binds_surname(given, surname ? std::optional<View>(*surname) : std::nullopt)) {
        assign(*binds ? given + U" " + *surname : given);
        return;
      }
      if (surname && surname->find(U' ') != Text::npos) {
        const std::string verdict = _particle_surname_ok(given, _split_particle_surname(*surname).second);
        if (verdict != "ok" && verdict != "flagged") surname.reset();
      }
      if (surname && !surname->empty() && core::is_lower_char(surname->front()) && lexicon::looks_like_verb_form(*surname))
        surname.reset();
      if (surname) surname = tr_prescan_last(given, *surname);
      if (!surname && lexicon::is_abbreviation_use(given, text_, m.end(1))) return;
      if (surname && !stop_or_non_name(*surname))
        assign(given + U" " + *surname);
      else
        assign(given);
    });
  }

  void turkish() {
    {
      for_each_match(kTrDoubleGiven, [&](const core::Match& m) {
        const auto words = core::split(m.str());
        if (words.size() != 3) return;
        const Text three = words[0] + U" " + words[1] + U" " + words[2];
        if (!lexicon::tr_has_double_given(three) || _blocked_as_name(words[2])) return;
        if ((lexicon::is_tr_ambiguous_first_name(words[0]) || lexicon::is_tr_ambiguous_first_name(words[1])) &&
            !lexicon::is_tr_surname(words[2]))
          return;
        assign(three);
      });
    }
    {
      for_each_match(kTrGazetteer, [&](const core::Match& m) {
        const Text given = matched(m, 1) ? Text(m.group(1)) : Text();
        if (given.empty() || lexicon::is_tr_ambiguous_first_name(given) || lexicon::is_tr_stopword(given) ||
            lexicon::is_tr_role_title(given))
          return;
        std::optional<Text> surname;
        if (matched(m, 2)) surname = tr_prescan_last(given, Text(m.group(2)));
        if (surname && (lexicon::STOPWORDS().count(*surname) || lexicon::is_tr_stopword(*surname))) surname.reset();
        assign(surname ? given + U" " + *surname : given);
      });
    }
    {
      for_each_match(kTrNoApostrophe, [&](const core::Match& m) {
        if (!matched(m, 1)) return;
        const auto readings = lexicon::split_noapo(
            m.group(1), [](std::u32string_view stem) { return lexicon::is_tr_first_name(stem); });
        if (readings.empty()) return;
        const std::size_t after = m.end(1);
        if (after < text_.size() && lexicon::is_apostrophe(text_[after])) return;
        const Text stem = readings.front().stem;
        extra_keys_.insert(lexicon::fold_key(stem));
        assign(stem);
      });
    }
  }

  // What the titled-name checks read of a match: its text and the text after
  // it up to the first word beyond its first white space (at least 96
  // characters, as the company-stub check reads 80 from the last word on).
  // Absent when that context runs into a white-space run longer than the
  // window, so a key never stands for two different contexts.
  std::optional<Text> repeat_key(const Text& whole, std::size_t end) const {
    const View after = text_.substr(std::min(end, text_.size()));
    const std::size_t n = std::max<std::size_t>(96, next_word_window(text_, end).size());
    const View window = after.substr(0, n);
    if (window.size() == after.size()) return whole + U'\0' + Text(window);
    if (std::all_of(window.begin(), window.end(), [](char32_t c) { return core::is_space(c); })) return std::nullopt;
    return whole + U'\0' + Text(window);
  }

  // The Turkish surname rule; outside a Turkish case the surname stays.
  std::optional<Text> tr_prescan_last(const Text& given, const Text& surname) const {
    if (country_ != "TR") return surname;
    if (lexicon::TR_POST_HONORIFICS().count(lexicon::fold_key(surname))) return std::nullopt;
    if (surname.find(U' ') != Text::npos || core::is_upper_char(surname.front()) ||
        (!given.empty() && !core::is_upper_char(given.front())) || lexicon::is_tr_surname(surname))
      return surname;
    return std::nullopt;
  }

  static bool stop_or_non_name(const Text& w) {
    return lexicon::STOPWORDS().count(w) || lexicon::looks_like_non_name(w);
  }

  Session& s_;
  View text_;
  std::string country_;
  std::unordered_set<Text> extra_keys_;  // keys taken besides the words of the text (Turkish stems)
  bool words_grouped_ = false;
  std::vector<Word> words_;  // in the order of the text
  std::array<std::uint32_t, kOtherLetters + 1> group_last_{};  // the last word of each group, or kNoWord
  std::vector<Text> word_keys_;  // fold keys of the words beyond ASCII compared so far
  Text letters_;                 // buffer of folds_to
  std::optional<StepPrefilter::Facts> facts_;  // of text_, on first use
  bool text_checked_ = false;                  // by the first search
  std::vector<std::pair<std::size_t, std::size_t>> windows_;
  ListedWordWindows listed_{true};  // of text_, on first use, with the name pairs
};

}  // namespace

bool has_name_pair_windows(std::string_view pattern_name) {
  return pattern_name == "FULL_NAME" || pattern_name == "GIVEN2_PARTICLE_NAME";
}

bool name_pair_windows(std::string_view pattern_name, std::u32string_view text,
                       std::vector<std::pair<std::size_t, std::size_t>>& out) {
  if (!has_name_pair_windows(pattern_name)) return false;
  out.clear();
  // A word character or "[" before a place rules it out (the patterns'
  // look-behind); a character beyond ASCII before it is left to the pattern.
  // So only the first character of a run of such ASCII characters can be a
  // place, and the rest of the run (with the character after it) is passed
  // over in a loop of its own.
  static constexpr std::array<bool, 128> kBlocks = [] {
    std::array<bool, 128> t = kAsciiWord;
    t[U'['] = true;
    return t;
  }();
  const std::size_t n = text.size();
  const auto keep = [&](std::size_t at) {
    if (!out.empty() && out.back().second == at) ++out.back().second;
    else out.emplace_back(at, at + 1);
  };
  for (std::size_t at = 0; at < n; ++at) {
    const char32_t c = text[at];
    if (c >= 0x80) {
      if (name_pair_may_begin(text, at)) keep(at);
      continue;
    }
    if (!kBlocks[c]) continue;
    if (may_begin_pair(c) && name_pair_may_begin(text, at)) keep(at);
    while (at + 1 < n && text[at + 1] < 0x80 && kBlocks[text[at + 1]]) ++at;
    // A character beyond ASCII after the run is no place either; the
    // character after it is read afresh.
    if (at + 1 < n && text[at + 1] >= 0x80) ++at;
  }
  return true;
}

bool has_listed_word_windows(std::string_view pattern_name) {
  return pattern_name == "GAZETTEER_NAME" || pattern_name == "PERSON_TITLED" || pattern_name == "ROLE_TITLED_NAME";
}

bool listed_word_windows(std::string_view pattern_name, std::u32string_view text,
                         std::vector<std::pair<std::size_t, std::size_t>>& out) {
  return ListedWordWindows().windows(pattern_name, text, out);
}

void ListedWordWindows::take_over(std::u32string_view text) {
  HandOver& h = handed_over();
  known_ = h.valid && core::same_text(h.text, text);
  if (known_) places_ = std::move(h.places);
  pairs_known_ = false;
  h.valid = false;
}

void ListedWordWindows::hand_over(std::u32string_view text) const {
  HandOver& h = handed_over();
  h.valid = known_ && text.size() <= kHandOverLimit;
  if (!h.valid) return;
  h.text.assign(text);
  h.places = places_;
}

bool ListedWordWindows::windows(std::string_view pattern_name, std::u32string_view text, Spans& out) {
  const std::uint8_t list = list_of(pattern_name);
  if (!list) return false;
  if (!known_) {
    places_.clear();
    pairs_.clear();
    listed_words().find(text, 0, text.size(), places_, pairs_wanted_ ? &pairs_ : nullptr);
    known_ = true;
    pairs_known_ = pairs_wanted_;
  }
  // Neighbouring places merge into one window.
  out.clear();
  for (const Place& p : places_) {
    if (!(p.lists & list)) continue;
    if (!out.empty() && out.back().second == p.at) ++out.back().second;
    else out.emplace_back(p.at, p.at + 1);
  }
  return true;
}

bool ListedWordWindows::name_pairs(std::string_view pattern_name, std::u32string_view text, Spans& out) const {
  if (!pairs_known_) return name_pair_windows(pattern_name, text, out);
  if (!has_name_pair_windows(pattern_name)) return false;
  out.clear();
  for (const std::uint32_t at : pairs_) {
    if (!out.empty() && out.back().second == at) ++out.back().second;
    else out.emplace_back(at, at + 1);
  }
  return true;
}

void ListedWordWindows::update(std::u32string_view text, const Spans& replaced, const Spans& written) {
  if (!known_ || replaced.empty()) return;
  pairs_known_ = false;
  const ListedWords& words = listed_words();
  std::vector<Place> next;
  next.reserve(places_.size() + 8);
  std::size_t k = 0;         // the next old place
  std::size_t settled = 0;   // new text before this is done
  std::ptrdiff_t shift = 0;  // new position minus old position before the span
  for (std::size_t i = 0; i < replaced.size(); ++i) {
    const auto [old_from, old_to] = replaced[i];
    const auto [from, to] = written[i];
    // A place before the span may read into it: its word reads at most
    // `reach` characters, the role ending a run of ASCII letters.
    std::size_t lo = from > words.reach() ? from - words.reach() : 0;
    std::size_t run = from;
    while (run > 0 && ListedWords::in_role_word(text[run - 1])) --run;
    if (run > 0 && ListedWords::is_wide_capital(text[run - 1])) --run;  // the capital of such a word
    lo = std::max(std::min(lo, run), settled);
    // Nor does a place before a character that ends every reading: the text
    // from the last such character on is enough (usually a blank or a
    // comma just before the span, where the places are looked at again
    // from the span on only).
    for (std::size_t b = from; b > lo; --b)
      if (words.stops_reading(text[b - 1])) {
        lo = b;
        break;
      }
    // The role ending reads on over the whole run of its letters, however
    // long: the run before the span is looked at again all the same.
    lo = std::max(std::min(lo, run), settled);
    // A place after the span reads the character before it.
    const std::size_t hi = std::min(to + 1, text.size());
    for (; k < places_.size() && places_[k].at < old_from && places_[k].at + shift < static_cast<std::ptrdiff_t>(lo); ++k)
      next.push_back({static_cast<std::uint32_t>(places_[k].at + shift), places_[k].lists});
    for (; k < places_.size() && places_[k].at <= old_to; ++k) {
    }
    if (lo < hi) words.find(text, lo, hi, next);
    settled = std::max(settled, hi);
    shift = static_cast<std::ptrdiff_t>(to) - static_cast<std::ptrdiff_t>(old_to);
  }
  for (; k < places_.size(); ++k)
    next.push_back({static_cast<std::uint32_t>(places_[k].at + shift), places_[k].lists});
  places_ = std::move(next);
}

void _prescan_assign(std::u32string_view name, session::Session& session, std::u32string_view text) {
  Prescan(session, text).assign(name);
}

void _prescan_names_language_set(std::u32string_view text, session::Session& session) {
  Prescan(session, text).run();
}

void prescan_names(std::u32string_view text, session::Session& session) {
  core::CallContext context = thread_context();
  context.text_language = lexicon::detect(text, context.country.empty() ? lexicon::active_country() : context.country);
  core::CallScope call(std::move(context));
  Prescan(session, text).run();
}

}  // namespace kestravane::engine
