// Words around a company match that decide what the match is: the German
// nouns a text writes before a firm's name (a contract, an offer, an order,
// the party a firm is to the writer), and the shapes in which a legal form's
// letters are something else (a product's edition, a ticket's prefix, the
// English "inc." for "including", a comment's initials).
//
// Thread-safety: pure over their arguments and the read-only word lists.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::engine::firms {

// Whether the text of the call is in `lang`: its own language where
// detection names it, or the dictionary's; a Turkish text runs under the
// Turkish country, which has no dictionary language.
bool text_in_language(const std::string& lang);

// A capitalised German noun for a contract, an offer, an order, a delivery,
// a notice or an inquiry, also as the tail of a compound
// ("Rahmenliefervertrag", "Offerten", "Prüfungsanordnung"), or for the part
// a party plays in the writer's matter ("Mandantin", "Auftraggeber"): it says
// what the text tells of the firm after it and is no word of its name.
bool matter_word_de(std::u32string_view word);

// Whether the legal form that closes a company match is no legal form
// here: `words` are the match's words (the form last), `subject` the text
// and `end` where the match ends in it; `lang` is the text's language.
bool form_reads_otherwise(const std::vector<std::u32string>& words, std::u32string_view subject, std::size_t end,
                          const std::string& lang);

// Whether `words[0, count)` before a comma are a person's initials ("RC,
// Asesoría Laboral Vega & Crespo, S.L."): one word of two or three capitals.
bool initials_before_comma(const std::vector<std::u32string>& words, int count);

// Whether the word right before `at` in `text`, on the same line with only
// blanks between, is a name word that a surname follows ("Felicity
// Armitage", "Íñigo Sarasola"): capitalised letters, no ordinary word of
// the text's dictionary language `lang` (none: false), not in capitals.
bool name_word_before(std::u32string_view text, std::size_t at, const std::string& lang);

// Whether a Turkish word can be a firm's own name before its trade words:
// capitalised letters of three or more, no capitals throughout, no comma,
// apostrophe or colon, no honorific or title with its period, and no
// connector or word of the sentence ("ve", "ile", "Bu", "Sayın").
bool tr_own_name_word(std::u32string_view word);

// Whether a capitalised Turkish word ends in a possessive's locative or
// ablative ending ("Öncesinde", "Sonrasında", "Ardından"): an adverb that
// opens the sentence, never the first word of a firm's name.
bool tr_case_adverb(std::u32string_view word);

// Whether `short_form` stands in `text` as whole words somewhere other than
// as the front of `full` ("Mavi Kahve'nin" beside "Mavi Kahve Gıda Tic.
// Ltd. Şti."); a Turkish case ending after an apostrophe may follow.
bool stands_alone(std::u32string_view text, std::u32string_view short_form, std::u32string_view full);

}  // namespace kestravane::engine::firms
