// A vault written by the version before the per-case files (every case's
// document chunks, semantic index, document index and parties inside
// vault.enc) through the real backend over HTTP with a logging fake
// provider: the first unlock moves the case data out, once, keeping the
// earlier file as the newest backup; afterwards the vault answers over its
// documents exactly as the same documents ingested into a vault of the
// current layout do: the same passages retrieved into the same prompts, the
// same restored answers and citations, the same documents, restored
// originals, parties and case summary. After a restart the same again, and
// the second unlock moves nothing.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/core/random.h"
#include "kestravane/vault/vault.h"
#include "tests/app/backend_process.h"
#include "tests/app/fake_ai_server.h"
#include "tests/vault/vault_test_util.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;
namespace kv = kestravane::vault;
using core::Json;

const std::string PW = "richtig-und-lang";
const std::string CASE_A = "Akte Nachbarschaft";
const std::string CASE_B = "Akte Erbschaft";
// Real names of the documents; none of them may reach the provider.
const char* const REAL_NAMES[] = {"Jonas Wagner", "Lea Becker", "Martin Schulz", "Anna Schmidt", "Erika Hoffmann",
                                  "Paul Hoffmann"};

// A document of a few facts among many ordinary paragraphs, so that a case
// has more chunks than a question retrieves and the facts decide which.
std::string document(const std::vector<std::string>& facts, int filler, int seed) {
  static const char* const things[] = {"die Regenrinne", "der Komposthaufen", "das Gartenhaus", "die Thujahecke",
                                       "der Kirschbaum", "die Garageneinfahrt", "der Maschendraht", "die Terrasse"};
  static const char* const states[] = {"voller Laub", "feucht und moosig", "frisch gestrichen", "schief gewachsen",
                                       "teilweise verschattet", "von Efeu bewachsen"};
  std::string text;
  int k = 0;
  for (std::size_t f = 0; f <= facts.size(); ++f) {
    for (int i = 0; i < filler; ++i, ++k) {
      const int n = seed * 31 + k;
      text += "Anlage " + std::to_string(n) + ": Auf dem Lichtbild Nummer " + std::to_string(100 + n) + " ist " +
              things[n % 8] + " zu sehen, " + states[n % 6] + "; " + things[(n + 3) % 8] +
              " liegt daneben. Die Aufnahme stammt aus dem Herbst, das Wetter war " +
              (n % 2 ? "trocken" : "regnerisch") + " und die Sicht " + (n % 3 ? "klar" : "dunstig") + ".\n\n";
    }
    if (f < facts.size()) text += facts[f] + "\n\n";
  }
  return text;
}

// A question over a case's documents; case A holds more chunks than a
// question retrieves (5), so the index decides which reach the prompt.
// Which ones depends on the vault's surrogates (the index holds pseudonymised
// text), so only the comparison with the new vault pins them down; the
// restored answer (the fake repeats the prompt) holds the question's real
// name in any vault.
struct Question {
  std::string case_id;
  std::string text;
  int chunks_used;
  std::string restored;  // a real value the restored answer holds
};
const std::vector<Question> QUESTIONS = {
    {CASE_A, "Wann hat Frau Lea Becker den Zaun errichtet?", 5, "Frau Lea Becker"},
    {CASE_A, "Was hat der Sachverständige Dr. Martin Schulz zur Hecke festgestellt?", 5, "Dr. Martin Schulz"},
    {CASE_B, "Wer erbt das Haus von Frau Erika Hoffmann?", 1, "Frau Erika Hoffmann"},
};

// Everything asked in one backend's life: each call with its reply, and
// each request the provider received.
struct Round {
  std::vector<std::pair<std::string, Json>> calls;  // label, reply
  std::vector<AiRequest> requests;
};

class EarlierVault : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kv-itest-earlier-vault-" + core::SecureRandom().token_hex(6));
    fs::create_directories(dir_);
    fake_ = std::make_unique<FakeAiServer>("openai");
    // The answer repeats the prompt: its surrogates come back restored.
    fake_->respond([](const AiRequest& r) { return "Antwort auf: " + r.last_user(); });
  }
  void TearDown() override {
    backend_.reset();
    fake_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void start(const fs::path& data) {
    backend_ = std::make_unique<BackendProcess>();
    backend_->start(data, {},
                    {"KESTRAVANE_TEST_PROVIDER_URLS=openai=" + fake_->base_url(), "LANG=de_DE.UTF-8", "LC_ALL="});
    const Json u = call("unlock_vault", {{"password", PW}});
    ASSERT_EQ(u["ok"], true) << u.dump();
  }
  void stop() {
    backend_->signal(SIGTERM);
    EXPECT_EQ(backend_->wait_exit(), 0);
    backend_.reset();
  }
  Json call(const std::string& method, const Json& args = Json::object()) {
    return backend_->call(method, dump_utf8(args));
  }
  Json data_of(const std::string& method, const Json& args) {
    Json r = call(method, args);  // not const: a refusal has no "data"
    EXPECT_EQ(r["ok"], true) << method << ": " << dump_utf8(r).substr(0, 600);
    return r["data"];
  }

  // The two cases with their documents, read from files as a user adds them.
  void ingest_documents() {
    ASSERT_EQ(call("test_store_api_key", {{"provider", "openai"}, {"key", "sk-test"}})["ok"], true);
    const std::map<std::string, std::map<std::string, std::string>> cases = {
        {CASE_A,
         {{"klage.txt",
           document({"Klage des Herrn Jonas Wagner, Hauptstraße 5, 50674 Köln, gegen Frau Lea Becker, Gartenweg 12, "
                     "50674 Köln, wegen eines Zauns an der gemeinsamen Grundstücksgrenze.",
                     "Die Beklagte Frau Lea Becker errichtete am 14.05.2023 einen zwei Meter hohen Zaun aus "
                     "Lärchenholz unmittelbar auf der Grenze, ohne den Kläger zu fragen.",
                     "Der Kläger verlangt die Beseitigung des Zauns und Schadensersatz von 4.800 Euro für den "
                     "eingegangenen Rosenstrauch."},
                    12, 1)},
          {"protokoll.txt",
           document({"Protokoll der Ortsbesichtigung vom 02.02.2024 mit Herrn Jonas Wagner und dem Sachverständigen "
                     "Dr. Martin Schulz.",
                     "Der Sachverständige Dr. Martin Schulz stellte fest, dass die Hecke von Frau Lea Becker 3,5 Meter "
                     "hoch ist und die Fenster des Wohnzimmers verschattet."},
                    14, 2)},
          {"vergleich.txt",
           document({"Sehr geehrter Herr Wagner, Frau Becker bietet zur Erledigung des Streits einen Vergleich über "
                     "2.000 Euro an und will den Zaun um einen halben Meter zurücksetzen.",
                     "Mit freundlichen Grüßen, Anna Schmidt, Rechtsanwältin, Telefon 0221 4711 0815"},
                    10, 3)}}},
        {CASE_B,
         {{"testament.txt",
           document({"Testament von Frau Erika Hoffmann, Lindenstraße 8, 53111 Bonn, vom 11.11.2019.",
                     "Das Haus in der Lindenstraße erbt mein Neffe Paul Hoffmann; mein Sparbuch erhält das Tierheim."},
                    4, 4)}}}};
    for (const auto& [case_id, files] : cases) {
      ASSERT_EQ(call("create_case", {{"case_id", case_id}})["ok"], true);
      const fs::path folder = dir_ / "eingang" / case_id;
      fs::create_directories(folder);
      for (const auto& [name, text] : files) kvtest::write_bytes(folder / name, text);
      const Json r = data_of("ingest_paths", {{"paths", Json::array({folder.string()})}, {"case_id", case_id}});
      ASSERT_EQ(r["errors"], Json::array()) << dump_utf8(r);
      ASSERT_EQ(r["files"], files.size());
    }
  }

  // The same questions and reads in every round.
  Round ask() {
    fake_->clear();
    Round round;
    auto record = [&](const std::string& label, const std::string& method, const Json& args) {
      round.calls.emplace_back(label, data_of(method, args));
      return round.calls.back().second;
    };
    for (const std::string& c : {CASE_A, CASE_B}) {
      const Json docs = record("list_documents " + c, "list_documents", {{"case_id", c}});
      record("case_documents " + c, "case_documents", {{"case_id", c}});
      record("case_parties " + c, "case_parties", {{"case_id", c}});
      for (const Json& d : docs) {
        const std::string source = d.value("source", std::string());
        record("document_original " + fs::path(source).filename().string(), "document_original",
               {{"case_id", c}, {"source", source}});
      }
    }
    for (const Question& q : QUESTIONS)
      record("search_case " + q.text, "search_case",
             {{"case_id", q.case_id}, {"question", q.text}, {"provider", "openai"}});

    // The same kind of question in the chat.
    const std::string chat = "Welchen Vergleich bietet Frau Becker Herrn Wagner an?";
    const Json p =
        record("anonymize_preview", "anonymize_preview", {{"text", chat}, {"profile", "lawyer"}, {"case_id", CASE_A}});
    record("send_to_ai", "send_to_ai",
           {{"text", chat},
            {"profile", "lawyer"},
            {"case_id", CASE_A},
            {"provider", "openai"},
            {"agent", "ask"},
            {"expected_hash", p["prompt_hash"]}});
    record("case_summary_refresh", "case_summary_refresh", {{"case_id", CASE_A}});
    round.requests = fake_->requests();
    return round;
  }

  // What ought to hold for any vault, so that two equal rounds are also right.
  static void expect_sound(const Round& r) {
    std::map<std::string, Json> replies(r.calls.begin(), r.calls.end());
    for (const Question& q : QUESTIONS) {
      Json& reply = replies["search_case " + q.text];
      EXPECT_EQ(reply["mode"], "retrieval") << q.text;  // the index was found and used
      EXPECT_EQ(reply["chunks_used"], q.chunks_used) << q.text;
      EXPECT_FALSE(reply["refs"].empty()) << q.text;
      EXPECT_NE(reply.value("answer", std::string()).find(q.restored), std::string::npos) << q.text;
    }
    int chunks_a = 0;
    for (const Json& d : replies["list_documents " + CASE_A]) chunks_a += d.value("chunks", 0);
    EXPECT_GT(chunks_a, 5);
    EXPECT_EQ(r.requests.size(), QUESTIONS.size() + 1);  // and the chat's
    for (const AiRequest& q : r.requests) {
      const std::string body = dump_utf8(q.body);
      for (const char* real : REAL_NAMES) EXPECT_EQ(body.find(real), std::string::npos) << real << " sent";
    }
  }

  // Empty when equal, else where two long texts first differ, with a little
  // of each around it (the texts themselves run to many kilobytes).
  static std::string difference(const std::string& got, const std::string& want) {
    if (got == want) return "";
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    const std::size_t from = at < 80 ? 0 : at - 80;
    return "differs at byte " + std::to_string(at) + "\n  got:  ..." + got.substr(from, 240) + "\n  want: ..." +
           want.substr(from, 240);
  }

  static void expect_same(const Round& got, const Round& want, const std::string& when) {
    ASSERT_EQ(got.calls.size(), want.calls.size()) << when;
    for (std::size_t i = 0; i < want.calls.size(); ++i) {
      EXPECT_EQ(got.calls[i].first, want.calls[i].first) << when;
      EXPECT_EQ(difference(dump_utf8(got.calls[i].second), dump_utf8(want.calls[i].second)), "")
          << when << ": " << want.calls[i].first;
    }
    ASSERT_EQ(got.requests.size(), want.requests.size()) << when;
    for (std::size_t i = 0; i < want.requests.size(); ++i) {
      EXPECT_EQ(difference(got.requests[i].system_prompt, want.requests[i].system_prompt), "")
          << when << ": system prompt of request " << i;
      ASSERT_EQ(got.requests[i].messages.size(), want.requests[i].messages.size()) << when << ": request " << i;
      for (std::size_t m = 0; m < want.requests[i].messages.size(); ++m) {
        EXPECT_EQ(got.requests[i].messages[m].first, want.requests[i].messages[m].first) << when;
        EXPECT_EQ(difference(got.requests[i].messages[m].second, want.requests[i].messages[m].second), "")
            << when << ": request " << i << ", message " << m;
      }
    }
  }

  fs::path dir_;
  std::unique_ptr<FakeAiServer> fake_;
  std::unique_ptr<BackendProcess> backend_;
};

// The vault's file and its case files, with their contents.
std::map<std::string, std::string> vault_files(const kv::VaultPaths& p) {
  std::map<std::string, std::string> out{{p.vault.filename().string(), kvtest::read_bytes(p.vault)}};
  for (const std::string& name : kvtest::case_folder_names(p)) out[name] = kvtest::read_bytes(p.case_dir / name);
  return out;
}

// The names of the files that differ between two such maps.
std::vector<std::string> changed_files(const std::map<std::string, std::string>& a,
                                       const std::map<std::string, std::string>& b) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : a)
    if (auto it = b.find(name); it == b.end() || it->second != bytes) out.push_back(name);
  for (const auto& [name, _] : b)
    if (!a.count(name)) out.push_back(name);
  return out;
}

TEST_F(EarlierVault, MovesItsCaseDataOutOnceAndAnswersOverItsDocumentsAsANewVaultDoes) {
  const fs::path current = dir_ / "aktuell";
  const fs::path earlier = dir_ / "frueher";
  const kv::VaultPaths cp(current / "vault.enc");
  const kv::VaultPaths ep(earlier / "vault.enc");

  // The documents in a vault of the current layout.
  ASSERT_NO_FATAL_FAILURE(start(current));
  ASSERT_NO_FATAL_FAILURE(ingest_documents());
  stop();
  ASSERT_FALSE(kvtest::case_folder_names(cp).empty());

  // The same vault as the earlier version kept it: the data directory with
  // the case sections inside vault.enc and no case files or backups.
  fs::copy(current, earlier, fs::copy_options::recursive);
  fs::remove_all(ep.case_dir);
  fs::remove_all(earlier / "runtime");
  for (int gen = 1; gen <= kv::_BACKUP_GENERATIONS; ++gen) fs::remove(ep.backup(gen));
  const Json earlier_store = kvtest::earlier_layout_of(cp, PW);
  for (const char* section : {"__docs__", "__index__", "__casedocs__", "__parties__"})
    ASSERT_TRUE(earlier_store.contains(section) && earlier_store[section].contains(CASE_A)) << section;
  ASSERT_TRUE(earlier_store["__docs__"].contains(CASE_B));
  kvtest::write_earlier_vault(ep, PW, earlier_store, kv::PBKDF2_ITERATIONS);
  const std::string earlier_file = kvtest::read_bytes(ep.vault);

  // The answers of the current layout, in two lives of the backend.
  std::vector<Round> want;
  for (int life = 0; life < 2; ++life) {
    ASSERT_NO_FATAL_FAILURE(start(current));
    want.push_back(ask());
    stop();
    expect_sound(want.back());
  }

  // The earlier vault: the first unlock moves the case data out.
  ASSERT_NO_FATAL_FAILURE(start(earlier));
  const Json moved = kvtest::decrypt_with_stored_key(ep, ep.vault, PW);
  for (const char* section : kv::CASE_FILE_SECTIONS) EXPECT_FALSE(moved.contains(section)) << section;
  EXPECT_EQ(kvtest::read_bytes(ep.backup(1)), earlier_file);
  EXPECT_EQ(kvtest::case_folder_names(ep).size(), 2u);  // one file per case
  const Round first = ask();
  stop();
  expect_same(first, want[0], "after the move");

  // A restart: the second unlock writes nothing, the answers stay the same.
  const auto before = vault_files(ep);
  ASSERT_NO_FATAL_FAILURE(start(earlier));
  EXPECT_EQ(changed_files(vault_files(ep), before), std::vector<std::string>{});
  const Round second = ask();
  stop();
  expect_same(second, want[1], "after a restart");
}

}  // namespace
}  // namespace kestravane::testing
