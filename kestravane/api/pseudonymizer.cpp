// Binding of the chat's safeguards to the engine: the anonymisation call,
// the leak tripwire, the regurgitation check and the restore of answers.
#include "kestravane/api/pseudonymizer.h"

#include "kestravane/core/utf.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/guard/regurgitation.h"
#include "kestravane/engine/guard/tripwire.h"

namespace kestravane::api {

namespace {

// A user category as the anonymisation call takes it: a category with
// `match` "pattern" is found by its pattern (none yet: inactive), any other
// by its examples.
engine::DynamicCategory dynamic_category(const core::Json& record) {
  engine::DynamicCategory c;
  c.id = core::text_field(record, "id");
  c.label = core::text_field(record, "label");
  const std::string strategy = core::text_field(record, "strategy");
  if (!strategy.empty()) c.strategy = strategy;
  c.fixed_value = core::to_u32_lenient(core::text_field(record, "fixed_value"));
  if (core::text_field(record, "match") == "pattern") {
    c.pattern = core::to_u32_lenient(core::text_field(record, "pattern"));
  } else if (auto ex = record.find("examples"); ex != record.end() && ex->is_array()) {
    for (const auto& e : *ex)
      if (e.is_string()) c.examples.push_back(core::to_u32_lenient(e.get<std::string>()));
  }
  return c;
}

}  // namespace

engine::AnonymizeOptions to_engine_options(const AnonymizeOptions& o) {
  engine::AnonymizeOptions e;
  e.mode = o.mode;
  e.pattern_groups = o.pattern_groups;
  e.custom_patterns = o.custom_patterns;
  e.learned_patterns = o.learned_patterns;
  for (const auto& record : o.dynamic_categories)
    if (record.is_object()) e.dynamic_categories.push_back(dynamic_category(record));
  e.supersede_enabled = o.supersede;
  e.flag_candidates = o.candidate_flags;
  return e;
}

Pseudonymizer production_pseudonymizer() {
  Pseudonymizer p;
  p.anonymize = [](const std::u32string& text, session::Session& session, const AnonymizeOptions& options) {
    return engine::anonymize(text, &session, to_engine_options(options));
  };
  p.assert_safe = [](const std::u32string& payload, const session::Session& session, const AllowSet* allow) {
    engine::assert_safe(payload, &session, allow);
  };
  p.check_regurgitation = [](const std::u32string& answer, session::Session& session) {
    std::vector<core::Json> out;
    for (const auto& hit : engine::regurgitation::check_regurgitation(answer, session)) {
      out.push_back(engine::regurgitation::to_json(hit));
    }
    return out;
  };
  p.restore = [](const std::u32string& text, const session::Session& session) {
    return engine::deanonymize_text(text, &session);
  };
  return p;
}

}  // namespace kestravane::api
