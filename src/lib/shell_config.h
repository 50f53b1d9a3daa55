// The shell's build-time configuration: the product's identity, its one
// window, the content security policy of the page and the self-updater's
// endpoint and verification key. Fixed at build time; nothing changes it
// at run time.
//
// Thread-safety: constants and pure functions.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::desktop {

inline constexpr std::string_view PRODUCT_NAME = "Kestravane";
inline constexpr std::string_view PRODUCT_VERSION = "0.1.0";
inline constexpr std::string_view PACKAGE_NAME = "kestravane-desktop";
inline constexpr std::string_view PACKAGE_DESCRIPTION =
    "Kestravane Desktop \u2014 Schutz personenbezogener Daten vor der KI-Nutzung";
// The maker's web domain reversed, then ".desktop"; also the name of the
// installed .desktop file and icons and of the autostart entry.
inline constexpr std::string_view APPLICATION_ID = "de.kestravane.desktop";

struct WindowConfig {
  std::string_view label = "main";
  std::string_view title = "Kestravane";
  int width = 1280;
  int height = 820;
  int min_width = 1080;
  int min_height = 680;
  // #F4F2EE, opaque: shown until the page paints.
  double background_red = 0xF4 / 255.0;
  double background_green = 0xF2 / 255.0;
  double background_blue = 0xEE / 255.0;
};
inline constexpr WindowConfig MAIN_WINDOW{};

// The self-updater. The manifest address is the same for every installed
// version and platform; the key verifies every downloaded package (a
// minisign public key file, base64-encoded).
inline constexpr std::string_view UPDATER_ENDPOINT =
    "https://github.com/kestravane/kestravane-desktop/releases/latest/download/latest.json";
inline constexpr std::string_view UPDATER_PUBKEY =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMjFBM0JFOEY5OEQ0RDc5RApSV1NkMTlTWWo3NmpJV0R6Mm8rV2psR3cv"
    "MXUxMWxXWE90TnRrWXhibllnUHZaM1VTU1k0a0Qvdwo=";

// The program icon the About box shows, for a display scale (1: 128 x 128
// pixels, 2 and more: 256 x 256). Installed with the other data files
// (share/kestravane/icons/ beside bin/), src/icons/ of the source tree for
// a program of the build tree (kestravane/core/data_files.h); throws
// FileError for a program that has no data.
std::filesystem::path about_icon_file(int scale);

// The page's content security policy, one line: the page may load only the
// program's own assets, reach the backend on any port of 127.0.0.1, and run
// no inline script but those whose SHA-256 (base64) is listed.
std::string content_security_policy(const std::vector<std::string>& inline_script_hashes);

// The SHA-256 (base64) of every inline script of an HTML page: each
// <script> element without a src attribute, over the exact bytes between
// its tags. Used at build time for index.html.
std::vector<std::string> inline_script_hashes(std::string_view html);

}  // namespace kestravane::desktop
