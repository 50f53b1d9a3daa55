// The vault file on disk: creation and modes, wrong password, iteration
// record fallback and migration (also of an interrupted migration), backup
// rotation, the idle lock, reserved ids, case deletion with backup purge, a
// failed rename, and interoperability with standard Fernet.
#include <gtest/gtest.h>

#include <algorithm>

#include "kestravane/core/crypto.h"
#include "kestravane/core/files.h"
#include "kestravane/vault/active_vault.h"
#include "kestravane/vault/vault.h"
#include "vault_test_util.h"

namespace kv = kestravane::vault;
using kestravane::core::Json;
using namespace kvtest;

namespace {

const std::string PW = "richtig-Passwort-123";

std::string vault_error_message(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const kv::VaultError& e) {
    return e.what();
  }
  return "<no VaultError>";
}

class VaultFile : public ::testing::Test {
 protected:
  ClockScope clock;
  TempDir dir;
  fs::path path() const { return dir / "vault.enc"; }
  kv::VaultPaths paths() const { return kv::VaultPaths(path()); }
};

TEST(VaultPathsTest, CompanionNames) {
  struct Case {
    const char* vault;
    const char* salt;
    const char* meta;
    const char* bak1;
  };
  const Case cases[] = {
      {"/d/vault.enc", "/d/vault.salt", "/d/vault.salt.meta", "/d/vault.enc.bak.1"},
      {"/d/my.store.db", "/d/my.store.salt", "/d/my.store.salt.meta", "/d/my.store.db.bak.1"},
      {"/d/vault", "/d/vault.salt", "/d/vault.salt.meta", "/d/vault.bak.1"},
  };
  for (const auto& c : cases) {
    kv::VaultPaths p(c.vault);
    EXPECT_EQ(p.salt, fs::path(c.salt)) << c.vault;
    EXPECT_EQ(p.meta, fs::path(c.meta)) << c.vault;
    EXPECT_EQ(p.backup(1), fs::path(c.bak1)) << c.vault;
  }
}

TEST_F(VaultFile, NewVaultCreatesSaltRecordAndFileWithSecretModes) {
  { kv::Vault v(path(), PW, fast_options()); }
  const auto p = paths();
  EXPECT_EQ(read_bytes(p.salt).size(), 16u);
  EXPECT_EQ(Json::parse(read_bytes(p.meta)), Json::parse(R"({"iterations": 1000})"));
  for (const auto& f : {p.vault, p.salt, p.meta})
    EXPECT_EQ(kestravane::core::file_mode(f), 0600u) << f;
  EXPECT_FALSE(fs::exists(p.backup(1)));
  EXPECT_FALSE(fs::exists(p.pending));

  // The plaintext holds only the mirror salt, indented by 2.
  const std::string plain = reference_fernet_decrypt(stored_key(p, PW), read_bytes(p.vault));
  const Json store = Json::parse(plain);
  ASSERT_EQ(store.size(), 1u);
  EXPECT_EQ(store["__mirror_salt__"].get<std::string>().size(), 64u);
  EXPECT_EQ(plain.substr(0, 4), "{\n  ");
  EXPECT_EQ(read_bytes(p.vault).find('\n'), std::string::npos);

  // Same password opens; another one does not.
  EXPECT_NO_THROW(kv::Vault(path(), PW, fast_options()));
  EXPECT_EQ(vault_error_message([&] { kv::Vault(path(), "falsch", fast_options()); }),
            "Falsches Passwort oder beschaedigte Vault-Datei.");
}

TEST_F(VaultFile, DamagedFilesAreRefusedAndLeftAlone) {
  { kv::Vault v(path(), PW, fast_options()); }
  const std::string good = read_bytes(path());
  const std::string truncated = good.substr(0, good.size() / 2);
  std::string altered = good;
  altered[good.size() / 2] = altered[good.size() / 2] == 'A' ? 'B' : 'A';
  for (const std::string& bad : {truncated, altered, std::string("not a token"), std::string()}) {
    write_bytes(path(), bad);
    EXPECT_EQ(vault_error_message([&] { kv::Vault(path(), PW, fast_options()); }),
              "Falsches Passwort oder beschaedigte Vault-Datei.");
    EXPECT_EQ(read_bytes(path()), bad);
  }
}

TEST_F(VaultFile, MissingIterationRecordMigratesToNewSaltAndCount) {
  // A vault at the older count without iteration record.
  {
    auto o = fast_options();
    o.iterations = 100;  // as an older version wrote it
    kv::Vault v(path(), PW, o);
    v.save_case_summary("Fall A", "Zusammenfassung");
    v.save_case_summary("Fall A", "Zusammenfassung 2");  // leaves a backup
  }
  fs::remove(paths().meta);
  const std::string old_salt = read_bytes(paths().salt);

  kv::Vault v(path(), PW, fast_options());
  EXPECT_EQ(v.iterations(), 1000u);
  EXPECT_NE(read_bytes(paths().salt), old_salt);
  EXPECT_EQ(Json::parse(read_bytes(paths().meta))["iterations"], 1000);
  EXPECT_EQ(v.load_case_meta("Fall A")["summary"]["text"], "Zusammenfassung 2");
  EXPECT_FALSE(fs::exists(paths().pending));
  // Every remaining backup opens with the stored salt and count.
  for (int gen = 1; gen <= 3; ++gen) {
    if (!fs::exists(paths().backup(gen))) continue;
    EXPECT_NO_THROW(decrypt_with_stored_key(paths(), paths().backup(gen), PW)) << gen;
  }
  EXPECT_TRUE(fs::exists(paths().backup(1)));
}

TEST_F(VaultFile, RecordThatNamesTheWrongCountFallsBackAndIsCorrected) {
  struct Case {
    const char* name;
    std::string record;
  };
  const Case cases[] = {
      {"legacy count recorded for a current vault", R"({"iterations": 100})"},
      {"unreadable record", "{not json"},
      {"missing key", R"({"other": 1})"},
  };
  for (const auto& c : cases) {
    TempDir d;
    const fs::path p = d / "vault.enc";
    { kv::Vault v(p, PW, fast_options()); }
    write_bytes(kv::VaultPaths(p).meta, c.record);
    const std::string salt = read_bytes(kv::VaultPaths(p).salt);
    kv::Vault v(p, PW, fast_options());
    EXPECT_EQ(v.iterations(), 1000u) << c.name;
    EXPECT_EQ(read_bytes(kv::VaultPaths(p).salt), salt) << c.name;  // no migration needed
    EXPECT_EQ(Json::parse(read_bytes(kv::VaultPaths(p).meta))["iterations"], 1000) << c.name;
  }
}

TEST_F(VaultFile, OlderVaultWhoseRecordClaimsTheCurrentCountStillOpens) {
  {
    auto o = fast_options();
    o.iterations = 100;
    kv::Vault v(path(), PW, o);
    v.store_api_key("sk-alt");
  }
  write_bytes(paths().meta, R"({"iterations": 1000})");
  kv::Vault v(path(), PW, fast_options());
  EXPECT_EQ(v.get_api_key(), "sk-alt");
  EXPECT_EQ(v.iterations(), 1000u);
  EXPECT_NO_THROW(decrypt_with_stored_key(paths(), paths().vault, PW));
}

// Each state an interrupted migration can leave behind on disk; the vault
// must open with the old content and end consistent.
TEST_F(VaultFile, InterruptedMigrationStatesAllOpen) {
  enum Stage { PENDING_ONLY, VAULT_RENAMED, SALT_INSTALLED, RECORD_INSTALLED };
  for (Stage stage : {PENDING_ONLY, VAULT_RENAMED, SALT_INSTALLED, RECORD_INSTALLED}) {
    TempDir d;
    const fs::path p = d / "vault.enc";
    kv::VaultPaths vp(p);
    {
      auto o = fast_options();
      o.iterations = 100;
      kv::Vault v(p, PW, o);
      v.save_case_summary("Fall", "alt");
    }
    fs::remove(vp.meta);
    const std::string old_salt = read_bytes(vp.salt);
    const std::string new_salt(16, '\x07');
    const std::string new_key = kv::derive_key(PW, new_salt, 1000);
    const std::string plain = reference_fernet_decrypt(kv::derive_key(PW, old_salt, 100), read_bytes(p));
    write_bytes(vp.pending, R"({"salt": ")" + kestravane::core::hex_encode(new_salt) + R"(", "iterations": 1000})");
    if (stage >= VAULT_RENAMED) {
      write_bytes(vp.backup(1), read_bytes(p));
      write_bytes(p, kestravane::core::Fernet(new_key).encrypt(plain));
    }
    if (stage >= SALT_INSTALLED) write_bytes(vp.salt, new_salt);
    if (stage >= RECORD_INSTALLED) write_bytes(vp.meta, R"({"iterations": 1000})");

    kv::Vault v(p, PW, fast_options());
    EXPECT_EQ(v.load_case_meta("Fall")["summary"]["text"], "alt") << stage;
    EXPECT_EQ(v.iterations(), 1000u) << stage;
    EXPECT_FALSE(fs::exists(vp.pending)) << stage;
    EXPECT_NO_THROW(decrypt_with_stored_key(vp, p, PW)) << stage;
    for (int gen = 1; gen <= 3; ++gen) {
      if (fs::exists(vp.backup(gen))) {
        EXPECT_NO_THROW(decrypt_with_stored_key(vp, vp.backup(gen), PW)) << stage;
      }
    }
  }
}

TEST_F(VaultFile, FourSavesLeaveExactlyThreeBackupsNewestFirst) {
  kv::Vault v(path(), PW, fast_options());  // save 1 (mirror salt)
  for (int i = 2; i <= 5; ++i) v.save_case_summary("Fall", "Stand " + std::to_string(i));
  const auto p = paths();
  EXPECT_FALSE(fs::exists(p.vault.string() + ".bak.4"));
  EXPECT_EQ(decrypt_with_stored_key(p, p.backup(1), PW)["Fall"]["summary"]["text"], "Stand 4");
  EXPECT_EQ(decrypt_with_stored_key(p, p.backup(2), PW)["Fall"]["summary"]["text"], "Stand 3");
  EXPECT_EQ(decrypt_with_stored_key(p, p.backup(3), PW)["Fall"]["summary"]["text"], "Stand 2");
  for (int gen = 1; gen <= 3; ++gen) EXPECT_EQ(kestravane::core::file_mode(p.backup(gen)), 0600u);
  int tmp_files = 0;
  for (const auto& e : fs::directory_iterator(dir.path)) tmp_files += e.path().extension() == ".tmp";
  EXPECT_EQ(tmp_files, 0);
}

TEST_F(VaultFile, IdleLockAfterTimeoutWithExactMessages) {
  struct Case {
    double idle_seconds;
    bool locks;
  };
  for (const Case c : {Case{60.0, false}, Case{61.0, true}}) {
    TempDir d;
    kv::Vault v(d / "vault.enc", PW, fast_options(1));
    clock.clock->advance(c.idle_seconds);
    if (!c.locks) {
      EXPECT_NO_THROW(v.list_cases());
      continue;
    }
    EXPECT_EQ(vault_error_message([&] { v.list_cases(); }), "Vault nach 1 Minuten Inaktivitaet gesperrt.");
    EXPECT_EQ(vault_error_message([&] { v.list_cases(); }), "Vault ist gesperrt. Bitte erneut entsperren.");
    EXPECT_EQ(vault_error_message([&] { v.save_case_summary("x", "y"); }),
              "Vault ist gesperrt. Bitte erneut entsperren.");
    EXPECT_TRUE(v.is_locked());
    // A wrong password leaves it locked; the right one opens it again.
    EXPECT_THROW(v.unlock("falsch"), kv::VaultError);
    EXPECT_TRUE(v.is_locked());
    v.unlock(PW);
    EXPECT_NO_THROW(v.list_cases());
  }
}

TEST_F(VaultFile, ActivityOfReadsAndSavesMovesTheIdleWindow) {
  kv::Vault v(path(), PW, fast_options(1));
  clock.clock->advance(50);
  v.load_documents("Fall");  // a reading operation with activity
  clock.clock->advance(50);
  v.save_case_summary("Fall", "t");  // a save
  clock.clock->advance(60);
  EXPECT_NO_THROW(v.list_cases());
}

TEST_F(VaultFile, ReservedCaseIdsAreRefused) {
  kv::Vault v(path(), PW, fast_options());
  const std::string expected =
      "Ungueltige Fall-ID '__docs__': das Praefix '__' ist fuer interne Vault-Namespaces reserviert.";
  const std::vector<std::pair<const char*, std::function<void()>>> ops = {
      {"save_session", [&] { v.save_session("__docs__", {}); }},
      {"delete_case", [&] { v.delete_case("__docs__"); }},
      {"append_case_history", [&] { v.append_case_history("__docs__", "user", "x"); }},
      {"save_documents", [&] { v.save_documents("__docs__", Json::array()); }},
      {"record_learning_repeat", [&] { v.record_learning_repeat("P", "x", "__docs__"); }},
      {"get_case_flag", [&] { v.get_case_flag("__docs__", "f"); }},
  };
  const Json before = Json(v.list_cases());
  for (const auto& [name, op] : ops) EXPECT_EQ(vault_error_message(op), expected) << name;
  EXPECT_EQ(Json(v.list_cases()), before);
  EXPECT_FALSE(v.load_session("__docs__").has_value());
}

bool any_backup_holds(const kv::VaultPaths& p, const std::string& case_id) {
  for (int gen = 1; gen <= 3; ++gen) {
    if (!fs::exists(p.backup(gen))) continue;
    if (decrypt_with_stored_key(p, p.backup(gen), PW).contains(case_id)) return true;
  }
  return false;
}

TEST_F(VaultFile, DeletingACaseLeavesNoBackupHoldingIt) {
  kv::Vault v(path(), PW, fast_options());
  kestravane::session::Session s;
  s.case_id = "Fall Müller";
  v.save_session("Fall Müller", s);
  v.save_documents("Fall Müller", Json::parse(R"([{"sha256": "a", "index": 0}])"));
  v.save_case_summary("Fall B", "bleibt");
  v.save_case_summary("Fall C", "bleibt");
  ASSERT_TRUE(any_backup_holds(paths(), "Fall Müller"));

  const kv::DeleteCaseResult r = v.delete_case("Fall Müller");
  EXPECT_TRUE(r.existed);
  EXPECT_TRUE(r.purge_ok);
  EXPECT_TRUE(r.template_candidates_purged);
  EXPECT_FALSE(any_backup_holds(paths(), "Fall Müller"));
  const Json docs = decrypt_with_stored_key(paths(), path(), PW)["__docs__"];
  EXPECT_FALSE(docs.contains("Fall Müller"));
  EXPECT_EQ(v.load_case_meta("Fall B")["summary"]["text"], "bleibt");

  // A case stored nowhere: nothing saved.
  const std::string before = read_bytes(path());
  const kv::DeleteCaseResult none = v.delete_case("Unbekannt");
  EXPECT_FALSE(none.existed);
  EXPECT_FALSE(static_cast<bool>(none));
  EXPECT_TRUE(none.purge_ok);
  EXPECT_EQ(read_bytes(path()), before);
}

TEST_F(VaultFile, DeletionDropsTheCasesRepeatLearningTemplateCandidatesAndCorpusEntries) {
  kv::Vault v(path(), PW, fast_options());
  v.record_learning_repeat("P", "Müller", "A");
  v.record_learning_repeat("P", "Müller", "B");
  v.record_learning_repeat("P", "Schulz", "A");
  const double now = kestravane::core::clock().time();
  v.save_template_candidates("lawyer", Json::array({Json{{"case_id", "A"}, {"created_at", now}},
                                                    Json{{"case_id", "B"}, {"created_at", now}},
                                                    Json{{"created_at", now}}}));
  const std::string ref_a = v.corpus_case_ref("A");
  v.append_anon_corpus_text(Json{{"id", "t1"}, {"case_ref", ref_a}});
  v.append_anon_corpus_signal(Json{{"id", "s1"}, {"case_ref", v.corpus_case_ref("B")}});

  const auto r = v.delete_case("A");
  EXPECT_TRUE(r.existed);
  EXPECT_TRUE(r.template_candidates_purged);
  EXPECT_EQ(v.record_learning_repeat("P", "Schulz", "B"), (std::pair<std::size_t, bool>{1, false}));
  EXPECT_EQ(v.record_learning_repeat("P", "Müller", "B"), (std::pair<std::size_t, bool>{1, false}));
  const Json candidates = v.load_template_candidates("lawyer");
  ASSERT_EQ(candidates.size(), 1u);
  EXPECT_EQ(candidates[0]["case_id"], "B");
  const Json corpus = v.load_anon_corpus();
  EXPECT_EQ(corpus["texts"].size(), 0u);
  EXPECT_EQ(corpus["signals"].size(), 1u);
}

TEST_F(VaultFile, FailedRenameKeepsPreviousFileAndMemoryEqual) {
  auto o = fast_options();
  bool fail = false;
  o.rename = [&](const fs::path& from, const fs::path& to) {
    if (fail && to.filename() == "vault.enc") throw kestravane::core::FileError("rename refused");
    fs::rename(from, to);
  };
  kv::Vault v(path(), PW, o);
  v.save_case_summary("Fall", "vorher");
  const std::string before = read_bytes(path());
  fail = true;
  EXPECT_THROW(v.save_case_summary("Fall", "nachher"), kestravane::core::FileError);
  fail = false;
  EXPECT_EQ(read_bytes(path()), before);
  EXPECT_EQ(v.load_case_meta("Fall")["summary"]["text"], "vorher");
  Json disk = decrypt_with_stored_key(paths(), path(), PW);
  Json mem = Json::object();
  for (const auto& k : v.list_cases()) mem[k] = nullptr;
  EXPECT_EQ(disk.size(), mem.size());
  int tmp_files = 0;
  for (const auto& e : fs::directory_iterator(dir.path)) tmp_files += e.path().extension() == ".tmp";
  EXPECT_EQ(tmp_files, 0);
}

TEST_F(VaultFile, PurgeOverwritesEveryBackupWithTheCurrentFile) {
  kv::Vault v(path(), PW, fast_options());
  v.save_case_summary("a", "1");
  v.save_case_summary("a", "2");
  EXPECT_EQ(v.purge_stale_backups(), 2);
  for (int gen = 1; gen <= 2; ++gen) EXPECT_EQ(read_bytes(paths().backup(gen)), read_bytes(path()));
}

TEST_F(VaultFile, ActiveSlotIsFilledByOpenAndListenersRun) {
  int calls = 0;
  const int id = kv::add_active_vault_listener([&] { ++calls; });
  auto o = fast_options();
  o.publish = true;
  auto v = kv::Vault::open(path(), PW, o);
  EXPECT_EQ(kv::get_active(), v);
  EXPECT_EQ(calls, 1);
  kv::set_active(nullptr);
  EXPECT_EQ(kv::get_active(), nullptr);
  EXPECT_EQ(calls, 2);
  kv::remove_active_vault_listener(id);
}

class FakeLegacyKey : public kv::LegacyApiKeySource {
 public:
  std::string key;
  int removed = 0;
  std::string read() override { return key; }
  void remove() override {
    key.clear();
    ++removed;
  }
};

TEST_F(VaultFile, LegacyClearTextKeyMovesIntoTheVaultAtUnlock) {
  auto source = std::make_shared<FakeLegacyKey>();
  source->key = "sk-ant-legacy";
  auto o = fast_options();
  o.legacy_api_key = source;
  kv::Vault v(path(), PW, o);
  EXPECT_EQ(v.get_api_key("claude"), "sk-ant-legacy");
  EXPECT_EQ(source->removed, 1);
  EXPECT_EQ(read_bytes(path()).find("sk-ant-legacy"), std::string::npos);
}

// ---- interoperability with standard Fernet ----------------------------------

Json fixture(const std::string& name) {
  return Json::parse(read_bytes(fs::path(KV_FIXTURES_DIR) / "vault" / name));
}

TEST(VaultInterop, ReferenceDecryptorAgreesWithTheFernetVectors) {
  const Json f = fixture("fernet.json");
  for (const auto& c : f["valid"]) {
    EXPECT_EQ(reference_fernet_decrypt(c["secret"], c["token"]), c["src"].get<std::string>());
    EXPECT_EQ(kestravane::core::Fernet(c["secret"].get<std::string>()).decrypt(c["token"].get<std::string>()),
              c["src"].get<std::string>());
  }
  for (const auto& c : f["invalid"]) {
    EXPECT_ANY_THROW(reference_fernet_decrypt(c["secret"], c["token"])) << c["desc"];
    EXPECT_THROW(kestravane::core::Fernet(c["secret"].get<std::string>()).decrypt(c["token"].get<std::string>()),
                 kestravane::core::InvalidToken)
        << c["desc"];
  }
}

TEST(VaultInterop, KeyDerivationMatchesThePbkdf2Vectors) {
  const auto vectors = fixture("pbkdf2.json");  // kept alive for the loop
  for (const auto& c : vectors["cases"]) {
    if (c["iterations"].get<std::uint32_t>() > 100'000) continue;  // the slow vector adds nothing
    EXPECT_EQ(kv::derive_key(c["password"].get<std::string>(),
                             kestravane::core::hex_decode(c["salt"].get<std::string>()),
                             c["iterations"].get<std::uint32_t>()),
              c["key"].get<std::string>());
  }
}

TEST(VaultInterop, OurVaultFileDecryptsWithTheStandardAlgorithm) {
  ClockScope clock;
  TempDir dir;
  {
    kv::Vault v(dir / "vault.enc", PW, fast_options());
    v.save_case_summary("Fall Jürgen Groß", "§ 823 – Schaden");
  }
  kv::VaultPaths p(dir / "vault.enc");
  const std::string plain = reference_fernet_decrypt(stored_key(p, PW), read_bytes(p.vault));
  EXPECT_NE(plain.find("Fall Jürgen Groß"), std::string::npos);  // non-ASCII written as itself
  EXPECT_NE(plain.find("§ 823 – Schaden"), std::string::npos);
}

TEST(VaultInterop, OlderVaultMadeByAStandardImplementationOpensAndMigrates) {
  ClockScope clock;
  TempDir dir;
  for (const char* f : {"vault.enc", "vault.salt"})
    fs::copy_file(fs::path(KV_FIXTURES_DIR) / "vault" / "legacy-vault" / f, dir / f);
  const std::string password = "Korrekt Pferd Batterie Heftklammer";
  kv::VaultPaths p(dir / "vault.enc");
  const Json original = Json::parse(reference_fernet_decrypt(
      kv::derive_key(password, read_bytes(p.salt), 100'000), read_bytes(p.vault)));

  auto o = fast_options();
  o.legacy_iterations = 100'000;
  o.iterations = 150'000;  // above the older count, so that it migrates
  {
    kv::Vault v(p.vault, password, o);
    EXPECT_EQ(v.iterations(), 150'000u);
    const auto cases = v.list_cases();
    for (const auto& [key, value] : original.items())
      EXPECT_NE(std::find(cases.begin(), cases.end(), key), cases.end()) << key;
  }
  EXPECT_EQ(Json::parse(read_bytes(p.meta))["iterations"], 150'000);
  const Json migrated = decrypt_with_stored_key(p, p.vault, password, 100'000);
  for (const auto& [key, value] : original.items()) EXPECT_EQ(migrated[key], value) << key;
  EXPECT_THROW(kv::Vault(p.vault, "falsch", o), kv::VaultError);
}

// A vault locked on purpose (before its files are deleted) writes nothing
// more, also for a caller that still holds the object, until it is unlocked.
TEST_F(VaultFile, LockedOnPurposeWritesNothingUntilUnlocked) {
  kv::Vault v(path(), PW, fast_options());
  v.save_case_summary("Fall", "Stand 1");
  const std::string before = read_bytes(path());
  v.lock();
  EXPECT_TRUE(v.is_locked());
  EXPECT_EQ(vault_error_message([&] { v.save_case_summary("Fall", "Stand 2"); }),
            "Vault ist gesperrt. Bitte erneut entsperren.");
  EXPECT_EQ(vault_error_message([&] { v.get_deletion_log(); }), "Vault ist gesperrt. Bitte erneut entsperren.");
  EXPECT_EQ(read_bytes(path()), before);
  fs::remove(path());
  EXPECT_THROW(v.save_case_summary("Fall", "Stand 3"), kv::VaultError);
  EXPECT_FALSE(fs::exists(path())) << "a deleted vault file is not written again";
}

}  // namespace
