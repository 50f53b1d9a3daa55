/*
 * Checks how a message is sorted into an intent, along with the helpers that cut out attachments,
 * fold Turkish letter case and convert intents to and from text. The classification table runs
 * German, English and Turkish messages through two flags. Some messages appear twice with just one
 * flag changed, so the pair shows what that flag does.
 */
#include <gtest/gtest.h>

#include "kestravane/agents/intent.h"
#include "kestravane/core/utf.h"

namespace kestravane::agents {
namespace {

// One row of the table. The Kaution question shows the effect of has_index: ASK_MEMORY with it,
// CHAT without. The tr flag switches on the Turkish rules.
struct Case {
  const char* text;
  bool has_index;
  bool tr;
  Intent expected;
};

TEST(Intent, Classification) {
  // Some rows fix which rule wins: "Schreibe eine Rechnung und prüfe sie" asks for writing and
  // checking, and must count as EXTRACT_INVOICE, not DRAFT. Blank text stays CHAT even with
  // has_index set.
  const Case cases[] = {
      {"", false, false, Intent::CHAT},
      {"   \n ", true, true, Intent::CHAT},
      {"Bitte prüfe diese Rechnung", false, false, Intent::EXTRACT_INVOICE},
      {"Schreibe eine Rechnung und prüfe sie", false, false, Intent::EXTRACT_INVOICE},
      {"Erstelle eine Rechnung", false, false, Intent::DRAFT},
      {"Was steht im Mietvertrag zur Kaution?", true, false, Intent::ASK_MEMORY},
      {"Was steht im Mietvertrag zur Kaution?", false, false, Intent::CHAT},
      {"Ändere den zweiten Absatz", false, false, Intent::DRAFT},
      {"Kannst du den zweiten Absatz ändern?", true, false, Intent::ASK_MEMORY},
      {"Kannst du den zweiten Absatz ändern?", false, false, Intent::CHAT},
      {"Write a letter", false, false, Intent::CHAT},
      {"Please draft a reply", false, false, Intent::DRAFT},
      {"The letter was sent", true, false, Intent::ASK_MEMORY},
      {"Die Invoice bitte auslesen", false, false, Intent::EXTRACT_INVOICE},
      {"Hinzufügen: Frist 14 Tage", false, false, Intent::DRAFT},
      {"Danke, passt so.", false, false, Intent::CHAT},
      {"ÄNDERE die Anrede", false, false, Intent::DRAFT},
      // A stem must begin a word.
      {"Die Verschreibung liegt vor", false, false, Intent::CHAT},
      // Turkish rules
      {"Bir dilekçe yaz.", false, true, Intent::DRAFT},
      {"Bir dilekçe yaz", false, true, Intent::DRAFT},
      {"Dilekçeyi yaz ve gönder", false, true, Intent::DRAFT},
      {"Yaz ve kış tatili planı", false, true, Intent::CHAT},
      {"Bir taslak lazım", false, true, Intent::DRAFT},
      {"Dilekçeyi hazırlayabilir misin?", false, true, Intent::DRAFT},
      {"Bu maddeyi değiştirebilir mi?", false, true, Intent::DRAFT},
      {"Bu madde değiştirebilir mi?", true, true, Intent::ASK_MEMORY},
      {"Sözleşme ne zaman bitiyor", true, true, Intent::ASK_MEMORY},
      {"İhtarnameyi hazırla", false, true, Intent::DRAFT},
      {"Sözleşmeyi hazırlamanızı rica ediyorum", false, true, Intent::DRAFT},
      {"Son paragrafı sil", false, true, Intent::DRAFT},
      {"Teşekkürler", false, true, Intent::CHAT},
      // The Turkish rules stay off without tr.
      {"Bir dilekçe yaz.", false, false, Intent::CHAT},
  };
  for (const auto& c : cases) {
    // Comparing the text forms makes a failure print intent names, and the streamed values tell
    // which row failed.
    EXPECT_EQ(to_string(classify_intent(std::string_view(c.text), c.has_index, c.tr)), to_string(c.expected))
        << c.text << " index=" << c.has_index << " tr=" << c.tr;
  }
}

TEST(Intent, AttachmentsCountOnlyWithoutTheTurkishRules) {
  const std::string msg =
      "Danke.\n\n[Anhang 1]\nRechnung Nr. 17 – bitte prüfen\n[Ende Anhang 1]\n\n[Attachment 2]\nmore\n[End of attachment 2]";
  // The invoice words stand only inside the first attachment, so this result proves that its text
  // was counted. With the Turkish rules on, the same message is CHAT.
  EXPECT_EQ(classify_intent(std::string_view(msg)), Intent::EXTRACT_INVOICE);
  EXPECT_EQ(classify_intent(std::string_view(msg), false, true), Intent::CHAT);
}

TEST(Intent, StripAttachmentsNeedsTheSameNumberAndMixesLanguages) {
  // The block is replaced by one space, which joins the spaces on either side: three between a and
  // b. At the ends of the text the space is trimmed, as the next case and the last one show.
  EXPECT_EQ(_strip_attachments(U"a [Anhang 1]x[End of attachment 1] b"), U"a   b");
  EXPECT_EQ(_strip_attachments(U"[anhang 1]x\ny[ENDE ANHANG 1]"), U"");
  // Opening number 1 and closing number 2 do not match, so the text stays unchanged.
  EXPECT_EQ(_strip_attachments(U"a [Anhang 1]x[Ende Anhang 2] b"), U"a [Anhang 1]x[Ende Anhang 2] b");
  EXPECT_EQ(_strip_attachments(U"[Ek 3]metin[Ek sonu 3] kalan"), U"kalan");
}

TEST(Intent, TurkishFold) {
  EXPECT_EQ(_tr_fold(U"İSTANBUL IŞIK"), U"istanbul ışık");
  EXPECT_TRUE(_DRAFT_REQUEST_TR()->search(_tr_fold(U"YAZAR MISIN")).has_value());
  // Run together as one word with a further ending, the request form must not match.
  EXPECT_FALSE(_DRAFT_REQUEST_TR()->search(_tr_fold(U"yazarmısınızlar")).has_value());
}

TEST(Intent, ValuesRoundTrip) {
  for (Intent i : {Intent::CHAT, Intent::EXTRACT_INVOICE, Intent::ASK_MEMORY, Intent::DRAFT}) {
    EXPECT_EQ(intent_from_string(to_string(i)), i);
  }
}

}  // namespace
}  // namespace kestravane::agents
