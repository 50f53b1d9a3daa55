// Reworded dates, amounts and identifiers in AI answers, and the restore
// placeholders that every restore step shares.
//
// A model rewrites the surrogates it was sent: a date in another format, a
// deadline computed from a surrogate date, an amount in another notation or
// currency word, a total of several surrogate amounts, an IBAN in groups of
// four, a phone number with or without its country code. The steps here
// recognise those forms and map them back to the case's real values. A step
// that recognises a value does not write it at once: it parks the real text
// behind a placeholder so that later steps cannot touch it; the answer
// restore (deep_deanonymize.h) resolves all placeholders at the end.
//
// Wherever one reworded form could stand for more than one real value, a
// step leaves the text unchanged; the plain restore still replaces every
// surrogate that stands verbatim.
//
// The shapes, keys and indexes are shared with the residual-fake search
// (residual_fakes.h).
//
// Thread-safety: all functions are functions of their arguments; they read
// the Session and never write it. Compiled patterns are built once and
// shared read-only. A step that works on a Turkish case switches the
// active country to "TR" for its duration, local to the calling thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kestravane/core/regex.h"
#include "kestravane/session/session.h"

namespace kestravane::engine {

using Text = std::u32string;
using RestorePairs = session::OrderedMap<Text, Text>;

// ---- what every step restores ------------------------------------------------------

// Surrogate -> real value: the retired pairs overlaid by the live ones (on
// the same surrogate the live pair wins). Order: retired pairs first, then
// the live pairs not already present.
RestorePairs _restorable_pairs(const session::Session& session);

// True when the session's country is "TR", or, when the session has none,
// the active country is "TR".
bool _tr_way_back(const session::Session& session);

// ---- restore placeholders -------------------------------------------------------------
//
// A placeholder parks the final text of a recognised value inside the text
// that later steps work on. Placeholders are single private-use characters,
// taken upward from U+E000 (then the supplementary private-use planes), each
// the first that occurs neither in the text, nor in any real value that a
// later step may write, nor among the keys already handed out.
//
// The supply cannot run out: once every single character is taken, further
// placeholders are written as ESCAPE, a run of digit characters and ESCAPE
// again. protect() doubles every ESCAPE that the text itself holds, so that
// each ESCAPE of the working text starts either such a pair or a long
// placeholder, and resolve() reads both back unambiguously. No placeholder
// survives resolve().
//
// Placeholder characters are not word characters, digits, letters or white
// space, so the restore patterns neither match nor split them.
//
// Thread-safety: none; one object serves one restore call.
class RestorePlaceholders {
 public:
  static constexpr char32_t BASE = U'\uE000';
  static constexpr char32_t ESCAPE = U'\uF8FF';

  // `single_limit` caps the number of single-character placeholders (for
  // tests of the long form); the default is the whole private-use supply.
  explicit RestorePlaceholders(std::size_t single_limit = static_cast<std::size_t>(-1));

  // Characters that a later step may write into the text (the real values):
  // they are never handed out.
  void reserve_chars_of(std::u32string_view text);
  void reserve_pairs(const RestorePairs& pairs);

  // Prepares the text for the steps: every ESCAPE it holds is doubled and its
  // private-use characters are remembered. Call once, before any step.
  Text protect(std::u32string_view text);

  // The placeholder that park() would hand out next for this text.
  Text next_free(std::u32string_view text_at_hand) const;
  // Hands out a placeholder for `final_text` and records it; the caller writes
  // the returned placeholder into the text. `final_text` must not contain
  // placeholders.
  Text park(std::u32string_view text_at_hand, Text final_text);

  // Every placeholder replaced by its final text (in the order handed out)
  // and every doubled ESCAPE undone.
  Text resolve(std::u32string_view text) const;

  // True when the character is a single placeholder of this object.
  bool is_key(char32_t c) const;
  // (placeholder, final text) in the order handed out.
  const std::vector<std::pair<Text, Text>>& entries() const { return finals_; }
  std::size_t size() const { return finals_.size(); }
  bool empty() const { return finals_.empty(); }

 private:
  bool taken(char32_t c, std::u32string_view text_at_hand) const;
  static std::optional<char32_t> after(char32_t c);  // next code point of the single supply

  std::size_t single_limit_;
  std::size_t singles_ = 0;
  char32_t cursor_ = BASE;  // next single candidate
  bool singles_exhausted_ = false;
  std::unordered_set<char32_t> seen_;      // private-use characters of texts and real values
  std::unordered_set<char32_t> keys_;      // single placeholders handed out
  std::vector<std::pair<Text, Text>> finals_;  // placeholder -> final text, insertion order
  std::vector<std::size_t> long_index_;    // long placeholder number -> index into finals_
};

// The part's names for the two placeholder operations.
Text _next_free_placeholder(std::u32string_view text, const RestorePlaceholders& map);
Text _apply_amount_placeholders(std::u32string_view text, const RestorePlaceholders& map);

// ---- dates --------------------------------------------------------------------------------

using Date = std::chrono::year_month_day;

// Date tokens: German dotted, ISO, slash, spelled (German, English, French,
// Spanish month names; day first or the US order). The Turkish form adds the
// hyphenated day-first form and Turkish month names. Matched ignoring case,
// not preceded by a digit or dot, not followed by an optional dot and a digit.
std::shared_ptr<const core::Regex> _DATE_TOKEN();
std::shared_ptr<const core::Regex> _DATE_TOKEN_TR();

// Restores a surrogate date that the model wrote in another form: the real
// date in the form of the token, parked behind a placeholder (inline when
// `map` is null). Tokens that are themselves surrogates are left for the
// plain restore; a date that two surrogates of different real values share
// is left unchanged.
Text _restore_known_dates_by_value(std::u32string_view text, const session::Session& session,
                                   RestorePlaceholders* map);

// The surrogate dates of the case that the text names, in any date form.
std::vector<Date> surrogate_dates_named(std::u32string_view text, const session::Session& session);

// Moves dates that the model derived from the case's surrogate dates (a
// deadline, the end of a period) back by the case's date shift, inline, in
// the form of the token. Only when the shift is not zero. A date counts as
// derived only when it lies within 730 days of the case's surrogate dates
// or of the shown today, is not itself a surrogate date, and is a deadline
// period away from a surrogate date that the answer names (`named`;
// computed from `text` when null) or from the shown today: a whole number
// of weeks, calendar months or years, or one of the usual day counts,
// possibly moved on to the next Monday. The shown today is today's local
// date (core::clock) moved by the shift, the date the system prompt gives
// the model; it is itself moved back as well. Other dates in the answer
// (the date a law came into force, the real today) stay. With `map` the
// moved date is parked behind a placeholder, so that the plain restore
// cannot take it for a surrogate a second time.
Text _reverse_shift_unknown_dates(std::u32string_view text, const session::Session& session,
                                  const std::vector<Date>* named = nullptr, RestorePlaceholders* map = nullptr);

// ---- amounts ------------------------------------------------------------------------------

// The twelve table currencies (EUR USD GBP TRY JPY CHF PLN CZK SEK NOK DKK HUF).
const std::vector<std::string>& _TABLE_CURRENCIES();
// Canonical code of a currency text ("€", "Euro", "eur" -> "EUR"); any other
// text is its own case-folded form.
std::string _canonical_currency(std::u32string_view currency);

// "1.250,00" and "1250" -> "1250"; "1.250,50" -> "1250.50".
Text _amount_key(std::u32string_view number);
// Cent value of a number; absent when it is not digits with an optional
// comma and exactly two decimals (after dots and blanks are removed).
std::optional<std::int64_t> _amount_cents(std::u32string_view number);

struct AmountToken {
  std::size_t start = 0;
  std::size_t end = 0;
  Text number;
  Text currency;  // as written
};
// A surrogate's (trimmed) text read as an amount: a number with a currency
// or any unit of 1-4 letters before or after it, as a whole.
std::optional<AmountToken> _surrogate_amount(std::u32string_view value);
// The amount tokens of a text (currencies of the table, plus the case's own
// units read from the pairs).
std::vector<AmountToken> _amount_tokens(std::u32string_view text, const RestorePairs& pairs);

// Restores surrogate amounts that the model rewrote (notation, currency word):
// the whole token becomes the real value, behind a placeholder.
Text _restore_reworded_amounts(std::u32string_view text, const session::Session& session,
                               RestorePlaceholders& map);

// Restores a total that the model added up from two or more surrogate amounts
// of one currency, all of them named in `pre_amount_text`: the token's number
// becomes the sum of the real amounts, written like the token's number.
Text _restore_derived_amount_sums(std::u32string_view text, const session::Session& session,
                                  std::u32string_view pre_amount_text, RestorePlaceholders& map);

// ---- identifiers ----------------------------------------------------------------------------

// Phone country codes (49 43 41 44 353 33 34 1); 90 is added in a Turkish way back.
std::vector<Text> _phone_country_codes(bool turkish);

// Blanks removed, upper case; two letters, two digits, 6-30 letters or digits.
std::optional<Text> _iban_key(std::u32string_view value);
// Digits only, the international prefix and the first matching country code
// (longest first, at least 6 digits left) dropped, leading zeros dropped;
// fewer than 6 digits: absent.
std::optional<Text> _phone_key(std::u32string_view value, const std::vector<Text>& country_codes);

// Key -> real values of the surrogates with that key, in pair order.
using KeyIndex = session::OrderedMap<Text, std::vector<Text>>;
KeyIndex _iban_fake_map(const RestorePairs& pairs);
KeyIndex _phone_fake_map(const RestorePairs& pairs, const std::vector<Text>& country_codes);

// IBAN-shaped and phone-shaped runs of a text. Blanks inside a run are
// spaces or tabs (a run never crosses a line break).
std::shared_ptr<const core::Regex> _IBAN_RUN();
std::shared_ptr<const core::Regex> _PHONE_RUN();
// Currency text within `radius` characters before `start` or after `end`.
bool _looks_like_currency_context(std::u32string_view text, std::size_t start, std::size_t end,
                                  std::size_t radius = 6);

// Restores regrouped IBANs, then reformatted phone numbers, behind placeholders.
Text _restore_reformatted_identifiers(std::u32string_view text, const session::Session& session,
                                      RestorePlaceholders& map);

}  // namespace kestravane::engine
