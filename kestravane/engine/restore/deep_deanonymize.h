// Restore of AI answers: puts the real values of one case back into a text
// that a model wrote in terms of the case's surrogates.
//
// A model rewrites surrogates freely: it reformats dates and amounts, adds
// up amounts, regroups IBANs and phone numbers, addresses a person by one
// name part, gets the honorific wrong, lower-cases names. deanonymize_text
// runs a fixed sequence of restore steps: the steps that recognise a
// reworded surrogate park the real value behind a placeholder
// (restore_reworded.h) so that later steps cannot touch it; the plain
// restore (plain_restore.h) then replaces every surrogate that still stands
// verbatim; the name steps run on what is left; the placeholders are
// resolved last. deep_deanonymize does the same for every string inside a
// nested JSON value (structured extraction results).
//
// A real value goes back only where its surrogate (or its reworded form)
// stands as a whole word. Where a reworded form could stand for more than
// one real value, the step concerned leaves it as written.
//
// Turkish cases: the Turkish name and number restore (tr_restore.h) rebuilds
// the endings and honorifics of restored names and numbers.
//
// Thread-safety: the restore reads the Session and never writes it; no state
// survives a call. Callers that may change the same Session concurrently
// hold the case lock. The Turkish steps switch the active country to "TR"
// for their duration, local to the calling thread, and undo it on every exit
// path.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/engine/restore/restore_reworded.h"
#include "kestravane/engine/restore/tr_restore.h"
#include "kestravane/session/session.h"

namespace kestravane::engine {

// Restores one text. Returns the text exactly as received when the session
// is absent or has no restorable pair. `aliases` switches the name-part
// steps; `findings`, when given, receives the notes of the Turkish restore.
Text deanonymize_text(std::u32string_view text, const session::Session* session, bool aliases = true,
                      std::vector<RestoreFinding>* findings = nullptr);
std::string deanonymize_text(std::string_view utf8_text, const session::Session* session, bool aliases = true,
                             std::vector<RestoreFinding>* findings = nullptr);

// A string is restored with deanonymize_text; an object yields a new object
// with the same keys (keys are not restored) and restored values; an array
// yields restored elements; every other value is returned unchanged.
core::Json deep_deanonymize(const core::Json& value, const session::Session* session, bool aliases = true);

// ---- name rules (shared with the residual-fake search) --------------------------------------

// A word whose lower-case form is an honorific (Herr, Frau, Dr., Mrs, ...).
bool is_title_word(std::u32string_view word);
// At least 2 characters; without hyphens non-empty and all letters; begins
// with an upper-case letter or is a known first name.
bool is_name_word(std::u32string_view word);
// A name word that is a known first name.
bool is_real_person_word(std::u32string_view word);
// The whitespace-separated words without the title words.
std::vector<Text> words_without_titles(std::u32string_view value);
// The 63 fixed female first names (as written).
bool is_female_first_name(std::u32string_view word);
// The 31 lower-case particles that may stand inside a name (van, von, de, ...).
bool is_name_particle_word(std::u32string_view word);

// Surrogate name part -> real name part: a part becomes an alias only when
// all its pairings agree on one real word, it is not itself a surrogate and
// not a word of any real value. Insertion order is the order found.
session::OrderedMap<Text, Text> build_name_aliases(const session::Session& session);

// ---- single steps (exposed for tests and for the residual-fake search) ----------------------

// "Herr Jonas" for the surrogate person "Jonas Berger" becomes "Herr Berger".
Text restore_first_name_salutations(std::u32string_view text, const RestorePairs& pairs);
// Surrogate name parts (also in capitals, lower case, with a genitive "s")
// become the real parts.
Text apply_name_aliases(std::u32string_view text, const session::Session& session, bool turkish);
// "Herr"/"Herrn" before a female first name, or before the surname of the
// one female person of the case that bears it, becomes "Frau".
Text restore_honorific_gender(std::u32string_view text, const RestorePairs& pairs);
// Client references ("der Mandant", "seine Aufgaben") rewritten for a female
// client, only where they refer to the case's bound client.
Text restore_female_client_wording(std::u32string_view text);
// "Frau müller" -> "Frau Müller" when "müller" is a word of a real value.
Text restore_honorific_capitals(std::u32string_view text, const RestorePairs& pairs);

// The surrogate of a surname recorded alone that is also the surrogate
// surname of the person's full name with a particle goes back with the
// particle, unless the particle stands before it.
Text restore_particle_surnames(std::u32string_view text, const session::Session& session, const RestorePairs& pairs,
                               RestorePlaceholders& map);

// A person's surrogate of one name word written wholly in capitals
// ("STEFAN") goes back to the real value without its titles.
Text restore_person_capitals(std::u32string_view text, const session::Session& session, const RestorePairs& pairs);
// "Sayın yılmaz" -> "Sayın Yılmaz" when the words are words of real values.
Text restore_turkish_capitals(std::u32string_view text, const RestorePairs& pairs);

// ---- Turkish restore --------------------------------------------------------------------------

// The Turkish restore (tr_restore.h) over the session's restorable pairs
// and real categories, with the active country "TR" for its duration:
// restore_tr_names runs restore_mails, protect_mails, restore_tokens and
// restore_names (name parts only with `aliases`), restore_tr_numbers runs
// restore_numbers. Both park their spans in `map`.
Text restore_tr_names(std::u32string_view text, const session::Session& session, RestorePlaceholders& map,
                      bool aliases = true, std::vector<RestoreFinding>* findings = nullptr);
Text restore_tr_numbers(std::u32string_view text, const session::Session& session, RestorePlaceholders& map,
                        std::vector<RestoreFinding>* findings = nullptr);

}  // namespace kestravane::engine
