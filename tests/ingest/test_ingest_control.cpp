// Control over a running ingest: links out of a chosen folder are not
// followed (and said so), a case's text limit, cancelling, OCR progress per
// page and the time bound of one document's OCR.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "kestravane/core/clock.h"
#include "kestravane/ingest/extractors.h"
#include "kestravane/ingest/file_list.h"
#include "kestravane/ingest/ingest_error.h"
#include "kestravane/ingest/ocr.h"
#include "kestravane/ingest/pipeline.h"
#include "tests/ingest/fixtures/ingest_fixtures.h"

namespace kestravane::ingest {
namespace {

using namespace fixtures;
namespace fs = std::filesystem;

// ---- links in a chosen folder -------------------------------------------------

TEST(IngestLinks, LinksLeavingTheChosenFolderAreSkippedWithTheReason) {
  ScratchDir dir;
  const fs::path akte = dir / "akte";
  fs::create_directories(akte / "unter");
  fs::create_directories(dir / "geheim" / "ordner");
  write_file(akte / "brief.txt", "Brief an Frau Berger");
  write_file(akte / "unter" / "notiz.txt", "Notiz");
  write_file(dir / "geheim" / "id_key.txt", "-----BEGIN PRIVATE KEY-----");
  write_file(dir / "geheim" / "ordner" / "a.txt", "draussen");
  struct Link {
    std::string name;
    fs::path target;
    bool folder;
  } links[] = {
      {"kopie.txt", akte / "unter" / "notiz.txt", false},  // stays inside: read
      {"key.txt", dir / "geheim" / "id_key.txt", false},
      {"passwd.txt", "/etc/passwd", false},
      {"relativ.txt", "../geheim/id_key.txt", false},
      {"weg.txt", dir / "fehlt.txt", false},
      {"bild.odt", "/etc/passwd", false},  // a kind the reader skips anyway: not reported
      {"ordner", dir / "geheim" / "ordner", true},
      {"innen", akte / "unter", true},  // inside: its files are read from their own place
  };
  for (const Link& l : links) {
    if (l.folder) {
      fs::create_directory_symlink(l.target, akte / l.name);
    } else {
      fs::create_symlink(l.target, akte / l.name);
    }
  }
  const std::string a = akte.string();
  const FileList list = list_files({a});
  EXPECT_EQ(list.files, (std::vector<std::string>{a + "/brief.txt", a + "/kopie.txt", a + "/unter/notiz.txt"}));
  EXPECT_EQ(list.skipped, (std::vector<std::string>{a + "/key.txt: " + SKIP_LINK_OUTSIDE,
                                                    a + "/ordner: " + SKIP_FOLDER_LINK_OUTSIDE,
                                                    a + "/passwd.txt: " + SKIP_LINK_OUTSIDE,
                                                    a + "/relativ.txt: " + SKIP_LINK_OUTSIDE,
                                                    a + "/weg.txt: " + SKIP_LINK_BROKEN}));

  // The ingest reports the skipped paths and reads nothing from outside.
  session::Session s;
  const IngestResult r = ingest_paths({a}, s);
  EXPECT_EQ(r.report.skipped, list.skipped);
  EXPECT_EQ(r.report.files, 3);
  for (const AnonChunk& c : r.chunks) EXPECT_EQ(c.anon_text.find("PRIVATE KEY"), std::string::npos);

  // A link the user names directly is the user's own choice.
  EXPECT_EQ(list_files({(akte / "key.txt").string()}).files, std::vector<std::string>{(akte / "key.txt").string()});
}

TEST(IngestLinks, AChosenFolderThatIsItselfALinkIsWalkedInItsRealPlace) {
  ScratchDir dir;
  fs::create_directories(dir / "echt");
  write_file(dir / "echt" / "a.txt", "A");
  fs::create_symlink(dir / "echt" / "a.txt", dir / "echt" / "b.txt");
  fs::create_directory_symlink(dir / "echt", dir / "verweis");
  const FileList list = list_files({(dir / "verweis").string()});
  EXPECT_EQ(list.files.size(), 2u);
  EXPECT_TRUE(list.skipped.empty());
}

// ---- the case's text limit --------------------------------------------------------

TEST(IngestLimits, DocumentsPastTheCaseLimitAreNotReadIn) {
  ScratchDir dir;
  write_file(dir / "a.txt", std::string(30, 'a'));
  write_file(dir / "b.txt", std::string(10, 'b'));
  session::Session s;
  IngestInputs in;
  in.case_chars = MAX_CASE_CHARS - 20;
  const IngestResult r = ingest_paths({(dir / "a.txt").string(), (dir / "b.txt").string()}, s, in);
  ASSERT_EQ(r.report.errors.size(), 1u);
  EXPECT_EQ(r.report.errors[0], (dir / "a.txt").string() +
                                    ": Die Akte hat ihre Textgrenze erreicht (20000010 Zeichen mit diesem Dokument, "
                                    "Limit 20000000 je Fall); das Dokument wurde nicht eingelesen. Bitte die "
                                    "Unterlagen auf mehrere Faelle verteilen.");
  EXPECT_EQ(r.report.files, 1);
  ASSERT_EQ(r.report.documents.size(), 1u);
  EXPECT_EQ(r.report.documents[0].file_name, "b.txt");
}

// ---- cancelling ---------------------------------------------------------------------

TEST(IngestCancel, ACancelledIngestEndsWithNothingReturned) {
  ScratchDir dir;
  write_file(dir / "a.txt", "Herr Thomas Müller wohnt in Köln.");
  auto flag = std::make_shared<CancelFlag>();
  session::Session s;
  IngestInputs in;
  in.cancel = flag;
  int progress_calls = 0;
  in.progress = [&](const IngestProgress&) {
    // Cancelled by another request while the first file is read.
    if (++progress_calls == 1) flag->cancel();
  };
  try {
    ingest_paths({(dir / "a.txt").string(), (dir / "a.txt").string()}, s, in);
    FAIL() << "not cancelled";
  } catch (const IngestCancelled& e) {
    EXPECT_STREQ(e.what(), "Das Einlesen wurde abgebrochen; es wurde nichts gespeichert.");
  }
  EXPECT_TRUE(s.real_to_fake.empty());  // nothing was pseudonymised
}

// ---- OCR: progress per page, cancel, time bound ------------------------------------

// A stand-in for the Tesseract program: answers the version question and
// recognises every page as one word, after `delay` seconds.
class FakeTesseract {
 public:
  explicit FakeTesseract(const ScratchDir& dir, const std::string& delay = "0") {
    program_ = dir / "tesseract";
    write_file(program_,
               "#!/bin/sh\n"
               "if [ \"$1\" = --version ]; then echo 'tesseract 5'; exit 0; fi\n" +
                   (delay == "0" ? std::string() : "exec sleep " + delay + "\n") +
               "printf 'level\\tpage_num\\tblock_num\\tpar_num\\tline_num\\tword_num\\tleft\\ttop\\twidth\\theight\\t"
               "conf\\ttext\\n5\\t1\\t1\\t1\\t1\\t1\\t10\\t10\\t50\\t20\\t91\\tSeitentext\\n'\n");
    fs::permissions(program_, fs::perms::owner_all);
    TesseractLocator where;
    where.search_path = "";
    where.fixed_places = {program_.string()};
    set_backend(std::make_shared<TesseractOCRBackend>("deu+eng", 72, where));
  }
  ~FakeTesseract() { set_backend(nullptr); }

 private:
  fs::path program_;
};

class OcrJobTest : public ::testing::Test {
 protected:
  fs::path scan(int pages) {
    std::vector<std::vector<std::string>> content(static_cast<std::size_t>(pages), std::vector<std::string>{"x"});
    const fs::path p = dir_ / "scan.pdf";
    write_file(p, scan_pdf_bytes(content));
    return p;
  }
  ScratchDir dir_;
};

TEST_F(OcrJobTest, ProgressIsReportedPerPageThroughTheIngestRecord) {
  FakeTesseract tesseract(dir_);
  const fs::path pdf = scan(3);
  session::Session s;
  IngestInputs in;
  std::vector<std::pair<int, int>> pages;
  in.progress = [&](const IngestProgress& p) {
    if (p.pages_total > 0) pages.emplace_back(p.pages_done, p.pages_total);
  };
  const IngestResult r = ingest_paths({pdf.string()}, s, in);
  EXPECT_TRUE(r.report.errors.empty()) << r.report.errors[0];
  EXPECT_EQ(pages, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(r.report.documents.at(0).source, "ocr");
}

TEST_F(OcrJobTest, TheTimeBoundOfOneDocumentEndsItsOcrWithAClearMessage) {
  FakeTesseract tesseract(dir_);
  auto clock = std::make_shared<core::ManualClock>();
  const auto previous = core::set_clock(clock);
  ExtractOptions options;
  options.ocr_seconds = 600;
  // Each page takes four minutes on the clock: the fourth is not started.
  options.on_ocr_page = [&](int, int) { clock->advance(240); };
  try {
    extract(scan(4).string(), options);
    ADD_FAILURE() << "no time bound";
  } catch (const FileTooLargeError& e) {
    EXPECT_STREQ(e.what(),
                 "scan.pdf: Die Texterkennung hat das Zeitlimit von 10 Minuten je Dokument erreicht (3 von 4 Seiten "
                 "erkannt) und wurde abgebrochen. Bitte das Dokument in kleineren Teilen einlesen.");
  }
  core::set_clock(previous);
}

TEST_F(OcrJobTest, CancellingStopsARunningRecognition) {
  FakeTesseract tesseract(dir_, "30");
  auto flag = std::make_shared<CancelFlag>();
  ExtractOptions options;
  options.cancel = flag;
  std::thread canceller([flag] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    flag->cancel();
  });
  EXPECT_THROW(extract(scan(2).string(), options), IngestCancelled);  // the 30 s run was killed
  canceller.join();
}

TEST_F(OcrJobTest, ARecognitionRunningPastTheBoundIsStopped) {
  FakeTesseract tesseract(dir_, "30");
  ExtractOptions options;
  options.ocr_seconds = 1;
  try {
    extract(scan(1).string(), options);
    ADD_FAILURE() << "no time bound";
  } catch (const FileTooLargeError& e) {
    EXPECT_NE(std::string(e.what()).find("Zeitlimit von 1 Sekunde je Dokument erreicht (0 von 1 Seiten erkannt)"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace kestravane::ingest
