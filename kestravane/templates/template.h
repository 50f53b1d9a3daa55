// Template and TemplateField: a Markdown document template whose TOML front
// matter declares form fields; the body holds placeholders, a field id
// between double curly braces, filled from the values the user enters (or
// the client register supplies).
//
// The file format:
//   +++                      (the first line; white space may follow)
//   label = "Mahnung"        (TOML front matter)
//   [[fields]]
//   id = "schuldner"
//   +++                      (a line of its own, ended by a line break)
//   Body with {{schuldner}} ...
//
// Thread-safety: value types and pure functions.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/errors.h"
#include "kestravane/core/json.h"

namespace kestravane::templates {

// The template groups; the facade maps a profession profile to one.
inline constexpr std::array<std::string_view, 6> VALID_PROFILES = {"health",   "lawyer",   "banking",
                                                                   "business", "personal", "steuerberater"};
inline constexpr std::array<std::string_view, 4> VALID_FIELD_TYPES = {"text", "number", "select", "textarea"};

bool is_valid_group(std::string_view group);

// A template file that cannot be read (no front matter, invalid TOML).
class TemplateError : public core::UserError {
 public:
  using core::UserError::UserError;
};

struct TemplateField {
  std::string id;             // the placeholder is "{{" + id + "}}"
  std::string label;          // shown in the form
  std::string type = "text";  // one of VALID_FIELD_TYPES
  bool required = false;
  std::string default_value;  // used when no value is given for the id
  std::vector<std::string> options;  // choices of a "select" field
  std::string placeholder;           // hint in the empty input
  bool operator==(const TemplateField&) const = default;
};

struct Template {
  std::string profile;  // the template group
  std::string id;       // the file name without ".md"
  std::string label;
  std::string description;
  std::vector<TemplateField> fields;  // declaration order
  std::string content;                // the Markdown body, stripped
  std::string country;                // the folder's country; empty for common and language folders
};

// Parses a template file's text. Raises TemplateError
// "Template {group}/{id}: fehlendes +++ Frontmatter" without valid front
// matter delimiters (a byte-order mark before the first "+++" counts as
// missing), and for invalid TOML. Field entries that are no table or have
// no id are skipped; an unknown type reads as "text"; defaults and options
// given as numbers are taken as their text.
Template parse_template(std::string_view text, const std::string& group, const std::string& id,
                        const std::string& country = "");

// {id, label, type, required, default, options, placeholder}
core::Json to_json(const TemplateField& field);

}  // namespace kestravane::templates
