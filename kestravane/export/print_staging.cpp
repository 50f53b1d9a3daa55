/*
 * Stages printouts as PDFs in folders of their own and removes these again. print_document makes a
 * folder, marks it with the process id, lists it in staged_, then renders into it and opens the
 * PDF. sweep, also run by the worker thread, and discard_case take entries off staged_ under mu_
 * and pass the paths to remove_folder. sweep_orphans does without the list and finds folders by
 * their name and owner file.
 */
#include "kestravane/export/print_staging.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>

#include "kestravane/core/clock.h"
#include "kestravane/core/files.h"
#include "kestravane/core/random.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/export/atomic_export.h"
#include "kestravane/export/desktop_opener.h"
#include "kestravane/export/export_paths.h"

namespace kestravane::exports {
namespace {

namespace fs = std::filesystem;
constexpr std::string_view OWNER_FILE = "kestravane-owner.pid";

// Signal 0 sends nothing and just tests whether the process exists; EPERM means it exists under
// another user. The check for pid > 0 matters because kill takes 0 and negative numbers as process
// groups.
bool process_alive(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

}  // namespace

std::string print_stem(std::string_view title, std::string_view case_id) {
  std::string_view source = !title.empty() ? title : !case_id.empty() ? case_id : std::string_view("dokument");
  std::u32string kept;
  // Dropping slashes and dots keeps the name inside the staging folder: "Brief 12/B.1" becomes
  // "Brief 12B1".
  for (char32_t c : core::to_u32_lenient(source))
    if (core::is_alnum(c) || c == U' ' || c == U'-' || c == U'_') kept.push_back(c);
  std::string stem = core::strip(core::to_utf8(kept));
  return stem.empty() ? "dokument" : stem;
}

PrintStaging::PrintStaging(fs::path temp_root, bool background)
    : temp_root_(temp_root.empty() ? fs::temp_directory_path() : std::move(temp_root)), background_(background) {}

PrintStaging::~PrintStaging() {
  {
    std::lock_guard<std::mutex> guard(mu_);
    // Set under the mutex, so the worker cannot miss it between testing stop_ and starting to
    // wait. Folders still staged are not removed here.
    stop_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

fs::path PrintStaging::print_document(std::string_view text, const PdfOptions& options,
                                      std::optional<std::string> owner_case) {
  std::string tmpl = (temp_root_ / (std::string(PRINT_DIR_PREFIX) + "XXXXXX")).string();
  // mkdtemp replaces the X signs in tmpl itself, so afterwards tmpl holds the real folder name.
  if (::mkdtemp(tmpl.data()) == nullptr)
    throw core::FileError("Druckordner kann nicht angelegt werden: " + std::string(std::strerror(errno)));
  const fs::path dir(tmpl);
  core::set_mode(dir, core::MODE_PRIVATE_DIR);
  core::atomic_write(dir / OWNER_FILE, std::to_string(::getpid()), core::MODE_SECRET, false);
  {
    std::lock_guard<std::mutex> guard(mu_);
    // Listed before rendering, so the folder is still swept when export_pdf throws. The hand-over
    // time therefore includes the rendering.
    staged_.push_back({dir, owner_case.value_or(options.case_id), core::clock().monotonic() + PRINT_HANDOVER_SECONDS});
    // The worker starts with the first printout; testing joinable under the mutex prevents a
    // second one.
    if (background_ && !thread_.joinable()) thread_ = std::thread([this] { worker(); });
  }
  cv_.notify_all();
  PdfOptions o = options;
  o.product_note = false;
  const fs::path pdf = export_pdf(text, dir / (print_stem(options.title, options.case_id) + ".pdf"), o);
  open_locally(pdf, {dir});
  return pdf;
}

void PrintStaging::remove_folder(const fs::path& dir) {
  try {
    // The folder itself is the root: the system's temporary folder is too
    // close to the file-system root to count as one, and a folder that is a
    // symbolic link is refused.
    const fs::path checked = safe_delete_path(dir.string(), {dir});
    // Only a folder directly inside the temporary root is removed.
    if (checked.parent_path() != real_path(temp_root_)) return;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(checked, ec)) {
      // Emptied first, so a program that still has the file open finds no content in it. Symbolic
      // links are skipped because resizing would follow them to their target.
      if (!entry.is_symlink(ec) && entry.is_regular_file(ec)) fs::resize_file(entry.path(), 0, ec);
    }
    fs::remove_all(checked, ec);
  } catch (...) {
    // A refused or failed removal leaves the folder; the next start tries again.
  }
}

int PrintStaging::sweep(double now) {
  std::vector<fs::path> due;
  {
    std::lock_guard<std::mutex> guard(mu_);
    std::erase_if(staged_, [&](const Staged& s) {
      if (now < s.expires) return false;
      due.push_back(s.dir);
      return true;
    });
  }
  // The folders are removed after the mutex is released, so slow file operations do not hold up
  // print_document.
  for (const auto& d : due) remove_folder(d);
  return static_cast<int>(due.size());
}

int PrintStaging::discard_case(std::string_view case_id) {
  std::vector<fs::path> due;
  {
    std::lock_guard<std::mutex> guard(mu_);
    std::erase_if(staged_, [&](const Staged& s) {
      if (s.case_id != case_id) return false;
      due.push_back(s.dir);
      return true;
    });
  }
  for (const auto& d : due) remove_folder(d);
  return static_cast<int>(due.size());
}

int PrintStaging::sweep_orphans() {
  int removed = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(temp_root_, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(PRINT_DIR_PREFIX, 0) != 0 || entry.is_symlink(ec) || !entry.is_directory(ec)) continue;
    long owner = 0;
    if (auto text = core::read_file_if_exists(entry.path() / OWNER_FILE)) {
      try {
        owner = std::stol(*text);
      } catch (...) {
        owner = 0;
      }
    }
    // This process's own folders are left to sweep. A missing or unreadable owner file gives owner
    // 0, which counts as not running, so that folder is removed.
    if (owner == ::getpid() || process_alive(owner)) continue;
    remove_folder(entry.path());
    ++removed;
  }
  return removed;
}

std::size_t PrintStaging::pending() const {
  std::lock_guard<std::mutex> guard(mu_);
  return staged_.size();
}

void PrintStaging::worker() {
  std::unique_lock<std::mutex> lock(mu_);
  while (!stop_) {
    if (staged_.empty()) {
      cv_.wait(lock);
      continue;
    }
    double next = staged_.front().expires;
    // Sleeps until the earliest expiry: with one due at 1600 and the clock at 1450 it waits 150
    // seconds. A new entry or the destructor wakes it early, and the loop then works everything
    // out again.
    for (const auto& s : staged_) next = std::min(next, s.expires);
    const double wait = next - core::clock().monotonic();
    if (wait > 0) {
      cv_.wait_for(lock, std::chrono::duration<double>(wait));
      continue;
    }
    // sweep locks mu_ itself, so holding it here would deadlock.
    lock.unlock();
    sweep(core::clock().monotonic());
    lock.lock();
  }
}

}  // namespace kestravane::exports
