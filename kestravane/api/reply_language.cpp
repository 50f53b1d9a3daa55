/*
 * Assembles the prompt texts for a rewrite out of fixed sentences and the name of the expected
 * language. Both public builders branch on the expectation's kind: "script" leads to a phrase
 * built around a script label, anything else to a lookup by key in the lexicon's label table. A
 * key missing from a table is no error, since each lookup has a fallback that still gives a usable
 * sentence.
 */
#include "kestravane/api/reply_language.h"

namespace kestravane::api {
namespace {

// The target lands in mid-sentence after "entirely in", so it must read as a noun there: a
// language name or the phrase from script_target_en.
std::string core_instruction(const std::string& target) {
  return "Rewrite the draft above entirely in " + target +
         ". Keep all names, numbers, amounts, dates, case/file numbers and any placeholder tokens exactly as they "
         "already appear in the draft — do not translate, replace or transliterate them. Output only the rewritten "
         "text, no preamble, no commentary.";
}

std::string script_label(const std::string& key) {
  const auto& labels = lexicon::SCRIPT_LABELS();
  auto it = labels.find(key);
  return it == labels.end() ? "the original" : it->second;
}

std::string script_target_en(const std::string& key) {
  return "the language of the user's original message (written in " + script_label(key) + " script)";
}

// English and German name of the expected language (or script phrase).
std::pair<std::string, std::string> targets(const lexicon::ReplyExpectation& e) {
  if (e.kind == "script") {
    return {script_target_en(e.key), "der Sprache der ursprünglichen Nutzeranfrage (" + script_label(e.key) + "-Schrift)"};
  }
  const auto& labels = lexicon::REPLY_LANGUAGE_LABELS();
  auto it = labels.find(e.key);
  // An unlabelled key stands in for both names, so a key "xx" gives "entirely in xx" in the
  // English text and "auf xx" in the German.
  if (it == labels.end()) return {e.key, e.key};
  return it->second;
}

}  // namespace

// The lines speak of the text "above", so the draft has to come before this message in the
// conversation.
const std::map<std::string, std::string>& NATIVE_REWRITE_LINES() {
  static const std::map<std::string, std::string> lines = {
      {"de", "Bitte schreibe den obigen Entwurf vollständig auf Deutsch um."},
      {"en", "Please rewrite the draft above entirely in English."},
      {"tr", "Lütfen yukarıdaki taslağı tamamen Türkçe olarak yeniden yaz."},
      {"fr", "Veuillez réécrire entièrement le texte ci-dessus en français."},
      {"es", "Por favor, reescribe el texto anterior completamente en español."},
      {"it", "Per favore, riscrivi il testo sopra interamente in italiano."},
      {"pt", "Por favor, reescreva o texto acima inteiramente em português."},
      {"nl", "Herschrijf de bovenstaande tekst volledig in het Nederlands."},
      {"pl", "Proszę przepisać powyższy tekst w całości po polsku."},
  };
  return lines;
}

std::string rewrite_instruction(const lexicon::ReplyExpectation& e, bool tr_session) {
  // Script expectations leave here, so their keys are never looked up among the native lines,
  // which are keyed by language.
  if (e.kind == "script") return core_instruction(script_target_en(e.key));
  std::string out;
  auto it = NATIVE_REWRITE_LINES().find(e.key);
  // A language without a native line gets the English core instruction alone.
  if (it != NATIVE_REWRITE_LINES().end()) out = it->second + " ";
  out += core_instruction(targets(e).first);
  // The core instruction wants names kept exactly as they are; these two lines still let a Turkish
  // case ending follow the apostrophe.
  if (e.key == "tr" && tr_session) out += std::string(" ") + TR_STEM_LINE_TR + " " + TR_STEM_LINE_EN;
  return out;
}

std::string rewrite_system(const lexicon::ReplyExpectation& e) {
  // The pair's order matters: the first name goes into the English half, the second into the
  // German half.
  const auto [en, de] = targets(e);
  return "You are an editor. Rewrite the draft that follows entirely in " + en +
         " — keep the content, structure, tone and formatting; keep every name, number, amount, date, case/file "
         "number and any placeholder token EXACTLY as it already appears in the draft (do not translate, replace or "
         "transliterate them). Output ONLY the rewritten document — no preamble, no commentary, no explanation. — "
         "Du bist Redakteur. Schreibe den folgenden Entwurf vollständig auf " +
         de +
         " um — Inhalt, Struktur, Ton und Formatierung bleiben erhalten; jeden Namen, jede Zahl, jeden Betrag, jedes "
         "Datum, jedes Aktenzeichen und jeden Platzhalter lässt du GENAU so stehen, wie er im Entwurf bereits "
         "vorkommt (nicht übersetzen, ersetzen oder transliterieren). Gib NUR das umgeschriebene Dokument aus — kein "
         "Vorwort, keine Anmerkung, keine Erklärung.";
}

}  // namespace kestravane::api
