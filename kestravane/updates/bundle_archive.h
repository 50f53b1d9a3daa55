// Reading and safely unpacking a bundle archive (gzip-compressed tar, read
// with libarchive under our own checks for untrusted archives).
//
// Every member name is checked before anything is written: names are
// resolved lexically ('/' and '\' both separate parts, "." parts dropped,
// ".." climbs one part); an absolute name or one that climbs out of the
// destination is refused as a whole archive with BundleError
// "Unsicherer Pfad im Bundle: <name>". Only regular files and folders may
// be members: links, devices, pipes and sockets refuse the archive too.
// Ownership records are ignored; files are written 0644 and folders 0755
// (no set-id or sticky bits), never through an existing link. The number of
// members and the total unpacked size are capped.
//
// Thread-safety: free functions without shared state.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kestravane::updates {

struct ArchiveLimits {
  std::uint64_t max_unpacked_bytes = 256ull * 1024 * 1024;
  std::uint64_t max_members = 20000;
  std::uint64_t max_manifest_bytes = 1024 * 1024;
};

// The bytes of the regular-file member named exactly `manifest.json`, or
// nullopt when the archive has none. Checks every member name and type
// (BundleError) and throws core::FileError for an archive that cannot be
// read.
std::optional<std::string> read_manifest(const std::filesystem::path& archive, const ArchiveLimits& limits);

// Unpacks every member below `destination` (an empty folder that exists).
// BundleError for an unsafe archive or a limit; core::FileError for a read
// or write failure. On failure the destination may hold part of the files.
void extract_archive(const std::filesystem::path& archive, const std::filesystem::path& destination,
                     const ArchiveLimits& limits);

}  // namespace kestravane::updates
