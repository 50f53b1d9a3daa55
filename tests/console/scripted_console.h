// A console that answers prompts from a script and records everything
// printed, prompts included.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "kestravane/console/console_io.h"

namespace kestravane::console::testing {

class ScriptedConsole : public ConsoleIo {
 public:
  // An answer of nullopt stands for an aborted prompt; after the script
  // the input has ended.
  explicit ScriptedConsole(std::deque<std::optional<std::string>> answers) : answers_(std::move(answers)) {}
  std::optional<std::string> ask(const std::string& prompt, const std::string& fallback) override {
    output += "\n" + prompt + ": ";
    if (answers_.empty()) return std::nullopt;
    std::optional<std::string> answer = answers_.front();
    answers_.pop_front();
    if (answer) output += *answer + "\n";
    if (answer && answer->empty()) return fallback;
    return answer;
  }
  // Records the prompt, never the answer.
  std::optional<std::string> ask_secret(const std::string& prompt) override {
    output += "\n" + prompt + ": ";
    if (answers_.empty()) return std::nullopt;
    std::optional<std::string> answer = answers_.front();
    answers_.pop_front();
    output += "\n";
    return answer;
  }
  void write(const std::string& text) override { output += text; }

  std::string output;

 private:
  std::deque<std::optional<std::string>> answers_;
};

}  // namespace kestravane::console::testing
