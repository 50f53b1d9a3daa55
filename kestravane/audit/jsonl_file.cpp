/*
 * Stores JSON records one per line and keeps the file to its newest lines. An append takes the
 * lock shared by handles on the same path, writes the line, then rereads the file to trim it.
 * Reading splits the text the same way but takes no lock. The export and timestamp helpers serve
 * the logs built on top.
 */
#include "kestravane/audit/jsonl_file.h"

#include <ctime>
#include <map>
#include <memory>
#include <string>

#include "kestravane/core/clock.h"
#include "kestravane/core/files.h"

namespace kestravane::audit {

namespace {

std::string line_of(const core::Json& record) {
  core::JsonDumpOptions opts;
  opts.ensure_ascii = false;  // compact layout with ", " and ": "
  return core::json_dumps(record, opts);
}

// Lines of the file split at line feeds; a final line feed ends the last
// line and does not start another.
std::vector<std::string> split_lines(const std::string& text) {
  // "a\nb\n" and "a\nb" both give two lines; "a\n\nb" gives three, the middle one empty.
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    lines.emplace_back(text, pos, nl - pos);
    pos = nl + 1;
  }
  return lines;
}

}  // namespace

JsonlFile::JsonlFile(std::filesystem::path path, std::size_t max_lines)
    : path_(std::move(path)), max_lines_(max_lines) {}

std::mutex& JsonlFile::lock() const {
  static std::mutex registry_mu;
  static std::map<std::string, std::unique_ptr<std::mutex>> registry;
  // Relative and absolute spellings of one path must give the same key, or two handles would hold
  // different locks.
  std::string key = std::filesystem::absolute(path_).lexically_normal().string();
  std::lock_guard<std::mutex> guard(registry_mu);
  auto& slot = registry[key];
  if (!slot) slot = std::make_unique<std::mutex>();
  // Slots are never erased, so the reference stays valid after the registry lock is released.
  return *slot;
}

void JsonlFile::append(const core::Json& record) const {
  std::lock_guard<std::mutex> guard(lock());
  if (path_.has_parent_path()) core::ensure_dir(path_.parent_path());
  core::append_line(path_, line_of(record), core::MODE_SECRET);
  trim_locked();
}

// The caller must hold lock(); taking it again here would deadlock, as std::mutex is not
// recursive.
void JsonlFile::trim_locked() const {
  std::vector<std::string> lines = split_lines(core::read_file(path_));
  // This return also keeps the unsigned subtraction below from wrapping. With a limit of 500 and
  // 501 lines, the loop starts at index 1 and drops the oldest. Blank and damaged lines count too.
  if (lines.size() <= max_lines_) return;
  std::string kept;
  for (std::size_t i = lines.size() - max_lines_; i < lines.size(); ++i) kept += lines[i] + "\n";
  core::atomic_write(path_, kept, core::MODE_SECRET, false);
}

std::vector<core::Json> JsonlFile::read_all() const {
  std::vector<core::Json> out;
  auto text = core::read_file_if_exists(path_);
  if (!text) return out;
  for (const std::string& line : split_lines(*text)) {
    if (line.find_first_not_of(" \t\r\f\v") == std::string::npos) continue;
    try {
      out.push_back(core::json_loads(line));
    } catch (const std::exception&) {
      // A damaged line is skipped; it drops out at a later trim.
    }
  }
  return out;
}

void JsonlFile::clear() const {
  std::lock_guard<std::mutex> guard(lock());
  core::remove_file(path_);
}

void write_export(const std::filesystem::path& out, const core::Json& document) {
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path());
  core::JsonDumpOptions opts;
  opts.indent = 2;
  opts.ensure_ascii = false;
  core::atomic_write(out, core::json_dumps(document, opts), core::MODE_SECRET);
}

std::string local_timestamp() {
  // The cast drops fractions of a second.
  std::time_t t = static_cast<std::time_t>(core::clock().time());
  std::tm tm{};
  ::localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

}  // namespace kestravane::audit
