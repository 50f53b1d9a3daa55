// The self-updater: manifest and versions, what a package may hold (the
// whole installed bundle and nothing else), and the install order (nothing
// written before the signature verified; nothing installed from a copy that
// is not installed or cannot be written; the old bundle or the new one,
// never a mix).
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <tuple>

#include "kestravane/core/crypto.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/files.h"
#include "src/lib/updater.h"
#include "tests/desktop/desktop_test_util.h"

namespace kestravane::desktop::testing {
namespace {

// Returns a stored package, signature or public key as raw bytes.
std::string fixture(const std::string& name) { return core::read_file(std::string(KV_FIXTURES_DIR) + "/desktop/" + name); }

// Serves bodies from memory by exact URL, so a test decides what the update server holds and can
// read afterwards what was requested.
class FakeFetcher final : public HttpFetcher {
 public:
  std::map<std::string, std::string> bodies;
  std::vector<std::string> asked;
  std::string get(const std::string& url, std::size_t max_bytes) override {
    // Recorded before the lookup, so a request that fails is listed too.
    asked.push_back(url);
    auto it = bodies.find(url);
    if (it == bodies.end()) throw core::ServiceError("Update-Server antwortet mit HTTP 404.");
    // Keeps the caller's size limit in force; a body of exactly max_bytes is still returned.
    if (it->second.size() > max_bytes) throw core::ServiceError("too large");
    return it->second;
  }
};

// One entry of a package made by the test: a file, a folder or a link.
struct Entry {
  std::string path;
  // The file's bytes, or the target when the entry is a symbolic link; unused for folders.
  std::string data;
  unsigned type = AE_IFREG;
};

// A gzip-compressed tar archive of the entries.
std::string make_package(const std::vector<Entry>& entries) {
  std::string out;
  std::unique_ptr<archive, int (*)(archive*)> writer(archive_write_new(), archive_write_free);
  // Writes plain ustar headers and adds pax records only for entries that need them.
  archive_write_set_format_pax_restricted(writer.get());
  archive_write_add_filter_gzip(writer.get());
  auto on_write = [](archive*, void* user, const void* buf, size_t n) -> la_ssize_t {
    // The lambda captures nothing, because libarchive takes a plain C function pointer; the output
    // string comes in through `user`. Returning n says that the whole block was taken.
    static_cast<std::string*>(user)->append(static_cast<const char*>(buf), n);
    return static_cast<la_ssize_t>(n);
  };
  archive_write_open(writer.get(), &out, nullptr, on_write, nullptr);
  for (const auto& e : entries) {
    std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname(entry.get(), e.path.c_str());
    archive_entry_set_filetype(entry.get(), e.type);
    archive_entry_set_perm(entry.get(), e.type == AE_IFDIR ? 0755 : 0644);
    if (e.type == AE_IFLNK) archive_entry_set_symlink(entry.get(), e.data.c_str());
    // The size stands in the header, so it must be set before the header is written. Links and
    // folders have no data and get 0.
    archive_entry_set_size(entry.get(), e.type == AE_IFREG ? static_cast<la_int64_t>(e.data.size()) : 0);
    archive_write_header(writer.get(), entry.get());
    if (e.type == AE_IFREG && !e.data.empty()) archive_write_data(writer.get(), e.data.data(), e.data.size());
  }
  // Closing writes the end of the tar archive and the rest of the gzip stream into `out`. Without
  // it, the returned string would be a cut-off archive.
  archive_write_close(writer.get());
  return out;
}

// A complete bundle of version `v`.
std::vector<Entry> bundle(const std::string& v) {
  // Every file's content ends in the version, so a tree that mixes two bundles differs from both.
  // The six entries are two programs, two data files, the desktop entry and one icon.
  return {{"bin/kestravane-desktop", "desktop " + v},
          {"bin/kestravane-backend", "backend " + v},
          {"share/kestravane/engine/places/cities.txt", "Köln " + v},
          {"share/kestravane/fonts/NotoSans-Regular.ttf", "font " + v},
          {"share/applications/de.kestravane.desktop.desktop", "[Desktop Entry] " + v},
          {"share/icons/hicolor/32x32/apps/de.kestravane.desktop.png", "icon " + v}};
}

// A minisign key pair made for the test run with Debian's minisign; signs
// the packages the tests make.
class SigningKey {
 public:
  // Runs minisign once to make the pair in a scratch folder. -W makes a secret key without a
  // password and standard input is /dev/null, so the run cannot stop at a prompt.
  SigningKey() {
    dir_ = make_scratch("minisign");
    const std::string cmd = "minisign -G -W -f -p '" + (dir_ / "k.pub").string() + "' -s '" +
                            (dir_ / "k.key").string() + "' </dev/null >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("minisign -G failed (run scripts/install-deps)");
    // The whole text of the key file, in the form UpdaterConfig::public_key is given.
    public_key = core::read_file(dir_ / "k.pub");
  }
  ~SigningKey() {
    std::error_code ec;
    // The error_code form does not throw on a file system error, which would end the program if it
    // left a destructor.
    fs::remove_all(dir_, ec);
  }
  // Goes through files because minisign signs files. The names are fixed, so each call overwrites
  // the package and signature of the call before; the signature's text is returned for the
  // manifest.
  std::string sign(const std::string& package) const {
    core::atomic_write(dir_ / "p.tar.gz", package);
    const std::string cmd = "minisign -S -s '" + (dir_ / "k.key").string() + "' -m '" + (dir_ / "p.tar.gz").string() +
                            "' -x '" + (dir_ / "p.minisig").string() + "' </dev/null >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("minisign -S failed");
    return core::read_file(dir_ / "p.minisig");
  }
  std::string public_key;

 private:
  fs::path dir_;
};

// One key pair for all tests, made at the first call, so minisign generates a key only once per
// run and packages signed in different tests match the same public key.
const SigningKey& signing_key() {
  static const SigningKey* key = new SigningKey();
  return *key;
}

// Offers a package only for the platform the test runs on, under the name update_platform() gives,
// so Updater::check() finds an entry wherever the tests are built.
std::string manifest(const std::string& version, const std::string& url, const std::string& signature) {
  core::Json m = {{"version", version},
                  {"notes", "Fehlerbehebungen"},
                  {"pub_date", "2026-12-01T10:00:00Z"},
                  {"platforms", {{update_platform(), {{"url", url}, {"signature", signature}}}}}};
  return m.dump();
}

TEST(UpdaterManifest, Reading) {
  auto info = parse_update_manifest(manifest("0.2.0", "https://x/p.tar.gz", "sig"), update_platform());
  EXPECT_EQ(info.version, "0.2.0");
  EXPECT_EQ(info.url, "https://x/p.tar.gz");
  EXPECT_EQ(info.notes, "Fehlerbehebungen");
  // In order: an array instead of an object, JSON that is cut off, no platforms, a version that is
  // a number, and a version that is a word.
  for (const std::string& bad :
       {std::string("[]"), std::string("{"), std::string(R"({"version": "0.2.0"})"),
        std::string(R"({"version": 2, "platforms": {}})"), manifest("zwei", "https://x", "s")}) {
    EXPECT_THROW(parse_update_manifest(bad, update_platform()), core::UserError) << bad;
  }
  // The manifest itself is well formed, but has no entry for the platform asked for.
  EXPECT_THROW(parse_update_manifest(manifest("0.2.0", "u", "s"), "windows-x86_64"), core::UserError);
}

// Parts compare as numbers, so 0.10.0 is above 0.9.9, and a missing part counts as 0. A leading
// "v" and build data after "+" change nothing, while a pre-release such as 1.0.0-rc1 is below
// 1.0.0.
TEST(UpdaterManifest, VersionOrder) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"0.2.0", "0.1.0", 1},  {"0.10.0", "0.9.9", 1}, {"0.1.0", "0.1.0", 0}, {"0.1", "0.1.0", 0},
      {"v1.0.0", "1.0.0", 0}, {"1.0.0-rc1", "1.0.0", -1}, {"1.0.0-rc2", "1.0.0-rc1", 1}, {"1.0.0+build5", "1.0.0", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(compare_versions(c.a, c.b), c.order) << c.a << " vs " << c.b;
  EXPECT_THROW(compare_versions("1.x", "1.0"), core::UserError);
}

TEST(UpdaterPackage, TheWholeBundleAndNothingElse) {
  auto files = unpack_update_package(make_package(bundle("0.2.0")));
  // Checked first because the lookups below use operator[], which would add an empty entry for a
  // missing path and hide the wrong count.
  ASSERT_EQ(files.size(), 6u);
  EXPECT_EQ(files["bin/kestravane-desktop"], "desktop 0.2.0");
  EXPECT_EQ(files["share/kestravane/engine/places/cities.txt"], "Köln 0.2.0");
  // Folder entries and "./" in front of the names are taken.
  auto dotted = bundle("0.2.0");
  for (auto& e : dotted) e.path = "./" + e.path;
  dotted.insert(dotted.begin(), {{"./", "", AE_IFDIR}, {"./bin/", "", AE_IFDIR}, {"share/kestravane", "", AE_IFDIR}});
  // Still six: folder entries are accepted but not returned as files.
  EXPECT_EQ(unpack_update_package(make_package(dotted)).size(), 6u);

  // Each case starts from the complete bundle, leaves out the paths in `dropped`, appends `extra`,
  // and expects `message` somewhere in the error.
  struct Case {
    const char* what;
    std::vector<Entry> extra;
    std::vector<std::string> dropped;
    const char* message;
  } cases[] = {
      {"the programs alone (the data would not match them)", {}, {"share/kestravane/engine/places/cities.txt", "share/kestravane/fonts/NotoSans-Regular.ttf"}, "die Daten (share/kestravane) fehlen"},
      {"without the backend", {}, {"bin/kestravane-backend"}, "bin/kestravane-backend fehlt"},
      {"a program of another name", {{"bin/sh", "x"}}, {}, "unerwarteten Eintrag: bin/sh"},
      {"a program at the top", {{"kestravane-desktop", "x"}}, {}, "unerwarteten Eintrag: kestravane-desktop"},
      {"a file beside the data", {{"share/other/x", "x"}}, {}, "unerwarteten Eintrag: share/other/x"},
      {"a path out of the data folder", {{"share/kestravane/../../bin/x", "x"}}, {}, "unerwarteten Eintrag"},
      {"an absolute path", {{"/share/kestravane/x", "x"}}, {}, "unerwarteten Eintrag"},
      {"an empty part", {{"share/kestravane//x", "x"}}, {}, "unerwarteten Eintrag"},
      {"a link in the data", {{"share/kestravane/passwd", "/etc/passwd", AE_IFLNK}}, {}, "unerwarteten Eintrag"},
      {"a folder out of the tree", {{"../up", "", AE_IFDIR}}, {}, "unerwarteten Eintrag"},
      {"another icon name", {{"share/icons/hicolor/32x32/apps/other.png", "x"}}, {}, "unerwarteten Eintrag"},
      {"a file twice", {{"bin/kestravane-desktop", "again"}}, {}, "zweimal"},
  };
  for (const auto& c : cases) {
    std::vector<Entry> entries;
    for (const auto& e : bundle("0.2.0")) {
      if (std::find(c.dropped.begin(), c.dropped.end(), e.path) == c.dropped.end()) entries.push_back(e);
    }
    // The extra entries come last, so a complete, valid bundle in front of them does not get the
    // package accepted.
    entries.insert(entries.end(), c.extra.begin(), c.extra.end());
    try {
      unpack_update_package(make_package(entries));
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const core::UserError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
  // Bytes that are no archive at all give the same error type as a bad entry, so callers handle
  // one kind.
  EXPECT_THROW(unpack_update_package("not an archive"), core::UserError);
}

// An installed copy below a prefix: bin/ with the programs beside
// share/kestravane, the desktop entry and an icon.
class UpdaterInstall : public ScratchTest {
 protected:
  // Installs version 0.1.0 below the prefix and offers a signed 0.2.0, so a test that changes
  // nothing sees an update that can be installed.
  void SetUp() override {
    // Must come first: the paths below are built from the base fixture's root_.
    ScratchTest::SetUp();
    prefix = root_ / "prefix";
    install_dir = prefix / "bin";
    for (const auto& e : bundle("0.1.0")) {
      fs::create_directories((prefix / e.path).parent_path());
      // rfind with position 0 tests for a prefix: files below bin/ become executable, all others
      // get 0644.
      core::atomic_write(prefix / e.path, e.data, e.path.rfind("bin/", 0) == 0 ? 0755 : 0644);
    }
    // Has no counterpart in 0.2.0. It would survive if the new data were copied over the old
    // folder instead of replacing it.
    core::atomic_write(prefix / "share/kestravane/engine/places/old-only.txt", "gone with 0.2.0", 0644);
    offer("0.2.0", make_package(bundle("0.2.0")));
  }
  // Signs the package and publishes it with its manifest. The manifest's URL is fixed, so a later
  // offer replaces the earlier one as the latest.
  void offer(const std::string& version, const std::string& package) {
    const std::string url = "https://updates.example/update-" + version + ".tar.gz";
    fetcher.bodies["https://updates.example/latest.json"] = manifest(version, url, signing_key().sign(package));
    fetcher.bodies[url] = package;
  }
  UpdaterConfig config() const {
    UpdaterConfig c;
    c.endpoint = "https://updates.example/latest.json";
    c.public_key = signing_key().public_key;
    // Below the offered 0.2.0, so check() reports an update unless a test changes this.
    c.current_version = "0.1.0";
    c.install_dir = install_dir;
    return c;
  }
  // Every file below the prefix with its bytes.
  std::map<std::string, std::string> tree() const {
    // Keys are relative to the prefix, so the result compares directly with the paths of bundle().
    // Folders are left out; a test that cares about a leftover empty folder must look for it
    // separately.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(prefix)) {
      if (e.is_regular_file()) files[fs::relative(e.path(), prefix).string()] = core::read_file(e.path());
    }
    return files;
  }
  fs::path prefix;
  fs::path install_dir;
  FakeFetcher fetcher;
};

TEST_F(UpdaterInstall, ReplacesTheWholeBundle) {
  Updater updater(config(), fetcher);
  auto update = updater.check();
  ASSERT_TRUE(update);
  EXPECT_EQ(update->version, "0.2.0");
  updater.install(*update);
  std::map<std::string, std::string> expected;
  // Built from the new bundle alone, so the comparison fails on a missing file, on a file with old
  // content and on a file left behind.
  for (const auto& e : bundle("0.2.0")) expected[e.path] = e.data;
  // The old data folder is gone with its files, no stage is left.
  EXPECT_EQ(tree(), expected);
  // make_package() stores every file with 0644, so the executable bit comes from the installer and
  // not from the archive.
  EXPECT_EQ(core::file_mode(install_dir / "kestravane-desktop"), 0755u);
  EXPECT_EQ(core::file_mode(prefix / "share/kestravane/engine/places/cities.txt"), 0644u);
  // tree() sees files only, so an empty hidden folder left by the install would show up only here.
  std::vector<std::string> hidden;
  for (const auto& e : fs::recursive_directory_iterator(prefix)) {
    if (e.path().filename().string().front() == '.') hidden.push_back(e.path().string());
  }
  EXPECT_EQ(hidden, std::vector<std::string>{});
}

// The server offers 0.2.0. The same version is no update, and neither is an older one: a program
// at 0.3.0 is not taken back.
TEST_F(UpdaterInstall, NoNewerVersionNoUpdate) {
  auto c = config();
  c.current_version = "0.2.0";
  EXPECT_FALSE(Updater(c, fetcher).check());
  c.current_version = "0.3.0";
  EXPECT_FALSE(Updater(c, fetcher).check());
}

TEST_F(UpdaterInstall, ABadSignatureWritesNothing) {
  const auto before = tree();
  Updater updater(config(), fetcher);
  auto update = updater.check();
  ASSERT_TRUE(update);
  // A copy, because the loop overwrites the served body and each case needs the original bytes
  // again.
  const std::string package = fetcher.bodies[update->url];
  // Each case breaks one link between package, signature and key; in the last one the package and
  // its signature still belong together and only the trusted key differs.
  struct Case {
    const char* what;
    std::string package;
    std::string signature;
    std::string key;
  } cases[] = {
      {"altered package", package + "x", update->signature, signing_key().public_key},
      {"signature of another file", package, fixture("payload.bin.minisig"), signing_key().public_key},
      {"package signed with a key the program does not trust", package, update->signature, fixture("test-key-b.pub")},
  };
  for (const auto& c : cases) {
    fetcher.bodies[update->url] = c.package;
    auto cfg = config();
    cfg.public_key = c.key;
    // check() ran once with valid data. Its result is copied and only the signature exchanged, so
    // install() gets past everything but the verification.
    UpdateInfo info = *update;
    info.signature = c.signature;
    try {
      Updater(cfg, fetcher).install(info);
      ADD_FAILURE() << c.what << ": installed";
    } catch (const core::UserError& e) {
      EXPECT_NE(std::string(e.what()).find("Signaturprüfung fehlgeschlagen"), std::string::npos) << e.what();
    }
    // Compares the bytes of every file, so even a single replaced file would be noticed.
    EXPECT_EQ(tree(), before) << c.what;
  }
}

TEST_F(UpdaterInstall, ASignedPackageOutsideTheBundleIsRefused) {
  // Packages of the earlier form (the programs alone; with a foreign entry),
  // signed by a trusted key, and a complete bundle with one foreign file.
  auto foreign = bundle("0.2.0");
  // Begins like a data path but leads out: two of the ".." steps return to the prefix and the
  // third goes above it, to etc/ beside the prefix folder.
  foreign.push_back({"share/kestravane/../../../etc/cron.d/x", "* * * * * root true"});
  const auto before = tree();
  for (const auto& [package, signature, key] :
       {std::tuple{fixture("update-0.2.0.tar.gz"), fixture("update-0.2.0.tar.gz.minisig"), fixture("test-key-a.pub")},
        std::tuple{fixture("update-extra-entry.tar.gz"), fixture("update-extra-entry.tar.gz.minisig"),
                   fixture("test-key-a.pub")},
        std::tuple{make_package(foreign), signing_key().sign(make_package(foreign)), signing_key().public_key}}) {
    fetcher.bodies["https://updates.example/p.tar.gz"] = package;
    fetcher.bodies["https://updates.example/latest.json"] = manifest("0.2.0", "https://updates.example/p.tar.gz", signature);
    auto c = config();
    // Replaces the key from config(). With the wrong key the stored packages would already fail at
    // the signature, and their contents would not be the reason for the refusal.
    c.public_key = key;
    Updater updater(c, fetcher);
    auto update = updater.check();
    // The manifest is in order, so the update is offered; the refusal has to come from install().
    ASSERT_TRUE(update);
    EXPECT_THROW(updater.install(*update), core::UserError);
    EXPECT_EQ(tree(), before);
  }
}

TEST_F(UpdaterInstall, AFileThatCannotBeWrittenLeavesTheOldBundle) {
  // The desktop entry's folder is a file here: its new entry cannot be
  // written, and neither the data nor the programs change; no stage is left.
  fs::remove_all(prefix / "share/applications");
  core::atomic_write(prefix / "share/applications", "not a folder", 0644);
  // Taken after the folder was turned into a file, so that file is part of the state that must
  // survive.
  const auto before = tree();
  Updater updater(config(), fetcher);
  auto update = updater.check();
  ASSERT_TRUE(update);
  try {
    updater.install(*update);
    ADD_FAILURE() << "installed";
  } catch (const core::UserError& e) {
    // Position 0 means the message must begin with this text; the cause may follow it.
    EXPECT_EQ(std::string(e.what()).rfind("Update konnte nicht geschrieben werden", 0), 0u) << e.what();
  }
  EXPECT_EQ(tree(), before);
  // Asked for by name because tree() would not show an empty stage folder.
  EXPECT_FALSE(fs::exists(prefix / "share/.kestravane.update"));
}

TEST_F(UpdaterInstall, OnlyAnInstalledCopyThatCanBeWrittenUpdatesItself) {
  struct Case {
    const char* what;
    // Builds the layout below the scratch root and returns the folder that is passed as
    // install_dir.
    std::function<fs::path(const fs::path&)> arrange;  // -> the programs' folder
  } cases[] = {
      {"a folder that does not exist", [](const fs::path& root) { return root / "not-there" / "bin"; }},
      {"programs without share/kestravane beside them (a build tree)",
       [](const fs::path& root) {
         // Only bin/ is made, so the sibling share/kestravane is absent.
         fs::create_directories(root / "build" / "bin");
         return root / "build" / "bin";
       }},
      {"programs in a folder not named bin",
       [](const fs::path& root) {
         // Here the data folder exists, so the name "programs" is the only thing that sets this
         // layout apart from an installed one.
         fs::create_directories(root / "flat" / "share" / "kestravane");
         fs::create_directories(root / "flat" / "programs");
         return root / "flat" / "programs";
       }},
  };
  for (const auto& c : cases) {
    // All cases share the fixture's fetcher; requests of the case before would otherwise stay in
    // the list.
    fetcher.asked.clear();
    auto cfg = config();
    cfg.install_dir = c.arrange(root_);
    Updater updater(cfg, fetcher);
    auto update = updater.check();
    // Looking for an update works even where installing does not; only install() refuses.
    ASSERT_TRUE(update);
    try {
      updater.install(*update);
      ADD_FAILURE() << c.what << ": installed";
    } catch (const core::UserError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Selbstinstallation nicht verfügbar", 0), 0u) << e.what();
    }
    // Reported before any download.
    EXPECT_EQ(fetcher.asked, std::vector<std::string>{"https://updates.example/latest.json"}) << c.what;
  }
}

// Runs the real fetcher over HTTP against a server on this machine. The constructor's argument
// decides whether plain http is accepted.
TEST(CurlFetcher, LoopbackServer) {
  ScriptedServer server;
  server.set_answer("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello");
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/latest.json";
  EXPECT_EQ(CurlFetcher(true).get(url, 100), "hello");
  // The body has 5 bytes and the limit is 3: the caller gets an error, not the first 3 bytes.
  EXPECT_THROW(CurlFetcher(true).get(url, 3), core::ServiceError) << "larger than allowed";
  EXPECT_THROW(CurlFetcher(false).get(url, 100), core::ServiceError) << "plain http is refused";
  server.set_answer("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
  // An HTTP error status throws; the empty body is not handed back as a result.
  EXPECT_THROW(CurlFetcher(true).get(url, 100), core::ServiceError);
}

}  // namespace
}  // namespace kestravane::desktop::testing
