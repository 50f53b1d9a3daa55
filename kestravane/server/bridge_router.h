// The HTTP bridge's request rules, apart from sockets.
//
// route() answers one request from its method, path and headers, in the
// fixed order of refusals: a Host header that names anything but this
// loopback service (403, for every request), path (404), token (401), method name (400, 404),
// size (413), and only then reads the body through `read_body`, decodes the
// JSON arguments (400) and calls the method table (the backend's facade).
// Health, 404s, CORS preflight and the shutdown request are answered here
// too. The HTTP server only parses, calls route() and writes the answer.
//
// Thread-safety: a BridgeRouter is immutable after construction and serves
// many threads at once; the method table it calls is thread-safe.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/server/method_table.h"

namespace kestravane::server {

inline constexpr std::size_t MAX_REQUEST_BODY = 10 * 1024 * 1024;

struct BridgeRequest {
  std::string method;  // "GET", "POST", ...
  std::string target;  // path with query, exactly as sent
  std::optional<std::string> auth_token;      // X-Auth-Token
  std::optional<std::string> origin;          // Origin
  std::optional<std::string> content_length;  // Content-Length, as sent
  std::optional<std::string> host;            // Host, as sent
  unsigned short port = 0;                    // the port the request came in on
};

struct BridgeResponse {
  int status = 200;
  std::string content_type;  // empty: no body
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // CORS and such
  bool shutdown = false;  // stop the server shortly after answering
};

class BridgeRouter {
 public:
  // `bundles_version` answers the installed data-bundle version (null when none).
  BridgeRouter(std::shared_ptr<MethodTable> api, std::string token, std::vector<std::string> allowed_origins,
               std::function<core::Json()> bundles_version);

  // `read_body(n)` reads exactly n bytes of the body (it may throw; the
  // request then gets a 400). It is called at most once.
  BridgeResponse route(const BridgeRequest& request, const std::function<std::string(std::size_t)>& read_body) const;

  bool token_matches(const std::optional<std::string>& given) const;

 private:
  BridgeResponse json_answer(int status, const core::Json& body, const BridgeRequest& request) const;
  // {"ok": false, "error": message, "code": code}
  BridgeResponse error_answer(int status, const std::string& message, const BridgeRequest& request,
                              std::string_view code) const;
  void add_cors(BridgeResponse& response, const BridgeRequest& request) const;
  BridgeResponse health(const BridgeRequest& request) const;
  BridgeResponse post(const BridgeRequest& request, const std::function<std::string(std::size_t)>& read_body) const;

  std::shared_ptr<MethodTable> api_;
  std::string token_;
  std::vector<std::string> allowed_origins_;
  std::function<core::Json()> bundles_version_;
};

}  // namespace kestravane::server
