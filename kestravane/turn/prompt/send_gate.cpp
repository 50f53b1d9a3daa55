/*
 * Decides whether a send may go on by repeating the pseudonymisation and comparing hashes. An
 * empty expected hash skips that work and is settled by the preview setting and the script alone.
 * Messages are English for "en" and German for every other language.
 */
#include "kestravane/turn/prompt/send_gate.h"

#include "kestravane/core/crypto.h"
#include "kestravane/core/utf.h"
#include "kestravane/lexicon/lang.h"
#include "kestravane/turn/case/rule_sources.h"

namespace kestravane::turn {

std::string prompt_hash(std::string_view anonymized) { return core::sha256_hex(anonymized); }

std::optional<GateRefusal> send_gate(const std::u32string& text, const session::Session& session,
                                     const std::string& expected_hash, const std::string& mode,
                                     const RuleOptions& rules, std::string_view lang, bool preview_required) {
  const bool en = lang == "en";
  if (expected_hash.empty()) {
    // Either sign is enough: a Latin text in a case recorded as "other" still needs a confirmed
    // preview, even with preview_required false.
    const bool non_latin = session.text_lang == "other" || lexicon::detect(text) == "other";
    if (!preview_required && !non_latin) return std::nullopt;
    std::string message = en ? "Nothing was released for sending: please run the protection preview first and confirm it."
                             : "Es wurde nichts zum Senden freigegeben: bitte zuerst die Schutz-Vorschau prüfen und "
                               "bestätigen.";
    if (non_latin)
      message += en ? " This case's script is not checked automatically — mark every personal detail before confirming."
                    : " Die Schrift dieses Falls wird nicht automatisch geprüft — markieren Sie jede personenbezogene "
                      "Angabe, bevor Sie bestätigen.";
    return GateRefusal{message, "preview_required"};
  }
  // anonymize_with works on the session it is given, so it gets a copy and the caller's session
  // stays as it was.
  session::Session copy = session;
  const session::AnonymizeResult result = anonymize_with(text, copy, mode, rules);
  // The hash depends on the session, mode and rules as well as the text, so a change in one of
  // these that alters the output also ends in "preview_stale". preview_required no longer matters
  // here.
  if (prompt_hash(core::to_utf8(result.text)) == expected_hash) return std::nullopt;
  return GateRefusal{en ? "The text has changed since the preview was confirmed — send blocked. The preview is being "
                          "rebuilt; please check it again and confirm."
                        : "Der Text hat sich seit der bestätigten Vorschau geändert — Senden blockiert. Die Vorschau "
                          "wird neu erstellt; bitte erneut prüfen und bestätigen.",
                     "preview_stale"};
}

}  // namespace kestravane::turn
