/*
 * Answers WebKit's requests for the app's scheme from the embedded asset table.
 * register_app_scheme installs serve as the callback of one web context; serve settles on an
 * asset's bytes or a 404, and finish builds the response and completes the request. The EmbeddedUi
 * is kept by address and read on each request, so it must outlive the context.
 */
#include "src/app_scheme.h"

#include <string>

#include "src/lib/app_origin.h"

namespace kestravane::desktop {
namespace {

// Errors and assets both leave through here, so a 404 carries the same policy and caching headers
// as a page.
void finish(WebKitURISchemeRequest* request, const EmbeddedUi& ui, int status, const char* reason, std::string body,
            std::string_view mime) {
  auto* bytes = new std::string(std::move(body));
  const auto size = bytes->size();
  // The string lives as long as the stream reads it.
  GBytes* wrapped = g_bytes_new_with_free_func(bytes->data(), size,
                                               [](gpointer p) { delete static_cast<std::string*>(p); }, bytes);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(wrapped);
  // The stream holds its own reference; the string is deleted when the last one goes.
  g_bytes_unref(wrapped);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), reason);
  webkit_uri_scheme_response_set_content_type(response, std::string(mime).c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", std::string(ui.content_security_policy).c_str());
  // With headers of its own the response takes its type from them, not
  // from set_content_type.
  soup_message_headers_append(headers, "Content-Type", std::string(mime).c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& ui = *static_cast<const EmbeddedUi*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  const EmbeddedAsset* asset = nullptr;
  // The path is looked up only once the whole address has passed is_app_page. A null address, a
  // foreign one, an unknown path and an asset that fails to decompress all end in the same 404.
  if (uri && is_app_page(uri, false) && path) asset = ui.assets.find(path);
  std::optional<std::string> bytes = asset ? decompress_asset(*asset) : std::nullopt;
  if (!bytes) {
    finish(request, ui, 404, "Not Found", "Not Found", "text/plain");
    return;
  }
  finish(request, ui, 200, "OK", std::move(*bytes), asset->mime);
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, const EmbeddedUi& ui) {
  const std::string scheme(APP_SCHEME);
  // The cast only fits the pointer to the C signature; serve reads it as const again. The null
  // last argument means WebKit frees nothing.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, const_cast<EmbeddedUi*>(&ui), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
}

}  // namespace kestravane::desktop
