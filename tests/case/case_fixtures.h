// Test helpers of the case analyses: a case type from TOML text, document
// records and stored chunks as the ingest writes them.
#pragma once

#include <string>

#include "kestravane/case/blueprint/blueprint_loader.h"
#include "kestravane/case/case_document.h"
#include "kestravane/core/crypto.h"
#include "kestravane/core/json.h"

namespace kestravane::cases::testing {

// The name and schema version are put in front of the given text, so they stay top-level keys even
// when that text opens with a table header. The text must not set either key again, since TOML
// forbids duplicates.
inline Blueprint blueprint_from(const std::string& toml, const std::string& name = "t") {
  return build_blueprint(parse_blueprint_text("name = \"" + name + "\"\nschema_version = 1\n" + toml, name + ".toml"),
                         name, nullptr, "toml");
}

inline CaseDocument doc(const std::string& file, const std::string& type, const std::string& period = "",
                        bool ignored = false) {
  CaseDocument d;
  // The hash is taken from the file name, not from any content: the same name gives the same
  // document, and another name a different one.
  d.doc_sha = core::sha256_hex(file);
  d.file_name = file;
  d.doc_type = type;
  d.doc_type_label = type.empty() ? "" : "Label " + type;
  d.period = period;
  d.ignored = ignored;
  return d;
}

// Pass the doc_sha of a doc() record as sha to tie the chunk to that document. The source path
// uses its first six characters.
inline core::Json chunk(const std::string& sha, int index, const std::string& anon, long start, long end, int page = 0,
                        const std::string& locator = "", int page_end = 0) {
  return core::Json{{"source_path", "/in/" + sha.substr(0, 6)},
                    {"sha256", sha},
                    {"index", index},
                    {"anon_text", anon},
                    {"page", page},
                    {"char_start", start},
                    {"char_end", end},
                    {"locator", locator},
                    {"page_end", page_end}};
}

}  // namespace kestravane::cases::testing
