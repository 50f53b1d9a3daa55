#include "kestravane/export/data_paths.h"

#include <unistd.h>

#include <array>

#include "kestravane/core/errors.h"

namespace kestravane::exports {
namespace {

namespace fs = std::filesystem;

fs::path program_dir() {
  std::array<char, 4096> buf{};
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  return fs::path(std::string(buf.data(), static_cast<std::size_t>(n))).parent_path();
}

std::optional<fs::path> first_existing(std::initializer_list<fs::path> candidates) {
  std::error_code ec;
  for (const auto& c : candidates)
    if (!c.empty() && fs::exists(c, ec)) return c;
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> find_data_file(std::string_view relative) {
  const fs::path rel(relative);
  const fs::path exe = program_dir();
  return first_existing({exe.empty() ? fs::path() : exe / rel,
                         fs::path(KV_SOURCE_DIR) / "kestravane" / "export" / rel});
}

fs::path fonts_dir() {
  const fs::path exe = program_dir();
  auto found = first_existing({exe.empty() ? fs::path() : exe / "fonts" / "NotoSans-Regular.ttf",
                               fs::path(KV_FONTS_DIR) / "NotoSans-Regular.ttf"});
  if (!found) throw core::InternalError("Die Schriften fuer den PDF-Export fehlen (NotoSans-Regular.ttf).");
  return found->parent_path();
}

}  // namespace kestravane::exports
