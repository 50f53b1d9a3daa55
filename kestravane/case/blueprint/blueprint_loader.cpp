/*
 * Turns a case-type TOML file into a validated Blueprint, merged with its parent. The text is
 * parsed to JSON, build_blueprint settles the name and wraps the JSON in a FileReader, two
 * structural checks run, and then each section is read and combined with the parent's counterpart.
 * Failures to read, parse or validate become BlueprintError, the type by which the registry
 * recognises a bad file in the user's folder. Parent entries are copied by value, so the result
 * does not change when the parent is later replaced.
 */
#include "kestravane/case/blueprint/blueprint_loader.h"

#include <algorithm>
#include <array>
#include <set>

#include "kestravane/case/blueprint/blueprint_errors.h"
#include "kestravane/core/files.h"
#include "kestravane/core/toml_json.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::cases {
namespace {

using core::Json;

// ---- reading the file's values ----------------------------------------------------

// The keys that describe the case type as a whole; found inside an entry of
// one of the ENTRY_SECTIONS they were written below its header.
const std::set<std::string>& whole_type_keys() {
  // `label` is not listed because entries carry a label of their own, so finding one there says
  // nothing about a misplaced key.
  static const std::set<std::string> keys = {"extends",      "abstract",       "pii_extras",     "party_roles",
                                             "never_decide", "work_products",  "conflict_roles", "pattern_groups",
                                             "schema_version", "detection_layers"};
  return keys;
}
constexpr std::array<const char*, 7> ENTRY_SECTIONS = {"doc_types",    "required_documents", "deadline_rules", "compare",
                                                       "extract",      "cross_checks",       "field_bindings"};

// Typed access to the top-level keys of one parsed file. The getters treat a missing key as a
// valid default (no value, false or an empty list) and a value of the wrong type as a failure. It
// holds a reference to the JSON, which must be an object and must outlive the reader;
// build_blueprint checks the former before creating one.
class FileReader {
 public:
  FileReader(const Json& file, std::string name) : file_(file), name_(std::move(name)) {}

  [[noreturn]] void fail(const std::string& detail) const {
    throw BlueprintError("Blueprint '" + name_ + "': " + detail);
  }

  const Json* value(const std::string& key) const {
    auto it = file_.find(key);
    return it == file_.end() ? nullptr : &*it;
  }

  std::optional<std::string> text(const std::string& key) const {
    const Json* v = value(key);
    if (!v) return std::nullopt;
    if (!v->is_string()) fail("'" + key + "' muss ein Text sein.");
    return v->get<std::string>();
  }

  bool flag(const std::string& key) const {
    const Json* v = value(key);
    if (!v) return false;
    if (!v->is_boolean()) fail("'" + key + "' muss true oder false sein.");
    return v->get<bool>();
  }

  // A bare text is refused rather than read as a list of one. The empty result for a missing key
  // adds nothing to the parent's list in union_of.
  std::vector<std::string> strings(const std::string& key) const {
    std::vector<std::string> out;
    const Json* v = value(key);
    if (!v) return out;
    if (!v->is_array()) fail("'" + key + "' muss eine Liste von Texten sein.");
    for (const auto& e : *v) {
      if (!e.is_string()) fail("'" + key + "' muss eine Liste von Texten sein.");
      out.push_back(e.get<std::string>());
    }
    return out;
  }

  // The entries of an array of tables; every entry must be a table.
  std::vector<Json> tables(const std::string& key) const {
    std::vector<Json> out;
    const Json* v = value(key);
    if (!v) return out;
    if (!v->is_array()) fail("[[" + key + "]] muss eine Liste von Tabellen sein.");
    for (const auto& e : *v) {
      if (!e.is_object()) fail("Eintrag in [[" + key + "]] ist keine Tabelle.");
      // Copied, so read_extract can set an `id` on its entries while the parsed file stays as it
      // was.
      out.push_back(e);
    }
    return out;
  }

  const std::string& name() const { return name_; }

 private:
  const Json& file_;
  std::string name_;
};

// An entry's text value (strings as they are, other scalars as JSON text).
std::string entry_text(const Json& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// Decides whether a required field was really filled in: empty text, false and empty lists or
// tables count as missing, while a number counts as given, even 0.
bool entry_has_value(const Json& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return false;
  if (it->is_string()) return !it->get<std::string>().empty();
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_array() || it->is_object()) return !it->empty();
  return true;
}

// Catches whole-type keys that TOML attached to an entry. With `extends` written below
// [[doc_types]], the parser yields an entry holding `extends` and no such key at the top level, so
// without this check the parent would be silently ignored. The first entry affected stops the
// load, with its misplaced keys named in sorted order.
void check_misplaced_keys(const FileReader& r) {
  for (const char* section : ENTRY_SECTIONS) {
    const Json* v = r.value(section);
    // Wrongly shaped sections are passed over here because tables() reports them with a message of
    // its own.
    if (!v || !v->is_array()) continue;
    for (const auto& entry : *v) {
      if (!entry.is_object()) continue;
      std::vector<std::string> found;
      for (const auto& [key, _] : entry.items())
        if (whole_type_keys().count(key)) found.push_back(key);
      if (found.empty()) continue;
      std::sort(found.begin(), found.end());
      throw BlueprintError("Blueprint '" + r.name() + "': " + core::join(", ", found) + " steht unterhalb von [[" +
                           section +
                           "]] und gehoert damit in TOML zu diesem Eintrag statt zum Blueprint. Diese Schluessel "
                           "muessen VOR der ersten [[Tabelle]] stehen.");
    }
  }
}

// Looks at the file's own entries before any merging. Since merge_by_id replaces whole entries, a
// child that overrides a parent's required document has to repeat both `condition` and
// `gueltig_ab`, even when they are unchanged.
void check_required_documents(const FileReader& r) {
  for (const Json& entry : r.tables("required_documents")) {
    std::vector<std::string> missing;
    if (!entry_has_value(entry, "condition")) missing.push_back("condition");
    if (!entry_has_value(entry, "gueltig_ab")) missing.push_back("gueltig_ab");
    if (missing.empty()) continue;
    std::string id = entry_text(entry, "id");
    throw BlueprintError("Blueprint '" + r.name() + "': Soll-Dokument '" + (id.empty() ? "?" : id) + "' ohne " +
                         core::join(", ", missing) +
                         ". Pflichtfelder — ohne Bedingung meldet die Pruefung Lücken, die keine sind ('immer' ist "
                         "eine gueltige Bedingung).");
  }
}

// The id is read first because the later failure messages name the document type by it. A missing
// or empty label falls back to the id, and missing lists stay empty.
DocType read_doc_type(const FileReader& r, const Json& entry) {
  DocType d;
  d.id = core::strip(entry_text(entry, "id"));
  d.label = entry_text(entry, "label");
  if (d.label.empty()) d.label = d.id;
  auto list = [&](const char* key) {
    std::vector<std::string> out;
    auto it = entry.find(key);
    if (it == entry.end()) return out;
    if (!it->is_array()) r.fail("Dokumenttyp '" + d.id + "': '" + key + "' muss eine Liste von Texten sein.");
    for (const auto& e : *it) {
      if (!e.is_string()) r.fail("Dokumenttyp '" + d.id + "': '" + key + "' muss eine Liste von Texten sein.");
      out.push_back(e.get<std::string>());
    }
    return out;
  };
  d.markers = list("markers");
  d.patterns = list("patterns");
  if (auto it = entry.find("ignore"); it != entry.end()) {
    if (!it->is_boolean()) r.fail("Dokumenttyp '" + d.id + "': 'ignore' muss true oder false sein.");
    d.ignore = it->get<bool>();
  }
  // Each pattern adds one compiled regex or fails the load, so `compiled[i]` belongs to
  // `patterns[i]`.
  for (const auto& pattern : d.patterns) {
    std::string error;
    auto re = core::Regex::try_compile(core::to_u32(pattern), core::RE_IGNORECASE, &error);
    if (!re) r.fail("Dokumenttyp '" + d.id + "' hat ein ungueltiges Muster '" + pattern + "' (" + error + ").");
    d.compiled.push_back(std::move(re));
  }
  return d;
}

// An entry whose id is missing or blank is dropped before its patterns are compiled, so it can
// neither match anything nor stop the load.
std::vector<DocType> read_doc_types(const FileReader& r) {
  std::vector<DocType> out;
  for (const Json& entry : r.tables("doc_types")) {
    if (core::strip(entry_text(entry, "id")).empty()) continue;
    out.push_back(read_doc_type(r, entry));
  }
  return out;
}

// Brings both notations into table form. The text "brief" becomes a table with id, label and
// template "brief" and source "template". A table keeps its own keys and gets only a missing label
// (from the id) and a missing source filled in; one without an id is dropped.
std::vector<Json> read_work_products(const FileReader& r) {
  std::vector<Json> out;
  const Json* v = r.value("work_products");
  if (!v) return out;
  if (!v->is_array()) r.fail("'work_products' muss eine Liste sein.");
  for (const auto& e : *v) {
    if (e.is_string()) {
      Json wp = Json::object();
      wp["id"] = e;
      wp["label"] = e;
      wp["template"] = e;
      wp["source"] = "template";
      out.push_back(std::move(wp));
      continue;
    }
    if (!e.is_object()) r.fail("Eintrag in 'work_products' ist weder Text noch Tabelle.");
    if (entry_text(e, "id").empty()) continue;
    Json wp = e;
    if (entry_text(wp, "label").empty()) wp["label"] = wp["id"];
    if (!wp.contains("source")) wp["source"] = "template";
    out.push_back(std::move(wp));
  }
  return out;
}

// union_of later compares these role lists as wholes, order included, so ["a", "b"] and ["b", "a"]
// count as two different entries.
std::vector<std::vector<std::string>> read_conflict_roles(const FileReader& r) {
  std::vector<std::vector<std::string>> out;
  const Json* v = r.value("conflict_roles");
  if (!v) return out;
  const std::string msg = "'conflict_roles' muss eine Liste von Rollenpaaren sein, z. B. [[\"mandant\", \"gegner\"]].";
  if (!v->is_array()) r.fail(msg);
  for (const auto& pair : *v) {
    if (!pair.is_array()) r.fail(msg);
    std::vector<std::string> roles;
    for (const auto& role : pair) {
      if (!role.is_string()) r.fail(msg);
      roles.push_back(role.get<std::string>());
    }
    out.push_back(std::move(roles));
  }
  return out;
}

// Extraction schemas are keyed by the document type they belong to. Copying `doc_type` into `id`
// lets merge_by_id treat them like the other tables, so a child's schema replaces the parent's
// schema for the same document type.
std::vector<Json> read_extract(const FileReader& r) {
  std::vector<Json> out = r.tables("extract");
  for (Json& e : out) e["id"] = entry_text(e, "doc_type");
  return out;
}

// ---- merging with the parent -------------------------------------------------------

template <class T>
std::vector<T> union_of(const std::vector<T>& parent, const std::vector<T>& child) {
  // Searching `out` rather than `parent` also drops repeats within the child's list: parent {a}
  // and child {b, a, b} give {a, b}.
  std::vector<T> out = parent;
  for (const auto& v : child)
    if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
  return out;
}

// Differs from union_of in searching only the parent's list, so repeats within the child's own
// list are kept: parent {a} and child {b, a, b} give {a, b, b}.
std::vector<std::string> never_decide_of(const std::vector<std::string>& parent,
                                         const std::vector<std::string>& child) {
  std::vector<std::string> out = parent;
  for (const auto& v : child)
    if (std::find(parent.begin(), parent.end(), v) == parent.end()) out.push_back(v);
  return out;
}

// Parent [A, B] and child [B2, C], where B2 has B's id, give [A, B2, C]. The search covers what
// was already added, so of two child entries with the same id the later one stays. Nothing of the
// replaced entry survives, including its markers and patterns.
std::vector<DocType> merge_doc_types(const std::vector<DocType>& parent, const std::vector<DocType>& child) {
  std::vector<DocType> out = parent;
  for (const auto& d : child) {
    auto it = std::find_if(out.begin(), out.end(), [&](const DocType& x) { return x.id == d.id; });
    if (it != out.end()) {
      *it = d;
    } else {
      out.push_back(d);
    }
  }
  return out;
}

// Works like merge_doc_types for JSON entries, except that an entry without an id can match
// nothing and is appended each time. Ids are compared as text, so the number 7 and the text "7"
// are the same id.
std::vector<Json> merge_by_id(const std::vector<Json>& parent, const std::vector<Json>& child) {
  std::vector<Json> out = parent;
  for (const auto& entry : child) {
    const std::string id = entry_text(entry, "id");
    auto it = id.empty() ? out.end()
                         : std::find_if(out.begin(), out.end(), [&](const Json& x) { return entry_text(x, "id") == id; });
    if (it != out.end()) {
      *it = entry;
    } else {
      out.push_back(entry);
    }
  }
  return out;
}

// A missing version is accepted only when there is a parent to take it from, so a case type
// without one must state it.
int schema_version_of(const FileReader& r, const Blueprint* parent) {
  const Json* v = r.value("schema_version");
  if (!v) {
    if (parent) return parent->schema_version;
    r.fail("schema_version fehlt. Pflichtfeld — ohne sie bricht die Datei beim naechsten Feld unbemerkt.");
  }
  // The type test comes first so that get is not called on a value it cannot convert. The texts
  // "1" and the float 1.0 are refused along with other integers.
  if (!v->is_number_integer() || v->get<std::int64_t>() != SCHEMA_VERSION)
    r.fail("schema_version " + (v->is_string() ? v->get<std::string>() : v->dump()) +
           " wird von dieser Version nicht unterstuetzt (erwartet 1).");
  return SCHEMA_VERSION;
}

}  // namespace

Json parse_blueprint_text(std::string_view text, const std::string& file_name) {
  try {
    return core::toml_to_json(text, file_name);
  } catch (const core::TomlError& e) {
    // Rethrown as BlueprintError so that load_registry's handler for the user's folder catches a
    // syntax error too.
    throw BlueprintError(file_name + ": ungueltiges TOML (" + e.what() + ")");
  }
}

Json read_blueprint_file(const std::filesystem::path& path) {
  std::string text;
  try {
    text = core::read_file(path);
  } catch (const core::Error& e) {
    throw BlueprintError(path.filename().string() + ": nicht lesbar (" + e.what() + ")");
  }
  return parse_blueprint_text(text, path.filename().string());
}

// The caller resolves `extends` and passes the matching parent; the name is only recorded here,
// not looked up. The two checks run before the other fields are read, because a misplaced
// `schema_version` would otherwise be reported as missing instead of misplaced.
Blueprint build_blueprint(const Json& file, const std::string& stem, const Blueprint* parent,
                          const std::string& source) {
  if (!file.is_object()) throw BlueprintError("Blueprint ohne Namen: " + stem);
  // The name first, so that every message can say which case type it is.
  std::string name = core::strip(stem);
  // A `name` that is present replaces the file stem even when it is blank, and a blank name is
  // refused below rather than falling back to the stem.
  if (auto it = file.find("name"); it != file.end()) {
    if (!it->is_string()) throw BlueprintError("Blueprint '" + stem + "': 'name' muss ein Text sein.");
    name = core::strip(it->get<std::string>());
  }
  FileReader r(file, name);
  check_misplaced_keys(r);
  check_required_documents(r);
  if (name.empty()) throw BlueprintError("Blueprint ohne Namen: " + stem);

  Blueprint bp;
  bp.name = name;
  bp.source = source;
  bp.extends = r.text("extends").value_or("");
  bp.schema_version = schema_version_of(r, parent);
  bp.label = r.text("label").value_or("");
  // An empty label counts as not given, so a child cannot blank out the label it inherits.
  if (bp.label.empty()) bp.label = parent ? parent->label : name;
  bp.abstract = r.flag("abstract");

  // Stands in for the parent of a root case type, so the merges below need no separate branch. Its
  // "text" layer is the reason each case type ends up with at least that layer: children inherit
  // it through the union.
  static const Blueprint empty_parent = [] {
    Blueprint b;
    b.detection_layers = {"text"};
    return b;
  }();
  const Blueprint& p = parent ? *parent : empty_parent;
  bp.party_roles = union_of(p.party_roles, r.strings("party_roles"));
  bp.pii_extras = union_of(p.pii_extras, r.strings("pii_extras"));
  bp.detection_layers = union_of(p.detection_layers, r.strings("detection_layers"));
  bp.pattern_groups = union_of(p.pattern_groups, r.strings("pattern_groups"));
  bp.conflict_roles = union_of(p.conflict_roles, read_conflict_roles(r));
  bp.never_decide = never_decide_of(p.never_decide, r.strings("never_decide"));
  bp.doc_types = merge_doc_types(p.doc_types, read_doc_types(r));
  bp.work_products = merge_by_id(p.work_products, read_work_products(r));
  bp.required_documents = merge_by_id(p.required_documents, r.tables("required_documents"));
  bp.deadline_rules = merge_by_id(p.deadline_rules, r.tables("deadline_rules"));
  bp.compare_pairs = merge_by_id(p.compare_pairs, r.tables("compare"));
  bp.cross_checks = merge_by_id(p.cross_checks, r.tables("cross_checks"));
  bp.field_bindings = merge_by_id(p.field_bindings, r.tables("field_bindings"));
  bp.extract_schemas = merge_by_id(p.extract_schemas, read_extract(r));
  return bp;
}

}  // namespace kestravane::cases
