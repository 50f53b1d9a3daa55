// The chat's slash commands: which lines are commands, how a line splits
// into command and argument, and the help screen.
#include <gtest/gtest.h>

#include "kestravane/console/slash_commands.h"

namespace kestravane::console {
namespace {

// The first character after leading spaces or tabs decides: "\t/exit" is a command, while "a /b"
// is not because its slash comes later.
TEST(SlashCommands, WhichLinesAreCommands) {
  const struct {
    const char* line;
    bool slash;
  } cases[] = {
      {"/help", true}, {"   /case", true}, {"\t/exit", true}, {"/", true},
      {"help", false}, {"", false},        {"   ", false},     {"a /b", false},
      {"\\help", false},
  };
  // The quotes around the line keep the empty and the blank rows apart in a failure message.
  for (const auto& c : cases) EXPECT_EQ(is_slash(c.line), c.slash) << "'" << c.line << "'";
}

// The name ends at the first blank, a tab included, and is lowered. The argument loses only its
// outer blanks, so the two spaces between the paths of the /ingest row survive. Blanks between the
// slash and the name are skipped.
TEST(SlashCommands, ParseSplitsCommandAndArgument) {
  const struct {
    const char* line;
    // nullopt means the line is no command at all; a bare "/" is one, with an empty name and an
    // empty argument.
    std::optional<ParsedSlash> parsed;
  } cases[] = {
      {"Hallo", std::nullopt},
      {"", std::nullopt},
      {"x /help", std::nullopt},
      {"/", ParsedSlash{"", ""}},
      {"  /   ", ParsedSlash{"", ""}},
      {"/help", ParsedSlash{"help", ""}},
      {"  /STATUS  ", ParsedSlash{"status", ""}},
      {"/Profile  lawyer ", ParsedSlash{"profile", "lawyer"}},
      {"/ingest /home/a/Vertrag 1.pdf  /home/a/b.docx", ParsedSlash{"ingest", "/home/a/Vertrag 1.pdf  /home/a/b.docx"}},
      {"/ skills  mahnung", ParsedSlash{"skills", "mahnung"}},
      {"/export\tPDF", ParsedSlash{"export", "PDF"}},
      // Lower case for any letters, the argument as typed.
      {"/ÜBERSICHT Müller", ParsedSlash{"übersicht", "Müller"}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_slash(c.line), c.parsed) << "'" << c.line << "'";
}

// The lookup is exact: "HELP", the prefix "stat" and "help " with its trailing space all miss. A
// typed name therefore has to go through parse_slash first, which trims and lowers it.
TEST(SlashCommands, KnownNamesAreTheTable) {
  for (const auto& c : SLASH_COMMANDS) EXPECT_TRUE(known(c.name)) << c.name;
  for (const char* name : {"", "HELP", "quit", "stat", "help "}) EXPECT_FALSE(known(name)) << name;
}

// The whole text is compared, so the order of the commands, the padding and the missing newline
// after the last line all count.
TEST(SlashCommands, HelpScreen) {
  EXPECT_EQ(slash_help(),
            "Verfügbare Befehle:\n"
            "  /help            — Diese Befehlsübersicht anzeigen\n"
            "  /case            — Aktuellen Fall anzeigen\n"
            "  /profile <arg>   — Aktives Profil anzeigen oder wechseln\n"
            "  /client <arg>    — Mandant binden oder anzeigen\n"
            "  /skills <arg>    — Skills anzeigen oder starten (/skills ID)\n"
            "  /ingest <arg>    — Dokument(e) in den Fall einlesen\n"
            "  /report          — DSGVO-Datenschutzbericht erzeugen\n"
            "  /export <arg>    — Letzte Antwort exportieren (pdf/docx)\n"
            "  /status          — Fall, Profil, Provider und Mappings anzeigen\n"
            "  /exit            — Chat beenden");
}

}  // namespace
}  // namespace kestravane::console
