// Test support for the data-bundle suites: a scratch data directory with a
// manual clock, real gzip-compressed tar archives written with libarchive,
// a publisher key pair of the test's own with signatures made by OpenSSL,
// and a bundle host on 127.0.0.1 (cpp-httplib).
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kestravane/core/clock.h"
#include "kestravane/core/crypto.h"
#include "kestravane/core/env.h"
#include "kestravane/core/files.h"
#include "kestravane/core/unicode.h"
#include "kestravane/updates/bundle_store.h"

namespace kestravane::updates::testing {

namespace fs = std::filesystem;

// The constructor is not explicit and has defaults, so archives can be written as nested brace
// lists. content is used for regular files only, link for symlinks and hardlinks only.
struct Member {
  enum Kind { file, dir, symlink, hardlink, fifo };
  Member(std::string name_, std::string content_ = "", Kind kind_ = file, std::string link_ = "")
      : name(std::move(name_)), content(std::move(content_)), kind(kind_), link(std::move(link_)) {}
  std::string name;
  std::string content;
  Kind kind;
  std::string link;  // target of a symlink or hardlink
};

// The version is pasted in without escaping, so it must not contain quotes or backslashes if the
// result is to be valid JSON.
inline std::string manifest_json(const std::string& version) {
  return R"({"id": "kestravane-data", "version": ")" + version + R"(", "created_at": 1700000000.0})";
}

// A gzip-compressed tar archive with exactly these members, in this order.
inline void write_tar_gz(const fs::path& path, const std::vector<Member>& members) {
  // The function returns void because the ASSERT macros leave it with a plain return. A failed one
  // ends this function only, not the test that called it.
  archive* a = archive_write_new();
  archive_write_add_filter_gzip(a);
  archive_write_set_format_pax_restricted(a);
  ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
  for (const Member& m : members) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, m.name.c_str());
    archive_entry_set_mtime(e, 1700000000, 0);
    switch (m.kind) {
      case Member::file:
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 06755);  // set-id bits that must not survive
        // The size goes into the tar header, so it must be set before the header is written; the
        // data that follows is limited to it.
        archive_entry_set_size(e, static_cast<la_int64_t>(m.content.size()));
        break;
      case Member::dir:
        archive_entry_set_filetype(e, AE_IFDIR);
        archive_entry_set_perm(e, 0777);
        break;
      case Member::symlink:
        archive_entry_set_filetype(e, AE_IFLNK);
        archive_entry_set_symlink(e, m.link.c_str());
        archive_entry_set_perm(e, 0777);
        break;
      case Member::hardlink:
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_hardlink(e, m.link.c_str());
        archive_entry_set_perm(e, 0644);
        break;
      case Member::fifo:
        archive_entry_set_filetype(e, AE_IFIFO);
        archive_entry_set_perm(e, 0644);
        break;
    }
    ASSERT_EQ(archive_write_header(a, e), ARCHIVE_OK) << m.name;
    // Only a regular file with content has a body. The other kinds consist of their header alone,
    // with the link target stored there.
    if (m.kind == Member::file && !m.content.empty())
      archive_write_data(a, m.content.data(), m.content.size());
    archive_entry_free(e);
  }
  // Closing writes the end of the archive and flushes the compressor, so the file is complete only
  // after this call.
  archive_write_close(a);
  archive_write_free(a);
}

// A bundle of one version with a lawyer pattern file.
inline std::vector<Member> bundle_members(const std::string& version, const std::string& patterns_json =
    R"([{"abbreviation": "Kanzlei-Kz.", "description": "Kanzleikennzeichen", "value_regex": "\\d{4,6}"}])") {
  // Only "patterns" has a directory entry of its own. The folders above the template are implied
  // by its path, so whoever unpacks this has to create them.
  return {{"manifest.json", manifest_json(version)},
          {"patterns", "", Member::dir},
          {"patterns/lawyer.json", patterns_json},
          {"templates/lawyer/de/mahnung.md", "+++\nlabel = \"Mahnung\"\n+++\nSehr geehrte Damen und Herren,\n"}};
}

// Each test gets its own directory, clock and key pair, and the previous clock and environment
// come back afterwards. The clock is kept as a ManualClock pointer, so a test can reach the same
// object the code under test reads.
class BundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer and not a
    // temporary's c_str().
    std::string tmpl = (fs::temp_directory_path() / "kv-bundles-XXXXXX").string();
    root_ = ::mkdtemp(tmpl.data());
    // Both the configuration directory and HOME point into the scratch root. Neither is created
    // here; only "work" is.
    std::map<std::string, std::string> env = {{"KESTRAVANE_CONFIG_DIR", (root_ / "data").string()},
                                              {"HOME", (root_ / "home").string()}};
    previous_env_ = core::set_environment(std::make_shared<core::MapEnvironment>(env));
    clock_ = std::make_shared<core::ManualClock>(1'750'000'000.0);
    previous_clock_ = core::set_clock(clock_);
    keys_ = core::ed25519_generate();
    fs::create_directories(root_ / "work");
  }
  void TearDown() override {
    core::set_clock(previous_clock_);
    core::set_environment(previous_env_);
    std::error_code ec;
    // The overload with an error code does not throw on a file system error, so a failed cleanup
    // does not turn into a test failure.
    fs::remove_all(root_, ec);
  }

  std::string public_key() const { return core::b64encode(keys_.public_key); }
  // Writes the archive and its signature (Base64 with a trailing line feed,
  // as a publisher's file usually ends) into the work folder.
  fs::path make_bundle(const std::vector<Member>& members, const std::string& name = "bundle.tar.gz") {
    const fs::path archive = root_ / "work" / name;
    write_tar_gz(archive, members);
    // The signature covers the bytes of the finished compressed file, read back from disk, so it
    // can only be made after the archive is written. A test that changes the archive later has a
    // signature that no longer fits.
    core::atomic_write(sig_of(archive), core::b64encode(core::ed25519_sign(keys_.private_key, core::read_file(archive))) + "\n",
                       core::MODE_PLAIN);
    return archive;
  }
  // Appends to the full name: bundle.tar.gz becomes bundle.tar.gz.sig. Replacing the extension
  // would lose the .gz.
  static fs::path sig_of(const fs::path& archive) { return archive.string() + ".sig"; }

  // The reasons of rejected.log, without the time stamps.
  std::vector<std::string> log_reasons() const {
    std::vector<std::string> out;
    auto text = core::read_file_if_exists(bundles_dir() / REJECT_LOG_FILE);
    if (!text) return out;
    // The first 21 characters are cut as the time stamp. A line of 21 characters or fewer is
    // returned whole, so it shows up in a comparison instead of becoming empty. A missing log
    // gives an empty list.
    for (const std::string& line : core::splitlines(*text)) out.push_back(line.size() > 21 ? line.substr(21) : line);
    return out;
  }

  fs::path root_;
  core::Ed25519KeyPair keys_;
  std::shared_ptr<core::ManualClock> clock_;
  std::shared_ptr<const core::Clock> previous_clock_;
  std::shared_ptr<const core::Environment> previous_env_;
};

// A bundle host on 127.0.0.1: GET answers from a table of paths; every
// request path is recorded.
class BundleHost {
 public:
  struct Reply {
    Reply(int status_ = 200, std::string body_ = "", std::string location_ = "")
        : status(status_), body(std::move(body_)), location(std::move(location_)) {}
    int status;
    std::string body;
    std::string location;
  };

  // The port is bound before the thread starts, so port_ is set and url() is valid once the
  // constructor returns. The loop then waits until the server runs, so that neither a first
  // request nor stop() in the destructor comes too early.
  BundleHost() {
    server_.Get(R"(.*)", [this](const httplib::Request& req, httplib::Response& res) {
      // The handler runs on the server's threads while the test calls serve() and paths(), so the
      // lock covers both the table and the list. The path is recorded before the lookup, which
      // means requests answered with 404 are listed too.
      std::lock_guard lock(mu_);
      paths_.push_back(req.path);
      auto it = replies_.find(req.path);
      if (it == replies_.end()) {
        res.status = 404;
        return;
      }
      res.status = it->second.status;
      if (!it->second.location.empty()) res.set_header("Location", it->second.location);
      res.set_content(it->second.body, "application/octet-stream");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~BundleHost() {
    // stop() makes the listening call return, and only then can join() finish. Destroying a thread
    // that is still joinable would end the process.
    server_.stop();
    thread_.join();
  }

  std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // A second call for the same path replaces the reply, so a test can change the host's answer
  // between two requests.
  void serve(const std::string& path, Reply reply) {
    std::lock_guard lock(mu_);
    replies_[path] = std::move(reply);
  }
  // latest.json naming the version, /bundle.tar.gz and /bundle.tar.gz.sig from the files.
  void publish(const std::string& version, const fs::path& archive) {
    // serve() takes the lock itself on each call. Holding mu_ here as well would deadlock, since
    // std::mutex is not recursive.
    serve("/latest.json", {200,
                           R"({"version": ")" + version + R"(", "bundle_url": ")" + url("/bundle.tar.gz") +
                               R"(", "signature_url": ")" + url("/bundle.tar.gz.sig") + R"("})"});
    serve("/bundle.tar.gz", {200, core::read_file(archive)});
    // The signature file must already lie beside the archive, as make_bundle leaves it.
    serve("/bundle.tar.gz.sig", {200, core::read_file(archive.string() + ".sig")});
  }
  // Returns a copy made under the lock, so the caller can read it while further requests arrive.
  std::vector<std::string> paths() const {
    std::lock_guard lock(mu_);
    return paths_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  // Mutable so that the const method paths() can lock it.
  mutable std::mutex mu_;
  std::map<std::string, Reply> replies_;
  std::vector<std::string> paths_;
};

}  // namespace kestravane::updates::testing
