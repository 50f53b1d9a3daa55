#include "src/menu_bar.h"

#include <memory>
#include <string>

#include "src/lib/menu_model.h"
#include "src/lib/shell_config.h"

namespace kestravane::desktop {
namespace {

struct ItemAction {
  const MenuTargets* targets;
  const MenuItem* item;
};

void about(GtkWindow* parent) {
  GtkWidget* dialog = gtk_about_dialog_new();
  gtk_about_dialog_set_program_name(GTK_ABOUT_DIALOG(dialog), std::string(PRODUCT_NAME).c_str());
  gtk_about_dialog_set_version(GTK_ABOUT_DIALOG(dialog), std::string(PRODUCT_VERSION).c_str());
  gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

void run_predefined(const MenuTargets& t, Predefined action) {
  auto edit = [&](const char* command) { webkit_web_view_execute_editing_command(t.view, command); };
  switch (action) {
    case Predefined::Quit:
      t.quit();
      break;
    case Predefined::Undo:
      edit(WEBKIT_EDITING_COMMAND_UNDO);
      break;
    case Predefined::Redo:
      edit(WEBKIT_EDITING_COMMAND_REDO);
      break;
    case Predefined::Cut:
      edit(WEBKIT_EDITING_COMMAND_CUT);
      break;
    case Predefined::Copy:
      edit(WEBKIT_EDITING_COMMAND_COPY);
      break;
    case Predefined::Paste:
      edit(WEBKIT_EDITING_COMMAND_PASTE);
      break;
    case Predefined::SelectAll:
      edit(WEBKIT_EDITING_COMMAND_SELECT_ALL);
      break;
    case Predefined::Fullscreen: {
      GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(t.window));
      if (w && (gdk_window_get_state(w) & GDK_WINDOW_STATE_FULLSCREEN)) {
        gtk_window_unfullscreen(t.window);
      } else {
        gtk_window_fullscreen(t.window);
      }
      break;
    }
    case Predefined::Minimize:
      gtk_window_iconify(t.window);
      break;
    case Predefined::Maximize:
      if (gtk_window_is_maximized(t.window)) {
        gtk_window_unmaximize(t.window);
      } else {
        gtk_window_maximize(t.window);
      }
      break;
    case Predefined::CloseWindow:
      gtk_window_close(t.window);
      break;
    case Predefined::About:
      about(t.window);
      break;
    case Predefined::None:
      break;
  }
}

void on_activate(GtkMenuItem*, gpointer data) {
  auto* action = static_cast<ItemAction*>(data);
  if (action->item->kind == MenuItemKind::Custom) {
    handle_menu_event(*action->targets->events, action->item->id);
  } else {
    run_predefined(*action->targets, action->item->action);
  }
}

void add_accelerator(GtkWidget* widget, GtkAccelGroup* group, std::string_view text) {
  if (text.empty()) return;
  auto parsed = parse_accelerator(text);
  if (!parsed) return;  // an unreadable text leaves the item without one
  guint key = 0;
  GdkModifierType mods{};
  gtk_accelerator_parse(toolkit_accelerator(*parsed).c_str(), &key, &mods);
  if (key == 0) return;
  gtk_widget_add_accelerator(widget, "activate", group, key, mods, GTK_ACCEL_VISIBLE);
}

}  // namespace

void handle_menu_event(EventSink& events, std::string_view item_id) {
  if (auto name = menu_event_for(item_id)) (void)events.emit(*name, nullptr);
}

GtkWidget* build_menu_bar(const MenuTargets& targets) {
  // Lives as long as the program: the items point into it.
  auto* kept = new MenuTargets(targets);
  GtkAccelGroup* group = gtk_accel_group_new();
  gtk_window_add_accel_group(targets.window, group);
  GtkWidget* bar = gtk_menu_bar_new();
  for (const Menu& menu : application_menu()) {
    GtkWidget* top = gtk_menu_item_new_with_label(std::string(menu.title).c_str());
    GtkWidget* sub = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(sub), group);
    for (const MenuItem& item : menu.items) {
      GtkWidget* widget;
      if (item.kind == MenuItemKind::Separator) {
        widget = gtk_separator_menu_item_new();
      } else {
        widget = gtk_menu_item_new_with_mnemonic(toolkit_mnemonic_label(item.label).c_str());
        if (item.kind == MenuItemKind::Custom) gtk_widget_set_name(widget, std::string(item.id).c_str());
        auto* action = new ItemAction{kept, &item};
        g_signal_connect(widget, "activate", G_CALLBACK(on_activate), action);
        add_accelerator(widget, group, item.accelerator);
      }
      gtk_menu_shell_append(GTK_MENU_SHELL(sub), widget);
    }
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), sub);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
  }
  return bar;
}

}  // namespace kestravane::desktop
