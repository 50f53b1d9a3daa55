// The JSON layout the backend writes for wire answers, log lines and its
// runtime file: non-ASCII as itself, optionally indented. Thread-safe.
#pragma once

#include "kestravane/core/json.h"

namespace kestravane::server {

inline core::JsonDumpOptions utf8_dump(int indent = -1) {
  core::JsonDumpOptions options;
  options.indent = indent;
  options.ensure_ascii = false;
  return options;
}

}  // namespace kestravane::server
