// A settings change as settings_save receives it: a map of setting keys to
// new values, checked as a whole and applied to a copy of the current
// settings.
//
// All or nothing: every key is checked before the caller publishes
// anything, so a refused value (an unknown country, a profile the country
// does not offer, a cloud-hosted local model, a provider the AI mode does
// not allow, a value of an unusable type) leaves the running settings and
// config.toml as they were. Keys outside SETTINGS_SAVE_KEYS are ignored;
// values the rules ignore (an unsupported language, a non-numeric lock
// time-out or logo height) change nothing but do not refuse the change, and
// the lock time-out and logo height are clamped to their ranges. None of
// that happens silently: each is a notice the answer carries.
//
// Thread-safety: pure function over its arguments.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "kestravane/config/settings.h"
#include "kestravane/core/json.h"

namespace kestravane::app {

// The 38 keys settings_save accepts.
extern const std::array<std::string_view, 38> SETTINGS_SAVE_KEYS;

struct SettingsChange {
  std::optional<config::Settings> settings;  // the changed copy; absent when refused
  std::string refusal;                       // the user text of a refusal
  // What was not stored as given: {"code": "ignored_key", "key", "allowed"},
  // {"code": "ignored_value", "key", "given", "allowed"?} and
  // {"code": "clamped", "key", "given", "stored", "range"}.
  core::Json notices = core::Json::array();
};

// `data` must be a JSON object; anything else changes nothing.
SettingsChange apply_settings_change(const config::Settings& current, const core::Json& data);

}  // namespace kestravane::app
