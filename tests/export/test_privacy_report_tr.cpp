// The Turkish-variant rules and builders: when the variant applies,
// percentages, rule names, the Turkish gap note, text wrapping and the
// wrapped legal blocks of certificates for cases in Turkey.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/export/deletion_certificate.h"
#include "kestravane/export/privacy_report/privacy_report_tr.h"

namespace kestravane::exports {
namespace {

// Checks the Turkish wording of reports and deletion certificates, from the decision whether it
// applies to the finished lines. Language and country decide together: Turkish gets the variant
// with any country tested, German and English only with Turkey, French and Spanish not even then.
// The small builders are compared as exact strings. The certificate test chains two of them,
// passing the sentence from tr_records_note into certificate_frame_honest, which wraps it behind
// the legal text.
TEST(TurkishVariant, AppliesToTurkishAndToGermanOrEnglishInTurkey) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"tr", "DE", true}, {"tr", "", true},    {"de", "TR", true},  {"en", "tr", true},
      {"de", "DE", false}, {"en", "AT", false}, {"fr", "TR", false}, {"es", "TR", false},
  };
  for (const auto& [lang, country, expected] : cases) EXPECT_EQ(honest(lang, country), expected) << lang << country;
  EXPECT_FALSE(is_tr_country(""));
  // Surrounding spaces and letter case do not matter. An empty country is not Turkey, so the
  // {"tr", ""} row above applies through its language alone.
  EXPECT_TRUE(is_tr_country(" tr "));
}

TEST(TurkishVariant, PercentAndRuleNames) {
  EXPECT_EQ(percent(0.65, "de"), "65%");
  // Turkish writes the percent sign before the number.
  EXPECT_EQ(percent(0.65, "tr"), "%65");
  EXPECT_EQ(percent(1.0, "en"), "100%");
  EXPECT_EQ(percent(1.0, "tr"), "%100");
  EXPECT_EQ(percent(0.29, "de"), "29%");  // 28.999... rounds, not truncates
  EXPECT_EQ(rule_name("de", "QUASI_ID_TRIO"), "Name + Geburtsdatum + Ort");
  EXPECT_EQ(rule_name("tr", "VERSICHERUNG_KFZ_FIN"), "Plaka + şasi no");
  // A language without a name for the rule, like an unknown rule id below, gives the id itself
  // back, so the reader still sees which rule fired.
  EXPECT_EQ(rule_name("fr", "QUASI_ID_TRIO"), "QUASI_ID_TRIO");
  EXPECT_EQ(rule_name("de", "NEUE_REGEL"), "NEUE_REGEL");
  EXPECT_EQ(combination_rule_line_tr("CNIL_REGEL_02", "DIAG, ORT"),
            "Tanı kodu + yer: [DIAG, ORT] kategorileri genelleştirildi");
}

TEST(TurkishVariant, GapNoteNamesTheMissingTopics) {
  // Known topics are translated and keep their order; an unknown one appears under its raw key
  // instead of being dropped.
  EXPECT_EQ(legal_gap_note_tr({"erasure", "impact_assessment", "unknown_topic"}),
            "bu sürümde şu konular için hukuki atıf kayıtlı değildir: silme, etki değerlendirmesi, unknown_topic. "
            "Atıf gerektiren ifadeler bu raporda yer almaz; bu, kayıtlardaki bir boşluktur, hiçbir hukukun "
            "uygulanmadığı anlamına gelmez.");
}

TEST(TextWrap, GreedyWithHyphenBreaksAndSplitLongWords) {
  using V = std::vector<std::string>;
  // "eins zwei" is exactly 9 characters, so the width is inclusive.
  EXPECT_EQ(wrap_text("eins zwei drei vier", 9), (V{"eins zwei", "drei vier"}));
  EXPECT_EQ(wrap_text("  viel   Raum  ", 20), (V{"viel Raum"}));
  // The hyphen stays on the line it ends: "Daten-Schutz-" fills all 13 characters.
  EXPECT_EQ(wrap_text("Daten-Schutz-Beauftragte", 13), (V{"Daten-Schutz-", "Beauftragte"}));
  EXPECT_EQ(wrap_text("abcdefghijkl", 5), (V{"abcde", "fghij", "kl"}));
  // A word longer than the width starts on the current line: "ab " leaves two of five places,
  // which take the first two letters.
  EXPECT_EQ(wrap_text("ab abcdefghij", 5), (V{"ab ab", "cdefg", "hij"}));
  EXPECT_EQ(wrap_text("çok güzel öğleden", 9), (V{"çok güzel", "öğleden"}));  // characters, not bytes
  EXPECT_TRUE(wrap_text("", 10).empty());
}

TEST(TurkishVariant, CertificateBlocksWrapAtTheirWidth) {
  const std::string records = tr_records_note("de", "TR");
  // An empty note would make the ends_with check below pass for any text.
  ASSERT_FALSE(records.empty());
  const auto frame = certificate_frame_honest("de", "Art. 7 KVKK", records);
  EXPECT_EQ(frame.front(), "Rechtlicher Rahmen:");
  EXPECT_EQ(frame.back(), "");
  std::string joined;
  // The heading comes first and a blank line last, so only the lines between them carry wrapped
  // text.
  for (std::size_t i = 1; i + 1 < frame.size(); ++i) {
    EXPECT_TRUE(frame[i].starts_with("  ") && frame[i][2] != ' ') << frame[i];
    // The limit of 62 includes the two-space indent, leaving 60 characters of text, counted as
    // code points.
    EXPECT_LE(core::to_u32(frame[i]).size(), 62u) << frame[i];
    // Removing the indent and joining with spaces lets the searches below find phrases that
    // wrapping split. A line broken after a hyphen would gain a space here.
    joined += (i > 1 ? " " : "") + frame[i].substr(2);
  }
  EXPECT_NE(joined.find("Art. 7 KVKK: Löschung, Vernichtung oder Anonymisierung"), std::string::npos);
  EXPECT_NE(joined.find("„silme“ (Löschen) oder „yok etme“ (Vernichten)"), std::string::npos);
  EXPECT_TRUE(joined.ends_with(records)) << joined;

  // The product line starts a new line even though "Konformitätserklärung." leaves room before it,
  // so it is not wrapped together with the sentence.
  EXPECT_EQ(certificate_closing_honest("de"),
            (std::vector<std::string>{"Dieses Zertifikat ist die Aufzeichnung der durch Kestravane",
                                      "durchgeführten Datenlöschung; es enthält keine", "Konformitätserklärung.",
                                      "Kestravane: KI-Nutzung mit lokaler Pseudonymisierung"}));
  EXPECT_EQ(certificate_closing_honest("en"),
            (std::vector<std::string>{"This certificate records the data deletion performed by",
                                      "Kestravane; it contains no declaration of compliance.",
                                      "Kestravane: AI usage with local pseudonymization"}));
  EXPECT_EQ(tr_records_note("de", "DE"), "");
}

}  // namespace
}  // namespace kestravane::exports
