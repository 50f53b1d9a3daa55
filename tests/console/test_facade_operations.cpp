// The menu's operations and the chat over a recording facade: which
// methods they call with which arguments, what they print, and how
// refusals, cancelled prompts and the export guard are handled.
#include <gtest/gtest.h>

#include <map>

#include "kestravane/console/facade_operations.h"
#include "kestravane/console/slash_commands.h"
#include "tests/console/scripted_console.h"

namespace kestravane::console {
namespace {

using core::Json;
using testing::ScriptedConsole;

// One recorded facade call. The defaulted equality lets tests compare whole lists, which pins the
// order, number and arguments of the calls at once.
struct Call {
  std::string method;
  Json arguments;
  bool operator==(const Call&) const = default;
};
// GoogleTest finds this operator through the namespace of Call and uses it to print mismatches as
// method and JSON instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Call& c) { return os << c.method << c.arguments.dump(); }

// Answers each method from its list of envelopes (the last one repeats);
// a method without answers succeeds with no data.
class RecordingFacade {
 public:
  explicit RecordingFacade(std::map<std::string, std::vector<Json>> answers = {}) : answers_(std::move(answers)) {}
  FacadeCall call() {
    // The returned function holds a pointer to this object, so the facade must outlive each
    // console run that uses it.
    return [this](std::string_view method, const Json& arguments) {
      // Recorded before an answer is looked up, so refused calls appear in the list too.
      calls.push_back({std::string(method), arguments});
      auto it = answers_.find(std::string(method));
      if (it == answers_.end() || it->second.empty()) return Json{{"ok", true}, {"data", nullptr}};
      // Copied, because the erase below would destroy the element a reference points to.
      const Json answer = it->second.front();
      // With answers {warn, pass}, the first call gets warn, and the second and all later ones get
      // pass.
      if (it->second.size() > 1) it->second.erase(it->second.begin());
      return answer;
    };
  }
  std::vector<Call> calls;

 private:
  std::map<std::string, std::vector<Json>> answers_;
};

Json ok(Json data) { return Json{{"ok", true}, {"data", std::move(data)}}; }
Json refused(const std::string& error) { return Json{{"ok", false}, {"error", error}}; }

// Throws on an unknown name instead of returning null; the test of the menu entries relies on that
// to find an entry without an operation.
const Operation& operation(std::string_view name) {
  for (const auto& op : menu_operations())
    if (op.name == name) return op;
  throw std::runtime_error("no operation " + std::string(name));
}

TEST(MenuOperations, EveryMenuEntryHasAnOperation) {
  for (const auto& entry : build_menu()) {
    if (entry.name == "start") continue;  // the chat
    EXPECT_NO_THROW(operation(entry.name)) << entry.name;
  }
}

TEST(MenuOperations, AskTheirArgumentsAndCallTheirMethods) {
  // The answers must match the prompts one for one, since a surplus answer slides into the next
  // prompt. The full setup reads provider, key, profile and password. With no provider the key is
  // not asked for, so the second script is one answer shorter.
  const struct {
    const char* name;
    std::deque<std::optional<std::string>> answers;
    std::vector<Call> calls;
  } cases[] = {
      {"setup",
       {"mistral", "geheim-key-42", "lawyer", "Vault-Passwort-1"},
       {{"provider_set_key", {{"provider", "mistral"}, {"api_key", "geheim-key-42"}}},
        {"settings_save", {{"data", {{"profile", "lawyer"}}}}},
        {"unlock_vault", {{"password", "Vault-Passwort-1"}}}}},
      // Empty optional answers skip their step; the secret of a skipped step is not asked.
      {"setup", {"", "", "Vault-Passwort-1"}, {{"unlock_vault", {{"password", "Vault-Passwort-1"}}}}},
      // A provider without a key skips the key, not the rest of the setup.
      {"setup", {"mistral", "", "", "Vault-Passwort-1"}, {{"unlock_vault", {{"password", "Vault-Passwort-1"}}}}},
      {"ingest",
       {"Müller ./. Schmidt", " /home/a/Klage.pdf ; /home/a/Akte ;"},
       {{"ingest_paths", {{"case_id", "Müller ./. Schmidt"}, {"paths", {"/home/a/Klage.pdf", "/home/a/Akte"}}}}}},
      {"ask", {"Bauer", "Wann endet die Frist?"}, {{"search_case", {{"case_id", "Bauer"}, {"question", "Wann endet die Frist?"}}}}},
      {"index", {"Bauer"}, {{"case_documents", {{"case_id", "Bauer"}}}}},
      {"report", {"Bauer", "/home/a/Bericht.pdf"},
       {{"generate_privacy_report", {{"case_id", "Bauer"}, {"path", "/home/a/Bericht.pdf"}}}}},
      {"cases", {}, {{"list_cases", Json::object()}}},
      {"audit", {}, {{"audit_log_get", Json::object()}}},
      {"skills", {}, {{"skills_list", Json::object()}}},
      // A required answer left empty cancels before any call.
      {"ingest", {"Bauer", ""}, {}},
      {"report", {""}, {}},
  };
  // The ingest row also pins how paths are split: the text is cut at each semicolon, blanks around
  // a path are trimmed, and the empty piece after the last semicolon is dropped, which leaves two
  // paths.
  for (const auto& c : cases) {
    RecordingFacade facade;
    ScriptedConsole console(c.answers);
    // An operation that lacks a required answer leaves by this exception. It is swallowed so that
    // the comparison below still runs and shows that no call was made.
    try {
      run_operation(operation(c.name), facade.call(), console);
    } catch (const ConsoleAborted&) {
    }
    EXPECT_EQ(facade.calls, c.calls) << c.name;
    // ScriptedConsole records the answers to ask but not those to ask_secret, so a hit here means
    // that a secret was requested through the plain prompt.
    EXPECT_EQ(console.output.find("geheim-key-42"), std::string::npos) << "a secret was echoed";
    EXPECT_EQ(console.output.find("Vault-Passwort-1"), std::string::npos) << "a secret was echoed";
  }
}

TEST(MenuOperations, PrintWhatTheFacadeAnswers) {
  RecordingFacade facade({{"list_cases", {ok(Json::parse(R"([{"id": "Bauer", "pii_count": 2}, {"id": "Müller", "pii_count": 0}])"))}},
                          {"audit_log_get", {ok(Json::array())}}});
  ScriptedConsole console({"7", "9", "3", "0"});
  run_shell("Profil: lawyer", facade_dispatch(facade.call(), console), console);
  // The "7" is the script's own echo of the answer. Each record then becomes one line of "key:
  // value" pairs joined by a middle dot.
  EXPECT_NE(console.output.find("\nAuswahl: 7\n  id: Bauer · pii_count: 2\n  id: Müller · pii_count: 0\n"),
            std::string::npos)
      << console.output;
  EXPECT_NE(console.output.find("\nAuswahl: 9\n(keine Einträge)\n"), std::string::npos);
}

TEST(MenuOperations, RefusalsArePrintedAndTheMenuGoesOn) {
  RecordingFacade facade({{"list_cases", {refused("Vault ist gesperrt. Bitte entsperren.")}}});
  // Traced: "cases" is refused, "setup" skips provider and profile and is cancelled at the
  // required password, and "q" leaves the menu. Entries can be chosen by name as well as by
  // number.
  ScriptedConsole console({"cases", "setup", "", "", "", "q"});
  run_shell("Profil: lawyer", facade_dispatch(facade.call(), console), console);
  EXPECT_NE(console.output.find("\nAuswahl: cases\nFehler: Vault ist gesperrt. Bitte entsperren.\n"),
            std::string::npos)
      << console.output;
  // The cancelled setup printed no error.
  EXPECT_EQ(console.output.find("Fehler: Abgebrochen"), std::string::npos);
  // The single call is the refused list_cases; the cancelled setup never reached the facade.
  EXPECT_EQ(facade.calls.size(), 1u);
}

TEST(MenuOperations, StatusLineFromTheSettings) {
  RecordingFacade facade({{"settings_get", {ok({{"profile", "tax"}, {"provider", "mistral"}, {"output_dir", "/home/a/Out"}})}}});
  EXPECT_EQ(facade_status_line(facade.call()), "Profil: tax · Provider: mistral · Ausgabe: /home/a/Out");
  RecordingFacade locked({{"settings_get", {refused("kaputt")}}});
  // A refusal turns into dashes, not an error, so the menu can show its status line even when the
  // settings cannot be read.
  EXPECT_EQ(facade_status_line(locked.call()), "Profil: — · Provider: — · Ausgabe: —");
}

const Json SETTINGS = ok({{"profile", "lawyer"}, {"provider", "mistral"}, {"output_dir", "/home/a/Out"}});

TEST(Chat, LinesGoToTheProtectedSendAndCommandsActOnTheChat) {
  RecordingFacade facade({{"settings_get", {SETTINGS}},
                          {"send_to_ai", {ok({{"deanonymized_response", "Sehr geehrter Herr Müller, …"}})}}});
  // The first answer goes to the prompt for the case. Leaving it blank opens a chat without a
  // case, which is why /ingest is refused later and the sends carry a blank case_id.
  ScriptedConsole console({"", "Schreibe an Herrn Müller.", "/help", "/nichts", "/ingest /home/a/x.pdf",
                           "/profile TAX", "/STATUS", "Noch einmal.", "/exit", "nie gelesen"});
  run_chat(facade.call(), console);
  // The settings are read once, at the start. After /profile the chat works with its own copy, so
  // the second send carries TAX without another settings_get. The profile is passed on as typed,
  // whereas command words ignore case, as /STATUS shows.
  const std::vector<Call> expected = {
      {"settings_get", Json::object()},
      {"send_to_ai", {{"text", "Schreibe an Herrn Müller."}, {"profile", "lawyer"}, {"case_id", ""}}},
      {"settings_save", {{"data", {{"profile", "TAX"}}}}},
      {"send_to_ai", {{"text", "Noch einmal."}, {"profile", "TAX"}, {"case_id", ""}}},
  };
  EXPECT_EQ(facade.calls, expected);
  const std::string& out = console.output;
  EXPECT_NE(out.find("KI: Sehr geehrter Herr Müller, …\n"), std::string::npos) << out;
  EXPECT_NE(out.find(slash_help()), std::string::npos);
  EXPECT_NE(out.find("/nichts\nUnbekannter Befehl. /help zeigt die Befehle.\n"), std::string::npos);
  EXPECT_NE(out.find("Fehler: Dieser Befehl braucht einen Fall."), std::string::npos);
  EXPECT_NE(out.find("Fall: —\nProfil: TAX\nProvider: mistral"), std::string::npos) << out;
  // The line after /exit stays in the script, which shows that the loop ended at the command and
  // not at the end of input.
  EXPECT_EQ(out.find("nie gelesen"), std::string::npos);
}

TEST(Chat, OpensOrCreatesItsCase) {
  const struct {
    const char* why;
    Json state;
    std::vector<std::string> methods;
  } cases[] = {
      {"existing case", ok({{"case_id", "Bauer"}, {"pii_count", 3}, {"bound_client_id", ""}}),
       {"settings_get", "case_state", "case_state", "bind_client", "case_state"}},
      {"new case", refused("Fall nicht gefunden."),
       {"settings_get", "case_state", "create_case", "case_state", "bind_client", "case_state"}},
  };
  for (const auto& c : cases) {
    // The single case_state answer repeats, so in the second row the case is still refused after
    // create_case. The chat has to carry on regardless.
    RecordingFacade facade({{"settings_get", {SETTINGS}}, {"case_state", {c.state}}});
    // There is no /exit here: the end of the script ends the chat as well.
    ScriptedConsole console({"Bauer", "/case", "/client K-17"});
    run_chat(facade.call(), console);
    std::vector<std::string> methods;
    for (const auto& call : facade.calls) methods.push_back(call.method);
    EXPECT_EQ(methods, c.methods) << c.why;
    // The state is fetched again after bind_client, so the last call is a case_state for the same
    // case.
    EXPECT_EQ(facade.calls.back().arguments, Json({{"case_id", "Bauer"}})) << c.why;
    EXPECT_EQ(facade.calls[facade.calls.size() - 2].arguments, Json({{"case_id", "Bauer"}, {"client_id", "K-17"}}))
        << c.why;
  }
}

// The last answer leaves only through the export guard: the plaintext
// warning must be confirmed before the guard's token is used.
TEST(Chat, ExportGoesThroughTheGuard) {
  // A warning comes without a token, so an export cannot follow directly from the first check.
  const Json warn = ok({{"warn_plaintext", true}, {"warning", "Die Datei enthält Klarnamen."}, {"token", nullptr},
                        {"path", "/home/a/Out/Brief.pdf"}});
  const Json pass = ok({{"warn_plaintext", false}, {"warning", ""}, {"token", "tok-1"}, {"path", "/home/a/Out/Brief.pdf"}});
  const struct {
    const char* why;
    std::string confirm;
    bool exported;
  } cases[] = {{"confirmed", "ja", true}, {"declined", "nein", false}, {"Enter declines", "", false}};
  for (const auto& c : cases) {
    // export_precheck answers with the warning first and with the token on the second call, which
    // is made just when the user confirms.
    RecordingFacade facade({{"settings_get", {SETTINGS}},
                            {"case_state", {ok({{"case_id", "Bauer"}})}},
                            {"send_to_ai", {ok({{"deanonymized_response", "Antwort für Herrn Bauer"}})}},
                            {"export_precheck", {warn, pass}},
                            {"export_pdf", {ok({{"path", "/home/a/Out/Brief.pdf"}})}}});
    // Traced: the first /export has no answer to write yet, "Frage" produces one, "txt" is
    // rejected as a format, and "PDF" is accepted in capitals. The path and the confirmation
    // follow. The two failed attempts make no export call, so they do not appear in the list
    // below.
    ScriptedConsole console({"Bauer", "/export pdf", "Frage", "/export txt", "/export PDF", "/home/a/Out/Brief.pdf", c.confirm});
    run_chat(facade.call(), console);
    EXPECT_NE(console.output.find("Fehler: Noch keine Antwort zum Exportieren."), std::string::npos) << c.why;
    EXPECT_NE(console.output.find("Fehler: Format bitte als pdf oder docx angeben"), std::string::npos) << c.why;
    EXPECT_NE(console.output.find("Die Datei enthält Klarnamen.\n"), std::string::npos) << c.why;
    const Json check = {{"case_id", "Bauer"}, {"path", "/home/a/Out/Brief.pdf"}, {"kind", "pdf"},
                        {"content", "Antwort für Herrn Bauer"}};
    // The second check must repeat the same case, path, kind and content, with just the
    // acknowledgement added.
    Json acknowledged = check;
    acknowledged["acknowledged"] = true;
    std::vector<Call> exports;
    for (const auto& call : facade.calls)
      if (call.method.starts_with("export")) exports.push_back(call);
    std::vector<Call> expected = {{"export_precheck", check}};
    if (c.exported) {
      // "ja" leads to the acknowledged check and then to the export with its token. For the other
      // two answers the list ends after the first check.
      expected.push_back({"export_precheck", acknowledged});
      expected.push_back({"export_pdf", {{"content", "Antwort für Herrn Bauer"}, {"path", "/home/a/Out/Brief.pdf"},
                                         {"case_id", "Bauer"}, {"token", "tok-1"}}});
    }
    EXPECT_EQ(exports, expected) << c.why;
    EXPECT_EQ(console.output.find("Exportiert:") != std::string::npos, c.exported) << c.why;
  }
}

}  // namespace
}  // namespace kestravane::console
