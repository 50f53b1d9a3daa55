/*
 * Turns the application menu table into GTK widgets and routes each activation either to the page
 * as an event or to a GTK or WebKit call. Building the bar creates one state object, which the
 * item callbacks and the language listener share. The widgets are created without text; a separate
 * labelling pass fills them in and runs again on each change of language. The description function
 * reads the finished widgets back and also supplies the trace line.
 */
#include "src/menu_bar.h"

#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "src/about_box.h"
#include "src/lib/menu_model.h"
#include "src/page_events.h"

namespace kestravane::desktop {
namespace {

struct MenuBarState {
  MenuTargets targets;
  GtkWidget* bar = nullptr;
  // Every titled widget with its text, for relabelling.
  std::vector<std::pair<GtkWidget*, ShellText>> labelled;
};

// Callback data for one menu item. Both pointers are borrowed: item points into the table that
// application_menu() gives, so that table has to outlive the widgets.
struct ItemAction {
  const MenuBarState* state;
  const MenuItem* item;
};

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
      // A window that is not realized yet has no GdkWindow, so its state cannot be read; the item
      // then asks for fullscreen.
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
      show_about_box(t.window, t.language->current());
      break;
    case Predefined::None:
      break;
  }
}

// Separators never arrive here, because build_menu_bar connects the signal only for the other
// kinds. Whatever is not Custom is therefore treated as predefined.
void on_activate(GtkMenuItem*, gpointer data) {
  auto* action = static_cast<ItemAction*>(data);
  const MenuTargets& targets = action->state->targets;
  if (action->item->kind == MenuItemKind::Custom) {
    handle_menu_event(*targets.events, action->item->id);
  } else {
    run_predefined(targets, action->item->action);
  }
}

void add_accelerator(GtkWidget* widget, GtkAccelGroup* group, std::string_view text) {
  if (text.empty()) return;
  auto parsed = parse_accelerator(text);
  if (!parsed) return;  // an unreadable text leaves the item without one
  guint key = 0;
  GdkModifierType mods{};
  gtk_accelerator_parse(toolkit_accelerator(*parsed).c_str(), &key, &mods);
  // gtk_accelerator_parse reports a text it cannot read by setting the key to 0.
  if (key == 0) return;
  // Binding the key to "activate" makes a key press run the same on_activate as a click.
  // GTK_ACCEL_VISIBLE shows the shortcut beside the label.
  gtk_widget_add_accelerator(widget, "activate", group, key, mods, GTK_ACCEL_VISIBLE);
}

void relabel(MenuBarState& state, UiLanguage language) {
  for (auto& [widget, text] : state.labelled) {
    gtk_menu_item_set_label(GTK_MENU_ITEM(widget), toolkit_mnemonic_label(shell_text(language, text)).c_str());
  }
  if (trace_enabled()) {
    std::cerr << "[menu] " << ui_language_code(language) << ": " << describe_menu_bar(state.bar) << std::endl;
  }
}

// The accelerator a menu item carries in its window's group, if any.
std::string accelerator_of(GtkWidget* item) {
  std::string out;
  GList* closures = gtk_widget_list_accel_closures(item);
  for (GList* c = closures; c && out.empty(); c = c->next) {
    auto* closure = static_cast<GClosure*>(c->data);
    GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
    if (!group) continue;
    // The group is searched for the entry whose closure is this very pointer, which yields the key
    // bound to this item and not that of another item in the shared group. The entry found belongs
    // to the group and must not be freed, unlike the name made from it.
    GtkAccelKey* key = gtk_accel_group_find(
        group, [](GtkAccelKey*, GClosure* candidate, gpointer wanted) -> gboolean { return candidate == wanted; },
        closure);
    if (key && key->accel_key) {
      gchar* name = gtk_accelerator_name(key->accel_key, key->accel_mods);
      out = name;
      g_free(name);
    }
  }
  // Frees only the list cells; the closures still belong to the widget's accelerators.
  g_list_free(closures);
  return out;
}

}  // namespace

void handle_menu_event(EventSink& events, std::string_view item_id) {
  // An id without an event yields an empty optional and nothing is sent. The payload is JSON null.
  if (auto name = menu_event_for(item_id)) (void)events.emit(*name, nullptr);
}

GtkWidget* build_menu_bar(const MenuTargets& targets) {
  // Lives as long as the program: the items and the language listener
  // point into it.
  auto* state = new MenuBarState{targets, nullptr, {}};
  GtkAccelGroup* group = gtk_accel_group_new();
  // Key presses reach the group only through a window it is attached to. The submenus below share
  // this one group.
  gtk_window_add_accel_group(targets.window, group);
  state->bar = gtk_menu_bar_new();
  for (const Menu& menu : application_menu()) {
    GtkWidget* top = gtk_menu_item_new_with_label("");
    state->labelled.emplace_back(top, menu.title);
    GtkWidget* sub = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(sub), group);
    for (const MenuItem& item : menu.items) {
      GtkWidget* widget;
      if (item.kind == MenuItemKind::Separator) {
        widget = gtk_separator_menu_item_new();
      } else {
        // The mnemonic constructor turns on underline handling, so a "_" in the label set later
        // marks the next letter as the mnemonic.
        widget = gtk_menu_item_new_with_mnemonic("");
        state->labelled.emplace_back(widget, item.label);
        if (item.kind == MenuItemKind::Custom) gtk_widget_set_name(widget, std::string(item.id).c_str());
        auto* action = new ItemAction{state, &item};
        g_signal_connect(widget, "activate", G_CALLBACK(on_activate), action);
        add_accelerator(widget, group, item.accelerator);
      }
      gtk_menu_shell_append(GTK_MENU_SHELL(sub), widget);
    }
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), sub);
    gtk_menu_shell_append(GTK_MENU_SHELL(state->bar), top);
  }
  // The listener below runs only when the language changes, so without this first call the labels
  // would stay empty until then.
  relabel(*state, targets.language->current());
  targets.language->on_change([state](UiLanguage language) { relabel(*state, language); });
  return state->bar;
}

std::string describe_menu_bar(GtkWidget* bar) {
  std::string out;
  GList* menus = gtk_container_get_children(GTK_CONTAINER(bar));
  for (GList* m = menus; m; m = m->next) {
    auto* top = GTK_MENU_ITEM(m->data);
    if (!out.empty()) out += ' ';
    out += gtk_menu_item_get_label(top);
    out += '[';
    GtkWidget* sub = gtk_menu_item_get_submenu(top);
    GList* items = sub ? gtk_container_get_children(GTK_CONTAINER(sub)) : nullptr;
    for (GList* i = items; i; i = i->next) {
      auto* widget = GTK_WIDGET(i->data);
      if (i != items) out += '|';
      // This test comes before the label is read because a separator is also a GtkMenuItem and
      // would pass the cast. A menu "File" with Open, a separator and Quit, none with a shortcut,
      // gives "File[Open|-|Quit]".
      if (GTK_IS_SEPARATOR_MENU_ITEM(widget)) {
        out += '-';
        continue;
      }
      out += gtk_menu_item_get_label(GTK_MENU_ITEM(widget));
      const std::string accelerator = accelerator_of(widget);
      if (!accelerator.empty()) out += " " + accelerator;
    }
    g_list_free(items);
    out += ']';
  }
  g_list_free(menus);
  return out;
}

}  // namespace kestravane::desktop
