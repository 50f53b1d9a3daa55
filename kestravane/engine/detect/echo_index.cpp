#include "kestravane/engine/detect/echo_index.h"

#include <algorithm>
#include <optional>

#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;

// Separates the runs of a key; never part of a run.
constexpr char32_t kRunSeparator = U'\x1F';

struct Run {
  std::size_t start;
  std::size_t end;
};

// The runs of word characters of a text, in order.
std::vector<Run> runs_of(std::u32string_view text) {
  std::vector<Run> out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!core::is_word_char(text[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && core::is_word_char(text[j])) ++j;
    out.push_back({i, j});
    i = j;
  }
  return out;
}

// The key of a value: its runs, folded, in order; none (offered for every
// text) when its pattern has no word guards or it has no run.
std::optional<Text> key_of(std::u32string_view value) {
  if (lexicon::is_non_latin(value)) return std::nullopt;
  const auto runs = runs_of(value);
  if (runs.empty()) return std::nullopt;
  Text key;
  for (const Run& r : runs) {
    if (!key.empty()) key += kRunSeparator;
    key += EchoIndex::fold(value.substr(r.start, r.end - r.start));
  }
  return key;
}

std::size_t run_count(const Text& key) { return 1 + static_cast<std::size_t>(std::count(key.begin(), key.end(), kRunSeparator)); }

// The first run of a key of several runs.
Text first_run(const Text& key) { return key.substr(0, key.find(kRunSeparator)); }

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
  by_seq_.emplace(seq, value);
  if (const auto key = key_of(value)) {
    by_runs_[*key].push_back(seq);
    const std::size_t count = run_count(*key);
    ++run_counts_[count];
    if (count > 1) ++first_runs_[first_run(*key)];
  } else {
    always_.push_back(seq);
  }
}

void EchoIndex::removed(const Text& value) {
  auto it = seq_of_.find(value);
  if (it == seq_of_.end()) return;
  const std::uint64_t seq = it->second;
  seq_of_.erase(it);
  by_seq_.erase(seq);
  const auto key = key_of(value);
  if (!key) {
    erase_seq(always_, seq);
    return;
  }
  if (auto r = by_runs_.find(*key); r != by_runs_.end()) {
    erase_seq(r->second, seq);
    if (r->second.empty()) by_runs_.erase(r);
  }
  const std::size_t count = run_count(*key);
  auto n = run_counts_.find(count);
  if (n != run_counts_.end() && --n->second == 0) run_counts_.erase(n);
  if (count > 1) {
    auto f = first_runs_.find(first_run(*key));
    if (f != first_runs_.end() && --f->second == 0) first_runs_.erase(f);
  }
}

std::vector<Text> EchoIndex::candidates(std::u32string_view text, bool genitive) const {
  std::vector<std::uint64_t> seqs(always_.begin(), always_.end());
  if (!by_runs_.empty()) {
    // The text's runs, folded, and (with `genitive`) each without a last "s".
    const auto runs = runs_of(text);
    std::vector<Text> folded, plain;
    folded.reserve(runs.size());
    for (const Run& r : runs) {
      const std::u32string_view run = text.substr(r.start, r.end - r.start);
      folded.push_back(fold(run));
      const char32_t end = run.back();
      const bool s_end = genitive && run.size() > 1 &&
                         (end < 0x80 ? (end == U's' || end == U'S') : core::casefold(run.substr(run.size() - 1)) == U"s");
      plain.push_back(s_end ? fold(run.substr(0, run.size() - 1)) : Text());
    }
    auto take = [&](const Text& key) {
      auto it = by_runs_.find(key);
      if (it != by_runs_.end()) seqs.insert(seqs.end(), it->second.begin(), it->second.end());
    };
    // A value found stands as consecutive whole runs of the text, equal to
    // its own runs (the last one may carry the genitive "s"). A stretch of
    // several runs is only put together where its first run begins a key.
    Text key;
    for (const auto& [count, values] : run_counts_) {
      if (count > folded.size()) break;
      if (count == 1) {
        for (std::size_t i = 0; i < folded.size(); ++i) {
          take(folded[i]);
          if (!plain[i].empty()) take(plain[i]);
        }
        continue;
      }
      for (std::size_t i = 0; i + count <= folded.size(); ++i) {
        if (!first_runs_.count(folded[i])) continue;
        key.clear();
        for (std::size_t k = i; k + 1 < i + count; ++k) {
          key += folded[k];
          key += kRunSeparator;
        }
        const std::size_t last = i + count - 1;
        take(key + folded[last]);
        if (!plain[last].empty()) take(key + plain[last]);
      }
    }
  }
  std::sort(seqs.begin(), seqs.end());
  seqs.erase(std::unique(seqs.begin(), seqs.end()), seqs.end());
  std::vector<Text> out;
  out.reserve(seqs.size());
  for (const std::uint64_t s : seqs) out.push_back(by_seq_.at(s));
  return out;
}

}  // namespace kestravane::engine
