#include "kestravane/engine/restore/plain_restore.h"

#include <algorithm>
#include <unordered_map>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/restore/restore_reworded.h"
#include "kestravane/engine/surrogate/token_mode.h"
#include "kestravane/lexicon/lexicon_context.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;

const core::Regex& bracket_shape() {
  static const auto re = core::Regex::compile(std::u32string_view(UR"~(\[([A-Za-z0-9_]+)-(\d+)\])~"));
  return *re;
}
const core::Regex& token_shape() {
  static const auto re =
      core::Regex::compile(std::u32string_view(UR"~(([A-Z]+(?:_[A-Z]+)*)[_\s\-\u00AD]*(\d{3,}))~"));
  return *re;
}

// Right after an escape of an ASCII sign: a JSON "\u003c" or "\t", a
// percent or quoted-printable "%3C" / "=3C".
constexpr const char32_t* kEscapeBefore = U"(?<=\\\\u00[0-7][0-9A-Fa-f]|\\\\[bfnrt]|%[0-7][0-9A-Fa-f]|=[0-7][0-9A-F])";

Text strip_zeros(std::u32string_view digits) {
  std::size_t i = 0;
  while (i + 1 < digits.size() && digits[i] == U'0') ++i;
  return Text(digits.substr(i));
}

// A surrogate stands as a whole word. An underscore next to it is a space
// as an encoded mail header writes it ("=?UTF-8?Q?Auftrag_A-7719-35593_...?="),
// so it does not glue. One with a digit at an edge may also stand glued to
// letters on that side, as the anonymisation replaces such a value inside a
// timestamp or an encoded mail subject ("2026-01-30T10:02:16",
// "dosyasi_2025/2263_Esas"); it never goes back inside a longer number.
//
// An escape that ends in a letter or digit ("\u003c", "\t", "%3C") may stand
// right before it: the anonymisation writes the text's escapes back around
// the values, so "\u003c" + an address surrogate stays glued.
// `glued_tail`: the value's last word may carry letters glued to it (a case
// ending after the unit word the surrogate shares with its value: "36 bin
// lirayı" for "15 bin lirayı"); they stay as written.
Text whole_word(std::u32string_view literal, bool glued_tail = false) {
  const bool digit_first = !literal.empty() && core::is_digit(literal.front());
  const bool digit_last = !literal.empty() && core::is_digit(literal.back());
  return U"(?:" + Text(digit_first ? U"(?<![0-9])" : U"(?<![^\\W_])") + U"|" + kEscapeBefore + U")" +
         core::regex_escape(literal) +
         (digit_last ? U"(?![0-9])" : glued_tail ? U"(?=[^\\W\\d_]*(?![^\\W_]))" : U"(?![^\\W_])");
}

// A number with a unit word that the surrogate writes as its value does
// ("15 bin lira" and "36 bin lira"): an ending glued to that word is the
// same for both, so the restore keeps it.
bool shares_unit_word(std::u32string_view fake, std::u32string_view real) {
  const auto last_word = [](std::u32string_view v) {
    const std::size_t sp = v.find_last_of(U' ');
    return sp == std::u32string_view::npos ? std::u32string_view() : v.substr(sp + 1);
  };
  const auto has_digit = [](std::u32string_view v) {
    return std::any_of(v.begin(), v.end(), [](char32_t c) { return core::is_digit(c); });
  };
  const std::u32string_view a = last_word(fake), b = last_word(real);
  return !a.empty() && a == b && std::all_of(a.begin(), a.end(), [](char32_t c) { return core::is_alpha(c); }) &&
         has_digit(fake) && has_digit(real);
}

// A person's surrogate may carry a German genitive "s" that the name
// handlers wrote after it ("Thomas Schmidts Anwalt"); the "s" stays in the
// text and the real name goes back before it.
Text whole_word_or_genitive(std::u32string_view literal) {
  return U"(?:(?<![^\\W_])|" + Text(kEscapeBefore) + U")" + core::regex_escape(literal) + U"(?=s?(?![^\\W_]))";
}

bool is_person_value(const session::Session& s, const Text& real) {
  auto it = s.real_categories.find(real);
  return it != s.real_categories.end() && it->second == "P";
}

}  // namespace

std::shared_ptr<const core::Regex> _token_variant_regex(std::u32string_view surrogate) {
  const Text s = core::strip(surrogate);
  if (auto m = bracket_shape().fullmatch(s)) {
    const Text p = U"(?<![A-Za-z0-9])\\[?\\s*(?i:" + core::regex_escape(m->group(1)) + U")\\s*[-_ ]?\\s*0*" +
                   strip_zeros(m->group(2)) + U"\\s*\\]?(?![A-Za-z0-9])";
    return core::Regex::cached(p);
  }
  if (auto m = token_shape().fullmatch(s)) {
    if (!token_mode::is_known_label(core::to_utf8(m->group(1)))) return nullptr;
    const Text p = U"(?<![A-Za-z0-9])(?i:" + core::regex_escape(m->group(1)) + U")[_\\s\\-\\u00AD]*0*" +
                   strip_zeros(m->group(2)) + U"(?!\\d)";
    return core::Regex::cached(p);
  }
  return nullptr;
}

std::vector<Text> _spelling_variants(std::u32string_view surrogate) {
  const Text s(surrogate);
  std::vector<Text> out;
  auto add = [&](Text v) {
    if (v != s && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(std::move(v));
  };
  Text ascii = s;
  for (auto [from, to] : {std::pair<const char32_t*, const char32_t*>{U"ß", U"ss"}, {U"ü", U"ue"}, {U"Ü", U"Ue"},
                          {U"ä", U"ae"}, {U"Ä", U"Ae"}, {U"ö", U"oe"}, {U"Ö", U"Oe"}})
    ascii = core::replace_all(ascii, from, to);
  add(ascii);
  Text uml = s;
  for (auto [from, to] : {std::pair<const char32_t*, const char32_t*>{U"ue", U"ü"}, {U"Ue", U"Ü"}, {U"ae", U"ä"},
                          {U"Ae", U"Ä"}, {U"oe", U"ö"}, {U"Oe", U"Ö"}})
    uml = core::replace_all(uml, from, to);
  add(uml);
  for (auto [a, b] : {std::pair<const char32_t*, const char32_t*>{U"straße", U"strasse"}, {U"Straße", U"Strasse"}}) {
    if (s.find(a) != Text::npos) add(core::replace_all(s, a, b));
    if (s.find(b) != Text::npos) add(core::replace_all(s, b, a));
  }
  return out;
}

Text deanonymize(std::u32string_view text_in, const session::Session* session, bool _tr_endings) {
  if (!session || (session->fake_to_real.empty() && session->retired.empty())) return Text(text_in);
  // Retired first, live entries win over a retired one with the same surrogate.
  std::vector<std::pair<Text, Text>> pairs;
  std::unordered_map<Text, std::size_t> index;
  auto put = [&](const Text& fake, const Text& real) {
    auto it = index.find(fake);
    if (it != index.end()) {
      pairs[it->second].second = real;
      return;
    }
    index.emplace(fake, pairs.size());
    pairs.emplace_back(fake, real);
  };
  for (const auto& [fake, real] : session->retired) put(fake, real);
  for (const auto& [fake, real] : session->fake_to_real) put(fake, real);
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });

  // Restored values are parked behind placeholders so that a shorter
  // surrogate is never found inside a value already put back. The
  // placeholders never collide with characters of the text or of the real
  // values and cannot run out.
  RestorePlaceholders placeholders;
  for (const auto& [fake, real] : pairs) placeholders.reserve_chars_of(real);
  Text text = placeholders.protect(text_in);
  auto park = [&](const Text& real) { return placeholders.park(text, real); };
  const std::string country = session->country.empty() ? lexicon::active_country() : session->country;
  if (_tr_endings && country == "TR") {
    // A surrogate written encoded like its value ("Zeynep &#199;akmak",
    // "Ahmet_Ar=C4=B1kan") goes back whole first: the name step reads names
    // word by word and would take its words apart.
    for (const auto& [fake, real] : pairs) {
      if (fake.find_first_of(U"=%\\&") == Text::npos || text.find(fake) == Text::npos) continue;
      text = core::Regex::cached(whole_word(fake))->sub([&](const core::Match&) { return park(real); }, text);
    }
    text = restore_tr_names(text, *session, placeholders, false);
  }
  for (const auto& [fake, real] : pairs) {
    if (core::strip(fake).empty()) continue;
    if (auto re = _token_variant_regex(fake)) {
      text = re->sub([&](const core::Match&) { return park(real); }, text);
      continue;
    }
    const bool person = is_person_value(*session, real);
    auto try_literal = [&](const Text& literal) {
      if (text.find(literal) == Text::npos) return false;
      auto [out, n] = core::Regex::cached(person ? whole_word_or_genitive(literal)
                                                 : whole_word(literal, shares_unit_word(literal, real)))->subn(
          [&](const core::Match&) { return park(real); }, text);
      text = std::move(out);
      return true;
    };
    // The value as written, else in another spelling; its retyped forms
    // below are looked for either way, since one answer may write a name
    // as given and again in small letters ("Mme Pierre Bernard … mme
    // pierre bernard").
    if (!try_literal(fake))
      for (const auto& v : _spelling_variants(fake))
        if (try_literal(v)) break;
    // A name of two words or more retyped wholly in small letters or in
    // capitals ("jack brown" for "Jack Brown" or "JACK BROWN") is the same
    // name; one word alone in small letters may be an ordinary word.
    if (person && fake.find(U' ') != Text::npos &&
        std::any_of(fake.begin(), fake.end(), [](char32_t c) { return core::is_alpha(c); })) {
      bool cased = false;
      // A form that is itself a surrogate goes back by its own pair.
      for (const Text& v : {core::lower(fake), core::upper(fake)})
        if (v != fake && index.count(v) == 0 && try_literal(v)) cased = true;
      if (cased) continue;
    }
    // An identifier of letters and digits (a number plate, a file or
    // customer number) retyped wholly in small letters or in capitals
    // ("l-ld 4043" for "L-LD 4043") is the same identifier.
    if (std::any_of(fake.begin(), fake.end(), [](char32_t c) { return core::is_digit(c); }) &&
        std::any_of(fake.begin(), fake.end(), [](char32_t c) { return core::is_alpha(c); })) {
      for (const Text& v : {core::lower(fake), core::upper(fake)})
        if (v != fake && try_literal(v)) break;
    }
  }
  return placeholders.resolve(text);
}

}  // namespace kestravane::engine
