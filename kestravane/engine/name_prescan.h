// Name prescan: before the passes of an anonymisation call, hands each new
// person name of the text the session's next persona index in the order of
// the name pattern families, so that a surname standing alone earlier in the
// text already gets the surrogate surname of the full name that follows.
//
// Thread-safety: changes the session (persona_map, persona_counter,
// person_index) and sets the context-local text language.
#pragma once

#include <string>

#include "kestravane/session/session.h"

namespace kestravane::engine {

// Currently sets the active text language only: the person-name families it
// walks land with the person handlers. Running it twice changes nothing.
void prescan_names(std::u32string_view text, session::Session& session);

}  // namespace kestravane::engine
