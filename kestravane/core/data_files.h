// Data files that ship beside the code (word lists, name pools, blueprints,
// templates, legal and report texts, fonts, the German gold corpus).
//
// They are found in one of three places, in this order:
//   1. KESTRAVANE_DATA_ROOT, when set: a folder laid out as the source tree
//      (<root>/kestravane/<area>/data/<name>), for tests and tools;
//   2. an installed copy: share/kestravane beside the running program's
//      bin/ folder (<exe>/../share/kestravane), laid out as
//      <area>/<name>, assets/, fonts/ and eval/ (what `cmake --install`
//      and the Debian package put there);
//   3. a program of the build tree (its path lies below the build folder it
//      was built in): the source tree it was built from.
// A program that is none of these has no data; asking for a file then
// throws FileError naming the folder it looked for. A copy of a built
// program moved out of its build tree never reads the checkout.
//
// Word lists are UTF-8, one entry a line; blank lines and lines starting
// with '#' are skipped, entries are trimmed and NFC-normalised. Loading
// throws FileError when the file is missing: a program without its lists
// must not run with silently empty ones.
//
// Thread-safety: safe from any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::core {

enum class DataLayout {
  SourceTree,  // <root>/kestravane/<area>/data/<name>
  Installed,   // <root>/<area>/<name>
};

struct DataPlace {
  DataLayout layout = DataLayout::SourceTree;
  std::filesystem::path root;
};

// What the lookup depends on, so that it can be tried without installing.
struct DataLookup {
  std::optional<std::string> env_root;  // KESTRAVANE_DATA_ROOT
  std::filesystem::path program;        // the running program (/proc/self/exe)
  std::filesystem::path build_tree;     // the build folder it was built in
  std::filesystem::path source_tree;    // the source tree it was built from
};

// Where the data of `lookup` is; throws FileError when there is none.
DataPlace find_data_place(const DataLookup& lookup);

// The place of the running program (the environment is read on every call).
DataPlace data_place();

// The running program's path; empty when it cannot be read.
std::filesystem::path program_path();

// A shipped file or folder: `installed` below an installed copy's data
// folder, `in_source` below the source tree otherwise.
std::filesystem::path shipped_path(std::string_view installed, std::string_view in_source);

// A data file of an area: kestravane/<area>/data/<name> in the source tree.
std::filesystem::path data_file(std::string_view area, std::string_view name);

std::vector<std::u32string> load_word_list(const std::filesystem::path& path);
std::vector<std::string> load_word_list_utf8(const std::filesystem::path& path);

}  // namespace kestravane::core
