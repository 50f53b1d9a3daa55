/*
 * Runs one blocking libcurl transfer per call and hands the body, chunk by chunk, to a sink that
 * fills either a string or a file. The callbacks share a Transfer record with the calling
 * function: they count bytes, stop at the cap and look at the cancel flag. Once the transfer has
 * ended, that record and the curl result decide which DownloadError is thrown.
 */
#include "kestravane/updates/bundle_download.h"

#include <curl/curl.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>

#include "kestravane/core/unicode.h"

namespace kestravane::updates {

namespace {

// call_once makes simultaneous first downloads wait until libcurl's global setup has finished.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Lives on the stack of fetch and reaches the C callbacks as a void pointer; that works because
// curl_easy_perform returns only when the transfer is over.
struct Transfer {
  std::function<bool(const char*, std::size_t)> sink;  // false: stop
  std::uint64_t received = 0;
  std::uint64_t max_bytes = 0;
  bool too_large = false;
  const std::atomic<bool>* cancel = nullptr;
};

std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  t->received += n;
  // Counted before the sink sees the chunk, so nothing beyond the cap is stored. With a cap of
  // 100, 90 bytes received and a chunk of 20, the total becomes 110 and the whole chunk is
  // dropped.
  if (t->received > t->max_bytes) {
    t->too_large = true;
    return 0;  // makes libcurl end the transfer with a write error
  }
  // Any return value other than n makes libcurl abort, which is how a failed file write ends the
  // download.
  return t->sink(data, n) ? n : 0;
}

// A nonzero result makes curl_easy_perform return CURLE_ABORTED_BY_CALLBACK.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->cancel && t->cancel->load() ? 1 : 0;
}

struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

[[noreturn]] void too_large(const DownloadOptions& options) {
  throw DownloadError("Download zu gross (mehr als " + std::to_string(options.max_bytes) + " Bytes)");
}

void fetch(const std::string& url, const DownloadOptions& options, std::function<bool(const char*, std::size_t)> sink) {
  if (!is_http_url(url)) throw DownloadError("Nur http- und https-Adressen sind erlaubt");
  global_init();
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) throw DownloadError("Download nicht moeglich (libcurl)");
  Transfer t{std::move(sink), 0, options.max_bytes, false, options.cancel};
  char error[CURL_ERROR_SIZE] = {0};
  // Rounds fractions up to whole seconds: 1.5 becomes 2 and 10.0 stays 10. The minimum of 1
  // matters because libcurl reads 0 as its default connect time-out and as no stall limit at all.
  const long seconds = options.timeout_seconds < 1 ? 1L : static_cast<long>(options.timeout_seconds + 0.999);
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  // Keeps libcurl from using signals, which are unsuitable in a program with several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, seconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, seconds);
  // Lets libcurl refuse a body whose announced length is too large; on_data covers bodies that
  // announce none.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_bytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_data);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &on_progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  // Without this the progress callback is never called and cancelling has no effect.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "kestravane-backend");

  const CURLcode rc = curl_easy_perform(c);
  // Tested first because a stop by on_data otherwise looks like an ordinary write error.
  if (t.too_large || rc == CURLE_FILESIZE_EXCEEDED) too_large(options);
  if (rc == CURLE_ABORTED_BY_CALLBACK) throw DownloadError("Download abgebrochen");
  if (rc != CURLE_OK) {
    const std::string why = error[0] ? error : curl_easy_strerror(rc);
    throw DownloadError("Download fehlgeschlagen: " + core::strip(why));
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // The body of an error response has already gone to the sink by now, so output must not be used
  // when fetch throws.
  if (status >= 400) throw DownloadError("HTTP-Fehler " + std::to_string(status));
}

}  // namespace

bool is_http_url(const std::string& url) {
  const std::string lower = core::lower(std::string_view(url).substr(0, 8));
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

std::string fetch_text(const std::string& url, const DownloadOptions& options) {
  std::string body;
  fetch(url, options, [&](const char* data, std::size_t n) {
    body.append(data, n);
    return true;
  });
  return body;
}

void fetch_to_file(const std::string& url, const std::filesystem::path& file, const DownloadOptions& options) {
  std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.c_str(), "wb"), &std::fclose);
  if (!out) throw core::FileError("Download-Datei nicht schreibbar: " + file.filename().string());
  fetch(url, options, [&](const char* data, std::size_t n) { return std::fwrite(data, 1, n, out.get()) == n; });
  // Buffered bytes may fail to reach the disk only here, after every fwrite has succeeded. When
  // this or the fetch throws, the file is left behind.
  if (std::fflush(out.get()) != 0) throw core::FileError("Download-Datei nicht schreibbar: " + file.filename().string());
}

}  // namespace kestravane::updates
