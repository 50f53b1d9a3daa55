/*
 * Scores a case type's document types against the head of a text and returns the best one, or an
 * unclassified result. A correction bypasses the scoring; otherwise classify cuts the head,
 * collects hits per type, sorts the scores and then applies the ignore and ambiguity checks in
 * that order. Before an unclassified result goes out, a registered second stage may replace it.
 * The marker cache and the second stage are process-wide, each behind its own mutex.
 */
#include "kestravane/case/doc_classifier.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::cases {
namespace {

std::mutex g_stage_mu;
SecondStage g_second_stage;

// Marker expressions: the marker as a literal, case-insensitive, not
// preceded or followed by a word character. Bounded: the cache starts over
// when it is full, so user case types cannot grow it without limit.
std::shared_ptr<const core::Regex> marker_regex(const std::u32string& marker) {
  static std::mutex mu;
  static std::map<std::u32string, std::shared_ptr<const core::Regex>> cache;
  {
    std::lock_guard<std::mutex> lock(mu);
    auto it = cache.find(marker);
    if (it != cache.end()) return it->second;
  }
  // Compiled outside the lock so that other threads can keep using the cache. Two threads may
  // compile the same marker; emplace keeps the first, and both results work. The shared pointer
  // keeps an expression alive for its user when the cache is cleared.
  auto re = core::Regex::compile(U"(?<!\\w)" + core::regex_escape(marker) + U"(?!\\w)", core::RE_IGNORECASE);
  std::lock_guard<std::mutex> lock(mu);
  if (cache.size() >= MARKER_CACHE_SIZE) cache.clear();
  cache.emplace(marker, re);
  return re;
}

struct Hit {
  std::size_t position;
  std::string evidence;
};

struct Scored {
  const DocType* type;
  double score;
  std::string evidence;
};

// A blank line wins over an earlier single line break, and the result is capped at HEADING_CHARS.
// "Rechnung\n\nText" gives 8.
std::size_t heading_end(std::u32string_view head) {
  std::size_t end = head.find(U"\n\n");
  if (end == std::u32string_view::npos) end = head.find(U'\n');
  if (end == std::u32string_view::npos) end = head.size();
  return std::min(end, HEADING_CHARS);
}

// A marker or pattern adds at most one hit, however often it occurs in the head. Markers come
// before patterns, which also decides which evidence is kept when there are more than three hits.
std::vector<Hit> hits_of(const DocType& type, std::u32string_view head) {
  std::vector<Hit> hits;
  for (const auto& marker : type.markers) {
    const std::u32string m = core::to_u32(marker);
    if (m.empty()) continue;
    if (auto match = marker_regex(m)->search(head)) hits.push_back({match->start(), marker});
  }
  for (const auto& re : type.compiled) {
    if (auto match = re->search(head)) hits.push_back({match->start(), core::to_utf8(match->group())});
  }
  return hits;
}

std::optional<Scored> score(const DocType& type, std::u32string_view head, std::size_t heading) {
  const std::vector<Hit> hits = hits_of(type, head);
  if (hits.empty()) return std::nullopt;
  const double base = hits.size() == 1 ? 0.6 : hits.size() == 2 ? 0.75 : 0.85;
  std::size_t earliest = hits.front().position;
  for (const auto& h : hits) earliest = std::min(earliest, h.position);
  // The bonus is full inside the heading and otherwise fades to zero at position 800. Two hits
  // with the earliest at 400, past the heading, give 0.75 + 0.025 = 0.775; three hits starting in
  // the heading reach 1.0 and are capped at 0.99.
  const double bonus = earliest <= heading
                           ? HEADING_BONUS
                           : 0.05 * (1.0 - static_cast<double>(std::min<std::size_t>(earliest, 800)) / 800.0);
  std::vector<std::string> evidence;
  for (std::size_t i = 0; i < hits.size() && i < 3; ++i) evidence.push_back(hits[i].evidence);
  return Scored{&type, std::min(base + bonus, 0.99), core::join(", ", evidence)};
}

DocTypeResult unclassified(std::u32string_view text, const Blueprint& bp, std::string reason) {
  DocTypeResult result;
  result.matched = std::move(reason);
  SecondStage stage;
  {
    // Only the copy is made under the lock, so a slow stage does not hold up other
    // classifications.
    std::lock_guard<std::mutex> lock(g_stage_mu);
    stage = g_second_stage;
  }
  if (stage)
    if (auto answer = stage(text, bp, result)) return *answer;
  return result;
}

DocTypeResult typed(const Scored& s) {
  DocTypeResult r;
  r.doc_type = s.type->id;
  r.label = s.type->label;
  r.confidence = s.score;
  r.source = "regel";
  r.matched = s.evidence;
  r.ignored = s.type->ignore;
  return r;
}

}  // namespace

DocTypeResult classify(std::u32string_view text, const Blueprint& blueprint, const std::string& corrected) {
  if (!corrected.empty()) {
    DocTypeResult r;
    r.doc_type = corrected;
    const std::string label = blueprint.label_for(corrected);
    r.label = label.empty() ? corrected : label;
    r.confidence = 1.0;
    r.source = CORRECTED_SOURCE;
    r.matched = CORRECTION_EVIDENCE;
    return r;
  }
  const std::u32string_view head = text.substr(0, std::min(text.size(), HEAD_CHARS));
  // A blank head returns at once, without asking the second stage.
  if (core::strip(head).empty()) return DocTypeResult{};
  const std::size_t heading = heading_end(head);

  std::vector<Scored> scored;
  for (const auto& type : blueprint.doc_types)
    if (auto s = score(type, head, heading)) scored.push_back(std::move(*s));
  if (scored.empty()) return unclassified(text, blueprint, "");
  // Stable, so types with equal scores keep the order of the blueprint, and repeated runs choose
  // and name them alike.
  std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });

  // Must come before the ambiguity check, since an ignored type wins even with the lowest score.
  for (const auto& s : scored)
    if (s.type->ignore) return typed(s);
  // Scores of 0.90 and 0.88 are too close to decide; 0.90 and 0.75 are not.
  if (scored.size() >= 2 && scored[0].score - scored[1].score < AMBIGUITY_MARGIN)
    return unclassified(text, blueprint, "mehrdeutig: " + scored[0].type->id + " / " + scored[1].type->id);
  return typed(scored[0]);
}

DocTypeResult classify(std::string_view text, const Blueprint& blueprint, const std::string& corrected) {
  return classify(std::u32string_view(core::to_u32_lenient(text)), blueprint, corrected);
}

void set_second_stage(SecondStage stage) {
  std::lock_guard<std::mutex> lock(g_stage_mu);
  g_second_stage = std::move(stage);
}

}  // namespace kestravane::cases
