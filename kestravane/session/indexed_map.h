// IndexedMap: an insertion-ordered map that keeps derived indexes up to date.
//
// A case session holds tens of thousands of pairs, and every anonymisation
// call asks questions of all of them (which known values stand in this
// text, does a new surrogate overlap a real value). Walking every pair for
// each question would make a call's cost grow with the case. Instead, an
// index over the keys is built once, on its first use, and from then on is
// told of every key that is added or removed, so it stays exact however the
// map is changed (the map offers no way to change a key in place).
//
// Indexes are attached by type (`index<T>()`), each at most once. A move
// takes them along; a copy starts without them, and assigning or clearing
// the map drops them: they are built again on their next use, so copies
// that are never searched (a result's snapshot of the session) stay cheap.
//
// Thread-safety: none, as the session it belongs to. `index<T>()` builds on
// first use, so even const use must stay on one thread at a time.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include <tsl/ordered_map.h>

namespace kestravane::session {

template <class K, class V>
using OrderedMap = tsl::ordered_map<K, V>;

// What an index attached to an IndexedMap (or a NamePartList) is told. A
// key that is added comes last in the map's order.
template <class K>
class KeyIndex {
 public:
  virtual ~KeyIndex() = default;
  virtual void added(const K& key) = 0;
  virtual void removed(const K& key) = 0;
};

// Holds the indexes of one container: moved with it, not copied.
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

  void added(const K& key) {
    for (auto& [tag, i] : list_) i->added(key);
  }
  void removed(const K& key) {
    for (auto& [tag, i] : list_) i->removed(key);
  }
  void clear() { list_.clear(); }

  // The attached index of type T, or one made by `make` and attached.
  // Indexes are found by the address of a tag of their exact type, which
  // costs a comparison where a dynamic_cast would walk the type info.
  template <class T, class Make>
  T& get(Make&& make) const {
    for (const auto& [tag, i] : list_)
      if (tag == &type_tag<T>) return static_cast<T&>(*i);
    std::unique_ptr<T> made = make();
    T& ref = *made;
    list_.emplace_back(&type_tag<T>, std::move(made));
    return ref;
  }

 private:
  template <class T>
  static constexpr char type_tag = 0;
  mutable std::vector<std::pair<const void*, std::unique_ptr<KeyIndex<K>>>> list_;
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
  V& operator[](const K& key) {
    auto ins = map_.try_emplace(key);
    if (ins.second) indexes_.added(key);
    return ins.first.value();
  }
  template <class M>
  std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
    auto r = map_.insert_or_assign(key, std::forward<M>(value));
    if (r.second) indexes_.added(key);
    return r;
  }
  std::pair<iterator, bool> insert(const value_type& v) {
    auto r = map_.insert(v);
    if (r.second) indexes_.added(v.first);
    return r;
  }
  template <class... Args>
  std::pair<iterator, bool> emplace(Args&&... args) {
    auto r = map_.emplace(std::forward<Args>(args)...);
    if (r.second) indexes_.added(r.first->first);
    return r;
  }
  size_type erase(const K& key) {
    const size_type n = map_.erase(key);
    if (n) indexes_.removed(key);
    return n;
  }
  iterator erase(const_iterator pos) {
    const K key = pos->first;
    auto next = map_.erase(pos);
    indexes_.removed(key);
    return next;
  }
  iterator erase(iterator pos) { return erase(const_iterator(pos)); }
  void clear() {
    map_.clear();
    indexes_.clear();
  }

  bool operator==(const IndexedMap& o) const { return map_ == o.map_; }
  bool operator==(const Map& o) const { return map_ == o; }

  // The index of type T over this map's keys, built from the keys (in map
  // order) on first use: T is constructed from the map.
  template <class T>
  T& index() const {
    return indexes_.template get<T>([this] { return std::make_unique<T>(*this); });
  }

 private:
  Map map_;
  KeyIndexes<K> indexes_;
};

}  // namespace kestravane::session
