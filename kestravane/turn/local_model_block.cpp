/*
 * Turns a readiness record of the local model runtime into the sentence the user reads when a send
 * is refused. Each known state returns its own message at once; whatever is left over ends in the
 * message about a model that is not installed, so a new state needs its own branch above that one.
 */
#include "kestravane/turn/local_model_block.h"

#include "kestravane/config/local_runtime.h"

namespace kestravane::turn {
std::string local_model_block_message(const core::Json& readiness, std::string_view lang) {
  const bool en = lang == "en";
  const std::string state = core::text_field(readiness, "state");
  const std::string model = core::text_field(readiness, "model");
  if (state == "service_down")
    return en ? "The local AI (Ollama) is not running right now - nothing was sent. Open the Ollama app and try again."
              : "Die lokale KI (Ollama) läuft gerade nicht – es wurde nichts gesendet. Öffnen Sie die Ollama-App und "
                "versuchen Sie es erneut.";
  if (state == "no_chat_model") {
    const std::string rec = core::text_field(readiness, "recommended");
    return en ? "No language model is installed on this Mac yet - nothing was sent. In Settings -> AI provider, "
                "download the recommended model '" + rec + "'."
              : "Bei der lokalen KI ist noch kein Sprachmodell installiert – es wurde nichts gesendet. Laden Sie unter "
                "Einstellungen → KI-Anbieter das empfohlene Modell '" + rec + "'.";
  }
  // The wording for this state is kept in the config layer and needs only the model name.
  if (state == "model_cloud") return config::cloud_model_message(model);
  if (state == "host_blocked")
    return en ? "OLLAMA_HOST is not a loopback host - nothing was sent."
              : "OLLAMA_HOST ist kein Loopback-Host – es wurde nichts gesendet.";
  // Stays empty unless a usable alternative is found, so the closing message can append it without
  // a condition.
  std::string hint;
  auto alternatives = readiness.find("alternatives");
  // Only the first alternative is named, and only if it is a string: for a list that starts with
  // "abc" the English hint is " (e.g. abc)". The leading space belongs to the hint, so the
  // sentence also reads right without one.
  if (alternatives != readiness.end() && alternatives->is_array() && !alternatives->empty() &&
      (*alternatives)[0].is_string())
    hint = std::string(en ? " (e.g. " : " (z. B. ") + (*alternatives)[0].get<std::string>() + ")";
  return en ? "The model '" + model + "' is not installed in the local AI - nothing was sent. Download it in Settings "
              "-> AI provider or pick an installed model" + hint + "."
            : "Das Modell '" + model + "' ist bei der lokalen KI nicht installiert – es wurde nichts gesendet. Laden "
              "Sie das Modell unter Einstellungen → KI-Anbieter oder wählen Sie ein installiertes Modell" + hint + ".";
}

}  // namespace kestravane::turn
