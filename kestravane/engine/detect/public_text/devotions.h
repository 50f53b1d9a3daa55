// The names of feasts and devotions of the Church year that are also given
// names: "VIERNES 15 – Asunción de la Virgen", "Adoración eucarística:
// jueves de 18:30 a 19:30", "Assomption de la Vierge", "adoration
// eucharistique", "Ramazan ayı boyunca". Spanish and French give girls the
// names of Marian feasts (Asunción, Adoración, Concepción, Natividad), and
// Turkish gives boys the name of the fasting month (Ramazan), but a feast
// is named with the one it honours ("de la Virgen", "de Nuestra Señora",
// "de la Vierge", "du Saint-Sacrement") or with its adjective
// ("eucarística", "eucharistique"), a month with its word ("ayı",
// "Bayramı"); a person is not.
//
// Thread-safety: pure function over its arguments; the compiled pattern is
// an immutable static.
#pragma once

#include <string_view>

namespace kestravane::engine {

// True when `value` names a feast or a devotion: it holds the one the feast
// honours ("Virgen", "Vierge", "Nuestra Señora", "Notre-Dame"), or every
// place `text` writes it as a word of its own is followed by such words,
// by the devotion's adjective or by the word for its month or feast day.
bool devotion_name(std::u32string_view text, std::u32string_view value);

// True when `value` names a saint or a devotion by the title before it: it
// opens with "Hl." or "Heilige(r)", or every place `text` writes it as a
// word of its own follows such a title ("Pfarre Hl. Florian", "Kirche hl.
// Michael", "Fest des heiligen Martin"), a devotion's ("Nuestro Padre
// Jesús Nazareno", "Nuestra Señora del Carmen", "Virgen del Rocío") or the
// feasts held for it ("FIESTAS DE SANTIAGO", "festividad de San Isidro").
// A person is never called so; a parish, a church, a brotherhood and a
// feast bear the saint's name.
bool saint_name(std::u32string_view text, std::u32string_view value);

// True when `value` is a part of a Turkish compound joined in the Persian
// way, the first word's hyphen and vowel linking it to the second
// ("Mevlid-i Şerif", "Kur'an-ı Kerim", "Hırka-i Şerif"): the value ends in
// such a linked word, or every place `text` writes it follows one. The
// compound names a religious text, a relic or a rite; "Şerif" after
// "Mevlid-i" is none of the persons called Şerif.
bool izafet_compound(std::u32string_view text, std::u32string_view value);

}  // namespace kestravane::engine
