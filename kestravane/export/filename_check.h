// check_filename: does an export's file name carry personal data?
//
// The stem is pseudonymised with a throw-away session (never stored) only
// to learn which values it holds; each found value is replaced in the stem
// by a neutral word of its category, giving a suggestion the user may take.
// The check fails soft: an error of the anonymiser counts as a clean name.
//
// Thread-safety: pure apart from the anonymiser it calls; safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/engine/anonymizer.h"

namespace kestravane::exports {

struct FilenameFinding {
  std::string value;
  std::string category;
};

struct FilenameCheck {
  bool clean = true;
  std::string stem;
  std::vector<FilenameFinding> findings;
  std::string suggestion;
};

core::Json to_json(const FilenameCheck& check);

// The neutral word for a category key ("geschuetzt" for keys not in the table).
std::string_view neutral_word(std::string_view category);

// Pattern groups default to {"standard"} when none are given in `options`.
FilenameCheck check_filename(std::string_view file_name, engine::AnonymizeOptions options = {});

}  // namespace kestravane::exports
