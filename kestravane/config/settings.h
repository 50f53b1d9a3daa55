// Settings: the user's settings as stored in config.toml in the data
// directory, with their defaults, the per-provider model choice, and the
// letterhead record derived from them.
//
// Field order is the file order: save() writes one line per field in the
// order declared here. Free functions load/save the record; every load
// returns a fresh record. load and save take no lock: the facade serialises
// its own writes, and the atomic replace of config.toml means a concurrent
// load sees the old or the new file, never a mix.
//
// Thread-safety: Settings is a plain value type; the free functions are
// safe to call from several threads (default_model_for caches the local
// model recommendation once per process behind a once-flag).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/config/company_profile.h"

namespace kestravane::config {

// The data-bundle publisher's Ed25519 public key (raw 32 bytes, standard
// Base64): the default of `bundle_public_key`.
inline constexpr const char* BUNDLE_PUBLIC_KEY_B64 = "G9JE++9FEdvjOWtyhxabb/sAaIIYoM2DUHTiAH2UZCo=";

struct Settings {
  Settings();  // every field at its default (paths from the data directory)

  // Legacy field: provider keys live in the vault. After load it is empty or
  // "****" (a clear-text key found in the file is never held here; see
  // read_legacy_api_key). save() writes a non-empty value only masked.
  std::string api_key;
  std::string output_dir;  // default_output_dir()
  std::string profile = "lawyer";
  std::string provider = "claude";
  std::string model = "claude-sonnet-4-20250514";  // legacy single model field
  std::string model_claude;
  std::string model_openai;
  std::string model_gemini;
  std::string model_mistral;
  std::string model_ollama;
  std::int64_t max_tokens = 4096;
  std::string vault_file;  // vault_path()
  bool auto_export_pdf = true;
  bool auto_export_docx = true;
  std::int64_t lock_timeout_minutes = 30;
  std::string export_language = "de";  // always the base language of `language`
  std::string language = "de";         // one of VALID_LANGUAGES
  bool require_preview_before_send = true;
  bool ner_enabled = false;
  std::string ner_model = "qwen2.5:7b";
  bool context_boost_enabled = true;
  bool classifier_enabled = false;
  std::string classifier_model = "qwen2.5:7b";
  bool arbitration_enabled = false;
  bool anon_corpus_enabled = false;
  bool self_report_enabled = true;
  std::string self_report_trusted_models = "[]";  // JSON array as text
  bool reply_language_retry_enabled = true;
  bool history_persist_enabled = true;
  std::int64_t ollama_num_ctx = 8192;
  std::string company_name;
  std::string company_address;
  std::string company_logo;
  double company_logo_height_mm = 14.0;
  std::string accent_color = "#1a3a5c";
  std::string footer_text;
  std::string company_phone;
  std::string company_email;
  std::string branding_custom_fields = "{}";  // JSON object as text
  bool auto_update_enabled = true;
  std::string bundle_update_url;
  // Key that data bundles must be signed with; an empty value reads back as
  // the built-in key.
  std::string bundle_public_key = BUNDLE_PUBLIC_KEY_B64;
  std::string country = "DE";
  std::string ai_mode = "cloud";  // "local" or "cloud"
  std::string last_cloud_provider;

  // The provider's own model field when it has one and it is non-empty;
  // else default_model_for(provider) when the provider is in PROVIDERS;
  // else the legacy `model`.
  std::string model_for(std::string_view provider_name) const;
  // Stores the model in the provider's own field; other names do nothing.
  void set_model_for(std::string_view provider_name, std::string_view model_id);
  CompanyProfile company_profile() const;

  bool operator==(const Settings&) const = default;
};

// Field names in file order (the keys of config.toml).
const std::vector<std::string>& settings_field_names();

// "de", "en", "en-GB", "en-US", "fr", "es", "tr".
const std::vector<std::string>& valid_languages();
// The shipped country codes (DE, AT, CH, GB, IE, US, FR, ES, TR).
const std::vector<std::string>& valid_countries();

// Reads config.toml (see the source for the migrations). First start (no
// file): defaults, country from the OS locale, language from the country;
// nothing is written. An unparsable file is kept as config.toml.unreadable
// (0600), an incident is reported to the incident sink, and the plain
// defaults are returned without publishing the country. A read error
// (other than "no such file") throws core::FileError.
Settings load();

// Writes config.toml atomically (backup in config.toml.bak, 0600, with any
// clear-text legacy key masked) and publishes the country. A vault path in
// a temporary folder is replaced by the default in `settings` too.
void save(Settings& settings);

// Creates the data directory, the branding folder and the output folder.
void ensure_dirs(const Settings& settings);

// "ollama": the local hardware recommendation when non-empty; else the
// PROVIDERS default model; "" for a provider the table lacks.
std::string default_model_for(std::string_view provider_name);
// "en"/"fr"/"es"/"tr" by prefix of the trimmed lower-cased tag, else "de".
std::string base_language(std::string_view language_tag);
// DE/AT/CH "de", GB/IE "en-GB", US "en-US", FR "fr", ES "es", TR "tr", else "de".
std::string default_language_for(std::string_view country_code);
// Region of the OS locale (LC_ALL, LC_MESSAGES, LANG through core::getenv):
// a shipped country other than TR, else "DE".
std::string detect_country_from_locale();
// The German warning for a stored country this version does not ship.
std::string country_rejection_message(std::string_view country_code);
// True when the path lies in a temporary folder (the vault must not).
bool is_temp_path(std::string_view path);

// The clear-text api_key of a config.toml written by an old version, or
// nullopt when the file holds none (absent, empty or masked). For the vault,
// which moves the key into its store at unlock.
std::optional<std::string> read_legacy_api_key();
// Removes a clear-text api_key from config.toml and config.toml.bak
// (replaced by the masked line); true when something was removed.
bool remove_legacy_api_key();

}  // namespace kestravane::config
