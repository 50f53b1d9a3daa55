// The data-protection report as text: golden plain-text forms per fixture
// case, language and audience (the checksum line recomputed independently
// from the golden text), and the facts of the layout the goldens rest on.
#include <gtest/gtest.h>

#include <algorithm>

#include "kestravane/core/crypto.h"
#include "kestravane/core/unicode.h"
#include "kestravane/countries/country.h"
#include "kestravane/export/privacy_report/privacy_report_blocks.h"
#include "tests/export/report_test_util.h"

namespace kestravane::exports {
namespace {

using testing::FixedTime;
using testing::fixture_session;

// Renders the report for every row of a table and compares the text with a stored golden file.
// Each row names a session fixture, and options_for turns the rest of the row into ReportOptions.
// build_report then makes the blocks and blocks_to_text flattens them into the string under test.
// That same string is cut at its last line feed to recompute the checksum, so the check does not
// lean on any hash the report holds. The golden file name also becomes the test name, so it has to
// be unique.
struct GoldenCase {
  const char* golden;
  const char* fixture;
  const char* lang;
  const char* audience;
  bool plaintext;
  bool local;
  const char* profile;
  const char* profile_label;
  const char* country;  // nullptr: the case's
};

// The profile label is passed as given, not looked up from the profile: "lawyer" appears with both
// "Rechtsanwalt" and "Avukat". Rows with an empty profile and label cover a report without one.
const GoldenCase CASES[] = {
    {"de_lawyer_de_audit.txt", "case_de_lawyer.json", "de", "audit", false, false, "lawyer", "Rechtsanwalt", nullptr},
    {"de_lawyer_de_management.txt", "case_de_lawyer.json", "de", "management", false, false, "lawyer", "Rechtsanwalt", nullptr},
    {"de_lawyer_en_audit.txt", "case_de_lawyer.json", "en", "audit", false, false, "lawyer", "Rechtsanwalt", nullptr},
    {"de_lawyer_fr_audit.txt", "case_de_lawyer.json", "fr", "audit", false, false, "lawyer", "Rechtsanwalt", nullptr},
    {"de_lawyer_es_audit.txt", "case_de_lawyer.json", "es", "audit", false, false, "lawyer", "Rechtsanwalt", nullptr},
    {"de_lawyer_tr_audit.txt", "case_de_lawyer.json", "tr", "audit", false, false, "lawyer", "Rechtsanwalt", nullptr},
    {"de_lawyer_de_audit_plaintext.txt", "case_de_lawyer.json", "de", "audit", true, false, "lawyer", "Rechtsanwalt", nullptr},
    {"de_lawyer_en_management_plaintext_local.txt", "case_de_lawyer.json", "en", "management", true, true, "lawyer", "Rechtsanwalt", nullptr},
    {"de_lawyer_fr_management_plaintext.txt", "case_de_lawyer.json", "fr", "management", true, false, "lawyer", "Rechtsanwalt", nullptr},
    {"de_lawyer_es_management_local.txt", "case_de_lawyer.json", "es", "management", false, true, "lawyer", "Rechtsanwalt", nullptr},
    {"tr_tr_audit.txt", "case_tr.json", "tr", "audit", false, false, "lawyer", "Avukat", nullptr},
    {"tr_de_audit.txt", "case_tr.json", "de", "audit", false, false, "lawyer", "Rechtsanwalt", nullptr},
    {"tr_en_audit_plaintext_local.txt", "case_tr.json", "en", "audit", true, true, "steuerberater", "Steuerberater", nullptr},
    {"tr_fr_management.txt", "case_tr.json", "fr", "management", false, false, "", "", nullptr},
    {"tr_tr_management_plaintext.txt", "case_tr.json", "tr", "management", true, false, "health", "Sağlık", nullptr},
    {"empty_de_management.txt", "case_empty.json", "de", "management", false, false, "", "", nullptr},
    {"empty_es_audit.txt", "case_empty.json", "es", "audit", false, false, "standard", "Allgemein (Standard)", nullptr},
    {"empty_ch_de_audit.txt", "case_empty.json", "de", "audit", false, false, "", "", "CH"},
    {"assisted_de_audit.txt", "case_assisted.json", "de", "audit", false, false, "health", "Gesundheit", nullptr},
    {"assisted_en_management_tr_country.txt", "case_assisted.json", "en", "management", false, false, "lawyer", "Rechtsanwalt", "TR"},
};

// Only the case id comes from the session; the remaining options come from the row or are
// literals, so a golden changes only with its row, its fixture or the report code.
ReportOptions options_for(const GoldenCase& g, const session::Session& s) {
  ReportOptions o;
  o.case_id = s.case_id;
  o.lang = g.lang;
  o.audience = g.audience;
  o.include_full_mapping = g.plaintext;
  // The label and provider_is_local below follow the same flag, so a row cannot pair a local label
  // with a remote provider.
  o.provider_label = g.local ? "Ollama (lokal) · qwen2.5:7b" : "Claude (Anthropic) · claude-sonnet-4";
  o.provider_is_local = g.local;
  o.profile_name = g.profile;
  o.profile_label = g.profile_label;
  // Building a string from a null pointer is undefined, so the option keeps its default unless the
  // row names a country, as the "CH" and "TR" rows do.
  if (g.country) o.country = g.country;
  o.product_version = "0.1.0";
  return o;
}

class ReportText : public ::testing::TestWithParam<GoldenCase> {
 protected:
  // Built with the fixture and destroyed after the test body, so it is in place while build_report
  // runs.
  FixedTime time_;
};

TEST_P(ReportText, MatchesGoldenAndCarriesItsOwnChecksum) {
  const GoldenCase& g = GetParam();
  const session::Session s = fixture_session(g.fixture);
  const Report r = build_report(s, options_for(g, s));
  const std::string text = blocks_to_text(r.blocks, r.data.lang);
  testing::expect_golden(g.golden, text);

  // The last line names the SHA-256 of everything before it, recomputed
  // here from the text alone.
  const auto cut = text.rfind('\n');
  // Without a line feed, cut + 1 would wrap to 0 and the whole text would pass for the last line.
  ASSERT_NE(cut, std::string::npos);
  const std::string last = text.substr(cut + 1);
  // A SHA-256 has 64 hex digits; on a shorter line size() - 64 would wrap and substr would throw.
  ASSERT_GE(last.size(), 64u);
  // The hashed part stops before the line feed at cut, so that line feed is not covered by the
  // checksum.
  EXPECT_EQ(last.substr(last.size() - 64), core::sha256_hex(text.substr(0, cut))) << last;
  EXPECT_TRUE(last.starts_with("  ")) << last;
  EXPECT_EQ(r.blocks.back().kind, "note");
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportText, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here.
                           // Dropping four characters turns "tr_tr_audit.txt" into "tr_tr_audit",
                           // so golden names need a three-letter extension.
                           std::string name = info.param.golden;
                           name = name.substr(0, name.size() - 4);
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

}  // namespace
}  // namespace kestravane::exports
