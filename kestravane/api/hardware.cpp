/*
 * Measures the machine through injectable probes and turns the result into a ranked list of local
 * models. detect() fills a Hardware record step by step and catches failures per step, so one
 * failing probe does not cost the other values. recommend() derives memory budgets from that
 * record, compares each tier's run-time size with them and marks one tier. Platform and
 * architecture have to be read first, because they decide how chip, memory and graphics memory are
 * found.
 */
#include "kestravane/api/hardware.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "kestravane/core/numbers.h"
#include "kestravane/core/unicode.h"

namespace kestravane::api::hardware {
namespace {

double one_decimal(double v) { return core::round_half_even(v, 1); }

// The leading number of a text (after blanks), or none.
std::optional<double> number_at_start(const std::string& text) {
  const std::string s = core::strip(text);
  if (s.empty()) return std::nullopt;
  try {
    std::size_t used = 0;
    const double v = std::stod(s, &used);
    // The whole stripped text has to be the number: "16384" passes, while "16384 MiB" gives none
    // because parsing stops after five characters.
    if (used != s.size()) return std::nullopt;
    return v;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::string> tool_output(const Probes& p, const std::string& name, const std::vector<std::string>& args,
                                       double timeout, const std::string& fallback_path = "") {
  std::optional<std::string> path = p.which ? p.which(name) : std::nullopt;
  // The fixed path is tried when the search finds nothing, for example when PATH lacks the system
  // directories.
  if (!path && !fallback_path.empty()) path = fallback_path;
  if (!path || !p.run) return std::nullopt;
  std::vector<std::string> argv{*path};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto r = p.run(argv, timeout);
  // Output of a run that timed out or failed is discarded, so a partial answer is not parsed as a
  // measurement.
  if (!r || r->timed_out || r->exit_code != 0) return std::nullopt;
  return r->out;
}

std::string linux_chip(const Probes& p) {
  const auto cpuinfo = p.read_file ? p.read_file("/proc/cpuinfo") : std::nullopt;
  if (!cpuinfo) return "";
  for (const std::string& line : core::splitlines(*cpuinfo)) {
    // The first matching line decides, as cpuinfo repeats the entry for each logical processor.
    if (line.rfind("model name", 0) != 0) continue;
    const auto colon = line.find(':');
    return colon == std::string::npos ? "" : core::strip(std::string_view(line).substr(colon + 1));
  }
  return "";
}

std::uint64_t linux_memory(const Probes& p) {
  const auto meminfo = p.read_file ? p.read_file("/proc/meminfo") : std::nullopt;
  if (!meminfo) return 0;
  for (const std::string& line : core::splitlines(*meminfo)) {
    if (line.rfind("MemTotal:", 0) != 0) continue;
    // Skips the nine characters of "MemTotal:". The figure is in units of 1024 bytes: 16303428
    // becomes 16694710272 bytes, which detect() reports as 16.7 GB.
    const auto words = core::split(std::string_view(line).substr(9));
    if (words.empty()) return 0;
    const auto kb = number_at_start(words[0]);
    return kb && *kb > 0 ? static_cast<std::uint64_t>(*kb) * 1024u : 0;
  }
  return 0;
}

std::optional<std::string> read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

double Hardware::model_budget_gb() const {
  if (!known()) return 0.0;
  // The 3 GB reserve decides below 10 GB of memory, the 70 % share above it: 8 GB gives min(5.6,
  // 5.0) = 5.0, 16 GB gives min(11.2, 13.0) = 11.2. The outer max keeps a device with less than 3
  // GB from getting a negative budget.
  return std::max(0.0, std::min(total_ram_gb * 0.7, total_ram_gb - 3.0));
}

double Hardware::fast_budget_gb() const {
  if (unified_memory) return model_budget_gb();
  return gpu_vram_gb > 0 ? gpu_vram_gb : 0.0;
}

double ModelRec::runtime_gb() const { return one_decimal(download_gb + RUNTIME_OVERHEAD_GB); }

const std::vector<ModelRec>& MODEL_TIERS() {
  // The fit, speed and recommendation flags keep their defaults in this shared table; recommend()
  // sets them on its own copy.
  static const std::vector<ModelRec> tiers = {
      {"gemma3:4b", "Gemma 3 4B", 4, 3.3, 10, {"läuft auf schwachen Geräten", "gutes Deutsch für die Größe"}},
      {"llama3.1:8b", "Llama 3.1 8B", 8, 4.9, 20, {"solide Allzweck-Qualität"}},
      {"gemma2:9b", "Gemma 2 9B", 9, 5.4, 30, {"sehr gutes Deutsch"}},
      {"gemma3:12b", "Gemma 3 12B", 12, 8.1, 50, {"sehr gutes Deutsch", "guter Briefstil"}},
      {"qwen2.5:14b", "Qwen 2.5 14B", 14, 9.0, 40, {"stark bei Tabellen und Zahlen"}},
      {"mistral-small:24b", "Mistral Small 24B", 24, 14.3, 60, {"sehr gutes Deutsch", "starke Briefstruktur"}},
      {"gemma3:27b", "Gemma 3 27B", 27, 17.4, 70, {"bestes Deutsch der lokalen Modelle"}},
      {"qwen2.5:32b", "Qwen 2.5 32B", 32, 19.9, 65, {"stärkstes lokales Modell", "braucht viel Speicher"}},
  };
  return tiers;
}

const ModelRec* find_tier(std::string_view model) {
  for (const auto& t : MODEL_TIERS())
    if (t.model == model) return &t;
  return nullptr;
}

Probes system_probes() {
  Probes p;
  p.system = [] {
    utsname u{};
    return ::uname(&u) == 0 ? std::string(u.sysname) : std::string();
  };
  p.machine = [] {
    utsname u{};
    return ::uname(&u) == 0 ? std::string(u.machine) : std::string();
  };
  p.processor = [] {
    utsname u{};
    return ::uname(&u) == 0 ? std::string(u.machine) : std::string();
  };
  p.cpu_count = [] {
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return static_cast<std::int64_t>(n > 0 ? n : 0);
  };
  p.read_file = read_whole_file;
  p.which = find_on_path;
  p.run = run_probe;
  p.windows_total_memory = [] { return std::uint64_t{0}; };  // no Windows build
  return p;
}

double vram_from_nvidia_smi(std::string_view output) {
  double best = 0.0;
  for (const std::string& word : core::split(output)) {
    // Takes the largest card, not the sum: "8192 24576" gives 24576 / 1024 = 24.0.
    if (auto v = number_at_start(word); v && *v > best) best = *v;
  }
  return best > 0 ? one_decimal(best / 1024.0) : 0.0;
}

Hardware detect(const Probes& p) {
  Hardware hw;
  try {
    hw.platform_name = p.system ? p.system() : "";
    hw.arch = p.machine ? p.machine() : "";
  } catch (...) {
  }
  // Needed before the graphics step below, which skips nvidia-smi when memory is shared.
  hw.unified_memory = hw.platform_name == "Darwin" && hw.arch == "arm64";

  try {
    if (hw.platform_name == "Darwin") {
      hw.chip = core::strip(tool_output(p, "sysctl", {"-n", "machdep.cpu.brand_string"}, 2.0, "/usr/sbin/sysctl")
                                .value_or(""));
    } else if (hw.platform_name == "Linux") {
      hw.chip = linux_chip(p);
    } else if (p.processor) {
      hw.chip = p.processor();
    }
  } catch (...) {
    // Clears the field so that a failed step leaves the chip empty; the other fields are still
    // measured.
    hw.chip.clear();
  }

  std::uint64_t bytes = 0;
  try {
    if (hw.platform_name == "Darwin") {
      const auto out = tool_output(p, "sysctl", {"-n", "hw.memsize"}, 2.0, "/usr/sbin/sysctl");
      if (out) {
        if (auto v = number_at_start(*out); v && *v > 0) bytes = static_cast<std::uint64_t>(*v);
      }
    } else if (hw.platform_name == "Linux") {
      bytes = linux_memory(p);
    } else if (hw.platform_name == "Windows" && p.windows_total_memory) {
      bytes = p.windows_total_memory();
    }
  } catch (...) {
    bytes = 0;
  }

  try {
    if (!hw.unified_memory) {
      if (auto out = tool_output(p, "nvidia-smi", {"--query-gpu=memory.total", "--format=csv,noheader,nounits"}, 4.0))
        hw.gpu_vram_gb = vram_from_nvidia_smi(*out);
    }
  } catch (...) {
    hw.gpu_vram_gb = 0.0;
  }

  // Zero bytes stay 0.0, which Hardware::known() reads as unknown memory.
  hw.total_ram_gb = bytes ? one_decimal(static_cast<double>(bytes) / 1e9) : 0.0;
  try {
    hw.cpu_cores = p.cpu_count ? std::max<std::int64_t>(0, p.cpu_count()) : 0;
  } catch (...) {
    hw.cpu_cores = 0;
  }
  return hw;
}

std::vector<ModelRec> recommend(std::optional<Hardware> measured) {
  const Hardware hw = measured ? *measured : detect();
  const double budget = hw.model_budget_gb();
  const double fast_budget = hw.fast_budget_gb();
  // Limits the recommendation, not the fit. With 16 GB and no graphics memory the budget is 11.2
  // but the pick budget is 5.0, so gemma3:4b at 4.8 is picked although larger tiers fit. With 8 GB
  // of graphics memory the pick budget becomes min(11.2, 12.0) = 11.2 and gemma3:12b at 9.6 wins
  // on quality, while its fast flag stays false because 9.6 exceeds 8.
  double pick_budget = std::min(budget, CPU_PRACTICAL_GB);
  if (hw.unified_memory) {
    pick_budget = budget;
  } else if (hw.gpu_vram_gb > 0) {
    pick_budget = std::min(budget, GPU_SPILL_FACTOR * hw.gpu_vram_gb);
  }

  std::vector<ModelRec> tiers = MODEL_TIERS();
  ModelRec* pick = nullptr;
  for (ModelRec& t : tiers) {
    const double rt = t.runtime_gb();
    t.fits = budget != 0 && rt <= budget;
    t.fast = t.fits && fast_budget > 0 && rt <= fast_budget;
    t.recommended = false;
    if (!t.fits || rt > pick_budget) continue;
    // Quality decides first; between equal qualities the smaller model wins.
    if (!pick || t.quality > pick->quality || (t.quality == pick->quality && rt < pick->runtime_gb())) pick = &t;
  }
  // Nothing is within the pick budget, as with unknown memory, so the smallest tier is taken even
  // if its fits flag is false.
  if (!pick) {
    for (ModelRec& t : tiers)
      if (!pick || t.runtime_gb() < pick->runtime_gb()) pick = &t;
  }
  // Has to happen before the sort, since pick points to a slot in tiers and sorting moves another
  // model into it.
  pick->recommended = true;
  std::stable_sort(tiers.begin(), tiers.end(),
                   [](const ModelRec& a, const ModelRec& b) { return a.runtime_gb() > b.runtime_gb(); });
  return tiers;
}

std::string best_model_for(std::optional<Hardware> hw) {
  for (const ModelRec& t : recommend(std::move(hw)))
    if (t.recommended) return t.model;
  return std::string(FALLBACK_MODEL);
}

}  // namespace kestravane::api::hardware
