// Turkish given names read as nouns where the words around them make a
// compound or a fixed phrase of them.
//
// Many Turkish given names are also nouns: a month of the calendar
// ("Ramazan ayı"), a disaster ("Afet yardımı"), a wish ("Dilek ve
// temenniler", the last item of a meeting's agenda), an honorific of a
// religious term joined by the Persian "-i" ("Mevlid-i Şerif"). A given
// name before the name of a building ("Çamlık Apartmanı", "Yıldız Sitesi")
// names the building. The person rows ask these tests before they take a
// word as a person.
//
// Thread-safety: pure functions over their arguments; the word sets are
// immutable statics.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine::person_spans {

// Whether the word that starts at `start` in `text` (a person row's match)
// is a noun of a compound or a fixed phrase, not a name: the second word of
// an izafet ("Mevlid-i Şerif"), a given name that is also a noun before a
// head noun of a compound ("Ramazan ayı", "Afet yardımı") or joined by "ve"
// to a noun in small letters ("Dilek ve temenniler"), a word before the
// name of a building ("Çamlık Apartmanı"), or a word before a sum's noun
// ("Ara Toplam", an invoice's subtotal).
bool tr_name_reads_as_noun(std::u32string_view text, std::size_t start);

// Whether `word` is the first half of an izafet with its joined vowel
// ("Mevlid-i", "Kur'an-ı"): a religious or literary term, never a name.
bool tr_izafet_head(std::u32string_view word);

}  // namespace kestravane::engine::person_spans
