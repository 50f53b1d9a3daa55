// Files on disk: atomic writes, modes, folders.
//
// Files that must not be half-written (settings, vault, exports, runtime
// file) go through atomic_write: a temporary file in the same folder,
// created with the final mode, written, flushed to disk, then renamed over
// the target (and the folder synced). Secret files are 0600 from creation,
// never briefly world-readable. A full disk throws DiskFullError; other
// failures throw FileError naming the path and the reason. The temporary
// file is removed on every failure.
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

// Whole file as bytes; throws FileError when it cannot be read.
std::string read_file(const fs::path& path);
std::optional<std::string> read_file_if_exists(const fs::path& path);

// Creates the folder and its parents; the folder itself gets `mode`
// (parents are created with the default mode).
void ensure_dir(const fs::path& path, unsigned mode = MODE_PRIVATE_DIR);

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
