/*
 * Turns the text of a template file into a Template, and a single field back into JSON.
 * parse_template cuts the text at the two +++ lines, converts the front part from TOML to JSON and
 * reads the label, description and fields out of it through small lenient helpers. Missing
 * delimiters and invalid TOML raise TemplateError, while an odd value inside valid TOML falls back
 * to a default or to its text.
 */
#include "kestravane/templates/template.h"

#include <algorithm>

#include "kestravane/core/toml_json.h"
#include "kestravane/core/unicode.h"

namespace kestravane::templates {
namespace {

using core::Json;

// A value that is neither string nor null becomes its JSON notation, so 5 gives "5" and true gives
// "true".
std::string as_text(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump();
}

// The fallback covers a missing key and null only; an empty string in the file is kept, so label =
// "" does not turn into the id.
std::string text_of(const Json& table, const char* key, const std::string& fallback = "") {
  auto it = table.find(key);
  if (it == table.end() || it->is_null()) return fallback;
  return as_text(*it);
}

bool only_blanks(std::string_view s) { return core::strip(s).empty(); }

// The body after the front matter, and the front matter text; false when
// the delimiters are not as the format requires.
bool split_front_matter(std::string_view text, std::string_view& front, std::string_view& body) {
  const std::size_t first_end = text.find('\n');
  if (first_end == std::string_view::npos) return false;
  std::string_view first = text.substr(0, first_end);
  // Whatever follows the three plus signs must be blank, so "++++" is refused.
  if (first.substr(0, 3) != "+++" || !only_blanks(first.substr(3))) return false;
  std::size_t pos = first_end + 1;
  while (pos < text.size()) {
    const std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) return false;  // the closing line needs its line break
    std::string_view line = text.substr(pos, end - pos);
    // The first such line closes the front matter, even one inside a multi-line TOML string.
    if (core::strip(line) == "+++") {
      // For "+++\na=1\n+++\nB", first_end is 3 and pos is 8, so front is the 4 characters "a=1\n"
      // and body is "B". Both are views into the caller's text.
      front = text.substr(first_end + 1, pos - first_end - 1);
      body = text.substr(end + 1);
      return true;
    }
    pos = end + 1;
  }
  return false;
}

TemplateField read_field(const Json& table) {
  TemplateField f;
  f.id = text_of(table, "id");
  f.label = text_of(table, "label", f.id);
  f.type = text_of(table, "type", "text");
  if (std::find(VALID_FIELD_TYPES.begin(), VALID_FIELD_TYPES.end(), f.type) == VALID_FIELD_TYPES.end()) f.type = "text";
  // Only a real TOML boolean counts; required = "true" or 1 reads as false.
  if (auto it = table.find("required"); it != table.end()) f.required = it->is_boolean() ? it->get<bool>() : false;
  f.default_value = text_of(table, "default");
  if (auto it = table.find("options"); it != table.end() && it->is_array())
    for (const auto& o : *it) f.options.push_back(as_text(o));
  f.placeholder = text_of(table, "placeholder");
  return f;
}

}  // namespace

bool is_valid_group(std::string_view group) {
  return std::find(VALID_PROFILES.begin(), VALID_PROFILES.end(), group) != VALID_PROFILES.end();
}

Template parse_template(std::string_view text, const std::string& group, const std::string& id,
                        const std::string& country) {
  std::string_view front, body;
  if (!split_front_matter(text, front, body))
    throw TemplateError("Template " + group + "/" + id + ": fehlendes +++ Frontmatter");
  Json meta;
  try {
    meta = core::toml_to_json(front, id + ".md");
  } catch (const core::TomlError& e) {
    throw TemplateError("Template " + group + "/" + id + ": ungueltiges TOML (" + e.what() + ")");
  }
  Template t;
  t.profile = group;
  t.id = id;
  t.country = country;
  t.label = text_of(meta, "label", id);
  t.description = text_of(meta, "description");
  if (auto it = meta.find("fields"); it != meta.end() && it->is_array()) {
    for (const auto& entry : *it) {
      // The id is tested as text, so id = 7 is kept as "7"; entries that repeat an id are all
      // kept.
      if (!entry.is_object() || text_of(entry, "id").empty()) continue;
      t.fields.push_back(read_field(entry));
    }
  }
  t.content = core::strip(body);
  return t;
}

core::Json to_json(const TemplateField& f) {
  Json out = Json::object();
  out["id"] = f.id;
  out["label"] = f.label;
  out["type"] = f.type;
  out["required"] = f.required;
  out["default"] = f.default_value;
  out["options"] = f.options;
  out["placeholder"] = f.placeholder;
  return out;
}

}  // namespace kestravane::templates
