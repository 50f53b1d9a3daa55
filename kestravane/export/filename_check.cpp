/*
 * Takes the stem of a file name, turns it into plain words, lets the anonymiser find values in
 * them and writes neutral words over those values. Detection runs on a normalised copy with
 * blanks, while replacement runs on the stem as given, so the two spellings have to be matched up
 * again. The result passes sanitize_dirname before it is offered as a suggestion.
 */
#include "kestravane/export/filename_check.h"

#include <set>
#include <utility>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/export/export_paths.h"

namespace kestravane::exports {
namespace {

// Keys must be in upper case, because neutral_word upper-cases its argument before comparing. The
// words are literals, so the returned views stay valid.
constexpr std::pair<std::string_view, std::string_view> NEUTRAL_WORDS[] = {
    {"P", "Mandant"},          {"FIRMA", "Firma"},         {"MAIL", "email"},
    {"TEL", "telefon"},        {"ORT", "ort"},             {"ORT_STREET", "adresse"},
    {"IBAN", "konto"},         {"BIC", "konto"},           {"KREDIT", "karte"},
    {"GEBDAT", "gebdatum"},    {"DAT", "datum"},           {"AZ", "aktenzeichen"},
    {"MAND", "mandantennr"},   {"PATNR", "patientennr"},   {"VERSNR", "versichertennr"},
    {"KUNDNR", "kundennr"},    {"RECHNR", "rechnungsnr"},  {"STID", "steuernr"},
    {"STNR", "steuernr"},      {"USTID", "ustid"},         {"SVNR", "svnr"},
    {"PERSO", "ausweisnr"},    {"KFZ", "kennzeichen"},
};

std::string stem_of(std::string_view file_name) {
  const std::string name(file_name);
  const auto dot = name.rfind('.');
  // A leading dot alone is no extension (".bashrc" has the stem ".bashrc").
  if (dot == std::string::npos || dot == 0) return name;
  return name.substr(0, dot);
}

// Blanks let "Brief_an-Firma" be read as the words "Brief an Firma". NFC runs first, so that a
// letter typed with a separate combining mark is seen in its composed form.
std::string probe_of(const std::string& stem) {
  std::string probe = core::nfc(std::string_view(stem));
  for (char& c : probe)
    if (c == '_' || c == '-') c = ' ';
  return core::to_utf8(core::collapse_whitespace(core::to_u32_lenient(probe)));
}

}  // namespace

std::string_view neutral_word(std::string_view category) {
  const std::string key = core::upper(category);
  for (const auto& [k, word] : NEUTRAL_WORDS)
    if (k == key) return word;
  return "geschuetzt";
}

core::Json to_json(const FilenameCheck& check) {
  core::Json findings = core::Json::array();
  for (const auto& f : check.findings) findings.push_back({{"value", f.value}, {"category", f.category}});
  return {{"clean", check.clean}, {"stem", check.stem}, {"findings", findings}, {"suggestion", check.suggestion}};
}

FilenameCheck check_filename(std::string_view file_name, engine::AnonymizeOptions options) {
  FilenameCheck result;
  result.stem = stem_of(file_name);
  result.suggestion = result.stem;
  const std::string probe = probe_of(result.stem);
  // With nothing to examine, the result stays clean and suggests the unchanged stem.
  if (probe.empty()) return result;

  std::vector<session::ChangeRecord> changes;
  try {
    if (!options.pattern_groups || options.pattern_groups->empty())
      options.pattern_groups = std::vector<std::string>{"standard"};
    session::Session scratch;
    scratch.case_id = "__filename__";
    changes = engine::anonymize(core::to_u32(probe), &scratch, options).changes;
  } catch (...) {
    return result;  // fails soft: a clean name
  }

  std::set<std::string> seen;
  for (const auto& change : changes) {
    std::string value = core::strip(core::to_utf8(change.real));
    // A repeated value gives one finding.
    if (value.empty() || !seen.insert(value).second) continue;
    result.findings.push_back({value, change.category});
  }
  std::string suggestion = result.stem;
  for (const auto& f : result.findings) {
    const std::string word(neutral_word(f.category));
    suggestion = core::replace_all(suggestion, f.value, word);
    // The value was found with blanks, but the stem may join its words differently. If "Haus Nord"
    // is found as ORT, "Brief_Haus_Nord" passes the first replacement unchanged and becomes
    // "Brief_ort" in the next.
    if (f.value.find(' ') != std::string::npos) {
      suggestion = core::replace_all(suggestion, core::replace_all(f.value, " ", "_"), word);
      suggestion = core::replace_all(suggestion, core::replace_all(f.value, " ", "-"), word);
    }
  }
  result.suggestion = sanitize_dirname(suggestion);
  result.clean = result.findings.empty();
  return result;
}

}  // namespace kestravane::exports
