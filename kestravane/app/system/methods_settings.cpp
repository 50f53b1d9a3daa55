// Settings methods: settings_get, settings_save, preview_logo_data_uri,
// list_categories.
#include <string>

#include "kestravane/app/facade.h"
#include "kestravane/app/local_services.h"
#include "kestravane/app/system/logo_preview.h"
#include "kestravane/app/system/settings_change.h"
#include "kestravane/core/unicode.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/rules/categories.h"
#include "kestravane/profiles/profile.h"
#include "kestravane/server/envelope.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

// The settings as the settings dialog reads them; never the API key.
Json settings_get(KestraVaneAPI& api, const Args&) {
  // One snapshot serves the whole answer, so a save running at the same time cannot mix old and
  // new values.
  const auto s = api.settings();
  Json d = Json::object();
  d["company_logo_data_uri"] = logo_data_uri(s->company_logo);
  d["profile"] = s->profile;
  d["secrecy_profile"] = profiles::is_professional_secrecy(s->profile);
  // True only when both hold: the profile falls under professional secrecy and the provider is not
  // the local runtime.
  d["secrecy_external_provider"] = profiles::is_professional_secrecy(s->profile) && s->provider != "ollama";
  d["provider"] = s->provider;
  d["model"] = s->model_for(s->provider);
  d["model_claude"] = s->model_claude;
  d["model_openai"] = s->model_openai;
  d["model_gemini"] = s->model_gemini;
  d["model_mistral"] = s->model_mistral;
  d["model_ollama"] = s->model_ollama;
  d["output_dir"] = s->output_dir;
  d["max_tokens"] = s->max_tokens;
  d["auto_export_pdf"] = s->auto_export_pdf;
  d["auto_export_docx"] = s->auto_export_docx;
  d["lock_timeout_minutes"] = s->lock_timeout_minutes;
  d["export_language"] = s->export_language;
  d["language"] = s->language;
  d["require_preview_before_send"] = s->require_preview_before_send;
  d["company_name"] = s->company_name;
  d["company_address"] = s->company_address;
  d["company_logo"] = s->company_logo;
  d["company_logo_height_mm"] = s->company_logo_height_mm;
  d["accent_color"] = s->accent_color;
  d["footer_text"] = s->footer_text;
  d["company_phone"] = s->company_phone;
  d["company_email"] = s->company_email;
  // Taken from the company profile, because the settings field itself holds JSON text, as
  // settings_save writes it.
  d["branding_custom_fields"] = s->company_profile().custom_fields;
  d["ner_enabled"] = s->ner_enabled;
  d["ner_model"] = s->ner_model;
  d["classifier_enabled"] = s->classifier_enabled;
  d["classifier_model"] = s->classifier_model;
  d["arbitration_enabled"] = s->arbitration_enabled;
  d["detection_active_in_app"] = detection_active_in_app();
  d["anon_corpus_enabled"] = s->anon_corpus_enabled;
  d["self_report_enabled"] = s->self_report_enabled;
  d["self_report_trusted_models"] = s->self_report_trusted_models;
  d["reply_language_retry_enabled"] = s->reply_language_retry_enabled;
  d["auto_update_enabled"] = s->auto_update_enabled;
  d["bundle_update_url"] = s->bundle_update_url;
  d["country"] = s->country;
  d["ai_mode"] = s->ai_mode;
  return ok(d);
}

// Checks the whole change first; a refusal publishes and writes nothing.
// Otherwise config.toml is written, then the changed copy becomes the
// settings every later request reads.
Json settings_save(KestraVaneAPI& api, const Args& args) {
  // Held from reading the current settings to publishing the new ones. Without it, two saves could
  // start from the same copy and the later one would undo the earlier.
  std::lock_guard<std::mutex> guard(api.settings_lock());
  const auto current = api.settings();
  SettingsChange change = apply_settings_change(*current, args.json("data"));
  // Missing settings are the sign of a refusal; the text then goes to the user.
  if (!change.settings) return err(change.refusal);
  auto next = std::make_shared<config::Settings>(std::move(*change.settings));
  // Writing comes before publishing: if the write throws, requests go on reading the old settings
  // and memory does not run ahead of the file.
  config::save(*next);
  api.set_settings(next);
  config::ensure_dirs(*next);
  // What was not stored as given (ignored keys and values, clamped
  // numbers) is said in the answer; nothing of it is refused.
  if (change.notices.empty()) return ok();
  // The save has succeeded at this point, so the notices travel in a success answer with no data.
  return ok(std::nullopt, Json{{"notices", change.notices}});
}

// Works on the path given in the call, not on the saved one, so a logo can be shown before it is
// saved. An unsuitable file gives an empty data_uri, not an error.
Json preview_logo_data_uri(KestraVaneAPI&, const Args& args) {
  Json d = Json::object();
  d["data_uri"] = logo_data_uri(args.text("path"));
  return ok(d);
}

// The category's key goes out under the name "id"; both the built-in and the user's own categories
// pass through here.
Json category_json(const engine::Category& c) {
  Json j = Json::object();
  j["id"] = c.key;
  j["label_de"] = c.label_de;
  j["label_en"] = c.label_en;
  j["label_fr"] = c.label_fr;
  j["label_es"] = c.label_es;
  j["label_tr"] = c.label_tr;
  j["priority"] = c.priority;
  return j;
}

// The category table for the settings' country (categories of other
// countries left out), then the user's own categories of the open vault.
Json list_categories(KestraVaneAPI& api, const Args&) {
  const auto s = api.settings();
  std::string country = core::upper(s->country);
  // Without a country in the settings, the process's active country decides.
  if (country.empty()) country = countries::active();
  Json out = Json::array();
  for (const engine::Category& c : engine::categories()) {
    bool foreign = false;
    // A category is dropped when its key is listed for a country other than the current one. With
    // "DE" set, a key listed under "TR" is left out, while a key listed under no country stays.
    for (const auto& [cc, keys] : engine::country_only_categories())
      if (cc != country && keys.count(c.key)) foreign = true;
    if (!foreign) out.push_back(category_json(c));
  }
  // Stays an empty function when no vault is open.
  engine::DynamicCategorySource source;
  if (auto vault = api.vault()) {
    // The vault is captured by value, so it lives as long as the source does, even if another
    // request locks it in between.
    source = [vault] {
      std::vector<engine::DynamicCategoryRef> refs;
      for (const Json& record : vault->load_learned_categories()) {
        engine::DynamicCategoryRef ref;
        // A missing or non-text id or label leaves that field empty instead of throwing; the
        // record is still passed on.
        if (record.contains("id") && record["id"].is_string()) ref.id = record["id"].get<std::string>();
        if (record.contains("label") && record["label"].is_string()) ref.label = record["label"].get<std::string>();
        refs.push_back(std::move(ref));
      }
      return refs;
    };
  }
  // Appended after the built-in table and not filtered by country.
  for (const engine::Category& c : engine::load_dynamic_categories(source)) out.push_back(category_json(c));
  return ok(out);
}

}  // namespace

void register_settings_methods(MethodRegistry& registry) {
  registry.add({"settings_get", {}, &settings_get});
  // The parameter "data" is declared as an object; its keys are judged one by one in
  // apply_settings_change.
  registry.add({"settings_save", {{"data", ParamType::Obj}}, &settings_save});
  registry.add({"preview_logo_data_uri", {"path"}, &preview_logo_data_uri});
  registry.add({"list_categories", {}, &list_categories});
}

}  // namespace kestravane::app
