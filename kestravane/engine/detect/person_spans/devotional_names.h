// Person values that name a devotion, a feast, a saint, a place or an
// office, and no one.
//
// Church and club texts name the images, titles and feasts of their
// devotion with given names: a brotherhood of "Nuestro Padre Jesús
// Nazareno", a funeral home "Nuestra Señora del Carmen", a feast day
// "Asunción de la Virgen" or "Assomption de la Vierge", the "Fiestas de
// Santiago", "Adoración eucarística", "adoration eucharistique", the
// fasting month "Ramazan ayı", a parish "Pfarre Hl. Florian". Spanish and
// French give girls the names of Marian feasts (Asunción, Adoración,
// Concepción), Turkish gives boys the fasting month's (Ramazan); a feast is
// named with the one it honours, its adjective or its month's word, a
// saint with the title before the name; a person is not. A saint's name is
// also a town's ("15702 Santiago de Compostela", a letter's dateline
// "Santiago, 28 de agosto"). A title before an office names the holder of
// the office, whom the text names elsewhere or not at all ("Sr.
// Presidente", "M. le Président"). And a Turkish compound joined in the
// Persian way names a religious text, a relic or a rite ("Mevlid-i Şerif").
//
// Thread-safety: pure functions over their arguments; the word sets and
// compiled patterns are immutable statics.
#pragma once

#include <string_view>

namespace kestravane::engine::person_spans {

// True when `value` names a devotion, a feast, a saint or a place and no
// one. It does when the value holds a word of the devotion ("Virgen",
// "Nazareno", "Nuestra Señora", "Notre-Dame") or opens with a saint's title
// ("Hl.", "Heilige"), or when every place `text` writes it as a word of its
// own is one of these:
// - the opener of a devotion's title before a value that opens with the
//   title's word ("Nuestra Señora del Carmen", "Nuestro Padre Jesús"; not
//   "nuestra María"), a feast's word and "de" ("Fiestas de Santiago",
//   "fête de la Saint-Jean"), a devotion's word after a devotional given name
//   ("Adoración eucarística", "Adoración al Santísimo"), a post code right
//   before it, or a dateline's place before a comma and a date, at the
//   start of a line or after a wide gap on a signature's line ("Firma: ...
//   Oviedo, 20/11/2024");
// - the one the feast honours after it ("Asunción de la Virgen",
//   "Assomption de la Vierge"), the devotion's adjective ("eucarística",
//   "eucharistique") or the word for its month or feast day ("Ramazan
//   ayı", "Ramazan Bayramı");
// - a saint's or a devotion's title before it ("Pfarre Hl. Florian",
//   "Fest des heiligen Martin", "Nuestra Señora del Carmen", "Virgen del
//   Rocío", "festividad de San Isidro").
// Each of the three readings must hold at every place on its own; a text
// that writes the value once as a feast and once as a person keeps it a
// person.
bool devotional_name(std::u32string_view text, std::u32string_view value);

// True when `value` is a title before an office and nothing else ("Sr.
// Presidente", "M. le Président", "Sra. Secretaria").
bool office_after_title(std::u32string_view value);

// True when `value` is a part of a Turkish compound joined in the Persian
// way, the first word's hyphen and vowel linking it to the second
// ("Mevlid-i Şerif", "Kur'an-ı Kerim", "Hırka-i Şerif"): the value ends in
// such a linked word, or every place `text` writes it follows one. "Şerif"
// after "Mevlid-i" is none of the persons called Şerif.
bool izafet_compound(std::u32string_view text, std::u32string_view value);

}  // namespace kestravane::engine::person_spans
