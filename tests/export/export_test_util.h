// Helpers for the export tests: a private temporary folder, running the
// poppler tools on a written PDF, and unzipping a DOCX part.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "kestravane/core/files.h"
#include "kestravane/core/random.h"

namespace kestravane::testing {

namespace fs = std::filesystem;

// A fresh folder below the temporary folder, removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() / ("kv-export-test-" + core::SecureRandom().token_hex(6));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Output of a command (standard output only).
inline std::string run_command(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  return out;
}

inline std::string pdf_text(const fs::path& pdf, const std::string& options = "") {
  return run_command("pdftotext " + options + " " + shell_quote(pdf.string()) + " - 2>/dev/null");
}
inline std::string pdf_fonts(const fs::path& pdf) {
  return run_command("pdffonts " + shell_quote(pdf.string()) + " 2>/dev/null");
}
inline int pdf_pages(const fs::path& pdf) {
  const std::string info = run_command("pdfinfo " + shell_quote(pdf.string()) + " 2>/dev/null");
  auto pos = info.find("Pages:");
  return pos == std::string::npos ? -1 : std::stoi(info.substr(pos + 6));
}
inline std::string unzip_part(const fs::path& zip, const std::string& part) {
  return run_command("unzip -p " + shell_quote(zip.string()) + " " + shell_quote(part) + " 2>/dev/null");
}

}  // namespace kestravane::testing
