/*
 * Sends one JSON POST through libcurl and turns every outcome other than a 2xx answer into a
 * ProviderError. post_json owns the retry loop and calls attempt once per try; attempt reports
 * through its retryable flag whether another try makes sense, both when it returns a response and
 * when it throws. A failed status that is not retried goes to fail_status, which builds the error
 * from the answer's body. The options and secrets held by the transport are only read along this
 * path.
 */
#include "kestravane/api/http_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "kestravane/core/clock.h"
#include "kestravane/core/json.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::api {
namespace {

constexpr std::size_t MAX_MESSAGE_CHARS = 500;
constexpr std::size_t MAX_BODY_BYTES = 64u << 20;  // a chat answer is far smaller

void global_init() {
  // The flag is shared by all transports, so libcurl's global setup runs once per process even
  // when several are constructed at the same time.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Collects the body across write_cb calls. The overflow flag lets attempt tell an oversized answer
// from a network failure, as curl reports both as a failed transfer.
struct Sink {
  std::string data;
  bool overflow = false;
};

size_t write_cb(char* ptr, size_t size, size_t nmemb, void* user) {
  auto* sink = static_cast<Sink*>(user);
  // libcurl may deliver a body in many pieces, so the limit is checked against the running total
  // before appending. A body of exactly MAX_BODY_BYTES still passes.
  const size_t n = size * nmemb;
  if (sink->data.size() + n > MAX_BODY_BYTES) {
    sink->overflow = true;
    return 0;  // aborts the transfer
  }
  sink->data.append(ptr, n);
  return n;
}

bool retryable_status(int status) {
  return status == 408 || status == 409 || status == 429 || status >= 500;
}

// The kind is independent of whether the status is retried: 408, 409 and 5xx are retryable yet end
// up as http_status, like 3xx.
ProviderErrorKind kind_for_status(int status) {
  switch (status) {
    case 401: return ProviderErrorKind::authentication;
    case 403: return ProviderErrorKind::permission;
    case 404: return ProviderErrorKind::not_found;
    case 429: return ProviderErrorKind::rate_limit;
    default: return ProviderErrorKind::http_status;
  }
}

// Cuts to MAX_MESSAGE_CHARS code points (never inside a UTF-8 sequence).
std::string cut(const std::string& text) {
  std::u32string u = core::to_u32_lenient(text);
  if (u.size() > MAX_MESSAGE_CHARS) u = u.substr(0, MAX_MESSAGE_CHARS) + U"…";
  return core::to_utf8(u);
}

}  // namespace

std::string to_string(ProviderErrorKind kind) {
  switch (kind) {
    case ProviderErrorKind::timeout: return "timeout";
    case ProviderErrorKind::connection: return "connection";
    case ProviderErrorKind::authentication: return "authentication";
    case ProviderErrorKind::permission: return "permission";
    case ProviderErrorKind::not_found: return "not_found";
    case ProviderErrorKind::rate_limit: return "rate_limit";
    case ProviderErrorKind::http_status: return "http_status";
    case ProviderErrorKind::bad_response: return "bad_response";
  }
  return "unknown";
}

// Tries the known fields in order and falls back to the body. {"error": {"message": "x"}} and
// {"error": "x"} both give x; an error object without a string message falls through to the
// top-level message and detail.
std::string provider_error_message(const std::string& body) {
  try {
    const core::Json j = core::json_loads(body);
    if (j.is_object()) {
      if (j.contains("error")) {
        const auto& e = j["error"];
        if (e.is_object() && e.contains("message") && e["message"].is_string()) return cut(e["message"].get<std::string>());
        if (e.is_string()) return cut(e.get<std::string>());
      }
      for (const char* key : {"message", "detail"}) {
        if (j.contains(key) && j[key].is_string()) return cut(j[key].get<std::string>());
      }
    }
  } catch (const std::exception&) {
    // not JSON: the body itself
  }
  return cut(core::collapse_whitespace(core::strip(body)));
}

HttpTransport::HttpTransport(std::string service, TransportOptions options, std::vector<std::string> secrets)
    : service_(std::move(service)), options_(options) {
  for (auto& s : secrets) {
    // Empty entries are dropped so that scrub only ever searches for non-empty text.
    if (!s.empty()) secrets_.push_back(std::move(s));
  }
  global_init();
}

std::string HttpTransport::scrub(std::string text) const {
  for (const auto& s : secrets_) text = core::replace_all(text, s, "***");
  return text;
}

void HttpTransport::fail_status(const HttpResponse& response) const {
  const std::string message = scrub(provider_error_message(response.body));
  std::string what = service_ + " API-Fehler (HTTP " + std::to_string(response.status) + ")";
  if (response.status >= 300 && response.status < 400) what += ": Weiterleitung nicht erlaubt";
  if (!message.empty()) what += ": " + message;
  throw ProviderError(kind_for_status(response.status), response.status, message, what);
}

// Makes a single try. The flag is set before any throw that may be retried, because post_json
// reads it in its catch block.
HttpResponse HttpTransport::attempt(const std::string& url, const Headers& headers, const std::string& body,
                                    bool* retryable) const {
  *retryable = false;
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw ProviderError(ProviderErrorKind::connection, 0, "", service_ + ": HTTP-Client nicht verfuegbar");
  curl_slist* list = nullptr;
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> guard(nullptr, curl_slist_free_all);
  list = curl_slist_append(list, "Content-Type: application/json");
  list = curl_slist_append(list, "Accept: application/json");
  // An empty Expect header stops libcurl from asking for a 100-continue before it sends a larger
  // body.
  list = curl_slist_append(list, "Expect:");
  for (const auto& [name, value] : headers) list = curl_slist_append(list, (name + ": " + value).c_str());
  guard.reset(list);

  Sink sink;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  // libcurl does not copy this data, so body must stay alive until the transfer ends; the explicit
  // size means it need not be null-terminated.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write_cb);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);  // never carry the key to another host
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals for time-outs, which is needed in programs with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Both limits apply to one try, not to the whole retry loop. The connect limit is capped by the
  // total: 30 s and 10 s give 10000 ms for each.
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(std::llround(options_.timeout_seconds * 1000.0)));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(std::llround(std::min(options_.connect_timeout_seconds, options_.timeout_seconds) * 1000.0)));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);

  const CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    // Checked first, with retryable still false, since asking again would probably bring the same
    // oversized answer.
    if (sink.overflow) {
      throw ProviderError(ProviderErrorKind::bad_response, 0, "", service_ + ": Antwort zu gross");
    }
    *retryable = true;
    const bool timed_out = rc == CURLE_OPERATION_TIMEDOUT;
    // curl's own text names the cause (never the headers); scrub anyway.
    const std::string reason = scrub(curl_easy_strerror(rc));
    throw ProviderError(timed_out ? ProviderErrorKind::timeout : ProviderErrorKind::connection, 0, reason,
                        service_ + (timed_out ? ": Zeitueberschreitung der Anfrage (" : ": Verbindung fehlgeschlagen (") +
                            reason + ")");
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  HttpResponse response{static_cast<int>(status), std::move(sink.data)};
  if (response.status < 200 || response.status >= 300) *retryable = retryable_status(response.status);
  return response;
}

HttpResponse HttpTransport::post_json(const std::string& url, const Headers& headers, const std::string& body) const {
  // A negative max_retries counts as 0, so there is at least one try; the default of 2 gives
  // three.
  const int tries = 1 + std::max(0, options_.max_retries);
  for (int i = 0;; ++i) {
    bool retryable = false;
    try {
      HttpResponse response = attempt(url, headers, body, &retryable);
      if (response.status >= 200 && response.status < 300) return response;
      // fail_status throws inside this try block; the catch below sees the same flag and the same
      // i, so it rethrows instead of retrying.
      if (!retryable || i + 1 >= tries) fail_status(response);
    } catch (const ProviderError&) {
      if (!retryable || i + 1 >= tries) throw;
    }
    // With the default base of 0.5 s the waits are 0.5 and 1 s; more retries would give 2, 4, 8
    // and then stay at 8.
    const double delay = std::min(8.0, options_.retry_base_delay_seconds * std::pow(2.0, i));
    core::clock().sleep(delay);
  }
}

}  // namespace kestravane::api
