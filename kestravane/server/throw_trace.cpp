// Not including <cxxabi.h> here: its declaration of __cxa_throw would clash
// with the hook's definition below.
#include "kestravane/server/throw_trace.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <typeinfo>
#include <vector>

extern char** environ;

namespace kestravane::server {
namespace {

constexpr int kMaxAddrs = 64;
constexpr int kRecords = 8;

struct ThrowRecord {
  const void* object = nullptr;
  const void* site = nullptr;  // the return address into the throwing function
  int count = 0;
  void* addrs[kMaxAddrs] = {};
};

struct ThrowRing {
  std::array<ThrowRecord, kRecords> records;
  int next = 0;
};

thread_local ThrowRing t_ring;
thread_local bool t_in_hook = false;

void record_throw(const void* object, const void* site) {
  if (t_in_hook) return;
  t_in_hook = true;
  ThrowRecord& r = t_ring.records[static_cast<std::size_t>(t_ring.next)];
  t_ring.next = (t_ring.next + 1) % kRecords;
  r.object = object;
  r.site = site;
  r.count = backtrace(r.addrs, kMaxAddrs);
  t_in_hook = false;
}

const ThrowRecord* find_record(const void* object) {
  for (int i = 1; i <= kRecords; ++i) {
    const ThrowRecord& r = t_ring.records[static_cast<std::size_t>((t_ring.next - i + kRecords) % kRecords)];
    if (r.object == object && r.count > 0) return &r;
  }
  return nullptr;
}

// The address of the thrown object, as __cxa_throw saw it.
const void* thrown_object(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return dynamic_cast<const void*>(&e);
  } catch (...) {
  }
  return nullptr;
}

// Runs a program with arguments (no shell) and returns its standard output.
std::string run_capture(const std::vector<std::string>& args) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  if (rc == 0) {
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
  }
  close(fds[0]);
  return out;
}

// "ns::f(int, char const*) const" -> "ns::f": the parameter list is dropped.
std::string function_name(std::string f) {
  while (!f.empty() && f.back() == ' ') f.pop_back();
  if (f.size() > 6 && f.compare(f.size() - 6, 6, " const") == 0) f.resize(f.size() - 6);
  if (!f.empty() && f.back() == ')') {
    int depth = 0;
    for (std::size_t i = f.size(); i-- > 0;) {
      if (f[i] == ')') ++depth;
      if (f[i] == '(' && --depth == 0) {
        f.resize(i);
        break;
      }
    }
  }
  return f.empty() ? "??" : f;
}

// Lexical normal form of a path ("a/b/../c" -> "a/c"); a leading "/" stays.
// A compiler cache that rewrites paths relative to the build folder leaves
// names such as "/repo/build/../tests/x.cpp" in the debug information.
std::string normal_path(const std::string& file) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= file.size();) {
    std::size_t end = file.find('/', start);
    if (end == std::string::npos) end = file.size();
    const std::string part = file.substr(start, end - start);
    if (part == ".." && !parts.empty() && parts.back() != "..") parts.pop_back();
    else if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  std::string out = !file.empty() && file[0] == '/' ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  return out;
}

std::string file_label(const std::string& raw) {
  static const std::string root = std::string(KV_SOURCE_DIR) + "/";
  const std::string file = normal_path(raw);
  if (file.compare(0, root.size(), root) == 0) return file.substr(root.size());
  if (!file.empty() && file[0] != '/' && file.rfind("../", 0) != 0) return file;
  // Built in another checkout of the same tree (a shared compiler cache):
  // the longest tail that names a file of this source tree is the label.
  for (std::size_t slash = file.find('/'); slash != std::string::npos; slash = file.find('/', slash + 1)) {
    const std::string tail = file.substr(slash + 1);
    struct stat info {};
    if (!tail.empty() && ::stat((root + tail).c_str(), &info) == 0 && S_ISREG(info.st_mode)) return tail;
  }
  auto slash = file.find_last_of('/');
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

struct Frame {
  std::string module;
  std::uintptr_t offset = 0;
  std::string symbol;
  std::vector<std::string> labels;  // innermost first (inlined functions first)
};

// Template arguments are dropped from names: "std::function<...>::operator()"
// becomes "std::function::operator()".
std::string without_templates(const std::string& name) {
  std::string out;
  int depth = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    // "operator<", "operator<<" and "operator->" are names, not brackets.
    if (name.compare(i, 8, "operator") == 0) {
      std::size_t j = i + 8;
      while (j < name.size() && std::strchr("<>=-", name[j]) && depth == 0) ++j;
      if (depth == 0) out.append(name, i, j - i);
      i = j - 1;
      continue;
    }
    if (c == '<') ++depth;
    else if (c == '>' && depth > 0) --depth;
    else if (depth == 0) out += c;
  }
  return out;
}

std::string frame_label(const std::string& func, const std::string& where_raw, const Frame& f) {
  std::string where = where_raw;
  auto cut = where.find(" (discriminator");
  if (cut != std::string::npos) where.resize(cut);
  auto colon = where.rfind(':');
  std::string file = colon == std::string::npos ? where : where.substr(0, colon);
  std::string line = colon == std::string::npos ? "0" : where.substr(colon + 1);
  if (line == "?" || line.empty()) line = "0";
  if (file == "??" || file.empty()) file = f.module;
  std::string name = func == "??" && !f.symbol.empty() ? f.symbol : func;
  return file_label(file) + ":" + line + " in " + without_templates(function_name(name));
}

std::vector<std::string> symbolise(const ThrowRecord& record) {
  std::vector<Frame> frames;
  // Frame 0 is the hook itself.
  for (int i = 1; i < record.count; ++i) {
    Frame f;
    Dl_info info{};
    auto addr = reinterpret_cast<std::uintptr_t>(record.addrs[i]) - 1;  // inside the call instruction
    if (dladdr(record.addrs[i], &info) != 0 && info.dli_fname) {
      f.module = info.dli_fname;
      f.offset = addr - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
      if (info.dli_sname) f.symbol = info.dli_sname;
    }
    frames.push_back(std::move(f));
  }
  // One addr2line run per module. With -a each address opens its group;
  // with -i a group lists the functions inlined at that place, innermost
  // first, each as a function line and a file:line line.
  std::map<std::string, std::vector<std::size_t>> by_module;
  for (std::size_t i = 0; i < frames.size(); ++i)
    if (!frames[i].module.empty()) by_module[frames[i].module].push_back(i);
  for (const auto& [module, idx] : by_module) {
    std::vector<std::string> args = {"addr2line", "-a", "-f", "-C", "-i", "-e", module};
    for (std::size_t i : idx) {
      char hex[32];
      std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(frames[i].offset));
      args.emplace_back(hex);
    }
    std::string out = run_capture(args);
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < out.size()) {
      auto nl = out.find('\n', pos);
      if (nl == std::string::npos) nl = out.size();
      lines.push_back(out.substr(pos, nl - pos));
      pos = nl + 1;
    }
    std::size_t k = 0;  // index into idx
    std::size_t l = 0;  // index into lines
    while (l < lines.size() && k < idx.size()) {
      if (lines[l].rfind("0x", 0) != 0) {
        ++l;
        continue;
      }
      ++l;
      Frame& f = frames[idx[k++]];
      std::vector<std::string> group;  // innermost first
      while (l + 1 < lines.size() + 1 && l < lines.size() && lines[l].rfind("0x", 0) != 0) {
        std::string func = lines[l];
        std::string where = l + 1 < lines.size() ? lines[l + 1] : "??:0";
        group.push_back(frame_label(func, where, f));
        l += 2;
      }
      // Stored outermost first, since the whole list is reversed below.
      for (const auto& label : group) f.labels.push_back(label);
    }
    for (std::size_t i : idx)
      if (frames[i].labels.empty()) frames[i].labels.push_back(frame_label(frames[i].symbol.empty() ? "??" : frames[i].symbol, "??:0", frames[i]));
  }
  std::vector<std::string> labels;
  for (auto it = frames.rbegin(); it != frames.rend(); ++it)
    for (auto l = it->labels.rbegin(); l != it->labels.rend(); ++l) labels.push_back(*l);
  return labels;
}

}  // namespace

std::vector<std::string> raw_frames_of(std::exception_ptr error) {
  const void* object = thrown_object(error);
  if (!object) return {};
  const ThrowRecord* record = find_record(object);
  if (!record) return {};
  // The frames of the hook come first; the throwing function's frame is the
  // one whose return address the hook saw.
  int innermost = 1;
  for (int i = 0; i < record->count; ++i)
    if (record->addrs[i] == record->site) {
      innermost = i;
      break;
    }
  std::vector<std::string> labels;
  // Stored outermost first.
  for (int i = record->count - 1; i >= innermost; --i) {
    Dl_info info{};
    const auto addr = reinterpret_cast<std::uintptr_t>(record->addrs[i]) - 1;  // inside the call instruction
    std::string module = "??";
    std::uintptr_t offset = addr;
    if (dladdr(record->addrs[i], &info) != 0 && info.dli_fname) {
      module = info.dli_fname;
      auto slash = module.find_last_of('/');
      if (slash != std::string::npos) module = module.substr(slash + 1);
      offset = addr - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    }
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(offset));
    labels.push_back(module + "+" + hex);
  }
  return labels;
}

std::vector<std::string> frames_of(std::exception_ptr error) {
  const void* object = thrown_object(error);
  if (!object) return {};
  const ThrowRecord* record = find_record(object);
  if (!record) return {};
  return symbolise(*record);
}

}  // namespace kestravane::server

// The hook: record the stack, then hand over to the runtime's own
// __cxa_throw. Defined in the program, it takes precedence over the one in
// the C++ runtime library for every throw in the process.
extern "C" {
using CxaThrowFn = void (*)(void*, std::type_info*, void (*)(void*));

[[noreturn]] void __cxa_throw(void* object, std::type_info* type, void (*destructor)(void*)) {
  static CxaThrowFn real = reinterpret_cast<CxaThrowFn>(dlsym(RTLD_NEXT, "__cxa_throw"));
  kestravane::server::record_throw(object, __builtin_return_address(0));
  real(object, type, destructor);
  __builtin_unreachable();
}
}
