// The report's data record: masking, number format, status rules, legal
// texts in the report languages, and what build_report_data gathers from a
// session (order, counts, the digest recomputed here from its JSON text,
// the report id, the language and country rules and the refusals).
#include <gtest/gtest.h>

#include <stdexcept>

#include "kestravane/core/crypto.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/countries/legal.h"
#include "kestravane/export/privacy_report/privacy_report_data.h"
#include "tests/export/report_test_util.h"

namespace kestravane::exports {
namespace {

using testing::FixedTime;
using testing::fixture_session;

// Letters are counted as characters, not bytes, after trimming: " Köln " has four and shows its K,
// "Ulm" has three and shows nothing. Digits count against showing too, as "AB-1234" is hidden
// completely while "Ab1c" keeps its A. The three stars are the same for a short and a long name,
// so the length cannot be read off.
TEST(ReportMask, ShowsOnlyTheFirstCharacterAndNeverTheLength) {
  const std::pair<const char*, const char*> cases[] = {
      {"Ulm", "***"},      {"Bonn", "B***"}, {"12345678", "***"}, {"AB-1234", "***"}, {" Köln ", "K***"},
      {"", "***"},         {"   ", "***"},   {"Иван", "И***"},    {"ab1", "***"},      {"Ab1c", "A***"},
      {"Dr. Karl Maier-Lüdenscheid", "D***"},
  };
  for (const auto& [value, masked] : cases) EXPECT_EQ(mask_real(value), masked) << value;
}

TEST(ReportNumbers, GroupDigitsByLanguage) {
  const std::tuple<std::int64_t, const char*, const char*> cases[] = {
      {600000, "de", "600.000"}, {600000, "en", "600,000"}, {600000, "fr", "600\u00a0000"},
      {600000, "es", "600.000"}, {600000, "tr", "600.000"}, {0, "de", "0"},
      {999, "en", "999"},        {1000, "de", "1.000"},    {1234567, "en", "1,234,567"},
  };
  for (const auto& [n, lang, text] : cases) EXPECT_EQ(fmt_int(n, lang), text) << n << " " << lang;
}

TEST(ReportStatus, FirstMatchingRuleWins) {
  struct Case {
    std::int64_t open;
    const char* severity;
    bool plaintext;
    const char* mode;
    const char* status;
  };
  // Red comes first: plaintext, "critical" or "high" each suffice. Then yellow for an open flag,
  // "medium", "low" or assisted mode, else green. The third row meets three yellow conditions and
  // is still red because of its plaintext. "warning" does not raise the status.
  const Case cases[] = {
      {0, "", false, "auto", "green"},        {0, "", true, "auto", "red"},
      {3, "low", true, "assisted", "red"},    {0, "critical", false, "auto", "red"},
      {0, "high", false, "auto", "red"},      {1, "", false, "auto", "yellow"},
      {0, "medium", false, "auto", "yellow"}, {0, "low", false, "auto", "yellow"},
      {0, "", false, "assisted", "yellow"},   {0, "warning", false, "auto", "green"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(compute_status(c.open, c.severity, c.plaintext, c.mode), c.status)
        << c.open << " " << c.severity << " " << c.plaintext << " " << c.mode;
}

TEST(ReportStatus, LabelsByLanguage) {
  // The third argument tells whether the report shows plaintext; it swaps the red label, which
  // otherwise reads as a call to act, as in the Spanish line.
  EXPECT_EQ(status_label("red", "de", true), "Enthält Klartext");
  EXPECT_EQ(status_label("red", "tr", true), "Açık metin içerir");
  EXPECT_EQ(status_label("red", "es", false), "Acción requerida");
  EXPECT_EQ(status_label("green", "fr"), "Protection active");
  EXPECT_EQ(status_label("yellow", "it"), "Prüfung offen");  // unknown language: German
  EXPECT_EQ(status_label("purple", "en"), "purple");          // unknown status unchanged
  EXPECT_EQ(report_title("es"), "INFORME DE PROTECCIÓN DE DATOS: Kestravane");
  EXPECT_EQ(report_title("nl"), "DATENSCHUTZBERICHT: Kestravane");
}

TEST(ReportLegalText, FallsBackThroughEnglishWithTheLanguagesReplacements) {
  const auto& de = countries::legal_for("DE");
  const auto& tr = countries::legal_for("TR");
  struct Case {
    const countries::LegalText* ref;
    const char* lang;
    const char* country;
    const char* text;
  };
  // A text recorded for the language is used as it stands; otherwise the English one is adapted,
  // so "GDPR Art. 17" turns into "RGPD Art. 17" in French. The suffix "(droit allemand)" depends
  // on the country argument: the same German reference passed with AT gets none. An unknown
  // language takes the German text, and a reference without any text stays empty instead of
  // borrowing one.
  const Case cases[] = {
      {&de.erasure, "de", "DE", "Art. 17 DSGVO"},
      {&de.erasure, "en", "DE", "GDPR Art. 17"},
      {&de.erasure, "fr", "DE", "RGPD Art. 17 (droit allemand)"},
      {&de.erasure, "es", "DE", "RGPD Art. 17 (Derecho alemán)"},
      {&de.erasure, "tr", "DE", "GDPR md. 17 (Alman hukuku)"},
      {&de.erasure, "it", "DE", "Art. 17 DSGVO"},
      {&de.secrecy_general, "fr", "DE", "§ 203 Code pénal allemand (StGB)"},
      {&de.secrecy_engagement, "es", "DE", "§ 203(3) frase 2 StGB (Derecho alemán)"},
      {&de.secrecy_engagement, "fr", "DE", "§ 203(3) 2e phrase StGB (droit allemand)"},
      {&de.erasure, "fr", "AT", "RGPD Art. 17"},
      {&tr.erasure, "tr", "TR", "KVKK m. 7"},
      {&tr.erasure, "de", "TR", "Art. 7 KVKK"},
      {&tr.impact_assessment, "tr", "TR", ""},
      {&tr.impact_assessment, "fr", "TR", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(legal_text(*c.ref, c.lang, c.country), c.text) << c.lang << " " << c.country;
}

TEST(ReportSourceLabel, UnlabelledKeysStayAndEmptyIsUnknown) {
  EXPECT_EQ(source_label("regex", "de"), "Regelbasiert");
  EXPECT_EQ(source_label("genitive", "es"), "Basado en reglas (genitivo)");
  // Turkish has a label for this key and German has none. The raw key is shown then, not the label
  // of another language.
  EXPECT_EQ(source_label("echo", "de"), "echo");
  EXPECT_EQ(source_label("echo", "tr"), "Yanıttan yeniden tespit");
  EXPECT_EQ(source_label("caps_echo", "tr"), "caps_echo");
  EXPECT_EQ(source_label("", "fr"), "Inconnu");
  EXPECT_EQ(source_label("", "nl"), "Unbekannt");
}

// The input is deliberately out of order: the smaller count and the later name come first, so the
// digest test can only pass if both lists are sorted. The case id has an umlaut and quotes to
// exercise the JSON escaping, and Bonn has no source.
session::Session small_session() {
  session::Session s;
  s.case_id = "Müller \"A\"";
  s.country = "DE";
  s.statistics = {{"ORT", 1}, {"P", 2}};
  s.real_to_fake = {{U"Bonn", U"Hagen"}, {U"Anna Bauer", U"Lena Kraus"}};
  s.mapping_sources = {{U"Anna Bauer", "regex"}};
  return s;
}

TEST(ReportData, DigestIsTheSha256OfTheSortedDataBasis) {
  // Has to exist before the report is built, since the time goes into the report id checked below.
  FixedTime time;
  ReportOptions o;
  o.case_id = "Müller \"A\"";
  const ReportData d = build_report_data(small_session(), o);
  // The digest depends on every byte here: keys in alphabetical order, a space after each comma
  // and colon, the umlaut unescaped, the quotes escaped. Counts run from high to low, so P with 2
  // precedes ORT with 1, and they add up to the 3 detections. Real names enter only masked, and
  // Bonn's missing source becomes an empty string. The modes are the defaults, as small_session
  // sets neither.
  const std::string basis =
      R"({"active_mappings": 2, "case_id": "Müller \"A\"", "category_counts": [["P", 2], ["ORT", 1]], )"
      R"("detection_mode": "auto", "mappings": [["A***", "Lena Kraus", "regex"], ["B***", "Hagen", ""]], )"
      R"("max_regurgitation_severity": "", "mode": "fake", "open_flags": 0, "regurgitation_count": 0, )"
      R"("resolved_flags": 0, "total_detections": 3})";
  EXPECT_EQ(d.data_digest, core::sha256_hex(basis));
  // The id is the prefix, the date and time of the report and the first eight hex digits of the
  // digest, so it changes with time although the digest does not.
  EXPECT_EQ(d.report_id, "KQ-20250131-142501-" + d.data_digest.substr(0, 8));
  EXPECT_EQ(d.status, "green");
  EXPECT_EQ(d.provider_label, "Claude (Anthropic)");
  EXPECT_EQ(d.pbkdf2_iterations, 600000);
  EXPECT_TRUE(d.country_from_case);
}

// Two reports on the same data must be comparable by digest however they are presented. The loops
// build 20 variants, each also dated an hour after the fixed time, and all must match the first.
TEST(ReportData, DigestIgnoresLanguageAudiencePlaintextAndTime) {
  FixedTime time;
  const session::Session s = fixture_session("case_de_lawyer.json");
  ReportOptions base;
  base.case_id = s.case_id;
  const std::string digest = build_report_data(s, base).data_digest;
  for (const char* lang : {"de", "en", "fr", "es", "tr"})
    for (const char* audience : {"audit", "management"})
      for (bool plaintext : {false, true}) {
        ReportOptions o = base;
        o.lang = lang;
        o.audience = audience;
        o.include_full_mapping = plaintext;
        o.now = FixedTime::NOW + 3600;
        EXPECT_EQ(build_report_data(s, o).data_digest, digest) << lang << audience << plaintext;
      }
  // The counterpart: the case id is part of the data basis, so changing it alone must change the
  // digest. Without this check a constant digest would pass the loops.
  ReportOptions other = base;
  other.case_id = "anders";
  EXPECT_NE(build_report_data(s, other).data_digest, digest);
}

TEST(ReportData, GathersTheSessionInTheStatedOrder) {
  FixedTime time;
  const ReportData d = build_report_data(fixture_session("case_de_lawyer.json"));
  std::vector<std::string> keys;
  for (const auto& c : d.category_counts) keys.push_back(c.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"P", "ORT", "GEBDAT", "IBAN", "MAIL", "TEL", "AZ"}));  // equal counts keep order
  EXPECT_EQ(d.category_counts[0].label, "Personenname");
  EXPECT_EQ(d.total_detections, 12);
  EXPECT_EQ(d.active_mappings, 8);
  EXPECT_EQ(d.open_flags, 1);
  EXPECT_EQ(d.resolved_flags, 1);
  EXPECT_EQ(d.regurgitation_count, 1);
  EXPECT_EQ(d.max_regurgitation_severity, "warning");
  EXPECT_EQ(d.status, "yellow");  // the open flag; the fuzzy hit changes nothing
  EXPECT_TRUE(d.date_shift_active);
  EXPECT_EQ(d.mappings.front(), (ReportMapping{"***", "GEBDAT_001", "arbitration"}));  // "14.03.1961" sorts first
  EXPECT_TRUE(d.mappings_plaintext.empty());
  // Fatal, because the next check indexes the first risk and would read past an empty list.
  ASSERT_EQ(d.combination_risks.size(), 1u);
  // Token mode masks both sides of a generalisation.
  EXPECT_EQ(d.combination_risks[0].actions[1], (std::pair<std::string, std::string>{"***", "B***"}));
  EXPECT_EQ(d.dpo_flags[0].value_shown, "M***");
  EXPECT_EQ(d.dpo_flags[0].fake, "PERSON_004");
  // The second flag has no replacement value at all, which is kept apart from an empty one by the
  // optional.
  EXPECT_FALSE(d.dpo_flags[1].fake.has_value());
  EXPECT_EQ(d.dpo_flags[1].resolution, "false_positive");
  EXPECT_EQ(d.regurgitation_hits[0].value_shown, "K***");
}

TEST(ReportData, PlaintextOptionShowsRealValuesAndIsAlwaysRed) {
  FixedTime time;
  ReportOptions o;
  o.include_full_mapping = true;
  const ReportData d = build_report_data(fixture_session("case_de_lawyer.json"), o);
  // The same case is yellow without the option because of its open flag; red outranks that.
  EXPECT_EQ(d.status, "red");
  EXPECT_EQ(status_label(d.status, "de", true), "Enthält Klartext");
  ASSERT_EQ(d.mappings_plaintext.size(), 8u);
  EXPECT_EQ(d.mappings_plaintext.front(), (ReportPlainMapping{"14.03.1961", "GEBDAT_001"}));
  EXPECT_EQ(d.mappings.front().masked_real, "***");  // the overview stays masked
  EXPECT_EQ(d.dpo_flags[0].value_shown, "Marta Lindner");
  // Both sides appear unmasked even though the case is still in token mode, where the default
  // report shows "***" and "B***".
  EXPECT_EQ(d.combination_risks[0].actions[1], (std::pair<std::string, std::string>{"Ulm", "Baden-Württemberg"}));
}

TEST(ReportData, FakeModeShowsTheGeneralisedSide) {
  FixedTime time;
  session::Session s = fixture_session("case_de_lawyer.json");
  // Only the mode differs from the token-mode test above. The real place stays masked, but the
  // generalised region may now be read in full.
  s.mode = "fake";
  const ReportData d = build_report_data(s);
  EXPECT_EQ(d.combination_risks[0].actions[1], (std::pair<std::string, std::string>{"***", "Baden-Württemberg"}));
}

TEST(ReportData, EmptySessionIsGreenWithEmptyLists) {
  FixedTime time;
  // This session names no country of its own, so the report takes the active one. The object is
  // named so that it lives until the report has been built.
  countries::UseCountry at("AT");
  const ReportData d = build_report_data(fixture_session("case_empty.json"));
  EXPECT_EQ(d.status, "green");
  EXPECT_EQ(d.total_detections, 0);
  EXPECT_TRUE(d.category_counts.empty() && d.mappings.empty() && d.dpo_flags.empty());
  EXPECT_EQ(d.max_regurgitation_severity, "");
  EXPECT_EQ(d.country, "AT");  // the active country
  EXPECT_FALSE(d.country_from_case);
}

TEST(ReportData, LanguageAndCountryRules) {
  FixedTime time;
  const session::Session tr = fixture_session("case_tr.json");
  ReportOptions o;
  o.lang = "fr";
  // For a Turkish case French and Spanish give way to English, while a German case may be reported
  // in Turkish, as the third check shows.
  EXPECT_EQ(build_report_data(tr, o).lang, "en");
  o.lang = "es";
  EXPECT_EQ(build_report_data(tr, o).lang, "en");
  o.lang = "tr";
  EXPECT_EQ(build_report_data(fixture_session("case_de_lawyer.json"), o).lang, "tr");
  o.lang = "fr";
  o.country = "TR";  // the caller's country wins over the case's
  const ReportData d = build_report_data(fixture_session("case_de_lawyer.json"), o);
  // French is replaced although the case itself is German: the language rule looks at the country
  // the report ends up with, not at the one stored in the session.
  EXPECT_EQ(d.lang, "en");
  EXPECT_EQ(d.country, "TR");
  // Still true with TR coming from the options, so this flag must not be read as saying that the
  // report's country is the session's.
  EXPECT_TRUE(d.country_from_case);
}

TEST(ReportData, AssistedSessionIsYellowWithoutLegalFrame) {
  FixedTime time;
  const ReportData d = build_report_data(fixture_session("case_assisted.json"));
  EXPECT_EQ(d.detection_mode, "assisted");
  EXPECT_EQ(d.legal_frame, "none");
  // Assisted mode is enough for yellow by itself, even with no open flag and no severity, as in
  // the status table.
  EXPECT_EQ(d.status, "yellow");
}

TEST(ReportData, Refusals) {
  const session::Session s = fixture_session("case_de_lawyer.json");
  ReportOptions o;
  o.audience = "board";
  try {
    build_report_data(s, o);
    // FAIL returns from the test at once, so the refusals below do not run if the audience is
    // accepted.
    FAIL() << "audience accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "unbekannte audience: 'board' (erlaubt: ('management', 'audit'))");
  }
  ReportOptions health;
  health.profile_name = "health";
  // The refusal follows the country from the options here, although the case is German; the
  // banking report below is refused on the country of the Turkish case itself.
  health.country = "US";
  EXPECT_THROW(build_report_data(s, health), countries::ProfileUnavailableForCountry);
  ReportOptions banking;
  banking.profile_name = "banking";
  EXPECT_THROW(build_report_data(fixture_session("case_tr.json"), banking), countries::ProfileUnavailableForCountry);
  // A copy, so that only the stored country is wrong. With no country in the options the report
  // has to use it, and it is refused instead of being replaced by the active one.
  session::Session unknown = s;
  unknown.country = "XX";
  EXPECT_THROW(build_report_data(unknown), countries::UnknownCountry);
}

// An empty note means there is no gap to report. CH gets the general wording, while TR names its
// one missing topic, the impact assessment, the reference that legal_text returns empty in the
// table above.
TEST(ReportNotes, LegalGapAndCountryFallback) {
  EXPECT_EQ(legal_gap_note("DE", "lawyer", "de"), "");
  EXPECT_EQ(legal_gap_note("CH", "", "en"),
            "the legal references for CH are not fully recorded in this version. Statements that would need one are "
            "therefore omitted from this report — this is a gap in the reference data, not a statement that no law "
            "applies.");
  EXPECT_EQ(legal_gap_note("TR", "", "tr"),
            "bu sürümde şu konular için hukuki atıf kayıtlı değildir: etki değerlendirmesi. Atıf gerektiren ifadeler "
            "bu raporda yer almaz; bu, kayıtlardaki bir boşluktur, hiçbir hukukun uygulanmadığı anlamına gelmez.");
  // The code is passed in lower case but must appear as DE in the sentence.
  EXPECT_EQ(case_country_fallback_note("de", "de"),
            "Das Land dieser Akte ist nicht gespeichert (Akte aus der Zeit vor der Länderunterstützung); die "
            "Rechtsverweise folgen der aktuellen Einstellung DE.");
}

}  // namespace
}  // namespace kestravane::exports
