/*
 * Compares the session's forward map with an answer in two stages, a plain search and then an edit
 * distance over sliding windows, so the costly stage runs only for long values the search missed.
 * check_regurgitation drives both, fuzzy_find cuts the windows, and bounded_distance judges each
 * one and gives up early. Each value yields at most one hit, and only the exact stage changes the
 * session.
 */
#include "kestravane/engine/guard/regurgitation.h"

#include <algorithm>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/learn/corrections.h"
#include "kestravane/engine/review/dpo_flags.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine::regurgitation {

core::Json to_json(const RegurgitationHit& hit) {
  core::Json j = core::Json::object();
  j["type"] = hit.type;
  j["value"] = core::to_utf8(hit.value);
  j["severity"] = hit.severity;
  j["position"] = hit.position;
  if (hit.type == "exact") j["flag_id"] = hit.flag_id;
  if (hit.type == "fuzzy") j["fragment"] = core::to_utf8(hit.fragment);
  return j;
}

// Keeps two rows of the edit table instead of all of it. "Meier" against "Maier" gives 1; "Meier"
// against "Meierhof" differs by 3 in length and gives 3 at once, which stands for 3 or more.
std::size_t bounded_distance(std::u32string_view a, std::u32string_view b) {
  const std::size_t limit = FUZZY_MAX_DIST + 1;
  const std::size_t la = a.size(), lb = b.size();
  if ((la > lb ? la - lb : lb - la) > FUZZY_MAX_DIST) return limit;
  std::vector<std::size_t> prev(lb + 1), cur(lb + 1);
  for (std::size_t j = 0; j <= lb; ++j) prev[j] = j;
  for (std::size_t i = 1; i <= la; ++i) {
    cur[0] = i;
    std::size_t row_min = cur[0];
    for (std::size_t j = 1; j <= lb; ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
      row_min = std::min(row_min, cur[j]);
    }
    // No later cell can fall below the smallest of this row, so the final distance exceeds the
    // maximum too.
    if (row_min > FUZZY_MAX_DIST) return limit;
    std::swap(prev, cur);
  }
  return std::min(prev[lb], limit);
}

// Widths run from two below to two above the target's length, since two edits change the length by
// no more than that; a target of 12 gives windows of 10 to 14. Narrow widths come first, so the
// result is the first fit of the narrowest fitting width, not necessarily the leftmost in the
// answer.
std::optional<std::pair<std::size_t, std::u32string>> fuzzy_find(std::u32string_view answer,
                                                                 std::u32string_view target) {
  const std::size_t L = target.size();
  const std::size_t from = std::max<std::size_t>(8, L >= 2 ? L - 2 : 0);
  for (std::size_t w = from; w <= L + 2; ++w) {
    if (w > answer.size()) break;
    const std::size_t step = std::max<std::size_t>(1, w / 4);
    for (std::size_t start = 0; start + w <= answer.size(); start += step) {
      const auto window = answer.substr(start, w);
      if (bounded_distance(window, target) <= FUZZY_MAX_DIST) return std::make_pair(start, std::u32string(window));
    }
  }
  return std::nullopt;
}

namespace {

// The kind the learning rules would propose for the value, so the review
// column can offer it when the user turns the flag into a correction.
std::string suggested_kind(std::u32string_view value) {
  const core::Json s = learn::suggest_category(value);
  return s.contains("suggested_category") && s["suggested_category"].is_string()
             ? s["suggested_category"].get<std::string>()
             : std::string();
}

}  // namespace

std::vector<RegurgitationHit> check_regurgitation(std::u32string_view answer, session::Session& session) {
  std::vector<RegurgitationHit> hits;
  // The session's own country decides; the active one counts only when the session names none.
  const bool tr = session.country.empty() ? lexicon::active_country() == "TR" : session.country == "TR";
  std::u32string folded_answer;
  if (tr) folded_answer = lexicon::fold_key(answer);
  // Copy the values first: raising a flag changes the session.
  std::vector<std::u32string> reals;
  for (const auto& [real, fake] : session.real_to_fake) reals.push_back(real);
  for (const auto& real : reals) {
    if (real.size() < MIN_LEN) continue;
    std::size_t pos = answer.find(real);
    if (pos == std::u32string_view::npos && tr) {
      const auto key = lexicon::fold_key(real);
      // An empty key would be found at position 0 of any answer and raise a false critical hit.
      if (!key.empty()) pos = folded_answer.find(key);
    }
    if (pos != std::u32string_view::npos) {
      RegurgitationHit h;
      h.type = "exact";
      h.value = real;
      h.severity = "critical";
      h.position = static_cast<std::int64_t>(pos);
      h.flag_id = dpo_flags::flag_regurgitation(real, session, suggested_kind(real));
      hits.push_back(std::move(h));
      continue;
    }
    if (real.size() < FUZZY_MIN_LEN) continue;
    if (auto f = fuzzy_find(answer, real)) {
      RegurgitationHit h;
      h.type = "fuzzy";
      h.value = real;
      h.severity = "warning";
      h.position = static_cast<std::int64_t>(f->first);
      h.fragment = std::move(f->second);
      hits.push_back(std::move(h));
    }
  }
  return hits;
}

}  // namespace kestravane::engine::regurgitation
