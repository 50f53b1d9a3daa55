// The native commands: the allow-list, the checks of their arguments, and
// what each command does with the shell's services.
#include <gtest/gtest.h>

#include <stdexcept>

#include "kestravane/core/errors.h"
#include "src/lib/commands.h"
#include "src/lib/shell_config.h"

namespace kestravane::desktop {
namespace {

class FakeServices final : public ShellServices {
 public:
  std::optional<BackendInfo> info;
  bool autostart = false;
  // While this is not empty, both autostart methods throw it as a UserError, which is how a test
  // brings about a failure.
  std::string autostart_error;
  // The result of emit(). The name is recorded before this is returned, so a failed sending also
  // shows up in emitted.
  bool emit_ok = true;
  std::vector<std::string> emitted;
  std::vector<std::string> opened;
  std::vector<DialogOptions> dialogs;
  // Counts the jobs handed to run_on_worker(), the only trace of which commands leave the main
  // thread, as the job itself runs inline.
  int worker_jobs = 0;

  std::optional<BackendInfo> backend_info() override { return info; }
  void set_autostart(bool enable) override {
    if (!autostart_error.empty()) throw core::UserError(autostart_error);
    autostart = enable;
  }
  bool is_autostart_enabled() override {
    if (!autostart_error.empty()) throw core::UserError(autostart_error);
    return autostart;
  }
  bool emit(std::string_view name, const core::Json&) override {
    emitted.emplace_back(name);
    return emit_ok;
  }
  void open_url(const std::string& url) override { opened.push_back(url); }
  void show_file_dialog(const DialogOptions& options, Reply reply) override {
    dialogs.push_back(options);
    reply(CommandResult::success("/home/user/Akte.pdf"));
  }
  core::Json check_for_update() override { return nullptr; }
  core::Json install_update() override { throw core::UserError("Kein Update verfügbar."); }
  void run_on_worker(std::function<void()> job) override {
    ++worker_jobs;
    job();
  }
};

// Reads, checks and runs one message; the answer.
CommandResult call(FakeServices& services, const std::string& message_json) {
  auto read = read_command_message(core::Json::parse(message_json));
  // A message refused by the check never reaches the services; its text becomes a failure, so
  // tests see both kinds of refusal in the same form.
  if (auto* error = std::get_if<std::string>(&read)) return CommandResult::failure(*error);
  std::optional<CommandResult> answer;
  int replies = 0;
  // The lambda captures local variables by reference. That holds only because the fake services
  // reply before run_command() returns.
  run_command(std::get<CommandCall>(read), services, [&](CommandResult r) {
    ++replies;
    answer = std::move(r);
  });
  // A command owes exactly one reply: none would leave the page waiting, and a second would answer
  // a request that is already settled.
  EXPECT_EQ(replies, 1) << message_json;
  // Without a reply the optional is empty; a failure is returned in its place so that the test
  // goes on and reports instead of reading an empty value.
  return answer.value_or(CommandResult::failure("no reply"));
}

TEST(Commands, ArgumentChecks) {
  // The count must be a whole number of 32 unsigned bits: 4294967295 passes, 4294967296, -1, 2.5
  // and the text "5" do not. A required key that is null counts as missing, while an unknown key
  // is ignored. Arguments that are absent or null suit a command that requires none, but an array
  // is refused for it. Names are compared exactly, so Backend_Info is not found.
  struct Case {
    std::string message;
    std::string error;  // empty: accepted
  } cases[] = {
      {R"({"cmd": "set_dock_badge", "args": {"count": 5}})", ""},
      {R"({"cmd": "set_dock_badge", "args": {"count": 0}})", ""},
      {R"({"cmd": "set_dock_badge", "args": {"count": 4294967295}})", ""},
      {R"({"cmd": "set_dock_badge", "args": {"count": 4294967296}})",
       "invalid args `count` for command `set_dock_badge`: expected a whole number from 0 to 4294967295"},
      {R"({"cmd": "set_dock_badge", "args": {"count": -1}})",
       "invalid args `count` for command `set_dock_badge`: expected a whole number from 0 to 4294967295"},
      {R"({"cmd": "set_dock_badge", "args": {"count": 2.5}})",
       "invalid args `count` for command `set_dock_badge`: expected a whole number from 0 to 4294967295"},
      {R"({"cmd": "set_dock_badge", "args": {"count": "5"}})",
       "invalid args `count` for command `set_dock_badge`: expected a whole number from 0 to 4294967295"},
      {R"({"cmd": "set_dock_badge", "args": {}})",
       "invalid args `count` for command `set_dock_badge`: missing required key"},
      {R"({"cmd": "set_dock_badge"})", "invalid args `count` for command `set_dock_badge`: missing required key"},
      {R"({"cmd": "set_autostart", "args": {"enable": true}})", ""},
      {R"({"cmd": "set_autostart", "args": {"enable": "true"}})",
       "invalid args `enable` for command `set_autostart`: expected a boolean"},
      {R"({"cmd": "set_autostart", "args": {"enable": 1}})",
       "invalid args `enable` for command `set_autostart`: expected a boolean"},
      {R"({"cmd": "set_autostart", "args": {"enable": null}})",
       "invalid args `enable` for command `set_autostart`: missing required key"},
      {R"({"cmd": "backend_info", "args": {"unknown": 1}})", ""},
      {R"({"cmd": "backend_info", "args": null})", ""},
      {R"({"cmd": "backend_info", "args": [1]})", "invalid args for command `backend_info`: expected an object"},
      {R"({"cmd": "open_url", "args": {"url": 5}})", "invalid args `url` for command `open_url`: expected a string"},
      {R"({"cmd": "dialog_open", "args": {"filters": [{"name": "PDF", "extensions": ["pdf"]}], "multiple": true}})",
       ""},
      {R"({"cmd": "dialog_open", "args": {"filters": [{"name": "PDF", "extensions": ["../x"]}]}})",
       "invalid args `filters` for command `dialog_open`: expected a list of {name, extensions}"},
      {R"({"cmd": "dialog_save", "args": {"title": 3}})",
       "invalid args `title` for command `dialog_save`: expected a string"},
      {R"({"cmd": "plugin:shell|execute", "args": {}})", "command plugin:shell|execute not found"},
      {R"({"cmd": "Backend_Info"})", "command Backend_Info not found"},
      {R"({"command": "backend_info"})", R"(invalid message: expected {"cmd": name, "args": {...}})"},
      {R"("backend_info")", R"(invalid message: expected {"cmd": name, "args": {...}})"},
  };
  for (const auto& c : cases) {
    auto read = read_command_message(core::Json::parse(c.message));
    if (c.error.empty()) {
      EXPECT_TRUE(std::holds_alternative<CommandCall>(read)) << c.message;
    } else {
      // An assertion, because std::get on the next line would throw if the message had been
      // accepted.
      ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.message;
      EXPECT_EQ(std::get<std::string>(read), c.error);
    }
  }
}

TEST(Commands, OnlyTheCommandsThePageNeedsExist) {
  std::vector<std::string> names;
  for (const auto& desc : command_table()) names.emplace_back(desc.name);
  // The list is compared as a whole and in order, so a command added to the table fails here until
  // it is entered on purpose.
  EXPECT_EQ(names, (std::vector<std::string>{"backend_info", "set_autostart", "is_autostart_enabled", "lock_vault",
                                             "set_dock_badge", "app_version", "open_url", "dialog_open", "dialog_save",
                                             "update_check", "update_install"}));
}

TEST(Commands, BackendInfoAnswersTheRecordOrNull) {
  FakeServices s;
  auto none = call(s, R"({"cmd": "backend_info"})");
  ASSERT_TRUE(none.ok);
  // No running backend is a successful answer with null, not a failure; the page can tell the two
  // apart.
  EXPECT_TRUE(none.value.is_null());
  s.info = BackendInfo{8123, "tok", 99, "http://127.0.0.1:8123"};
  auto some = call(s, R"({"cmd": "backend_info", "args": {}})");
  ASSERT_TRUE(some.ok);
  // The text comparison fixes the order of the keys as well as their values.
  EXPECT_EQ(some.value.dump(), R"({"port":8123,"token":"tok","pid":99,"url":"http://127.0.0.1:8123"})");
}

TEST(Commands, LockVaultOnlySendsTheEvent) {
  FakeServices s;
  auto r = call(s, R"({"cmd": "lock_vault"})");
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.value.is_null());
  EXPECT_EQ(s.emitted, std::vector<std::string>{"vault-locked"});
  // From here on the fake refuses the event, and the command must report that instead of claiming
  // success.
  s.emit_ok = false;
  auto failed = call(s, R"({"cmd": "lock_vault"})");
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.error, "the event vault-locked could not be sent");
}

TEST(Commands, DockBadgeDoesNothing) {
  FakeServices s;
  auto r = call(s, R"({"cmd": "set_dock_badge", "args": {"count": 5}})");
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.value.is_null());
  EXPECT_TRUE(s.emitted.empty());
}

TEST(Commands, AutostartRunsOffTheMainThreadAndPassesErrorsOn) {
  FakeServices s;
  EXPECT_TRUE(call(s, R"({"cmd": "set_autostart", "args": {"enable": true}})").ok);
  EXPECT_EQ(call(s, R"({"cmd": "is_autostart_enabled"})").value, true);
  EXPECT_TRUE(call(s, R"({"cmd": "set_autostart", "args": {"enable": false}})").ok);
  EXPECT_EQ(call(s, R"({"cmd": "is_autostart_enabled"})").value, false);
  // Two calls that set and two that query, each with one job on the worker. The counter would stay
  // lower if one of them touched the service directly.
  EXPECT_EQ(s.worker_jobs, 4);
  s.autostart_error = "Autostart konnte nicht eingerichtet werden: Permission denied";
  auto r = call(s, R"({"cmd": "set_autostart", "args": {"enable": true}})");
  EXPECT_FALSE(r.ok);
  // The text of the exception thrown inside the job must arrive unchanged in the reply.
  EXPECT_EQ(r.error, s.autostart_error);
}

TEST(Commands, OpenUrlStaysInItsScope) {
  FakeServices s;
  for (const char* url : {"https://example.org/hilfe", "http://a.example", "mailto:kanzlei@example.org", "tel:0301234"}) {
    EXPECT_TRUE(call(s, std::string(R"({"cmd": "open_url", "args": {"url": ")") + url + "\"}}").ok) << url;
  }
  // Refused are other schemes, plain paths, addresses with nothing after the scheme, a telephone
  // number that starts with a plus sign, and a scheme in capitals.
  for (const char* url : {"file:///etc/passwd", "/etc/passwd", "javascript:alert(1)", "https://", "mailto:",
                          "tel:+49", "smb://server/share", "HTTPS://example.org"}) {
    auto r = call(s, std::string(R"({"cmd": "open_url", "args": {"url": ")") + url + "\"}}");
    EXPECT_FALSE(r.ok) << url;
  }
  // Only the four accepted addresses arrived at the service; a refused one must not be opened and
  // then reported as failed.
  EXPECT_EQ(s.opened.size(), 4u);
}

TEST(Commands, DialogsGetTheirOptions) {
  FakeServices s;
  // The line break inside the raw string is plain white space between two JSON members.
  auto r = call(s, R"({"cmd": "dialog_open", "args": {"title": "Dokumente", "multiple": true,
                      "filters": [{"name": "PDF", "extensions": ["pdf", "PDF"]}]}})");
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(s.dialogs.size(), 1u);
  EXPECT_FALSE(s.dialogs[0].save);
  EXPECT_TRUE(s.dialogs[0].multiple);
  EXPECT_EQ(s.dialogs[0].title, "Dokumente");
  ASSERT_EQ(s.dialogs[0].filters.size(), 1u);
  // Both spellings are kept as given, without folding case or dropping the second as a duplicate.
  EXPECT_EQ(s.dialogs[0].filters[0].extensions, (std::vector<std::string>{"pdf", "PDF"}));
  EXPECT_TRUE(call(s, R"({"cmd": "dialog_save", "args": {"default_path": "/tmp/Bericht.pdf"}})").ok);
  // The second recorded dialog, since s is shared by both calls in this test.
  EXPECT_TRUE(s.dialogs[1].save);
  EXPECT_EQ(s.dialogs[1].default_path, "/tmp/Bericht.pdf");
}

TEST(Commands, VersionAndUpdates) {
  FakeServices s;
  EXPECT_EQ(call(s, R"({"cmd": "app_version"})").value, std::string(PRODUCT_VERSION));
  // No update to offer is success with null, whereas installing without one throws in the fake and
  // comes back as a failure with that text.
  EXPECT_TRUE(call(s, R"({"cmd": "update_check"})").value.is_null());
  auto install = call(s, R"({"cmd": "update_install"})");
  EXPECT_FALSE(install.ok);
  EXPECT_EQ(install.error, "Kein Update verfügbar.");
}

}  // namespace
}  // namespace kestravane::desktop
