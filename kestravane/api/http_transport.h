// HttpTransport: the HTTPS client under the cloud AI clients (libcurl).
//
// One JSON POST per call, with a total time-out and a bounded number of
// retries (connection failures, time-outs, 408, 409, 429 and 5xx answers are
// retried; the wait between tries goes through the injectable clock, so
// tests never wait). Redirects are never followed: a 3xx answer is an
// error, so a request (with its API key header) can never be carried to
// another host.
//
// Failures are ProviderError (a core::ServiceError), one kind per cause, with
// the provider's own message taken from its error body. Secrets named in
// TransportOptions::secrets (the API key) are scrubbed from every message,
// and request headers never appear in one.
//
// Thread-safety: an HttpTransport is used by one client on one thread; the
// libcurl global state is initialised once, thread-safely.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kestravane/core/errors.h"

namespace kestravane::api {

struct TransportOptions {
  double timeout_seconds = 600.0;       // whole request
  double connect_timeout_seconds = 30.0;
  int max_retries = 2;                  // extra tries after the first
  double retry_base_delay_seconds = 0.5;  // doubled per retry, capped at 8 s
};

enum class ProviderErrorKind {
  timeout,          // no answer within the time-out
  connection,       // refused, reset, DNS, TLS
  authentication,   // 401
  permission,       // 403
  not_found,        // 404 (usually an unknown model)
  rate_limit,       // 429
  http_status,      // any other non-2xx status, 3xx included
  bad_response,     // 2xx with a body that is not the expected JSON
};

std::string to_string(ProviderErrorKind kind);

class ProviderError : public core::ServiceError {
 public:
  ProviderError(ProviderErrorKind kind, int status, std::string provider_message, const std::string& what)
      : core::ServiceError(what), kind_(kind), status_(status), provider_message_(std::move(provider_message)) {}
  ProviderErrorKind kind() const { return kind_; }
  int status() const { return status_; }  // 0 when no HTTP answer came
  const std::string& provider_message() const { return provider_message_; }

 private:
  ProviderErrorKind kind_;
  int status_;
  std::string provider_message_;
};

struct HttpResponse {
  int status = 0;
  std::string body;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

class HttpTransport {
 public:
  // `service` names the provider in error messages ("Anthropic", ...).
  // `secrets` are scrubbed from every error text this transport raises.
  HttpTransport(std::string service, TransportOptions options, std::vector<std::string> secrets);

  const TransportOptions& options() const { return options_; }
  void set_options(const TransportOptions& options) { options_ = options; }

  // POSTs `body` (JSON) to `url` and returns the 2xx answer; every failure
  // throws ProviderError after the retries are spent.
  HttpResponse post_json(const std::string& url, const Headers& headers, const std::string& body) const;

  // Replaces each secret in `text` by "***".
  std::string scrub(std::string text) const;

 private:
  HttpResponse attempt(const std::string& url, const Headers& headers, const std::string& body,
                       bool* retryable) const;
  [[noreturn]] void fail_status(const HttpResponse& response) const;

  std::string service_;
  TransportOptions options_;
  std::vector<std::string> secrets_;
};

// The provider's message from an error body: error.message, error (string),
// message, detail - the first that is a string; else the body itself, cut.
std::string provider_error_message(const std::string& body);

}  // namespace kestravane::api
