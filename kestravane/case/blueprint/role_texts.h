// The names of the parties' roles in the five interface languages.
//
// A case type declares its parties' roles by id ("mandant", "gegner",
// "versicherungsnehmer", ...); the client register and the user may set
// them too. `roles.json` beside the built-in case types names each role in
// German, English, French, Spanish and Turkish; the backend writes a role
// with it wherever it shows one as text (the parties work product, the
// parties list), and the web page imports the same file, so there is one
// list of role names.
//
// A combined role ("glaeubiger/behoerde") is named part by part, the parts
// joined by " / ". A role, or a part, that the file does not name (a
// user's own case type) is shown as written with its underscores as
// blanks, so no id with "_" reaches the reader.
//
// Failure: the file is read on first use; a missing or malformed file, or
// a row that lacks one of the five languages, throws BlueprintError (a
// shipped program must not quietly show role ids).
//
// Thread-safety: the table is built once and read-only after; safe from any
// thread.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace kestravane::cases {

// Role names by role id, then by language ("de", "en", "fr", "es", "tr").
using RoleTextTable = std::map<std::string, std::map<std::string, std::string>>;

// Reads a role names file; throws BlueprintError for a malformed file or an
// incomplete row.
RoleTextTable load_role_texts(const std::filesystem::path& file);

// The shipped file: roles.json beside the built-in case types.
std::filesystem::path role_texts_file();

// The shipped table (read once).
const RoleTextTable& role_texts();

// The name of `role` in `lang` (a language tag; German for an unknown
// one), as described above; empty for an empty role.
std::string role_text(const RoleTextTable& table, std::string_view role, std::string_view lang);
std::string role_text(std::string_view role, std::string_view lang);

}  // namespace kestravane::cases
