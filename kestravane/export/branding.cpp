/*
 * Turns a company profile and a language code into the texts, colours and dates a document is set
 * with. Letterhead, footer and accent use the profile only while it is active; a null or inactive
 * one gives no lines or the product defaults. strip_repeated_letterhead compares against the
 * output of letterhead_lines, so a change to how those lines are built also changes what is cut
 * from an answer. The language lookups lower-case the code and fall back to German.
 */
#include "kestravane/export/branding.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/export/data_paths.h"

namespace kestravane::exports {
namespace {

// Returns -1 for a non-hex character, which hex_to_rgb takes as the sign to give up on the whole
// colour.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool active(const CompanyProfile* p) { return p != nullptr && p->is_active(); }

// Strings are taken raw because a JSON dump would put quotes around them. Null becomes an empty
// text, which letterhead_lines then drops; a number such as 42 is dumped as "42".
std::string custom_value_text(const core::Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return core::json_dumps(v);
}

// Comparison form of a letterhead line: white space collapsed, trimmed,
// case-folded, trailing blanks, commas and semicolons removed.
std::string comparison_form(std::string_view line) {
  // Trimming comes first so that the loop sees the last visible character. It then removes mixed
  // endings one by one: "Hauptstr. 5 ," loses the comma, then the blank, and ends as "hauptstr.
  // 5".
  std::string s = core::casefold(core::strip(core::collapse_whitespace(line)));
  while (!s.empty() && (s.back() == ' ' || s.back() == ',' || s.back() == ';')) s.pop_back();
  return s;
}

// The cast drops fractions of a second. The 64 bytes are ample for the two formats used here, the
// longer of which gives 16 characters; a longer format needs a check, since strftime leaves the
// buffer undefined when the result does not fit.
std::string strftime_local(double unix_seconds, const char* format) {
  std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, format, &tm);
  return buf;
}

}  // namespace

ToneColors tone_colors(std::string_view tone) {
  for (const auto& t : REPORT_TONES)
    if (t.tone == tone) return t.colors;
  // The fallback is the last array entry, so the neutral tone must stay last in REPORT_TONES.
  return REPORT_TONES.back().colors;
}

Rgb hex_to_rgb(std::string_view colour) {
  std::string s = core::strip(colour);
  std::size_t lead = 0;
  while (lead < s.size() && s[lead] == '#') ++lead;
  s = core::strip(std::string_view(s).substr(lead));
  // The short form doubles each digit: "#abc" becomes "aabbcc" and so (170, 187, 204).
  if (s.size() == 3) s = std::string{s[0], s[0], s[1], s[1], s[2], s[2]};
  // The fallback is the same colour as DEFAULT_ACCENT. Digits after the sixth are ignored.
  if (s.size() < 6) return {26, 58, 92};
  int v[6];
  for (int i = 0; i < 6; ++i)
    if ((v[i] = hex_digit(s[static_cast<std::size_t>(i)])) < 0) return {26, 58, 92};
  return {v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]};
}

DocLabels doc_labels(std::string_view lang) {
  const std::string code = core::lower(lang);
  // German fills all the labels first, so a language only overrides what it sets itself.
  DocLabels l{"Fall", "Erstellt", "Report-ID", "Status", "Seite"};
  if (code == "en") l.case_label = "Case", l.created = "Created";
  if (code == "fr") l.case_label = "Dossier", l.created = "Créé";
  if (code == "es") l.case_label = "Expediente", l.created = "Creado";
  if (code == "tr") l.case_label = "Dosya", l.created = "Oluşturuldu", l.report_id = "Rapor kimliği", l.status = "Durum",
  l.page = "Sayfa";
  return l;
}

std::string_view product_note(std::string_view lang) {
  const std::string code = core::lower(lang);
  if (code == "en") return "Created with Kestravane";
  if (code == "fr") return "Créé avec Kestravane";
  if (code == "es") return "Creado con Kestravane";
  if (code == "tr") return "Kestravane ile oluşturuldu";
  return "Erstellt mit Kestravane";
}

std::string_view report_running_title(std::string_view lang) {
  const std::string code = core::lower(lang);
  if (code == "en") return "KESTRAVANE · PRIVACY REPORT";
  if (code == "fr") return "KESTRAVANE · RAPPORT DE PROTECTION DES DONNÉES";
  if (code == "es") return "KESTRAVANE · INFORME DE PROTECCIÓN DE DATOS";
  if (code == "tr") return "KESTRAVANE · VERİ KORUMA RAPORU";
  return "KESTRAVANE · DATENSCHUTZBERICHT";
}

std::optional<std::string> product_logo_path() {
  if (auto p = find_data_file("assets/logo.png")) return p->string();
  return std::nullopt;
}

std::vector<std::string> letterhead_lines(const CompanyProfile* profile) {
  std::vector<std::string> lines;
  if (!active(profile)) return lines;
  if (!profile->company_name.empty()) lines.push_back(profile->company_name);
  // Blank address lines are dropped, but a kept line retains its own indentation.
  for (const auto& line : core::splitlines(std::string_view(profile->address)))
    if (!core::strip(line).empty()) lines.push_back(line);
  if (profile->custom_fields.is_object()) {
    for (const auto& [name, value] : profile->custom_fields.items()) {
      const std::string text = custom_value_text(value);
      if (!name.empty() && !text.empty()) lines.push_back(name + ": " + text);
    }
  }
  return lines;
}

std::string strip_repeated_letterhead(std::string_view text, const CompanyProfile* profile) {
  if (profile == nullptr || text.empty()) return std::string(text);
  std::vector<std::string> known;
  for (const auto& line : letterhead_lines(profile)) {
    std::string form = comparison_form(line);
    if (!form.empty()) known.push_back(std::move(form));
  }
  // The address is also known as one single line, for answers that run it together: "Weg 5" and
  // "1010 Wien" also match "Weg 5 1010 Wien".
  if (!core::strip(profile->address).empty()) {
    std::vector<std::string> parts;
    for (const auto& line : core::splitlines(std::string_view(profile->address)))
      if (!core::strip(line).empty()) parts.push_back(core::strip(line));
    std::string one_line = comparison_form(core::join(" ", parts));
    if (!one_line.empty()) known.push_back(std::move(one_line));
  }
  if (known.empty()) return std::string(text);

  std::size_t pos = 0;
  bool removed = false;
  // Walks the leading lines only, with pos at the start of the first line to keep. With "Acme
  // GmbH" known, "Acme GmbH,\n\nHallo" moves pos to 11, then past the blank line to 12, and
  // "Hallo" stops the walk. The same line further down in the text is left alone.
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    const std::string_view line = text.substr(pos, end - pos);
    const bool blank = core::strip(line).empty();
    const bool is_known = !blank && std::find(known.begin(), known.end(), comparison_form(line)) != known.end();
    if (!blank && !is_known) break;
    if (is_known) removed = true;
    if (nl == std::string_view::npos) {
      pos = text.size();
      break;
    }
    pos = nl + 1;
  }
  // Without a match the text goes back unchanged, leading blank lines included.
  if (!removed) return std::string(text);
  return std::string(text.substr(std::min(pos, text.size())));
}

// The profile's own footer wins over the product note; the two are never combined.
std::string render_footer_text(const CompanyProfile* profile, std::string_view lang, bool with_product_note) {
  if (active(profile) && !profile->footer_text.empty()) return profile->footer_text;
  if (with_product_note) return std::string(product_note(lang));
  return "";
}

std::string report_accent(const CompanyProfile* profile) {
  if (active(profile) && !profile->accent_color.empty()) return profile->accent_color;
  return std::string(DEFAULT_ACCENT);
}

std::string local_datetime(double unix_seconds) { return strftime_local(unix_seconds, "%d.%m.%Y %H:%M"); }
std::string local_date(double unix_seconds) { return strftime_local(unix_seconds, "%d.%m.%Y"); }

}  // namespace kestravane::exports
