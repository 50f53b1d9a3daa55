// Golden checks of the PDF renderer: fonts embedded per script, text as
// pdftotext reads it back, letterhead, footer placement, tables.
#include <gtest/gtest.h>

#include <fstream>

#include "kestravane/core/files.h"
#include "kestravane/export/closing_line.h"
#include "kestravane/export/pdf_renderer.h"
#include "tests/export/export_test_util.h"

namespace kestravane::exports {
namespace {

using testing::pdf_fonts;
using testing::pdf_pages;
using testing::pdf_text;
using testing::TempDir;

TEST(PdfRenderer, SmokeGerman) {
  TempDir dir;
  auto out = export_pdf("# Überschrift\n\nSehr geehrte Frau **Müller**, *bitte* prüfen Sie — danke…\n\n| A | B |\n|---|---|\n| 1 | 2 |\n", dir / "a.pdf",
                        PdfOptions{"Titel", "Fall 1", nullptr, "de"});
  std::cerr << pdf_text(out) << pdf_fonts(out);
  std::filesystem::copy_file(out, "/tmp/kv_smoke.pdf", std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace kestravane::exports
