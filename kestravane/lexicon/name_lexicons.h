// Name lexicons: the fixed word knowledge on which person-name detection
// rests, and the small predicates that combine it with the user's learned
// words and the active country.
//
// Three key forms are used; every list is written in the form it is looked
// up in:
//   - lower-case form (German side): trimmed, Unicode lower case ("ß" stays);
//   - folded form (Turkish side): fold_key of turkish.h; some lists also
//     hold the folded ASCII transliteration of each entry;
//   - canonical form (learned words only): canon() of lexicon_context.h.
// The lists are loaded once on first use (function-local statics) and never
// change; the predicates keep no state and read the learned sets and the
// active country through lexicon_context.h. Everything here is safe to call
// from any thread, and no predicate throws on content.
#pragma once

#include <optional>

#include <string>
#include <string_view>

#include "kestravane/lexicon/word_lists.h"

namespace kestravane::lexicon {

// ---- German side (lower-case form) -----------------------------------------
const WordSet& FIRST_NAMES();                 // ~1,974 distinct given names
const WordSet& FIRST_NAMES_TR_ASCII();        // 22 ASCII Turkish given names (German path only)
const WordSet& NON_NAME_WORDS();              // ordinary words where a name could stand
const WordSet& NON_NAME_COMPOUNDS();          // longer compounds of correspondence and finance
const WordList& NON_NAME_SUFFIXES();          // 11 abstract-noun endings
inline constexpr std::size_t MIN_SUFFIX_TOKEN_LEN = 8;
const WordSet& SUFFIX_RULE_EXCLUDE();         // 23 endings the v2 non-name test skips
const WordSet& HONORIFIC_WORDS();             // 39
const WordSet& SALUTATION_WORDS();            // 6: sehr, liebe, lieber, geehrte, geehrter, geehrtes
const WordSet& ROLE_TITLE_WORDS();            // ~349 role, party and profession nouns
const WordList& ROLE_TITLE_SUFFIXES();        // 72
inline constexpr std::size_t MIN_ROLE_TITLE_LEN = 9;
const WordSet& ABBREVIATION_GIVEN_NAMES();    // max, jan
const WordList& VERB_PARTICIPLE_PREFIXES();   // 20
const WordList& IERT_SUFFIXES();              // 4
const WordSet& AMBIGUOUS_SURNAMES_TIER_A();   // 25
const WordSet& AMBIGUOUS_SURNAMES_TIER_B();   // ~174
const WordSet& AMBIGUOUS_SURNAMES();          // union of both tiers
const WordSet& GERMAN_PATH_COUNTRIES();       // AT, CH, DE (as UTF-32)
// 323 lower-case German words that are never a surname when written in
// lower case after a first name (verb forms, articles, pronouns,
// prepositions, conjunctions, adverbs).
const WordSet& LOWERCASE_NON_SURNAMES();

// ---- Turkish side (folded form) ----------------------------------------------
const WordSet& FIRST_NAMES_TR();              // listed names + ASCII forms + supplement
const WordSet& FIRST_NAMES_TR_AMBIGUOUS();    // given names that are also ordinary words
const WordSet& TR_GLOBAL_AMBIGUOUS_NAMES();   // 19, need evidence everywhere
const WordSet& TR_ALL_FIRST_NAMES();          // FIRST_NAMES_TR ∪ FIRST_NAMES_TR_AMBIGUOUS
const WordSet& SURNAMES_TR();                 // listed surnames + folded ASCII forms
const WordSet& FIRST_NAMES_FOLDED();          // FIRST_NAMES through fold_key
const WordSet& TR_ONLY_FIRST_NAMES();         // TR_ALL_FIRST_NAMES \ FIRST_NAMES_FOLDED
const WordSet& TR_NEEDS_EVIDENCE_NAMES();     // (ambiguous \ general) ∪ global ambiguous
const WordSet& TR_ABSTRACT_NAME_WORDS();      // given names that are abstract nouns, + "hakki"
const WordSet& TR_NOAPO_HARD_EXCLUDED();      // "hakki"
const WordSet& TR_NAME_EVIDENCE_PRE_WORDS();  // 36
const WordSet& TR_POST_HONORIFICS();          // 7
const WordSet& ROLE_TITLE_WORDS_TR();         // ~147
const WordSet& TR_ROLE_NAME_COLLISIONS();     // role words that are also names
const WordSet& TR_ROLE_WORDS_EFFECTIVE();     // ROLE_TITLE_WORDS_TR without the collisions
const WordSet& TR_SALUTATION_WORDS();         // Hoca, Sevgili, Değerli, Kıymetli
const WordSet& TR_ROLE_LOOKUP();              // effective role words + salutations
const WordList& TR_ROLE_TAILS();              // 15, in the order tried
const WordSet& TR_ADJECTIVE_SURNAMES();       // 8
const WordSet& TR_PLACE_WORDS();              // Camii, Köprüsü, Koprusu, Mahallesi
const WordList& TR_RUN_ENDINGS_LONG();        // 27
const WordList& TR_RUN_ENDINGS_SHORT();       // 15
const WordList& TR_SURNAME_TAILS();           // 7
const WordSet& TR_FIRM_WORDS();               // ~74
const WordSet& FEMALE_FIRST_NAMES_TR();       // ~516
const WordSet& UNISEX_FIRST_NAMES_TR();       // 23

// ---- predicates ------------------------------------------------------------------
bool german_path_active();
bool tr_ascii_out_of_scope(std::u32string_view first);
bool is_role_title(std::u32string_view token);
bool is_known_first_name(std::u32string_view token);
// max/jan used as an abbreviation ("max. zwei", "Jan. 2024"); `end` is the
// position right behind the word in `text`.
bool is_abbreviation_use(std::u32string_view token, std::u32string_view text, std::size_t end);
bool looks_like_verb_form(std::u32string_view token);
bool looks_like_non_name(std::u32string_view token);
bool looks_like_non_name_v2(std::u32string_view token);
bool is_ambiguous_surname(std::u32string_view token);
bool is_tr_first_name(std::u32string_view token);
bool is_tr_ambiguous_first_name(std::u32string_view token);
bool is_tr_surname(std::u32string_view token);
bool is_tr_role_title(std::u32string_view token);
// The Turkish spelling, in small letters, of a given name, surname or
// honorific typed without the Turkish letters ("Hanim" Hanım, "Aydin"
// Aydın, "Ozturk" Öztürk); nothing for another word, a word with other
// letters, or a spelling two listed words share.
std::optional<std::u32string> tr_spelling_of_ascii(std::u32string_view word);
bool tr_place_word_follows(std::u32string_view text, std::size_t end);
bool tr_looks_inflected_ordinary_word(std::u32string_view token);
bool tr_is_surname_shaped(std::u32string_view token);
bool is_tr_firm_word(std::u32string_view token);
bool tr_has_double_given(std::u32string_view name_core);

}  // namespace kestravane::lexicon
