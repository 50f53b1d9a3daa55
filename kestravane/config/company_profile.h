// CompanyProfile: the letterhead data handed to every exporter, built from
// the settings (Settings::company_profile).
//
// Thread-safety: a plain value type.
#pragma once

#include <map>
#include <string>

#include "kestravane/core/json.h"

namespace kestravane::config {

struct CompanyProfile {
  std::string company_name;
  std::string address;
  std::string logo_path;
  double logo_height_mm = 14.0;
  std::string accent_color = "#1a3a5c";
  std::string footer_text;
  std::string phone;
  std::string email;
  // Extra letterhead fields (a JSON object, in the order the user wrote them).
  core::Json custom_fields = core::Json::object();

  // A letterhead is printed when it has a company name or a logo.
  bool is_active() const { return !company_name.empty() || !logo_path.empty(); }
};

}  // namespace kestravane::config
