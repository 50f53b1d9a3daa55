// A given name in small letters with a glued ending ("ecrinin annesi",
// "keremle geldik") beside the same name written with its capital elsewhere
// in the text ("Ecrin Annesi:", "Kerem'in defteri").
//
// Chat typing drops capitals and apostrophes, so a listed given name in
// small letters with an ending is read as a name only with evidence. The
// text writing the same name with its capital, as a word of its own or
// before an apostrophe, is that evidence: the writer uses it as a name, and
// a name left bare in one spelling and replaced in the other would reach
// the model in clear.
//
// Thread-safety: a pure function over its arguments.
#pragma once

#include <string_view>

namespace kestravane::engine::talk_names {

// Whether `text` holds `stem` (a word in small letters) with a Turkish
// capital first letter as a whole word: neither a letter nor a digit before
// it, and after it no letter or digit, or an apostrophe.
bool tr_name_written_capitalised(std::u32string_view text, std::u32string_view stem);

}  // namespace kestravane::engine::talk_names
