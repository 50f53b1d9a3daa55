// Writing a ZIP archive (an Office Open XML package) in memory: the
// members in the given order, deflated; names ending in "/" become folder
// entries. Used to write a changed XLSX workbook back.
//
// Thread-safety: pure; every call builds its own archive.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kestravane::ingest {

// The archive's bytes. Throws PackageError when libzip refuses a member.
std::string write_zip(const std::vector<std::pair<std::string, std::string>>& members);

}  // namespace kestravane::ingest
