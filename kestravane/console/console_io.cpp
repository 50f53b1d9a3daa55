/*
 * Prompts and output over a pair of streams; ask_secret() reuses ask() and brackets it with
 * terminal echo off and on.
 */
#include "kestravane/console/console_io.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>

namespace kestravane::console {

std::optional<std::string> StreamConsole::ask(const std::string& prompt, const std::string& fallback) {
  out_ << "\n" << prompt << ": " << std::flush;
  std::string line;
  if (!std::getline(in_, line)) return std::nullopt;
  // Input with CRLF line ends leaves a '\r', which would make an empty line look like an answer.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line.empty() ? fallback : line;
}

std::optional<std::string> StreamConsole::ask_secret(const std::string& prompt) {
  termios saved{};
  // A scripted stream or a pipe fails this test, so terminal settings stay untouched.
  const bool terminal = &in_ == &std::cin && ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::optional<std::string> answer = ask(prompt, "");
  if (terminal) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The user's Enter was not echoed, so the line feed is supplied here.
    out_ << "\n" << std::flush;
  }
  return answer;
}

void StreamConsole::write(const std::string& text) { out_ << text << std::flush; }

}  // namespace kestravane::console
