// The progress of the local runtime's current generation: one record for
// the whole process, written by the request thread that streams an answer
// and read by the user interface (through the facade) while it waits.
//
// It describes one generation at a time: a second streamed request that
// starts while one runs resets the count, and whichever ends first marks
// the record inactive. Times are seconds since the epoch (core::clock()).
//
// Thread-safety: every operation takes the record's lock; snapshot() gives
// a consistent copy.
#pragma once

#include <cstdint>

namespace kestravane::api {

struct GenerationProgress {
  bool active = false;
  std::int64_t chars = 0;  // characters received so far
  double started_at = 0.0;
  double updated_at = 0.0;
};

namespace generation_progress {

// active, count 0, both times now.
void begin();
// Only while active: the count and updated_at.
void update(std::int64_t chars);
// Inactive, updated_at now; the count stays.
void end();
GenerationProgress snapshot();

}  // namespace generation_progress
}  // namespace kestravane::api
