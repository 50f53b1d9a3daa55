/*
 * Brings the process-wide detector backends in line with the settings and tells whether one is
 * configured. The switch compares the wanted model with the name it last installed; one mutex
 * covers both names and the whole switch. The runtime probe is independent of that state.
 */
#include "kestravane/app/local_services.h"

#include <mutex>

#include "kestravane/api/local_detectors.h"
#include "kestravane/api/ollama_setup.h"
#include "kestravane/engine/detect/local_classifier.h"
#include "kestravane/engine/detect/ner_backend.h"
#include "kestravane/skills/skill_registry.h"

namespace kestravane::app {
namespace {

// The model of each installed backend, so an unchanged setting keeps its
// backend (and the client it made).
std::mutex g_mu;
std::string g_ner_model;
std::string g_classifier_model;

}  // namespace

bool detection_active_in_app() { return engine::ner::is_configured() || engine::local_classifier::is_configured(); }

void install_skill_runtime_probe() {
  namespace local = api::ollama_setup;
  skills::set_local_runtime_probe(
      {[](const std::string& model) {
         // An empty name is passed as nullopt, leaving the choice to resolve_model; the model is
         // looked up only once the runtime answers.
         return local::is_running() && local::model_present(local::resolve_model(model.empty() ? std::nullopt
                                                                                                : std::optional(model)));
       },
       [] { return local::recommended_model(); }});
}

void apply_detection_settings(const config::Settings& settings) {
  namespace lc = engine::local_classifier;
  std::lock_guard<std::mutex> lock(g_mu);
  // With "a" installed, asking for "a" again changes nothing, while "b" installs anew; disabling
  // also clears the remembered name.
  if (!settings.ner_enabled) {
    engine::ner::disable();
    g_ner_model.clear();
  } else if (!engine::ner::is_configured() || g_ner_model != settings.ner_model) {
    api::local_detectors::enable_ner(settings.ner_model);
    g_ner_model = settings.ner_model;
  }
  if (!settings.classifier_enabled) {
    lc::disable();
    g_classifier_model.clear();
    // Arbitration is set only for an enabled classifier, so this path ends before it.
    return;
  }
  if (!lc::is_configured() || g_classifier_model != settings.classifier_model) {
    api::local_detectors::enable_classifier(settings.classifier_model);
    g_classifier_model = settings.classifier_model;
  }
  lc::set_arbitration_enabled(settings.arbitration_enabled);
}

}  // namespace kestravane::app
