/*
 * Creates a private folder for intermediate files and builds paths in it from two fixed word
 * lists. The constructor makes the folder, file() only composes a path without creating anything,
 * and the destructor deletes the whole tree.
 */
#include "kestravane/ingest/temp_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <system_error>

namespace kestravane::ingest {
namespace {

// The array size must match the list: a larger number would leave empty entries, and an empty
// extension would then be accepted.
constexpr std::array<std::string_view, 17> kExtensions = {
    ".md", ".markdown", ".txt", ".text", ".csv", ".pdf", ".vtt", ".docx", ".xlsx",
    ".eml", ".msg", ".jpg", ".jpeg", ".png", ".tiff", ".tif", ".tsv"};

constexpr std::array<std::string_view, 4> kStems = {"anhang", "seite", "bild", "ausgabe"};

}  // namespace

// Compares exactly, so ".PDF" or "pdf" is refused.
bool is_whitelisted_extension(std::string_view ext) {
  return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
}

TempFolder::TempFolder() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  // mkdtemp replaces the six X in this buffer with the name it chose, so the string must be
  // writable and holds the real path afterwards.
  std::string pattern = (base / "kv-ingest-XXXXXX").string();
  // mkdtemp creates the folder with mode 0700.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// The same stem and extension always give the same path, so two files of one kind need different
// stems or folders.
std::filesystem::path TempFolder::file(std::string_view stem, std::string_view ext) const {
  if (std::find(kStems.begin(), kStems.end(), stem) == kStems.end() || !is_whitelisted_extension(ext)) {
    throw std::invalid_argument("temporary file name not allowed");
  }
  return path_ / (std::string(stem) + std::string(ext));
}

}  // namespace kestravane::ingest
