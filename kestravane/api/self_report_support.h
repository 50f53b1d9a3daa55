// Which provider/model pairs get the model's self-report: the pairs that
// were measured and approved, or that the user marked as trusted and that
// were not measured as failing, while the setting is on.
//
// A pair matches a table row when the provider id (trimmed, lower-cased)
// equals the row's provider and the model name (trimmed) matches the row's
// whole pattern, ignoring case.
//
// Thread-safety: pure functions over immutable tables.
#pragma once

#include <string>
#include <string_view>

#include "kestravane/config/settings.h"

namespace kestravane::api {

struct SelfReportStatus {
  bool active = false;
  bool verified = false;
  bool measured_failed = false;
  bool trusted_override = false;
  std::string reason;
};

bool is_verified(std::string_view provider, std::string_view model);
bool is_measured_failed(std::string_view provider, std::string_view model);

// The reason is German unless `lang` is "en".
SelfReportStatus self_report_status(std::string_view provider, std::string_view model,
                                    const config::Settings& settings, std::string_view lang = "de");

}  // namespace kestravane::api
