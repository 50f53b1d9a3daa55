// Where the facade lets a file with real data go, and how the export
// guard's refusals reach the user.
//
// safe_out_path resolves and checks a target with the export path rule:
// the settings' output folder is the base of relative paths and an allowed
// root, plus the folders the user confirmed in a save dialog for the
// family (none without a family). Refusals throw ExportPathError.
//
// answer_refusals wraps a method so that the refusals of the path rule,
// the export gate, the PDF font choice and the desktop opener are answered
// with their own texts (they often name the user's own folders, which the
// general error classification would take for a technical report).
//
// Thread-safety: reads the facade's settings snapshot and dialog roots,
// which guard themselves.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "kestravane/app/method_registry.h"

namespace kestravane::app {

class KestraVaneAPI;

std::filesystem::path safe_out_path(KestraVaneAPI& api, const std::string& path, std::string_view family = {});

MethodFn answer_refusals(MethodFn fn);

}  // namespace kestravane::app
