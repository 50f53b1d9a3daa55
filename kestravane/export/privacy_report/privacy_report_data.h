// The data of the data-protection report: everything the report states
// about one case, gathered from the case's Session into one record
// (ReportData), with the overall status, a digest of the report's data
// basis and the report id. Also the language and legal-text rules that the
// report sections and the deletion certificate share.
//
// Real values never leave this record unmasked unless the caller asked for
// the plaintext appendix (include_full_mapping): everywhere else a value is
// shown as its first character and "***".
//
// The digest depends only on the case state (never on language, audience,
// plaintext option or time), so the same case always gives the same digest.
//
// Thread-safety: pure functions over the caller's session copy; the active
// country is read from the calling thread's context.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/countries/model/legal_refs.h"
#include "kestravane/session/session.h"

namespace kestravane::exports {

inline constexpr std::array<std::string_view, 2> REPORT_AUDIENCES = {"management", "audit"};

struct ReportCategory {
  std::string key;
  std::string label;
  std::int64_t count = 0;
  bool operator==(const ReportCategory&) const = default;
};

struct ReportMapping {
  std::string masked_real;
  std::string fake;
  std::string source;  // source key, empty when unknown
  bool operator==(const ReportMapping&) const = default;
};

struct ReportPlainMapping {
  std::string real;
  std::string fake;
  bool operator==(const ReportPlainMapping&) const = default;
};

struct ReportCombinationRisk {
  std::string rule;
  std::vector<std::string> categories;
  std::vector<std::pair<std::string, std::string>> actions;  // (shown real, shown generalised)
  bool operator==(const ReportCombinationRisk&) const = default;
};

struct ReportFlag {
  std::string id;
  std::string value_shown;
  std::string category_guess;
  double confidence = 0.0;
  bool resolved = false;
  std::optional<std::string> resolution;
  std::optional<std::string> fake;
  std::string source;
  bool replaced = true;
  bool operator==(const ReportFlag&) const = default;
};

struct ReportHit {
  std::string severity;
  std::string type;
  std::string value_shown;
  std::string flag_id;
  bool operator==(const ReportHit&) const = default;
};

struct ReportData {
  std::string case_id;
  double generated_at = 0;  // Unix time; the report shows it as local date and time
  std::string lang = "de";
  std::string audience = "audit";
  bool include_full_mapping = false;
  std::string mode = "fake";
  std::string provider_label;
  bool provider_is_local = false;
  std::int64_t pbkdf2_iterations = 0;
  bool date_shift_active = false;
  std::int64_t total_detections = 0;
  std::int64_t active_mappings = 0;
  std::int64_t open_flags = 0;
  std::int64_t resolved_flags = 0;
  std::int64_t regurgitation_count = 0;
  std::string max_regurgitation_severity;
  std::vector<ReportCategory> category_counts;
  std::vector<ReportMapping> mappings;
  std::vector<ReportPlainMapping> mappings_plaintext;
  std::vector<ReportCombinationRisk> combination_risks;
  std::vector<ReportFlag> dpo_flags;
  std::vector<ReportHit> regurgitation_hits;
  std::string status;
  std::string data_digest;
  std::string report_id;
  std::string product_version;
  std::string profile_name;
  std::string profile_label;
  std::string detection_mode;  // "auto" or "assisted"
  std::string legal_frame;     // "gdpr" (references stated) or "none"
  std::string country;
  bool country_from_case = false;

  // The country's legal references.
  const countries::LegalRefs& legal() const;
};

struct ReportOptions {
  std::string case_id;
  std::string lang = "de";
  std::string audience = "audit";
  bool include_full_mapping = false;
  std::string provider_label;  // empty: "Claude (Anthropic)"
  bool provider_is_local = false;
  std::string profile_name;
  std::string profile_label;
  std::optional<std::string> country;  // none: the case's country
  std::optional<double> now;           // none: core::clock()
  std::string product_version;
};

// Throws std::invalid_argument for an unknown audience,
// countries::UnknownCountry / UnshippedCountry for a refused country and
// countries::ProfileUnavailableForCountry for a profile the country does
// not offer. Changes nothing.
ReportData build_report_data(const session::Session& session, const ReportOptions& options = {});

std::string compute_status(std::int64_t open_flags, std::string_view max_severity, bool include_full_mapping,
                           std::string_view detection_mode = "auto");
std::string status_label(std::string_view status, std::string_view lang = "de", bool include_full_mapping = false);
std::string report_title(std::string_view lang = "de");

// ---- helpers shared by the report sections and the certificate ----------------------------

// Digits grouped by threes: "," for English, U+00A0 for French, "." else.
std::string fmt_int(std::int64_t n, std::string_view lang);
// First character and "***"; "***" alone for short or letter-poor values.
std::string mask_real(std::string_view value);
// A category's label in the language (Turkish, else English, for "tr";
// German outside the five languages); a key without a label as it is.
std::string category_label(std::string_view key, std::string_view lang);
// How a mapping was found, in the language; an unlabelled key as it is,
// an empty key as the "unknown" word.
std::string source_label(std::string_view key, std::string_view lang);
// A legal reference in the report language (with the Turkish, French and
// Spanish fallbacks through the English text); may be empty.
std::string legal_text(const countries::LegalText& ref, std::string_view lang, std::string_view country);
// No country: the active one; else the checked shipped code.
std::string resolve_country(std::optional<std::string_view> country);
// (code, from the case): the caller's country, else the session's, else
// the active country (not from the case).
std::pair<std::string, bool> resolve_report_country(std::optional<std::string_view> country,
                                                    const session::Session& session);
// "fr" and "es" become "en" for a case in Turkey.
std::string tr_lang_fallback(std::string_view lang, std::string_view country);
// The note on legal topics this version lacks for the country (empty when
// none), and the note on a case without a stored country.
std::string legal_gap_note(std::string_view country, std::string_view profile, std::string_view lang);
std::string case_country_fallback_note(std::string_view country, std::string_view lang);

// Local date and time of a Unix time with a strftime format.
std::string local_time_text(double unix_seconds, const char* format);

}  // namespace kestravane::exports
