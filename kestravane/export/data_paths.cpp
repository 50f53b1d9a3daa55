/*
 * Resolves shipped data files and the font folder for installed and build-tree layouts; a missing
 * data file is an empty result, missing fonts are an exception.
 */
#include "kestravane/export/data_paths.h"

#include "kestravane/core/data_files.h"
#include "kestravane/core/errors.h"

namespace kestravane::exports {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view DATA_PREFIX = "data/";

}  // namespace

// "data/report/report_texts.toml" is looked up as "report/report_texts.toml" in the export area.
std::optional<fs::path> find_data_file(std::string_view relative) {
  // "data/<name>" is the area's data (export/<name> when installed); other
  // paths ("assets/logo.png") keep their name below the installed folder.
  const fs::path path = relative.substr(0, DATA_PREFIX.size()) == DATA_PREFIX
                            ? core::data_file("export", relative.substr(DATA_PREFIX.size()))
                            : core::shipped_path(relative, "kestravane/export/" + std::string(relative));
  std::error_code ec;
  // An error while checking also counts as missing.
  if (!fs::exists(path, ec)) return std::nullopt;
  return path;
}

fs::path fonts_dir() {
  const core::DataPlace place = core::data_place();
  const fs::path dir = place.layout == core::DataLayout::Installed ? place.root / "fonts" : fs::path(KV_FONTS_DIR);
  std::error_code ec;
  // Only this one font is probed; the presence of other fonts in the folder is not checked here.
  if (!fs::exists(dir / "NotoSans-Regular.ttf", ec)) {
    throw core::InternalError("Die Schriften fuer den PDF-Export fehlen (NotoSans-Regular.ttf in " + dir.string() + ").");
  }
  return dir;
}

}  // namespace kestravane::exports
