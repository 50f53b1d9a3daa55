// Reading case-type files: one UTF-8 TOML file per case type, built on its
// parent (`extends`) when it names one.
//
// The keys that describe the case type as a whole stand before the first
// array-of-tables header; TOML would otherwise read them as keys of the
// entry above, which the loader refuses with a message that says so.
// Inheritance: `label` and `schema_version` are inherited unless given; the
// role, layer, group and extra lists are unions (parent first); document
// types and the id tables (work products, required documents, deadline
// rules, comparisons, cross-checks, bindings, extraction schemas) keep the
// parent's entries in place, a child's entry with the same id replaces the
// whole entry, new ones are appended. `name` and `abstract` are never
// inherited.
//
// Thread-safety: pure functions (file reads aside).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "kestravane/case/blueprint/blueprint.h"
#include "kestravane/core/json.h"

namespace kestravane::cases {

// Parses the TOML text of a case-type file into JSON (dates and times become
// their ISO text). A syntax error raises BlueprintError
// "{file_name}: ungueltiges TOML ({detail})".
core::Json parse_blueprint_text(std::string_view text, const std::string& file_name);
// Reads and parses a file; an unreadable file raises BlueprintError too.
core::Json read_blueprint_file(const std::filesystem::path& path);

// Builds the case type from a parsed file. `stem` is the file name without
// suffix (the name when the file gives none); `parent` is the registered
// case type named by `extends` (nullptr when there is none). Raises
// BlueprintError for every validation failure, including a document-type
// pattern that does not compile.
Blueprint build_blueprint(const core::Json& file, const std::string& stem, const Blueprint* parent,
                          const std::string& source);

}  // namespace kestravane::cases
