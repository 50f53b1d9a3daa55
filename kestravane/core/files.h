// Files on disk: atomic writes, modes, folders.
//
// Files that must not be half-written (settings, vault, exports, runtime
// file) go through atomic_write: the data is written into a new file in the
// target's folder, created with the final mode and flushed to disk, which
// is then renamed over the target (and the folder synced). Where the file
// system allows it the new file has no name while it is written (Linux
// O_TMPFILE) and gets its temporary name only once it is complete, just
// before the rename: a process killed while writing leaves nothing behind,
// and a leftover temporary file, if any, is always a complete one. Secret
// files are 0600 from creation, never briefly world-readable. A full disk,
// a quota or the file-size limit (ENOSPC, EDQUOT, EFBIG) throws
// DiskFullError; other failures throw FileError naming the path and the
// reason. The temporary file is removed on every failure.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestravane::core {

namespace fs = std::filesystem;

constexpr unsigned MODE_SECRET = 0600;
constexpr unsigned MODE_PLAIN = 0644;
constexpr unsigned MODE_PRIVATE_DIR = 0700;

void atomic_write(const fs::path& path, std::string_view data, unsigned mode = MODE_SECRET, bool sync = true);

struct AtomicWriteOptions {
  unsigned mode = MODE_SECRET;
  bool sync = true;
  // With sync: also flush the folder after the rename. A caller that renames
  // more files right after (the vault's backups) flushes the folder once
  // itself.
  bool sync_folder = true;
  // The temporary file's name for the target's file name; asked again when
  // a name is taken. Default: "." + name + ".tmp-" + 12 hex digits.
  std::function<std::string(const std::string& target_name)> temp_name;
  // Replaces the rename of the finished temporary file over the target (a
  // test seam); throwing from it is a failed rename.
  std::function<void(const fs::path& from, const fs::path& to)> rename;
};
void atomic_write(const fs::path& path, std::string_view data, const AtomicWriteOptions& options);

// Creates `path` holding `data`: the file appears complete and flushed, or
// not at all (written without a name where possible, as above). Never
// replaces: an existing path throws FileError.
void create_file_whole(const fs::path& path, std::string_view data, unsigned mode = MODE_SECRET, bool sync = true);

// Flushes a folder's entries (renames, new names) to disk; best effort.
void sync_dir(const fs::path& dir);

// Whole file as bytes; throws FileError when it cannot be read.
std::string read_file(const fs::path& path);
std::optional<std::string> read_file_if_exists(const fs::path& path);

// Creates the folder and its parents; the folder itself gets `mode` (an
// existing one too), and parents that did not exist are created with
// `mode` as well, whatever the umask, so a new data or export folder is
// never briefly open to others.
void ensure_dir(const fs::path& path, unsigned mode = MODE_PRIVATE_DIR);

// Creates the folders of `path` that are missing, each with exactly
// `mode`; folders that exist are left as they are (a user's own folder
// keeps its mode). Throws FileError / DiskFullError.
void make_dirs(const fs::path& path, unsigned mode = MODE_PRIVATE_DIR);

void set_mode(const fs::path& path, unsigned mode);  // throws FileError
// Permission bits (0..0777), or std::nullopt when the path does not exist.
std::optional<unsigned> file_mode(const fs::path& path);

// Removes a file if it exists; true when something was removed.
bool remove_file(const fs::path& path);

// Appends a line (plus "\n") to a file, creating it with `mode`.
void append_line(const fs::path& path, std::string_view line, unsigned mode = MODE_SECRET);

// The write observer: one process-wide slot, empty by default. It is told
// the target of every completed atomic_write and of the other writers of
// whole files that call notify_written (the export writer), so that a
// higher layer can keep account of what the product wrote where (the
// output folder's record of its own files). notify_written never throws:
// an observer's exception is swallowed, and a write the observer itself
// makes is not reported again. Thread-safe.
using WriteObserver = std::function<void(const fs::path& written)>;
void set_write_observer(WriteObserver observer);
void notify_written(const fs::path& written);

}  // namespace kestravane::core
