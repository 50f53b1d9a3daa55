/*
 * Validates what is to be opened, builds mailto URLs and starts the platform's opener program on
 * the result. open_locally checks a path before passing it on, while open_mail_draft passes on the
 * URL from mailto_url. Both take the opener from one mutex-guarded slot, so set_desktop_opener
 * redirects files and mail drafts together.
 */
#include "kestravane/export/desktop_opener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include "kestravane/core/utf.h"
#include "kestravane/export/export_paths.h"

namespace kestravane::exports {
namespace {

std::mutex opener_mu;
// Callers hold opener_mu, because the returned reference gives direct access to the shared slot.
// Being a function-local static, the default opener is built at first use, whatever the order of
// static initialisation.
std::shared_ptr<DesktopOpener>& opener_slot() {
  static std::shared_ptr<DesktopOpener> slot = std::make_shared<SystemOpener>();
  return slot;
}

#ifdef __APPLE__
constexpr const char* OPENER_PROGRAM = "open";
#else
constexpr const char* OPENER_PROGRAM = "xdg-open";
#endif

}  // namespace

// Double fork: the opener runs in its own session as a grandchild that
// init adopts, so nothing is left to reap; a pipe closed on exec tells
// whether the program could be started.
void SystemOpener::open(const std::string& target) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw core::FileError(std::string("Oeffnen nicht moeglich: ") + std::strerror(errno));
  const pid_t child = ::fork();
  if (child < 0) {
    // Saved first, because the two close calls may overwrite errno.
    const int err = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    throw core::FileError(std::string("Oeffnen nicht moeglich: ") + std::strerror(err));
  }
  if (child == 0) {
    ::close(fds[0]);
    ::setsid();
    const pid_t grandchild = ::fork();
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
    // otherwise run or be flushed a second time.
    if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
    const int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      ::dup2(devnull, 0);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
    }
    // The target is one argument of its own, so spaces and shell characters in it reach the
    // program unchanged.
    char* const argv[] = {const_cast<char*>(OPENER_PROGRAM), const_cast<char*>(target.c_str()), nullptr};
    ::execvp(OPENER_PROGRAM, argv);
    // Reached when exec failed; a successful exec never returns and closes the pipe instead.
    const int err = errno;
    [[maybe_unused]] auto n = ::write(fds[1], &err, sizeof err);
    ::_exit(127);
  }
  ::close(fds[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int exec_errno = 0;
  ssize_t n;
  // Returns 0 bytes at end of file once exec has closed the last write end. The parent must have
  // closed its own write end by now, or this read would never end.
  while ((n = ::read(fds[0], &exec_errno, sizeof exec_errno)) < 0 && errno == EINTR) {
  }
  ::close(fds[0]);
  if (n == static_cast<ssize_t>(sizeof exec_errno))
    throw core::FileError(std::string("Das Programm zum Oeffnen (") + OPENER_PROGRAM +
                          ") konnte nicht gestartet werden: " + std::strerror(exec_errno));
}

// Returns a shared copy, so an opener in use stays alive if another thread replaces it, and the
// lock is not held while it runs.
std::shared_ptr<DesktopOpener> desktop_opener() {
  std::lock_guard<std::mutex> guard(opener_mu);
  return opener_slot();
}

// Hands back the previous opener so that the caller can restore it.
std::shared_ptr<DesktopOpener> set_desktop_opener(std::shared_ptr<DesktopOpener> opener) {
  std::lock_guard<std::mutex> guard(opener_mu);
  return std::exchange(opener_slot(), std::move(opener));
}

std::filesystem::path open_locally(const std::filesystem::path& path, const std::vector<std::filesystem::path>& roots) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Looks at the path itself without following a final link, so the link test below can see one.
  const auto status = fs::symlink_status(path, ec);
  if (fs::is_symlink(status)) throw OpenNotAllowed("Symlink wird nicht geöffnet: " + path.string());
  if (ec || !fs::is_regular_file(status)) throw OpenNotFound("Datei nicht gefunden: " + path.string());
  std::vector<fs::path> usable;
  for (const auto& r : roots)
    if (!r.empty()) usable.push_back(r);
  if (usable.empty() || !is_within(path, usable))
    throw OpenNotAllowed("Pfad stammt nicht aus diesem Export und wird nicht geöffnet: " + path.string());
  // Passes on the resolved path but returns the caller's spelling.
  desktop_opener()->open(real_path(path).string());
  return path;
}

std::string percent_encode(std::string_view text, std::string_view keep) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    // The byte is unsigned because isalnum is undefined for negative values, which UTF-8 bytes
    // could have as plain char.
    if (std::isalnum(c) || c == '_' || c == '.' || c == '-' || c == '~' || keep.find(static_cast<char>(c)) != keep.npos) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // High half first: "ü" is the bytes C3 BC and becomes "%C3%BC".
      out.push_back(HEX[c >> 4]);
      out.push_back(HEX[c & 15]);
    }
  }
  return out;
}

std::string mailto_url(std::string_view subject, std::string_view body, std::string_view to, std::string_view lang) {
  std::u32string text = core::to_u32_lenient(body);
  std::string cut(body);
  // Counted in code points, so the cut never splits a UTF-8 sequence. The note comes on top: 1801
  // characters become 1800 plus a blank line and the note.
  if (text.size() > MAILTO_BODY_LIMIT) {
    text.resize(MAILTO_BODY_LIMIT);
    std::string note = "[… gekürzt — der vollständige Text steht in der Zwischenablage bzw. im Export.]";
    if (lang == "en") note = "[… truncated — the full text is on the clipboard / in the export.]";
    if (lang == "tr") note = "[… kısaltıldı — metnin tamamı panoda / dışa aktarmadadır.]";
    cut = core::to_utf8(text) + "\n\n" + note;
  }
  // Encoding "&", "=" and "?" keeps text in the subject or body from starting another URL field.
  return "mailto:" + percent_encode(to, "@") + "?subject=" + percent_encode(subject) + "&body=" + percent_encode(cut);
}

std::string open_mail_draft(std::string_view subject, std::string_view body, std::string_view to,
                            std::string_view lang) {
  std::string url = mailto_url(subject, body, to, lang);
  desktop_opener()->open(url);
  return url;
}

}  // namespace kestravane::exports
