// Providers and local AI over HTTP against the real backend, a fake local
// runtime and fake cloud providers on 127.0.0.1: AI mode and provider
// switches with their refusals, model lists, a model download with its
// progress, cancel and failures, a local chat that streams, redirects, the
// local detectors switched on, the key test's reasons; a backend whose
// runtime address is a listening socket (the preview never connects), and
// one whose runtime address lies outside loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "tests/api/fake_provider.h"
#include "tests/api/fake_runtime.h"
#include "tests/app/backend_process.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;
using api::testing::FakeProvider;
using api::testing::FakeReply;
using core::Json;

const std::string LOCAL_MODE =
    "Lokal-Modus aktiv: Keine KI-Anfrage verlaesst den Mac. Cloud-Anbieter (Claude/OpenAI/Gemini/Mistral) sind "
    "gesperrt, solange dieser Modus eingeschaltet ist. Bitte in den Einstellungen in den Cloud-Modus wechseln oder "
    "Ollama verwenden.";
const std::string CLOUD_MODE =
    "Cloud-Modus aktiv: Hier sind nur Cloud-Anbieter waehlbar. Fuer die lokale KI (Ollama) bitte oben in den "
    "Lokal-Modus wechseln.";
const std::string LETTER =
    "Sehr geehrter Herr Thomas Müller, wir bestätigen den Eingang Ihrer Zahlung auf das Konto "
    "DE89370400440532013000. Bitte rufen Sie uns unter 030 1234567 an.";

std::string dump(const Json& j) {
  core::JsonDumpOptions o;
  o.ensure_ascii = false;
  return core::json_dumps(j, o);
}

// Waits (at most 20 s) until `done` holds; false when it never did.
bool eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string openai_answer(const std::string& text) {
  return Json{{"id", "c1"},
              {"choices", Json::array({{{"index", 0}, {"message", {{"role", "assistant"}, {"content", text}}}}})},
              {"usage", {{"prompt_tokens", 7}, {"completion_tokens", 1}}}}
      .dump();
}

// The runtime's chat: the classifier's structured requests get entities,
// streamed chats an answer that echoes the surrogate name and pauses once.
RuntimeReply runtime_chat(const RuntimeRequest& r) {
  RuntimeReply reply;
  if (r.body.contains("format")) {
    reply.body = FakeRuntime::chat_body(
        R"({"entities": [{"text": "Seestern", "category": "PROJ", "reason": "Projektname"}]})");
    return reply;
  }
  std::string surrogate = "Sie";
  const std::string last = r.body["messages"].back()["content"];
  if (auto p = last.find("Herr "); p != std::string::npos) surrogate = last.substr(p, last.find(',', p) - p);
  reply.lines = {FakeRuntime::chat_line("Sehr geehrter "), FakeRuntime::chat_line(surrogate),
                 FakeRuntime::chat_line(", vielen Dank.", true, 40, 12)};
  reply.pause_after = 1;
  return reply;
}

class Providers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    runtime_ = std::make_unique<FakeRuntime>();
    runtime_->set_models({"gemma3:4b", "my-model:1b", "nomic-embed-text:latest"});
    runtime_->on_chat(runtime_chat);
    runtime_->release();  // streams pass unless a test holds them
    mistral_ = std::make_unique<FakeProvider>();
    FakeProvider closed;
    const std::string closed_url = closed.base_url("/v1beta");
    closed.stop();
    dir_ = fs::temp_directory_path() / ("kv-itest-providers-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    backend_ = std::make_unique<BackendProcess>();
    backend_->start(dir_, {},
                    {"OLLAMA_HOST=" + runtime_->base_url(),
                     "KESTRAVANE_TEST_PROVIDER_URLS=mistral=" + mistral_->base_url("/v1") + ",gemini=" + closed_url,
                     "KESTRAVANE_TEST_KEY_TEST_TIMEOUT=0.5", "LANG=de_DE.UTF-8", "LC_ALL="});
    ASSERT_EQ(call("unlock_vault", {{"password", "richtig-und-lang"}})["ok"], true);
  }
  static void TearDownTestSuite() {
    backend_.reset();
    runtime_.reset();
    mistral_.reset();
    fs::remove_all(dir_);
  }
  void SetUp() override {
    runtime_->clear();
    runtime_->release();
    runtime_->set_models({"gemma3:4b", "my-model:1b", "nomic-embed-text:latest"});
  }

  static Json call(const std::string& method, const Json& args = Json::object()) {
    return backend_->call(method, dump(args));
  }
  static Json data(const std::string& method, const Json& args = Json::object()) {
    const Json r = call(method, args);
    EXPECT_EQ(r["ok"], true) << method << ": " << r.dump();
    return r.value("data", Json());
  }
  static Json pull_progress() { return data("ollama_pull_progress"); }

  static inline std::unique_ptr<FakeRuntime> runtime_;
  static inline std::unique_ptr<FakeProvider> mistral_;
  static inline fs::path dir_;
  static inline std::unique_ptr<BackendProcess> backend_;
};

TEST_F(Providers, AiModeSwitchesAndRefusals) {
  data("set_ai_mode", {{"mode", "cloud"}});
  ASSERT_EQ(call("provider_use", {{"provider", "gemini"}})["ok"], true);
  EXPECT_EQ(data("settings_get")["model_gemini"], "gemini-3.5-flash-lite");  // seeded on first use

  EXPECT_EQ(data("set_ai_mode", {{"mode", " Local "}}), (Json{{"ai_mode", "local"}, {"provider", "ollama"}}));
  EXPECT_EQ(data("settings_get")["model_ollama"], "gemma3:4b");  // the runtime's model, seeded
  EXPECT_EQ(call("provider_use", {{"provider", "openai"}})["error"], LOCAL_MODE);
  ASSERT_EQ(call("test_store_api_key", {{"provider", "claude"}, {"key", "sk-ant-test"}})["ok"], true);
  const Json refused = call("send_to_ai", {{"text", "Hallo"}, {"profile", "lawyer"}, {"provider", "claude"}});
  EXPECT_EQ(refused["error"], LOCAL_MODE) << refused.dump();

  EXPECT_EQ(data("set_ai_mode", {{"mode", "cloud"}}), (Json{{"ai_mode", "cloud"}, {"provider", "gemini"}}));
  EXPECT_EQ(data("get_ai_mode"), (Json{{"ai_mode", "cloud"}, {"provider", "gemini"}}));
  EXPECT_EQ(call("set_ai_mode", {{"mode", "offline"}})["error"], "Unbekannter Modus: 'offline' (erlaubt: local, cloud).");
  EXPECT_EQ(call("provider_use", {{"provider", "ollama"}})["error"], CLOUD_MODE);
  EXPECT_EQ(call("provider_use", {{"provider", "Claude"}})["error"], "Unbekannter Provider: Claude");
  EXPECT_EQ(BackendProcess::read_all(dir_ / "config.toml").find("ai_mode = \"local\""), std::string::npos);

  const Json rows = data("providers_status");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0]["id"], "claude");
  EXPECT_EQ(rows[0]["has_key"], true);
  EXPECT_EQ(rows[2]["active"], true);
  EXPECT_EQ(rows[4]["id"], "ollama");
  EXPECT_EQ(rows[4]["has_key"], false);
  EXPECT_EQ(rows[4]["thinking"], false);
  for (const auto& row : rows) EXPECT_TRUE(row.contains("self_report_reason")) << row.dump();
}

TEST_F(Providers, LocalModelListAndStatus) {
  const Json list = data("models_list", {{"provider", "ollama"}});
  std::vector<std::string> ids;
  for (const auto& m : list["models"]) ids.push_back(m["id"]);
  ASSERT_EQ(ids.size(), 9u);  // the eight tiers and the one other installed chat model
  EXPECT_EQ(ids.back(), "my-model:1b");
  for (const auto& m : list["models"]) {
    const bool installed = m["id"] == "gemma3:4b" || m["id"] == "my-model:1b";
    EXPECT_EQ(m["installed"], installed) << m.dump();
    EXPECT_EQ(m["thinking"], false);
  }
  const Json openai = data("models_list", {{"provider", "openai"}});
  EXPECT_EQ(openai["current"], "gpt-4o");
  EXPECT_EQ(call("models_list", {{"provider", "nope"}})["error"], "Unbekannter Provider: nope");

  const Json status = data("ollama_status");
  EXPECT_EQ(status["running"], true);
  EXPECT_EQ(status["host_allowed"], true);
  EXPECT_EQ(status["download_url"], "https://ollama.com/download");
  const Json ready = data("local_ai_readiness", {{"model", "gemma3:4b"}});
  EXPECT_EQ(ready["state"], "ready");
  EXPECT_TRUE(ready.contains("configured_model"));
  EXPECT_EQ(ready["self_report_verified_alternatives"], Json::array());
  EXPECT_EQ(data("local_ai_readiness", {{"model", "gemma3:27b"}})["state"], "model_missing");

  const Json hw = data("hardware_info");
  int recommended = 0;
  for (const auto& m : hw["models"]) recommended += m["recommended"].get<bool>();
  EXPECT_EQ(recommended, 1);
  EXPECT_EQ(hw["models"].size(), 8u);
  EXPECT_EQ(hw["models"][0]["id"], "qwen2.5:32b");  // largest first
  EXPECT_TRUE(hw["hardware"]["known"].get<bool>());
}

TEST_F(Providers, ModelDownloadWithProgressCancelAndFailures) {
  EXPECT_EQ(call("ollama_pull_start", {{"model", "evil/model:latest"}})["error"], "Unbekanntes Modell: evil/model:latest");
  runtime_->hold();
  runtime_->on_pull([](const RuntimeRequest&) {
    RuntimeReply r;
    r.lines = {R"({"status":"pulling manifest"})",
               R"({"status":"pulling 6a0746a1ec1a","digest":"sha256:6a07","total":1000,"completed":250})",
               R"({"status":"pulling 6a0746a1ec1a","digest":"sha256:6a07","total":1000,"completed":1000})",
               R"({"status":"success"})"};
    r.pause_after = 2;
    return r;
  });
  const Json started = data("ollama_pull_start", {{"model", "llama3.1:8b"}});
  EXPECT_EQ(started["running"], true);
  EXPECT_EQ(started["status"], "start");
  ASSERT_TRUE(eventually([] { return pull_progress()["percent"] == 25.0; }));
  EXPECT_EQ(pull_progress()["status"], "pulling 6a0746a1ec1a");
  EXPECT_EQ(data("ollama_pull_start", {{"model", "llama3.1:8b"}})["running"], true);  // the same, still running
  EXPECT_EQ(call("ollama_pull_start", {{"model", "gemma3:12b"}})["error"], "Es lädt bereits 'llama3.1:8b'.");
  runtime_->set_models({"gemma3:4b", "my-model:1b", "nomic-embed-text:latest", "llama3.1:8b"});
  runtime_->release();
  ASSERT_TRUE(eventually([] { return pull_progress()["done"] == true; }));
  EXPECT_EQ(pull_progress(), (Json{{"running", false}, {"model", "llama3.1:8b"}, {"percent", 100.0},
                                   {"status", "success"}, {"error", ""}, {"done", true}}));

  // No totals: the percentage stays 0 and a model that is still missing
  // ends the download with an error.
  runtime_->on_pull([](const RuntimeRequest&) {
    RuntimeReply r;
    r.lines = {R"({"status":"pulling manifest"})", R"({"status":"success"})"};
    return r;
  });
  data("ollama_pull_start", {{"model", "gemma3:12b"}});
  ASSERT_TRUE(eventually([] { return pull_progress()["done"] == true; }));
  EXPECT_EQ(pull_progress()["percent"], 0.0);
  EXPECT_EQ(pull_progress()["error"], "Download unvollständig.");

  // A download can be cancelled while the runtime is silent.
  runtime_->hold();
  runtime_->on_pull([](const RuntimeRequest&) {
    RuntimeReply r;
    r.lines = {R"({"status":"pulling manifest"})", R"({"status":"success"})"};
    r.pause_after = 1;
    return r;
  });
  data("ollama_pull_start", {{"model", "gemma3:27b"}});
  ASSERT_TRUE(eventually([] { return pull_progress()["status"] == "pulling manifest"; }));
  EXPECT_EQ(data("ollama_pull_cancel")["model"], "gemma3:27b");
  ASSERT_TRUE(eventually([] { return pull_progress()["done"] == true; }));
  EXPECT_EQ(pull_progress()["error"], "Download abgebrochen.");
  runtime_->release();

  // The runtime's own error ends the download.
  runtime_->on_pull([](const RuntimeRequest&) {
    RuntimeReply r;
    r.lines = {R"({"error":"pull model manifest: file does not exist"})"};
    return r;
  });
  data("ollama_pull_start", {{"model", "qwen2.5:14b"}});
  ASSERT_TRUE(eventually([] { return pull_progress()["done"] == true; }));
  EXPECT_EQ(pull_progress()["error"], "pull model manifest: file does not exist");
}

TEST_F(Providers, LocalChatStreamsWithProgress) {
  data("set_ai_mode", {{"mode", "local"}});
  const std::string case_id = "Akte lokal";
  const Json preview = data("anonymize_preview", {{"text", LETTER}, {"profile", "lawyer"}, {"case_id", case_id}});
  EXPECT_EQ(runtime_->count("/api/chat"), 0u);
  runtime_->hold();
  auto sent = std::async(std::launch::async, [&] {
    return call("send_to_ai", {{"text", LETTER},
                               {"profile", "lawyer"},
                               {"case_id", case_id},
                               {"expected_hash", preview["prompt_hash"]},
                               {"agent", "draft"}});
  });
  // While the runtime holds the rest of its answer back, the progress
  // shows what has arrived.
  ASSERT_TRUE(eventually([] {
    const Json p = data("generation_progress");
    return p["active"] == true && p["chars"].get<int>() == 14;  // "Sehr geehrter "
  }));
  runtime_->release();
  const Json r = sent.get();
  ASSERT_EQ(r["ok"], true) << r.dump();
  EXPECT_EQ(r["data"]["provider"], "ollama");
  EXPECT_EQ(r["data"]["deanonymized_response"], "Sehr geehrter Herr Thomas Müller, vielen Dank.");
  EXPECT_EQ(r["data"]["usage"], (Json{{"input_tokens", 40}, {"output_tokens", 12}}));
  EXPECT_EQ(data("generation_progress")["active"], false);

  const auto chats = runtime_->requests();
  const RuntimeRequest* chat = nullptr;
  for (const auto& q : chats)
    if (q.path == "/api/chat") chat = &q;
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->body["model"], "gemma3:4b");
  EXPECT_EQ(chat->body["stream"], true);
  EXPECT_EQ(chat->body["options"]["num_ctx"], 8192);
  EXPECT_EQ(chat->body["messages"][0]["role"], "system");
  const std::string outgoing = dump(chat->body);
  for (const char* real : {"Thomas Müller", "DE89370400440532013000", "1234567"})
    EXPECT_EQ(outgoing.find(real), std::string::npos) << real;
}

TEST_F(Providers, ARedirectToAnotherHostIsRefused) {
  data("set_ai_mode", {{"mode", "local"}});
  FakeRuntime elsewhere;
  elsewhere.on_chat(runtime_chat);
  for (const std::string& target : std::vector<std::string>{"http://203.0.113.9:11434/api/chat",
                                                             elsewhere.base_url() + "/api/chat"}) {
    runtime_->on_chat([target](const RuntimeRequest&) {
      RuntimeReply r;
      r.status = 307;
      r.location = target;
      return r;
    });
    const Json p = data("anonymize_preview", {{"text", LETTER}, {"profile", "lawyer"}});
    const Json r = call("send_to_ai",
                        {{"text", LETTER}, {"profile", "lawyer"}, {"expected_hash", p["prompt_hash"]}, {"agent", "draft"}});
    EXPECT_EQ(r["ok"], false);
    const std::string error = r["error"];
    EXPECT_NE(error.find("Weiterleitung"), std::string::npos) << error;
    EXPECT_NE(error.find(target), std::string::npos) << error;
  }
  EXPECT_EQ(elsewhere.requests().size(), 0u);
  runtime_->on_chat(runtime_chat);
}

TEST_F(Providers, EnabledDetectorsAddTheClassifierFindings) {
  const std::string text = "Die Arbeiten am Vorhaben Seestern beginnen in Lübeck.";
  auto seestern = [&] {
    const Json p = data("anonymize_preview", {{"text", text}, {"profile", "lawyer"}});
    for (const auto& c : p["changes"])
      if (c["real"] == "Seestern") return c;
    return Json();
  };
  EXPECT_TRUE(seestern().is_null());
  EXPECT_EQ(runtime_->requests().size(), 0u);  // switched off: the runtime is not asked

  ASSERT_EQ(call("settings_save", {{"data", {{"classifier_enabled", true}}}})["ok"], true);
  EXPECT_EQ(data("settings_get")["detection_active_in_app"], true);
  const Json status = data("detection_status");
  EXPECT_EQ(status["enabled"], true);
  EXPECT_EQ(status["active_in_app"], true);
  EXPECT_EQ(status["model"], "qwen2.5:7b");
  EXPECT_EQ(status["ollama_running"], true);
  EXPECT_EQ(status["model_installed"], false);

  const Json found = seestern();
  ASSERT_FALSE(found.is_null());
  EXPECT_EQ(found["source"], "classifier");
  EXPECT_EQ(found["category_key"], "PROJ");
  bool asked = false;
  for (const auto& q : runtime_->requests())
    asked = asked || (q.path == "/api/chat" && q.body.contains("format") &&
                      q.body["messages"][0]["content"].get<std::string>().find("Seestern") != std::string::npos);
  EXPECT_TRUE(asked);

  ASSERT_EQ(call("settings_save", {{"data", {{"classifier_enabled", false}}}})["ok"], true);
  EXPECT_EQ(data("detection_status")["active_in_app"], false);
}

TEST_F(Providers, KeyTestReasons) {
  data("set_ai_mode", {{"mode", "cloud"}});
  const Json guide = data("eu_key_guide", {{"provider", "gemini"}});
  EXPECT_EQ(guide["default_model"], "gemini-3.5-flash-lite");
  EXPECT_EQ(call("eu_key_guide", {{"provider", "openai"}})["error"], "Kein Schlüssel-Assistent für Anbieter: openai");

  auto reason = [](const std::string& provider) {
    const Json r = call("eu_key_test", {{"provider", provider}});
    if (r["ok"] == true) return std::string("ok");
    EXPECT_TRUE(r.contains("endpoint") && r.contains("model") && r.contains("duration_ms")) << r.dump();
    return r["reason"].get<std::string>();
  };
  EXPECT_EQ(reason("gemini"), "no_key");
  ASSERT_EQ(call("provider_set_key", {{"provider", "gemini"}, {"api_key", "  AIza-test  "}})["ok"], true);
  EXPECT_EQ(reason("gemini"), "no_network");  // its address is a closed port
  EXPECT_EQ(call("provider_set_key", {{"provider", "mistral"}, {"api_key", "  "}})["error"], "API-Key darf nicht leer sein.");
  EXPECT_EQ(call("provider_set_key", {{"provider", "llama"}, {"api_key", "x"}})["error"], "Unbekannter Provider: llama");
  ASSERT_EQ(call("provider_set_key", {{"provider", "mistral"}, {"api_key", "mistral-test-key"}})["ok"], true);

  const struct {
    FakeReply reply;
    std::string reason;
  } cases[] = {
      {{401, R"({"message":"Unauthorized"})"}, "key_rejected"},
      {{403, R"({"message":"Forbidden"})"}, "key_rejected"},
      {{429, R"({"message":"Requests rate limit exceeded"})"}, "rate_limited"},
      {{404, R"({"message":"Invalid model: mistral-huge"})"}, "model_unknown"},
      {{400, R"({"message":"Invalid api key provided"})"}, "key_rejected"},
      {{500, R"({"message":"Internal error"})"}, "other"},
      {{200, "", true}, "timeout"},
  };
  for (const auto& c : cases) {
    FakeReply reply = c.reply;
    mistral_->respond_with([reply](const api::testing::RecordedRequest&) { return reply; });
    EXPECT_EQ(reason("mistral"), c.reason) << c.reply.status;
  }
  mistral_->respond_with([](const api::testing::RecordedRequest&) { return FakeReply{200, openai_answer("OK.")}; });
  const Json okay = call("eu_key_test", {{"provider", "mistral"}, {"model", " mistral-medium-latest "}});
  ASSERT_EQ(okay["ok"], true) << okay.dump();
  EXPECT_EQ(okay["data"]["reply"], "OK.");
  EXPECT_EQ(okay["data"]["reply_is_ok"], true);
  EXPECT_EQ(okay["data"]["model"], "mistral-medium-latest");
  EXPECT_EQ(okay["data"]["usage"], (Json{{"input_tokens", 7}, {"output_tokens", 1}}));
  const auto last = mistral_->requests().back();
  EXPECT_EQ(last.headers.at("authorization"), "Bearer mistral-test-key");
  EXPECT_NE(last.body.find("Antworte mit OK."), std::string::npos);
  // A key given with the call is tested without being stored: the stored key stays.
  ASSERT_EQ(call("eu_key_test", {{"provider", "mistral"}, {"api_key", " candidate-key "}})["ok"], true);
  EXPECT_EQ(mistral_->requests().back().headers.at("authorization"), "Bearer candidate-key");
  ASSERT_EQ(call("eu_key_test", {{"provider", "mistral"}})["ok"], true);
  EXPECT_EQ(mistral_->requests().back().headers.at("authorization"), "Bearer mistral-test-key");

  data("set_ai_mode", {{"mode", "local"}});
  EXPECT_EQ(reason("mistral"), "local_mode");
  data("set_ai_mode", {{"mode", "cloud"}});
  EXPECT_EQ(data("provider_delete_key", {{"provider", "gemini"}})["deleted"], true);
  EXPECT_EQ(reason("gemini"), "no_key");
  EXPECT_EQ(call("save_as")["error"], "Kein UI-Fenster verbunden (GUI nicht gestartet?).");
}

// A backend with the default settings and its runtime address on a socket
// that listens but never answers: the preview never connects to it.
TEST(ProvidersDefaults, ThePreviewMakesNoConnectionToTheRuntime) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 8), 0);
  socklen_t len = sizeof addr;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  const int port = ntohs(addr.sin_port);

  const fs::path dir = fs::temp_directory_path() / ("kv-itest-providers-quiet-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  BackendProcess backend;
  backend.start(dir, {}, {"OLLAMA_HOST=http://127.0.0.1:" + std::to_string(port), "LANG=de_DE.UTF-8", "LC_ALL="});
  ASSERT_EQ(backend.call("unlock_vault", R"({"password": "richtig-und-lang"})")["ok"], true);
  const Json preview = backend.call("anonymize_preview", dump(Json{{"text", LETTER}, {"profile", "lawyer"}}));
  EXPECT_EQ(preview["ok"], true) << preview.dump();
  for (const char* method : {"settings_get", "providers_status", "get_ai_mode"})
    EXPECT_EQ(backend.call(method)["ok"], true) << method;
  EXPECT_EQ(::accept(listener, nullptr, nullptr), -1);  // nobody knocked
  EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);

  // The same socket does see the backend when a method asks the runtime.
  auto status = std::async(std::launch::async, [&] { return backend.call("ollama_status"); });
  pollfd p{listener, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 10000), 1);
  const int conn = ::accept(listener, nullptr, nullptr);
  EXPECT_GE(conn, 0);
  ::close(conn);
  EXPECT_EQ(status.get()["data"]["running"], false);
  ::close(listener);
  fs::remove_all(dir);
}

// A runtime address outside loopback: nothing is asked, nothing is sent.
TEST(ProvidersOffDevice, ARuntimeAddressOutsideLoopbackIsRefused) {
  const fs::path dir = fs::temp_directory_path() / ("kv-itest-providers-lan-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Written by an earlier run: local mode, and no cloud provider remembered.
  {
    std::ofstream config(dir / "config.toml");
    config << "provider = \"ollama\"\nai_mode = \"local\"\n";
  }
  const std::vector<std::string> env = {"OLLAMA_HOST=http://192.0.2.10:11434", "LANG=de_DE.UTF-8", "LC_ALL="};
  auto backend = std::make_unique<BackendProcess>();
  backend->start(dir, {}, env);
  auto call = [&](const std::string& method, const Json& args = Json::object()) {
    return backend->call(method, dump(args));
  };
  EXPECT_EQ(call("get_ai_mode")["data"], (Json{{"ai_mode", "local"}, {"provider", "ollama"}}));
  // Nothing remembered and no vault open: cloud mode takes Claude.
  EXPECT_EQ(call("set_ai_mode", {{"mode", "cloud"}})["data"]["provider"], "claude");
  ASSERT_EQ(call("provider_use", {{"provider", "mistral"}})["ok"], true);
  // In local mode the key test refuses at once, even with the vault locked.
  ASSERT_EQ(call("set_ai_mode", {{"mode", "local"}})["ok"], true);
  const Json key_test = call("eu_key_test", {{"provider", "gemini"}});
  EXPECT_EQ(key_test["reason"], "local_mode");
  EXPECT_EQ(key_test["error"], LOCAL_MODE);

  const Json ready = call("local_ai_readiness")["data"];
  EXPECT_EQ(ready["state"], "host_blocked");
  EXPECT_EQ(ready["host"], "http://192.0.2.10:11434");
  const Json status = call("ollama_status")["data"];
  EXPECT_EQ(status["host_allowed"], false);
  EXPECT_EQ(status["running"], false);
  EXPECT_FALSE(status.contains("model_present"));
  EXPECT_EQ(call("ollama_pull_start", {{"model", "gemma3:4b"}})["error"],
            "Die lokale KI (Ollama) ist nicht erreichbar. Installieren oder öffnen Sie Ollama: https://ollama.com/download");

  ASSERT_EQ(call("unlock_vault", {{"password", "richtig-und-lang"}})["ok"], true);
  const Json sent = call("send_to_ai", {{"text", LETTER}, {"profile", "lawyer"}, {"provider", "ollama"}});
  EXPECT_EQ(sent["gate"], "local_model_unavailable");
  EXPECT_EQ(sent["error"], "OLLAMA_HOST ist kein Loopback-Host – es wurde nichts gesendet.");

  // After a restart in local mode, cloud mode brings back the last cloud
  // provider that was written down.
  backend.reset();
  backend = std::make_unique<BackendProcess>();
  backend->start(dir, {}, env);
  EXPECT_EQ(call("set_ai_mode", {{"mode", "cloud"}})["data"], (Json{{"ai_mode", "cloud"}, {"provider", "mistral"}}));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kestravane::testing
