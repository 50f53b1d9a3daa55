// The console a front end talks to: prompts, printed lines and the user's
// abort. Injected, so that the menu loop and the chat run against a
// scripted console in tests and against the terminal in the program.
//
// Thread-safety: one console per front end, used by one thread.
#pragma once

#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>

namespace kestravane::console {

// The user aborted a prompt (Ctrl-C at a prompt); a menu operation that
// throws it just ends, the menu goes on.
class ConsoleAborted : public std::runtime_error {
 public:
  ConsoleAborted() : std::runtime_error("Abgebrochen") {}
};

class ConsoleIo {
 public:
  virtual ~ConsoleIo() = default;
  // Prints the prompt on a new line and reads one line; the default when
  // the user just presses Enter. Nothing at the end of input or when the
  // user aborts the prompt.
  virtual std::optional<std::string> ask(const std::string& prompt, const std::string& fallback) = 0;
  // Like ask(), for a password or key: the typed text is not echoed.
  virtual std::optional<std::string> ask_secret(const std::string& prompt) = 0;
  // Prints text as it stands (the caller adds line feeds).
  virtual void write(const std::string& text) = 0;
  void print(const std::string& line) { write(line + "\n"); }
};

// A console on two streams; on the terminal (std::cin on a tty) a secret's
// echo is switched off while it is typed.
class StreamConsole : public ConsoleIo {
 public:
  StreamConsole(std::istream& in, std::ostream& out) : in_(in), out_(out) {}
  std::optional<std::string> ask(const std::string& prompt, const std::string& fallback) override;
  std::optional<std::string> ask_secret(const std::string& prompt) override;
  void write(const std::string& text) override;

 private:
  std::istream& in_;
  std::ostream& out_;
};

}  // namespace kestravane::console
