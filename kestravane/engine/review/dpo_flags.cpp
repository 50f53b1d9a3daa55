/*
 * Builds the JSON review flags of a session, numbers them and holds their list to its limit. The
 * flagging functions shape a record with base_flag and pass it to append, which picks the id, adds
 * the record at the end and then trims. List order is therefore age order, and trimming relies on
 * it. find_flag hands out a pointer into the same list, which is good only until the next flag is
 * appended.
 */
#include "kestravane/engine/review/dpo_flags.h"

#include <algorithm>
#include <cmath>

#include "kestravane/core/numbers.h"
#include "kestravane/core/utf.h"

namespace kestravane::engine::dpo_flags {
namespace {

constexpr std::string_view ID_PREFIX = "DPO_FLAG_";

// Returns 0 for a record without a well-formed id, so such a record never raises the highest
// number that append looks for.
std::int64_t flag_number(const core::Json& flag) {
  if (!flag.is_object() || !flag.contains("id") || !flag["id"].is_string()) return 0;
  const std::string id = flag["id"].get<std::string>();
  if (id.rfind(ID_PREFIX, 0) != 0) return 0;
  std::int64_t n = 0;
  const std::string digits = id.substr(ID_PREFIX.size());
  // Fifteen digits at most keep n below 10^15, so neither this loop nor the later highest + 1 can
  // overflow.
  if (digits.empty() || digits.size() > 15) return 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Pads to three digits and lets longer numbers grow: 7 gives DPO_FLAG_007, 1234 gives
// DPO_FLAG_1234.
std::string make_id(std::int64_t n) {
  const std::string raw = std::to_string(n);
  const std::string pad = raw.size() < 3 ? std::string(3 - raw.size(), '0') : std::string();
  return std::string(ID_PREFIX) + pad + raw;
}

core::Json base_flag(std::u32string_view value, std::string_view guess, double confidence, std::int64_t position) {
  core::Json f = core::Json::object();
  f["value"] = core::to_utf8(value);
  f["category_guess"] = std::string(guess);
  f["confidence"] = confidence;
  f["position"] = position;
  f["resolved"] = false;
  f["resolution"] = "";
  return f;
}

bool is_resolved(const core::Json& f) {
  return f.is_object() && f.contains("resolved") && f["resolved"].is_boolean() && f["resolved"].get<bool>();
}

// Keeps at most MAX_FLAGS: the oldest resolved flags go first, an open flag
// only while more than MAX_FLAGS are open (oldest first). The new flag is
// open and the newest, so the highest number always stays.
void cut_to_limit(session::Session& s) {
  auto& flags = s.dpo_flags;
  if (flags.size() <= MAX_FLAGS) return;
  std::size_t excess = flags.size() - MAX_FLAGS;
  std::vector<core::Json> kept;
  kept.reserve(MAX_FLAGS);
  std::size_t resolved = static_cast<std::size_t>(std::count_if(flags.begin(), flags.end(), is_resolved));
  // With 52 flags of which one is resolved, excess is 2: drop_resolved becomes 1 and drop_open 1,
  // so that resolved flag and the oldest open one go.
  std::size_t drop_resolved = std::min(excess, resolved);
  std::size_t drop_open = excess - drop_resolved;
  for (auto& f : flags) {
    // Both tests of is_resolved must run before f is moved from below.
    if (is_resolved(f) ? drop_resolved > 0 : drop_open > 0) {
      (is_resolved(f) ? drop_resolved : drop_open) -= 1;
      continue;
    }
    kept.push_back(std::move(f));
  }
  flags = std::move(kept);
  s.dpo_flags_dropped += excess;
}

// Numbers the flag, appends it, keeps the newest MAX_FLAGS; returns the id.
std::string append(session::Session& s, core::Json flag) {
  std::int64_t highest = 0;
  // The highest number is taken before trimming; an empty list gives 0 and so the first id
  // DPO_FLAG_001.
  for (const auto& f : s.dpo_flags) highest = std::max(highest, flag_number(f));
  const std::string id = make_id(highest + 1);
  core::Json ordered = core::Json::object();
  ordered["id"] = id;
  for (auto it = flag.begin(); it != flag.end(); ++it) ordered[it.key()] = it.value();
  s.dpo_flags.push_back(std::move(ordered));
  cut_to_limit(s);
  return id;
}

}  // namespace

std::optional<std::string> maybe_flag(std::u32string_view value, std::string_view category, double confidence,
                                      std::int64_t position, session::Session& session) {
  // The raw confidence decides and only the stored one is rounded: 0.699 is flagged although the
  // record shows 0.7.
  if (confidence >= DPO_THRESHOLD) return std::nullopt;
  return append(session, base_flag(value, category, core::round_half_even(confidence, 2), position));
}

std::string flag_candidate(std::u32string_view value, std::string_view category_guess, std::int64_t position,
                           session::Session& session) {
  const std::string v = core::to_utf8(value);
  for (const auto& f : session.dpo_flags) {
    if (!f.is_object()) continue;
    // A reused flag keeps its first category guess and position; once resolved it no longer
    // matches, and the same value gets a new flag.
    if (f.value("source", std::string()) == "candidate" && f.value("value", std::string()) == v &&
        !f.value("resolved", false)) {
      return f.value("id", std::string());
    }
  }
  core::Json flag = base_flag(value, category_guess, 1.0, position);
  flag["source"] = "candidate";
  // unresolved_candidates lists only records where this field is present and false, so the other
  // flag kinds, which lack it, stay out.
  flag["replaced"] = false;
  return append(session, std::move(flag));
}

std::string flag_regurgitation(std::u32string_view value, session::Session& session,
                               std::string_view suggested_category) {
  // Position -1 marks a flag that has no place in the text.
  core::Json flag = base_flag(value, suggested_category, 1.0, -1);
  flag["source"] = "regurgitation";
  return append(session, std::move(flag));
}

std::string flag_arbitration_override(std::u32string_view value, session::Session& session) {
  core::Json flag = base_flag(value, "", 1.0, -1);
  flag["source"] = "arbitration";
  return append(session, std::move(flag));
}

core::Json* find_flag(session::Session& session, std::string_view id) {
  for (auto& f : session.dpo_flags) {
    if (f.is_object() && f.contains("id") && f["id"].is_string() && f["id"].get<std::string>() == id) return &f;
  }
  return nullptr;
}

}  // namespace kestravane::engine::dpo_flags
