#include <gtest/gtest.h>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::lexicon {
namespace {

class NameLexicons : public ::testing::Test {
 protected:
  void SetUp() override { use_country("DE"); }
  void TearDown() override { reset_lexicon_context(); }
  void use_country(std::string code, std::shared_ptr<const WordSet> names = nullptr) {
    LexiconContext ctx;
    ctx.active_country = [code] { return code; };
    ctx.learned_names = [names] { return names; };
    install_lexicon_context(ctx);
  }
};

TEST_F(NameLexicons, FixedListSizes) {
  EXPECT_EQ(FIRST_NAMES_TR_ASCII().size(), 22u);
  EXPECT_EQ(NON_NAME_SUFFIXES().size(), 11u);
  EXPECT_EQ(SUFFIX_RULE_EXCLUDE().size(), 23u);
  EXPECT_EQ(HONORIFIC_WORDS().size(), 45u);  // with d.ª, dª, dra, dra., maître, maitre
  EXPECT_EQ(SALUTATION_WORDS().size(), 6u);
  EXPECT_EQ(ROLE_TITLE_SUFFIXES().size(), 103u);  // with vorsitzender, vorsitzende, mutter, vater, the party roles, the officials and the -iker trades
  EXPECT_EQ(VERB_PARTICIPLE_PREFIXES().size(), 20u);
  EXPECT_EQ(AMBIGUOUS_SURNAMES_TIER_A().size(), 25u);
  EXPECT_EQ(TR_GLOBAL_AMBIGUOUS_NAMES().size(), 22u);
  EXPECT_EQ(TR_NAME_EVIDENCE_PRE_WORDS().size(), 36u);
  EXPECT_EQ(TR_POST_HONORIFICS().size(), 8u);
  EXPECT_EQ(TR_ROLE_TAILS().size(), 15u);
  EXPECT_EQ(TR_ADJECTIVE_SURNAMES().size(), 8u);
  EXPECT_EQ(TR_RUN_ENDINGS_LONG().size(), 27u);
  EXPECT_EQ(TR_RUN_ENDINGS_SHORT().size(), 15u);
  EXPECT_EQ(UNISEX_FIRST_NAMES_TR().size(), 23u);
  EXPECT_EQ(LOWERCASE_NON_SURNAMES().size(), 323u);
  EXPECT_EQ(TR_FIRM_WORDS().size(), 116u);  // with the facility-management words (tesis, tesisi, tesisleri, yönetim, yönetimi)
  EXPECT_EQ(NON_NAME_COMPOUNDS().size(), 39u);
  EXPECT_EQ(NON_NAME_WORDS().size(), 530u);
  EXPECT_EQ(ROLE_TITLE_WORDS().size(), 351u);
  EXPECT_EQ(AMBIGUOUS_SURNAMES_TIER_B().size(), 174u);
  EXPECT_EQ(AMBIGUOUS_SURNAMES().size(), 199u);  // the tiers share no word
}

TEST_F(NameLexicons, LongListsAreNearTheirSizes) {
  // With the French, Basque, Spanish, Catalan, Galician and further English
  // given names, and the given names of many origins after them.
  EXPECT_GE(FIRST_NAMES().size(), 6800u);
  EXPECT_LE(FIRST_NAMES().size(), 7400u);
  EXPECT_GT(SURNAMES_TR().size(), 413u);
  EXPECT_EQ(FIRST_NAMES_TR().size(), 882u);
  EXPECT_EQ(FIRST_NAMES_TR_AMBIGUOUS().size(), 177u);
  EXPECT_EQ(TR_ALL_FIRST_NAMES().size(), 1058u);  // the two lists share no key
  EXPECT_EQ(FEMALE_FIRST_NAMES_TR().size(), 516u);
  EXPECT_GE(ROLE_TITLE_WORDS_TR().size(), 125u);
  EXPECT_EQ(TR_ROLE_WORDS_EFFECTIVE().size(), ROLE_TITLE_WORDS_TR().size() - 6);
  EXPECT_EQ(TR_ROLE_LOOKUP().size(), TR_ROLE_WORDS_EFFECTIVE().size() + 4);
}

TEST_F(NameLexicons, RelationsBetweenLists) {
  for (const auto& n : FIRST_NAMES()) {
    EXPECT_FALSE(NON_NAME_WORDS().count(n)) << core::to_utf8(n);
    EXPECT_FALSE(AMBIGUOUS_SURNAMES().count(n)) << core::to_utf8(n);
    EXPECT_EQ(core::lower(n), n);
  }
  for (const auto& n : FIRST_NAMES_TR_ASCII()) EXPECT_FALSE(FIRST_NAMES().count(n));
  for (std::u32string_view w : {U"rechtsanwalt", U"sachbearbeiterin", U"beschwerdeführer", U"klägers", U"beigeladenen"})
    EXPECT_TRUE(ROLE_TITLE_WORDS().count(std::u32string(w))) << core::to_utf8(w);
  for (std::u32string_view w : {U"erreichbar", U"sachverhalt", U"kündigung", U"kuendigung", U"zwangsversteigerung"})
    EXPECT_TRUE(NON_NAME_WORDS().count(std::u32string(w))) << core::to_utf8(w);
  for (std::u32string_view w : {U"bauer", U"müller", U"mueller", U"schwarz", U"vogel", U"sohn", U"brief"})
    EXPECT_TRUE(AMBIGUOUS_SURNAMES_TIER_B().count(std::u32string(w))) << core::to_utf8(w);
  const WordSet want = {U"amir", U"ana", U"anne", U"cavus", U"veli", U"çavuş"};
  EXPECT_EQ(TR_ROLE_NAME_COLLISIONS(), want);
  for (std::u32string_view n : {U"thomas", U"ayşe", U"mohammed", U"goekhan", U"siobhán", U"jean", U"wei"})
    EXPECT_TRUE(FIRST_NAMES().count(std::u32string(n)));
  for (std::u32string_view n : {U"abdulkadir", U"ayşegül", U"aysegul", U"mehmetcan", U"şükrü", U"fikriye", U"ümmühan", U"ridvan"})
    EXPECT_TRUE(FIRST_NAMES_TR().count(std::u32string(n))) << core::to_utf8(n);
  for (std::u32string_view n : {U"ada", U"bahar", U"bariş", U"can", U"sultan"})
    EXPECT_TRUE(TR_NEEDS_EVIDENCE_NAMES().count(std::u32string(n))) << core::to_utf8(n);
  for (std::u32string_view n : {U"yilmaz", U"öztürk", U"karaosmanoğlu", U"çelik", U"şimşek"})
    EXPECT_TRUE(SURNAMES_TR().count(std::u32string(n))) << core::to_utf8(n);
  EXPECT_TRUE(TR_ABSTRACT_NAME_WORDS().count(U"hakki"));
  EXPECT_TRUE(TR_ABSTRACT_NAME_WORDS().count(U"ozlem"));
  for (std::u32string_view n : {U"ayşe", U"elif", U"zeynep", U"gül", U"şule", U"nurgul", U"reyhan", U"asli"})
    EXPECT_TRUE(FEMALE_FIRST_NAMES_TR().count(std::u32string(n))) << core::to_utf8(n);
  for (const auto& k : FEMALE_FIRST_NAMES_TR()) EXPECT_TRUE(TR_ALL_FIRST_NAMES().count(k)) << core::to_utf8(k);
}

TEST_F(NameLexicons, KnownFirstName) {
  EXPECT_TRUE(is_known_first_name(U"Anna-Lena"));
  EXPECT_TRUE(is_known_first_name(U"Anna-Xyzq"));
  EXPECT_FALSE(is_known_first_name(U"Meier-Anna"));
  EXPECT_TRUE(is_known_first_name(U"Gokhan"));
  EXPECT_FALSE(tr_ascii_out_of_scope(U"Gokhan"));
  use_country("TR");
  EXPECT_FALSE(is_known_first_name(U"Gokhan"));
  EXPECT_TRUE(tr_ascii_out_of_scope(U"Gokhan"));
}

// Given names of people from many countries, each as it is written there
// (with its letters) and, where people also write it so, without them.
TEST_F(NameLexicons, GivenNamesOfManyOrigins) {
  struct Row {
    const char* origin;
    const char32_t* name;
  };
  const Row rows[] = {
      {"England", U"Graham"},        {"Scotland", U"Torquil"},       {"Ireland", U"Fionnuala"},
      {"Wales", U"Gruffydd"},        {"Bavaria", U"Kreszenz"},       {"Austria", U"Leopoldine"},
      {"Switzerland", U"Ueli"},      {"Frisia", U"Tjark"},           {"Brittany", U"Soazig"},
      {"Corsica", U"Ghjuvanni"},     {"Galicia", U"Breixo"},         {"Basque Country", U"Txomin"},
      {"Catalonia", U"Llorenç"},     {"Catalonia", U"Llorenc"},      {"Portugal", U"Gonçalo"},
      {"Brazil", U"Vinícius"},       {"Italy", U"Gennaro"},          {"Netherlands", U"Sjoerd"},
      {"Norway", U"Øystein"},        {"Norway", U"Oystein"},         {"Finland", U"Pekka"},
      {"Poland", U"Przemysław"},     {"Poland", U"Przemyslaw"},      {"Czechia", U"Jindřich"},
      {"Hungary", U"Gergő"},         {"Romania", U"Răzvan"},         {"Serbia", U"Đorđe"},
      {"Serbia", U"Djordje"},        {"Croatia", U"Hrvoje"},         {"Greece", U"Panagiota"},
      {"Ukraine", U"Mykola"},        {"Maghreb", U"Abdelkrim"},      {"Iran", U"Kourosh"},
      {"Nigeria", U"Chukwuemeka"},   {"Ghana", U"Kwadwo"},           {"Kenya", U"Wanjiku"},
      {"India", U"Rajendra"},        {"Punjab", U"Gurpreet"},        {"Vietnam", U"Phuong"},
      {"Korea", U"Ji-Hoon"},         {"US", U"Kendra"},              {"US", U"Rigoberto"},
  };
  for (const auto& r : rows) EXPECT_TRUE(is_known_first_name(r.name)) << r.origin << ": " << core::to_utf8(r.name);
}

// The short forms by which Spanish notes, chats and rosters call people are
// given names; the short forms that are Spanish words ("paco", "pepa",
// "curro", "concha", "encarna") are not.
TEST_F(NameLexicons, SpanishShortFormsOfGivenNames) {
  for (const char32_t* n : {U"Santi", U"Javi", U"Pili", U"Toñi", U"Loli", U"Merche", U"Juanjo", U"Chema",
                            U"Txema", U"Inma", U"Mariví", U"Maripili", U"Kike", U"Lucho", U"Paqui", U"Mamen"})
    EXPECT_TRUE(is_known_first_name(n)) << core::to_utf8(n);
  for (std::u32string_view w : {U"paco", U"pepa", U"curro", U"concha", U"encarna", U"pancho", U"fito"})
    EXPECT_FALSE(FIRST_NAMES().count(std::u32string(w))) << core::to_utf8(w);
}

// Turkish writes a long vowel with a circumflex or without it: the role
// word is the same ("Hâkim" and "Hakim", "Kâtip" and "Katip").
TEST_F(NameLexicons, TurkishRolesWithACircumflex) {
  use_country("TR");
  struct Pair {
    const char32_t* with;
    const char32_t* without;
  };
  const Pair pairs[] = {{U"Hâkim", U"Hakim"}, {U"HÂKİM", U"HAKİM"}, {U"Hâkimi", U"Hakimi"},
                        {U"Kâtip", U"Katip"}, {U"Zabıt kâtibi", U"Zabıt katibi"}, {U"Hâlâ", U"Hala"}};
  for (const auto& p : pairs)
    EXPECT_EQ(is_tr_role_title(p.with), is_tr_role_title(p.without)) << core::to_utf8(p.with);
  EXPECT_TRUE(is_tr_role_title(U"Hâkim"));
}

// Words that are names somewhere but ordinary words of German, English,
// French or Spanish, standing capitalised at the start of a sentence or a
// heading ("Andere Kosten ...", "Reyes Magos", "Amber warning"), and names
// of places, drinks and software: none of them is a listed given name.
TEST_F(NameLexicons, OrdinaryWordsAreNoGivenNames) {
  for (std::u32string_view w : {U"andere", U"lage", U"davor", U"luke", U"amber", U"hazel", U"june", U"chance",
                                U"hunter", U"drew", U"reyes", U"santos", U"domingo", U"abril", U"paloma", U"amparo",
                                U"marine", U"clément", U"désiré", U"noël", U"jordan", U"dallas", U"fanta", U"sakura"})
    EXPECT_FALSE(FIRST_NAMES().count(std::u32string(w))) << core::to_utf8(w);
}

TEST_F(NameLexicons, RoleTitle) {
  EXPECT_FALSE(is_role_title(U"Leiter"));
  EXPECT_TRUE(is_role_title(U"Gruppenleiter"));
  EXPECT_TRUE(is_role_title(U"Teamleiter"));
  EXPECT_TRUE(is_role_title(U"Rechtsanwalt"));
  // The ending rule, for words of nine letters and more.
  for (const char32_t* w : {U"Abteilungsleiterin", U"Oberärztin", U"Steuerberater", U"Kfz-Meisterin"})
    EXPECT_TRUE(is_role_title(w)) << std::u32string_view(w).size();
  for (const char32_t* w : {U"Leiterbahn", U"Zahnärztinnen", U"Beratung"}) EXPECT_FALSE(is_role_title(w));
  // The parties of a proceeding by their part in it, in any compound.
  for (const char32_t* w : {U"Gesuchstellerin", U"Gesuchsgegner", U"Antragsgegnerin", U"Beschwerdegegner",
                            U"Widerkläger", U"Revisionsklägerin", U"Berufungsbeklagte", U"Widerbeklagter",
                            U"Einspruchsgegnerin", U"Insolvenzantragsteller"})
    EXPECT_TRUE(is_role_title(w)) << core::to_utf8(w);
  // "-meister": a master's title in a compound with a hyphen or where the
  // word is one of the language, a surname where it is none.
  EXPECT_TRUE(is_role_title(U"Kfz-Meister"));
  for (const char32_t* w : {U"Zechmeister", U"Bachmeister", U"Burgmeister"})
    EXPECT_FALSE(is_role_title(w)) << core::to_utf8(w);
  // A master of a trade whose compound the word list lacks: the part before
  // "meister" ends in a tradesman's noun of the language.
  // (The word lists may be the small fixture lists here: the assertion
  // needs the tradesmen's nouns in them.)
  if (dictionary_has("de", U"Kehrer") && dictionary_has("de", U"Installateur")) {
    for (const char32_t* w : {U"Rauchfangkehrermeister", U"Elektroinstallateurmeister"})
      EXPECT_TRUE(is_role_title(w)) << core::to_utf8(w);
  }
  // The trades and sciences in "-iker".
  for (const char32_t* w : {U"Mechatroniker", U"Elektronikerin", U"Informatiker", U"Kältetechniker"})
    EXPECT_TRUE(is_role_title(w)) << core::to_utf8(w);
}

TEST_F(NameLexicons, NonNameTests) {
  EXPECT_TRUE(looks_like_non_name(U"Neustadt"));
  EXPECT_FALSE(looks_like_non_name_v2(U"Neustadt"));
  EXPECT_TRUE(looks_like_non_name(U"Bewertung"));
  EXPECT_TRUE(looks_like_non_name_v2(U"Bewertung"));
  EXPECT_FALSE(looks_like_non_name(U"Hamburger"));
  EXPECT_FALSE(looks_like_non_name_v2(U"Hamburger"));
  EXPECT_FALSE(looks_like_non_name(U"Thomas"));
  EXPECT_TRUE(looks_like_non_name(U"Kündigung"));
  // A noun in "-nis" is no name; a Greek name in "-annis" or "-ennis" only
  // looks like one.
  for (const char32_t* w : {U"Ergebnis", U"Zeugnis", U"Verständnis", U"Gefängnis", U"Hindernis", U"Erlaubnis"})
    EXPECT_TRUE(looks_like_non_name_v2(w)) << core::to_utf8(w);
  for (const char32_t* w : {U"Papagiannis", U"Stavrogiannis", U"Ioannis", U"Charalampennis"})
    EXPECT_FALSE(looks_like_non_name_v2(w)) << core::to_utf8(w);
  // Openings and closings of letters in the languages of mail from abroad
  // are no names in any letter case; given names among the words of a
  // greeting stay names.
  for (const char32_t* w : {U"Hola", U"Bonjour", U"Grazie", U"Pozdrawiam", U"Groeten", U"Obrigada", U"Hej",
                            U"Cordialement", U"Buongiorno", U"HOLA"})
    EXPECT_TRUE(looks_like_non_name(w)) << core::to_utf8(w);
  for (const char32_t* w : {U"Petra", U"Tomasz", U"Daniela"}) EXPECT_FALSE(looks_like_non_name(w)) << core::to_utf8(w);
  // A compound that names an establishment, an office or its note, as it
  // stands before the name of its owner ("Praxisteam Dr. ...",
  // "Malerbetrieb ..."), is no name; surnames that only share a few letters
  // with such a head stay names.
  for (const char32_t* w : {U"Ordination", U"Praxisteam", U"Praxisnotiz", U"Notariatskanzlei", U"Malerbetrieb",
                            U"Steuerbüro", U"Steuerbuero", U"Gasthof", U"Bautechnik", U"Zahnlabor", U"Autohaus",
                            U"Landbäckerei", U"Kfz-Werkstatt", U"Friseursalon", U"Tanzstudio"})
    EXPECT_TRUE(looks_like_non_name(w)) << core::to_utf8(w);
  for (const char32_t* w : {U"Nikita", U"Betz", U"Salomon", U"Hotelling", U"Kanzler", U"Laborde", U"Teamann"})
    EXPECT_FALSE(looks_like_non_name(w)) << core::to_utf8(w);
  auto learned = std::make_shared<const WordSet>(WordSet{canon(U"Bahn"), canon(U"stadt")});
  use_country("DE", learned);
  EXPECT_FALSE(looks_like_non_name(U"Stadt"));
  EXPECT_FALSE(looks_like_non_name_v2(U"Stadt"));
  EXPECT_TRUE(is_known_first_name(U"Bahn"));
  EXPECT_TRUE(is_ambiguous_surname(U"Bahn"));
}

TEST_F(NameLexicons, AbbreviationUse) {
  EXPECT_TRUE(is_abbreviation_use(U"Max", U"Max. 5 Personen", 3));
  EXPECT_FALSE(is_abbreviation_use(U"Max", U"Max. Weber", 3));
  EXPECT_FALSE(is_abbreviation_use(U"Jan", U"Jan Meier", 3));
  EXPECT_TRUE(is_abbreviation_use(U"max", U"max. zwei", 3));
  EXPECT_TRUE(is_abbreviation_use(U"Jan", U"Jan. 2024", 3));
}

TEST_F(NameLexicons, VerbForms) {
  for (std::u32string_view w : {U"hat", U"überwiesen", U"gezahlt", U"telefonieren", U"abgeschickt", U"zurückgegeben"})
    EXPECT_TRUE(looks_like_verb_form(w)) << core::to_utf8(w);
  for (std::u32string_view w : {U"Meier", U"gen", U""}) EXPECT_FALSE(looks_like_verb_form(w));
}

TEST_F(NameLexicons, TurkishRoleTitles) {
  for (std::u32string_view w : {U"Avukatımız", U"Ortağı", U"Müdürü", U"Başkanı", U"Değerli"})
    EXPECT_TRUE(is_tr_role_title(w)) << core::to_utf8(w);
  EXPECT_FALSE(is_tr_role_title(U"Anne"));
  EXPECT_FALSE(is_tr_role_title(U"Hocam"));
  EXPECT_FALSE(is_tr_role_title(U""));
}

// A role or kin word with a possessive, plural or genitive ending is a role word, in
// either harmony and in ASCII spelling, also where the bare word is a given
// name; a given name or surname that only starts like a role word is none.
TEST_F(NameLexicons, TurkishRoleWordsWithPossessiveOrPluralEndings) {
  struct Case {
    std::u32string_view word;
    bool role;
  };
  const Case cases[] = {
      {U"Annem", true},    {U"annemiz", true}, {U"Babam", true},   {U"Teyzem", true},  {U"Dayım", true},
      {U"Üyeler", true},   {U"uyeleri", true}, {U"Hekimler", true}, {U"Ustalarımız", true}, {U"Halası", true},
      {U"Anne", false},    {U"Esin", false},   {U"Ustaoğlu", false}, {U"Babacan", false}, {U"Dedeoğlu", false},
      // Trades and their compounds' possessive ("Sigorta Eksperi", "Servis
      // Teknisyeni", "Kombi Tesisatçısı").
      {U"Eksperi", true},  {U"Teknisyeni", true}, {U"Tesisatçısı", true},
      // A cousin; the genitive of a role of four letters or more before a
      // form's label ("Murisin adı"), not of a shorter one ("Esin" above).
      {U"Kuzenim", true},  {U"Murisin", true},    {U"Hakimin", true},   {U"Mirasçının", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_tr_role_title(c.word), c.role) << core::to_utf8(c.word);
}

TEST_F(NameLexicons, TurkishNameShapes) {
  EXPECT_TRUE(tr_has_double_given(U"Ayşe Nur Yılmaz"));
  EXPECT_FALSE(tr_has_double_given(U"Ayşe Yılmaz"));
  for (std::u32string_view w : {U"gidiyor", U"yapacak", U"Ankarada"}) EXPECT_TRUE(tr_looks_inflected_ordinary_word(w));
  for (std::u32string_view w : {U"Karakaya", U"Mehmet'in", U"evde", U"geldi."})
    EXPECT_FALSE(tr_looks_inflected_ordinary_word(w)) << core::to_utf8(w);
  EXPECT_TRUE(tr_is_surname_shaped(U"Karaosmanoğlu"));
  EXPECT_TRUE(is_tr_firm_word(U"Şti."));
  EXPECT_TRUE(is_tr_first_name(U"AYŞE"));
  EXPECT_TRUE(is_tr_surname(U"YILMAZ"));
}

TEST_F(NameLexicons, PlaceWordAfterName) {
  const std::u32string a = U"Sultan Ahmet Camii önünde";
  EXPECT_FALSE(tr_place_word_follows(a, 6));
  const std::u32string b = U"Sultan Ahmet Camii, yanında";
  EXPECT_TRUE(tr_place_word_follows(b, 6));
  const std::u32string c = U"Sultan Ahmet Camii";
  EXPECT_TRUE(tr_place_word_follows(c, 6));
  EXPECT_FALSE(tr_place_word_follows(c, c.size()));
}

TEST_F(NameLexicons, GermanPath) {
  EXPECT_TRUE(german_path_active());
  use_country("tr");
  EXPECT_FALSE(german_path_active());
}

}  // namespace
}  // namespace kestravane::lexicon
