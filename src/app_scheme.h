// The app's own scheme: kestravane://localhost/<path> serves the embedded
// user interface, each file decompressed from the asset table with its
// media type and the page's content security policy as a response header.
// Unknown paths and any other host answer 404.
//
// The scheme is registered as secure (a secure context for the page's
// crypto and clipboard), so the page can call the backend at
// http://127.0.0.1:<port> (a potentially trustworthy address) through the
// CORS preflight with the Origin "kestravane://localhost".
//
// Thread-safety: main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include "src/lib/asset_table.h"

namespace kestravane::desktop {

void register_app_scheme(WebKitWebContext* context, const EmbeddedUi& ui);

}  // namespace kestravane::desktop
