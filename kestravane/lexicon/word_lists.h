// Loading of the lexicon's word lists from kestravane/lexicon/data/.
//
// Every list is a data file with one entry a line ('#' starts a comment
// line); entries are trimmed and NFC-normalised by the core loader. A list
// is read once, on first use, into a function-local static: C++ guarantees
// that this first initialisation is thread-safe, and afterwards the sets are
// immutable and may be read from any thread.
#pragma once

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

}  // namespace kestravane::lexicon
