// Mirror data: the realistic surrogate values of fake mode.
//
// Every generator turns a value string (the real value, optionally followed
// by U+0000 and a variation word) into a repeatable surrogate. Keyed draws
// come from the surrogate key (mirror_salt::digest): the same value string
// gives the same surrogate under one key and one session state. The shape of
// the value (digits, letters, separators, currency, case) is read from the
// part before the first NUL; the whole value string feeds the digests.
//
// Persons are bound to personas: a new person key takes the session's next
// persona index, and phone numbers, streets, places and e-mail addresses
// found after a person's name are taken from that person's persona.
//
// Thread-safety: the functions take no lock. The pools are immutable after
// their first load. Generators that take a Session change its persona_map,
// persona_counter and date_shift_days; one session must not be shared by
// concurrent calls. The two hint flags are context-local values.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/core/random.h"
#include "kestravane/countries/model/persona.h"
#include "kestravane/engine/surrogate/gen_context.h"
#include "kestravane/session/session.h"

namespace kestravane::engine {

using Text = std::u32string;
using Date = std::chrono::year_month_day;

// ---- pools (fixed, ordered; loaded once from engine/data/surrogates) -------
const std::vector<Text>& FIRST_NAMES_MALE();                      // 50
const std::vector<Text>& LAST_NAMES();                            // 50
const std::vector<Text>& STREET_NAMES();                          // 25
const std::vector<std::pair<Text, Text>>& CITIES();               // 20: (post code, city)
const std::vector<Text>& EMAIL_DOMAINS();                         // 7
const std::vector<Text>& AREA_CODES();                            // 13
const std::vector<Text>& PROJECT_NAMES();                         // 17

// ---- keyed seeding ----------------------------------------------------------
// First four bytes (big-endian) of the keyed digest of value + salt, modulo
// pool_size (> 0).
std::size_t _seeded_pick(std::size_t pool_size, std::u32string_view value, std::u32string_view salt = U"");
template <class T>
const T& _seeded_choice(const std::vector<T>& pool, std::u32string_view value, std::u32string_view salt = U"") {
  return pool[_seeded_pick(pool.size(), value, salt)];
}
// low + (that number modulo (high - low + 1)); high >= low.
std::int64_t _seeded_int(std::u32string_view value, std::int64_t low, std::int64_t high,
                         std::u32string_view salt = U"");
// A deterministic generator seeded with the lower-case hex of the keyed
// digest of the value string.
core::SeededRandom _seeded_rng(std::u32string_view value);
// Plain SHA-256 over the persona's names and the salt word: the same in
// every installation.
std::int64_t _persona_seeded_int(const countries::Persona& persona, std::int64_t low, std::int64_t high,
                                 std::string_view salt);

// ---- person key, gender, persona binding ------------------------------------
Text _extract_name_core(std::u32string_view value);
bool _looks_female(std::u32string_view value);
// Persona errors (space exhausted, no list) pass through. `female_hint`:
// the detecting rule saw a woman (the persona is then a woman's).
countries::Persona _get_persona(std::u32string_view value, session::Session* session, bool female_hint = false);
std::optional<countries::Persona> _persona_for_position(const session::Session* session, std::int64_t position,
                                                        std::u32string_view full_text,
                                                        TextStarts* starts = nullptr);
// The same for a generator context (its position, full text and starts).
std::optional<countries::Persona> _persona_for_position(const session::Session* session, const GenContext& context);
std::optional<countries::Persona> _find_persona_for_email(std::u32string_view value,
                                                          const session::Session* session);

// ---- generators ---------------------------------------------------------------
// The context's person hints count (GenContext::female_hint, single_word:
// a lone name word gets a lone first name).
Text generate_person(std::u32string_view value, session::Session* session, const GenContext* context = nullptr);
bool is_generic_mailbox(std::u32string_view local_part);
Text generate_email(std::u32string_view value, session::Session* session);
Text generate_phone(std::u32string_view value, session::Session* session, const GenContext* context);

// "iso", "slash", "spelled", "tr_spelled", "dash" or "de".
std::string _detect_date_format(std::u32string_view text);
std::optional<Date> parse_date(std::u32string_view text);
Text format_like(const Date& date, std::u32string_view template_text);
// Draws the case's date shift (whole weeks, 35..364 days either way) at the
// first call and returns the stored one afterwards.
std::int64_t session_date_shift(session::Session& session, std::u32string_view seed_value);
Text generate_date(std::u32string_view value, session::Session* session);
Text generate_time(std::u32string_view value);

Text generate_street(std::u32string_view value, session::Session* session, const GenContext* context);
Text generate_plz_city(std::u32string_view value, session::Session* session, const GenContext* context);
Text generate_amount(std::u32string_view value);
Text generate_project(std::u32string_view value);

Text generate_format_preserving(std::u32string_view value, std::u32string_view salt = U"");
Text generate_pseudo_word(std::u32string_view value, std::u32string_view salt = U"");
Text generate_pseudo_phrase(std::u32string_view value, std::u32string_view salt = U"");

// The surrogate of a learned rule's value: a pseudo phrase when the value
// looks like words, else a format-preserving surrogate.
Text format_preserving_or_pseudo_word(std::u32string_view value, std::u32string_view salt);

}  // namespace kestravane::engine
