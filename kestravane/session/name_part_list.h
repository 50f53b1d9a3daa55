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
#include <unordered_set>
#include <vector>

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

  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  size_type size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const std::u32string& operator[](size_type i) const { return items_[i]; }
  const std::vector<std::u32string>& items() const { return items_; }
  operator const std::vector<std::u32string>&() const { return items_; }  // NOLINT: read-only view
  bool contains(const std::u32string& part) const { return set_.count(part) != 0; }

  // Appends the part unless it is there already; true when appended. The
  // indexes learn of it when next read (see indexed_map.h).
  bool push_back(const std::u32string& part) {
    if (!set_.insert(part).second) return false;
    items_.push_back(part);
    return true;
  }
  // Removes the part; true when it was there.
  bool erase(const std::u32string& part) {
    if (!set_.erase(part)) return false;
    for (auto it = items_.begin(); it != items_.end(); ++it)
      if (*it == part) {
        indexes_.removed(*it, static_cast<size_type>(it - items_.begin()));
        items_.erase(it);
        break;
      }
    return true;
  }
  // Removes every part the predicate holds for; returns how many.
  template <class Pred>
  size_type erase_if(Pred pred) {
    size_type n = 0;
    for (auto it = items_.begin(); it != items_.end();) {
      if (!pred(*it)) {
        ++it;
        continue;
      }
      set_.erase(*it);
      indexes_.removed(*it, static_cast<size_type>(it - items_.begin()));
      it = items_.erase(it);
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
    items_.clear();
    set_.clear();
    indexes_.clear();
  }

  bool operator==(const NamePartList& o) const { return items_ == o.items_; }
  bool operator==(const std::vector<std::u32string>& o) const { return items_ == o; }

  // The index of type T over the parts (see IndexedMap::index).
  template <class T>
  T& index() const {
    return indexes_.template get<T>(
        items_.size(), [this](size_type i) -> const std::u32string& { return items_[i]; },
        [this] { return std::make_unique<T>(*this); });
  }

 private:
  std::vector<std::u32string> items_;
  std::unordered_set<std::u32string> set_;
  KeyIndexes<std::u32string> indexes_;
};

}  // namespace kestravane::session
