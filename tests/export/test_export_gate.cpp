// The export guard: tokens, dialog roots, the reset confirmation, the
// atomic writer, the file-name check and a case's export files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "kestravane/core/env.h"
#include "kestravane/export/atomic_export.h"
#include "kestravane/export/case_exports.h"
#include "kestravane/export/export_gate.h"
#include "kestravane/export/filename_check.h"
#include "tests/export/export_test_util.h"

namespace kestravane::exports {
namespace {

namespace fs = std::filesystem;

// One text covers a spent, expired or empty token, and a token already used up by a mismatch. The
// user reads the same advice in these cases, and the tests below rely on that.
const std::string NOT_CONFIRMED =
    "Export nicht bestaetigt. Bitte den Export erneut ausloesen — die Bestaetigung gilt fuer genau einen "
    "Speichervorgang.";

// The function returned by fn() captures this, so the clock must outlive the gate that holds it
// and must not be moved. The tests therefore declare the clock before the gate. Raising now is
// seen by the gate at its next call, without sleeping.
struct FakeClock {
  double now = 100;
  MonotonicClock fn() {
    return [this] { return now; };
  }
};

// Turns the outcome of consume into a string, where "" means accepted. This is no mere query: the
// call spends the token, so a second call with the same arguments gives a different answer. Other
// exception types are not caught and fail the test.
std::string gate_error(ExportGate& gate, const std::string& token, std::string_view family, std::string_view path = {}) {
  try {
    gate.consume(token, family, path);
    return "";
  } catch (const ExportGateError& e) {
    return e.what();
  }
}

TEST(ExportGate, TokensAreOneShotAndBoundToFamilyAndPath) {
  FakeClock clock;
  ExportGate gate(TOKEN_TTL_SECONDS, clock.fn());
  const std::string t = gate.issue(FAMILY_DOCUMENT, "/home/u/a.pdf");
  // 32 characters of the URL-safe base64 alphabet, the length that 24 bytes give without padding.
  EXPECT_EQ(t.size(), 32u);
  EXPECT_EQ(t.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos);
  EXPECT_EQ(gate_error(gate, t, FAMILY_DOCUMENT, "/home/u/a.pdf"), "");
  EXPECT_EQ(gate_error(gate, t, FAMILY_DOCUMENT, "/home/u/a.pdf"), NOT_CONFIRMED);

  // A family mismatch names both families in its message and still uses the token up. A retry with
  // the right family two lines down is therefore refused as not confirmed.
  const std::string print = gate.issue(FAMILY_PRINT);
  EXPECT_EQ(gate_error(gate, print, FAMILY_DOCUMENT, "/x"), "Bestaetigung gehoert zu einem anderen Vorgang (print, nicht document).");
  EXPECT_EQ(gate_error(gate, print, FAMILY_PRINT), NOT_CONFIRMED);  // spent by the mismatch

  // A token issued with a path is good for that path only, while one issued without a path takes
  // whatever path comes at consume time. The empty string is refused like an unknown token.
  const std::string bound = gate.issue(FAMILY_DOCUMENT, "/a");
  EXPECT_EQ(gate_error(gate, bound, FAMILY_DOCUMENT, "/b"), "Bestaetigung gilt fuer einen anderen Zielpfad.");
  const std::string unbound = gate.issue(FAMILY_DOCUMENT);
  EXPECT_EQ(gate_error(gate, unbound, FAMILY_DOCUMENT, "/any"), "");
  EXPECT_EQ(gate_error(gate, "", FAMILY_DOCUMENT), NOT_CONFIRMED);
}

TEST(ExportGate, TokensExpireAfterTheirLifetime) {
  FakeClock clock;
  ExportGate gate(TOKEN_TTL_SECONDS, clock.fn());
  // Two tokens are needed because checking one spends it: the first probes just before the limit,
  // the second exactly on it.
  const std::string early = gate.issue(FAMILY_DOCUMENT);
  const std::string late = gate.issue(FAMILY_DOCUMENT);
  // At an age of 599.9 s the token still counts, at 600 s it no longer does. The lifetime excludes
  // its own end point.
  clock.now += 599.9;
  EXPECT_EQ(gate_error(gate, early, FAMILY_DOCUMENT), "");
  clock.now += 0.1;  // exactly 600 s after issue
  EXPECT_EQ(gate_error(gate, late, FAMILY_DOCUMENT), NOT_CONFIRMED);
}

TEST(ExportGate, AcknowledgementsPerCase) {
  ExportGate gate;
  EXPECT_FALSE(gate.acknowledged("A"));
  gate.acknowledge("A");
  EXPECT_TRUE(gate.acknowledged("A"));
  // The empty case name is a key of its own: acknowledging "A" does not cover it, and it has to be
  // acknowledged separately.
  EXPECT_FALSE(gate.acknowledged(""));
  gate.acknowledge("");
  EXPECT_TRUE(gate.acknowledged(""));
}

TEST(ExportGate, WarningTextByLanguage) {
  EXPECT_EQ(warning_text("de").rfind("Dieser Export enthaelt", 0), 0u);
  // rfind with position 0 tests for a prefix. The language tag is matched without regard to case
  // or region, so "EN-gb" gives English, and a language without its own text, here "fr", gets the
  // German one.
  EXPECT_EQ(warning_text("EN-gb").rfind("This export contains", 0), 0u);
  EXPECT_EQ(warning_text("tr").rfind("Bu dışa aktarım", 0), 0u);
  EXPECT_EQ(warning_text("fr").rfind("Dieser Export", 0), 0u);
  const std::string de = warning_text();
  EXPECT_EQ(std::count(de.begin(), de.end(), '\n'), 4);  // three paragraphs
}

TEST(DialogRoots, RegisteredOncePerFamilyAndRenewed) {
  FakeClock clock;
  DialogRoots roots(TOKEN_TTL_SECONDS, clock.fn());
  roots.register_root("/mnt/a", FAMILY_DOCUMENT);
  // The clock runs 100, 600, 1100, 1200. Registering "/mnt/a" again at 600 restarts its lifetime
  // instead of adding a second entry, so the list still holds one path. Each family keeps its own
  // list, which is why the report family needs its own registration.
  clock.now += 500;
  roots.register_root("/mnt/a", FAMILY_DOCUMENT);
  roots.register_root("/mnt/a", FAMILY_REPORT);
  EXPECT_EQ(roots.roots_for(FAMILY_DOCUMENT), std::vector<std::string>{"/mnt/a"});
  EXPECT_EQ(roots.roots_for(FAMILY_REPORT), std::vector<std::string>{"/mnt/a"});
  clock.now += 500;  // 1000 s after the first registration, 500 after the renewal
  EXPECT_EQ(roots.roots_for(FAMILY_DOCUMENT).size(), 1u);
  // Now 600 s have passed since the renewal, and as with the tokens the entry is gone exactly at
  // the limit.
  clock.now += 100;
  EXPECT_TRUE(roots.roots_for(FAMILY_DOCUMENT).empty());
}

TEST(ResetNonce, WrongTokensDoNotSpendTheRightOne) {
  FakeClock clock;
  ResetNonce nonce(RESET_NONCE_TTL_SECONDS, clock.fn());
  // Before the first issue there is nothing to match, so consume refuses whatever it is given.
  EXPECT_FALSE(nonce.consume("x"));
  const std::string first = nonce.issue();
  // 43 characters is the length of 32 bytes in base64 without padding.
  EXPECT_EQ(first.size(), 43u);
  // Issuing again replaces the earlier value, so at most one nonce is open at a time. The two
  // refused attempts that follow must leave it usable, or a stale dialog could cancel the valid
  // confirmation.
  const std::string second = nonce.issue();
  EXPECT_FALSE(nonce.consume(first));
  EXPECT_FALSE(nonce.consume(""));
  // Accepted at 299 s and, further down, refused at 301 s. A successful consume spends the nonce,
  // so the repeat fails.
  clock.now += 299;
  EXPECT_TRUE(nonce.consume(second));
  EXPECT_FALSE(nonce.consume(second));
  const std::string third = nonce.issue();
  clock.now += 301;
  EXPECT_FALSE(nonce.consume(third));
}

// The struct starts zeroed and the result of stat is not checked, so a missing file gives mode 0
// and fails the comparison with 0600. stat follows links, so this reports the mode of a link's
// target.
unsigned mode_of(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(AtomicExport, WritesPrivatelyAndLeavesNoTemporaryFile) {
  testing::TempDir dir;
  // The folder "sub" does not exist yet, so the writer has to create it before it can place its
  // temporary file there.
  const fs::path target = dir / "sub" / "a.txt";
  // The callback gets the temporary path, not the target. The file already exists with its private
  // mode at that point, so there is no moment when contents lie in a file others can read.
  atomic_export(target, [](const fs::path& tmp) {
    EXPECT_EQ(tmp.filename().string().rfind("~kqtmp_", 0), 0u);
    EXPECT_EQ(mode_of(tmp), 0600u);  // private before anything is written
    write_bytes(tmp, "neu");
  });
  EXPECT_EQ(core::read_file(target), "neu");
  EXPECT_EQ(mode_of(target), 0600u);

  // A failing step keeps the old file; a step that writes nothing is an error.
  EXPECT_THROW(atomic_export(target, [](const fs::path& tmp) {
                 // The partial text goes to the temporary file only. The exception passes through
                 // to the caller unchanged, and the target still reads "neu" further down.
                 write_bytes(tmp, "halb");
                 throw std::runtime_error("abgebrochen");
               }),
               std::runtime_error);
  try {
    // The temporary file is created before the callback runs, so a callback that does nothing has
    // to be noticed by the writer itself. The message carries the file name without its folder.
    atomic_export(target, [](const fs::path&) {});
    ADD_FAILURE();
  } catch (const ExportWriteError& e) {
    EXPECT_EQ(std::string(e.what()), "Export hat keine Datei erzeugt: a.txt");
  }
  EXPECT_EQ(core::read_file(target), "neu");
  // One entry after a successful and two failed exports shows that the failure paths remove their
  // temporary files too.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(target.parent_path())) ++files;
  EXPECT_EQ(files, 1u);
}

TEST(FilenameCheck, FindsPersonalDataAndSuggestsNeutralWords) {
  // A name made of separators holds no word that could be a finding. The extension is cut off, and
  // stem and suggestion are the same.
  const FilenameCheck clean = check_filename("__--.pdf");
  EXPECT_TRUE(clean.clean);
  EXPECT_EQ(clean.suggestion, "__--");
  EXPECT_EQ(clean.stem, "__--");

  const FilenameCheck plain = check_filename("Schreiben Kuendigung.docx");
  EXPECT_TRUE(plain.clean);
  // A suggestion is made for names without findings as well; here the blank becomes a hyphen.
  EXPECT_EQ(plain.suggestion, "Schreiben-Kuendigung");

  // The number is found although an underscore joins it to the word before. Only the found part is
  // replaced by its neutral word, so "Lastschrift_" stays in the suggestion.
  const FilenameCheck iban = check_filename("Lastschrift_DE89370400440532013000.pdf");
  ASSERT_FALSE(iban.clean);
  EXPECT_EQ(iban.findings.front().value, "DE89370400440532013000");
  EXPECT_EQ(iban.suggestion, "Lastschrift_konto");

  const FilenameCheck mail = check_filename("Antwort an max.mustermann@example.de.txt");
  ASSERT_FALSE(mail.clean);
  EXPECT_NE(mail.suggestion.find("email"), std::string::npos) << mail.suggestion;
}

TEST(NeutralWord, ByCategory) {
  EXPECT_EQ(neutral_word("P"), "Mandant");
  EXPECT_EQ(neutral_word("iban"), "konto");
  EXPECT_EQ(neutral_word("ORT_STREET"), "adresse");
  EXPECT_EQ(neutral_word("SONSTIGES"), "geschuetzt");
}

class CaseExportsTest : public ::testing::Test {
 protected:
  // The case folder holds 3 bytes in a.pdf and 1 byte in sub/b.txt, plus a link to a file outside
  // it. The outside file and the link let the tests show that neither listing nor deletion leaves
  // the case folder.
  void SetUp() override {
    out_ = dir_ / "out";
    fs::create_directories(out_ / "Akte-1" / "sub");
    std::ofstream(out_ / "Akte-1" / "a.pdf") << "aaa";
    std::ofstream(out_ / "Akte-1" / "sub" / "b.txt") << "b";
    std::ofstream(out_ / "other.pdf") << "o";
    fs::create_symlink(out_ / "other.pdf", out_ / "Akte-1" / "link.pdf");
  }
  testing::TempDir dir_;
  fs::path out_;
};

TEST_F(CaseExportsTest, ListingSkipsLinks) {
  // The case name "Akte 1" leads to the folder "Akte-1", so callers pass the name and not the
  // folder.
  const CaseExports found = find_case_exports(out_, "Akte 1");
  EXPECT_TRUE(found.exists);
  ASSERT_EQ(found.files.size(), 2u);
  EXPECT_EQ(found.files[0].name, "a.pdf");
  EXPECT_EQ(found.files[1].name, "b.txt");
  // 3 + 1 bytes: files in subfolders count, the file behind the link does not.
  EXPECT_EQ(found.total_bytes, 4u);
  EXPECT_FALSE(find_case_exports(out_, "Unbekannt").exists);
}

TEST_F(CaseExportsTest, DeletionReportsEachPathAndRemovesTheEmptyFolder) {
  const fs::path dir = out_ / "Akte-1";
  // Five paths, five outcomes in the order given. A refused path does not stop the others, so the
  // caller can match results to its request by index.
  const auto result = delete_exports(out_, "Akte 1",
                                     {(dir / "a.pdf").string(), (out_ / "other.pdf").string(), (dir / "sub").string(),
                                      (dir / "gone.pdf").string(), (dir / "link.pdf").string()});
  ASSERT_EQ(result.outcomes.size(), 5u);
  EXPECT_EQ(result.outcomes[0].status, STATUS_DELETED);
  EXPECT_EQ(result.outcomes[1].status, STATUS_SKIPPED);
  EXPECT_EQ(result.outcomes[1].detail, "Liegt nicht im Ordner dieses Falles.");
  EXPECT_EQ(result.outcomes[2].detail, "Ordner werden nicht einzeln geloescht.");
  EXPECT_EQ(result.outcomes[3].status, STATUS_MISSING);
  EXPECT_EQ(result.outcomes[4].status, STATUS_SKIPPED);
  EXPECT_EQ(result.outcomes[4].detail.rfind("Loeschpfad ist ein Symlink: ", 0), 0u);
  // The folder stays because sub/b.txt and the link are still in it. Skipped and missing paths do
  // not make the result a failure, so ok() holds.
  EXPECT_FALSE(result.dir_removed);
  EXPECT_TRUE(result.ok());
  EXPECT_TRUE(fs::exists(out_ / "other.pdf"));

  // The link is removed by hand because the deletion skips links, and it would keep the folder
  // from becoming empty.
  fs::remove(dir / "link.pdf");
  const auto last = delete_exports(out_, "Akte 1", {(dir / "sub" / "b.txt").string()});
  EXPECT_EQ(last.deleted, 1);
  // fs::remove throws on a folder that still has contents, so this step also shows that b.txt is
  // gone.
  fs::remove(dir / "sub");
  // Nothing is deleted by this call, yet the case folder is removed, because emptiness is checked
  // independently of the outcomes.
  const auto final_delete = delete_exports(out_, "Akte 1", {(dir / "missing").string()});
  EXPECT_TRUE(final_delete.dir_removed);
  EXPECT_FALSE(fs::exists(dir));
}

}  // namespace
}  // namespace kestravane::exports
