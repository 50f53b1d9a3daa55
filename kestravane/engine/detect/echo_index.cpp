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

// core::is_word_char, with ASCII decided inline (a text is mostly ASCII).
bool word_char(char32_t c) {
  if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_';
  return core::is_word_char(c);
}

// The runs of word characters of a text, in order.
std::vector<Run> runs_of(std::u32string_view text) {
  std::vector<Run> out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!word_char(text[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && word_char(text[j])) ++j;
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

template <class Seqs>
void erase_seq(Seqs& v, std::uint64_t seq) {
  auto it = std::find(v.begin(), v.end(), seq);
  if (it != v.end()) v.erase(it);
}

}  // namespace

std::size_t EchoIndex::RunFilter::slot(std::u32string_view run) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (const char32_t c : run) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return static_cast<std::size_t>((h ^ (h >> 29)) % kSlots);
}

void EchoIndex::RunFilter::add(std::u32string_view run) {
  std::uint16_t& n = counts_[slot(run)];
  if (n != UINT16_MAX) ++n;
}

void EchoIndex::RunFilter::remove(std::u32string_view run) {
  std::uint16_t& n = counts_[slot(run)];
  if (n != UINT16_MAX && n != 0) --n;
}

EchoIndex::EchoIndex(const session::IndexedMap<Text, Text>& map) {
  for (const auto& [key, value] : map) added(key);
}

EchoIndex::EchoIndex(const session::NamePartList& parts) {
  for (const auto& p : parts) added(p);
}

Text EchoIndex::fold(std::u32string_view run) { return lexicon::fold_key(run); }

void EchoIndex::added(const Text& value) {
  const auto [at, fresh] = seq_of_.try_emplace(value, next_seq_);
  if (!fresh) return;
  const std::uint64_t seq = next_seq_++;
  by_seq_.push_back(&at->first);
  if (const auto key = key_of(value)) {
    const std::size_t count = run_count(*key);
    auto& values = by_runs_[*key];
    if (values.empty() && count == 1) filter_.add(*key);
    values.push_back(seq);
    ++run_counts_[count];
    if (count > 1) {
      const Text first = first_run(*key);
      if (first_runs_[first]++ == 0) filter_.add(first);
    }
  } else {
    always_.push_back(seq);
  }
}

void EchoIndex::removed(const Text& value) {
  auto it = seq_of_.find(value);
  if (it == seq_of_.end()) return;
  const std::uint64_t seq = it->second;
  by_seq_[seq] = nullptr;
  seq_of_.erase(it);
  const auto key = key_of(value);
  if (!key) {
    erase_seq(always_, seq);
    return;
  }
  const std::size_t count = run_count(*key);
  if (auto r = by_runs_.find(*key); r != by_runs_.end()) {
    erase_seq(r->second, seq);
    if (r->second.empty()) {
      by_runs_.erase(r);
      if (count == 1) filter_.remove(*key);
    }
  }
  auto n = run_counts_.find(count);
  if (n != run_counts_.end() && --n->second == 0) run_counts_.erase(n);
  if (count > 1) {
    const Text first = first_run(*key);
    auto f = first_runs_.find(first);
    if (f != first_runs_.end() && --f->second == 0) {
      first_runs_.erase(f);
      filter_.remove(first);
    }
  }
}

std::vector<Text> EchoIndex::candidates(std::u32string_view text, bool genitive) const {
  std::vector<std::uint64_t> seqs(always_.begin(), always_.end());
  if (!by_runs_.empty()) {
    // The text's runs, folded into one buffer (and, with `genitive`, each
    // without a last "s"). Most runs of a text begin no key: the run filter
    // rules them out before any look-up.
    const auto runs = runs_of(text);
    Text buffer, scratch;
    std::vector<Run> folded, plain;  // spans in `buffer`; plain is empty without the "s"
    std::vector<char> starts;        // the run is the first run of a key of several runs
    folded.reserve(runs.size());
    plain.reserve(runs.size());
    starts.reserve(runs.size());
    auto append = [&](std::u32string_view run) {
      lexicon::fold_key_into(run, scratch);
      const Run at{buffer.size(), buffer.size() + scratch.size()};
      buffer += scratch;
      return at;
    };
    for (const Run& r : runs) {
      const std::u32string_view run = text.substr(r.start, r.end - r.start);
      folded.push_back(append(run));
      const char32_t end = run.back();
      const bool s_end = genitive && run.size() > 1 &&
                         (end < 0x80 ? (end == U's' || end == U'S') : core::casefold(run.substr(run.size() - 1)) == U"s");
      plain.push_back(s_end ? append(run.substr(0, run.size() - 1)) : Run{0, 0});
    }
    auto view = [&](const Run& r) { return std::u32string_view(buffer).substr(r.start, r.end - r.start); };
    auto take = [&](std::u32string_view key) {
      auto it = by_runs_.find(key);
      if (it != by_runs_.end()) seqs.insert(seqs.end(), it->second.begin(), it->second.end());
    };
    const bool longer_keys = !first_runs_.empty();
    for (std::size_t i = 0; i < folded.size(); ++i) {
      const std::u32string_view run = view(folded[i]);
      const bool may_start = filter_.may_hold(run);
      starts.push_back(may_start && longer_keys && first_runs_.find(run) != first_runs_.end());
      // A value of one run stands as one whole run of the text (which may
      // carry the genitive "s").
      if (may_start) take(run);
      if (plain[i].end != plain[i].start && filter_.may_hold(view(plain[i]))) take(view(plain[i]));
    }
    // A value of several runs stands as consecutive whole runs of the text,
    // equal to its own runs (the last one may carry the genitive "s"). A
    // stretch is only put together where its first run begins a key.
    Text key;
    for (const auto& [count, values] : run_counts_) {
      if (count > folded.size()) break;
      if (count == 1) continue;
      for (std::size_t i = 0; i + count <= folded.size(); ++i) {
        if (!starts[i]) continue;
        key.clear();
        for (std::size_t k = i; k + 1 < i + count; ++k) {
          key += view(folded[k]);
          key += kRunSeparator;
        }
        const std::size_t last = i + count - 1;
        const std::size_t stem = key.size();
        key += view(folded[last]);
        take(key);
        if (plain[last].end != plain[last].start) {
          key.resize(stem);
          key += view(plain[last]);
          take(key);
        }
      }
    }
  }
  std::sort(seqs.begin(), seqs.end());
  seqs.erase(std::unique(seqs.begin(), seqs.end()), seqs.end());
  std::vector<Text> out;
  out.reserve(seqs.size());
  for (const std::uint64_t s : seqs) out.push_back(*by_seq_[s]);
  return out;
}

}  // namespace kestravane::engine
