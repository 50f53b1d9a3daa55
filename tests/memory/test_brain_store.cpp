// The knowledge store's search order and its dictionary form.
#include <gtest/gtest.h>

#include "kestravane/memory/brain_store.h"

namespace kestravane::memory {
namespace {

using core::Json;

// Entries a and c share a vector, so they tie for every query and expose any reordering. The
// initialisers run in the order id, vector, anon_text, tags, created_at, source_case_id.
BrainStore three() {
  BrainStore s;
  s.entries = {{"a", {1.0, 0.0}, "A", {}, "", ""}, {"b", {0.0, 1.0}, "B", {}, "", ""},
               {"c", {1.0, 0.0}, "C", {}, "", ""}};
  return s;
}

// Hits carry positions in s.entries, so s must be the store that was searched, unchanged since.
// The scores are dropped; only the order is compared.
std::vector<std::string> ids(const BrainStore& s, const std::vector<std::pair<std::size_t, double>>& hits) {
  std::vector<std::string> out;
  for (const auto& [i, score] : hits) out.push_back(s.entries[i].id);
  return out;
}

TEST(BrainStore, SearchRanksByDotProductKeepingStoreOrderOnTies) {
  const BrainStore s = three();
  struct Case {
    Vector query;
    long k;
    std::vector<std::string> ids;
  };
  // For the query {1, 0} the products are a = 1, b = 0 and c = 1, which gives a, c, b. A k above
  // the store size returns everything; zero or a negative k returns nothing.
  const std::vector<Case> cases = {
      {{1.0, 0.0}, 5, {"a", "c", "b"}}, {{0.0, 1.0}, 1, {"b"}}, {{1.0, 0.0}, 0, {}},
      {{1.0, 0.0}, -3, {}},           {{}, 2, {"a", "b"}},   // a zero score for every entry
  };
  for (const auto& c : cases) EXPECT_EQ(ids(s, s.search(c.query, c.k)), c.ids);
}

TEST(BrainStore, RemoveDropsEveryEntryWithTheId) {
  BrainStore s = three();
  // The copy makes four entries, two of them with id "a". One call removes both and leaves 2, so
  // the second call finds nothing and returns false.
  s.entries.push_back(s.entries[0]);
  EXPECT_TRUE(s.remove("a"));
  EXPECT_EQ(s.size(), 2u);
  EXPECT_FALSE(s.remove("a"));
}

TEST(BrainStore, DictionaryFormRoundTripsAndToleratesDamage) {
  BrainStore s = three();
  s.dim = 2;
  s.entries[0].tags = {"Klausel"};
  s.entries[0].source_case_id = "Akte 1";
  const Json j = to_json(s);
  EXPECT_EQ(j["entries"][0],
            (Json{{"id", "a"}, {"vector", {1.0, 0.0}}, {"anon_text", "A"}, {"tags", {"Klausel"}}, {"created_at", ""},
                  {"source_case_id", "Akte 1"}}));
  const BrainStore back = store_from_json(j);
  EXPECT_EQ(to_json(back), j);

  // Damage is repaired field by field: the text inside the vector is dropped, the tag 2 becomes
  // "2", a numeric anon_text becomes empty and an unreadable dim becomes 0. The element "junk"
  // still counts as an entry, so the size is 2.
  const BrainStore damaged = store_from_json(
      Json{{"dim", "x"}, {"entries", {{{"vector", {1, "x", 0.5}}, {"tags", {"a", 2}}, {"anon_text", 7}}, "junk"}}});
  EXPECT_EQ(damaged.embedder_name, "hashing");
  EXPECT_EQ(damaged.dim, 0u);
  ASSERT_EQ(damaged.size(), 2u);
  EXPECT_EQ(damaged.entries[0].vector, (Vector{1.0, 0.5}));
  EXPECT_EQ(damaged.entries[0].tags, (std::vector<std::string>{"a", "2"}));
  EXPECT_EQ(damaged.entries[0].anon_text, "");
  EXPECT_EQ(store_from_json(nullptr).size(), 0u);
}

}  // namespace
}  // namespace kestravane::memory
