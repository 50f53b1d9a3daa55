// Report and log methods: generate_privacy_report, audit_log_get,
// audit_log_export, audit_log_clear, incidents_get, incidents_export,
// incidents_clear.
//
// The data-protection report is written to a checked target (report
// family) as PDF or DOCX; no export token is involved, since the report
// shows real values only in the appendix the caller asked for. The logs
// hold no case data (counts, labels, hashed case ids; fault records) and
// work with a locked vault. None of these methods takes a case lock: the
// report reads the case's session once.
#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <tuple>

#include "kestravane/app/export_targets.h"
#include "kestravane/app/error_codes.h"
#include "kestravane/app/facade.h"
#include "kestravane/audit/audit_log.h"
#include "kestravane/audit/incident_log.h"
#include "kestravane/config/providers.h"
#include "kestravane/countries/country.h"
#include "kestravane/export/export_gate.h"
#include "kestravane/export/privacy_report/privacy_report_blocks.h"
#include "kestravane/profiles/registry.h"
#include "kestravane/server/envelope.h"
#include "kestravane/server/incident.h"
#include "kestravane/server/version.h"
#include "kestravane/turn/case/case_store.h"
#include "kestravane/turn/case/retired_mappings.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

namespace fs = std::filesystem;

// The configured provider's label, with " · " and its model when one is set.
std::string provider_label(const config::Settings& settings) {
  const config::ProviderInfo* info = config::find_provider(settings.provider);
  // A provider id missing from the provider table is shown as it stands, so the label still names
  // what is configured.
  std::string label = info != nullptr ? info->label : settings.provider;
  const std::string model = settings.model_for(settings.provider);
  if (!model.empty()) label += " · " + model;
  return label;
}

Json generate_privacy_report(KestraVaneAPI& api, const Args& args) {
  const std::string fmt = args.text("fmt");
  // Checked before the vault is needed, so a wrong format gets its own message even while the
  // vault is locked.
  if (fmt != "pdf" && fmt != "docx") return err("Unbekanntes Format '" + fmt + "' (erlaubt: pdf, docx).");
  auto v = turn::require_vault(api);
  const std::string case_id = args.text("case_id");
  // An empty id is not looked up at all and ends in the same refusal as an id without a stored
  // session.
  std::optional<session::Session> session = case_id.empty() ? std::nullopt : v->load_session(case_id);
  if (!session) return refuse(CODE_CASE_NOT_FOUND, "Mandant '" + case_id + "' nicht gefunden.");
  // Works on the session loaded for this call, which is not saved afterwards. The report leaves
  // the dropped mappings out, and this method does not write the change back to the vault.
  turn::drop_false_positive_mappings(*session);
  const fs::path target = safe_out_path(api, args.text("path"), exports::FAMILY_REPORT);

  const auto settings = api.settings();
  exports::ReportOptions o;
  // A chat container gets no case reference in its report, as in the document exports.
  o.case_id = KestraVaneAPI::is_chat_case(case_id) ? std::string() : case_id;
  o.lang = args.text("lang");
  o.audience = args.text("audience");
  o.include_full_mapping = args.flag("include_full_mapping");
  o.provider_label = provider_label(*settings);
  o.provider_is_local = settings->provider == "ollama";
  // With an unknown profile, name and label keep the defaults of ReportOptions, and the report is
  // still written.
  if (const auto profile = profiles::get(settings->profile)) {
    o.profile_name = profile->name;
    o.profile_label = profile->label;
  }
  // A session without a country leaves the option's default in place instead of overwriting it
  // with an empty string.
  if (!session->country.empty()) o.country = session->country;
  o.product_version = server::APP_VERSION;
  // Passed by address below, so this copy must outlive the call that generates the report.
  const config::CompanyProfile company = settings->company_profile();
  std::filesystem::path written;
  exports::ReportData data;
  try {
    // Only std::invalid_argument becomes an error answer here; other exceptions leave the method
    // and reach the wrapper set at registration.
    std::tie(written, data) = exports::generate_report_files(*session, target, o, &company, fmt);
  } catch (const std::invalid_argument& e) {
    return err(e.what());  // an audience the report does not know
  }

  Json out = Json::object();
  out["path"] = written.string();
  out["report_id"] = data.report_id;
  out["status"] = data.status;
  out["country"] = data.country;
  // Compares the country stored in the session with the active one. It uses the session's raw
  // value, whereas the country field above is the one the report data carries.
  out["country_notice"] = countries::session_country_conflict(session->country, countries::active());
  return ok(out);
}

// At least one: a limit of 0 or less keeps the newest entry.
template <class T>
std::vector<T> last(std::vector<T> all, std::int64_t limit) {
  // The limit is raised to 1 before the cast, because a negative number would turn into a huge
  // unsigned one and keep everything. With 60 entries and a limit of 50 the first 10 are erased;
  // with a limit of -3 one entry remains. The order is unchanged, and an empty list stays empty.
  const std::size_t keep = static_cast<std::size_t>(std::max<std::int64_t>(limit, 1));
  if (all.size() > keep) all.erase(all.begin(), all.end() - static_cast<std::ptrdiff_t>(keep));
  return all;
}

// Gives local time without a zone, meant for display. The rows also carry the raw ts, which is the
// value to sort or calculate with.
std::string local_seconds(double ts) { return exports::local_time_text(ts, "%Y-%m-%d %H:%M:%S"); }

// Answers with a bare array in the log's own order, so the newest of the selected rows comes last.
Json audit_log_get(KestraVaneAPI&, const Args& args) {
  Json list = Json::array();
  for (const auto& e : last(audit::AuditLog().get_all(), args.integer("limit"))) {
    Json row = Json::object();
    row["ts"] = e.ts;
    row["ts_iso"] = local_seconds(e.ts);
    row["status"] = e.status;
    row["replaced"] = e.replaced;
    row["endpoint"] = e.endpoint;
    row["case_id"] = e.case_id;
    row["categories"] = e.categories;
    list.push_back(std::move(row));
  }
  return ok(list);
}

// Names no target family, so the default of safe_out_path applies, unlike the report, which asks
// for its own.
Json audit_log_export(KestraVaneAPI& api, const Args& args) {
  const fs::path target = safe_out_path(api, args.text("path"));
  audit::AuditLog().export_json(target);
  return ok(Json{{"path", target.string()}});
}

Json audit_log_clear(KestraVaneAPI&, const Args&) {
  audit::AuditLog().clear();
  return ok();
}

using core::text_field;

// total and distinct describe the whole log, while entries holds only the newest part. Three
// records with the ids A, A, B and a limit of 1 give total 3, distinct 2 and one entry.
Json incidents_get(KestraVaneAPI&, const Args& args) {
  const std::vector<Json> all = audit::IncidentLog().get_all();
  std::set<std::string> ids;
  for (const auto& r : all) ids.insert(text_field(r, "id"));
  Json entries = Json::array();
  if (!all.empty())
    for (const auto& r : last(all, args.integer("limit"))) {
      // A record whose ts is missing or not a number counts as 0 in both time fields, so one odd
      // record does not make the listing fail.
      const double ts = r.contains("ts") && r["ts"].is_number() ? r["ts"].get<double>() : 0.0;
      Json row = Json::object();
      row["id"] = text_field(r, "id");
      // The stored JSON number is passed on as it is, so an integer is not turned into a
      // floating-point value.
      row["ts"] = r.contains("ts") && r["ts"].is_number() ? r["ts"] : Json(0);
      row["ts_iso"] = local_seconds(ts);
      row["summary"] = server::incident_summary(r);
      row["exc_type"] = text_field(r, "exc_type");
      row["origin"] = text_field(r, "origin");
      row["app_version"] = text_field(r, "app_version");
      entries.push_back(std::move(row));
    }
  Json out = Json::object();
  out["total"] = all.size();
  out["distinct"] = ids.size();
  out["entries"] = std::move(entries);
  return ok(out);
}

Json incidents_export(KestraVaneAPI& api, const Args& args) {
  const fs::path target = safe_out_path(api, args.text("path"));
  audit::IncidentLog().export_json(target);
  return ok(Json{{"path", target.string()}});
}

Json incidents_clear(KestraVaneAPI&, const Args&) {
  audit::IncidentLog().clear();
  return ok();
}

}  // namespace

void register_report_methods(MethodRegistry& registry) {
  // The report and the two log exports resolve a caller's path and are wrapped in answer_refusals;
  // reading and clearing the logs is registered directly. include_full_mapping is off by default,
  // so the appendix takes an explicit request. fmt has no list of allowed values here, because the
  // method checks it itself.
  registry.add({"generate_privacy_report",
                {"case_id", "path", {"lang", "de"}, {"include_full_mapping", false}, {"audience", "audit"}, {"fmt", "pdf"}},
                answer_refusals(&generate_privacy_report)});
  registry.add({"audit_log_get", {{"limit", 50}}, &audit_log_get});
  registry.add({"audit_log_export", {"path"}, answer_refusals(&audit_log_export)});
  registry.add({"audit_log_clear", {}, &audit_log_clear});
  registry.add({"incidents_get", {{"limit", 50}}, &incidents_get});
  registry.add({"incidents_export", {"path"}, answer_refusals(&incidents_export)});
  registry.add({"incidents_clear", {}, &incidents_clear});
}

}  // namespace kestravane::app
