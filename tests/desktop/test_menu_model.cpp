// The application menu table in the languages of the user interface, the
// events of its custom items, and the reading of accelerator and label
// texts.
#include <gtest/gtest.h>

#include <set>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

#include "src/lib/menu_model.h"

namespace kestravane::desktop {
namespace {

// Compares the menu table with written-out expectations, by way of labels(), which turns one menu
// into its visible texts with "-" for a separator. The table holds text keys, and shell_text()
// looks them up for a language, so the same menus are walked once for each language. Further tests
// check that the mnemonic letters do not clash, that custom items carry the right ids and events,
// and that accelerators and labels are translated into the toolkit's notation. An & in a label
// marks the letter that follows it.
std::vector<std::string> labels(const Menu& menu, UiLanguage language) {
  std::vector<std::string> out;
  for (const auto& item : menu.items) {
    out.push_back(item.kind == MenuItemKind::Separator ? "-" : std::string(shell_text(language, item.label)));
  }
  return out;
}

TEST(MenuModel, MenusAndItemsInOrder) {
  using V = std::vector<std::string>;
  struct Expect {
    UiLanguage language;
    V titles;
    std::vector<V> items;
  } cases[] = {
      {UiLanguage::De,
       {"Ablage", "Bearbeiten", "Ansicht", "Fenster", "Hilfe"},
       {{"Neuer Fall\u2026", "-", "Vault sperren", "Einstellungen\u2026", "-", "Kestravane beenden"},
        {"&R\u00fcckg\u00e4ngig", "&Wiederholen", "-", "&Ausschneiden", "&Kopieren", "&Einf\u00fcgen",
         "A&lles ausw\u00e4hlen"},
        {"&Vollbild"},
        {"&Minimieren", "Ma&ximieren", "-", "&Schlie\u00dfen"},
        {"Datenschutzbericht erstellen\u2026", "\u00dcber Kestravane"}}},
      {UiLanguage::En,
       {"File", "Edit", "View", "Window", "Help"},
       {{"New Case\u2026", "-", "Lock Vault", "Settings\u2026", "-", "Quit Kestravane"},
        {"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "Select &All"},
        {"&Full Screen"},
        {"&Minimize", "Ma&ximize", "-", "&Close"},
        {"Create Privacy Report\u2026", "About Kestravane"}}},
  };
  const auto& menus = application_menu();
  // The loop below uses the index of a menu for the expected items too, so a different number of
  // menus has to stop the test here.
  ASSERT_EQ(menus.size(), 5u);
  for (const auto& c : cases) {
    // Adds the language to each failure message, as the two rounds otherwise report from the same
    // lines.
    SCOPED_TRACE(std::string(ui_language_code(c.language)));
    V titles;
    for (const auto& m : menus) titles.emplace_back(shell_text(c.language, m.title));
    EXPECT_EQ(titles, c.titles);
    for (std::size_t i = 0; i < menus.size(); ++i) EXPECT_EQ(labels(menus[i], c.language), c.items[i]) << i;
  }
}

// Within one open menu a letter opens one item only; a label marks at most
// one letter, and that letter exists.
TEST(MenuModel, MnemonicsAreUniqueWithinEachMenuInEveryLanguage) {
  for (UiLanguage language : ALL_UI_LANGUAGES) {
    for (const auto& menu : application_menu()) {
      std::set<std::string> letters;
      for (const auto& item : menu.items) {
        if (item.kind == MenuItemKind::Separator) continue;
        const std::string label(shell_text(language, item.label));
        // Counting is done on the toolkit form, where a mark is a single underscore and a literal
        // underscore is written twice. The label's own && has already become a plain ampersand
        // there and cannot be taken for a mark.
        const std::string shown = toolkit_mnemonic_label(label);
        std::size_t marks = 0;
        for (std::size_t at = shown.find('_'); at != std::string::npos; at = shown.find('_', at + 1)) {
          if (at + 1 < shown.size() && shown[at + 1] == '_') {
            // Steps onto the second underscore of a pair, and the loop then searches behind it. In
            // "snake__case" the first is found at 5, at becomes 6, and the search goes on from 7.
            ++at;
            continue;
          }
          ++marks;
          // An underscore at the very end would mark no letter, and there would be nothing to take
          // from the rest below.
          ASSERT_LT(at + 1, shown.size()) << label;
          // The marked letter (one UTF-8 character), case-folded.
          const std::u32string rest = core::to_u32(std::string_view(shown).substr(at + 1));
          const std::string letter = core::casefold(core::to_utf8(rest.substr(0, 1)));
          // insert() reports false in second when the letter is already in the set, that is, when
          // an earlier item of this menu has it.
          EXPECT_TRUE(letters.insert(letter).second)
              << ui_language_code(language) << ": \"" << letter << "\" twice in " << shell_text(language, menu.title);
        }
        EXPECT_LE(marks, 1u) << label;
      }
    }
  }
}

TEST(MenuModel, CustomItemsCarryTheirIdsAndAccelerators) {
  struct Expect {
    std::string id;
    std::string accelerator;
  };
  std::vector<Expect> seen;
  for (const auto& menu : application_menu()) {
    for (const auto& item : menu.items) {
      // The views of the table are copied into strings so that they can be compared and printed
      // directly.
      if (item.kind == MenuItemKind::Custom) seen.push_back({std::string(item.id), std::string(item.accelerator)});
    }
  }
  // Guards the fixed indexes below. The order is that of the menus, so privacy_report from the
  // last menu comes last.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].id, "new_case");
  EXPECT_EQ(seen[0].accelerator, "CmdOrCtrl+N");
  EXPECT_EQ(seen[1].id, "lock_vault");
  EXPECT_EQ(seen[1].accelerator, "CmdOrCtrl+L");
  EXPECT_EQ(seen[2].id, "settings");
  EXPECT_EQ(seen[2].accelerator, "CmdOrCtrl+,");
  EXPECT_EQ(seen[3].id, "privacy_report");
  // An item may go without a shortcut; the empty text stands for that and is skipped by the test
  // that parses the accelerators.
  EXPECT_EQ(seen[3].accelerator, "");
}

TEST(MenuModel, EveryAcceleratorOfTheTableCanBeRead) {
  for (const auto& menu : application_menu()) {
    for (const auto& item : menu.items) {
      if (!item.accelerator.empty()) {
        EXPECT_TRUE(parse_accelerator(item.accelerator)) << item.accelerator;
      }
    }
  }
}

TEST(MenuModel, EventsOfTheItems) {
  EXPECT_EQ(menu_event_for("new_case"), "menu-new-case");
  EXPECT_EQ(menu_event_for("settings"), "menu-settings");
  EXPECT_EQ(menu_event_for("privacy_report"), "menu-privacy-report");
  // Locking has the same event name as the lock_vault command sends, without the "menu-" prefix of
  // the others, so a listener for it hears both ways.
  EXPECT_EQ(menu_event_for("lock_vault"), "vault-locked");
  // Predefined items (and anything else) send nothing.
  for (const char* id : {"", "select_all", "quit", "close", "Lock_vault"}) EXPECT_FALSE(menu_event_for(id)) << id;
}

TEST(MenuModel, AcceleratorTexts) {
  // Without a value the text must be refused. The last part is the key and those before it are
  // modifiers, read without regard to case. A trailing plus sign is the key only if another one
  // separates it: "CmdOrCtrl++" gives plus, "CmdOrCtrl+" lacks a key. A function key may stand
  // alone, but F25 is not accepted.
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
    // Has to stop the test on a mismatch, because *c.toolkit is read below whenever parsing
    // succeeded.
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
  // The toolkit would take a single underscore for a mnemonic mark, so a literal one is doubled.
  EXPECT_EQ(toolkit_mnemonic_label("snake_case"), "snake__case");
}

}  // namespace
}  // namespace kestravane::desktop
