// Templates and samples: a CV or letter template, a help text's sample
// record. Their persons, addresses, phone numbers, mailboxes and firms are
// placeholders ("Erika Mustermann, Musterweg 7, 54321 Musterhausen, Tel.
// 0123 4567890, erika.muster@example.org, Musterbau AG"), or fields to
// fill in ("[Vorname Nachname]", "[Company name]", "[Mr/Ms Surname]"); no
// one's data. A letter to a real person has none of the cues below, and a
// value keeps its own shape test besides the text's cue.
//
// Thread-safety: pure functions over their arguments; the compiled patterns
// and word lists are immutable statics.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine {

// True when `text` presents itself as a template, a sample or a help text:
// a word of its own says so ("Vorlage", "Beispiel", "Muster-", "template",
// "sample", "plantilla", "ejemplo", "modèle", "exemple", "şablon",
// "örnek", "z. B.", "e.g.", "p. ej."), it holds a template variable in
// braces ("{{name}}"), the conventional sample phone number ("0123
// 456789"), or fields to fill in (template_fields_in).
bool text_shows_template(std::u32string_view text);

// True when `text` holds at least two bracketed fields to fill in: square
// brackets around a short label that names a field of a letter or a form
// in one of the five languages ("[Vorname Nachname]", "[PLZ Ort]", "[Your
// email]", "[Company address]", "[NOMBRE Y APELLIDOS]", "[Prénom Nom]",
// "[Ad Soyad]"). A chat log's "[Anna]" or a citation's "[2021]" names no
// field.
bool template_fields_in(std::u32string_view text);

// True when [start, end) of `text` lies inside one bracketed label of a
// line that begins with a letter ("[Mr/Ms Surname / Sir or Madam]",
// "[Portal]", not a link's text "[...](...)"). In a text that holds fields
// to fill in (template_fields_in) such a label is a field's, never a value.
bool inside_bracketed_field(std::u32string_view text, std::size_t start, std::size_t end);

// True when `value`, found as a value of `category` (an engine category
// key: "P", "ORT", "ORT_STREET", "FIRMA", "TEL", "MAIL", ...), is written as
// a placeholder of its kind: a word of it is a sample word ("Musterstraße",
// "Musterstadt", "Musterfirma", "Beispiel AG", "Calle Ejemplo", "Société
// Exemple", "Örnek A.Ş.", "Anytown"); a phone number's digits are the
// counting run ("0123 456789", "+49 123 4567890") or one digit repeated; a
// mailbox lies under a domain reserved for examples ("example.com",
// "*.example") or a sample word's domain ("ejemplo.com", "exemple.fr",
// "beispiel.de"). Only meant for a text that shows itself a template
// (text_shows_template).
bool placeholder_value(std::u32string_view value, std::string_view category);

}  // namespace kestravane::engine
