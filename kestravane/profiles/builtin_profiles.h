// The eight built-in profession profiles.
//
// Each profile is one TOML file in kestravane/profiles/data/builtin/ with its
// label, Turkish label, sort order, pattern groups, its own prompt texts in
// German, English and Turkish, and the replacement pairs that derive the
// neutral variants. Composition: own text + common rules of that language
// (+ the secrecy rule for the professional-secrecy profiles). The neutral
// German, English and Turkish prompts are the complete prompts after their
// replacement pairs; a pair whose old text does not occur exactly once
// stops the build (apply_replacements).
//
// The profiles are built once, on first use; a missing or broken data file
// or a failing pair throws (core::FileError / core::InternalError), so a
// backend whose prompts cannot be built does not start.
//
// Thread-safety: built under thread-safe static initialisation, read-only
// afterwards.
#pragma once

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

#include "kestravane/profiles/profile.h"

namespace kestravane::profiles {

// universal, lawyer, steuerberater, health, banking, versicherung, personal,
// allgemein: the built-in names in their order.
extern const std::array<std::string_view, 8> BUILTIN_PROFILE_NAMES;

const std::vector<Profile>& builtin_profiles();

// Builds one profile from its data file (for tests of broken files).
Profile load_builtin_profile(const std::filesystem::path& file);

}  // namespace kestravane::profiles
