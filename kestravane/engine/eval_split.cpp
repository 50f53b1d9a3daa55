/*
 * Cuts a corpus into two halves by a greedy balance that draws no random numbers. split_corpus
 * files the rows under their strata, deals each stratum out alternately while running counters
 * carry over to the next one, and then copies the rows out by their marks. Because of that carry,
 * one added or removed row can swap the halves of later strata. split_mismatches runs the same cut
 * again over the joined halves and compares by id.
 */
#include "kestravane/engine/eval_split.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "kestravane/core/crypto.h"
#include "kestravane/core/errors.h"

namespace kestravane::engine::eval {
namespace {

// Gives an empty string for a field that is missing or no string, so a numeric id counts as no id.
std::string field(const CorpusRecord& row, const char* name) {
  if (row.raw.is_object() && row.raw.contains(name) && row.raw[name].is_string())
    return row.raw[name].get<std::string>();
  return "";
}

std::string order_key(std::string_view seed, std::string_view text) {
  std::string data(seed);
  data += '\n';
  data += text;
  return core::sha256_hex(data);
}

}  // namespace

std::string split_row_id(const CorpusRecord& row) {
  std::string id = field(row, "id");
  if (id.empty()) throw core::UserError("corpus row without an id: the split needs one per row");
  return id;
}

std::string split_stratum(const CorpusRecord& row) {
  std::string lang = field(row, "lang");
  if (lang.empty()) lang = row.country;
  std::string genre = field(row, "genre");
  if (genre.empty() && !row.tags.empty()) genre = row.tags.front();
  // Both bars are written even when language or genre is empty, since split_corpus finds the parts
  // by them.
  return std::string(row.expected.empty() ? "clean" : "pd") + "|" + lang + "|" + genre;
}

CorpusSplit split_corpus(const std::vector<CorpusRecord>& rows, std::string_view seed) {
  // stratum -> (hash, id, index) of its rows
  std::map<std::string, std::vector<std::tuple<std::string, std::string, std::size_t>>> strata;
  std::set<std::string> ids;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string id = split_row_id(rows[i]);
    // With equal ids the hashes would tie too, and the position in the file would decide the half.
    if (!ids.insert(id).second) throw core::UserError("corpus rows share the id " + id);
    strata[split_stratum(rows[i])].emplace_back(order_key(seed, id), id, i);
  }
  std::vector<bool> to_dev(rows.size(), false);
  // dev minus test: overall and per group (personal data; language; genre;
  // personal data and language)
  std::int64_t overall = 0;
  std::map<std::string, std::int64_t> diff;
  for (auto& [stratum, members] : strata) {
    std::sort(members.begin(), members.end());
    // For "pd|de|medical" the bars stand at 2 and 5, which gives pd:pd, lang:de, genre:medical and
    // block:pd|de.
    const std::size_t a = stratum.find('|'), b = stratum.rfind('|');
    const std::vector<std::string> groups = {"pd:" + stratum.substr(0, a), "lang:" + stratum.substr(a + 1, b - a - 1),
                                             "genre:" + stratum.substr(b + 1), "block:" + stratum.substr(0, b)};
    std::int64_t lean = 0;  // > 0: the development half is ahead in the stratum's groups
    for (const auto& g : groups) lean += diff[g];
    bool dev;
    // The total stays within -1 and 1: an even stratum leaves it as it is, and an odd one that
    // starts in the smaller half brings it back to 0.
    if (overall != 0) {
      dev = overall < 0;
    } else if (lean != 0) {
      dev = lean < 0;
    } else {
      const char c = order_key(seed, stratum).front();
      // A first digit of "b" becomes 11, which is odd, so the test half starts.
      const int digit = c <= '9' ? c - '0' : c - 'a' + 10;
      dev = digit % 2 == 0;
    }
    for (const auto& [hash, id, index] : members) {
      to_dev[index] = dev;
      const int step = dev ? 1 : -1;
      overall += step;
      for (const auto& g : groups) diff[g] += step;
      dev = !dev;
    }
  }
  CorpusSplit out;
  for (std::size_t i = 0; i < rows.size(); ++i) (to_dev[i] ? out.dev : out.test).push_back(rows[i]);
  return out;
}

std::vector<std::string> split_mismatches(const std::vector<CorpusRecord>& dev, const std::vector<CorpusRecord>& test,
                                          std::string_view seed) {
  std::vector<CorpusRecord> all = dev;
  all.insert(all.end(), test.begin(), test.end());
  const CorpusSplit cut = split_corpus(all, seed);
  std::set<std::string> cut_dev;
  for (const auto& r : cut.dev) cut_dev.insert(split_row_id(r));
  std::vector<std::string> wrong;
  for (const auto& r : dev)
    if (!cut_dev.count(split_row_id(r))) wrong.push_back(split_row_id(r));
  for (const auto& r : test)
    if (cut_dev.count(split_row_id(r))) wrong.push_back(split_row_id(r));
  return wrong;
}

}  // namespace kestravane::engine::eval
