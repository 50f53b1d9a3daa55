/*
 * Fetches a release manifest, picks the entry for this platform, and replaces the installed files
 * with those of a signed archive. Updater::check() and Updater::install() share only the
 * configuration and the fetcher; the UpdateInfo from the first carries the address and signature
 * the second needs. In install() the package stays in memory through download, signature check and
 * unpacking, and only then reaches the disk as hidden stage files. Swap then renames these into
 * place and takes the renames back if one fails. Failures travel as exceptions, so each step
 * relies on the ones before it having succeeded.
 */
#include "src/lib/updater.h"

#include <archive.h>
#include <archive_entry.h>
#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "kestravane/core/errors.h"
#include "kestravane/core/files.h"
#include "kestravane/core/json.h"
#include "src/lib/minisign.h"

namespace kestravane::desktop {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t MAX_MANIFEST_BYTES = 1 << 20;
constexpr std::size_t MAX_PACKAGE_BYTES = std::size_t{512} << 20;
// Limits one archive entry, while MAX_UNPACKED_BYTES limits the sum: four entries of exactly 256
// MiB reach 1 GiB and still pass, and one more byte is refused.
constexpr std::size_t MAX_FILE_BYTES = std::size_t{256} << 20;
constexpr std::size_t MAX_UNPACKED_BYTES = std::size_t{1} << 30;
constexpr std::string_view DATA_DIR = "share/kestravane";
constexpr std::array<std::string_view, 2> REQUIRED_PROGRAMS = {"bin/kestravane-desktop", "bin/kestravane-backend"};
// Besides being allowed in a package, the paths listed here are the ones install() writes with
// mode 0755. A program added only to REQUIRED_PROGRAMS would be refused by in_bundle().
constexpr std::array<std::string_view, 3> PROGRAMS = {"bin/kestravane-desktop", "bin/kestravane-backend",
                                                      "bin/kestravane-console"};
constexpr std::string_view DESKTOP_ENTRY = "share/applications/de.kestravane.desktop.desktop";
constexpr std::string_view ICON_NAME = "de.kestravane.desktop.png";

// Receives one response. The flag records why on_data() stopped the transfer, because curl itself
// would only report a write error.
struct Body {
  std::string data;
  std::size_t max = 0;
  bool too_large = false;
};

// Curl may call this many times per response. Returning fewer bytes than were delivered makes curl
// abort, so an oversized body is cut off during the transfer: with max 100 and 90 bytes held, a
// chunk of 11 is refused and a chunk of 10 still fits.
std::size_t on_data(char* ptr, std::size_t size, std::size_t n, void* user) {
  auto* body = static_cast<Body*>(user);
  if (body->data.size() + size * n > body->max) {
    body->too_large = true;
    return 0;
  }
  body->data.append(ptr, size * n);
  return size * n;
}

// A missing key and an explicit null are treated alike: an error when required, otherwise an empty
// string. A value of another type is refused even for an optional field.
std::string text_field(const core::Json& object, const char* key, bool required) {
  if (!object.contains(key) || object[key].is_null()) {
    if (required) throw core::UserError(std::string("Update-Manifest unvollständig: \"") + key + "\" fehlt.");
    return {};
  }
  if (!object[key].is_string()) throw core::UserError(std::string("Update-Manifest: \"") + key + "\" ist kein Text.");
  return object[key].get<std::string>();
}

// Numeric parts of "1.2.3" and the pre-release suffix after "-".
std::pair<std::vector<long>, std::string> version_parts(std::string_view v) {
  if (!v.empty() && (v[0] == 'v' || v[0] == 'V')) v.remove_prefix(1);
  std::string suffix;
  if (auto dash = v.find_first_of("-+"); dash != std::string_view::npos) {
    if (v[dash] == '-') suffix = std::string(v.substr(dash + 1));
    if (auto plus = suffix.find('+'); plus != std::string::npos) suffix.resize(plus);
    v = v.substr(0, dash);
  }
  std::vector<long> parts;
  long current = 0;
  for (char c : v) {
    if (c == '.') {
      parts.push_back(current);
      current = 0;
    } else if (c >= '0' && c <= '9') {
      current = current * 10 + (c - '0');
    } else {
      throw core::UserError("Ungültige Versionsnummer: " + std::string(v));
    }
  }
  parts.push_back(current);
  return {parts, suffix};
}

// The parts are views into the caller's string, which must outlive them. Because the loop also
// runs at start == size, a trailing slash yields a final empty part: "a/" gives "a" and "", and
// plain_relative() refuses such a path.
std::vector<std::string_view> path_parts(std::string_view path) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// A relative path of plain names: no empty part, no "." or "..", no
// backslash (which another system would read as a separator).
bool plain_relative(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  for (std::string_view part : path_parts(path)) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  return true;
}

bool is_program(std::string_view path) { return std::find(PROGRAMS.begin(), PROGRAMS.end(), path) != PROGRAMS.end(); }

// Checks the character after the prefix too, so "share/kestravane2/x" does not match, and requires
// at least one character after the slash.
bool in_data_dir(std::string_view path) {
  return path.size() > DATA_DIR.size() + 1 && path.substr(0, DATA_DIR.size()) == DATA_DIR && path[DATA_DIR.size()] == '/';
}

// share/icons/hicolor/<size>/apps/de.kestravane.desktop.png
bool is_icon(std::string_view path) {
  const auto parts = path_parts(path);
  return parts.size() == 6 && parts[0] == "share" && parts[1] == "icons" && parts[2] == "hicolor" &&
         parts[4] == "apps" && parts[5] == ICON_NAME;
}

// plain_relative() has to hold as well, since in_data_dir() looks only at the prefix and would
// accept "share/kestravane/../../x". It also rules out an empty size folder in an icon path.
bool in_bundle(std::string_view path) {
  return plain_relative(path) && (is_program(path) || in_data_dir(path) || path == DESKTOP_ENTRY || is_icon(path));
}

// libarchive may have no message set, and building a std::string from a null pointer is undefined.
std::string archive_reason(archive* a) {
  const char* reason = archive_error_string(a);
  return reason ? reason : "unbekannter Fehler";
}

}  // namespace

std::string CurlFetcher::get(const std::string& url, std::size_t max_bytes) {
  // The global setup must run once before any handle is used; call_once keeps this true when
  // several fetchers start on different threads.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw core::ServiceError("Update-Server nicht erreichbar: libcurl konnte nicht starten.");
  Body body;
  body.max = max_bytes;
  const char* protocols = allow_http_ ? "http,https" : "https";
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, protocols);
  // Redirects get the same protocol list as the first address, so an https address cannot lead on
  // to plain http unless http was allowed.
  curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 10L);
  // Gives up when less than 1 byte per second arrives for 30 seconds. There is no limit on the
  // total time, so a large package on a slow line can still finish.
  curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, 30L);
  // Keeps curl from using signals for its timeouts, which would affect the other threads of the
  // process.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "kestravane-desktop");
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
  CURLcode rc = curl_easy_perform(curl.get());
  // Has to come before the rc check: the abort by on_data() also sets rc, and the message would
  // then wrongly say the server is unreachable.
  if (body.too_large) throw core::ServiceError("Update-Server: Antwort zu groß (" + url + ").");
  if (rc != CURLE_OK) {
    throw core::ServiceError("Update-Server nicht erreichbar: " + std::string(curl_easy_strerror(rc)));
  }
  // Curl counts a delivered 404 page as a successful transfer, so the status must be checked
  // separately.
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status >= 300) {
    throw core::ServiceError("Update-Server antwortet mit HTTP " + std::to_string(status) + ".");
  }
  return std::move(body.data);
}

// Chosen at compile time. The text must equal a key under "platforms" in the manifest, or
// parse_update_manifest() finds no package.
std::string update_platform() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#else
  return "linux-unknown";
#endif
}

UpdateInfo parse_update_manifest(std::string_view json, std::string_view platform) {
  core::Json doc;
  try {
    doc = core::json_loads(json);
  } catch (const std::exception&) {
    throw core::UserError("Update-Manifest ist kein gültiges JSON.");
  }
  if (!doc.is_object()) throw core::UserError("Update-Manifest ist kein JSON-Objekt.");
  UpdateInfo info;
  info.version = text_field(doc, "version", true);
  info.notes = text_field(doc, "notes", false);
  info.pub_date = text_field(doc, "pub_date", false);
  const std::string key(platform);
  if (!doc.contains("platforms") || !doc["platforms"].is_object() || !doc["platforms"].contains(key) ||
      !doc["platforms"][key].is_object()) {
    throw core::UserError("Update-Manifest enthält kein Paket für " + key + ".");
  }
  const core::Json& entry = doc["platforms"][key];
  info.url = text_field(entry, "url", true);
  info.signature = text_field(entry, "signature", true);
  (void)version_parts(info.version);  // refuses a version that cannot be compared
  return info;
}

// Returns -1, 0 or 1. The shorter number list is padded with zeros, so "1.2" equals "1.2.0".
// Suffixes count only when all numbers are equal, and are then compared as plain text: "beta" is
// below "rc1".
int compare_versions(std::string_view a, std::string_view b) {
  auto [pa, sa] = version_parts(a);
  auto [pb, sb] = version_parts(b);
  pa.resize(std::max(pa.size(), pb.size()), 0);
  pb.resize(pa.size(), 0);
  if (pa != pb) return pa < pb ? -1 : 1;
  if (sa == sb) return 0;
  if (sa.empty()) return 1;
  if (sb.empty()) return -1;
  return sa < sb ? -1 : 1;
}

std::map<std::string, std::string> unpack_update_package(std::string_view package) {
  // The reader works directly on the caller's bytes, so `package` must stay alive until the
  // function returns. Only tar, plain or gzipped, is enabled; other formats fail as unreadable.
  std::unique_ptr<archive, int (*)(archive*)> reader(archive_read_new(), archive_read_free);
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_filter_none(reader.get());
  archive_read_support_format_tar(reader.get());
  if (archive_read_open_memory(reader.get(), package.data(), package.size()) != ARCHIVE_OK) {
    throw core::UserError("Update-Paket unlesbar: " + archive_reason(reader.get()));
  }
  std::map<std::string, std::string> files;
  std::size_t total = 0;
  archive_entry* entry = nullptr;
  int rc;
  // Any result other than ARCHIVE_OK ends the loop, warnings included, and the check after it
  // accepts nothing but a regular end of the archive.
  while ((rc = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
    std::string name = archive_entry_pathname(entry) ? archive_entry_pathname(entry) : "";
    while (name.rfind("./", 0) == 0) name.erase(0, 2);
    const bool directory = archive_entry_filetype(entry) == AE_IFDIR;
    if (directory) {
      // Folders are made from the files' paths; a folder entry only needs a
      // plain name.
      while (!name.empty() && name.back() == '/') name.pop_back();
      if (name.empty() || name == "." || plain_relative(name)) continue;
      throw core::UserError("Update-Paket enthält einen unerwarteten Eintrag: " + name);
    }
    // A hard link is reported apart from the file type, so testing for a regular file alone would
    // not exclude it. An entry without a name arrives here as "" and is refused too.
    if (!in_bundle(name) || archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry)) {
      throw core::UserError("Update-Paket enthält einen unerwarteten Eintrag: " + name);
    }
    // Compared after leading "./" was removed, so "./bin/kestravane-desktop" and
    // "bin/kestravane-desktop" count as the same file.
    if (files.count(name)) throw core::UserError("Update-Paket enthält " + name + " zweimal.");
    // The size comes from the entry's header and is checked before the buffer is allocated. A
    // negative size must be caught first, as the cast would turn it into a huge number.
    if (archive_entry_size(entry) < 0 || static_cast<std::size_t>(archive_entry_size(entry)) > MAX_FILE_BYTES) {
      throw core::UserError("Update-Paket: " + name + " ist zu groß.");
    }
    total += static_cast<std::size_t>(archive_entry_size(entry));
    if (total > MAX_UNPACKED_BYTES) throw core::UserError("Update-Paket: der Inhalt ist zu groß.");
    std::string data(static_cast<std::size_t>(archive_entry_size(entry)), '\0');
    la_ssize_t n = data.empty() ? 0 : archive_read_data(reader.get(), data.data(), data.size());
    // Fewer bytes than the header announced means a truncated entry; installing it would leave a
    // damaged file.
    if (n < 0 || static_cast<std::size_t>(n) != data.size()) {
      throw core::UserError("Update-Paket unlesbar: " + name + " ist unvollständig.");
    }
    files[name] = std::move(data);
  }
  if (rc != ARCHIVE_EOF) {
    throw core::UserError("Update-Paket unlesbar: " + archive_reason(reader.get()));
  }
  for (std::string_view program : REQUIRED_PROGRAMS) {
    if (!files.count(std::string(program))) {
      throw core::UserError("Update-Paket unvollständig: " + std::string(program) + " fehlt.");
    }
  }
  if (std::none_of(files.begin(), files.end(), [](const auto& f) { return in_data_dir(f.first); })) {
    throw core::UserError("Update-Paket unvollständig: die Daten (" + std::string(DATA_DIR) + ") fehlen.");
  }
  return files;
}

std::optional<UpdateInfo> Updater::check() {
  UpdateInfo info = parse_update_manifest(fetcher_.get(config_.endpoint, MAX_MANIFEST_BYTES), config_.platform);
  // An equal or older version gives no offer, so check() never proposes a downgrade.
  if (compare_versions(info.version, config_.current_version) <= 0) return std::nullopt;
  return info;
}

namespace {

// The steps of putting a staged bundle in place, undone in reverse order
// when one fails.
class Swap {
 public:
  // Undoing in the destructor covers every way out before commit(), including an exception from
  // put().
  ~Swap() {
    if (!done_) undo();
  }
  // Moves `target` (when it exists) aside to `aside`, then `stage` to
  // `target`.
  void put(const fs::path& stage, const fs::path& target, const fs::path& aside) {
    std::error_code ec;
    // Clears what an earlier run may have left, because a folder cannot be renamed onto one that
    // is not empty. If this fails, the rename below reports it.
    fs::remove_all(aside, ec);
    // symlink_status() does not follow links, so a dangling link at the target still counts as
    // existing and is moved aside.
    if (fs::exists(fs::symlink_status(target, ec))) {
      fs::rename(target, aside, ec);
      if (ec) throw core::UserError("Update konnte nicht installiert werden: " + target.string() + ": " + ec.message());
      // Recorded right after the first rename, so a failure of the second one still brings the old
      // file back.
      moved_.push_back({aside, target});
    }
    fs::rename(stage, target, ec);
    if (ec) throw core::UserError("Update konnte nicht installiert werden: " + target.string() + ": " + ec.message());
    placed_.push_back(target);
  }
  // Everything is in place: the old files go.
  void commit() {
    // Set before the deletion: from here on the new files stay, even if an old one cannot be
    // removed. A leftover is cleared by the next put() for that target.
    done_ = true;
    std::error_code ec;
    for (const auto& [aside, target] : moved_) fs::remove_all(aside, ec);
  }

 private:
  // New files go first to free the names for the old ones. Errors are ignored because this runs in
  // a destructor, often during another exception, where throwing would end the program.
  void undo() {
    std::error_code ec;
    for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) fs::remove_all(*it, ec);
    for (auto it = moved_.rbegin(); it != moved_.rend(); ++it) fs::rename(it->first, it->second, ec);
  }
  std::vector<std::pair<fs::path, fs::path>> moved_;  // aside, target
  std::vector<fs::path> placed_;
  bool done_ = false;
};

// Turns "share/kestravane" with ".update" into "share/.kestravane.update". Staying in the same
// folder lets put() work by rename instead of copying.
fs::path hidden_beside(const fs::path& target, std::string_view suffix) {
  return target.parent_path() / ("." + target.filename().string() + std::string(suffix));
}

}  // namespace

void Updater::install(const UpdateInfo& update) {
  // 1. Only an installed copy the user may change can update itself.
  const fs::path bin = config_.install_dir;
  const fs::path prefix = bin.parent_path();
  const fs::path data_dir = prefix / std::string(DATA_DIR);
  std::error_code ec;
  if (bin.filename() != "bin" || !fs::is_directory(data_dir, ec)) {
    throw core::UserError("Selbstinstallation nicht verfügbar: " + bin.string() +
                          " ist kein installiertes Kestravane (bin/ neben share/kestravane). Bitte das Update "
                          "über die Paketverwaltung oder eine neue Installation einspielen.");
  }
  // Renaming an entry needs write permission on the folder that holds it, hence bin/ itself and
  // share/, the parent of the data folder.
  for (const fs::path& folder : {bin, data_dir.parent_path()}) {
    if (::access(folder.c_str(), W_OK) != 0) {
      throw core::UserError("Selbstinstallation nicht verfügbar: Der Installationsordner " + folder.string() +
                            " ist nicht beschreibbar. Bitte das Update über die Paketverwaltung installieren.");
    }
  }
  std::string error;
  // Key and signature are parsed before the download, so an unusable one fails without fetching up
  // to 512 MiB.
  auto key = parse_minisign_public_key(config_.public_key, &error);
  if (!key) throw core::InternalError("Eingebauter Update-Schlüssel unbrauchbar: " + error);
  auto signature = parse_minisign_signature(update.signature, &error);
  if (!signature) throw core::UserError("Update-Signatur unbrauchbar: " + error);
  // 2. Download.
  const std::string package = fetcher_.get(update.url, MAX_PACKAGE_BYTES);
  // 3. Verify before anything is written.
  if (!minisign_verify(*key, *signature, package, &error)) {
    throw core::UserError("Update abgelehnt: Signaturprüfung fehlgeschlagen (" + error + ").");
  }
  // 4. Unpack in memory.
  const auto files = unpack_update_package(package);
  // 5. Stage: the data folder whole, every other file beside its target.
  const fs::path data_stage = hidden_beside(data_dir, ".update");
  std::vector<std::pair<fs::path, fs::path>> staged;  // stage, target
  // Errors are ignored so that cleaning up does not hide the failure that led here. Stages already
  // renamed or never written are simply not found.
  auto clean_stages = [&] {
    std::error_code ignored;
    fs::remove_all(data_stage, ignored);
    for (const auto& [stage, target] : staged) fs::remove(stage, ignored);
  };
  try {
    // Files left by an interrupted run would otherwise become part of the new data folder.
    fs::remove_all(data_stage);
    fs::create_directories(data_stage);
    for (const auto& [name, data] : files) {
      if (in_data_dir(name)) {
        // Cuts off "share/kestravane/", 17 characters, so the rest is relative to the stage
        // folder.
        const fs::path path = data_stage / name.substr(DATA_DIR.size() + 1);
        fs::create_directories(path.parent_path());
        core::atomic_write(path, data, 0644);
        continue;
      }
      const fs::path target = prefix / name;
      const fs::path stage = hidden_beside(target, ".update");
      fs::create_directories(target.parent_path());
      // Noted before the write, so clean_stages() also finds a stage whose writing failed.
      staged.emplace_back(stage, target);
      core::atomic_write(stage, data, is_program(name) ? 0755 : 0644);
    }
  } catch (const std::exception& e) {
    clean_stages();
    throw core::UserError("Update konnte nicht geschrieben werden: " + std::string(e.what()));
  }
  // Put in place: the data first, the programs that read it after.
  try {
    // Lives inside the try block so that its destructor has restored the old files before the
    // handler removes the stages. Renaming also leaves a running program its old file, which stays
    // valid for that process.
    Swap swap;
    swap.put(data_stage, data_dir, hidden_beside(data_dir, ".previous"));
    for (const auto& [stage, target] : staged) swap.put(stage, target, hidden_beside(target, ".previous"));
    swap.commit();
  } catch (...) {
    clean_stages();
    throw;
  }
}

}  // namespace kestravane::desktop
