// Case documents over HTTP against the real backend and a fake AI provider
// on 127.0.0.1: ingest of a folder of mixed files with progress, the
// document list and review, the restored original, questions answered by
// retrieval and by map and reduce (both restored and cited), invoice
// extraction with wrong sums, re-ingest (a failing one keeps the old
// chunks), chat attachments, redaction and the deletion of the documents.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include "tests/app/backend_process.h"
#include "tests/app/fake_ai_server.h"
#include "tests/ingest/fixtures/ingest_fixtures.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;
namespace fx = ingest::fixtures;

// The text after the last "=== Frage ===" line of a prompt.
std::string question_of(const std::string& prompt) {
  // The marker with its line break is 14 bytes long, so at + 14 is the first byte of the question.
  // rfind takes the last marker, so an earlier one inside quoted text does no harm. Without a
  // marker the result is empty.
  const auto at = prompt.rfind("=== Frage ===\n");
  return at == std::string::npos ? "" : prompt.substr(at + 14);
}

// One backend, one fake provider and one directory serve the whole suite. The tests stay apart by
// using their own case ids and file names, so a new test needs a fresh case id, or it will find
// documents and review states left by another one.
class Documents : public ::testing::Test {
 protected:
  // The order matters: the fake provider must be running first because its address goes into the
  // environment of the backend. A failed ASSERT leaves this function at once, so the folder "akte"
  // is then missing as well.
  static void SetUpTestSuite() {
    fake_ = std::make_unique<FakeAiServer>("openai");
    // The process id keeps test runs at the same time apart. A directory left over from an earlier
    // process with the same id is removed before use.
    dir_ = fs::temp_directory_path() / ("kv-itest-documents-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    backend_ = std::make_unique<BackendProcess>();
    // The backend gets its own data directory below dir_ and the address of the fake server for
    // "openai". The tests compare German messages word for word, hence the German locale.
    backend_->start(dir_ / "data", {},
                    {"KESTRAVANE_TEST_PROVIDER_URLS=openai=" + fake_->base_url(), "LANG=de_DE.UTF-8", "LC_ALL="});
    ASSERT_EQ(call("unlock_vault", {{"password", "richtig-und-lang"}})["ok"], true);
    // The suite stores a key for openai alone. The refusal test counts on there being none for
    // "claude".
    ASSERT_EQ(call("test_store_api_key", {{"provider", "openai"}, {"key", "sk-test"}})["ok"], true);
    write_folder();
  }
  // The backend goes before the provider it talks to, and the directory goes last because the
  // backend keeps its data in it.
  static void TearDownTestSuite() {
    backend_.reset();
    fake_.reset();
    fs::remove_all(dir_);
  }
  // Clearing the recorded requests is what makes exact counts such as count() == 1 possible. The
  // default answer echoes the prompt, so surrogates sent to the provider come back in the answer
  // and the backend has to restore them. A test that needs other answers sets its own handler
  // after this.
  void SetUp() override {
    fake_->clear();
    fake_->respond([](const AiRequest& r) { return r.last_user(); });
  }

  // Returns the whole reply with "ok" and "data" or "error". Tests that expect a refusal use this
  // and read "error"; the others go through data_of.
  static Json call(const std::string& method, const Json& args = Json::object()) {
    return backend_->call(method, dump_utf8(args));
  }
  // For calls that must succeed. EXPECT is used because the fatal ASSERT macros cannot stand in a
  // function that returns a value; after a failure the test therefore goes on with whatever "data"
  // holds.
  static Json data_of(const std::string& method, const Json& args) {
    Json r = call(method, args);
    EXPECT_EQ(r["ok"], true) << method << ": " << r.dump();
    return r["data"];
  }

  // A folder of one PDF, one Word file, one mail and one CSV table (and a
  // file of an unsupported kind, which the folder walk passes over).
  static void write_folder() {
    const fs::path f = dir_ / "akte";
    fs::create_directories(f);
    // Two pages, which is why the citation of this file may later read "S. 1–2".
    fx::write_file(f / "brief.pdf", fx::text_pdf_bytes({{"Sehr geehrter Herr Thomas Müller,",
                                                         "Ihre Kündigungsfrist endet am 30.06.2024."},
                                                        {"Mit freundlichen Grüßen", "Sabine Krüger"}}));
    fx::write_file(f / "vertrag.docx",
                   fx::docx_bytes({"Mietvertrag", "Zwischen Frau Ingrid Vogt und der Vermieterin wird vereinbart:",
                                   "Die Miete beträgt 950 Euro im Monat."}));
    fx::write_file(f / "rueckfrage.eml",
                   fx::eml_bytes("Rückfrage zum Vertrag",
                                 "Sehr geehrte Frau Vogt,\n\nbitte rufen Sie mich unter 030 1234567 an.\n\n"
                                 "Mit freundlichen Grüßen\nJürgen Wagner"));
    fx::write_file(f / "liste.csv", "Name;Ort\nKarl Becker;Köln\nMaria Hoffmann;Bonn\n");
    // This is the fifth file of the folder, but the ingest is expected to report 4 files and 0
    // ignored. The attachment test later picks it directly to get the message about the
    // unsupported format.
    fx::write_file(f / "notiz.odt", "nicht lesbar");
  }

  static void expect_no_real_values_sent() {
    for (const AiRequest& r : fake_->requests()) {
      const std::string body = dump_utf8(r.body);
      // Bare surnames are listed too, so a request that replaced just the first name still fails.
      // A name added to a fixture is checked once it is added to this list.
      for (const char* real : {"Thomas Müller", "Müller", "Krüger", "Wagner", "Vogt", "Becker"})
        EXPECT_EQ(body.find(real), std::string::npos) << real << " sent in " << body.substr(0, 400);
    }
  }

  // Static because SetUpTestSuite and TearDownTestSuite run without a test object, while gtest
  // makes a new object for each test.
  static inline std::unique_ptr<FakeAiServer> fake_;
  static inline std::unique_ptr<BackendProcess> backend_;
  // Holds the backend data, the input files and the redacted output. Single test files lie beside
  // "akte", not in it, so the file counts of the folder test do not change.
  static inline fs::path dir_;
};

TEST_F(Documents, IngestAFolderWithProgressThenAskByRetrievalWithRestoredCitedAnswer) {
  const std::string case_id = "Akte Mietsache";
  // The other tests use their case id without creating the case first.
  ASSERT_EQ(call("create_case", {{"case_id", case_id}})["ok"], true);

  // Poll the progress while the ingest runs; whatever is seen must be sane.
  std::atomic<bool> running{true};
  // Written by the poller thread and read after join(), so it needs no lock. The thread collects
  // and leaves the checks to the main thread.
  std::vector<Json> seen;
  // Uses backend_->call while the main thread is inside ingest_paths, so that method must bear two
  // callers at once. Replies that are not active are dropped, which keeps the states before the
  // start and after the end out of the list.
  std::thread poller([&] {
    while (running) {
      Json p = call("ingest_progress", {{"case_id", case_id}});
      if (p["ok"] == true && p["data"]["active"] == true) seen.push_back(p["data"]);
    }
  });
  // The call blocks until the ingest is over; only then is the poller told to stop.
  const Json ingest = data_of("ingest_paths", {{"paths", Json::array({(dir_ / "akte").string()})}, {"case_id", case_id}});
  running = false;
  poller.join();
  // A fast ingest may leave nothing to check here. The final state is therefore asked for
  // separately below, where it does not depend on timing.
  for (const Json& p : seen) {
    EXPECT_TRUE(std::set<std::string>({"lesen", "pseudonymisieren", "indexieren"}).count(p["phase"]));
    EXPECT_LE(p["files_done"].get<int>(), p["files_total"].get<int>());
  }
  const Json done = data_of("ingest_progress", {{"case_id", case_id}});
  EXPECT_EQ(done["active"], false);
  EXPECT_EQ(done["phase"], "fertig");
  EXPECT_EQ(done["files_total"], 4);
  EXPECT_EQ(done["files_done"], 4);

  EXPECT_EQ(ingest["files"], 4);
  EXPECT_EQ(ingest["errors"], Json::array());
  EXPECT_EQ(ingest["ignored"], 0);
  EXPECT_EQ(ingest["duplicates"], 0);
  // At least one chunk per file. The exact number depends on how the text is split, so later
  // checks compare with this value instead of a fixed one.
  EXPECT_GE(ingest["chunks"].get<int>(), 4);
  EXPECT_EQ(ingest["indexed"], ingest["chunks"]);
  ASSERT_EQ(ingest["documents"].size(), 4u);
  // A set, so the order of the documents in the ingest reply does not matter.
  std::set<std::string> names;
  for (const Json& d : ingest["documents"]) {
    names.insert(d["file_name"].get<std::string>());
    EXPECT_EQ(d["pii_review"], "offen");
  }
  EXPECT_EQ(names, (std::set<std::string>{"brief.pdf", "vertrag.docx", "rueckfrage.eml", "liste.csv"}));

  const Json listed = data_of("list_documents", {{"case_id", case_id}});
  ASSERT_EQ(listed.size(), 4u);
  // Here the order does matter: brief.pdf must be listed first. "source" is the full path, and the
  // same string later names the document for document_original and document_review_confirm.
  EXPECT_EQ(listed[0]["source"], (dir_ / "akte" / "brief.pdf").string());
  const Json status = data_of("documents_review_status", {{"case_id", case_id}});
  EXPECT_EQ(status["total"], 4);
  EXPECT_EQ(status["open"], 4);
  EXPECT_EQ(status["confirmed"], 0);
  // The preview names the documents nobody has reviewed yet.
  const Json preview =
      data_of("anonymize_preview", {{"text", "Kurze Frage"}, {"profile", "lawyer"}, {"case_id", case_id}});
  EXPECT_EQ(preview["unreviewed_documents"].size(), 4u);

  // The restored original of the PDF, with its highlights.
  const std::string pdf = (dir_ / "akte" / "brief.pdf").string();
  const Json original = data_of("document_original", {{"case_id", case_id}, {"source", pdf}});
  EXPECT_NE(original["text"].get<std::string>().find("Thomas Müller"), std::string::npos) << original["text"];
  EXPECT_EQ(original["chunks"][0]["view_start"], 0);
  EXPECT_EQ(original["chunks"][0]["page"], 1);
  bool highlighted = false;
  // The recorded value can be longer than the name, for instance with "Herr" in front, so a part
  // match is enough.
  for (const Json& s : original["spans"])
    highlighted = highlighted || s["real"].get<std::string>().find("Thomas Müller") != std::string::npos;
  EXPECT_TRUE(highlighted) << original["spans"].dump();

  // A question answered from the index: the provider sees surrogates, the
  // user the real names, with citations into the case.
  const Json answer = data_of("search_case", {{"case_id", case_id},
                                              {"question", "Wann endet die Kündigungsfrist von Herrn Thomas Müller?"},
                                              {"provider", "openai"}});
  EXPECT_EQ(answer["mode"], "retrieval");
  // Retrieval takes a single request, in contrast to map and reduce with three or more.
  ASSERT_EQ(fake_->count(), 1u);
  const std::string prompt = fake_->requests()[0].last_user();
  // rfind with position 0 can match at the very start only, so this reads as "begins with".
  EXPECT_EQ(prompt.rfind("Beantworte die Frage AUSSCHLIESSLICH anhand der nummerierten Quellen.", 0), 0u);
  // The provider echoed the prompt. The real name in the answer, together with
  // expect_no_real_values_sent below, shows that it was replaced on the way out and restored on
  // the way back.
  EXPECT_NE(answer["answer"].get<std::string>().find("Thomas Müller"), std::string::npos);
  EXPECT_GE(answer["chunks_used"].get<int>(), 4);
  EXPECT_FALSE(answer["refs"].empty());
  bool cites_pdf = false;
  for (const Json& ref : answer["refs"]) {
    EXPECT_FALSE(ref["label"].get<std::string>().empty());
    // 64 characters is the length of a SHA-256 in hex.
    EXPECT_EQ(ref["doc_sha"].get<std::string>().size(), 64u);
    // Both labels are right, depending on whether the two short pages ended up in one chunk.
    if (ref["source_path"] == pdf) cites_pdf = ref["label"] == "brief.pdf, S. 1–2" || ref["label"] == "brief.pdf, S. 1";
  }
  EXPECT_TRUE(cites_pdf) << answer["refs"].dump();
  expect_no_real_values_sent();

  // The same question in the chat takes the same road.
  const Json p = data_of("anonymize_preview", {{"text", "Was steht im Mietvertrag zur Miete?"},
                                               {"profile", "lawyer"},
                                               {"case_id", case_id}});
  const Json chat = call("send_to_ai", {{"text", "Was steht im Mietvertrag zur Miete?"},
                                        {"profile", "lawyer"},
                                        {"case_id", case_id},
                                        {"provider", "openai"},
                                        {"agent", "ask"},
                                        {"expected_hash", p["prompt_hash"]}});
  ASSERT_EQ(chat["ok"], true) << chat.dump();
  EXPECT_EQ(chat["data"]["intent"], "ask_memory");
  EXPECT_EQ(chat["data"]["mode"], "retrieval");

  // Reading the same folder again stores nothing twice and keeps the review.
  ASSERT_EQ(call("document_review_confirm", {{"case_id", case_id}, {"source", pdf}})["data"]["pii_review"],
            "bestaetigt");
  const Json again = data_of("ingest_paths", {{"paths", Json::array({(dir_ / "akte").string()})}, {"case_id", case_id}});
  // Duplicates are counted in chunks, not in files, so the number equals the chunk count of the
  // first run and not 4.
  EXPECT_EQ(again["duplicates"], ingest["chunks"]);
  EXPECT_EQ(again["indexed"], ingest["chunks"]);
  const Json after = data_of("documents_review_status", {{"case_id", case_id}});
  // One of the four documents was confirmed before the second run, which leaves three open. A
  // review reset by the re-read would show 0 and 4.
  EXPECT_EQ(after["confirmed"], 1);
  EXPECT_EQ(after["open"], 3);
}

TEST_F(Documents, ALargeDocumentIsAnsweredByMapAndReduceWhenTheIndexDoesNotFit) {
  const std::string case_id = "Akte Gross";
  // The 24 paragraphs carry 900 filler letters each, 21,600 in all, which is enough text for the
  // six chunks demanded below and for more than one partial answer.
  std::string text = "Schreiben von Herrn Thomas Müller an das Gericht.\n\n";
  for (int i = 0; i < 24; ++i)
    text += "Absatz " + std::to_string(i + 1) + ": Die Kündigung des Mietvertrags wurde fristgerecht zugestellt. " +
            std::string(900, 'x') + "\n\n";
  const fs::path file = dir_ / "gross.txt";
  fx::write_file(file, text);
  const Json ingest = data_of("ingest_paths", {{"paths", Json::array({file.string()})}, {"case_id", case_id}});
  ASSERT_GE(ingest["chunks"].get<int>(), 6);
  // Done after the ingest and before the question: with this embedder name the index no longer
  // fits, and the search has to read the chunks in parts instead of retrieving some of them.
  ASSERT_EQ(call("test_index_embedder", {{"case_id", case_id}, {"name", "satz-modell"}})["data"], true);

  // Tells the two stages apart by the opening of the prompt. The reduce stage hands the question
  // back as it was sent, with surrogates, so the exact comparison of the answer below also proves
  // the restoring.
  fake_->respond([](const AiRequest& r) {
    const std::string prompt = r.last_user();
    if (prompt.rfind("Fasse die folgenden Teilantworten", 0) == 0) return "Zusammengefasst: " + question_of(prompt);
    // Written as std::string because both returns of the lambda must have the same type.
    return std::string("Teilantwort");
  });
  const Json answer = data_of("search_case", {{"case_id", case_id},
                                              {"question", "Was schrieb Herr Thomas Müller?"},
                                              {"provider", "openai"}});
  EXPECT_EQ(answer["mode"], "map-reduce");
  const auto requests = fake_->requests();
  // At least two partial requests and the closing one.
  ASSERT_GE(requests.size(), 3u);
  EXPECT_EQ(requests.back().last_user().rfind("Fasse die folgenden Teilantworten", 0), 0u);
  // The bound i + 1 < size leaves out the last request, which is the reduce stage checked above.
  for (std::size_t i = 0; i + 1 < requests.size(); ++i)
    EXPECT_EQ(requests[i].last_user().rfind("Beantworte die folgende Frage AUSSCHLIESSLICH", 0), 0u);
  EXPECT_EQ(answer["answer"], "Zusammengefasst: Was schrieb Herr Thomas Müller?");
  // Unlike retrieval, this way takes in the whole document, so the number equals the ingest count
  // exactly.
  EXPECT_EQ(answer["chunks_used"], ingest["chunks"]);
  // All chunks of the file merge into one citation of the whole range.
  ASSERT_EQ(answer["refs"].size(), 1u);
  // A text file has no pages, and the label says so instead of naming one.
  EXPECT_EQ(answer["refs"][0]["label"], "gross.txt, ohne Seitenangabe");
  EXPECT_EQ(answer["refs"][0]["source_path"], file.string());
  EXPECT_EQ(answer["refs"][0]["char_start"], 0);
  EXPECT_EQ(answer["sources"], Json::array({"gross.txt"}));
  expect_no_real_values_sent();
}

TEST_F(Documents, AnInvoiceWithWrongSumsGetsTheCheckMessages) {
  const std::string case_id = "Akte Rechnung";
  // The sums are wrong in one place: 2 x 10,00 is 20,00, but the position says 20,05. The rest
  // agrees: 19 % of 20,00 is 3,80, and 20,00 + 3,80 is 23,80. A change to these numbers changes
  // the expected messages below.
  const std::string text =
      "Bitte extrahiere die Rechnungsdaten aus dieser Rechnung: Rechnung Nr. 2024-117 vom 12.03.2024. "
      "Rechnungssteller: Herr Thomas Müller, Lindenallee 17, 50667 Köln, Steuernummer 21/815/08150. "
      "Leistung März 2024: Beratung, 2 Stunden zu 10,00 EUR, 20,05 EUR. Netto 20,00 EUR, 19 % USt 3,80 EUR, "
      "brutto 23,80 EUR.";
  // The fake provider has to answer with the surrogate that the backend chose for this case, and
  // the preview is where the test learns it. It also yields the hash for send_to_ai.
  const Json p = data_of("anonymize_preview", {{"text", text}, {"profile", "lawyer"}, {"case_id", case_id}});
  std::string fake_name;
  // The recorded pair includes the salutation. "Herr " is five bytes, so substr(5) leaves the bare
  // surrogate name, as a model would put it in the supplier field.
  for (const Json& c : p["changes"])
    if (c["real"] == "Herr Thomas Müller") fake_name = c["fake"].get<std::string>().substr(5);  // without "Herr "
  ASSERT_FALSE(fake_name.empty()) << p["changes"].dump();

  // Captures fake_name by reference, so this handler must not run after the test has ended. The
  // next SetUp replaces it.
  fake_->respond([&](const AiRequest& r) {
    // A request without a response format gets text that is no JSON, so the invoice checks below
    // would fail.
    if (!r.body.contains("response_format")) return std::string("unerwartet");
    // Repeats the wrong position from the text and leaves out payment term and bank details, which
    // bring the two warnings.
    return dump_utf8(Json{{"supplier_name", fake_name},
                          {"supplier_address", "Lindenallee 17, 50667 Köln"},
                          {"supplier_tax_number", "21/815/08150"},
                          {"recipient_name", "Kanzlei Beispiel"},
                          {"recipient_address", "Ring 2, 10115 Berlin"},
                          {"invoice_number", "2024-117"},
                          {"invoice_date", "12.03.2024"},
                          {"service_date", "März 2024"},
                          {"line_items", Json::array({{{"description", "Beratung"},
                                                       {"quantity", 2},
                                                       {"unit_price", 10.0},
                                                       {"net_amount", 20.05}}})},
                          {"net_total", 20.0},
                          {"tax_rate", 19},
                          {"tax_amount", 3.8},
                          {"gross_total", 23.8}});
  });
  const Json r = call("send_to_ai", {{"text", text},
                                     {"profile", "lawyer"},
                                     {"case_id", case_id},
                                     {"provider", "openai"},
                                     {"agent", "invoice"},
                                     {"expected_hash", p["prompt_hash"]}});
  ASSERT_EQ(r["ok"], true) << r.dump();
  const Json& d = r["data"];
  EXPECT_EQ(d["intent"], "extract_invoice");
  // Without "Herr", because the surrogate was sent back without it; the restoring has to work for
  // the name alone.
  EXPECT_EQ(d["invoice"]["supplier_name"], "Thomas Müller");
  EXPECT_EQ(d["validation"]["ok"], false);
  // First 2 x 10.00 = 20.00 against 20.05, then the sum over the single position, 20.05, against
  // the net total 20.00. Tax and gross total agree and add no message.
  EXPECT_EQ(d["validation"]["errors"], Json::array({"Position 1: Menge x Einzelpreis (20.00) ≠ Nettobetrag (20.05).",
                                                     "Summe der Positionen (20.05) ≠ Nettosumme (20.00)."}));
  EXPECT_EQ(d["validation"]["warnings"],
            Json::array({"Empfehlung: Zahlungsziel fehlt.", "Empfehlung: Bankverbindung fehlt."}));
  // Wrong sums are reported and do not lead to a second request.
  ASSERT_EQ(fake_->count(), 1u);
  EXPECT_EQ(fake_->requests()[0].body["response_format"]["json_schema"]["name"], "rechnung");
  expect_no_real_values_sent();
}

TEST_F(Documents, AFailedReingestKeepsTheOldChunksAndASuccessfulOneSwapsThem) {
  const std::string case_id = "Akte Neu";
  const fs::path file = dir_ / "bescheid.pdf";
  fx::write_file(file, fx::text_pdf_bytes({{"Bescheid für Herrn Thomas Müller"}, {"Seite zwei"}}));
  const Json first = data_of("ingest_paths", {{"paths", Json::array({file.string()})}, {"case_id", case_id}});
  ASSERT_EQ(first["files"], 1);
  const int chunks = first["chunks"];
  // Confirmed on purpose: the failed re-ingest must keep this state, and the successful one must
  // open the review again.
  ASSERT_EQ(call("document_review_confirm", {{"case_id", case_id}, {"source", file.string()}})["ok"], true);

  // The file is damaged now: the re-ingest fails and the old chunks stay.
  fx::write_file(file, "%PDF-1.4 kaputt");
  const Json failed = call("document_reingest", {{"case_id", case_id}, {"source", file.string()}});
  EXPECT_EQ(failed["ok"], false);
  // Just the path in front is fixed; the reason after it is left open.
  EXPECT_EQ(failed["error"].get<std::string>().rfind(file.string() + ": ", 0), 0u) << failed.dump();
  Json listed = data_of("list_documents", {{"case_id", case_id}});
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["chunks"], chunks);
  EXPECT_EQ(data_of("documents_review_status", {{"case_id", case_id}})["confirmed"], 1);
  // A failed run ends in its own phase, not in "fertig".
  EXPECT_EQ(data_of("ingest_progress", {{"case_id", case_id}})["phase"], "abgebrochen");

  // A moved file is refused and nothing is removed.
  const Json moved = call("document_reingest", {{"case_id", case_id}, {"source", (dir_ / "weg.pdf").string()}});
  // weg.pdf was never ingested in this case, yet the reply is about the missing file. The message
  // comes without the path prefix of a read error.
  EXPECT_EQ(moved["error"], "Datei nicht mehr auffindbar: " + (dir_ / "weg.pdf").string());

  // The changed file reads again: old chunks out, new in, review open again.
  fx::write_file(file, fx::text_pdf_bytes({{"Geänderter Bescheid für Herrn Thomas Müller"}}));
  const Json swapped = data_of("document_reingest", {{"case_id", case_id}, {"source", file.string()}});
  EXPECT_EQ(swapped["source"], file.string());
  // Exactly the old chunks are removed. The new text has one short page and gives one chunk.
  EXPECT_EQ(swapped["removed"], chunks);
  EXPECT_EQ(swapped["chunks"], 1);
  EXPECT_EQ(swapped["indexed"], 1);
  listed = data_of("list_documents", {{"case_id", case_id}});
  EXPECT_EQ(listed[0]["chunks"], 1);
  const Json status = data_of("documents_review_status", {{"case_id", case_id}});
  EXPECT_EQ(status["total"], 1);  // the record of the old text left with its chunks
  EXPECT_EQ(status["open"], 1);
  const Json original = data_of("document_original", {{"case_id", case_id}, {"source", file.string()}});
  EXPECT_NE(original["text"].get<std::string>().find("Geänderter Bescheid für Herrn Thomas Müller"),
            std::string::npos);
}

TEST_F(Documents, RefusalsAndTheDocumentIndex) {
  const std::string case_id = "Akte Klein";
  EXPECT_EQ(call("ingest_paths", {{"paths", Json::array()}, {"case_id", ""}})["error"], "Kein Mandant/Fall angegeben.");
  EXPECT_EQ(call("search_case", {{"case_id", case_id}, {"question", "Frage?"}})["error"],
            "Keine Dokumente in diesem Fall. Zuerst Dateien hinzufuegen.");
  EXPECT_EQ(call("document_original", {{"case_id", case_id}, {"source", ""}})["error"], "Fall oder Dokument fehlt.");
  EXPECT_EQ(call("document_review_confirm", {{"case_id", case_id}, {"source", "/x"}})["error"],
            "Dokument nicht gefunden.");

  const fs::path file = dir_ / "notiz.txt";
  fx::write_file(file, "Aktennotiz: Anruf von Herrn Thomas Müller am Montag.");
  // One good path and one missing path: the call as a whole still succeeds, the missing file lands
  // in "errors", and notiz.txt is stored.
  const Json ingest = data_of("ingest_paths", {{"paths", Json::array({file.string(), (dir_ / "fehlt.txt").string()})},
                                               {"case_id", case_id}});
  ASSERT_EQ(ingest["errors"].size(), 1u);
  // The path appears twice, once as the prefix of the entry and once in the message itself.
  EXPECT_EQ(ingest["errors"][0], (dir_ / "fehlt.txt").string() + ": Datei nicht gefunden: " + (dir_ / "fehlt.txt").string());
  const std::string sha = ingest["documents"][0]["doc_sha"];

  EXPECT_EQ(call("case_document_set_type", {{"case_id", case_id}, {"doc_sha", "0000"}, {"doc_type", "x"}})["error"],
            "Dokument nicht gefunden.");
  const Json typed = data_of("case_document_set_type", {{"case_id", case_id}, {"doc_sha", sha}, {"doc_type", "aktennotiz"}});
  EXPECT_EQ(typed["doc_type"], "aktennotiz");
  EXPECT_EQ(typed["doc_type_source"], "korrigiert");
  EXPECT_EQ(typed["doc_type_evidence"], "Korrektur des Nutzers");
  const Json cleared = data_of("case_document_set_type", {{"case_id", case_id}, {"doc_sha", sha}, {"doc_type", ""}});
  EXPECT_EQ(cleared["doc_type"], "");
  EXPECT_EQ(cleared["doc_type_source"], "");

  // Asked while the case holds notiz.txt, so this refusal and the next one cannot come from
  // missing documents.
  EXPECT_EQ(call("search_case", {{"case_id", case_id}, {"question", "Что случилось?"}})["error"],
            "Diese Frage ist in einer Schrift verfasst, die nicht automatisch geprüft wird. Die Fallsuche unterstützt "
            "den assistierten Modus noch nicht — bitte stattdessen im Chat fragen, dort können personenbezogene Daten "
            "vor dem Senden markiert werden.");
  EXPECT_EQ(call("search_case", {{"case_id", case_id}, {"question", "Frage?"}, {"provider", "claude"}})["error"],
            "Kein API-Schlüssel für Claude (Anthropic) hinterlegt. Bitte in den Einstellungen unter API-Keys eintragen.");

  EXPECT_EQ(data_of("delete_documents", {{"case_id", case_id}})["deleted"], true);
  // Deleting again is no error: the call succeeds and reports that there was nothing to delete.
  EXPECT_EQ(data_of("delete_documents", {{"case_id", case_id}})["deleted"], false);
  EXPECT_EQ(data_of("list_documents", {{"case_id", case_id}}), Json::array());
  EXPECT_EQ(call("search_case", {{"case_id", case_id}, {"question", "Frage?"}})["error"],
            "Keine Dokumente in diesem Fall. Zuerst Dateien hinzufuegen.");
  // None of the refused searches reached the provider.
  EXPECT_EQ(fake_->count(), 0u);
}

TEST_F(Documents, ChatAttachmentsUpToTheLimit) {
  const fs::path exact = dir_ / "genau.txt";
  const fs::path over = dir_ / "zu_lang.txt";
  // The limit itself is allowed and one character more is refused. ASCII letters make characters
  // and bytes equal, so both counts below read 120000.
  fx::write_file(exact, std::string(120000, 'a'));
  fx::write_file(over, std::string(120001, 'a'));
  const Json ok = data_of("attachment_extract", {{"path", exact.string()}});
  EXPECT_EQ(ok["name"], "genau.txt");
  EXPECT_EQ(ok["chars"], 120000);
  EXPECT_EQ(ok["size_bytes"], 120000);
  EXPECT_EQ(ok["kind"], "txt");
  EXPECT_EQ(ok["source"], "text");
  EXPECT_EQ(ok["text"].get<std::string>().size(), 120000u);
  EXPECT_EQ(call("attachment_extract", {{"path", over.string()}})["error"],
            "zu_lang.txt ist zu umfangreich für eine Chat-Nachricht (120001 Zeichen, Grenze 120000). Bitte über das "
            "Akten-Fenster (Ordner-Symbol) einlesen und dort durchsuchen.");
  EXPECT_EQ(call("attachment_extract", {{"path", dir_.string()}})["error"],
            "Ordner können nicht an eine Nachricht angehängt werden — bitte über das Akten-Fenster (Ordner-Symbol) "
            "einlesen.");
  // Names the file without its directory, while the ingest messages give the full path.
  EXPECT_EQ(call("attachment_extract", {{"path", (dir_ / "fehlt.pdf").string()}})["error"],
            "Datei nicht gefunden: fehlt.pdf");
  // A DATEV export attached to a message says what it is.
  const fs::path datev = dir_ / "EXTF_Buchungsstapel.csv";
  fx::write_file(datev, "\"EXTF\";700;21;\"Buchungsstapel\";13;;;;;;1001;20001;20240101;4;;;\"\";\"\"\n"
                        "Umsatz (ohne Soll/Haben-Kz);Soll/Haben-Kennzeichen;Konto;Buchungstext\n"
                        "119,00;S;8400;Rechnung Müller\n");
  const Json booked = data_of("attachment_extract", {{"path", datev.string()}});
  // Category and format name match the third and fourth field of the header line, 21 and
  // "Buchungsstapel".
  EXPECT_EQ(booked["datev"], (Json{{"kategorie", 21}, {"formatname", "Buchungsstapel"}, {"supported", true}}));
  // For a plain text file the key is absent, not null.
  EXPECT_FALSE(ok.contains("datev"));
  const fs::path odt = dir_ / "akte" / "notiz.odt";
  EXPECT_EQ(call("attachment_extract", {{"path", odt.string()}})["error"].get<std::string>().rfind(
                "Nicht unterstuetztes Format '.odt'.", 0),
            0u);
}

TEST_F(Documents, RedactionOfAScan) {
  const bool ocr = data_of("ingest_ocr_status", Json::object())["available"];
  const fs::path scan = dir_ / "scan.png";
  fx::write_file(scan, fx::scan_png_bytes({"Herr Thomas Müller", "Lindenallee 17"}));
  const fs::path bmp = dir_ / "scan.bmp";
  // The file exists, so the refusal below is about the suffix and not about a missing file.
  fx::write_file(bmp, "BM");
  // Tesseract is one of the packages scripts/install-deps installs.
  ASSERT_TRUE(ocr) << "no OCR on this machine: tesseract is missing (scripts/install-deps installs it)";
  EXPECT_EQ(call("document_redact", {{"path", bmp.string()}})["error"],
            "Nicht unterstuetztes Format '.bmp' fuer die Bild-Schwaerzung. Unterstuetzt: .pdf, .jpeg, .jpg, .png, .tiff");
  EXPECT_EQ(call("document_redact", {{"path", (dir_ / "fehlt.png").string()}})["error"],
            "Datei nicht gefunden: " + (dir_ / "fehlt.png").string());
  const Json r = data_of("document_redact", {{"path", scan.string()}});
  // The result is written next to the scan, with the suffix placed before the extension: scan.png
  // becomes scan_geschwaerzt.png.
  EXPECT_EQ(r["path"], (dir_ / "scan_geschwaerzt.png").string());
  EXPECT_EQ(r["pages"], 1);
  // A lower bound, because the number depends on what the OCR reads from the image.
  EXPECT_GE(r["redactions"].get<int>(), 1);
  EXPECT_TRUE(fs::exists(dir_ / "scan_geschwaerzt.png"));
}

}  // namespace
}  // namespace kestravane::testing
