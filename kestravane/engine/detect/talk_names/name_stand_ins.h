// Words that stand where a name would stand but name no one: a form of
// address alone or with a role instead of a name ("Frau Doktor", "Herr
// Anwalt", "Madame", "Señor juez", "Hocam"), and the placeholders of a
// transcript that says itself its names were replaced ("Herr Y.", "Mme X.",
// "Zeuge Z1", "Anrufer A", "Customer X", "[Name]"). The person rows read
// them as persons because a title or a label stands before them; replacing
// them would alter a text that holds no personal data.
//
// A single letter counts as a placeholder only in a text that says its
// names were replaced, removed or made up ("anonymisiert", "names and
// numbers removed", "fictitious facts", "les noms ont été remplacés",
// "katılımcı adları gizlenmiştir"): elsewhere "Herr K." is a real person
// written short.
//
// Thread-safety: pure functions over their arguments; the compiled patterns
// and word lists are immutable statics.
#pragma once

#include <string_view>

namespace kestravane::engine {

// True when `text` says that its names were replaced, removed or made up.
bool text_declares_names_replaced(std::u32string_view text);

// True when the person value `value` found in `text` holds no name: its
// words are forms of address, titles and role nouns only ("Frau Doktor",
// "Herr Anwalt", "Madame", "Hocam"), and none of them stands before a name
// elsewhere in the text ("Doktor Wiegand" makes "die Frau Doktor" that
// person); or, with `names_replaced`, a placeholder (a single capital
// letter with a dot or a number after it, a word in square brackets,
// asterisks) follows at most two words of address or role and ends the
// value or its sentence ("Herr Y.", "Anrufer A", "[Name]", "Mme X. Elle").
bool name_stand_in(std::u32string_view text, std::u32string_view value, bool names_replaced);

}  // namespace kestravane::engine
