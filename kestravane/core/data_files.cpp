/*
 * Locates the data folder of the running program, builds paths into it and loads word lists.
 * data_place gathers the environment override, the program's path and the build-time folders into
 * a DataLookup, and find_data_place picks the first that fits. shipped_path and data_file then
 * turn the resulting layout and root into a path, without checking that the file exists. The place
 * is worked out anew on each call; only the program's path is kept.
 */
#include "kestravane/core/data_files.h"

#include <algorithm>

#include "kestravane/core/env.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/files.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::core {

namespace fs = std::filesystem;

namespace {

// True when `path` lies below `folder` (both made absolute and free of
// symbolic links as far as they exist).
bool lies_below(const fs::path& path, const fs::path& folder) {
  // An empty folder matches nothing, so a build without KV_BUILD_TREE never takes the build-tree
  // branch.
  if (path.empty() || folder.empty()) return false;
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(path, ec);
  if (ec) return false;
  const fs::path f = fs::weakly_canonical(folder, ec);
  if (ec) return false;
  // Compares whole path elements, not characters: /src/build contains /src/build/bin/app but not
  // /src/build2/app.
  auto [fi, pi] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
  // A trailing separator of the folder leaves one empty element.
  return fi == f.end() || (std::next(fi) == f.end() && fi->empty());
}

}  // namespace

DataPlace find_data_place(const DataLookup& lookup) {
  // The override wins without a check that the folder exists; a wrong value shows up only when a
  // file is opened. An empty value counts as unset.
  if (lookup.env_root && !lookup.env_root->empty()) return {DataLayout::SourceTree, fs::path(*lookup.env_root)};
  std::error_code ec;
  fs::path installed;
  if (!lookup.program.empty()) {
    // Two steps up drop the program's name and its folder: /usr/bin/app leads to
    // /usr/share/kestravane.
    installed = lookup.program.parent_path().parent_path() / "share" / "kestravane";
    // With the error code passed, an unreadable or missing folder gives false rather than an
    // exception, and the lookup goes on to the build tree.
    if (fs::is_directory(installed, ec)) return {DataLayout::Installed, installed};
  }
  if (lies_below(lookup.program, lookup.build_tree)) return {DataLayout::SourceTree, lookup.source_tree};
  throw FileError("Die mitgelieferten Daten von Kestravane fehlen: " +
                  (installed.empty() ? std::string("das laufende Programm ist unbekannt")
                                     : "erwartet in " + installed.lexically_normal().string()) +
                  " (neben dem Programmordner bin/). Bitte Kestravane vollständig installieren.");
}

fs::path program_path() {
  // Read once, on the first call; the language makes this initialisation safe between threads. A
  // failed read is kept as well, as an empty path.
  static const fs::path self = [] {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : p;
  }();
  return self;
}

DataPlace data_place() {
  DataLookup lookup;
  // The getenv of this namespace, not the C one, so a replaced Environment also steers the data
  // lookup.
  lookup.env_root = getenv("KESTRAVANE_DATA_ROOT");
  lookup.program = program_path();
#ifdef KV_BUILD_TREE
  lookup.build_tree = KV_BUILD_TREE;
#endif
#ifdef KV_SOURCE_DIR
  lookup.source_tree = KV_SOURCE_DIR;
#endif
  return find_data_place(lookup);
}

fs::path shipped_path(std::string_view installed, std::string_view in_source) {
  const DataPlace place = data_place();
  return place.root / (place.layout == DataLayout::Installed ? installed : in_source);
}

fs::path data_file(std::string_view area, std::string_view name) {
  const DataPlace place = data_place();
  if (place.layout == DataLayout::Installed) return place.root / std::string(area) / std::string(name);
  return place.root / "kestravane" / std::string(area) / "data" / std::string(name);
}

std::vector<std::string> load_word_list_utf8(const std::filesystem::path& path) {
  std::vector<std::string> out;
  const std::string content = read_file(path);
  for (const std::string& raw : splitlines(std::string_view(content))) {
    std::string line = strip(std::string_view(raw));
    // Runs after trimming, so an indented '#' also starts a comment line. The empty test must come
    // first, as line[0] needs a character.
    if (line.empty() || line[0] == '#') continue;
    out.push_back(nfc(std::string_view(line)));
  }
  return out;
}

std::vector<std::u32string> load_word_list(const std::filesystem::path& path) {
  std::vector<std::u32string> out;
  // File order and duplicates are kept.
  for (const std::string& s : load_word_list_utf8(path)) out.push_back(to_u32(s));
  return out;
}

}  // namespace kestravane::core
