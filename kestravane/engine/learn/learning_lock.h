// The one process-wide lock of the learning stores.
//
// Every read-change-write of a learning store (learned names, custom
// abbreviations, learned patterns, learned categories, case learning
// entries) holds this lock from its read to its write, so two concurrent
// corrections never lose one another. Readers of the detection (the
// anonymisation calls) do not take it; they read snapshots.
//
// Lock order: a case lock may be held when this lock is taken (a reader
// that migrates a stored record), never the other way round; the vault's
// own lock is taken inside it. The lock is re-entrant so that one learning
// operation may call another (a correction that also learns its words).
//
// Thread-safety: the lock itself.
#pragma once

#include <mutex>

namespace kestravane::engine::learn {

std::recursive_mutex& learning_mutex();

// Holds learning_mutex() for a scope.
using LearningLock = std::lock_guard<std::recursive_mutex>;

}  // namespace kestravane::engine::learn
