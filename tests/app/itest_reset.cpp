// The factory reset over HTTP against the real backend, in a scratch home,
// temporary folder and data directory: the confirmation token, a full reset
// with the deletion log exported and the user's own files kept, the backend
// back in factory state afterwards (its runtime file written again), and
// the Turkish retention abort that deletes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "kestravane/core/files.h"
#include "tests/app/backend_process.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;

const char* PASSWORD = "richtig-und-lang";
// One text for each refused token, whether missing, replaced, wrong or used up, so the tests
// cannot tell these cases apart by the message.
constexpr const char* REFUSAL =
    "Bestätigung fehlt oder ist abgelaufen. Bitte die Vorschau erneut öffnen — es wurde nichts gelöscht.";
// The header between the +++ lines describes the skill, and its input id "schuldner" is the
// placeholder in the text below. The reset test asks for the id "mein-mahnlauf" again afterwards,
// so the two must match.
const std::string USER_SKILL =
    "+++\nid = \"mein-mahnlauf\"\nlabel = \"Mein Mahnlauf\"\nagent = \"drafting\"\nprofiles = [\"lawyer\"]\n"
    "[[inputs]]\nid = \"schuldner\"\nrequired = true\n+++\nEntwirf eine Zahlungserinnerung an {{schuldner}}.\n";

// Keeps just the permission bits. The struct starts zeroed, so a file that does not exist gives 0,
// which fails a comparison with 0600 or 0700.
unsigned mode_of(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

// Sorted, because a directory is listed in no fixed order. Names with a leading dot are left out.
// A folder that is missing or cannot be read gives an empty list without throwing, which the stage
// 3 test relies on when nothing was written to the output folder.
std::vector<std::string> visible_names(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name[0] != '.') out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

class ResetOverHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kv-itest-reset-XXXXXX").string();
    // mkdtemp replaces the X's inside the string and creates the folder, so root_ may be set only
    // after it. The unique name lets runs go on side by side.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    home_ = root_ / "home";
    temp_ = root_ / "tmp";
    // This and output_ are only named here. Just home_ and temp_ are created by the test; whatever
    // appears in the other two comes from the backend or from a test's own files.
    data_ = home_ / ".kestravane";
    output_ = home_ / "Kestravane-Dokumente";
    fs::create_directories(home_);
    fs::create_directories(temp_);
    // Everything the reset may delete lies in the scratch folder: its home,
    // its temporary folder (print staging) and its data directory.
    backend_.start(data_, {},
                   {"HOME=" + home_.string(), "TMPDIR=" + temp_.string(), "LANG=de_DE.UTF-8", "LC_ALL=",
                    "LC_MESSAGES=", "OLLAMA_HOST=http://127.0.0.1:9"});
  }
  void TearDown() override {
    // With an error code the removal does not throw, so a file that cannot be deleted does not
    // fail a test that has already passed.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  Json call(const std::string& method, const Json& args = Json::object()) { return backend_.call(method, args.dump()); }
  // Checks that the call itself succeeded. A reset report has an "ok" of its own inside the data,
  // which can be false while this one is true.
  Json data(const std::string& method, const Json& args = Json::object()) {
    Json r = call(method, args);
    EXPECT_EQ(r["ok"], true) << method << ": " << r.dump();
    return r.contains("data") ? r["data"] : Json();
  }
  // Runs a new dry run each time, which makes an earlier token worthless. Call it right before the
  // reset that uses the result.
  std::string token() { return data("factory_reset", {{"dry_run", true}})["confirm_token"].get<std::string>(); }
  // Two deleted cases give two entries in the vault's deletion log.
  void cases_with_deletion_log() {
    ASSERT_EQ(call("unlock_vault", {{"password", PASSWORD}})["ok"], true);
    // Each case is deleted as soon as it is created, so the vault ends up unlocked and without
    // cases but with two log entries, "Müller ./. Schmidt" first. The first name has characters
    // that are awkward in paths and must come back unchanged from the exported log.
    for (const char* id : {"Müller ./. Schmidt", "Bauer"}) {
      data("create_case", {{"case_id", id}});
      data("delete_case", {{"case_id", id}});
    }
  }

  fs::path root_, home_, temp_, data_, output_;
  BackendProcess backend_;
};

TEST_F(ResetOverHttp, ConfirmationTokenRules) {
  data("settings_save", {{"data", {{"company_name", "Kanzlei Beispiel"}}}});
  // This file shows below whether a refused reset left the data alone, so it has to exist before
  // the first attempt.
  ASSERT_TRUE(fs::exists(data_ / "config.toml"));
  EXPECT_EQ(call("factory_reset", {{"confirm_app_data", true}})["error"], REFUSAL) << "no dry run before";

  const Json preview = data("factory_reset", {{"dry_run", true}});
  std::vector<std::string> keys;
  for (auto it = preview.begin(); it != preview.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"config_dir", "places", "export_files", "notes", "tr_retention_note",
                                            "confirm_token"}));
  EXPECT_EQ(preview["config_dir"], data_.string());
  EXPECT_EQ(preview["tr_retention_note"], false);
  EXPECT_EQ(preview["confirm_token"].get<std::string>().size(), 43u);
  EXPECT_EQ(preview["places"][0]["label"], "Vault (verschlüsselte Falldaten)");

  const std::string first = preview["confirm_token"];
  // From here the first token is void. The two refused attempts that follow do not use up this
  // one, as it is still accepted after them.
  const std::string second = token();
  EXPECT_EQ(call("factory_reset", {{"confirm_app_data", true}, {"confirm_token", first}})["error"], REFUSAL)
      << "a newer dry run replaces the token";
  EXPECT_EQ(call("factory_reset", {{"confirm_app_data", true}, {"confirm_token", "falsch"}})["error"], REFUSAL);

  // A valid token without stage 1 deletes nothing and is used up.
  const Json report = data("factory_reset", {{"confirm_token", second}});
  // The call was accepted but the reset did not take place, so data() passes while the report says
  // false.
  EXPECT_EQ(report["ok"], false);
  EXPECT_EQ(report["notes"][0], "Abgebrochen: Stufe 1 (App-Daten) wurde nicht bestätigt. Es wurde nichts gelöscht.");
  for (const auto& o : report["outcomes"]) EXPECT_EQ(o["detail"], "Nicht bestätigt");
  EXPECT_TRUE(fs::exists(data_ / "config.toml"));
  // The same token again, this time with stage 1 confirmed: it was spent on the run that deleted
  // nothing.
  EXPECT_EQ(call("factory_reset", {{"confirm_app_data", true}, {"confirm_token", second}})["error"], REFUSAL);
}

TEST_F(ResetOverHttp, FullResetKeepsTheUsersFilesAndTheBackendServing) {
  data("settings_save", {{"data", {{"company_name", "Kanzlei Beispiel"}, {"profile", "lawyer"}}}});
  cases_with_deletion_log();
  data("skills_user_install", {{"content", USER_SKILL}});
  // An export through the guard lands in the output folder and is recorded as the product's.
  const std::string export_token =
      data("export_precheck", {{"path", "Brief.md"}, {"kind", "markdown"}, {"acknowledged", true}})["token"];
  // Needs the token from the precheck for the same path. The relative path ends up in the output
  // folder under the scratch home.
  data("export_markdown", {{"content", "# Brief\n\nText"}, {"path", "Brief.md"}, {"token", export_token}});
  ASSERT_TRUE(fs::exists(output_ / "Brief.md"));
  // Two files the product did not write, one in each folder the reset goes through. Both must
  // survive: this one beside a recorded export, the next beside the product's own data.
  core::atomic_write(output_ / "privat.txt", "meins", core::MODE_PLAIN, false);
  core::atomic_write(data_ / "notizen.txt", "meins", core::MODE_PLAIN, false);
  // Stands for the remains of a print job. The name matters: it comes back as part of the key
  // "print_temp:kestravane-print-a1b2c3" in the plan.
  core::ensure_dir(temp_ / "kestravane-print-a1b2c3");
  core::atomic_write(temp_ / "kestravane-print-a1b2c3" / "Brief.pdf", "%PDF", core::MODE_SECRET, false);
  // Read before the reset because the file lies in the data directory that gets cleared. The
  // content must be the same afterwards, or a shell that reads it would no longer reach the
  // running backend.
  const std::string runtime_before = BackendProcess::read_all(backend_.runtime_file());

  const Json preview = data("factory_reset", {{"dry_run", true}, {"confirm_exports", true}});
  EXPECT_EQ(preview["export_files"], Json::array({"Brief.md"})) << "the user's own file is not offered for deletion";
  std::set<std::string> planned;
  // Places that are absent or marked as kept are left out, so the set holds just what the run
  // should delete and can be compared with its outcomes.
  for (const auto& p : preview["places"])
    if (p["exists"].get<bool>() && !p["kept"].get<bool>()) planned.insert(p["key"].get<std::string>());
  EXPECT_TRUE(planned.count("vault") && planned.count("config.toml") && planned.count("skills") &&
              planned.count("print_temp:kestravane-print-a1b2c3") && planned.count("exports"));

  // Uses the token of the preview that was checked above. Another dry run in between would replace
  // it and the reset would be refused.
  const Json report = data("factory_reset", {{"confirm_app_data", true},
                                             {"confirm_exports", true},
                                             {"confirm_token", preview["confirm_token"]}});
  std::set<std::string> deleted;
  for (const auto& o : report["outcomes"])
    if (o["status"] == "geloescht") deleted.insert(o["key"].get<std::string>());
  EXPECT_EQ(deleted, planned) << "the dry run lists what the run deletes";
  EXPECT_EQ(report["ok"], true) << report.dump(1);
  // Lists the user's file in the data directory but not privat.txt in the output folder, which is
  // checked further down by its name and content.
  EXPECT_EQ(report["kept"], Json::array({(data_ / "notizen.txt").string()}));
  EXPECT_EQ(report["remaining"], Json::array());

  // The deletion log was exported into the output folder; the user's file stayed.
  const fs::path log_file = report["deletion_log_export"].get<std::string>();
  EXPECT_EQ(log_file.parent_path(), output_);
  // rfind with position 0 can match only at the start, so this tests the prefix. The rest of the
  // name is left open.
  EXPECT_EQ(log_file.filename().string().rfind("Loeschprotokoll_", 0), 0u);
  EXPECT_EQ(report["notes"][0], "Das Löschprotokoll (Art.-17-Nachweis) wurde nach " + log_file.string() + " gesichert.");
  const Json log = core::json_loads(core::read_file(log_file))["deletion_log"];
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0]["case_id"], "Müller ./. Schmidt");
  // Brief.md is gone and the log has taken its place beside the user's file. The sort goes by
  // bytes, so the capital L comes before the small p.
  EXPECT_EQ(visible_names(output_), (std::vector<std::string>{log_file.filename().string(), "privat.txt"}));
  EXPECT_EQ(core::read_file(output_ / "privat.txt"), "meins");
  EXPECT_FALSE(fs::exists(temp_ / "kestravane-print-a1b2c3"));

  // The backend serves on, in factory state, and the shell still finds it.
  EXPECT_EQ(BackendProcess::read_all(backend_.runtime_file()), runtime_before);
  // Whoever writes the file again must also restore its rights: readable by the owner alone, in a
  // folder only the owner can enter.
  EXPECT_EQ(mode_of(backend_.runtime_file()), 0600u);
  EXPECT_EQ(mode_of(data_ / "runtime"), 0700u);
  const Json status = data("vault_status");
  EXPECT_EQ(status["unlocked"], false);
  EXPECT_EQ(status["exists"], false);
  EXPECT_EQ(call("list_cases")["error"], "Vault ist gesperrt. Bitte entsperren.");
  EXPECT_EQ(data("settings_get")["company_name"], "") << "the letterhead data is gone from memory too";
  // Checked after settings_get, so reading the settings must not create the file again.
  EXPECT_FALSE(fs::exists(data_ / "config.toml"));
  EXPECT_EQ(call("skills_get", {{"skill_id", "mein-mahnlauf"}})["ok"], false);
  EXPECT_EQ(visible_names(data_), (std::vector<std::string>{"notizen.txt", "runtime"}));

  // A new start: the next unlock creates a new, empty vault.
  ASSERT_EQ(call("unlock_vault", {{"password", "ein-neues-passwort"}})["ok"], true);
  // The password differs from the one used before and is still accepted, because no old vault is
  // left to check it against.
  EXPECT_EQ(data("list_cases"), Json::array());
}

TEST_F(ResetOverHttp, StageThreeLetsTheLogGoWithTheVault) {
  cases_with_deletion_log();
  // The token is fetched while the arguments are being built, so its dry run ends before the reset
  // is sent.
  const Json report =
      data("factory_reset", {{"confirm_app_data", true}, {"confirm_records", true}, {"confirm_token", token()}});
  EXPECT_EQ(report["notes"][0], "Stufe 3 bestätigt: das Löschprotokoll (Art.-17-Nachweis) wird mit dem Vault gelöscht.");
  EXPECT_EQ(report["deletion_log_export"], "");
  // Also true if the folder was never created. Either way, no copy of the log was left behind.
  EXPECT_TRUE(visible_names(output_).empty());
  // Each stage follows its own confirmation: exports were not confirmed, so "exporte" stays false
  // although the reset ran.
  EXPECT_EQ(report["stages"], Json({{"app", true}, {"exporte", false}, {"nachweise", true}}));
}

// A link in the data directory is never followed: the folder it points to
// keeps its files, the link stays and the report says the reset is not
// complete, while the call itself succeeds.
TEST_F(ResetOverHttp, SymbolicLinkInTheDataDirectoryIsNotFollowed) {
  const fs::path outside = home_ / "Briefkopf";
  core::ensure_dir(outside);
  core::atomic_write(outside / "logo.png", "logo", core::MODE_PLAIN, false);
  // The link takes the name of a place the reset handles itself, "branding", so it has to decide
  // about it and cannot pass it over as a foreign file.
  fs::create_directory_symlink(outside, data_ / "branding");

  const Json preview = data("factory_reset", {{"dry_run", true}});
  const Json report = data("factory_reset", {{"confirm_app_data", true}, {"confirm_token", preview["confirm_token"]}});
  EXPECT_EQ(report["ok"], false);
  // Without this flag the loop would pass even if the report had no entry for "branding" at all.
  bool reported = false;
  for (const auto& o : report["outcomes"])
    if (o["key"] == "branding") {
      reported = true;
      EXPECT_EQ(o["status"], "fehlgeschlagen");
      EXPECT_EQ(o["detail"], "Symlink — nicht gelöscht");
    }
  EXPECT_TRUE(reported);
  EXPECT_EQ(report["remaining"], Json::array({(data_ / "branding").string()}));
  // is_symlink looks at the link itself, so this shows that the link is still there, and the next
  // line that its target was not emptied.
  EXPECT_TRUE(fs::is_symlink(data_ / "branding"));
  EXPECT_EQ(core::read_file(outside / "logo.png"), "logo");
}

// In Turkey deletion records are kept for three years: a log that cannot be
// saved stops the reset before anything is deleted, and the vault stays open.
TEST_F(ResetOverHttp, TurkishAbortDeletesNothing) {
  // The country is what makes the log mandatory here. In the stage 3 test, without this setting,
  // the same confirmation lets the log go.
  data("settings_save", {{"data", {{"country", "TR"}}}});
  cases_with_deletion_log();
  // A plain file where the target path needs a folder. Creating the target fails with "Not a
  // directory" even for a privileged user, whom missing write permission would not stop.
  core::atomic_write(home_ / "blocker", "eine Datei", core::MODE_PLAIN, false);
  const Json preview = data("factory_reset", {{"dry_run", true}});
  EXPECT_EQ(preview["tr_retention_note"], true);

  const fs::path target = home_ / "blocker" / "Loeschprotokoll.json";
  const Json report = data("factory_reset", {{"confirm_app_data", true},
                                             {"confirm_records", true},
                                             {"deletion_log_export", target.string()},
                                             {"confirm_token", preview["confirm_token"]}});
  EXPECT_EQ(report["ok"], false);
  // All false although app data and records were confirmed: the report shows what was carried out,
  // not what was asked for.
  EXPECT_EQ(report["stages"], Json({{"app", false}, {"exporte", false}, {"nachweise", false}}));
  EXPECT_EQ(report["outcomes"][0]["key"], "deletion_log_export");
  EXPECT_EQ(report["outcomes"][0]["status"], "fehlgeschlagen");
  EXPECT_EQ(report["outcomes"][0]["detail"], "Not a directory");
  EXPECT_EQ(report["outcomes"][1]["detail"], "Nicht ausgeführt: Löschprotokoll nicht sicherbar");
  // Compares the beginning, with the cause and the target path; whatever text follows is left
  // open.
  EXPECT_EQ(report["notes"][0].get<std::string>().rfind("Abgebrochen: Das Löschprotokoll kann nicht gesichert werden "
                                                        "(Not a directory; Ziel: " + target.string() + ")", 0),
            0u);
  // An abort after the vault had been closed would show here, since the user would have to unlock
  // it again.
  EXPECT_EQ(data("vault_status")["unlocked"], true);
  EXPECT_EQ(data("list_cases"), Json::array());
  EXPECT_TRUE(fs::exists(data_ / "vault.enc"));
  EXPECT_TRUE(fs::exists(data_ / "config.toml"));

  // With a writable target the log is saved despite stage 3.
  const Json saved = data("factory_reset", {{"confirm_app_data", true},
                                            {"confirm_records", true},
                                            {"confirm_token", token()}});
  EXPECT_EQ(saved["ok"], true) << saved.dump(1);
  const std::string dest = saved["deletion_log_export"];
  // No target is given this time, so the log goes to the output folder, as in the full reset.
  EXPECT_EQ(fs::path(dest).parent_path(), output_);
  EXPECT_NE(saved["notes"][0].get<std::string>().find("TROTZ gesetztem Haken bei Stufe 3"), std::string::npos);
  // Both entries are still there, so the aborted attempt took nothing from the log.
  EXPECT_EQ(core::json_loads(core::read_file(dest))["deletion_log"].size(), 2u);
}

}  // namespace
}  // namespace kestravane::testing
