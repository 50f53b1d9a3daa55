// JsonlFile: a text file of JSON lines kept to its last `max_lines` lines.
//
// The shared mechanics of the audit and incident logs: append one compact
// JSON object (", " and ": " separators, non-ASCII written as itself, one
// line ended by a line feed), then trim to the limit; read the lines back,
// skipping blank and unparsable ones; delete the file.
//
// Thread-safety: handles are cheap and may be made per call; every handle
// on the same path shares one process-wide lock, held from an append to the
// end of its trim and during clear, so no line is torn or lost by a
// concurrent trim.
#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <vector>

#include "kestravane/core/json.h"

namespace kestravane::audit {

class JsonlFile {
 public:
  JsonlFile(std::filesystem::path path, std::size_t max_lines);

  const std::filesystem::path& path() const { return path_; }

  // Creates the folder if missing, appends the line, trims.
  void append(const core::Json& record) const;
  // Every line that parses as JSON, in file order; empty when the file is absent.
  std::vector<core::Json> read_all() const;
  // Deletes the file if it exists.
  void clear() const;

 private:
  std::mutex& lock() const;
  void trim_locked() const;

  std::filesystem::path path_;
  std::size_t max_lines_;
};

// The document layout of the exports (2-space indent, non-ASCII as itself),
// written after creating missing parent folders.
void write_export(const std::filesystem::path& out, const core::Json& document);
// Local time "%Y-%m-%dT%H:%M:%S" of the process clock.
std::string local_timestamp();

}  // namespace kestravane::audit
