// The letterhead logo as a data URI for the settings dialog's preview.
//
// Thread-safety: pure function (reads the file).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestravane::app {

inline constexpr std::uintmax_t LOGO_PREVIEW_MAX_BYTES = 2097152;

// "data:<mime>;base64,<bytes>" for a regular file of at most 2 MiB ending
// (any letter case) in .png, .jpg, .jpeg, .gif, .webp or .svg; "" for
// anything else, unreadable files included.
std::string logo_data_uri(std::string_view path);

}  // namespace kestravane::app
