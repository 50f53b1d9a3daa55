// Plain HTTP GET of the data-bundle files (libcurl).
//
// Only http and https URLs are fetched, also when the server redirects (at
// most 5 redirects, each again http or https). The time-out applies to
// connecting and to any stall of the transfer (no byte for that long), as a
// socket time-out would; there is no retry. Every download is capped in size
// before anything reads it: a larger body ends the transfer with
// DownloadError. An HTTP status of 400 or above is a failure. Errors name the
// cause, never the URL's user information.
//
// Thread-safety: each call is independent; libcurl's global state is set up
// once, thread-safely.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

#include "kestravane/core/errors.h"

namespace kestravane::updates {

class DownloadError : public core::ServiceError {
 public:
  using core::ServiceError::ServiceError;
};

struct DownloadOptions {
  double timeout_seconds = 10.0;
  std::uint64_t max_bytes = 1024 * 1024;
  // When set and true, the transfer stops at its next progress callback.
  const std::atomic<bool>* cancel = nullptr;
};

// True for an http:// or https:// URL (scheme in any case).
bool is_http_url(const std::string& url);

std::string fetch_text(const std::string& url, const DownloadOptions& options);
void fetch_to_file(const std::string& url, const std::filesystem::path& file, const DownloadOptions& options);

}  // namespace kestravane::updates
