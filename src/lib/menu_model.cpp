/*
 * Holds the application menu as a fixed table and translates its texts for the toolkit. A custom
 * item's id leads through menu_event_for to an event name. An accelerator text goes through
 * parse_accelerator into modifiers and a key name, which toolkit_accelerator joins again in the
 * toolkit's notation. Labels are rewritten separately by toolkit_mnemonic_label.
 */
#include "src/lib/menu_model.h"

#include <array>
#include <cctype>
#include <utility>

namespace kestravane::desktop {
namespace {

// The item stores views, not copies, so id and accelerator must outlive the menu; the table passes
// string literals.
MenuItem custom(std::string_view id, ShellText label, std::string_view accelerator = {}) {
  return {MenuItemKind::Custom, Predefined::None, id, label, accelerator};
}
// The id stays empty, so menu_event_for finds no event for such an item.
MenuItem predefined(Predefined action, ShellText label, std::string_view accelerator = {}) {
  return {MenuItemKind::Predefined, action, {}, label, accelerator};
}
// A default-built MenuItem already has the kind Separator.
MenuItem separator() { return {}; }

// Keys named by their character in accelerator texts, with the toolkit's name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> PUNCTUATION = {{
    {",", "comma"},
    {".", "period"},
    {"-", "minus"},
    {"=", "equal"},
    {"/", "slash"},
    {";", "semicolon"},
    {"'", "apostrophe"},
    {"[", "bracketleft"},
    {"]", "bracketright"},
    {"\\", "backslash"},
    {"`", "grave"},
    {"Plus", "plus"},
}};

// The casts to unsigned char are needed because std::tolower is undefined for negative char
// values, which bytes above 127 can give.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Tries single letters and digits first, so "F" alone is the letter key "f" and never reaches the
// function key test. Punctuation, function keys and named keys follow.
std::optional<std::string> key_name(std::string_view key) {
  if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) {
    return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(key[0]))));
  }
  for (auto [text, name] : PUNCTUATION) {
    if (key == text) return std::string(name);
  }
  // "f5" gives "F5", while "F0" and "F25" are out of range and refused. No named key below starts
  // with F, so giving up here loses none.
  if (key.size() >= 2 && key.size() <= 3 && (key[0] == 'F' || key[0] == 'f')) {
    int n = 0;
    for (char c : key.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 24) return "F" + std::to_string(n);
    return std::nullopt;
  }
  for (std::string_view named : {"Escape", "Delete", "Home", "End", "Space", "Tab", "Return"}) {
    if (equals_ignoring_case(key, named)) return std::string(named == "Space" ? "space" : named);
  }
  return std::nullopt;
}

}  // namespace

const std::vector<Menu>& application_menu() {
  // Predefined items carry the platform's usual shortcuts.
  using T = ShellText;
  // Built once on the first call and kept for the whole run, so the returned reference stays
  // valid.
  static const std::vector<Menu> menus = {
      {T::MenuFile,
       {custom("new_case", T::NewCase, "CmdOrCtrl+N"), separator(), custom("lock_vault", T::LockVault, "CmdOrCtrl+L"),
        custom("settings", T::Settings, "CmdOrCtrl+,"), separator(),
        predefined(Predefined::Quit, T::Quit, "CmdOrCtrl+Q")}},
      {T::MenuEdit,
       {predefined(Predefined::Undo, T::Undo, "CmdOrCtrl+Z"), predefined(Predefined::Redo, T::Redo, "CmdOrCtrl+Shift+Z"),
        separator(), predefined(Predefined::Cut, T::Cut, "CmdOrCtrl+X"),
        predefined(Predefined::Copy, T::Copy, "CmdOrCtrl+C"), predefined(Predefined::Paste, T::Paste, "CmdOrCtrl+V"),
        predefined(Predefined::SelectAll, T::SelectAll, "CmdOrCtrl+A")}},
      {T::MenuView, {predefined(Predefined::Fullscreen, T::FullScreen, "F11")}},
      {T::MenuWindow,
       {predefined(Predefined::Minimize, T::Minimize, "CmdOrCtrl+M"), predefined(Predefined::Maximize, T::Maximize),
        separator(), predefined(Predefined::CloseWindow, T::CloseWindow, "CmdOrCtrl+W")}},
      {T::MenuHelp, {custom("privacy_report", T::PrivacyReport), predefined(Predefined::About, T::About)}},
  };
  return menus;
}

// The ids must equal those given to custom() in application_menu, and the names those in events.h.
// lock_vault sends the same event as the command of that name.
std::optional<std::string_view> menu_event_for(std::string_view item_id) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> events = {{
      {"new_case", "menu-new-case"},
      {"settings", "menu-settings"},
      {"privacy_report", "menu-privacy-report"},
      {"lock_vault", "vault-locked"},
  }};
  for (auto [id, name] : events) {
    if (id == item_id) return name;
  }
  return std::nullopt;
}

std::optional<Accelerator> parse_accelerator(std::string_view text) {
  Accelerator out;
  std::optional<std::string> key;
  while (!text.empty()) {
    // "+" is a key of its own only as the last part ("CmdOrCtrl++").
    std::size_t plus = text.find('+', 1);
    // The search starts at index 1 so that a leading "+" stays in its part. "CmdOrCtrl++" splits
    // at index 9 into "CmdOrCtrl" and "+", and the second becomes the key "plus".
    std::string_view part = text.substr(0, plus);
    text = plus == std::string_view::npos ? std::string_view{} : text.substr(plus + 1);
    if (key) return std::nullopt;  // a part after the key
    if (text.empty() && plus != std::string_view::npos) return std::nullopt;  // trailing "+"
    if (equals_ignoring_case(part, "CmdOrCtrl") || equals_ignoring_case(part, "CommandOrControl") ||
        equals_ignoring_case(part, "Ctrl") || equals_ignoring_case(part, "Control")) {
      out.control = true;
    } else if (equals_ignoring_case(part, "Shift")) {
      out.shift = true;
    } else if (equals_ignoring_case(part, "Alt") || equals_ignoring_case(part, "Option")) {
      out.alt = true;
    } else {
      key = key_name(part == "+" ? "Plus" : part);
      if (!key) return std::nullopt;
    }
  }
  // Empty text and modifiers alone, such as "Ctrl+Shift", have no key and are refused.
  if (!key) return std::nullopt;
  out.key = *key;
  return out;
}

// The modifiers come out in this fixed order however they were written: "Alt+Ctrl+F11" becomes
// "<Control><Alt>F11".
std::string toolkit_accelerator(const Accelerator& accelerator) {
  std::string out;
  if (accelerator.control) out += "<Control>";
  if (accelerator.shift) out += "<Shift>";
  if (accelerator.alt) out += "<Alt>";
  return out + accelerator.key;
}

// Works in one pass: "Save && E&xit_now" becomes "Save & E_xit__now".
std::string toolkit_mnemonic_label(std::string_view label) {
  std::string out;
  for (std::size_t i = 0; i < label.size(); ++i) {
    char c = label[i];
    if (c == '&') {
      if (i + 1 < label.size() && label[i + 1] == '&') {
        out += '&';
        // Skips the second "&" of the pair, which would otherwise be read as a mnemonic mark.
        ++i;
      } else {
        out += '_';
      }
    } else if (c == '_') {
      out += "__";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace kestravane::desktop
