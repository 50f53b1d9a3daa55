// Blueprint: one case type ("Aktenart"), and DocType: one document type of
// it.
//
// A case type declares what a kind of case consists of: the document types
// recognisable in it, the roles its parties take and which roles are
// opposed, the documents a complete file holds, the deadlines that follow
// from dated documents, the fields to extract per document type, comparable
// documents and values that must agree, template bindings, the work
// products that can be made, and the detection layers and pattern groups
// its personal data needs. The case analyses are driven entirely by these
// declarations; no code knows any particular kind of case.
//
// The table-valued fields keep the file's tables as JSON objects with all
// their keys (also keys no operation reads); the analyses read the keys
// they need.
//
// Immutable once built (the loader builds them); safe to share between
// threads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/core/regex.h"

namespace kestravane::cases {

inline constexpr int SCHEMA_VERSION = 1;

struct DocType {
  std::string id;                     // unique within the case type
  std::string label;                  // display name
  std::vector<std::string> markers;   // literal words or phrases, whole words, any case
  std::vector<std::string> patterns;  // regular expressions, any case
  bool ignore = false;                // recognised, then left out of the case
  // `patterns` compiled case-insensitively, in order; compiled when the case
  // type loads, so a bad pattern refuses the case type instead of failing a
  // later document. Matching runs with the regex layer's limits.
  std::vector<std::shared_ptr<const core::Regex>> compiled;
};

struct Blueprint {
  std::string name;  // registry key and the value stored in a case
  std::string label;
  int schema_version = SCHEMA_VERSION;
  bool abstract = false;  // a base only; never offered for selection
  std::string extends;    // the parent's name, or empty
  std::vector<DocType> doc_types;
  std::vector<std::string> party_roles;
  std::vector<core::Json> work_products;  // each with id, label, source (default "template"), ...
  std::vector<std::string> pii_extras;
  std::vector<std::string> detection_layers;  // at least "text"
  std::vector<std::string> never_decide;
  std::vector<std::string> pattern_groups;
  std::vector<core::Json> required_documents;
  std::vector<core::Json> deadline_rules;
  std::vector<core::Json> compare_pairs;  // from the file's `compare` tables
  std::vector<core::Json> cross_checks;
  std::vector<core::Json> field_bindings;
  std::vector<std::vector<std::string>> conflict_roles;  // pairs of opposed roles
  std::vector<core::Json> extract_schemas;  // from the file's `extract` tables; `id` = its doc_type
  std::string source;                       // "builtin" or "toml"

  // The document type with that id, or nullptr.
  const DocType* doc_type(const std::string& id) const;
  // Its label; empty for an id the case type does not declare.
  std::string label_for(const std::string& id) const;
};

using BlueprintPtr = std::shared_ptr<const Blueprint>;

}  // namespace kestravane::cases
