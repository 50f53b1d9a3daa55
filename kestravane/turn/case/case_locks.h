// One mutex per case id, created on first use and never removed.
//
// Every load-change-save of a case's session runs under its case's mutex, so
// work on one case runs one at a time while different cases run in
// parallel. The mutexes are not re-entrant and a caller never holds two at
// once. The empty case id is a key like any other.
//
// Thread-safety: lock_for() may be called from any thread; the registry is
// guarded by its own mutex, and a returned mutex lives as long as the
// registry.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kestravane::turn {

class CaseLocks {
 public:
  std::mutex& lock_for(const std::string& case_id);
  std::size_t size() const;

 private:
  mutable std::mutex meta_;  // guards locks_
  std::unordered_map<std::string, std::unique_ptr<std::mutex>> locks_;
};

}  // namespace kestravane::turn
