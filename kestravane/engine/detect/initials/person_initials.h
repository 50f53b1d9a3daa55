// Initials and handles that stand for a person.
//
// Minutes, comments, handovers and case diaries write the people they
// speak of by their initials ("AP: TK bis 14.3.", "[Kommentar KM: …]",
// "gez. HB", "K.S. wieder einsatzfähig", "Signed: C. McGrath (CMcG)"), and
// tickets and chats by a login or a mention built from the name
// ("@jens.kowalczyk", "mlefebvre"). These finders read such forms as a
// person:
//
// - initials, case-exact, when their letters are those of a person the text
//   names (given names and surname, a double name by its parts, "Mc" kept:
//   "Karin Müller-Berg" is "KM", "KMB" or "KM-B", "Ciarán McGrath" "CM" or
//   "CMcG"; dots between the letters are the same initials), or when they
//   stand where only a person stands: the author of a comment, the owner of
//   an action item, after "gez."/"Signed", a speaker's prefix at the start
//   of a line or a table cell, a diary entry's author after its date, a
//   signature closing a note or a bracket. A known abbreviation (GF, EU,
//   KG, MwSt, AM, a Roman numeral) is a person's initials only in such a
//   place or where the text defines it beside the name ("Thomas Krämer
//   (TK, GF)", "AH = Anja Hrdlicka"); a number right before it makes it a
//   unit ("12 KM"). Once a form reads as a person, every place the text
//   writes it in those letters does.
// - handles of a person the text names: given name and surname joined by a
//   dot, an underscore, a hyphen or nothing, or the given name's initial and the
//   surname ("jens.kowalczyk", "mlefebvre"), written in small letters
//   without accents, alone or after "@", never inside a mail address.
//
// The working text holds the values already replaced as markers; the
// finders only read the text and return what they found, the caller
// replaces it.
//
// Thread-safety: pure functions over their arguments; the word lists are
// immutable statics.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestravane::engine::initials {

// A person of the text: the name as found (titles may stand in front) and
// its surrogate ("" where the mode mints no names).
struct NamedPerson {
  std::u32string real;
  std::u32string fake;
};

// One written form read as a person: the form as the text writes it and the
// person of `persons` whose initials or handle it is, or -1 where only its
// place vouches for it.
struct PersonForm {
  std::u32string written;
  int person = -1;
  std::vector<std::pair<std::size_t, std::size_t>> places;  // where it stands: [start, end)
};

// The initials keys of a name (without dots; hyphens kept): "Karin
// Müller-Berg" gives "KM", "KMB", "KM-B".
std::vector<std::u32string> initials_keys(std::u32string_view name);

// The written forms of initials in `text` that stand for a person, each once,
// in the order of their first place. `person_of_marker` names the person of
// `persons` a marker of the working text stands for (-1 for none): a form in
// brackets right after it, or "= marker" after the form, defines the form as
// that person's.
std::vector<PersonForm> find_person_initials(std::u32string_view text, const std::vector<NamedPerson>& persons,
                                             const std::function<int(std::u32string_view marker)>& person_of_marker);

// The surrogate initials for `written` taken from the surrogate name `fake`:
// as many letters, with the same dots and hyphen ("K.S." for "Kevin Strobel"
// becomes "P.L." for "Petra Lang"). Empty when `fake` has no letters.
std::u32string initials_like(std::u32string_view written, std::u32string_view fake);

// The handles of persons in `text` (each form once, in the order of its
// first place).
std::vector<PersonForm> find_person_handles(std::u32string_view text, const std::vector<NamedPerson>& persons);

// The surrogate handle for `written`, a handle of `real`, built the same
// way from `fake` ("jens.kowalczyk" of Jens Kowalczyk becomes "petra.lang"
// for Petra Lang). Empty when `written` is no handle of `real` or `fake`
// has too few words.
std::u32string handle_like(std::u32string_view written, std::u32string_view real, std::u32string_view fake);

}  // namespace kestravane::engine::initials
