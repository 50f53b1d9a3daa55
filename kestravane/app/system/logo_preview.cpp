/*
 * Picks the MIME type from the file ending, checks the file and its size, then encodes the
 * content. Each failed check ends in an empty string, so callers need no error handling.
 */
#include "kestravane/app/system/logo_preview.h"

#include <cstdint>
#include <filesystem>
#include <utility>

#include "kestravane/core/crypto.h"
#include "kestravane/core/files.h"
#include "kestravane/core/unicode.h"

namespace kestravane::app {
namespace {

constexpr std::pair<std::string_view, std::string_view> LOGO_TYPES[] = {
    {".png", "image/png"},   {".jpg", "image/jpeg"},  {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},   {".webp", "image/webp"}, {".svg", "image/svg+xml"},
};

}  // namespace

std::string logo_data_uri(std::string_view path) {
  if (path.empty()) return "";
  namespace fs = std::filesystem;
  const fs::path file{std::string(path)};
  const std::string suffix = core::lower(file.extension().string());
  std::string_view mime;
  for (const auto& [ext, type] : LOGO_TYPES)
    if (suffix == ext) mime = type;
  if (mime.empty()) return "";
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return "";
  const auto size = fs::file_size(file, ec);
  // The size is checked before reading, so a huge file is not loaded: 2097152 bytes pass, 2097153
  // do not.
  if (ec || size > LOGO_PREVIEW_MAX_BYTES) return "";
  try {
    const std::string bytes = core::read_file(file);
    // The file may have grown since its size was taken, so the bytes read are counted again.
    if (bytes.size() > LOGO_PREVIEW_MAX_BYTES) return "";
    return "data:" + std::string(mime) + ";base64," + core::b64encode(bytes);
  } catch (const std::exception&) {
    return "";
  }
}

}  // namespace kestravane::app
