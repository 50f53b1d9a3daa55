// Person coreference and titles.
//
// One person is named many ways within a case: "Dr. Anna Berger", "Frau
// Berger", "Berger", "Bergers". The person register of a session maps the
// core of every real name (the name without titles) to the words of its
// surrogate, so a later mention gets the matching part of the same fake
// name ("Frau Berger" -> "Frau Keller") instead of a new one. This module
// owns
//   - the title vocabulary that separates titles from name words, and the
//     splitting of titles before a name and of Turkish honorifics after it;
//   - the choice of the words of a person value that count as confirmed
//     name parts;
//   - the register itself (kept in session::Session::person_index) with its
//     lookup, including German genitive forms ("Bergers").
//
// The Turkish titles and honorifics count only while the active country
// (lexicon::active_country()) is TR; the user's learned titles are read
// through lexicon::learned_title() at each call.
//
// Thread-safety: the title lists are immutable after their first
// (thread-safe) initialisation; the pure functions may be called from any
// thread. The register operations change the given session and assume one
// anonymise call at a time per session.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/session/session.h"

namespace kestravane::engine::persons {

using Text = std::u32string;
using PersonIndex = session::OrderedMap<Text, session::PersonIndexEntry>;

// ---- title vocabulary ---------------------------------------------------------
// The 66 title words, in their fixed order (compared lower-cased).
const std::vector<Text>& TITLE_WORDS();
// The 9 academic suffixes that may follow "Dr." ("med.", "jur.", ..., "h.c.").
const std::vector<Text>& ACADEMIC_SUFFIXES_MIXED();
// German school and civil-service ranks that stand before the surname as
// "Dr." does ("OStD Dr. Reinecke", "StRin Baumgärtner"). Only their spelling
// in mixed case tells them from words, so they are compared as written.
const std::vector<Text>& RANK_TITLE_WORDS();
bool is_rank_title(std::u32string_view word);
// The 14 Turkish titles that stand before a name ("Sayın", "Av.", ...).
const std::vector<Text>& TITLE_WORDS_TR();
// Titles spelled out in small letters, as transcripts of speech write them
// before a surname ("doctor", "docteur"); no title words otherwise (also
// the nouns).
const std::vector<Text>& SPELLED_OUT_TITLES();
// The 7 Turkish honorifics that follow a name ("Bey", "Hanım", ...).
const std::vector<Text>& TR_POST_TITLES();
// The letters of a degree, a registration or a professional membership
// that follow a name ("Gareth Pennock MRICS", "Dr Amara Okonkwo DDS",
// "Orla Byrne MVB", "Dr Lee GDC-registered"), written as the bodies write
// them ("PhD", "BVSc"). They stay outside the person's value.
const std::vector<Text>& POST_NOMINAL_LETTERS();
// True when the word, or its part before a hyphen, is such letters, in the
// case they are written.
bool is_post_nominal(std::u32string_view word);

// Words shorter than this are never looked up in the register and never
// registered as a surname alone.
inline constexpr std::size_t MIN_TOKEN_LEN = 3;

// True when the lower-cased word is a title word, or the word as written a
// rank title; or the active country is
// TR and the word's Turkish fold key is a Turkish title before a name; or
// the word is one of the user's learned titles.
bool is_title_token(std::u32string_view word);

// The active country is TR.
bool is_tr_active();

// The active country is TR and the word's fold key is a Turkish title or
// honorific.
bool is_tr_honorific_token(std::u32string_view word);

struct TitleSplit {
  Text prefix;  // leading title words joined by single blanks + one blank; "" without titles
  Text core;    // the remaining words joined by single blanks; "" for titles only
  bool operator==(const TitleSplit&) const = default;
};
// Splits a value on white space into its leading run of title words and the
// rest ("Frau Dr.  Anna Berger" -> {"Frau Dr. ", "Anna Berger"}).
TitleSplit strip_titles(std::u32string_view value);

struct PostTitleSplit {
  Text core;    // the value without the trailing honorifics
  Text suffix;  // " " + the split-off words joined by blanks; "" when none
  bool operator==(const PostTitleSplit&) const = default;
};
// With TR active, splits trailing Turkish honorifics off a value ("Ahmet
// Yılmaz Bey" -> {"Ahmet Yılmaz", " Bey"}), never the first word. Outside TR,
// and when nothing is split, {value, ""} (the value unchanged).
PostTitleSplit strip_post_titles(std::u32string_view value);

// The words of a person value that count as name parts: every word, each
// hyphenated word followed by its parts; then only tokens longer than one
// character that are not a title word (as written in TITLE_WORDS), do not
// end in ".", are not a name particle, and (with TR active) are not a
// Turkish title or honorific. Order of the value; repeats kept.
// "Dr. Hans-Peter von Berg" -> Hans-Peter, Hans, Peter, Berg.
std::vector<Text> confirmed_name_tokens(std::u32string_view value);

// ---- the register -------------------------------------------------------------
// Records a person: real core and fake core, each split on white space.
// Nothing happens when the real core has fewer than two words or the counts
// differ, except where the real core has more words by the particles before
// its surname ("Aoife Ní Bhriain" beside "Anna Fischer"): those particles
// get an empty fake part, and a mention reads them with the surname. Replaces an entry under the same key and removes single-word
// entries whose word is one of the new real parts.
// (Named register_person because `register` is a C++ keyword.)
void register_person(session::Session& s, std::u32string_view real_core, std::u32string_view fake_core);

// A particle of a surname: "van", "de", "von", the Irish "Ní", "Mac", "Ó".
bool is_surname_particle(std::u32string_view word);

// Records a surname seen alone (both words trimmed). Nothing happens when the
// surname is shorter than MIN_TOKEN_LEN, the fake is empty, either contains
// a blank, the surname is already a key, or any entry contains it.
void register_surname(session::Session& s, std::u32string_view real_surname, std::u32string_view fake_surname);

// The entries all of whose real parts are among `confirmed_parts` (what a
// stored session keeps), in index order.
PersonIndex confirmed_only(const PersonIndex& index, const std::vector<Text>& confirmed_parts);

// The base of a German genitive in s ("Bergers" -> "Berger"); nothing for
// words shorter than 4 characters, words whose case-folded form does not end
// in "s" or ends in "ss", and whenever the active country is TR.
std::optional<Text> genitive_base(std::u32string_view word);

struct Resolution {
  Text key;        // the matched entry's real core
  Text fake_core;  // the fake words for the mention, joined by single blanks
  bool operator==(const Resolution&) const = default;
};
// A session's register of up to this many entries is walked whole by
// resolve, register_person and register_surname: an index of its words
// would cost more to build than it saves there. A larger one is looked up
// by its words (an index kept with the register from then on); both give
// the same answers.
inline constexpr std::size_t REGISTER_WALK_LIMIT = 32;

// Looks a mention (a name core without titles) up in the session's register.
// An entry must contain every word of 3+ characters (first as
// written, else allowing German genitives when `genitive_allowed`);
// unknown mentions give nothing, and so do ambiguous ones unless every
// entry that fits gives the mention the same fake words (a family sharing
// its surrogate surname). Every word of the mention is
// then mapped to the fake part at the same position ("Bergers" -> "Kellers").
std::optional<Resolution> resolve(const session::Session& s, std::u32string_view core,
                                  bool genitive_allowed = true);
// The same over an index directly.
std::optional<Resolution> resolve(const PersonIndex& index, std::u32string_view core, bool genitive_allowed = true);

}  // namespace kestravane::engine::persons
