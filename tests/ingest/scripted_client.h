// A chat client for unit tests of the callers of generate_raw and
// generate_structured: it records every prompt and system prompt it is
// given and answers from a responder, without any network.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kestravane/api/provider.h"

namespace kestravane::testing {

class ScriptedClient final : public api::ChatClient {
 public:
  struct Call {
    std::string prompt;
    std::string system_prompt;
  };
  using Responder = std::function<std::string(const std::string& prompt)>;

  ScriptedClient() : api::ChatClient("test-model", 4096, api::production_pseudonymizer(), [](const audit::AuditEntry&) {}) {}

  std::string endpoint_label() const override { return "test.endpoint"; }
  std::string kind() const override { return "test"; }

  // The raw answer for each prompt (default: "Antwort").
  Responder respond = [](const std::string&) { return std::string("Antwort"); };
  // The object a structured request returns.
  core::Json structured = core::Json::object();
  std::vector<Call> calls;
  std::vector<core::Json> schemas;

 protected:
  api::ProviderAnswer send_chat(const std::vector<api::Message>&, const std::string&, bool, bool,
                                const std::vector<core::Json>&) override {
    return {"", {}, {}};
  }
  api::ProviderAnswer send_raw(const std::string& prompt, const std::string& system_prompt) override {
    calls.push_back({prompt, system_prompt});
    return {respond(prompt), {{"input_tokens", 11}, {"output_tokens", 7}}, {}};
  }
  api::StructuredResult send_structured(const std::string& prompt, const core::Json& schema, const std::string&,
                                        const std::string& system_prompt) override {
    calls.push_back({prompt, system_prompt});
    schemas.push_back(schema);
    api::StructuredResult r;
    r.data = structured;
    return r;
  }
};

}  // namespace kestravane::testing
