// Turkish surrogate values: the variants the surrogate generators of
// mirror_data.h hand over to while the active country (or, for some rules,
// the case's country) is TR.
//
// They keep the layout, labels, separators and letter case of the real
// value and exchange only its personal parts: person names keep their
// titles and honorifics (Av. ... Bey), names in capitals get a capitals
// surrogate with a dotted İ, phones keep the +90 / 0090 / 0 lead, spelled
// dates keep the case and spelling of the month, address lines keep every
// label, separator and extra (No: 12/3, Daire 5, Kat: 2) and get a district
// and province that do not occur in the real line, and amounts keep their
// currency words. Draws are keyed digests of the value (mirror_data.h).
//
// Thread-safety: pure functions over the value, the surrogate key and the
// session; the only session change is the persona entry made by persona
// binding (as in mirror_data.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/countries/model/persona.h"
#include "kestravane/engine/surrogate/mirror_data.h"

namespace kestravane::engine {

// 20 apartment and housing-estate names ("Zümrüt", "Mavi Deniz", ...).
const std::vector<Text>& _TR_APT_NAMES();

// The Turkish gender rule: true (female), false (male) or undecided, from
// honorifics (Hanım, Bey, Abla, ...) and then the first given name.
std::optional<bool> _looks_female_tr(std::u32string_view value);
// The persona of a case person whose name occurs in the mail's local part.
std::optional<countries::Persona> _find_persona_for_email_tr(std::u32string_view value,
                                                             const session::Session* session);
Text _generate_person_tr(std::u32string_view value, const countries::Persona& persona);
Text _generate_email_tr(std::u32string_view value);
Text _generate_phone_tr(std::u32string_view value);
// Day, month name and year after the template's month word: in capitals, in
// small letters or as listed, and in ASCII when the template was typed
// without Turkish letters.
Text _format_tr_spelled_like(const Date& date, std::u32string_view template_text);
Text _generate_street_tr(std::u32string_view value, session::Session* session, const GenContext* context);
Text _generate_plz_city_tr(std::u32string_view value, session::Session* session, const GenContext* context);
// The number written in Turkish number words ("iki yüz elli" -> 250), or
// nothing when a word is no number word.
std::optional<std::int64_t> tr_spelled_number_value(const std::vector<Text>& words);
// The Turkish amount surrogate, or nothing when the value is no Turkish
// amount form (the general amount rules then apply).
std::optional<Text> _generate_amount_tr(std::u32string_view value);
// The fake in the case of the real word: capitals, small letters or as given.
Text _tr_like(std::u32string_view real, std::u32string_view fake);

// A word the Turkish restore reads as an everyday word unless something
// vouches for the name: an everyday surname (Kaya, Demir, Yıldız), a given
// name that needs evidence, or a Turkish stop word.
bool tr_homonym_word(std::u32string_view word);
// A person surrogate that is one such word once its titles and honorifics
// are set aside ("Yıldız", "Dr. Kaya"). Wherever no title or honorific
// stands beside it, the Turkish restore leaves that word as it is, so a
// surrogate of this shape would not come back as its real value.
bool tr_lone_homonym_name(std::u32string_view surrogate);

}  // namespace kestravane::engine
