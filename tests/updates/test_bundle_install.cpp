// Installing a signed bundle from local files: the good path and every
// refusal, each with its log line and with the installed bundle kept.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bundle_fixture.h"
#include "kestravane/updates/bundle_installer.h"
#include "kestravane/updates/bundle_patterns.h"

namespace kestravane::updates {
namespace {

using testing::BundleTest;
using testing::Member;
using ::testing::ElementsAre;

// Feeds small signed archives to install_bundle and checks what it leaves behind: the returned
// version, the current pointer, the folders next to it and the rejection log. install() pairs an
// archive with its signature file and the fixture's public key. A refusal returns no value, adds
// one log line and does not move the pointer. Refusal tests therefore either install 1.0 first and
// check that it stays, or start empty and check that no version became current. The last test
// follows an installed bundle on into bundle_patterns.
class InstallTest : public BundleTest {
 protected:
  // Sets only the key. Limits and expected version keep their defaults, so a test changes just the
  // field it is about.
  InstallOptions options() const {
    InstallOptions o;
    o.public_key_b64 = public_key();
    return o;
  }
  std::optional<std::string> install(const fs::path& archive) {
    return install_bundle(archive, sig_of(archive), options());
  }
  // Installs 1.0 as the bundle every refusal must leave in place.
  void install_base() {
    // 1.0 lies between the 0.9 and the 2.0 used later, so a downgrade and an upgrade can both be
    // offered. A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(install(make_bundle(testing::bundle_members("1.0"), "base.tar.gz")), "1.0");
  }
  // The folders in the bundles folder (installed versions and leftovers).
  std::vector<std::string> folders() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(bundles_dir()))
      if (e.is_directory()) out.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted before a test compares
    // them.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(InstallTest, ASignedBundleInstallsAndBecomesCurrent) {
  const fs::path archive = make_bundle(testing::bundle_members("2026.1"));
  ASSERT_TRUE(verify_bundle(archive, sig_of(archive), public_key()));
  EXPECT_EQ(install(archive), "2026.1");
  EXPECT_EQ(current_version(), "2026.1");
  const fs::path dir = bundles_dir() / "2026.1";
  EXPECT_EQ(current_bundle_dir(), dir);
  EXPECT_EQ(core::read_file(dir / "templates/lawyer/de/mahnung.md").substr(0, 3), "+++");
  EXPECT_EQ(core::file_mode(dir / "patterns/lawyer.json"), 0644u);  // set-id bits dropped
  EXPECT_EQ(folders(), std::vector<std::string>{"2026.1"});         // no temporary folder left
  EXPECT_THAT(bundle_patterns("lawyer"),
              ElementsAre(BundlePattern{"Kanzlei-Kz.", "Kanzleikennzeichen", "\\d{4,6}"}));
  EXPECT_TRUE(log_reasons().empty());

  // A newer one unpacks beside it; the older folder stays.
  EXPECT_EQ(install(make_bundle(testing::bundle_members("2026.2"), "next.tar.gz")), "2026.2");
  EXPECT_EQ(folders(), (std::vector<std::string>{"2026.1", "2026.2"}));
}

TEST_F(InstallTest, RefusalsAreLoggedAndKeepTheInstalledBundle) {
  install_base();
  struct Case {
    std::string label;
    std::vector<Member> members;
    std::string reason;  // the expected log line without the time stamp
  };
  // 2.0 is newer than the installed 1.0, so in the cases built on v2 the version order cannot be
  // the cause of the refusal.
  const std::string v2 = testing::manifest_json("2.0");
  // The groups are unsafe paths, entries that are neither file nor folder, a missing or misplaced
  // manifest, unusable manifest content and a version that is not newer. A climb written with a
  // backslash is refused like one with a slash, and ./manifest.json does not count as
  // manifest.json. Where the reason is empty, only the start of the log line is compared.
  const Case cases[] = {
      {"parent step", {{"manifest.json", v2}, {"../evil.json", "x"}},
       "Bundle verworfen (bundle.tar.gz): Unsicherer Pfad im Bundle: ../evil.json"},
      {"climbs after a folder", {{"manifest.json", v2}, {"patterns/../../evil.json", "x"}},
       "Bundle verworfen (bundle.tar.gz): Unsicherer Pfad im Bundle: patterns/../../evil.json"},
      {"absolute", {{"manifest.json", v2}, {"/tmp/evil.json", "x"}},
       "Bundle verworfen (bundle.tar.gz): Unsicherer Pfad im Bundle: /tmp/evil.json"},
      {"backslash climb", {{"manifest.json", v2}, {"..\\evil.json", "x"}},
       "Bundle verworfen (bundle.tar.gz): Unsicherer Pfad im Bundle: ..\\evil.json"},
      {"symlink", {{"manifest.json", v2}, {"patterns", "", Member::symlink, "/etc"}},
       "Bundle verworfen (bundle.tar.gz): Nicht erlaubter Eintrag im Bundle (nur Dateien und Ordner): patterns"},
      {"hardlink", {{"manifest.json", v2}, {"copy.json", "", Member::hardlink, "manifest.json"}},
       "Bundle verworfen (bundle.tar.gz): Nicht erlaubter Eintrag im Bundle (nur Dateien und Ordner): copy.json"},
      {"pipe", {{"manifest.json", v2}, {"pipe", "", Member::fifo}},
       "Bundle verworfen (bundle.tar.gz): Nicht erlaubter Eintrag im Bundle (nur Dateien und Ordner): pipe"},
      {"no manifest", {{"patterns/lawyer.json", "[]"}}, "Kein manifest.json in bundle.tar.gz"},
      {"manifest not at the top", {{"./manifest.json", v2}}, "Kein manifest.json in bundle.tar.gz"},
      {"manifest folder", {{"manifest.json", "", Member::dir}}, "Kein manifest.json in bundle.tar.gz"},
      {"two dots", {{"manifest.json", testing::manifest_json("1..2")}}, "Ungueltige Version im Manifest: '1..2'"},
      {"slash", {{"manifest.json", testing::manifest_json("a/b")}}, "Ungueltige Version im Manifest: 'a/b'"},
      {"control name", {{"manifest.json", testing::manifest_json("current")}},
       "Ungueltige Version im Manifest: 'current'"},
      {"no version", {{"manifest.json", "{\"id\": \"x\"}"}}, "Ungueltige Version im Manifest: ''"},
      {"manifest not json", {{"manifest.json", "version = 2"}}, ""},
      {"manifest a list", {{"manifest.json", "[1]"}},
       "Bundle verworfen (bundle.tar.gz): manifest.json ist kein JSON-Objekt"},
      {"downgrade", testing::bundle_members("0.9"),
       "Bundle verworfen (bundle.tar.gz): Version '0.9' ist nicht neuer als die installierte Version '1.0'"},
      {"same version", testing::bundle_members("1.0"),
       "Bundle verworfen (bundle.tar.gz): Version '1.0' ist nicht neuer als die installierte Version '1.0'"},
      {"file over folder", {{"manifest.json", v2}, {"patterns", "x"}, {"patterns/lawyer.json", "[]"}}, ""},
  };
  std::size_t logged = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(install(make_bundle(c.members)));
    EXPECT_EQ(current_version(), "1.0");
    EXPECT_EQ(current_bundle_dir(), bundles_dir() / "1.0");
    EXPECT_FALSE(fs::exists(root_ / "data" / "evil.json"));
    EXPECT_FALSE(fs::exists(root_ / "evil.json"));
    const auto reasons = log_reasons();
    // One refusal must add exactly one line: the size is 1 after the first case and 2 after the
    // second. This is an ASSERT because back() on an empty vector is undefined.
    ASSERT_EQ(reasons.size(), ++logged);
    if (!c.reason.empty()) EXPECT_EQ(reasons.back(), c.reason);
    else EXPECT_THAT(reasons.back(), ::testing::StartsWith("Bundle verworfen (bundle.tar.gz): "));
  }
  // Nothing of the refused archives was unpacked or left behind.
  EXPECT_EQ(folders(), std::vector<std::string>{"1.0"});
}

// Four signature faults must end in the same log line: made over another archive, checked with a
// foreign key, not base64, and no signature file at all.
TEST_F(InstallTest, ASignatureOverOtherBytesOrFromAnotherKeyIsRefused) {
  install_base();
  const fs::path archive = make_bundle(testing::bundle_members("2.0"));
  const fs::path other = make_bundle(testing::bundle_members("2.1"), "other.tar.gz");
  // This signature is genuine and from the right key, but it covers the 2.1 archive.
  // overwrite_existing is needed because make_bundle has already written a signature there.
  fs::copy_file(sig_of(other), sig_of(archive), fs::copy_options::overwrite_existing);
  EXPECT_FALSE(install(archive));

  // Built again so that archive and signature match and the foreign key is the only thing wrong in
  // the next step.
  const fs::path archive2 = make_bundle(testing::bundle_members("2.0"));
  InstallOptions foreign = options();
  foreign.public_key_b64 = core::b64encode(core::ed25519_generate().public_key);
  EXPECT_FALSE(install_bundle(archive2, sig_of(archive2), foreign));

  core::atomic_write(sig_of(archive2), "kein base64 !!", core::MODE_PLAIN);
  EXPECT_FALSE(install(archive2));
  fs::remove(sig_of(archive2));
  EXPECT_FALSE(install(archive2));

  EXPECT_EQ(log_reasons(), std::vector<std::string>(4, "Ungueltige Signatur: bundle.tar.gz"));
  EXPECT_EQ(current_version(), "1.0");
}

TEST_F(InstallTest, TheAnnouncedVersionMustBeTheManifestVersion) {
  const fs::path archive = make_bundle(testing::bundle_members("2.0"));
  InstallOptions o = options();
  // The archive is properly signed and nothing is installed yet, so the difference between 2.0 and
  // 2.1 is the only ground for the refusal.
  o.expected_version = "2.1";
  EXPECT_FALSE(install_bundle(archive, sig_of(archive), o));
  EXPECT_EQ(log_reasons().back(),
            "Bundle verworfen (bundle.tar.gz): Version im Manifest '2.0' passt nicht zur angekuendigten Version '2.1'");
  EXPECT_FALSE(current_version());
}

TEST_F(InstallTest, SizeAndCountLimitsRefuseTheArchive) {
  InstallOptions o = options();
  o.limits.max_unpacked_bytes = 100;
  auto members = testing::bundle_members("2.0");
  members.push_back({"big.bin", std::string(200, 'x')});
  const fs::path archive = make_bundle(members);
  EXPECT_FALSE(install_bundle(archive, sig_of(archive), o));
  EXPECT_EQ(log_reasons().back(),
            "Bundle verworfen (bundle.tar.gz): Entpackter Inhalt des Bundles zu gross (mehr als 100 Bytes)");

  // Starts from fresh options, or the 100-byte limit would still apply and could refuse the
  // archive first.
  o = options();
  // The manifest, a pattern file, a template and big.bin make at least four members, so a limit of
  // 3 is exceeded.
  o.limits.max_members = 3;
  EXPECT_FALSE(install_bundle(archive, sig_of(archive), o));
  EXPECT_EQ(log_reasons().back(), "Bundle verworfen (bundle.tar.gz): Zu viele Eintraege im Bundle (mehr als 3)");
  EXPECT_FALSE(current_version());
}

TEST_F(InstallTest, ALeftoverFolderOfTheVersionIsReplacedWhole) {
  install_base();
  // An earlier, interrupted attempt left a 2.0 folder with a stray file.
  fs::create_directories(bundles_dir() / "2.0" / "patterns");
  // The new archive holds no stray.json. Unpacking over the old folder would keep the file, so its
  // absence later shows that the folder was replaced.
  core::atomic_write(bundles_dir() / "2.0" / "patterns" / "stray.json", "[]", core::MODE_PLAIN);
  // Stands for the unpack folder of a broken-off run; the folder list at the end shows that the
  // next install clears it away.
  fs::create_directories(bundles_dir() / ".unpack-abc123");
  EXPECT_EQ(install(make_bundle(testing::bundle_members("2.0"))), "2.0");
  EXPECT_FALSE(fs::exists(bundles_dir() / "2.0" / "patterns" / "stray.json"));
  EXPECT_TRUE(fs::exists(bundles_dir() / "2.0" / "patterns" / "lawyer.json"));
  EXPECT_EQ(folders(), (std::vector<std::string>{"1.0", "2.0"}));
}

TEST_F(InstallTest, BundlePatternsReadTheCurrentBundleOnly) {
  EXPECT_TRUE(bundle_patterns("lawyer").empty());  // no bundle
  // Bad entries are dropped one by one without losing the rest: the empty abbreviation, the bare
  // text and the object without an abbreviation. AZ has no other fields, so it gets an empty
  // description and DEFAULT_VALUE_REGEX. In the raw string \\d is JSON escaping, so the expression
  // read back is [A-Z]{2}\d+.
  auto members = testing::bundle_members(
      "2.0", R"([{"abbreviation": "AZ"}, {"abbreviation": ""}, "text", {"description": "ohne"},
                 {"abbreviation": "Pol.", "description": "Police", "value_regex": "[A-Z]{2}\\d+"}])");
  members.push_back({"patterns/health.json", R"({"abbreviation": "PatNr"})"});
  members.push_back({"patterns/banking.json", "[kein json"});
  // Lies at the top of the bundle, where patterns/../secret.json would find it. The empty answer
  // for ../secret thus comes from refusing the name, not from a missing file.
  members.push_back({"secret.json", R"([{"abbreviation": "X"}])"});
  ASSERT_EQ(install(make_bundle(members)), "2.0");
  EXPECT_THAT(bundle_patterns("lawyer"), ElementsAre(BundlePattern{"AZ", "", DEFAULT_VALUE_REGEX},
                                                     BundlePattern{"Pol.", "Police", "[A-Z]{2}\\d+"}));
  EXPECT_TRUE(bundle_patterns("health").empty());   // not a list
  EXPECT_TRUE(bundle_patterns("banking").empty());  // not JSON
  EXPECT_TRUE(bundle_patterns("personal").empty()); // no file
  EXPECT_TRUE(bundle_patterns("../secret").empty());  // a user profile name is no path
}

}  // namespace
}  // namespace kestravane::updates
