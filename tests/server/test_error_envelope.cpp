// Error classification, messages, scrubbing, incident records and the
// failure envelope built from a caught error.
#include <gtest/gtest.h>

#include <regex>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <system_error>

#include "kestravane/core/env.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/json.h"
#include "kestravane/server/error_classification.h"
#include "kestravane/server/error_envelope.h"
#include "kestravane/server/error_info.h"
#include "kestravane/server/incident.h"

namespace kestravane::server {
namespace {

// Follows a caught error from the exception to the answer the user gets. describe_error() turns it
// into an ErrorInfo, classify() sorts that into user, external or fault, and the kind decides the
// message and whether an incident is logged. err_from_exception() joins these steps, and
// EnvelopeTest runs it against a log in a temporary folder. Other tests check the steps singly,
// often on values from general(), which sets no kind flag and so leaves classify() with the
// message to go by.
ErrorInfo general(const std::string& message) {
  ErrorInfo e;
  e.type_name = "runtime_error";
  e.type_module = "std";
  e.message = message;
  return e;
}

// A message that reads as a sentence is passed on to the user. One that is blank, a single word or
// marked by technical traces, such as a user path, an error name or an address, counts as a fault.
TEST(Classify, GeneralErrorsByMessage) {
  struct Case {
    std::string message;
    std::string_view kind;
  } cases[] = {
      {"Vault ist gesperrt. Bitte entsperren.", USER},
      {"Mandant 'x' nicht gefunden.", USER},
      {"", FAULT},
      {"   ", FAULT},
      {"boom", FAULT},                                        // a single word
      {"kann /home/anna/akte.pdf nicht lesen", FAULT},        // a path under a user folder
      {"Datei /Users/bob/x fehlt", FAULT},
      {"ValueError: invalid literal for int()", FAULT},       // an error name prefix
      {"RuntimeException: kaputt und weg", FAULT},
      {"[json.exception.type_error.302] type must be string", FAULT},
      {"bad object at 0x7f00aa with text", FAULT},
      {"f() got an unexpected keyword argument 'x'", FAULT},
  };
  for (const auto& c : cases) EXPECT_EQ(classify(general(c.message)), c.kind) << c.message;
}

TEST(Classify, KindsDecideBeforeTheMessage) {
  // The text alone would pass as a user message, so the result shows that fault_kind outranks it.
  ErrorInfo key = general("Bitte eine ganz normale Meldung.");
  key.fault_kind = true;
  EXPECT_EQ(classify(key), FAULT);
  // By its message a single word would be a fault; external_kind decides first.
  ErrorInfo net = general("x");
  net.external_kind = true;
  EXPECT_EQ(classify(net), EXTERNAL);
}

TEST(DescribeError, SortsCppKinds) {
  // Describes the exception while its handler is still active. If the thrower does not throw, the
  // caller's checks run on a default ErrorInfo.
  auto info = [](auto&& thrower) {
    try {
      thrower();
    } catch (...) {
      return describe_error(std::current_exception());
    }
    return ErrorInfo{};
  };
  // at() on an empty map throws std::out_of_range. message_safe stays false, which later keeps the
  // text out of the incident.
  ErrorInfo key = info([] { std::map<int, int>().at(1); });
  EXPECT_TRUE(key.fault_kind);
  EXPECT_FALSE(key.message_safe);
  EXPECT_EQ(key.type_name, "out_of_range");
  EXPECT_EQ(key.type_module, "std");

  ErrorInfo user = info([] { throw core::UserError("Bitte entsperren Sie den Tresor."); });
  EXPECT_FALSE(user.fault_kind);
  EXPECT_EQ(user.type_module, "kestravane::core");
  EXPECT_EQ(classify(user), USER);

  EXPECT_TRUE(info([] { throw core::ServiceError("timeout"); }).external_kind);
  // This error and the next are both std::system_error; the code inside decides between an
  // external error and a full disk.
  EXPECT_TRUE(info([] { throw std::system_error(std::make_error_code(std::errc::connection_refused)); }).external_kind);
  EXPECT_TRUE(info([] { throw std::system_error(std::make_error_code(std::errc::no_space_on_device)); }).disk_full);
  EXPECT_TRUE(info([] { throw core::DiskFullError("voll"); }).disk_full);
  EXPECT_TRUE(info([] { core::json_loads("{"); }).fault_kind);
  // An int has no what() text, so its type name has to identify it.
  ErrorInfo nonstd = info([] { throw 42; });
  EXPECT_TRUE(nonstd.fault_kind);
  EXPECT_EQ(nonstd.type_name, "int");
}

TEST(DescribeError, RecordsTheThrowSite) {
  ErrorInfo e;
  try {
    throw std::logic_error("x");
  } catch (...) {
    e = describe_error(std::current_exception());
  }
  // The failure message below calls frames.back(), which needs a non-empty list.
  ASSERT_FALSE(e.frames.empty());
  bool here = false;
  // Searches the whole list, since other frames may stand before the test's own.
  for (const auto& f : e.frames) here = here || f.rfind("tests/server/test_error_envelope.cpp:", 0) == 0;
  EXPECT_TRUE(here) << e.frames.back();
}

// The prefix must stand at the start of the method name: preview_logo_data_uri gets the preview
// text, anonymize_preview none. unlock_vault and lock_vault match on their first word, not on
// vault, and the leading underscores of __settings_get do not matter. Without a match the context
// is empty.
TEST(ContextFor, LongestPrefixAtTheStart) {
  struct Case {
    std::string method;
    std::string context;
  } cases[] = {
      {"anonymize_preview", ""},
      {"preview_logo_data_uri", "bei der Vorschau der Anfrage"},
      {"email_draft", ""},
      {"send_to_ai", "beim Senden der Anfrage"},
      {"unlock_vault", "beim Entsperren"},
      {"lock_vault", "beim Sperren"},
      {"vault_status", "beim Zugriff auf den Datentresor"},
      {"cases_list", "beim Öffnen der Akte"},
      {"__settings_get", "beim Öffnen oder Speichern der Einstellungen"},
      {"learning_list", "beim Lernen eines Begriffs"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(context_for(c.method), c.context) << c.method;
}

TEST(Messages, FaultExternalDiskFull) {
  EXPECT_EQ(fault_message("", "abcd0123"),
            "Es ist eine technische Störung aufgetreten. Das lag nicht an Ihrer Eingabe. Der Fehler wurde auf diesem "
            "Gerät protokolliert (Einstellungen → Störungen) — bitte versuchen Sie es gleich noch einmal. Kennung: "
            "abcd0123");
  // The context goes in before the full stop; an empty one, as above, leaves no stray blank.
  EXPECT_TRUE(fault_message("beim Sperren", "1").starts_with("Es ist eine technische Störung aufgetreten beim Sperren. "));

  // Line breaks, tabs and repeated blanks shrink to one blank, and the ends are trimmed, which
  // leaves "Read timed out".
  ErrorInfo e = general("  Read\n\n timed   out\t");
  EXPECT_EQ(external_message(e), "Die Verbindung zum KI-Anbieter hat nicht geklappt. Das liegt an dem Dienst oder der "
                                 "Internetverbindung, nicht an Kestravane. Meldung des Anbieters: Read timed out");
  e.message = std::string(400, 'x');
  // Cuts off the final x to get the fixed text before the provider's message, so the next check
  // shows that 300 of the 400 characters are kept.
  const std::string prefix = external_message(general("x")).substr(0, external_message(general("x")).size() - 1);
  EXPECT_EQ(external_message(e), prefix + std::string(300, 'x'));
  // A message of nothing but white space falls back to the type name.
  e.message = " \n ";
  EXPECT_TRUE(external_message(e).ends_with("Meldung des Anbieters: runtime_error"));
}

TEST(Scrub, PathsMailsNumbers) {
  // The comma ends the path, so the number behind it is replaced separately.
  EXPECT_EQ(scrub("Fehler in /srv/data/akten, Nummer 12345678"), "Fehler in <pfad>, Nummer <zahl>");
  // A path segment may hold blanks and digits, so it swallows the rest.
  EXPECT_EQ(scrub("Datei /a/b fehlt seit 2024"), "Datei <pfad>");
  EXPECT_EQ(scrub("an anna.beispiel@example.org gesendet"), "an <mail> gesendet");
  // Three digits stay and four are replaced; runs of blanks shrink to one.
  EXPECT_EQ(scrub("Wert  123   und 1234"), "Wert 123 und <zahl>");
  EXPECT_EQ(scrub(std::string(500, 'a')).size(), 300u);
  // Letters outside ASCII belong to a path segment too; otherwise parts of such a path would
  // remain in the text.
  EXPECT_EQ(scrub("Größe /ä/ö"), "Größe <pfad>");
}

TEST(Incident, IdDependsOnKindAndPlaceOnly) {
  ErrorInfo a = general("secret anna@example.org");
  a.type_name = "out_of_range";
  a.fault_kind = true;
  a.frames = {"kestravane/app/x.cpp:10 in f", "libstdc++.so.6:0 in g"};
  // b gets a different message and is otherwise equal, so equal ids show that the text does not
  // enter the id.
  ErrorInfo b = a;
  b.message = "other text";
  core::Json ra = build_incident(a, "send_to_ai");
  core::Json rb = build_incident(b, "send_to_ai");
  EXPECT_EQ(ra["id"], rb["id"]);
  EXPECT_EQ(ra["id"].get<std::string>().size(), 8u);
  EXPECT_EQ(ra["origin"], "kestravane/app/x.cpp:10 in f");
  // message_safe is not set, so the text is left out entirely and message_withheld says so.
  EXPECT_EQ(ra["message"], "");
  EXPECT_EQ(ra["message_withheld"], true);
  EXPECT_EQ(ra["context"], "beim Senden der Anfrage");
  EXPECT_EQ(ra["kind"], "fault");
  EXPECT_EQ(ra["app_version"], "0.1.0");
  std::vector<std::string> keys;
  for (auto it = ra.begin(); it != ra.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "ts", "kind", "exc_type", "exc_module", "method", "context",
                                             "origin", "frames", "message", "message_withheld", "app_version",
                                             "cpp_runtime", "platform"}));
  b.frames = {"kestravane/app/y.cpp:3 in h"};
  EXPECT_NE(build_incident(b, "")["id"], ra["id"]);

  ErrorInfo safe = a;
  // The text may now be logged, but in scrubbed form: 123456 and the path are replaced.
  safe.message_safe = true;
  safe.message = "cannot allocate 123456 bytes in /tmp/x/y";
  EXPECT_EQ(build_incident(safe, "")["message"], "cannot allocate <zahl> bytes in <pfad>");
  EXPECT_EQ(incident_summary(ra), "Technische Störung beim Senden der Anfrage");
  EXPECT_EQ(incident_summary(build_incident(safe, "")), "Technische Störung");
}

// Gives each test its own directory and environment, so that the incident log starts empty and the
// settings of the real process are not used.
class EnvelopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kv-envelope-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted earlier run may have left, which would otherwise be counted as
    // incidents.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    env_ = std::make_shared<core::MapEnvironment>();
    env_->set("KESTRAVANE_CONFIG_DIR", dir_.string());
    // Keeps the environment that was set before, because TearDown() has to put it back for the
    // tests that follow.
    previous_ = core::set_environment(env_);
  }
  void TearDown() override {
    core::set_environment(previous_);
    std::filesystem::remove_all(dir_);
  }
  // Returns the failure envelope for what the thrower throws, or JSON null if it throws nothing.
  template <class F>
  core::Json envelope(F&& thrower, const std::string& method = "some_method") {
    try {
      thrower();
    } catch (...) {
      return err_from_exception(std::current_exception(), method);
    }
    return nullptr;
  }
  // Reads one JSON record per line. If the log does not exist, the stream fails to open, the loop
  // ends at once and the result is empty.
  std::vector<core::Json> incidents() {
    std::vector<core::Json> out;
    std::ifstream in(dir_ / "incidents.log.jsonl");
    std::string line;
    while (std::getline(in, line)) out.push_back(core::json_loads(line));
    return out;
  }

  std::filesystem::path dir_;
  // Held here so that a test can change variables after SetUp().
  std::shared_ptr<core::MapEnvironment> env_;
  std::shared_ptr<const core::Environment> previous_;
};

TEST_F(EnvelopeTest, UserExternalDiskFull) {
  core::Json user = envelope([] { throw core::UserError("Vault ist gesperrt. Bitte entsperren."); });
  // Comparing the whole text also rules out further fields such as code or incident_id.
  EXPECT_EQ(user.dump(), R"({"ok":false,"error":"Vault ist gesperrt. Bitte entsperren."})");
  core::Json ext = envelope([] { throw core::ServiceError("HTTP 529\n overloaded"); });
  EXPECT_TRUE(ext["error"].get<std::string>().ends_with("Meldung des Anbieters: HTTP 529 overloaded"));
  // filesystem_error derives from system_error, so its code is enough to recognise the full disk.
  core::Json full = envelope([] { throw std::filesystem::filesystem_error("w", std::make_error_code(std::errc::no_space_on_device)); },
                             "export_pdf");
  EXPECT_EQ(full["error"], disk_full_message());
  EXPECT_EQ(full["code"], CODE_DISK_FULL);
  EXPECT_EQ(ext["code"], CODE_SERVICE_ERROR);
  EXPECT_FALSE(user.contains("code"));  // the facade gives a refusal its code
  EXPECT_FALSE(full.contains("incident_id"));
  // None of the three errors is a fault, so nothing is logged.
  EXPECT_TRUE(incidents().empty());
}

TEST_F(EnvelopeTest, FaultIsLoggedScrubbedWithStableId) {
  auto fail = [] { std::map<std::string, int>().at("anna@example.org"); };
  // Both calls use the same lambda and so the same throw site, which the equal ids depend on.
  core::Json first = envelope(fail, "send_to_ai");
  core::Json second = envelope(fail, "send_to_ai");
  ASSERT_TRUE(first.contains("incident_id"));
  const std::string id = first["incident_id"];
  EXPECT_EQ(id.size(), 8u);
  EXPECT_EQ(second["incident_id"], id);
  EXPECT_EQ(first["error"], fault_message("beim Senden der Anfrage", id));
  EXPECT_EQ(first["code"], CODE_INTERNAL_FAULT);
  EXPECT_FALSE(first.contains("trace"));
  EXPECT_FALSE(first.contains("detail"));
  auto logged = incidents();
  // A repeated fault gets a second record; equal ids do not merge them.
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0]["id"], id);
  EXPECT_EQ(logged[0]["exc_type"], "out_of_range");
  EXPECT_EQ(logged[0]["message_withheld"], true);
  EXPECT_EQ(core::json_dumps(logged[0]).find("anna"), std::string::npos);
  // The request path symbolises nothing: frames are raw "module+0xoffset".
  ASSERT_FALSE(logged[0]["frames"].empty());
  // Accepts a module name without blank or slash, a plus sign and a hexadecimal offset, for
  // example libx.so+0x1a2b. A source path as in RecordsTheThrowSite would not match.
  const std::regex raw(R"(^[^ /]+\+0x[0-9a-f]+$)");
  for (const auto& f : logged[0]["frames"]) EXPECT_TRUE(std::regex_match(f.get<std::string>(), raw)) << f;
  EXPECT_TRUE(std::regex_match(logged[0]["origin"].get<std::string>(), raw));
}

TEST_F(EnvelopeTest, DebugModeAddsTraceAndDetail) {
  env_->set("KESTRAVANE_DEBUG", "1");
  core::Json fault = envelope([] { throw std::logic_error("innen kaputt"); }, "anonymize_preview");
  std::vector<std::string> keys;
  for (auto it = fault.begin(); it != fault.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"ok", "error", "trace", "incident_id", "code", "detail"}));
  EXPECT_EQ(fault["code"], CODE_INTERNAL_FAULT);
  // In debug mode the type and the message text are returned, although the incident withholds such
  // a text.
  EXPECT_EQ(fault["detail"], "logic_error: innen kaputt");
  EXPECT_EQ(fault["error"], fault_message("", fault["incident_id"].get<std::string>()));
  core::Json user = envelope([] { throw core::UserError("Das geht so nicht."); });
  // An error meant for the user gets a trace but no detail.
  EXPECT_TRUE(user.contains("trace"));
  EXPECT_FALSE(user.contains("detail"));
  // The value true does not switch the mode on as 1 does. The change takes effect on the next
  // call, so the variable must not be read once and kept.
  env_->set("KESTRAVANE_DEBUG", "true");
  EXPECT_FALSE(envelope([] { throw core::UserError("Das geht so nicht."); }).contains("trace"));
}

}  // namespace
}  // namespace kestravane::server
