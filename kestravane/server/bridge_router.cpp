#include "kestravane/server/bridge_router.h"

#include <unistd.h>

#include <algorithm>

#include "kestravane/core/crypto.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/server/json_layout.h"
#include "kestravane/server/origins.h"

namespace kestravane::server {
namespace {

constexpr std::string_view kApiPrefix = "/api/";

std::optional<std::size_t> parse_length(const std::optional<std::string>& raw) {
  if (!raw || raw->empty()) return 0;
  if (raw->size() > 18) return std::nullopt;
  std::size_t n = 0;
  for (char c : *raw) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n;
}

}  // namespace

BridgeRouter::BridgeRouter(std::shared_ptr<MethodTable> api, std::string token, std::vector<std::string> allowed_origins,
                           std::function<core::Json()> bundles_version)
    : api_(std::move(api)),
      token_(std::move(token)),
      allowed_origins_(std::move(allowed_origins)),
      bundles_version_(std::move(bundles_version)) {}

bool BridgeRouter::token_matches(const std::optional<std::string>& given) const {
  return core::constant_time_equal(given.value_or(""), token_);
}

void BridgeRouter::add_cors(BridgeResponse& response, const BridgeRequest& request) const {
  if (request.origin &&
      std::find(allowed_origins_.begin(), allowed_origins_.end(), *request.origin) != allowed_origins_.end())
    response.headers.emplace_back("Access-Control-Allow-Origin", *request.origin);
  response.headers.emplace_back("Access-Control-Allow-Headers", "Content-Type, X-Auth-Token");
  response.headers.emplace_back("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
  response.headers.emplace_back("Vary", "Origin");
}

BridgeResponse BridgeRouter::json_answer(int status, const core::Json& body, const BridgeRequest& request) const {
  BridgeResponse r;
  r.status = status;
  r.content_type = "application/json; charset=utf-8";
  r.body = core::json_dumps(body, utf8_dump());
  add_cors(r, request);
  return r;
}

BridgeResponse BridgeRouter::error_answer(int status, const std::string& message, const BridgeRequest& request,
                                          std::string_view code) const {
  core::Json body = core::Json::object();
  body["ok"] = false;
  body["error"] = message;
  body["code"] = std::string(code);
  return json_answer(status, body, request);
}

BridgeResponse BridgeRouter::route(const BridgeRequest& request,
                                   const std::function<std::string(std::size_t)>& read_body) const {
  // A page under a foreign host name that resolves to 127.0.0.1 reaches
  // this port with its own name in Host: it gets no answer of ours, not
  // even the health object.
  if (request.host && !is_loopback_host(*request.host, request.port))
    return error_answer(403, "Invalid Host header", request, "invalid_host");
  if (request.method == "OPTIONS") {
    BridgeResponse r;
    r.status = 204;
    add_cors(r, request);
    return r;
  }
  if (request.method == "GET") {
    if (request.target == "/health") return health(request);
    return error_answer(404, "Not found", request, "not_found");
  }
  if (request.method == "POST") return post(request, read_body);
  BridgeResponse r;
  r.status = 501;
  r.content_type = "text/plain; charset=utf-8";
  r.body = "Unsupported method ('" + request.method + "')";
  return r;
}

BridgeResponse BridgeRouter::health(const BridgeRequest& request) const {
  core::Json body = core::Json::object();
  body["ok"] = true;
  body["service"] = "kestravane-backend";
  body["pid"] = static_cast<long long>(getpid());
  core::Json bundles = nullptr;
  try {
    bundles = bundles_version_ ? bundles_version_() : core::Json(nullptr);
  } catch (...) {
    bundles = nullptr;
  }
  body["bundles_version"] = bundles;
  if (request.auth_token && token_matches(request.auth_token)) {
    core::Json status = api_->call("vault_status", core::Json::object());
    if (status.value("ok", false) && status.contains("data") && status["data"].contains("unlocked"))
      body["vault_unlocked"] = status["data"]["unlocked"];
    else
      body["vault_unlocked"] = nullptr;
  }
  return json_answer(200, body, request);
}

BridgeResponse BridgeRouter::post(const BridgeRequest& request,
                                  const std::function<std::string(std::size_t)>& read_body) const {
  // 1. Only /api/...
  if (request.target.compare(0, kApiPrefix.size(), kApiPrefix) != 0) return error_answer(404, "Not found", request, "not_found");
  // 2. The token, in constant time.
  if (!token_matches(request.auth_token)) return error_answer(401, "Unauthorized", request, "unauthorized");
  // 3. The method name: the rest of the path, unchanged.
  const std::string name = request.target.substr(kApiPrefix.size());
  if (name.empty()) return error_answer(400, "Invalid method", request, "unknown_method");
  // No method has a name that is not UTF-8; the answer names it with the
  // broken bytes replaced, so that it can be written as JSON.
  if (!core::is_valid_utf8(name))
    return error_answer(404, "Unknown method '" + core::to_utf8(core::to_u32_lenient(name)) + "'", request,
                        "unknown_method");
  // 4. Stop request: answered before anything is read.
  if (name == "__shutdown__") {
    core::Json body = core::Json::object();
    body["ok"] = true;
    BridgeResponse r = json_answer(200, body, request);
    r.shutdown = true;
    return r;
  }
  // 5./6. Internal names and names that are not exposed methods.
  if (name.front() == '_' || !api_->has_method(name))
    return error_answer(404, "Unknown method '" + name + "'", request, "unknown_method");
  // 7. The size limit, before the body is read.
  std::optional<std::size_t> length = parse_length(request.content_length);
  if (!length) return error_answer(400, "Invalid Content-Length", request, "invalid_body");
  if (*length > MAX_REQUEST_BODY) return error_answer(413, "Request body too large", request, "body_too_large");
  // 8. Exactly Content-Length bytes; an empty body stands for "{}".
  std::string text;
  try {
    text = *length == 0 ? std::string("{}") : read_body(*length);
  } catch (const std::exception&) {
    return error_answer(400, "Incomplete request body", request, "invalid_body");
  }
  if (!core::is_valid_utf8(text)) return error_answer(400, "Invalid JSON: body is not valid UTF-8", request, "invalid_json");
  // 9./10. The arguments.
  core::Json args;
  if (core::strip(text).empty()) {
    args = core::Json::object();
  } else {
    try {
      args = core::json_loads(text);
    } catch (const std::exception& e) {
      return error_answer(400, std::string("Invalid JSON: ") + e.what(), request, "invalid_json");
    }
    if (!args.is_array() && !args.is_object())
      return error_answer(400, "Args must be JSON object or array", request, "invalid_body");
  }
  // 11./12. The call; the guard checks the arguments against the method's
  // declared parameters before it runs and answers every failure inside as
  // an envelope with a code.
  core::Json result = api_->call(name, args);
  if (!result.is_object()) {
    core::Json wrapped = core::Json::object();
    wrapped["ok"] = true;
    wrapped["data"] = std::move(result);
    result = std::move(wrapped);
  }
  return json_answer(200, result, request);
}

}  // namespace kestravane::server
