// The local-runtime backends of the optional detectors against a fake
// runtime: what they ask, how they read the answer, and the refusals that
// keep real text on the device.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "kestravane/api/local_detectors.h"
#include "kestravane/core/env.h"
#include "kestravane/core/utf.h"
#include "tests/api/fake_runtime.h"

namespace kestravane::api::local_detectors {
namespace {

using core::Json;
using kestravane::testing::FakeRuntime;
using kestravane::testing::RuntimeReply;
using kestravane::testing::RuntimeRequest;
namespace lc = engine::local_classifier;

// Detectors switched on in a test belong to the whole process and point at runtime_, which lives
// for that one test. TearDown runs before the members are destroyed, so the detectors are off
// again before the runtime they ask is gone.
class LocalDetectorBackends : public ::testing::Test {
 protected:
  // The backends' clients write audit entries: into a folder of the test.
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's audit
    // files.
    dir_ = std::filesystem::temp_directory_path() / ("kv-detectors-" + std::to_string(::getpid()));
    previous_env_ = core::set_environment(std::make_shared<core::MapEnvironment>(
        std::map<std::string, std::string>{{"KESTRAVANE_CONFIG_DIR", dir_.string()}}));
  }
  // The detectors are disabled first, while their folder and settings still exist. The previous
  // environment returns next, and the folder goes last, when no detector is configured to write
  // there.
  void TearDown() override {
    engine::ner::disable();
    lc::disable();
    core::set_environment(previous_env_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::shared_ptr<const core::Environment> previous_env_;
  // Scripts the text of the model's message, not the HTTP body: chat_body wraps it in the
  // runtime's reply format. The handler keeps its own copy of the string, and a later call
  // replaces the reply of an earlier one.
  void answer(const std::string& content) {
    runtime_.on_chat([content](const RuntimeRequest&) {
      RuntimeReply r;
      r.body = FakeRuntime::chat_body(content);
      return r;
    });
  }
  FakeRuntime runtime_;
};

TEST_F(LocalDetectorBackends, ClassifierAsksWithTheSchemaAndReadsTheAnswer) {
  answer(R"({"entities": [{"text": "Seestern", "category": "PROJ", "reason": "ein **Projekt**"},
                          {"text": "Lübeck", "category": "LOC"}]})");
  enable_classifier("qwen2.5:7b", runtime_.base_url());
  EXPECT_TRUE(lc::is_configured());
  const auto spans = lc::classify(U"Die Arbeiten am Vorhaben Seestern beginnen in Lübeck.");
  // Two entities are answered but one span results: the LOC entry is dropped although Lübeck
  // stands in the text.
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].text, U"Seestern");
  // The offset counts characters before the word: "Die ", "Arbeiten ", "am " and "Vorhaben " give
  // 4 + 9 + 3 + 9 = 25.
  EXPECT_EQ(spans[0].start, 25);
  EXPECT_EQ(spans[0].reason, "ein Projekt");

  const auto chats = runtime_.requests();
  ASSERT_EQ(chats.back().path, "/api/chat");
  const Json& body = chats.back().body;
  EXPECT_EQ(body["model"], "qwen2.5:7b");
  EXPECT_EQ(body["stream"], false);
  EXPECT_EQ(body["format"], lc::classification_schema());
  const std::string prompt = body["messages"][0]["content"];
  EXPECT_EQ(prompt.rfind("Finde in folgendem deutschen Text", 0), 0u);
  EXPECT_TRUE(prompt.ends_with("=== Text ===\nDie Arbeiten am Vorhaben Seestern beginnen in Lübeck."));

  // English text, English prompt.
  lc::classify(U"The meeting with the board of the company is scheduled for next week in the city.");
  EXPECT_EQ(runtime_.requests().back().body["messages"][0]["content"].get<std::string>().rfind("Find every mention", 0),
            0u);
}

TEST_F(LocalDetectorBackends, ArbitrationAndNames) {
  OllamaClassifierBackend classifier("qwen2.5:7b", runtime_.base_url());
  answer(R"({"decisions": [{"text": "Klein", "category": "P"}, {"text": "Wald", "category": "NONE"}]})");
  const auto v = classifier.arbitrate(U"Herr Klein ging in den Wald.", {U"Klein", U"Wald"});
  // NONE becomes an empty verdict, so Wald stays in the result as a decided candidate instead of
  // disappearing from it.
  EXPECT_EQ(v, (lc::Verdicts{{U"Klein", "P"}, {U"Wald", std::nullopt}}));
  EXPECT_EQ(runtime_.requests().back().body["format"], lc::arbitration_schema());
  const std::size_t before = runtime_.requests().size();
  EXPECT_TRUE(classifier.arbitrate(U"Herr Klein", {}).empty());
  EXPECT_EQ(runtime_.requests().size(), before);  // no candidates, no request

  OllamaNERBackend names("qwen2.5:7b", runtime_.base_url());
  answer(R"({"names": ["Anna Berg", "Otto"]})");
  const auto spans = names.detect(U"Anna Berg schrieb an Anna Berg.");
  // The model names Anna Berg once, but the text has her at 0 and at 21, and both places become
  // spans. Otto does not occur in the text and yields none.
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_DOUBLE_EQ(spans[0].confidence, 0.65);
  EXPECT_EQ(runtime_.requests().back().body["format"], engine::ner::names_schema());
  EXPECT_TRUE(std::filesystem::exists(dir_ / "audit.log.jsonl"));
}

TEST_F(LocalDetectorBackends, RealTextNeverLeavesTheDevice) {
  const std::string lan = "http://10.0.0.5:11434";
  OllamaNERBackend names("qwen2.5:7b", lan + "/");
  OllamaClassifierBackend classifier("qwen2.5:7b", lan);
  EXPECT_FALSE(names.available());
  EXPECT_FALSE(classifier.available());
  // The names backend was given the address with a trailing slash, yet the expected text has none:
  // the slash is cut before the address is reported.
  const std::string tail = " blockiert: OLLAMA_HOST (" + lan + ") ist kein Loopback-Host. Echter Text darf das Geraet nicht verlassen.";
  auto message = [](const std::function<void()>& fn) {
    try {
      fn();
    } catch (const core::UserError& e) {
      return std::string(e.what());
    }
    return std::string("(none)");
  };
  EXPECT_EQ(message([&] { names.detect(U"Anna"); }), "NER" + tail);
  EXPECT_EQ(message([&] { classifier.classify(U"Anna"); }), "Klassifikator" + tail);
  EXPECT_EQ(message([&] { classifier.arbitrate(U"Anna", {U"Anna"}); }), "Schiedsrichter" + tail);

  // A cloud model is never available, and the module answers empty.
  enable_ner("gpt-oss:120b-cloud", runtime_.base_url());
  EXPECT_FALSE(engine::ner::is_available());
  EXPECT_TRUE(engine::ner::detect_names(U"Anna Berg").empty());
  // The runtime is on loopback here, so the address would be accepted. The model name alone has to
  // stop the request.
  EXPECT_EQ(runtime_.count("/api/chat"), 0u);

  // An unreachable runtime and an unreadable answer give empty results.
  FakeRuntime closed;
  const std::string gone = closed.base_url();
  closed.stop();
  // The address passes the loopback check, so what is tested is the failed connection: classify
  // swallows it and returns no spans.
  enable_classifier("qwen2.5:7b", gone);
  EXPECT_TRUE(lc::classify(U"Anna Berg").empty());
  enable_classifier("qwen2.5:7b", runtime_.base_url());
  answer("das ist kein JSON");
  EXPECT_TRUE(lc::classify(U"Anna Berg").empty());
}

}  // namespace
}  // namespace kestravane::api::local_detectors
