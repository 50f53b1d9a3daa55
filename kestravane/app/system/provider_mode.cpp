/*
 * Returns a refusal for just two pairings, "local" with another provider than ollama and "cloud"
 * with ollama; a mode that is neither text allows every provider.
 */
#include "kestravane/app/system/provider_mode.h"

#include "kestravane/api/provider.h"
#include "kestravane/app/facade_tables.h"
#include "kestravane/core/unicode.h"

namespace kestravane::app {

std::string provider_mode_error(std::string_view ai_mode, std::string_view provider) {
  const std::string id = core::lower(provider);
  if (ai_mode == "local" && id != "ollama") return std::string(api::LOCAL_MODE_MESSAGE);
  if (ai_mode == "cloud" && id == "ollama") return std::string(CLOUD_MODE_REFUSAL);
  return "";
}

}  // namespace kestravane::app
