// atomic_export: the one writer of exported files.
//
// The writing step fills a temporary file "~kqtmp_<pid>_<8 hex>_<name>" in
// the target's folder, which is then renamed over the target in one step:
// the target is either the complete new file or untouched. The temporary
// file is created empty with mode 0600 before the step runs (exports hold
// real data; no copy is ever readable by others), and the target keeps that
// mode. On any failure the temporary file is discarded, and a temporary
// file that cannot be removed is first truncated, so no plain text stays
// behind. The temporary file is made with O_EXCL | O_NOFOLLOW and renamed
// inside the folder opened once (openat/renameat); the rename replaces a
// symbolic link of the target's name itself and never writes through it.
// Folders that do not exist yet are created 0700 whatever the umask. A
// very long name is shortened in the temporary name only.
//
// Thread-safety: safe from any thread; concurrent writes to one target end
// with one of the complete files.
#pragma once

#include <filesystem>
#include <functional>

#include "kestravane/core/errors.h"

namespace kestravane::exports {

namespace fs = std::filesystem;

inline constexpr std::string_view TMP_PREFIX = "~kqtmp_";

// The writing step produced no file (or an empty one).
class ExportWriteError : public core::UserError {
 public:
  using core::UserError::UserError;
};

using WriteStep = std::function<void(const fs::path& temporary)>;

// Creates the target's folder (and parents), runs `write` on the temporary
// path and renames the result over `target`. Returns `target`.
fs::path atomic_export(const fs::path& target, const WriteStep& write);

// Writes bytes to an existing or new file, truncating it (mode 0600 when it
// is created). Throws core::FileError / DiskFullError.
void write_bytes(const fs::path& path, std::string_view data);

// Removes a temporary file as described above; never throws.
void discard_temporary(const fs::path& temporary);

}  // namespace kestravane::exports
