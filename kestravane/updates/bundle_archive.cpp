/*
 * Reads a gzip-compressed tar in one forward pass per reader and either picks the manifest out of
 * it or unpacks it to disk. Both entry points put every member through the same checks of name,
 * kind, count and declared size. Unpacking first runs those checks over the whole archive, then
 * opens a second reader and writes, counting the real bytes as they arrive. Refused content
 * surfaces as BundleError, trouble with reading or writing as core::FileError.
 */
#include "kestravane/updates/bundle_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "kestravane/core/errors.h"
#include "kestravane/updates/bundle_error.h"

namespace kestravane::updates {

namespace fs = std::filesystem;

namespace {

constexpr const char* MANIFEST_NAME = "manifest.json";

// One pass over an archive with libarchive; closes it on every exit path.
class ArchiveReader {
 public:
  explicit ArchiveReader(const fs::path& path) : a_(archive_read_new()), path_(path) {
    if (!a_) throw core::FileError("Archiv kann nicht gelesen werden: " + path.filename().string());
    archive_read_support_filter_gzip(a_);
    archive_read_support_format_tar(a_);
    if (archive_read_open_filename(a_, path.c_str(), 64 * 1024) != ARCHIVE_OK) fail();
  }
  ~ArchiveReader() { archive_read_free(a_); }
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // The next member, or nullptr at the end of the archive.
  archive_entry* next() {
    // The entry belongs to the reader and is reused for the next header, so callers must be done
    // with it before they call next() again.
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(a_, &entry);
    if (r == ARCHIVE_EOF) return nullptr;
    // Warnings are tolerated because the entry is still usable; only codes below ARCHIVE_WARN end
    // the pass.
    if (r < ARCHIVE_WARN) fail();
    return entry;
  }
  // Streams the current member's data to `sink`, chunk by chunk.
  void read_data(const std::function<void(const char*, std::size_t)>& sink) {
    char buffer[64 * 1024];
    for (;;) {
      const la_ssize_t n = archive_read_data(a_, buffer, sizeof buffer);
      if (n == 0) return;
      if (n < 0) fail();
      sink(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  [[noreturn]] void fail() {
    const char* why = archive_error_string(a_);
    throw core::FileError("Archiv " + path_.filename().string() + " nicht lesbar: " + (why ? why : "unbekannter Fehler"));
  }
  archive* a_;
  fs::path path_;
};

// The plain pathname can be null when the stored name does not convert to the current locale,
// hence the UTF-8 attempt. If both fail, the empty result is refused by safe_relative.
std::string name_of(archive_entry* entry) {
  const char* name = archive_entry_pathname(entry);
  if (!name) name = archive_entry_pathname_utf8(entry);
  return name ? name : "";
}

// The member name resolved below the destination: a relative path (empty for
// the destination itself), or nullopt when the name is absolute or climbs
// out of the destination.
std::optional<fs::path> safe_relative(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return std::nullopt;
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // The loop runs one step past the end so that the last part is handled like the others.
  // "a/./b/../c" gives a/c, while "a/../../b" finds no part left to drop at its second ".." and is
  // refused.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && name[i] != '/' && name[i] != '\\') continue;
    std::string_view part = name.substr(start, i - start);
    start = i + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    if (parts.empty() && part.back() == ':') return std::nullopt;  // a drive ("C:")
    parts.push_back(part);
  }
  fs::path rel;
  for (std::string_view part : parts) rel /= fs::path(std::string(part));
  return rel;
}

struct Member {
  fs::path relative;
  bool is_dir = false;
};

// Checks one member's name and kind; throws BundleError when it may not be unpacked.
Member check_member(archive_entry* entry) {
  const std::string name = name_of(entry);
  std::optional<fs::path> rel = safe_relative(name);
  if (!rel) throw BundleError("Unsicherer Pfad im Bundle: " + name);
  const mode_t type = archive_entry_filetype(entry);
  // A hard link can carry the type of a regular file, so the link targets are tested as well as
  // the type.
  const bool link = archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr;
  if (link || (type != AE_IFREG && type != AE_IFDIR))
    throw BundleError("Nicht erlaubter Eintrag im Bundle (nur Dateien und Ordner): " + name);
  // A name such as "a/.." resolves to the destination itself, which is acceptable for a folder but
  // not for a file.
  if (type == AE_IFREG && rel->empty()) throw BundleError("Unsicherer Pfad im Bundle: " + name);
  return {*rel, type == AE_IFDIR};
}

// First pass: every member checked, counted and its declared size summed.
void check_all(ArchiveReader& reader, const ArchiveLimits& limits,
               const std::function<void(archive_entry*, const Member&)>& each = {}) {
  // Both limits are tested after each member, so the pass stops at the first one that exceeds
  // them. The sum covers only sizes stated in the headers; extract_archive counts the bytes it
  // really gets.
  std::uint64_t members = 0, declared = 0;
  while (archive_entry* entry = reader.next()) {
    const Member m = check_member(entry);
    if (++members > limits.max_members)
      throw BundleError("Zu viele Eintraege im Bundle (mehr als " + std::to_string(limits.max_members) + ")");
    if (!m.is_dir && archive_entry_size_is_set(entry)) declared += static_cast<std::uint64_t>(archive_entry_size(entry));
    if (declared > limits.max_unpacked_bytes)
      throw BundleError("Entpackter Inhalt des Bundles zu gross (mehr als " + std::to_string(limits.max_unpacked_bytes) +
                        " Bytes)");
    // Runs while the entry is still the current one, so the callback may read its data from the
    // same reader.
    if (each) each(entry, m);
  }
}

[[noreturn]] void write_failed(const fs::path& path, int err) {
  throw core::FileError("Bundle-Datei " + path.filename().string() + " nicht schreibbar: " + std::strerror(err));
}

void make_folder(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // symlink_status does not follow links, so a link standing in the folder's place is refused with
  // ENOTDIR even if it points to a folder.
  if (ec || !fs::is_directory(fs::symlink_status(dir))) write_failed(dir, ec ? ec.value() : ENOTDIR);
  ::chmod(dir.c_str(), 0755);
}

}  // namespace

std::optional<std::string> read_manifest(const fs::path& archive, const ArchiveLimits& limits) {
  ArchiveReader reader(archive);
  std::optional<std::string> manifest;
  check_all(reader, limits, [&](archive_entry* entry, const Member& m) {
    // Compares the stored name, not the resolved one, so "./manifest.json" does not count. The
    // first match wins, and the pass still goes on to the end so that a forbidden member after the
    // manifest is refused too.
    if (m.is_dir || manifest || name_of(entry) != MANIFEST_NAME) return;
    std::string bytes;
    reader.read_data([&](const char* data, std::size_t n) {
      // Tested before appending, so the string never grows beyond the cap.
      if (bytes.size() + n > limits.max_manifest_bytes) throw BundleError("manifest.json ist zu gross");
      bytes.append(data, n);
    });
    manifest = std::move(bytes);
  });
  return manifest;
}

void extract_archive(const fs::path& archive, const fs::path& destination, const ArchiveLimits& limits) {
  {
    // A separate reader is needed because the pass cannot be rewound. Scanning first means that a
    // forbidden last member is refused before anything has been written.
    ArchiveReader scan(archive);
    check_all(scan, limits);
  }
  ArchiveReader reader(archive);
  // Summed over all files, not per file.
  std::uint64_t written = 0;
  while (archive_entry* entry = reader.next()) {
    const Member m = check_member(entry);
    const fs::path target = destination / m.relative;
    if (m.is_dir) {
      make_folder(target);
      continue;
    }
    // An archive may list a file without listing its folder. For a top-level file the parent is
    // the destination itself.
    make_folder(target.parent_path());
    // O_NOFOLLOW makes the open fail if the last path part is a link. With O_TRUNC a repeated
    // member name replaces the earlier content. The umask can narrow the mode given here, which is
    // why fchmod sets it again after writing.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) write_failed(target, errno);
    // The descriptor has no owning object, so any exception from reading, the size cap or writing
    // must pass through the handler that closes it.
    try {
      reader.read_data([&](const char* data, std::size_t n) {
        written += n;
        if (written > limits.max_unpacked_bytes)
          throw BundleError("Entpackter Inhalt des Bundles zu gross (mehr als " +
                            std::to_string(limits.max_unpacked_bytes) + " Bytes)");
        // write may take only part of a chunk: if it accepts 40000 of 65536 bytes, the loop goes
        // on with the remaining 25536. A result of 0 is treated as EIO, as retrying it could loop
        // forever.
        while (n > 0) {
          const ssize_t w = ::write(fd, data, n);
          if (w < 0 && errno == EINTR) continue;
          if (w <= 0) write_failed(target, w < 0 ? errno : EIO);
          data += w;
          n -= static_cast<std::size_t>(w);
        }
      });
      ::fchmod(fd, 0644);
    } catch (...) {
      ::close(fd);
      throw;
    }
    // close can report a write error that was delayed until then, so its result counts as part of
    // writing the file.
    if (::close(fd) != 0) write_failed(target, errno);
  }
}

}  // namespace kestravane::updates
