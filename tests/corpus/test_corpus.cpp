// The opt-in corpus: text and signal entries, the shape features of a value,
// the plain-text preview, and collection into the vault (off by default,
// scrubbing a value that is personal data out of the stored texts).
#include <gtest/gtest.h>

#include <filesystem>

#include "kestravane/core/random.h"
#include "kestravane/core/utf.h"
#include "kestravane/corpus/corpus_collector.h"
#include "kestravane/corpus/corpus_entries.h"
#include "kestravane/corpus/corpus_preview.h"
#include "kestravane/corpus/value_features.h"
#include "kestravane/vault/vault.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;

TEST(CorpusEntries, TextEntryKeepsOnlyPseudonymisedMaterial) {
  corpus::TextEntryInput in;
  in.anonymized_prompt = U"Frage an Thomas Schmidt";
  // A thousand characters over the limit of 6000, so the cut and the truncated mark can both be
  // seen.
  in.anonymized_response = std::u32string(7000, U'a');
  // real and position must not reach the stored entry, so the first change keeps only its
  // category. Keys that a change lacks stay absent and are not filled with null.
  in.changes = {Json{{"real", "Anna Berg"}, {"position", 9}, {"category", "P"}},
                Json{{"real", "x"}, {"fake", "y"}, {"source", "regex"}, {"flagged", true}, {"flag_id", "DPO_FLAG_001"}}};
  // Only the first is an open candidate: the second is resolved and the third does not name
  // candidate as its source. That makes the count of 1 below.
  in.dpo_flags = {Json{{"source", "candidate"}, {"resolved", false}}, Json{{"source", "candidate"}, {"resolved", true}},
                  Json{{"resolved", false}}};
  in.profile = "lawyer";
  const Json e = corpus::build_text_entry(in);
  // Three characters of prefix and twelve more.
  EXPECT_EQ(e["id"].get<std::string>().size(), 15u);
  EXPECT_EQ(e["id"].get<std::string>().substr(0, 3), "ct_");
  EXPECT_EQ(e["kind"], "chat_turn");
  // This size is in UTF-8 bytes; it equals the number of characters only because the response is
  // all ASCII.
  EXPECT_EQ(e["anonymized_response"].get<std::string>().size(), 6000u);
  EXPECT_EQ(e["truncated"], true);
  EXPECT_EQ(e["changes"], Json::array({Json{{"category", "P"}},
                                       Json{{"fake", "y"}, {"source", "regex"}, {"flagged", true},
                                            {"flag_id", "DPO_FLAG_001"}}}));
  EXPECT_EQ(e["open_candidate_flags"], 1);
  EXPECT_EQ(e["regurgitation_count"], 0);
  // True here although nothing was regurgitated, as a candidate flag is still open; the empty
  // input below gives false.
  EXPECT_EQ(e["residual_suspect"], true);
  EXPECT_EQ(e["redactions"], Json::array());
  EXPECT_EQ(corpus::build_text_entry({})["residual_suspect"], false);
  EXPECT_EQ(corpus::build_text_entry({})["truncated"], false);
}

TEST(CorpusEntries, SignalEntryDescribesTheValueWithoutIt) {
  corpus::SignalInput in;
  in.source = "dpo_flag";
  in.event = "confirmed_pii";
  in.value = U"Anna Berg";
  in.value_ref = "abc";
  // The flag names no source, and the entry then says low_confidence.
  in.flag = corpus::signal_flag_of(Json{{"category_guess", "P"}, {"confidence", 0.5}, {"replaced", false}});
  const Json e = corpus::build_signal_entry(in);
  EXPECT_EQ(e["id"].get<std::string>().substr(0, 3), "cs_");
  EXPECT_EQ(e["flag"], (Json{{"category_guess", "P"}, {"confidence", 0.5}, {"flag_source", "low_confidence"},
                             {"replaced", false}}));
  EXPECT_EQ(e["value_features"]["shape"], "Xx Xx");
  EXPECT_EQ(e["scrubbed_text_ids"], Json::array());
  // Searching the serialised entry covers nested fields too, so the name can't hide in the flag or
  // in value_features.
  EXPECT_EQ(core::json_dumps(e).find("Anna"), std::string::npos);
  in.flag.reset();
  EXPECT_TRUE(corpus::build_signal_entry(in)["flag"].is_null());
}

TEST(CorpusEntries, TokenShapes) {
  struct Case {
    std::u32string token;
    // A shape tells the kind of token, not its length or letters: 4711 is a single 9. Hyphen and
    // dot are noted once at the end, so Hans-Peter gives Xx- and e.V. gives xx. with one dot.
    // Quotes and commas around a token drop out; (...) has nothing left and gives ?, while the
    // ampersand stands for itself.
    const char* shape;
  };
  const Case cases[] = {{U"Dr.", "Xx."},      {U"Hans-Peter", "Xx-"}, {U"MÜLLER", "XX"},   {U"12a", "X9"},
                        {U"&", "&"},          {U"4711", "9"},         {U"\"Schmidt\",", "Xx"}, {U"(...)", "?"},
                        {U"von", "xx"},       {U"„Ärger“", "Xx"},     {U"e.V.", "xx."}};
  for (const auto& c : cases) EXPECT_EQ(corpus::token_shape(c.token), c.shape) << core::to_utf8(c.token);
}

TEST(CorpusEntries, ValueFeatures) {
  const Json f = corpus::value_features(U"Dr. Hans-Peter MÜLLER 12a &");
  EXPECT_EQ(f["shape"], "Xx. Xx- XX X9 &");
  EXPECT_EQ(f["token_count"], 5);
  // Counted in code points with the blanks: 3 + 10 + 6 + 3 + 1 and four blanks. The Ü counts once,
  // though it has two bytes in UTF-8.
  EXPECT_EQ(f["char_len"], 27);
  EXPECT_EQ(f["has_digit"], true);
  EXPECT_EQ(f["has_ampersand"], true);
  EXPECT_EQ(f["has_hyphen"], true);
  EXPECT_EQ(f["has_dot"], true);
  EXPECT_EQ(f["has_diacritic"], true);
  EXPECT_EQ(f["non_latin"], false);
  EXPECT_EQ(f["starts_with_honorific"], true);
  // The honorific is passed over, so the name that is looked up comes from Hans-Peter and not from
  // Dr.
  EXPECT_EQ(f["first_core_is_known_first_name"], true);

  const Json v = corpus::value_features(U"Anna von Иванов");
  EXPECT_EQ(v["has_particle"], true);
  // One Cyrillic token is enough, even beside two Latin ones.
  EXPECT_EQ(v["non_latin"], true);
  EXPECT_EQ(v["starts_with_honorific"], false);

  const Json empty = corpus::value_features(U"");
  EXPECT_EQ(empty["token_count"], 0);
  EXPECT_EQ(empty["shape"], "");
  // Goes through the features by type and not by name, so a boolean added later must be false for
  // the empty value as well.
  for (const auto& [key, value] : empty.items())
    if (value.is_boolean()) {
      EXPECT_FALSE(value.get<bool>()) << key;
    }
}

TEST(CorpusPreview, RendersNewestFirst) {
  // Missing lists count as empty ones, and 50 is the limit when none is given.
  EXPECT_EQ(corpus::render_preview_text(Json::object()),
            "Pseudonymisierter Korpus — 0 Texte, 0 Signale (Vorschau: letzte 50)\n\nNoch nichts gesammelt.");
  // The older text stands first, as in storage order. With a limit of 1 the preview must therefore
  // take t2 from the end, while the heading still counts both texts.
  const Json c = {
      {"texts",
       Json::array({Json{{"ts", "t1"}, {"anonymized_prompt", "alt"}},
                    Json{{"ts", "t2"}, {"profile", "lawyer"}, {"provider", "claude"}, {"intent", "draft"},
                         {"mode", "fake"}, {"lang", "de"}, {"country", "DE"}, {"anonymized_prompt", "Frage"},
                         {"anonymized_response", "Antwort"},
                         {"changes", Json::array({Json{{"category", "P"}, {"fake", "Thomas Schmidt"},
                                                       {"source", "regex"}, {"confidence", 0.5}},
                                                  Json::object()})}}})},
      {"signals", Json::array({Json{{"ts", "s1"}, {"source", "names_learn"}, {"event", "name"},
                                    {"value_features", {{"shape", "Xx"}}}}})}};
  // The second change is an empty object: category, fake and source each show as ?, and the
  // missing confidence as nothing.
  EXPECT_EQ(corpus::render_preview_text(c, 1),
            "Pseudonymisierter Korpus — 2 Texte, 1 Signale (Vorschau: letzte 1)\n\n"
            "## t2 · lawyer/claude · draft\nmode=fake lang=de country=DE\nPrompt: Frage\nAntwort: Antwort\n"
            "  - P -> Thomas Schmidt [regex, 0.5]\n  - ? -> ? [?, ]\n\n"
            "## Korrektur-Signale\n- s1 names_learn/name shape=\"Xx\"");
}

class CorpusCollection : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random part keeps tests that run at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("kv-corpus-" + core::SecureRandom().token_hex(6));
    fs::create_directories(dir_);
    vault::VaultOptions o;
    o.iterations = 1000;
    o.legacy_iterations = 100;
    o.publish = false;
    vault_ = vault::Vault::open(dir_ / "vault.enc", "pw", o);
  }
  void TearDown() override {
    // The vault is let go before its directory is removed, so whatever it does to its file on
    // closing happens while the directory still exists.
    vault_.reset();
    fs::remove_all(dir_);
  }
  // The switch is passed on to collect_turn and not tested here, so it is the collector that has
  // to obey it. The fixed case id lets a test compare the stored reference.
  void add_turn(const std::u32string& prompt, bool enabled = true) {
    corpus::TurnRecord t;
    t.anonymized_prompt = prompt;
    t.anonymized_response = U"Antwort";
    t.case_id = "Akte 1";
    corpus::collect_turn(*vault_, enabled, t);
  }
  fs::path dir_;
  std::shared_ptr<vault::Vault> vault_;
};

TEST_F(CorpusCollection, NothingIsCollectedWhileTheSettingIsOff) {
  add_turn(U"Frage", false);
  // Both collectors get usable input, so the empty lists below can come only from the setting.
  corpus::collect_signal(vault_.get(), false, {"names_learn", "name", U"Anna", "", "", {}, true});
  const Json c = vault_->load_anon_corpus();
  EXPECT_EQ(c["texts"].size(), 0u);
  EXPECT_EQ(c["signals"].size(), 0u);
}

TEST_F(CorpusCollection, APersonalValueIsScrubbedFromStoredTexts) {
  add_turn(U"Frage zu Frau Müllers Brief an müller");
  add_turn(U"Frage ohne Namen");
  // The texts must be stored before this call, since a signal scrubs what is already there. The
  // true at the end lets Müller be removed; the next signal passes false, and its word Brief
  // stays.
  corpus::collect_signal(vault_.get(), true, {"learning_accept", "name_voll", U"Müller", "Akte 1", "global", {}, true});
  corpus::collect_signal(vault_.get(), true, {"learning_accept", "kein_pii", U"Brief", "", "case", {}, false});
  const Json c = vault_->load_anon_corpus();
  ASSERT_EQ(c["texts"].size(), 2u);
  // Letter case is ignored and the genitive goes with its s, so Müllers and müller are both
  // replaced, which gives the n of 2 checked next.
  EXPECT_EQ(c["texts"][0]["anonymized_prompt"], "Frage zu Frau [[KQ_MISS]] Brief an [[KQ_MISS]]");
  EXPECT_EQ(c["texts"][0]["redactions"][0]["n"], 2);
  EXPECT_EQ(c["texts"][0]["case_ref"], vault_->corpus_case_ref("Akte 1"));
  ASSERT_EQ(c["signals"].size(), 2u);
  // Only texts that held the value are listed, so the second text's id is missing here.
  EXPECT_EQ(c["signals"][0]["scrubbed_text_ids"], Json::array({c["texts"][0]["id"]}));
  // The reference depends on the value alone: the signal got it as UTF-32 and the vault gets it
  // here as UTF-8, with the same result.
  EXPECT_EQ(c["signals"][0]["value_ref"], vault_->corpus_value_ref("Müller"));
  EXPECT_EQ(c["signals"][1]["scrubbed_text_ids"], Json::array());
  EXPECT_EQ(c["texts"][1]["anonymized_prompt"], "Frage ohne Namen");
}

}  // namespace
}  // namespace kestravane::testing
