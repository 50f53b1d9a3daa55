/*
 * Proposes a category for each table column. The normalised header is looked up in fixed word
 * lists first; where these do not settle the matter, a sample of the column's cells is matched
 * against the detection patterns. The result travels as a small decision record, which is turned
 * into a JSON entry together with a preview of one cell. Word lists and pattern tables are built
 * once and then only read, and each preview has its own session, so columns do not influence each
 * other.
 */
#include "kestravane/structured/column_profile.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "kestravane/core/numbers.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/engine/rules/person_patterns.h"
#include "kestravane/engine/rules/pipeline_spec.h"
#include "kestravane/structured/table_run.h"

namespace kestravane::structured {
namespace {

using WordSet = std::unordered_set<std::string>;

// Headers that end the decision at once, with no category, note or look at the values. Otherwise a
// column of reporting dates could match the DATE pattern and be proposed as a birth date (GEBDAT).
// Entries here and in the other word lists must have the form `table_header_key` returns, or they
// never match.
const WordSet& neutral_headers() {
  static const WordSet s = {"stichtag", "bilanzstichtag", "berichtsstichtag", "bewertungsstichtag",
                            "abrechnungsstichtag"};
  return s;
}

// Special categories of personal data: left to the user.
const WordSet& sensitive_headers() {
  // The key keeps umlauts as they are, so both spellings have to be listed, such as
  // "nationalitaet" and "nationalität".
  static const WordSet s = {"gdb", "kist", "autage", "religion", "konfession", "kistmerkmal", "krankentage",
                            "gewerkschaft", "mutterschutz", "kirchensteuer", "nationalitaet", "nationalität",
                            "krankheitstage", "schwangerschaft", "schwerbehindert", "aufenthaltstitel",
                            "krankheitszeiten", "graderbehinderung", "schwerbehinderung", "konfessionsmerkmal",
                            "staatsangehoerigkeit", "staatsangehörigkeit", "arbeitsunfaehigkeitstage",
                            "arbeitsunfähigkeitstage", "gewerkschaftszugehoerigkeit", "gewerkschaftszugehörigkeit"};
  return s;
}

// A header in this list sets a note, but the values are still tested and can override it.
const WordSet& business_figure_headers() {
  static const WordSet s = {"ebit", "marge", "saldo", "ebitda", "gewinn", "umsatz", "verlust", "rohertrag",
                            "bilanzsumme", "eigenkapital", "auftragseingang", "jahresueberschuss",
                            "jahresüberschuss"};
  return s;
}

// Unlike the sensitive and business-figure headers, these end the decision without a look at the
// values.
const WordSet& code_headers() {
  static const WordSet s = {"drg", "icd", "ops", "icd10", "drgcode", "icdcode", "opscode", "icd10code",
                            "diagnosecode", "fallpauschale", "icdschluessel", "icdschlüssel", "opsschluessel",
                            "opsschlüssel", "diagnoseschluessel", "diagnoseschlüssel"};
  return s;
}

// Header synonyms by category (normalised keys).
const std::unordered_map<std::string, std::string>& header_synonyms() {
  static const std::unordered_map<std::string, std::string> map = [] {
    const std::vector<std::pair<const char*, std::vector<const char*>>> by_category = {
        {"P", {"name", "vorname", "nachname", "vollername", "kunde", "kundenname", "mandant", "mandantin", "klient",
               "patient", "patientin", "ansprechpartner", "kontaktperson", "empfaenger", "empfänger", "absender",
               "unterzeichner", "mitarbeiter", "mitarbeiterin", "vorgesetzter", "vorgesetzte", "kontakt"}},
        {"IBAN", {"iban", "ibannummer", "kontoiban"}},
        {"BIC", {"bic", "swift", "bicswift"}},
        {"KREDIT", {"kreditkartennummer", "kartennummer"}},
        {"DEPOTNR", {"depotnummer", "depotnr"}},
        {"KUNDNR", {"kundennummer", "kundennr", "kundenid"}},
        {"KREDITNR", {"kreditvertragsnummer"}},
        {"MAIL", {"email", "emailadresse", "mail"}},
        {"TEL", {"telefon", "tel", "telefonnummer", "rufnummer", "mobil", "handy", "fon"}},
        {"URL", {"web", "homepage", "website", "webseite", "internet", "url", "webadresse", "internetadresse",
                 "webauftritt"}},
        {"GEBDAT", {"geburtsdatum", "gebdat", "geboren", "geburtstag", "dob"}},
        {"DAT", {"datum", "rechnungsdatum", "auftragsdatum"}},
        {"ORT", {"ort", "stadt", "wohnort", "plzort", "geburtsort"}},
        {"ORT_STREET", {"strasse", "straße", "adresse", "anschrift", "hausnummer"}},
        {"FIRMA", {"firma", "firmenname", "unternehmen", "arbeitgeber"}},
        {"PROJ", {"projekt", "projektname"}},
        {"AZ", {"az", "aktenzeichen", "geschaeftsnummer", "geschäftsnummer"}},
        {"MAND", {"mandantennummer", "mandantennr", "mandnr"}},
        {"FALLNR", {"fallnummer", "fallnr"}},
        {"STID", {"steuerid", "steueridentifikationsnummer", "idnr"}},
        {"STNR", {"steuernummer", "stnr"}},
        {"USTID", {"ustid", "umsatzsteuerid", "vatid"}},
        {"SVNR", {"sozialversicherungsnummer", "svnr", "sozialversicherungsnr"}},
        {"KFZ", {"kfz", "kennzeichen", "kfzkennzeichen"}},
        {"PERSO", {"personalausweisnummer", "ausweisnummer", "personalausweis"}},
        {"PATNR", {"patientennummer", "patnr", "patientennr"}},
        {"VERSNR", {"versichertennummer", "versnr", "kvnr", "versichertennr", "krankenversichertennummer"}},
        {"BEFUND", {"befundid", "befundnummer"}},
        {"ARZTNR", {"arztnummer", "lanr"}},
        {"RECHNR", {"rechnungsnummer", "rechnungsnr"}},
        {"DATEV", {"belegnummer", "datevbeleg", "buchungsnummer"}},
        {"BWA", {"sachkonto"}},
        {"PKONTO", {"debitorennummer", "debitorennr", "debitor", "debitorenkonto", "kreditorennummer",
                    "kreditorennr", "kreditor", "kreditorenkonto"}},
        {"PERSNR", {"personalnummer", "personalnr", "persnr", "pnr"}},
        {"BEWNR", {"bewerbernummer", "bewerbernr", "kandidatennummer", "kandidatennr"}},
        {"APIKEY", {"apischluessel", "apischlüssel", "apikey"}},
        {"VORGNR", {"angebotsnummer", "angebotsnr", "auftragsnummer", "auftragsnr", "vertragsnummer",
                    "vertragsnr", "bestellnummer", "bestellnr", "ticketnr", "ticketnummer", "vorgangsnummer"}},
    };
    // Turns the lists around into a map from key to category. `emplace` leaves an existing key
    // alone, so a key entered under two categories would keep the earlier one.
    std::unordered_map<std::string, std::string> out;
    for (const auto& [category, keys] : by_category)
      for (const char* k : keys) out.emplace(k, category);
    return out;
  }();
  return map;
}

// The value patterns, in the order they are tried.
const std::vector<std::pair<std::string, std::vector<std::string>>>& value_patterns() {
  // The first category to reach the threshold wins, even if a later one would match more values,
  // so moving an entry can change proposals. A category with several patterns counts a value that
  // matches at least one of them.
  static const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
      {"APIKEY", {"API_KEY"}},
      {"IBAN", {"IBAN"}},
      {"MAIL", {"EMAIL"}},
      {"KREDIT", {"KREDITKARTE"}},
      {"BIC", {"BIC_CODE"}},
      {"KFZ", {"KFZ"}},
      {"SVNR", {"SVNR"}},
      {"USTID", {"UST_ID"}},
      {"AZ", {"COURT_AZ", "SIMPLE_AZ", "COURT_AZ_EXT", "SIMPLE_AZ_EXT"}},
      {"MAND", {"MANDANTENNR"}},
      {"RECHNR", {"RECHNUNGSNR"}},
      {"DATEV", {"DATEV_BELEG"}},
      {"KUNDNR", {"KUNDENNR"}},
      {"DEPOTNR", {"DEPOTNR"}},
      {"KREDITNR", {"KREDITNR"}},
      {"PATNR", {"PATIENT_NR"}},
      {"BEFUND", {"BEFUND_ID"}},
      {"ORT_STREET", {"STREET_STRICT"}},
      {"ORT", {"PLZ_CITY"}},
      {"GEBDAT", {"DATE"}},
      {"UHR", {"TIME"}},
      {"P", {"FULL_NAME"}},
      {"FIRMA", {"FIRMA"}},
      {"TEL", {"TEL_BARE"}},
  };
  return table;
}

// The general library is asked first, so it takes precedence if both sources know a name; other
// names go to the person patterns.
const core::Regex& pattern(const std::string& name) {
  const auto& lib = engine::patterns::library();
  if (lib.contains(name)) return lib.get(name);
  return engine::patterns::person_pattern(name);
}

// The share of sample values that match one of the named patterns from end to end after trimming.
// A value counts once however many patterns fit, so 3 hits in 5 values give 0.6. The early return
// avoids a division by zero.
double share_matching(const std::vector<Text>& sample, const std::vector<std::string>& names) {
  if (sample.empty()) return 0.0;
  std::size_t hits = 0;
  for (const Text& v : sample) {
    const Text t = core::strip(v);
    if (std::any_of(names.begin(), names.end(), [&](const std::string& n) { return pattern(n).fullmatch(t).has_value(); }))
      ++hits;
  }
  return static_cast<double>(hits) / static_cast<double>(sample.size());
}

// Without a category the column is not proposed, and confidence stays 0. `source` is set together
// with a category, while `note` stands for a column that has none.
struct Decision {
  std::optional<std::string> category;
  double confidence = 0.0;
  std::optional<std::string> source;
  std::optional<std::string> note;
};

// Judges a column by its cells alone. An empty sample gives an empty decision.
Decision by_values(const std::vector<Text>& sample) {
  Decision d;
  for (const auto& [category, names] : value_patterns()) {
    const double share = share_matching(sample, names);
    if (!sample.empty() && share >= MAJORITY_THRESHOLD) {
      d.category = category;
      // Maps the share to a confidence: the lowest accepted share, 0.6, gives 0.81, 0.8 gives 0.88
      // and 1.0 gives 0.95. Near-complete matches thus rank above the fixed 0.9 of a header match.
      d.confidence = core::round_half_even(std::min(0.95, 0.6 + 0.35 * share), 2);
      d.source = "value";
      return d;
    }
  }
  // Reached only when no category passed the threshold; the note marks a column of ICD codes
  // without proposing it.
  if (!sample.empty() && share_matching(sample, {"ICD_CODE"}) >= MAJORITY_THRESHOLD) d.note = "code";
  // A local classifier would be asked here; none is configured in this
  // system, so the values decide alone.
  return d;
}

// The order of the tests is the precedence: the neutral, sensitive, business-figure and code lists
// come before the synonyms, and values decide alone only for a header found in none of them.
Decision decide(TextView header, const std::vector<Text>& sample) {
  const std::string key = table_header_key(header);
  Decision d;
  if (neutral_headers().count(key)) return d;
  if (sensitive_headers().count(key)) {
    // No return here, nor for business figures: the note is provisional until the values have been
    // checked below.
    d.note = "sensitive";
  } else if (business_figure_headers().count(key)) {
    d.note = "business_figure";
  } else if (code_headers().count(key)) {
    d.note = "code";
    return d;
  } else if (auto category = header_category(header)) {
    // A known header decides without a look at the values, so even an empty column under "IBAN"
    // gets its category.
    d.category = *category;
    d.confidence = 0.9;
    d.source = "header";
    return d;
  } else {
    return by_values(sample);
  }
  // Sensitive and business-figure columns that plainly hold names, e-mail
  // addresses or IBANs are proposed after all.
  const Decision v = by_values(sample);
  // Returning `v` drops the note, so the entry shows a category with source "value". Other value
  // categories are ignored: a "Religion" column full of phone numbers keeps the note "sensitive"
  // and gets no category.
  if (v.category && (*v.category == "P" || *v.category == "MAIL" || *v.category == "IBAN")) return v;
  return d;
}

}  // namespace

// Computed once, so a group that becomes known after the first call does not appear. The fallback
// list is sorted as well.
const std::vector<std::string>& all_pattern_groups() {
  static const std::vector<std::string> groups = [] {
    const auto& known = engine::known_groups();
    std::vector<std::string> out(known.begin(), known.end());
    if (out.empty()) out = {"standard", "lawyer", "health", "banking"};
    std::sort(out.begin(), out.end());
    return out;
  }();
  return groups;
}

// "Kunden-Nr." becomes "kundennr" and "E-Mail" becomes "email". A header without letters or digits
// gives an empty key, which is in none of the lists.
std::string table_header_key(TextView header) {
  Text kept;
  for (char32_t c : core::lower(core::strip(header)))
    if (core::is_alnum(c)) kept += c;
  return core::to_utf8(kept);
}

// The whole key must match, not a part of it: "Kunde" is found, while "Kunde 2" becomes "kunde2"
// and is not.
std::optional<std::string> header_category(TextView header) {
  const auto it = header_synonyms().find(table_header_key(header));
  if (it == header_synonyms().end()) return std::nullopt;
  return it->second;
}

core::Json profile_columns(const std::vector<Text>& headers, const std::vector<std::vector<Text>>& rows,
                           std::size_t sample_size) {
  core::Json entries = core::Json::array();
  for (std::size_t i = 0; i < headers.size(); ++i) {
    std::vector<Text> sample;
    for (const auto& row : rows) {
      // Rows may be shorter than the header; a missing cell is skipped like a blank one, and
      // neither counts towards the sample size.
      if (i >= row.size() || is_blank(row[i])) continue;
      sample.push_back(row[i]);
      if (sample_size != 0 && sample.size() >= sample_size) break;
    }
    const Decision d = decide(headers[i], sample);
    // The preview uses the first non-blank cell, untrimmed. An empty string means that the column
    // holds no values.
    const Text before = sample.empty() ? Text() : sample.front();
    Text after = before;
    // Without a category the cell is not run through the engine, and both samples stay equal.
    if (d.category && !before.empty()) {
      try {
        // A new session per column keeps the replacement made for the preview out of any working
        // session.
        session::Session scratch;
        after = anonymize_cell(core::strip(headers[i]), before, scratch, all_pattern_groups());
      } catch (const std::exception&) {
        // A preview that fails must not cost the user the whole plan: the entry stays, with its
        // "after" sample equal to the "before" sample.
        after = before;
      }
    }
    core::Json e = core::Json::object();
    e["header"] = core::to_utf8(core::strip(headers[i]));
    e["category"] = d.category ? core::Json(*d.category) : core::Json(nullptr);
    e["confidence"] = d.confidence;
    e["sample_before"] = core::to_utf8(before);
    e["sample_after"] = core::to_utf8(after);
    e["source"] = d.source ? core::Json(*d.source) : core::Json(nullptr);
    // Left out when there is no note, whereas a missing category or source is written as null.
    if (d.note) e["note_code"] = *d.note;
    entries.push_back(std::move(e));
  }
  return entries;
}

}  // namespace kestravane::structured
