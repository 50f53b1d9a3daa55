// Words of school papers that the person rows read as names and that name
// no one.
//
// Schools bear the names of persons and saints, with the kind of school and
// its adjectives before the name ("École élémentaire publique Jules-Ferry",
// "collège Jean-Moulin", "Scoil Phobail Naomh Bríd"): the school's name, no
// person. Forms name the identifiers a pupil or student holds by the short
// form of their scheme ("INE : 071145223KJ", "DNI/NIE:", "UCAS Personal
// ID"): the scheme's name, no person (the number after it is an
// identifier's value, read by the identifier rows).
//
// Thread-safety: pure functions over their arguments; the word sets are
// immutable statics.
#pragma once

#include <optional>
#include <string_view>

#include "kestravane/engine/detect/person_spans/person_spans.h"

namespace kestravane::engine::person_spans {

// True when every place `text` writes `value` as whole words follows a
// school's word ("école", "collège", "colegio", "scoil", ...), directly or
// after up to three of its adjectives or a saint's word ("élémentaire
// publique", "Público", "Phobail Naomh"). False when `text` writes `value` nowhere.
bool school_named_after(std::u32string_view text, std::u32string_view value);

// True when `value` is, as written, the short form of an identifier's
// scheme that forms and letters of schools, universities and public
// offices name ("INE", "DNI", "NIE", "UCAS", "PPSN", "SSN", ...).
bool identifier_scheme_word(std::u32string_view value);

// The name of a person value that opens with a title a form offers as a
// choice ("D./Dña. Raquel Domínguez", "Sr./Sra. ...", "Herr/Frau ..."): at
// every place the text writes the value, a title and a slash stand right
// before it, so the title is the form's, no part of the name. Nothing
// otherwise.
std::optional<NameCore> title_of_form_choice(std::u32string_view text, std::u32string_view value);

// True when `value` names an office by its field and role noun, as school
// letters sign and list it ("Attendance Supervisor", "LEA representative",
// "Admissions Officer"): two or three words, the last a role noun, the
// words before it capitalised and no known given name.
bool office_named_by_role(std::u32string_view value);

}  // namespace kestravane::engine::person_spans
