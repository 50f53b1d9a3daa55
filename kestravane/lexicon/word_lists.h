// Loading of the lexicon's word lists from kestravane/lexicon/data/.
//
// Every list is a data file with one entry a line ('#' starts a comment
// line); entries are trimmed and NFC-normalised by the core loader. A list
// is read once, on first use, into a function-local static: C++ guarantees
// that this first initialisation is thread-safe, and afterwards the sets are
// immutable and may be read from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kestravane::lexicon {

using WordSet = std::unordered_set<std::u32string>;
using WordList = std::vector<std::u32string>;

// The entries of kestravane/lexicon/data/<name>, in file order (repeats kept).
// Throws core::FileError when the file is missing.
WordList load_list(std::string_view name);

// The entries as a set (repeats collapse).
WordSet load_set(std::string_view name);

// A set from literal UTF-32 words (the small tables written in code).
WordSet make_set(std::initializer_list<std::u32string_view> words);

// A bit filter over a word set, for the sets asked about on every token:
// "no" means the word is certainly not in the set, "yes" that it may be.
// It answers from 8 KB that stay in the core's cache, where a look-up in the
// set follows two or three pointers to places far apart in memory, and most
// words asked about are in no list. Built once from a finished set;
// read-only afterwards, so any thread may read it.
class WordFilter {
 public:
  explicit WordFilter(const WordSet& words);
  bool may_contain(std::u32string_view word) const {
    const std::size_t h = std::hash<std::u32string_view>()(word);
    return (bits_[(h >> 6) % kWords] >> (h & 63)) & 1;
  }

 private:
  static constexpr std::size_t kWords = 1024;  // 65,536 bits
  std::array<std::uint64_t, kWords> bits_{};
};

// The word is in `set`, asked through its filter first.
inline bool contains(const WordSet& set, const WordFilter& filter, const std::u32string& word) {
  return filter.may_contain(word) && set.count(word) != 0;
}

// A word set frozen into flat memory, for the lists asked about on every
// token: the same answers as the set it was built from, but a look-up first
// asks whether any entry begins with the word's letter and has its length,
// then hashes the word once (a hash made for short words), asks a bit filter
// of 8 KB (most words are in no list), and then reads one slot of an open-addressing table and compares
// one entry in a single block of text, where the node-based set hashed the
// word again, divided by its bucket count and followed two or three pointers
// to places far apart in memory. Looked up by view: nothing is copied.
// Built once from a finished set; read-only afterwards, so any thread may
// read it.
class WordIndex {
 public:
  explicit WordIndex(const WordSet& words);
  bool contains(std::u32string_view word) const;
  std::size_t size() const { return size_; }

 private:
  static constexpr std::size_t kFilterWords = 1024;  // 65,536 bits
  // For each first character below U+0100, a bit per length of the entries
  // that begin with it (bit 63 for 63 and more): most words asked about are
  // ruled out by their first letter and length before they are hashed.
  std::array<std::uint64_t, 256> shapes_{};
  std::array<std::uint64_t, kFilterWords> bits_{};
  std::u32string block_;               // the entries one after another
  std::vector<std::uint64_t> slots_;   // 0 = free, else tag << 48 | length << 32 | offset
  std::uint64_t mask_ = 0;
  std::size_t size_ = 0;
  bool has_empty_ = false;
};

}  // namespace kestravane::lexicon
