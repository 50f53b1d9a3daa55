// Data files that ship beside the code (word lists, name pools, blueprints,
// templates, fonts).
//
// They live in kestravane/<area>/data/ in the source tree. At run time the
// root is taken from KESTRAVANE_DATA_ROOT when set (an installed layout),
// else the source tree the program was built from.
//
// Word lists are UTF-8, one entry a line; blank lines and lines starting
// with '#' are skipped, entries are trimmed and NFC-normalised. Loading
// throws FileError when the file is missing: a program without its lists
// must not run with silently empty ones.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::core {

std::filesystem::path data_root();
// data_root()/kestravane/<area>/data/<name>
std::filesystem::path data_file(std::string_view area, std::string_view name);

std::vector<std::u32string> load_word_list(const std::filesystem::path& path);
std::vector<std::string> load_word_list_utf8(const std::filesystem::path& path);

}  // namespace kestravane::core
