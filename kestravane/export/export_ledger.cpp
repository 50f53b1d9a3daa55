/*
 * Keeps a list of path hashes in the output folder and finds the matching files again. A hash
 * cannot be turned back into a path, so product_files and prune_ledger walk the folder, hash each
 * relative path and look it up. This works because recording and walking both build that path with
 * relative_below from a resolved root. Recording and pruning change the ledger under one lock,
 * while listing reads it without.
 */
#include "kestravane/export/export_ledger.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>

#include "kestravane/core/crypto.h"
#include "kestravane/core/files.h"
#include "kestravane/export/atomic_export.h"
#include "kestravane/export/export_paths.h"

namespace kestravane::exports {
namespace {

// Covers reading and writing as one step. Otherwise pruning could replace the ledger just after a
// line was appended and lose that line.
std::mutex g_ledger_mu;

// Lines of another form are ignored, so damaged or foreign text in the ledger matches no file.
bool is_hex_entry(std::string_view line) {
  return line.size() == 64 &&
         std::all_of(line.begin(), line.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::set<std::string> read_entries(const fs::path& ledger) {
  std::set<std::string> out;
  std::error_code ec;
  // A symbolic link in the ledger's place is not read and counts as an empty ledger.
  if (fs::is_symlink(fs::symlink_status(ledger, ec))) return out;
  const auto text = core::read_file_if_exists(ledger);
  if (!text) return out;
  std::size_t pos = 0;
  while (pos < text->size()) {
    std::size_t end = text->find('\n', pos);
    // A last line without a line feed still counts; pos then passes the end and the loop stops.
    if (end == std::string::npos) end = text->size();
    std::string_view line(text->data() + pos, end - pos);
    // Accepts Windows line ends, which would make an entry 65 characters long.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (is_hex_entry(line)) out.emplace(line);
    pos = end + 1;
  }
  return out;
}

// The "/"-separated path of `file` below `root` (both real paths), or none
// when it is the root itself or lies elsewhere.
std::optional<std::string> relative_below(const fs::path& root, const fs::path& file) {
  // Compares text alone, hence the need for real paths. With root "/out", "/out/a/b.pdf" gives
  // "a/b.pdf", "/out2/x" gives "../out2/x" and so none, and the root itself gives ".".
  const fs::path rel = file.lexically_relative(root);
  if (rel.empty() || rel == "." || *rel.begin() == "..") return std::nullopt;
  return rel.generic_string();
}

// Every regular file below the root (no symbolic links followed), with its
// relative path; unreadable folders are skipped.
template <typename F>
void walk_files(const fs::path& root, F&& visit) {
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
  if (ec) return;
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    // The status of the entry itself, so a link to a regular file is passed over.
    const auto status = it->symlink_status(ec);
    if (ec || !fs::is_regular_file(status)) continue;
    if (auto rel = relative_below(root, it->path())) visit(*rel, it->path());
  }
}

}  // namespace

void record_export(const fs::path& output_dir, const fs::path& written, const fs::path& exclude) {
  try {
    if (output_dir.empty() || written.empty()) return;
    const fs::path root = real_path(output_dir);
    const fs::path file = real_path(written);
    if (!exclude.empty() && is_within(file, {exclude})) return;
    const auto rel = relative_below(root, file);
    // The ledger test must stay ahead of the lock. The write observer also sees the ledger being
    // written by prune_ledger, and an observer running in that thread would lock a mutex the
    // thread already holds.
    if (!rel || *rel == LEDGER_FILE) return;
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) return;
    const fs::path ledger = root / LEDGER_FILE;
    if (fs::is_symlink(fs::symlink_status(ledger, ec))) return;
    const std::string entry = core::sha256_hex(*rel);
    std::lock_guard<std::mutex> guard(g_ledger_mu);
    // Exporting to the same path again adds no second line.
    if (read_entries(ledger).count(entry)) return;
    core::append_line(ledger, entry, core::MODE_SECRET);
  } catch (...) {
    // An export must not fail because its record could not be written.
  }
}

std::vector<std::string> product_files(const fs::path& output_dir, std::size_t limit) {
  std::vector<std::string> out;
  if (output_dir.empty()) return out;
  const fs::path root = real_path(output_dir);
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(root, ec))) return out;
  std::set<std::string> entries;
  try {
    // If the ledger cannot be read, entries stays empty and leftovers of the export writer are
    // still found by their prefix.
    entries = read_entries(root / LEDGER_FILE);
  } catch (...) {
  }
  walk_files(root, [&](const std::string& rel, const fs::path& path) {
    if (rel == LEDGER_FILE) return;
    const bool leftover = path.filename().string().rfind(TMP_PREFIX, 0) == 0;
    if (leftover || entries.count(core::sha256_hex(rel))) out.push_back(rel);
  });
  // Folders are walked in no defined order, so sorting comes before the cut: the limit then keeps
  // the first paths in order.
  std::sort(out.begin(), out.end());
  if (out.size() > limit) out.resize(limit);
  return out;
}

void prune_ledger(const fs::path& output_dir) {
  try {
    if (output_dir.empty()) return;
    const fs::path root = real_path(output_dir);
    const fs::path ledger = root / LEDGER_FILE;
    // Held during the whole walk, so a recording from another thread waits until the new ledger is
    // in place.
    std::lock_guard<std::mutex> guard(g_ledger_mu);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(ledger, ec))) return;
    const std::set<std::string> entries = read_entries(ledger);
    std::set<std::string> kept;
    if (!entries.empty()) {
      walk_files(root, [&](const std::string& rel, const fs::path&) {
        const std::string entry = core::sha256_hex(rel);
        if (entries.count(entry)) kept.insert(entry);
      });
    }
    if (kept.empty()) {
      // Removes a link standing in the ledger's place, not its target.
      fs::remove(ledger, ec);
      return;
    }
    std::string text;
    // The set yields the hashes sorted, so the order of the exports is not kept.
    for (const auto& e : kept) text += e + "\n";
    core::atomic_write(ledger, text, core::MODE_SECRET);
  } catch (...) {
  }
}

}  // namespace kestravane::exports
