// The texts of the built-in case types in the other interface languages.
//
// The case type files hold their texts in German (document types, work
// products, required documents with their legal basis and the name of the
// feature that decides whether they apply, deadline rules with
// theirs, comparisons and their fields, cross-checks, extraction fields and
// the case type's own name). `texts.json` beside them holds the same texts
// in English, French, Spanish and Turkish, by case type and the text's path
// ("doc_types/rechnung", "required_documents/vollmacht/basis",
// "extract/rechnung/netto", ...). The web page reads the same file.
//
// A text is translated when the case type or one it extends (nearest first)
// has a row for its path AND the built-in case type of that row has the same
// German text there. So a user's own case type that extends a built-in one
// shows the inherited texts in the caller's language, while a text it
// declares itself (a new id, or an inherited id with its own wording) keeps
// its German. German, and a language the file does not hold, keep German.
//
// Failure: the file is read on first use; a missing or malformed file, or a
// row for a case type or path no built-in case type has, throws
// BlueprintError (a shipped program without its texts must not run with
// silently German ones).
//
// Thread-safety: the table is built once and read-only after; safe from any
// thread.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/case/blueprint/blueprint_registry.h"

namespace kestravane::cases {

// The languages of the file (German is in the case type files).
const std::vector<std::string>& blueprint_text_languages();

// Calls `fn(path, text)` for every text of `bp` a person reads, in a fixed
// order; `fn` may rewrite the text in place.
void for_each_text(Blueprint& bp, const std::function<void(const std::string& path, std::string& text)>& fn);

// One translated text: the built-in German it stands for, and the others.
struct TextRow {
  std::string german;
  std::map<std::string, std::string> text;  // by language; all four when the file is complete
};

// Rows by case type, then by path.
using BlueprintTextTable = std::map<std::string, std::map<std::string, TextRow>>;

// Reads a texts file against the built-in case types `builtin` (each row
// takes its German from the case type of its name). Throws BlueprintError
// for a malformed file or a row no built-in case type has.
BlueprintTextTable load_blueprint_texts(const std::filesystem::path& file, const BlueprintMap& builtin);

// The shipped file: texts.json beside the built-in case types.
std::filesystem::path blueprint_texts_file();

// The shipped table (read once, with the built-in case types alone).
const BlueprintTextTable& blueprint_texts();

// `german`, the text at `path` of a case type whose lineage (itself, then
// the ones it extends) is `lineage`, in `lang`; see above.
std::string blueprint_text(const BlueprintTextTable& table, const std::vector<std::string>& lineage,
                           const std::string& path, const std::string& german, std::string_view lang);

// The lineage of `bp` in the process registry: its name, then its parents'.
std::vector<std::string> lineage_of(const Blueprint& bp);

// `bp` with every text in `lang` (the same pointer for German or a language
// the file does not hold).
BlueprintPtr localized(const BlueprintPtr& bp, std::string_view lang);

// A document type's name in `lang` for a document typed under any case type:
// the first built-in case type that has the id with the same German name;
// else `german` as it stands.
std::string doc_type_text(const std::string& id, const std::string& german, std::string_view lang);

// The name of the feature that decides whether a required document applies
// (its `discriminator`), as a reader sees it: the requirement's
// `discriminator_label` (in the language `bp` was localized to), else the
// feature id as written with its underscores as blanks (a user's own case
// type), so no id with "_" reaches the reader. Empty without a feature.
std::string feature_name(const core::Json& requirement);

}  // namespace kestravane::cases
