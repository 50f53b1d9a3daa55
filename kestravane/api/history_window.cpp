/*
 * Chooses which turns of a conversation fit a character budget. Messages are paired into turns,
 * the anchor turns are placed first, the newest turns then go in verbatim, and the rest are
 * offered in shortened form. The passes share one slot per turn, so the result comes out oldest
 * first although the passes run from the newest turn back. Their order matters, because a pass
 * spends only what the earlier ones left.
 */
#include "kestravane/api/history_window.h"

#include <algorithm>
#include <cmath>

#include "kestravane/core/numbers.h"
#include "kestravane/core/unicode.h"
#include "kestravane/vault/safe_cut.h"

namespace kestravane::api {
namespace {

// Points into the caller's message vector, which must outlive the turn; assistant is null when no
// answer directly follows the question.
struct Turn {
  const Message* user = nullptr;
  const Message* assistant = nullptr;
  std::size_t ulen() const { return user->content.size(); }
  std::size_t alen() const { return assistant ? assistant->content.size() : 0; }
  std::int64_t cost() const { return static_cast<std::int64_t>(ulen() + alen()); }
};

struct Placed {
  std::u32string user;
  std::optional<std::u32string> assistant;
  std::int64_t length() const {
    return static_cast<std::int64_t>(user.size() + (assistant ? assistant->size() : 0));
  }
};

// Messages that do not start or complete a turn are skipped. For user, user, assistant the first
// question becomes a turn without an answer and the second gets the answer.
std::vector<Turn> turns_of(const std::vector<Message>& messages) {
  std::vector<Turn> turns;
  for (std::size_t i = 0; i < messages.size();) {
    if (messages[i].role != "user") {
      ++i;
      continue;
    }
    Turn t{&messages[i], nullptr};
    if (i + 1 < messages.size() && messages[i + 1].role == "assistant") {
      t.assistant = &messages[i + 1];
      i += 2;
    } else {
      i += 1;
    }
    turns.push_back(t);
  }
  return turns;
}

Placed whole(const Turn& t) {
  Placed p{t.user->content, std::nullopt};
  if (t.assistant) p.assistant = t.assistant->content;
  return p;
}

// Splits the share between question and answer in proportion to their lengths. With share 300, a
// question of 100 and an answer of 500, the question gets 300 * 100 / 600 = 50 and the answer 250.
// A non-empty question keeps at least 1.
Placed fit_anchor(const Turn& t, std::int64_t share, const std::vector<std::u32string>& prot) {
  if (share >= 0 && t.cost() <= share) return whole(t);
  share = std::max<std::int64_t>(0, share);
  std::int64_t user_share = share;
  std::int64_t answer_share = 0;
  if (t.assistant && t.alen() > 0) {
    if (t.ulen() == 0) {
      user_share = 0;
    } else {
      const double exact = static_cast<double>(share) * static_cast<double>(t.ulen()) / static_cast<double>(t.cost());
      user_share = std::max<std::int64_t>(1, static_cast<std::int64_t>(core::round_half_even(exact)));
    }
    answer_share = std::max<std::int64_t>(0, share - user_share);
  }
  Placed p{compact_text(t.user->content, static_cast<std::size_t>(user_share), prot), std::nullopt};
  if (t.assistant) p.assistant = compact_text(t.assistant->content, static_cast<std::size_t>(answer_share), prot);
  return p;
}

}  // namespace

core::Json WindowStats::to_json() const {
  return {{"anchor_over_budget", anchor_over_budget},
          {"verbatim_pairs", verbatim_pairs},
          {"compacted_pairs", compacted_pairs},
          {"dropped_pairs", dropped_pairs}};
}

std::int64_t budget_chars_for(std::string_view provider, std::optional<std::int64_t> num_ctx,
                              std::int64_t reserved_chars) {
  if (provider == "ollama" && num_ctx && *num_ctx != 0) {
    return std::max<std::int64_t>(0, *num_ctx * CHAR_PER_TOKEN - reserved_chars);
  }
  return std::max<std::int64_t>(0, DEFAULT_BUDGET_CHARS - reserved_chars);
}

std::u32string compact_text(const std::u32string& content, std::size_t limit,
                            const std::vector<std::u32string>& protected_values) {
  if (content.size() <= limit) return content;
  const std::size_t cut = vault::safe_cut(content, limit, protected_values);
  // The cut may move past the limit to spare a protected value; if it reaches the end, nothing was
  // removed and no mark is due.
  if (cut >= content.size()) return content;
  return core::rstrip(std::u32string_view(content).substr(0, cut)) + std::u32string(COMPACT_MARK);
}

std::pair<std::vector<Message>, WindowStats> window_history(const std::vector<Message>& messages,
                                                            std::int64_t budget,
                                                            const std::vector<std::u32string>& prot) {
  WindowStats stats;
  const std::vector<Turn> turns = turns_of(messages);
  if (turns.empty()) return {{}, stats};

  std::vector<std::size_t> anchors{0};
  for (std::size_t i = turns.size(); i-- > 0;) {
    if (turns[i].assistant && turns[i].assistant->intent == "draft") {
      // Turn 0 is already an anchor; adding it twice would double its cost and halve the share.
      if (i != 0) anchors.push_back(i);
      break;
    }
  }
  auto is_anchor = [&](std::size_t i) { return std::find(anchors.begin(), anchors.end(), i) != anchors.end(); };

  std::vector<std::optional<Placed>> placed(turns.size());
  std::int64_t anchor_cost = 0;
  for (auto i : anchors) anchor_cost += turns[i].cost();
  std::int64_t reserved = 0;
  if (anchor_cost > budget) {
    stats.anchor_over_budget = true;
    const std::int64_t share = std::max<std::int64_t>(0, budget) / static_cast<std::int64_t>(anchors.size());
    for (auto i : anchors) {
      placed[i] = fit_anchor(turns[i], share, prot);
      // Counts the real length, since the mark or a protected value can push a shortened text
      // beyond its share.
      reserved += placed[i]->length();
    }
  } else {
    for (auto i : anchors) {
      placed[i] = whole(turns[i]);
      reserved += turns[i].cost();
      ++stats.verbatim_pairs;
    }
  }

  const std::int64_t tail = std::max<std::int64_t>(0, budget - reserved);
  std::int64_t used = 0;
  std::vector<bool> verbatim(turns.size(), false);
  for (std::size_t i = turns.size(); i-- > 0;) {
    if (is_anchor(i)) continue;
    // Stops at the first turn that does not fit, so the verbatim turns have no gap between them
    // except anchors.
    if (used + turns[i].cost() > tail) break;
    used += turns[i].cost();
    verbatim[i] = true;
    placed[i] = whole(turns[i]);
    ++stats.verbatim_pairs;
  }

  // Can be negative when shortened anchors overrun the budget; non-empty turns are then dropped.
  std::int64_t remaining = budget - used - reserved;
  for (std::size_t i = turns.size(); i-- > 0;) {
    if (is_anchor(i) || verbatim[i]) continue;
    Placed p{compact_text(turns[i].user->content, COMPACT_USER_CHARS, prot), std::nullopt};
    if (turns[i].assistant) p.assistant = compact_text(turns[i].assistant->content, COMPACT_ASSISTANT_CHARS, prot);
    // Unlike the verbatim pass this one goes on after a refusal, so a short older turn may still
    // fit where a longer newer one did not.
    if (p.length() <= remaining) {
      remaining -= p.length();
      placed[i] = std::move(p);
      ++stats.compacted_pairs;
    } else {
      ++stats.dropped_pairs;
    }
  }

  std::vector<Message> out;
  for (const auto& p : placed) {
    if (!p) continue;
    out.push_back({"user", p->user, ""});
    if (p->assistant) out.push_back({"assistant", *p->assistant, ""});
  }
  return {out, stats};
}

}  // namespace kestravane::api
