// Test helper for the desktop tests: a small window (title
// "kv-drag-source", at 1300,50 on the screen) whose button can be dragged
// and offers the file URI given as the only argument as text/uri-list.
#include <gtk/gtk.h>

#include <string>

namespace {

std::string uri_list;

void give_data(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint, gpointer) {
  gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                         reinterpret_cast<const guchar*>(uri_list.data()), static_cast<gint>(uri_list.size()));
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 2) return 2;
  uri_list = std::string(argv[1]) + "\r\n";
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "kv-drag-source");
  gtk_window_move(GTK_WINDOW(window), 1300, 50);
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
  GtkWidget* button = gtk_button_new_with_label("Akte");
  GtkTargetEntry target{const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(button, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(button, "drag-data-get", G_CALLBACK(give_data), nullptr);
  gtk_container_add(GTK_CONTAINER(window), button);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
