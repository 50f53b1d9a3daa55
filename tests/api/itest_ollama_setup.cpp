// Setup and readiness of the local runtime against a fake runtime: the
// readiness states and the order of the alternatives, the model list
// filters, model presence and the resolver, the status record, and the
// model download with its events, failures, cancel and idle time-out.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "kestravane/api/ollama_setup.h"
#include "kestravane/config/local_runtime.h"
#include "tests/api/fake_runtime.h"

namespace kestravane::api::ollama_setup {
namespace {

using core::Json;
using kestravane::testing::FakeRuntime;
using kestravane::testing::RuntimeReply;
using kestravane::testing::RuntimeRequest;

// No hardware recommender is installed in this program: the recommended
// model is the first tier.
constexpr const char* RECOMMENDED = "gemma3:4b";

// The tests set the runtime's list of installed models or its pull script, then call the setup
// functions with base() as the host, so nothing depends on a runtime installed on the machine.
class SetupTest : public ::testing::Test {
 protected:
  // The recommender is a setting of the whole process. Clearing it before each test makes the
  // recommended model the same on any hardware.
  void SetUp() override { config::set_model_recommender(nullptr); }
  std::string base() const { return runtime_.base_url(); }
  Json ready(const std::string& model) { return readiness(model, base()); }
  FakeRuntime runtime_;
};

TEST_F(SetupTest, ReadinessStates) {
  runtime_.set_models({"gemma3:4b", "nomic-embed-text:latest"});
  const Json r = ready("gemma3:4b");
  EXPECT_EQ(r["state"], "ready");
  // The embedding model is installed too but cannot chat, so it is not offered.
  EXPECT_EQ(r["alternatives"], Json::array({"gemma3:4b"}));
  EXPECT_EQ(r["pullable"], true);
  EXPECT_EQ(r["download_gb"], 3.3);
  EXPECT_EQ(r["recommended"], RECOMMENDED);
  EXPECT_EQ(r["recommended_download_gb"], 3.3);
  EXPECT_EQ(r["host"], base());
  // readiness trims the name and ignores its case. model_present does not ignore case, as the test
  // of the resolver shows.
  EXPECT_EQ(ready(" GEMMA3:4B ")["state"], "ready");

  const Json missing = ready("llama3.1:8b");
  EXPECT_EQ(missing["state"], "model_missing");
  EXPECT_EQ(missing["alternatives"], Json::array({"gemma3:4b"}));

  // An untagged name is ready only as its :latest variant.
  EXPECT_EQ(ready("gemma3")["state"], "model_missing");
  // The two questions differ on purpose of use: model_present accepts any installed tag of gemma3,
  // while readiness asks for the exact name or its :latest variant. With only gemma3:4b installed
  // they disagree.
  EXPECT_TRUE(model_present(std::optional<std::string>("gemma3"), base()));
  runtime_.set_models({"gemma3:latest"});
  EXPECT_EQ(ready("gemma3")["state"], "ready");

  const Json custom = ready("my-own:1b");
  EXPECT_EQ(custom["pullable"], false);
  // For a model that cannot be pulled the size is left out of the record, so readers must test for
  // the key.
  EXPECT_FALSE(custom.contains("download_gb"));

  runtime_.set_models({"nomic-embed-text:latest"});
  EXPECT_EQ(ready("llama3.1:8b")["state"], "no_chat_model");
  // With no chat model to fall back on, the resolver returns the recommended model although it is
  // not installed.
  EXPECT_EQ(resolve_model(std::nullopt, base()), RECOMMENDED);
  runtime_.set_models({});
  EXPECT_EQ(ready("llama3.1:8b")["state"], "no_chat_model");

  // The list is empty at this point, which would give no_chat_model; the cloud check comes first.
  EXPECT_EQ(ready("gpt-oss:120b-cloud")["state"], "model_cloud");
  runtime_.set_tags_status(500);
  EXPECT_EQ(ready("gemma3:4b")["state"], "service_down");
}

TEST_F(SetupTest, ABlockedHostMakesNoRequest) {
  const Json r = readiness("gemma3:4b", std::string("http://192.168.0.7:11434/"));
  EXPECT_EQ(r["state"], "host_blocked");
  EXPECT_EQ(r["alternatives"], Json::array());
  EXPECT_EQ(r["host"], "http://192.168.0.7:11434");
  // For a blocked host the record leaves out model_present, because the question was not put to
  // the runtime.
  const Json s = status("gemma3:4b", std::string("http://192.168.0.7:11434"));
  EXPECT_EQ(s["host_allowed"], false);
  EXPECT_EQ(s["running"], false);
  EXPECT_FALSE(s.contains("model_present"));
  EXPECT_TRUE(installed_models(std::string("http://192.168.0.7:11434")).empty());
  std::vector<Json> events;
  // The callback returns true to keep the download going. A refused host is reported through this
  // same callback as a single error event, not as an exception.
  pull_stream("gemma3:4b", [&](const Json& e) { events.push_back(e); return true; },
              std::string("http://192.168.0.7:11434"));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["error"], "OLLAMA_HOST (http://192.168.0.7:11434) ist kein Loopback-Host.");
}

TEST_F(SetupTest, AlternativesOrderAndRemoteEntries) {
  Json entries = Json::array();
  for (const char* n : {"zephyr:7b", "qwen2.5:14b", "alpha:1b", "gemma3:27b", "gemma3:4b", "mxbai-EMBED-large"})
    entries.push_back({{"name", n}});
  // Entries with a non-empty remote_host, with a remote_model, or with a cloud name do not run on
  // this device and must be filtered out. The empty remote_host of mistral-small marks nothing, so
  // that entry stays.
  entries.push_back({{"name", "gemma3:12b"}, {"remote_host", "https://ollama.com:443"}});
  entries.push_back({{"name", "llama3.1:8b"}, {"remote_model", "llama3.1:8b"}});
  entries.push_back({{"name", "gpt-oss:20b-cloud"}});
  entries.push_back({{"name", "mistral-small:24b"}, {"remote_host", ""}});
  runtime_.set_model_entries(entries);

  const auto installed = installed_models(base());
  // Seven of ten entries remain, in the runtime's order and spelling. The embedding model is still
  // among them; it is dropped later, when the alternatives are chosen.
  EXPECT_EQ(installed, (std::vector<std::string>{"zephyr:7b", "qwen2.5:14b", "alpha:1b", "gemma3:27b", "gemma3:4b",
                                                 "mxbai-EMBED-large", "mistral-small:24b"}));
  const Json r = ready("gemma3:12b");
  EXPECT_EQ(r["state"], "model_missing");  // only a remote entry has it
  // Known models come first in an order of their own: gemma3:4b stands before gemma3:27b, which
  // sorting by name would reverse. The others follow by name, so alpha:1b precedes zephyr:7b
  // although the runtime lists it later. The embedding model is recognised despite its capitals.
  EXPECT_EQ(r["alternatives"], Json::array({"gemma3:4b", "gemma3:27b", "mistral-small:24b", "qwen2.5:14b",
                                            "alpha:1b", "zephyr:7b"}));
  EXPECT_FALSE(model_present(std::optional<std::string>("llama3.1"), base()));
}

TEST_F(SetupTest, TheResolverAndPresence) {
  runtime_.set_models({"mxbai-embed-large", "llama3.1:8b", "qwen2.5:14b"});
  EXPECT_EQ(resolve_model(std::string("qwen2.5"), base()), "qwen2.5");  // any tag of it is installed
  // The wanted model is missing and so is the recommended one, so an installed chat model is
  // taken. The embedding model is skipped although it comes first in the list.
  EXPECT_EQ(resolve_model(std::string("gemma3:27b"), base()), "llama3.1:8b");
  EXPECT_EQ(resolve_model(std::nullopt, base()), "llama3.1:8b");
  runtime_.set_models({"gemma3:4b", "llama3.1:8b"});
  // Once the recommended model is installed, it is the replacement.
  EXPECT_EQ(resolve_model(std::string("gemma3:27b"), base()), RECOMMENDED);
  // The part before the colon must match as a whole: "gemma" is a prefix of "gemma3" but a
  // different model.
  EXPECT_FALSE(model_present("gemma", std::vector<std::string>{"gemma3:4b"}));
  EXPECT_FALSE(model_present("Gemma3", std::vector<std::string>{"gemma3:4b"}));
  EXPECT_TRUE(model_present("gemma3", std::vector<std::string>{"gemma3:4b"}));
}

TEST_F(SetupTest, StatusRecord) {
  runtime_.set_models({"gemma3:4b"});
  const Json s = status(std::string("gemma3:4b"), base());
  const std::vector<std::string> keys = {"binary", "running", "model", "model_present", "host", "host_allowed"};
  std::vector<std::string> got;
  for (const auto& [k, v] : s.items()) got.push_back(k);
  // Comparing lists checks the order of the keys as well as their names. The order is not
  // alphabetical, so the record has to keep its keys as they were inserted.
  EXPECT_EQ(got, keys);
  EXPECT_EQ(s["running"], true);
  EXPECT_EQ(s["model_present"], true);
  EXPECT_EQ(s["host_allowed"], true);
  runtime_.set_tags_status(503);
  // When the runtime fails its model list, the key is absent instead of false: not known is kept
  // apart from not installed.
  EXPECT_FALSE(status(std::string("gemma3:4b"), base()).contains("model_present"));
}

TEST_F(SetupTest, PullStreamsEveryEventAsItArrives) {
  runtime_.on_pull([](const RuntimeRequest&) {
    RuntimeReply r;
    r.lines = {R"({"status":"pulling manifest"})", "",
               "nicht json",
               R"({"status":"pulling abc","digest":"sha256:abc","total":2000,"completed":500})",
               R"({"status":"pulling abc","digest":"sha256:abc","total":2000,"completed":2000})",
               R"({"status":"success"})"};
    // Four lines go out before the pause, but the blank one and the one that is not JSON produce
    // no event, so two events are due by then.
    r.pause_after = 4;
    return r;
  });
  // The worker thread fills events while this thread waits, so the waiting loop reads the atomic
  // counter. The vector itself is read after done.get(), when the worker has finished.
  std::atomic<int> seen{0};
  std::vector<Json> events;
  auto done = std::async(std::launch::async, [&] {
    pull_stream("gemma3:4b", [&](const Json& e) { events.push_back(e); ++seen; return true; }, base());
  });
  // Two events have arrived while the runtime still holds the rest back.
  while (!runtime_.paused() || seen.load() < 2) std::this_thread::yield();
  EXPECT_EQ(seen.load(), 2);
  runtime_.release();
  done.get();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[1]["completed"], 500);
  EXPECT_EQ(events[3]["status"], "success");
  EXPECT_EQ(runtime_.requests().back().body, (Json{{"model", "gemma3:4b"}, {"stream", true}}));
}

TEST_F(SetupTest, PullFailures) {
  // Runs one download to its end and returns its events. Failures arrive as events too, so the
  // cases below compare lists and need no exception handling.
  auto collect = [&](const std::string& at, PullLimits limits = {}) {
    std::vector<Json> events;
    pull_stream("gemma3:4b", [&](const Json& e) { events.push_back(e); return true; }, at, limits);
    return events;
  };
  // Not running: exactly one error event.
  FakeRuntime closed;
  const std::string closed_url = closed.base_url();
  closed.stop();
  auto events = collect(closed_url);
  ASSERT_EQ(events.size(), 1u);
  // Only the beginning is compared, because the rest of the message describes the connection
  // failure.
  EXPECT_EQ(events[0]["error"].get<std::string>().rfind("Ollama nicht erreichbar: ", 0), 0u);

  runtime_.on_pull([](const RuntimeRequest&) {
    RuntimeReply r;
    r.status = 500;
    r.body = R"({"error":"disk full"})";
    return r;
  });
  events = collect(base());
  ASSERT_EQ(events.size(), 1u);
  // The message carries the HTTP reason phrase; the "disk full" from the body does not appear in
  // it.
  EXPECT_EQ(events[0]["error"], "Ollama nicht erreichbar: Internal Server Error");

  // The runtime's own error line is an event like any other.
  runtime_.on_pull([](const RuntimeRequest&) {
    RuntimeReply r;
    r.lines = {R"({"status":"pulling manifest"})", R"({"error":"pull model manifest: file does not exist"})"};
    return r;
  });
  events = collect(base());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1]["error"], "pull model manifest: file does not exist");

  runtime_.on_pull([](const RuntimeRequest&) {
    RuntimeReply r;
    r.status = 302;
    r.location = "https://registry.example.org/v2/";
    return r;
  });
  events = collect(base());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0]["error"].get<std::string>().find("Weiterleitung"), std::string::npos);

  // A runtime that falls silent is given up after the idle time-out.
  runtime_.on_pull([](const RuntimeRequest&) {
    RuntimeReply r;
    r.lines = {R"({"status":"pulling manifest"})", R"({"status":"success"})"};
    r.pause_after = 1;
    return r;
  });
  runtime_.hold();
  PullLimits quick;
  // Shortened so that the silent runtime is given up after 0.3 seconds of waiting.
  quick.idle_timeout_seconds = 0.3;
  events = collect(base(), quick);
  // The event received before the silence is kept, and the time-out adds one error event behind
  // it.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_NE(events[1]["error"].get<std::string>().find("keinen Fortschritt"), std::string::npos);

  // Cancelled from another thread while the runtime is silent.
  std::atomic<bool> cancel{false};
  PullLimits cancellable;
  // The limits hold a pointer to the flag, so the flag must live until the download has returned.
  cancellable.cancel = &cancel;
  runtime_.clear();
  std::vector<Json> got;
  auto done = std::async(std::launch::async, [&] {
    pull_stream("gemma3:4b", [&](const Json& e) { got.push_back(e); return true; }, base(), cancellable);
  });
  while (!runtime_.paused()) std::this_thread::yield();
  cancel = true;
  done.get();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1]["error"], std::string(PULL_CANCELLED_MESSAGE));
  runtime_.release();
}

}  // namespace
}  // namespace kestravane::api::ollama_setup
