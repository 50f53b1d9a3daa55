#include "kestravane/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

#include "kestravane/core/errors.h"
#include "kestravane/core/random.h"

namespace kestravane::core {

namespace {

[[noreturn]] void fail(const std::string& what, const fs::path& path, int err) {
  const std::string message = what + " " + path.string() + ": " + std::strerror(err);
  if (err == ENOSPC || err == EDQUOT) throw DiskFullError(message);
  throw FileError(message);
}

// Closes a descriptor once; close errors matter for writes (NFS reports
// a full disk only there), so they are reported by close_checked().
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int close_checked() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// Writes all of `data`; returns 0 or the errno of the failure.
int write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

fs::path folder_of(const fs::path& path) {
  fs::path dir = path.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

void sync_folder(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the rename happened; a folder we cannot open cannot be synced
  // Some file systems refuse fsync on folders (EINVAL); the data is safe anyway.
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void atomic_write(const fs::path& path, std::string_view data, unsigned mode, bool sync) {
  const fs::path dir = folder_of(path);
  // The temporary name is hidden, unique (O_EXCL) and drawn from the secure
  // source directly, never from the replaceable process source, so that a
  // test's seeded stream is not consumed by file writes.
  SecureRandom secure;
  fs::path tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tmp = dir / ("." + path.filename().string() + ".tmp-" + secure.token_hex(6));
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode & 07777);
    if (fd < 0 && errno != EEXIST) fail("Cannot create a temporary file for", path, errno);
  }
  if (fd < 0) fail("Cannot create a temporary file for", path, EEXIST);

  Fd file(fd);
  auto abort_with = [&](const char* what, int err) {
    ::unlink(tmp.c_str());
    fail(what, path, err);
  };
  // The creation mode was filtered by the umask; set the exact mode before
  // any data is written.
  if (::fchmod(file.get(), mode & 07777) != 0) abort_with("Cannot set the mode of", errno);
  if (int err = write_all(file.get(), data)) abort_with("Cannot write", err);
  if (sync && ::fsync(file.get()) != 0) abort_with("Cannot flush", errno);
  if (int err = file.close_checked()) abort_with("Cannot write", err);
  if (::rename(tmp.c_str(), path.c_str()) != 0) abort_with("Cannot replace", errno);
  if (sync) sync_folder(dir);
  notify_written(path);
}

namespace {

std::mutex g_observer_mu;
std::shared_ptr<const WriteObserver> g_observer;
thread_local bool t_in_observer = false;

}  // namespace

void set_write_observer(WriteObserver observer) {
  auto next = observer ? std::make_shared<const WriteObserver>(std::move(observer)) : nullptr;
  std::lock_guard<std::mutex> guard(g_observer_mu);
  g_observer = std::move(next);
}

void notify_written(const fs::path& written) {
  if (t_in_observer) return;
  std::shared_ptr<const WriteObserver> observer;
  {
    std::lock_guard<std::mutex> guard(g_observer_mu);
    observer = g_observer;
  }
  if (!observer) return;
  t_in_observer = true;
  try {
    (*observer)(written);
  } catch (...) {
  }
  t_in_observer = false;
}

std::optional<std::string> read_file_if_exists(const fs::path& path) {
  const int raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (raw < 0) {
    if (errno == ENOENT) return std::nullopt;
    fail("Cannot read", path, errno);
  }
  Fd fd(raw);
  std::string out;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("Cannot read", path, errno);
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

std::string read_file(const fs::path& path) {
  auto content = read_file_if_exists(path);
  if (!content) fail("Cannot read", path, ENOENT);
  return std::move(*content);
}

void ensure_dir(const fs::path& path, unsigned mode) {
  std::error_code ec;
  const fs::path parent = path.parent_path();
  if (!parent.empty()) {
    fs::create_directories(parent, ec);
    if (ec) fail("Cannot create the folder", parent, ec.value());
  }
  // The folder itself is created with its final mode (less the umask,
  // repaired by the chmod below), never briefly open to others.
  if (::mkdir(path.c_str(), mode & 07777) != 0 && errno != EEXIST) fail("Cannot create the folder", path, errno);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) fail("Cannot create the folder", path, errno);
  if (!S_ISDIR(st.st_mode)) fail("Cannot create the folder", path, ENOTDIR);
  if ((st.st_mode & 07777) != (mode & 07777)) set_mode(path, mode);
}

void set_mode(const fs::path& path, unsigned mode) {
  if (::chmod(path.c_str(), mode & 07777) != 0) fail("Cannot set the mode of", path, errno);
}

std::optional<unsigned> file_mode(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::nullopt;
    fail("Cannot inspect", path, errno);
  }
  return static_cast<unsigned>(st.st_mode & 0777);
}

bool remove_file(const fs::path& path) {
  if (::unlink(path.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  fail("Cannot remove", path, errno);
}

void append_line(const fs::path& path, std::string_view line, unsigned mode) {
  // Created exclusively first so that a new file gets its exact mode; an
  // existing file keeps the mode it has.
  bool created = true;
  int raw = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
  if (raw < 0 && errno == EEXIST) {
    created = false;
    raw = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  }
  if (raw < 0) fail("Cannot append to", path, errno);
  Fd fd(raw);
  if (created && ::fchmod(fd.get(), mode & 07777) != 0) fail("Cannot set the mode of", path, errno);
  std::string record;
  record.reserve(line.size() + 1);
  record.append(line);
  record += '\n';
  if (int err = write_all(fd.get(), record)) fail("Cannot append to", path, err);
  if (int err = fd.close_checked()) fail("Cannot append to", path, err);
}

}  // namespace kestravane::core
