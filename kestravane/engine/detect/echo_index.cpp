#include "kestravane/engine/detect/echo_index.h"

#include <algorithm>
#include <unordered_set>

#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;

// The runs of word characters of the value, folded, when its pattern has
// word guards (see the file comment of the header); none otherwise.
std::vector<Text> folded_runs(std::u32string_view value) {
  std::vector<Text> out;
  if (lexicon::is_non_latin(value)) return out;
  std::size_t i = 0;
  while (i < value.size()) {
    if (!core::is_word_char(value[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < value.size() && core::is_word_char(value[j])) ++j;
    out.push_back(EchoIndex::fold(value.substr(i, j - i)));
    i = j;
  }
  return out;
}

// The run a value is listed under: its longest (the first of equal
// length), which sets it apart best ("RE-2023-000417" under "000417").
const Text& key_run(const std::vector<Text>& runs) {
  std::size_t best = 0;
  for (std::size_t k = 1; k < runs.size(); ++k)
    if (runs[k].size() > runs[best].size()) best = k;
  return runs[best];
}

void erase_seq(std::vector<std::uint64_t>& v, std::uint64_t seq) {
  auto it = std::find(v.begin(), v.end(), seq);
  if (it != v.end()) v.erase(it);
}

}  // namespace

EchoIndex::EchoIndex(const session::IndexedMap<Text, Text>& map) {
  for (const auto& [key, value] : map) added(key);
}

EchoIndex::EchoIndex(const session::NamePartList& parts) {
  for (const auto& p : parts) added(p);
}

Text EchoIndex::fold(std::u32string_view run) { return lexicon::fold_key(run); }

void EchoIndex::added(const Text& value) {
  if (seq_of_.count(value)) return;
  const std::uint64_t seq = next_seq_++;
  seq_of_.emplace(value, seq);
  std::vector<Text> runs = folded_runs(value);
  if (runs.empty()) always_.push_back(seq);
  else by_run_[key_run(runs)].push_back(seq);
  by_seq_.emplace(seq, Entry{value, std::move(runs)});
}

void EchoIndex::removed(const Text& value) {
  auto it = seq_of_.find(value);
  if (it == seq_of_.end()) return;
  const std::uint64_t seq = it->second;
  seq_of_.erase(it);
  auto entry = by_seq_.find(seq);
  if (entry == by_seq_.end()) return;
  const std::vector<Text>& runs = entry->second.runs;
  if (runs.empty()) {
    erase_seq(always_, seq);
  } else if (auto r = by_run_.find(key_run(runs)); r != by_run_.end()) {
    erase_seq(r->second, seq);
    if (r->second.empty()) by_run_.erase(r);
  }
  by_seq_.erase(entry);
}

std::vector<Text> EchoIndex::candidates(std::u32string_view text, bool genitive) const {
  std::vector<std::uint64_t> seqs(always_.begin(), always_.end());
  if (!by_run_.empty()) {
    // The text's runs, folded; with `genitive` also without a last "s".
    std::unordered_set<Text> runs;
    std::size_t i = 0;
    while (i < text.size()) {
      if (!core::is_word_char(text[i])) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < text.size() && core::is_word_char(text[j])) ++j;
      const std::u32string_view run = text.substr(i, j - i);
      runs.insert(fold(run));
      if (genitive && run.size() > 1 && core::casefold(run.substr(run.size() - 1)) == U"s")
        runs.insert(fold(run.substr(0, run.size() - 1)));
      i = j;
    }
    // Every run of a value found stands whole in the text.
    for (const Text& run : runs) {
      auto it = by_run_.find(run);
      if (it == by_run_.end()) continue;
      for (const std::uint64_t seq : it->second) {
        const auto& value_runs = by_seq_.at(seq).runs;
        if (std::all_of(value_runs.begin(), value_runs.end(), [&](const Text& r) { return runs.count(r) > 0; }))
          seqs.push_back(seq);
      }
    }
  }
  std::sort(seqs.begin(), seqs.end());
  seqs.erase(std::unique(seqs.begin(), seqs.end()), seqs.end());
  std::vector<Text> out;
  out.reserve(seqs.size());
  for (const std::uint64_t s : seqs) out.push_back(by_seq_.at(s).value);
  return out;
}

}  // namespace kestravane::engine
