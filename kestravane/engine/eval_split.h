// The development/test split of an evaluation corpus.
//
// A corpus written to measure detection on text nobody tuned on is cut once,
// before any tuning, into a development half (the tuner may read its misses)
// and a test half (measured in aggregate only). The cut is deterministic: a
// fixed seed and the rows' ids decide it, never the order of the file.
//
// Method: the rows are grouped into strata by (has personal data, language,
// genre); language is the row's "lang" field (its country when absent),
// genre its "genre" field (its first tag when absent), and a row has
// personal data when it expects at least one value. Strata are visited in
// that key order; within a stratum the rows are ordered by the lower-case
// hex SHA-256 of seed + "\n" + id and dealt alternately to the two halves.
// Only the half that gets a stratum's first row is chosen: the smaller half
// overall; on a tie, the half that is behind over the stratum's groups
// (personal data; language; genre; personal data and language: the sum of
// their development-minus-test counts); on a tie again, the half named by
// the parity of the first hex digit of SHA-256(seed + "\n" + stratum key)
// (even: development). So every stratum and the whole corpus differ between
// the halves by at most one row, and the groups stay close.
//
// Thread-safety: pure functions over their arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestravane/engine/eval_harness.h"

namespace kestravane::engine::eval {

struct CorpusSplit {
  std::vector<CorpusRecord> dev;   // in the input order
  std::vector<CorpusRecord> test;  // in the input order
};

// The row's "id" field; core::UserError when it is missing or empty.
std::string split_row_id(const CorpusRecord& row);
// "pd|de|medical" or "clean|tr|recipe": the stratum a row is dealt in.
std::string split_stratum(const CorpusRecord& row);

// Cuts `rows` into the two halves. core::UserError when a row has no id or
// two rows share one.
CorpusSplit split_corpus(const std::vector<CorpusRecord>& rows, std::string_view seed);

// Checks committed halves against the cut: joins them, cuts again with the
// seed and returns the ids of the rows that lie in the other half than the
// cut puts them (empty when the halves are exactly the cut).
std::vector<std::string> split_mismatches(const std::vector<CorpusRecord>& dev, const std::vector<CorpusRecord>& test,
                                          std::string_view seed);

}  // namespace kestravane::engine::eval
