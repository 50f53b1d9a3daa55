#include "kestravane/lexicon/lang.h"

#include <gtest/gtest.h>

#include <thread>

#include "kestravane/core/context.h"
#include "kestravane/core/utf.h"

namespace kestravane::lexicon {
namespace {

std::u32string u(std::string_view s) { return core::to_u32(s); }

TEST(LetterScript, Table) {
  const std::pair<char32_t, const char*> cases[] = {
      {U'a', "latin"}, {U'Z', "latin"}, {U'1', ""},     {U' ', ""},      {U'ä', "latin"}, {U'ı', "latin"},
      {U'Ж', "other"}, {U'α', "other"}, {U'中', "other"}, {U'€', ""},      {U'\u0301', ""}, {U'ß', "latin"},
  };
  for (auto [c, want] : cases) EXPECT_EQ(letter_script(c), want) << static_cast<std::uint32_t>(c);
}

TEST(DominantScript, Table) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"Привет мир", "cyrillic"},
      {"Hello world", std::nullopt},
      {"Привет, hello world", std::nullopt},  // 6 Cyrillic letters are not more than 10 Latin
      {"こんにちは 世界", "cjk"},
      {"안녕하세요", "cjk"},
      {"Καλημέρα", "greek"},
      {"مرحبا", "arabic"},
      {"שלום", "hebrew"},
      {"สวัสดี", "thai"},
      {"नमस्ते", "devanagari"},
      {"ab Жы αβ", "cyrillic"},  // 4 non-Latin against 2 Latin; the tie goes to the script seen first
      {"", std::nullopt},
      {"12345", std::nullopt},
  };
  for (const auto& [text, want] : cases) {
    EXPECT_EQ(dominant_script(u(text)), want) << text;
  }
}

TEST(Detect, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "de"},
      {"   \n", "de"},
      {"Привет мир, hello", "other"},
      {"The contract is signed and the payment is due", "en"},
      {"Der Vertrag ist unterschrieben und die Zahlung ist fällig", "de"},
      {"the und", "de"},  // as many English as German hits
      {"the and und", "en"},
      {"FÜR Für THE AND", "de"},  // words count in any letter case, umlauts too
      {"Ist иван.петров@почта.рф da", "de"},
      {"Überweisung auf DE89 3704 0044 0532 0130 00 ist erfolgt", "de"},
      {"Hallo", "de"},
      {"東京都 千代田区 abc", "other"},
  };
  for (auto [text, want] : cases) EXPECT_EQ(detect(u(text)), want) << text;
}

// Only whole words count: a run of plain letters glued to an accented or
// Turkish letter is a piece of a longer word ("tuberías" holds "as").
// Spanish, French and Turkish text that quotes a few English words stays
// non-English while its own function words outnumber them; English text
// with a foreign name or street stays English.
TEST(Detect, WholeWordsAndOtherLanguagesOutweighQuotedEnglish) {
  const std::pair<const char*, const char*> cases[] = {
      {"Una lista es una secuencia de una o más tuberías", "de"},
      {"él sólo días", "de"},  // "as" inside "días" is no word
      {"Cada opción de la lista es un argumento válido, como on o off para el shell", "de"},
      {"La valeur par défaut est on pour le mode interactif et off pour les scripts", "de"},
      {"Bu seçenek on ise komut bir sonraki satıra geçer ve çıktı verir", "de"},
      {"The tenant of the flat at Calle de la Paz 12 is Mr Ruiz, who has paid the rent", "en"},
      {"She lives at 12 rue de la Paix and the keys are with the concierge", "en"},
      {"Dispone de diez días hábiles; según el análisis, las garantías están vigentes.", "de"},
      {"Le délai est de trente jours ; la décision a été notifiée.", "de"},
      {"Dosyanın esasına ilişkin karar verilmiştir; başvurunun reddine.", "de"},
      {"The café is open and the menu is on the table", "en"},
      {"Die Anträge für das Verfahren sind ab Montag möglich", "de"},
  };
  for (auto [text, want] : cases) EXPECT_EQ(detect(u(text)), want) << text;
}

// A text whose list words differ by at most one says too little of its
// language (a form, a timetable, a header block): the country it comes from
// decides. A text whose words do decide keeps its language in any country,
// and a country of another language leaves the plain rule.
TEST(Detect, CountryDecidesWhereTooFewWordsDo) {
  struct Case {
    const char* text;
    const char* country;
    const char* want;
  };
  const Case cases[] = {
      {"Lindau ab 09:10 | Bregenz an 09:35 | Rorschach 10:20", "DE", "de"},  // "an" counts as English
      {"Lindau ab 09:10 | Bregenz an 09:35 | Rorschach 10:20", "", "en"},
      {"An: Kundenservice\nAntrag auf Fahrpreisentschädigung\nName: Thomas Grubinger", "AT", "de"},
      {"Full blood count – reference ranges (adult)\nHaemoglobin 130–180 g/L", "GB", "en"},
      {"Full blood count – reference ranges (adult)\nHaemoglobin 130–180 g/L", "DE", "de"},
      {"DELIVERY NOTE DN-7730418\nCustomer account: ACC-228174", "IE", "en"},
      {"Specimen: venous blood, received 09:41 at the lab", "US", "en"},
      {"The contract is signed and the payment is due", "DE", "en"},  // the words decide
      {"Der Vertrag ist unterschrieben und die Zahlung ist fällig", "GB", "de"},
      {"Bregenz an 09:35", "FR", "en"},  // no country rule for French: the plain rule
      {"Привет мир, hello", "GB", "other"},
      {"", "GB", "de"},
  };
  for (const Case& c : cases) EXPECT_EQ(detect(u(c.text), c.country), c.want) << c.text << " / " << c.country;
}

TEST(Detect, StructuralTokensAreRemovedFirst) {
  EXPECT_EQ(strip_structural_tokens(u("Mail an max@example.org bitte")), u("Mail an   bitte"));
  EXPECT_EQ(strip_structural_tokens(u("IBAN DE89 3704 0044 0532 0130 00.")), u("IBAN  ."));
  EXPECT_EQ(strip_structural_tokens(u("ISIN DE12345678901")), u("ISIN DE12345678901"));
}

// The text language is the bound call's: seen by that call's thread only,
// and gone with the call.
TEST(ActiveLanguage, IsTheBoundCallsOnly) {
  EXPECT_EQ(active(), "de");
  {
    core::CallContext call;
    call.text_language = detect(u("The contract is signed and the payment is due"));
    EXPECT_EQ(call.text_language, "en");
    core::CallScope bound(std::move(call));
    EXPECT_EQ(active(), "en");
    std::string other_thread;
    std::thread([&] { other_thread = active(); }).join();
    EXPECT_EQ(other_thread, "de");
  }
  EXPECT_EQ(active(), "de");
}

TEST(ResponseLanguage, Table) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"Merhaba, bu dosya için yardım istiyorum", "tr"},
      {"Hallo, bitte", std::nullopt},
      {"Bitte danke nicht", "de"},
      {"Please could you help, thanks", "en"},
      {"Merci, veuillez répondre avec cordialement", "fr"},
      {"merci veuillez avec gracias", "fr"},          // 3 against 1
      {"merci veuillez avec gracias usted", std::nullopt},  // 3 against 2
      {"Muchas gracias, usted es muy amable, saludos", "es"},
      {"Grazie, buongiorno, questo è per lei", "it"},
      {"Obrigado, você não pode", "pt"},
      {"Het is niet goed, bedankt", "nl"},
      {"Dziękuję, proszę, nie jest", "pl"},
      {"Lutfen yardim istiyorum", "tr"},  // ASCII spellings
      {"", std::nullopt},
      {"Привет, как дела", std::nullopt},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(response_language(u(text)), want) << text;
}

TEST(ResponseLanguage, ScoresAndBonus) {
  auto s = reply_scores(u("Merhaba, bu dosya için yardım istiyorum"));
  EXPECT_EQ(s["tr"], 6);  // five words and one bonus for ı
  EXPECT_EQ(reply_scores(u("Şimdi"))["tr"], 1);  // capital first letter: no bonus
  EXPECT_EQ(reply_scores(u("şimdi"))["tr"], 2);
  EXPECT_EQ(reply_scores(u("İÇİN"))["tr"], 1);  // İ lower-cases with a dot above, which is removed
  EXPECT_EQ(reply_scores(u("proszę"))["pl"], 2);
}

TEST(ReplyExpectation, Table) {
  EXPECT_EQ(reply_expectation(u(""), "de"), std::nullopt);
  EXPECT_EQ(reply_expectation(u("Bitte prüfen Sie das, danke, nicht eilig"), "de"), std::nullopt);
  EXPECT_EQ(reply_expectation(u("Could you please check the contract, thanks"), "de"),
            (ReplyExpectation{"language", "en"}));
  EXPECT_EQ(reply_expectation(u("Привет, как дела"), "de"), (ReplyExpectation{"script", "cyrillic"}));
  EXPECT_EQ(reply_expectation(u("Could you please check the contract, thanks"), "en"), std::nullopt);
}

TEST(ReplyVerdict, Table) {
  ReplyExpectation cyr{"script", "cyrillic"};
  EXPECT_EQ(reply_language_verdict(u("Der Vertrag ist nicht unterschrieben, bitte prüfen"), cyr), "mismatch");
  EXPECT_EQ(reply_language_verdict(u("Договор подписан"), cyr), "match");
  EXPECT_EQ(reply_language_verdict(u("  "), cyr), "unknown");
  EXPECT_EQ(reply_language_verdict(u("Договор"), ReplyExpectation{"script", ""}), "unknown");
  ReplyExpectation en{"language", "en"};
  EXPECT_EQ(reply_language_verdict(u("Thanks, the contract is fine and would work"), en), "match");
  EXPECT_EQ(reply_language_verdict(u("Bitte nicht, danke"), en), "mismatch");
  EXPECT_EQ(reply_language_verdict(u("12345"), en), "unknown");
}

TEST(Tables, LabelsAndSentence) {
  EXPECT_EQ(REPLY_LANGUAGE_LABELS().at("nl"), (std::pair<std::string, std::string>{"Dutch", "Niederländisch"}));
  EXPECT_EQ(REPLY_LANGUAGE_LABELS_TR().at("en"), "İngilizce");
  EXPECT_EQ(SCRIPT_LABELS().at("cjk"), "CJK");
  EXPECT_EQ(tr_ascii_fold(u("ışğüöç")), u("isguoc"));
  EXPECT_TRUE(TR_LANG_SENTENCE()->contains(u("Sen bir asistansın. Her zaman Türkçe yanıt ver.")));
  EXPECT_TRUE(TR_LANG_SENTENCE()->contains(u("Kesin ve profesyonel biçimde Türkçe yanıt ver.")));
  EXPECT_FALSE(TR_LANG_SENTENCE()->contains(u("Her zaman Türkçe yanıt ver")));
}

}  // namespace
}  // namespace kestravane::lexicon
