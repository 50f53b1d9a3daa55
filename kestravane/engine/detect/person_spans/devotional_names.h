// Person values that name a devotion, a feast, a place or an office, and no
// one.
//
// Spanish and French church and club texts name the images, titles and
// feasts of their devotion with given names: a brotherhood of "Nuestro Padre
// Jesús Nazareno", a funeral home "Nuestra Señora del Carmen", a feast day
// "Asunción de la Virgen", the "Fiestas de Santiago", "Adoración
// eucarística" (the eucharistic adoration). A saint's name is also a town's
// ("15702 Santiago de Compostela", a letter's dateline "Santiago, 28 de
// agosto"). And a title before an office names the holder of the office,
// whom the text names elsewhere or not at all ("Sr. Presidente", "M. le
// Président", "Sra. Secretaria").
//
// Thread-safety: pure functions over their arguments; the word sets are
// immutable statics.
#pragma once

#include <string_view>

namespace kestravane::engine::person_spans {

// True when every place `text` writes `value` is a devotion's or a feast's
// name or a place: a word of the devotion in the value ("Virgen",
// "Nazareno"), "Nuestra"/"Nuestro (Padre)"/"Notre" before it, a feast's word
// and "de" before it ("Fiestas de Santiago"), a devotion's word after a
// devotional given name ("Adoración eucarística"), a post code right
// before it, or a dateline's place at the start of a line before a comma
// and a day.
bool devotional_name(std::u32string_view text, std::u32string_view value);

// True when `value` is a title before an office and nothing else ("Sr.
// Presidente", "M. le Président", "Sra. Secretaria").
bool office_after_title(std::u32string_view value);

}  // namespace kestravane::engine::person_spans
