// The replacement context of one DATEV transform attempt or one plan: the
// session that receives every pair, the detection groups, the memo that
// gives a value met twice the same replacement, the text of the whole file
// (no drawn replacement may equal anything in it), the location of the cell
// being replaced and the places where no free shaped replacement was found.
//
// Drawn replacements (shaped numbers, streets, dates, places) come from a
// hash stream keyed with the installation's surrogate key, so the same real
// value gets the same replacement in every file of the installation, and
// nobody without the key can recompute a replacement from a guessed value.
//
// Thread-safety: none; a context belongs to the run that owns the session.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kestravane/engine/anonymizer.h"
#include "kestravane/session/session.h"
#include "kestravane/structured/cell_text.h"
#include "kestravane/structured/marker_pairs.h"

namespace kestravane::structured::datev {

// Where a cell stands: its column (or header-field name) and its data-row
// number from 1 (none for header fields).
struct Location {
  std::string column;
  std::optional<std::size_t> row;
  bool operator==(const Location&) const = default;
};

// The non-empty fields of the header record and the data cells of a file,
// with the lookups the acceptance test needs. Built once per transform.
class FileText {
 public:
  FileText() = default;
  FileText(const std::vector<Text>& header_fields, const std::vector<std::vector<Text>>& rows);
  // The candidate stands somewhere in the file; one made only of digits
  // counts only as a whole number (no digit directly before or after it).
  bool occurs(TextView candidate) const;
  // A lower-cased run of four or more letters of the file.
  bool has_word(const Text& lower_word) const { return words_.count(lower_word) != 0; }

 private:
  Text text_;
  std::unordered_set<Text> words_;
  std::unordered_set<Text> digit_runs_;
  mutable std::unordered_map<Text, bool> seen_;
};

// The free-text groups (the steuerberater profile's groups with the active
// country's own) and the labelled ones (the same with "banking").
struct DetectionGroups {
  std::vector<std::string> free;
  std::vector<std::string> labelled;
};
DetectionGroups detection_groups();

class ReplacementContext {
 public:
  // `file` is null for a plan (no file to search).
  ReplacementContext(session::Session& session, const FileText* file);

  session::Session& session() { return session_; }
  const DetectionGroups& groups() const { return groups_; }

  // The text as the core gives it back in fake mode with these groups and
  // the forced records as the only learned rules. A result that differs
  // from the text only by Unicode normalisation counts as the text itself.
  Text run(TextView text, const std::vector<std::string>& groups,
           const std::vector<engine::LearnedEntry>& forced = {});

  bool occurs_in_file(TextView candidate) const { return file_ && file_->occurs(candidate); }
  bool file_has_word(const Text& lower_word) const { return file_ && file_->has_word(lower_word); }

  // Capitalised tokens of the session's real values, less stop words and
  // neutral words; recomputed only as the session's map changes.
  const std::unordered_set<Text>& known_tokens();

  // Refuses a candidate equal to the real value, mapped to another real
  // value, or standing in the file; otherwise registers the pair (both
  // directions) and accepts.
  bool accept(TextView real, TextView candidate);
  // The core would not keep `candidate` as the surrogate of `own_real`: it
  // overlaps a real value of the case (see engine::Mapping). Checked only
  // for a candidate that has no pair yet.
  bool collides_with_case(TextView candidate, TextView own_real) const;
  // Registers a pair; the real value gets the current category unless it
  // has one, so a later new surrogate for it is made for its kind.
  void register_pair(TextView real, TextView surrogate);

  // The category of the cell being replaced ("" for free text).
  void set_category(std::string category) { category_ = std::move(category); }
  const std::string& category() const { return category_; }

  // `length` bytes of the keyed hash stream of the seed.
  std::string hash_bytes(const std::string& seed, std::size_t length) const;
  // The keyed digest of a text as a big number modulo `mod`.
  std::size_t hash_mod(TextView text, std::size_t mod) const;

  // ---- memo ----
  std::optional<Text> memo(const Text& key) const;
  void remember(const Text& key, const Text& value);
  void forget_free_text();  // drops the ('free', value) entries
  static Text key(std::initializer_list<TextView> parts);

  // ---- location and failures ----
  void set_where(Location where) { where_ = std::move(where); }
  const Location& where() const { return where_; }
  void set_row_no(std::size_t n) { row_no_ = n; }
  std::size_t row_no() const { return row_no_; }
  void shape_failed(const Text& key);
  std::size_t shape_failures() const { return shape_failed_.size(); }
  const std::vector<Location>& failed_where() const { return failed_where_; }

  // The marker pairs of the session (see marker_pairs.h).
  std::vector<std::pair<Text, Text>> marker_pairs() { return marker_pairs_.pairs(session_); }

 private:
  session::Session& session_;
  const FileText* file_;
  DetectionGroups groups_;
  std::string key_bytes_;
  std::unordered_map<Text, Text> memo_;
  std::unordered_map<Text, Text> free_memo_;
  std::unordered_set<Text> shape_failed_;
  Location where_;
  std::size_t row_no_ = 0;
  std::string category_;
  std::vector<Location> failed_where_;
  std::unordered_set<Text> known_tokens_;
  AppendCursor known_cursor_;
  MarkerPairIndex marker_pairs_;
};

}  // namespace kestravane::structured::datev
