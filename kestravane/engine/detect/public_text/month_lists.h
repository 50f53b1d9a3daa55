// Month names in a list of months: "payable in two moieties (Jan and
// July)", "closed in July, August and Sept.", "Ferien Juli/August". A
// month word that names a person elsewhere ("Jan", "July", "April") is a
// month where it stands in a list with another month: the list counts
// months, no one's names.
//
// Thread-safety: pure function over its arguments and the read-only month
// tables.
#pragma once

#include <string_view>

namespace kestravane::engine {

// True when `word` is a month's name or its short form and every place
// `text` writes it as a word of its own stands right beside another month
// word, joined by a comma, a slash, a dash or a word for "and", "or" or "to"
// (see above).
bool month_in_month_list(std::u32string_view text, std::u32string_view word);

}  // namespace kestravane::engine
