/*
 * Turns the user's paths into the flat list of files to read, plus a list of links passed over.
 * list_files expands each path and tests whether it is a folder: a folder goes through walk, which
 * collects WalkEntry records with an empty or filled skip_reason, and anything else goes straight
 * into the result. The records are sorted per folder and then split by that reason into files and
 * skipped. The folders keep the order in which they were given, so sorting never mixes two of
 * them.
 */
#include "kestravane/ingest/file_list.h"

#include <algorithm>
#include <filesystem>

#include "kestravane/core/env.h"
#include "kestravane/ingest/extractors.h"
#include "kestravane/ingest/mail_parts.h"

namespace kestravane::ingest {
namespace {

namespace fs = std::filesystem;

// `path` equals `root` or lies below it (both real paths), component by component.
bool is_inside(const fs::path& path, const fs::path& root) {
  // Whole components are compared, so "/a/bc" is not inside "/a/b", although the one string begins
  // with the other.
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

struct WalkEntry {
  fs::path path;
  std::string skip_reason;  // empty: read it
};

void walk(const fs::path& folder, std::vector<WalkEntry>& out) {
  std::error_code ec;
  // Link targets are made canonical below, so the root must be too; a chosen folder that is itself
  // reached through a link would otherwise seem to lie outside itself.
  const fs::path root = fs::canonical(folder, ec);
  if (ec) return;
  // directory_iterator never follows a link to a folder unless asked.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& e = *it;
    const std::string name = e.path().filename().string();
    std::error_code lec;
    // Links are handled before the regular-file test because that test follows links and would
    // accept one that points outside.
    if (e.is_symlink(lec)) {
      const fs::path target = fs::canonical(e.path(), lec);
      if (lec) {
        if (is_supported_extension(mail::extension_of(name))) out.push_back({e.path(), SKIP_LINK_BROKEN});
        continue;
      }
      const bool inside = is_inside(target, root);
      if (fs::is_directory(target, lec)) {
        if (!inside) out.push_back({e.path(), SKIP_FOLDER_LINK_OUTSIDE});
        continue;
      }
      // The extension is that of the link's own name, not of its target: a link "notes.txt" to
      // "data.bin" counts as ".txt".
      if (!fs::is_regular_file(target, lec) || !is_supported_extension(mail::extension_of(name))) continue;
      out.push_back({e.path(), inside ? std::string() : std::string(SKIP_LINK_OUTSIDE)});
      continue;
    }
    if (!e.is_regular_file(lec)) continue;
    if (name == ".DS_Store") continue;
    if (!is_supported_extension(mail::extension_of(name))) continue;
    out.push_back({e.path(), {}});
  }
}

}  // namespace

FileList list_files(const std::vector<std::string>& paths) {
  FileList out;
  for (const std::string& raw : paths) {
    const std::string entry = core::expand_home(raw);
    std::error_code ec;
    if (fs::is_directory(entry, ec)) {
      std::vector<WalkEntry> found;
      walk(entry, found);
      // Component by component.
      std::sort(found.begin(), found.end(), [](const WalkEntry& a, const WalkEntry& b) { return a.path < b.path; });
      for (const WalkEntry& f : found) {
        if (f.skip_reason.empty()) {
          out.files.push_back(f.path.string());
        } else {
          out.skipped.push_back(f.path.string() + ": " + f.skip_reason);
        }
      }
    } else {
      out.files.push_back(entry);
    }
  }
  return out;
}

std::vector<std::string> expand_paths(const std::vector<std::string>& paths) { return list_files(paths).files; }

}  // namespace kestravane::ingest
