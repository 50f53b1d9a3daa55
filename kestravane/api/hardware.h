// Hardware sizing for local models: measures the device (memory,
// processor, graphics memory) and marks, for each of the eight local model
// tiers, whether it fits into memory, whether it runs fast, and which one
// tier is recommended. The tier list is also the allow-list of models the
// facade may download.
//
// Detection never fails: every probe that cannot run, times out or cannot
// be read gives its empty value, and unknown memory gives a budget of 0 (so
// the smallest tier is recommended). The probes are injectable; the system
// probes read /proc and run `sysctl` (2 s) and `nvidia-smi` (4 s) found on
// the search path, without a shell, killed at their time-out.
//
// Thread-safety: all functions are reentrant; MODEL_TIERS is immutable.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/api/probe_program.h"

namespace kestravane::api::hardware {

struct Hardware {
  double total_ram_gb = 0.0;  // decimal GB, one decimal
  std::int64_t cpu_cores = 0;
  std::string platform_name;  // "Darwin", "Linux", "Windows"
  std::string arch;           // "arm64", "x86_64", ...
  std::string chip;
  bool unified_memory = false;  // macOS on arm64
  double gpu_vram_gb = 0.0;     // GiB, one decimal; 0 when none found

  bool known() const { return total_ram_gb > 0; }
  // 0 when unknown; else max(0, min(70 % of memory, memory - 3 GB)).
  double model_budget_gb() const;
  // Unified memory: the model budget; else the graphics memory; else 0.
  double fast_budget_gb() const;
};

struct ModelRec {
  std::string model;  // the runtime's model name
  std::string label;
  int params_b = 0;
  double download_gb = 0;
  int quality = 0;  // higher is better
  std::vector<std::string> strengths;
  bool fits = true;
  bool fast = true;
  bool recommended = false;
  // Download size plus RUNTIME_OVERHEAD_GB, one decimal.
  double runtime_gb() const;
};

inline constexpr double RUNTIME_OVERHEAD_GB = 1.5;
inline constexpr double CPU_PRACTICAL_GB = 5.0;   // largest model worth running without graphics memory
inline constexpr double GPU_SPILL_FACTOR = 1.5;   // how far a model may exceed the graphics memory
inline constexpr std::string_view FALLBACK_MODEL = "gemma3:4b";

// The eight tiers in their fixed order (smallest first).
const std::vector<ModelRec>& MODEL_TIERS();
// The tier of that exact model name, or nullptr.
const ModelRec* find_tier(std::string_view model);

// What detect() asks of the system.
struct Probes {
  std::function<std::string()> system;     // operating-system name
  std::function<std::string()> machine;    // architecture
  std::function<std::string()> processor;  // the platform's processor string
  std::function<std::int64_t()> cpu_count;  // logical processors, 0 when unknown
  std::function<std::optional<std::string>(const std::string& path)> read_file;
  std::function<std::optional<std::string>(const std::string& name)> which;  // a program on PATH
  std::function<std::optional<ProbeOutput>(const std::vector<std::string>& argv, double timeout_seconds)> run;
  std::function<std::uint64_t()> windows_total_memory;  // bytes; 0 when not available
};

Probes system_probes();

Hardware detect(const Probes& probes = system_probes());

// The tiers annotated for `hw` (measured when absent), sorted by runtime_gb
// from largest to smallest (equal sizes keep table order); exactly one
// is recommended.
std::vector<ModelRec> recommend(std::optional<Hardware> hw = std::nullopt);
std::string best_model_for(std::optional<Hardware> hw = std::nullopt);

// The largest of the whitespace-separated numbers of nvidia-smi's output
// (MiB), in GiB with one decimal; 0 when there is none.
double vram_from_nvidia_smi(std::string_view output);

}  // namespace kestravane::api::hardware
