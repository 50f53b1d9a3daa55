// The words of a thread's frame that name no person.
//
// A mail chain, a ticket or a chat export frames its messages with labels
// ("Kimden:", "Gönderildi:", "Betreff:", "Objet :", "Asunto:") and notes
// ("Dikkat:", "Achtung:", "Nota:"), and signs some of them with a team's or
// a unit's name rather than a person's ("Team Vertrieb", "Member
// Services", "Bilgi İşlem Ekibi", "Tüm Birimler"). A label at the start of a
// line looks like a chat speaker before its colon, and a unit after a
// header label like a person: these words tell both apart.
//
// Thread-safety: pure; the word lists are built once.
#pragma once

#include <string_view>

namespace kestravane::engine::threads {

// A header label of a mail, a ticket's or a form's field label, or a note's
// label, in German, English, French, Spanish or Turkish, in any letter
// case ("Kimden", "GÖNDERILDI", "Betreff", "Objet", "Dikkat", "Mükellef").
bool frame_label_word(std::u32string_view word);

// A word that names a team, a desk, a unit or a group of people rather than
// a person, in any letter case ("Team", "Services", "Branch", "Équipe",
// "Ekibi", "Birimler", "Tüm").
bool unit_word(std::u32string_view word);

// True when one word of `value` is a unit word.
bool names_a_unit(std::u32string_view value);

}  // namespace kestravane::engine::threads
