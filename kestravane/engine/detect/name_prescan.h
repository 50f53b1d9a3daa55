// Name prescan: before the passes of an anonymisation call (and before a
// document is pseudonymised), finds the person names of the text with the
// name patterns and hands each new name core the session's next persona
// index, in the order of the pattern families (titled persons, marked
// names, role-titled names, Spanish double surnames, full names, gazetteer
// names, then the Turkish families in a Turkish case). Two-word cores (and
// Spanish three-word cores) are registered in the person register with the
// persona's names, so a surname standing alone earlier in the text already
// gets the surrogate surname of the full name that follows.
//
// The prescan only adds persona indices and register entries; a core that
// already has an index is skipped, so running it twice changes nothing the
// second time.
//
// Thread-safety: changes the session (persona_map, persona_counter,
// person_index) and sets the context-local text language.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/session/session.h"

namespace kestravane::engine {

void prescan_names(std::u32string_view text, session::Session& session);

// The prescan for a caller that has just set the active text language from
// the same text (the anonymisation call): the same as prescan_names without
// detecting the language a second time.
void _prescan_names_language_set(std::u32string_view text, session::Session& session);

// The assignment step for one accepted name text: persona index and, for
// cores of two (Spanish: three) words, the register entry. Exposed for tests.
void _prescan_assign(std::u32string_view name, session::Session& session, std::u32string_view text);

// Where a match of a pattern that begins with a word of a fixed list (the
// given names of GAZETTEER_NAME, the titles of PERSON_TITLED) can begin in
// `text`: start windows, ascending and merged, outside which no match
// starts (a word start where the text begins with a listed word, ignoring
// case). Any text will do; searching only the windows finds the matches a
// search of the whole text finds. False (and `out` untouched) for a
// pattern without such windows.
bool has_listed_word_windows(std::string_view pattern_name);
bool listed_word_windows(std::string_view pattern_name, std::u32string_view text,
                         std::vector<std::pair<std::size_t, std::size_t>>& out);

}  // namespace kestravane::engine
