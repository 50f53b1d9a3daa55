/*
 * Builds the numbered menu screen as text and drives the loop that prints it, asks for a choice
 * and passes the resolved menu name to the dispatch. The numbers come from the position in MENU in
 * one place, build_menu, which both the screen and resolve_choice use, so what is shown and what
 * is accepted can't drift apart.
 */
#include "kestravane/console/text_menu.h"

#include <exception>

#include "kestravane/core/unicode.h"

namespace kestravane::console {
namespace {

std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

const std::string DOUBLE_RULE = repeat("═", 52);
const std::string SINGLE_RULE = repeat("─", 52);

}  // namespace

std::vector<MenuEntry> build_menu() {
  std::vector<MenuEntry> out;
  for (std::size_t i = 0; i < MENU.size(); ++i)
    out.push_back({std::to_string(i + 1), std::string(MENU[i].name), std::string(MENU[i].description)});
  return out;
}

std::string status_line(std::string_view profile_label, std::string_view provider, std::string_view output_dir) {
  return "Profil: " + std::string(profile_label) + " · Provider: " + std::string(provider) +
         " · Ausgabe: " + std::string(output_dir);
}

std::string render_shell(std::string_view status) {
  std::vector<std::string> lines = {DOUBLE_RULE, "  Kestravane Agent — DSGVO-konformer KI-Datenschutz", DOUBLE_RULE,
                                    std::string(status), ""};
  for (const auto& entry : build_menu()) lines.push_back("  [" + entry.number + "] " + entry.description);
  lines.push_back("  [0] Beenden");
  return core::join("\n", lines);
}

// Input is lower-cased before comparing, so names in MENU must be lower case to be reachable. " 2
// " and "START" both give "start"; the quit words are tested first and would hide an entry of the
// same name.
std::optional<std::string> resolve_choice(std::string_view input) {
  const std::string choice = core::lower(core::strip(input));
  if (choice.empty() || choice == "0" || choice == "q" || choice == "quit" || choice == "exit") return std::nullopt;
  for (const auto& entry : build_menu())
    if (choice == entry.number || choice == entry.name) return entry.name;
  return std::string();
}

void run_shell(const std::string& status, const MenuDispatch& dispatch, ConsoleIo& console) {
  console.print(render_shell(status));
  while (true) {
    const std::optional<std::string> answer = console.ask("Auswahl", "0");
    if (!answer) return;
    const std::optional<std::string> name = resolve_choice(*answer);
    if (!name) return;
    // An unknown choice asks again at once, without drawing the menu anew.
    if (name->empty()) {
      console.print(std::string(INVALID_CHOICE));
      continue;
    }
    // An aborted operation passes silently and a failed one prints its text; after either the loop
    // goes on with the rule and a fresh menu.
    try {
      dispatch(*name);
    } catch (const ConsoleAborted&) {
    } catch (const std::exception& e) {
      console.print(std::string("Fehler: ") + e.what());
    }
    console.print("\n" + SINGLE_RULE);
    console.print(render_shell(status));
  }
}

}  // namespace kestravane::console
