// The numbered text menu: its entries, the screen it prints, how a typed
// choice is resolved, and the loop that hands each choice to a dispatch
// operation.
//
// Thread-safety: the table is constant; run_shell uses the console it is
// given from the calling thread only.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/console/console_io.h"

namespace kestravane::console {

struct MenuItem {
  std::string_view name;
  std::string_view description;
};

// Numbered from 1 in this order.
inline constexpr std::array<MenuItem, 9> MENU = {{
    {"setup", "Ersteinrichtung (API-Key, Profil, Vault)"},
    {"start", "Interaktive Chat-Session mit Pseudonymisierung"},
    {"skills", "Skills anzeigen und starten"},
    {"ingest", "Dokumente in einen Fall einlesen"},
    {"ask", "Frage über die Dokumente eines Falls stellen"},
    {"index", "Semantischen Index eines Falls aufbauen"},
    {"cases", "Alle gespeicherten Fälle anzeigen"},
    {"report", "DSGVO-Datenschutzbericht erstellen"},
    {"audit", "Audit-Log anzeigen"},
}};

struct MenuEntry {
  std::string number;  // "1" ..
  std::string name;
  std::string description;
  bool operator==(const MenuEntry&) const = default;
};

inline constexpr std::string_view INVALID_CHOICE = "Ungültige Auswahl. Zahl aus dem Menü eingeben (0 = Beenden).";

std::vector<MenuEntry> build_menu();
std::string status_line(std::string_view profile_label, std::string_view provider, std::string_view output_dir);
// The menu screen: banner, status line, the numbered entries and "[0] Beenden".
std::string render_shell(std::string_view status);
// Nothing for quit (empty, "0", "q", "quit", "exit"); the menu name for a
// number or a name; the empty text for anything else.
std::optional<std::string> resolve_choice(std::string_view input);

// Called with a menu name. May throw ConsoleAborted (ignored) or any other
// error (printed as "Fehler: ...").
using MenuDispatch = std::function<void(const std::string& name)>;

// Prints the menu and runs choices until the user quits, aborts the prompt
// or the input ends.
void run_shell(const std::string& status, const MenuDispatch& dispatch, ConsoleIo& console);

}  // namespace kestravane::console
