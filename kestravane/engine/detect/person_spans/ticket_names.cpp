#include "kestravane/engine/detect/person_spans/ticket_names.h"

#include <string>
#include <vector>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/handlers_generic.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine::person_spans {
namespace {

using View = std::u32string_view;

// Forms of address that airline systems write after the given names (and
// the child and infant codes of a booking record) or before the surname.
bool title_after(View w) {
  static const std::vector<View> words = {U"MR",  U"MRS", U"MS",   U"MISS", U"MSTR", U"MSTRS", U"CHD", U"INF",
                                          U"DR",  U"PROF", U"MME", U"MLLE", U"SR",  U"SRA",  U"SRTA", U"HR",
                                          U"FR",  U"HANIM", U"BEY"};
  for (View t : words)
    if (w == t) return true;
  return false;
}

bool title_before(View w) {
  static const std::vector<View> words = {U"MR", U"MRS", U"MS",   U"MISS", U"MSTR", U"DR",   U"MME",  U"MLLE",
                                          U"M",  U"SR",  U"SRA",  U"SRTA", U"HERR", U"FRAU", U"HR",   U"FR"};
  for (View t : words)
    if (w == t) return true;
  return false;
}

std::vector<View> words_of(View run) {
  std::vector<View> out;
  std::size_t i = 0;
  while (i < run.size()) {
    while (i < run.size() && run[i] == U' ') ++i;
    std::size_t j = i;
    while (j < run.size() && run[j] != U' ') ++j;
    if (j > i) out.push_back(run.substr(i, j - i));
    i = j;
  }
  return out;
}

// A label and a colon before `start` on its line, with nothing but blanks
// after the colon: the run fills a form's field ("Name: ", "Nom / Name : ",
// "YOLCU: ").
bool fills_field(View text, std::size_t start) {
  std::size_t p = start;
  while (p > 0 && (text[p - 1] == U' ' || text[p - 1] == U'\t')) --p;
  if (p == 0 || text[p - 1] != U':') return false;
  --p;
  while (p > 0 && (text[p - 1] == U' ' || text[p - 1] == U'\t')) --p;
  return p > 0 && core::is_alpha(text[p - 1]);
}

}  // namespace

bool passenger_name(View text, std::size_t start, std::size_t end) {
  if (end <= start || end > text.size()) return false;
  const View run = text.substr(start, end - start);
  const std::size_t slash = run.find(U'/');
  if (slash == View::npos || run.find(U'/', slash + 1) != View::npos) return false;
  std::vector<View> before = words_of(run.substr(0, slash));
  std::vector<View> after = words_of(run.substr(slash + 1));
  if (before.empty() || after.empty()) return false;
  bool titled = false;
  if (after.size() >= 2 && title_after(after.back())) {
    titled = true;
    after.pop_back();
  }
  if (before.size() >= 2 && title_before(before.front())) {
    titled = true;
    before.erase(before.begin());
  }
  // Surname words and the first given name of two letters at least, once
  // the titles are set aside (a later given name may be an initial).
  for (View w : before)
    if (w.size() < 2) return false;
  if (after.front().size() < 2) return false;
  if (titled) return true;
  if (!fills_field(text, start)) return false;
  const std::u32string given = core::lower(after.front());
  return lexicon::FIRST_NAMES().count(given) != 0 ||
         lexicon::FIRST_NAMES_TR().count(lexicon::fold_key(after.front())) != 0;
}

std::u32string handle_passenger_name(const core::Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (m.group_count() < 1 || !m.matched(1)) return m.str();
  if (!passenger_name(m.subject(), m.start(1), m.end(1))) return m.str();
  ReplaceArgs args;
  if (step.position) args.position = static_cast<std::int64_t>(m.start(1));
  const std::u32string marker = ctx.replace_or_reuse(m.group(1), step.category, args);
  return splice_match(m, m.start(1), m.end(1), marker);
}

void register_ticket_name_handlers(HandlerMap& map) { map.insert_or_assign("passenger_name", handle_passenger_name); }

}  // namespace kestravane::engine::person_spans
