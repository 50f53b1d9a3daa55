#include "kestravane/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

#include "kestravane/core/errors.h"
#include "kestravane/core/random.h"

namespace kestravane::core {

namespace {

bool is_disk_full(int err) {
  // EFBIG: the process's file-size limit (RLIMIT_FSIZE, with SIGXFSZ
  // ignored) or the file system's largest file: as for a full disk,
  // nothing new could be stored.
  return err == ENOSPC || err == EDQUOT || err == EFBIG;
}

[[noreturn]] void fail(const std::string& what, const fs::path& path, int err) {
  const std::string message = what + " " + path.string() + ": " + std::strerror(err);
  if (is_disk_full(err)) throw DiskFullError(message);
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

// Fills an open, empty file: exact mode first (the creation mode was
// filtered by the umask), then the data, then the flush. 0 or an errno,
// with `what` naming the failed step.
int fill_new_file(int fd, std::string_view data, unsigned mode, bool sync, const char*& what) {
  what = "Cannot set the mode of";
  if (::fchmod(fd, mode & 07777) != 0) return errno;
  what = "Cannot write";
  if (int err = write_all(fd, data)) return err;
  what = "Cannot flush";
  if (sync && ::fsync(fd) != 0) return errno;
  return 0;
}

// A file without a name in `dir` (O_TMPFILE), or -1 with errno. Systems
// and file systems without it answer EOPNOTSUPP, EISDIR (a kernel that
// does not know the flag opens the folder) or EINVAL.
int open_unnamed(const fs::path& dir, unsigned mode) {
#ifdef O_TMPFILE
  return ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode & 07777);
#else
  (void)dir;
  (void)mode;
  errno = EOPNOTSUPP;
  return -1;
#endif
}

bool unnamed_unsupported(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

// Writes `data` into a new file in `dir` and names it `next_name()`
// (asked again while the names it gives are taken, up to `attempts`
// times). The file gets its name only when it is complete where the
// system allows; otherwise it is created under its name (O_EXCL) and
// removed again on failure. Returns the name given. `target` names the
// file in error messages.
fs::path write_named(const fs::path& dir, std::string_view data, unsigned mode, bool sync,
                     const std::function<fs::path()>& next_name, int attempts, const fs::path& target) {
  const char* what = "Cannot write";
  const int unnamed = open_unnamed(dir, mode);
  if (unnamed < 0 && !unnamed_unsupported(errno)) fail("Cannot create a temporary file for", target, errno);
  if (unnamed >= 0) {
    Fd file(unnamed);
    if (int err = fill_new_file(file.get(), data, mode, sync, what)) fail(what, target, err);
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", file.get());
    int link_err = EEXIST;
    for (int attempt = 0; attempt < attempts && link_err == EEXIST; ++attempt) {
      const fs::path name = next_name();
      if (::linkat(AT_FDCWD, proc, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        if (int err = file.close_checked()) {
          ::unlink(name.c_str());
          fail("Cannot write", target, err);
        }
        return name;
      }
      link_err = errno;
    }
    if (link_err == EEXIST) fail("Cannot create", target, EEXIST);
    if (is_disk_full(link_err) || link_err == EACCES || link_err == EROFS) fail("Cannot create", target, link_err);
    // No /proc to name the file by: write it again under its name.
  }
  int fd = -1;
  fs::path name;
  for (int attempt = 0; attempt < attempts && fd < 0; ++attempt) {
    name = next_name();
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode & 07777);
    if (fd < 0 && errno != EEXIST) fail("Cannot create a temporary file for", target, errno);
  }
  if (fd < 0) fail("Cannot create", target, EEXIST);
  Fd file(fd);
  int err = fill_new_file(file.get(), data, mode, sync, what);
  if (err == 0) {
    what = "Cannot write";
    err = file.close_checked();
  }
  if (err != 0) {
    ::unlink(name.c_str());
    fail(what, target, err);
  }
  return name;
}

std::string default_temp_name(const std::string& target_name) {
  // Drawn from the secure source directly, never from the replaceable
  // process source, so that a test's seeded stream is not consumed by
  // file writes.
  return "." + target_name + ".tmp-" + SecureRandom().token_hex(6);
}

}  // namespace

void sync_dir(const fs::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // a folder we cannot open cannot be synced
  // Some file systems refuse fsync on folders (EINVAL); the data is safe anyway.
  ::fsync(fd);
  ::close(fd);
}

void atomic_write(const fs::path& path, std::string_view data, unsigned mode, bool sync) {
  AtomicWriteOptions options;
  options.mode = mode;
  options.sync = sync;
  atomic_write(path, data, options);
}

void atomic_write(const fs::path& path, std::string_view data, const AtomicWriteOptions& options) {
  const fs::path dir = folder_of(path);
  const std::string name = path.filename().string();
  const auto next_name = [&] {
    return dir / (options.temp_name ? options.temp_name(name) : default_temp_name(name));
  };
  const fs::path tmp = write_named(dir, data, options.mode, options.sync, next_name, 16, path);
  try {
    if (options.rename) {
      options.rename(tmp, path);
    } else if (::rename(tmp.c_str(), path.c_str()) != 0) {
      fail("Cannot replace", path, errno);
    }
  } catch (...) {
    ::unlink(tmp.c_str());
    throw;
  }
  if (options.sync && options.sync_folder) sync_dir(dir);
  notify_written(path);
}

void create_file_whole(const fs::path& path, std::string_view data, unsigned mode, bool sync) {
  write_named(folder_of(path), data, mode, sync, [&] { return path; }, 1, path);
  if (sync) sync_dir(folder_of(path));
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

void make_dirs(const fs::path& path, unsigned mode) {
  if (path.empty()) return;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) fail("Cannot create the folder", path, ENOTDIR);
    return;
  }
  if (errno != ENOENT) fail("Cannot create the folder", path, errno);
  const fs::path parent = path.parent_path();
  if (!parent.empty() && parent != path) make_dirs(parent, mode);
  // Created with its final mode (less the umask, repaired at once), never
  // briefly open to others.
  if (::mkdir(path.c_str(), mode & 07777) != 0) {
    if (errno != EEXIST) fail("Cannot create the folder", path, errno);
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) fail("Cannot create the folder", path, ENOTDIR);
    return;  // made by someone else meanwhile: theirs to keep
  }
  set_mode(path, mode);
}

void ensure_dir(const fs::path& path, unsigned mode) {
  const fs::path parent = path.parent_path();
  if (!parent.empty() && parent != path) make_dirs(parent, mode);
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
