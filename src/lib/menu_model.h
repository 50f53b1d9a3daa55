// The application menu as data: five menus with custom items (an id the
// page hears about), separators and predefined items that the window
// carries out itself (editing commands, window actions, quit, about).
//
// Titles and labels are keys of the shell's text table
// (src/lib/shell_texts.h), shown in the language of the user interface;
// labels use "&" before the mnemonic letter ("&&" is a literal ampersand).
// Accelerators are the same in every language, written as "CmdOrCtrl+N"
// (modifiers joined by "+", then one key). A text that cannot be read
// leaves the item without an accelerator.
//
// Thread-safety: immutable tables and pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/lib/shell_texts.h"

namespace kestravane::desktop {

enum class MenuItemKind { Custom, Separator, Predefined };

enum class Predefined {
  None,
  Quit,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  SelectAll,
  Fullscreen,
  Minimize,
  Maximize,
  CloseWindow,
  About,
};

struct MenuItem {
  MenuItemKind kind = MenuItemKind::Separator;
  Predefined action = Predefined::None;
  std::string_view id;                  // custom items only
  ShellText label = ShellText::Count_;  // not for separators
  std::string_view accelerator;         // empty: none
};

struct Menu {
  ShellText title;
  std::vector<MenuItem> items;
};

// File, Edit, View, Window and Help ("Ablage", "Bearbeiten", "Ansicht",
// "Fenster", "Hilfe") with their items.
const std::vector<Menu>& application_menu();

// The event a click on the custom item sends; none for other ids.
std::optional<std::string_view> menu_event_for(std::string_view item_id);

struct Accelerator {
  bool control = false;
  bool shift = false;
  bool alt = false;
  std::string key;  // key name in the toolkit's notation ("n", "comma", "F11")

  bool operator==(const Accelerator&) const = default;
};

// Reads "CmdOrCtrl+Shift+Z", "CmdOrCtrl+,", "F11"; none for text it cannot read.
std::optional<Accelerator> parse_accelerator(std::string_view text);

// The toolkit's accelerator text ("<Control><Shift>z").
std::string toolkit_accelerator(const Accelerator& accelerator);

// "Cu&t" -> "Cu_t": "&" before a letter becomes the toolkit's "_", an "_"
// of the label is doubled, "&&" is one "&".
std::string toolkit_mnemonic_label(std::string_view label);

}  // namespace kestravane::desktop
