// The ".kqbrain" export file: password rule, suffix, mode, the refusals of
// a foreign, newer, damaged or altered file, and an import that adds every
// text once.
#include <gtest/gtest.h>

#include <filesystem>

#include "kestravane/core/crypto.h"
#include "kestravane/core/files.h"
#include "kestravane/core/random.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/memory/brain_export.h"
#include "kestravane/memory/company_brain.h"

namespace kestravane::memory {
namespace {

namespace fs = std::filesystem;
using core::Json;

// The lower bound of the accepted range keeps the key derivation short.
constexpr std::uint32_t FAST = 100'000;
// Twelve characters, so every export made with it passes the ten-character minimum checked below.
const std::string PASSWORD = "lang-genug-1";

// Holds a name and a telephone number, which the engine replaces before storage; the import test
// relies on them being restored exactly. CLAUSE is the counterpart without personal details.
const std::string CONTACT =
    "Ansprechpartnerin bei der Hausverwaltung ist Frau Dr. Sabine Krüger, erreichbar unter 030 1234567.";
const std::string CLAUSE = "Unsere Standard-Haftungsklausel begrenzt die Haftung auf grobe Fahrlässigkeit.";

// Returns an empty string when fn finishes normally, so an expected message of "" means success.
// Only BrainExportError is caught; another exception type escapes and fails the test instead of
// passing as a refusal.
std::string message_of(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const BrainExportError& e) {
    return e.what();
  }
  return "";
}

class BrainExport : public ::testing::Test {
 protected:
  // CONTACT becomes entry 0 and CLAUSE entry 1, an order the import test indexes by. The process
  // id in the path keeps parallel runs apart, and the removal clears leftovers from an earlier run
  // with the same id. The directory is not created here, so export_brain has to make it.
  void SetUp() override {
    add_entry(store, brain, *get_brain_embedder(), CONTACT, {"Kontakt"}, "Akte 1");
    add_entry(store, brain, *get_brain_embedder(), CLAUSE);
    dir = fs::temp_directory_path() / ("kv-brain-export-" + std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Uses an iteration count exactly at the accepted minimum. Each call is a new export, so tests
  // that compare or alter parts of a single file keep the result in a local.
  std::string file() const { return export_bytes(store, brain, PASSWORD, FAST); }
  // Leaves out the newline. Without one, find gives npos and the whole string comes back.
  std::string header_line(const std::string& bytes) const { return bytes.substr(0, bytes.find('\n')); }
  // Keeps the newline and the token byte for byte, so only the header differs from the real file.
  // The bytes must contain a newline, because substr would throw on npos.
  std::string with_header(const Json& header, const std::string& bytes) const {
    return core::json_dumps(header) + bytes.substr(bytes.find('\n'));
  }

  BrainStore store;
  session::Session brain = new_brain_session();
  fs::path dir;
};

TEST_F(BrainExport, ThePasswordNeedsTenCharacters) {
  const std::string short_text =
      "Das Export-Passwort muss mindestens 10 Zeichen lang sein — die Datei verlässt den geschützten Vault.";
  EXPECT_EQ(message_of([&] { export_bytes(store, brain, "123456789", FAST); }), short_text);
  EXPECT_EQ(message_of([&] { export_bytes(store, brain, "", FAST); }), short_text);
  // Ten characters is the first accepted length; the nine in the first check are refused.
  EXPECT_EQ(message_of([&] { export_bytes(store, brain, "1234567890", FAST); }), "");
  EXPECT_EQ(message_of([&] { export_bytes(store, brain, "äöüäöüäöüä", FAST); }), "");  // characters, not bytes
}

TEST_F(BrainExport, TheHeaderNamesFormatKdfIterationsAndSalt) {
  const std::string bytes = file();
  const Json header = core::json_loads(header_line(bytes));
  // rfind with position 0 acts as a starts-with test, so key order and spacing of the header are
  // fixed along with the values.
  EXPECT_EQ(header_line(bytes).rfind(R"({"format": "kestravane-brain", "version": 1, "kdf": "pbkdf2-sha256", )", 0), 0u);
  EXPECT_EQ(header["iterations"], FAST);
  EXPECT_EQ(core::b64decode(header["salt"].get<std::string>()).size(), 16u);
  // Leaving out the count must give 600000. The text before "iterations" is the same in both
  // exports, so the offsets match; with another default the left side would be npos and the check
  // would fail.
  EXPECT_EQ(export_bytes(store, brain, PASSWORD).find("\"iterations\": 600000"), header_line(bytes).find("\"iterations\""));
  const Json payload = import_payload(bytes, PASSWORD);
  EXPECT_EQ(payload["format"], "kestravane-brain");
  EXPECT_EQ(payload["version"], 1);
  // The outer "entries" is the store's dictionary form, which has its own "entries" array inside,
  // hence the double lookup.
  EXPECT_EQ(payload["entries"]["entries"].size(), 2u);
  EXPECT_EQ(payload["session"]["case_id"], "__company_brain__");
  EXPECT_EQ(bytes.find("Krüger"), std::string::npos);
}

TEST_F(BrainExport, ImportingIntoAFreshBaseAddsEveryTextOnce) {
  const Json payload = import_payload(file(), PASSWORD);
  BrainStore other;
  session::Session other_brain = new_brain_session();
  ImportCounts counts = import_entries(payload, other, other_brain, *get_brain_embedder());
  EXPECT_EQ(counts.imported, 2u);
  EXPECT_EQ(counts.skipped, 0u);
  ASSERT_EQ(other.size(), 2u);
  // Restoring with other_brain, not the exporting session, shows that the import recorded its own
  // mappings in the target session.
  EXPECT_EQ(engine::deanonymize_text(other.entries[0].anon_text, &other_brain), CONTACT);
  EXPECT_EQ(other.entries[0].tags, std::vector<std::string>{"Kontakt"});
  EXPECT_EQ(other.entries[0].source_case_id, "Akte 1");
  // Imported entries get new ids, so an id cannot serve to recognise an entry that was imported
  // before.
  EXPECT_NE(other.entries[0].id, store.entries[0].id);

  // The same payload again adds nothing: both texts are already in the target and are counted as
  // skipped.
  counts = import_entries(payload, other, other_brain, *get_brain_embedder());
  EXPECT_EQ(counts.imported, 0u);
  EXPECT_EQ(counts.skipped, 2u);
  EXPECT_EQ(other.size(), 2u);
}

// The export holds four entries: two from SetUp and two added here. The clause variant differs by
// leading blanks and a line break, so it matches the stored clause, and the blank entry has no
// text to import. That gives 2 imported and 2 skipped.
TEST_F(BrainExport, TextsThatDifferOnlyInWhiteSpaceCountAsOne) {
  add_entry(store, brain, *get_brain_embedder(), "  Unsere Standard-Haftungsklausel begrenzt\n die Haftung auf grobe "
                                                 "Fahrlässigkeit.");
  add_entry(store, brain, *get_brain_embedder(), "   ");
  BrainStore other;
  session::Session other_brain = new_brain_session();
  const ImportCounts counts =
      import_entries(import_payload(file(), PASSWORD), other, other_brain, *get_brain_embedder());
  EXPECT_EQ(counts.imported, 2u);
  EXPECT_EQ(counts.skipped, 2u);
}

TEST_F(BrainExport, ForeignNewerDamagedOrAlteredFilesAreRefused) {
  const std::string bytes = file();
  const Json header = core::json_loads(header_line(bytes));
  const std::string not_ours = "Die Datei ist keine Kestravane-Firmenwissen-Datei.";
  const std::string newer = "Die Datei stammt aus einer neueren Kestravane-Version. Bitte zuerst Kestravane aktualisieren.";
  const std::string damaged = "Die Datei ist beschädigt.";
  const std::string altered = "Falsches Passwort oder die Datei wurde verändert.";

  // Builds a variant of the file from a copy of the header; a null value removes the key. The
  // token stays the original one, so a refusal comes from the header change alone.
  auto changed = [&](const char* key, const Json& value) {
    Json h = header;
    if (value.is_null()) h.erase(key);
    else h[key] = value;
    return with_header(h, bytes);
  };
  std::string flipped = bytes;
  // Picks a replacement that differs from the current character, so the byte changes whatever the
  // token holds. The position lies in the token's authentication tag, so verification fails.
  flipped[flipped.size() - 10] = flipped[flipped.size() - 10] == 'A' ? 'B' : 'A';
  std::string salt_flipped = header["salt"].get<std::string>();
  // The salt stays valid Base64 after this change. It gets through decoding and yields a different
  // key, which is why the case expects the password message and not the damage message.
  salt_flipped[0] = salt_flipped[0] == 'A' ? 'B' : 'A';

  struct Case {
    std::string name, bytes, password, message;
  };
  // An empty message marks the one file that must import. A wrong password and a changed token
  // share one message, because Fernet verification fails the same way for both. The iteration
  // cases sit just outside the limits: 99'999 is one below the minimum that FAST uses, and
  // 10'000'001 is refused as too many.
  const std::vector<Case> cases = {
      {"the file", bytes, PASSWORD, ""},
      {"wrong password", bytes, "ganz-anders-123", altered},
      {"one changed byte in the token", flipped, PASSWORD, altered},
      {"truncated token", bytes.substr(0, bytes.size() - 20), PASSWORD, altered},
      {"no token", header_line(bytes), PASSWORD, altered},
      {"another salt", changed("salt", salt_flipped), PASSWORD, altered},
      {"first line not JSON", "kein json\n" + bytes.substr(bytes.find('\n') + 1), PASSWORD, not_ours},
      {"empty file", "", PASSWORD, not_ours},
      {"another format", changed("format", "kestravane-notes"), PASSWORD, not_ours},
      {"newer version", changed("version", 2), PASSWORD, newer},
      {"version as text", changed("version", "1"), PASSWORD, damaged},
      {"salt not Base64", changed("salt", "***"), PASSWORD, damaged},
      {"salt missing", changed("salt", nullptr), PASSWORD, damaged},
      {"iterations as text", changed("iterations", "100000"), PASSWORD, damaged},
      {"too few iterations", changed("iterations", 99'999), PASSWORD, damaged},
      {"too many iterations", changed("iterations", 10'000'001), PASSWORD, damaged},
  };
  for (const auto& c : cases)
    EXPECT_EQ(message_of([&] { import_payload(c.bytes, c.password); }), c.message) << c.name;
}

TEST_F(BrainExport, AnUnreadablePayloadIsDamaged) {
  const std::string salt(16, 's');
  // Repeats the export's key derivation, so the token decrypts correctly and the refusal can come
  // only from its content. A Fernet key is built from 32 bytes.
  const std::string key = core::Fernet::key_from_bytes(core::pbkdf2_hmac_sha256(PASSWORD, salt, FAST, 32));
  const Json header = {{"format", "kestravane-brain"}, {"version", 1}, {"kdf", "pbkdf2-sha256"},
                       {"iterations", FAST},          {"salt", core::b64encode(salt)}};
  // The first text does not parse; the second is valid JSON but an array where an object is
  // needed.
  for (const std::string plaintext : {"kein json", "[1, 2]"}) {
    const std::string bytes = core::json_dumps(header) + "\n" + core::Fernet(key).encrypt(plaintext);
    EXPECT_EQ(message_of([&] { import_payload(bytes, PASSWORD); }), "Die Datei ist beschädigt.");
  }
}

TEST_F(BrainExport, TheFileGetsItsSuffixAndMode0600) {
  struct Case {
    std::string target, written;
  };
  // Another suffix is replaced, a matching one in capitals is kept as written, and a missing one
  // is added. The last target also needs a subfolder that does not exist yet.
  const std::vector<Case> cases = {{"wissen.txt", "wissen.kqbrain"},
                                   {"Wissen.KQBRAIN", "Wissen.KQBRAIN"},
                                   {"unterordner/wissen", "unterordner/wissen.kqbrain"}};
  for (const auto& c : cases) {
    const fs::path written = export_brain(store, brain, PASSWORD, dir / c.target, FAST);
    EXPECT_EQ(written, dir / c.written);
    EXPECT_EQ(core::file_mode(written), core::MODE_SECRET);
    EXPECT_NO_THROW(import_payload(core::read_file(written), PASSWORD));
  }
  // The four-character password must be refused before anything is written, so no file may remain
  // at the target.
  EXPECT_THROW(export_brain(store, brain, "kurz", dir / "nichts.kqbrain", FAST), BrainExportError);
  EXPECT_FALSE(fs::exists(dir / "nichts.kqbrain"));
}

}  // namespace
}  // namespace kestravane::memory
