/*
 * Condenses one session into a ReportData and supplies the labels, masking and legal references
 * for the report's text. build_report_data settles the country first, because the language depends
 * on it, then fills counts, mappings, risks, flags and hits from the session. Real values pass
 * through mask_real unless the full mapping is requested. Digest, report id and status come last,
 * since they are computed from the fields filled before.
 */
#include "kestravane/export/privacy_report/privacy_report_data.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include "kestravane/core/clock.h"
#include "kestravane/core/crypto.h"
#include "kestravane/core/json.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/countries/legal.h"
#include "kestravane/engine/rules/categories.h"
#include "kestravane/export/privacy_report/privacy_report_tr.h"
#include "kestravane/export/privacy_report/report_texts.h"
#include "kestravane/vault/vault.h"

namespace kestravane::exports {
namespace {

using core::Json;

// Severity ranks: the fuzzy hits' "warning" and every other word rank 0.
int severity_rank(std::string_view severity) {
  if (severity == "critical") return 4;
  if (severity == "high") return 3;
  if (severity == "medium") return 2;
  if (severity == "low") return 1;
  return 0;
}

// A record field as text (core::field_text): a value other than text in
// json.dumps' layout with non-ASCII as itself.
std::string text_of(const Json& record, const char* key) {
  static const core::JsonDumpOptions kLayout = [] {
    core::JsonDumpOptions o;
    o.ensure_ascii = false;
    return o;
  }();
  return core::field_text(record, key, kLayout);
}

// Keeps a missing or null field apart from an empty text: the first two give none.
std::optional<std::string> optional_text(const Json& record, const char* key) {
  if (!record.is_object() || !record.contains(key) || record[key].is_null()) return std::nullopt;
  return text_of(record, key);
}

// Numbers are true unless 0 and strings unless empty, so the text "0" is true. Missing fields,
// null, arrays and objects give the fallback.
bool flag_of(const Json& record, const char* key, bool fallback) {
  if (!record.is_object() || !record.contains(key) || record[key].is_null()) return fallback;
  const Json& v = record[key];
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  if (v.is_string()) return !v.get<std::string>().empty();
  return fallback;
}

double number_of(const Json& record, const char* key) {
  if (!record.is_object() || !record.contains(key) || !record[key].is_number()) return 0.0;
  return record[key].get<double>();
}

// The JSON text the data digest is taken over: sorted keys, ", " and ": ",
// non-ASCII as itself.
std::string data_basis_json(const ReportData& d) {
  Json counts = Json::array();
  for (const auto& c : d.category_counts) counts.push_back(Json::array({c.key, c.count}));
  Json mappings = Json::array();
  // The real value enters in its masked form, even when the report shows the full mapping, so that
  // option does not change the digest.
  for (const auto& m : d.mappings) mappings.push_back(Json::array({m.masked_real, m.fake, m.source}));
  Json basis = Json::object();
  // Language, country and time are left out, so a later report or one in another language keeps
  // the digest while these figures stay the same. Adding a field or changing the layout below
  // alters the digest for unchanged data.
  basis["case_id"] = d.case_id;
  basis["mode"] = d.mode;
  basis["detection_mode"] = d.detection_mode;
  basis["total_detections"] = d.total_detections;
  basis["active_mappings"] = d.active_mappings;
  basis["open_flags"] = d.open_flags;
  basis["resolved_flags"] = d.resolved_flags;
  basis["regurgitation_count"] = d.regurgitation_count;
  basis["max_regurgitation_severity"] = d.max_regurgitation_severity;
  basis["category_counts"] = counts;
  basis["mappings"] = mappings;
  core::JsonDumpOptions o;
  o.ensure_ascii = false;
  o.sort_keys = true;
  o.item_separator = ", ";
  o.key_separator = ": ";
  return core::json_dumps(basis, o);
}

}  // namespace

const countries::LegalRefs& ReportData::legal() const { return countries::legal_for(country); }

std::string local_time_text(double unix_seconds, const char* format) {
  // floor matters before 1970: -0.5 becomes -1, where the cast alone would give 0.
  const std::time_t t = static_cast<std::time_t>(std::floor(unix_seconds));
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  // strftime returns 0 when the result does not fit into the buffer, which gives an empty string.
  const std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
  return std::string(buf, n);
}

std::string category_label(std::string_view key, std::string_view lang) {
  const engine::Category* c = engine::categories().find(key);
  // A key without a category is shown as it is, and a language outside the four named below gets
  // the German label.
  if (c == nullptr) return std::string(key);
  const std::string_view l = lang == "tr" || lang == "en" || lang == "fr" || lang == "es" ? lang : "de";
  return c->label_for(l);
}

std::string fmt_int(std::int64_t n, std::string_view lang) {
  const std::string sep = lang == "en" ? "," : lang == "fr" ? "\u00a0" : ".";
  const std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out;
  // Length of the first group. "1234567" has 7 digits, 7 % 3 is 1, so German gives "1.234.567";
  // with six digits the remainder 0 is turned into 3, or the number would begin with a separator.
  const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out += digits.substr(0, lead);
  for (std::size_t i = lead; i < digits.size(); i += 3) out += sep + digits.substr(i, 3);
  return n < 0 ? "-" + out : out;
}

// Shows at most the first letter or sign, and three stars whatever the length: "Müller" becomes
// "M***".
std::string mask_real(std::string_view value) {
  const std::u32string v = core::strip(core::to_u32_lenient(value));
  if (v.size() <= 3) return "***";
  const auto letters = std::count_if(v.begin(), v.end(), [](char32_t c) { return core::is_alpha(c); });
  // Values with few letters, such as numbers and codes, lose the first character too: "AB 1234"
  // has two letters and becomes "***".
  if (letters < 3) return "***";
  return core::to_utf8(v.substr(0, 1)) + "***";
}

std::string source_label(std::string_view key, std::string_view lang) {
  const std::string_view l = report_lang_key(lang);
  if (key.empty()) return report_text("source.unknown", l);
  // The exact lookup returns null for a source without a text; the key itself is then shown.
  const std::string* label = report_text_exact("source." + std::string(key), l);
  return label != nullptr ? *label : std::string(key);
}

// Prefers the reference's own wording in the language. Turkish falls back to the English text,
// French and Spanish to English and then German, with the usual legal terms replaced; other
// languages are left to ref.text.
std::string legal_text(const countries::LegalText& ref, std::string_view lang, std::string_view country) {
  const bool germany = core::upper(country) == "DE";
  if (lang == "tr") {
    if (!ref.tr.empty()) return ref.tr;
    if (ref.en.empty()) return {};
    std::string t = core::replace_all(core::replace_all(ref.en, "Art. ", "md. "), "Sec. ", "§ ");
    // For Germany the reader is told that German law is meant, unless the text says so already.
    if (germany && t.find("Alman hukuku") == std::string::npos) t += " (Alman hukuku)";
    return t;
  }
  if (lang != "fr" && lang != "es") return ref.text(lang);
  const bool fr = lang == "fr";
  const std::string& native = fr ? ref.fr : ref.es;
  if (!native.empty()) return native;
  std::string t = !ref.en.empty() ? ref.en : ref.de;
  if (t.empty()) return {};
  t = core::replace_all(t, "GDPR", "RGPD");
  // Replaces the whole name of the code, so "Sec. 203 German Criminal Code (StGB)" ends up in
  // French as "§ 203 Code pénal allemand (StGB)".
  t = core::replace_all(t, "German Criminal Code (StGB)", fr ? "Code pénal allemand (StGB)" : "Código Penal alemán (StGB)");
  t = core::replace_all(t, "Sec. ", "§ ");
  t = core::replace_all(t, "sentence 2", fr ? "2e phrase" : "frase 2");
  if (germany) {
    // The replaced name above already contains "allemand" or "alemán"; the suffix is added just
    // where no such word occurs.
    bool named = false;
    for (const char* marker : {"allemand", "alemán", "Allemagne", "Alemania"})
      named = named || t.find(marker) != std::string::npos;
    if (!named) t += fr ? " (droit allemand)" : " (Derecho alemán)";
  }
  return t;
}

std::string resolve_country(std::optional<std::string_view> country) {
  if (!country) return countries::active();
  return countries::assert_shipped(country);
}

// The option wins over the session's country, and that over the active one. The flag is false only
// in the last case, so it is also true for a country given as an option.
std::pair<std::string, bool> resolve_report_country(std::optional<std::string_view> country,
                                                    const session::Session& session) {
  if (country) return {countries::assert_shipped(country), true};
  if (!session.country.empty()) return {countries::assert_shipped(session.country), true};
  return {countries::active(), false};
}

// French and Spanish reports for a Turkish case are written in English.
std::string tr_lang_fallback(std::string_view lang, std::string_view country) {
  if ((lang == "fr" || lang == "es") && is_tr_country(country)) return "en";
  return std::string(lang);
}

std::string legal_gap_note(std::string_view country, std::string_view profile, std::string_view lang) {
  // An empty result means that no note is needed. The Turkish note receives the missing fields,
  // the others just the country code.
  const std::vector<std::string> missing = countries::missing_legal_fields(country, profile);
  if (missing.empty()) return {};
  if (lang == "tr") return legal_gap_note_tr(missing);
  return fill(report_text("note.legal_gap", lang), {{"cc", core::upper(country)}});
}

std::string case_country_fallback_note(std::string_view country, std::string_view lang) {
  return fill(report_text("note.country_fallback", lang), {{"cc", core::upper(country)}});
}

std::string compute_status(std::int64_t open_flags, std::string_view max_severity, bool include_full_mapping,
                           std::string_view detection_mode) {
  // The order decides: plaintext makes the report red even without open flags. A severity outside
  // the four words, such as "warning", has no effect, so with no open flags and detection "auto"
  // the status stays green.
  if (include_full_mapping) return "red";
  if (max_severity == "critical" || max_severity == "high") return "red";
  if (open_flags > 0 || max_severity == "medium" || max_severity == "low" || detection_mode == "assisted")
    return "yellow";
  return "green";
}

std::string status_label(std::string_view status, std::string_view lang, bool include_full_mapping) {
  // Red has two causes, and plaintext in the report gets its own label.
  if (status == "red" && include_full_mapping) return report_text("status.plaintext", lang);
  if (status == "green" || status == "yellow" || status == "red")
    return report_text("status." + std::string(status), lang);
  return std::string(status);
}

std::string report_title(std::string_view lang) { return report_text("title.report", lang); }

ReportData build_report_data(const session::Session& s, const ReportOptions& o) {
  if (std::find(REPORT_AUDIENCES.begin(), REPORT_AUDIENCES.end(), o.audience) == REPORT_AUDIENCES.end())
    throw std::invalid_argument("unbekannte audience: '" + o.audience + "' (erlaubt: ('management', 'audit'))");
  // The view points into o.country, which outlives the call. Country and profile are checked
  // before anything is filled in.
  const auto [country, from_case] =
      resolve_report_country(o.country ? std::optional<std::string_view>(*o.country) : std::nullopt, s);
  countries::assert_profile_available(country, o.profile_name);

  ReportData d;
  d.case_id = o.case_id;
  // Must be set before the category labels are looked up further down.
  d.lang = tr_lang_fallback(o.lang, country);
  d.audience = o.audience;
  d.include_full_mapping = o.include_full_mapping;
  d.generated_at = o.now ? *o.now : core::clock().time();
  d.mode = s.mode.empty() ? "fake" : s.mode;
  d.provider_label = o.provider_label.empty() ? "Claude (Anthropic)" : o.provider_label;
  d.provider_is_local = o.provider_is_local;
  d.pbkdf2_iterations = vault::PBKDF2_ITERATIONS;
  d.date_shift_active = s.date_shift_days != 0;
  d.product_version = o.product_version;
  d.profile_name = o.profile_name;
  d.profile_label = o.profile_label;
  d.country = country;
  d.country_from_case = from_case;

  for (const auto& flag : s.dpo_flags) (flag_of(flag, "resolved", false) ? d.resolved_flags : d.open_flags) += 1;

  // Starting at -1 lets a hit of rank 0 set the maximum as well; among equal ranks the first hit
  // stays.
  int best = -1;
  for (const auto& hit : s.regurgitation_hits) {
    const std::string severity = text_of(hit, "severity");
    if (severity_rank(severity) > best) {
      best = severity_rank(severity);
      d.max_regurgitation_severity = severity;
    }
  }
  d.regurgitation_count = static_cast<std::int64_t>(s.regurgitation_hits.size());

  for (const auto& [key, count] : s.statistics) {
    d.total_detections += count;
    d.category_counts.push_back({key, category_label(key, d.lang), count});
  }
  // Largest count first; equal counts keep the order they have in the session.
  std::stable_sort(d.category_counts.begin(), d.category_counts.end(),
                   [](const ReportCategory& a, const ReportCategory& b) { return a.count > b.count; });

  std::vector<std::pair<std::u32string, std::u32string>> pairs(s.real_to_fake.begin(), s.real_to_fake.end());
  // Sorted by the real value, so the list and the digest do not depend on the order in which the
  // session keeps its mappings.
  std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [real, fake] : pairs) {
    const std::string real8 = core::to_utf8(real);
    auto src = s.mapping_sources.find(real);
    d.mappings.push_back({mask_real(real8), core::to_utf8(fake), src == s.mapping_sources.end() ? "" : src->second});
    if (o.include_full_mapping) d.mappings_plaintext.push_back({real8, core::to_utf8(fake)});
  }
  d.active_mappings = static_cast<std::int64_t>(s.real_to_fake.size());

  // One assisted step in the session's past is enough, even if the current text has a known
  // language. The legal frame then becomes "none".
  d.detection_mode = s.text_lang == "other" || s.assisted_ever ? "assisted" : "auto";
  d.legal_frame = d.detection_mode == "assisted" ? "none" : "gdpr";

  const auto show = [&](const std::string& v) { return o.include_full_mapping ? v : mask_real(v); };
  // In the mode "fake" generalized values stay readable; other modes mask them like real ones.
  // d.mode must be set by this point.
  const auto show_generalized = [&](const std::string& v) {
    return o.include_full_mapping || d.mode == "fake" ? v : mask_real(v);
  };
  for (const auto& risk : s.combination_risks) {
    ReportCombinationRisk r;
    r.rule = text_of(risk, "rule");
    if (risk.is_object() && risk.contains("categories") && risk["categories"].is_array())
      for (const auto& c : risk["categories"]) r.categories.push_back(c.is_string() ? c.get<std::string>() : c.dump());
    if (risk.is_object() && risk.contains("actions") && risk["actions"].is_array())
      for (const auto& a : risk["actions"])
        r.actions.emplace_back(show(text_of(a, "real")), show_generalized(text_of(a, "generalized")));
    d.combination_risks.push_back(std::move(r));
  }
  for (const auto& flag : s.dpo_flags) {
    ReportFlag f;
    f.id = text_of(flag, "id");
    f.value_shown = show(text_of(flag, "value"));
    f.category_guess = text_of(flag, "category_guess");
    f.confidence = number_of(flag, "confidence");
    f.resolved = flag_of(flag, "resolved", false);
    f.resolution = optional_text(flag, "resolution");
    f.fake = optional_text(flag, "fake");
    f.source = text_of(flag, "source");
    // A record without this field counts as replaced.
    f.replaced = flag_of(flag, "replaced", true);
    d.dpo_flags.push_back(std::move(f));
  }
  // A hit without a value keeps an empty text; mask_real would turn it into "***" and suggest a
  // hidden value.
  for (const auto& hit : s.regurgitation_hits)
    d.regurgitation_hits.push_back({text_of(hit, "severity"), text_of(hit, "type"),
                                    optional_text(hit, "value") ? show(text_of(hit, "value")) : std::string(),
                                    text_of(hit, "flag_id")});

  d.data_digest = core::sha256_hex(data_basis_json(d));
  // The id joins the local time to the second and the first 8 hex digits of the digest. Reports on
  // unchanged data thus share the ending and differ in the time.
  d.report_id = "KQ-" + local_time_text(d.generated_at, "%Y%m%d-%H%M%S") + "-" + d.data_digest.substr(0, 8);
  d.status = compute_status(d.open_flags, d.max_regurgitation_severity, d.include_full_mapping, d.detection_mode);
  return d;
}

}  // namespace kestravane::exports
