/*
 * Puts a local model behind the engine's name detector and entity classifier. Each call builds a
 * prompt from the text, sends it through the OllamaClient its backend shares between calls, and
 * lets the engine turn the structured answer into spans or verdicts. require_loopback runs before
 * client(), so an address outside loopback is refused with a message naming the purpose and no
 * client is built for it. enable_ner and enable_classifier hand new backends to the engine.
 */
#include "kestravane/api/local_detectors.h"

#include "kestravane/config/local_runtime.h"
#include "kestravane/lexicon/lang.h"

namespace kestravane::api::local_detectors {

std::string effective_base_url(const std::optional<std::string>& base_url) {
  std::string b = base_url.value_or(config::default_base_url());
  while (!b.empty() && b.back() == '/') b.pop_back();
  return b;
}

OllamaBackendBase::OllamaBackendBase(std::string model, std::optional<std::string> base_url)
    : model_(std::move(model)), base_url_(effective_base_url(base_url)) {}

bool OllamaBackendBase::runtime_available() const {
  // Both checks come before the network, so an address outside loopback or a cloud model gives
  // false without a request.
  if (!config::is_loopback_url(base_url_) || config::is_cloud_model(model_)) return false;
  return OllamaClient::is_available(base_url_);
}

void OllamaBackendBase::require_loopback(const char* purpose) const {
  if (!config::is_loopback_url(base_url_)) {
    throw core::UserError(std::string(purpose) + " blockiert: OLLAMA_HOST (" + base_url_ +
                          ") ist kein Loopback-Host. Echter Text darf das Geraet nicht verlassen.");
  }
}

OllamaClient& OllamaBackendBase::client() {
  std::lock_guard<std::mutex> lock(mu_);
  // The lock covers only the creation; the returned reference is used after it is released. The
  // OllamaClient constructor throws for a cloud model, which leaves client_ empty, so the next
  // call tries again.
  if (!client_) client_ = std::make_unique<OllamaClient>("", model_, 4096, production_pseudonymizer(), AuditSink{}, base_url_);
  return *client_;
}

OllamaNERBackend::OllamaNERBackend(std::string model, std::optional<std::string> base_url, double confidence)
    : OllamaBackendBase(std::move(model), std::move(base_url)), confidence_(confidence) {}

std::vector<engine::ner::NameSpan> OllamaNERBackend::detect(std::u32string_view text) {
  require_loopback("NER");
  const auto answer = client().generate_structured(engine::ner::name_prompt(text), engine::ner::names_schema(),
                                                   std::string(engine::ner::SCHEMA_NAME));
  return engine::ner::spans_from_answer(text, answer.data, confidence_);
}

OllamaClassifierBackend::OllamaClassifierBackend(std::string model, std::optional<std::string> base_url)
    : OllamaBackendBase(std::move(model), std::move(base_url)) {}

std::vector<engine::local_classifier::EntitySpan> OllamaClassifierBackend::classify(std::u32string_view text) {
  namespace lc = engine::local_classifier;
  require_loopback("Klassifikator");
  const auto answer = client().generate_structured(lc::classification_prompt(text, lexicon::detect(text)),
                                                   lc::classification_schema(), std::string(lc::CLASSIFY_SCHEMA_NAME));
  return lc::entities_from_answer(text, answer.data);
}

engine::local_classifier::Verdicts OllamaClassifierBackend::arbitrate(std::u32string_view text,
                                                                      const std::vector<std::u32string>& candidates) {
  namespace lc = engine::local_classifier;
  // With nothing to decide this returns before the address check, so an empty list gives empty
  // verdicts even where the address would be refused.
  if (candidates.empty()) return {};
  require_loopback("Schiedsrichter");
  const auto answer =
      client().generate_structured(lc::arbitration_prompt(text, candidates, lexicon::detect(text)),
                                   lc::arbitration_schema(), std::string(lc::ARBITRATION_SCHEMA_NAME));
  return lc::decisions_from_answer(candidates, answer.data);
}

void enable_ner(const std::string& model, const std::optional<std::string>& base_url) {
  // The constructor only stores model and address, so a refused address shows up at the first
  // detect() and not here.
  engine::ner::set_backend(std::make_shared<OllamaNERBackend>(model, base_url));
}

void enable_classifier(const std::string& model, const std::optional<std::string>& base_url) {
  engine::local_classifier::set_backend(std::make_shared<OllamaClassifierBackend>(model, base_url));
}

}  // namespace kestravane::api::local_detectors
