// Personal data in the standard record formats of contact, calendar,
// hospital, trade and health-record exchange.
//
// These formats place each value by its position under a fixed property
// name, not by words around it: a vCard's "N:" holds surname, given and
// middle names in that order, an HL7 v2 "PID" segment the patient's
// identifiers in its third field and the birth date in its seventh, an
// EDIFACT "NAD" segment a party's name, street and post code in fixed
// elements, a FHIR resource a person's names under "family" and "given".
// A reader per format, started only by the format's unmistakable frame
// ("BEGIN:VCARD", "BEGIN:VCALENDAR", "MSH|^~\&", "UNA:"/"UNB+"/"UNH+",
// "resourceType"), walks the record and reports each field's value with
// its kind and exact place. Fields that only identify the record or the
// software (a product id, an event's UID, the service segments of an
// interchange, item and quantity lines) are reported as kept, so that no
// rule reads them as a person, a mail address, a phone number or a time.
//
// A template of such a record (its values "{{nachname}}", "<FAMILY>",
// "${...}") gives nothing: a placeholder is nobody's value.
//
// Thread-safety: pure; the patterns it reads are built once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::engine::records {

struct Field {
  std::u32string value;  // as written in the text (escapes and folds included)
  std::size_t position;  // its start in the text (code points)
  std::string category;  // category key; empty for a kept field
  bool keep = false;     // a field of the record's own frame: stays as written
};

// The fields of every record of the formats above in `text`, in the order
// the readers found them. `country` is the active country ("DE", "GB", ...);
// it decides the kind of a post code or a national number where the record
// does not say it.
std::vector<Field> find(std::u32string_view text, const std::string& country);

}  // namespace kestravane::engine::records
