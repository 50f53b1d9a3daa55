// LocalRuntimeHttp: the HTTP requests to the local model runtime, which may
// only ever reach this device.
//
// Every request is checked and pinned before it is made:
//   - the base address must be a loopback address (config::is_loopback_url):
//     "localhost" or an IP literal in 127.0.0.0/8 or ::1;
//   - a host name ("localhost") is resolved here and every address it gives
//     must be a loopback address; the connection is then pinned to exactly
//     those addresses, so a later lookup cannot send it elsewhere;
//   - no proxy is used (a proxy from the environment would carry the text
//     off the device), only http and https are spoken, and the peer the
//     connection reached is checked again when the answer arrives;
//   - redirects are never followed: a 3xx answer is an error.
// Waits are bounded: a connect time-out and an idle time-out (the longest
// wait for the next byte of the answer), both real time; a request can be
// cancelled through a flag, which is looked at several times a second.
//
// Thread-safety: the functions are reentrant; each call owns its
// connection. The cancel flag may be set from any thread.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "kestravane/core/errors.h"

namespace kestravane::api {

struct LocalRequestLimits {
  double connect_timeout_seconds = 120.0;
  double idle_timeout_seconds = 120.0;  // <= 0: wait for data without limit
  const std::atomic<bool>* cancel = nullptr;
};

enum class LocalHttpFailure {
  host_refused,  // the address is not (or does not resolve only to) loopback
  unreachable,   // refused, address failure, or no connection within the time-out
  idle_timeout,  // connected, but no data within the idle time-out
  http_status,   // the runtime answered with a status other than 2xx / 3xx
  redirect,      // a 3xx answer
  cancelled,     // the cancel flag was set
  failed,        // anything else (connection lost mid-answer, answer too large)
};

class LocalHttpError : public core::ServiceError {
 public:
  // `what` is the cause as the HTTP layer names it (curl's text for
  // unreachable and failed, a German sentence for the refusals).
  LocalHttpError(LocalHttpFailure kind, const std::string& what, int status = 0, std::string phrase = "",
                 std::string body = "", std::string target = "")
      : core::ServiceError(what),
        kind_(kind),
        status_(status),
        phrase_(std::move(phrase)),
        body_(std::move(body)),
        target_(std::move(target)) {}
  LocalHttpFailure kind() const { return kind_; }
  int status() const { return status_; }
  const std::string& phrase() const { return phrase_; }    // the status line's reason phrase ("Not Found")
  const std::string& body() const { return body_; }        // http_status: the error body (bounded)
  const std::string& target() const { return target_; }    // redirect: the Location target

 private:
  LocalHttpFailure kind_;
  int status_;
  std::string phrase_;
  std::string body_;
  std::string target_;
};

// The refusal of an address that is not a loopback address.
std::string not_loopback_message(std::string_view address);
// The refusal of an answer that came as a redirect to `target`.
std::string redirect_message(std::string_view target);

// `base_url` as the user wrote it ("localhost:11434", "http://127.0.0.1:11434/");
// it is normalised here (scheme added, trailing "/" removed).
struct LocalHttpAnswer {
  int status = 0;
  std::string body;
};

LocalHttpAnswer local_get(const std::string& base_url, std::string_view path, const LocalRequestLimits& limits);
LocalHttpAnswer local_post_json(const std::string& base_url, std::string_view path, const std::string& body,
                                const LocalRequestLimits& limits);
// Posts the JSON body and hands each line of a 2xx answer to `on_line` as
// soon as it is complete (without its line break; a last line without one
// is handed over at the end). `on_line` returning false ends the request
// quietly. A non-2xx answer throws before any line is handed over.
void local_post_lines(const std::string& base_url, std::string_view path, const std::string& body,
                      const LocalRequestLimits& limits, const std::function<bool(std::string_view line)>& on_line);

// "http://" in front when the address has no "://"; trailing "/" removed.
std::string normalize_local_url(std::string_view address);

}  // namespace kestravane::api
