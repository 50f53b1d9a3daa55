// Export paths: where the backend may write a file that leaves the vault,
// and which files it may delete.
//
// These functions are the only judges of export targets and deletions:
// every exporter resolves its target through safe_export_path, every
// deletion of an export or staging file goes through safe_delete_path, and
// every folder name built from a case id or a file name passes
// sanitize_dirname. A "real path" has a leading "~" expanded, is absolute,
// and has every symbolic link and every "." / ".." resolved; components that
// do not exist yet stay as written.
//
// An export target is judged as a file name in a real folder: its folder is
// resolved, the name itself is kept. When the name is a symbolic link, its
// target must pass the same checks, but the target returned is the link's
// own path, so the atomic write replaces the link and never writes into
// the file it points to. File names with control or bidirectional
// formatting characters (line feed, carriage return, escape, NUL, U+202E
// and the like) are refused on every platform, and so are names that are
// too long for the file system and targets that name a folder (".."), each
// with a message for the user.
//
// Thread-safety: free of state; safe from any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/errors.h"

namespace kestravane::exports {

namespace fs = std::filesystem;

// A refused export target (German message for the user).
class ExportPathError : public core::UserError {
 public:
  using core::UserError::UserError;
};

// A refused deletion (German message).
class DeletePathError : public core::UserError {
 public:
  using core::UserError::UserError;
};

inline constexpr std::size_t MAX_SEGMENT = 120;
// The longest file name (bytes of UTF-8) and path the file systems take.
inline constexpr std::size_t MAX_NAME_BYTES = 255;
inline constexpr std::size_t MAX_PATH_BYTES = 4095;
inline constexpr std::string_view FALLBACK_DIRNAME = "unbenannt";

// A safe single path component built from any text; never empty.
std::string sanitize_dirname(std::string_view name);

// The output folder (when given and not empty), the home folder, "/Volumes"
// (on macOS only) and the system's temporary folder, in this order.
std::vector<fs::path> allowed_export_roots(const std::optional<fs::path>& output_dir = std::nullopt);

// The real path of `path` (see above); never throws for missing components.
fs::path real_path(const fs::path& path);

// True when the candidate's real path equals one root's real path or lies
// below it, compared component by component; an error counts as false.
bool is_within(const fs::path& candidate, const std::vector<fs::path>& roots);

// The first Windows naming problem of a raw path text, or none. Applied to
// export targets only when the backend runs on Windows.
std::optional<std::string> windows_path_problem(std::string_view raw);

// A problem of a path text on every platform, or none: invalid UTF-8, a
// control character (C0, DEL, C1, NUL, line and paragraph separators) or a
// bidirectional formatting character (U+061C, U+200E/F, U+202A-U+202E,
// U+2066-U+2069) anywhere, a component longer than MAX_NAME_BYTES or a
// path longer than MAX_PATH_BYTES.
std::optional<std::string> path_text_problem(std::string_view text);

// Resolves and checks an export target; relative paths are taken relative
// to the output folder when one is given. Throws ExportPathError.
fs::path safe_export_path(std::string_view path, const std::optional<fs::path>& output_dir = std::nullopt,
                          const std::vector<fs::path>& extra_roots = {});

// Resolves and checks a path to delete against the given roots (roots that
// are too close to the file-system root, or the home folder itself, do not
// count). Throws DeletePathError. The caller deletes the returned path.
fs::path safe_delete_path(std::string_view path, const std::vector<fs::path>& roots);

}  // namespace kestravane::exports
