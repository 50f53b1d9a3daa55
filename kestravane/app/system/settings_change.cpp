/*
 * Turns a JSON object of changes into a changed copy of the settings, or into a refusal text. The
 * request is first checked as a whole, then each known key runs its entry from a table of appliers
 * on the copy. A refusal is thrown from wherever it arises and caught in one place, where the
 * half-changed copy is dropped. A second pass compares what was given with what was stored and
 * collects notices. Nothing is written or published here; that is left to the caller, which must
 * hold the settings lock.
 */
#include "kestravane/app/system/settings_change.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "kestravane/app/system/provider_mode.h"
#include "kestravane/config/local_runtime.h"
#include "kestravane/core/unicode.h"
#include "kestravane/countries/country.h"

namespace kestravane::app {

// Must name the same keys as the table in appliers(). That table decides what is accepted, while
// this list is what an "ignored_key" notice shows as allowed. A new key needs an entry in both
// places and a higher array size.
const std::array<std::string_view, 38> SETTINGS_SAVE_KEYS = {
    "accent_color",      "anon_corpus_enabled",       "api_key",
    "arbitration_enabled", "auto_export_docx",        "auto_export_pdf",
    "auto_update_enabled", "branding_custom_fields",  "bundle_update_url",
    "classifier_enabled", "classifier_model",         "company_address",
    "company_email",     "company_logo",              "company_logo_height_mm",
    "company_name",      "company_phone",             "country",
    "export_language",   "footer_text",               "language",
    "lock_timeout_minutes", "max_tokens",             "model",
    "model_claude",      "model_gemini",              "model_mistral",
    "model_ollama",      "model_openai",              "ner_enabled",
    "ner_model",         "output_dir",                "profile",
    "provider",          "reply_language_retry_enabled", "require_preview_before_send",
    "self_report_enabled", "self_report_trusted_models",
};

namespace {

using core::Json;
using config::Settings;

// A refused change; its text is what the user sees.
struct Refusal {
  std::string text;
};

// Never returns, which lets as_text end on this call without a return value.
[[noreturn]] void refuse_value(std::string_view key) {
  throw Refusal{"Ungültiger Wert für die Einstellung '" + std::string(key) + "'."};
}

// Null becomes an empty text, and booleans and numbers become their JSON form, so 5 gives "5" and
// true gives "true". Arrays and objects refuse the whole change.
std::string as_text(std::string_view key, const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  if (v.is_boolean() || v.is_number()) return v.dump();
  refuse_value(key);
}

// Strict on purpose of type: 1, "true" and null are refused, not converted.
bool as_flag(std::string_view key, const Json& v) {
  if (!v.is_boolean()) refuse_value(key);
  return v.get<bool>();
}

// Accepts an optional sign followed by digits only: " +42 " gives 42, while "4.2", "+" and an
// empty text give no value.
std::optional<std::int64_t> parse_integer(const std::string& raw) {
  const std::string s = core::strip(raw);
  std::size_t i = s.size() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
  if (i == s.size()) return std::nullopt;
  for (std::size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return std::nullopt;
  try {
    // Digits alone do not ensure that the number fits; one beyond 64 bits makes stoll throw and
    // counts as no value.
    return std::stoll(s);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// A whole number as Python's int() reads it: integers, floats cut toward
// zero, booleans, decimal integer texts.
std::optional<std::int64_t> to_integer(const Json& v) {
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // The bound lies just below 2^63 (about 9.223e18), because casting a larger double to a 64-bit
    // integer is undefined. Within it the cast drops the fraction: -3.7 gives -3.
    if (std::isfinite(d) && std::fabs(d) < 9.2e18) return static_cast<std::int64_t>(d);
    return std::nullopt;
  }
  if (v.is_string()) return parse_integer(v.get<std::string>());
  return std::nullopt;
}

// A finite number as Python's float() reads it.
std::optional<double> to_number(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
  if (v.is_string()) {
    const std::string s = core::strip(v.get<std::string>());
    try {
      std::size_t used = 0;
      const double d = std::stod(s, &used);
      // stod stops at the first character it cannot use, so the length check turns "12mm" away
      // instead of reading it as 12. It also parses "inf" and "nan", which the finite check
      // rejects.
      if (used == s.size() && std::isfinite(d)) return d;
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

std::string json_text(const Json& v) {
  core::JsonDumpOptions options;
  options.ensure_ascii = false;
  return core::json_dumps(v, options);
}

using Apply = std::function<void(Settings&, std::string_view key, const Json&)>;

// Builds an applier for one text member; the member pointer is captured, and the settings object
// is supplied on each call.
Apply text_field(std::string Settings::*field) {
  return [field](Settings& s, std::string_view key, const Json& v) { s.*field = as_text(key, v); };
}

Apply flag_field(bool Settings::*field) {
  return [field](Settings& s, std::string_view key, const Json& v) { s.*field = as_flag(key, v); };
}

// Built once on the first call and constant afterwards, so concurrent requests can share it. Some
// entries refuse a bad value and so stop the whole change; others leave the old value or store a
// default.
const std::map<std::string_view, Apply>& appliers() {
  static const std::map<std::string_view, Apply> table = {
      {"accent_color", text_field(&Settings::accent_color)},
      {"anon_corpus_enabled", flag_field(&Settings::anon_corpus_enabled)},
      {"api_key", text_field(&Settings::api_key)},
      {"arbitration_enabled", flag_field(&Settings::arbitration_enabled)},
      {"auto_export_docx", flag_field(&Settings::auto_export_docx)},
      {"auto_export_pdf", flag_field(&Settings::auto_export_pdf)},
      {"auto_update_enabled", flag_field(&Settings::auto_update_enabled)},
      {"branding_custom_fields",
       [](Settings& s, std::string_view, const Json& v) {
         // Anything but an object is stored as an empty object, which clears the custom fields.
         s.branding_custom_fields = json_text(v.is_object() ? v : Json::object());
       }},
      {"bundle_update_url", text_field(&Settings::bundle_update_url)},
      {"classifier_enabled", flag_field(&Settings::classifier_enabled)},
      {"classifier_model", text_field(&Settings::classifier_model)},
      {"company_address", text_field(&Settings::company_address)},
      {"company_email", text_field(&Settings::company_email)},
      {"company_logo", text_field(&Settings::company_logo)},
      {"company_logo_height_mm",
       [](Settings& s, std::string_view, const Json& v) {
         // An unreadable value keeps the current height; a readable one is pulled into the range,
         // so 5 becomes 10 and 80 becomes 70. The notice for either case is made later by
         // range_notice.
         if (auto d = to_number(v)) s.company_logo_height_mm = std::clamp(*d, 10.0, 70.0);
       }},
      {"company_name", text_field(&Settings::company_name)},
      {"company_phone", text_field(&Settings::company_phone)},
      {"country",
       [](Settings& s, std::string_view key, const Json& v) {
         // Upper-cased before the comparison, so "tr" is accepted and stored as "TR". An unknown
         // code refuses the whole change.
         const std::string code = core::upper(as_text(key, v));
         for (const std::string& c : config::valid_countries()) {
           if (c == code) {
             s.country = code;
             return;
           }
         }
         throw Refusal{config::country_rejection_message(code)};
       }},
      {"export_language", text_field(&Settings::export_language)},
      {"footer_text", text_field(&Settings::footer_text)},
      {"language",
       [](Settings& s, std::string_view, const Json& v) {
         // A non-text or unknown language changes nothing here and is reported afterwards as an
         // ignored value.
         if (!v.is_string()) return;
         const std::string lang = v.get<std::string>();
         for (const std::string& l : config::valid_languages()) {
           if (l == lang) {
             s.language = lang;
             // An accepted language also sets the export language to its base language.
             s.export_language = config::base_language(lang);
             return;
           }
         }
       }},
      {"lock_timeout_minutes",
       [](Settings& s, std::string_view, const Json& v) {
         // 0 becomes 1 and 1000 becomes 480; a value that is no whole number keeps the current
         // timeout.
         if (auto n = to_integer(v)) s.lock_timeout_minutes = std::clamp<std::int64_t>(*n, 1, 480);
       }},
      {"max_tokens",
       [](Settings& s, std::string_view key, const Json& v) {
         auto n = to_integer(v);
         // Booleans need their own test, because to_integer reads true as 1. Unlike the timeout,
         // an unreadable value here refuses the change.
         if (!n || v.is_boolean()) refuse_value(key);
         s.max_tokens = *n;
       }},
      {"model",
       [](Settings& s, std::string_view key, const Json& v) { s.set_model_for(s.provider, as_text(key, v)); }},
      {"model_claude", text_field(&Settings::model_claude)},
      {"model_gemini", text_field(&Settings::model_gemini)},
      {"model_mistral", text_field(&Settings::model_mistral)},
      {"model_ollama", text_field(&Settings::model_ollama)},
      {"model_openai", text_field(&Settings::model_openai)},
      {"ner_enabled", flag_field(&Settings::ner_enabled)},
      {"ner_model", text_field(&Settings::ner_model)},
      {"output_dir", text_field(&Settings::output_dir)},
      {"profile", text_field(&Settings::profile)},
      {"provider", text_field(&Settings::provider)},
      {"reply_language_retry_enabled", flag_field(&Settings::reply_language_retry_enabled)},
      {"require_preview_before_send",
       [](Settings& s, std::string_view, const Json& v) {
         // Only an explicit false turns the preview requirement off; null, 0 or the text "false"
         // leave it on.
         s.require_preview_before_send = !(v.is_boolean() && !v.get<bool>());
       }},
      {"self_report_enabled", flag_field(&Settings::self_report_enabled)},
      {"self_report_trusted_models",
       [](Settings& s, std::string_view, const Json& v) {
         // Anything but an array is stored as an empty list, so no model is listed.
         s.self_report_trusted_models = json_text(v.is_array() ? v : Json::array());
       }},
  };
  return table;
}

// The checks that look at the request as a whole, before any key is applied.
void check_request(const Settings& current, const Json& data) {
  // Either key alone can break the pair, so the missing half comes from the current settings: a
  // new country is tested against the saved profile, and a new profile against the saved country.
  if (data.contains("country") || data.contains("profile")) {
    const std::string country =
        core::upper(data.contains("country") ? as_text("country", data["country"]) : current.country);
    const std::string profile = data.contains("profile") ? as_text("profile", data["profile"]) : current.profile;
    if (countries::profile_unavailable(country, profile))
      throw Refusal{"Das Profil '" + profile + "' ist fuer " + country + " nicht verfuegbar."};
  }
  // The provider as it will be after this request, since the plain "model" key is judged by it.
  const std::string provider = data.contains("provider") ? as_text("provider", data["provider"]) : current.provider;
  for (const char* key : {"model_ollama", "ner_model", "classifier_model", "model"}) {
    if (!data.contains(key)) continue;
    // The other three keys are checked whatever the provider; "model" is checked only when it will
    // name a model of the local runtime.
    if (std::string_view(key) == "model" && core::lower(provider) != "ollama") continue;
    const std::string model = as_text(key, data[key]);
    if (config::is_cloud_model(model)) throw Refusal{config::cloud_model_message(model)};
  }
  // Tested only when the request names a provider, so other settings can be saved without this
  // check. The mode comes from the current settings, as no key handled here changes it.
  if (data.contains("provider")) {
    const std::string error = provider_mode_error(current.ai_mode, provider);
    if (!error.empty()) throw Refusal{error};
  }
}

}  // namespace

SettingsChange apply_settings_change(const config::Settings& current, const core::Json& data) {
  SettingsChange change;
  // All appliers work on this copy, so the caller's settings stay untouched even when a later key
  // is refused.
  Settings next = current;
  // Data that is not an object counts as an empty change: an unchanged copy and no notices.
  if (!data.is_object()) {
    change.settings = std::move(next);
    return change;
  }
  try {
    check_request(current, data);
    for (auto it = data.begin(); it != data.end(); ++it) {
      auto applier = appliers().find(it.key());
      // Unknown keys are passed over here and reported below.
      if (applier != appliers().end()) applier->second(next, it.key(), it.value());
    }
  } catch (const Refusal& r) {
    // change.settings stays empty, which is how the caller recognises the refusal.
    change.refusal = r.text;
    return change;
  }
  // Say what was not taken as given.
  for (auto it = data.begin(); it != data.end(); ++it) {
    if (appliers().count(it.key())) continue;
    Json allowed = Json::array();
    for (std::string_view k : SETTINGS_SAVE_KEYS) allowed.push_back(std::string(k));
    change.notices.push_back(Json{{"code", "ignored_key"}, {"key", it.key()}, {"allowed", allowed}});
  }
  // Compares the number read from the request with the one now stored. For a timeout of 1000, 480
  // is stored and a "clamped" notice results; "abc" gives "ignored_value"; 30 is stored as given
  // and gives none.
  auto range_notice = [&](const char* key, double stored, double lo, double hi, std::optional<double> given) {
    if (!data.contains(key)) return;
    if (!given) {
      change.notices.push_back(Json{{"code", "ignored_value"}, {"key", key}, {"given", data[key]}});
    } else if (*given != stored) {
      change.notices.push_back(
          Json{{"code", "clamped"}, {"key", key}, {"given", data[key]}, {"stored", stored}, {"range", Json::array({lo, hi})}});
    }
  };
  if (data.contains("lock_timeout_minutes")) {
    // Read with the same function as in the applier, so both judge the value alike.
    auto n = to_integer(data["lock_timeout_minutes"]);
    range_notice("lock_timeout_minutes", static_cast<double>(next.lock_timeout_minutes), 1, 480,
                 n ? std::optional<double>(static_cast<double>(*n)) : std::nullopt);
  }
  if (data.contains("company_logo_height_mm"))
    range_notice("company_logo_height_mm", next.company_logo_height_mm, 10.0, 70.0,
                 to_number(data["company_logo_height_mm"]));
  // Compared with the copy after applying: an accepted language equals the stored one and gives no
  // notice, while a rejected one differs.
  if (data.contains("language") && (!data["language"].is_string() || data["language"].get<std::string>() != next.language)) {
    Json allowed = Json::array();
    for (const std::string& l : config::valid_languages()) allowed.push_back(l);
    change.notices.push_back(Json{{"code", "ignored_value"}, {"key", "language"}, {"given", data["language"]}, {"allowed", allowed}});
  }
  change.settings = std::move(next);
  return change;
}

}  // namespace kestravane::app
