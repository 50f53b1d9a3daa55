#include "kestravane/console/backend_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "kestravane/core/errors.h"
#include "kestravane/core/files.h"

namespace kestravane::console {
namespace {

using core::Json;

Json failure(const std::string& error) { return Json{{"ok", false}, {"error", error}}; }

// The name goes into the URL path unescaped, so '/', '?' and '%' must stay out: "list_cases"
// passes, "a/b" and "" do not.
bool valid_method_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// curl may deliver the body in several pieces, hence the append; returning another count than it
// passed in would abort the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

}  // namespace

BackendClient BackendClient::from_runtime_file(const std::filesystem::path& runtime_file) {
  std::error_code ec;
  if (!std::filesystem::exists(runtime_file, ec))
    throw core::UserError("Kein laufendes Kestravane-Backend gefunden (" + runtime_file.string() +
                          " fehlt). Bitte zuerst die App oder kestravane-backend starten.");
  try {
    const Json record = core::json_loads(core::read_file(runtime_file));
    const int port = record.at("port").get<int>();
    // The range check keeps the cast below lossless: 70000 would otherwise wrap to 4464.
    if (port <= 0 || port > 65535) throw core::UserError("port");
    return BackendClient(static_cast<unsigned short>(port), record.at("token").get<std::string>());
  } catch (const std::exception&) {
    throw core::UserError("Die Laufzeitdatei " + runtime_file.string() + " ist unlesbar. Bitte das Backend neu starten.");
  }
}

Json BackendClient::call(std::string_view method, const Json& arguments) const {
  if (!valid_method_name(method)) return failure("Ungültiger Methodenname: " + std::string(method));
  // The static runs curl's global setup once, even when first calls race, and keeps its result for
  // later calls.
  static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (init != CURLE_OK) return failure("HTTP-Client nicht verfügbar");
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return failure("HTTP-Client nicht verfügbar");
  const std::string url = "http://127.0.0.1:" + std::to_string(port_) + "/api/" + std::string(method);
  const std::string body = arguments.dump();
  const std::string auth = "X-Auth-Token: " + token_;
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(nullptr, curl_slist_free_all);
  curl_slist* list = curl_slist_append(nullptr, "Content-Type: application/json");
  list = curl_slist_append(list, auth.c_str());
  // The empty header stops curl from announcing "Expect: 100-continue" and waiting for a go-ahead
  // on larger bodies.
  list = curl_slist_append(list, "Expect:");
  headers.reset(list);
  std::string answer;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  // curl stores only this pointer, so body has to stay alive and unchanged until the transfer
  // ends.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(c, CURLOPT_PROXY, "");  // the token never passes a proxy
  curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Limits connecting only; a method that runs for minutes is not cut off.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
  if (const CURLcode rc = curl_easy_perform(c); rc != CURLE_OK)
    return failure(std::string("Backend nicht erreichbar: ") + curl_easy_strerror(rc));
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // The HTTP status does not decide: an object with "ok" is returned even with a 4xx or 5xx.
  try {
    Json envelope = core::json_loads(answer);
    if (envelope.is_object() && envelope.contains("ok")) return envelope;
  } catch (const std::exception&) {
  }
  return failure("Unerwartete Antwort des Backends (HTTP " + std::to_string(status) + ")");
}

FacadeCall BackendClient::as_call() const {
  return [client = *this](std::string_view method, const Json& arguments) { return client.call(method, arguments); };
}

}  // namespace kestravane::console
