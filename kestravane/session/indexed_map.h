// IndexedMap: an insertion-ordered map that keeps derived indexes up to date.
//
// A case session holds tens of thousands of pairs, and every anonymisation
// call asks questions of all of them (which known values stand in this
// text, does a new surrogate overlap a real value). Walking every pair for
// each question would make a call's cost grow with the case. Instead, an
// index over the keys is built once, on its first use, and from then on is
// kept exact however the map is changed (the map offers no way to change a
// key in place).
//
// An index learns of new keys when it is next read, not when they are
// written: a key that is added comes last in the map's order, so each index
// only remembers how many of the map's leading keys it has been told of,
// and `index<T>()` tells it of the keys after those first. A call writes
// far more values than some indexes are asked about afterwards (a fresh
// session's last values, an index read only early in a call), and keys that
// are added and removed again before the next read never reach it. A
// removed key is told at once, to the indexes that know it. The keys reach
// an index in map order either way. So a reference to an index is only
// current until the next write: read it through `index<T>()` after writing.
//
// Indexes are attached by type (`index<T>()`), each at most once. A move
// takes them along; a copy starts without them, and assigning or clearing
// the map drops them: they are built again on their next use, so copies
// that are never searched (a result's snapshot of the session) stay cheap.
//
// Thread-safety: none, as the session it belongs to. `index<T>()` builds on
// first use and catches up on later writes, so even const use must stay on
// one thread at a time.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include <boost/container/deque.hpp>
#include <tsl/ordered_map.h>

namespace kestravane::session {

// The insertion-ordered maps of a session. Their pairs lie in a deque, as
// in tsl::ordered_map's default: a reference to a pair stays valid while
// others are added. Boost's deque allocates nothing while it is empty (the
// standard one allocates on construction and again on every move), and a
// session holds over a dozen maps, most of them empty or small in a call.
template <class K, class V>
using OrderedMap = tsl::ordered_map<K, V, std::hash<K>, std::equal_to<K>, std::allocator<std::pair<K, V>>,
                                    boost::container::deque<std::pair<K, V>, std::allocator<std::pair<K, V>>>>;

// What an index attached to an IndexedMap (or a NamePartList) is told. Keys
// are added in the container's order (each after those before it); a key
// is removed only after it was added.
template <class K>
class KeyIndex {
 public:
  virtual ~KeyIndex() = default;
  virtual void added(const K& key) = 0;
  virtual void removed(const K& key) = 0;
};

// Holds the indexes of one container: moved with it, not copied. Each index
// knows the container's first `told` keys (see the file comment).
template <class K>
class KeyIndexes {
 public:
  KeyIndexes() = default;
  KeyIndexes(const KeyIndexes&) {}
  KeyIndexes(KeyIndexes&& o) noexcept : list_(std::move(o.list_)) { o.list_.clear(); }
  KeyIndexes& operator=(const KeyIndexes& o) {
    if (this != &o) list_.clear();
    return *this;
  }
  KeyIndexes& operator=(KeyIndexes&& o) noexcept {
    list_ = std::move(o.list_);
    o.list_.clear();
    return *this;
  }

  // The key that stood at `pos` of the container has left it: the indexes
  // told of it forget it, and the keys they know move up by one.
  void removed(const K& key, std::size_t pos) {
    for (Attached& a : list_)
      if (pos < a.told) {
        a.index->removed(key);
        --a.told;
      }
  }
  void clear() { list_.clear(); }

  // The attached index of type T, told of the container's keys up to
  // `size` (`key_at(i)` is the container's i-th key), or one made by
  // `make` from the whole container and attached. Indexes are found by the
  // address of a tag of their exact type, which costs a comparison where a
  // dynamic_cast would walk the type info.
  template <class T, class KeyAt, class Make>
  T& get(std::size_t size, KeyAt&& key_at, Make&& make) const {
    for (Attached& a : list_)
      if (a.tag == &type_tag<T>) {
        for (; a.told < size; ++a.told) a.index->added(key_at(a.told));
        return static_cast<T&>(*a.index);
      }
    std::unique_ptr<T> made = make();
    T& ref = *made;
    if (list_.empty()) list_.reserve(4);  // a container carries a few kinds of index
    list_.push_back(Attached{&type_tag<T>, std::move(made), size});
    return ref;
  }

 private:
  template <class T>
  static constexpr char type_tag = 0;
  struct Attached {
    const void* tag;
    std::unique_ptr<KeyIndex<K>> index;
    std::size_t told;  // the container's leading keys the index was told of
  };
  mutable std::vector<Attached> list_;
};

template <class K, class V>
class IndexedMap {
 public:
  using Map = OrderedMap<K, V>;
  using key_type = typename Map::key_type;
  using mapped_type = typename Map::mapped_type;
  using value_type = typename Map::value_type;
  using size_type = typename Map::size_type;
  using iterator = typename Map::iterator;
  using const_iterator = typename Map::const_iterator;

  IndexedMap() = default;
  IndexedMap(std::initializer_list<value_type> init) : map_(init) {}
  IndexedMap(const IndexedMap&) = default;
  IndexedMap(IndexedMap&& o) noexcept : map_(std::move(o.map_)), indexes_(std::move(o.indexes_)) { o.map_.clear(); }
  IndexedMap& operator=(const IndexedMap&) = default;
  IndexedMap& operator=(IndexedMap&& o) noexcept {
    map_ = std::move(o.map_);
    indexes_ = std::move(o.indexes_);
    o.map_.clear();
    return *this;
  }
  IndexedMap& operator=(std::initializer_list<value_type> init) {
    map_ = init;
    indexes_.clear();
    return *this;
  }

  // ---- reading (as tsl::ordered_map) ----
  const_iterator begin() const { return map_.begin(); }
  const_iterator end() const { return map_.end(); }
  const_iterator cbegin() const { return map_.cbegin(); }
  const_iterator cend() const { return map_.cend(); }
  // Mutable iterators change values only (it.value()); keys cannot change.
  iterator begin() { return map_.begin(); }
  iterator end() { return map_.end(); }
  size_type size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }
  size_type count(const K& key) const { return map_.count(key); }
  bool contains(const K& key) const { return map_.count(key) != 0; }
  const_iterator find(const K& key) const { return map_.find(key); }
  iterator find(const K& key) { return map_.find(key); }
  const V& at(const K& key) const { return map_.at(key); }
  V& at(const K& key) { return map_.at(key); }
  const Map& map() const { return map_; }
  operator const Map&() const { return map_; }  // NOLINT: read-only view for existing readers

  // ---- writing ----
  // A new key comes last; the indexes learn of it when next read.
  V& operator[](const K& key) { return map_.try_emplace(key).first.value(); }
  template <class M>
  std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
    return map_.insert_or_assign(key, std::forward<M>(value));
  }
  std::pair<iterator, bool> insert(const value_type& v) { return map_.insert(v); }
  template <class... Args>
  std::pair<iterator, bool> emplace(Args&&... args) {
    return map_.emplace(std::forward<Args>(args)...);
  }
  size_type erase(const K& key) {
    const auto it = map_.find(key);
    if (it == map_.end()) return 0;
    erase(const_iterator(it));
    return 1;
  }
  iterator erase(const_iterator pos) {
    // Told while the key still stands in the map: no copy of it is needed.
    indexes_.removed(pos->first, static_cast<std::size_t>(pos - map_.cbegin()));
    return map_.erase(pos);
  }
  iterator erase(iterator pos) { return erase(const_iterator(pos)); }
  void clear() {
    map_.clear();
    indexes_.clear();
  }

  bool operator==(const IndexedMap& o) const { return map_ == o.map_; }
  bool operator==(const Map& o) const { return map_ == o; }

  // The index of type T over this map's keys, built from the keys (in map
  // order) on first use (T is constructed from the map), and told of the
  // keys added since its last read.
  template <class T>
  T& index() const {
    return indexes_.template get<T>(
        map_.size(), [this](std::size_t i) -> const K& { return map_.values_container()[i].first; },
        [this] { return std::make_unique<T>(*this); });
  }

 private:
  Map map_;
  KeyIndexes<K> indexes_;
};

}  // namespace kestravane::session
