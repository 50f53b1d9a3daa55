// The case ingest: file list and read errors, records with type and
// period, ignored documents, pseudonymised chunks, parties and progress.
#include <gtest/gtest.h>

#include "kestravane/case/blueprint/blueprint_errors.h"
#include "kestravane/case/blueprint/blueprint_loader.h"
#include "kestravane/core/crypto.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/ingest/pipeline.h"
#include "tests/ingest/fixtures/ingest_fixtures.h"

namespace kestravane::ingest {
namespace {

using fixtures::ScratchDir;
using fixtures::write_file;

// Holds a name, an address, an IBAN and a signature to be replaced, and both markers of the type
// "schreiben" in test_blueprint. The umlauts make its byte length differ from its character count,
// which the offset check relies on.
const std::string LETTER =
    "Sehr geehrte Damen und Herren,\n\nHerr Thomas Müller wohnt in der Lindenallee 17, 50667 Köln. "
    "Seine IBAN lautet DE89 3704 0044 0532 0130 00.\n\nMit freundlichen Grüßen\nSabine Krüger";

// Builds a case type through the same parse and build steps as a TOML file. The extra text is
// pasted into the detection_layers list right after "text", so it must bring its own comma: ",
// \"handschrift\"" gives a list of two layers.
cases::Blueprint test_blueprint(const std::string& extra = "") {
  const std::string toml = "name = \"test\"\nlabel = \"Test\"\nschema_version = 1\ndetection_layers = [\"text\"" + extra +
                           "]\n\n[[doc_types]]\nid = \"schreiben\"\nlabel = \"Schreiben\"\n"
                           "markers = [\"Sehr geehrte Damen und Herren\", \"Mit freundlichen Grüßen\"]\n\n"
                           "[[doc_types]]\nid = \"werbung\"\nlabel = \"Werbung\"\n"
                           "markers = [\"Newsletter abbestellen\"]\nignore = true\n";
  return cases::build_blueprint(cases::parse_blueprint_text(toml, "test.toml"), "test", nullptr, "toml");
}

TEST(Pipeline, FoldersGiveOnlySupportedFilesAndNamedFilesAreReportedWhenUnreadable) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "akte");
  // Neither this file nor the .odt can be read. Found by walking a folder they are passed over in
  // silence, since the user did not pick them; the same .odt named directly must give an error.
  write_file(dir / "akte" / ".DS_Store", "x");
  write_file(dir / "akte" / "notiz.odt", "x");
  write_file(dir / "akte" / "brief.pdf", fixtures::text_pdf_bytes({{"Seite eins"}, {"Seite zwei"}}));
  session::Session s;
  const auto folder = ingest_paths({(dir / "akte").string()}, s);
  EXPECT_TRUE(folder.report.errors.empty());
  EXPECT_EQ(folder.report.files, 1);
  ASSERT_EQ(folder.report.documents.size(), 1u);
  EXPECT_EQ(folder.report.documents[0].file_name, "brief.pdf");
  // The page count comes from the document, not from the chunks.
  EXPECT_EQ(folder.report.documents[0].page_count, 2);

  const std::string odt = (dir / "akte" / "notiz.odt").string();
  const std::string missing = (dir / "fehlt.txt").string();
  const auto named = ingest_paths({odt, missing}, s);
  ASSERT_EQ(named.report.errors.size(), 2u);
  // Each error starts with the path as it was given, then a colon. Only the beginning is compared,
  // so the message may go on after the format.
  EXPECT_EQ(named.report.errors[0].rfind(odt + ": Nicht unterstuetztes Format '.odt'.", 0), 0u);
  EXPECT_EQ(named.report.errors[1], missing + ": Datei nicht gefunden: " + missing);
  // Files that failed do not count as read, and a failure of one path does not stop the next: both
  // errors are in the list.
  EXPECT_EQ(named.report.files, 0);
  EXPECT_TRUE(named.chunks.empty());
}

TEST(Pipeline, ChunksArePseudonymisedAndCarryTheirDocument) {
  ScratchDir dir;
  write_file(dir / "brief.txt", LETTER);
  session::Session s;
  s.mode = "token";
  const auto r = ingest_paths({(dir / "brief.txt").string()}, s);
  ASSERT_EQ(r.chunks.size(), 1u);
  const AnonChunk& c = r.chunks[0];
  // The IBAN is checked by a piece from its middle, so a replacement that changed only its ends
  // would be noticed.
  for (const char* real : {"Müller", "Lindenallee", "0532 0130", "Krüger"})
    EXPECT_EQ(c.anon_text.find(real), std::string::npos) << real << " in " << c.anon_text;
  // The hash is taken over the real content of the file, not over the pseudonymised text, so it
  // stays the same whatever surrogates are used.
  EXPECT_EQ(c.sha256, core::sha256_hex(LETTER));
  EXPECT_EQ(c.source_path, (dir / "brief.txt").string());
  EXPECT_EQ(c.index, 0);
  EXPECT_EQ(c.char_start, 0);
  // Offsets count code points of the original text, not bytes. With the umlauts in the letter the
  // byte length would be too large.
  EXPECT_EQ(c.char_end, static_cast<long>(core::to_u32(LETTER).size()));
  // The ingest must leave the session's mode as it found it.
  EXPECT_EQ(s.mode, "token");
  ASSERT_EQ(r.report.documents.size(), 1u);
  const cases::CaseDocument& d = r.report.documents[0];
  EXPECT_EQ(d.doc_sha, c.sha256);
  EXPECT_EQ(d.chunk_count, 1);
  EXPECT_EQ(d.doc_type, "");  // no case type: no classification
  EXPECT_EQ(r.report.chunks, 1);
}

TEST(Pipeline, TheSameFileTwiceIsReadTwice) {
  ScratchDir dir;
  write_file(dir / "brief.txt", LETTER);
  session::Session s;
  // Paths are not merged, so both chunks carry the same hash and index. Code that needs a unique
  // key cannot build it from these two alone.
  const auto r = ingest_paths({(dir / "brief.txt").string(), (dir / "brief.txt").string()}, s);
  ASSERT_EQ(r.chunks.size(), 2u);
  EXPECT_EQ(r.chunks[0].sha256, r.chunks[1].sha256);
  EXPECT_EQ(r.chunks[0].index, r.chunks[1].index);
  // Both readings share one session, so the same real value gets the same surrogate and the texts
  // are equal.
  EXPECT_EQ(r.chunks[0].anon_text, r.chunks[1].anon_text);
  EXPECT_EQ(r.report.files, 2);
}

TEST(Pipeline, TheCaseTypeClassifiesAndIgnoredDocumentsAreRecordedButNotChunked) {
  ScratchDir dir;
  write_file(dir / "a_brief.txt", LETTER);
  // This name stands in the ignored document only, so finding it in the session later proves that
  // ignored documents are scanned too. The last line is the marker of the type with ignore = true.
  write_file(dir / "b_werbung.txt", "Angebot der Woche für Herrn Konrad Zuse.\n\nNewsletter abbestellen");
  const cases::Blueprint bp = test_blueprint();
  cases::CasePartyIndex parties;
  session::Session s;
  IngestInputs in;
  in.blueprint = &bp;
  // The index is owned by the test and filled through this pointer, so it has to outlive the call.
  in.parties = &parties;
  const auto r = ingest_paths({dir.path().string()}, s, in);
  ASSERT_EQ(r.report.documents.size(), 2u);
  EXPECT_EQ(r.report.documents[0].doc_type, "schreiben");
  EXPECT_EQ(r.report.documents[0].doc_type_source, "regel");
  const cases::CaseDocument& ad = r.report.documents[1];
  EXPECT_TRUE(ad.ignored);
  EXPECT_EQ(ad.chunk_count, 0);
  EXPECT_EQ(r.report.ignored, 1);
  // The counters are separate: two documents are recorded, but only the one that was not ignored
  // counts as a file.
  EXPECT_EQ(r.report.files, 1);
  EXPECT_EQ(r.report.chunks, 1);
  for (const AnonChunk& c : r.chunks) EXPECT_NE(c.sha256, ad.doc_sha);
  // The ignored document's names were registered all the same.
  bool scanned = false;
  // The keys are UTF-32, hence the U literal. The search is for a part of the key, so the surname
  // is found whether or not the first name is stored with it.
  for (const auto& [core_name, index] : s.persona_map) scanned = scanned || core_name.find(U"Zuse") != std::u32string::npos;
  EXPECT_TRUE(scanned);
  // Every replacement of the letter was counted for the parties, with its place.
  ASSERT_FALSE(parties.empty());
  ASSERT_TRUE(parties.parties()[0].first_seen.has_value());
  // The place is kept as the document's hash and file name, so a party can be traced back to the
  // letter.
  EXPECT_EQ(parties.parties()[0].first_seen->doc_sha, r.report.documents[0].doc_sha);
  EXPECT_EQ(parties.parties()[0].first_seen->file_name, "a_brief.txt");

  // The user's correction wins over the rules.
  in.corrections[r.report.documents[0].doc_sha] = "aktennotiz";
  // Corrections are keyed by content hash, so they still apply when the file is read again by
  // itself. "aktennotiz" is not among the types of the blueprint: the user's word is taken as it
  // is, with "korrigiert" as its source.
  const auto corrected = ingest_paths({(dir / "a_brief.txt").string()}, s, in);
  EXPECT_EQ(corrected.report.documents[0].doc_type, "aktennotiz");
  EXPECT_EQ(corrected.report.documents[0].doc_type_source, "korrigiert");
  EXPECT_EQ(corrected.chunks.size(), 1u);
}

TEST(Pipeline, AMissingDetectionLayerStopsBeforeAnythingIsRead) {
  ScratchDir dir;
  write_file(dir / "brief.txt", LETTER);
  // The case type asks for a second layer besides "text", which the ingest cannot provide.
  const cases::Blueprint bp = test_blueprint(", \"handschrift\"");
  session::Session s;
  IngestInputs in;
  in.blueprint = &bp;
  int progress_calls = 0;
  in.progress = [&](const IngestProgress&) { ++progress_calls; };
  EXPECT_THROW(ingest_paths({(dir / "brief.txt").string()}, s, in), cases::LayerUnavailableError);
  // The check comes before the first file is opened: no reading report was sent, and the session
  // below learned no value.
  EXPECT_EQ(progress_calls, 0);
  EXPECT_TRUE(s.real_to_fake.empty());
}

TEST(Pipeline, ProgressReportsReadingThenEveryChunk) {
  ScratchDir dir;
  std::string big;
  // Each paragraph has 311 or 312 characters with its blank line, 9350 in all, which is enough for
  // three chunks.
  for (int i = 0; i < 30; ++i) big += "Absatz " + std::to_string(i) + " " + std::string(300, 'x') + "\n\n";
  write_file(dir / "a.txt", big);
  write_file(dir / "b.txt", LETTER);
  session::Session s;
  IngestInputs in;
  std::vector<IngestProgress> seen;
  // Copies every report, since the test looks at them after the call, when the reference passed to
  // the callback is no longer valid.
  in.progress = [&](const IngestProgress& p) { seen.push_back(p); };
  const auto r = ingest_paths({dir.path().string()}, s, in);
  ASSERT_EQ(r.chunks.size(), 4u);  // 3 chunks of a.txt, 1 of b.txt
  // One report for each of the 2 files while reading, one for each of the 4 chunks, and one at the
  // end.
  ASSERT_EQ(seen.size(), 2u + 4u + 1u);
  EXPECT_EQ(seen[0].phase, "lesen");
  EXPECT_EQ(seen[0].files_total, 2);
  EXPECT_EQ(seen[1].file_name, "b.txt");
  // files_done counts finished files: when b.txt is announced, only a.txt has been read.
  EXPECT_EQ(seen[1].files_done, 1);
  EXPECT_EQ(seen[2].phase, "pseudonymisieren");
  EXPECT_EQ(seen[2].file_name, "a.txt");
  // The chunk total belongs to the current file, so it is 3 here and not the 4 of the whole
  // ingest.
  EXPECT_EQ(seen[2].chunks_total, 3);
  // Reports come before the work on a chunk: entries 2, 3 and 4 stand for a.txt with 0, 1 and 2
  // chunks done.
  EXPECT_EQ(seen[4].chunks_done, 2);
  EXPECT_EQ(seen[5].file_name, "b.txt");
  EXPECT_EQ(seen[5].files_done, 1);
  EXPECT_EQ(seen[6].files_done, 2);  // the closing report
  // The closing report still counts chunks within the last file, so it shows 1 and not 4.
  EXPECT_EQ(seen[6].chunks_done, 1);
}

// A surrogate minted for an early document must not hold a real value that
// a later document of the same ingest brings in (here a surname of a person
// named only in the mail); every stored chunk passes the leak check.
TEST(Pipeline, ChunksOfOneIngestNeverHoldARealValueLearnedFromALaterDocument) {
  ScratchDir dir;
  // The letters at the start of the names fix the reading order. The mail, third in line, brings
  // in names that the first two documents do not hold, at a time when those have already been
  // read.
  write_file(dir / "a_brief.pdf", fixtures::text_pdf_bytes({{"Sehr geehrter Herr Thomas Müller,",
                                                            "Ihre Kündigungsfrist endet am 30.06.2024."},
                                                           {"Mit freundlichen Grüßen", "Sabine Krüger"}}));
  write_file(dir / "b_liste.csv", "Name;Ort\nKarl Becker;Köln\nMaria Hoffmann;Bonn\n");
  write_file(dir / "c_rueckfrage.eml",
             fixtures::eml_bytes("Rückfrage zum Vertrag", "Sehr geehrte Frau Vogt,\n\nbitte rufen Sie mich unter 030 "
                                                          "1234567 an.\n\nMit freundlichen Grüßen\nJürgen Wagner"));
  write_file(dir / "d_vertrag.docx", fixtures::docx_bytes({"Mietvertrag zwischen Frau Ingrid Vogt und der Vermieterin."}));
  session::Session s;
  cases::CasePartyIndex parties;
  IngestInputs in;
  in.parties = &parties;
  const auto r = ingest_paths({dir.path().string()}, s, in);
  ASSERT_EQ(r.chunks.size(), 4u);
  // Makes sure the mail's sender was really learned; without it the leak check below could pass
  // just because the session does not know the name.
  ASSERT_TRUE(s.real_to_fake.count(U"Jürgen Wagner"));
  // The check runs against the session as it stands after the last document, so it also covers
  // values that were unknown when an earlier chunk was first written.
  for (const AnonChunk& c : r.chunks)
    EXPECT_EQ(engine::find_leaks(core::to_u32(c.anon_text), &s), std::vector<std::string>{}) << c.anon_text;
  // The parties carry the surrogates that stand in the stored chunks.
  for (const cases::Party& p : parties.parties()) {
    // If an early chunk is redone with a new surrogate, the party has to follow it; a name left
    // from the first pass would stand in no stored chunk.
    bool stored = false;
    for (const AnonChunk& c : r.chunks) stored = stored || c.anon_text.find(p.display_name) != std::string::npos;
    EXPECT_TRUE(stored) << p.display_name;
  }
}

// A document read before another one makes a value of the case: the
// earlier chunk is done again once the case knows the value. Each case:
// files in reading order, and the real forms no stored chunk may hold.
TEST(Pipeline, AnEarlierDocumentNamingAValueLearnedLaterIsPseudonymisedAgain) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name, text
    std::vector<std::string> reals;
  };
  // In every case the first file names the value in a weak form and the second gives the context
  // that makes it certain.
  const std::vector<Case> cases = {
      // The street, first named without its number (also spelled out in a
      // subject), then with number and post code.
      {"street without its number",
       {{"a_mail.txt", "Betreff: Haus Duerener Strasse\n\nich möchte Mutters Haus in der Dürener Straße nicht "
                       "verkaufen.\n"},
        {"b_gutachten.txt", "Objekt: Einfamilienhaus Dürener Straße 41, 50931 Köln\nVerkehrswert: 410.000 EUR\n"}},
       {"Dürener Straße", "Duerener Strasse"}},
      // A street made of a noun, named bare in a note before the address.
      {"street noun without its number",
       {{"a_notiz.txt", "Klaus wohnt jetzt am Bonner Wall, gleich bei der Südstadt.\n"},
        {"b_protokoll.txt", "Beteiligte: Klaus Lindemann, Bonner Wall 15, 50677 Köln.\n"}},
       {"Bonner Wall"}},
      // A name in clear in a short note that a later letter confirms.
      {"name confirmed later",
       {{"a_notiz.txt", "Rückruf bei Weinert wegen der Abfindung.\n"},
        {"b_brief.txt", "Sehr geehrter Herr Thomas Weinert,\nIhre Kündigung ist eingegangen.\n"}},
       {"Weinert"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    // The prefixes a_ and b_ put the files into the intended reading order.
    for (const auto& [file, text] : c.files) write_file(dir / file, text);
    session::Session s;
    s.country = "DE";
    const auto r = ingest_paths({dir.path().string()}, s, {});
    // One chunk for each file, so every text is really checked below.
    ASSERT_EQ(r.chunks.size(), c.files.size());
    for (const AnonChunk& chunk : r.chunks) {
      EXPECT_EQ(engine::find_leaks(core::to_u32(chunk.anon_text), &s), std::vector<std::string>{}) << chunk.anon_text;
      // find_leaks only knows what the session has learned. The fixed list also catches a form the
      // session missed altogether, such as the spelling "Duerener Strasse".
      for (const std::string& real : c.reals) EXPECT_EQ(chunk.anon_text.find(real), std::string::npos) << chunk.anon_text;
    }
  }
}

}  // namespace
}  // namespace kestravane::ingest
