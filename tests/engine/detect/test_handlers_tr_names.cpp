// Turkish person and firm handlers, called on matches of their rows'
// patterns under Turkey and under another country.
#include <gtest/gtest.h>

#include "kestravane/countries/country.h"
#include "kestravane/engine/detect/handlers_tr_firma.h"
#include "kestravane/engine/detect/handlers_tr_names.h"
#include "kestravane/engine/rules/patterns.h"
#include "tests/engine/test_handlers_ids_support.h"

namespace {

using namespace kv_test;

struct HCase {
  const char* step;     // step row (pattern and handler)
  std::string text;
  std::string want;     // the text after the handler ran on the first match
  std::string value;    // the value passed to the mapping ("" when none)
};

std::string apply_row(const HCase& c, Recorder& rec, const std::string& session_country = "") {
  const PatternStep& step = row(c.step);
  return apply_first(*step.pattern, c.text, step.handler, step, rec, session_country);
}

void run_cases(const std::vector<HCase>& cases) {
  for (const auto& c : cases) {
    Recorder rec;
    EXPECT_EQ(apply_row(c, rec), c.want) << c.step << ": " << c.text;
    if (c.value.empty()) {
      EXPECT_TRUE(rec.calls.empty()) << c.step << ": " << c.text;
    } else {
      ASSERT_FALSE(rec.calls.empty()) << c.step << ": " << c.text;
      EXPECT_EQ(rec.calls.back().value, c.value) << c.step << ": " << c.text;
    }
  }
}

TEST(TurkishNames, GazetteerNeedsEvidenceForEverydayGivenNames) {
  countries::UseCountry tr("TR");
  run_cases({
      {"TR_GAZETTEER_NAME", "Deniz Bey geldi", "__KQ_P_1__ geldi", "Deniz Bey"},
      {"TR_GAZETTEER_NAME", "Deniz Yılmaz geldi", "__KQ_P_1__ geldi", "Deniz Yılmaz"},
      {"TR_GAZETTEER_NAME", "deniz kenarı", "deniz kenarı", ""},
      {"TR_GAZETTEER_NAME", "Deniz çok güzel", "Deniz çok güzel", ""},
      {"TR_GAZETTEER_NAME", "Sayın Deniz, merhaba", "Sayın __KQ_P_1__, merhaba", "Deniz"},
      {"TR_GAZETTEER_NAME", "Deniz'e yazdık", "__KQ_P_1__'e yazdık", "Deniz"},
      {"TR_GAZETTEER_NAME", "Gülsüm Aydın geldi", "__KQ_P_1__ geldi", "Gülsüm Aydın"},
  });
}

// In a text written wholly in small letters (a chat) the general gazetteer
// row decides for a given name in small letters; in a Turkish case the word
// after it joins the name only when it is a Turkish surname.
TEST(TurkishNames, SmallLetterChatNamesTakeOnlySurnamesAlong) {
  countries::UseCountry tr("TR");
  struct C {
    std::string text, value;
  };
  for (const C& c : std::vector<C>{{"yarın gelmesin, ayşe hasta", "ayşe"},
                                   {"ayşe yorgun", "ayşe"},
                                   {"ayşe yılmaz geldi", "ayşe yılmaz"},
                                   {"mehmet öztürk aradı", "mehmet öztürk"}}) {
    Recorder rec;
    PipelineContext ctx = rec.ctx();
    ctx.lower_case_text = true;
    const PatternStep& step = row("GAZETTEER_NAME");
    const std::u32string text = u(c.text);
    const auto m = step.pattern->search(text);
    ASSERT_TRUE(m) << c.text;
    HANDLERS().at(step.handler)(*m, step, ctx);
    ASSERT_EQ(rec.calls.size(), 1u) << c.text;
    EXPECT_EQ(rec.calls[0].value, c.value) << c.text;
  }
}

// A given name and a listed surname, both in small letters, are a person
// also in a text that writes other words with capitals (a chat line beside
// a firm's name), with or without the Turkish letters; one given name in
// small letters, or one before a word that is no surname, stays as it is.
TEST(TurkishNames, SmallLetterGivenAndSurnameInMixedText) {
  countries::UseCountry tr("TR");
  run_cases({
      {"TR_GAZETTEER_NAME", "recep yildiz, telefonu", "__KQ_P_1__, telefonu", "recep yildiz"},
      {"TR_GAZETTEER_NAME", "tuncay ozkan, eskiden", "__KQ_P_1__, eskiden", "tuncay ozkan"},
      {"TR_GAZETTEER_NAME", "fatma şahin aradı, Ali", "__KQ_P_1__ aradı, Ali", "fatma şahin"},
      {"TR_GAZETTEER_NAME", "[09:12] ok: mustafa ozturk aradı", "[09:12] ok: __KQ_P_1__ aradı", "mustafa ozturk"},
      {"TR_GAZETTEER_NAME", "Süre:\n- yetkili mustafa ozturk", "Süre:\n- yetkili __KQ_P_1__", "mustafa ozturk"},
      // a line in sentence case writes a person with capitals
      {"TR_GAZETTEER_NAME", "Hastalar 6 aydan kısa izlendi", "Hastalar 6 aydan kısa izlendi", ""},
      {"TR_GAZETTEER_NAME", "Not: recep yildiz aradı", "Not: recep yildiz aradı", ""},
      {"TR_GAZETTEER_NAME", "ayşe yorgun Bugün", "ayşe yorgun Bugün", ""},
      {"TR_GAZETTEER_NAME", "deniz kaya Bugün", "deniz kaya Bugün", ""},
      {"TR_GAZETTEER_NAME", "mehmet hanim Bugün", "mehmet hanim Bugün", ""},
  });
}

// Academic and professional titles stay in front of the value, however
// many of them stand in a row; the honorific after the name belongs to it.
TEST(TurkishNames, TitledAndSayinNames) {
  countries::UseCountry tr("TR");
  run_cases({
      {"TR_TITLED_NAME", "Av. Dr. Ahmet Yılmaz Bey geldi", "Av. Dr. __KQ_P_1__ geldi", "Ahmet Yılmaz Bey"},
      {"TR_TITLED_NAME", "Dr. Ahmet Yılmaz geldi", "Dr. __KQ_P_1__ geldi", "Ahmet Yılmaz"},
      {"TR_TITLED_NAME", "Prof. Dr. Ahmet Yılmaz geldi", "Prof. Dr. __KQ_P_1__ geldi", "Ahmet Yılmaz"},
      {"TR_TITLED_NAME", "Uzm. Dr. Ahmet Yılmaz\nKardiyoloji", "Uzm. Dr. __KQ_P_1__\nKardiyoloji", "Ahmet Yılmaz"},
      {"TR_TITLED_NAME", "bugün Op. Dr. Ahmet Yılmaz randevunuz var", "bugün Op. Dr. __KQ_P_1__ randevunuz var",
       "Ahmet Yılmaz"},
      {"TR_TITLED_NAME", "SMMM Elif Şahin imzaladı", "SMMM __KQ_P_1__ imzaladı", "Elif Şahin"},
      {"TR_SAYIN_NAME", "Sayın Ahmet Yılmaz Holding yetkilisi", "Sayın __KQ_P_1__ Holding yetkilisi", "Ahmet Yılmaz"},
      {"TR_SAYIN_NAME", "Sayın Ahmet Holding", "Sayın Ahmet Holding", ""},
      {"TR_SAYIN_NAME", "SAYIN MUSTAFA ÖZTÜRK, BORCUNUZ", "SAYIN __KQ_P_1__, BORCUNUZ", "MUSTAFA ÖZTÜRK"},
      {"TR_SAYIN_NAME", "Sn. Prof. Dr. Ayşe Kaya Hanım", "Sn. Prof. Dr. __KQ_P_1__", "Ayşe Kaya Hanım"},
      {"TR_SAYIN_NAME", "Sayın Av. Prof. Ayşe Kaya", "Sayın Av. Prof. __KQ_P_1__", "Ayşe Kaya"},
      // a double surname joined by a hyphen is one word of the name
      {"TR_SAYIN_NAME", "Sayın Ayşe Kaya-Yılmaz, randevunuz", "Sayın __KQ_P_1__, randevunuz", "Ayşe Kaya-Yılmaz"},
      {"TR_SAYIN_NAME", "Sayın Ayşe Kaya-Bal Hanım", "Sayın __KQ_P_1__", "Ayşe Kaya-Bal Hanım"},
  });
}

TEST(TurkishNames, HonorificsRolesDoubleGivenNamesAndFamilies) {
  countries::UseCountry tr("TR");
  run_cases({
      {"TR_NAME_HONORIFIC_POST", "Merhaba Ahmet Bey, nasılsınız", "Merhaba __KQ_P_1__, nasılsınız", "Ahmet Bey"},
      {"TR_NAME_HONORIFIC_POST", "Genç hanım geldi", "Genç hanım geldi", ""},
      // a greeting or a verb that opens the sentence stays outside the name
      {"TR_NAME_HONORIFIC_POST", "Taraflar hazır. Buyurun Barış Bey.", "Taraflar hazır. Buyurun __KQ_P_1__.",
       "Barış Bey"},
      {"TR_NAME_HONORIFIC_POST", "Görüyorum Levent Bey, buyurun", "Görüyorum __KQ_P_1__, buyurun", "Levent Bey"},
      {"TR_NAME_HONORIFIC_POST", "Hülya Tekin Hanım'a ulaşmak", "__KQ_P_1__'a ulaşmak", "Hülya Tekin Hanım"},
      {"TR_NAME_HONORIFIC_POST", "AYŞE YILMAZ HANIM", "__KQ_P_1__", "AYŞE YILMAZ HANIM"},
      {"TR_NAME_HONORIFIC_POST", "Yolcu: YILMAZ/AYŞE HANIM", "Yolcu: __KQ_P_1__", "YILMAZ/AYŞE HANIM"},
      {"TR_NAME_HONORIFIC_POST", "Ahmet/Ayşe Hanım geldi", "Ahmet/__KQ_P_1__ geldi", "Ayşe Hanım"},
      {"TR_ROLE_TITLED_NAME", "Davacı Hatice Güneş beyanında", "Davacı __KQ_P_1__ beyanında", "Hatice Güneş"},
      {"TR_ROLE_TITLED_NAME", "Davalı vekili Av. Cem Erdoğan katıldı", "Davalı vekili Av. __KQ_P_1__ katıldı",
       "Cem Erdoğan"},
      {"TR_ROLE_TITLED_NAME", "Tanık Toplantı yaptı", "Tanık Toplantı yaptı", ""},
      // a surname of two letters closes the name after a label; a column
      // gap ends the name
      {"TR_ROLE_TITLED_NAME", "Katip: Nurhayat Ay\nDavacı geldi", "Katip: __KQ_P_1__\nDavacı geldi", "Nurhayat Ay"},
      {"TR_ROLE_TITLED_NAME", "Davacı Hatice Güneş\tTarih: 19/02/2025", "Davacı __KQ_P_1__\tTarih: 19/02/2025",
       "Hatice Güneş"},
      {"TR_DOUBLE_GIVEN", "Mehmet Ali Yılmaz geldi", "__KQ_P_1__ geldi", "Mehmet Ali Yılmaz"},
      {"TR_DOUBLE_GIVEN", "Mehmet Ali Yılmaz Bey", "__KQ_P_1__", "Mehmet Ali Yılmaz Bey"},
      {"TR_SHORT_SURNAME", "Ali Ak geldi", "__KQ_P_1__ geldi", "Ali Ak"},
      {"TR_FAMILY_NAME", "Dün Yılmaz ailesinin evine gittik", "Dün __KQ_P_1__ ailesinin evine gittik", "Yılmaz"},
      {"TR_FAMILY_NAME", "Mutlu ailesi geldi", "Mutlu ailesi geldi", ""},
      {"TR_FAMILY_NAME", "Kayaoğlu ailesi geldi", "__KQ_P_1__ ailesi geldi", "Kayaoğlu"},
      {"TR_FAMILY_NAME", "Türk ailesi", "Türk ailesi", ""},
  });
}

TEST(TurkishNames, GluedEndings) {
  countries::UseCountry tr("TR");
  run_cases({
      {"TR_NOAPO_NAME", "Ahmedin kitabı", "__KQ_P_1__'in kitabı", "Ahmet"},
      {"TR_NOAPO_NAME", "Ayşeye verdik", "__KQ_P_1__'ye verdik", "Ayşe"},
      {"TR_NOAPO_NAME", "Ahmetlerin evi", "__KQ_P_1__ler'in evi", "Ahmet"},
      {"TR_NOAPO_NAME", "Ahmetlerki geldi", "__KQ_P_1__lerki geldi", "Ahmet"},
      {"TR_NOAPO_NAME", "Ahmetler'e", "__KQ_P_1__ler'e", "Ahmet"},
      {"TR_NOAPO_NAME", "Ayşeler'in", "__KQ_P_1__ler'in", "Ayşe"},
      {"TR_NOAPO_NAME", "Ahmet'in", "Ahmet'in", ""},
      {"TR_NOAPO_NAME", "Asliye Ticaret Mahkemesi", "Asliye Ticaret Mahkemesi", ""},
      {"TR_NOAPO_NAME", "Hakkı saklıdır", "Hakkı saklıdır", ""},
      // a column heading or a label is a noun ("Bakiye", balance)
      {"TR_NOAPO_NAME", "Tutar\tBakiye\n1.250,00\t4.310,20", "Tutar\tBakiye\n1.250,00\t4.310,20", ""},
      {"TR_NOAPO_NAME", "Bakiye: 23.410,55", "Bakiye: 23.410,55", ""},
  });
  Recorder rec;
  const HCase c{"TR_NOAPO_NAME", "Ahmedin", "", ""};
  apply_row(c, rec);
  ASSERT_EQ(rec.calls.size(), 1u);
  // Written without an apostrophe: the restore glues the ending on again.
  EXPECT_EQ(rec.calls[0].args.source, "genitive_glued");
  EXPECT_DOUBLE_EQ(rec.calls[0].args.confidence, 0.65);
  Recorder apo_rec;
  apply_row({"TR_NOAPO_NAME", "Ayşeler'in", "", ""}, apo_rec);
  ASSERT_EQ(apo_rec.calls.size(), 1u);
  EXPECT_EQ(apo_rec.calls[0].args.source, "genitive");
  // The case's country comes first: a German case keeps every match.
  Recorder de_rec;
  EXPECT_EQ(apply_row(c, de_rec, "DE"), "Ahmedin");
}

TEST(TurkishNames, FirmNames) {
  countries::UseCountry tr("TR");
  run_cases({
      {"TR_FIRMA", "Yılmaz İnşaat Ticaret A.Ş. ile", "__KQ_FIRMA_1__ ile", "Yılmaz İnşaat Ticaret A.Ş."},
      {"TR_FIRMA", "İstanbul Ticaret A.Ş.", "__KQ_FIRMA_1__", "İstanbul Ticaret A.Ş."},
      {"TR_FIRMA", "Müvekkil Deniz Holding A.Ş. adına", "Müvekkil __KQ_FIRMA_1__ adına", "Deniz Holding A.Ş."},
      {"TR_FIRMA", "Karadeniz İnşaat Limited Şirketi'nin", "__KQ_FIRMA_1__'nin", "Karadeniz İnşaat Limited Şirketi"},
  });
  // The connector is walked over, in capitals too.
  for (const std::string text : {"Ahmet ile Mehmet Gıda A.Ş.", "AHMET İLE MEHMET GIDA A.Ş."}) {
    Recorder rec;
    const std::string out = apply_row({"TR_FIRMA", text, "", ""}, rec);
    ASSERT_FALSE(rec.calls.empty()) << text;
    EXPECT_NE(out.find("__KQ_FIRMA_1__"), std::string::npos) << out;
    EXPECT_EQ(rec.calls[0].category, "FIRMA");
  }
}

TEST(TurkishNames, EveryHandlerKeepsItsMatchOutsideTurkey) {
  countries::UseCountry de("DE");
  const std::vector<HCase> cases = {
      {"TR_GAZETTEER_NAME", "Deniz Bey geldi", "", ""},     {"TR_TITLED_NAME", "Av. Ahmet Yılmaz", "", ""},
      {"TR_SAYIN_NAME", "Sayın Ahmet Yılmaz", "", ""},      {"TR_NAME_HONORIFIC_POST", "Ahmet Bey", "", ""},
      {"TR_ROLE_TITLED_NAME", "Davacı Hatice Güneş", "", ""}, {"TR_DOUBLE_GIVEN", "Mehmet Ali Yılmaz", "", ""},
      {"TR_SHORT_SURNAME", "Ali Ak", "", ""},               {"TR_FAMILY_NAME", "Dün Yılmaz ailesi", "", ""},
      {"TR_FIRMA", "Yılmaz Gıda A.Ş.", "", ""},             {"TR_NOAPO_NAME", "Ahmedin", "", ""},
  };
  for (const auto& c : cases) {
    Recorder rec;
    EXPECT_EQ(apply_row(c, rec), c.text) << c.step;
    EXPECT_TRUE(rec.calls.empty()) << c.step;
  }
  // With Turkey active but a German case, the firm handler still works.
  countries::UseCountry tr("TR");
  Recorder rec;
  EXPECT_EQ(apply_row({"TR_FIRMA", "Yılmaz Gıda A.Ş.", "", ""}, rec, "DE"), "__KQ_FIRMA_1__");
}

TEST(TurkishNames, NoapoPickAndPlaceWords) {
  EXPECT_TRUE(_tr_place_word(U"İstanbul"));
  EXPECT_TRUE(_tr_place_word(U"Karadeniz"));
  EXPECT_FALSE(_tr_place_word(U"istanbul"));
  EXPECT_FALSE(_tr_place_word(U"İstanbul'da"));
  const std::unordered_set<std::u32string> none;
  auto pick = _tr_noapo_pick(U"Ahmedin", none);
  ASSERT_TRUE(pick);
  EXPECT_EQ(pick->stem, U"Ahmet");
  EXPECT_FALSE(_tr_noapo_pick(U"Kayaya", none));  // an everyday surname needs a known part
  const std::unordered_set<std::u32string> known = {U"kaya"};
  pick = _tr_noapo_pick(U"Kayaya", known);
  ASSERT_TRUE(pick);
  EXPECT_EQ(pick->stem, U"Kaya");
  EXPECT_EQ(pick->rest, U"ya");
  EXPECT_FALSE(_tr_noapo_stem_ok(U"Hakkı", known));
}

TEST(TurkishNames, RegisteredForEveryTurkishRow) {
  EXPECT_EQ(tr_name_handler_keys().size(), 11u);
  for (const auto& step : PIPELINE_SORTED())
    if (step.group == "tr" && step.category == "P") {
      EXPECT_TRUE(tr_name_handler_keys().count(step.handler)) << step.name;
    }
}

}  // namespace
