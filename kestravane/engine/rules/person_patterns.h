// Person-name patterns: the regular expressions that propose person names,
// the fragments they are assembled from and the word lists behind them.
//
// They propose names after salutations and titles, after naming markers
// and role words, given name + surname, Spanish names with two surnames,
// "surname, given name" cells, party lines of court headings, names led by
// a known first name, and single capitalised words in name-like positions.
// They only propose: the person handlers and the name prescan decide with
// the lexicons, the blocking rules and the session what is a name.
//
// Like the general pattern library (patterns.h), the patterns are a table of
// named Python-dialect texts compiled once through core::Regex; this table
// has its own library object (person_library()). The title words come from
// the person register (person_registry.h), the first-name and role-word
// alternations from the name lexicons, read when the table is first built.
// Names the user teaches are never added here; they have their own passes.
//
// Thread-safety: lists, fragments and the compiled library are built once
// (thread-safe static initialisation) and immutable afterwards; a compiled
// core::Regex may be used from many threads at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/regex.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine::patterns {

// ---- word lists -------------------------------------------------------------------
// The 27 salutation stems (lower case, without accents or dots).
const std::vector<std::u32string>& SALUTATION_STEMS();
// A word is a salutation word when, without trailing dots, lower-cased,
// decomposed and stripped of combining marks, it is a salutation stem.
bool is_salutation_word(std::u32string_view word);
// The title words (persons::TITLE_WORDS, in their order) that are salutation
// words: 37 words, "Herr" ... "Estimada".
const std::vector<std::u32string>& SALUTATION_WORDS();
// The salutation words without trailing dots, upper-cased, without repeats (27).
const std::vector<std::u32string>& CAPS_SALUTATION_STEMS();
// 22 particles that may lead a surname ("von", "van", "de", ...).
const std::vector<std::u32string>& NAME_PARTICLE_LEADS();
// 27: the leads plus "der", "den", "dem", "und", "zu" (lower case; callers
// test lower-cased words against it).
const std::vector<std::u32string>& NAME_PARTICLES();
bool is_name_particle(std::u32string_view word);  // lower-cased membership
// 8 Irish patronymic leads, as written ("Mhic", "Nic", "Mac", "Uí", ...).
const std::vector<std::u32string>& IRISH_PATRONYMIC_LEADS();
// 6 suffix words after a US name: "Esq.", "III", "II", "IV", "Jr.", "Sr.".
const std::vector<std::u32string>& US_NAME_SUFFIX_WORDS();
// The same and the bare forms "Esq", "Jr", "Sr" (9).
const std::vector<std::u32string>& US_NAME_SUFFIX_FORMS();
// 9 upper-case academic suffixes ("MED.", ..., "H.C.").
const std::vector<std::u32string>& CAPS_ACADEMIC_SUFFIXES();
// 39 upper-case abbreviations never taken as names when written in capitals.
const std::vector<std::u32string>& CAPS_ABBREVIATIONS();
bool is_caps_abbreviation(std::u32string_view word);  // compared upper-cased
// The 8 quote characters that may stand between a title and a name.
inline constexpr std::u32string_view TITLE_NAME_QUOTE_CHARS = U"\"\u201E\u201C'\u201A\u2018\u00AB\u00BB";
// Fragment: any number of those quote characters.
const std::u32string& TITLE_NAME_QUOTE();
// The lower-case German words that are never a surname after a first name
// (the handlers of GAZETTEER_NAME reject them); kept by the name lexicons.
using lexicon::LOWERCASE_NON_SURNAMES;
// The verb forms of the single-name context patterns (without the
// "schulde" family, which the patterns write as schulde[tns]?).
const std::vector<std::u32string>& SINGLE_NAME_VERBS();

// ---- fragments ----------------------------------------------------------------------
// The title alternation: "Dr."/"Dr" with up to three academic suffixes, or
// any non-academic title word (no case flag of its own).
const std::u32string& TITLE_ALT();
// One to three (title, blanks, quote characters), titles in any case.
const std::u32string& TITLE_CHAIN();
// An optional particle chain or Irish patronymic chain.
const std::u32string& PARTICLE_OR_PATRONYMIC();
// One generic title abbreviation (academic and professional abbreviations
// outside the title list, such as "Dipl.-Kffr." or "Ass. jur. (FH)").
const std::u32string& GENERIC_TITLE_ABBR();

// ---- compiled patterns --------------------------------------------------------------
// The table of the person-name patterns, in build order (not compiled):
// _GENERIC_ABBR_WORD_RE, PERSON_TITLED, NAMED_MARKER, ROLE_TITLED_NAME,
// FULL_NAME, GIVEN2_PARTICLE_NAME, ES_DOUBLE_SURNAME, PARTICLE_LINKED_NAME,
// ROLE_COLON_NAME,
// SURNAME_COMMA_GIVEN, RUBRUM_LINE, GAZETTEER_NAME, SINGLE_NAME_BEFORE_VERB,
// SINGLE_NAME_AFTER_CTX, SINGLE_NAME_AGGRESSIVE, SINGLE_NAME_CAPS_ECHO,
// LEARNED_NAME_BARE_ANY_CASE.
std::vector<PatternSource> person_pattern_sources();
// The compiled person-name patterns, built on first use.
const PatternLibrary& person_library();
// Shorthand for person_library().get(name); throws std::out_of_range for an
// unknown name.
const core::Regex& person_pattern(std::string_view name);

// One abbreviation word as a whole text (an upper, 0 to 9 letters, ".",
// optionally 1 to 3 lowers), the pattern "_GENERIC_ABBR_WORD_RE".
bool is_generic_abbr_word(std::u32string_view word);

}  // namespace kestravane::engine::patterns
