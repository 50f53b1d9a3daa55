// The report and log methods over HTTP against the real backend: the
// data-protection report written as PDF and DOCX (real values only in the
// appendix asked for), the deletion certificate written by delete_case
// (its integrity hash recomputed here from the certificate's lines), and
// the audit and incident logs read, exported (keys in their stated order)
// and cleared.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "kestravane/core/crypto.h"
#include "kestravane/core/files.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/categories.h"
#include "kestravane/vault/vault.h"
#include "tests/app/backend_process.h"
#include "tests/export/export_test_util.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;

// The backend unlocks its vault with this, and the certificate test opens a copy of that vault
// directly with the same value, so both uses must stay equal.
const char* PASSWORD = "richtig-und-lang";
// Holds a name, an IBAN and an e-mail address. The tests search their output for pieces of these,
// such as "Brinkmann" or "0532" from the IBAN, so a change here must be carried over to those
// strings, or the checks for absence would pass without testing anything.
const std::string LETTER =
    "Sehr geehrte Frau Dr. Hannelore Brinkmann, bitte überweisen Sie den Betrag auf das Konto "
    "DE89 3704 0044 0532 0130 00 und schreiben Sie an hannelore.brinkmann@example.org.";

class Reports : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test name and process id keep tests that run at the same time out of each other's data. A
    // process id can come round again, so leftovers under the same name are removed before the
    // folder is created.
    dir_ = fs::temp_directory_path() /
           ("kv-itest-reports-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The expected messages are German, hence LANG. With the zone pinned to UTC, 1700000000 reads
    // as 2023-11-14 22:13:20 on any machine, which the incident test compares literally.
    backend_.start(dir_, {}, {"LANG=de_DE.UTF-8", "LC_ALL=", "LC_MESSAGES=", "TZ=UTC"});
  }
  void TearDown() override { fs::remove_all(dir_); }

  Json call(const std::string& method, const Json& args = Json::object()) { return backend_.call(method, args.dump()); }
  // For calls that must succeed. The check is an EXPECT because ASSERT cannot be used in a
  // function that returns a value; after a failure the test therefore goes on, with a null Json if
  // the answer carries no data.
  Json data(const std::string& method, const Json& args = Json::object()) {
    Json r = call(method, args);
    EXPECT_EQ(r["ok"], true) << method << ": " << r.dump();
    return r.contains("data") ? r["data"] : Json();
  }
  // The counterpart for calls that must fail. An answer without an error text gives "", which then
  // fails the caller's comparison with the expected message.
  std::string error(const std::string& method, const Json& args = Json::object()) {
    Json r = call(method, args);
    EXPECT_EQ(r["ok"], false) << method << ": " << r.dump();
    return r.value("error", "");
  }
  // A failed ASSERT leaves just this helper, not the test that called it, so the calls after it
  // still run.
  void unlock() { ASSERT_EQ(call("unlock_vault", {{"password", PASSWORD}})["ok"], true); }
  // A case with the letter's values in its session.
  void make_case(const std::string& case_id) {
    data("create_case", {{"case_id", case_id}});
    // Passing the case_id ties the values found in the letter to the case. Without this call the
    // certificate test would stop at its check that pii_count is above zero.
    data("anonymize_preview", {{"text", LETTER}, {"profile", "lawyer"}, {"case_id", case_id}});
  }
  // Returns the keys in the order the Json object holds them. The tests compare the result with a
  // vector, so a key that moves fails them just as a missing one does.
  std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [k, _] : object.items()) keys.push_back(k);
    return keys;
  }

  fs::path dir_;
  BackendProcess backend_;
};

TEST_F(Reports, PrivacyReportIsWrittenAsPdfAndDocx) {
  // The format is checked before the vault.
  EXPECT_EQ(error("generate_privacy_report", {{"case_id", "A"}, {"path", (dir_ / "r.html").string()}, {"fmt", "html"}}),
            "Unbekanntes Format 'html' (erlaubt: pdf, docx).");
  // No fmt is given, so the request passes the format check and reaches the vault, which is still
  // locked because unlock() comes later.
  EXPECT_EQ(error("generate_privacy_report", {{"case_id", "A"}, {"path", (dir_ / "r.pdf").string()}}),
            "Vault ist gesperrt. Bitte entsperren.");
  unlock();
  make_case("Akte 2025-17");
  // The path is one the backend may write to, so the unknown case is what gets refused. The
  // requests that follow each have one fault in the same way.
  EXPECT_EQ(error("generate_privacy_report", {{"case_id", "Niemand"}, {"path", (dir_ / "r.pdf").string()}}),
            "Mandant 'Niemand' nicht gefunden.");
  EXPECT_NE(error("generate_privacy_report", {{"case_id", "Akte 2025-17"}, {"path", "/etc/bericht.pdf"}})
                .find("Zielpfad ausserhalb der erlaubten Ordner"),
            std::string::npos);
  EXPECT_EQ(error("generate_privacy_report",
                  {{"case_id", "Akte 2025-17"}, {"path", (dir_ / "r.pdf").string()}, {"audience", "board"}}),
            "unbekannte audience: 'board' (erlaubt: ('management', 'audit'))");

  // Neither fmt, lang nor audience is given, so this also covers the defaults: a PDF with German
  // text.
  const Json pdf = data("generate_privacy_report", {{"case_id", "Akte 2025-17"}, {"path", (dir_ / "bericht.pdf").string()}});
  EXPECT_EQ(keys_of(pdf), (std::vector<std::string>{"path", "report_id", "status", "country", "country_notice"}));
  EXPECT_EQ(pdf["path"], (dir_ / "bericht.pdf").string());
  // The digits and the hex part may differ from run to run, so the pattern fixes just their shape.
  // The id itself is looked up in the printed text further down.
  EXPECT_TRUE(std::regex_match(pdf["report_id"].get<std::string>(), std::regex("KQ-\\d{8}-\\d{6}-[0-9a-f]{8}")));
  EXPECT_EQ(pdf["country"], "DE");
  EXPECT_EQ(pdf["country_notice"], "");
  // The namespace is needed: the new variable has the function's name and already hides it inside
  // its own initializer.
  const std::string pdf_text = testing::pdf_text(pdf["path"].get<std::string>());
  EXPECT_NE(pdf_text.find("DATENSCHUTZBERICHT: Kestravane"), std::string::npos) << pdf_text;
  EXPECT_NE(pdf_text.find(pdf["report_id"].get<std::string>()), std::string::npos);
  EXPECT_NE(pdf_text.find("Dokument-Prüfsumme (SHA-256)"), std::string::npos);
  EXPECT_NE(pdf_text.find("Berufsgeheimnis"), std::string::npos);  // the settings' profile is the lawyer's
  // One piece for each kind of value. The search is case-sensitive, so "hannelore" can match just
  // the e-mail address, while "Brinkmann" covers the name and "0532" a group of the IBAN.
  for (const char* real : {"Brinkmann", "hannelore", "0532"})
    EXPECT_EQ(pdf_text.find(real), std::string::npos) << real;  // real values appear masked only

  const Json docx = data("generate_privacy_report", {{"case_id", "Akte 2025-17"},
                                                     {"path", (dir_ / "report.docx").string()},
                                                     {"lang", "en"},
                                                     {"audience", "management"},
                                                     {"fmt", "docx"}});
  // A DOCX is a ZIP archive with its main text in this part. The searches work on raw XML, so a
  // heading is found only if no markup splits it.
  const std::string xml = testing::unzip_part(docx["path"].get<std::string>(), "word/document.xml");
  EXPECT_NE(xml.find("PRIVACY REPORT: Kestravane"), std::string::npos);
  EXPECT_NE(xml.find("Documentation boundary"), std::string::npos);
  EXPECT_EQ(xml.find("Brinkmann"), std::string::npos);

  // The appendix asked for shows the real values, and the report is red.
  const Json full = data("generate_privacy_report", {{"case_id", "Akte 2025-17"},
                                                     {"path", (dir_ / "voll.pdf").string()},
                                                     {"include_full_mapping", true}});
  // The same case and letter as before, so the changed content comes from include_full_mapping
  // alone. The address that had to be absent above must now be there in full.
  EXPECT_EQ(full["status"], "red");
  const std::string full_text = testing::pdf_text(full["path"].get<std::string>());
  EXPECT_NE(full_text.find("Enthält Klartext"), std::string::npos);
  EXPECT_NE(full_text.find("hannelore.brinkmann@example.org"), std::string::npos);
}

// The lines of the German certificate body for a deletion whose backups
// were overwritten and whose template candidates were swept, as the
// certificate defines them; {..} are filled from the deletion.
const char* CERT_BODY_HEAD = R"(============================================================
LÖSCHZERTIFIKAT: Art. 17 DSGVO
============================================================
Zeitstempel:  {timestamp}
Fall-ID:      {case_id}

Gelöschte Daten:
  {total} personenbezogene Datenpunkte aus dem aktiven Vault entfernt.

)";
// Kept apart from the head because a varying number of category rows goes between them. The string
// begins with a line break, which makes the empty line after the last row. Every space, umlaut and
// line break here enters the hash, the final line break included.
const char* CERT_BODY_TAIL = R"(
Bestätigung (nachweislich erfolgt):
  Der genannte Fall wurde samt Zuordnungstabelle
  (real <-> Spiegeldaten), Personas und Dokumenten aus dem
  AKTIVEN verschlüsselten Vault entfernt; der Vault wurde
  anschließend neu verschlüsselt geschrieben.
  - Die rotierenden Vault-Sicherungen (vault.enc.bak.1..3)
    wurden unmittelbar nach der Löschung mit dem Stand NACH
    der Löschung überschrieben. Der Stand vor der Löschung ist
    auch dort nicht mehr vorhanden; der Schutz gegen eine
    beschädigte Vault-Datei bleibt unverändert erhalten.
  - Die profilweiten Vorlagen-Kandidaten
    (__template_candidates__) wurden mitgelöscht: es liegt
    kein Kandidat dieses Falls und kein Kandidat ohne
    Fallbezug mehr im AKTIVEN Vault. Nach der Löschung
    nachgeprüft, nicht unterstellt.

Noch nicht erfasst (Stand der Ausstellung):
  - Bereits erzeugte Exporte im Ausgabeordner (Berichte,
    PDF/DOCX) liegen weiterhin unverschlüsselt auf der Platte.
    „Alle lokalen Daten löschen" (Werkseinstellungen) erfasst
    sie.
  - Gelernte Namensteile (name_overrides.toml) können REALE
    Namensbestandteile enthalten, die fallübergreifend gelernt
    wurden. Entfernt durch „Alle lokalen Daten löschen".
  - Verwaiste Werte in der Firmenwissen-Sitzung
    (__company_brain_session__) können einen entfernten
    Firmenwissen-Eintrag überdauern. Entfernt durch „Alle
    lokalen Daten löschen".
  - Druck-Zwischenordner (kestravane-print-*) enthalten
    DE-pseudonymisierte PDFs und wurden nie aufgeräumt. Entfernt
    durch „Alle lokalen Daten löschen".
  Dieses Zertifikat bescheinigt AUSSCHLIESSLICH das oben unter
  "Bestätigung" Aufgeführte, keine darüber hinausgehende
  Vollständigkeit.

Technische Details:
  Speicherort:      Fernet-verschlüsselter lokaler Vault
  Verschlüsselung:  PBKDF2-HMAC-SHA256 + Fernet/AES-128-CBC
  Löschverfahren:   Entfernung aus verschlüsseltem JSON + Re-Encrypt

Rechtsgrundlage:
  Art. 17 DSGVO: Recht auf Löschung (Recht auf Vergessenwerden)

Kryptografischer Löschnachweis:
  SHA-256(sortierte reale Werte): {proof}
)";

// Drops whitespace so that texts wrapped at different places compare equal: "Art. 17", a line
// break and "DSGVO" become "Art.17DSGVO". The cast is needed because bytes of UTF-8 letters can be
// negative as char, and isspace is undefined for such values.
std::string squeeze(const std::string& s) {
  std::string out;
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

TEST_F(Reports, DeleteCaseWritesACertificateWhoseIntegrityHashChecks) {
  unlock();
  make_case("Akte 2025-17");
  const Json state = data("case_state", {{"case_id", "Akte 2025-17"}});
  // With nothing stored, the certificate would have no category rows and the comparison below
  // would show little.
  ASSERT_GT(state["pii_count"].get<int>(), 0);

  const fs::path target = dir_ / "zertifikat.pdf";
  const Json deleted = data("delete_case", {{"case_id", "Akte 2025-17"}, {"cert_path", target.string()}, {"lang", "de"}});
  ASSERT_EQ(deleted["cert_path"], target.string());
  // CERT_BODY_TAIL states that the backups were overwritten and the candidates removed. The
  // rebuilt text fits only when this and the next flag are true, so the test stops here otherwise.
  ASSERT_EQ(deleted["purge_ok"], true);
  ASSERT_EQ(deleted["template_candidates_purged"], true);
  EXPECT_EQ(error("case_state", {{"case_id", "Akte 2025-17"}}), "Mandant 'Akte 2025-17' nicht gefunden.");

  // What the deletion log recorded: the statistics and the proof hash.
  vault::VaultOptions o;
  o.publish = false;
  // The log is read from a copy, so a second Vault object never works on the files the running
  // backend has in use. The salt files must go along, since the password alone does not give the
  // key.
  const fs::path copy = dir_ / "copy";
  fs::create_directories(copy);
  for (const char* f : {"vault.enc", "vault.salt", "vault.salt.meta"}) fs::copy_file(dir_ / f, copy / f);
  const Json log = vault::Vault(copy / "vault.enc", PASSWORD, o).get_deletion_log();
  ASSERT_EQ(log.size(), 1u);
  const std::string proof = log[0]["proof_hash"];

  // The certificate as printed.
  const std::string text = testing::pdf_text(target, "-layout");
  std::smatch m;
  // The time of issue is taken from the print and put into the rebuilt body. The pattern accepts
  // any run of characters without a space, so the format of the time is not checked here, but the
  // hash covers its exact spelling.
  ASSERT_TRUE(std::regex_search(text, m, std::regex("Zeitstempel:\\s+(\\S+)"))) << text;
  const std::string timestamp = m[1];
  // This line stands outside the rebuilt body, which ends with the proof hash: a hash cannot cover
  // its own value.
  ASSERT_TRUE(std::regex_search(text, m, std::regex("Integritätsprüfung \\(SHA-256\\):\\s+([0-9a-f]{64})"))) << text;
  const std::string printed = m[1];

  // The body rebuilt from its definition and the deletion's own figures.
  std::vector<std::pair<std::string, std::int64_t>> counts;
  std::int64_t total = 0;
  for (const auto& [key, n] : log[0]["statistics"].items()) {
    counts.emplace_back(key, n.get<std::int64_t>());
    total += n.get<std::int64_t>();
  }
  // Largest count first, equal counts in the order of the log: a=1, b=3, c=1 becomes b, a, c. The
  // sort must be stable, because swapped rows of equal count would give another hash.
  std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string rows;
  for (const auto& [key, n] : counts) {
    std::string count = std::to_string(n);
    // Right-aligns the count to three characters: 7 gets two spaces of padding, 12 gets one, 1000
    // none. The size is compared before subtracting because it is unsigned and 3 - 4 would wrap to
    // a huge number.
    rows += "  " + std::string(count.size() < 3 ? 3 - count.size() : 0, ' ') + count + "  " +
            engine::categories().at(key).label_de + "\n";
  }
  std::string body = std::string(CERT_BODY_HEAD) + rows + CERT_BODY_TAIL;
  body = core::replace_all(body, "{timestamp}", timestamp);
  body = core::replace_all(body, "{case_id}", "Akte 2025-17");
  body = core::replace_all(body, "{total}", std::to_string(total));
  body = core::replace_all(body, "{proof}", proof);
  // Hashed with „ still in place. The replacement by a straight quotation mark further down is for
  // the search in the PDF text and must not come before this.
  EXPECT_EQ(printed, core::sha256_hex(body)) << body;
  // And the PDF holds exactly those lines (it sets „ as a straight
  // quotation mark and breaks lines anew).
  EXPECT_NE(squeeze(text).find(squeeze(core::replace_all(body, "„", "\""))), std::string::npos) << text;
}

TEST_F(Reports, ARefusedCertificateDeletesNothing) {
  unlock();
  make_case("Akte 2025-17");
  EXPECT_NE(error("delete_case", {{"case_id", "Akte 2025-17"}, {"cert_path", "/etc/zertifikat.pdf"}})
                .find("Zielpfad ausserhalb der erlaubten Ordner"),
            std::string::npos);
  // The case still answers after the refusal, so the path is checked before anything is removed.
  EXPECT_EQ(data("case_state", {{"case_id", "Akte 2025-17"}})["case_id"], "Akte 2025-17");
  // Without a certificate path the answer has none.
  EXPECT_TRUE(data("delete_case", {{"case_id", "Akte 2025-17"}})["cert_path"].is_null());
}

// Replaces what the file held. The stream is closed on return, so the lines are on disk before the
// next call to the backend reads them.
void write_lines(const fs::path& file, const std::vector<std::string>& lines) {
  std::ofstream out(file);
  for (const auto& l : lines) out << l << "\n";
}

TEST_F(Reports, AuditLogIsReadExportedAndCleared) {
  // Three of these five lines count as entries: the one that is not JSON and the one with the key
  // "extra" are passed over without an error.
  write_lines(dir_ / "audit.log.jsonl",
              {R"({"ts": 1700000000.5, "status": "protected", "replaced": 2, "endpoint": "messages", "case_id": "1a2b3c4d", "categories": ["Personenname"]})",
               "kein json",
               R"({"ts": 1700000100.0, "status": "clean", "replaced": 0, "endpoint": "ollama.chat", "case_id": "", "categories": []})",
               R"({"ts": 1700000200.0, "status": "protected", "replaced": 1, "endpoint": "raw", "case_id": "1a2b3c4d", "categories": ["IBAN"], "extra": 1})",
               R"({"ts": 1700000300.25, "status": "protected", "replaced": 3, "endpoint": "messages", "case_id": "99aa88bb", "categories": ["E-Mail", "IBAN"]})"});
  // The limit applies to valid entries. Had it been applied to raw lines, the last two would
  // include the skipped one and a single entry would come back.
  const Json two = data("audit_log_get", {{"limit", 2}});
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(keys_of(two[0]),
            (std::vector<std::string>{"ts", "ts_iso", "status", "replaced", "endpoint", "case_id", "categories"}));
  EXPECT_EQ(two[0]["endpoint"], "ollama.chat");  // oldest first; the line with an extra key is skipped
  EXPECT_EQ(two[1]["ts"], 1700000300.25);
  // 300 seconds after 22:13:20, with the quarter second dropped; "ts" itself keeps it.
  EXPECT_EQ(two[1]["ts_iso"], "2023-11-14 22:18:20");
  EXPECT_EQ(two[1]["categories"], Json::array({"E-Mail", "IBAN"}));
  // A limit of 0 means neither "none" nor "all": it gives the newest entry alone.
  const Json newest = data("audit_log_get", {{"limit", 0}});
  ASSERT_EQ(newest.size(), 1u);
  EXPECT_EQ(newest[0]["case_id"], "99aa88bb");
  EXPECT_EQ(data("audit_log_get").size(), 3u);

  // The test does not create the folder "out", so the export has to.
  const Json exported = data("audit_log_export", {{"path", (dir_ / "out" / "audit.json").string()}});
  const Json doc = core::json_loads(core::read_file(exported["path"].get<std::string>()));
  EXPECT_EQ(keys_of(doc), (std::vector<std::string>{"exported", "tool", "note", "totalRequests", "entries"}));
  EXPECT_EQ(doc["tool"], "Kestravane");
  EXPECT_EQ(doc["totalRequests"], 3);
  // The exported entries leave out ts_iso, which audit_log_get adds when reading.
  EXPECT_EQ(keys_of(doc["entries"][0]),
            (std::vector<std::string>{"ts", "status", "replaced", "endpoint", "case_id", "categories"}));
  EXPECT_NE(error("audit_log_export", {{"path", "/etc/audit.json"}}).find("Zielpfad ausserhalb der erlaubten Ordner"),
            std::string::npos);

  EXPECT_EQ(call("audit_log_clear")["ok"], true);
  EXPECT_FALSE(fs::exists(dir_ / "audit.log.jsonl"));
  // Once the file is gone, reading gives an empty list, not an error.
  EXPECT_EQ(data("audit_log_get"), Json::array());
}

TEST_F(Reports, IncidentLogIsReadExportedAndCleared) {
  // No log file exists yet. Comparing the dumped text fixes the order of the keys as well as the
  // zeros.
  EXPECT_EQ(data("incidents_get").dump(), R"({"total":0,"distinct":0,"entries":[]})");
  write_lines(dir_ / "incidents.log.jsonl",
              {R"({"id": "a", "ts": 1700000000, "exc_type": "KeyError", "origin": "x.cpp:1", "context": "beim Senden an die KI", "app_version": "0.1.0"})",
               R"({"id": "a", "ts": 1700000060, "exc_type": "KeyError", "origin": "x.cpp:1", "app_version": "0.1.0"})",
               "[1, 2]",
               R"({"id": "b", "exc_type": "RuntimeError"})"});
  const Json all = data("incidents_get");
  // "[1, 2]" is valid JSON but no object, so it is not counted. The other three lines are, though
  // the last lacks most fields; "a" occurs twice, which leaves two distinct ids.
  EXPECT_EQ(all["total"], 3);
  EXPECT_EQ(all["distinct"], 2);
  ASSERT_EQ(all["entries"].size(), 3u);
  EXPECT_EQ(keys_of(all["entries"][0]),
            (std::vector<std::string>{"id", "ts", "ts_iso", "summary", "exc_type", "origin", "app_version"}));
  // The context is not returned as a key of its own but appended to the fixed beginning of the
  // summary. The second entry has no context and shows that beginning alone.
  EXPECT_EQ(all["entries"][0]["summary"], "Technische Störung beim Senden an die KI");
  EXPECT_EQ(all["entries"][0]["ts_iso"], "2023-11-14 22:13:20");
  EXPECT_EQ(all["entries"][1]["summary"], "Technische Störung");
  // Missing fields are filled in, 0 for the time and "" for the origin, so a reader finds the same
  // keys in each entry.
  EXPECT_EQ(all["entries"][2]["ts"], 0);
  EXPECT_EQ(all["entries"][2]["origin"], "");
  // A negative limit also gives the newest entry, here the last line of the file, even though its
  // time is 0.
  const Json newest = data("incidents_get", {{"limit", -3}});
  ASSERT_EQ(newest["entries"].size(), 1u);
  EXPECT_EQ(newest["entries"][0]["id"], "b");

  const Json exported = data("incidents_export", {{"path", (dir_ / "stoerungen.json").string()}});
  const Json doc = core::json_loads(core::read_file(exported["path"].get<std::string>()));
  EXPECT_EQ(keys_of(doc), (std::vector<std::string>{"exported", "tool", "note", "totalIncidents", "entries"}));
  EXPECT_EQ(doc["totalIncidents"], 3);

  // A fault of the backend lands there too.
  EXPECT_EQ(call("test_raise", {{"kind", "internal"}})["ok"], false);
  // The three entries from the file plus the fault just raised, so the backend appends to the
  // existing log.
  EXPECT_EQ(data("incidents_get")["total"], 4);
  EXPECT_EQ(call("incidents_clear")["ok"], true);
  EXPECT_EQ(data("incidents_get")["total"], 0);
}

}  // namespace
}  // namespace kestravane::testing
