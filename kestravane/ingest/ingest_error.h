// The failures of reading a document. Every one carries the German message
// that the user sees unchanged; callers catch IngestError and show it.
#pragma once

#include "kestravane/core/errors.h"

namespace kestravane::ingest {

class IngestError : public core::UserError {
 public:
  using core::UserError::UserError;
};

// An extension the readers do not support, or a missing reading component.
class UnsupportedFormatError : public IngestError {
 public:
  using IngestError::IngestError;
};

// The file was read but gave no text.
class EmptyDocumentError : public IngestError {
 public:
  using IngestError::IngestError;
};

// A scan or image that needs OCR while OCR cannot run.
class OCRUnavailableError : public IngestError {
 public:
  using IngestError::IngestError;
};

// A size, page, cell or entry limit was exceeded.
class FileTooLargeError : public IngestError {
 public:
  using IngestError::IngestError;
};

}  // namespace kestravane::ingest
