// The deletion certificate: golden texts per language, country and purge
// outcome (the integrity hash recomputed here from the text alone), the
// groups that depend on the flags, and the PDF.
#include <gtest/gtest.h>

#include <algorithm>

#include "kestravane/core/crypto.h"
#include "kestravane/countries/country.h"
#include "kestravane/export/deletion_certificate.h"
#include "kestravane/export/render/fonts.h"
#include "tests/export/export_test_util.h"
#include "tests/export/report_test_util.h"

namespace kestravane::exports {
namespace {

using testing::FixedTime;
using testing::fixture_session;

// Generates deletion certificates and checks them as text, as PDF and for input that must be
// refused. Each row of CASES passes through options_for() into the parameterised test, which
// compares the text with a golden file and then recomputes the printed hash from that same text.
// The other tests change single options and compare the certificates before and after. The time of
// issue is part of the text, so a FixedTime must be alive before a certificate is generated; it
// replaces the process-wide clock and time zone and restores both at the end of the test.
const std::string PROOF = "9f2c4e7a1b3d5f60718293a4b5c6d7e8f90112233445566778899aabbccddeeff";

// One row of the table: which session goes in, which options are set and which golden file must
// come out.
struct CertCase {
  const char* golden;
  const char* fixture;
  const char* lang;
  const char* country;  // nullptr: the active country
  bool purge_ok;
  bool swept;
  bool proof;
  bool fallback;
  // Kept per row because the text is not always in the language asked for.
  const char* integrity_label;  // how the text names its integrity hash
};

// The golden names carry language and country, and the rows with a failed purge end in
// backups_failed. Two rows show a change of language: French with Turkish law gives an English
// label, and Italian gives a German one. Adding a row needs a golden file of the same name and the
// label of the language that is really printed.
const CertCase CASES[] = {
    {"cert_de_DE.txt", "case_de_lawyer.json", "de", "DE", true, false, true, false, "Integritätsprüfung (SHA-256): "},
    {"cert_en_DE_backups_failed.txt", "case_de_lawyer.json", "en", "DE", false, true, true, false, "Integrity check (SHA-256): "},
    {"cert_fr_DE.txt", "case_de_lawyer.json", "fr", "DE", true, true, true, false, "Contrôle d'intégrité (SHA-256) : "},
    {"cert_es_DE_backups_failed.txt", "case_de_lawyer.json", "es", "DE", false, false, true, false, "Verificación de integridad (SHA-256): "},
    {"cert_tr_TR.txt", "case_tr.json", "tr", "TR", true, true, true, false, "Bütünlük kontrolü (SHA-256): "},
    {"cert_tr_DE_backups_failed.txt", "case_de_lawyer.json", "tr", "DE", false, false, false, false, "Bütünlük kontrolü (SHA-256): "},
    {"cert_de_TR.txt", "case_tr.json", "de", "TR", true, false, true, false, "Integritätsprüfung (SHA-256): "},
    {"cert_en_TR_backups_failed.txt", "case_tr.json", "en", "TR", false, true, false, false, "Integrity check (SHA-256): "},
    {"cert_fr_TR_is_english.txt", "case_tr.json", "fr", "TR", true, true, true, false, "Integrity check (SHA-256): "},
    {"cert_de_CH_gap.txt", "case_empty.json", "de", "CH", true, true, false, false, "Integritätsprüfung (SHA-256): "},
    {"cert_tr_CH_gap.txt", "case_empty.json", "tr", "CH", true, false, false, false, "Bütünlük kontrolü (SHA-256): "},
    {"cert_es_US.txt", "case_de_lawyer.json", "es", "US", true, true, true, false, "Verificación de integridad (SHA-256): "},
    {"cert_it_fallback.txt", "case_empty.json", "it", nullptr, true, true, false, true, "Integritätsprüfung (SHA-256): "},
};

// Turns a row into options. Whatever a row leaves out keeps the default of CertificateOptions, so
// the rows without a proof also cover the certificate with no proof hash set.
CertificateOptions options_for(const CertCase& c) {
  CertificateOptions o;
  if (c.proof) o.proof_hash = PROOF;
  o.lang = c.lang;
  // Left unset for the Italian row, where the generator has to take the active country, which the
  // fixture sets to DE.
  if (c.country) o.country = c.country;
  o.purge_ok = c.purge_ok;
  o.template_candidates_purged = c.swept;
  o.country_is_fallback = c.fallback;
  return o;
}

// The members are built before each row's test body runs and destroyed after it, so each row
// starts with the same time and the same active country.
class Certificate : public ::testing::TestWithParam<CertCase> {
 protected:
  FixedTime time_;
  countries::UseCountry country_{"DE"};
};

TEST_P(Certificate, MatchesGoldenAndItsIntegrityHashChecks) {
  const CertCase& c = GetParam();
  const session::Session s = fixture_session(c.fixture);
  const std::string text = generate_deletion_certificate(s.case_id, s.statistics, options_for(c));
  // A missing golden file ends only the helper, not this test, so the hash is still checked below.
  testing::expect_golden(c.golden, text);

  // The hash covers everything before the line feed that precedes the
  // integrity line; recomputed here from the text alone.
  const std::string marker = "\n" + std::string(c.integrity_label);
  // The marker starts with a line feed, so the label is found only at the start of a line, and the
  // position found is where the hashed part ends.
  const auto at = text.find(marker);
  ASSERT_NE(at, std::string::npos);
  // A SHA-256 digest has 32 bytes, printed as 64 hex digits.
  const std::string printed = text.substr(at + marker.size(), 64);
  EXPECT_EQ(printed, core::sha256_hex(text.substr(0, at)));
  // The hashed part itself ends in a line feed and another one follows it, so a blank line stands
  // before the integrity line. Dropping or adding one there would change the hash for anybody who
  // recomputes it.
  EXPECT_TRUE(text.substr(0, at).ends_with("\n"));
  // The closing rule of 60 equals signs is the very end; a final line feed would already be a
  // different text.
  EXPECT_FALSE(text.ends_with("\n"));
  EXPECT_TRUE(text.ends_with(std::string(60, '=')));
}

// GoogleTest takes only letters, digits and underscores in these names, and they must be unique.
// The golden name without its last four characters serves: "cert_de_DE.txt" becomes "cert_de_DE".
// A golden name with a hyphen would not work.
INSTANTIATE_TEST_SUITE_P(Cases, Certificate, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<CertCase>& info) {
                           std::string name = info.param.golden;
                           return name.substr(0, name.size() - 4);
                         });

// Generates the same certificate twice, one second apart, and then once more with a failed purge.
TEST(CertificateText, EveryLineButTheTimestampEntersTheHash) {
  FixedTime time;
  const CategoryStatistics stats = {{"P", 2}};
  CertificateOptions o;
  o.country = "DE";
  const std::string a = generate_deletion_certificate("A", stats, o);
  // Not undone here: the FixedTime above still holds the clock from before the test and puts that
  // one back.
  core::set_clock(std::make_shared<core::ManualClock>(FixedTime::NOW + 1));
  const std::string later = generate_deletion_certificate("A", stats, o);
  // Only the parts from the label onwards are compared, so the differing timestamp line further up
  // can't satisfy the check by itself. Should the label be missing, substr() throws and the test
  // fails.
  EXPECT_NE(a.substr(a.find("Integrit")), later.substr(later.find("Integrit")));
  o.purge_ok = false;
  const std::string failed = generate_deletion_certificate("A", stats, o);
  // The group of outstanding items depends on the purge flag, so it must be there after a failure
  // and absent from the first certificate.
  EXPECT_NE(failed.find("Rückstand dieses Laufs:"), std::string::npos);
  EXPECT_EQ(a.find("Rückstand dieses Laufs:"), std::string::npos);
}

// Leftovers of interrupted vault saves: those removed are counted in the
// confirmation, those left are named under the outstanding items; in every
// language, and without either the lines are absent.
TEST(CertificateText, LeftoverVaultTemporariesAreAccountedFor) {
  FixedTime time;
  // The texts include the numbers, so the checks cover the counts too: 2 is the number set for
  // removed files, 1 the length of the list of files left.
  const struct {
    const char* lang;
    const char* removed;
    const char* left;
  } cases[] = {
      {"de", "2 liegengebliebene Zwischendateien", "1 Zwischendateien unterbrochener"},
      {"en", "2 leftover temporary files", "1 temporary files of interrupted vault saves could NOT"},
      {"fr", "2 fichiers temporaires", "1 fichiers temporaires d'enregistrements"},
      {"es", "2 archivos temporales restantes", "1 archivos temporales de guardados"},
      {"tr", "kalan 2 geçici dosya", "1 geçici dosya"},
  };
  for (const auto& c : cases) {
    CertificateOptions o;
    o.country = "DE";
    o.lang = c.lang;
    const std::string plain = generate_deletion_certificate("A", {{"P", 1}}, o);
    EXPECT_EQ(plain.find(c.removed), std::string::npos) << c.lang;
    // The same options object is built up step by step: first no leftovers, then two removed, then
    // also one left with the purge marked as failed. The last certificate therefore has both kinds
    // at once.
    o.stale_files_removed = 2;
    const std::string removed = generate_deletion_certificate("A", {{"P", 1}}, o);
    EXPECT_NE(removed.find(c.removed), std::string::npos) << c.lang;
    o.purge_ok = false;
    o.stale_files_left = {"vault.enc.1a2b.tmp"};
    const std::string left = generate_deletion_certificate("A", {{"P", 1}}, o);
    EXPECT_NE(left.find(c.left), std::string::npos) << c.lang;
    EXPECT_NE(left.find("vault.enc.1a2b.tmp"), std::string::npos) << c.lang;
  }
}

// Counts are right-aligned to three places after an indent of two: 7 is printed as four blanks and
// the digit. 1234 needs four places and pushes only its own row one column to the right, while the
// other row keeps its width.
TEST(CertificateText, LargeCountsWidenTheirRowAndCountriesAreChecked) {
  FixedTime time;
  CertificateOptions o;
  o.country = "DE";
  const std::string text = generate_deletion_certificate("A", {{"P", 1234}, {"ORT", 7}}, o);
  EXPECT_NE(text.find("\n  1234  Personenname\n    7  Ort/Adresse\n"), std::string::npos);
  o.country = "XX";
  // An unknown country code throws even when there are no statistics to print.
  EXPECT_THROW(generate_deletion_certificate("A", {}, o), countries::UnknownCountry);
}

// Reads the PDF back through pdftotext. That helper gives an empty string when the tool fails, so
// a missing tool shows up as a failed search; the text is printed with the first check to tell the
// two apart.
TEST(CertificatePdf, HoldsTheCertificateAndItsTitle) {
  FixedTime time;
  testing::TempDir dir;
  const session::Session s = fixture_session("case_de_lawyer.json");
  CertificateOptions o;
  o.country = "DE";
  o.proof_hash = PROOF;
  const auto pdf = generate_deletion_certificate_pdf(s.case_id, s.statistics, o, dir / "cert.pdf");
  EXPECT_EQ(pdf, dir / "cert.pdf");
  const std::string text = testing::pdf_text(pdf);
  EXPECT_NE(text.find("Löschzertifikat Art. 17 DSGVO"), std::string::npos) << text;
  EXPECT_NE(text.find("Akte Müller 2025"), std::string::npos);
  EXPECT_NE(text.find("Integritätsprüfung (SHA-256):"), std::string::npos);
  EXPECT_NE(text.find(PROOF), std::string::npos);

  const session::Session tr = fixture_session("case_tr.json");
  // The options are reused, so the proof hash set above also goes into the Turkish certificate.
  o.lang = "tr";
  o.country = "TR";
  const auto tr_pdf = generate_deletion_certificate_pdf(tr.case_id, tr.statistics, o, dir / "silme.pdf");
  const std::string tr_text = testing::pdf_text(tr_pdf);
  EXPECT_NE(tr_text.find("Silme belgesi KVKK m. 7"), std::string::npos) << tr_text;
  EXPECT_NE(tr_text.find("Bütünlük kontrolü"), std::string::npos);
}

// The check takes no target path, so a caller can learn of the refusal before a file is begun.
// Cyrillic passes; Hebrew raises the exception.
TEST(CertificatePdf, ACaseIdNoFontCoversIsRefusedBeforehand) {
  FixedTime time;
  CertificateOptions o;
  o.country = "DE";
  EXPECT_NO_THROW(check_certificate_renderable("Akte Петров", {}, o));
  EXPECT_THROW(check_certificate_renderable("תיק כהן", {}, o), UnsupportedScriptError);
}

}  // namespace
}  // namespace kestravane::exports
