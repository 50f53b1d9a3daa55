// Images for the renderers: logos (PNG, JPEG, TIFF, SVG, ...) read once and
// drawn onto a cairo surface, and raster pages for the image redaction.
//
// Raster files are read with gdk-pixbuf, SVG with librsvg (kept as vector
// drawing in a PDF). A JPEG keeps its original compressed data in a PDF.
//
// Thread-safety: an Image is owned by one rendering; the functions are
// safe from any thread.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <memory>
#include <string>

#include "kestravane/core/errors.h"

namespace kestravane::exports {

class ImageError : public core::UserError {
 public:
  using core::UserError::UserError;
};

class Image {
 public:
  // Reads the file; throws ImageError when it cannot be read.
  static Image load(const std::filesystem::path& path);
  // Wraps an RGB24 or ARGB32 cairo image surface (takes a reference).
  static Image from_surface(cairo_surface_t* surface);

  Image() = default;
  Image(Image&&) noexcept = default;
  Image& operator=(Image&&) noexcept = default;
  Image(const Image& other);
  Image& operator=(const Image& other);

  bool is_svg() const { return svg_ != nullptr; }
  bool empty() const { return !raster_ && !svg_; }
  // Pixel size of a raster image (for SVG: the intrinsic size in CSS pixels, 0 when unknown).
  int width() const { return width_; }
  int height() const { return height_; }

  // Draws the image scaled into the box (cairo user units).
  void draw(cairo_t* cr, double x, double y, double w, double h) const;
  // PNG bytes of the image, an SVG rendered at `svg_scale` times its size.
  std::string png_bytes(double svg_scale = 4.0) const;
  // A deep RGB24 copy of a raster image (for drawing on it).
  Image rgb_copy() const;
  cairo_surface_t* surface() const { return raster_.get(); }

 private:
  struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  };
  std::shared_ptr<cairo_surface_t> raster_;
  std::shared_ptr<void> svg_;  // RsvgHandle
  int width_ = 0, height_ = 0;
};

// Pixel size of an image file without decoding it all; {0, 0} when unknown.
std::pair<int, int> image_pixel_size(const std::filesystem::path& path);

}  // namespace kestravane::exports
