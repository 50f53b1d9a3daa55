// Case and chat-container methods: list_cases, create_case, delete_case,
// case_state, case_history, case_summaries_list, case_summary_refresh,
// chat_container_new, chat_containers_list, case_exports,
// delete_case_exports, template_generator_create.
//
// Deleting a case (and pruning a chat container) takes the case's lock, so
// a preview or send in flight for the same case finishes its
// load-change-save first and the deletion then removes everything; nothing
// of the case is stored again afterwards.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "kestravane/app/export_state.h"
#include "kestravane/app/export_targets.h"
#include "kestravane/app/error_codes.h"
#include "kestravane/app/facade.h"
#include "kestravane/app/facade_tables.h"
#include "kestravane/clients/client_registry.h"
#include "kestravane/config/paths.h"
#include "kestravane/core/clock.h"
#include "kestravane/core/random.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/export/case_exports.h"
#include "kestravane/export/deletion_certificate.h"
#include "kestravane/export/export_gate.h"
#include "kestravane/export/export_paths.h"
#include "kestravane/export/render/fonts.h"
#include "kestravane/server/envelope.h"
#include "kestravane/templates/template_generator.h"
#include "kestravane/turn/case/case_store.h"
#include "kestravane/turn/case/case_turn.h"
#include "kestravane/turn/case/rule_sources.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

std::string not_found(const std::string& case_id) { return "Mandant '" + case_id + "' nicht gefunden."; }

std::int64_t pii_count(const session::Session& s) {
  std::int64_t n = 0;
  for (const auto& [_, count] : s.statistics) n += count;
  return n;
}

// The case ids of the vault that the case lists show, in code-point order.
std::vector<std::string> visible_cases(vault::Vault& v) {
  std::vector<std::string> ids;
  for (auto& id : v.list_cases())
    if (!KestraVaneAPI::is_hidden_case(id)) ids.push_back(std::move(id));
  std::sort(ids.begin(), ids.end());  // UTF-8 byte order is code-point order
  return ids;
}

// The chat-container ids, oldest first (the id begins with the creation time).
std::vector<std::string> chat_case_ids(vault::Vault& v) {
  std::vector<std::string> ids;
  for (auto& id : v.list_cases())
    if (KestraVaneAPI::is_chat_case(id)) ids.push_back(std::move(id));
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::int64_t message_count(const core::Json& meta) {
  const core::Json& hm = meta.contains("history_meta") ? meta["history_meta"] : core::Json();
  return hm.is_object() && hm.contains("message_count") && hm["message_count"].is_number_integer()
             ? hm["message_count"].get<std::int64_t>()
             : 0;
}

// Logs the deletion (statistics and the proof hash over the real values)
// and deletes the case with its buckets and backups; answers the proof
// hash (none without mappings) and the vault's result. The caller holds
// the case's lock.
std::pair<std::optional<std::string>, vault::DeleteCaseResult> delete_logged(vault::Vault& v, const std::string& case_id,
                                                                             const session::Session& s) {
  std::vector<std::string> reals;
  for (const auto& [real, _] : s.real_to_fake) reals.push_back(core::to_utf8(real));
  auto proof = v.log_deletion(case_id, session::field_to_json(s, "statistics"), reals);
  return {std::move(proof), v.delete_case(case_id)};
}

// The output folder of the settings (exports, reports).
std::filesystem::path output_dir(const KestraVaneAPI& api) {
  const auto settings = api.settings();
  return settings->output_dir.empty() ? config::default_output_dir() : std::filesystem::path(settings->output_dir);
}

// ---- methods ---------------------------------------------------------------------

Json list_cases(KestraVaneAPI& api, const Args&) {
  auto v = turn::require_vault(api);
  Json out = Json::array();
  for (const auto& id : visible_cases(*v)) {
    const auto s = v->load_session(id);
    Json row = Json::object();
    row["id"] = id;
    row["label"] = id;
    row["pii_count"] = s ? pii_count(*s) : 0;
    out.push_back(std::move(row));
  }
  return ok(out);
}

Json create_case(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = core::strip(args.text("case_id"));
  auto v = turn::require_vault(api);
  if (case_id.empty()) return err("Mandantenname darf nicht leer sein.");
  if (KestraVaneAPI::is_hidden_case(case_id))
    return err("Der Name '" + case_id + "' ist reserviert. Bitte einen anderen Mandantennamen wählen.");
  std::lock_guard<std::mutex> guard(api.case_lock(case_id));
  if (v->load_session(case_id)) return refuse(CODE_CASE_EXISTS, "Mandant '" + case_id + "' existiert bereits.");
  session::Session s;
  s.case_id = case_id;
  s.country = countries::active();
  v->save_session(case_id, s);
  Json data = Json::object();
  data["case_id"] = case_id;
  return ok(data);
}

Json chat_container_new(KestraVaneAPI& api, const Args&) {
  auto v = turn::require_vault(api);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%013lld", static_cast<long long>(core::clock().time() * 1000.0));
  const std::string case_id = std::string(CHAT_CASE_PREFIX) + stamp + "~" + core::random().token_hex(4);
  session::Session s;
  s.case_id = case_id;
  s.country = countries::active();
  v->save_session(case_id, s);

  // The oldest containers beyond the newest CHAT_CASE_KEEP go. The new one
  // always stays, also when another container was made in the same
  // millisecond with a larger random part.
  Json pruned = Json::array();
  std::vector<std::string> others = chat_case_ids(*v);
  others.erase(std::remove(others.begin(), others.end(), case_id), others.end());
  const std::size_t keep_others = static_cast<std::size_t>(CHAT_CASE_KEEP) - 1;
  const std::size_t excess = others.size() > keep_others ? others.size() - keep_others : 0;
  for (std::size_t i = 0; i < excess; ++i) {
    const std::string& old = others[i];
    std::lock_guard<std::mutex> guard(api.case_lock(old));
    if (auto stored = v->load_session(old)) {
      delete_logged(*v, old, *stored);
    } else {
      v->delete_case(old);
    }
    api.export_state().print_staging.discard_case(old);  // staged printouts hold the container's real data
    pruned.push_back(old);
  }
  Json data = Json::object();
  data["case_id"] = case_id;
  data["pruned"] = std::move(pruned);
  return ok(data);
}

Json chat_containers_list(KestraVaneAPI& api, const Args&) {
  auto v = turn::require_vault(api);
  auto ids = chat_case_ids(*v);
  std::reverse(ids.begin(), ids.end());
  Json out = Json::array();
  for (const auto& id : ids) {
    const auto s = v->load_session(id);
    Json row = Json::object();
    row["id"] = id;
    row["pii_count"] = s ? pii_count(*s) : 0;
    out.push_back(std::move(row));
  }
  return ok(out);
}

Json case_summaries_list(KestraVaneAPI& api, const Args&) {
  auto v = turn::require_vault(api);
  clients::ClientRegistry registry(v);
  std::vector<Json> rows;
  for (const auto& id : v->list_cases()) {
    if (KestraVaneAPI::is_hidden_case(id)) continue;
    const Json meta = v->load_case_meta(id);
    const auto s = v->load_session(id);
    std::string client;
    if (s && !s->bound_client_id.empty())
      if (auto c = registry.get(s->bound_client_id)) client = c->display_name;
    const Json& summary = meta["summary"];
    Json row = Json::object();
    row["case_id"] = id;
    row["client"] = client;
    row["summary"] = summary.is_object() && summary.contains("text") && summary["text"].is_string() ? summary["text"] : Json("");
    row["updated_at"] = summary.is_object() && summary.contains("updated_at") && summary["updated_at"].is_number()
                            ? summary["updated_at"]
                            : Json(0);
    row["message_count"] = message_count(meta);
    rows.push_back(std::move(row));
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
    return a["updated_at"].get<double>() > b["updated_at"].get<double>();
  });
  return ok(Json(rows));
}

Json case_state(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  auto v = turn::require_vault(api);
  const auto s = v->load_session(case_id);
  if (!s) return refuse(CODE_CASE_NOT_FOUND, not_found(case_id));
  const std::string current = countries::active();
  std::string conflict;
  try {
    conflict = countries::session_country_conflict(s->country, current);
  } catch (const std::exception&) {
    conflict.clear();  // a stored country this version does not know: shown without a notice
  }
  Json data = Json::object();
  data["case_id"] = case_id;
  data["mode"] = s->mode;
  data["bound_client_id"] = s->bound_client_id;
  data["pii_count"] = pii_count(*s);
  data["message_count"] = message_count(v->load_case_meta(case_id));
  data["country"] = s->country;
  data["country_conflict"] = conflict;
  if (conflict.empty()) {
    data["country_conflict_detail"] = nullptr;
  } else {
    Json detail = Json::object();
    detail["case_country"] = core::upper(s->country);
    detail["current_country"] = core::upper(current);
    data["country_conflict_detail"] = std::move(detail);
  }
  return ok(data);
}

Json case_history(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  auto v = turn::require_vault(api);
  const auto s = v->load_session(case_id);
  if (!s) return refuse(CODE_CASE_NOT_FOUND, not_found(case_id));
  Json messages = Json::array();
  for (const auto& m : v->load_case_history(case_id)) {
    if (!m.is_object()) continue;
    const std::string content = core::text_field(m, "content");
    Json row = Json::object();
    row["role"] = m.contains("role") && m["role"].is_string() ? m["role"] : Json("user");
    row["content_anon"] = content;
    row["content_display"] = engine::deanonymize_text(std::string_view(content), &*s);
    row["ts"] = m.contains("ts") && m["ts"].is_number() ? m["ts"] : Json(0);
    row["intent"] = m.contains("intent") && m["intent"].is_string() ? m["intent"] : Json("");
    messages.push_back(std::move(row));
  }
  Json data = Json::object();
  data["case_id"] = case_id;
  data["messages"] = std::move(messages);
  return ok(data);
}

// An unknown case is refused rather than given a stored summary (which
// would show up as a case of its own).
Json case_summary_refresh(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  auto v = turn::require_vault(api);
  std::lock_guard<std::mutex> guard(api.case_lock(case_id));
  if (case_id.empty() || !v->load_session(case_id)) return refuse(CODE_CASE_NOT_FOUND, not_found(case_id));
  const Json meta = v->load_case_meta(case_id);
  const Json& hm = meta["history_meta"];
  const std::string summary = turn::summarize(core::text_field(hm, "first_message"), core::text_field(hm, "last_response"));
  v->save_case_summary(case_id, summary);
  Json data = Json::object();
  data["case_id"] = case_id;
  data["summary"] = summary;
  return ok(data);
}

// The certificate asked for is checked before anything is deleted: its
// target must pass the path rule (certificate family) and its text must be
// settable in a shipped font, so that a refused certificate never costs the
// user a case. A failure while writing it afterwards leaves the deletion in
// place and says so.
Json delete_case(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  auto v = turn::require_vault(api);
  std::lock_guard<std::mutex> guard(api.case_lock(case_id));
  const auto s = v->load_session(case_id);
  if (!s) return refuse(CODE_CASE_NOT_FOUND, not_found(case_id));

  const bool want_certificate = !args.is_null("cert_path") && !core::strip(args.text("cert_path")).empty();
  std::filesystem::path cert_target;
  exports::CertificateOptions cert;
  if (want_certificate) {
    try {
      cert_target = safe_out_path(api, args.text("cert_path"), exports::FAMILY_CERTIFICATE);
    } catch (const exports::ExportPathError& e) {
      return err(e.what());
    }
    cert.lang = args.text("lang");
    if (countries::is_shipped(s->country))
      cert.country = countries::assert_shipped(s->country);
    else
      cert.country_is_fallback = true;  // no country of its own: the active one, said so
    try {
      exports::check_certificate_renderable(case_id, s->statistics, cert);
    } catch (const exports::UnsupportedScriptError& e) {
      return err(std::string(e.what()) + " Der Fall wurde nicht gelöscht.");
    }
  }

  const auto [proof, result] = delete_logged(*v, case_id, *s);
  api.export_state().print_staging.discard_case(case_id);  // staged printouts hold the case's real data
  Json data = Json::object();
  data["deleted"] = case_id;
  data["pii_count"] = pii_count(*s);
  data["cert_path"] = nullptr;
  if (want_certificate) {
    cert.proof_hash = proof;
    cert.purge_ok = result.purge_ok;
    cert.template_candidates_purged = result.template_candidates_purged;
    cert.stale_files_removed = result.stale_files_removed.size();
    cert.stale_files_left = result.stale_files_left;
    try {
      data["cert_path"] = exports::generate_deletion_certificate_pdf(case_id, s->statistics, cert, cert_target).string();
    } catch (const core::UserError& e) {
      return err("Der Fall '" + case_id + "' wurde gelöscht, das Löschzertifikat konnte aber nicht geschrieben werden: " +
                 e.what());
    } catch (const core::DiskFullError&) {
      return err("Der Fall '" + case_id +
                 "' wurde gelöscht, das Löschzertifikat konnte aber nicht geschrieben werden: Auf dem Datenträger ist "
                 "nicht mehr genug Speicherplatz frei.");
    }
  }
  data["purge_ok"] = result.purge_ok;
  data["template_candidates_purged"] = result.template_candidates_purged;
  // Leftovers of interrupted vault saves removed with the case (and those
  // that could not be, which also make purge_ok false).
  data["stale_files_removed"] = result.stale_files_removed;
  data["stale_files_left"] = result.stale_files_left;
  data["exports"] = exports::to_json(exports::find_case_exports(output_dir(api), case_id));
  return ok(data);
}

// A case's exported files lie outside the vault and outlive the case; the
// user interface lists them and deletes the ones the user picks.
Json case_exports(KestraVaneAPI& api, const Args& args) {
  return ok(exports::to_json(exports::find_case_exports(output_dir(api), args.text("case_id"))));
}

Json delete_case_exports(KestraVaneAPI& api, const Args& args) {
  const Json& paths = args.json("paths");
  if (!paths.is_array() || paths.empty()) return err("Keine Dateien ausgewaehlt.");
  std::vector<std::string> list;
  for (const auto& p : paths) list.push_back(p.is_string() ? p.get<std::string>() : p.dump());
  return ok(exports::to_json(exports::delete_exports(output_dir(api), args.text("case_id"), list)));
}

// A user template from the profile's latest drafting request: every real
// value the profile's rules find becomes a form field, and the template is
// written only when no real value is left in it.
Json template_generator_create(KestraVaneAPI& api, const Args& args) {
  const std::string profile = args.text("profile");
  auto v = turn::require_vault(api);
  const Json candidates = v->load_template_candidates(profile);
  if (!candidates.is_array() || candidates.empty())
    return err("Kein kürzlich erstelltes Dokument für dieses Profil gefunden.");
  const Json& newest = candidates.back();
  const std::string real_text = newest.is_object() ? newest.value("real_text", "") : "";

  const turn::RuleOptions rules = turn::rule_options_for(v.get(), profile, "");
  templates::GeneratorOptions options;
  options.anonymize = api::to_engine_options(rules.anonymize_options("fake"));
  for (const auto& category : rules.user_categories) {
    if (!category.is_object() || !category.contains("id")) continue;
    const std::string id = category["id"].is_string() ? category["id"].get<std::string>() : category["id"].dump();
    options.dynamic_slugs[id] = category.value("label_slug", "");
  }
  std::pair<std::string, std::vector<templates::TemplateField>> built;
  try {
    built = templates::build_template_from_text(real_text, options);
  } catch (const engine::LeakError& e) {
    return refuse(CODE_LEAK_BLOCKED, std::string("Vorlage konnte nicht sicher erstellt werden: ") + e.what(),
                  Json{{"digests", e.digests()}});
  }
  const auto path = templates::save_user_template(template_group_for(profile), api.settings()->country,
                                                  args.text("label"), built.first, built.second,
                                                  args.text("description"));
  Json data = Json::object();
  data["path"] = path.string();
  return ok(data);
}

}  // namespace

void register_case_methods(MethodRegistry& registry) {
  registry.add({"list_cases", {}, &list_cases});
  registry.add({"create_case", {Param("case_id").max_length(MAX_CASE_ID_LENGTH)}, &create_case});
  registry.add({"delete_case", {"case_id", {"cert_path", ParamType::Str, nullptr}, {"lang", "de"}}, &delete_case});
  registry.add({"case_state", {"case_id"}, &case_state});
  registry.add({"case_history", {"case_id"}, &case_history});
  registry.add({"case_summaries_list", {}, &case_summaries_list});
  registry.add({"case_summary_refresh", {"case_id"}, &case_summary_refresh});
  registry.add({"chat_container_new", {}, &chat_container_new});
  registry.add({"chat_containers_list", {}, &chat_containers_list});
  registry.add({"case_exports", {"case_id"}, &case_exports});
  registry.add({"delete_case_exports", {"case_id", {"paths", ParamType::Paths, nullptr}}, &delete_case_exports});
  registry.add({"template_generator_create", {"profile", "label", {"description", ""}}, &template_generator_create});
}

}  // namespace kestravane::app
