// A plain-text view of the corpus for the user: a heading with the totals,
// then the newest `limit` texts and the newest `limit` signals, newest
// first, or "Noch nichts gesammelt." when there is nothing.
//
// Thread-safety: pure function.
#pragma once

#include <cstddef>
#include <string>

#include "kestravane/core/json.h"

namespace kestravane::corpus {

std::string render_preview_text(const core::Json& corpus, std::size_t limit = 50);

}  // namespace kestravane::corpus
