// A private temporary folder (mode 0700) that is removed with everything
// in it when the object goes away. File names inside it are fixed stems
// with an extension from a whitelist, so nothing taken from a document
// (an attachment's name, a path) ever becomes part of a path or of a
// command line.
//
// Thread-safety: one object per thread; each has its own folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kestravane::ingest {

class TempFolder {
 public:
  // Throws std::runtime_error when no folder can be made.
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path "<folder>/<stem><ext>". `stem` must be one of our own fixed
  // words and `ext` one of the extensions the readers know (lower case,
  // with its dot); anything else throws std::invalid_argument.
  std::filesystem::path file(std::string_view stem, std::string_view ext) const;

 private:
  std::filesystem::path path_;
};

// Whether `ext` (lower case, with its dot) may name a temporary file.
bool is_whitelisted_extension(std::string_view ext);

}  // namespace kestravane::ingest
