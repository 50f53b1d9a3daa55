#include "kestravane/ingest/file_list.h"

#include <algorithm>
#include <filesystem>

#include "kestravane/core/env.h"
#include "kestravane/ingest/extractors.h"
#include "kestravane/ingest/mail_parts.h"

namespace kestravane::ingest {
namespace {

namespace fs = std::filesystem;

void walk(const fs::path& folder, std::vector<fs::path>& out) {
  std::error_code ec;
  // directory_iterator never follows a link to a folder unless asked.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& e = *it;
    if (e.is_symlink(ec) && e.is_directory(ec)) continue;
    if (!e.is_regular_file(ec)) continue;
    const std::string name = e.path().filename().string();
    if (name == ".DS_Store") continue;
    if (!is_supported_extension(mail::extension_of(name))) continue;
    out.push_back(e.path());
  }
}

}  // namespace

std::vector<std::string> expand_paths(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  for (const std::string& raw : paths) {
    const std::string entry = core::expand_home(raw);
    std::error_code ec;
    if (fs::is_directory(entry, ec)) {
      std::vector<fs::path> files;
      walk(entry, files);
      std::sort(files.begin(), files.end());  // component by component
      for (const fs::path& f : files) out.push_back(f.string());
    } else {
      out.push_back(entry);
    }
  }
  return out;
}

}  // namespace kestravane::ingest
