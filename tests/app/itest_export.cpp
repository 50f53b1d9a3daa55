// The export road over HTTP against the real backend: the plaintext
// warning and one-shot tokens of export_precheck, the four document
// exports with their path and token checks, printing through a staged PDF,
// the mail draft and the clipboard payload. The desktop opener is a fake
// "xdg-open" on PATH that records what it was given.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/app/backend_process.h"
#include "tests/app/file_watch.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;

// Masking with 0777 drops the file type bits, so a regular file stored as 0100600 compares equal
// to 0600.
unsigned mode_of(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

// Binary mode keeps every byte as written, which the checks on leading bytes rely on. A file that
// can't be opened reads as an empty string.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// All tests share one backend and one folder, so an acknowledgement given for a case holds for the
// tests that follow. A test that needs an unwarned case must therefore use a case id of its own,
// as "Warnfall" does.
class ExportRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new fs::path(fs::temp_directory_path() / ("kv-itest-export-" + std::to_string(::getpid())));
    // A folder left behind by an earlier process with the same pid would bring old files and old
    // opener records into this run.
    fs::remove_all(*dir_);
    fs::create_directories(*dir_ / "home");
    fs::create_directories(*dir_ / "bin");
    // The fake opener appends its argument to a file and returns at once.
    const fs::path opener = *dir_ / "bin" / "xdg-open";
    // The stream is a temporary, closed at the end of this statement, so the script is complete
    // before it can run. The argument goes to printf as data for %s, so a "%2B" in a mail address
    // is recorded unchanged.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (*dir_ / "opened.txt").string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    proc_ = new BackendProcess();
    // HOME points into the test folder, so home() and output() lie inside it. The fake's folder
    // comes first on PATH and hides an installed xdg-open.
    proc_->start(*dir_ / "config", {},
                 {"HOME=" + (*dir_ / "home").string(), "PATH=" + (*dir_ / "bin").string() + ":" + std::getenv("PATH")});
  }
  // Every test awaits the record of each opener it started: an opener
  // still running here would write into the folder while it is removed.
  static void TearDownTestSuite() {
    // The backend goes first because its config and home lie in the folder removed next.
    delete proc_;
    fs::remove_all(*dir_);
    delete dir_;
  }
  static core::Json call(const std::string& method, const core::Json& args) {
    return proc_->call(method, args.dump());
  }
  static fs::path home() { return *dir_ / "home"; }
  static fs::path output() { return home() / "Kestravane-Dokumente"; }
  // Whether the fake opener recorded `target`. The opener runs detached,
  // so the request returns before it writes: its record is awaited.
  static bool was_opened(const std::string& target) { return wait_for_line(*dir_ / "opened.txt", target); }
  // A token for a document export to `path` in case `case_id`.
  static std::string token_for(const std::string& path, const std::string& case_id = "Akte 1") {
    // Acknowledging in the same call yields a token even for a case not seen before. The token
    // serves one export attempt, so call this again for each.
    core::Json r = call("export_precheck", {{"case_id", case_id}, {"path", path}, {"acknowledged", true}});
    EXPECT_EQ(r["ok"], true) << r.dump();
    return r["data"]["token"].get<std::string>();
  }
  static inline fs::path* dir_ = nullptr;
  static inline BackendProcess* proc_ = nullptr;
};

// The umlauts and the bold marks give the exporters non-ASCII text and markup to handle.
const std::string LETTER = "Sehr geehrte Frau Müller,\n\nanbei die **Unterlagen**.\n\nMit freundlichen Grüßen";

TEST_F(ExportRoad, PrecheckWarnsOncePerCaseAndIssuesATokenOnlyWhenAcknowledged) {
  const std::string target = (home() / "brief.pdf").string();
  // Without "acknowledged", a case seen for the first time gets the warning and a null token, but
  // the call itself succeeds.
  core::Json first = call("export_precheck", {{"case_id", "Warnfall"}, {"path", target}});
  ASSERT_EQ(first["ok"], true) << first.dump();
  EXPECT_EQ(first["data"]["warn_plaintext"], true);
  EXPECT_TRUE(first["data"]["token"].is_null());
  EXPECT_NE(first["data"]["warning"].get<std::string>().find("deanonymisierten Klartext"), std::string::npos);
  EXPECT_EQ(first["data"]["path"], target);
  EXPECT_EQ(first["data"]["filename"]["clean"], true);

  core::Json english = call("export_precheck", {{"case_id", "Warnfall"}, {"path", target}, {"lang", "en"}});
  EXPECT_EQ(english["data"]["warning"].get<std::string>().substr(0, 18), "This export contai");

  core::Json acked = call("export_precheck", {{"case_id", "Warnfall"}, {"path", target}, {"acknowledged", true}});
  EXPECT_EQ(acked["data"]["warn_plaintext"], false);
  EXPECT_EQ(acked["data"]["token"].get<std::string>().size(), 32u);

  // Acknowledged once: the next precheck of the case gets a token at once; another case is warned.
  core::Json again = call("export_precheck", {{"case_id", "Warnfall"}, {"path", target}});
  EXPECT_TRUE(again["data"]["token"].is_string());
  core::Json other = call("export_precheck", {{"case_id", "Anderer Fall"}, {"path", target}});
  EXPECT_TRUE(other["data"]["token"].is_null());

  // "Warnfall" is acknowledged by now, so this refusal comes from the missing path alone. A print
  // precheck, by contrast, needs no path.
  core::Json no_path = call("export_precheck", {{"case_id", "Warnfall"}});
  EXPECT_EQ(no_path["ok"], false);
  EXPECT_EQ(no_path["error"], "Kein Zielpfad angegeben.");
}

TEST_F(ExportRoad, OneTokenWritesOneFileWithMode0600) {
  // The test never creates the folder "akte", so the export has to.
  const fs::path target = home() / "akte" / "brief.pdf";
  const std::string token = token_for(target.string());
  core::Json done = call("export_pdf", {{"content", LETTER}, {"path", target.string()}, {"title", "Brief"},
                                        {"case_id", "Akte 1"}, {"token", token}});
  ASSERT_EQ(done["ok"], true) << done.dump();
  EXPECT_EQ(done["data"]["path"], target.string());
  ASSERT_TRUE(fs::exists(target));
  EXPECT_EQ(mode_of(target), 0600u);
  EXPECT_EQ(read_text(target).substr(0, 5), "%PDF-");

  // Same token, same path: the refusal can only come from the token having been used.
  core::Json again = call("export_pdf", {{"content", LETTER}, {"path", target.string()}, {"token", token}});
  EXPECT_EQ(again["ok"], false);
  EXPECT_EQ(again["error"],
            "Export nicht bestaetigt. Bitte den Export erneut ausloesen — die Bestaetigung gilt fuer genau einen "
            "Speichervorgang.");
  // rfind with position 0 tests for a prefix: npos means the name does not start with "~kqtmp_".
  // No such file may stay beside the finished export.
  for (const auto& entry : fs::directory_iterator(target.parent_path()))
    EXPECT_EQ(entry.path().filename().string().rfind("~kqtmp_", 0), std::string::npos) << entry.path();
}

TEST_F(ExportRoad, EveryFormatWritesItsFileAndRelativePathsLandInTheOutputFolder) {
  // `starts` is what the written file must begin with: "PK" opens the zip container of a docx. The
  // markdown and text files must not begin with the letter's own "Sehr", so something is put
  // before the content.
  struct Case {
    const char* method;
    const char* name;
    const char* starts;
  };
  for (const Case& c : {Case{"export_docx", "brief.docx", "PK"}, Case{"export_markdown", "brief.md", "*"},
                        Case{"export_text", "brief.txt", "Erstellt"}}) {
    // The token is issued for the relative name and the export passes the same name. Only the
    // answer carries the resolved path.
    const std::string token = token_for(c.name);
    core::Json r = call(c.method, {{"content", LETTER}, {"path", c.name}, {"token", token}});
    ASSERT_EQ(r["ok"], true) << c.method << r.dump();
    const fs::path written = output() / c.name;
    EXPECT_EQ(r["data"]["path"], written.string());
    EXPECT_EQ(mode_of(written), 0600u) << c.method;
    EXPECT_EQ(read_text(written).rfind(c.starts, 0), 0u) << c.method;
  }
}

TEST_F(ExportRoad, PathsOutsideTheAllowedRootsAndHiddenFoldersAreRefused) {
  core::Json outside = call("export_precheck", {{"case_id", "Akte 1"}, {"path", "/etc/kv-export.pdf"}, {"acknowledged", true}});
  EXPECT_EQ(outside["ok"], false);
  EXPECT_EQ(outside["error"], "Zielpfad ausserhalb der erlaubten Ordner: /etc/kv-export.pdf");

  // The token is valid but belongs to another path. The error still names the forbidden folder, so
  // the path check answers ahead of the token's mismatch.
  const std::string token = token_for((home() / "ok.pdf").string());
  core::Json export_outside = call("export_pdf", {{"content", "x"}, {"path", "/etc/kv-export.pdf"}, {"token", token}});
  EXPECT_EQ(export_outside["error"], "Zielpfad ausserhalb der erlaubten Ordner: /etc/kv-export.pdf");
  EXPECT_FALSE(fs::exists("/etc/kv-export.pdf"));

  // This path lies under home, where exports are otherwise allowed, so the refusal is due to the
  // hidden folder.
  const std::string hidden = (home() / ".ssh" / "brief.pdf").string();
  core::Json refused = call("export_precheck", {{"case_id", "Akte 1"}, {"path", hidden}});
  EXPECT_EQ(refused["error"], "Zielpfad liegt in einem geschuetzten Systemordner: " + hidden);
}

TEST_F(ExportRoad, ATokenFitsOnlyItsPathAndFamilyAndIsSpentByAMismatch) {
  const std::string a = (home() / "a.pdf").string(), b = (home() / "b.pdf").string();
  const std::string token = token_for(a);
  core::Json wrong_path = call("export_pdf", {{"content", "x"}, {"path", b}, {"token", token}});
  EXPECT_EQ(wrong_path["error"], "Bestaetigung gilt fuer einen anderen Zielpfad.");
  // The path is now the right one, yet the token is refused: the attempt with `b` used it up.
  core::Json retry = call("export_pdf", {{"content", "x"}, {"path", a}, {"token", token}});
  EXPECT_NE(retry["error"].get<std::string>().find("Export nicht bestaetigt"), std::string::npos);

  // No "acknowledged" is needed here, as token_for above has already acknowledged "Akte 1".
  // Without that the token would be null and the family check below would not be reached.
  core::Json print = call("export_precheck", {{"case_id", "Akte 1"}, {"kind", "print"}});
  ASSERT_EQ(print["ok"], true);
  EXPECT_EQ(print["data"]["path"], "");
  core::Json wrong_family =
      call("export_docx", {{"content", "x"}, {"path", a}, {"token", print["data"]["token"]}});
  EXPECT_EQ(wrong_family["error"], "Bestaetigung gehoert zu einem anderen Vorgang (print, nicht document).");
  EXPECT_FALSE(fs::exists(a));
}

TEST_F(ExportRoad, PrintingStagesAPrivatePdfAndHandsItToTheViewer) {
  core::Json pre = call("export_precheck", {{"case_id", "Akte 1"}, {"kind", "print"}, {"acknowledged", true}});
  // With an empty title and this case id the file is named dokument.pdf, whereas "Druckfall" in
  // the next test names its file. The case id also differs from the precheck's, and the token is
  // still accepted.
  core::Json r = call("print_document", {{"content", LETTER}, {"title", ""}, {"case_id", "~chat~x"},
                                         {"token", pre["data"]["token"]}});
  ASSERT_EQ(r["ok"], true) << r.dump();
  const fs::path pdf = r["data"]["path"].get<std::string>();
  EXPECT_EQ(pdf.filename(), "dokument.pdf");
  EXPECT_EQ(pdf.parent_path().filename().string().rfind("kestravane-print-", 0), 0u);
  EXPECT_EQ(mode_of(pdf.parent_path()), 0700u);
  EXPECT_EQ(mode_of(pdf), 0600u);
  EXPECT_TRUE(was_opened(pdf.string()));
  // Printing spends its token just as a document export does.
  core::Json spent = call("print_document", {{"content", LETTER}, {"token", pre["data"]["token"]}});
  EXPECT_EQ(spent["ok"], false);
}

TEST_F(ExportRoad, DeletingTheCaseRemovesItsStagedPrintouts) {
  ASSERT_EQ(call("unlock_vault", {{"password", "korrekt-pferd-batterie"}})["ok"], true);
  ASSERT_EQ(call("create_case", {{"case_id", "Druckfall"}})["ok"], true);
  core::Json pre = call("export_precheck", {{"case_id", "Druckfall"}, {"kind", "print"}, {"acknowledged", true}});
  core::Json r = call("print_document", {{"content", LETTER}, {"case_id", "Druckfall"}, {"token", pre["data"]["token"]}});
  ASSERT_EQ(r["ok"], true) << r.dump();
  const fs::path pdf = r["data"]["path"].get<std::string>();
  EXPECT_EQ(pdf.filename(), "Druckfall.pdf");
  // The file must exist before the deletion, or its absence afterwards would prove nothing.
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_TRUE(was_opened(pdf.string()));
  core::Json deleted = call("delete_case", {{"case_id", "Druckfall"}});
  ASSERT_EQ(deleted["ok"], true) << deleted.dump();
  // The whole staging folder has to go, not just the PDF in it.
  EXPECT_FALSE(fs::exists(pdf.parent_path()));
}

TEST_F(ExportRoad, MailDraftAndClipboard) {
  core::Json mail = call("email_draft", {{"content", "Hallo Welt"}, {"to", "a+b@example.org"}});
  ASSERT_EQ(mail["ok"], true) << mail.dump();
  const std::string url = mail["data"]["url"];
  // The plus sign must arrive as %2B while the @ stays. With no subject given, "Dokument" is
  // filled in.
  EXPECT_EQ(url.rfind("mailto:a%2Bb@example.org?subject=Dokument&body=", 0), 0u) << url;
  EXPECT_EQ(mail["data"]["truncated"], false);
  EXPECT_TRUE(was_opened(url));

  // 2000 characters exceed what the draft carries, so it is marked as truncated, but the shortened
  // link is still opened, here without a recipient.
  core::Json long_mail = call("email_draft", {{"content", std::string(2000, 'x')}, {"subject", "Betreff"}});
  EXPECT_EQ(long_mail["data"]["truncated"], true);
  EXPECT_TRUE(was_opened(long_mail["data"]["url"].get<std::string>()));

  // The payload has two forms: the text names the case, and the markdown keeps its bold marks.
  core::Json clip = call("clipboard_payload", {{"content", "## Titel\n**fett**"}, {"case_id", "Akte 1"}});
  ASSERT_EQ(clip["ok"], true);
  EXPECT_NE(clip["data"]["text"].get<std::string>().find("Fall: Akte 1"), std::string::npos);
  EXPECT_NE(clip["data"]["markdown"].get<std::string>().find("**fett**"), std::string::npos);
}

}  // namespace
}  // namespace kestravane::testing
