// Reading clients from a CSV file (an export of a spreadsheet or of another
// program).
//
// The file's bytes are decoded and its delimiter chosen by the project's
// CSV dialect (UTF-8 with or without byte-order mark, else Windows-1252;
// comma, semicolon or tab), so the usual semicolon export of a German
// spreadsheet reads into columns. The first row holds the column titles;
// each title is normalised (trimmed, lower case, blanks removed) and mapped
// to a client field by the built-in table, overlaid by the caller's mapping.
// Columns that no mapping takes land in `meta` under their title.
//
// Thread-safety: pure functions (the file read aside).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/clients/client.h"

namespace kestravane::clients {

// Normalised column title -> target ("display_name", "address.city",
// "contact.email", ...): the 36 built-in titles.
const std::map<std::string, std::string>& DEFAULT_CSV_MAPPING();

// The title as the mapping sees it: trimmed, lower case, every blank removed.
std::string normalize_title(std::string_view title);

// One client per data row that holds a value: a client without name takes
// its company, else "Unbenannt"; its id is the slug of its name (not made
// unique: the register assigns ids when the clients are added). A contact
// is added when it has an e-mail address, a phone number or a name. The
// caller's mapping keys are compared with normalised titles as they stand;
// a caller's target that is no client, address or contact field puts the
// value into `meta`.
std::vector<Client> parse_csv_text(std::string_view bytes, const std::map<std::string, std::string>& mapping = {});
// The same for a file; a file that cannot be read raises core::FileError.
std::vector<Client> parse_csv(const std::filesystem::path& path, const std::map<std::string, std::string>& mapping = {});

}  // namespace kestravane::clients
