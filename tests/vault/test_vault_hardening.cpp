// The vault against its own crashes and a damaged disk: a missing vault
// file never becomes a new empty vault, failed saves keep every backup
// generation, damaged backups are found and never kept as generations, and
// temporary files of interrupted writes are removed (by exact name only).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include "kestravane/core/crypto.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/files.h"
#include "kestravane/vault/stale_files.h"
#include "kestravane/vault/vault.h"
#include "vault_test_util.h"

namespace kv = kestravane::vault;
using kestravane::core::Json;
using namespace kvtest;

namespace {

const std::string HARDENING_PW = "richtig-Passwort-123";

std::string hardening_error(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const kv::VaultError& e) {
    return e.what();
  }
  return "<no VaultError>";
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    out[e.path().filename().string()] = fs::is_regular_file(e.symlink_status()) ? read_bytes(e.path()) : "<other>";
  return out;
}

class VaultHardening : public ::testing::Test {
 protected:
  ClockScope clock;
  TempDir dir;
  fs::path path() const { return dir / "vault.enc"; }
  kv::VaultPaths paths() const { return kv::VaultPaths(path()); }
  // A vault with three backups: summaries "1" (.bak.3) to "4" (vault file).
  void four_saves() {
    kv::Vault v(path(), HARDENING_PW, fast_options());
    for (int i = 1; i <= 4; ++i) v.save_case_summary("Fall", std::to_string(i));
  }
  std::string summary_of(const fs::path& file) const {
    return decrypt_with_stored_key(paths(), file, HARDENING_PW)["Fall"]["summary"]["text"].get<std::string>();
  }
};

// ---- a missing vault file --------------------------------------------------

TEST_F(VaultHardening, MissingVaultFileBesideSaltOrBackupsIsRefusedAndNothingChanges) {
  const std::string v = path().string();
  const std::string bak1 = paths().backup(1).string();
  struct Case {
    const char* name;
    bool keep_salt;
    int keep_backups;  // generations kept, newest first
    std::string password;
    std::string message;
  } cases[] = {
      {"backups, the password opens the newest", true, 3, HARDENING_PW,
       "Die Vault-Datei " + v + " fehlt. Es wird kein neuer, leerer Vault angelegt, denn es gibt Sicherungen "
       "(vault.enc.bak.1, vault.enc.bak.2, vault.enc.bak.3). Die neueste, die sich mit diesem Passwort oeffnen "
       "laesst, ist " + bak1 + ". Zum Wiederherstellen " + bak1 + " nach " + v + " kopieren und erneut entsperren."},
      {"backups, a mistyped password", true, 3, "vertippt",
       "Die Vault-Datei " + v + " fehlt. Es wird kein neuer, leerer Vault angelegt, denn es gibt Sicherungen "
       "(vault.enc.bak.1, vault.enc.bak.2, vault.enc.bak.3), die sich aber mit diesem Passwort nicht oeffnen lassen. "
       "Bitte das Passwort pruefen. Zum Wiederherstellen die neueste Sicherung (vault.enc.bak.1 ist die neueste) nach " +
           v + " kopieren und erneut entsperren."},
      {"backups without salt file", false, 1, HARDENING_PW,
       "Die Vault-Datei " + v + " fehlt. Es wird kein neuer, leerer Vault angelegt, denn es gibt Sicherungen "
       "(vault.enc.bak.1). Auch die Schluesseldatei " + paths().salt.string() + " fehlt; ohne sie laesst sich keine "
       "Sicherung oeffnen. Zum Wiederherstellen die Schluesseldatei aus einer Datensicherung zurueckholen, die neueste "
       "Sicherung nach " + v + " kopieren und erneut entsperren."},
      {"salt file only", true, 0, "beliebig",
       "Die Vault-Datei " + v + " fehlt. Es wird kein neuer, leerer Vault angelegt, denn ihre Schluesseldatei " +
           paths().salt.string() + " ist noch vorhanden. Zum Wiederherstellen die Vault-Datei aus einer "
           "Datensicherung nach " + v + " kopieren und erneut entsperren. Wer bewusst neu beginnen will, setzt "
           "Kestravane in den Einstellungen zurueck."},
  };
  for (const Case& c : cases) {
    TempDir d;
    const fs::path p = d / "vault.enc";
    {
      kv::Vault vault(p, HARDENING_PW, fast_options());
      for (int i = 1; i <= 4; ++i) vault.save_case_summary("Fall", std::to_string(i));
    }
    const kv::VaultPaths vp(p);
    fs::remove(p);
    if (!c.keep_salt) fs::remove(vp.salt);
    for (int gen = c.keep_backups + 1; gen <= 3; ++gen) fs::remove(vp.backup(gen));
    const auto before = snapshot(d.path);
    const std::string message = hardening_error([&] { kv::Vault(p, c.password, fast_options()); });
    // The texts above name the fixture's folder; this case runs in its own.
    std::string expected = c.message;
    const std::string from = dir.path.string();
    for (std::size_t at; (at = expected.find(from)) != std::string::npos;) expected.replace(at, from.size(), d.path.string());
    EXPECT_EQ(message, expected) << c.name;
    EXPECT_EQ(snapshot(d.path), before) << c.name;  // nothing created, nothing rotated
  }
}

TEST_F(VaultHardening, NothingOfAVaultThereCreatesANewOneAndALeftoverPendingKeyDoesNotCount) {
  // A creation killed before its vault file existed leaves the pending key
  // alone: that is no vault yet.
  kestravane::core::atomic_write(paths().pending, R"({"salt": "00112233445566778899aabbccddeeff", "iterations": 1000})");
  {
    kv::Vault v(path(), HARDENING_PW, fast_options());
    v.save_case_summary("Fall", "neu");
  }
  EXPECT_FALSE(fs::exists(paths().pending));
  EXPECT_EQ(summary_of(path()), "neu");
}

TEST_F(VaultHardening, CreationInterruptedAfterTheVaultFileIsFinishedAtTheNextOpen) {
  // The vault file exists under the pending key; salt file and record were
  // not written yet.
  { kv::Vault v(path(), HARDENING_PW, fast_options()); }
  const std::string salt = read_bytes(paths().salt);
  write_bytes(paths().pending, R"({"salt": ")" + kestravane::core::hex_encode(salt) + R"(", "iterations": 1000})");
  fs::remove(paths().salt);
  fs::remove(paths().meta);
  EXPECT_EQ(hardening_error([&] { kv::Vault(path(), "falsch", fast_options()); }),
            "Falsches Passwort oder beschaedigte Vault-Datei.");
  EXPECT_FALSE(fs::exists(paths().salt));
  { kv::Vault v(path(), HARDENING_PW, fast_options()); }
  EXPECT_EQ(read_bytes(paths().salt), salt);
  EXPECT_FALSE(fs::exists(paths().pending));
  EXPECT_NO_THROW(decrypt_with_stored_key(paths(), path(), HARDENING_PW));

  // Without salt file and pending key nothing can open the file: said so.
  fs::remove(paths().salt);
  EXPECT_EQ(hardening_error([&] { kv::Vault(path(), HARDENING_PW, fast_options()); }),
            "Die Schluesseldatei " + paths().salt.string() + " fehlt; ohne sie laesst sich " + path().string() +
                " mit keinem Passwort oeffnen. Bitte die Schluesseldatei aus einer Datensicherung wiederherstellen "
                "und erneut entsperren.");
  EXPECT_FALSE(fs::exists(paths().salt));
}

// ---- failed saves ------------------------------------------------------------

// Three saves that fail after the file was written, one way each; every
// backup generation and the vault file stay byte for byte, and memory goes
// back to the file.
TEST_F(VaultHardening, FailedSavesKeepEveryBackupGeneration) {
  struct Failure {
    const char* name;
    std::function<void()> raise;
  } failures[] = {
      {"disk full at the rename", [] { throw kestravane::core::DiskFullError("kein Platz"); }},
      {"I/O error at the rename", [] { throw kestravane::core::FileError("Eingabe-/Ausgabefehler"); }},
  };
  for (const Failure& f : failures) {
    TempDir d;
    auto o = fast_options();
    bool fail = false;
    o.rename = [&](const fs::path& from, const fs::path& to) {
      if (fail && to.filename() == "vault.enc") f.raise();
      fs::rename(from, to);
    };
    kv::Vault v(d / "vault.enc", HARDENING_PW, o);
    for (int i = 1; i <= 4; ++i) v.save_case_summary("Fall", std::to_string(i));
    const auto before = snapshot(d.path);
    fail = true;
    for (int i = 0; i < 3; ++i) EXPECT_ANY_THROW(v.save_case_summary("Fall", "neu " + std::to_string(i))) << f.name;
    fail = false;
    EXPECT_EQ(snapshot(d.path), before) << f.name;
    EXPECT_EQ(v.load_case_meta("Fall")["summary"]["text"], "4") << f.name;
  }
}

// The file-size limit (RLIMIT_FSIZE) makes the write itself fail with
// EFBIG: the save reports a full disk and changes nothing on disk. Run in a
// child process, whose limit does not bind the test.
TEST_F(VaultHardening, FileSizeLimitFailsTheSaveAsDiskFullAndKeepsTheBackups) {
  four_saves();
  const auto before = snapshot(dir.path);
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 0;
    try {
      kv::Vault v(path(), HARDENING_PW, fast_options());
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit small{static_cast<rlim_t>(fs::file_size(path()) + 64), static_cast<rlim_t>(fs::file_size(path()) + 64)};
      ::setrlimit(RLIMIT_FSIZE, &small);
      for (int i = 0; i < 3; ++i) {
        try {
          v.save_case_summary("Fall", std::string(4096, 'x'));
          code = 2;  // the save was not stopped
        } catch (const kestravane::core::DiskFullError&) {
        }
      }
      if (v.load_case_meta("Fall")["summary"]["text"] != "4") code = 3;
    } catch (...) {
      code = 4;
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(snapshot(dir.path), before);
}

// ---- damaged backups --------------------------------------------------------

TEST_F(VaultHardening, DamagedBackupIsReportedAtOpenAndDroppedAtTheNextSave) {
  four_saves();  // .bak.1 "3", .bak.2 "2", .bak.3 "1"
  std::string token = read_bytes(paths().backup(2));
  token[token.size() / 2] = token[token.size() / 2] == 'A' ? 'B' : 'A';
  write_bytes(paths().backup(2), token);

  kv::Vault v(path(), HARDENING_PW, fast_options());
  EXPECT_EQ(v.damaged_backups(), std::vector<int>{2});
  EXPECT_EQ(read_bytes(paths().backup(2)), token);  // reported, not touched at the open
  v.save_case_summary("Fall", "5");
  // The damaged generation is gone; the intact ones moved up behind the
  // previous file, none pushed out by the damaged one.
  EXPECT_EQ(summary_of(paths().backup(1)), "4");
  EXPECT_EQ(summary_of(paths().backup(2)), "3");
  EXPECT_EQ(summary_of(paths().backup(3)), "1");
  EXPECT_EQ(summary_of(path()), "5");
}

TEST_F(VaultHardening, DamagedVaultFileNeverBecomesABackup) {
  four_saves();
  kv::Vault v(path(), HARDENING_PW, fast_options());
  const std::map<int, std::string> backups = {{1, read_bytes(paths().backup(1))},
                                              {2, read_bytes(paths().backup(2))},
                                              {3, read_bytes(paths().backup(3))}};
  write_bytes(path(), "beschaedigt");  // the file changed on disk after the open
  v.save_case_summary("Fall", "5");
  EXPECT_EQ(summary_of(path()), "5");
  for (const auto& [gen, bytes] : backups) EXPECT_EQ(read_bytes(paths().backup(gen)), bytes) << gen;
}

TEST_F(VaultHardening, RotationFillsGapsInTheGenerations) {
  four_saves();
  fs::remove(paths().backup(1));  // a rotation interrupted between two renames
  kv::Vault v(path(), HARDENING_PW, fast_options());
  v.save_case_summary("Fall", "5");
  EXPECT_EQ(summary_of(paths().backup(1)), "4");
  EXPECT_EQ(summary_of(paths().backup(2)), "2");
  EXPECT_EQ(summary_of(paths().backup(3)), "1");
}

// ---- temporary files of interrupted writes -----------------------------------

TEST_F(VaultHardening, OpeningRemovesExactlyTheVaultsTemporaryNames) {
  four_saves();
  const std::string hex = "0123456789abcdef";
  struct Name {
    std::string name;
    bool removed;
  } names[] = {
      {"vault.enc." + hex + ".tmp", true},
      {"vault.enc.bak.1." + hex + ".tmp", true},
      {"vault.enc.bak.3." + hex + ".tmp", true},
      {"vault.salt." + hex + ".tmp", true},
      {"vault.salt.meta." + hex + ".tmp", true},
      {"vault.salt.pending." + hex + ".tmp", true},
      {"vault.enc.0123456789ABCDEF.tmp", false},  // not what the writer makes
      {"vault.enc.0123456789abcde.tmp", false},
      {"vault.enc.bak.4." + hex + ".tmp", false},
      {"vault.enc." + hex + ".tmp.bak", false},
      {"anderer.enc." + hex + ".tmp", false},
      {".vault.enc.tmp-0123456789ab", false},
      {"vault.enc.tmp", false},
      {"notizen.txt", false},
  };
  for (const Name& n : names) write_bytes(dir / n.name, "x");
  // A link of a matching name is removed itself, never its target.
  write_bytes(dir / "ziel.txt", "bleibt");
  fs::create_symlink(dir / "ziel.txt", dir / ("vault.enc.bak.2." + hex + ".tmp"));

  { kv::Vault v(path(), HARDENING_PW, fast_options()); }
  for (const Name& n : names) EXPECT_EQ(fs::exists(dir / n.name), !n.removed) << n.name;
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / ("vault.enc.bak.2." + hex + ".tmp"))));
  EXPECT_EQ(read_bytes(dir / "ziel.txt"), "bleibt");
}

TEST_F(VaultHardening, DeletingACaseRemovesLeftoversThatStillHoldIt) {
  kv::Vault v(path(), HARDENING_PW, fast_options());
  v.save_case_summary("Mandant-A", "Anna Berger, geboren 1970");
  v.save_case_summary("Mandant-B", "bleibt");
  // What a save killed between the link and the rename leaves behind: the
  // previous file under a backup's temporary name.
  const fs::path leftover = dir / "vault.enc.bak.1.00000000deadbeef.tmp";
  fs::copy_file(path(), leftover);

  const kv::DeleteCaseResult r = v.delete_case("Mandant-A");
  EXPECT_TRUE(r.existed);
  EXPECT_TRUE(r.purge_ok);
  EXPECT_EQ(r.stale_files_removed, std::vector<std::string>{"vault.enc.bak.1.00000000deadbeef.tmp"});
  EXPECT_TRUE(r.stale_files_left.empty());
  // No file of the folder decrypts to a store that holds the case.
  for (const auto& e : fs::directory_iterator(dir.path)) {
    try {
      const Json store = decrypt_with_stored_key(paths(), e.path(), HARDENING_PW);
      EXPECT_FALSE(store.contains("Mandant-A")) << e.path();
    } catch (const std::exception&) {
      // salt, record: no vault token
    }
  }
}

TEST(VaultStaleFiles, AWriteInFlightIsNotSwept) {
  TempDir d;
  const kv::VaultPaths p(d / "vault.enc");
  const fs::path tmp = p.temp_for(p.vault);
  write_bytes(tmp, "x");
  {
    kv::LiveTemporary live;
    live.add(tmp);
    const kv::StaleSweep sweep = kv::remove_stale_files(p.vault);
    EXPECT_TRUE(sweep.removed.empty());
    EXPECT_TRUE(fs::exists(tmp));
  }
  const kv::StaleSweep sweep = kv::remove_stale_files(p.vault);
  EXPECT_EQ(sweep.removed, std::vector<fs::path>{tmp});
  EXPECT_FALSE(fs::exists(tmp));
}

TEST(VaultStaleFiles, TemporaryNamesFollowTheWriter) {
  const kv::VaultPaths p("/d/vault.enc");
  for (const fs::path& f : p.files()) {
    const fs::path t = p.temp_for(f);
    EXPECT_TRUE(p.is_temporary(t.filename().string())) << t;
    EXPECT_FALSE(p.is_temporary(f.filename().string())) << f;
  }
}

}  // namespace
