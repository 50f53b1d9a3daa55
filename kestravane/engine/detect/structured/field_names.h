// Field names and the shapes of their values.
//
// Technical text and pasted tables name what a value is by its field: the
// header of a column ("Nachname", "Geb.-Datum", "tél."), the key of a JSON
// or YAML record ("birthDate", "codigo_postal"), an XML element ("<Nm>",
// "<InstdAmt>"), an INI or .env key, a form field or a SQL column. One
// vocabulary, in German, English, French, Spanish and Turkish with their
// common short forms, maps such a name to the kind of value it holds; each
// kind has the shape its values must have and the category they are
// recorded in. The table reader (detect/table_columns.h) and the reader of
// key-value records (field_pairs.h) both read names through it.
//
// Thread-safety: pure; the word lists are built once.
#pragma once

#include <string>
#include <string_view>

namespace kestravane::engine::structured {

// What a field holds.
enum class Kind { none, person_generic, person, birth_date, date, time, phone, file_no, invoice_no, customer_no,
                  case_no, staff_no, patient_no, lab_no, tax_id, plate, street, place, amount, booking_text,
                  public_data, postcode, bic, mandate_ref, firm };

// The kind a column header names ("Nachname", "Geb.-Datum", "PLZ/Ort",
// "Bruttolohn CHF"); Kind::none for any other header.
Kind header_kind(std::u32string_view header);

// The kind a key names: a header, or a key written in camelCase, with "_",
// "-" or "." between its words, or with a namespace prefix ("birthDate",
// "dogum_tarihi", "cbc:PostalZone", "KONTAKT_NAME").
Kind field_kind(std::u32string_view key);

// The kind of number an "id" (or "no", "number") key holds inside an
// object or element named `parent` ("employee": {"id": ...},
// "<OrderReference><ID>"); Kind::none where the parent names no kind of
// number.
Kind parent_id_kind(std::u32string_view parent);

// Whether a header or key names the surname alone ("Nachname",
// "last_name", "apellidos", "nom", "soyadı").
bool surname_field(std::u32string_view key);

// Whether a value as written fits its kind's shape (a date, an amount, a
// reference number with a digit, a post code, a BIC ...).
bool shape_fits(Kind k, std::u32string_view value);

// The category a value of the kind is recorded in; "" for kinds that are
// not recorded by their field (person kinds, booking text, public data).
// A post code's category follows its shape and the active country.
std::string category_of(Kind k, std::u32string_view value = {});

// What a cell or a value under a person field names. `parties`: two
// parties of a matter in one cell ("Krüger ./. Hellwig").
enum class CellKind { none, person, firm, parties };

// Whether a value under a person field names a person or a firm.
// `generic`: the field says only "Name", so a person needs a title, the
// list form "Surname, Given" or a word of the name lists. `lang` is the
// dictionary language of the text.
CellKind person_cell(std::u32string_view cell, bool generic, const std::string& lang);

// Shapes of single cells, shared by the readers.
bool date_cell(std::u32string_view c);
bool grouped_amount_cell(std::u32string_view c);
bool number_cell(std::u32string_view c);

}  // namespace kestravane::engine::structured
