// The detection pattern library: every regular expression for personal data,
// kept as data (a table of named patterns: name, Python-dialect text, flags)
// and compiled once, on first use, through core::Regex.
//
// A pattern is looked up by its name ("IBAN", "COURT_AZ", "STEUER_ID", ...);
// the step table binds names to detection rows. Fragments (text pieces other
// modules build their own patterns from) and word lists are exported beside
// the compiled patterns. No pattern depends on the active country, the
// profile, the session or user data; country and context decisions are the
// handlers' business.
//
// Families: core personal data (contact data, dates and times, post codes,
// streets and places, amounts, companies, cards, vehicle numbers, the
// calculation test, secrets and technical values), court, register and
// legal-file numbers, German identifiers, and the Austrian, Swiss, EU,
// British, Irish, US, French and Spanish identifiers and addresses. Person
// names (person_patterns.h) and Turkish patterns (patterns_tr.h) live in
// their own modules and join this one table.
//
// Thread-safety: the table, the fragments and the compiled patterns are
// built once (thread-safe static initialisation) and are immutable
// afterwards; a compiled core::Regex may be used from many threads at once.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kestravane/core/regex.h"

namespace kestravane::engine::patterns {

// One row of the pattern table.
struct PatternSource {
  std::string name;     // e.g. "IBAN"
  std::u32string text;  // Python-dialect pattern text
  unsigned flags = core::RE_NONE;
};

// The compiled library. Built from pattern_sources(); a built-in pattern that
// does not compile is a programming error and throws core::InternalError
// naming the pattern when the library is first built.
class PatternLibrary {
 public:
  explicit PatternLibrary(std::vector<PatternSource> sources);
  // Throws std::out_of_range for an unknown name.
  const core::Regex& get(std::string_view name) const;
  std::shared_ptr<const core::Regex> get_ptr(std::string_view name) const;
  bool contains(std::string_view name) const;
  const std::vector<PatternSource>& sources() const { return sources_; }
  std::size_t size() const { return sources_.size(); }

 private:
  std::vector<PatternSource> sources_;
  std::vector<std::shared_ptr<const core::Regex>> compiled_;  // parallel to sources_
  std::unordered_map<std::string, std::size_t> index_;
};

// The table of all patterns of this library, in index order (not compiled).
std::vector<PatternSource> pattern_sources();
// The compiled library, built on first use.
const PatternLibrary& library();
// Shorthand for library().get(name).
const core::Regex& get(std::string_view name);

// ---- Shared building blocks -------------------------------------------------
// Contents of a character class (no brackets): "A-Z" + the Lu letters of
// U+00C0..U+024F, and "a-z" + the Ll letters of the same range.
const std::u32string& NAME_UPPER();
const std::u32string& NAME_LOWER();
// The letters of a Unicode general category in [lo, hi), in code-point order.
std::u32string unicode_letters(std::string_view category, char32_t lo, char32_t hi);
// One name token: optional Irish eclipsis t/n + an upper + lo-1..hi-1 lowers,
// or Mc/Mac/O'/O’ + an upper + 0..hi-1 lowers; then up to max_extra parts of
// "-" + upper + 0..hi-1 lowers.
std::u32string compound_name_token(int lo, int hi, int max_extra = 2);
// A token in capitals: lo..hi of NAME_UPPER and ß, then up to max_extra parts
// of "-" and 1..hi such characters.
std::u32string caps_name_token(int lo, int hi, int max_extra = 2);

// ---- Fragments for other modules --------------------------------------------
const std::u32string& FIRMA_LEGAL_FORM();           // legal forms, in their fixed order
const std::u32string& GEBURTSDATUM_KEYWORDS();      // birth keywords
const std::u32string& GEBURTSDATUM_FILLER();        // optional connecting words
const std::u32string& AMOUNT_CURRENCY_WORDS_CI();   // currency words, any case
const std::u32string& AMOUNT_CURRENCY_SYMBOLS();    // € £ $ ¥ ₺
const std::u32string& AMOUNT_CURRENCY_ISO_CS();     // upper-case codes, case-sensitive
const std::u32string& ISO_COUNTRY_CODE();           // upper-case country codes, one group

// ---- Word lists ---------------------------------------------------------------
const std::vector<std::u32string>& GENERIC_MAILBOXES();    // 56 lower-case local parts
const std::vector<std::u32string>& FIRMA_CTX_STOPWORDS();  // 130 lower-case words
const std::vector<std::u32string>& IE_KNOWN_CITIES();      // 28 Irish towns
// Salutation words that never begin a company name (the title words that
// are salutations, as written).
const std::vector<std::u32string>& COMPANY_SALUTATION_WORDS();

// ---- Calculation test -----------------------------------------------------------
inline constexpr std::size_t MATH_MAX_CHARS = 300;
// A text is a calculation request when it has at most MATH_MAX_CHARS
// characters and both MATH_KEYWORDS and MATH_REQUEST match somewhere in it.
bool is_math_request(std::u32string_view text);

}  // namespace kestravane::engine::patterns
