#include "kestravane/console/console_io.h"

#include <istream>
#include <ostream>

namespace kestravane::console {

std::optional<std::string> StreamConsole::ask(const std::string& prompt, const std::string& fallback) {
  out_ << "\n" << prompt << ": " << std::flush;
  std::string line;
  if (!std::getline(in_, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line.empty() ? fallback : line;
}

void StreamConsole::write(const std::string& text) { out_ << text << std::flush; }

}  // namespace kestravane::console
