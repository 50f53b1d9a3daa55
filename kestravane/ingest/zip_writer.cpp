/*
 * Builds the archive in a growable memory buffer that serves libzip as its output file. Members
 * are only registered in the loop; zip_close does the compressing and writing, and the buffer is
 * then reopened and copied into the returned string. Guards release the buffer and the error
 * record on every exit, while the archive handle must be discarded by hand before each throw.
 */
#include "kestravane/ingest/zip_writer.h"

#include <zip.h>

#include <memory>

#include "kestravane/ingest/ooxml_package.h"

namespace kestravane::ingest {
namespace {

[[noreturn]] void fail(const std::string& what, zip_error_t* error) {
  const std::string reason = error ? zip_error_strerror(error) : "";
  throw PackageError("cannot write archive: " + what + (reason.empty() ? "" : " (" + reason + ")"));
}

}  // namespace

std::string write_zip(const std::vector<std::pair<std::string, std::string>>& members) {
  zip_error_t error;
  zip_error_init(&error);
  std::unique_ptr<zip_error_t, void (*)(zip_error_t*)> error_guard(&error, zip_error_fini);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) fail("buffer", &error);
  std::unique_ptr<zip_source_t, void (*)(zip_source_t*)> buffer_guard(buffer, zip_source_free);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!archive) fail("open", &error);
  zip_source_keep(buffer);  // the archive's close must leave the buffer to us
  for (const auto& [name, content] : members) {
    if (!name.empty() && name.back() == '/') {
      if (zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8) < 0) {
        zip_discard(archive);
        fail(name, nullptr);
      }
      continue;
    }
    // The content is not copied (last argument 0) and is read only in zip_close, so `members` must
    // stay alive until then.
    zip_source_t* src = zip_source_buffer(archive, content.data(), content.size(), 0);
    if (!src || zip_file_add(archive, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      // libzip takes over the source only when the add succeeds; after a failure it is still ours
      // to free.
      if (src) zip_source_free(src);
      zip_discard(archive);
      fail(name, nullptr);
    }
  }
  // A failed close leaves the archive open, so it still has to be discarded.
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    fail("close", nullptr);
  }
  if (zip_source_open(buffer) != 0) fail("read back", zip_source_error(buffer));
  std::string out;
  if (zip_source_seek(buffer, 0, SEEK_END) == 0) {
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    if (size > 0) {
      out.resize(static_cast<std::size_t>(size));
      const zip_int64_t got = zip_source_read(buffer, out.data(), static_cast<zip_uint64_t>(size));
      if (got != size) {
        zip_source_close(buffer);
        fail("read back", nullptr);
      }
    }
  }
  zip_source_close(buffer);
  return out;
}

}  // namespace kestravane::ingest
