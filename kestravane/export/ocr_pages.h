// The bridge from the OCR of the document intake to the image redaction:
// a page's OCR record (words with pixel boxes) and the raster image those
// boxes refer to become one RedactionPage.
//
// Thread-safety: pure.
#pragma once

#include "kestravane/export/image_redaction.h"
#include "kestravane/ingest/ocr.h"
#include "kestravane/ingest/raster.h"

namespace kestravane::exports {

// Copies the raster into a cairo image; throws ImageRedactError for an
// image whose pixel buffer does not match its size.
Image image_from_raster(const ingest::RasterImage& raster);

RedactionPage redaction_page(const ingest::PageOCR& ocr, const ingest::RasterImage& raster);

}  // namespace kestravane::exports
