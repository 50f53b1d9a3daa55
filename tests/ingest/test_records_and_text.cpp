// Records, table text, HTML text and WebVTT transcripts.
#include <gtest/gtest.h>

#include "kestravane/ingest/html_text.h"
#include "kestravane/ingest/ingest_error.h"
#include "kestravane/ingest/records.h"
#include "kestravane/ingest/tabular_hints.h"
#include "kestravane/ingest/vtt.h"

namespace kestravane::ingest {
namespace {

TEST(AnonChunk, DictionaryHasTheNineKeysInOrderAndReadsBackTolerantly) {
  // The values follow the order of the fields, which is also the order of the keys checked below;
  // a new field in the middle would shift them.
  AnonChunk c{"/akte/brief.pdf", "ab12", 3, "Text von PERSON_001", 2, 10, 50, "", 3};
  const auto d = c.to_dict();
  std::vector<std::string> keys;
  for (auto it = d.begin(); it != d.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"source_path", "sha256", "index", "anon_text", "page", "char_start",
                                            "char_end", "locator", "page_end"}));
  EXPECT_EQ(AnonChunk::from_dict(d), c);

  // Covers what reading must tolerate: an empty string or null for a number gives 0, the text "7"
  // gives 7, a null locator gives an empty string, and the absent page_end gives 0.
  const auto loose = nlohmann::ordered_json::parse(
      R"({"source_path":"a.txt","sha256":"x","index":1,"anon_text":"t","page":"","char_start":"7",)"
      R"("char_end":null,"locator":null})");
  const AnonChunk r = AnonChunk::from_dict(loose);
  EXPECT_EQ(r.page, 0);
  EXPECT_EQ(r.char_start, 7);
  EXPECT_EQ(r.char_end, 0);
  EXPECT_EQ(r.locator, "");
  EXPECT_EQ(r.page_end, 0);
}

TEST(NormalizedDoc, PageAtFindsTheFirstSpanHoldingTheOffset) {
  NormalizedDoc doc;
  doc.pages = {{1, 0, 5, ""}, {3, 7, 12, ""}};
  EXPECT_EQ(doc.page_at(4)->page, 1);
  // Spans include their start but not their end. Offset 5 lies in the gap between the pages and
  // belongs to neither.
  EXPECT_FALSE(doc.page_at(5).has_value());
  EXPECT_EQ(doc.page_at(7)->page, 3);
  EXPECT_FALSE(doc.page_at(12).has_value());
}

TEST(RenderTable, LabelsLinesAndBlocks) {
  // Headers and cells are trimmed. An empty header and a cell beyond the last header are named by
  // position, as in "Spalte 2" and "Spalte 4". A row of blank cells gives no block, and a short
  // row gives only the cells it has.
  const std::string text = render_table({" Name ", "", "Ort"}, {{"Anna", "x", " Köln ", "extra"},
                                                               {" ", "", ""},
                                                               {"Ben"}});
  EXPECT_EQ(text, "Name: Anna\nSpalte 2: x\nOrt: Köln\nSpalte 4: extra\n\nName: Ben");
  EXPECT_EQ(render_table({"A"}, {}), "");
}

TEST(HtmlToText, BlocksCellsHiddenPartsAndReferences) {
  // Blocks are set apart by one blank line however many breaks lie between them, and cells by a
  // space. The self-closing br counts as two breaks, the plain one as one. "&amp;amp;" is decoded
  // twice, first to "&amp;" and then to "&".
  const struct {
    std::string html;
    std::string text;
  } cases[] = {
      {"<p>Hallo</p><p>Welt</p>", "Hallo\n\nWelt"},
      {"a<br>b", "a\nb"},
      {"a<br/>b", "a\n\nb"},
      {"<head><title>T</title><style>p{}</style></head><body>Text<script>x()</script></body>", "Text"},
      {"<table><tr><td>A</td><td>B</td></tr></table>", "A B"},
      // a reference whose own ampersand is written as a reference
      {"Meier &amp;amp; Partner", "Meier & Partner"},
      {"x&nbsp;&nbsp; y\t\tz", "x y z"},
      {"<div>1</div>\n\n\n\n<div>2</div>", "1\n\n2"},
  };
  for (const auto& c : cases) EXPECT_EQ(html_to_text(c.html), c.text) << c.html;
}

TEST(HtmlToText, HostileNestingStaysCheap) {
  // Markup that makes a tree builder repair and copy elements again and
  // again; the tokenizer only streams it.
  std::string tables, bolds, mixed;
  for (int i = 0; i < 30000; ++i) {
    tables += "<table><tr><td>";
    bolds += "<b>";
    mixed += "<table><b></table>x";
  }
  EXPECT_EQ(html_to_text(tables + "tief"), "tief");
  EXPECT_EQ(html_to_text(bolds + "fett"), "fett");
  // Each round leaves one x, and a blank line separates neighbours: 30000 letters plus 29999 times
  // 2 line breaks is 3 * 30000 - 2.
  EXPECT_EQ(html_to_text(mixed).size(), 30000u * 3 - 2);
}

TEST(HtmlToText, TokenizerEdges) {
  // Covers where a tag begins and ends: a "<" before a space or digit is text, a ">" inside a
  // quoted attribute does not close the tag, script content runs to its end tag in any letter
  // case, stray end tags hide nothing, and an unfinished tag at the end stays as text.
  const struct {
    std::string html;
    std::string text;
  } cases[] = {
      {"a <!-- <p>kommentar</p> --> b", "a b"},
      {"<script>if (a < b && c) { x = '</p>'; }</script>Text", "Text"},
      {"<SCRIPT>x</script >y", "y"},
      {"a < b und 3<4", "a < b und 3<4"},
      {"<p title='a>b'>x</p>", "x"},
      {"</head>nach<title>T</title></title>", "nach"},
      {"<!DOCTYPE html><?xml x?>Text", "Text"},
      {"<div>offen", "offen"},
      {"Ende <b", "Ende <b"},
  };
  for (const auto& c : cases) EXPECT_EQ(html_to_text(c.html), c.text) << c.html;
}

TEST(DecodeReferences, NamedNumericAndLooseText) {
  // Covers named, decimal and hexadecimal references, the last with leading zeros. A final "&amp"
  // without its semicolon is decoded too, and a lone "<" is left alone.
  EXPECT_EQ(decode_html_references("&auml; &#252; &#x00DF; a < b &amp"), "ä ü ß a < b &");
  EXPECT_EQ(decode_html_references("kein Verweis"), "kein Verweis");
}

TEST(ParseVtt, HeaderRules) {
  // The word WEBVTT must end there: a letter right after it makes the header invalid, while a
  // space and a title, as in the good example below, are allowed.
  EXPECT_THROW(parse_vtt("WEBVTTX\n\n00:01.000 --> 00:02.000\nHallo"), IngestError);
  EXPECT_THROW(parse_vtt("00:01.000 --> 00:02.000\nHallo"), IngestError);
  try {
    parse_vtt("Kopf");
    FAIL();
  } catch (const IngestError& e) {
    EXPECT_STREQ(e.what(), "Das ist keine gueltige WebVTT-Datei (Kopfzeile 'WEBVTT' fehlt) und wurde nicht gelesen.");
  }
  // One input for several tolerances: a byte order mark, CRLF line ends, a cue number, a comma in
  // the time, settings after the end time, and no final line break.
  const auto cues = parse_vtt("\xEF\xBB\xBFWEBVTT Besprechung\r\n\r\n1\r\n00:00:01.000 --> 00:00:02,500 align:start\r\nHallo zusammen");
  ASSERT_EQ(cues.size(), 1u);
  EXPECT_EQ(cues[0], (VttCue{"00:00:01.000", "00:00:02,500", "", "Hallo zusammen"}));
}

TEST(ParseVtt, BlocksVoicesAndCleaning) {
  const std::string vtt =
      "WEBVTT\n\n"
      "NOTE nur ein Kommentar\n00:00.000 --> 00:01.000\n\n"
      "STYLE\n::cue {}\n\n"
      "ohne Zeitzeile\n\n"
      "00:01.000 --> kaputt\nweg\n\n"
      "00:02.000 --> 00:03.000\n<v.loud Anna Berger>Guten <b>Morgen</b>&nbsp;alle\n\n"
      "00:03.000 --> 00:04.000\n<v Anna Berger>wie geht's?\n\n"
      "00:04.000 --> 00:05.000\nStille <00:04.500>danach\u200E\n\n"
      "00:05.000 --> 00:06.000\n<v Anna Berger>weiter\n\n"
      "00:06.000 --> 00:07.000\nvorher <v Ben>eins<v Cem>zwei\n";
  const auto cues = parse_vtt(vtt);
  // The first four blocks and the one with the broken time give nothing. The next four give one
  // cue each, and the last is split at its voice tags into three: 4 + 3 = 7.
  ASSERT_EQ(cues.size(), 7u);
  // The class "loud" in the voice tag is not part of the name; otherwise this cue would not be
  // joined with the next one.
  EXPECT_EQ(cues[0].speaker, "Anna Berger");
  EXPECT_EQ(cues[0].text, "Guten Morgen alle");
  // The time tag inside the text and the invisible direction mark are removed.
  EXPECT_EQ(cues[2].text, "Stille danach");
  // Text before the first voice tag of a block has no speaker.
  EXPECT_EQ(cues[4].speaker, "");
  EXPECT_EQ(cues[5].speaker, "Ben");
  EXPECT_EQ(cues[6].speaker, "Cem");
  // Neighbouring cues of one speaker are joined into a line. The cue without a speaker in between
  // breaks the run, so Anna Berger starts a new line afterwards.
  EXPECT_EQ(vtt_transcript(cues),
            "Anna Berger: Guten Morgen alle wie geht's?\nStille danach\nAnna Berger: weiter\nvorher\nBen: eins\n"
            "Cem: zwei");
}

TEST(ParseVtt, CueLimitCountsEveryPartOfABlock) {
  // One block with 100,000 voiced parts reaches the limit; the next timed
  // block is refused.
  std::string vtt = "WEBVTT\n\n00:01.000 --> 00:02.000\n";
  for (int i = 0; i < 100000; ++i) vtt += "<v A>x";
  // Exactly 100000 parts are still accepted.
  EXPECT_EQ(parse_vtt(vtt).size(), 100000u);
  vtt += "\n\n00:03.000 --> 00:04.000\nnoch einer";
  try {
    parse_vtt(vtt);
    FAIL();
  } catch (const FileTooLargeError& e) {
    EXPECT_STREQ(e.what(), "Das Protokoll hat zu viele Eintraege (Limit 100000).");
  }
}

}  // namespace
}  // namespace kestravane::ingest
