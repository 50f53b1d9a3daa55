#include "src/file_drop.h"

#include <string>
#include <vector>

#include "src/lib/uri_list.h"

namespace kestravane::desktop {
namespace {

struct DropState {
  EventSink* events = nullptr;
  bool entered = false;
  bool dropping = false;
  std::vector<std::string> paths;  // of the drag under way
  guint pending_leave = 0;
  int x = 0;
  int y = 0;
};

core::Json position(const DropState& s) { return core::Json{{"x", s.x}, {"y", s.y}}; }

gboolean send_leave(gpointer data) {
  auto* s = static_cast<DropState*>(data);
  s->pending_leave = 0;
  if (s->entered && !s->dropping) {
    s->entered = false;
    s->paths.clear();
    s->events->emit(event::DRAG_LEAVE, nullptr);
  }
  return G_SOURCE_REMOVE;
}

gboolean on_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint, gpointer data) {
  auto* s = static_cast<DropState*>(data);
  if (s->pending_leave) {
    g_source_remove(s->pending_leave);
    s->pending_leave = 0;
  }
  s->x = x;
  s->y = y;
  if (s->entered) s->events->emit(event::DRAG_OVER, core::Json{{"position", position(*s)}});
  return FALSE;  // the web view goes on with its own handling
}

void on_leave(GtkWidget*, GdkDragContext*, guint, gpointer data) {
  // A drop is preceded by a leave; wait a turn to see whether one follows.
  auto* s = static_cast<DropState*>(data);
  if (!s->pending_leave) s->pending_leave = g_idle_add(send_leave, s);
}

void send_drop(DropState* s) {
  core::Json payload{{"paths", s->paths}, {"position", position(*s)}};
  s->dropping = false;
  s->entered = false;
  s->paths.clear();
  s->events->emit(event::DRAG_DROP, payload);
}

gboolean on_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint, gpointer data) {
  auto* s = static_cast<DropState*>(data);
  if (s->pending_leave) {
    g_source_remove(s->pending_leave);
    s->pending_leave = 0;
  }
  s->x = x;
  s->y = y;
  s->dropping = true;
  // The web view asked for the data while the files were dragged over it;
  // when it has them it asks no more, so the drop is sent here.
  if (!s->paths.empty()) send_drop(s);
  return FALSE;
}

void on_data(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* selection, guint, guint, gpointer data) {
  auto* s = static_cast<DropState*>(data);
  gchar* name = gdk_atom_name(gtk_selection_data_get_target(selection));
  const bool uri_list = name && std::string(name) == "text/uri-list";
  g_free(name);
  if (!uri_list) return;
  const guchar* raw = gtk_selection_data_get_data(selection);
  const gint length = gtk_selection_data_get_length(selection);
  if (!raw || length <= 0) return;
  std::vector<std::string> paths = paths_from_uri_list(std::string(reinterpret_cast<const char*>(raw), length));
  if (paths.empty()) return;
  s->paths = std::move(paths);
  if (!s->entered) {
    s->entered = true;
    s->events->emit(event::DRAG_ENTER, core::Json{{"paths", s->paths}, {"position", position(*s)}});
  }
  if (s->dropping) send_drop(s);
}

}  // namespace

void watch_file_drops(WebKitWebView* view, EventSink& events) {
  auto* state = new DropState();  // lives as long as the view
  state->events = &events;
  g_object_set_data_full(G_OBJECT(view), "kv-drop-state", state, [](gpointer p) { delete static_cast<DropState*>(p); });
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), state);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), state);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), state);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data), state);
}

}  // namespace kestravane::desktop
