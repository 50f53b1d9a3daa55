/*
 * Puts real values back into a pseudonymised table and checks that this works. restore handles the
 * header fields, then takes each row in two steps: name and postcode/place pairs that were
 * replaced together, then the remaining cells one by one through CellRestorer or as free text.
 * check_restore runs restore on the transformed data and compares the result with the data as
 * read, and restore_check_warning words the outcome. The session is read and not changed.
 */
#include "kestravane/structured/datev_restore.h"

#include <algorithm>

#include "kestravane/core/regex.h"
#include "kestravane/core/utf.h"
#include "kestravane/core/unicode.h"
#include "kestravane/structured/datev_rules.h"
#include "kestravane/structured/reverse_substitution.h"

namespace kestravane::structured::datev {
namespace {

// Cells of these categories can hold a surrogate inside longer text, so exact may search within
// them. Cells of other categories that reach exact need a match of the whole cell.
bool text_like(const std::string& category) {
  return category == "P" || category == "FIRMA" || category == "ORT_STREET" || category == "ORT" ||
         category == PSEUDO_CATEGORY_FREETEXT;
}

const core::Regex& postcode_place() {
  // Five digits, one space, then something that is not a space. restore relies on this shape when
  // it cuts the value at positions 5 and 6.
  static const auto re = core::Regex::compile(std::u32string_view(U"\\d{5} \\S.*"), core::RE_DOTALL);
  return *re;
}

const core::Regex& letters_prefix() {
  // Splits "KD-10023" into "KD-" and "10023". Both groups may be empty, so a plain number matches
  // too, with an empty prefix.
  static const auto re = core::Regex::compile(std::u32string_view(U"([A-Za-z]{0,4}[- ]?)(.*)"), core::RE_DOTALL);
  return *re;
}

// Writes an identifier without spaces in its printed grouping: an 11-character "stid" value
// "12345678901" becomes "12 345 678 901", and everything else is cut into fours, "AB12345678" into
// "AB12 3456 78".
Text grouped(const Text& compact, const std::string& mode) {
  Text out;
  if (mode == "stid" && compact.size() == 11) {
    const std::size_t cuts[] = {2, 5, 8};
    for (std::size_t i = 0; i < compact.size(); ++i) {
      if (i == cuts[0] || i == cuts[1] || i == cuts[2]) out += U' ';
      out += compact[i];
    }
    return out;
  }
  for (std::size_t i = 0; i < compact.size(); ++i) {
    if (i > 0 && i % 4 == 0) out += U' ';
    out += compact[i];
  }
  return out;
}

class CellRestorer {
 public:
  explicit CellRestorer(const session::Session& s) : session_(s), reverse_(s) {}

  const ReverseSubstitution& reverse() const { return reverse_; }

  // Undoes one cell according to the mode of its column's rule. A blank cell, or one for which no
  // surrogate is found, comes back as it was.
  Text cell(const Rule& rule, TextView cell, const RowContext& row) const {
    if (is_blank(cell)) return Text(cell);
    const std::string& m = rule.mode;
    const Text value = core::strip(cell);
    if (m == "fulltext") return reverse_.apply(cell);
    if (m == "iban" || m == "stid") {
      Text compact;
      for (char32_t c : value)
        if (!core::is_space(c)) compact += c;
      if (auto real = reverse_.real_of(value)) return replace_trimmed(cell, *real);
      // The surrogate may be stored grouped while the cell holds it without spaces or spaced
      // differently, so the second lookup uses the compact form in standard grouping.
      if (auto real = reverse_.real_of(grouped(compact, m))) return replace_trimmed(cell, *real);
      return Text(cell);
    }
    if (m == "ort" || m == "plz") {
      if (auto real = reverse_.real_of(value)) return replace_trimmed(cell, *real);
      return Text(cell);
    }
    if (m == "konto") {
      // Accounts that do not have exactly five digits are left alone before any lookup, so a
      // four-digit ledger account stays even if the session knows the same number as a surrogate.
      if (value.size() != PERSONAL_ACCOUNT_DIGITS || !all_ascii_digits(value)) return Text(cell);
      return exact(rule, cell);
    }
    if (m == "kundnr") {
      if (auto real = reverse_.real_of(value)) return replace_trimmed(cell, *real);
      const auto parts = letters_prefix().fullmatch(value);
      if (parts) {
        // The session may know the bare number alone. For "KD-10023" the lookup uses "10023", and
        // the letters "KD-" are put back before the real number.
        if (auto real = reverse_.real_of(parts->group(2))) return replace_trimmed(cell, parts->str(1) + *real);
      }
      return Text(cell);
    }
    if (m == "ustid") return ustid(cell, value, row);
    return exact(rule, cell);
  }

 private:
  // A match of the whole cell goes first. Without one, text-like categories get the substitution
  // inside the text, while a phone number, for example, stays unchanged.
  Text exact(const Rule& rule, TextView cell) const {
    if (auto real = reverse_.real_of(cell)) return replace_trimmed(cell, *real);
    if (text_like(rule.category)) return reverse_.apply(cell);
    return Text(cell);
  }

  // A VAT number may stand in the cell without its country letters, which are then in the row's
  // country column. With land "AT" and value "U1234" this looks for a seven-character surrogate
  // ending in "U1234" whose real value starts with "AT", and returns the real value without those
  // two letters.
  Text ustid(TextView cell, const Text& value, const RowContext& row) const {
    if (auto real = reverse_.real_of(value)) return replace_trimmed(cell, *real);
    const Text land = core::upper(core::strip(row.land));
    const bool prefixed = value.size() >= 2 && is_ascii_letter(value[0]) && is_ascii_letter(value[1]);
    if (land.empty() || prefixed) return Text(cell);
    std::optional<Text> found;
    int hits = 0;
    for (const auto& [fake, real] : session_.fake_to_real) {
      if (fake.size() != land.size() + value.size() || !fake.ends_with(value)) continue;
      if (!core::upper(real).starts_with(land)) continue;
      ++hits;
      found = real.substr(land.size());
    }
    // With two or more matching pairs the right one cannot be told, so the cell stays as it is.
    if (hits == 1) return replace_trimmed(cell, *found);
    return Text(cell);
  }

  const session::Session& session_;
  ReverseSubstitution reverse_;
};

}  // namespace

Restored restore(const Info& info, const std::vector<Text>& header_fields, const std::vector<Text>& headers,
                 const std::vector<std::vector<Text>>& rows, const session::Session& session) {
  const CellRestorer restorer(session);
  Restored out;
  out.preamble = header_fields;
  for (const HeaderRule& h : header_rules())
    if (h.index < out.preamble.size()) out.preamble[h.index] = restorer.cell(h.rule, header_fields[h.index], RowContext{});

  const auto rules = column_rules(info.kategorie, headers);
  const Roles roles = datev::roles(rules, headers);
  const RowContextColumns context_columns = row_context_columns(info.kategorie, headers);
  out.rows.reserve(rows.size());
  for (const auto& original : rows) {
    std::vector<Text> row = original;
    // Marks cells already restored as part of a pair. Without it the loop below would look up a
    // real value as if it were a surrogate.
    std::vector<bool> done(row.size(), false);
    auto present = [&](std::optional<std::size_t> i) { return i && *i < row.size() && !is_blank(row[*i]); };
    if (present(roles.first) && present(roles.last)) {
      const std::size_t f = *roles.first, l = *roles.last;
      // First and last name may have been replaced as one value, so the session is asked for both
      // joined by a space.
      const auto real = restorer.reverse().real_of(core::strip(row[f]) + U" " + core::strip(row[l]));
      const auto words = real ? core::split(*real) : std::vector<Text>{};
      if (words.size() >= 2) {
        // The last word goes to the last-name column and the words before it to the first-name
        // column: "Anna Maria Berg" gives "Anna Maria" and "Berg". A value of fewer than two words
        // leaves both cells to the loop below.
        row[f] = replace_trimmed(row[f], core::join(U" ", std::vector<Text>(words.begin(), words.end() - 1)));
        row[l] = replace_trimmed(row[l], words.back());
        done[f] = done[l] = true;
      }
    }
    for (const auto& [p, o] : roles.places) {
      if (!present(p) || !present(o) || done[p] || done[o]) continue;
      const auto real = restorer.reverse().real_of(core::strip(row[p]) + U" " + core::strip(row[o]));
      if (!real || !postcode_place().fullmatch(*real)) continue;
      // "12345 Neustadt am See" is split into "12345" and "Neustadt am See"; position 5 is the
      // space.
      row[p] = replace_trimmed(row[p], real->substr(0, 5));
      row[o] = replace_trimmed(row[o], real->substr(6));
      done[p] = done[o] = true;
    }
    // The context comes from the row as passed in, so cells already restored above cannot
    // influence it.
    const RowContext context = row_context(context_columns, original);
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (done[i]) continue;
      // This test must come first: rules has one entry per header, so rules[i] would be out of
      // range for a cell beyond the headers.
      if (i >= headers.size()) {
        row[i] = restorer.reverse().apply(row[i]);  // replaced as free text
      } else if (!rules[i]) {
        if (!is_blank(headers[i]) && has_letter_word(row[i])) row[i] = restorer.reverse().apply(row[i]);
      } else {
        row[i] = restorer.cell(*rules[i], row[i], context);
      }
    }
    out.rows.push_back(std::move(row));
  }
  return out;
}

RestoreCheck check_restore(const Info& info, const std::vector<Text>& header_fields, const std::vector<Text>& headers,
                           const std::vector<std::vector<Text>>& rows, const std::vector<Text>& new_header_fields,
                           const std::vector<std::vector<Text>>& new_rows, const session::Session& session) {
  // Restoring the transformed data gives rows of the same shape as new_rows, so the indexes used
  // below are valid for back as well.
  const Restored back = restore(info, new_header_fields, headers, new_rows, session);
  RestoreCheck check;
  auto lost = [&](const std::string& name) {
    // Counts every lost cell but lists its column name once.
    ++check.not_restorable;
    if (std::find(check.columns.begin(), check.columns.end(), name) == check.columns.end()) check.columns.push_back(name);
  };
  for (const HeaderRule& h : header_rules()) {
    if (h.index >= header_fields.size() || h.index >= new_header_fields.size()) continue;
    if (new_header_fields[h.index] == header_fields[h.index]) continue;
    ++check.cells;
    if (back.preamble[h.index] != header_fields[h.index]) lost(header_field_name(h.name));
  }
  for (std::size_t r = 0; r < rows.size() && r < new_rows.size(); ++r) {
    for (std::size_t i = 0; i < rows[r].size() && i < new_rows[r].size(); ++i) {
      // A cell the transform left alone is not counted, even if the way back would change it.
      if (new_rows[r][i] == rows[r][i]) continue;
      ++check.cells;
      if (back.rows[r][i] != rows[r][i]) lost(i < headers.size() ? core::to_utf8(headers[i]) : extra_column_name(i));
    }
  }
  return check;
}

std::string restore_check_warning(const RestoreCheck& check) {
  std::string list;
  for (const auto& c : check.columns) list += (list.empty() ? "" : ", ") + ("„" + c + "“");
  return "Die Rückprüfung ist fehlgeschlagen: " + std::to_string(check.not_restorable) + " von " +
         std::to_string(check.cells) + " ersetzten Feldern lassen sich mit den Paaren dieser Akte nicht zurückführen "
         "(Spalten: " + list + "). Die Datei wurde geschrieben; diese Spalten kommen bei der Rückführung nicht "
         "vollständig zurück.";
}

}  // namespace kestravane::structured::datev
