// Values in the columns of a table pasted as text.
//
// A client list, an appointment list or an open-items list pasted from a
// spreadsheet (cells split by tabs, semicolons or "|") names what each
// column holds once, in its header line ("Nachname", "Geb.-Datum", "tél.",
// "facture"); the cells below carry no label of their own, so the label
// patterns that read "Label: value" never see them. This pass reads the
// header, and in a table whose person column holds names it takes the cells
// of the columns whose header names a kind of personal data, each checked
// against the shape of its kind (a date, a time, a phone number, an
// amount, a reference number, a street with its number, a post code with
// its place). A table without a person column (a time table, a price list,
// a product sheet, a sports table) gives nothing: its dates, times and
// amounts belong to no one.
//
// Thread-safety: pure; the word lists it reads are built once.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::engine::table_columns {

struct CellFinding {
  std::u32string value;  // the cell as written, trimmed
  std::size_t position;  // its start in the text (code points)
  std::string category;  // category key
  bool surname = false;  // a person's value from a field for the surname alone
  // A value in a person's place that names no one (a team after a mail
  // header's label): kept as written, so that no later rule reads a name
  // in it.
  bool keep = false;
};

// The findings of every table, every key-value record of `text`
// (detect/structured/field_pairs.h) and the persons its mail-thread
// structure names (detect/threads/thread_names.h), in text order, a firm's name first. `active` answers
// whether a category may be recorded in this call; a column of a category
// it refuses gives nothing. `lang` is the dictionary language of the text
// ("de", "en", "fr", "es" or "").
std::vector<CellFinding> find(std::u32string_view text, const std::function<bool(const std::string&)>& active,
                              const std::string& lang);

}  // namespace kestravane::engine::table_columns
