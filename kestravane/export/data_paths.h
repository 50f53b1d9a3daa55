// Where the export area finds its shipped data files: the report and
// certificate texts, the product logo and the document fonts.
//
// An installed copy keeps them in its data folder (core/data_files.h):
// export/, assets/ and fonts/ below share/kestravane. A program of the build
// tree reads the texts and the logo from the source tree and the fonts from
// the build tree, where the build copies them from the system's font
// packages (they are never committed).
//
// Thread-safety: safe from any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace kestravane::exports {

// A data file of the export area by its path below kestravane/export in the
// source tree ("data/report/report_texts.toml", "assets/logo.png"); none
// when it is missing.
std::optional<std::filesystem::path> find_data_file(std::string_view relative);

// The folder that holds the document fonts; throws core::InternalError
// when none is found.
std::filesystem::path fonts_dir();

}  // namespace kestravane::exports
