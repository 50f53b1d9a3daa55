// The readers of the record formats and what they share: the value checks
// and the kinds of post codes and national numbers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/engine/detect/records/record_fields.h"

namespace kestravane::engine::records::detail {

using Text = std::u32string;
using View = std::u32string_view;

// A stretch [begin, end) of the text.
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool empty() const { return end <= begin; }
};

// Collects the fields of one text: every value is trimmed of blanks and
// checked to be no placeholder before it is kept.
class Sink {
 public:
  Sink(View text, std::vector<Field>& out) : text_(text), out_(out) {}
  View text() const { return text_; }
  // Records [span] as `category`; false when it held nothing to record.
  bool add(Span span, const std::string& category);
  void keep(Span span);

 private:
  View text_;
  std::vector<Field>& out_;
};

Span trimmed(View text, Span s);
// A template's slot or a schema's stand-in: "{{ name }}", "<FAMILY>",
// "${USER}", "%(name)s", "XXXX".
bool placeholder(View value);
// A street with its house number: letters and a digit.
bool street_value(View value);
// A person's name as a record writes it: letters (JSON's "\u00e9" escapes
// count as letters), blanks, hyphens, apostrophes and the dots of titles
// and initials, no digit, at most eight words.
bool person_value(View value);
// A firm's name: a legal form or a firm pattern of the library.
bool firm_value(View value);
// The kind of a post code: POSTGB, EIRCODE, USZIP by its shape and the
// record's or the active country, ORT for the other countries' codes; ""
// for a value of no post code's shape.
std::string post_code_category(View value, const std::string& country);
// The category of a person's national number in `country` ("TR" gives
// TCKN, "US" SSN, "ES" DNI or NIE by shape, ...); "" where none applies.
std::string national_number_category(View value, const std::string& country);
// A Spanish street written with its floor and door ("C/ Burgos 9 3ºD",
// "Calle Mayor 12, 2º"): the street and number without them.
Span street_without_floor(View text, Span street);

void read_content_lines(View text, Sink& sink, const std::string& country);  // vCard, iCalendar
void read_hl7(View text, Sink& sink, const std::string& country);
void read_edifact(View text, Sink& sink, const std::string& country);
void read_fhir(View text, Sink& sink, const std::string& country);

}  // namespace kestravane::engine::records::detail
