// The backend's runtime file as the shell reads it: port, token, pid and
// base address of the running backend, learned from `server.json` in the
// `runtime` folder of the data directory.
//
// The shell finds the data directory by the same rule as the backend
// (KESTRAVANE_CONFIG_DIR when set, else ".kestravane" in the home folder),
// so a backend started with that variable is found and not taken for hung.
//
// The reader is strict: the file must be valid UTF-8 holding one JSON value,
// either an object with the keys port, token, pid and url, each exactly once
// (other keys are ignored), or an array of exactly those four values in that
// order. port is an integer 0..65535, pid a non-negative integer that fits
// 64 bits (no fraction or exponent), token and url are strings. Anything
// else gives no record; the reader never throws. Nothing is cached.
//
// Thread-safety: pure functions over the file system; safe from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "kestravane/core/json.h"

namespace kestravane::desktop {

struct BackendInfo {
  std::uint16_t port = 0;
  std::string token;
  std::uint64_t pid = 0;
  std::string url;

  bool operator==(const BackendInfo&) const = default;
};

// runtime/server.json of the data directory.
std::filesystem::path server_json_path();

// The record in `bytes`, or none when they break any rule above.
std::optional<BackendInfo> parse_backend_info(std::string_view bytes);

// Reads server_json_path() anew; none for a missing, unreadable or invalid file.
std::optional<BackendInfo> read_backend_info();

// {"port", "token", "pid", "url"} in this order, as the page receives it.
core::Json to_json(const BackendInfo& info);

}  // namespace kestravane::desktop
