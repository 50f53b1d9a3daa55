/*
 * Queues a heap copy of the job on GLib's default main context, which outlives the caller's frame.
 */
#include "src/main_thread.h"

#include <glib.h>

namespace kestravane::desktop {
namespace {

gboolean run_job(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  // Removes the source so the job runs once; free_job() then deletes it.
  return G_SOURCE_REMOVE;
}

void free_job(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void on_main_thread(std::function<void()> job) {
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_job, new std::function<void()>(std::move(job)), free_job);
}

}  // namespace kestravane::desktop
