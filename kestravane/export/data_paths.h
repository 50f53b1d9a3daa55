// Where the export area finds its shipped data files: the fonts (copied
// from the system's font packages into the build tree, never committed) and
// the product logo.
//
// Looked up first beside the running program (an installed or unpacked
// build keeps "fonts/" and "assets/" next to the backend), then in the
// build tree and the source tree this library was built from.
//
// Thread-safety: safe from any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace kestravane::exports {

// A data file of the export area by relative path ("assets/logo.png").
std::optional<std::filesystem::path> find_data_file(std::string_view relative);

// The folder that holds the document fonts; throws core::InternalError
// when none is found.
std::filesystem::path fonts_dir();

}  // namespace kestravane::exports
