/*
 * Decides where an export may be written and what may be deleted, and turns case names into folder
 * names. Path text is checked first, then "~" is expanded, folders are resolved and the result is
 * compared with the allowed roots component by component. safe_export_path resolves the folder but
 * keeps the final name, so a link there is replaced. safe_delete_path refuses a final link and
 * resolves the rest. Refusals are exceptions from these two, while the text checks return a
 * message or none.
 */
#include "kestravane/export/export_paths.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "kestravane/config/paths.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::exports {
namespace {

constexpr std::array<std::string_view, 22> RESERVED_NAMES = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

// The reserved names plus the superscript-digit ports and the console devices.
bool is_windows_device_name(std::string_view upper_stem) {
  // Expects the name already upper-cased and cut before its first dot.
  for (auto n : RESERVED_NAMES)
    if (upper_stem == n) return true;
  static constexpr std::array<std::string_view, 9> EXTRA = {"COM¹", "COM²", "COM³", "LPT¹", "LPT²",
                                                            "LPT³", "CLOCK$", "CONIN$", "CONOUT$"};
  for (auto n : EXTRA)
    if (upper_stem == n) return true;
  return false;
}

bool is_reserved_name(std::string_view upper_stem) {
  return std::find(RESERVED_NAMES.begin(), RESERVED_NAMES.end(), upper_stem) != RESERVED_NAMES.end();
}

fs::path expand_user(const fs::path& p) {
  const std::string s = p.string();
  if (s == "~") return config::home_dir();
  // "~name" is no home reference here and stays as it is, a relative path.
  if (s.size() >= 2 && s[0] == '~' && s[1] == '/') return config::home_dir() / s.substr(2);
  return p;
}

// Turns "/a/b/" into "/a/b". The has_relative_path test ends the loop at "/", which is its own
// parent.
fs::path strip_trailing_separator(fs::path p) {
  while (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
  return p;
}

// The root directory counts as a component: "/a/b" gives "/", "a" and "b", three in all. The empty
// part after a trailing separator is left out.
std::vector<std::string> components(const fs::path& p) {
  std::vector<std::string> out;
  for (const auto& part : p) {
    std::string s = part.string();
    if (!s.empty()) out.push_back(s);
  }
  return out;
}

// True when `path` equals `root` or lies below it (both real paths).
bool below_or_equal(const fs::path& path, const fs::path& root) {
  auto pc = components(path);
  auto rc = components(root);
  // An empty root is refused, because an empty range would match every path. Whole components are
  // compared, so "/home/ab" is not below "/home/a" although the text begins alike.
  if (rc.empty() || rc.size() > pc.size()) return false;
  return std::equal(rc.begin(), rc.end(), pc.begin());
}

// "." and ".." begin with a dot but hide nothing.
bool is_hidden_component(const std::string& c) { return c != "." && c != ".." && !c.empty() && c[0] == '.'; }

std::string trim_right(std::string s, std::string_view chars) {
  while (!s.empty() && chars.find(s.back()) != std::string_view::npos) s.pop_back();
  return s;
}

}  // namespace

std::string sanitize_dirname(std::string_view name) {
  // Composed first, so a "u" with a separate diaeresis becomes the single letter "ü" instead of
  // losing its mark in the filter below.
  std::u32string text = core::nfc(core::to_u32_lenient(name));
  std::u32string kept;
  for (char32_t c : text) {
    // Separators turn into hyphens one for one, other unlisted characters vanish: "Müller / Co: 1"
    // becomes "Müller---Co--1".
    if (c == U' ' || c == U'/' || c == U'\\' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\0' || c == U':')
      c = U'-';
    if (core::is_alnum(c) || c == U'-' || c == U'_' || c == U'.') kept.push_back(c);
  }
  // A leading dot would hide the folder, and a name of dots alone could mean the current or parent
  // folder.
  std::size_t lead = 0;
  while (lead < kept.size() && kept[lead] == U'.') ++lead;
  kept.erase(0, lead);
  while (!kept.empty() && (kept.back() == U'.' || kept.back() == U' ')) kept.pop_back();
  // A name with no letter or digit left, such as "///" turned into "---", gets the fallback name.
  if (std::none_of(kept.begin(), kept.end(), [](char32_t c) { return core::is_alnum(c); }))
    return std::string(FALLBACK_DIRNAME);
  std::string result = core::to_utf8(kept);
  const std::string stem = core::upper(std::string_view(result).substr(0, result.find('.')));
  if (is_reserved_name(stem)) {
    result += "-fall";
    // Decoded again so that the length test below includes the suffix.
    kept = core::to_u32(result);
  }
  // Counted in code points, not bytes. The cut may leave a dot at the end, so the trimming is
  // repeated.
  if (kept.size() > MAX_SEGMENT) {
    kept.resize(MAX_SEGMENT);
    while (!kept.empty() && (kept.back() == U'.' || kept.back() == U' ')) kept.pop_back();
    result = core::to_utf8(kept);
  }
  return result.empty() ? std::string(FALLBACK_DIRNAME) : result;
}

std::vector<fs::path> allowed_export_roots(const std::optional<fs::path>& output_dir) {
  std::vector<fs::path> roots;
  // Without an output folder, the home and temporary folders remain allowed.
  if (output_dir && !output_dir->empty()) roots.push_back(*output_dir);
  roots.push_back(config::home_dir());
#ifdef __APPLE__
  roots.emplace_back("/Volumes");  // the mount folder of other drives; only macOS has it
#endif
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  roots.push_back(ec ? fs::path("/tmp") : tmp);
  return roots;
}

fs::path real_path(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(expand_user(path), ec);
  if (ec) absolute = expand_user(path);
  // Resolves links in the part of the path that exists and appends the rest, so it also works for
  // a file still to be written. If that fails, the path is merely normalised as text.
  fs::path resolved = fs::weakly_canonical(absolute, ec);
  if (ec) resolved = absolute.lexically_normal();
  return strip_trailing_separator(resolved);
}

bool is_within(const fs::path& candidate, const std::vector<fs::path>& roots) {
  try {
    const fs::path real = real_path(candidate);
    for (const auto& root : roots) {
      if (root.empty()) continue;
      // Both sides are resolved, so a link inside a root that leads out of it does not count as
      // within. An exception counts as not within, and open_locally then refuses.
      if (below_or_equal(real, real_path(root))) return true;
    }
  } catch (...) {
  }
  return false;
}

// Works on the text alone and touches no file system, so it gives the same answer on every
// platform.
std::optional<std::string> windows_path_problem(std::string_view raw) {
  if (raw.find('\0') != std::string_view::npos) return "Zielpfad enthaelt ein Nullzeichen.";
  std::string p(raw);
  // One separator from here on, since Windows accepts both.
  std::replace(p.begin(), p.end(), '/', '\\');
  if (p.rfind("\\\\?\\", 0) == 0 || p.rfind("\\\\.\\", 0) == 0)
    return "Zielpfad im erweiterten Windows-Format (\\\\?\\ oder \\\\.\\) wird nicht angenommen.";
  // Skip the anchor: UNC share, drive, or root.
  std::size_t pos = 0;
  if (p.rfind("\\\\", 0) == 0) {
    std::size_t server_end = p.find('\\', 2);
    std::size_t share_end = server_end == std::string::npos ? std::string::npos : p.find('\\', server_end + 1);
    // Server and share names are skipped: in "\\srv\docs\a.txt" the share ends at index 10, where
    // the component loop begins. A path with no further separator leaves nothing to check.
    pos = share_end == std::string::npos ? p.size() : share_end;
  } else if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
    // Skips the drive's own colon, so a colon found later is one inside a component.
    pos = 2;
  }
  static constexpr std::string_view FORBIDDEN = "<>\"|?*";
  while (pos <= p.size()) {
    std::size_t end = p.find('\\', pos);
    if (end == std::string::npos) end = p.size();
    std::string comp = p.substr(pos, end - pos);
    pos = end + 1;
    // Doubled separators give empty components. "." and ".." are let through here, as the
    // trailing-dot test below would refuse them.
    if (comp.empty() || comp == "." || comp == "..") {
      if (end == p.size()) break;
      continue;
    }
    if (comp.find(':') != std::string::npos)
      return "Zielpfad enthaelt einen alternativen Datenstrom oder ein Laufwerkszeichen mitten im Pfad: " + comp;
    if (std::any_of(comp.begin(), comp.end(), [](char c) {
          // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and
          // pass for control characters.
          return FORBIDDEN.find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 32;
        }))
      return "Zielpfad enthaelt unzulaessige Zeichen: " + comp;
    if (comp.back() == '.' || comp.back() == ' ')
      return "Zielpfad enthaelt einen Namen mit Punkt oder Leerzeichen am Ende (Windows entfernt es still): '" + comp +
             "'";
    // Windows reserves a device name with an extension too: "nul .txt" is cut to "nul " and
    // trimmed to "nul".
    std::string stem = trim_right(comp.substr(0, comp.find('.')), " ");
    if (is_windows_device_name(core::upper(stem)))
      return "Zielpfad enthaelt einen reservierten Windows-Namen: " + comp;
    if (end == p.size()) break;
  }
  return std::nullopt;
}

std::optional<std::string> path_text_problem(std::string_view text) {
  std::u32string chars;
  try {
    chars = core::to_u32(text);
  } catch (const std::exception&) {
    return "Zielpfad enthaelt ungueltig kodierte Zeichen (kein UTF-8) und wird nicht angenommen.";
  }
  for (char32_t c : chars) {
    // Covers the ASCII controls, DEL with the C1 range, and the Unicode line and paragraph
    // separators.
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
    // Direction marks, embeddings, overrides and isolates, which can make a path display in
    // another order than it is stored.
    const bool bidi = c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
                      (c >= 0x2066 && c <= 0x2069);
    // Tested first because zero also counts as a control character and would get the general
    // message.
    if (c == 0) return "Zielpfad enthaelt ein Nullzeichen.";
    if (control || bidi) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      return std::string("Zielpfad enthaelt ein unzulaessiges ") + (bidi ? "Richtungs" : "Steuer") + "zeichen (" +
             code + "), etwa einen Zeilenumbruch oder eine Textumkehr, und wird nicht angenommen.";
    }
  }
  // Bytes, not characters: an "ü" counts as two.
  if (text.size() > MAX_PATH_BYTES)
    return "Zielpfad ist zu lang (" + std::to_string(text.size()) + " Bytes, hoechstens " +
           std::to_string(MAX_PATH_BYTES) + ").";
  std::size_t start = 0;
  while (start <= text.size()) {
    // The last name ends at the end of the text; start then passes it and the loop stops. A
    // trailing or doubled slash gives a length of 0.
    const std::size_t slash = std::min(text.find('/', start), text.size());
    const std::size_t length = slash - start;
    if (length > MAX_NAME_BYTES)
      return "Datei- oder Ordnername ist zu lang (" + std::to_string(length) + " Bytes, hoechstens " +
             std::to_string(MAX_NAME_BYTES) + "): " + std::string(text.substr(start, 40)) + "…";
    start = slash + 1;
  }
  return std::nullopt;
}

namespace {

// The protected-folder and root checks of one path whose folders are
// resolved (its last component is taken as it stands).
void check_place(const fs::path& real, const std::optional<fs::path>& output_dir,
                 const std::vector<fs::path>& extra_roots) {
  const fs::path home = real_path(config::home_dir());
  const auto rc = components(real);
  const auto hc = components(home);
  bool is_protected = false;
  // Applies to the component directly below the home folder, in any letter case. With home
  // "/Users/a" that is index 3, so "/Users/a/Library/x" is refused and "/Users/a/docs/library/x"
  // is not.
  if (below_or_equal(real, home) && rc.size() > hc.size() && core::casefold(rc[hc.size()]) == "library")
    is_protected = true;
  // Looks at the whole path, file name included, so "/home/a/.config/x.pdf" and "/home/a/.x.pdf"
  // are both refused.
  if (std::any_of(rc.begin(), rc.end(), is_hidden_component)) is_protected = true;
  // Thrown before the roots are considered, so an extra root cannot open a protected folder.
  if (is_protected) throw ExportPathError("Zielpfad liegt in einem geschuetzten Systemordner: " + real.string());

  std::vector<fs::path> roots = allowed_export_roots(output_dir);
  roots.insert(roots.end(), extra_roots.begin(), extra_roots.end());
  const bool inside = std::any_of(roots.begin(), roots.end(), [&](const fs::path& root) {
    return !root.empty() && below_or_equal(real, real_path(root));
  });
  if (!inside) throw ExportPathError("Zielpfad ausserhalb der erlaubten Ordner: " + real.string());
}

}  // namespace

fs::path safe_export_path(std::string_view path, const std::optional<fs::path>& output_dir,
                          const std::vector<fs::path>& extra_roots) {
  if (!core::is_valid_utf8(path))
    throw ExportPathError("Zielpfad enthaelt ungueltig kodierte Zeichen (kein UTF-8) und wird nicht angenommen.");
  const std::string text = core::strip(path);
  if (text.empty()) throw ExportPathError("Kein Zielpfad angegeben.");
#ifdef _WIN32
  if (auto problem = windows_path_problem(text)) throw ExportPathError(*problem);
#endif
  if (auto problem = path_text_problem(text)) throw ExportPathError(*problem);
  // Expanded before the relative test, since "~/a.pdf" would otherwise count as relative and land
  // below the output folder.
  fs::path candidate = expand_user(fs::path(text));
  // Without an output folder, a relative path is resolved against the working directory by
  // real_path.
  if (candidate.is_relative() && output_dir && !output_dir->empty()) candidate = *output_dir / candidate;

  // The target is a file name in a folder: a path that ends in a
  // separator, "." or ".." names no file.
  const std::string name = candidate.filename().string();
  if (name.empty() || name == "." || name == "..")
    throw ExportPathError("Zielpfad nennt keinen Dateinamen, sondern einen Ordner: " + text);
  // The folder is resolved; the name is kept as it is, so a link of that
  // name is replaced by the write, never followed.
  const fs::path real = real_path(candidate.parent_path()) / name;
  std::error_code ec;
  // A missing file is the normal case for a new export: it is neither folder nor link and goes
  // straight to the place check.
  const fs::file_status own = fs::symlink_status(real, ec);
  if (!ec && fs::is_directory(own))
    throw ExportPathError("Zielpfad ist ein Ordner, kein Dateiname: " + real.string());
  if (!ec && fs::is_symlink(own)) {
    // What the link points to must be an allowed place as well (the
    // message names the resolved place).
    // Read by hand: a link whose target does not exist yet is not
    // resolved by the real path.
    fs::path target = fs::read_symlink(real, ec);
    if (ec) {
      target = real_path(real);
    } else {
      // A relative link is meant from the folder that holds it, not from the working directory.
      if (target.is_relative()) target = real.parent_path() / target;
      target = real_path(target);
    }
    if (fs::is_directory(target, ec)) throw ExportPathError("Zielpfad ist ein Ordner, kein Dateiname: " + real.string());
    check_place(target, output_dir, extra_roots);
  }
  // The link's own place is checked as well as its target, so both must be allowed. What is
  // returned is the link's path, not the target.
  check_place(real, output_dir, extra_roots);
  return real;
}

fs::path safe_delete_path(std::string_view path, const std::vector<fs::path>& roots) {
  const std::string text = core::strip(path);
  if (text.empty()) throw DeletePathError("Kein Loeschpfad angegeben.");
  const fs::path home = real_path(config::home_dir());
  std::vector<fs::path> safe_roots;
  for (const auto& root : roots) {
    if (root.empty()) continue;
    fs::path r = real_path(root);
    // Drops roots too broad to delete in: "/" has one component and "/home" two. "/home/a" has
    // three but is dropped when it is the home folder.
    if (components(r).size() < 3 || r == home) continue;
    safe_roots.push_back(r);
  }
  // If the filter leaves no root, the deletion is refused.
  if (safe_roots.empty()) throw DeletePathError("Keine gueltige Loeschwurzel angegeben.");
  fs::path expanded = expand_user(fs::path(text));
  // A relative path would depend on the working directory, so it is refused rather than completed.
  if (!expanded.is_absolute()) throw DeletePathError("Loeschpfad ist nicht absolut: " + text);
  std::error_code ec;
  // Must come before real_path, which would replace the link by its target. The trailing separator
  // is removed because "link/" would be looked up as the folder behind the link.
  if (fs::is_symlink(fs::symlink_status(strip_trailing_separator(expanded), ec)))
    throw DeletePathError("Loeschpfad ist ein Symlink: " + expanded.string());
  const fs::path real = real_path(expanded);
  bool inside = false;
  for (const auto& r : safe_roots)
    if (below_or_equal(real, r)) inside = true;
  if (!inside) throw DeletePathError("Loeschpfad ausserhalb der erlaubten Ordner: " + real.string());
  return real;
}

}  // namespace kestravane::exports
