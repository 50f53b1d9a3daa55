// Record operations on the store: sessions and their extras, history limits
// and cutting, documents, learning stores, corpus helpers, template
// candidates, the deletion log and API keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "kestravane/core/crypto.h"
#include "kestravane/core/utf.h"
#include "kestravane/vault/corpus_limits.h"
#include "kestravane/vault/safe_cut.h"
#include "kestravane/vault/template_candidates.h"
#include "kestravane/vault/vault.h"
#include "vault_test_util.h"

namespace kv = kestravane::vault;
using kestravane::core::Json;
using kestravane::session::Session;
using namespace kvtest;

namespace {

// Runs the vault's record operations against a real encrypted store in a temporary folder and
// checks both what the calls return and what ends up on disk. Each Records test gets its own
// vault, and disk() decrypts the vault file with the helper's separate Fernet code, so a write is
// proved without trusting the vault's own reader. Where an older store is needed, a test edits
// that plaintext, encrypts it again with the stored key and opens a second vault on it. The
// SafeCut and CorpusLimits tests call the free functions directly and need no vault.
class Records : public ::testing::Test {
 protected:
  // Member order matters: members are built top to bottom and destroyed in reverse. The clock is
  // in place before the vault opens, and the vault is gone before its folder is deleted and the
  // previous clock restored.
  ClockScope clock;
  TempDir dir;
  kv::Vault v{dir / "vault.enc", "pw", fast_options()};
  // Reads the file afresh on each call, so it shows what has been saved and not what the vault
  // holds in memory.
  Json disk() { return decrypt_with_stored_key(v.paths(), v.paths().vault, "pw"); }
};

TEST_F(Records, SaveSessionKeepsHistoryAndSummaryAndWritesFieldsInOrder) {
  // History and summary exist before the first session save, so save_session has to merge into an
  // existing record; replacing the record would lose both.
  v.append_case_history("Fall", "user", "Hallo");
  v.save_case_summary("Fall", "Kurz");
  Session s;
  s.case_id = "Fall";
  s.real_to_fake[U"Jürgen Groß"] = U"Peter Klein";
  // Both name parts of Jürgen Groß are confirmed and none of Anna Bauer's, which decides which
  // person_index entry gets written below.
  s.confirmed_name_parts = {U"Jürgen", U"Groß"};
  s.person_index[U"Jürgen Groß"] = {{U"Jürgen", U"Groß"}, {U"Peter", U"Klein"}};
  s.person_index[U"Anna Bauer"] = {{U"Anna", U"Bauer"}, {U"Eva", U"Roth"}};  // not confirmed
  v.save_session("Fall", s);

  const Json rec = disk()["Fall"];
  EXPECT_EQ(rec["history"].size(), 1u);
  EXPECT_EQ(rec["summary"]["text"], "Kurz");
  std::vector<std::string> keys;
  for (const auto& [k, val] : rec.items()) keys.push_back(k);
  // Extras first (they came first), then the 31 fields, person_index last.
  EXPECT_EQ(keys.size(), 2u + 31u);
  EXPECT_EQ(keys.back(), "person_index");
  EXPECT_TRUE(rec["person_index"].contains("Jürgen Groß"));
  EXPECT_FALSE(rec["person_index"].contains("Anna Bauer"));

  const auto loaded = v.load_session("Fall");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->real_to_fake.at(U"Jürgen Groß"), U"Peter Klein");
  EXPECT_EQ(loaded->person_index.size(), 1u);
}

TEST_F(Records, LoadSessionDefaultsAndPersonaSpaceVersion) {
  // This creates a record holding history metadata but no session fields, so the values loaded
  // next are defaults and case_id comes from the record's key.
  v.update_case_history_meta("NurMeta", std::string("Erste"), std::nullopt);
  const auto meta_only = v.load_session("NurMeta");
  ASSERT_TRUE(meta_only);
  EXPECT_EQ(meta_only->case_id, "NurMeta");
  EXPECT_EQ(meta_only->mode, "fake");
  EXPECT_EQ(meta_only->text_lang, "de");
  EXPECT_EQ(meta_only->persona_space_version, 2);
  // A reserved section name is not a case: it yields no session, just like an id that does not
  // exist.
  EXPECT_FALSE(v.load_session("__docs__"));
  EXPECT_FALSE(v.load_session("fehlt"));

  struct Case {
    const char* record;
    std::int64_t version;
  };
  // A record without a version counts as 1 if it has a persona_map or persona_counter, otherwise
  // as 2. A stored 2 wins over the presence of a persona_map, and a stored 7 loads as 2.
  const Case cases[] = {
      {R"({"persona_map": {"Anna": 3}})", 1},
      {R"({"persona_counter": 2})", 1},
      {R"({"mode": "token"})", 2},
      {R"({"persona_map": {"Anna": 3}, "persona_space_version": 2})", 2},
      {R"({"persona_space_version": 7})", 2},
  };
  for (const auto& c : cases) {
    TempDir d;
    {
      // Opening and closing a vault first creates the salt, the iteration record and the vault
      // file that the lines below read and rewrite.
      kv::Vault w(d / "vault.enc", "pw", fast_options());
    }
    // Write a store with the raw record under "Fall" as an older version would.
    kv::VaultPaths p(d / "vault.enc");
    Json store = decrypt_with_stored_key(p, p.vault, "pw");
    store["Fall"] = Json::parse(c.record);
    // The edited store is encrypted under the salt and count already on disk; with any other key
    // the vault opened next could not decrypt it with the same password.
    write_bytes(p.vault, kestravane::core::Fernet(stored_key(p, "pw")).encrypt(store.dump()));
    kv::Vault w(d / "vault.enc", "pw", fast_options());
    EXPECT_EQ(w.load_session("Fall")->persona_space_version, c.version) << c.record;
  }
}

TEST_F(Records, HistoryCutAroundProtectedValuesAndLimits) {
  std::u32string text(7000, U'x');
  const std::u32string fake = U"Peter Klein und Partner X";  // 25 code points
  ASSERT_EQ(fake.size(), 25u);
  // The 20 code points fill positions 5990 to 6009, so the 6000 limit falls in the middle of the
  // protected value.
  text.replace(5990, 20, fake.substr(0, 20));
  const std::string protected_value = kestravane::core::to_utf8(fake.substr(0, 20));
  v.append_case_history("Fall", "assistant", kestravane::core::to_utf8(text), "chat", {protected_value});
  // Same text without a protected value: the cut stays at 6000 and splits the name.
  v.append_case_history("Fall", "assistant", kestravane::core::to_utf8(text));
  const Json h = v.load_case_history("Fall");
  const std::string mark = " [im Vault gekürzt]";
  const std::u32string first = kestravane::core::to_u32(h[0]["content"].get<std::string>());
  // The cut moves forward to 6010, the end of the protected value, rather than back. Lengths are
  // compared in code points because the ü in the mark takes two bytes in UTF-8.
  EXPECT_EQ(first.size(), 6010u + kestravane::core::to_u32(mark).size());
  EXPECT_EQ(h[0]["intent"], "chat");
  EXPECT_EQ(kestravane::core::to_u32(h[1]["content"].get<std::string>()).size(),
            6000u + kestravane::core::to_u32(mark).size());
  // Trailing blanks before the mark go.
  std::u32string spaced = std::u32string(5995, U'y') + std::u32string(10, U' ') + std::u32string(100, U'z');
  // A cut at 6000 keeps 5995 letters and five blanks; the blanks are dropped, so the single space
  // before the bracket comes from the mark itself.
  v.append_case_history("Fall", "user", kestravane::core::to_utf8(spaced));
  EXPECT_EQ(v.load_case_history("Fall")[2]["content"].get<std::string>(), std::string(5995, 'y') + mark);
}

TEST(SafeCut, Table) {
  struct Case {
    std::u32string text;
    std::size_t max;
    std::vector<std::u32string> protect;
    std::size_t expected;
  };
  // With a limit of 5, "def" covers positions 3 to 5, so the cut moves to 6. That lands inside
  // "fgh" (5 to 7), which did not straddle the first cut, and moves it on to 8; one pass over the
  // values is therefore not enough. An empty value is ignored, a value starting after the cut has
  // no effect, and a limit beyond the text gives its length, 10.
  const Case cases[] = {
      {U"abcdefghij", 5, {}, 5},
      {U"abcdefghij", 50, {}, 10},
      {U"abcdefghij", 5, {U"def"}, 6},
      {U"abcdefghij", 5, {U"def", U"fgh"}, 8},  // a move exposes another value
      {U"abcdefghij", 5, {U""}, 5},
      {U"abcdefghij", 5, {U"ghij"}, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(kv::safe_cut(c.text, c.max, c.protect), c.expected);
}

TEST_F(Records, HistoryKeepsTheLast400AndPairsNeedAnAnswer) {
  // One entry more than the limit: m0 is dropped and m1 becomes the oldest.
  for (int i = 0; i < 401; ++i) v.append_case_history("Fall", "user", "m" + std::to_string(i));
  const Json h = v.load_case_history("Fall");
  EXPECT_EQ(h.size(), 400u);
  EXPECT_EQ(h[0]["content"], "m1");

  // An answer of blanks only stores nothing, not even the question, so no question is left without
  // its answer.
  v.append_case_history_pair("Paar", "Frage", "   ");
  EXPECT_EQ(v.load_case_history("Paar").size(), 0u);
  v.append_case_history_pair("Paar", "Frage", "Antwort", "draft");
  const Json p = v.load_case_history("Paar");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0]["role"], "user");
  EXPECT_EQ(p[1]["role"], "assistant");
  // Both halves of a pair carry one timestamp.
  EXPECT_EQ(p[0]["ts"], p[1]["ts"]);
}

TEST_F(Records, HistoryMetaAndCaseFlags) {
  // Setting a flag for an unknown case must not make that case appear in the list.
  v.set_case_flag("OhneRecord", "x");
  const auto cases = v.list_cases();
  EXPECT_EQ(std::find(cases.begin(), cases.end(), "OhneRecord"), cases.end());
  Json m = v.update_case_history_meta("Fall", std::string("A"), std::nullopt);
  // The first message is kept from the first call, the last response is overwritten, and the count
  // goes up by one per call.
  m = v.update_case_history_meta("Fall", std::string("B"), std::string("R"));
  EXPECT_EQ(m, Json::parse(R"({"first_message": "A", "message_count": 2, "last_response": "R"})"));
  v.set_case_flag("Fall", "profile_hint_dismissed");
  EXPECT_TRUE(v.get_case_flag("Fall", "profile_hint_dismissed"));
  EXPECT_FALSE(v.get_case_flag("Fall", "other"));
  const Json meta = v.load_case_meta("Fall");
  EXPECT_TRUE(meta["summary"].is_null());
  EXPECT_EQ(meta["history_len"], 0);
}

TEST_F(Records, RewriteHistoryFollowsReplacedSurrogates) {
  v.append_case_history("Fall", "assistant", "Herr Peter  Klein schrieb an peter klein. Kleinert bleibt.");
  EXPECT_EQ(v.rewrite_case_history("Fall", {{"x", "x"}}), 0u);
  // The result counts replacements, not messages: one message gives 2. Matching ignores case and
  // accepts a double space inside the name, but "Kleinert" stays because only whole words match.
  EXPECT_EQ(v.rewrite_case_history("Fall", {{"Peter Klein", "Max Roth"}}), 2u);
  EXPECT_EQ(v.load_case_history("Fall")[0]["content"], "Herr Max Roth schrieb an Max Roth. Kleinert bleibt.");
}

// The case's stored documents hold the same surrogates as its history: their
// chunks, the search index's copies and the party register follow a
// replaced surrogate too (a case with documents and no history as well), and
// the rewrite survives a reopen.
TEST_F(Records, RewriteFollowsReplacedSurrogatesIntoDocumentsAndIndex) {
  v.add_documents("Akte", Json::parse(R"([
    {"sha256": "s1", "index": 0, "anon_text": "Bescheid vom 14.03.2024 an Peter Klein."},
    {"sha256": "s1", "index": 1, "anon_text": "Frist: 14.04.2024."}])"));
  v.save_index("Akte", Json::parse(R"({"dim": 2, "entries": [
    {"doc_sha": "s1", "index": 0, "anon_text": "Bescheid vom 14.03.2024 an Peter Klein.", "vector": [0.5, 0.25]}]})"));
  v.save_case_parties("Akte", Json::parse(R"({"parties": {"p1": {"party_id": "p1", "display_name": "Peter Klein",
    "aliases": ["Herr Peter Klein", "P. Klein"]}}})"));
  // The six replacements are two in the first chunk, two in its index copy, and two in the party
  // record (display name and first alias). "P. Klein" stays because it does not contain the full
  // name, and 14.04.2024 is a different date.
  EXPECT_EQ(v.rewrite_case_history("Akte", {{"14.03.2024", "21.10.2024"}, {"Peter Klein", "Max Roth"}}), 6u);
  // Takes the vault as a parameter so that the live and the reopened one face the same checks. A
  // failing ASSERT leaves only the lambda, so the second check still runs.
  const auto check = [](kv::Vault& vault) {
    const Json docs = vault.load_documents("Akte");
    EXPECT_EQ(docs[0]["anon_text"], "Bescheid vom 21.10.2024 an Max Roth.");
    EXPECT_EQ(docs[1]["anon_text"], "Frist: 14.04.2024.");
    const auto index = vault.load_index("Akte");
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ((*index)["entries"][0]["anon_text"], "Bescheid vom 21.10.2024 an Max Roth.");
    const Json party = vault.load_case_parties("Akte")["parties"]["p1"];
    EXPECT_EQ(party["display_name"], "Max Roth");
    EXPECT_EQ(party["aliases"], Json::parse(R"(["Herr Max Roth", "P. Klein"])"));
  };
  check(v);
  kv::Vault reopened{dir / "vault.enc", "pw", fast_options()};
  check(reopened);
}

TEST_F(Records, DocumentsAreDedupedAndRemovable) {
  const Json chunks = Json::parse(R"([
    {"sha256": "s1", "index": 0, "source_path": "/a.pdf"},
    {"sha256": "s1", "index": 0, "source_path": "/a.pdf"},
    {"sha256": "s1", "index": 1, "source_path": "/a.pdf"},
    {"sha256": "s2", "index": 0, "source_path": "/b.pdf"}])");
  // The return value is the number of chunks skipped as duplicates, judged by sha256 and index:
  // one repeat within the first batch, then all four on the second call. remove_document, by
  // contrast, returns how many chunks it removed.
  EXPECT_EQ(v.add_documents("Fall", chunks), 1u);
  EXPECT_EQ(v.add_documents("Fall", chunks), 4u);
  EXPECT_EQ(v.load_documents("Fall").size(), 3u);
  EXPECT_EQ(v.remove_document("Fall", "/a.pdf"), 2u);
  EXPECT_EQ(v.load_documents("Fall").size(), 1u);
  v.save_index("Fall", Json::object({{"dim", 8}}));
  v.save_party_hashes("Fall", Json::object({{"h", "klaeger"}}));
  v.save_party_hashes("Other", Json::object({{"h2", "beklagter"}}));
  // Loading for a case returns the hashes of the other cases and leaves out its own, so a case is
  // not compared with itself.
  EXPECT_EQ(v.load_party_hashes("Fall"), Json::parse(R"({"Other": {"h2": "beklagter"}})"));
  EXPECT_TRUE(v.delete_documents("Fall"));
  EXPECT_FALSE(v.delete_documents("Fall"));
  EXPECT_TRUE(v.load_index("Fall").has_value());  // not touched by delete_documents
  EXPECT_TRUE(v.delete_index("Fall"));
  EXPECT_FALSE(v.load_index("Fall").has_value());
}

TEST_F(Records, SaltsAreCreatedOnceAndKeyedReferencesUseThem) {
  const std::string a = v.conflict_salt();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(v.conflict_salt(), a);
  // The salt is 32 raw bytes in memory and hex text in the store, since raw bytes are not valid
  // JSON text.
  EXPECT_EQ(disk()["__conflict_salt__"], kestravane::core::hex_encode(a));
  EXPECT_EQ(v.corpus_case_ref(""), "");
  EXPECT_EQ(v.corpus_value_ref(""), "");
  // Values are normalised before hashing: outer blanks go, case is ignored and ü equals ue, so
  // both spellings give one reference.
  EXPECT_EQ(v.corpus_value_ref("  Müller "), v.corpus_value_ref("MUELLER"));
  EXPECT_EQ(v.corpus_case_ref("Fall"), kestravane::core::hmac_sha256_hex(v.corpus_salt(), "Fall"));
}

TEST_F(Records, RepeatLearningCountsDistinctCases) {
  using R = std::pair<std::size_t, bool>;
  // The pair holds the number of distinct cases and whether the value was already suggested.
  // Repeating case A leaves the count at 1, case B raises it to 2, and spelling variants share one
  // entry.
  EXPECT_EQ(v.record_learning_repeat("P", "Müller ", "A"), (R{1, false}));
  EXPECT_EQ(v.record_learning_repeat("P", "müller", "A"), (R{1, false}));
  EXPECT_EQ(v.record_learning_repeat("P", "müller", "B"), (R{2, false}));
  v.mark_learning_repeat_suggested("P", "MÜLLER");
  EXPECT_EQ(v.record_learning_repeat("P", "müller", "B"), (R{2, true}));
  v.save_case_learning("A", Json::array({1, 2}));
  v.save_case_learning("B", Json::array({3}));
  v.save_case_learning("B", Json::array());
  EXPECT_EQ(v.load_case_learning("B"), Json::array());
  EXPECT_EQ(v.clear_learning_stores(), (std::pair<std::size_t, std::size_t>{2, 1}));
  // A second clear finds nothing left and reports zeros.
  EXPECT_EQ(v.clear_learning_stores(), (std::pair<std::size_t, std::size_t>{0, 0}));
}

TEST_F(Records, ApiKeysAndLegacyKey) {
  // Only a legacy key, as an older version stored it.
  kv::VaultPaths p = v.paths();
  Json store = disk();
  store["__api_key__"] = "sk-legacy";
  write_bytes(p.vault, kestravane::core::Fernet(stored_key(p, "pw")).encrypt(store.dump()));
  kv::Vault w(p.vault, "pw", fast_options());
  // The single old key is reported under the first provider in the list, which is also the one
  // get_api_key() uses without an argument.
  EXPECT_EQ(w.list_api_keys(),
            Json::parse(R"({"claude": true, "openai": false, "gemini": false, "mistral": false})"));
  EXPECT_EQ(w.get_api_key(), "sk-legacy");
  EXPECT_TRUE(w.delete_api_key("claude"));
  EXPECT_FALSE(w.get_api_key());
  // The first delete also removed the old-style entry; otherwise the key would reappear here
  // through the fallback.
  EXPECT_FALSE(w.delete_api_key("claude"));
  w.store_api_key("sk-o", "openai");
  EXPECT_EQ(w.get_api_key("openai"), "sk-o");
  EXPECT_TRUE(w.list_api_keys()["openai"].get<bool>());
}

TEST_F(Records, DeletionLogProofHash) {
  // The proof hash covers the items sorted and joined by line feeds, so {"b", "a"} gives the hash
  // of "a\nb" and the caller's order does not matter.
  EXPECT_EQ(v.log_deletion("Fall", Json::object({{"P", 2}}), {"b", "a"}), kestravane::core::sha256_hex("a\nb"));
  // Without items there is no proof hash, yet the deletion is still logged, with null in its
  // place.
  EXPECT_FALSE(v.log_deletion("Leer", Json::object()).has_value());
  const Json log = v.get_deletion_log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0]["proof_hash"], kestravane::core::sha256_hex("a\nb"));
  EXPECT_TRUE(log[1]["proof_hash"].is_null());
  EXPECT_EQ(log[0]["case_id"], "Fall");
}

TEST_F(Records, TemplateCandidatesExpireAfterSevenDays) {
  const double now = kestravane::core::clock().time();
  // Seven days are 604800 seconds. An age of exactly that is kept, one second more expires, and an
  // entry whose time is not a number is dropped as well.
  Json list = Json::array({Json{{"case_id", "A"}, {"created_at", now - 604800}},
                           Json{{"case_id", "B"}, {"created_at", now - 604801}},
                           Json{{"case_id", "C"}, {"created_at", "gestern"}}});
  v.save_template_candidates("lawyer", list);
  const Json kept = v.load_template_candidates("lawyer");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]["case_id"], "A");
  // The expired entries are gone from the file too, not merely filtered out of the result.
  EXPECT_EQ(disk()["__template_candidates__"]["lawyer"].size(), 1u);
  EXPECT_EQ(kv::drop_expired_candidates(list, now + 1).size(), 0u);
}

TEST_F(Records, CorpusPurgeNeverCreatesTheSalt) {
  v.save_anon_corpus(Json::object({{"texts", Json::array({Json{{"id", "t"}, {"case_ref", "x"}}})}}));
  // Without a salt no stored reference can belong to this case, so the purge returns 0 and must
  // not create a salt just to look.
  EXPECT_EQ(v.purge_anon_corpus_for_case("Fall"), 0u);
  EXPECT_FALSE(disk().contains("__anon_corpus_salt__"));
}

TEST_F(Records, CorpusScrubAndRemoveAndClear) {
  v.append_anon_corpus_text(
      Json{{"id", "t1"}, {"anonymized_prompt", "Herr Kowalski's Akte, kowalski und Kowalskis"},
           {"anonymized_response", "Kowalskiweg bleibt"}});
  v.append_anon_corpus_signal(Json{{"id", "s1"}});
  // The value is trimmed before the search, and the ids of the changed texts come back. The
  // endings "'s" and "s" are replaced along with the name, while the compound "Kowalskiweg" stays,
  // which gives three hits.
  EXPECT_EQ(v.scrub_anon_corpus_value(" Kowalski ", "sig-1"), std::vector<std::string>{"t1"});
  const Json t = v.load_anon_corpus()["texts"][0];
  EXPECT_EQ(t["anonymized_prompt"], "Herr [[KQ_MISS]] Akte, [[KQ_MISS]] und [[KQ_MISS]]");
  EXPECT_EQ(t["anonymized_response"], "Kowalskiweg bleibt");
  EXPECT_EQ(t["redactions"][0]["n"], 3);
  EXPECT_EQ(t["redactions"][0]["signal_id"], "sig-1");
  // Removal works by id across the corpus, here on a signal. That is why the clear below reports
  // one text and no signals.
  EXPECT_TRUE(v.remove_anon_corpus_entry("s1"));
  EXPECT_FALSE(v.remove_anon_corpus_entry("s1"));
  EXPECT_EQ(v.clear_anon_corpus(), (std::pair<std::size_t, std::size_t>{1, 0}));
  EXPECT_EQ(v.load_anon_corpus(), kv::empty_corpus());
}

TEST(CorpusLimits, TrimKeepsTheNewestEntriesAndTheByteLimit) {
  Json c = kv::empty_corpus();
  // Five entries too many in each list: ids 0 to 4 go from the front, so the first one left is 5.
  for (int i = 0; i < 1005; ++i) c["signals"].push_back(Json{{"id", i}});
  for (int i = 0; i < 305; ++i) c["texts"].push_back(Json{{"id", i}});
  Json t = kv::trim_namespace(c);
  EXPECT_EQ(t["signals"].size(), 1000u);
  EXPECT_EQ(t["signals"][0]["id"], 5);
  EXPECT_EQ(t["texts"].size(), 300u);
  EXPECT_EQ(t["texts"][0]["id"], 5);

  Json big = kv::empty_corpus();
  // Five texts of a million characters each are well under the count limit, so only the byte limit
  // applies: the oldest two go and ids 2 to 4 remain.
  for (int i = 0; i < 5; ++i) big["texts"].push_back(Json{{"id", i}, {"p", std::string(1'000'000, 'a')}});
  Json tb = kv::trim_namespace(big);
  EXPECT_LE(kestravane::core::json_dumps_compact(tb, false).size(), kv::MAX_NAMESPACE_BYTES);
  ASSERT_EQ(tb["texts"].size(), 3u);
  EXPECT_EQ(tb["texts"][0]["id"], 2);
  EXPECT_EQ(kv::trim_namespace(Json()), kv::empty_corpus());
}

TEST(CorpusLimits, ScrubValueTable) {
  struct Case {
    const char* text;
    const char* value;
    const char* expected;
    std::size_t n;
  };
  // The two-letter value is left alone. Case is ignored for Ö as well, a typographic ’s goes with
  // the name, and the longer word "Zöllnerin" does not match. The + in "b+c" is taken literally,
  // not as a pattern sign.
  const Case cases[] = {
      {"Ab und ab", "ab", "Ab und ab", 0},  // too short
      {"Zöllner, zÖLLNER’s Hof", "Zöllner", "[[KQ_MISS]], [[KQ_MISS]] Hof", 2},
      {"Zöllnerin", "Zöllner", "Zöllnerin", 0},
      {"a.b+c (x)", "b+c", "a.[[KQ_MISS]] (x)", 1},
  };
  for (const auto& c : cases) {
    const auto [out, n] = kv::scrub_value(c.text, c.value);
    EXPECT_EQ(out, c.expected) << c.text;
    EXPECT_EQ(n, c.n) << c.text;
  }
}

TEST_F(Records, ResultsAreCopies) {
  v.save_clients(Json::object({{"c1", Json{{"display_name", "A"}}}}));
  Json clients = v.load_clients();
  // Changing the returned JSON must not reach the vault's own data; a shared reference would make
  // the next load return two clients.
  clients["c2"] = Json::object();
  EXPECT_EQ(v.load_clients().size(), 1u);
}

}  // namespace
