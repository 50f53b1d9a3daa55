// The built user interface compiled into the program: a table of files by
// path, each stored brotli-compressed, with its media type. Files with equal
// bytes share one stored copy. The table and the page's content security
// policy are generated at build time (tools/asset_pack.cpp) from ui/dist.
//
// Thread-safety: the table is immutable; lookups and decompression are safe
// from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestravane::desktop {

struct EmbeddedAsset {
  std::string_view path;  // "/index.html", "/assets/index-1a2b.js", ...
  std::string_view mime;
  std::string_view compressed;  // brotli
  std::size_t size = 0;         // uncompressed length
};

class AssetTable {
 public:
  explicit AssetTable(std::span<const EmbeddedAsset> assets) : assets_(assets) {}

  // The asset at `path`; "" and "/" mean "/index.html". Query and fragment
  // are not part of the path.
  const EmbeddedAsset* find(std::string_view path) const;
  std::size_t size() const { return assets_.size(); }
  std::span<const EmbeddedAsset> assets() const { return assets_; }

 private:
  std::span<const EmbeddedAsset> assets_;
};

// The file's bytes; none when the stored bytes do not decompress to the
// recorded length.
std::optional<std::string> decompress_asset(const EmbeddedAsset& asset);

// Brotli at the highest quality (used by the build tool).
std::string brotli_compress(std::string_view data);

// The media type by file extension ("application/octet-stream" when unknown).
std::string_view mime_type_for(std::string_view path);

// What the generated table provides to the program that links it.
struct EmbeddedUi {
  AssetTable assets;
  std::string_view content_security_policy;
  std::string_view window_icon_png;  // 32 x 32 RGBA
};
const EmbeddedUi& embedded_ui();

}  // namespace kestravane::desktop
