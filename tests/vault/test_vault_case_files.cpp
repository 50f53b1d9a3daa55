// The per-case files of the vault: where a case's documents and index are
// kept, that a change in one case writes only that case's file, that an
// unchanged store is not written, the compact index form, the move out of a
// vault written by an earlier version (also after an interrupted move), case
// deletion, locking, and a case file that is damaged or belongs to another
// case.
#include <gtest/gtest.h>

#include <cmath>

#include "kestravane/core/crypto.h"
#include "kestravane/vault/case_payload.h"
#include "kestravane/vault/vault.h"
#include "vault_test_util.h"

namespace kv = kestravane::vault;
using kestravane::core::Json;
using namespace kvtest;

namespace case_files_test {

const std::string PW = "richtig-Passwort-123";

// Chunks of one document of a case: the text names the case, so that a
// mix-up between cases shows.
Json chunks_of(const std::string& case_id, int count, const std::string& sha = "d0c5") {
  Json out = Json::array();
  for (int i = 0; i < count; ++i)
    out.push_back(Json{{"source_path", "/akte/" + case_id + ".pdf"},
                       {"sha256", sha},
                       {"index", i},
                       {"anon_text", "Abschnitt " + std::to_string(i) + " der Akte " + case_id + " über Person_001."},
                       {"page", 1},
                       {"char_start", i * 100},
                       {"char_end", i * 100 + 90},
                       {"locator", ""},
                       {"page_end", 1}});
  return out;
}

double round6(double x) { return std::round(x * 1e6) / 1e6; }

// An index over the chunks as the embedder stores it: vectors rounded to 6
// decimal places, the chunk texts repeated.
Json index_of(const Json& chunks, int dim = 32) {
  Json entries = Json::array();
  for (const Json& c : chunks) {
    Json vec = Json::array();
    for (int k = 0; k < dim; ++k) vec.push_back(round6(std::sin(c["index"].get<int>() * 7.0 + k) / 5.0));
    entries.push_back(Json{{"chunk_id", "d0c5#" + std::to_string(c["index"].get<int>())},
                           {"vector", vec},
                           {"anon_text", c["anon_text"]},
                           {"doc_sha", c["sha256"]},
                           {"source_path", c["source_path"]},
                           {"index", c["index"]},
                           {"page", 1},
                           {"char_start", c["char_start"]},
                           {"char_end", c["char_end"]},
                           {"locator", ""},
                           {"page_end", 1}});
  }
  return Json{{"embedder_name", "hashing"}, {"dim", dim}, {"entries", entries}};
}

Json parties_of(const std::string& case_id) {
  return Json{{"Person_001", {{"role", "Gegner"}, {"refs", Json::array({"Akte " + case_id})}}}};
}

class VaultCaseFiles : public ::testing::Test {
 protected:
  ClockScope clock;
  TempDir dir;
  fs::path path() const { return dir / "vault.enc"; }
  kv::VaultPaths paths() const { return kv::VaultPaths(path()); }

  void fill(kv::Vault& v, const std::string& case_id, int chunks = 3) {
    const Json docs = chunks_of(case_id, chunks);
    v.add_documents(case_id, docs);
    v.save_index(case_id, index_of(docs));
    v.save_case_parties(case_id, parties_of(case_id));
    v.save_case_documents(case_id, Json{{"documents", Json::array({Json{{"doc_sha", "d0c5"}}})}});
  }
};

TEST_F(VaultCaseFiles, DocumentsLiveInTheCaseFileAndAChangeWritesOnlyThatCase) {
  kv::Vault v(path(), PW, fast_options());
  kestravane::session::Session s;
  s.case_id = "Fall A";
  v.save_session("Fall A", s);
  fill(v, "Fall A");
  fill(v, "Fall B");

  const Json store = decrypt_with_stored_key(paths(), path(), PW);
  for (const char* section : kv::CASE_FILE_SECTIONS) EXPECT_FALSE(store.contains(section)) << section;
  const fs::path a = *v.case_file_path("Fall A");
  const fs::path b = *v.case_file_path("Fall B");
  EXPECT_NE(a, b);
  EXPECT_EQ(a.parent_path(), dir / "vault.cases");
  EXPECT_EQ(a.filename().string().find("Fall"), std::string::npos);  // the name does not show the case
  const Json plain = decrypt_case_file(paths(), a, PW);
  EXPECT_EQ(plain["case_id"], "Fall A");
  EXPECT_EQ(plain["__docs__"], chunks_of("Fall A", 3));

  // A new chunk in case A: A's file changes, B's file and the vault file do not.
  const std::string vault_before = read_bytes(path());
  const std::string b_before = read_bytes(b);
  const std::string a_before = read_bytes(a);
  EXPECT_EQ(v.add_documents("Fall A", chunks_of("Fall A", 4)), 3u);
  EXPECT_EQ(read_bytes(path()), vault_before);
  EXPECT_EQ(read_bytes(b), b_before);
  EXPECT_NE(read_bytes(a), a_before);
  EXPECT_EQ(read_bytes(kv::VaultPaths::case_backup(a, 1)), a_before);  // rotated like the vault's backups
  EXPECT_EQ(v.load_documents("Fall A"), chunks_of("Fall A", 4));
  EXPECT_EQ(v.load_documents("Fall B"), chunks_of("Fall B", 3));

  // A session change writes the vault file only.
  s.date_shift_days = 3;
  v.save_session("Fall A", s);
  EXPECT_NE(read_bytes(path()), vault_before);
  EXPECT_EQ(read_bytes(b), b_before);

  // Everything reads back after a new open.
  kv::Vault again(path(), PW, fast_options());
  EXPECT_EQ(again.load_documents("Fall A"), chunks_of("Fall A", 4));
  EXPECT_EQ(again.load_index("Fall B"), index_of(chunks_of("Fall B", 3)));
  EXPECT_EQ(again.load_case_parties("Fall B"), parties_of("Fall B"));
  EXPECT_EQ(again.load_case_documents("Fall A")["documents"][0]["doc_sha"], "d0c5");
  EXPECT_EQ(again.load_session("Fall A")->date_shift_days, 3);
}

// Every file of the vault folder with its size and modification time.
std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    names.push_back(e.path().string() + ":" + std::to_string(e.is_regular_file() ? e.file_size() : 0) + ":" +
                    std::to_string(fs::last_write_time(e.path()).time_since_epoch().count()));
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(VaultCaseFiles, AnOperationThatChangesNothingWritesNothing) {
  kv::Vault v(path(), PW, fast_options());
  kestravane::session::Session s;
  s.case_id = "Fall A";
  v.save_session("Fall A", s);
  v.set_case_flag("Fall A", "hinweis", false);
  fill(v, "Fall A");
  const auto before = listing(dir.path);

  v.save_session("Fall A", s);
  v.set_case_flag("Fall A", "hinweis", false);
  fill(v, "Fall A");  // the same chunks, index, parties and document index
  EXPECT_EQ(v.remove_document("Fall A", "/nicht/da.pdf"), 0u);
  EXPECT_FALSE(v.delete_index("Fall ohne Index"));
  EXPECT_FALSE(v.delete_documents("Fall ohne Dokumente"));
  EXPECT_EQ(listing(dir.path), before);

  // Opening again and reading write nothing either.
  kv::Vault again(path(), PW, fast_options());
  EXPECT_EQ(again.load_documents("Fall A"), chunks_of("Fall A", 3));
  EXPECT_EQ(listing(dir.path), before);
}

TEST_F(VaultCaseFiles, TheIndexIsStoredCompactlyAndReadsBackExactly) {
  kv::Vault v(path(), PW, fast_options());
  const Json docs = chunks_of("Fall A", 5);
  Json index = index_of(docs, 256);
  // An entry whose text differs from its chunk and one whose vector is not
  // rounded keep those fields as they are.
  index["entries"][1]["anon_text"] = "anders";
  index["entries"][2]["vector"][0] = 0.1234567891234;
  v.save_documents("Fall A", docs);
  v.save_index("Fall A", index);

  const Json plain = decrypt_case_file(paths(), *v.case_file_path("Fall A"), PW);
  const Json& stored = plain["__index__"]["entries"];
  EXPECT_TRUE(stored[0].contains("vector_f32"));
  EXPECT_FALSE(stored[0].contains("vector"));
  EXPECT_EQ(stored[0]["anon_text_chunk"], true);
  EXPECT_FALSE(stored[0].contains("anon_text"));
  EXPECT_EQ(stored[1]["anon_text"], "anders");
  EXPECT_TRUE(stored[2].contains("vector"));  // not exactly representable: decimal
  EXPECT_EQ(kestravane::core::b64decode(stored[0]["vector_f32"].get<std::string>()).size(), 256u * 4);

  kv::Vault again(path(), PW, fast_options());
  const Json loaded = *again.load_index("Fall A");
  EXPECT_EQ(loaded, index);
  EXPECT_EQ(kestravane::core::json_dumps_compact(loaded), kestravane::core::json_dumps_compact(index));

  // The compact form is smaller than the decimal one (even without indent).
  const std::size_t decimal = kestravane::core::json_dumps_compact(index).size();
  const std::size_t compact = kestravane::core::json_dumps_compact(kv::compact_index(index, docs)).size();
  EXPECT_LT(compact * 4, decimal * 3);
}

// The sections of an earlier version's vault file, at the current count.
Json earlier_store() {
  Json store = Json::object();
  store["__mirror_salt__"] = std::string(64, 'b');
  store["Fall A"] = Json{{"case_id", "Fall A"}, {"summary", {{"text", "alt"}, {"updated_at", 1.5}}}};
  store["__docs__"] = Json{{"Fall A", chunks_of("Fall A", 3)}, {"Fall B", chunks_of("Fall B", 2)}};
  store["__index__"] = Json{{"Fall A", index_of(chunks_of("Fall A", 3))}};
  store["__casedocs__"] = Json{{"Fall B", {{"documents", Json::array()}}}};
  store["__parties__"] = Json{{"Fall A", parties_of("Fall A")}};
  store["__party_hmacs__"] = Json{{"Fall A", {{"abc", "Gegner"}}}};
  return store;
}

void write_vault(const kv::VaultPaths& p, const Json& store) { write_earlier_vault(p, PW, store, 1000); }

void expect_earlier_content(kv::Vault& v) {
  EXPECT_EQ(v.load_documents("Fall A"), chunks_of("Fall A", 3));
  EXPECT_EQ(v.load_documents("Fall B"), chunks_of("Fall B", 2));
  EXPECT_EQ(v.load_index("Fall A"), index_of(chunks_of("Fall A", 3)));
  EXPECT_FALSE(v.load_index("Fall B"));
  EXPECT_EQ(v.load_case_documents("Fall B"), (Json{{"documents", Json::array()}}));
  EXPECT_EQ(v.load_case_parties("Fall A"), parties_of("Fall A"));
  EXPECT_EQ(v.load_party_hashes()["Fall A"]["abc"], "Gegner");
  EXPECT_EQ(v.load_case_meta("Fall A")["summary"]["text"], "alt");
}

TEST_F(VaultCaseFiles, AVaultOfAnEarlierVersionMovesItsCaseSectionsOutOnce) {
  write_vault(paths(), earlier_store());
  const std::string earlier = read_bytes(path());
  {
    kv::Vault v(path(), PW, fast_options());
    expect_earlier_content(v);
  }
  const Json store = decrypt_with_stored_key(paths(), path(), PW);
  for (const char* section : kv::CASE_FILE_SECTIONS) EXPECT_FALSE(store.contains(section)) << section;
  EXPECT_TRUE(store.contains("__party_hmacs__"));
  EXPECT_EQ(read_bytes(paths().backup(1)), earlier);  // the earlier form stays as the newest backup
  EXPECT_EQ(case_folder_names(paths()).size(), 2u);  // Fall A and Fall B

  // Once: the next open writes nothing.
  const std::string moved = read_bytes(path());
  kv::Vault again(path(), PW, fast_options());
  expect_earlier_content(again);
  EXPECT_EQ(read_bytes(path()), moved);
  EXPECT_EQ(case_folder_names(paths()).size(), 2u);
}

TEST_F(VaultCaseFiles, AnInterruptedMoveIsRepeatedAtTheNextOpen) {
  write_vault(paths(), earlier_store());
  // The case files are written, the vault file's rename fails.
  kv::VaultOptions failing = fast_options();
  failing.rename = [&](const fs::path& from, const fs::path& to) {
    if (to == path()) throw std::runtime_error("rename failed");
    fs::rename(from, to);
  };
  EXPECT_ANY_THROW(kv::Vault(path(), PW, failing));
  EXPECT_FALSE(case_folder_names(paths()).empty());
  EXPECT_TRUE(decrypt_with_stored_key(paths(), path(), PW).contains("__docs__"));

  kv::Vault v(path(), PW, fast_options());
  expect_earlier_content(v);
  EXPECT_FALSE(decrypt_with_stored_key(paths(), path(), PW).contains("__docs__"));
}

TEST_F(VaultCaseFiles, DeletingACaseRemovesItsFilesAndTheirBackups) {
  kv::Vault v(path(), PW, fast_options());
  fill(v, "Fall A");
  fill(v, "Fall B");
  v.add_documents("Fall A", chunks_of("Fall A", 6));  // more generations
  const fs::path a = *v.case_file_path("Fall A");
  const fs::path b = *v.case_file_path("Fall B");
  ASSERT_TRUE(fs::exists(kv::VaultPaths::case_backup(a, 3)));
  // A temporary file of an interrupted write of A's file.
  write_bytes(a.string() + ".0123456789abcdef.tmp", read_bytes(a));

  const kv::DeleteCaseResult r = v.delete_case("Fall A");
  EXPECT_TRUE(r.existed);
  EXPECT_TRUE(r.purge_ok);
  EXPECT_EQ(r.case_files_removed.size(), 4u);  // the file and three backups
  EXPECT_TRUE(r.case_files_left.empty());
  for (const std::string& name : case_folder_names(paths()))
    EXPECT_EQ(name.rfind(b.filename().string(), 0), 0u) << name;  // only B's files remain
  EXPECT_TRUE(v.load_documents("Fall A").empty());
  EXPECT_EQ(v.load_documents("Fall B"), chunks_of("Fall B", 3));

  // A case that only had a case file counts as existing.
  kv::Vault fresh(path(), PW, fast_options());
  fresh.save_index("Nur Index", index_of(chunks_of("x", 1)));
  EXPECT_TRUE(fresh.delete_case("Nur Index").existed);
  EXPECT_FALSE(fresh.delete_case("Nur Index").existed);
}

TEST_F(VaultCaseFiles, ALockedVaultReadsNoCaseFile) {
  kv::Vault v(path(), PW, fast_options());
  fill(v, "Fall A");
  v.lock();
  EXPECT_THROW(v.load_documents("Fall A"), kv::VaultError);
  EXPECT_THROW(v.save_documents("Fall A", Json::array()), kv::VaultError);
  v.unlock(PW);
  EXPECT_EQ(v.load_documents("Fall A"), chunks_of("Fall A", 3));
}

TEST_F(VaultCaseFiles, AForeignOrDamagedCaseFileNeverGivesAnotherCasesData) {
  {
    kv::Vault v(path(), PW, fast_options());
    v.save_documents("Fall A", chunks_of("Fall A", 1));
    v.save_documents("Fall B", chunks_of("Fall B", 1));
  }
  kv::Vault v(path(), PW, fast_options());
  const fs::path a = *v.case_file_path("Fall A");
  const fs::path b = *v.case_file_path("Fall B");
  // B's file under A's name, A without backups: refused, not B's chunks.
  fs::copy_file(b, a, fs::copy_options::overwrite_existing);
  EXPECT_THROW(v.load_documents("Fall A"), kv::VaultError);

  // With a backup of its own, A reads the backup.
  kv::Vault w(path(), PW, fast_options());
  fs::copy_file(b, a, fs::copy_options::overwrite_existing);
  w.save_documents("Fall B", chunks_of("Fall B", 2));  // B gets a backup; A still has none
  write_bytes(kv::VaultPaths::case_backup(a, 1), read_bytes(kv::VaultPaths::case_backup(b, 1)));
  EXPECT_THROW(w.load_documents("Fall A"), kv::VaultError);  // B's backup is no help either

  // A damaged file whose own backup reads: the backup's content.
  kv::Vault x(path(), PW, fast_options());
  x.save_documents("Fall C", chunks_of("Fall C", 1));
  x.save_documents("Fall C", chunks_of("Fall C", 2));
  const fs::path c = *x.case_file_path("Fall C");
  write_bytes(c, "kaputt");
  kv::Vault y(path(), PW, fast_options());
  EXPECT_EQ(y.load_documents("Fall C"), chunks_of("Fall C", 1));
}

TEST_F(VaultCaseFiles, TemporaryCaseFilesOfAnInterruptedWriteGoAtTheNextOpen) {
  fs::path a;
  {
    kv::Vault v(path(), PW, fast_options());
    v.save_documents("Fall A", chunks_of("Fall A", 1));
    a = *v.case_file_path("Fall A");
  }
  const fs::path tmp = a.string() + ".bak.1.fedcba9876543210.tmp";
  const fs::path foreign = dir / "vault.cases" / "notiz.txt";
  write_bytes(tmp, "x");
  write_bytes(foreign, "meins");
  kv::Vault v(path(), PW, fast_options());
  EXPECT_FALSE(fs::exists(tmp));
  EXPECT_TRUE(fs::exists(foreign));  // not a name the vault writes
}

}  // namespace case_files_test
