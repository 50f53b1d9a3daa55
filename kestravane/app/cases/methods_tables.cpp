// Table methods: table_profile and table_anonymize.
//
// table_profile reads a CSV or XLSX file and proposes its column plan (or
// the DATEV plan) without touching any session. table_anonymize writes the
// pseudonymised file by the plan the user confirmed, with the case's
// session under the case's lock from loading the session until it is
// stored again; the session is stored only when the file was written. The
// output must pass the export path rule, with the input's folder as an
// extra allowed root.
#include <filesystem>

#include "kestravane/app/facade.h"
#include "kestravane/countries/country.h"
#include "kestravane/export/export_paths.h"
#include "kestravane/server/envelope.h"
#include "kestravane/structured/table_files.h"
#include "kestravane/turn/case/case_store.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* NO_PLAN =
    "Kein Spalten-Plan uebergeben — zuerst table_profile() aufrufen und den bestaetigten Plan hier durchreichen.";

Json table_profile(KestraVaneAPI&, const Args& args) {
  return ok(structured::anonymize_file(fs::path(args.text("path")), std::nullopt, nullptr, nullptr));
}

// The checked output path: the given one, else the input's name with
// "_pseudonymisiert" beside it.
fs::path output_path(KestraVaneAPI& api, const fs::path& input, const std::string& out_arg) {
  const std::string wanted = out_arg.empty() ? structured::default_output_path(input).string() : out_arg;
  const auto settings = api.settings();
  std::optional<fs::path> output_dir;
  if (!settings->output_dir.empty()) output_dir = fs::path(settings->output_dir);
  return exports::safe_export_path(wanted, output_dir, {input.parent_path()});
}

Json table_anonymize(KestraVaneAPI& api, const Args& args) {
  const Json& plan = args.json("plan");
  if (!plan.is_array() || plan.empty()) return err(NO_PLAN);
  const fs::path input = fs::absolute(fs::path(args.text("path")));
  const std::string case_id = args.text("case_id");

  std::unique_lock<std::mutex> case_lock;
  if (!case_id.empty()) case_lock = std::unique_lock<std::mutex>(api.case_lock(case_id));
  const std::shared_ptr<vault::Vault> vault = api.vault();
  session::Session session = turn::load_or_new_session(vault.get(), case_id);
  const std::string conflict = countries::session_country_conflict(session.country, countries::active());
  if (!conflict.empty()) return err(conflict);

  const fs::path output = output_path(api, input, args.text("out_path"));
  Json result = structured::anonymize_file(input, output, &session, &plan);
  if (result.value("written", false)) result["path"] = output.string();  // where the copy went
  if (!case_id.empty() && vault && result.value("written", false)) turn::store_case_session(*vault, case_id, session);
  return ok(result);
}

}  // namespace

void register_table_methods(MethodRegistry& registry) {
  registry.add({"table_profile", {"path"}, &table_profile});
  registry.add({"table_anonymize", {"path", {"plan", ParamType::List}, {"out_path", ""}, {"case_id", ""}}, &table_anonymize});
}

}  // namespace kestravane::app
