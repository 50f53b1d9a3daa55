// The detection rules of one request: the profile's pattern groups for the
// active country, the profile's custom abbreviations, the learned rules and
// the user-defined categories. Preview, send gate and send pass the same
// rules to every anonymisation of a turn, so the three produce one text.
//
// Thread-safety: a plain value type.
#pragma once

#include <string>
#include <vector>

#include "kestravane/api/pseudonymizer.h"
#include "kestravane/core/json.h"
#include "kestravane/engine/anonymizer.h"

namespace kestravane::turn {

struct RuleOptions {
  std::vector<std::string> pattern_groups;
  std::vector<engine::CustomPatternRule> custom_patterns;
  std::vector<engine::LearnedEntry> learned;
  std::vector<core::Json> user_categories;

  api::AnonymizeOptions anonymize_options(const std::string& mode) const {
    api::AnonymizeOptions o;
    o.mode = mode;
    o.pattern_groups = pattern_groups;
    o.custom_patterns = custom_patterns;
    o.learned_patterns = learned;
    o.dynamic_categories = user_categories;
    return o;
  }
};

}  // namespace kestravane::turn
