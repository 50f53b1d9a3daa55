/*
 * Turns menu choices and chat lines into facade method calls and prints the replies as text.
 * facade_dispatch() sends "start" to a Chat and looks other names up in the OPERATIONS table,
 * whose steps run_operation() works through by asking the prompts, building the JSON arguments and
 * making the call. Both paths pass replies through data_of(), so a refused call surfaces as an
 * exception. The chat loop catches it and carries on, while run_operation() lets it reach its
 * caller and drops the remaining steps.
 */
#include "kestravane/console/facade_operations.h"

#include <stdexcept>

#include "kestravane/console/slash_commands.h"
#include "kestravane/core/unicode.h"

namespace kestravane::console {
namespace {

using core::Json;

const Prompt CASE = {.label = "Fall", .argument = "case_id"};

// A refusal of the facade becomes an error carrying its text.
Json data_of(const Json& envelope) {
  // A missing "ok" counts as a refusal, just like false.
  if (!envelope.is_object() || envelope.value("ok", false) != true) {
    const Json error = envelope.is_object() ? envelope.value("error", Json()) : Json();
    // Without a textual "error" the whole envelope is dumped, so the user still sees what came
    // back.
    throw std::runtime_error(error.is_string() ? error.get<std::string>() : envelope.dump());
  }
  return envelope.value("data", Json());
}

// Nested objects and lists are not unfolded but shown as compact JSON on the same line.
std::string scalar_text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "—";
  return value.dump();
}

// Objects as "key: value" lines, lists one row per line, texts as they are.
std::string render(const Json& data) {
  // The empty text makes run_operation() print nothing for a method that returns no data.
  if (data.is_null()) return "";
  if (data.is_array()) {
    if (data.empty()) return "(keine Einträge)";
    std::vector<std::string> rows;
    for (const auto& row : data) {
      // Rows may be mixed: [{"id":"a","n":2},"x"] gives "  id: a · n: 2" and then "  x".
      if (!row.is_object()) {
        rows.push_back("  " + scalar_text(row));
        continue;
      }
      std::vector<std::string> fields;
      for (const auto& [key, value] : row.items()) fields.push_back(key + ": " + scalar_text(value));
      rows.push_back("  " + core::join(" · ", fields));
    }
    return core::join("\n", rows);
  }
  if (data.is_object()) {
    std::vector<std::string> lines;
    for (const auto& [key, value] : data.items()) lines.push_back(key + ": " + scalar_text(value));
    return core::join("\n", lines);
  }
  return scalar_text(data);
}

// Puts the value at a dotted argument path ("data.profile").
void put(Json& arguments, std::string_view path, Json value) {
  Json* slot = &arguments;
  // Indexing a missing key creates it as null, and indexing that null makes it an object, so
  // "data.profile" on {} ends as {"data":{"profile":value}}. Two prompts sharing a prefix fill the
  // same inner object.
  for (const auto& part : core::split(path, ".")) slot = &(*slot)[part];
  *slot = std::move(value);
}

// Only ';' separates, so spaces inside a path survive and blank parts vanish: "a.pdf; ; b c.pdf"
// gives ["a.pdf","b c.pdf"]. With no usable part the result is [] rather than null.
Json path_list(const std::string& answer) {
  Json paths = Json::array();
  for (const auto& part : core::split(answer, ";"))
    if (const std::string p = core::strip(part); !p.empty()) paths.push_back(p);
  return paths;
}

// End of input and a blank answer are treated alike: both abandon the command through
// ConsoleAborted.
std::string ask_required(ConsoleIo& console, const std::string& label) {
  const std::optional<std::string> answer = console.ask(label, "");
  if (!answer || core::strip(*answer).empty()) throw ConsoleAborted();
  return core::strip(*answer);
}

// Steps run in the order listed. A step with a done text prints that instead of the returned data,
// and one without prompts calls its method with an empty object. Argument names containing a dot
// are nested by put().
const std::vector<Operation> OPERATIONS = {
    {"setup",
     {{.method = "provider_set_key",
       .prompts = {{.label = "Provider (z. B. mistral, leer = überspringen)", .argument = "provider", .optional = true},
                   {.label = "API-Key (leer = überspringen)", .argument = "api_key", .optional = true, .secret = true}},
       .done = "API-Key gespeichert."},
      {.method = "settings_save",
       .prompts = {{.label = "Profil (leer = unverändert)", .argument = "data.profile", .optional = true}},
       .done = "Profil gespeichert."},
      {.method = "unlock_vault",
       .prompts = {{.label = "Vault-Passwort", .argument = "password", .secret = true}},
       .done = "Vault entsperrt."}}},
    {"skills", {{.method = "skills_list"}}},
    {"ingest",
     {{.method = "ingest_paths",
       .prompts = {CASE, {.label = "Dateien oder Ordner (mit ; getrennt)", .argument = "paths", .list = true}}}}},
    {"ask", {{.method = "search_case", .prompts = {CASE, {.label = "Frage", .argument = "question"}}}}},
    // Every ingest rebuilds the case's index; this shows what it holds.
    {"index",
     {{.method = "case_documents",
       .prompts = {CASE},
       .intro = "Der Index eines Falls wird bei jedem Einlesen neu aufgebaut. Eingelesene Dokumente:"}}},
    {"cases", {{.method = "list_cases"}}},
    {"report",
     {{.method = "generate_privacy_report",
       .prompts = {CASE, {.label = "Zieldatei (PDF)", .argument = "path"}},
       .done = "Datenschutzbericht erstellt."}}},
    {"audit", {{.method = "audit_log_get"}}},
};

// The chat's state and its slash commands.
class Chat {
 public:
  // Both references are kept, so the callable and the console must outlive the chat; run_chat()
  // ensures this by using it within one expression.
  Chat(const FacadeCall& call, ConsoleIo& console) : call_(call), console_(console) {}

  void run() {
    // This call and open_case() below lie outside the loop's try block, so a refusal here ends the
    // chat before it starts.
    const Json settings = data_of(call_("settings_get", Json::object()));
    profile_ = settings.value("profile", "");
    provider_ = settings.value("provider", "");
    const std::optional<std::string> chosen = console_.ask("Fall (leer = ohne Fall)", "");
    if (!chosen) return;
    if (const std::string id = core::strip(*chosen); !id.empty()) open_case(id);
    console_.print("Chat gestartet. /help zeigt die Befehle, /exit beendet den Chat.");
    while (true) {
      const std::optional<std::string> line = console_.ask("Du", "");
      if (!line) return;
      if (core::strip(*line).empty()) continue;
      // Each line has its own try block, so a failed command costs only that line and the chat
      // state remains. ConsoleAborted is itself a runtime_error and must be caught first, or an
      // abandoned prompt would be reported as an error.
      try {
        if (!is_slash(*line)) {
          send(*line);
        } else if (!command(*parse_slash(*line))) {
          return;
        }
      } catch (const ConsoleAborted&) {
      } catch (const std::exception& e) {
        console_.print(std::string("Fehler: ") + e.what());
      }
    }
  }

 private:
  Json call(std::string_view method, const Json& arguments) { return data_of(call_(method, arguments)); }

  void open_case(const std::string& id) {
    // Goes through call_ directly because a refusal is an expected result here, not an error to
    // throw.
    const Json state = call_("case_state", Json{{"case_id", id}});
    // A refusal is taken to mean that the case must be created. If create_case is refused too, the
    // exception leaves case_id_ unchanged.
    if (state.value("ok", false) != true) call("create_case", Json{{"case_id", id}});
    case_id_ = id;
  }

  // Commands call this before prompting or contacting the backend, so nothing has been done yet
  // when it throws.
  void need_case() const {
    if (case_id_.empty()) throw std::runtime_error("Dieser Befehl braucht einen Fall. Bitte den Chat mit einem Fall starten.");
  }

  // last_answer_ changes only after a successful reply, so /export still offers the previous
  // answer when a later message fails. Without a case, case_id is sent empty.
  void send(const std::string& text) {
    const Json data = call("send_to_ai", Json{{"text", text}, {"profile", profile_}, {"case_id", case_id_}});
    last_answer_ = data.value("deanonymized_response", "");
    console_.print("KI: " + last_answer_);
  }

  // False ends the chat.
  bool command(const ParsedSlash& slash) {
    const std::string& arg = slash.argument;
    if (slash.command == "exit") return false;
    if (slash.command == "help") {
      console_.print(slash_help());
    } else if (slash.command == "case") {
      if (case_id_.empty())
        console_.print("Kein Fall (Chat ohne Fall).");
      else
        console_.print(render(call("case_state", Json{{"case_id", case_id_}})));
    } else if (slash.command == "profile") {
      if (!arg.empty()) {
        // Saved before profile_ is updated: if the facade refuses the name, the chat keeps using
        // the old profile.
        call("settings_save", Json{{"data", {{"profile", arg}}}});
        profile_ = arg;
      }
      console_.print("Profil: " + profile_);
    } else if (slash.command == "client") {
      need_case();
      if (!arg.empty()) call("bind_client", Json{{"case_id", case_id_}, {"client_id", arg}});
      // The binding is read back instead of echoing the argument, so the output shows what is
      // stored, also when /client is given without an id.
      const std::string bound = call("case_state", Json{{"case_id", case_id_}}).value("bound_client_id", "");
      console_.print(bound.empty() ? "Kein Mandant gebunden." : "Mandant: " + bound);
    } else if (slash.command == "skills") {
      if (arg.empty())
        console_.print(render(call("skills_list", Json{{"profile", profile_}})));
      else
        console_.print(render(call("skills_run", Json{{"skill_id", arg}, {"profile", profile_}, {"case_id", case_id_}})));
    } else if (slash.command == "ingest") {
      need_case();
      if (arg.empty()) throw std::runtime_error("Bitte Dateien angeben: /ingest PFAD[; PFAD …]");
      console_.print(render(call("ingest_paths", Json{{"case_id", case_id_}, {"paths", path_list(arg)}})));
    } else if (slash.command == "report") {
      need_case();
      const std::string path = ask_required(console_, "Zieldatei (PDF)");
      call("generate_privacy_report", Json{{"case_id", case_id_}, {"path", path}});
      console_.print("Datenschutzbericht erstellt.");
    } else if (slash.command == "export") {
      export_answer(core::lower(arg));
    } else if (slash.command == "status") {
      // Each inner pair starts with a string, which makes the nested braces a JSON object and not
      // an array.
      Json status = {{"Fall", case_id_.empty() ? "—" : case_id_}, {"Profil", profile_}, {"Provider", provider_}};
      if (!case_id_.empty()) status["Mappings"] = call("case_state", Json{{"case_id", case_id_}}).value("pii_count", 0);
      console_.print(render(status));
    } else {
      console_.print("Unbekannter Befehl. /help zeigt die Befehle.");
    }
    return true;
  }

  // The last answer through the export guard: the plaintext warning is
  // confirmed on the console before the guard hands out its token.
  void export_answer(const std::string& kind) {
    // kind becomes part of the method name below, so exactly export_pdf and export_docx can be
    // reached. The caller has lower-cased it, so "/export PDF" works.
    if (kind != "pdf" && kind != "docx") throw std::runtime_error("Format bitte als pdf oder docx angeben: /export pdf");
    if (last_answer_.empty()) throw std::runtime_error("Noch keine Antwort zum Exportieren.");
    const std::string path = ask_required(console_, "Zieldatei");
    Json check = {{"case_id", case_id_}, {"path", path}, {"kind", kind}, {"content", last_answer_}};
    Json gate = call("export_precheck", check);
    if (gate.value("warn_plaintext", false)) {
      console_.print(gate.value("warning", ""));
      const auto yes = console_.ask("Trotzdem exportieren? (ja/nein)", "nein");
      // Only "ja" goes on, in any case and with surrounding blanks; Enter yields "nein", and end
      // of input also declines.
      if (!yes || core::lower(core::strip(*yes)) != "ja") throw ConsoleAborted();
      check["acknowledged"] = true;
      // The same request is repeated with the confirmation added, and its reply replaces gate, so
      // the token used below comes from the confirmed check.
      gate = call("export_precheck", check);
    }
    const Json done = call("export_" + kind, Json{{"content", last_answer_},
                                                  {"path", path},
                                                  {"case_id", case_id_},
                                                  {"token", gate.value("token", "")}});
    // Prefers the path reported by the export, then the one from the check, and the typed path
    // last.
    console_.print("Exportiert: " + done.value("path", gate.value("path", path)));
  }

  const FacadeCall& call_;
  ConsoleIo& console_;
  std::string case_id_, profile_, provider_, last_answer_;
};

}  // namespace

const std::vector<Operation>& menu_operations() { return OPERATIONS; }

// Arguments are collected completely before a step's call, so abandoning a prompt never sends a
// partial request. Steps already finished are not undone.
void run_operation(const Operation& operation, const FacadeCall& call, ConsoleIo& console) {
  for (const Step& step : operation.steps) {
    Json arguments = Json::object();
    bool skip = false;
    for (const Prompt& prompt : step.prompts) {
      const std::string label(prompt.label);
      const std::optional<std::string> answer = prompt.secret ? console.ask_secret(label) : console.ask(label, "");
      if (!answer) throw ConsoleAborted();
      const std::string value = core::strip(*answer);
      if (value.empty()) {
        if (!prompt.optional) throw ConsoleAborted();
        // One blank optional answer drops the whole step, not just that argument: in setup, a
        // provider without a key makes no provider_set_key call, and the profile prompt follows.
        skip = true;
        break;
      }
      put(arguments, prompt.argument, prompt.list ? path_list(value) : Json(value));
    }
    if (skip) continue;
    const Json data = data_of(call(step.method, arguments));
    // Printed after the call, so a refused step does not show an introduction with nothing beneath
    // it.
    if (!step.intro.empty()) console.print(std::string(step.intro));
    const std::string shown = step.done.empty() ? render(data) : std::string(step.done);
    if (!shown.empty()) console.print(shown);
  }
}

void run_chat(const FacadeCall& call, ConsoleIo& console) { Chat(call, console).run(); }

MenuDispatch facade_dispatch(const FacadeCall& call, ConsoleIo& console) {
  // The callable is copied but the console is held by reference, so the console must outlive the
  // returned dispatcher.
  return [call, &console](const std::string& name) {
    // The chat has no row in OPERATIONS and is matched before the lookup.
    if (name == "start") return run_chat(call, console);
    for (const Operation& operation : OPERATIONS)
      if (operation.name == name) return run_operation(operation, call, console);
    throw std::runtime_error("Unbekannter Menüpunkt: " + name);
  };
}

std::string facade_status_line(const FacadeCall& call) {
  const Json envelope = call("settings_get", Json::object());
  // data_of() is avoided here on purpose: a refusal should give a line of dashes rather than an
  // exception.
  const Json settings = envelope.value("ok", false) ? envelope.value("data", Json::object()) : Json::object();
  return status_line(settings.value("profile", "—"), settings.value("provider", "—"),
                     settings.value("output_dir", "—"));
}

}  // namespace kestravane::console
