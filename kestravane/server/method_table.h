// What the bridge calls: methods by name, each answering its envelope. The
// backend's facade is the one method table.
//
// Thread-safety: implementations serve many request threads at once.
#pragma once

#include <string_view>

#include "kestravane/core/json.h"

namespace kestravane::server {

class MethodTable {
 public:
  virtual ~MethodTable() = default;
  // Whether a method of exactly this name is exposed.
  virtual bool has_method(std::string_view name) const = 0;
  // Never throws; a failure is answered as a failure envelope.
  virtual core::Json call(std::string_view name, const core::Json& arguments) = 0;
};

}  // namespace kestravane::server
