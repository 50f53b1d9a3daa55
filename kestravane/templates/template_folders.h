// Where templates come from: three layer roots (shipped beside the code,
// the installed data bundle, the user's folder in the data directory), each
// with one folder per template group, and in each group a folder for all
// countries ("common"), one per reply language ("lang-de", ...) and one per
// country ("de", "at", ...).
//
// For a country the source folders are, in rising precedence: built-in
// common, language, country; then the same three of the bundle; then of the
// user's folder. A later folder's template replaces an earlier one's of the
// same id.
//
// Thread-safety: the bundle-folder hook is set once at start-up, before
// requests are served; everything else is pure.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::templates {

namespace fs = std::filesystem;

// The shipped templates (kestravane/templates/data).
fs::path builtin_templates_root();
// The user's templates (the data directory's `templates` folder).
fs::path user_templates_root();

// The installed data bundle's folder, asked for its `templates` folder on
// every listing. The bundle layer installs it at start-up; without it there
// is no bundle layer.
using BundleDirProvider = std::function<std::optional<fs::path>()>;
void set_bundle_dir_provider(BundleDirProvider provider);
std::optional<fs::path> bundle_templates_root();

// The folder name of a country: trimmed, lower case; a code that is not two
// or three ASCII letters (or is empty) counts as "de".
std::string country_folder(std::string_view country);

struct SourceFolder {
  fs::path path;
  std::string country;  // "" for common and language folders
};

// The group's source folders for the country, in rising precedence (those
// that do not exist included). Roots default to the three layers above.
std::vector<SourceFolder> source_folders(std::string_view group, std::string_view country);
std::vector<SourceFolder> source_folders(std::string_view group, std::string_view country,
                                         const std::vector<fs::path>& roots);

}  // namespace kestravane::templates
