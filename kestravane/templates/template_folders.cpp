/*
 * Builds the ordered list of folders in which templates for a group and country are looked up. The
 * short source_folders collects the layer roots and passes them to the long one, which adds the
 * subfolders under each root. The bundle root comes from a provider held in a global behind a
 * mutex; the folders are not checked for existence here.
 */
#include "kestravane/templates/template_folders.h"

#include <mutex>

#include "kestravane/config/paths.h"
#include "kestravane/core/data_files.h"
#include "kestravane/core/unicode.h"
#include "kestravane/countries/country_lang.h"

namespace kestravane::templates {
namespace {

std::mutex g_mu;  // guards g_bundle_dir
BundleDirProvider g_bundle_dir;

bool is_ascii_letters(std::string_view s) {
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

}  // namespace

fs::path builtin_templates_root() { return core::data_file("templates", ""); }

fs::path user_templates_root() { return config::templates_dir(); }

void set_bundle_dir_provider(BundleDirProvider provider) {
  std::lock_guard<std::mutex> guard(g_mu);
  g_bundle_dir = std::move(provider);
}

std::optional<fs::path> bundle_templates_root() {
  BundleDirProvider provider;
  {
    // The provider is copied under the lock and called after its release, so a slow provider
    // blocks nobody and one that sets a new provider cannot deadlock.
    std::lock_guard<std::mutex> guard(g_mu);
    provider = g_bundle_dir;
  }
  if (!provider) return std::nullopt;
  auto dir = provider();
  if (!dir) return std::nullopt;
  return *dir / "templates";
}

std::string country_folder(std::string_view country) {
  const std::string cc = core::lower(core::strip(country));
  // " AT " gives "at", while "x" or "../a" gives "de", so no separator or dot from the input
  // reaches a path.
  if (cc.size() < 2 || cc.size() > 3 || !is_ascii_letters(cc)) return "de";
  return cc;
}

std::vector<SourceFolder> source_folders(std::string_view group, std::string_view country,
                                         const std::vector<fs::path>& roots) {
  const std::string cc = country_folder(country);
  const auto lang = countries::country_lang(cc);
  std::vector<SourceFolder> out;
  for (const auto& root : roots) {
    const fs::path g = root / std::string(group);
    out.push_back({g / "common", ""});
    if (lang) out.push_back({g / ("lang-" + *lang), ""});
    // Only this entry carries the country code. Order is precedence here: three roots with a known
    // language give nine folders, the last being the user's country folder.
    out.push_back({g / cc, cc});
  }
  return out;
}

std::vector<SourceFolder> source_folders(std::string_view group, std::string_view country) {
  std::vector<fs::path> roots = {builtin_templates_root()};
  if (auto bundle = bundle_templates_root()) roots.push_back(*bundle);
  roots.push_back(user_templates_root());
  return source_folders(group, country, roots);
}

}  // namespace kestravane::templates
