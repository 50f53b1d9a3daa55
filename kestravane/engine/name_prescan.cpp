/*
 * Passes the text to the lexicon's language setting; the session stays unread and unchanged.
 */
#include "kestravane/engine/name_prescan.h"

#include "kestravane/lexicon/lang.h"

namespace kestravane::engine {

void prescan_names(std::u32string_view text, session::Session&) { lexicon::set_active(text); }

}  // namespace kestravane::engine
