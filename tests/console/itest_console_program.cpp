// kestravane-console against the real backend: the menu and the chat reach
// the running backend with the token of its runtime file, and without a
// running backend (or a window toolkit) the program says so and ends with
// its error code.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "kestravane/core/files.h"
#include "tests/app/backend_process.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;

struct ProgramRun {
  int code = -1;
  std::string output;  // standard output and error
};

// Runs kestravane-console with the data directory and `input` on its
// standard input (the input's end ends the program's prompts).
ProgramRun run_console(const fs::path& root, const fs::path& data, const std::vector<std::string>& args,
                       const std::string& input) {
  const fs::path in = root / "stdin.txt";
  const fs::path out = root / "stdout.txt";
  core::atomic_write(in, input, core::MODE_PLAIN, false);
  const std::string program = std::string(KV_BINARY_DIR) + "/kestravane-console";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in_fd = ::open(in.c_str(), O_RDONLY);
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in_fd, STDIN_FILENO);
    ::dup2(out_fd, STDOUT_FILENO);
    ::dup2(out_fd, STDERR_FILENO);
    ::setenv("KESTRAVANE_CONFIG_DIR", data.c_str(), 1);
    ::setenv("HOME", (root / "home").c_str(), 1);
    std::vector<std::string> argv_text = {program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, core::read_file(out)};
}

class ConsoleProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kv-itest-console-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    data_ = root_ / "home" / ".kestravane";
    fs::create_directories(root_ / "home");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path root_, data_;
};

TEST_F(ConsoleProgram, MenuAndChatReachTheRunningBackend) {
  BackendProcess backend;
  backend.start(data_, {}, {"HOME=" + (root_ / "home").string(), "OLLAMA_HOST=http://127.0.0.1:9"});

  // Cases before the vault is open: the backend's refusal; then the setup
  // skips key and profile and opens the vault; then the (empty) case list.
  const ProgramRun menu = run_console(root_, data_, {}, "7\n1\n\n\nrichtig-und-lang\n7\n0\n");
  EXPECT_EQ(menu.code, 0) << menu.output;
  EXPECT_NE(menu.output.find("Kestravane Agent — DSGVO-konformer KI-Datenschutz"), std::string::npos);
  EXPECT_NE(menu.output.find("Auswahl: Fehler: Vault ist gesperrt. Bitte entsperren."), std::string::npos)
      << menu.output;
  EXPECT_NE(menu.output.find("Vault entsperrt."), std::string::npos) << menu.output;
  EXPECT_NE(menu.output.find("(keine Einträge)"), std::string::npos) << menu.output;
  EXPECT_EQ(menu.output.find("richtig-und-lang"), std::string::npos) << "the password was echoed";
  EXPECT_EQ(backend.call("vault_status")["data"]["unlocked"], true);

  // The chat opens (creates) its case in the backend's vault.
  const ProgramRun chat = run_console(root_, data_, {"--chat"}, "Bauer\n/status\n/exit\n");
  EXPECT_EQ(chat.code, 0) << chat.output;
  EXPECT_NE(chat.output.find("Fall: Bauer\n"), std::string::npos) << chat.output;
  EXPECT_EQ(backend.call("list_cases")["data"][0]["id"], "Bauer");
}

TEST_F(ConsoleProgram, WithoutBackendOrToolkit) {
  const struct {
    std::vector<std::string> args;
    int code;
    std::string message;
  } cases[] = {
      {{}, 1, "Fehler: Kein laufendes Kestravane-Backend gefunden"},
      {{"--chat"}, 1, "Fehler: Kein laufendes Kestravane-Backend gefunden"},
      {{"--fenster"}, 2, "Fehler: Kein Fenster-Toolkit installiert"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = run_console(root_, data_, c.args, "0\n");
    EXPECT_EQ(run.code, c.code) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace kestravane::testing
