// Reading the parts of an Office Open XML package (DOCX, XLSX): a ZIP
// archive of XML parts. Opening reads only the archive's directory; a part
// is decompressed only when it is read: a part whose declared size exceeds
// the caller's limit is refused before anything is inflated, and the
// stream stops at the limit and at the declared size, so a member that
// lies about its size cannot exhaust memory either. Before a part is parsed
// its markup (elements and attributes, which the parser keeps as nodes of
// about 50-70 bytes each) can be counted against a limit, so a small part
// full of tiny elements cannot blow up into gigabytes of parse tree.
//
// Element names are compared by their local name (the part after the
// namespace prefix), because producers are free to choose the prefixes.
//
// Thread-safety: a ZipPackage is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace kestravane::ingest {

// The bytes are no ZIP archive.
class NotAZipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A part is missing, damaged, larger than allowed, or not well-formed XML.
class PackageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A part is larger, decompressed, than the caller allows.
class PartTooLargeError : public PackageError {
 public:
  PartTooLargeError(std::string part_name, std::uint64_t bytes, std::uint64_t limit_bytes)
      : PackageError("part too large " + part_name), part(std::move(part_name)), size(bytes), limit(limit_bytes) {}
  std::string part;
  std::uint64_t size;  // declared (or inflated so far)
  std::uint64_t limit;
};

// A part holds more markup (elements and attributes) than the caller allows.
class MarkupLimitError : public PackageError {
 public:
  MarkupLimitError(std::string part_name, std::uint64_t count, std::uint64_t limit_count)
      : PackageError("too much markup in " + part_name), part(std::move(part_name)), markup(count), limit(limit_count) {}
  std::string part;
  std::uint64_t markup;
  std::uint64_t limit;
};

// An upper bound of the elements and attributes of an XML text: its "<" and
// "=" characters.
std::uint64_t count_markup(std::string_view xml);

struct ZipMember {
  std::string name;
  std::uint64_t size = 0;  // uncompressed size as the directory declares it
};

class ZipPackage {
 public:
  // Throws NotAZipError.
  static ZipPackage open_file(const std::string& path);
  static ZipPackage open_bytes(std::string bytes);

  ZipPackage(ZipPackage&&) noexcept;
  ZipPackage& operator=(ZipPackage&&) noexcept;
  ~ZipPackage();

  const std::vector<ZipMember>& members() const { return members_; }
  // Sum of the declared uncompressed sizes of all members.
  std::uint64_t total_uncompressed() const;
  bool has(std::string_view name) const;
  // The member's bytes; throws PackageError when it is missing or damaged
  // (more data than its declared size), PartTooLargeError when it would
  // exceed max_bytes.
  std::string read(std::string_view name, std::uint64_t max_bytes) const;
  // At most the first `max_bytes` of the member, without inflating the rest.
  std::string read_head(std::string_view name, std::uint64_t max_bytes) const;
  // The member parsed as XML (whitespace-only text kept); throws
  // PackageError, and MarkupLimitError when max_markup (0: no limit) is
  // exceeded, before the parse.
  std::unique_ptr<pugi::xml_document> read_xml(std::string_view name, std::uint64_t max_bytes,
                                               std::uint64_t max_markup = 0) const;

 private:
  struct Impl;
  explicit ZipPackage(std::unique_ptr<Impl> impl);
  std::string inflate(std::string_view name, std::uint64_t max_bytes, bool stop_at_limit) const;

  std::unique_ptr<Impl> impl_;
  std::vector<ZipMember> members_;
};

// The element's name without its namespace prefix.
std::string_view local_name(const pugi::xml_node& node);
// The value of the attribute with this local name, or "".
std::string_view attr(const pugi::xml_node& node, std::string_view local);
// The first child element with this local name (an empty node when none).
pugi::xml_node child(const pugi::xml_node& node, std::string_view local);

// Resolves a relationship target against the folder of the part that
// refers to it ("xl/workbook.xml" + "worksheets/sheet1.xml"); a target
// starting with '/' is taken from the package root. "." and ".." are
// resolved; a target that climbs above the root gives "".
std::string resolve_part(std::string_view source_part, std::string_view target);

// The relationships of a part (id -> target part name), from its _rels
// file; empty when the part has none.
std::vector<std::pair<std::string, std::string>> part_relationships(
    const ZipPackage& pkg, std::string_view source_part, std::uint64_t max_bytes, std::uint64_t max_markup = 0);

}  // namespace kestravane::ingest
