// Plain restore: puts the real values back into a text by replacing every
// surrogate the session knows (live and retired), longest first, including
// the ways a model tends to rewrite tokens (Person 1 for PERSON_001) and
// German spellings (ae for ä, ss for ß). A real value is put back only where
// its surrogate stands as a whole word, never inside a longer word.
//
// Thread-safety: reads the session only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kestravane/core/regex.h"
#include "kestravane/session/session.h"

namespace kestravane::engine {

// With `_tr_endings` and a Turkish case (the session's country, else the
// active country, is TR) the Turkish name restore runs first, without name
// parts (tr_restore.h); the answer restore runs it itself and passes false.
std::u32string deanonymize(std::u32string_view text, const session::Session* session, bool _tr_endings = true);

// The variant pattern of a token-shaped surrogate (bracket placeholder or
// category token), or null.
std::shared_ptr<const core::Regex> _token_variant_regex(std::u32string_view surrogate);

// ASCII form, umlaut form, Straße/Strasse swap; each only when new.
std::vector<std::u32string> _spelling_variants(std::u32string_view surrogate);

}  // namespace kestravane::engine
