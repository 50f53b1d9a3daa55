/*
 * Loads the table that names each party role per interface language and turns role ids into text
 * for display. The shared table is built once from the shipped file, and both lookup overloads end
 * in the same code. The loader refuses incomplete rows, and the lookup counts on that when it
 * fetches a language without a check of its own.
 */
#include "kestravane/case/blueprint/role_texts.h"

#include "kestravane/case/blueprint/blueprint_errors.h"
#include "kestravane/case/blueprint/blueprint_registry.h"
#include "kestravane/case/case_texts.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/files.h"
#include "kestravane/core/json.h"
#include "kestravane/core/unicode.h"

namespace kestravane::cases {

namespace fs = std::filesystem;

RoleTextTable load_role_texts(const fs::path& file) {
  core::Json doc;
  try {
    doc = core::json_loads(core::read_file(file));
  } catch (const std::exception& e) {
    throw BlueprintError("Rollennamen nicht lesbar (" + file.string() + "): " + e.what());
  }
  if (!doc.is_object()) throw BlueprintError("Rollennamen: " + file.string() + " ist keine Tabelle.");
  RoleTextTable table;
  for (const auto& [role, row] : doc.items()) {
    if (role.starts_with("_")) continue;  // notes for the reader
    if (!row.is_object()) throw BlueprintError("Rollennamen: '" + role + "' ist keine Tabelle.");
    auto& names = table[role];
    for (const auto& lang : case_text_languages()) {
      auto it = row.find(lang);
      if (it == row.end() || !it->is_string() || it->get<std::string>().empty())
        throw BlueprintError("Rollennamen: '" + role + "' hat keinen Namen in '" + lang + "'.");
      names[lang] = it->get<std::string>();
    }
    // Each language was found above, so a larger row holds a key that is no known language; such
    // an entry is refused instead of ignored.
    if (row.size() != names.size()) throw BlueprintError("Rollennamen: '" + role + "' hat einen ungültigen Eintrag.");
  }
  return table;
}

fs::path role_texts_file() { return builtin_blueprints_dir() / "roles.json"; }

// If loading throws, the static stays uninitialised and the next call reads the file again.
const RoleTextTable& role_texts() {
  static const RoleTextTable table = load_role_texts(role_texts_file());
  return table;
}

std::string role_text(const RoleTextTable& table, std::string_view role, std::string_view lang) {
  if (core::strip(role).empty()) return "";
  const std::string l = case_text_language(lang);
  std::vector<std::string> parts;
  for (const auto& raw : core::split(role, "/")) {
    const std::string part = core::strip(raw);
    auto row = table.find(part);
    // A part without a row keeps its own wording: if the table lacks "neue_rolle", "x/neue_rolle"
    // ends in " / neue rolle".
    parts.push_back(row != table.end() ? row->second.at(l) : core::replace_all(part, "_", " "));
  }
  return core::join(" / ", parts);
}

std::string role_text(std::string_view role, std::string_view lang) { return role_text(role_texts(), role, lang); }

}  // namespace kestravane::cases
