/*
 * Keeps the small state files of the bundles folder: the time of the last update check, the
 * pointer to the current version and the log of refusals. It also defines which version names are
 * allowed and how they are ordered. Versions double as folder names beside those files, so the
 * naming rules protect both the paths and the files.
 */
#include "kestravane/updates/bundle_store.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "kestravane/config/paths.h"
#include "kestravane/core/clock.h"
#include "kestravane/core/files.h"
#include "kestravane/core/numbers.h"
#include "kestravane/core/unicode.h"
#include "kestravane/vault/local_time.h"

namespace kestravane::updates {

namespace {

constexpr std::size_t MAX_VERSION_LENGTH = 100;

bool is_alnum_ascii(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool is_digit_ascii(char c) { return c >= '0' && c <= '9'; }

// A finite number written as decimal text, or nullopt.
std::optional<double> parse_seconds(const std::string& text) {
  const std::string t = core::strip(text);
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(t.c_str(), &end);
  // The whole text must be consumed, so "12x" is refused, and so are "inf" and "nan", which strtod
  // accepts.
  if (end != t.c_str() + t.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::mutex& log_mutex() {
  static std::mutex mu;
  return mu;
}

// The next run of digits or of non-digits starting at `pos`.
std::string_view next_run(std::string_view s, std::size_t& pos) {
  // pos must be inside the text. At least one character is consumed per call, which guarantees
  // that compare_versions comes to an end.
  const std::size_t start = pos;
  const bool digits = is_digit_ascii(s[pos]);
  while (pos < s.size() && is_digit_ascii(s[pos]) == digits) ++pos;
  return s.substr(start, pos - start);
}

// Compares digit strings without converting them, so long runs cannot overflow. Once leading zeros
// are gone the longer one is larger, and equal lengths compare as text: "007" equals "7", and "10"
// beats "9". One digit is always kept, so "000" becomes "0".
int compare_numbers(std::string_view a, std::string_view b) {
  while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
  while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

fs::path bundles_dir() { return config::bundles_dir(); }

bool should_check_now() {
  auto text = core::read_file_if_exists(bundles_dir() / LAST_CHECK_FILE);
  // A missing or unreadable time counts as never checked, so a damaged file leads to a new check
  // and does not block it.
  if (!text) return true;
  auto last = parse_seconds(*text);
  if (!last) return true;
  return core::clock().time() - *last >= CHECK_INTERVAL_SECONDS;
}

void mark_checked_now() {
  // Private like the data directory it lies in: when the user last looked
  // for updates is nobody else's business.
  core::ensure_dir(bundles_dir(), core::MODE_PRIVATE_DIR);
  core::atomic_write(bundles_dir() / LAST_CHECK_FILE, core::float_repr(core::clock().time()), core::MODE_SECRET);
}

// Returns the pointer's text without validating it; code that builds a path from it should use
// current_bundle_dir.
std::optional<std::string> current_version() {
  auto text = core::read_file_if_exists(bundles_dir() / CURRENT_POINTER);
  if (!text) return std::nullopt;
  std::string version = core::strip(*text);
  if (version.empty()) return std::nullopt;
  return version;
}

std::optional<fs::path> current_bundle_dir() {
  auto version = current_version();
  // The pointer is validated before it is joined to the path, so damaged content cannot lead
  // outside the bundles folder.
  if (!version || !is_valid_version(*version)) return std::nullopt;
  fs::path dir = bundles_dir() / *version;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return std::nullopt;
  return dir;
}

// Neither validates the version nor looks for its folder; the installer does the first and puts
// the folder in place before calling this.
void make_current(std::string_view version) {
  core::ensure_dir(bundles_dir(), core::MODE_PRIVATE_DIR);
  core::atomic_write(bundles_dir() / CURRENT_POINTER, version, core::MODE_PLAIN);
}

void log_rejection(std::string_view reason) {
  // The log is read, extended and written back as a whole, so without the lock two threads could
  // lose each other's line.
  std::lock_guard lock(log_mutex());
  try {
    core::ensure_dir(bundles_dir(), core::MODE_PRIVATE_DIR);
    const fs::path file = bundles_dir() / REJECT_LOG_FILE;
    std::vector<std::string> lines = core::splitlines(core::read_file_if_exists(file).value_or(""));
    // Reasons quote outside text (versions, member names, server errors): a
    // control character in them must not start a line of its own.
    std::string line(reason);
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    lines.push_back(vault::local_iso_seconds(core::clock().time()) + "  " + line);
    // Only the newest lines are kept: one line above the maximum gives a skip of 1 and drops the
    // oldest.
    const std::size_t skip = lines.size() > REJECT_LOG_MAX_LINES ? lines.size() - REJECT_LOG_MAX_LINES : 0;
    std::string text;
    for (std::size_t i = skip; i < lines.size(); ++i) text += lines[i] + "\n";
    core::atomic_write(file, text, core::MODE_PLAIN, false);
  } catch (...) {
    // Logging a rejection must never turn into a failure of its own.
  }
}

bool is_valid_version(std::string_view version) {
  // Requiring a letter or digit in front rules out hidden names and "." itself, and keeps versions
  // apart from the installer's temporary folders.
  if (version.empty() || version.size() > MAX_VERSION_LENGTH || !is_alnum_ascii(version.front())) return false;
  if (version.find("..") != std::string_view::npos) return false;
  for (char c : version)
    if (!is_alnum_ascii(c) && c != '.' && c != '_' && c != '-') return false;
  // These names belong to files in the same folder, and a version folder of that name would
  // collide with them.
  return version != CURRENT_POINTER && version != LAST_CHECK_FILE && version != REJECT_LOG_FILE;
}

// Walks both texts run by run, and the first difference decides. For "1.10" and "1.9" the runs "1"
// and "." are equal, then 10 beats 9 and the result is 1. Different spellings can be equal, as
// "1.01" and "1.1" are.
int compare_versions(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const bool a_digits = is_digit_ascii(a[i]);
    const bool b_digits = is_digit_ascii(b[j]);
    std::string_view ra = next_run(a, i);
    std::string_view rb = next_run(b, j);
    int c = 0;
    if (a_digits && b_digits) c = compare_numbers(ra, rb);
    else c = ra < rb ? -1 : (ra == rb ? 0 : 1);
    if (c != 0) return c;
  }
  // All shared runs are equal here, so the text with something left is the larger: "1.2.1" comes
  // after "1.2".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace kestravane::updates
