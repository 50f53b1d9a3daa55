// What a turn, and every load-change-save of a case, needs of the process
// that runs it: the open vault, the settings snapshot, the case locks and
// the way AI clients are built. The backend's facade is the one host.
//
// Thread-safety: implementations are called from many request threads at
// once; vault() and settings() answer snapshots that stay valid while held.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "kestravane/api/provider.h"
#include "kestravane/config/settings.h"

namespace kestravane::vault {
class Vault;
}

namespace kestravane::turn {

class TurnHost {
 public:
  virtual ~TurnHost() = default;
  // The unlocked vault, or null.
  virtual std::shared_ptr<vault::Vault> vault() const = 0;
  virtual std::shared_ptr<const config::Settings> settings() const = 0;
  // The mutex of a case id (the empty id is a key like any other).
  virtual std::mutex& case_lock(const std::string& case_id) = 0;
  virtual const api::ClientFactoryOptions& client_factory() const = 0;
};

}  // namespace kestravane::turn
