// The bundles folder of the data directory and its control files.
//
//   current       the installed version as UTF-8 text (no line feed)
//   last_check    time of the last update check, seconds since the epoch
//   rejected.log  one line per rejection: local time, two blanks, reason;
//                 trimmed to its last 500 lines
//   <version>/    the unpacked bundle of each installed version
//
// A version is a name of [A-Za-z0-9][A-Za-z0-9._-]* (at most 100
// characters), never "." or ".." and never one of the control file names,
// so it can only ever name a folder directly inside the bundles folder.
// Versions are ordered naturally: runs of digits compare as numbers, other
// runs as text (2026.9 < 2026.10).
//
// The pointer is replaced atomically (temporary file, flush, rename) and only
// after the version's folder is complete, so a reader sees the previous
// version or the complete new one. A pointer naming an invalid version or a
// missing folder counts as no bundle for current_bundle_dir().
//
// Thread-safety: readers need no lock; log_rejection serialises its
// append-and-trim with a process-wide lock.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestravane::updates {

namespace fs = std::filesystem;

inline constexpr double CHECK_INTERVAL_SECONDS = 86400.0;
inline constexpr const char* CURRENT_POINTER = "current";
inline constexpr const char* LAST_CHECK_FILE = "last_check";
inline constexpr const char* REJECT_LOG_FILE = "rejected.log";
inline constexpr std::size_t REJECT_LOG_MAX_LINES = 500;

// config::bundles_dir(): the folder `bundles` of the data directory.
fs::path bundles_dir();

// True when `last_check` is missing or holds no finite number, or when at
// least CHECK_INTERVAL_SECONDS have passed since the time it holds (the
// process clock). Other read errors throw.
bool should_check_now();
// Creates the bundles folder if needed and writes the current time.
void mark_checked_now();

// The trimmed content of `current`; nullopt when missing or empty.
std::optional<std::string> current_version();
// bundles_dir()/<current version> when the version is valid and its folder
// exists; otherwise nullopt.
std::optional<fs::path> current_bundle_dir();
// Points `current` at the version (atomic replace); the caller has unpacked
// the version's folder completely before.
void make_current(std::string_view version);

// Appends "<local time>  <reason>" to rejected.log and keeps its last 500
// lines. A file error while logging is ignored.
void log_rejection(std::string_view reason);

bool is_valid_version(std::string_view version);
// <0, 0 or >0 as a sorts before, equal to or after b in natural order.
int compare_versions(std::string_view a, std::string_view b);

}  // namespace kestravane::updates
