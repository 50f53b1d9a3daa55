// Field extraction by rule: normalisation per kind, finding a field with
// its offset, required fields and sum checks.
#include <gtest/gtest.h>

#include "kestravane/case/blueprint/field_extraction.h"
#include "kestravane/core/utf.h"

namespace kestravane::cases {
namespace {

// Checks how a rule reads a field's value from text, in three layers. normalize turns a raw string
// into the form of its kind or refuses it, extract_field finds the raw string by pattern and
// delivers it with its normalised value and offset, and extract_document runs a schema of such
// rules followed by sum checks. A failed sum makes the result not ok, while a missing required
// field is merely listed.
TEST(Normalize, KindsTable) {
  struct Case {
    const char* raw;
    const char* kind;
    std::optional<std::string> value;
  };
  // In an amount with both separators, the last one is the decimal sign. A lone point is judged by
  // what follows: 1.234 has three digits and means 1234.00, 12.5 means 12.50. Several points are
  // grouping, several commas without a point are refused. The kind nummer drops blanks and points,
  // and if nothing is left there is no value. Dates need a four-digit year and nothing after them.
  const std::vector<Case> cases = {
      {"1.234,56", "betrag", "1234.56"},
      {"1.234", "betrag", "1234.00"},
      {"12.5", "betrag", "12.50"},
      {"1.234.567", "betrag", "1234567.00"},
      {"12,5", "betrag", "12.50"},
      {"EUR 99", "betrag", "99.00"},
      {"1,234.56", "betrag", "1234.56"},  // English grouping, read as written
      {"1,234,567.89", "betrag", "1234567.89"},
      {"1.234.567,89 €", "betrag", "1234567.89"},
      {"-12,50", "betrag", "-12.50"},
      {"1,234,567", "betrag", std::nullopt},
      {"12-5", "betrag", std::nullopt},
      {"EUR", "betrag", std::nullopt},
      {"   ", "betrag", std::nullopt},
      {"3.4.2024", "datum", "2024-04-03"},
      {" 2024-04-03 ", "datum", "2024-04-03"},
      {"03.04.24", "datum", std::nullopt},
      {"31.02.2024", "datum", "2024-02-31"},  // not range-checked here
      {"3.4.2024 früh", "datum", std::nullopt},
      {"12 / 345 / 6789", "nummer", "12/345/6789"},
      {"AB-12.x", "nummer", "AB-12x"},
      {"...", "nummer", std::nullopt},
      {"  Hans \n Meier  ", "text", "Hans Meier"},
      {"  Hans \n Meier  ", "frei", "Hans Meier"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize(c.raw, c.kind), c.value) << c.raw << " / " << c.kind;
}

core::Json field(const char* id, const char* kind, const char* pattern, bool required = false) {
  core::Json f = {{"id", id}, {"kind", kind}, {"pattern", pattern}};
  if (required) f["required"] = true;
  return f;
}

TEST(ExtractField, OffsetOfTheGroupAndFailures) {
  const std::u32string text = U"Rechnung\nRechnungsdatum: 3.4.2024\nBetrag: 12,50 EUR";
  auto hit = extract_field(text, field("d", "datum", R"(Rechnungsdatum:\s*(\S+))"));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->raw, "3.4.2024");
  EXPECT_EQ(hit->value, "2024-04-03");
  // The match starts at 9, but the offset is that of the group, 25, where the value itself stands.
  EXPECT_EQ(hit->offset, text.find(U"3.4.2024"));
  // Without a group the whole match and its start.
  hit = extract_field(text, field("b", "betrag", R"(\d+,\d\d)"));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->offset, text.find(U"12,50"));
  EXPECT_EQ(hit->raw, "12,50");
  // Case-insensitive.
  EXPECT_TRUE(extract_field(text, field("b", "text", "BETRAG")));
  // No pattern, a broken pattern, no match, a value of the wrong kind, a
  // group that did not take part.
  EXPECT_FALSE(extract_field(text, core::Json{{"id", "x"}}));
  EXPECT_FALSE(extract_field(text, field("x", "text", "(unclosed")));
  EXPECT_FALSE(extract_field(text, field("x", "text", "Steuernummer")));
  EXPECT_FALSE(extract_field(text, field("x", "datum", R"(Betrag:\s*(\S+))")));
  // The word matches but the group took no part, and there is no fallback to the whole match as
  // there is for a pattern without a group.
  EXPECT_FALSE(extract_field(text, field("x", "text", R"(Betrag(XYZ)?)")));
}

TEST(ExtractDocument, RequiredFieldsAndSums) {
  // Some entries must be passed over: the field without an id is not listed as missing, and the
  // checks with an undeclared addend or an empty sum give no error. Blanks around the addends are
  // trimmed.
  const core::Json schema = {
      {"doc_type", "rechnung"},
      {"fields",
       {field("netto", "betrag", R"(Netto:\s*([\d.,]+))"), field("ust", "betrag", R"(USt:\s*([\d.,]+))"),
        field("brutto", "betrag", R"(Brutto:\s*([\d.,]+))", true), field("nr", "nummer", R"(Nr\.\s*(\S+))", true),
        core::Json{{"label", "ohne id"}, {"required", true}, {"pattern", "x"}},
        {{"id", "netto"}, {"label", "Netto (zweite Regel)"}, {"kind", "betrag"}, {"pattern", R"(Zwischensumme:\s*([\d.,]+))"}}}},
      {"checks",
       {{{"sum", "brutto"}, {"of", " netto +ust "}}, {{"sum", "brutto"}, {"of", "netto + fehlt"}}, {{"sum", ""}, {"of", "a"}}}}};
  auto run = [&](const std::u32string& text) {
    ExtractOptions o;
    o.doc_sha = "sha";
    o.file_name = "r.txt";
    o.doc_type = "Rechnung";
    // The callback receives the offset of the found value and makes the source reference from it;
    // for netto that is 7, the length of the text before the amount.
    o.ref_for = [](std::size_t offset) {
      SourceRef r = document_ref("sha", "r.txt");
      r.char_start = r.char_end = static_cast<int>(offset);
      r.page = 1;
      return r;
    };
    return extract_document(text, schema, o);
  };

  ExtractionResult ok = run(U"Netto: 100,00\nUSt: 19,00\nBrutto: 119,00");
  EXPECT_TRUE(ok.ok());
  EXPECT_EQ(ok.missing, (std::vector<std::string>{"nr"}));  // listed, but the result stays ok
  EXPECT_EQ(ok.value_of("brutto"), "119.00");
  EXPECT_EQ(ok.value_of("nr"), "");
  EXPECT_EQ(ok.field("netto")->ref->char_start, 7);

  ExtractionResult off = run(U"Netto: 100,00\nUSt: 19,00\nBrutto: 119,02\nNr. 5");
  EXPECT_FALSE(off.ok());
  // The difference is the stated sum minus the addends, 119.02 - (100.00 + 19.00) = +0.02, and
  // carries its sign.
  EXPECT_EQ(off.errors, (std::vector<std::string>{
                            "brutto: 119.02 passt nicht zu netto + ust = 119.00 (Differenz +0.02)."}));
  EXPECT_TRUE(off.missing.empty());
  ExtractionResult under = run(U"Netto: 100,00\nUSt: 19,00\nBrutto: 118,00");
  EXPECT_EQ(under.errors[0], "brutto: 118.00 passt nicht zu netto + ust = 119.00 (Differenz -1.00).");

  // A later rule of the same id replaces the earlier one in its place.
  ExtractionResult second = run(U"Netto: 1,00\nZwischensumme: 100,00\nUSt: 19,00\nBrutto: 119,00");
  // With the earlier 1,00 the addends would make 20.00 and the check would fail; 100,00 gives
  // 119.00. The later rule takes over only if it finds something: the other runs have no
  // Zwischensumme and keep the first value.
  EXPECT_EQ(second.fields[0].field_id, "netto");
  EXPECT_EQ(second.fields[0].label, "Netto (zweite Regel)");
  EXPECT_TRUE(second.ok());

  // A sum whose addend was not found is skipped.
  EXPECT_TRUE(run(U"Netto: 5,00\nBrutto: 119,00").ok());

  const core::Json dict = ok.to_dict();
  EXPECT_EQ(dict["ok"], true);
  // The dump pins the key order too, and char_end equals char_start because ref_for sets both.
  EXPECT_EQ(dict["fields"][0].dump(),
            R"({"field_id":"netto","label":"netto","kind":"betrag","raw":"100,00","value":"100.00","source":"regel","ref":{"doc_sha":"sha","file_name":"r.txt","page":1,"char_start":7,"char_end":7,"locator":"","page_end":0,"label":"r.txt, S. 1"}})");
}

}  // namespace
}  // namespace kestravane::cases
