// The AI-provider services the facade installs over the stand-ins of
// neighbour_services.h: the readiness of a local model before a send, the
// self-report decision per provider and model, and whether a local
// detector runs in this process; and the switch that installs or removes
// the local detectors whenever new settings are published.
//
// Thread-safety: install_provider_services runs while the facade is built;
// apply_detection_settings is called with the settings lock held (or from
// the constructor) and replaces the process-wide detector backends whole.
#pragma once

#include "kestravane/app/neighbour_services.h"
#include "kestravane/config/settings.h"

namespace kestravane::app {

void install_provider_services(NeighbourServices& services);

// ner_enabled installs the local name finder with ner_model, otherwise it
// is removed; classifier_enabled likewise installs the classifier with
// classifier_model (arbitration as arbitration_enabled says), otherwise it
// is removed and arbitration is off. A backend that is already installed
// with the same model and address is kept.
void apply_detection_settings(const config::Settings& settings);

}  // namespace kestravane::app
