/*
 * Translates the display texts of case types from German, addressing each text by a path such as
 * "doc_types/<id>". for_each_text defines those paths: load_blueprint_texts uses it to record the
 * shipped German wording beside each translation, and localized uses it to replace the texts in a
 * copy. A translation applies only while the German in hand still equals the recorded German, so
 * wording changed by a user's case type is left alone. Wherever no translation fits, the German
 * text is returned.
 */
#include "kestravane/case/blueprint/blueprint_texts.h"

#include <algorithm>

#include "kestravane/case/blueprint/blueprint_errors.h"
#include "kestravane/case/table_values.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/files.h"
#include "kestravane/core/json.h"
#include "kestravane/core/unicode.h"

namespace kestravane::cases {
namespace {

namespace fs = std::filesystem;
using TextFn = std::function<void(const std::string& path, std::string& text)>;

// The string at `key` of a table entry, handed to `fn` and written back; an
// entry without that text (a label left to its id) is passed over.
void edit(core::Json& entry, const char* key, const std::string& path, const TextFn& fn) {
  if (!entry.is_object()) return;
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_string()) return;
  std::string text = it->get<std::string>();
  fn(path, text);
  *it = text;
}

// Each entry of a list of tables with its id; entries without one are passed over.
template <class Fn>
void each_with_id(std::vector<core::Json>& entries, const char* id_key, Fn&& fn) {
  for (auto& entry : entries) {
    const std::string id = table_text(entry, id_key);
    if (!id.empty()) fn(entry, id);
  }
}

// A field without an id cannot be addressed by a path and keeps its label untranslated.
void each_field(core::Json& entry, const std::string& prefix, const TextFn& fn) {
  if (!entry.is_object()) return;
  auto it = entry.find("fields");
  if (it == entry.end() || !it->is_array()) return;
  for (auto& field : *it) {
    const std::string id = table_text(field, "id");
    if (!id.empty()) edit(field, "label", prefix + id, fn);
  }
}

bool is_language(std::string_view lang) {
  const auto& langs = blueprint_text_languages();
  return std::find(langs.begin(), langs.end(), lang) != langs.end();
}

// Every row of a case type's object: an object with language keys is one
// text; any other object is walked with its key added to the path.
void collect_rows(const core::Json& node, const std::string& path, const std::map<std::string, std::string>& german,
                  const std::string& type_name, std::map<std::string, TextRow>& rows) {
  if (!node.is_object()) throw BlueprintError("Aktenart-Texte: '" + type_name + "/" + path + "' ist keine Tabelle.");
  // The key "en" is what marks a translation row, so each row needs an English text while the
  // other languages are optional. A row holding only "fr" is walked as a table instead, and its
  // text then fails the table test above under the path ending in "/fr".
  if (node.contains("en")) {
    auto it = german.find(path);
    // Refusing unknown paths makes a mistyped or outdated id in the text file stop the load
    // instead of leaving a translation that is never used.
    if (it == german.end())
      throw BlueprintError("Aktenart-Texte: die Aktenart '" + type_name + "' hat keinen Text '" + path + "'.");
    TextRow row{it->second, {}};
    for (const auto& [lang, value] : node.items()) {
      if (!is_language(lang) || !value.is_string())
        throw BlueprintError("Aktenart-Texte: '" + type_name + "/" + path + "' hat einen ungültigen Eintrag '" + lang + "'.");
      row.text[lang] = value.get<std::string>();
    }
    rows[path] = std::move(row);
    return;
  }
  for (const auto& [key, child] : node.items()) collect_rows(child, path.empty() ? key : path + "/" + key, german, type_name, rows);
}

}  // namespace

const std::vector<std::string>& blueprint_text_languages() {
  static const std::vector<std::string> langs = {"en", "fr", "es", "tr"};
  return langs;
}

// The paths built here must match the nesting of the text file, so changing one means changing
// both. Kinds of entry with a single text end at the id ("work_products/<id>"), those with several
// add the key ("deadline_rules/<id>/basis"), and compared fields lie under
// "compare/<id>/fields/<field id>". Ids are never handed to `fn`, which keeps references between
// the tables intact.
void for_each_text(Blueprint& bp, const TextFn& fn) {
  fn("label", bp.label);
  for (auto& d : bp.doc_types) fn("doc_types/" + d.id, d.label);
  each_with_id(bp.work_products, "id", [&](core::Json& e, const std::string& id) { edit(e, "label", "work_products/" + id, fn); });
  each_with_id(bp.required_documents, "id", [&](core::Json& e, const std::string& id) {
    edit(e, "label", "required_documents/" + id + "/label", fn);
    edit(e, "basis", "required_documents/" + id + "/basis", fn);
    edit(e, "discriminator_label", "required_documents/" + id + "/discriminator_label", fn);
  });
  each_with_id(bp.deadline_rules, "id", [&](core::Json& e, const std::string& id) {
    edit(e, "label", "deadline_rules/" + id + "/label", fn);
    edit(e, "basis", "deadline_rules/" + id + "/basis", fn);
  });
  each_with_id(bp.compare_pairs, "id", [&](core::Json& e, const std::string& id) {
    edit(e, "label", "compare/" + id + "/label", fn);
    each_field(e, "compare/" + id + "/fields/", fn);
  });
  each_with_id(bp.cross_checks, "id", [&](core::Json& e, const std::string& id) { edit(e, "label", "cross_checks/" + id, fn); });
  each_with_id(bp.extract_schemas, "id", [&](core::Json& e, const std::string& id) { each_field(e, "extract/" + id + "/", fn); });
}

BlueprintTextTable load_blueprint_texts(const fs::path& file, const BlueprintMap& builtin) {
  core::Json doc;
  try {
    doc = core::json_loads(core::read_file(file));
  } catch (const core::Error& e) {
    throw BlueprintError("Aktenart-Texte nicht lesbar (" + file.string() + "): " + e.what());
  } catch (const std::exception& e) {
    throw BlueprintError("Aktenart-Texte nicht lesbar (" + file.string() + "): " + e.what());
  }
  if (!doc.is_object()) throw BlueprintError("Aktenart-Texte: " + file.string() + " ist keine Tabelle.");
  BlueprintTextTable table;
  for (const auto& [name, node] : doc.items()) {
    if (name.starts_with("_")) continue;  // notes for the reader
    auto found = builtin.find(name);
    if (found == builtin.end()) throw BlueprintError("Aktenart-Texte: keine mitgelieferte Aktenart '" + name + "'.");
    // A copy is needed because for_each_text hands out writable references, while the registry's
    // case types are const and shared.
    Blueprint copy = *found->second;
    std::map<std::string, std::string> german;
    for_each_text(copy, [&](const std::string& path, std::string& text) { german[path] = text; });
    collect_rows(node, "", german, name, table[name]);
  }
  return table;
}

fs::path blueprint_texts_file() { return builtin_blueprints_dir() / "texts.json"; }

// The German wording is taken from a registry of built-in types alone: the empty user path is no
// directory, so load_folder skips it. A user file that replaces a built-in type therefore cannot
// alter the wording compared against. The table is built once on first use and does not follow
// reload(); if loading throws, the next call tries again.
const BlueprintTextTable& blueprint_texts() {
  static const BlueprintTextTable table = load_blueprint_texts(blueprint_texts_file(), load_registry(builtin_blueprints_dir(), {}));
  return table;
}

// `lineage` runs from the case type itself to its most distant ancestor. A type without a row for
// the path passes the question on to its parent, which is how inherited texts are found under the
// ancestor that declares them. A language outside the list, such as "de", returns the German at
// once.
std::string blueprint_text(const BlueprintTextTable& table, const std::vector<std::string>& lineage, const std::string& path,
                           const std::string& german, std::string_view lang) {
  if (!is_language(lang)) return german;
  for (const auto& name : lineage) {
    auto type = table.find(name);
    if (type == table.end()) continue;
    auto row = type->second.find(path);
    if (row == type->second.end()) continue;
    // The nearest case type that has the text decides: its German must be
    // the text in hand, else the text is the caller's own wording.
    if (row->second.german != german) return german;
    // A missing or empty translation falls back to German without asking further ancestors.
    auto text = row->second.text.find(std::string(lang));
    return text == row->second.text.end() || text->second.empty() ? german : text->second;
  }
  return german;
}

// Parents are looked up in the current registry, so a user's type leads on to the built-in types
// it extends. The search stops at a name already listed, which also covers a type extending its
// own name, and at eight names in all. A parent that is not registered is still listed, but ends
// the chain.
std::vector<std::string> lineage_of(const Blueprint& bp) {
  std::vector<std::string> out = {bp.name};
  for (std::string parent = bp.extends; !parent.empty() && out.size() < 8;) {
    if (std::find(out.begin(), out.end(), parent) != out.end()) break;
    out.push_back(parent);
    const BlueprintPtr next = get(parent);
    parent = next ? next->extends : "";
  }
  return out;
}

// Returns the same pointer when there is nothing to translate. Otherwise it changes a private
// copy, because the registry's object is shared with other readers.
BlueprintPtr localized(const BlueprintPtr& bp, std::string_view lang) {
  if (!bp || !is_language(lang)) return bp;
  const BlueprintTextTable& table = blueprint_texts();
  const std::vector<std::string> lineage = lineage_of(*bp);
  auto copy = std::make_shared<Blueprint>(*bp);
  for_each_text(*copy, [&](const std::string& path, std::string& text) { text = blueprint_text(table, lineage, path, text, lang); });
  return copy;
}

// Serves callers that have a document type's id and German label but no case type. The types are
// tried in name order, and the first whose recorded German matches decides, even if it lacks the
// requested language; the result is then German.
std::string doc_type_text(const std::string& id, const std::string& german, std::string_view lang) {
  if (!is_language(lang) || id.empty()) return german;
  for (const auto& [name, rows] : blueprint_texts()) {
    auto row = rows.find("doc_types/" + id);
    if (row == rows.end() || row->second.german != german) continue;
    return blueprint_text(blueprint_texts(), {name}, row->first, german, lang);
  }
  return german;
}

// Without a label the key itself is made readable: "miet_art" becomes "miet art".
std::string feature_name(const core::Json& requirement) {
  std::string name = core::strip(table_text(requirement, "discriminator_label"));
  if (name.empty()) name = core::replace_all(core::strip(table_text(requirement, "discriminator")), "_", " ");
  return name;
}

}  // namespace kestravane::cases
