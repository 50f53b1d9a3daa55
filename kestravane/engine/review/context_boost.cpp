/*
 * Scores one detected value by the words near it: adjust() locates the value in the normalised
 * text, cuts out a lower-cased window around it and searches that for the category's trigger words
 * and for the words of templates and forms. At most one word of each kind counts, so several hits
 * weigh no more than one. The word tables are built on first use and then only read.
 */
#include "kestravane/engine/review/context_boost.h"

#include <algorithm>
#include <cwchar>
#include <map>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::engine::context_boost {
namespace {

using Words = std::vector<std::u32string>;

// The transparent comparator std::less<> lets positive_context() search with a string_view without
// building a std::string.
const std::map<std::string, Words, std::less<>>& POSITIVE_CONTEXT() {
  static const Words bank = {U"konto", U"überweisung", U"bank", U"zahlung", U"account", U"transfer", U"payment"};
  static const Words medical = {U"patient", U"versicherte", U"diagnose", U"befund", U"krankenkasse",
                                U"insured", U"diagnosis", U"finding", U"insurance"};
  static const std::map<std::string, Words, std::less<>> table = {
      {"P",
       {U"mandant", U"mandantin", U"kläger", U"klägerin", U"beklagte", U"zeuge", U"zeugin", U"patient",
        U"patientin", U"herr", U"frau", U"geboren", U"wohnhaft", U"unterzeichnet", U"vollmacht", U"gegner",
        U"gegnerin", U"client", U"plaintiff", U"defendant", U"witness", U"patient", U"born", U"residing",
        U"signed", U"power of attorney"}},
      {"ORT_STREET",
       {U"wohnhaft", U"anschrift", U"adresse", U"straße", U"zustellung", U"residing", U"address", U"street",
        U"delivery"}},
      {"GEBDAT",
       {U"geboren", U"geb.", U"geburtsdatum", U"jahrgang", U"born", U"dob", U"date of birth", U"born on"}},
      {"IBAN", bank},
      {"BIC", bank},
      {"AZ",
       {U"aktenzeichen", U"az", U"geschäftsnummer", U"gericht", U"case number", U"docket", U"court",
        U"reference"}},
      {"PATNR", medical},
      {"VERSNR", medical},
      {"ICD", medical},
  };
  return table;
}

// Whether `word` (not empty) occurs in `text`. The first character is
// looked for with wmemchr (wchar_t holds a code point here), which scans
// far faster than a character loop; about forty words are looked for in
// every window.
bool holds(std::u32string_view text, std::u32string_view word) {
  // The cast below reads code points as wchar_t, so the build must stop on platforms where wchar_t
  // is narrower, such as Windows with its 16-bit type.
  static_assert(sizeof(wchar_t) == sizeof(char32_t));
  // Keeps the unsigned subtraction on the next line from wrapping around.
  if (word.size() > text.size()) return false;
  const std::size_t last = text.size() - word.size();
  const auto* base = reinterpret_cast<const wchar_t*>(text.data());
  const auto first = static_cast<wchar_t>(word.front());
  // `last` is the final start at which the word still fits. For 10 characters and a word of 4 it
  // is 6, so the first scan covers the 7 starts 0 to 6.
  for (std::size_t p = 0; p <= last;) {
    const wchar_t* hit = std::wmemchr(base + p, first, last - p + 1);
    if (!hit) return false;
    p = static_cast<std::size_t>(hit - base);
    if (text.substr(p, word.size()) == word) return true;
    ++p;
  }
  return false;
}

}  // namespace

const std::vector<std::u32string>& positive_context(std::string_view category) {
  // Static, because the function returns a reference that must outlive the call.
  static const Words none;
  const auto& t = POSITIVE_CONTEXT();
  auto it = t.find(category);
  return it == t.end() ? none : it->second;
}

const std::vector<std::u32string>& NEGATIVE_CONTEXT() {
  static const Words words = {U"betreff", U"subject", U"vorlage",  U"template", U"muster",
                              U"beispiel", U"platzhalter", U"seite", U"anlage", U"sample",
                              U"placeholder", U"page", U"attachment", U"exhibit"};
  return words;
}

Adjusted adjust(std::u32string_view value, std::string_view category, std::int64_t position,
                std::u32string_view full_text, double base_confidence, bool text_is_nfc) {
  Adjusted out{base_confidence, ""};
  if (base_confidence >= 1.0 || value.empty() || full_text.empty()) return out;
  std::u32string normalised;
  // `normalised` is declared outside the branch because `text` may be a view into it for the rest
  // of the function.
  if (!text_is_nfc) normalised = core::nfc(full_text);
  const std::u32string_view text = text_is_nfc ? full_text : std::u32string_view(normalised);
  std::size_t start = std::u32string_view::npos;
  // The position is only a hint: it is used when the value really stands there. Otherwise, also
  // for a negative position, the first occurrence in the text is taken, and without one the
  // confidence stays as it was.
  if (position >= 0 && static_cast<std::size_t>(position) < text.size() &&
      text.substr(static_cast<std::size_t>(position), value.size()) == value) {
    start = static_cast<std::size_t>(position);
  } else {
    start = text.find(value);
  }
  if (start == std::u32string_view::npos) return out;
  // Clamped at the start of the text, as the subtraction is unsigned: a value at 40 gives 0, one
  // at 100 gives 40.
  const std::size_t from = start > WINDOW ? start - WINDOW : 0;
  const std::size_t to = std::min(text.size(), start + value.size() + WINDOW);
  // The tables are in lower case, so the window has to be too. It includes the value itself, not
  // just its surroundings.
  const std::u32string window = core::lower(text.substr(from, to - from));

  const std::u32string* positive = nullptr;
  // The first word in table order wins, not the nearest one, and it is the word named in the
  // reason. Near "klägerin" that is "kläger", which comes earlier and is contained in it.
  for (const auto& w : positive_context(category)) {
    if (holds(window, w)) {
      positive = &w;
      break;
    }
  }
  const std::u32string* negative = nullptr;
  for (const auto& w : NEGATIVE_CONTEXT()) {
    if (holds(window, w)) {
      negative = &w;
      break;
    }
  }
  if (!positive && !negative) return out;
  std::vector<std::string> reasons;
  double c = base_confidence;
  if (positive) {
    // The boost and its cap come before the penalty, and the order matters: 0.9 is capped at 0.95
    // and then drops to 0.75 if a template word is also present, while 0.7 goes to 0.85 and then
    // 0.65.
    c = std::min(c + POSITIVE_BOOST, POSITIVE_CAP);
    reasons.push_back("Kontext-Treffer „" + core::to_utf8(*positive) + "“ erhöht die Konfidenz");
  }
  if (negative) {
    c = std::max(c - NEGATIVE_PENALTY, NEGATIVE_FLOOR);
    reasons.push_back("Vorlagen-/Formular-Kontext „" + core::to_utf8(*negative) + "“ senkt die Konfidenz");
  }
  out.confidence = c;
  out.reason = core::join("; ", reasons);
  return out;
}

}  // namespace kestravane::engine::context_boost
