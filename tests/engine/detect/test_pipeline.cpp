// Step table, group closure, driver and generic handlers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "kestravane/core/errors.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/detect/handlers_generic.h"
#include "kestravane/engine/detect/pipeline_driver.h"
#include "kestravane/engine/rules/pipeline_spec.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/lexicon_context.h"

using namespace kestravane;
using namespace kestravane::engine;

namespace {

// A mapping function that records what it was asked and answers with
// numbered markers, the same marker for the same value.
struct Recorder {
  std::map<std::u32string, std::u32string> given;
  std::vector<std::tuple<std::u32string, std::string, std::int64_t>> calls;
  std::vector<std::u32string> places;
  PipelineContext ctx() {
    PipelineContext c;
    c.replace_or_reuse = [this](std::u32string_view v, const std::string& cat, const ReplaceArgs& a) {
      std::u32string value(v);
      calls.emplace_back(value, cat, a.position);
      auto it = given.find(value);
      if (it != given.end()) return it->second;
      auto m = U"__KQ_" + core::to_u32(cat) + U"_" + core::to_u32(std::to_string(given.size() + 1)) + U"__";
      given.emplace(value, m);
      return m;
    };
    c.register_place = [this](std::u32string_view v) { places.emplace_back(v); };
    return c;
  }
};

std::string run(const std::string& text, std::vector<std::string> groups, Recorder& rec, bool is_math = false,
                PipelineContext* ctx_out = nullptr) {
  PipelineRun r;
  r.active_groups = expand_groups(groups);
  r.is_math = is_math;
  r.has_changes = [&rec] { return !rec.calls.empty(); };
  auto ctx = rec.ctx();
  ctx.datev_active = r.active_groups.count("steuerberater") > 0;
  ctx.hr_active = ctx.datev_active || r.active_groups.count("hr") > 0;
  ctx.health_active = r.active_groups.count("health") > 0;
  if (ctx_out) ctx = *ctx_out;
  return core::to_utf8(run_pipeline(core::to_u32(text), r, ctx));
}

}  // namespace

TEST(StepTable, RowsAsTranscribed) {
  // The transcribed table and rows of our own: PASSWORD_LABELED (3.5),
  // USER_HANDLE_LABELED (3.6),
  // TOWN_AFTER_STREET (371.5), FIRMA_ROLE_CTX (391.2), PARTY_BEFORE_VERSUS
  // (398.5), PERSON_LEGAL_CTX (398.6), LISTED_NAME_RECORD (399.5),
  // COUPLE_SHARED_SURNAME (418.5), INITIAL_SURNAME (429.5), FIRMA_AFTER_ROLE
  // (389.9),
  // STREET_PLACE_ADJECTIVE (369.5), TEL_GROUPED_SEP
  // (329.5), TEL_GROUPED (330.5) and CHAT_SPEAKER (430.5); for English, French, Spanish and Turkish
  // text IE_PPSN_BARE (111.5), the labelled reference numbers (187.1-187.8, a French account number 187.55), DATE_MONTH_ABBR_EN
  // (339.5), the labelled full names (396.1-396.6), TR_NOAPO_NAME_LOWER
  // (432.5), the French RIB (119.5), labelled court file numbers
  // (133.61-133.65), Spanish authorities' references after their labels
  // (133.642), Turkish official letters' numbers and labelled numbers
  // (157.3, 157.6), the Spanish and French plates after a vehicle word (133.645, 133.647), signatures (396.71-396.75), parties in capitals
  // (396.81-396.83), title pairs (396.91-396.95), titles in small letters
  // (396.96), given names with an initial after the records' surname-first
  // forms (399.7), and for French text names after "Me" and surnames in
  // capitals before a given name (396.97-396.98) and
  // firms whose legal form leads the name (389.8), a titled name with the
  // maiden or married name after "née", "épouse" or "veuve" (396.05) and
  // times of day written with "h" (350.5) and the numbers of identity papers
  // after their name (179.5); for German text the
  // names where the text marks a person (396.7-396.9); for English, French
  // and Spanish text a day and month without a year (341.5); German dates
  // without their year (341.6); the entry number of a civil-status register
  // after its certificate (133.4); the payer or payee of a bank statement line
  // in capitals (396.84); sums in the Swiss notation without a currency
  // (382.5); dates with a short month of another language (341.1) and a
  // day and spelled month without a year (341.7); names whose parts a
  // particle links (388.5) and birth names after their cue (398.7); given
  // names after a word for a relative (420.5) and nicknames after their cue
  // (420.6); streets
  // (336) and post codes (372) of another country in any text; identifiers
  // of another country in any text: IBANs of every country (99.8), Irish,
  // French, Spanish and Turkish numbers (111.6, 129.1, 135.1-135.2,
  // 155.1-156.1), registers abroad (123.1-123.3), plates after a vehicle
  // word (170.5), passports and checked national numbers (180.5-180.6); a
  // street without a street ending before its post code (371.2) and the
  // Spanish rural parcel after its label (122.5); a vehicle's identification
  // number (0.5) and a supply point (20.5) after their labels in every
  // profile; a secret, token or key after its key name in a configuration
  // file (3.55) and the address a person connects from in a log or a mail
  // header (6.4); a mail address cut by the line folding of a calendar or a
  // contact card (309.5); a message's identifier that carries a name part,
  // looked at again once every name is known (477.6); a firm named by its
  // own name and its trade without a legal form (390.7).
  // profile; dates and times as machines write them, one stamp each, the
  // date and time of an interchange header and epoch seconds in a field of
  // a time (6.5-6.7).
  // reference numbers after their label, a label after the number, a
  // number word alone, a booking table's line (101.5-102.1, 187.9); the
  // code of a safe or a lock (3.57); a surname alone in a form's surname
  // field or heading a family notice (398.75); a death
  // notice's given name, spouse or birth name in brackets and surname
  // (398.76);
  // a social insurance number (46.5) and a driving licence's number (50.5)
  // after their label in every profile; an American plate after the word
  // for a plate (170.6); a booking's code, a parcel's number, a police
  // report's, a frame's and a taxpayer's reference after their label,
  // before a frame's number can pass for the head of an account number
  // (99.7); a table of creditors (101.6) and a club's table of its
  // members (101.65), a contract's number by its kind,
  // a service account and a meter's number after their labels
  // (101.82-101.88); a bare sum that
  // repeats a sum written with its currency; a passenger's name in the
  // airline notation "SURNAME/GIVEN MR" (6.8), before any row takes one
  // half of it; the German title pair before two given names and their
  // shared surname (396.957); a plural title before one family's surname
  // (396.958); a surname after a police rank (396.959); a lost-luggage
  // file, a bag tag and a frequent-flyer number (99.72) and a reference or
  // a dossier in a text about travel (187.95); the numbers of schools,
  // universities, nurseries, student aid and training after their labels
  // (101.69), before the general reference labels; a small hotel, guest house
  // or trade named by its kind and its own name (28.7); a Dutch post code and place
  // after a house number (360.2).
  const auto& rows = PIPELINE_SORTED();
  ASSERT_EQ(rows.size(), 365u);
  std::set<double> orders;
  std::set<std::string> names, categories, handlers;
  std::map<std::string, int> per_group;
  int positions = 0, low_conf = 0, decimals = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& s = rows[i];
    if (i) {
      EXPECT_LT(rows[i - 1].order, s.order);
    }
    orders.insert(s.order);
    names.insert(s.name);
    categories.insert(s.category);
    handlers.insert(s.handler);
    ++per_group[s.group];
    positions += s.position;
    low_conf += s.confidence < 1.0;
    decimals += s.order != static_cast<double>(static_cast<long>(s.order));
  }
  EXPECT_EQ(orders.size(), 365u);
  EXPECT_EQ(names.size(), 365u);
  EXPECT_EQ(categories.size(), 111u);
  EXPECT_EQ(handlers.size(), 161u);
  EXPECT_EQ(positions, 251);
  EXPECT_EQ(low_conf, 19);
  EXPECT_EQ(decimals, 168);
  EXPECT_EQ(rows.front().order, 0);
  EXPECT_EQ(rows.back().order, 477.6);
  // A BIC after its label (29) and a SEPA mandate reference (262) are read in
  // every profile that reads labelled numbers (ids_ctx), not in banking alone;
  // so are a passport's and a driving licence's number after their German
  // labels (49, 50), as the other languages' labels are.
  const std::map<std::string, int> expected = {
      {"tr", 51}, {"standard", 108}, {"ids_ctx", 63}, {"lawyer", 21}, {"fr", 21}, {"ie", 15}, {"steuerberater", 9},
      {"es", 17}, {"gb", 13},        {"health", 8},   {"intl", 6},    {"identifiers", 7}, {"us", 12},
      {"secrets", 5}, {"banking", 4}, {"business", 2}, {"at", 1}, {"ch", 1}, {"vehicle", 1}};
  EXPECT_EQ(per_group, expected);
  EXPECT_EQ(known_groups().size(), 22u);
  EXPECT_TRUE(known_groups().count("versicherung"));

  const auto* s = find_step("LEARNED_NAME_BARE");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->pattern_name, "SINGLE_NAME_AGGRESSIVE");
  EXPECT_EQ(s->confidence, 0.6);
  EXPECT_EQ(find_step("SINGLE_NAME_AGGRESSIVE")->condition, StepCondition::has_changes);
  EXPECT_EQ(find_step("AMOUNT_SUFFIX")->condition, StepCondition::not_math);
  EXPECT_EQ(find_step("GB_CITY_POSTCODE_EN")->order, 99.5);
}

TEST(StepTable, EveryHandlerKeyIsRegistered) {
  for (const auto& s : PIPELINE_SORTED()) EXPECT_TRUE(HANDLERS().count(s.handler)) << s.handler;
  EXPECT_EQ(HANDLERS().size(), 161u);
}

TEST(StepTable, EveryRowFindsItsPattern) {
  // Every pattern of the table, the person-name and Turkish rows included,
  // lives in the one pattern library.
  EXPECT_TRUE(unresolved_step_patterns().empty());
  for (const char* name : {"FULL_NAME", "PERSON_TITLED", "GAZETTEER_NAME", "LEARNED_NAME_BARE", "SINGLE_NAME_AGGRESSIVE",
                           "TCKN", "VKN", "TR_FIRMA", "TR_NOAPO_NAME", "TR_ADDR_LIST"})
    EXPECT_TRUE(find_step(name)->pattern) << name;
}

TEST(StepTable, EveryHandlerTheTableNamesIsRegistered) {
  for (const auto& step : PIPELINE_SORTED()) EXPECT_TRUE(HANDLERS().count(step.handler)) << step.name;
}

TEST(GroupClosure, Table) {
  using G = std::set<std::string>;
  EXPECT_EQ(expand_groups(std::vector<std::string>{"steuerberater"}),
            (G{"steuerberater", "sepa", "hr", "business", "ids_ctx"}));
  EXPECT_EQ(expand_groups(std::vector<std::string>{}), G{});
  EXPECT_EQ(expand_groups(std::vector<std::string>{"tr"}), G{"tr"});
  EXPECT_EQ(expand_groups(std::vector<std::string>{"standard", "lawyer"}),
            (G{"standard", "lawyer", "ids_ctx", "business", "identifiers", "vehicle"}));
  EXPECT_EQ(expand_groups(std::vector<std::string>{"versicherung"}), (G{"versicherung", "vehicle", "ids_ctx"}));
}

TEST(Driver, StepsOutsideTheActiveGroupsNeverRun) {
  Recorder rec;
  // WIRTSCHAFTS_ID belongs to steuerberater only.
  const std::string text = "W-IdNr. DE123456789-00001";
  run(text, {"standard"}, rec);
  for (auto& [v, c, p] : rec.calls) EXPECT_NE(c, "WIDNR");
}

TEST(Driver, ConditionsSkipSteps) {
  PipelineRun r;
  r.active_groups = expand_groups(std::vector<std::string>{"standard"});
  const auto* aggressive = find_step("SINGLE_NAME_AGGRESSIVE");
  const auto* amount = find_step("AMOUNT_SUFFIX");
  EXPECT_FALSE(step_enabled(*aggressive, r));
  r.has_changes = [] { return true; };
  EXPECT_TRUE(step_enabled(*aggressive, r));
  EXPECT_TRUE(step_enabled(*amount, r));
  r.is_math = true;
  EXPECT_FALSE(step_enabled(*amount, r));
}

// The learned-name rows are skipped while no name is learned; once one is,
// the table finds it written in small letters as well.
TEST(Driver, LearnedNameRowsRunOnceANameIsLearned) {
  countries::UseCountry de("DE");
  const std::string text = "gestern kam kowalczyk vorbei";
  {
    Recorder rec;
    EXPECT_EQ(run(text, {"standard"}, rec), text);
  }
  lexicon::LexiconContext lc;
  auto names = std::make_shared<lexicon::WordSet>(lexicon::WordSet{lexicon::canon(U"kowalczyk")});
  lc.learned_names = [names] { return std::shared_ptr<const lexicon::WordSet>(names); };
  lexicon::install_lexicon_context(lc);
  EXPECT_TRUE(lexicon::any_learned_name());
  Recorder rec;
  const std::string out = run(text, {"standard"}, rec);
  lexicon::reset_lexicon_context();
  EXPECT_EQ(out, "gestern kam __KQ_P_1__ vorbei");
  EXPECT_FALSE(lexicon::any_learned_name());
}

TEST(Driver, AmountsAreNotReplacedInACalculationRequest) {
  Recorder a, b;
  const std::string text = "Die Rechnung über 1.250,00 EUR ist fällig.";
  run(text, {"standard"}, a, false);
  run(text, {"standard"}, b, true);
  auto has_b = [](Recorder& r) {
    for (auto& [v, c, p] : r.calls)
      if (c == "B") return true;
    return false;
  };
  EXPECT_TRUE(has_b(a));
  EXPECT_FALSE(has_b(b));
}

TEST(Driver, PostCodeWithCity) {
  countries::UseCountry de("DE");
  struct Case {
    std::string text;
    bool replaced;
  } cases[] = {
      {"Wohnhaft in 12345 Berlin seit Jahren.", true},
      {"Es kamen 12345 Personen zum Fest.", false},
      {"Der Betrag von 12345 Euro ist offen.", false},
      {"Der Betrag von 12345 EURO ist offen.", false},
  };
  for (const auto& c : cases) {
    Recorder rec;
    const std::string out = run(c.text, {"standard"}, rec);
    bool got = false;
    for (auto& [v, cat, p] : rec.calls) got |= cat == "ORT";
    EXPECT_EQ(got, c.replaced) << c.text << " -> " << out;
    if (c.replaced) {
      ASSERT_EQ(rec.places.size(), 1u);
      EXPECT_EQ(core::to_utf8(rec.places[0]), "12345 Berlin");
    }
  }
}

// The short form of a known company is replaced wherever the context's
// alias answer may say yes; only a context that promises no alias at all
// lets the driver skip the short-form step, and the other steps of the
// text (the account number here) run as before.
TEST(Driver, CompanyShortFormsWhileAnAliasMayAnswer) {
  countries::UseCountry de("DE");
  const std::string text = "Lieferung von Brenner heute, Konto DE89 3704 0044 0532 0130 00.";
  struct Case {
    bool alias_known;   // org_alias answers for "Brenner"
    bool promise_none;  // may_alias_org says no alias can answer
    bool short_form_replaced;
  } cases[] = {
      {true, false, true},
      {false, false, false},
      {false, true, false},
  };
  for (const auto& c : cases) {
    Recorder rec;
    PipelineContext ctx = rec.ctx();
    if (c.alias_known)
      ctx.org_alias = [](std::u32string_view w) -> std::optional<OrgAlias> {
        if (w == U"Brenner") return OrgAlias{U"Falkner", false};
        return std::nullopt;
      };
    if (c.promise_none) ctx.may_alias_org = [] { return false; };
    const std::string out = run(text, {"standard"}, rec, false, &ctx);
    bool short_form = false, iban = false;
    for (auto& [v, cat, p] : rec.calls) {
      short_form |= cat == "FIRMA" && v == U"Brenner";
      iban |= cat == "IBAN";
    }
    EXPECT_EQ(short_form, c.short_form_replaced) << out;
    EXPECT_EQ(out.find("Brenner") == std::string::npos, c.short_form_replaced) << out;
    EXPECT_TRUE(iban) << out;
  }
}

// A name of the call written in capitals is replaced when a confirmed name
// part of three characters or more folds to it, as a whole word or as a
// part of a hyphenated one; without such a part (none given, an empty
// list, only shorter parts) the capitals stay and the driver may skip the
// step, while the other steps of the text (the account number) still run.
TEST(Driver, CapitalsEchoWhileTheCallHasNameParts) {
  countries::UseCountry de("DE");
  const std::string text = "Kopie an WALLENFELS-BRAUN, Konto DE89 3704 0044 0532 0130 00.";
  struct Case {
    bool give_parts;  // the context points at the list below
    std::vector<std::u32string> parts;
    bool replaced;
  } cases[] = {
      {true, {U"Wallenfels"}, true},
      {true, {U"Li", U"Braun"}, true},
      {true, {U"Li", U"Bo"}, false},
      {true, {}, false},
      {false, {}, false},
  };
  for (const auto& c : cases) {
    Recorder rec;
    PipelineContext ctx = rec.ctx();
    ctx.fake_mode = false;
    if (c.give_parts) ctx.name_parts = &c.parts;
    const std::string out = run(text, {"standard"}, rec, false, &ctx);
    bool person = false, iban = false;
    for (auto& [v, cat, p] : rec.calls) {
      person |= cat == "P";
      iban |= cat == "IBAN";
    }
    EXPECT_EQ(person, c.replaced) << out;
    EXPECT_EQ(out.find("WALLENFELS-BRAUN") == std::string::npos, c.replaced) << out;
    EXPECT_TRUE(iban) << out;
  }
}

TEST(Driver, PostCodeAfterCreditorLabelWithTaxAdviserProfile) {
  countries::UseCountry de("DE");
  {
    Recorder rec;
    run("Kreditor 70173 Stuttgart Lieferung offen", {"steuerberater", "standard"}, rec);
    for (auto& [v, cat, p] : rec.calls) EXPECT_NE(cat, "ORT") << core::to_utf8(v);
  }
  {
    Recorder rec;
    run("Kreditor 70173 Stuttgart.", {"steuerberater", "standard"}, rec);
    bool got = false;
    for (auto& [v, cat, p] : rec.calls) got |= cat == "ORT";
    EXPECT_TRUE(got);
  }
}

TEST(Driver, ZeroCodeWithHrProfile) {
  countries::UseCountry de("DE");
  {
    Recorder rec;
    run("Adresse: 00184 Roma", {"hr", "standard"}, rec);
    bool got = false;
    for (auto& [v, cat, p] : rec.calls) got |= cat == "ORT";
    EXPECT_TRUE(got);
  }
  {
    Recorder rec;
    run("Adresse: 00184 Thomas", {"hr", "standard"}, rec);
    for (auto& [v, cat, p] : rec.calls) EXPECT_NE(cat, "ORT");
  }
}

TEST(Driver, DiagnosisCodesStay) {
  Recorder rec;
  const std::string text = "Diagnose: J45.0 und F32.1 festgestellt.";
  EXPECT_EQ(run(text, {"health", "standard"}, rec), text);
}

TEST(Driver, EachStepSearchesTheTextAsTheEarlierStepsLeftIt) {
  Recorder rec;
  const std::string out = run("Termin am 12.03.2024 um 14:30 Uhr.", {"standard"}, rec);
  EXPECT_EQ(out, "Termin am __KQ_DAT_1__ um __KQ_UHR_2__.");
  // the date was not found again by a later step
  int dates = 0;
  for (auto& [v, c, p] : rec.calls) dates += c == "DAT";
  EXPECT_EQ(dates, 1);
}

// A text holding a code point that is no Unicode scalar value is refused
// before the first search, and so is one a handler's result brought in,
// before the search after it.
TEST(Driver, InvalidCodePointsAreRefused) {
  PipelineRun r;
  r.active_groups = expand_groups(std::vector<std::string>{"standard"});
  Recorder rec;
  auto ctx = rec.ctx();
  std::u32string bad = U"Termin am 12.03.2024 um 14:30 Uhr ";
  bad += char32_t(0xD800);
  EXPECT_THROW(run_pipeline(bad, r, ctx), core::EncodingError);
  ctx.replace_or_reuse = [](std::u32string_view, const std::string&, const ReplaceArgs&) {
    return std::u32string(1, char32_t(0x110000));
  };
  EXPECT_THROW(run_pipeline(U"Termin am 12.03.2024 um 14:30 Uhr mit Herrn Jonas Becker.", r, ctx),
               core::EncodingError);
}

TEST(Handlers, PrefixGroupKeepsTheLabel) {
  Recorder rec;
  const std::string out = run("Steuernummer: 21/815/08150", {"standard", "lawyer"}, rec);
  EXPECT_EQ(out.rfind("Steuernummer: __KQ_STNR_", 0), 0u) << out;
  ASSERT_FALSE(rec.calls.empty());
  EXPECT_EQ(std::get<2>(rec.calls[0]), 14);  // start of group 1
}

TEST(SharedChecks, ParticleSurnames) {
  auto [head, last] = _split_particle_surname(U"van der Berg");
  EXPECT_EQ(head, U"van der ");
  EXPECT_EQ(last, U"Berg");
  auto [h1, l1] = _split_particle_surname(U"Kessler");
  EXPECT_EQ(h1, U"");
  EXPECT_EQ(l1, U"Kessler");
  EXPECT_TRUE(_blocked_as_name(U"Herr"));
  EXPECT_FALSE(_blocked_as_name(U"  "));
  EXPECT_FALSE(_luhn_check(U"411111111111"));
  EXPECT_TRUE(_luhn_check(U"4111111111111111"));
}

TEST(SharedChecks, BlockedNameMemoGivesTheSameAnswers) {
  countries::UseCountry de("DE");
  const std::vector<std::u32string> tokens = {U"Müller", U"und", U"Rechnung", U"Anna", U" ", U"Kessler", U"Zahlung"};
  std::vector<bool> plain;
  for (const auto& t : tokens) plain.push_back(_blocked_as_name(t));
  {
    BlockedNameMemo memo;
    for (int round = 0; round < 2; ++round)
      for (std::size_t i = 0; i < tokens.size(); ++i) EXPECT_EQ(_blocked_as_name(tokens[i]), plain[i]) << i;
    {
      // An inner memo under another country answers for that country.
      countries::UseCountry tr("TR");
      BlockedNameMemo inner;
      EXPECT_TRUE(_blocked_as_name(U"ve"));
    }
    EXPECT_EQ(_blocked_as_name(U"und"), plain[1]);
  }
  EXPECT_NE(std::count(plain.begin(), plain.end(), true), 0);
  EXPECT_NE(std::count(plain.begin(), plain.end(), false), 0);
}

// The memo's table grows past its first size and keeps both answers of a
// word apart: after many words (a long document) every answer is still the
// one the checks give without it, and ordinary-word answers made for one
// language are not given for another.
TEST(SharedChecks, BlockedNameMemoKeepsManyWordsAndBothAnswers) {
  countries::UseCountry de("DE");
  std::vector<std::u32string> tokens = {U"Müller", U"und", U"Rechnung", U"Anna", U"Haus", U"house", U"Garten",
                                        U"Kessler", U"Zahlung", U"the", U"Straße", U"Koch"};
  for (int i = 0; i < 700; ++i) tokens.push_back(U"Wort" + core::to_u32(std::to_string(i)));
  std::vector<bool> blocked;
  std::vector<std::array<bool, 2>> ordinary;
  for (const auto& t : tokens) {
    blocked.push_back(_blocked_as_name(t));
    ordinary.push_back({lexicon::is_ordinary_word(t, "de"), lexicon::is_ordinary_word(t, "en")});
  }
  BlockedNameMemo memo;
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      // Ordinary first for some words, blocked first for others.
      if (i % 2) {
        EXPECT_EQ(_is_ordinary_word(tokens[i], "de"), ordinary[i][0]) << i;
      }
      EXPECT_EQ(_blocked_as_name(tokens[i]), blocked[i]) << i;
      EXPECT_EQ(_is_ordinary_word(tokens[i], "de"), ordinary[i][0]) << i;
    }
    for (std::size_t i = 0; i < tokens.size(); ++i) EXPECT_EQ(_is_ordinary_word(tokens[i], "en"), ordinary[i][1]) << i;
  }
  EXPECT_NE(std::count(blocked.begin(), blocked.end(), true), 0);
  EXPECT_TRUE(std::any_of(ordinary.begin(), ordinary.end(), [](const auto& o) { return o[0] != o[1]; }));
}

// One memo after another on a thread: the answers handed on hold only while
// the country, language and learned words they were made under hold.
TEST(SharedChecks, BlockedNameMemoHandsOnOnlyUnderTheSameSetting) {
  auto learned_rechnung = std::make_shared<lexicon::WordSet>(lexicon::WordSet{lexicon::canon(U"Rechnung")});
  auto learned_none = std::make_shared<lexicon::WordSet>();
  auto learn = [](const std::shared_ptr<lexicon::WordSet>& names) {
    lexicon::LexiconContext lc;
    lc.learned_names = [names] { return std::shared_ptr<const lexicon::WordSet>(names); };
    lexicon::install_lexicon_context(lc);
  };
  struct Step {
    const char* country;
    const std::shared_ptr<lexicon::WordSet>* learned;  // null: no context installed
    const char32_t* token;
    bool blocked;
  } steps[] = {
      {"DE", nullptr, U"Rechnung", true},             {"DE", &learned_rechnung, U"Rechnung", false},
      {"DE", &learned_rechnung, U"Rechnung", false},  {"DE", &learned_none, U"Rechnung", true},
      {"DE", nullptr, U"ve", false},                   {"TR", nullptr, U"ve", true},
      {"DE", nullptr, U"ve", false},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& st = steps[i];
    if (st.learned) learn(*st.learned);
    else lexicon::reset_lexicon_context();
    countries::UseCountry country(st.country);
    for (int round = 0; round < 2; ++round) {
      BlockedNameMemo memo;
      EXPECT_EQ(_blocked_as_name(st.token), st.blocked) << i;
    }
  }
  lexicon::reset_lexicon_context();
}
