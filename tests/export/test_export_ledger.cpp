// The output folder's record of the product's own files: what is recorded
// (only files below the folder, never the record itself or the data
// directory, each once, as hashes), and what the product's files are.
#include <gtest/gtest.h>

#include "kestravane/core/crypto.h"
#include "kestravane/core/files.h"
#include "kestravane/export/export_ledger.h"
#include "tests/export/export_test_util.h"

namespace kestravane::exports {
namespace {

using kestravane::testing::TempDir;

void put(const fs::path& p, const std::string& text = "x") {
  fs::create_directories(p.parent_path());
  core::atomic_write(p, text, core::MODE_SECRET, false);
}

TEST(ExportLedger, RecordsOnlyFilesBelowTheFolderOnceAndAsHashes) {
  TempDir tmp;
  const fs::path out = tmp / "Ausgabe";
  const fs::path data = out / "daten";
  put(out / "Mandant Müller" / "Brief.pdf");
  put(tmp / "elsewhere.pdf");
  put(data / "config.toml");
  record_export(out, out / "Mandant Müller" / "Brief.pdf", data);
  record_export(out, out / "Mandant Müller" / "Brief.pdf", data);
  record_export(out, tmp / "elsewhere.pdf", data);
  record_export(out, data / "config.toml", data);
  record_export(out, out / LEDGER_FILE, data);
  record_export(out, out / "nicht-da.pdf", data);
  record_export("", out / "Mandant Müller" / "Brief.pdf");

  const std::string ledger = core::read_file(out / LEDGER_FILE);
  EXPECT_EQ(ledger, core::sha256_hex("Mandant Müller/Brief.pdf") + "\n");
  EXPECT_EQ(ledger.find("Müller"), std::string::npos);
  EXPECT_EQ(*core::file_mode(out / LEDGER_FILE), 0600u);
}

TEST(ExportLedger, ProductFilesAreRecordedFilesAndWriterLeftovers) {
  TempDir tmp;
  const fs::path out = tmp / "Ausgabe";
  put(out / "a.pdf");
  put(out / "sub" / "b.docx");
  put(out / "sub" / "~kqtmp_12_0a0b0c0d_c.pdf");
  put(out / "mine.txt");
  record_export(out, out / "a.pdf");
  record_export(out, out / "sub" / "b.docx");
  // A link where a recorded file was is not the product's file.
  fs::remove(out / "a.pdf");
  fs::create_symlink(out / "mine.txt", out / "a.pdf");
  EXPECT_EQ(product_files(out), (std::vector<std::string>{"sub/b.docx", "sub/~kqtmp_12_0a0b0c0d_c.pdf"}));
  EXPECT_EQ(product_files(out, 1), std::vector<std::string>{"sub/b.docx"});
  EXPECT_TRUE(product_files(tmp / "fehlt").empty());
}

TEST(ExportLedger, PruneKeepsLiveEntriesAndRemovesAnEmptyLedger) {
  TempDir tmp;
  const fs::path out = tmp / "Ausgabe";
  put(out / "a.pdf");
  put(out / "b.pdf");
  record_export(out, out / "a.pdf");
  record_export(out, out / "b.pdf");
  fs::remove(out / "a.pdf");
  prune_ledger(out);
  EXPECT_EQ(core::read_file(out / LEDGER_FILE), core::sha256_hex("b.pdf") + "\n");
  fs::remove(out / "b.pdf");
  prune_ledger(out);
  EXPECT_FALSE(fs::exists(out / LEDGER_FILE));
}

}  // namespace
}  // namespace kestravane::exports
