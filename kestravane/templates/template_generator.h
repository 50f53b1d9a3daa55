// Turning a real drafting request into a user template, and saving user
// templates.
//
// build_template_from_text pseudonymises the text in a fresh session and
// puts a placeholder where each found real value stood, so the personal
// data of the request becomes the template's form fields. The result must
// pass the leak tripwire against that session before anything is written.
//
// Thread-safety: build is pure (it uses its own session); save writes one
// file atomically.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/engine/anonymizer.h"
#include "kestravane/templates/template.h"

namespace kestravane::templates {

struct GeneratorOptions {
  // Pattern groups, custom abbreviations, learned rules and learned
  // categories, as the anonymisation call takes them.
  engine::AnonymizeOptions anonymize;
  // Learned category id -> its label slug (empty when it has none).
  std::map<std::string, std::string> dynamic_slugs;
};

// The field id base for a category code ("P" -> "name", "IBAN" -> "iban",
// "DYN_<id>" -> the category's slug or its id, anything else -> the code in
// lower case).
std::string category_slug(const std::string& category_key, const std::map<std::string, std::string>& dynamic_slugs);

// The template text and its fields. Values are replaced longest first (a
// value no longer in the text is passed over); the n-th value of one base
// slug gets the id base_n. Raises the tripwire's LeakError when a real value
// is still in the result.
std::pair<std::string, std::vector<TemplateField>> build_template_from_text(std::string_view real_text,
                                                                           const GeneratorOptions& options = {});

// Writes a user template into the data directory's templates folder,
// below the group and the country folder (a country code of two or three
// ASCII letters, else "de"), named by the label's slug ("Mahnung (Entwurf)"
// -> mahnung_entwurf.md; "vorlage" when nothing is left). A template of the
// same name already there is never replaced: the new one takes the first
// free name (mahnung_entwurf_2.md, ...). Raises TemplateError
// "Unbekanntes Profil: '{group}'" for a group outside the six. Answers the
// path.
std::filesystem::path save_user_template(std::string_view group, std::string_view country, std::string_view label,
                                         std::string_view text, const std::vector<TemplateField>& fields,
                                         std::string_view description = "");
// The same below another templates root (tests).
std::filesystem::path save_user_template(const std::filesystem::path& root, std::string_view group,
                                         std::string_view country, std::string_view label, std::string_view text,
                                         const std::vector<TemplateField>& fields, std::string_view description = "");

// The file name stem of a label: lower case, runs of characters other than
// a-z and 0-9 as "_", trimmed of "_"; "vorlage" when empty.
std::string label_file_stem(std::string_view label);

}  // namespace kestravane::templates
