// The local-runtime backends of the optional detectors (engine
// detect/ner_backend.h and detect/local_classifier.h): they send the real
// text, unchanged, to a model running on this device through OllamaClient,
// which is why every request is refused unless the runtime's address is a
// loopback address and the model is not a cloud model.
//
// enable_ner / enable_classifier install a backend process-wide; the
// engine's disable() removes it. The facade installs them from the
// settings (ner_enabled, classifier_enabled, arbitration_enabled).
//
// Thread-safety: a backend creates its client on first use under a lock and
// shares it between calls; calls may run on several threads at once.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "kestravane/api/ollama_client.h"
#include "kestravane/engine/detect/local_classifier.h"
#include "kestravane/engine/detect/ner_backend.h"

namespace kestravane::api::local_detectors {

// The address the backends use: the given one, else the runtime's default,
// without trailing "/".
std::string effective_base_url(const std::optional<std::string>& base_url);

class OllamaBackendBase {
 public:
  OllamaBackendBase(std::string model, std::optional<std::string> base_url);
  const std::string& model() const { return model_; }
  const std::string& base_url() const { return base_url_; }
  // Loopback address, no cloud model, and the runtime answers.
  bool runtime_available() const;

 protected:
  // Throws core::UserError "{purpose} blockiert: OLLAMA_HOST (...) ist kein
  // Loopback-Host. ..." before any request for an address outside loopback.
  void require_loopback(const char* purpose) const;
  OllamaClient& client();

 private:
  std::string model_;
  std::string base_url_;
  std::mutex mu_;
  std::unique_ptr<OllamaClient> client_;
};

class OllamaNERBackend final : public engine::ner::NERBackend, public OllamaBackendBase {
 public:
  explicit OllamaNERBackend(std::string model = std::string(engine::ner::DEFAULT_MODEL),
                            std::optional<std::string> base_url = std::nullopt,
                            double confidence = engine::ner::NER_CONFIDENCE);
  bool available() override { return runtime_available(); }
  std::vector<engine::ner::NameSpan> detect(std::u32string_view text) override;

 private:
  double confidence_;
};

class OllamaClassifierBackend final : public engine::local_classifier::ClassifierBackend, public OllamaBackendBase {
 public:
  explicit OllamaClassifierBackend(std::string model = std::string(engine::local_classifier::DEFAULT_MODEL),
                                   std::optional<std::string> base_url = std::nullopt);
  bool available() override { return runtime_available(); }
  std::vector<engine::local_classifier::EntitySpan> classify(std::u32string_view text) override;
  engine::local_classifier::Verdicts arbitrate(std::u32string_view text,
                                               const std::vector<std::u32string>& candidates) override;
};

void enable_ner(const std::string& model = std::string(engine::ner::DEFAULT_MODEL),
                const std::optional<std::string>& base_url = std::nullopt);
// Arbitration stays as it was.
void enable_classifier(const std::string& model = std::string(engine::local_classifier::DEFAULT_MODEL),
                       const std::optional<std::string>& base_url = std::nullopt);

}  // namespace kestravane::api::local_detectors
