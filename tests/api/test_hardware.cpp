// Hardware sizing: the recommendation for typical devices, detection with
// injected probes (Linux, macOS, failing and hanging tools), and the probe
// runner's time-out and PATH lookup.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "kestravane/api/hardware.h"
#include "kestravane/api/probe_program.h"
#include "kestravane/core/env.h"

namespace kestravane::api::hardware {
namespace {

// Fills the fields that tell the test devices apart. The apple flag sets platform, architecture
// and unified memory together, since such a device has no separate graphics memory.
Hardware device(double ram, double vram = 0.0, bool apple = false) {
  Hardware h;
  h.total_ram_gb = ram;
  h.gpu_vram_gb = vram;
  h.platform_name = apple ? "Darwin" : "Linux";
  h.arch = apple ? "arm64" : "x86_64";
  h.unified_memory = apple;
  return h;
}

// The pointer to member lets one helper serve the recommended, fits and fast flags. The names keep
// the order of recs.
std::vector<std::string> names_where(const std::vector<ModelRec>& recs, bool ModelRec::*flag) {
  std::vector<std::string> out;
  for (const auto& r : recs)
    if (r.*flag) out.push_back(r.model);
  return out;
}

TEST(HardwareSizing, TiersAndTheirRuntimeSizes) {
  const auto& t = MODEL_TIERS();
  // Must stop the test on a mismatch, because the loop below uses the tier index on an array of
  // eight sizes.
  ASSERT_EQ(t.size(), 8u);
  const double runtime[] = {4.8, 6.4, 6.9, 9.6, 10.5, 15.8, 18.9, 21.4};
  for (std::size_t i = 0; i < t.size(); ++i) EXPECT_DOUBLE_EQ(t[i].runtime_gb(), runtime[i]) << t[i].model;
  EXPECT_EQ(t[0].model, FALLBACK_MODEL);
  EXPECT_EQ(find_tier("gemma3:27b")->quality, 70);
  // Tier names are matched exactly: the trailing blank is not trimmed, and an unknown name gives a
  // null pointer.
  EXPECT_EQ(find_tier("gemma3:27b "), nullptr);
}

TEST(HardwareSizing, Recommendations) {
  // The budgets fit the smaller of 70 % of memory and memory less 3 GB: 16 GB gives 11.2 and not
  // 13, 8 GB gives 5.0 and not 5.6. The pick budgets with a graphics card are 1.5 times its
  // memory, 8 to 12.0 and 12 to 18.0, so the pick may be larger than what counts as fast.
  struct Case {
    Hardware hw;
    double budget;
    std::string pick;
    std::size_t fitting;
    std::size_t fast;
  } cases[] = {
      {device(16), 11.2, "gemma3:4b", 5, 0},          // CPU only: pick budget 5.0
      {device(8), 5.0, "gemma3:4b", 1, 0},
      {device(4), 1.0, "gemma3:4b", 0, 0},            // nothing fits, the smallest is still named
      {device(0), 0.0, "gemma3:4b", 0, 0},            // unknown memory
      {device(32, 0, true), 22.4, "gemma3:27b", 8, 8},  // quality 70 over 65
      {device(16, 0, true), 11.2, "gemma3:12b", 5, 5},
      {device(32, 8.0), 22.4, "gemma3:12b", 8, 3},    // pick budget 12.0; fast up to 6.9
      {device(64, 12.0), 44.8, "mistral-small:24b", 8, 5},  // pick budget 18.0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hw.total_ram_gb) + " GB, " + std::to_string(c.hw.gpu_vram_gb) + " GiB");
    EXPECT_NEAR(c.hw.model_budget_gb(), c.budget, 1e-9);
    const auto recs = recommend(c.hw);
    // Exactly one model is recommended for each device, even when none fits, and best_model_for
    // must name the same one.
    EXPECT_EQ(names_where(recs, &ModelRec::recommended), std::vector<std::string>{c.pick});
    EXPECT_EQ(names_where(recs, &ModelRec::fits).size(), c.fitting);
    EXPECT_EQ(names_where(recs, &ModelRec::fast).size(), c.fast);
    EXPECT_EQ(best_model_for(c.hw), c.pick);
    // The list runs from the largest model to the smallest; equal sizes are allowed.
    for (std::size_t i = 1; i < recs.size(); ++i) EXPECT_GE(recs[i - 1].runtime_gb(), recs[i].runtime_gb());
  }
  EXPECT_EQ(recommend(device(16)).front().model, "qwen2.5:32b");
  // The fast budget is the whole model budget with unified memory, the graphics memory with a
  // separate card, and zero with neither.
  EXPECT_DOUBLE_EQ(device(32, 0, true).fast_budget_gb(), device(32, 0, true).model_budget_gb());
  EXPECT_DOUBLE_EQ(device(32, 8.0).fast_budget_gb(), 8.0);
  EXPECT_DOUBLE_EQ(device(32).fast_budget_gb(), 0.0);
}

TEST(HardwareSizing, NvidiaSmiOutput) {
  // Each line is one card in MiB. The largest card counts, not the sum: 24576 / 1024 is 24.0,
  // where both together would give 32.0.
  EXPECT_DOUBLE_EQ(vram_from_nvidia_smi("8192\n24576\n"), 24.0);
  EXPECT_DOUBLE_EQ(vram_from_nvidia_smi("  12288 \n"), 12.0);
  // 7982 / 1024 is 7.795, rounded to one decimal.
  EXPECT_DOUBLE_EQ(vram_from_nvidia_smi("7982\n"), 7.8);
  EXPECT_DOUBLE_EQ(vram_from_nvidia_smi("[N/A]\n"), 0.0);
  EXPECT_DOUBLE_EQ(vram_from_nvidia_smi(""), 0.0);
}

// Probes answering from tables; records the programs run.
struct FakeSystem {
  std::string system = "Linux";
  std::string machine = "x86_64";
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> programs;            // name -> path on PATH
  std::map<std::string, std::optional<ProbeOutput>> runs;  // joined argv -> output
  std::vector<std::string> ran;

  // The callbacks read the tables through this, so the FakeSystem must outlive the Probes, and a
  // table changed between two detect calls takes effect in the second.
  Probes probes() {
    Probes p;
    p.system = [this] { return system; };
    p.machine = [this] { return machine; };
    p.processor = [] { return std::string("generic"); };
    p.cpu_count = [] { return std::int64_t{12}; };
    p.read_file = [this](const std::string& path) -> std::optional<std::string> {
      auto it = files.find(path);
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
    p.which = [this](const std::string& name) -> std::optional<std::string> {
      auto it = programs.find(name);
      if (it == programs.end()) return std::nullopt;
      return it->second;
    };
    // The arguments joined by blanks are the key into runs. The call is recorded before the
    // lookup, so a program without scripted output shows up in ran too. The timeout is added after
    // an @ in whole seconds.
    p.run = [this](const std::vector<std::string>& argv, double timeout) -> std::optional<ProbeOutput> {
      std::string key;
      for (const auto& a : argv) key += (key.empty() ? "" : " ") + a;
      ran.push_back(key + " @" + std::to_string(static_cast<int>(timeout)));
      auto it = runs.find(key);
      if (it == runs.end()) return std::nullopt;
      return it->second;
    };
    p.windows_total_memory = [] { return std::uint64_t{0}; };
    return p;
  }
};

// Takes the text first because most cases need nothing else; ProbeOutput itself starts with the
// exit code.
ProbeOutput out(std::string text, int code = 0, bool timed_out = false) { return {code, std::move(text), timed_out}; }

TEST(HardwareDetection, LinuxFromProcAndNvidiaSmi) {
  FakeSystem s;
  // MemTotal stands on the second line, so the size must be found by its name and not by its
  // position.
  s.files["/proc/meminfo"] = "MemFree: 100 kB\nMemTotal:       16318412 kB\n";
  s.files["/proc/cpuinfo"] = "processor\t: 0\nvendor_id\t: X\nmodel name\t: AMD Ryzen 7 5800X 8-Core Processor\n";
  s.programs["nvidia-smi"] = "/usr/bin/nvidia-smi";
  // The key begins with the path that which returned, not with the bare name: the program is run
  // by its full path.
  s.runs["/usr/bin/nvidia-smi --query-gpu=memory.total --format=csv,noheader,nounits"] = out("8192\n24576\n");
  const Hardware h = detect(s.probes());
  // 16710053888 bytes are 16.7 in units of 10^9 bytes; units of 2^30 would give 15.6. Graphics
  // memory, in contrast, is counted in binary units.
  EXPECT_DOUBLE_EQ(h.total_ram_gb, 16.7);  // 16318412 * 1024 bytes
  EXPECT_EQ(h.chip, "AMD Ryzen 7 5800X 8-Core Processor");
  EXPECT_DOUBLE_EQ(h.gpu_vram_gb, 24.0);
  EXPECT_EQ(h.cpu_cores, 12);
  EXPECT_FALSE(h.unified_memory);
  ASSERT_EQ(s.ran.size(), 1u);
  EXPECT_EQ(s.ran[0].substr(s.ran[0].size() - 2), "@4");  // four seconds

  // A failing or hanging tool counts as no graphics memory.
  s.runs.begin()->second = out("8192\n", 9);
  // The output still reads 8192, which would be 8.0, but the exit status 9 voids it.
  EXPECT_DOUBLE_EQ(detect(s.probes()).gpu_vram_gb, 0.0);
  s.runs.begin()->second = out("8192\n", -1, true);
  EXPECT_DOUBLE_EQ(detect(s.probes()).gpu_vram_gb, 0.0);
  // Without nvidia-smi on PATH it is not run at all.
  s.programs.clear();
  s.ran.clear();
  EXPECT_DOUBLE_EQ(detect(s.probes()).gpu_vram_gb, 0.0);
  EXPECT_TRUE(s.ran.empty());
}

TEST(HardwareDetection, MacWithUnifiedMemory) {
  FakeSystem s;
  s.system = "Darwin";
  s.machine = "arm64";
  s.programs["sysctl"] = "/usr/sbin/sysctl";
  // The tool is on PATH here, so its absence from ran shows that it is skipped on this device, not
  // that it was missing.
  s.programs["nvidia-smi"] = "/opt/nvidia-smi";
  s.runs["/usr/sbin/sysctl -n machdep.cpu.brand_string"] = out("Apple M2 Pro\n");
  s.runs["/usr/sbin/sysctl -n hw.memsize"] = out("34359738368\n");
  const Hardware h = detect(s.probes());
  EXPECT_TRUE(h.unified_memory);
  EXPECT_EQ(h.chip, "Apple M2 Pro");
  // 34359738368 bytes are 32 GiB and are reported as 34.4 decimal GB.
  EXPECT_DOUBLE_EQ(h.total_ram_gb, 34.4);
  EXPECT_DOUBLE_EQ(h.gpu_vram_gb, 0.0);
  for (const auto& r : s.ran) EXPECT_EQ(r.find("nvidia"), std::string::npos) << r;
  // sysctl with a non-zero status counts as unknown memory.
  s.runs["/usr/sbin/sysctl -n hw.memsize"] = out("34359738368\n", 1);
  EXPECT_FALSE(detect(s.probes()).known());
}

TEST(HardwareDetection, NothingReadableIsUnknown) {
  FakeSystem s;
  const Hardware h = detect(s.probes());
  EXPECT_FALSE(h.known());
  EXPECT_EQ(h.chip, "");
  EXPECT_EQ(best_model_for(h), "gemma3:4b");
  Probes throwing = s.probes();
  // An exception from a probe must not leave detect; it counts as unreadable, like the missing
  // file above.
  throwing.read_file = [](const std::string&) -> std::optional<std::string> { throw std::runtime_error("io"); };
  EXPECT_FALSE(detect(throwing).known());
}

class ProbeProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test runs at the same time from sharing a directory.
    dir_ = std::filesystem::temp_directory_path() / ("kv-probe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // Set only by a test that replaced the environment; the others leave it null and have nothing
    // to restore.
    if (previous_env_) core::set_environment(previous_env_);
    std::filesystem::remove_all(dir_);
  }
  std::string script(const std::string& name, const std::string& body) {
    const auto path = dir_ / name;
    // The stream is a temporary that closes at the end of this statement. The file must be written
    // and closed before it is run, since Linux refuses to execute a file still open for writing.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
    return path.string();
  }
  std::filesystem::path dir_;
  std::shared_ptr<const core::Environment> previous_env_;
};

TEST_F(ProbeProgram, RunsWithoutAShellAndKillsAfterItsTimeOut) {
  const auto ok = run_probe({script("gpu", "echo \"$1\"; exit 3"), "a; echo injected"}, 4.0);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->out, "a; echo injected\n");  // the argument is one argument, never shell text
  EXPECT_EQ(ok->exit_code, 3);
  EXPECT_FALSE(ok->timed_out);

  const auto started = std::chrono::steady_clock::now();
  // exec replaces the shell with sleep, so the process that gets killed is the sleeping one itself
  // and no child is left behind.
  const auto hung = run_probe({script("hang", "echo early; exec sleep 30")}, 0.2);
  ASSERT_TRUE(hung);
  EXPECT_TRUE(hung->timed_out);
  EXPECT_EQ(hung->exit_code, -1);
  // The limit lies far above the 0.2 s time-out, to allow for slow machines, and below the 30 s of
  // the sleep, which shows that the program was not waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));

  // A program that cannot be started gives no result at all, unlike one that runs and fails, as
  // with exit code 3 above.
  EXPECT_FALSE(run_probe({(dir_ / "missing").string()}, 1.0));
}

TEST_F(ProbeProgram, FoundOnlyOnThePath) {
  script("nvidia-smi", "exit 0");
  std::ofstream(dir_ / "not-executable") << "x";
  // The search has to get past a directory that does not exist and an empty entry before it
  // reaches the right one.
  previous_env_ = core::set_environment(std::make_shared<core::MapEnvironment>(
      std::map<std::string, std::string>{{"PATH", "/nonexistent::" + dir_.string()}}));
  EXPECT_EQ(find_on_path("nvidia-smi"), (dir_ / "nvidia-smi").string());
  EXPECT_FALSE(find_on_path("not-executable"));
  // A name with a slash is a path and is not looked up.
  EXPECT_FALSE(find_on_path("../bin/sh"));
  EXPECT_FALSE(find_on_path(""));
}

}  // namespace
}  // namespace kestravane::api::hardware
