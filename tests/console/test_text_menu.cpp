// The numbered text menu: its screen, how typed choices resolve and the
// loop that dispatches them.
#include <gtest/gtest.h>

#include <stdexcept>

#include "kestravane/console/text_menu.h"
#include "tests/console/scripted_console.h"

namespace kestravane::console {
namespace {

using testing::ScriptedConsole;

// The text of STATUS is repeated here as the fourth line, so a change to one needs the same change
// in the other. There is no newline at the end; the loop test adds it where the screen is printed.
const std::string SCREEN =
    "════════════════════════════════════════════════════\n"
    "  Kestravane Agent — DSGVO-konformer KI-Datenschutz\n"
    "════════════════════════════════════════════════════\n"
    "Profil: Kanzlei · Provider: mistral · Ausgabe: /home/a/Kestravane\n"
    "\n"
    "  [1] Ersteinrichtung (API-Key, Profil, Vault)\n"
    "  [2] Interaktive Chat-Session mit Pseudonymisierung\n"
    "  [3] Skills anzeigen und starten\n"
    "  [4] Dokumente in einen Fall einlesen\n"
    "  [5] Frage über die Dokumente eines Falls stellen\n"
    "  [6] Semantischen Index eines Falls aufbauen\n"
    "  [7] Alle gespeicherten Fälle anzeigen\n"
    "  [8] DSGVO-Datenschutzbericht erstellen\n"
    "  [9] Audit-Log anzeigen\n"
    "  [0] Beenden";
const std::string STATUS = "Profil: Kanzlei · Provider: mistral · Ausgabe: /home/a/Kestravane";
// Expected after a dispatched operation and before the screen is drawn again. It brings its own
// newline at both ends.
const std::string RULE =
    "\n────────────────────────────────────────────────────\n";

// "0" is drawn on the screen but is no entry of build_menu, which is why ten numbered lines go
// with a size of nine. The size is asserted first because front() and back() need a vector that is
// not empty.
TEST(TextMenu, EntriesAndScreen) {
  const auto menu = build_menu();
  ASSERT_EQ(menu.size(), 9u);
  EXPECT_EQ(menu.front(), (MenuEntry{"1", "setup", "Ersteinrichtung (API-Key, Profil, Vault)"}));
  EXPECT_EQ(menu.back(), (MenuEntry{"9", "audit", "Audit-Log anzeigen"}));
  EXPECT_EQ(status_line("Kanzlei", "mistral", "/home/a/Kestravane"), STATUS);
  EXPECT_EQ(render_shell(STATUS), SCREEN);
}

// There are three outcomes: nullopt to quit, an operation's name to dispatch, and an empty string
// for a choice that is not valid. Input is trimmed and its case ignored, so " QUIT " quits and
// "Report" gives "report". Numbers are matched as text: "1" is setup, but "01" is invalid.
TEST(TextMenu, ResolveChoice) {
  const struct {
    const char* input;
    std::optional<std::string> name;
  } cases[] = {
      {"", std::nullopt},      {"  ", std::nullopt},   {"0", std::nullopt},      {"q", std::nullopt},
      {" QUIT ", std::nullopt}, {"Exit", std::nullopt}, {"1", "setup"},           {" 9 ", "audit"},
      {"7", "cases"},          {"Report", "report"},   {"ask", "ask"},           {"10", ""},
      {"-1", ""},              {"01", ""},             {"hilfe", ""},            {"setup now", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(resolve_choice(c.input), c.name) << "'" << c.input << "'";
}

// The "0" ends the loop, so the "9" behind it must stay unread; if it were dispatched, a second
// "audit" would show up in called.
TEST(TextMenu, LoopDispatchesUntilQuit) {
  ScriptedConsole console({"7", "x", "audit", "0", "9"});
  std::vector<std::string> called;
  run_shell(STATUS, [&](const std::string& name) { called.push_back(name); }, console);
  EXPECT_EQ(called, (std::vector<std::string>{"cases", "audit"}));
  // A valid choice is followed by the separator and a fresh screen. The invalid "x" gets only its
  // message and the next prompt, without a redraw, and quitting prints nothing more after the
  // prompt.
  EXPECT_EQ(console.output, SCREEN + "\n" +                                    //
                                "\nAuswahl: 7\n" + RULE + SCREEN + "\n" +      //
                                "\nAuswahl: x\n" + std::string(INVALID_CHOICE) + "\n" +
                                "\nAuswahl: audit\n" + RULE + SCREEN + "\n" +  //
                                "\nAuswahl: 0\n");
}

// Each row runs one operation and then ends the loop in its own way, so one call is expected
// throughout. In the second row a "2" follows the aborted prompt; if the loop went on, the count
// would be 2.
TEST(TextMenu, LoopEnds) {
  const struct {
    const char* why;
    // An entry of nullopt plays a prompt that the user aborts, while a queue that has run out
    // plays the end of input.
    std::deque<std::optional<std::string>> answers;
  } cases[] = {
      {"Enter takes the default 0", {"1", ""}},
      {"aborted prompt", {"1", std::nullopt, "2"}},
      {"end of input", {"1"}},
  };
  for (const auto& c : cases) {
    ScriptedConsole console(c.answers);
    int calls = 0;
    run_shell(STATUS, [&](const std::string&) { ++calls; }, console);
    EXPECT_EQ(calls, 1) << c.why;
  }
}

// ConsoleAborted is swallowed without a message, while another exception is printed as "Fehler: "
// and its text. In both cases the loop prompts again, so "3" still reaches skills.
TEST(TextMenu, ErrorsOfAnOperationDoNotEndTheLoop) {
  ScriptedConsole console({"1", "2", "3", "q"});
  std::vector<std::string> called;
  run_shell(
      STATUS,
      [&](const std::string& name) {
        // Recorded before the throws, so the list holds the failed operations too.
        called.push_back(name);
        if (name == "setup") throw ConsoleAborted();
        if (name == "start") throw std::runtime_error("Vault ist gesperrt. Bitte entsperren.");
      },
      console);
  EXPECT_EQ(called, (std::vector<std::string>{"setup", "start", "skills"}));
  EXPECT_EQ(console.output.find("Abgebrochen"), std::string::npos);
  // The search text spans the prompt, the error and the separator, which pins their order: the
  // error comes before the line that closes the operation.
  EXPECT_NE(console.output.find("\nAuswahl: 2\nFehler: Vault ist gesperrt. Bitte entsperren.\n" + RULE),
            std::string::npos);
}

}  // namespace
}  // namespace kestravane::console
