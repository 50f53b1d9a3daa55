/*
 * Decides whether a provider/model pair gets the self-report and words the reason for the user.
 * Two built-in pattern tables hold the measured pairs, and a third source, the user's trusted
 * list, is parsed from the settings text on each status call. self_report_status gathers the three
 * answers as separate flags, derives the active flag from them and the setting, then picks the
 * reason in the same order of precedence.
 */
#include "kestravane/api/self_report_support.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::api {
namespace {

struct Row {
  std::string provider;
  std::shared_ptr<const core::Regex> model;
};

Row row(const char* provider, std::u32string_view pattern) {
  return {provider, core::Regex::compile(pattern, core::RE_IGNORECASE)};
}

// gpt-4o with an optional date suffix such as -2024-08-06.
constexpr std::u32string_view DATED = U"(?:-\\d{4}-\\d{2}-\\d{2})?";

// Patterns must cover the whole id: "gpt-4o-2024-08-06" fits the first row, while "gpt-4o-mini"
// does not and is left to the failed table. "mistral-small:24b" may go on only after a hyphen.
const std::vector<Row>& verified_rows() {
  static const std::vector<Row> rows = {
      row("openai", std::u32string(U"gpt-4o") + std::u32string(DATED)),
      row("ollama", U"mistral-small:24b(?:-.*)?"),
  };
  return rows;
}

const std::vector<Row>& failed_rows() {
  static const std::vector<Row> rows = {
      row("ollama", U"qwen2\\.5:7b(?:-.*)?"),
      row("openai", std::u32string(U"gpt-4o-mini") + std::u32string(DATED)),
  };
  return rows;
}

// The provider is lower-cased here because it is compared as plain text; the model keeps its case,
// as the row's regex ignores it.
bool matches(const std::vector<Row>& rows, std::string_view provider, std::string_view model) {
  const std::string p = core::lower(core::strip(provider));
  const std::u32string m = core::to_u32_lenient(core::strip(model));
  return std::any_of(rows.begin(), rows.end(),
                     [&](const Row& r) { return r.provider == p && r.model->fullmatch(m).has_value(); });
}

// The trusted "provider/model" entries, trimmed and lower-cased; text that
// is not a JSON list counts as none.
std::vector<std::string> trusted_models(const std::string& text) {
  // Only the ends of an entry are trimmed, so "openai / gpt-4o" keeps its inner spaces and will
  // not equal the pair "openai/gpt-4o". Non-string and blank entries are skipped.
  std::vector<std::string> out;
  try {
    const core::Json list = core::json_loads(text);
    if (!list.is_array()) return out;
    for (const core::Json& e : list) {
      if (!e.is_string()) continue;
      std::string v = core::lower(core::strip(e.get<std::string>()));
      if (!v.empty()) out.push_back(std::move(v));
    }
  } catch (const std::exception&) {
  }
  return out;
}

// The model name is inserted as the caller passed it, not in its normalised form.
std::string with_model(const char* text, std::string_view model) {
  return core::replace_all(text, "{model}", model);
}

}  // namespace

bool is_verified(std::string_view provider, std::string_view model) { return matches(verified_rows(), provider, model); }

bool is_measured_failed(std::string_view provider, std::string_view model) {
  return matches(failed_rows(), provider, model);
}

SelfReportStatus self_report_status(std::string_view provider, std::string_view model,
                                    const config::Settings& settings, std::string_view lang) {
  SelfReportStatus s;
  s.verified = is_verified(provider, model);
  s.measured_failed = is_measured_failed(provider, model);
  // Built in the same form as the trusted entries, because the search below is an exact
  // comparison: trusting "openai/o1" does not cover a longer id such as "openai/o1-mini".
  const std::string pair = core::lower(core::strip(provider)) + "/" + core::lower(core::strip(model));
  const auto trusted = trusted_models(settings.self_report_trusted_models);
  s.trusted_override = std::find(trusted.begin(), trusted.end(), pair) != trusted.end();
  const bool enabled = settings.self_report_enabled;
  // A failed measurement outweighs the user's trust. With "ollama/qwen2.5:7b" on the trusted list,
  // trusted_override and measured_failed are both true and active stays false.
  s.active = enabled && (s.verified || (s.trusted_override && !s.measured_failed));
  const bool en = lang == "en";
  // The order mirrors the rule for active: the switch first, then approval, then failure, and
  // trust only after failure. Moving trust up would give a trusted but failed model a reason that
  // contradicts its inactive state.
  if (!enabled) {
    s.reason = en ? "Self-report is turned off in settings." : "Die Selbstauskunft ist in den Einstellungen ausgeschaltet.";
  } else if (s.verified) {
    s.reason = with_model(en ? "Measured and approved for model '{model}'." : "Für Modell '{model}' gemessen und freigegeben.",
                          model);
  } else if (s.measured_failed) {
    s.reason = with_model(en ? "Measured for model '{model}' — false alarm or too low delivery rate, therefore off."
                             : "Für Modell '{model}' gemessen — Fehlalarm oder zu niedrige Lieferquote, deshalb aus.",
                          model);
  } else if (s.trusted_override) {
    s.reason = with_model(en ? "Not measured for model '{model}', but manually marked trusted."
                             : "Für Modell '{model}' nicht gemessen, aber manuell als vertrauenswürdig markiert.",
                          model);
  } else {
    s.reason = with_model(en ? "Not measured for model '{model}' — off by default."
                             : "Für Modell '{model}' nicht gemessen — standardmäßig aus.",
                          model);
  }
  return s;
}

}  // namespace kestravane::api
