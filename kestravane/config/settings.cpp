/*
 * Loads, repairs and writes config.toml, with the FIELDS() table pairing each key with a Settings
 * member so that reading and writing stay in step. load() copies fitting values, normalises them
 * and publishes the country; a missing file gives first-start values, and an unparsable one is set
 * aside and replaced by defaults in memory. save() writes a complete new file after trying a
 * masked backup. A clear-text API key found in the file shows in Settings only as a mask, so it
 * must be fetched with read_legacy_api_key() before remove_legacy_api_key() overwrites it.
 */
#include "kestravane/config/settings.h"

#include <cstdio>
#include <iostream>
#include "kestravane/core/toml.h"
#include <variant>

#include "kestravane/config/incident_sink.h"
#include "kestravane/config/local_runtime.h"
#include "kestravane/config/paths.h"
#include "kestravane/config/providers.h"
#include "kestravane/core/clock.h"
#include "kestravane/core/crypto.h"
#include "kestravane/core/env.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/files.h"
#include "kestravane/core/numbers.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"

namespace kestravane::config {

namespace {

using FieldPtr = std::variant<std::string Settings::*, bool Settings::*, std::int64_t Settings::*, double Settings::*>;

// Pairs a TOML key with the member it fills. The variant admits four member types, and render_line
// and assign must both handle each of them.
struct Field {
  const char* name;
  FieldPtr ptr;
};

// Every field of config.toml, in file order.
const std::vector<Field>& FIELDS() {
  // A new setting needs a row here, or it is neither read nor written. The row order is the order
  // of the lines in the saved file.
  static const std::vector<Field> fields = {
      {"api_key", &Settings::api_key},
      {"output_dir", &Settings::output_dir},
      {"profile", &Settings::profile},
      {"provider", &Settings::provider},
      {"model", &Settings::model},
      {"model_claude", &Settings::model_claude},
      {"model_openai", &Settings::model_openai},
      {"model_gemini", &Settings::model_gemini},
      {"model_mistral", &Settings::model_mistral},
      {"model_ollama", &Settings::model_ollama},
      {"max_tokens", &Settings::max_tokens},
      {"vault_file", &Settings::vault_file},
      {"auto_export_pdf", &Settings::auto_export_pdf},
      {"auto_export_docx", &Settings::auto_export_docx},
      {"lock_timeout_minutes", &Settings::lock_timeout_minutes},
      {"export_language", &Settings::export_language},
      {"language", &Settings::language},
      {"require_preview_before_send", &Settings::require_preview_before_send},
      {"ner_enabled", &Settings::ner_enabled},
      {"ner_model", &Settings::ner_model},
      {"context_boost_enabled", &Settings::context_boost_enabled},
      {"classifier_enabled", &Settings::classifier_enabled},
      {"classifier_model", &Settings::classifier_model},
      {"arbitration_enabled", &Settings::arbitration_enabled},
      {"anon_corpus_enabled", &Settings::anon_corpus_enabled},
      {"self_report_enabled", &Settings::self_report_enabled},
      {"self_report_trusted_models", &Settings::self_report_trusted_models},
      {"reply_language_retry_enabled", &Settings::reply_language_retry_enabled},
      {"history_persist_enabled", &Settings::history_persist_enabled},
      {"ollama_num_ctx", &Settings::ollama_num_ctx},
      {"company_name", &Settings::company_name},
      {"company_address", &Settings::company_address},
      {"company_logo", &Settings::company_logo},
      {"company_logo_height_mm", &Settings::company_logo_height_mm},
      {"accent_color", &Settings::accent_color},
      {"footer_text", &Settings::footer_text},
      {"company_phone", &Settings::company_phone},
      {"company_email", &Settings::company_email},
      {"branding_custom_fields", &Settings::branding_custom_fields},
      {"auto_update_enabled", &Settings::auto_update_enabled},
      {"bundle_update_url", &Settings::bundle_update_url},
      {"bundle_public_key", &Settings::bundle_public_key},
      {"country", &Settings::country},
      {"ai_mode", &Settings::ai_mode},
      {"last_cloud_provider", &Settings::last_cloud_provider},
  };
  return fields;
}

// The per-provider model fields.
struct ProviderModelField {
  const char* provider;
  std::string Settings::*field;
};
constexpr ProviderModelField PROVIDER_MODEL_FIELDS[] = {
    {"claude", &Settings::model_claude}, {"openai", &Settings::model_openai},
    {"gemini", &Settings::model_gemini}, {"mistral", &Settings::model_mistral},
    {"ollama", &Settings::model_ollama},
};

// Gives a null member pointer for a name without a row, so callers must test the result before
// applying it.
std::string Settings::*model_field_of(std::string_view provider) {
  for (const auto& f : PROVIDER_MODEL_FIELDS) {
    if (provider == f.provider) return f.field;
  }
  return nullptr;
}

// Codes are compared exactly, so they must be upper case here; default_language_for upper-cases
// its argument first.
struct DefaultLanguage {
  const char* country;
  const char* language;
};
constexpr DefaultLanguage DEFAULT_LANGUAGES[] = {
    {"DE", "de"}, {"AT", "de"},    {"CH", "de"}, {"GB", "en-GB"}, {"IE", "en-GB"},
    {"US", "en-US"}, {"FR", "fr"}, {"ES", "es"}, {"TR", "tr"},
};

// Countries never proposed from the system locale.
constexpr std::string_view LOCALE_EXCLUDED[] = {"TR"};

// The text after the value is a TOML comment, so parsing this line gives just the mask, which
// legacy_key_of does not take for a key.
constexpr std::string_view MASKED_API_KEY_LINE = "api_key = \"****\"  # stored in vault for security";
constexpr std::string_view MASKED = "****";
// Compared as plain prefixes, so "/tmp/x" matches and "/tmp" does not.
constexpr std::string_view TEMP_PREFIXES[] = {"/var/folders/", "/private/var/folders/", "/tmp/", "/private/tmp/"};

char hex_digit(unsigned v) { return "0123456789ABCDEF"[v & 0xF]; }

// Writes the digits from the highest nibble down: U+00E4 with four digits starts at shift 12 and
// gives 00E4 after the prefix.
std::string hex_escape(char32_t c, int digits) {
  std::string out = digits == 4 ? "\\u" : "\\U";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += hex_digit(static_cast<unsigned>(c >> shift));
  return out;
}

// A TOML basic string that is pure ASCII.
std::string toml_quote(std::string_view text) {
  std::string out = "\"";
  for (char32_t c : core::to_u32(text)) {
    switch (c) {
      case U'"': out += "\\\""; break;
      case U'\\': out += "\\\\"; break;
      case U'\n': out += "\\n"; break;
      case U'\r': out += "\\r"; break;
      case U'\t': out += "\\t"; break;
      case U'\b': out += "\\b"; break;
      case U'\f': out += "\\f"; break;
      default:
        // Control characters without a short form must be escaped, since TOML forbids them raw in
        // a basic string. Above U+FFFF four digits are too few, so the eight-digit form is used.
        if (c < 0x20 || c == 0x7F) out += hex_escape(c, 4);
        else if (c < 0x80) out += static_cast<char>(c);
        else if (c <= 0xFFFF) out += hex_escape(c, 4);
        else out += hex_escape(c, 8);
    }
  }
  return out + "\"";
}

std::string render_line(const Settings& s, const Field& f) {
  return std::visit(
      [&](auto ptr) -> std::string {
        const auto& value = s.*ptr;
        using T = std::decay_t<decltype(value)>;
        std::string head = std::string(f.name) + " = ";
        // The branch is chosen at compile time from the member's type. A type not named here would
        // fall through to the string branch.
        if constexpr (std::is_same_v<T, bool>) return head + (value ? "true" : "false");
        else if constexpr (std::is_same_v<T, std::int64_t>) return head + std::to_string(value);
        else if constexpr (std::is_same_v<T, double>) return head + core::float_repr(value);
        else return head + toml_quote(value);
      },
      f.ptr);
}

// Copies a TOML value into the field when its type fits; a value of another
// type (hand-edited file) leaves the default in place.
void assign(Settings& s, const Field& f, const toml::node& node) {
  std::visit(
      [&](auto ptr) {
        auto& target = s.*ptr;
        using T = std::decay_t<decltype(target)>;
        if constexpr (std::is_same_v<T, bool>) {
          if (auto v = node.value_exact<bool>()) target = *v;
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          if (auto v = node.value_exact<std::int64_t>()) target = *v;
        } else if constexpr (std::is_same_v<T, double>) {
          // An integer is accepted for a floating-point field, so a hand-written 14 becomes 14.0.
          // The other field types take only their exact TOML type.
          if (node.is_floating_point()) target = *node.value<double>();
          else if (auto v = node.value_exact<std::int64_t>()) target = static_cast<double>(*v);
        } else {
          if (auto v = node.value_exact<std::string>()) target = *v;
        }
      },
      f.ptr);
}

bool is_valid_language(const std::string& language) {
  for (const std::string& l : valid_languages()) {
    if (l == language) return true;
  }
  return false;
}

void publish_country(const Settings& s) {
  // A country that is blank after stripping skips the call, so the current default stays.
  if (!core::strip(std::string_view(s.country)).empty()) countries::set_default(s.country);
}

void warn_rejected_country(std::string_view code) {
  std::string message = country_rejection_message(code);
  // The log channel of the settings is standard error.
  std::fprintf(stderr, "[kestravane.settings] WARNING %s\n", message.c_str());
  std::fprintf(stderr, "WARNUNG: %s\n", message.c_str());
}

// The api_key of a parsed file when it is a clear-text key (not the mask).
std::optional<std::string> legacy_key_of(const toml::table& table) {
  // An empty string and the mask both mean that no key is waiting in the file.
  if (auto v = table["api_key"].value_exact<std::string>(); v && !v->empty() && *v != MASKED) return *v;
  return std::nullopt;
}

std::optional<std::string> legacy_key_in_text(const std::string& text) {
  try {
    // A text that does not parse yields no key instead of passing the parse error on to save() or
    // read_legacy_api_key().
    return legacy_key_of(toml::parse(text));
  } catch (const toml::parse_error&) {
    return std::nullopt;
  }
}

// True when the line assigns a non-empty, unmasked api_key.
bool is_clear_api_key_line(std::string_view line) {
  std::string stripped = core::lstrip(line);
  std::string_view rest = stripped;
  // The bare and both quoted spellings of the key are tried. A longer name such as api_key_old
  // fails the "=" test and is left alone.
  for (std::string_view key : {std::string_view("\"api_key\""), std::string_view("'api_key'"), std::string_view("api_key")}) {
    if (rest.substr(0, key.size()) == key) {
      rest.remove_prefix(key.size());
      std::string after = core::lstrip(rest);
      if (after.empty() || after.front() != '=') return false;
      std::string value = core::strip(std::string_view(after).substr(1));
      // The mask is compared as a prefix because the masked line carries a comment after its
      // value. Masking an already masked text therefore changes nothing.
      return !(value.rfind("\"\"", 0) == 0 && value.rfind("\"\"\"", 0) != 0) &&
             !(value.rfind("''", 0) == 0 && value.rfind("'''", 0) != 0) && value.rfind("\"****\"", 0) != 0;
    }
  }
  return false;
}

// The file text with every clear api_key line replaced by the masked line.
std::string mask_api_key_lines(const std::string& text, bool* changed = nullptr) {
  std::string out;
  std::size_t pos = 0;
  bool any = false;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::size_t end = nl == std::string::npos ? text.size() : nl;
    std::string_view line(text.data() + pos, end - pos);
    if (is_clear_api_key_line(line)) {
      out += MASKED_API_KEY_LINE;
      any = true;
    } else {
      out += line;
    }
    // The newline is added only where the text had one, so a last line without it stays that way;
    // pos then lies past the end and the loop stops.
    if (nl != std::string::npos) out += '\n';
    pos = end + 1;
  }
  if (changed) *changed = any;
  return out;
}

void keep_unreadable_file(const std::string& bytes, const toml::parse_error& err) {
  // The bytes are kept unmasked and may contain a clear-text key, so the copy gets the secret
  // mode. The name is fixed, so a later unreadable file replaces the earlier copy. If this write
  // throws, the exception passes through load() to its caller.
  core::atomic_write(config_unreadable_file(), bytes, core::MODE_SECRET);
  core::set_mode(config_unreadable_file(), core::MODE_SECRET);
  core::Json record = core::Json::object();
  record["id"] = core::digest8("SettingsUnreadable:kestravane.config.settings.load");
  record["ts"] = core::clock().time();
  record["exc_type"] = "SettingsUnreadable";
  record["origin"] = "kestravane.config.settings.load";
  record["context"] = "config.toml unlesbar (Zeile " + std::to_string(err.source().begin.line) +
                      "); als config.toml.unreadable aufbewahrt, Standardwerte aktiv";
  report_incident(record);
}

// The order matters: language follows from country, and export language from language. With
// LANG=fr_FR.UTF-8, and FR among the shipped countries, this gives FR, "fr" and "fr". Nothing is
// written to disk here.
Settings first_start() {
  Settings s;
  s.country = detect_country_from_locale();
  s.language = default_language_for(s.country);
  s.export_language = base_language(s.language);
  publish_country(s);
  return s;
}

}  // namespace

// Both paths are worked out at construction, so they follow the environment of that moment and not
// a later change.
Settings::Settings() : output_dir(default_output_dir().string()), vault_file(vault_path().string()) {}

std::string Settings::model_for(std::string_view provider_name) const {
  // The provider's own field comes first, then the provider's default. The shared model field is
  // used only for a name the provider table does not know, so it has no effect here for a known
  // provider.
  if (auto field = model_field_of(provider_name); field && !(this->*field).empty()) return this->*field;
  if (find_provider(provider_name)) return default_model_for(provider_name);
  return model;
}

void Settings::set_model_for(std::string_view provider_name, std::string_view model_id) {
  // A name without a model field is ignored without an error.
  if (auto field = model_field_of(provider_name)) this->*field = std::string(model_id);
}

CompanyProfile Settings::company_profile() const {
  CompanyProfile p;
  p.company_name = company_name;
  p.address = company_address;
  p.logo_path = company_logo;
  // A height of zero and an empty colour count as not set and get the same defaults as
  // CompanyProfile.
  p.logo_height_mm = company_logo_height_mm == 0.0 ? 14.0 : company_logo_height_mm;
  p.accent_color = accent_color.empty() ? "#1a3a5c" : accent_color;
  p.footer_text = footer_text;
  p.phone = company_phone;
  p.email = company_email;
  try {
    core::Json parsed = core::json_loads(branding_custom_fields);
    // Valid JSON of another type, such as a list, also leaves the empty object in place.
    if (parsed.is_object()) p.custom_fields = std::move(parsed);
  } catch (const std::exception&) {
    // Unparsable extra fields: the letterhead has none.
  }
  return p;
}

const std::vector<std::string>& settings_field_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Field& f : FIELDS()) out.emplace_back(f.name);
    return out;
  }();
  return names;
}

const std::vector<std::string>& valid_languages() {
  static const std::vector<std::string> languages = {"de", "en", "en-GB", "en-US", "fr", "es", "tr"};
  return languages;
}

const std::vector<std::string>& valid_countries() { return countries::SHIPPED_COUNTRIES(); }

std::string default_model_for(std::string_view provider_name) {
  if (provider_name == "ollama") {
    // The hardware recommendation outranks the table's default, which applies only when the
    // recommendation is empty. The first call may run the recommender and so take as long as it
    // does.
    if (std::string best = cached_best_model(); !best.empty()) return best;
  }
  const ProviderInfo* p = find_provider(provider_name);
  return p ? p->default_model : std::string();
}

std::string base_language(std::string_view language_tag) {
  std::string tag = core::lower(core::strip(language_tag));
  if (tag.empty()) return "de";
  // Matched by prefix, so "en-GB" gives "en". A tag that matches none of these, "de" itself
  // included, ends at "de".
  for (std::string_view base : {"en", "fr", "es", "tr"}) {
    if (tag.rfind(base, 0) == 0) return std::string(base);
  }
  return "de";
}

std::string default_language_for(std::string_view country_code) {
  std::string cc = core::upper(country_code);
  // An empty code is treated as DE; a code without a row falls through to "de".
  if (cc.empty()) cc = "DE";
  for (const auto& row : DEFAULT_LANGUAGES) {
    if (cc == row.country) return row.language;
  }
  return "de";
}

std::string detect_country_from_locale() {
  try {
    std::string name;
    // The first non-empty variable wins even when it names no region: LC_ALL=C gives DE although
    // LANG may be set to something else.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      if (auto v = core::getenv(var); v && !v->empty()) {
        name = *v;
        break;
      }
    }
    // "en_GB.UTF-8@euro" loses "@euro", then ".UTF-8", and the text after the last underscore is
    // the region GB. A name without an underscore, such as "C", has no region.
    name = name.substr(0, name.find('@'));  // modifier
    name = name.substr(0, name.find('.'));  // encoding
    auto underscore = name.rfind('_');
    if (underscore == std::string::npos) return "DE";
    std::string region = core::upper(std::string_view(name).substr(underscore + 1));
    for (std::string_view excluded : LOCALE_EXCLUDED) {
      if (region == excluded) return "DE";
    }
    return countries::is_shipped(region) ? region : "DE";
  } catch (...) {
    return "DE";
  }
}

std::string country_rejection_message(std::string_view country_code) {
  std::string shipped;
  for (const std::string& c : countries::SHIPPED_COUNTRIES()) {
    if (!shipped.empty()) shipped += ", ";
    shipped += c;
  }
  return "Das eingestellte Land '" + core::upper(country_code) +
         "' wird von dieser Version nicht unterstuetzt (verfuegbar: " + shipped +
         "). Kestravane arbeitet weiter mit DE — bitte das Land in den Einstellungen korrigieren.";
}

bool is_temp_path(std::string_view path) {
  for (std::string_view prefix : TEMP_PREFIXES) {
    if (path.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

Settings load() {
  auto bytes = core::read_file_if_exists(config_file());
  // Only a missing file counts as a first start. An existing but empty one parses to an empty
  // table and keeps the constructor's defaults, without locale detection for language or country.
  if (!bytes) return first_start();

  toml::table table;
  try {
    table = toml::parse(*bytes);
  } catch (const toml::parse_error& err) {
    keep_unreadable_file(*bytes, err);
    // The broken config.toml stays in place until a later write replaces it.
    return Settings();
  }

  Settings s;
  // A key absent from the file keeps the value the constructor gave it, so files with fewer keys
  // load without special handling.
  for (const Field& f : FIELDS()) {
    if (const toml::node* node = table.get(f.name)) assign(s, f, *node);
  }
  // A clear-text key from an old version stays in the file for the vault to
  // collect (read_legacy_api_key); the record only says that one exists.
  if (!s.api_key.empty()) s.api_key = std::string(MASKED);

  bool any_provider_model = false;
  // When no provider has a model of its own, the shared model is copied to the selected provider's
  // field, because model_for() would otherwise pass over it for a known provider.
  for (const auto& f : PROVIDER_MODEL_FIELDS) any_provider_model = any_provider_model || !(s.*f.field).empty();
  if (!s.model.empty() && !any_provider_model) s.set_model_for(s.provider, s.model);

  // A file with only export_language uses it as the interface language. This must run before
  // export_language is derived anew from language below, or the stored choice would be lost.
  if (table.contains("export_language") && !table.contains("language")) {
    s.language = s.export_language.empty() ? "de" : s.export_language;
  }
  if (!is_valid_language(s.language)) s.language = "de";
  if (s.ai_mode != "local" && s.ai_mode != "cloud") s.ai_mode = "cloud";
  if (core::strip(s.bundle_public_key).empty()) s.bundle_public_key = BUNDLE_PUBLIC_KEY_B64;
  // A derived value: whatever the file held is overwritten, so language "en-GB" always gives "en".
  // It needs the language already checked above.
  s.export_language = base_language(s.language);

  if (countries::is_shipped(s.country)) {
    s.country = countries::normalize(s.country);
  } else {
    // The warning comes before the reset, so that it names the rejected code and not DE.
    warn_rejected_country(s.country);
    s.country = "DE";
  }
  if (is_temp_path(s.vault_file)) s.vault_file = vault_path().string();
  // Published only after the check above, so an unsupported code never reaches the country default
  // from here.
  publish_country(s);
  return s;
}

void save(Settings& settings) {
  // The correction is made in the caller's object, which is why settings is not const: memory and
  // file then agree on the vault path.
  if (is_temp_path(settings.vault_file)) settings.vault_file = vault_path().string();
  core::ensure_dir(config_dir(), core::MODE_PRIVATE_DIR);

  // Read before anything is written, since the old text supplies both the waiting key and the
  // backup.
  auto existing = core::read_file_if_exists(config_file());
  std::optional<std::string> legacy_key = existing ? legacy_key_in_text(*existing) : std::nullopt;

  std::string text;
  // The new text comes from the table alone, so hand-written comments and keys without a row are
  // not carried over.
  for (const Field& f : FIELDS()) {
    // A clear key still in the file outranks the value in settings, which after load() is only the
    // mask. Without this branch the mask would overwrite the one copy of the key in config.toml.
    if (std::string_view(f.name) == "api_key" && legacy_key) {
      // Not yet moved into the vault: keep it where it already was, so that
      // a save before the next unlock does not lose it.
      text += "api_key = " + toml_quote(*legacy_key);
    } else if (std::string_view(f.name) == "api_key" && !settings.api_key.empty()) {
      text += MASKED_API_KEY_LINE;
    } else {
      text += render_line(settings, f);
    }
    text += '\n';
  }

  if (existing) {
    try {
      // The backup gets its key line masked, even while the new config.toml still carries the
      // waiting key.
      core::atomic_write(config_backup_file(), mask_api_key_lines(*existing), core::MODE_SECRET, false);
      core::set_mode(config_backup_file(), core::MODE_SECRET);
    } catch (...) {
      // The backup is a courtesy; a failure must not stop the save.
    }
  }
  unsigned mode = core::MODE_SECRET;
  // An existing file keeps its mode; MODE_SECRET applies when none can be read, as for a new file.
  if (auto m = core::file_mode(config_file())) mode = *m;
  core::atomic_write(config_file(), text, mode);
  // Comes last, so if the write throws, the country default stays as it was.
  publish_country(settings);
}

void ensure_dirs(const Settings& settings) {
  core::ensure_dir(config_dir(), core::MODE_PRIVATE_DIR);
  core::ensure_dir(branding_dir(), core::MODE_PRIVATE_DIR);
  fs::path out(settings.output_dir);
  std::error_code ec;
  // An existing output folder is left alone, because ensure_dir would set its mode again. With the
  // error_code overload a failed check does not throw but counts as "no directory", and an empty
  // path is skipped.
  if (!out.empty() && !fs::is_directory(out, ec)) core::ensure_dir(out, core::MODE_PRIVATE_DIR);
}

std::optional<std::string> read_legacy_api_key() {
  // The file is read afresh because load() keeps only the mask in Settings.
  auto bytes = core::read_file_if_exists(config_file());
  return bytes ? legacy_key_in_text(*bytes) : std::nullopt;
}

bool remove_legacy_api_key() {
  bool removed = false;
  // The backup is covered too, as it may hold a clear key of its own. A file without one is not
  // rewritten, so a second call normally returns false. If a write throws, the remaining file is
  // not reached.
  for (const fs::path& path : {config_file(), config_backup_file()}) {
    auto bytes = core::read_file_if_exists(path);
    if (!bytes) continue;
    bool changed = false;
    std::string masked = mask_api_key_lines(*bytes, &changed);
    if (!changed) continue;
    unsigned mode = core::file_mode(path).value_or(core::MODE_SECRET);
    core::atomic_write(path, masked, mode);
    removed = true;
  }
  return removed;
}

}  // namespace kestravane::config
