// Listing, loading and filling templates.
//
// Files are read afresh on every call; nothing is cached, so a template the
// user saves or edits is seen at once. A file that cannot be read or parsed
// is passed over without a message, so a broken file in a higher layer
// never hides a working one of the same id below it.
//
// Thread-safety: pure functions over the file system.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/templates/template.h"
#include "kestravane/templates/template_folders.h"

namespace kestravane::templates {

// The group's templates for the country, a later folder replacing an
// earlier template of the same id, sorted by label in lower case. A group
// outside VALID_PROFILES gives an empty list.
std::vector<Template> list_templates(std::string_view group, std::string_view country = "DE");
std::vector<Template> list_templates(const std::vector<SourceFolder>& folders, std::string_view group);

// The template of that id: the first folder from the highest precedence
// down in which "<id>.md" exists and parses. None for a group outside the
// six and for an id that is empty or has a folder part (no file outside the
// group folders is ever read).
std::optional<Template> load_template(std::string_view group, std::string_view id, std::string_view country = "DE");
std::optional<Template> load_template(const std::vector<SourceFolder>& folders, std::string_view group,
                                      std::string_view id);

// The body with each declared field's placeholder replaced by the value
// given for its id (strings as they are, numbers as their text, null as
// empty), or by the field's default when the id is not given. A given empty
// value stays empty. Placeholders of undeclared ids stay as they are. One
// pass over the body: a value that itself holds a placeholder is never
// filled again.
std::string render_template(const Template& t, const core::Json& values);

}  // namespace kestravane::templates
