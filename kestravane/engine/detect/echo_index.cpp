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

// The ASCII characters of a run (letters, digits), by code. The underscore
// separates runs, as the patterns of the values read it (a value stands
// between the underscores of "Vertrag_Seidl_v3.pdf").
constexpr auto kAsciiWord = [] {
  std::array<bool, 0x80> t{};
  for (char32_t c = 0; c < 0x80; ++c)
    t[c] = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
  return t;
}();

// A character of a run: core::is_word_char but the underscore, with ASCII
// decided by a table (a text is mostly ASCII).
bool word_char(char32_t c) { return c < 0x80 ? kAsciiWord[c] : core::is_word_char(c); }

// A character whose fold is not its Latin-1 lower case (see may_be_head).
constexpr bool folds_long_way(char32_t c) { return c > 0xFF || c == 0xDF || c == 0xB5; }

// Calls `f(run)` for each run of word characters of a text, in order.
template <class F>
void for_each_run(std::u32string_view text, F&& f) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (!word_char(text[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && word_char(text[j])) ++j;
    f(text.substr(i, j - i));
    i = j;
  }
}

// Appends the key of a value to `out`: its runs, folded, in order; returns
// how many runs it has. None (0, `out` as it was: offered for every text)
// when its pattern has no word guards or it has no run.
std::size_t append_key(std::u32string_view value, Text& out) {
  // Most values are plain ASCII: no letter of a non-Latin script, and the
  // fold of a run is its lower case (lexicon::fold_key_into). Their runs are
  // found and folded in one pass; a value with another character takes the
  // general way below, from where it began.
  const std::size_t begin = out.size();
  std::size_t runs = 0;
  bool in_run = false;
  bool ascii = true;
  for (const char32_t c : value) {
    if (c >= 0x80) {
      ascii = false;
      break;
    }
    if (!kAsciiWord[c]) {
      in_run = false;
      continue;
    }
    if (!in_run) {
      if (runs != 0) out += kRunSeparator;
      ++runs;
      in_run = true;
    }
    out += (c >= U'A' && c <= U'Z') ? c + 32 : c;
  }
  if (ascii) return runs;
  out.resize(begin);
  if (lexicon::is_non_latin(value)) return 0;
  thread_local Text folded;  // one run's fold, its storage kept from value to value
  runs = 0;
  for_each_run(value, [&](std::u32string_view run) {
    if (runs != 0) out += kRunSeparator;
    lexicon::fold_key_into(run, folded);
    out += folded;
    ++runs;
  });
  return runs;
}

std::optional<Text> key_of(std::u32string_view value) {
  Text key;
  key.reserve(value.size() + 4);  // the fold of a run is rarely longer than the run
  if (append_key(value, key) == 0) return std::nullopt;
  return key;
}

std::size_t run_count(const Text& key) { return 1 + static_cast<std::size_t>(std::count(key.begin(), key.end(), kRunSeparator)); }

// The first run of a key of several runs.
std::u32string_view first_run(const Text& key) { return std::u32string_view(key).substr(0, key.find(kRunSeparator)); }

// Counts of a sorted (runs, keys) list.
void increment(std::vector<std::pair<std::size_t, std::size_t>>& counts, std::size_t runs) {
  auto it = std::lower_bound(counts.begin(), counts.end(), std::make_pair(runs, std::size_t{0}));
  if (it != counts.end() && it->first == runs) ++it->second;
  else counts.insert(it, {runs, 1});
}

void decrement(std::vector<std::pair<std::size_t, std::size_t>>& counts, std::size_t runs) {
  auto it = std::lower_bound(counts.begin(), counts.end(), std::make_pair(runs, std::size_t{0}));
  if (it != counts.end() && it->first == runs && --it->second == 0) counts.erase(it);
}

std::uint64_t shape_bit(std::size_t length) { return std::uint64_t{1} << std::min<std::size_t>(length, 63); }

}  // namespace

EchoIndex::EchoIndex(const session::IndexedMap<Text, Text>& map) {
  reserve(map.size());
  for (const auto& [key, value] : map) added(key);
}

EchoIndex::EchoIndex(const session::NamePartList& parts) {
  reserve(parts.size());
  for (const auto& p : parts) added(p);
}

// Room for the values of a letter or two, so that the list is not grown
// step by step while they arrive.
void EchoIndex::reserve(std::size_t values) {
  values = std::max<std::size_t>(values, 16);
  values_.reserve(values);
  pool_.reserve(values * 16);
  if (values <= kDirectLimit) {
    listed_.reserve(values);
    keys_.reserve(values * 16);
    return;
  }
  // A case that holds more already starts with the tables.
  tables_ = true;
  heads_.reserve(values);
  longer_.reserve(values / 2);
}

void EchoIndex::build_tables() {
  tables_ = true;
  heads_.reserve(listed_.size() * 2);
  longer_.reserve(listed_.size());
  for (const Listed& l : listed_) file(l.seq, Text(key_at(l)), l.runs);
  listed_ = {};
  keys_ = {};
}

Text EchoIndex::fold(std::u32string_view run) { return lexicon::fold_key(run); }

void EchoIndex::note_head(std::u32string_view head) {
  if (head.front() < head_shapes_.size()) head_shapes_[head.front()] |= shape_bit(head.size());
}

bool EchoIndex::may_be_head(std::u32string_view run, bool long_fold, bool genitive) const {
  // The fold of Latin-1 letters but ß and µ is their lower case, letter by
  // letter (lexicon::fold_key_into); other runs are looked up.
  if (long_fold) return true;
  const char32_t c = run.front();
  const char32_t first = (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? c + 0x20 : c;
  const std::uint64_t shapes = head_shapes_[first];
  return (shapes & shape_bit(run.size())) != 0 || (genitive && run.size() > 1 && (shapes & shape_bit(run.size() - 1)) != 0);
}

template <class List>
bool EchoIndex::drop(List& seqs, const Text& value) {
  for (auto it = seqs.begin(); it != seqs.end(); ++it)
    if (value_at(*it) == value) {
      values_[*it] = {0, 0};
      seqs.erase(it);
      return true;
    }
  return false;
}

void EchoIndex::added(const Text& value) {
  // The container tells each of its keys once while it holds it.
  const std::uint64_t seq = values_.size();
  values_.emplace_back(pool_.size(), value.size());
  pool_ += value;
  if (!tables_) {
    const std::size_t start = keys_.size();
    const std::size_t runs = append_key(value, keys_);
    if (runs == 0) {
      always_.push_back(seq);
      return;
    }
    listed_.push_back(Listed{seq, start, keys_.size() - start, runs});
    const std::u32string_view key = key_at(listed_.back());
    note_head(key.substr(0, key.find(kRunSeparator)));  // the filter of first runs serves the list too
    if (listed_.size() > kDirectLimit) build_tables();
    return;
  }
  auto key = key_of(value);
  if (!key) {
    always_.push_back(seq);
    return;
  }
  const std::size_t count = run_count(*key);
  file(seq, std::move(*key), count);
}

void EchoIndex::file(std::uint64_t seq, Text key, std::size_t count) {
  if (count == 1) {
    auto [head, fresh] = heads_.try_emplace(std::move(key));
    if (fresh) note_head(head->first);
    head.value().values.push_back(seq);
    return;
  }
  increment(run_counts_, count);
  const std::u32string_view first = first_run(key);
  auto head = heads_.find(first);
  if (head == heads_.end()) {
    head = heads_.try_emplace(Text(first)).first;
    note_head(head->first);
  }
  ++head.value().longer;
  longer_[std::move(key)].push_back(seq);
}

void EchoIndex::removed(const Text& value) {
  if (!tables_) {
    // A value with a key is listed, one without is offered for every text;
    // of a value told twice, the earlier one leaves (as from the tables).
    for (auto it = listed_.begin(); it != listed_.end(); ++it)
      if (value_at(it->seq) == value) {
        values_[it->seq] = {0, 0};
        listed_.erase(it);
        return;
      }
    drop(always_, value);
    return;
  }
  const auto key = key_of(value);
  if (!key) {
    drop(always_, value);
    return;
  }
  const std::size_t count = run_count(*key);
  if (count == 1) {
    auto head = heads_.find(*key);
    if (head == heads_.end() || !drop(head.value().values, value)) return;
    if (head->second.values.empty() && head->second.longer == 0) heads_.unordered_erase(head);
    return;
  }
  auto longer = longer_.find(*key);
  if (longer == longer_.end() || !drop(longer.value(), value)) return;
  if (longer->second.empty()) longer_.unordered_erase(longer);
  decrement(run_counts_, count);
  auto head = heads_.find(first_run(*key));
  if (head == heads_.end()) return;
  if (--head.value().longer == 0 && head->second.values.empty()) heads_.unordered_erase(head);
}

std::vector<Text> EchoIndex::candidates(std::u32string_view text, bool genitive) const {
  std::vector<std::uint64_t> seqs(always_.begin(), always_.end());
  if (tables_ ? !heads_.empty() : !listed_.empty()) {
    // The runs of word characters of the text, in one small list (a few
    // kilobytes for a letter, which the allocator hands out from its
    // cache). Whether a run holds a character that
    // does not fold to its Latin-1 lower case is noted while the run is
    // scanned (only characters outside ASCII can), so that no run is read
    // twice to rule it out as a head.
    struct TextRun {
      std::size_t start;
      std::size_t end;
      std::uint32_t fold;  // 1 + its place in `folds` once folded, else 0
      bool long_fold;      // holds a character that may_be_head cannot judge
    };
    // Where a folded run stands in `buffer`, and without a genitive "s"
    // (empty without one). Few runs are folded: they are kept apart, so
    // that the list of all runs stays small.
    struct Folds {
      Run folded;
      Run plain;
    };
    std::vector<TextRun> runs;
    runs.reserve(text.size() / 6 + 1);  // a run and its gap take six characters or more in most texts
    for (std::size_t i = 0; i < text.size();) {
      if (!word_char(text[i])) {
        ++i;
        continue;
      }
      std::size_t j = i;
      bool long_fold = false;
      for (; j < text.size(); ++j) {
        const char32_t c = text[j];
        if (c < 0x80) {
          if (!kAsciiWord[c]) break;
        } else {
          if (!core::is_word_char(c)) break;
          long_fold |= folds_long_way(c);
        }
      }
      runs.push_back({i, j, 0, long_fold});
      i = j;
    }
    auto run_at = [&](std::size_t i) { return text.substr(runs[i].start, runs[i].end - runs[i].start); };
    // A run is folded (and, with `genitive`, also without a last "s") into
    // one buffer when it is needed: where a head may equal it, and inside a
    // stretch that begins at a head.
    Text buffer, scratch;
    std::vector<Folds> folds;
    auto append = [&](std::u32string_view run) {
      lexicon::fold_key_into(run, scratch);
      const Run at{buffer.size(), buffer.size() + scratch.size()};
      buffer += scratch;
      return at;
    };
    auto fold_run = [&](std::size_t i) -> const Folds& {
      if (runs[i].fold) return folds[runs[i].fold - 1];
      const std::u32string_view run = run_at(i);
      Folds f{append(run), Run{0, 0}};
      const char32_t end = run.back();
      const bool s_end = genitive && run.size() > 1 &&
                         (end < 0x80 ? (end == U's' || end == U'S') : core::casefold(run.substr(run.size() - 1)) == U"s");
      if (s_end) f.plain = append(run.substr(0, run.size() - 1));
      folds.push_back(f);
      runs[i].fold = static_cast<std::uint32_t>(folds.size());
      return folds.back();
    };
    auto view = [&](const Run& r) { return std::u32string_view(buffer).substr(r.start, r.end - r.start); };
    auto take = [&](const Seqs& values) { seqs.insert(seqs.end(), values.begin(), values.end()); };
    // A value of one run stands as one whole run of the text (which may
    // carry the genitive "s"); the same look-up tells whether the run
    // begins a key of several runs.
    std::vector<std::size_t> starts;  // runs that begin a key of several runs, ascending
    // Without the tables, the keys that begin at a run are found by
    // comparing it (and the runs after it) with each listed key, in parts:
    // no key of the text's runs is put together.
    // The fold of a run without a genitive "s" is empty where there is none.
    auto plain_is = [&](const Run& r, std::u32string_view part) { return r.end != r.start && view(r) == part; };
    auto take_listed = [&](std::size_t i, const Folds& f) {
      for (const Listed& l : listed_) {
        const std::u32string_view key = key_at(l);
        if (l.runs == 1) {
          if (view(f.folded) == key || plain_is(f.plain, key)) seqs.push_back(l.seq);
          continue;
        }
        if (i + l.runs > runs.size()) continue;
        std::size_t at = 0;
        bool same = true;
        for (std::size_t k = 0; same && k + 1 < l.runs; ++k) {
          const Run r = k == 0 ? f.folded : fold_run(i + k).folded;
          const std::size_t n = r.end - r.start;
          same = at + n < key.size() && key[at + n] == kRunSeparator && view(r) == key.substr(at, n);
          at += n + 1;
        }
        if (!same) continue;
        const Folds last = fold_run(i + l.runs - 1);
        if (view(last.folded) == key.substr(at) || plain_is(last.plain, key.substr(at))) seqs.push_back(l.seq);
      }
    };
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (!may_be_head(run_at(i), runs[i].long_fold, genitive)) continue;
      const Folds f = fold_run(i);
      if (!tables_) {
        take_listed(i, f);
        continue;
      }
      if (auto head = heads_.find(view(f.folded)); head != heads_.end()) {
        take(head->second.values);
        if (head->second.longer != 0) starts.push_back(i);
      }
      if (f.plain.end == f.plain.start) continue;
      if (auto head = heads_.find(view(f.plain)); head != heads_.end()) take(head->second.values);
    }
    // A value of several runs stands as consecutive whole runs of the text,
    // equal to its own runs (the last one may carry the genitive "s"). A
    // stretch is only put together where its first run begins a key.
    auto take_key = [&](std::u32string_view key) {
      if (auto it = longer_.find(key); it != longer_.end()) take(it->second);
    };
    Text key;
    if (!starts.empty())
      for (const auto& [count, keys] : run_counts_) {
        if (count > runs.size()) break;
        for (const std::size_t i : starts) {
          if (i + count > runs.size()) break;
          key.clear();
          for (std::size_t k = i; k + 1 < i + count; ++k) {
            key += view(fold_run(k).folded);
            key += kRunSeparator;
          }
          const Folds last = fold_run(i + count - 1);
          const std::size_t stem = key.size();
          key += view(last.folded);
          take_key(key);
          if (last.plain.end != last.plain.start) {
            key.resize(stem);
            key += view(last.plain);
            take_key(key);
          }
        }
      }
  }
  std::sort(seqs.begin(), seqs.end());
  seqs.erase(std::unique(seqs.begin(), seqs.end()), seqs.end());
  std::vector<Text> out;
  out.reserve(seqs.size());
  for (const std::uint64_t s : seqs) out.emplace_back(value_at(s));
  return out;
}

}  // namespace kestravane::engine
