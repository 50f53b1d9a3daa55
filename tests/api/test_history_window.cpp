/*
 * Checks how a chat history is cut down to a budget of characters. Messages are grouped into turns
 * of a question and its answer. The first turn and the last draft are anchors; after them the
 * newest turns are kept whole, older ones are shortened if they then fit, and the rest is dropped.
 * The stats count these outcomes. Most budgets are written as sums of turn lengths, so each case
 * can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "kestravane/api/history_window.h"

namespace kestravane::api {
namespace {

Message U(std::u32string c) { return {"user", std::move(c), ""}; }
Message A(std::u32string c, std::string intent = "") { return {"assistant", std::move(c), std::move(intent)}; }
std::u32string rep(char32_t c, std::size_t n) { return std::u32string(n, c); }

TEST(HistoryWindow, Budget) {
  // Three characters for each unit of the second argument, less the 100 already used: 24476. A
  // missing or zero value falls back to 60000, "claude" ignores the value, and the result never
  // drops below 0.
  EXPECT_EQ(budget_chars_for("ollama", 8192, 100), 8192 * 3 - 100);
  EXPECT_EQ(budget_chars_for("ollama", std::nullopt, 100), 59900);
  EXPECT_EQ(budget_chars_for("ollama", 0, 0), 60000);
  EXPECT_EQ(budget_chars_for("claude", 8192, 0), 60000);
  EXPECT_EQ(budget_chars_for("claude", std::nullopt, 70000), 0);
}

TEST(HistoryWindow, EmptyAndLeadingAssistant) {
  auto [none, s0] = window_history({}, 100);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(s0, WindowStats{});
  auto [out, stats] = window_history({A(U"orphan"), U(U"q1"), U(U"q2"), A(U"a2")}, 1000);
  ASSERT_EQ(out.size(), 3u);  // the leading answer is skipped; q1 is a turn without answer
  EXPECT_EQ(out[0].content, U"q1");
  EXPECT_EQ(out[1].content, U"q2");
  EXPECT_EQ(stats.verbatim_pairs, 2);
}

TEST(HistoryWindow, ZeroBudgetKeepsFirstCharacterOfAnchors) {
  auto [out, stats] = window_history({U(U"Hallo Welt"), A(U"Antwort"), U(U"zwei"), A(U"drei")}, 0);
  EXPECT_TRUE(stats.anchor_over_budget);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].content, U"H [gekürzt]");
  EXPECT_EQ(out[1].content, U" [gekürzt]");
  EXPECT_EQ(stats.dropped_pairs, 1);
  EXPECT_EQ(stats.verbatim_pairs, 0);
}

TEST(HistoryWindow, ProtectedFakeStraddlingTheCutStaysWhole) {
  const std::u32string fake = U"Martina Hoffmann";
  const std::u32string old_user = rep(U'x', 195) + U" " + fake + U" und mehr Text danach";
  // The usual cut after 200 characters would split the name, which fills positions 196 to 211, so
  // the cut moves to its end. The shortened turn takes 223 of the 230 left; whole it would need
  // 234.
  const std::vector<Message> msgs = {U(U"erste"), A(U"a"), U(old_user), A(U"b"), U(rep(U'y', 500)), A(U"c")};
  // Budget: anchor 6 + newest 501 verbatim, then room for one compacted turn.
  auto [out, stats] = window_history(msgs, 6 + 501 + 230, {fake});
  EXPECT_EQ(stats.compacted_pairs, 1);
  EXPECT_EQ(out[2].content, rep(U'x', 195) + U" " + fake + U" [gekürzt]");
}

TEST(HistoryWindow, LastDraftTurnIsAnAnchor) {
  const std::vector<Message> msgs = {U(U"start"), A(U"ok"),
                                     U(U"entwirf"), A(rep(U'd', 400), "draft"),
                                     U(rep(U'm', 300)), A(rep(U'n', 300)),
                                     U(U"neu"), A(U"ja")};
  // After both anchors and the newest turn, 520 characters remain. The middle turn needs 600 whole
  // and 510 shortened.
  auto [out, stats] = window_history(msgs, 7 + 407 + 5 + 520);
  // first + draft anchors whole, newest verbatim, the middle one shortened.
  ASSERT_EQ(out.size(), 8u);
  EXPECT_EQ(out[3].content, rep(U'd', 400));
  EXPECT_EQ(out[4].content, rep(U'm', 200) + U" [gekürzt]");
  EXPECT_EQ(out[5].content, rep(U'n', 300));  // within the answer limit: kept whole
  EXPECT_EQ(stats.verbatim_pairs, 3);
  EXPECT_EQ(stats.compacted_pairs, 1);
  EXPECT_FALSE(stats.anchor_over_budget);
}

TEST(HistoryWindow, VerbatimWalkStopsAtTheFirstMisfit) {
  const std::vector<Message> msgs = {U(U"a"), A(U"b"), U(U"short"), A(U"s"), U(rep(U'L', 100)), A(U"x"), U(U"new"), A(U"n")};
  // 50 characters remain after the anchor and the newest turn. The long turn needs 101, and
  // shortening cannot help because its question is below the 200 limit.
  auto [out, stats] = window_history(msgs, 2 + 4 + 50);
  EXPECT_EQ(stats.verbatim_pairs, 2);  // anchor + newest; the long one stops the walk
  EXPECT_EQ(stats.compacted_pairs, 1);  // "short"/"s" fits as a compacted turn
  EXPECT_EQ(stats.dropped_pairs, 1);
}

}  // namespace
}  // namespace kestravane::api
