/*
 * Fills a temporary file beside the target, checks it and renames it into place, so an export that
 * fails before the rename leaves an earlier target as it was. Creating, checking and renaming go
 * by bare name through the descriptor that Folder holds, while the write step and the clean-up use
 * the full path. write_bytes stands apart: it truncates and fills the given path directly.
 */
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

// A full disk, a used-up quota and a file over the size limit become DiskFullError, other errors
// FileError.
[[noreturn]] void fail(const std::string& what, const fs::path& path, int err) {
  const std::string message = what + " " + path.string() + ": " + std::strerror(err);
  if (err == ENOSPC || err == EDQUOT || err == EFBIG) throw core::DiskFullError(message);
  throw core::FileError(message);
}

// The target's name cut to whole UTF-8 characters so that the temporary
// name stays within the file system's limit.
std::string name_within(const std::string& name, std::size_t max_bytes) {
  if (name.size() <= max_bytes) return name;
  // name[cut] is the first byte dropped; while it is a continuation byte, the cut lies inside a
  // character and moves left. With "aä" (61 C3 A4) and max_bytes 2 it goes from 2 to 1 and leaves
  // "a".
  std::size_t cut = max_bytes;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

fs::path temporary_for(const fs::path& target) {
  const std::string prefix = std::string(TMP_PREFIX) + std::to_string(::getpid()) + "_" + core::random().token_hex(4) + "_";
  // The random part keeps two exports of one target in the same process apart; the prefix's length
  // is taken off the room for the name.
  return target.parent_path() / (prefix + name_within(target.filename().string(), MAX_NAME_BYTES - prefix.size()));
}

void create_empty_private(int dir, const fs::path& path) {
  int fd = ::openat(dir, path.filename().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) fail("Exportdatei kann nicht angelegt werden:", path, errno);
  ::fchmod(fd, 0600);  // independent of the process umask
  ::close(fd);
}

// The target's folder, opened once: the temporary file is made and renamed
// inside this very folder, whatever happens to the path meanwhile.
class Folder {
 public:
  explicit Folder(const fs::path& folder) {
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) fail("Zielordner kann nicht geoeffnet werden:", folder, errno);
  }
  ~Folder() { ::close(fd_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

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
  // write may take fewer bytes than offered: if 4 of 10 are taken, the next call starts at offset
  // 4 with 6 left.
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, as close may overwrite errno.
      const int err = errno;
      ::close(fd);
      fail("Datei kann nicht geschrieben werden:", path, err);
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close, so its result counts too.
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
  // Reached when the checked removal threw or did not succeed. resize_file follows links and would
  // empty the file behind one, so links are left alone, as are names without the prefix.
  if (temporary.filename().string().rfind(TMP_PREFIX, 0) != 0 || fs::is_symlink(status)) return;
  fs::resize_file(temporary, 0, ec);
  fs::remove(temporary, ec);
}

fs::path atomic_export(const fs::path& target, const WriteStep& write) {
  const fs::path folder = target.parent_path();
  // Missing folders are created private (0700), whatever the umask;
  // existing ones keep their mode.
  try {
    if (!folder.empty()) core::make_dirs(folder, core::MODE_PRIVATE_DIR);
  } catch (const core::DiskFullError&) {
    throw;
  } catch (const core::FileError& e) {
    throw core::FileError(std::string("Zielordner kann nicht angelegt werden: ") + e.what());
  }
  const Folder dir(folder);
  const fs::path temporary = temporary_for(target);
  const std::string tmp_name = temporary.filename().string();
  const std::string target_name = target.filename().string();
  std::error_code ec;
  try {
    create_empty_private(dir.fd(), temporary);
    write(temporary);
    struct stat st {};
    // The step got a path and may have replaced the file, so the entry is looked at again without
    // following links: a link, a folder or an empty file ends the export.
    if (::fstatat(dir.fd(), tmp_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size == 0)
      throw ExportWriteError("Export hat keine Datei erzeugt: " + target_name);
    // Set after the step, since a file it made anew would bring its own mode.
    core::set_mode(temporary, core::MODE_SECRET);
    sync_file(temporary);
    // rename replaces whatever has the target's name (a link included)
    // and never writes through it.
    if (::renameat(dir.fd(), tmp_name.c_str(), dir.fd(), target_name.c_str()) != 0)
      fail("Export kann nicht abgeschlossen werden:", target, errno);
  } catch (...) {
    discard_temporary(temporary);
    throw;
  }
  ::fsync(dir.fd());
  // Comes after the rename, so a failed export is not reported as written.
  core::notify_written(target);
  return target;
}

}  // namespace kestravane::exports
