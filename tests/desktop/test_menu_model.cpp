// The application menu table, the events of its custom items, and the
// reading of accelerator and label texts.
#include <gtest/gtest.h>

#include "src/lib/menu_model.h"

namespace kestravane::desktop {
namespace {

std::vector<std::string> labels(const Menu& menu) {
  std::vector<std::string> out;
  for (const auto& item : menu.items) out.push_back(item.kind == MenuItemKind::Separator ? "-" : std::string(item.label));
  return out;
}

TEST(MenuModel, MenusAndItemsInOrder) {
  const auto& menus = application_menu();
  ASSERT_EQ(menus.size(), 5u);
  std::vector<std::string> titles;
  for (const auto& m : menus) titles.emplace_back(m.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Ablage", "Bearbeiten", "Ansicht", "Fenster", "Hilfe"}));
  EXPECT_EQ(labels(menus[0]), (std::vector<std::string>{"Neuer Fall\u2026", "-", "Vault sperren", "Einstellungen\u2026",
                                                        "-", "Kestravane beenden"}));
  EXPECT_EQ(labels(menus[1]),
            (std::vector<std::string>{"Undo", "Redo", "-", "Cu&t", "&Copy", "&Paste", "Select &All"}));
  EXPECT_EQ(labels(menus[2]), (std::vector<std::string>{"Toggle Full Screen"}));
  EXPECT_EQ(labels(menus[3]), (std::vector<std::string>{"&Minimize", "Ma&ximize", "-", "Close"}));
  EXPECT_EQ(labels(menus[4]), (std::vector<std::string>{"Datenschutzbericht erstellen\u2026", "\u00dcber Kestravane"}));
}

TEST(MenuModel, CustomItemsCarryTheirIdsAndAccelerators) {
  struct Expect {
    std::string id;
    std::string accelerator;
  };
  std::vector<Expect> seen;
  for (const auto& menu : application_menu()) {
    for (const auto& item : menu.items) {
      if (item.kind == MenuItemKind::Custom) seen.push_back({std::string(item.id), std::string(item.accelerator)});
    }
  }
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].id, "new_case");
  EXPECT_EQ(seen[0].accelerator, "CmdOrCtrl+N");
  EXPECT_EQ(seen[1].id, "lock_vault");
  EXPECT_EQ(seen[1].accelerator, "CmdOrCtrl+L");
  EXPECT_EQ(seen[2].id, "settings");
  EXPECT_EQ(seen[2].accelerator, "CmdOrCtrl+,");
  EXPECT_EQ(seen[3].id, "privacy_report");
  EXPECT_EQ(seen[3].accelerator, "");
}

TEST(MenuModel, EveryAcceleratorOfTheTableCanBeRead) {
  for (const auto& menu : application_menu()) {
    for (const auto& item : menu.items) {
      if (!item.accelerator.empty()) {
        EXPECT_TRUE(parse_accelerator(item.accelerator)) << item.label;
      }
    }
  }
}

TEST(MenuModel, EventsOfTheItems) {
  EXPECT_EQ(menu_event_for("new_case"), "menu-new-case");
  EXPECT_EQ(menu_event_for("settings"), "menu-settings");
  EXPECT_EQ(menu_event_for("privacy_report"), "menu-privacy-report");
  EXPECT_EQ(menu_event_for("lock_vault"), "vault-locked");
  // Predefined items (and anything else) send nothing.
  for (const char* id : {"", "select_all", "quit", "close", "Lock_vault"}) EXPECT_FALSE(menu_event_for(id)) << id;
}

TEST(MenuModel, AcceleratorTexts) {
  struct Case {
    const char* text;
    std::optional<std::string> toolkit;
  } cases[] = {
      {"CmdOrCtrl+N", "<Control>n"},
      {"CmdOrCtrl+L", "<Control>l"},
      {"CmdOrCtrl+,", "<Control>comma"},
      {"CmdOrCtrl+Shift+Z", "<Control><Shift>z"},
      {"Ctrl+Alt+Delete", "<Control><Alt>Delete"},
      {"CmdOrCtrl++", "<Control>plus"},
      {"F11", "F11"},
      {"commandorcontrol+q", "<Control>q"},
      {"CmdOrCtrl+", std::nullopt},
      {"CmdOrCtrl", std::nullopt},
      {"CmdOrCtrl+N+M", std::nullopt},
      {"Hyper+N", std::nullopt},
      {"F25", std::nullopt},
      {"CmdOrCtrl+Ä", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    auto parsed = parse_accelerator(c.text);
    ASSERT_EQ(parsed.has_value(), c.toolkit.has_value()) << c.text;
    if (parsed) {
      EXPECT_EQ(toolkit_accelerator(*parsed), *c.toolkit) << c.text;
    }
  }
}

TEST(MenuModel, MnemonicLabels) {
  EXPECT_EQ(toolkit_mnemonic_label("Cu&t"), "Cu_t");
  EXPECT_EQ(toolkit_mnemonic_label("Select &All"), "Select _All");
  EXPECT_EQ(toolkit_mnemonic_label("Ma&ximize"), "Ma_ximize");
  EXPECT_EQ(toolkit_mnemonic_label("Undo"), "Undo");
  EXPECT_EQ(toolkit_mnemonic_label("Save && Exit"), "Save & Exit");
  EXPECT_EQ(toolkit_mnemonic_label("snake_case"), "snake__case");
}

}  // namespace
}  // namespace kestravane::desktop
