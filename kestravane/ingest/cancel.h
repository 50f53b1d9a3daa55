// Stopping a running ingest from another thread.
//
// The caller that starts an ingest makes a CancelFlag and keeps it where a
// later request can reach it; cancel() from any thread makes the ingest
// stop at its next check (before each file, each page of OCR, each chunk;
// a running Tesseract is killed) with IngestCancelled. Nothing of a
// cancelled ingest is returned, so the caller stores nothing.
//
// Thread-safety: a CancelFlag is shared between threads.
#pragma once

#include <atomic>
#include <memory>

#include "kestravane/core/errors.h"

namespace kestravane::ingest {

class CancelFlag {
 public:
  void cancel() { cancelled_.store(true, std::memory_order_relaxed); }
  bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> cancelled_{false};
};

inline constexpr const char* MSG_INGEST_CANCELLED = "Das Einlesen wurde abgebrochen; es wurde nichts gespeichert.";

// The ingest was cancelled. Not an IngestError: it ends the whole ingest
// instead of becoming the error entry of one file.
class IngestCancelled : public core::UserError {
 public:
  IngestCancelled() : core::UserError(MSG_INGEST_CANCELLED) {}
};

inline bool is_cancelled(const std::shared_ptr<const CancelFlag>& flag) { return flag && flag->cancelled(); }

}  // namespace kestravane::ingest
