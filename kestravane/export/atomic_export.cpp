#include "kestravane/export/atomic_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kestravane/core/files.h"
#include "kestravane/core/random.h"
#include "kestravane/export/export_paths.h"

namespace kestravane::exports {
namespace {

[[noreturn]] void fail(const std::string& what, const fs::path& path, int err) {
  const std::string message = what + " " + path.string() + ": " + std::strerror(err);
  if (err == ENOSPC || err == EDQUOT) throw core::DiskFullError(message);
  throw core::FileError(message);
}

fs::path temporary_for(const fs::path& target) {
  const std::string name = std::string(TMP_PREFIX) + std::to_string(::getpid()) + "_" +
                           core::random().token_hex(4) + "_" + target.filename().string();
  return target.parent_path() / name;
}

void create_empty_private(const fs::path& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) fail("Exportdatei kann nicht angelegt werden:", path, errno);
  ::fchmod(fd, 0600);  // independent of the process umask
  ::close(fd);
}

void sync_file(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void write_bytes(const fs::path& path, std::string_view data) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) fail("Datei kann nicht geschrieben werden:", path, errno);
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      fail("Datei kann nicht geschrieben werden:", path, err);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) fail("Datei kann nicht geschrieben werden:", path, errno);
}

void discard_temporary(const fs::path& temporary) {
  std::error_code ec;
  const auto status = fs::symlink_status(temporary, ec);
  if (ec || !fs::exists(status)) {
    if (!fs::is_symlink(status)) return;
  }
  try {
    const fs::path checked = safe_delete_path(temporary.string(), {temporary.parent_path()});
    if (fs::remove(checked, ec) && !ec) return;
  } catch (...) {
  }
  if (temporary.filename().string().rfind(TMP_PREFIX, 0) != 0 || fs::is_symlink(status)) return;
  fs::resize_file(temporary, 0, ec);
  fs::remove(temporary, ec);
}

fs::path atomic_export(const fs::path& target, const WriteStep& write) {
  const fs::path folder = target.parent_path();
  std::error_code ec;
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) fail("Zielordner kann nicht angelegt werden:", folder, ec.value());
  }
  const fs::path temporary = temporary_for(target);
  try {
    create_empty_private(temporary);
    write(temporary);
    const auto status = fs::symlink_status(temporary, ec);
    if (ec || !fs::is_regular_file(status) || fs::file_size(temporary, ec) == 0)
      throw ExportWriteError("Export hat keine Datei erzeugt: " + target.filename().string());
    core::set_mode(temporary, core::MODE_SECRET);
    sync_file(temporary);
    if (::rename(temporary.c_str(), target.c_str()) != 0) fail("Export kann nicht abgeschlossen werden:", target, errno);
  } catch (...) {
    discard_temporary(temporary);
    throw;
  }
  if (!folder.empty()) sync_file(folder);
  core::notify_written(target);
  return target;
}

}  // namespace kestravane::exports
