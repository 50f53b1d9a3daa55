// The desktop's opener ("xdg-open" here, "open" on macOS, the shell's
// default action on Windows) and the outputs that go through it: opening an
// exported file, the e-mail draft as a mailto: URL.
//
// The opener is started detached, without a shell, with its output
// discarded, and is not waited for; a failure to start it (for example a
// missing program) is reported. The process-wide opener is replaceable so
// that tests open nothing.
//
// Thread-safety: the opener slot is guarded; openers must be thread-safe.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/errors.h"

namespace kestravane::exports {

// A refused open.
class OpenNotAllowed : public core::UserError {
 public:
  using core::UserError::UserError;
};

// The file to open does not exist or is no regular file.
class OpenNotFound : public core::UserError {
 public:
  using core::UserError::UserError;
};

class DesktopOpener {
 public:
  virtual ~DesktopOpener() = default;
  // Hands one target (a path or a URL) to the desktop; throws core::FileError
  // when the opener cannot be started.
  virtual void open(const std::string& target) = 0;
};

// Starts the platform's opener program detached (found on PATH).
class SystemOpener final : public DesktopOpener {
 public:
  void open(const std::string& target) override;
};

std::shared_ptr<DesktopOpener> desktop_opener();
std::shared_ptr<DesktopOpener> set_desktop_opener(std::shared_ptr<DesktopOpener> opener);

// Opens an exported file: refuses symbolic links, files outside every
// non-empty root and paths that are no regular file. Returns `path`.
std::filesystem::path open_locally(const std::filesystem::path& path, const std::vector<std::filesystem::path>& roots);

inline constexpr std::size_t MAILTO_BODY_LIMIT = 1800;

// Every byte other than A-Z a-z 0-9 _ . - ~ as %XX (upper-case hex).
std::string percent_encode(std::string_view text, std::string_view keep = {});

// mailto:<to>?subject=..&body=..; a body over 1800 characters is cut and
// gets the truncation note of the language ("en", "tr", else German).
std::string mailto_url(std::string_view subject, std::string_view body, std::string_view to = {},
                       std::string_view lang = "de");
std::string open_mail_draft(std::string_view subject, std::string_view body, std::string_view to = {},
                            std::string_view lang = "de");

}  // namespace kestravane::exports
