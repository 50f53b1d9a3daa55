// The output folder's record of the files the product wrote into it.
//
// The output folder is a folder the user chose; it may hold their own
// documents beside the exports. So that a factory reset can remove the
// product's files and nothing else, every file written below the output
// folder is recorded in the hidden file LEDGER_FILE at the folder's top:
// one line per file, the SHA-256 (64 lower-case hex digits) of its path
// relative to the folder ("/" separated). Only hashes are stored, so the
// record names no file (file names may carry a client's name). The
// facade feeds the record from the process's write observer
// (core::set_write_observer), which sees every atomic write and every
// export.
//
// Thread-safety: all functions may be called from any thread; appends to a
// ledger are serialised by one process-wide lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::exports {

namespace fs = std::filesystem;

inline constexpr std::string_view LEDGER_FILE = ".kestravane-exports";

// Records `written` in the ledger of `output_dir` when it is a regular file
// that lies below the output folder (real paths; the ledger itself and
// files inside `exclude`, the data directory, are never recorded). Never
// throws.
void record_export(const fs::path& output_dir, const fs::path& written, const fs::path& exclude = {});

// The relative paths ("/" separated, in path order) of the regular files
// below `output_dir` that the product wrote: those the ledger names and
// leftovers of the export writer (names beginning with its temporary
// prefix). Symbolic links are neither listed nor followed. At most `limit`
// paths; empty when the folder does not exist.
std::vector<std::string> product_files(const fs::path& output_dir, std::size_t limit = SIZE_MAX);

// Drops the ledger entries whose files are gone; removes the ledger when
// none is left. Never throws.
void prune_ledger(const fs::path& output_dir);

}  // namespace kestravane::exports
