// Building the step table's start-of-match analyses (the prefilter's
// literal needs, the run anchors, prefix leads and pair leads): every
// process pays it before its first call.
//
// --dump FILE: every analysis result of every pattern of the library and
// of every step of the table, and the form PCRE2 compiles of each pattern
// (shared assertions factored), one line each, for comparing two builds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "kestravane/core/regex_literals.h"
#include "kestravane/core/regex_translate.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/engine/rules/pipeline_spec.h"
#include "kestravane/engine/rules/step_prefilter.h"
#include "kestravane/engine/rules/step_windows.h"

namespace {

namespace kc = kestravane::core;
using namespace kestravane::engine;

void BM_BuildStepTable(benchmark::State& state) {
  const auto& steps = PIPELINE_SORTED();  // the patterns compiled beforehand
  for (auto _ : state) {
    // Both objects are built from the same steps in every iteration; the two reads below keep
    // their construction from being dropped.
    StepPrefilter prefilter(steps);
    StepAnchors anchors(steps);
    benchmark::DoNotOptimize(prefilter.literal_count());
    benchmark::DoNotOptimize(anchors.anchor(0));
  }
}
// Measures for at least three seconds, so that the mean rests on more iterations than the default
// minimum time would give.
BENCHMARK(BM_BuildStepTable)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Packs the 128 ASCII flags into four 32-bit words, the lowest character in the lowest bit, and
// adds the class of the higher characters. A set holding only 'A' (65) has bit 1 of the third word
// set and prints as 00000000000000000000000200000000/none.
std::string chars(const kc::FirstChars& c) {
  // Indexed by the numeric value of c.high, so the order here must follow that enumeration, and a
  // new value there needs a name here.
  static const char* const kHigh[] = {"none", "from_0300", "any"};
  std::string out;
  for (std::size_t b = 0; b < 128; b += 32) {
    unsigned long word = 0;
    for (std::size_t k = 0; k < 32; ++k) word |= static_cast<unsigned long>(c.ascii[b + k]) << k;
    char buf[16];
    // Only bits 0 to 31 are ever set, so even a 64-bit long prints as eight digits and fits the
    // buffer.
    std::snprintf(buf, sizeof buf, "%08lx", word);
    out += buf;
  }
  return out + "/" + kHigh[static_cast<int>(c.high)];
}

// Wraps the literal in a need of kind literal, so that describe() writes it in the same form as
// the need lines.
std::string literal(const kc::RegexLiteral& l) {
  kc::LiteralNeed n;
  n.kind = kc::LiteralNeed::Kind::literal;
  n.literal = l;
  return kc::describe(n);
}

std::string anchor(const RunAnchor& a) {
  std::ostringstream o;
  o << "chars=" << chars(a.chars) << " run=" << a.run << " near=" << a.near << " far=" << a.far;
  if (a.gap) o << " gap=" << chars(*a.gap);
  return o.str();
}

std::string pair(const PairLead& p) { return "first=" + chars(p.first) + " second=" + chars(p.second); }

// Facts a pattern lacks get no line instead of an empty one, so in a comparison of two dumps a
// gained or lost fact shows up as an added or missing line.
void dump_pattern(std::ostream& out, const std::string& what, const kc::Regex& re) {
  const kc::LiteralFacts f = kc::literal_facts(re);
  out << what << " need " << kc::describe(f.need) << "\n";
  if (f.lead) {
    out << what << " lead distance=" << f.lead->distance;
    for (const auto& l : f.lead->literals) out << " " << literal(l);
    out << "\n";
  }
  if (f.first) out << what << " first " << chars(*f.first) << "\n";
  if (const auto a = run_anchor(re)) out << what << " anchor " << anchor(*a) << " pays=" << anchor_pays(*a, re) << "\n";
  if (const auto l = prefix_lead(re)) out << what << " prefix " << describe(*l) << "\n";
  if (const auto p = pair_lead(re)) out << what << " pair " << pair(*p) << "\n";
  out << what << " factored " << kc::to_utf8(kc::regex_detail::factor_shared_assertions(re.translated())) << "\n";
}

int dump(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  if (!out) {
    std::cerr << "cannot write " << path << "\n";
    return 1;
  }
  const auto& lib = patterns::library();
  // Library patterns are analysed afresh here, whereas the steps below report what the shared step
  // tables hold.
  for (const auto& src : lib.sources()) dump_pattern(out, "pattern " + src.name, lib.get(src.name));
  const auto& steps = PIPELINE_SORTED();
  const StepAnchors& anchors = STEP_ANCHORS();
  const StepPrefilter& prefilter = STEP_PREFILTER();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // The index in the label makes a changed step order visible too.
    const std::string what = "step " + std::to_string(i) + " " + steps[i].name;
    // The three lookups return null for a step without that kind of start.
    if (const RunAnchor* a = anchors.anchor(i)) out << what << " anchor " << anchor(*a) << "\n";
    if (const PrefixLead* l = anchors.lead(i)) out << what << " prefix " << describe(*l) << "\n";
    if (const PairLead* p = anchors.pair(i)) out << what << " pair " << pair(*p) << "\n";
  }
  for (std::size_t id = 0; id < prefilter.literal_count(); ++id)
    out << "prefilter literal " << id << " " << literal(prefilter.literal(id)) << "\n";
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Checked before the benchmark library sees the arguments, since it would report --dump as
  // unrecognized and the program would end with 1.
  if (argc == 3 && std::string(argv[1]) == "--dump") return dump(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
