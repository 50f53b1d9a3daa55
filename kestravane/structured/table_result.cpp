/*
 * Builds the JSON record that a table run hands back, with "written" telling the two outcomes
 * apart. Both outcomes carry rows, columns_anonymized and skipped, so a reader can use these keys
 * without looking at the flag; a refusal adds reason_code and reason. The refusal for a missing
 * free surrogate starts as the general one, then swaps the sentence and adds the locations.
 */
#include "kestravane/structured/table_result.h"

#include <map>

namespace kestravane::structured {

std::string not_written_reason(const std::string& code) {
  static const std::map<std::string, std::string> reasons = {
      {NO_COLUMN,
       "Es wurde keine Spalte gefunden oder ausgewählt, die ersetzt werden kann. Es wurde nichts geschrieben."},
      {NOTHING_REPLACED, "In den ausgewählten Spalten gab es nichts zu ersetzen. Es wurde nichts geschrieben."},
      {EMPTY, "Die Datei enthält keine Zeilen. Es wurde nichts geschrieben."},
      {ENCODING, "Ein Ersatzwert passt nicht in die Zeichenkodierung der Datei. Es wurde nichts geschrieben."},
      {NO_FREE_REPLACEMENT, "Für einen Wert wurde kein freier Ersatzwert gefunden. Es wurde nichts geschrieben."},
      {UNSTABLE_REPLACEMENTS,
       "Die Ersatzwerte dieser Tabelle ließen sich nicht eindeutig festlegen (ein echter Name gleicht einem "
       "Ersatznamen). Es wurde nichts geschrieben."},
  };
  const auto it = reasons.find(code);
  // An unknown code gives an empty sentence, not an error, so a new code needs its entry in the
  // map above.
  return it == reasons.end() ? std::string() : it->second;
}

std::string no_free_replacement_reason(const std::vector<datev::Location>& where) {
  if (where.empty()) return not_written_reason(NO_FREE_REPLACEMENT);
  std::string list;
  for (std::size_t i = 0; i < where.size() && i < 3; ++i) {
    if (i > 0) list += "; ";
    list += "Spalte „" + where[i].column + "“";
    // A location without a row number names its column alone.
    if (where[i].row) list += ", Datenzeile " + std::to_string(*where[i].row);
  }
  // Five locations name three and end in " und 2 weitere"; exactly three add nothing.
  if (where.size() > 3) list += " und " + std::to_string(where.size() - 3) + " weitere";
  return "Für einen Wert (" + list + ") wurde kein freier Ersatzwert gefunden. Es wurde nichts geschrieben.";
}

core::Json not_written(const std::string& code, std::size_t rows) {
  core::Json r = core::Json::object();
  r["written"] = false;
  r["rows"] = rows;
  r["columns_anonymized"] = core::Json::array();
  r["skipped"] = core::Json::array();
  r["reason_code"] = code;
  r["reason"] = not_written_reason(code);
  return r;
}

core::Json not_written_no_free_replacement(std::size_t rows, const std::vector<datev::Location>& where) {
  core::Json r = not_written(NO_FREE_REPLACEMENT, rows);
  // Replaces the general sentence that not_written has set; the reason code stays the same.
  r["reason"] = no_free_replacement_reason(where);
  core::Json list = core::Json::array();
  for (const auto& l : where) {
    core::Json e = core::Json::object();
    e["column"] = l.column;
    // The key "row" is present in each entry, as null when the location has no row.
    e["row"] = l.row ? core::Json(*l.row) : core::Json(nullptr);
    list.push_back(std::move(e));
  }
  r["where"] = std::move(list);
  return r;
}

core::Json written(std::size_t rows, const std::vector<std::string>& columns, core::Json skipped) {
  core::Json r = core::Json::object();
  r["written"] = true;
  r["rows"] = rows;
  r["columns_anonymized"] = columns;
  r["skipped"] = std::move(skipped);
  return r;
}

}  // namespace kestravane::structured
