/*
 * Locates replaced and generalised values in a text by searching its NFC form, so the caller has
 * to slice that form and not the raw input. compute_spans runs first, on the change records; its
 * result then goes to generalized_spans as the taken spans, which places the combination-risk
 * values only in the gaps left over. Both must be given the same text, because the offsets are
 * compared directly. Within a call, an accepted hit blocks whatever overlaps it later, so the
 * order in which values are tried decides who wins.
 */
#include "kestravane/engine/guard/highlight.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/lexicon/fold.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;

// Taken intervals, keyed by start; they never overlap each other.
class Occupied {
 public:
  // One look back is enough because the stored intervals are disjoint: the last one starting
  // before `e` also ends last. With [3,8) taken, a query for [8,10) finds it, sees 8 > 8 fail and
  // reports free; [7,10) is reported as overlapping.
  bool overlaps(std::size_t s, std::size_t e) const {
    auto it = by_start_.lower_bound(e);  // first interval starting at or after e cannot overlap
    if (it == by_start_.begin()) return false;
    --it;
    return it->second > s;
  }
  // Only intervals that overlap nothing taken are added.
  void add(std::size_t s, std::size_t e) {
    auto [it, inserted] = by_start_.emplace(s, e);
    if (!inserted) it->second = std::max(it->second, e);
  }

 private:
  std::map<std::size_t, std::size_t> by_start_;
};

void sort_by_start(std::vector<HighlightSpan>& spans) {
  std::stable_sort(spans.begin(), spans.end(),
                   [](const HighlightSpan& a, const HighlightSpan& b) { return a.start < b.start; });
}

// The `\Z` ties the keyword or birth star to the end of the searched window, so only blanks,
// colons and the filler may stand between it and the year that follows.
const core::Regex& birth_context_re() {
  static const auto re = core::Regex::compile(U"(?:" + patterns::GEBURTSDATUM_KEYWORDS() + U"|\\*)[ \\t:]*" +
                                                  patterns::GEBURTSDATUM_FILLER() + U"\\s*\\Z",
                                              core::RE_IGNORECASE);
  return *re;
}

bool four_digits(std::u32string_view v) {
  return v.size() == 4 && std::all_of(v.begin(), v.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; });
}

// The action's own category wins. Otherwise the shape decides: a value starting with "***" is ORT,
// "1985" is GEBDAT, and anything else stays without a category.
std::string category_for(const std::string& action_category, std::u32string_view generalized) {
  if (!action_category.empty()) return action_category;
  if (generalized.substr(0, 3) == U"***") return "ORT";
  if (four_digits(generalized)) return "GEBDAT";
  return "";
}

// A missing key and a non-string value both give "", so malformed session data is skipped by the
// callers' empty checks instead of throwing.
std::string json_str(const core::Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return "";
  return it->get<std::string>();
}

}  // namespace

// Optional facts are written only when set, so a reader must take a missing key as "not flagged",
// "not generalised" or "no confidence".
core::Json to_json(const HighlightSpan& s) {
  core::Json j = core::Json::object();
  j["start"] = s.start;
  j["end"] = s.end;
  j["category"] = s.category;
  j["real"] = core::to_utf8(s.real);
  j["fake"] = core::to_utf8(s.fake);
  j["source"] = s.source;
  if (s.confidence) j["confidence"] = *s.confidence;
  if (s.flagged) {
    j["flagged"] = true;
    j["flag_id"] = s.flag_id;
  }
  if (!s.confidence_reason.empty()) j["confidence_reason"] = s.confidence_reason;
  if (s.generalized) {
    j["generalized"] = true;
    j["rule"] = s.rule;
  }
  return j;
}

std::vector<HighlightSpan> compute_spans(std::u32string_view text_in, const std::vector<session::ChangeRecord>& changes) {
  std::vector<HighlightSpan> spans;
  if (text_in.empty() || changes.empty()) return spans;
  const Text text = core::nfc(text_in);

  std::vector<Text> order;
  // Holds pointers into `changes`. When two records share the same stripped value, the first
  // supplies category, fake and flags for every hit.
  std::unordered_map<Text, const session::ChangeRecord*> first;
  for (const auto& c : changes) {
    Text v = core::strip(c.real);
    if (v.empty()) continue;
    if (first.emplace(v, &c).second) order.push_back(std::move(v));
  }
  // The stable sort keeps values of equal length in the order of the changes, which makes the
  // result repeatable.
  std::stable_sort(order.begin(), order.end(), [](const Text& a, const Text& b) { return a.size() > b.size(); });

  Occupied taken;
  auto add_span = [&](std::size_t s, std::size_t e, const Text& value, const session::ChangeRecord& c) {
    HighlightSpan h;
    h.start = s;
    h.end = e;
    h.category = c.category;
    h.real = value;
    h.fake = c.fake;
    h.source = c.source.empty() ? "regex" : c.source;
    if (c.flagged) {
      h.flagged = true;
      h.flag_id = c.flag_id;
      h.confidence = c.confidence;
    } else if (c.confidence) {
      h.confidence = c.confidence;
    }
    h.confidence_reason = c.confidence_reason;
    spans.push_back(std::move(h));
    taken.add(s, e);
  };

  for (const Text& value : order) {
    const auto& c = *first.at(value);
    const Text needle = core::nfc(value);
    // Stepping by one instead of by the needle's length tries every start; hits that overlap an
    // accepted one are dropped by the check below.
    for (std::size_t pos = text.find(needle); pos != Text::npos; pos = text.find(needle, pos + 1)) {
      if (!taken.overlaps(pos, pos + needle.size())) add_span(pos, pos + needle.size(), value, c);
    }
    // The exact search has already run, so a value shorter than MIN_LEN, or one whose pattern does
    // not compile, loses only the lexicon matches.
    if (value.size() < lexicon::MIN_LEN) continue;
    std::string err;
    auto re = core::Regex::try_compile(lexicon::pattern(value), lexicon::flags(value), &err);
    if (!re) continue;
    re->for_each(text, [&](const core::Match& m) {
      if (m.end() > m.start() && !taken.overlaps(m.start(), m.end())) add_span(m.start(), m.end(), value, c);
      return true;
    });
  }
  sort_by_start(spans);
  return spans;
}

std::vector<HighlightSpan> generalized_spans(std::u32string_view text_in, const session::Session& session,
                                             const std::vector<HighlightSpan>& taken_spans) {
  std::vector<HighlightSpan> spans;
  if (text_in.empty() || session.combination_risks.empty()) return spans;
  const Text text = core::nfc(text_in);
  std::vector<std::pair<std::size_t, std::size_t>> occupied;
  for (const auto& t : taken_spans) occupied.emplace_back(t.start, t.end);
  // Tests every span, so it also works when the caller's spans overlap one another.
  auto overlaps = [&](std::size_t s, std::size_t e) {
    for (const auto& [a, b] : occupied)
      if (s < b && a < e) return true;
    return false;
  };

  struct Group {
    Text value;
    std::string category;
    std::string rule;
    std::vector<Text> reals;
  };
  std::vector<Group> groups;
  for (const auto& risk : session.combination_risks) {
    if (!risk.is_object()) continue;
    auto acts = risk.find("actions");
    if (acts == risk.end() || !acts->is_array()) continue;
    for (const auto& a : *acts) {
      if (!a.is_object()) continue;
      const Text gen = core::to_u32_lenient(json_str(a, "generalized"));
      if (gen.empty()) continue;
      // Actions are grouped by their generalised text. The first one fixes category and rule;
      // later ones only add real values not yet listed.
      auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.value == gen; });
      if (g == groups.end()) {
        groups.push_back({gen, category_for(json_str(a, "category"), gen), json_str(risk, "rule"), {}});
        // push_back may have moved the vector's storage, so the iterator is taken anew.
        g = groups.end() - 1;
      }
      const Text real = core::to_u32_lenient(json_str(a, "real"));
      if (!real.empty() && std::find(g->reals.begin(), g->reals.end(), real) == g->reals.end())
        g->reals.push_back(real);
    }
  }

  for (const auto& g : groups) {
    const Text needle = core::nfc(g.value);
    const bool bare_year = g.category == "GEBDAT" && four_digits(g.value);
    for (std::size_t pos = text.find(needle); pos != Text::npos; pos = text.find(needle, pos + 1)) {
      const std::size_t end = pos + needle.size();
      if (overlaps(pos, end)) continue;
      if (bare_year) {
        // A four-digit year is too common to mark everywhere, so it needs birth context within the
        // 20 code points before it: at position 50 the window is [30,50), at position 12 it is
        // [0,12).
        const std::size_t from = pos > 20 ? pos - 20 : 0;
        if (!birth_context_re().search(std::u32string_view(text).substr(from, pos - from))) continue;
      }
      HighlightSpan h;
      h.start = pos;
      h.end = end;
      h.category = g.category;
      // The text does not tell which real value a generalised one stands for, so each hit carries
      // all of them, joined by " / ".
      h.real = core::join(U" / ", g.reals);
      h.fake = g.value;
      h.source = "cnil";
      h.generalized = true;
      h.rule = g.rule;
      spans.push_back(std::move(h));
      occupied.emplace_back(pos, end);
    }
  }
  sort_by_start(spans);
  return spans;
}

}  // namespace kestravane::engine
