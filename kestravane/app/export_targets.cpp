/*
 * Builds the folder list for the export path rule from the settings snapshot and the confirmed
 * dialog folders, and wraps methods so that a refusal thrown by that rule or a later export step
 * comes back as a failure envelope.
 */
#include "kestravane/app/export_targets.h"

#include <optional>
#include <vector>

#include "kestravane/app/export_state.h"
#include "kestravane/app/facade.h"
#include "kestravane/export/atomic_export.h"
#include "kestravane/export/desktop_opener.h"
#include "kestravane/export/export_paths.h"
#include "kestravane/export/render/fonts.h"
#include "kestravane/server/envelope.h"

namespace kestravane::app {

namespace fs = std::filesystem;

fs::path safe_out_path(KestraVaneAPI& api, const std::string& path, std::string_view family) {
  const auto settings = api.settings();
  std::vector<fs::path> extra;
  if (!family.empty())
    for (const auto& root : api.export_state().dialog_roots.roots_for(family)) extra.emplace_back(root);
  std::optional<fs::path> output;
  // An empty output_dir is passed on as no folder at all, not as an empty path.
  if (!settings->output_dir.empty()) output = fs::path(settings->output_dir);
  return exports::safe_export_path(path, output, extra);
}

MethodFn answer_refusals(MethodFn fn) {
  return [fn = std::move(fn)](KestraVaneAPI& api, const Args& args) -> Json {
    // Only these refusals are answered here; other errors pass through to KestraVaneAPI::call,
    // where error_answer turns them into an envelope.
    try {
      return fn(api, args);
    } catch (const exports::ExportPathError& e) {
      return err(e.what());
    } catch (const exports::ExportGateError& e) {
      return err(e.what());
    } catch (const exports::UnsupportedScriptError& e) {
      return err(e.what());
    } catch (const exports::OpenNotAllowed& e) {
      return err(e.what());
    } catch (const exports::OpenNotFound& e) {
      return err(e.what());
    }
  };
}

}  // namespace kestravane::app
