/*
 * Opens zip archives with libzip, reads single parts under a byte limit and parses XML parts with
 * pugixml. Both open functions build an Impl that owns the archive and pass it to the constructor,
 * which lists the members once. read() and read_head() share inflate(), and read_xml() adds an
 * optional markup limit and the parser on top of read(). The free helpers match XML names without
 * their prefix and turn relationship targets into part names, which part_relationships() combines.
 */
#include "kestravane/ingest/ooxml_package.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace kestravane::ingest {

struct ZipPackage::Impl {
  zip_t* archive = nullptr;
  std::string bytes;  // backing store when opened from memory
  // The destructor body runs before the members are destroyed, so the archive is closed while
  // bytes still exists. The archive is null if opening failed.
  ~Impl() {
    if (archive != nullptr) zip_discard(archive);
  }
};

namespace {

std::vector<ZipMember> list_members(zip_t* archive) {
  std::vector<ZipMember> out;
  const zip_int64_t n = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    // An entry whose data cannot be read is left out, so a position in the result need not equal
    // the archive index.
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
    ZipMember m;
    if ((st.valid & ZIP_STAT_NAME) != 0 && st.name != nullptr) m.name = st.name;
    if ((st.valid & ZIP_STAT_SIZE) != 0) m.size = st.size;
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace

ZipPackage::ZipPackage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  // Filled once, so has() and total_uncompressed() answer from this list without going back to the
  // archive.
  members_ = list_members(impl_->archive);
}
// The moves and the destructor are defined here because the unique_ptr needs the complete Impl
// type.
ZipPackage::ZipPackage(ZipPackage&&) noexcept = default;
ZipPackage& ZipPackage::operator=(ZipPackage&&) noexcept = default;
ZipPackage::~ZipPackage() = default;

ZipPackage ZipPackage::open_file(const std::string& path) {
  int err = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (archive == nullptr) throw NotAZipError("not a zip archive");
  auto impl = std::make_unique<Impl>();
  impl->archive = archive;
  return ZipPackage(std::move(impl));
}

ZipPackage ZipPackage::open_bytes(std::string bytes) {
  auto impl = std::make_unique<Impl>();
  // The bytes must reach their final place before the source is created. libzip keeps a pointer to
  // them and does not copy; the 0 passed below also leaves their ownership here. Impl lives on the
  // heap, so moving the package later does not move them.
  impl->bytes = std::move(bytes);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(impl->bytes.data(), impl->bytes.size(), 0, &error);
  if (src == nullptr) {
    zip_error_fini(&error);
    throw NotAZipError("not a zip archive");
  }
  zip_t* archive = zip_open_from_source(src, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (archive == nullptr) {
    // libzip takes the source over only when opening succeeds, so it must be freed here.
    zip_source_free(src);
    throw NotAZipError("not a zip archive");
  }
  impl->archive = archive;
  return ZipPackage(std::move(impl));
}

std::uint64_t ZipPackage::total_uncompressed() const {
  std::uint64_t total = 0;
  for (const ZipMember& m : members_) {
    // Stops at UINT64_MAX instead of wrapping round to a small total: with 10 left to the maximum,
    // a member of 20 gives UINT64_MAX.
    total = m.size > UINT64_MAX - total ? UINT64_MAX : total + m.size;
  }
  return total;
}

bool ZipPackage::has(std::string_view name) const {
  return std::any_of(members_.begin(), members_.end(), [&](const ZipMember& m) { return m.name == name; });
}

// With stop_at_limit the result is cut at max_bytes; without it, a part larger than max_bytes
// throws PartTooLargeError.
std::string ZipPackage::inflate(std::string_view name, std::uint64_t max_bytes, bool stop_at_limit) const {
  const std::string key(name);
  const zip_int64_t index = zip_name_locate(impl_->archive, key.c_str(), 0);
  if (index < 0) throw PackageError("missing part " + key);
  // The declared size is checked before anything is inflated.
  zip_stat_t st;
  zip_stat_init(&st);
  // UINT64_MAX stands for an unknown size; the checks on the bytes actually read then do the
  // limiting.
  std::uint64_t declared = UINT64_MAX;
  if (zip_stat_index(impl_->archive, static_cast<zip_uint64_t>(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) != 0)
    declared = st.size;
  if (!stop_at_limit && declared != UINT64_MAX && declared > max_bytes) throw PartTooLargeError(key, declared, max_bytes);
  zip_file_t* f = zip_fopen_index(impl_->archive, static_cast<zip_uint64_t>(index), 0);
  if (f == nullptr) throw PackageError("cannot open part " + key);
  std::string out;
  // Reserves no more than the limit, so a huge declared size cannot cause a huge allocation.
  if (declared != UINT64_MAX) out.reserve(static_cast<std::size_t>(std::min(declared, max_bytes)));
  char buf[65536];
  while (out.size() < max_bytes || !stop_at_limit) {
    // A head read asks only for what is still missing: with a limit of 100000 and full reads,
    // 65536 bytes and then 34464. A full read asks for whole blocks until the data ends, so that
    // excess bytes are noticed.
    const std::uint64_t want = stop_at_limit ? std::min<std::uint64_t>(sizeof buf, max_bytes - out.size()) : sizeof buf;
    const zip_int64_t got = zip_fread(f, buf, want);
    if (got < 0) {
      zip_fclose(f);
      throw PackageError("damaged part " + key);
    }
    if (got == 0) break;
    const auto n = static_cast<std::uint64_t>(got);
    // Counts the bytes really inflated and tests before appending, so out never grows past
    // max_bytes.
    if (!stop_at_limit && out.size() + n > max_bytes) {
      zip_fclose(f);
      throw PartTooLargeError(key, out.size() + n, max_bytes);
    }
    if (!stop_at_limit && out.size() + n > declared) {
      // More data than the directory declares: the member lies.
      zip_fclose(f);
      throw PackageError("damaged part " + key);
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  // A head read stops early on purpose; the CRC is not checked then.
  if (zip_fclose(f) != 0 && !stop_at_limit) throw PackageError("damaged part " + key);
  return out;
}

std::string ZipPackage::read(std::string_view name, std::uint64_t max_bytes) const {
  return inflate(name, max_bytes, false);
}

std::string ZipPackage::read_head(std::string_view name, std::uint64_t max_bytes) const {
  return inflate(name, max_bytes, true);
}

std::uint64_t count_markup(std::string_view xml) {
  std::uint64_t n = 0;
  // A rough measure of how many nodes and attributes the parser would create. "<a b='1'/>" counts
  // 2; an equals sign in plain text counts as well.
  for (char c : xml) n += (c == '<') + (c == '=');
  return n;
}

std::unique_ptr<pugi::xml_document> ZipPackage::read_xml(std::string_view name, std::uint64_t max_bytes,
                                                         std::uint64_t max_markup) const {
  std::string bytes = read(name, max_bytes);
  // 0 switches the limit off. The count is taken before parsing, so an oversized tree is never
  // built.
  if (max_markup > 0) {
    const std::uint64_t markup = count_markup(bytes);
    if (markup > max_markup) throw MarkupLimitError(std::string(name), markup, max_markup);
  }
  // The parser takes the buffer over (no second copy of the part).
  const std::size_t size = bytes.size();
  // pugixml releases the buffer with its own deallocation function, so it must come from the
  // matching allocator. At least one byte is requested, so that null can only mean failure.
  void* buffer = pugi::get_memory_allocation_function()(size == 0 ? 1 : size);
  if (buffer == nullptr) throw std::bad_alloc();
  if (size > 0) std::memcpy(buffer, bytes.data(), size);
  // The swap releases the memory before parsing; clear() could keep the capacity.
  std::string().swap(bytes);
  auto doc = std::make_unique<pugi::xml_document>();
  // The document owns the buffer even when parsing fails, so the throw below needs no release.
  // parse_ws_pcdata keeps text nodes made only of white space, which the default drops.
  const pugi::xml_parse_result r =
      doc->load_buffer_inplace_own(buffer, size, pugi::parse_default | pugi::parse_ws_pcdata);
  if (!r) throw PackageError("invalid XML in " + std::string(name) + ": " + r.description());
  return doc;
}

// "w:p" and "p" both give "p"; the prefix is not resolved to a namespace. The view points into the
// document and must not outlive it.
std::string_view local_name(const pugi::xml_node& node) {
  std::string_view n = node.name();
  const std::size_t colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// The first match in document order wins, so "id" also finds "r:id". A missing attribute and an
// empty one both give an empty view.
std::string_view attr(const pugi::xml_node& node, std::string_view local) {
  for (const pugi::xml_attribute& a : node.attributes()) {
    std::string_view n = a.name();
    const std::size_t colon = n.find(':');
    if (colon != std::string_view::npos) n = n.substr(colon + 1);
    if (n == local) return a.value();
  }
  return {};
}

// Looks at direct children only. Without a match it returns a null node, on which further pugixml
// lookups simply find nothing.
pugi::xml_node child(const pugi::xml_node& node, std::string_view local) {
  for (const pugi::xml_node& c : node.children()) {
    if (c.type() == pugi::node_element && local_name(c) == local) return c;
  }
  return {};
}

// From "ppt/slides/slide1.xml", the target "../media/a.png" starts with ppt and slides, drops
// slides and gives "ppt/media/a.png". A target with a leading slash starts at the package root
// instead.
std::string resolve_part(std::string_view source_part, std::string_view target) {
  std::vector<std::string> parts;
  auto push_path = [&](std::string_view path) {
    std::size_t pos = 0;
    while (pos <= path.size()) {
      const std::size_t slash = std::min(path.find('/', pos), path.size());
      const std::string_view seg = path.substr(pos, slash - pos);
      if (seg == "..") {
        // A path that climbs above the package root makes the whole result empty.
        if (parts.empty()) return false;
        parts.pop_back();
      } else if (!seg.empty() && seg != ".") {
        parts.emplace_back(seg);
      }
      pos = slash + 1;
    }
    return true;
  };
  if (!target.starts_with('/')) {
    const std::size_t slash = source_part.rfind('/');
    if (slash != std::string_view::npos && !push_path(source_part.substr(0, slash))) return {};
  }
  if (!push_path(target)) return {};
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += '/';
    out += p;
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> part_relationships(
    const ZipPackage& pkg, std::string_view source_part, std::uint64_t max_bytes, std::uint64_t max_markup) {
  std::string rels_name;
  const std::size_t slash = source_part.rfind('/');
  // "word/document.xml" leads to "word/_rels/document.xml.rels", and an empty source part to
  // "_rels/.rels", the relationships of the package itself.
  if (slash == std::string_view::npos) {
    rels_name = "_rels/" + std::string(source_part) + ".rels";
  } else {
    rels_name = std::string(source_part.substr(0, slash)) + "/_rels/" +
                std::string(source_part.substr(slash + 1)) + ".rels";
  }
  std::vector<std::pair<std::string, std::string>> out;
  // A part without a relationships file is normal and gives an empty list, not an error.
  if (!pkg.has(rels_name)) return out;
  const auto doc = pkg.read_xml(rels_name, max_bytes, max_markup);
  const pugi::xml_node root = doc->document_element();
  for (const pugi::xml_node& rel : root.children()) {
    if (rel.type() != pugi::node_element || local_name(rel) != "Relationship") continue;
    // External targets lie outside the package and have no part name to resolve.
    if (attr(rel, "TargetMode") == "External") continue;
    // Pairs keep document order and repeated ids. The target is empty when it could not be
    // resolved, so callers must expect that.
    out.emplace_back(std::string(attr(rel, "Id")), resolve_part(source_part, attr(rel, "Target")));
  }
  return out;
}

}  // namespace kestravane::ingest
