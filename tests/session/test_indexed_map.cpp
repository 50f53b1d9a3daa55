// The session's indexed containers keep attached indexes exact through
// every kind of change.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include <string>

#include "kestravane/session/indexed_map.h"
#include "kestravane/session/name_part_list.h"

namespace kestravane::session {
namespace {

using Text = std::u32string;

// An index that mirrors the keys it is told of, in the order it is told of
// them, so a test can compare it with the container and its order.
class KeyMirror : public KeyIndex<Text> {
 public:
  explicit KeyMirror(const IndexedMap<Text, Text>& m) {
    for (const auto& [k, v] : m) keys.push_back(k);
  }
  explicit KeyMirror(const NamePartList& l) : keys(l.begin(), l.end()) {}
  void added(const Text& k) override {
    EXPECT_EQ(std::find(keys.begin(), keys.end(), k), keys.end()) << "added twice";
    keys.push_back(k);
  }
  void removed(const Text& k) override {
    auto it = std::find(keys.begin(), keys.end(), k);
    ASSERT_NE(it, keys.end()) << "removed unknown key";
    keys.erase(it);
  }
  std::vector<Text> keys;
};

// A second kind of index: it counts the keys it is told of.
class KeyCount : public KeyIndex<Text> {
 public:
  explicit KeyCount(const IndexedMap<Text, Text>& m) : n(m.size()) {}
  void added(const Text&) override { ++n; }
  void removed(const Text&) override { --n; }
  std::size_t n;
};

// The keys in map order.
std::vector<Text> keys_of(const IndexedMap<Text, Text>& m) {
  std::vector<Text> out;
  for (const auto& [k, v] : m) out.push_back(k);
  return out;
}

TEST(IndexedMap, IndexFollowsEveryWrite) {
  IndexedMap<Text, Text> m;
  m[U"a"] = U"1";
  const KeyMirror& idx = m.index<KeyMirror>();  // built from the keys present
  EXPECT_EQ(idx.keys, keys_of(m));
  m[U"a"] = U"2";  // an existing key is not added again
  m[U"b"] = U"3";
  m.insert_or_assign(U"c", U"4");
  m.insert_or_assign(U"c", U"5");
  m.insert({U"d", U"6"});
  m.insert({U"d", U"7"});
  m.emplace(U"e", U"8");
  EXPECT_EQ(m.index<KeyMirror>().keys, keys_of(m));
  EXPECT_EQ(m.erase(U"b"), 1u);
  EXPECT_EQ(m.erase(U"zz"), 0u);
  m.erase(m.find(U"d"));
  EXPECT_EQ(m.index<KeyMirror>().keys, keys_of(m));
  for (auto it = m.begin(); it != m.end(); ++it) it.value() = U"x";  // values only
  EXPECT_EQ(m.index<KeyMirror>().keys, keys_of(m));
  EXPECT_EQ(&m.index<KeyMirror>(), &idx);  // attached once
}

// An index learns of new keys when it is read. Whatever mix of additions
// and removals (of keys it knows and of keys it has not been told of yet)
// comes between two reads, each read leaves it with the map's keys in the
// map's order, having been told of each key once and of no removal of a
// key it did not know (KeyMirror fails the test on either). Two indexes
// read at different times each keep their own place.
TEST(IndexedMap, IndexesCatchUpOnReadWithWhatHappenedBetween) {
  struct Step {
    const char32_t* key;
    bool add;
    bool read_mirror;  // read the mirror after the step
  };
  const Step steps[] = {
      {U"a", true, false},  {U"b", true, true},   {U"c", true, false},  {U"c", false, false},  // pending, gone
      {U"a", false, false}, {U"d", true, true},   {U"b", false, false}, {U"b", true, false},   // told, back
      {U"e", true, false},  {U"d", false, false}, {U"f", true, false},  {U"e", false, true},
      {U"a", true, false},  {U"g", true, false},  {U"a", false, false}, {U"f", false, false},
      {U"h", true, true},   {U"b", false, true},  {U"b", true, false},  {U"i", true, true},
  };
  IndexedMap<Text, Text> m{{U"z", U"0"}};
  m.index<KeyMirror>();
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& st = steps[i];
    if (st.add) m[st.key] = U"x";
    else EXPECT_EQ(m.erase(st.key), 1u) << i;
    if (i == 5) m.index<KeyCount>();  // a second index, attached midway
    if (st.read_mirror) {
      EXPECT_EQ(m.index<KeyMirror>().keys, keys_of(m)) << "after step " << i;
    }
    if (i % 3 == 2 && i > 5) {
      EXPECT_EQ(m.index<KeyCount>().n, m.size()) << "after step " << i;
    }
  }
  EXPECT_EQ(m.index<KeyMirror>().keys, keys_of(m));
  EXPECT_EQ(m.index<KeyCount>().n, m.size());
  // A moved map takes its indexes with what they were not told yet.
  m[U"j"] = U"x";
  IndexedMap<Text, Text> moved = std::move(m);
  moved.erase(U"z");
  EXPECT_EQ(moved.index<KeyMirror>().keys, keys_of(moved));
  EXPECT_EQ(moved.index<KeyCount>().n, moved.size());
}

// Indexes of several kinds on one map: each kind is found as itself and
// told of every write.
TEST(IndexedMap, IndexesOfSeveralKindsStayApart) {
  IndexedMap<Text, Text> m{{U"a", U"1"}};
  const KeyCount& count = m.index<KeyCount>();
  const KeyMirror& mirror = m.index<KeyMirror>();
  m[U"b"] = U"2";
  m.erase(U"a");
  m[U"c"] = U"3";
  EXPECT_EQ(&m.index<KeyCount>(), &count);
  EXPECT_EQ(&m.index<KeyMirror>(), &mirror);
  EXPECT_EQ(m.index<KeyCount>().n, 2u);
  EXPECT_EQ(m.index<KeyMirror>().keys, keys_of(m));
}

TEST(IndexedMap, CopiesBuildTheirOwnIndexesAndResetsDropThem) {
  IndexedMap<Text, Text> m{{U"a", U"1"}};
  m.index<KeyMirror>();
  IndexedMap<Text, Text> copy = m;
  copy[U"b"] = U"2";  // the copy's index is built on its first use
  EXPECT_EQ(copy.index<KeyMirror>().keys, keys_of(copy));
  EXPECT_EQ(m.index<KeyMirror>().keys, keys_of(m));
  IndexedMap<Text, Text> moved = std::move(copy);
  moved[U"c"] = U"3";
  EXPECT_EQ(moved.index<KeyMirror>().keys, keys_of(moved));
  m = {{U"z", U"9"}};
  EXPECT_EQ(m.index<KeyMirror>().keys, keys_of(m));
  m.clear();
  EXPECT_TRUE(m.index<KeyMirror>().keys.empty());
  // The map order is the insertion order, as the stored JSON keeps it.
  IndexedMap<Text, Text> o;
  for (const char32_t* k : {U"q", U"b", U"m"}) o[k] = k;
  std::vector<Text> order;
  for (const auto& [k, v] : o) order.push_back(k);
  EXPECT_EQ(order, (std::vector<Text>{U"q", U"b", U"m"}));
}

TEST(NamePartList, KeepsFirstConfirmedOrderWithoutRepeatsAndItsIndexExact) {
  NamePartList l{U"Anna", U"Berg", U"Anna"};
  EXPECT_EQ(l, (std::vector<Text>{U"Anna", U"Berg"}));
  const KeyMirror& idx = l.index<KeyMirror>();
  EXPECT_FALSE(l.push_back(U"Berg"));
  EXPECT_TRUE(l.push_back(U"Cora"));
  EXPECT_TRUE(l.contains(U"Cora"));
  EXPECT_EQ(l.erase_if([](const Text& p) { return p.front() == U'A'; }), 1u);
  EXPECT_TRUE(l.erase(U"Berg"));
  EXPECT_FALSE(l.erase(U"Berg"));
  EXPECT_EQ(l, (std::vector<Text>{U"Cora"}));
  EXPECT_EQ(l.index<KeyMirror>().keys, (std::vector<Text>{U"Cora"}));
  EXPECT_EQ(&l.index<KeyMirror>(), &idx);
  // Parts added after the last read and removed again (one by erase, one by
  // erase_if among known ones) never reach the index.
  for (const char32_t* p : {U"Dora", U"Emil", U"Fritz", U"Gerd"}) l.push_back(p);
  EXPECT_TRUE(l.erase(U"Emil"));
  EXPECT_EQ(l.erase_if([](const Text& p) { return p == U"Cora" || p == U"Gerd"; }), 2u);
  EXPECT_EQ(l.index<KeyMirror>().keys, (std::vector<Text>{U"Dora", U"Fritz"}));
  l = std::vector<Text>{U"Dora", U"Dora", U"Emil"};
  EXPECT_EQ(l.index<KeyMirror>().keys, (std::vector<Text>{U"Dora", U"Emil"}));
  EXPECT_FALSE(l.contains(U"Cora"));
}

}  // namespace
}  // namespace kestravane::session
