// The update check against a bundle host on 127.0.0.1: a signed bundle
// installs and its patterns take effect in the next anonymisation call;
// every refusal is logged and leaves the installed bundle current.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bundle_fixture.h"
#include "kestravane/config/settings.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/updates/bundle_patterns.h"
#include "kestravane/updates/bundle_update.h"

namespace kestravane::updates {
namespace {

using testing::BundleHost;
using testing::BundleTest;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Runs the whole update path against a local host: fetch latest.json, compare the version,
// download archive and signature, then install. host_ serves the replies and records the requested
// paths, so tests can also prove that nothing was fetched. check() skips the daily interval and
// can run repeatedly; only the start-up test goes through maybe_check_bundle_update, which reads
// the saved settings and the clock. Failures of the check and refusals of the installer write
// different log lines, and in both cases the installed version stays current.
class UpdateTest : public BundleTest {
 protected:
  UpdateOptions options() const {
    UpdateOptions o;
    o.public_key_b64 = public_key();
    return o;
  }
  std::optional<std::string> check(const UpdateOptions& o) { return check_and_install_bundle_update(host_.url(), o); }
  std::optional<std::string> check() { return check(options()); }
  // Publishes and installs 1.0, the bundle every refusal must leave current.
  void install_base() {
    host_.publish("1.0", make_bundle(testing::bundle_members("1.0"), "base.tar.gz"));
    ASSERT_EQ(check(), "1.0");
  }
  std::size_t downloads() const {
    std::size_t n = 0;
    // The comparison adds 1 for a path other than the index, so archive and signature requests
    // both count.
    for (const auto& p : host_.paths()) n += p != "/latest.json";
    return n;
  }

  BundleHost host_;
};

// The regular expression of an abbreviation entry: not after a word
// character, the abbreviation literally, optional white space, the value.
engine::CustomPatternRule rule_of(const BundlePattern& p) {
  // Escaping keeps the dot in an abbreviation such as Kanzlei-Kz. from matching any character. The
  // group around the value keeps an alternation in value_regex from splitting the whole
  // expression.
  return {U"(?<!\\w)" + core::regex_escape(core::to_u32(p.abbreviation)) + U"\\s*(?:" + core::to_u32(p.value_regex) +
          U")"};
}

std::u32string anonymize_with_bundle(const std::u32string& text) {
  engine::AnonymizeOptions o;
  // Only the standard group is switched on, so the reference number can be caught by the bundle's
  // pattern and not by the built-in lawyer group.
  o.pattern_groups = std::vector<std::string>{"standard"};
  // The patterns are read again on each call, which is why a bundle installed in between takes
  // effect without a restart.
  for (const BundlePattern& p : bundle_patterns("lawyer")) o.custom_patterns.push_back(rule_of(p));
  return engine::anonymize(text, nullptr, o).text;
}

TEST_F(UpdateTest, ASignedBundleFromTheHostInstallsAndItsPatternsTakeEffectInTheNextCall) {
  const std::u32string letter = U"Betreff: Kanzlei-Kz. 4821, Ihr Schreiben vom Montag.";
  // The control run: without a bundle the number survives, so its removal below is the work of the
  // installed pattern. 4821 has four digits and fits \d{4,6}.
  EXPECT_THAT(core::to_utf8(anonymize_with_bundle(letter)), HasSubstr("Kanzlei-Kz. 4821"));

  host_.publish("2026.1", make_bundle(testing::bundle_members("2026.1")));
  EXPECT_EQ(check(), "2026.1");
  EXPECT_EQ(current_version(), "2026.1");
  EXPECT_TRUE(log_reasons().empty());

  const std::string after = core::to_utf8(anonymize_with_bundle(letter));
  EXPECT_THAT(after, ::testing::Not(HasSubstr("4821")));
  EXPECT_THAT(after, StartsWith("Betreff: "));
}

TEST_F(UpdateTest, TheInstalledVersionIsNotDownloadedAgainNorLogged) {
  install_base();
  const std::size_t before = downloads();
  // The same version in the index is the normal case and ends quietly before the download.
  // install_bundle, given the same version directly, logs a refusal instead.
  EXPECT_FALSE(check());
  EXPECT_EQ(downloads(), before);
  EXPECT_TRUE(log_reasons().empty());
  // An index without a version does nothing either.
  host_.serve("/latest.json", {200, R"({"bundle_url": "x"})"});
  EXPECT_FALSE(check());
  EXPECT_TRUE(log_reasons().empty());
}

TEST_F(UpdateTest, FailuresOfTheCheckAreLoggedAndKeepTheInstalledBundle) {
  install_base();
  const std::string bundle = host_.url("/bundle.tar.gz");
  const std::string sig = host_.url("/bundle.tar.gz.sig");
  // Puts the values into the JSON text unescaped, so they must not contain quotes or backslashes.
  auto index = [&](const std::string& version, const std::string& bundle_url, const std::string& sig_url) {
    return BundleHost::Reply{200, R"({"version": ")" + version + R"(", "bundle_url": ")" + bundle_url +
                                      R"(", "signature_url": ")" + sig_url + R"("})"};
  };
  host_.serve("/file-redirect", {302, "", "file:///etc/hostname"});
  struct Case {
    std::string label;
    BundleHost::Reply reply;
    std::string reason;
  };
  // The cases follow the path of a check: fetching the index, its form and fields, the offered
  // version, then the address of the download. A file address is refused both when the index names
  // it and when an http address redirects to it. Where the reason is empty, only the prefix is
  // compared.
  const Case cases[] = {
      {"index missing", {404, ""}, "Update-Check fehlgeschlagen: HTTP-Fehler 404"},
      {"index not json", {200, "<html>"}, ""},
      {"index a list", {200, "[]"}, "Update-Check fehlgeschlagen: Index latest.json ist kein JSON-Objekt"},
      {"no bundle url", {200, R"({"version": "2.0", "signature_url": "x"})"},
       "Update-Check fehlgeschlagen: Feld 'bundle_url' fehlt im Index"},
      {"bad version", index("../2.0", bundle, sig), "Update-Check fehlgeschlagen: Ungueltige Version im Index: '../2.0'"},
      {"downgrade offered", index("0.5", bundle, sig),
       "Update-Check fehlgeschlagen: Version '0.5' ist nicht neuer als die installierte Version '1.0'"},
      {"other scheme", index("2.0", "file:///etc/passwd", sig),
       "Update-Check fehlgeschlagen: Nur http- und https-Adressen sind erlaubt"},
      {"redirect to another scheme", index("2.0", host_.url("/file-redirect"), sig), ""},
      {"bundle missing", index("2.0", host_.url("/nothing"), sig), "Update-Check fehlgeschlagen: HTTP-Fehler 404"},
  };
  std::size_t logged = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    host_.serve("/latest.json", c.reply);
    EXPECT_FALSE(check());
    EXPECT_EQ(current_version(), "1.0");
    const auto reasons = log_reasons();
    ASSERT_EQ(reasons.size(), ++logged);
    if (!c.reason.empty()) EXPECT_EQ(reasons.back(), c.reason);
    else EXPECT_THAT(reasons.back(), StartsWith("Update-Check fehlgeschlagen: "));
  }
  EXPECT_FALSE(fs::exists(bundles_dir() / "2.0"));
}

TEST_F(UpdateTest, AnOversizedDownloadIsRefusedBeforeItIsRead) {
  install_base();
  auto members = testing::bundle_members("2.0");
  members.push_back({"templates/big.md", std::string(300000, 'x')});  // gzip shrinks it; the cap is on the download
  host_.publish("2.0", make_bundle(members));
  UpdateOptions o = options();
  o.max_archive_bytes = 200;
  EXPECT_FALSE(check(o));
  EXPECT_EQ(log_reasons().back(), "Update-Check fehlgeschlagen: Download zu gross (mehr als 200 Bytes)");
  EXPECT_EQ(current_version(), "1.0");

  // The same bundle within the caps installs.
  EXPECT_EQ(check(), "2.0");
}

TEST_F(UpdateTest, RefusalsOfTheInstallerCarryTheirOwnLines) {
  install_base();
  // Signed with another key.
  const fs::path archive = make_bundle(testing::bundle_members("2.0"));
  host_.publish("2.0", archive);
  UpdateOptions foreign = options();
  foreign.public_key_b64 = core::b64encode(core::ed25519_generate().public_key);
  EXPECT_FALSE(check(foreign));
  // The line comes from the installer and lacks the prefix of a failed check. The count of 4 at
  // the end of the test shows that the check adds no second line of its own.
  EXPECT_EQ(log_reasons().back(), "Ungueltige Signatur: bundle.tar.gz");

  // An unsafe member path.
  host_.publish("2.0", make_bundle({{"manifest.json", testing::manifest_json("2.0")}, {"../../evil", "x"}}));
  EXPECT_FALSE(check());
  EXPECT_EQ(log_reasons().back(), "Bundle verworfen (bundle.tar.gz): Unsicherer Pfad im Bundle: ../../evil");

  // No manifest.
  host_.publish("2.0", make_bundle({{"patterns/lawyer.json", "[]"}}));
  EXPECT_FALSE(check());
  EXPECT_EQ(log_reasons().back(), "Kein manifest.json in bundle.tar.gz");

  // A validly signed old bundle announced as new: the manifest decides.
  host_.publish("2.0", make_bundle(testing::bundle_members("0.9")));
  // The announced 2.0 is newer than 1.0 and passes the check of the index. The installer then
  // finds 0.9 in the manifest and refuses on the mismatch.
  EXPECT_FALSE(check());
  EXPECT_EQ(log_reasons().back(),
            "Bundle verworfen (bundle.tar.gz): Version im Manifest '0.9' passt nicht zur angekuendigten Version '2.0'");

  EXPECT_EQ(current_version(), "1.0");
  EXPECT_EQ(log_reasons().size(), 4u);
}

TEST_F(UpdateTest, StartUpCheckRunsOnlyWhenDueAndUsesTheSettings) {
  config::Settings s;
  // The blanks and the trailing slash must not reach the request: the host has to see
  // /latest.json, not //latest.json.
  s.bundle_update_url = "  " + host_.url("/") + "  ";
  s.bundle_public_key = public_key();
  // maybe_check_bundle_update takes no arguments, so URL and key reach it only through the saved
  // settings.
  config::save(s);
  host_.publish("3.0", make_bundle(testing::bundle_members("3.0")));

  maybe_check_bundle_update();
  EXPECT_EQ(current_version(), "3.0");
  EXPECT_EQ(core::read_file(bundles_dir() / LAST_CHECK_FILE), "1750000000.0");
  EXPECT_THAT(host_.paths(), Contains("/latest.json"));

  const std::size_t requests = host_.paths().size();
  clock_->advance(86399.0);
  maybe_check_bundle_update();  // not due: nothing fetched
  EXPECT_EQ(host_.paths().size(), requests);

  // Together with the 86399 seconds before, this makes exactly 86400, the first moment at which a
  // check is due again. The recorded time therefore becomes 1750086400.0.
  clock_->advance(1.0);
  s.bundle_update_url = "";
  config::save(s);
  maybe_check_bundle_update();  // due, but no URL: only the time is recorded
  EXPECT_EQ(host_.paths().size(), requests);
  EXPECT_EQ(core::read_file(bundles_dir() / LAST_CHECK_FILE), "1750086400.0");
}

TEST_F(UpdateTest, AnEmptyBaseUrlDoesNothing) {
  // An empty address means that updates are switched off, so it is neither a request nor a failure
  // worth a log line.
  EXPECT_FALSE(check_and_install_bundle_update("", options()));
  EXPECT_TRUE(host_.paths().empty());
  EXPECT_TRUE(log_reasons().empty());
}

}  // namespace
}  // namespace kestravane::updates
