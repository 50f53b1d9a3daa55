/*
 * Replaces the approved header fields and columns of a parsed DATEV table and builds the plan with
 * before/after samples. The real run fixes a rule, an approval and a name per column, then makes
 * whole attempts, each with one base pass over header record and rows followed by free-text passes
 * on copies of the base result. What links passes and attempts is the session: pairs it gained
 * earlier are there for later cells, while the cells themselves start again from the input. The
 * growth of its pair map ends the free-text passes, and a stable list of history rewrites ends the
 * attempts. The plan uses the same rules on a session of its own, so its samples leave the
 * caller's session alone.
 */
#include "kestravane/structured/datev_transform.h"

#include <algorithm>
#include <unordered_set>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/structured/datev_cells.h"

namespace kestravane::structured::datev {
namespace {

// Caps the list of places only; the failure count itself is taken separately and is not cut.
constexpr std::size_t MAX_FAILURE_LOCATIONS = 20;
// Upper limit when each pass keeps adding pairs; the result of the last pass run is the one kept.
constexpr int MAX_FREE_TEXT_PASSES = 3;

// Capital words of five or more letters that may stay in a free text.
const std::unordered_set<Text>& allowed_capital_words() {
  static const std::unordered_set<Text> words = {
      U"SEPA",      U"DATEV",      U"KONTO",      U"MIETE",       U"NETTO",        U"BRUTTO",
      U"GEHALT",    U"GESAMT",     U"SKONTO",     U"STORNO",      U"BEITRAG",      U"FILIALE",
      U"ZAHLUNG",   U"ABSCHLAG",   U"RECHNUNG",   U"VORSTEUER",   U"ERSTATTUNG",   U"GUTSCHRIFT",
      U"LASTSCHRIFT", U"UEBERWEISUNG", U"UMSATZSTEUER", U"VERWENDUNGSZWECK"};
  return words;
}

const core::Regex& web_domain() {
  static const auto re = core::Regex::compile(
      std::u32string_view(U"\\bwww\\.|\\b[a-z0-9][a-z0-9-]*\\.(?:de|com|net|org|eu|info|at|ch|biz)\\b"),
      core::RE_IGNORECASE);
  return *re;
}

// The boundaries demand a word made wholly of capitals: "MEIER" matches, while "WOLF" is too short
// and "MEIER1" fails because a digit is a word character.
const core::Regex& capital_word() {
  static const auto re = core::Regex::compile(std::u32string_view(U"\\b[A-ZÄÖÜ]{5,}\\b"));
  return *re;
}

// Without word boundaries, a run can begin inside a word ("xMeier" gives "Meier") and a hyphen
// splits a double name into two runs. A run has at least four letters.
const core::Regex& name_run() {
  static const auto re = core::Regex::compile(std::u32string_view(U"[A-ZÄÖÜ][A-Za-zÄÖÜäöüß]{3,}"));
  return *re;
}

// A name missing from the approvals counts as not approved. The name is trimmed before the lookup,
// so the map's keys must be in trimmed form.
bool approved(const Approvals& approvals, TextView name) {
  const auto it = approvals.find(core::to_utf8(core::strip(name)));
  return it != approvals.end() && it->second;
}

bool approved(const Approvals& approvals, const std::string& name) {
  const auto it = approvals.find(core::strip(name));
  return it != approvals.end() && it->second;
}

// The column state of one transform.
struct Columns {
  // The four vectors run parallel, with one entry per column index up to the widest row.
  std::vector<std::optional<Rule>> rules;  // also for columns past the headers
  std::vector<bool> ok;                    // has a rule and is approved
  // Approved column without a rule of its own; its cells are touched only if they pass
  // has_letter_word.
  std::vector<bool> unregulated;
  // Key for the statistics and for failure locations; columns with the same header share one
  // statistics entry.
  std::vector<std::string> names;
  Roles roles;
  RowContextColumns context_columns;
};

// Sizes the state by the widest row, not by the headers: with 3 headers and a row of 5 cells,
// columns 3 and 4 become approved free text. The row pass indexes these vectors by cell position
// without a bounds check and relies on this.
Columns column_state(const Info& info, const std::vector<Text>& headers, const std::vector<std::vector<Text>>& rows,
                     const Approvals& approvals) {
  Columns c;
  std::size_t width = headers.size();
  for (const auto& row : rows) width = std::max(width, row.size());
  for (std::size_t i = 0; i < width; ++i) {
    if (i >= headers.size()) {
      c.rules.push_back(free_text_rule());
      c.ok.push_back(true);
      c.unregulated.push_back(false);
      c.names.push_back(extra_column_name(i));
      continue;
    }
    const bool is_approved = approved(approvals, headers[i]);
    std::optional<Rule> rule = rule_for(info.kategorie, headers[i]);
    bool unregulated = false;
    // The fallback rule needs an approval and a non-blank header; otherwise the column stays
    // without a rule and is skipped.
    if (!rule && !is_blank(headers[i]) && is_approved) {
      rule = unregulated_rule();
      unregulated = true;
    }
    c.ok.push_back(rule.has_value() && is_approved);
    c.rules.push_back(std::move(rule));
    c.unregulated.push_back(unregulated);
    c.names.push_back(core::to_utf8(headers[i]));
  }
  c.roles = roles(c.rules, headers);
  c.context_columns = row_context_columns(info.kategorie, headers);
  return c;
}

// Books one cell by comparing it before and after. The entry is created even for a blank cell,
// which then adds nothing. A null rule, as used for pairs, means no excuse for staying: an equal
// cell counts as unchanged.
void count(Stats& stats, ReplacementContext& ctx, const std::string& name, TextView old_cell, TextView new_cell,
           const Rule* rule) {
  ColumnStat& st = stats[name];
  if (is_blank(old_cell)) return;
  if (old_cell != new_cell) {
    ++st.replaced;
    // Such a cell counts twice, as replaced and as unchanged, because part of it changed while a
    // known name is still in it.
    if (rule && rule->is_free_text() && leftover_known_name(ctx, new_cell)) ++st.unchanged;
    return;
  }
  if (!rule || !may_stay(*rule, old_cell)) {
    ++st.unchanged;
    return;
  }
  // may_stay accepts all free text, so the content decides here whether an untouched cell is
  // reported.
  if (rule->is_free_text() && looks_personal(ctx, old_cell)) ++st.unchanged;
}

// Reports only an overflow the replacement caused. With a limit of 30, going from 28 to 33
// characters counts; going from 35 to 40 does not, since the old value was already over.
bool too_long(const Rule& rule, TextView old_cell, TextView new_cell) {
  return rule.max_len > 0 && old_cell != new_cell && new_cell.size() > static_cast<std::size_t>(rule.max_len) &&
         old_cell.size() <= static_cast<std::size_t>(rule.max_len);
}

// Works in place on the vectors it is given, so the caller passes copies. It holds references
// only; the columns, approvals and context must outlive it.
class Passes {
 public:
  Passes(const Columns& cols, const Approvals& approvals, ReplacementContext& ctx)
      : cols_(cols), approvals_(approvals), ctx_(ctx) {}

  // One pass over the header record and the rows; the cells that became
  // too long.
  std::size_t run(bool free_text, std::vector<Text>& preamble, std::vector<std::vector<Text>>& rows, Stats& stats) {
    std::size_t long_cells = 0;
    for (const HeaderRule& h : header_rules()) {
      // The flag splits the work: each rule belongs either to the base pass or to the free-text
      // pass. A header record too short for the field is skipped.
      if (h.rule.is_free_text() != free_text || h.index >= preamble.size()) continue;
      const std::string name = header_field_name(h.name);
      if (!approved(approvals_, name) || is_blank(preamble[h.index])) continue;
      ctx_.set_where({name, std::nullopt});
      const Text old = preamble[h.index];
      // The header record belongs to no data row, hence the empty row context.
      preamble[h.index] = apply(ctx_, h.rule, old, RowContext{});
      count(stats, ctx_, name, old, preamble[h.index], &h.rule);
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
      ctx_.set_row_no(r + 1);
      long_cells += row(free_text, rows[r], r + 1, stats);
    }
    return long_cells;
  }

 private:
  // Both halves must exist in this row, be approved and be filled. If one fails, the remaining
  // cell is left to the single-cell loop.
  bool pair_allowed(const std::vector<Text>& row, std::size_t a, std::size_t b) const {
    return a < row.size() && b < row.size() && cols_.ok[a] && cols_.ok[b] && !is_blank(row[a]) && !is_blank(row[b]);
  }

  // Pairs go first, so that both halves are replaced together; the loop below then takes what is
  // left. The done flags keep it from replacing a replacement again.
  std::size_t row(bool free_text, std::vector<Text>& cells, std::size_t row_no, Stats& stats) {
    std::vector<bool> done(cells.size(), false);
    if (!free_text) {
      const Roles& roles = cols_.roles;
      if (roles.first && roles.last && pair_allowed(cells, *roles.first, *roles.last)) {
        const std::size_t f = *roles.first, l = *roles.last;
        ctx_.set_where({cols_.names[l], row_no});
        // When no pair comes back, neither cell is marked done and both are handled singly below.
        if (auto pair = pair_names(ctx_, cells[f], cells[l])) take_pair(cells, done, stats, f, l, *pair);
      }
      for (const auto& [p, o] : roles.places) {
        // A column may occur in more than one pair; the first pair that succeeds keeps it.
        if (!pair_allowed(cells, p, o) || done[p] || done[o]) continue;
        ctx_.set_where({cols_.names[o], row_no});
        if (auto pair = pair_place(ctx_, cells[p], cells[o])) take_pair(cells, done, stats, p, o, *pair);
      }
    }
    // Read before the loop, which may overwrite the country or type cell while later cells still
    // need it.
    const RowContext context = row_context(cols_.context_columns, cells);
    std::size_t long_cells = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const auto& rule = cols_.rules[i];
      if (!rule || rule->is_free_text() != free_text || done[i] || !cols_.ok[i] || is_blank(cells[i])) continue;
      // An approved column without its own rule may hold plain figures; cells without a letter
      // word stay and are not counted.
      if (cols_.unregulated[i] && !has_letter_word(cells[i])) continue;
      ctx_.set_where({cols_.names[i], row_no});
      const Text old = cells[i];
      // Reached when the other half is blank, not approved or absent, or when pairing gave
      // nothing.
      if (rule->mode == "plz") {
        cells[i] = plz_alone(ctx_, old);
      } else if (rule->mode == "ort") {
        cells[i] = place_alone(ctx_, old);
      } else {
        cells[i] = apply(ctx_, *rule, old, context);
      }
      if (too_long(*rule, old, cells[i])) ++long_cells;
      count(stats, ctx_, cols_.names[i], old, cells[i], &*rule);
    }
    return long_cells;
  }

  void take_pair(std::vector<Text>& cells, std::vector<bool>& done, Stats& stats, std::size_t a, std::size_t b,
                 const std::pair<Text, Text>& pair) {
    // The old values are copied first because counting compares them with the new ones after the
    // overwrite.
    const Text old_a = cells[a], old_b = cells[b];
    cells[a] = pair.first;
    cells[b] = pair.second;
    count(stats, ctx_, cols_.names[a], old_a, cells[a], nullptr);
    count(stats, ctx_, cols_.names[b], old_b, cells[b], nullptr);
    done[a] = done[b] = true;
  }

  const Columns& cols_;
  const Approvals& approvals_;
  ReplacementContext& ctx_;
};

struct Attempt {
  std::vector<Text> preamble;
  std::vector<std::vector<Text>> rows;
  Stats stats;
  std::size_t too_long = 0;
  std::size_t failures = 0;
  std::vector<Location> where;
};

// Runs the base pass once and each free-text pass on fresh copies of its result. The context is
// new for each attempt, but pairs added to the session remain for the next.
Attempt transform_once(const Columns& cols, const Approvals& approvals, const FileText& file,
                       const std::vector<Text>& header_fields, const std::vector<std::vector<Text>>& rows,
                       session::Session& session) {
  ReplacementContext ctx(session, &file);
  Passes passes(cols, approvals, ctx);
  std::vector<Text> base_preamble = header_fields;
  std::vector<std::vector<Text>> base_rows = rows;
  Stats base_stats;
  const std::size_t base_long = passes.run(false, base_preamble, base_rows, base_stats);

  Attempt out;
  for (int k = 0; k < MAX_FREE_TEXT_PASSES; ++k) {
    const std::size_t known = session.real_to_fake.size();
    ctx.forget_free_text();
    out.preamble = base_preamble;
    out.rows = base_rows;
    // Resetting the statistics keeps passes from adding up: 10 base replacements and 4 in free
    // text give 14 after any number of passes, not 18 after two.
    out.stats = base_stats;
    out.too_long = base_long + passes.run(true, out.preamble, out.rows, out.stats);
    // A pass that added no pair leaves nothing new for another to find. If the map grows from 40
    // to 42 in the first pass and stays at 42 in the second, the loop ends after two.
    if (session.real_to_fake.size() == known) break;
  }
  out.failures = ctx.shape_failures();
  const auto& where = ctx.failed_where();
  out.where.assign(where.begin(), where.begin() + static_cast<std::ptrdiff_t>(std::min(where.size(), MAX_FAILURE_LOCATIONS)));
  return out;
}

}  // namespace

// Tells whether an unchanged value is acceptable; it serves the counting and does not steer
// replacement. In the digit-based modes "unbekannt" may stay but "01.02.1980" may not. An account
// may stay unless it is all digits and exactly as long as a personal account. Modes not named
// here, such as names and IBANs, never may.
bool may_stay(const Rule& rule, TextView value) {
  if (rule.is_free_text()) return true;
  const std::string& m = rule.mode;
  if (m == "dob" || m == "stnr" || m == "ustid" || m == "numfield") return !has_digit(value);
  if (m == "plz" || m == "ort") return is_placeholder(value);
  if (m == "konto") {
    const Text v = core::strip(value);
    return !(v.size() == PERSONAL_ACCOUNT_DIGITS && all_ascii_digits(v));
  }
  return false;
}

bool leftover_known_name(ReplacementContext& ctx, TextView text) {
  const auto& tokens = ctx.known_tokens();
  if (tokens.empty()) return false;
  for (const core::Match& m : name_run().finditer(text)) {
    Text run = m.str();
    // A run in capitals is brought to the form of a normal name before the lookup, so "MEIER" is
    // found as "Meier". Mixed-case runs are looked up as they are.
    if (core::isupper(run)) run = core::capitalize(run);
    if (tokens.count(run)) return true;
  }
  return false;
}

// Any one sign is enough: an at sign, a web domain, a long capital word off the allowed list, or a
// known name. "MIETE SCHMIDT" is reported because of SCHMIDT, as MIETE is allowed.
bool looks_personal(ReplacementContext& ctx, TextView text) {
  if (text.find(U'@') != TextView::npos || web_domain().contains(text)) return true;
  for (const core::Match& m : capital_word().finditer(text))
    if (!allowed_capital_words().count(m.str())) return true;
  return leftover_known_name(ctx, text);
}

TransformResult transform(const Info& info, const std::vector<Text>& header_fields, const std::vector<Text>& headers,
                          const std::vector<std::vector<Text>>& rows, session::Session& session,
                          const Approvals& approvals) {
  const Columns cols = column_state(info, headers, rows, approvals);
  TransformResult result;
  for (const HeaderRule& h : header_rules()) {
    const std::string name = header_field_name(h.name);
    if (h.index < header_fields.size() && approved(approvals, name)) result.applied.push_back(name);
  }
  for (std::size_t i = 0; i < cols.rules.size(); ++i) {
    if (!cols.ok[i]) continue;
    const bool present = i < headers.size() ||
                         std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.size() > i; });
    // Headers that occur twice are listed once.
    if (present && std::find(result.applied.begin(), result.applied.end(), cols.names[i]) == result.applied.end())
      result.applied.push_back(cols.names[i]);
  }

  // Snapshot taken before the first attempt, including retired surrogates, so that rewrites of
  // pairs made during this call can be told apart from changes to earlier ones.
  std::unordered_set<Text> known_before;
  for (const auto& [fake, real] : session.fake_to_real) known_before.insert(fake);
  for (const auto& [fake, real] : session.retired) known_before.insert(fake);
  const std::size_t rewrites_before = session.history_rewrites.size();

  const FileText file(header_fields, rows);
  Attempt attempt;
  bool settled = false;
  // A rewrite during an attempt means cells already written may carry a surrogate that has since
  // been given up. The attempt is therefore discarded and the input run again, until one adds no
  // rewrite.
  for (int a = 0; a < MAX_TABLE_PASSES && !settled; ++a) {
    const std::size_t rewrites = session.history_rewrites.size();
    attempt = transform_once(cols, approvals, file, header_fields, rows, session);
    settled = session.history_rewrites.size() == rewrites;
  }
  // Nothing is rolled back here: the session keeps what the attempts added.
  if (!settled) throw TableUnstable();

  result.preamble = std::move(attempt.preamble);
  result.rows = std::move(attempt.rows);
  result.stats = std::move(attempt.stats);
  // Indexing creates a zero entry for names that were never counted, so each applied name appears
  // in the statistics.
  for (const std::string& name : result.applied) result.stats[name];
  result.too_long = attempt.too_long;
  result.no_replacement = attempt.failures;
  result.no_replacement_where = std::move(attempt.where);
  // Looks only at rewrites added by this call: if the list grew from 5 to 7, entries 5 and 6 are
  // tested against the snapshot.
  for (std::size_t i = rewrites_before; i < session.history_rewrites.size(); ++i)
    if (known_before.count(session.history_rewrites[i].first)) ++result.earlier_pairs_changed;
  return result;
}

// Samples are made one at a time and without approvals, since the plan is what the user approves
// from. A column with a rule is listed even if it is empty.
core::Json profile(const Info& info, const std::vector<Text>& header_fields, const std::vector<Text>& headers,
                   const std::vector<std::vector<Text>>& rows) {
  session::Session scratch;
  ReplacementContext ctx(scratch, nullptr);
  core::Json entries = core::Json::array();
  auto entry = [](const std::string& header, const Rule* rule, const Text& before, const Text& after,
                  const char* scope) {
    core::Json e = core::Json::object();
    e["header"] = header;
    e["category"] = rule ? core::Json(rule->category) : core::Json(nullptr);
    e["confidence"] = rule ? rule->confidence : 0.0;
    e["sample_before"] = core::to_utf8(before);
    e["sample_after"] = core::to_utf8(after);
    e["source"] = "datev";
    e["scope"] = scope;
    return e;
  };
  for (const HeaderRule& h : header_rules()) {
    if (h.index >= header_fields.size() || is_blank(header_fields[h.index])) continue;
    const Text& sample = header_fields[h.index];
    entries.push_back(entry(header_field_name(h.name), &h.rule, sample, apply(ctx, h.rule, sample, RowContext{}), "header"));
  }
  // Listed for information only: it has no rule, a confidence of 0 and the same text before and
  // after, plus a note.
  if (HEADER_HINT_INDEX < header_fields.size() && !is_blank(header_fields[HEADER_HINT_INDEX])) {
    const Text& sample = header_fields[HEADER_HINT_INDEX];
    core::Json e = entry(header_field_name(HEADER_HINT_NAME), nullptr, sample, sample, "header");
    e["note"] = HEADER_HINT_TEXT;
    e["note_code"] = "diktat";
    entries.push_back(std::move(e));
  }
  // Rows may be shorter than the header; a missing cell reads as empty.
  auto cell = [&](const std::vector<Text>& row, std::size_t i) -> TextView {
    return i < row.size() ? TextView(row[i]) : TextView();
  };
  for (std::size_t i = 0; i < headers.size(); ++i) {
    const std::optional<Rule> rule = rule_for(info.kategorie, headers[i]);
    const std::string header = core::to_utf8(headers[i]);
    if (!rule) {
      // Without a rule, a column is offered only if its header is neither blank nor a code column
      // nor the document link, and if some cell holds a letter word. The first such cell is the
      // sample.
      if (is_blank(headers[i]) || norm(headers[i]) == "beleglink" || is_code_column(headers[i])) continue;
      const auto hit = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return has_letter_word(cell(r, i)); });
      if (hit == rows.end()) continue;
      const Text sample(cell(*hit, i));
      core::Json e = entry(header, &unregulated_rule(), sample, apply(ctx, unregulated_rule(), sample, RowContext{}),
                           "column");
      e["index"] = i;
      e["mode"] = "fulltext";
      e["note_code"] = "ungeregelt";
      e["unregulated"] = true;
      entries.push_back(std::move(e));
      continue;
    }
    Text sample;
    // Other accounts may stay as they are, so a personal account is preferred, as it shows what a
    // replacement looks like. Failing that, the first filled cell is used.
    if (rule->mode == "konto") {
      for (const auto& r : rows) {
        const Text v = core::strip(cell(r, i));
        if (v.size() == PERSONAL_ACCOUNT_DIGITS && all_ascii_digits(v)) {
          sample = Text(cell(r, i));
          break;
        }
      }
    }
    if (sample.empty()) {
      for (const auto& r : rows) {
        if (is_blank(cell(r, i))) continue;
        sample = Text(cell(r, i));
        break;
      }
    }
    Text after = sample;
    if (!sample.empty()) {
      ctx.set_where({header, std::nullopt});
      const RowContext context{};
      // The sample stands alone here, whereas the transform tries postcode and place as a pair
      // first, so its result can differ from the plan's.
      if (rule->mode == "ort") {
        after = place_alone(ctx, sample);
      } else if (rule->mode == "plz") {
        after = plz_alone(ctx, sample);
      } else {
        after = apply(ctx, *rule, sample, context);
      }
    }
    core::Json e = entry(header, &*rule, sample, after, "column");
    e["index"] = i;
    e["mode"] = rule->mode;
    entries.push_back(std::move(e));
  }
  return entries;
}

}  // namespace kestravane::structured::datev
