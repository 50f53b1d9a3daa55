// Where a notice, a newsletter, a reference or an ad presents a person by
// name, so that a full name whose given name no list knows ("Congratulations
// to Mick Hanrahan", "club secretary Pam Oberle", a reference signed "Paddy
// Gorman") is read as one.
//
// Short and familiar given names, and names of many origins, are missing
// from any list; the words around them say that a person is named: a
// wish or a thanks addressed to someone, a sponsor or a contact, an office of
// a club or an association, or the closing of a letter right above the name.
//
// Thread-safety: pure functions over their arguments; the word sets are
// immutable statics.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine::notices {

// True when the words right before `start` in `text`, on the same line,
// present a person: "congratulations to", "condolences to", "thanks to",
// "sponsored by", "survived by", "contact", "ask for", "secretary", "hon.
// sec.", "treasurer", "captain" and the like, also with an office's short
// form in capitals between them and the name ("sponsored by PDG Jim ...").
bool person_cue_before(std::u32string_view text, std::size_t start);

// True when the name at [start, end) stands alone on its line (a comma
// after it allowed) and the line above it, blank lines skipped, is the
// closing of a letter ("Yours faithfully,", "Kind regards,", "Best
// wishes,"): the letter's signature.
bool signature_after_closing(std::u32string_view text, std::size_t start, std::size_t end);

// True when the word at [start, end) closes the text after a familiar
// closing and a comma on its own line ("Danke dir, Miri", "Bussi, Flo",
// "Bises, Camille"): the writer's given name, a short or pet form as often
// as not.
bool signed_after_familiar_closing(std::u32string_view text, std::size_t start, std::size_t end);

}  // namespace kestravane::engine::notices
