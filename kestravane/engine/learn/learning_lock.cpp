/*
 * Creates the learning mutex on first use and never destroys it.
 */
#include "kestravane/engine/learn/learning_lock.h"

namespace kestravane::engine::learn {

std::recursive_mutex& learning_mutex() {
  static auto* mu = new std::recursive_mutex;
  return *mu;
}

}  // namespace kestravane::engine::learn
