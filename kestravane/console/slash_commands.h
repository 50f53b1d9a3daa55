// The slash commands of the text chat: the command table with its German
// help texts, and the parser that splits a typed line into command and
// argument.
//
// Thread-safety: the table is constant; the functions are pure.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kestravane::console {

struct SlashCommand {
  std::string_view name;
  std::string_view help;  // shown by /help
  bool takes_arg = false;
};

inline constexpr std::array<SlashCommand, 10> SLASH_COMMANDS = {{
    {"help", "Diese Befehlsübersicht anzeigen", false},
    {"case", "Aktuellen Fall anzeigen", false},
    {"profile", "Aktives Profil anzeigen oder wechseln", true},
    {"client", "Mandant binden oder anzeigen", true},
    {"skills", "Skills anzeigen oder starten (/skills ID)", true},
    {"ingest", "Dokument(e) in den Fall einlesen", true},
    {"report", "DSGVO-Datenschutzbericht erzeugen", false},
    {"export", "Letzte Antwort exportieren (pdf/docx)", true},
    {"status", "Fall, Profil, Provider und Mappings anzeigen", false},
    {"exit", "Chat beenden", false},
}};

// A typed command: the command name in lower case and its argument; both
// empty for a lone "/".
struct ParsedSlash {
  std::string command;
  std::string argument;
  bool operator==(const ParsedSlash&) const = default;
};

// True when the line, leading white space removed, begins with "/".
bool is_slash(std::string_view line);
// Nothing for a line that is not a slash command; else the first word after
// the "/" in lower case and the trimmed rest.
std::optional<ParsedSlash> parse_slash(std::string_view line);
// Whether the table has a command of that name.
bool known(std::string_view command);
// "Verfügbare Befehle:" and one aligned line per command, in table order.
std::string slash_help();

}  // namespace kestravane::console
