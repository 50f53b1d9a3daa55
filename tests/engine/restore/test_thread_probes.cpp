// Threads, quotes and revisions (mail chains with "> " quote levels and
// attribution lines, Outlook header blocks, ticket histories, tracked
// changes, minutes with initials, chats with emoji and @mentions) in German,
// English, French, Spanish and Turkish, from probes/threads.jsonl: every
// probe is anonymised as the evaluation does it (fake mode, the probe's
// country, the standard profile), and its output must pass the leak
// tripwire, the plain restore and the restore of answers must give the input
// back byte for byte, and no internal marker may reach an output. The checks
// are the evaluation's own (eval::check_corpus), so the probes fail exactly
// where a corpus row would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/eval_harness.h"
#include "kestravane/engine/eval_quality.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace {

std::filesystem::path probes_path() {
  return std::filesystem::path(KV_SOURCE_DIR) / "tests" / "engine" / "restore" / "probes" / "threads.jsonl";
}

// The input and the restore around their first difference.
std::string first_difference(const std::u32string& want, const std::u32string& got) {
  std::size_t i = 0;
  while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
  const std::size_t from = i > 40 ? i - 40 : 0;
  return "input  : " + core::to_utf8(want.substr(from, 100)) + "\n  restore: " + core::to_utf8(got.substr(from, 100));
}

TEST(ThreadProbes, TripwireAndRestoresHoldOnEveryProbe) {
  const auto rows = eval::load_corpus(probes_path());
  ASSERT_GE(rows.size(), 100u);
  const auto q = eval::check_corpus("threads.jsonl", rows);
  ASSERT_EQ(q.rows, static_cast<std::int64_t>(rows.size()));
  for (const auto& f : q.findings) {
    if (f.what == "changed") continue;  // the probes carry no expected values: every change is fine here
    std::string details;
    const bool restore = f.what == "round_trip" || f.what == "answer_round_trip";
    for (const auto& d : f.details)
      details += "\n  " + (restore ? first_difference(core::nfc(f.text), d) : core::to_utf8(d));
    ADD_FAILURE() << f.id << ": " << f.what << details;
  }
  EXPECT_EQ(q.tripwire_pass, q.rows);
  EXPECT_EQ(q.round_trip, q.rows);
  EXPECT_EQ(q.answer_round_trip, q.rows);
  EXPECT_EQ(q.marker_free, q.rows);
}

// Prints the output, the changes and both restores of the probe named in
// KV_PROBE_ID: a tool for reading a failure. Run with
// --gtest_also_run_disabled_tests.
TEST(ThreadProbes, DISABLED_Explain) {
  const char* id = std::getenv("KV_PROBE_ID");
  if (!id) GTEST_SKIP() << "KV_PROBE_ID not set";
  for (const auto& r : eval::load_corpus(probes_path())) {
    if (!r.raw.contains("id") || r.raw["id"].get<std::string>() != id) continue;
    const auto run = eval::anonymize_for_eval(r);
    std::cout << "output:\n" << core::to_utf8(run.output) << "\n";
    for (const auto& [real, fake] : run.session.real_to_fake)
      std::cout << "  " << core::to_utf8(real) << " -> " << core::to_utf8(fake) << "\n";
    std::cout << "restore:\n" << core::to_utf8(deanonymize(run.output, &run.session)) << "\n";
    std::cout << "answer restore:\n" << core::to_utf8(deanonymize_text(run.output, &run.session)) << "\n";
  }
}

}  // namespace
}  // namespace kestravane::engine
