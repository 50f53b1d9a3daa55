// The backend's local services as the facade sets them up: the local
// detectors the settings ask for, whether one runs in this process, and the
// probe with which the skill registry asks the local runtime whether a
// local-only skill can run.
//
// Thread-safety: apply_detection_settings is called with the settings lock
// held (or from the facade's constructor) and replaces the process-wide
// detector backends whole; install_skill_runtime_probe runs while the
// facade is built.
#pragma once

#include "kestravane/config/settings.h"

namespace kestravane::app {

// ner_enabled installs the local name finder with ner_model, otherwise it
// is removed; classifier_enabled likewise installs the classifier with
// classifier_model (arbitration as arbitration_enabled says), otherwise it
// is removed and arbitration is off. A backend that is already installed
// with the same model and address is kept.
void apply_detection_settings(const config::Settings& settings);

// Whether a local name detector or classifier runs in this process.
bool detection_active_in_app();

// A local-only skill needs the runtime to answer and to hold the model it
// would use for the configured name.
void install_skill_runtime_probe();

}  // namespace kestravane::app
