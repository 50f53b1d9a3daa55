// The factory reset's plan and run on scratch installations: what is
// deleted, what is kept and why, symbolic links, the output folder with
// foreign files, print staging folders, the deletion-log export and the
// Turkish retention abort.
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "kestravane/core/json.h"
#include "kestravane/export/export_ledger.h"
#include "kestravane/reset/reset_plan.h"
#include "kestravane/reset/reset_run.h"
#include "tests/reset/reset_fixture.h"

namespace kestravane::reset::testing {
namespace {

using core::Json;

// Builds small installations in scratch folders, runs the factory reset on them and compares the
// report with what is left on disk. A test fills data_, output_ or temp_, sets RunOptions, often
// through app_only(), and passes them to run_reset(). Outcomes are looked up by key, while notes,
// kept, remaining, stages and ok() describe the run as a whole. Where plan_reset() or
// preview_reset() is tested too, it is called before the run, because the run removes the files it
// looks at. Note texts are compared literally, so a changed wording fails here.
constexpr const char* LOG_LOST_NOTE =
    "Das Löschprotokoll liegt im Vault und geht mit ihm verloren — es konnte nicht exportiert werden (kein "
    "geöffneter Vault oder kein Zielpfad).";
// Expected as the last note when stage 1 ran and stage 2 was not confirmed; a run with stage 2
// must end on another note.
constexpr const char* UNTOUCHED_NOTE =
    "Der Ausgabeordner mit fertigen Exporten (Berichte, Löschzertifikate, PDF/DOCX) wurde NICHT angetastet.";

// Two deletion records in the form the log export takes. The umlaut in the first case_id lets a
// test check that the file holds it unescaped, and the second record has empty statistics. The
// options and the expected file content are both built from this function, so they cannot drift
// apart.
Json two_entries() {
  return Json::parse(R"([
    {"case_id": "Müller ./. Schmidt", "timestamp": "2026-01-05T10:00:00", "statistics": {"P": 2}, "proof_hash": "aa"},
    {"case_id": "Akte 2", "timestamp": "2026-01-06T11:00:00", "statistics": {}, "proof_hash": "bb"}])");
}

// Confirms stage 1 alone. The confirmations for exports and records keep their defaults, so a test
// that needs stage 2 or 3 sets confirm_exports or confirm_records on the result.
RunOptions app_only(const fs::path& output) {
  RunOptions o;
  o.confirm_app_data = true;
  o.output_dir = output;
  return o;
}

// Two deletable files and the keys folder are enough to fix the report's full shape: absent
// targets are still listed, as missing, rather than left out.
TEST_F(ResetTest, MinimalDataDirectory) {
  put(data_ / "config.toml", "profile = 'lawyer'\n");
  put(data_ / "vault.enc", "token");
  fs::create_directories(data_ / "keys");
  put(data_ / "keys" / "publisher.key");

  const ResetReport report = run_reset(app_only(output_));

  EXPECT_EQ(find(report, "vault")->status, STATUS_DELETED);
  EXPECT_EQ(find(report, "config.toml")->status, STATUS_DELETED);
  // Names 17 of the 19 missing targets that the counts below expect, so two more appear in the
  // report without being named here.
  for (const char* key : {"vault_salt", "vault_salt_meta", "vault_bak_1", "vault_bak_3", "name_overrides.toml",
                          "custom_patterns.toml", "config.toml.bak", "config.toml.tmp", "audit.log.jsonl",
                          "incidents.log.jsonl", "runtime", "bundles", "branding", "skills", "templates",
                          "blueprints", "profiles"})
    EXPECT_EQ(find(report, key)->status, STATUS_MISSING) << key;
  // An entry that must stay gets the key prefix keep: and the status skipped, with the reason in
  // detail.
  const ResetOutcome* keys = find(report, "keep:keys");
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->status, STATUS_SKIPPED);
  EXPECT_EQ(keys->detail, "KEEP-Liste");
  EXPECT_EQ(keys->label, "Signierschluessel des Update-Systems (keys) — bleibt erhalten");
  // kept holds full paths, not keys. The folder still exists, yet remaining stays empty, because
  // remaining is for what should have gone and did not.
  EXPECT_EQ(report.kept, std::vector<std::string>{(data_ / "keys").string()});
  EXPECT_TRUE(report.remaining.empty());
  // Missing targets and kept entries do not spoil ok(): 19 missing and one skipped still make a
  // successful run.
  EXPECT_TRUE(report.ok());
  EXPECT_TRUE(there(data_ / "keys" / "publisher.key"));
  EXPECT_EQ(names(data_), std::vector<std::string>{"keys"});

  // The deletion-log note comes first and the output-folder note last, with three others between
  // them.
  ASSERT_EQ(report.notes.size(), 5u);
  EXPECT_EQ(report.notes.front(), LOG_LOST_NOTE);
  EXPECT_EQ(report.notes.back(), UNTOUCHED_NOTE);
  const Json j = report.to_json();
  std::vector<std::string> keys_in_order;
  // Walks the object in its own order, which must be insertion order: sorted keys would put counts
  // before ok.
  for (auto it = j.begin(); it != j.end(); ++it) keys_in_order.push_back(it.key());
  EXPECT_EQ(keys_in_order, (std::vector<std::string>{"ok", "stages", "counts", "outcomes", "remaining", "kept", "notes",
                                                     "deletion_log_export"}));
  // Comparing the dumped text checks the key order along with the numbers; 2 + 19 + 0 + 1 gives 22
  // outcomes.
  EXPECT_EQ(j["counts"].dump(), R"({"geloescht":2,"nicht_vorhanden":19,"fehlgeschlagen":0,"uebersprungen":1})");
  EXPECT_EQ(j["stages"].dump(), R"({"app":true,"exporte":false,"nachweise":false})");
  EXPECT_EQ(j["outcomes"][0].size(), 6u);
}

// The data directory may be a shared folder: the sweep deletes what the
// product writes there and keeps everything else.
TEST_F(ResetTest, SweepDeletesOnlyEntriesTheProductWrites) {
  put(data_ / "config.toml.bak");
  put(data_ / "config.toml.unreadable");
  put(data_ / ".config.toml.tmp-0123456789ab");
  put(data_ / ".audit.log.jsonl.tmp-00ff00ff00ff");
  put(data_ / "vault.salt.pending");
  put(data_ / "vault.salt.5f3a.tmp");
  put(data_ / "notes.txt", "mine");
  put(data_ / "Fotos" / "urlaub.jpg", "mine");
  // Shares the prefix of the temporary file above, but "not-hex" is no run of 12 hexadecimal
  // digits like 0123456789ab, so the file counts as foreign and stays.
  put(data_ / ".config.toml.tmp-not-hex", "mine");

  const auto plan = plan_reset({output_, std::nullopt, false});
  std::set<std::string> keys;
  for (const auto& t : plan) keys.insert(t.key);
  // config.toml.bak is a target in its own right, so its key carries no sweep: prefix and the
  // sweep has to pass over it.
  EXPECT_TRUE(keys.count("config.toml.bak"));
  EXPECT_FALSE(keys.count("sweep:config.toml.bak")) << "a named target is not swept twice";

  const ResetReport report = run_reset(app_only(output_));
  for (const char* swept : {"sweep:config.toml.unreadable", "sweep:.config.toml.tmp-0123456789ab",
                            "sweep:.audit.log.jsonl.tmp-00ff00ff00ff", "sweep:vault.salt.pending",
                            "sweep:vault.salt.5f3a.tmp"}) {
    ASSERT_NE(find(report, swept), nullptr) << swept;
    EXPECT_EQ(find(report, swept)->status, STATUS_DELETED) << swept;
    // rfind() with position 0 can match at the start alone, which makes this a prefix test; the
    // rest of the label is left open.
    EXPECT_EQ(find(report, swept)->label.rfind("Weitere App-Datei (", 0), 0u);
  }
  // Foreign entries are reported one by one, but a folder such as Fotos counts as one entry
  // without its content, which is why kept has three elements below.
  for (const char* foreign : {"notes.txt", "Fotos", ".config.toml.tmp-not-hex"}) {
    const ResetOutcome* o = find(report, std::string("keep:") + foreign);
    ASSERT_NE(o, nullptr) << foreign;
    EXPECT_EQ(o->status, STATUS_SKIPPED);
    EXPECT_EQ(o->detail, FOREIGN_DETAIL);
    EXPECT_EQ(o->label, "Nicht von Kestravane angelegt (" + std::string(foreign) + ") — bleibt erhalten");
  }
  // The names are expected in byte order: the dot sorts before F, and upper case before lower
  // case.
  EXPECT_EQ(names(data_), (std::vector<std::string>{".config.toml.tmp-not-hex", "Fotos", "notes.txt"}));
  // Checks the content too, since a folder emptied of its files would still pass the name check.
  EXPECT_EQ(core::read_file(data_ / "Fotos" / "urlaub.jpg"), "mine");
  EXPECT_TRUE(report.remaining.empty());
  EXPECT_EQ(report.kept.size(), 3u);
  EXPECT_TRUE(report.ok());
}

// Three links into one outside folder cover three positions: a named target, a foreign entry and a
// file inside a folder that gets deleted. What they point to must survive in each position.
TEST_F(ResetTest, SymbolicLinksAreNeverFollowed) {
  const fs::path outside = root_ / "outside";
  put(outside / "logo.png", "logo");
  put(outside / "letter.txt", "letter");
  fs::create_directories(data_);
  fs::create_directory_symlink(outside, data_ / "branding");        // a named target that is a link
  fs::create_symlink(outside / "letter.txt", data_ / "shortcut");     // a foreign link
  put(data_ / "skills" / "own.md");
  fs::create_symlink(outside / "letter.txt", data_ / "skills" / "linked.md");  // a link inside a deleted folder

  const ResetReport report = run_reset(app_only(output_));

  // A link in the place of a named target is refused, not unlinked. It is reported as failed,
  // listed in remaining and turns ok() false, whereas the foreign link below is merely kept.
  const ResetOutcome* branding = find(report, "branding");
  EXPECT_EQ(branding->status, STATUS_FAILED);
  EXPECT_EQ(branding->detail, "Symlink — nicht gelöscht");
  EXPECT_EQ(find(report, "keep:shortcut")->status, STATUS_SKIPPED);
  EXPECT_EQ(find(report, "skills")->status, STATUS_DELETED);
  // skills was removed together with the link in it, so an intact letter.txt shows that the
  // deletion took away linked.md itself and did not go through it.
  EXPECT_EQ(core::read_file(outside / "logo.png"), "logo");
  EXPECT_EQ(core::read_file(outside / "letter.txt"), "letter");
  // Looks at the link itself, not at the folder behind it, which would exist either way.
  EXPECT_TRUE(fs::is_symlink(data_ / "branding"));
  EXPECT_FALSE(there(data_ / "skills"));
  EXPECT_FALSE(report.ok());
  EXPECT_EQ(report.remaining, std::vector<std::string>{(data_ / "branding").string()});
  EXPECT_EQ(report.kept, std::vector<std::string>{(data_ / "shortcut").string()});
}

// Nothing here is foreign, so the directory must be empty after the run; a file that no target
// covers would be left over and fail the test.
TEST_F(ResetTest, VaultFilesLeftoversAndMigrationCopies) {
  for (const char* name : {"vault.enc", "vault.salt", "vault.salt.meta", "vault.enc.bak.1", "vault.enc.bak.2",
                           "vault.enc.bak.3", "vault.enc.9f8e7d6c5b4a3928.tmp", "name_overrides.toml",
                           "name_overrides.toml.bak-20250101", "custom_patterns.toml.bak-x", "audit.log.jsonl",
                           "incidents.log.jsonl"})
    put(data_ / name);
  put(data_ / "runtime" / "server.json");
  put(data_ / "bundles" / "current", "2026.1");
  // The per-case files of the vault, with a backup and an interrupted write.
  const std::string case_file = std::string(32, 'a') + ".enc";
  // The three files fall under the one target vault_cases, which stands for the folder, so none of
  // them has a key of its own in the plan's head.
  put(data_ / "vault.cases" / case_file);
  put(data_ / "vault.cases" / (case_file + ".bak.1"));
  put(data_ / "vault.cases" / (case_file + ".0123456789abcdef.tmp"));

  const auto plan = plan_reset({output_, std::nullopt, false});
  std::vector<std::string> head;
  for (std::size_t i = 0; i < 10; ++i) head.push_back(plan[i].key);
  // Fixed targets have short keys. Files with a varying name get a key that contains it:
  // vault_tmp_ plus the file name, or the base file, a colon and the name of the copy. A migration
  // copy follows directly after its base target, as at indexes 8 and 9.
  EXPECT_EQ(head, (std::vector<std::string>{"vault", "vault_salt", "vault_salt_meta", "vault_bak_1", "vault_bak_2",
                                            "vault_bak_3", "vault_cases", "vault_tmp_vault.enc.9f8e7d6c5b4a3928.tmp",
                                            "name_overrides.toml", "name_overrides.toml:name_overrides.toml.bak-20250101"}));
  EXPECT_EQ(plan[9].label, "Gelernte Namen und Titel (Migrationskopie)");
  EXPECT_EQ(plan[7].label, "Abgebrochener Vault-Schreibvorgang");

  const ResetReport report = run_reset(app_only(output_));
  EXPECT_TRUE(report.ok());
  EXPECT_TRUE(names(data_).empty());
  EXPECT_EQ(find(report, "custom_patterns.toml:custom_patterns.toml.bak-x")->status, STATUS_DELETED);
}

TEST_F(ResetTest, VaultOutsideTheDataDirectory) {
  const fs::path elsewhere = home_ / "Tresor";
  put(elsewhere / "kanzlei.db");
  put(elsewhere / "kanzlei.salt");
  put(elsewhere / "kanzlei.db.bak.1");
  put(elsewhere / "Brief.docx", "mine");
  RunOptions o = app_only(output_);
  o.vault_file = elsewhere / "kanzlei.db";
  const ResetReport report = run_reset(o);
  EXPECT_EQ(find(report, "vault")->status, STATUS_DELETED);
  EXPECT_EQ(find(report, "vault_salt")->status, STATUS_DELETED);
  EXPECT_EQ(find(report, "vault_bak_1")->status, STATUS_DELETED);
  // The folder around an outside vault belongs to the user, so a file that is not part of the
  // vault stays.
  EXPECT_EQ(names(elsewhere), std::vector<std::string>{"Brief.docx"});
}

// Stage 1 gates the rest: with stage 2 alone confirmed, the run is aborted and stage 2 does not
// run either.
TEST_F(ResetTest, StageOneUnconfirmedDeletesNothing) {
  put(data_ / "config.toml");
  put(data_ / "vault.enc");
  RunOptions o;
  o.output_dir = output_;
  o.confirm_exports = true;
  const ResetReport report = run_reset(o);
  EXPECT_EQ(report.notes.front(), "Abgebrochen: Stufe 1 (App-Daten) wurde nicht bestätigt. Es wurde nichts gelöscht.");
  EXPECT_EQ(report.notes.size(), 4u);
  // Without this check the loop below would pass on an empty list and prove nothing.
  ASSERT_FALSE(report.outcomes.empty());
  for (const auto& out : report.outcomes) {
    EXPECT_EQ(out.status, STATUS_SKIPPED);
    EXPECT_EQ(out.detail, "Nicht bestätigt");
  }
  // Stage 2 was requested, so its entry is listed as skipped too, after those of stage 1.
  EXPECT_EQ(report.outcomes.back().key, "exports");
  EXPECT_TRUE(there(data_ / "config.toml"));
  EXPECT_TRUE(there(data_ / "vault.enc"));
  EXPECT_FALSE(report.ok());
  // stages tells what ran, not what was confirmed: confirm_exports is set, yet the value is false.
  EXPECT_FALSE(report.stages.at("exporte"));
}

// Print staging folders count only when they are real folders of this user
// whose names begin exactly with the prefix.
TEST_F(ResetTest, PrintStagingFoldersOfThisUserOnly) {
  // The first folder meets the conditions. The foreign, file, upper and link entries break one
  // each: the owner, being a folder, the letter case and being a real folder instead of a link.
  put(temp_ / "kestravane-print-a1b2c3" / "Brief.pdf", "%PDF");
  put(temp_ / "kestravane-print-foreign" / "x.pdf");
  // Gives the folder to a user id other than the tester's, which on Linux needs root privileges.
  // ASSERT ends the test if this fails, because the ownership check would then have nothing to
  // tell apart.
  ASSERT_EQ(::chown((temp_ / "kestravane-print-foreign").c_str(), 65534, 65534), 0);
  put(temp_ / "kestravane-print-file");
  put(temp_ / "Kestravane-print-upper" / "x.pdf");
  put(temp_ / "other" / "x.pdf");
  // The folder behind the link has content so that a deletion going through the link would be
  // noticed: other/x.pdf must still be there at the end.
  fs::create_directory_symlink(temp_ / "other", temp_ / "kestravane-print-link");

  const auto plan = plan_reset({output_, std::nullopt, false});
  std::vector<std::string> staging;
  for (const auto& t : plan)
    if (t.key.rfind("print_temp:", 0) == 0) staging.push_back(t.key);
  EXPECT_EQ(staging, std::vector<std::string>{"print_temp:kestravane-print-a1b2c3"});

  const ResetReport report = run_reset(app_only(output_));
  const ResetOutcome* o = find(report, "print_temp:kestravane-print-a1b2c3");
  EXPECT_EQ(o->status, STATUS_DELETED);
  EXPECT_EQ(o->label, "Druck-Zwischenordner (unanonymisiertes PDF)");
  EXPECT_EQ(names(temp_), (std::vector<std::string>{"Kestravane-print-upper", "kestravane-print-file",
                                                    "kestravane-print-foreign", "kestravane-print-link", "other"}));
  EXPECT_TRUE(there(temp_ / "other" / "x.pdf"));
}

// The output folder is the user's: stage 2 removes the product's files and
// the folders that became empty, never the user's own documents.
TEST_F(ResetTest, OutputFolderKeepsForeignFiles) {
  const std::vector<std::string> ours = {"Brief.pdf", "Mandant Müller/Bericht.docx", "eval/2026_eval_report.txt"};
  // Recording is what makes these files the product's; a name such as Brief.pdf alone would not
  // tell them from the user's own documents.
  for (const auto& rel : ours) {
    put(output_ / rel, "ours");
    exports::record_export(output_, output_ / rel);
  }
  // This file is not recorded: a leftover of an interrupted write is recognised by the form of its
  // name.
  put(output_ / "Mandant Müller/~kqtmp_77_deadbeef_x.pdf", "left over");
  put(output_ / "privat.docx", "mine");
  put(output_ / "Mandant Müller" / "eigene Notiz.txt", "mine");
  put(output_ / "Steuer" / "2024.pdf", "mine");

  // Paths are relative to the output folder and in byte order: the B of Bericht comes before the
  // tilde, and Mandant before eval because upper case sorts first.
  EXPECT_EQ(list_export_files(output_), (std::vector<std::string>{"Brief.pdf", "Mandant Müller/Bericht.docx",
                                                                   "Mandant Müller/~kqtmp_77_deadbeef_x.pdf",
                                                                   "eval/2026_eval_report.txt"}));
  // Without stage 2 nothing in the folder is touched.
  const ResetReport untouched = run_reset(app_only(output_));
  EXPECT_EQ(untouched.notes.back(), UNTOUCHED_NOTE);
  // Stage 2 was not asked for, so there is no exports outcome, not even a skipped one.
  EXPECT_EQ(find(untouched, "exports"), nullptr);
  EXPECT_EQ(list_export_files(output_).size(), 4u);

  // The first run left the output folder as it was, so this one starts from the same four product
  // files.
  RunOptions o = app_only(output_);
  o.confirm_exports = true;
  const ResetReport report = run_reset(o);
  const ResetOutcome* exports = find(report, "exports");
  ASSERT_NE(exports, nullptr);
  EXPECT_EQ(exports->status, STATUS_DELETED);
  EXPECT_EQ(exports->stage, "exporte");
  EXPECT_EQ(exports->label, "Ausgabeordner mit allen Exporten");
  EXPECT_EQ(exports->detail, "Nicht von Kestravane erzeugte Dateien bleiben erhalten.");
  // eval lost its one file and is removed as empty, whereas Mandant Müller stays because of the
  // user's note and Steuer held no product file.
  EXPECT_EQ(names(output_), (std::vector<std::string>{"Mandant Müller", "Steuer", "privat.docx"}));
  EXPECT_EQ(names(output_ / "Mandant Müller"), std::vector<std::string>{"eigene Notiz.txt"});
  EXPECT_EQ(core::read_file(output_ / "privat.docx"), "mine");
  EXPECT_TRUE(report.stages.at("exporte"));
  EXPECT_NE(report.notes.back(), UNTOUCHED_NOTE);
}

TEST_F(ResetTest, ExportFilesAreCappedAndPathOrdered) {
  // The numbers run from 1000 to 1500 and have equal length, so text order is number order. None
  // of the files is recorded; the form of the name is enough to count them.
  for (int i = 0; i < 501; ++i) put(output_ / ("~kqtmp_1_" + std::to_string(1000 + i) + "_a.pdf"));
  const auto files = list_export_files(output_);
  // There are 501 files against a cap of 500. Directory iteration has no fixed order, so the first
  // name can be relied on only if sorting comes before the cut.
  ASSERT_EQ(files.size(), 500u);
  EXPECT_EQ(files.front(), "~kqtmp_1_1000_a.pdf");
  EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
  // No output folder and a folder that does not exist both give an empty list rather than an
  // error.
  EXPECT_TRUE(list_export_files(std::nullopt).empty());
  EXPECT_TRUE(list_export_files(root_ / "missing").empty());
}

// The preview lists exactly the places the run deletes.
TEST_F(ResetTest, DryRunListsExactlyWhatTheRunDeletes) {
  for (const char* name : {"vault.enc", "vault.salt", "vault.enc.bak.2", "config.toml", "audit.log.jsonl",
                           "config.toml.unreadable", "name_overrides.toml.bak-1"})
    put(data_ / name);
  put(data_ / "skills" / "own.md");
  put(data_ / "keys" / "k");
  put(data_ / "readme.txt", "mine");
  put(temp_ / "kestravane-print-q1w2e3" / "a.pdf");
  put(output_ / "Brief.pdf");
  exports::record_export(output_, output_ / "Brief.pdf");
  put(output_ / "privat.docx", "mine");

  // The last field includes the exports, to match confirm_exports in the run below.
  const Json preview = preview_reset({output_, std::nullopt, true});
  EXPECT_EQ(preview["config_dir"], data_.string());
  EXPECT_EQ(preview["export_files"], Json::array({"Brief.pdf"}));
  EXPECT_EQ(preview["notes"].size(), 3u);
  std::set<std::string> to_delete, kept;
  for (const auto& p : preview["places"]) {
    EXPECT_EQ(p.size(), 6u);
    // Places that do not exist are listed as well. The run reports those as missing, so they
    // belong to neither set.
    if (!p["exists"].get<bool>()) continue;
    (p["kept"].get<bool>() ? kept : to_delete).insert(p["key"].get<std::string>());
  }
  RunOptions o = app_only(output_);
  o.confirm_exports = true;
  const ResetReport report = run_reset(o);
  std::set<std::string> deleted, skipped;
  for (const auto& out : report.outcomes) {
    // Failed outcomes enter neither set, so a target that could not be deleted shows up as a
    // difference from to_delete.
    if (out.status == STATUS_DELETED) deleted.insert(out.key);
    if (out.status == STATUS_SKIPPED) skipped.insert(out.key);
  }
  EXPECT_EQ(to_delete, deleted);
  EXPECT_EQ(kept, skipped);
  // privat.docx is absent because the output folder is one place with the key exports and is not
  // reported file by file.
  EXPECT_EQ(kept, (std::set<std::string>{"keep:keys", "keep:readme.txt"}));
  EXPECT_TRUE(report.ok());
}

// Outside Turkey the deletion log is exported unless stage 3 is confirmed.
TEST_F(ResetTest, DeletionLogExport) {
  put(data_ / "vault.enc");
  put(output_ / "Brief.pdf");
  exports::record_export(output_, output_ / "Brief.pdf");
  // The log goes into the very folder that stage 2 clears, so it has to outlast that deletion.
  const fs::path target = output_ / deletion_log_file_name(1767225600);  // 2026-01-01
  // Compares the 16 characters of the fixed prefix and leaves the date part open.
  EXPECT_EQ(target.filename().string().substr(0, 16), "Loeschprotokoll_");

  RunOptions o = app_only(output_);
  o.confirm_exports = true;
  o.deletion_log_entries = two_entries();
  o.deletion_log_export_path = target;
  const ResetReport report = run_reset(o);
  EXPECT_EQ(report.deletion_log_export, target.string());
  EXPECT_EQ(report.notes.front(), "Das Löschprotokoll (Art.-17-Nachweis) wurde nach " + target.string() + " gesichert.");
  // Stages 1 and 2 with an export: the output folder holds only the log.
  EXPECT_EQ(names(output_), std::vector<std::string>{target.filename().string()});
  const std::string text = core::read_file(target);
  // The file is an object with the one key deletion_log, which holds the entries unchanged.
  EXPECT_EQ(core::json_loads(text), Json({{"deletion_log", two_entries()}}));
  EXPECT_NE(text.find("Müller"), std::string::npos) << "non-ASCII written as itself";
  // Pins the layout: one item per line, indented by two blanks per level.
  EXPECT_NE(text.find("\n  \"deletion_log\": [\n    {\n      \"case_id\""), std::string::npos);
  // Mode 0600 gives read and write access to the owner alone; the log names cases in plain text.
  EXPECT_EQ(*core::file_mode(target), 0600u);
  EXPECT_TRUE(report.ok());

  // Confirming stage 3 gives the records up, so no file may be written although entries and a
  // target path are supplied.
  RunOptions stage3 = app_only(output_);
  stage3.confirm_records = true;
  stage3.deletion_log_entries = two_entries();
  stage3.deletion_log_export_path = output_ / "second.json";
  const ResetReport without = run_reset(stage3);
  EXPECT_EQ(without.notes.front(), "Stufe 3 bestätigt: das Löschprotokoll (Art.-17-Nachweis) wird mit dem Vault gelöscht.");
  EXPECT_FALSE(there(output_ / "second.json"));
  EXPECT_TRUE(without.deletion_log_export.empty());
}

// A file stands where the log's folder should be, so the log cannot be written. Without
// keep_deletion_log this does not abort the run: the failure is added as the last outcome and
// makes ok() false.
TEST_F(ResetTest, DeletionLogExportFailureIsAnOutcome) {
  put(home_ / "blocker", "a file, not a folder");
  RunOptions o = app_only(output_);
  o.deletion_log_entries = two_entries();
  o.deletion_log_export_path = home_ / "blocker" / "log.json";
  const ResetReport report = run_reset(o);
  const ResetOutcome& last = report.outcomes.back();
  EXPECT_EQ(last.key, "deletion_log_export");
  EXPECT_EQ(last.label, "Export des Löschprotokolls");
  EXPECT_EQ(last.stage, "nachweise");
  EXPECT_EQ(last.status, STATUS_FAILED);
  EXPECT_FALSE(last.detail.empty());
  EXPECT_FALSE(report.ok());
  // One fewer than in MinimalDataDirectory, where the note about the lost log comes on top.
  EXPECT_EQ(report.notes.size(), 4u) << "no deletion-log note outside Turkey";
}

// Deletion records must be kept for three years in Turkey: a log that
// cannot be written stops the reset before anything is deleted.
TEST_F(ResetTest, TurkishAbortWhenTheLogCannotBeSaved) {
  put(data_ / "config.toml");
  put(data_ / "vault.enc");
  put(home_ / "blocker");
  const fs::path target = home_ / "blocker" / "Loeschprotokoll_2026-01-01.json";
  RunOptions o = app_only(output_);
  // Stage 1 is confirmed by app_only() and the other two here, so the skipped outcomes below come
  // from the log failure and not from a lacking confirmation.
  o.confirm_records = true;
  o.confirm_exports = true;
  o.deletion_log_entries = two_entries();
  o.deletion_log_export_path = target;
  o.keep_deletion_log = true;
  o.country = "TR";
  const ResetReport report = run_reset(o);

  // The same reason must appear in the first note and in the detail of the first outcome; the
  // wording is the system's text for ENOTDIR.
  const std::string why = deletion_log_target_error(target);
  EXPECT_EQ(why, "Not a directory");
  EXPECT_EQ(report.notes.front(),
            "Abgebrochen: Das Löschprotokoll kann nicht gesichert werden (Not a directory; Ziel: " + target.string() +
                "). Wegen der Aufbewahrungspflicht von drei Jahren (Silme-Yönetmeliği Art. 7/3) wurde nichts "
                "gelöscht, alle Daten sind unverändert da. Bitte einen beschreibbaren Ausgabeordner wählen und den "
                "Vorgang wiederholen.");
  ASSERT_GT(report.outcomes.size(), 2u);
  // Here the failure leads the list and the targets follow as skipped, while in
  // DeletionLogExportFailureIsAnOutcome it comes last.
  EXPECT_EQ(report.outcomes[0].key, "deletion_log_export");
  EXPECT_EQ(report.outcomes[0].status, STATUS_FAILED);
  EXPECT_EQ(report.outcomes[0].detail, "Not a directory");
  for (std::size_t i = 1; i < report.outcomes.size(); ++i) {
    EXPECT_EQ(report.outcomes[i].status, STATUS_SKIPPED);
    EXPECT_EQ(report.outcomes[i].detail, "Nicht ausgeführt: Löschprotokoll nicht sicherbar");
  }
  EXPECT_EQ(report.outcomes.back().key, "exports");
  for (const auto& [stage, ran] : report.stages) EXPECT_FALSE(ran) << stage;
  EXPECT_TRUE(there(data_ / "config.toml"));
  EXPECT_TRUE(there(data_ / "vault.enc"));

  // A result the caller already has is used as it is.
  RunOptions given = o;
  // This path could be written, so the failure must come from log_target_error: a result that is
  // passed in takes the place of the check.
  given.deletion_log_export_path = output_ / "log.json";
  given.log_target_error = "Zielpfad ist ein Ordner";
  EXPECT_EQ(run_reset(given).outcomes[0].detail, "Zielpfad ist ein Ordner");
}

// The options match the stage 3 run in DeletionLogExport apart from keep_deletion_log and the
// country, and the result is reversed: the file is written.
TEST_F(ResetTest, TurkishLogIsSavedEvenWithStageThree) {
  put(data_ / "vault.enc");
  const fs::path target = output_ / "Loeschprotokoll_2026-01-01.json";
  RunOptions o = app_only(output_);
  o.confirm_records = true;
  o.deletion_log_entries = two_entries();
  o.deletion_log_export_path = target;
  o.keep_deletion_log = true;
  o.country = "TR";
  const ResetReport report = run_reset(o);
  EXPECT_TRUE(there(target));
  EXPECT_EQ(report.notes.front(),
            "Das Löschprotokoll wurde nach " + target.string() +
                " gesichert. Es wurde TROTZ gesetztem Haken bei Stufe 3 angelegt: die Aufbewahrungspflicht von drei "
                "Jahren (Silme-Yönetmeliği Art. 7/3) geht vor; die Datei liegt im Klartext dort und gehört zu den "
                "Nachweisen, die Sie selbst aufbewahren.");
  // Stage 3 counts as run even though a copy of the log was saved.
  EXPECT_TRUE(report.stages.at("nachweise"));

  // Without entries there is nothing to write. The first note then warns of the loss instead of
  // announcing an abort, unlike the case of a target that cannot be written.
  RunOptions none = o;
  none.deletion_log_entries = Json::array();
  EXPECT_EQ(run_reset(none).notes.front(),
            "Stufe 3 bestätigt, aber das Löschprotokoll konnte nicht gesichert werden (kein geöffneter Vault, kein "
            "Eintrag oder kein Zielpfad): es geht mit dem Vault verloren, obwohl die Aufbewahrungspflicht von drei "
            "Jahren (Silme-Yönetmeliği Art. 7/3) besteht.");
}

// One row of the target check: a path and the answer expected for it.
struct TargetCase {
  const char* name;
  std::string relative;  // below the scratch home
  std::string expected;  // "" = writable; a prefix of the reason otherwise
};

TEST_F(ResetTest, DeletionLogTargetTest) {
  put(home_ / "blocker");
  fs::create_directories(home_ / "Ordner");
  const std::vector<TargetCase> cases = {
      {"new nested folders", "neu/tief/log.json", ""},
      {"existing folder as target", "Ordner", "Zielpfad ist ein Ordner"},
      {"parent is a file", "blocker/log.json", "Not a directory"},
      {"hidden folder", ".versteckt/log.json", "Zielpfad liegt in einem geschuetzten Systemordner"},
  };
  for (const auto& c : cases) {
    const std::string why = deletion_log_target_error(home_ / c.relative);
    // The cases are split because every string starts with the empty string: a prefix test against
    // "" would accept an error text as success.
    if (c.expected.empty())
      EXPECT_EQ(why, "") << c.name;
    else
      EXPECT_EQ(why.rfind(c.expected, 0), 0u) << c.name << ": " << why;
  }
  EXPECT_EQ(deletion_log_target_error("/etc/kv-reset-probe/log.json").rfind("Zielpfad ausserhalb der erlaubten Ordner", 0),
            0u);
  // The test leaves nothing behind: no probe, no created folder.
  EXPECT_EQ(names(home_), (std::vector<std::string>{"Ordner", "blocker"}));
  // The existing folder was refused as a target, and no probe file may have been put into it
  // either.
  EXPECT_TRUE(names(home_ / "Ordner").empty());
}

}  // namespace
}  // namespace kestravane::reset::testing
