// The local file paths of a dropped "text/uri-list": one URI a line, lines
// starting with "#" are comments; only file: URIs of this machine (no host
// or "localhost") give paths, percent-escapes decoded. Other URIs are left
// out.
//
// Thread-safety: pure function.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestravane::desktop {

std::vector<std::string> paths_from_uri_list(std::string_view uri_list);

}  // namespace kestravane::desktop
