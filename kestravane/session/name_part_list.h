// NamePartList: the confirmed name parts of a case, in the order they were
// first confirmed, without repeats.
//
// The anonymisation call asks of every word it looks at whether it is a
// confirmed part, and echoes all of them through every text; a case may
// hold thousands. The list answers membership at once and keeps attached
// indexes (see indexed_map.h) up to date as parts are added or removed:
// an index learns of new parts when it is next read.
// Elements cannot be changed in place.
//
// Thread-safety: none, as the session it belongs to.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include <tsl/ordered_set.h>

#include "kestravane/session/indexed_map.h"

namespace kestravane::session {

class NamePartList {
 public:
  using value_type = std::u32string;
  using const_iterator = std::vector<std::u32string>::const_iterator;
  using iterator = const_iterator;
  using size_type = std::size_t;

  NamePartList() = default;
  NamePartList(std::initializer_list<std::u32string> parts) { assign(parts.begin(), parts.end()); }
  NamePartList& operator=(std::initializer_list<std::u32string> parts) {
    assign(parts.begin(), parts.end());
    return *this;
  }
  NamePartList& operator=(const std::vector<std::u32string>& parts) {
    assign(parts.begin(), parts.end());
    return *this;
  }

  const_iterator begin() const { return items().begin(); }
  const_iterator end() const { return items().end(); }
  size_type size() const { return parts_.size(); }
  bool empty() const { return parts_.empty(); }
  const std::u32string& operator[](size_type i) const { return items()[i]; }
  const std::vector<std::u32string>& items() const { return parts_.values_container(); }
  operator const std::vector<std::u32string>&() const { return items(); }  // NOLINT: read-only view
  bool contains(const std::u32string& part) const { return parts_.count(part) != 0; }

  // Appends the part unless it is there already; true when appended. The
  // indexes learn of it when next read (see indexed_map.h).
  bool push_back(const std::u32string& part) { return parts_.insert(part).second; }
  // Removes the part; true when it was there.
  bool erase(const std::u32string& part) {
    const auto it = parts_.find(part);
    if (it == parts_.end()) return false;
    erase_at(it);
    return true;
  }
  // Removes every part the predicate holds for; returns how many.
  template <class Pred>
  size_type erase_if(Pred pred) {
    size_type n = 0;
    for (auto it = parts_.cbegin(); it != parts_.cend();) {
      if (!pred(*it)) {
        ++it;
        continue;
      }
      it = erase_at(it);
      ++n;
    }
    return n;
  }
  // Replaces the content; repeated parts are kept once, at their first place.
  template <class It>
  void assign(It first, It last) {
    clear();
    for (; first != last; ++first) push_back(*first);
  }
  void clear() {
    parts_.clear();
    indexes_.clear();
  }

  bool operator==(const NamePartList& o) const { return items() == o.items(); }
  bool operator==(const std::vector<std::u32string>& o) const { return items() == o; }

  // The index of type T over the parts (see IndexedMap::index).
  template <class T>
  T& index() const {
    return indexes_.template get<T>(
        parts_.size(), [this](size_type i) -> const std::u32string& { return items()[i]; },
        [this] { return std::make_unique<T>(*this); });
  }

 private:
  // The parts in order and their membership in one table (its values lie
  // in one vector): a copy of the list copies each part once.
  using Parts = tsl::ordered_set<std::u32string, std::hash<std::u32string>, std::equal_to<std::u32string>,
                                 std::allocator<std::u32string>, std::vector<std::u32string>>;
  // Tells the indexes while the part still stands, then removes it (the
  // later parts move up, in order).
  Parts::const_iterator erase_at(Parts::const_iterator it) {
    indexes_.removed(*it, static_cast<size_type>(it - parts_.cbegin()));
    return parts_.erase(it);
  }

  Parts parts_;
  KeyIndexes<std::u32string> indexes_;
};

}  // namespace kestravane::session
