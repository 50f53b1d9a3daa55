// The texts of the case analyses and work products in the five interface
// languages (de, en, fr, es, tr): section titles, table heads, status
// words, head lines with their counts, warnings, the reasons why a pair,
// a document or a deadline was left out, and the words of a citation.
//
// One table holds every text by key, German first. German is the
// reference: it is what every caller gets without a language, word for
// word as the analyses have always written it. A text may hold
// placeholders `{name}` and plural choices
// `{name, plural, one {# Datei} other {# Dateien}}` (`#` is the count),
// chosen by the language's plural rule, so no language needs bracket
// plurals.
//
// A reason that is shown later (a skipped pair, a deadline that cannot be
// computed) is kept as a `Wording` (key and values) beside its German
// text, so the caller words it in the language of its own call.
//
// Thread-safety: pure functions over a constant table.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestravane::cases {

using TextParams = std::vector<std::pair<std::string, std::string>>;

// A text of the table by key with the values to fill in. An empty key
// means "no wording": the caller shows its literal text instead.
struct Wording {
  std::string key;
  TextParams params{};
  bool empty() const { return key.empty(); }
};

// The five languages of the table, German first.
const std::vector<std::string>& case_text_languages();

// One of the five languages for a language tag ("en-GB" → "en"); German
// for an empty or unknown tag.
std::string case_text_language(std::string_view tag);

// The text of `key` in `lang` with its placeholders filled. A key the
// table does not hold is returned as it stands (a programming error shows
// instead of vanishing).
std::string say(std::string_view lang, std::string_view key, const TextParams& params = {});
std::string say(std::string_view lang, const Wording& wording);

// The wording if it has one, else the literal text (a reason that came
// from elsewhere, such as a document type's label).
std::string say_or(std::string_view lang, const Wording& wording, const std::string& literal);

// The raw table entry of `key` in `lang` (empty when missing); for tests
// that hold every language to every key.
std::string case_text_raw(std::string_view lang, std::string_view key);

// Every key of the table, in table order.
std::vector<std::string> case_text_keys();

// Fills `{name}` placeholders and plural choices of `text` (exposed for
// tests). Values are inserted as they stand and never read again, so a
// file name with braces in it stays as it is.
std::string fill_case_text(std::string_view lang, std::string_view text, const TextParams& params);

}  // namespace kestravane::cases
