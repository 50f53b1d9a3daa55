/*
 * Looks up embedded files by path, unpacks them, and supplies the compression and media types that
 * go with such a table. The table holds views only, so the bytes behind it must outlive it. A
 * pointer from find() goes to decompress_asset, which relies on the recorded size to allocate its
 * output.
 */
#include "src/lib/asset_table.h"

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <array>
#include <utility>

namespace kestravane::desktop {

const EmbeddedAsset* AssetTable::find(std::string_view path) const {
  if (path.empty() || path == "/") path = "/index.html";
  for (const auto& asset : assets_) {
    if (asset.path == path) return &asset;
  }
  return nullptr;
}

std::optional<std::string> decompress_asset(const EmbeddedAsset& asset) {
  std::string out(asset.size, '\0');
  std::size_t out_size = out.size();
  auto result = BrotliDecoderDecompress(asset.compressed.size(),
                                        reinterpret_cast<const std::uint8_t*>(asset.compressed.data()), &out_size,
                                        reinterpret_cast<std::uint8_t*>(out.data()));
  // A stream longer than the recorded size fails in the decoder, since the buffer is full; a
  // shorter one succeeds there and is caught by the length comparison.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || out_size != asset.size) return std::nullopt;
  return out;
}

std::string brotli_compress(std::string_view data) {
  std::string out(BrotliEncoderMaxCompressedSize(data.size()) + 16, '\0');
  std::size_t out_size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                             reinterpret_cast<const std::uint8_t*>(data.data()), &out_size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    // Empty means failure: even empty input compresses to at least one byte.
    return {};
  }
  out.resize(out_size);
  return out;
}

std::string_view mime_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> types = {{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain"},
  }};
  auto dot = path.rfind('.');
  auto slash = path.rfind('/');
  // A dot in a folder name is no extension: in "/v1.2/readme" the last dot is at 2, before the
  // last slash at 4.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return "application/octet-stream";
  }
  std::string ext;
  // Lowers ASCII letters only, independent of the locale, so "/Logo.PNG" is looked up as ".png".
  for (char c : path.substr(dot)) ext += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (auto [e, mime] : types) {
    if (e == ext) return mime;
  }
  return "application/octet-stream";
}

}  // namespace kestravane::desktop
