/*
 * Keeps one progress record behind a mutex: begin() resets it, update() counts while it is active,
 * and end() closes it but leaves the count readable.
 */
#include "kestravane/api/generation_progress.h"

#include <mutex>

#include "kestravane/core/clock.h"

namespace kestravane::api::generation_progress {
namespace {

std::mutex g_mu;
GenerationProgress g_record;

}  // namespace

void begin() {
  const double now = core::clock().time();
  std::lock_guard<std::mutex> lock(g_mu);
  g_record.active = true;
  g_record.chars = 0;
  g_record.started_at = now;
  g_record.updated_at = now;
}

void update(std::int64_t chars) {
  // Read before locking, so the lock covers just the record itself.
  const double now = core::clock().time();
  std::lock_guard<std::mutex> lock(g_mu);
  // Drops an update that arrives after end().
  if (!g_record.active) return;
  g_record.chars = chars;
  g_record.updated_at = now;
}

void end() {
  const double now = core::clock().time();
  std::lock_guard<std::mutex> lock(g_mu);
  g_record.active = false;
  g_record.updated_at = now;
}

GenerationProgress snapshot() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_record;
}

}  // namespace kestravane::api::generation_progress
