// Text language and reply language.
//
// Detection rules differ by language, so every anonymisation call first
// decides whether its text is German ("de"), English ("en") or something the
// Latin-script rules do not cover ("other"), and gives that to its rules as
// the text language of the call's context (core/context.h). Separately, the API
// facade asks in which of nine languages a question was written
// (response_language) so that it can check the AI's answer and ask for a
// rewrite when the answer came back in another language; for questions in a
// non-Latin script it compares scripts instead.
//
// The word lists are data files (lexicon/data/lang_*.txt), loaded once.
//
// Thread-safety: everything is a pure function of its arguments and of the
// call bound on the calling thread. The per-character script cache may be
// filled from several threads at once.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/regex.h"

namespace kestravane::lexicon {

// "latin", "other" or "" for one character: below U+0080 "latin" for a
// letter, else ""; above, "" unless a Unicode letter (category L*), then
// "latin" when its name begins with "LATIN", else "other". Cached.
std::string letter_script(char32_t c);

// The key of the dominant non-Latin script ("cyrillic", "greek", "arabic",
// "hebrew", "cjk", "thai", "devanagari"), or nullopt when the non-Latin
// letters are not more than the Latin ones. A tie goes to the script seen
// first.
std::optional<std::string> dominant_script(std::u32string_view text);

// "de", "en" or "other" (blank text: "de").
std::string detect(std::u32string_view text);
std::string detect(std::string_view utf8);
// The same, for a text from a country (a normalised code, "" for none):
// where the words of the lists differ by at most two, the text says too
// little to decide, and a text from GB, IE or US is "en", one from DE, AT or
// CH "de".
std::string detect(std::u32string_view text, std::string_view country);

// The text language of the call bound on the calling thread ("de" outside
// a call, or when the call gives none).
std::string active();

// One of the nine reply-language keys, or nullopt.
std::optional<std::string> response_language(std::u32string_view text);
std::optional<std::string> response_language(std::string_view utf8);
// The score of every language for a text (the inputs of response_language).
std::map<std::string, int> reply_scores(std::u32string_view text);

// The text with every e-mail address and IBAN replaced by a space.
std::u32string strip_structural_tokens(std::u32string_view text);

struct ReplyExpectation {
  std::string kind;  // "script" or "language"
  std::string key;   // a script key (possibly empty) or a language key
  bool operator==(const ReplyExpectation&) const = default;
};

// What the answer to a question must be written in, or nullopt when it
// needs no check (empty question; same language as the profile prompt's
// base language; language not recognised).
std::optional<ReplyExpectation> reply_expectation(std::u32string_view question, std::string_view base_language);
std::optional<ReplyExpectation> reply_expectation(std::string_view question, std::string_view base_language);
// "match", "mismatch" or "unknown".
std::string reply_language_verdict(std::u32string_view answer, const ReplyExpectation& expectation);
std::string reply_language_verdict(std::string_view answer, const ReplyExpectation& expectation);

// ---- tables the API facade reads ----------------------------------------
// The nine reply languages in scoring order: de, en, tr, fr, es, it, pt, nl, pl.
const std::vector<std::string>& REPLY_LANGUAGES();
// The cleaned word set of each reply language.
const std::map<std::string, std::set<std::u32string>>& reply_words();
// The raw lists before cleaning (for the list tests).
const std::map<std::string, std::vector<std::u32string>>& raw_reply_words();
const std::set<std::u32string>& REPLY_AMBIGUOUS_WORDS();
const std::set<std::u32string>& DE_WORDS();
const std::set<std::u32string>& EN_WORDS();
// Letters that earn a bonus: tr ı ş ğ ü; pl ą ę ł ń ś ź ż; es ñ; pt ã õ.
const std::map<std::string, std::u32string>& SPECIAL_CHARS();
// ı→i, ş→s, ğ→g, ü→u, ö→o, ç→c.
std::u32string tr_ascii_fold(std::u32string_view text);
// The word tokens of a reply text: maximal runs of Unicode letters (no
// digits, no underscore).
std::vector<std::u32string> reply_tokens(std::u32string_view text);
// Display names of the non-Latin scripts ("Cyrillic", "CJK", ...).
const std::map<std::string, std::string>& SCRIPT_LABELS();
// Language key -> {English name, German name}.
const std::map<std::string, std::pair<std::string, std::string>>& REPLY_LANGUAGE_LABELS();
// Language key -> Turkish name.
const std::map<std::string, std::string>& REPLY_LANGUAGE_LABELS_TR();
// Finds the system-prompt sentence that asks for Turkish answers.
const std::shared_ptr<const core::Regex>& TR_LANG_SENTENCE();

}  // namespace kestravane::lexicon
