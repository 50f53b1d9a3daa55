/*
 * Sorts a described error into user, external or fault and builds the German text that goes with
 * it. classify() trusts the flags in ErrorInfo first and falls back to the wording of the message,
 * which looks_technical() tests against markers and two patterns. For faults, context_for() turns
 * the method name into the phrase that fault_message() inserts. scrub() and external_message()
 * both pass their text through collapse_and_cut(), so both are bounded at 300 code points.
 */
#include "kestravane/server/error_classification.h"

#include <array>
#include <utility>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::server {
namespace {

// Markers of runtime reports and phrases of the runtime's and libraries'
// own error texts (libstdc++, nlohmann::json, Boost, the C library).
constexpr std::array<std::string_view, 27> kTechnicalMarkers = {
    "Traceback (most recent call last)",
    "terminate called",
    "what():",
    "object at 0x",
    "[Errno ",
    "/usr/include/",
    "/usr/lib/",
    ".cpp:",
    ".h:",
    ".hpp:",
    "basic_string",
    "std::",
    "invalid stoi argument",
    "vector::_M_range_check",
    "_M_",
    "map::at",
    "bad_alloc",
    "bad_cast",
    "bad_optional_access",
    "bad_variant_access",
    "bad_function_call",
    "[json.exception.",
    "type must be",
    "cannot use operator[]",
    "key not found",
    "unexpected keyword argument",
    "positional argument",
};

// Needs a slash on both sides of the folder name: "/home/x" matches, a bare "/home" does not. The
// function-local static is compiled once, on first use, and its initialisation is thread-safe.
const std::shared_ptr<const core::Regex>& user_folder_path() {
  static const auto re = core::Regex::compile(std::string_view(R"(/(?:Users|var|private|tmp|usr|opt|Library|home)/)"));
  return re;
}

// Anchored at the start, so "ValueError: bad" matches but the same name later in a sentence does
// not.
const std::shared_ptr<const core::Regex>& error_name_prefix() {
  static const auto re =
      core::Regex::compile(std::string_view(R"(^[A-Za-z_][A-Za-z0-9_]*(?:Error|Exception):\s)"));
  return re;
}

struct ContextRow {
  std::string_view prefix;
  std::string_view phrase;
};

// Row order carries no meaning, because context_for() picks the longest matching prefix; "case"
// and "cases" can therefore stand side by side.
constexpr std::array<ContextRow, 32> kContexts = {{
    {"settings", "beim Öffnen oder Speichern der Einstellungen"},
    {"branding", "beim Bearbeiten des Briefkopfs"},
    {"vault", "beim Zugriff auf den Datentresor"},
    {"unlock", "beim Entsperren"},
    {"lock", "beim Sperren"},
    {"send_to_ai", "beim Senden der Anfrage"},
    {"preview", "bei der Vorschau der Anfrage"},
    {"chat", "im Chat"},
    {"skill", "beim Ausführen des Werkzeugs"},
    {"template", "beim Laden der Vorlage"},
    {"export", "beim Erstellen der Ausgabe"},
    {"print", "beim Drucken"},
    {"mail", "beim Erstellen der E-Mail"},
    {"clipboard", "beim Kopieren"},
    {"ingest", "beim Einlesen des Dokuments"},
    {"doc", "beim Einlesen des Dokuments"},
    {"file", "beim Öffnen der Datei"},
    {"ocr", "beim Lesen des gescannten Dokuments"},
    {"clients", "in der Mandantenverwaltung"},
    {"case", "beim Öffnen der Akte"},
    {"cases", "beim Öffnen der Akte"},
    {"provider", "beim Zugriff auf den KI-Anbieter"},
    {"models", "beim Zugriff auf den KI-Anbieter"},
    {"ollama", "beim Zugriff auf das lokale KI-Modell"},
    {"brain", "im Firmenwissen"},
    {"memory", "im Aktengedächtnis"},
    {"audit", "beim Öffnen des Protokolls"},
    {"incidents", "beim Öffnen der Störungsliste"},
    {"dpo", "bei der Datenschutz-Prüfung"},
    {"mcp", "bei der Verbindung zu einem Konnektor"},
    {"update", "bei der Update-Prüfung"},
    {"learn", "beim Lernen eines Begriffs"},
}};

}  // namespace

bool looks_technical(std::string_view message) {
  // An empty marker would be found in every message, so the declared array size must equal the
  // number of entries.
  for (std::string_view marker : kTechnicalMarkers)
    if (message.find(marker) != std::string_view::npos) return true;
  std::u32string text = core::to_u32_lenient(message);
  if (user_folder_path()->contains(text)) return true;
  if (error_name_prefix()->search(text)) return true;
  // A text without any blank counts as technical: "timeout" is a fault, "Datei fehlt" is not.
  // classify() strips the message first, so that blanks at the ends don't hide a single word.
  return message.find(' ') == std::string_view::npos;
}

std::string_view classify(const ErrorInfo& error) {
  // The order decides: an error flagged as both fault and external is a fault, and neither flag
  // lets the message be looked at.
  if (error.fault_kind) return FAULT;
  if (error.external_kind) return EXTERNAL;
  std::string message = core::strip(error.message);
  if (message.empty()) return FAULT;
  if (looks_technical(message)) return FAULT;
  return USER;
}

// Compares plain prefixes without regard to word boundaries. "_cases_open" loses its underscore,
// matches "case" and then the longer "cases"; "unlock_vault" gets "unlock", since "lock" and
// "vault" don't stand at its start.
std::string context_for(std::string_view method) {
  while (!method.empty() && method.front() == '_') method.remove_prefix(1);
  const ContextRow* best = nullptr;
  for (const ContextRow& row : kContexts)
    if (method.substr(0, row.prefix.size()) == row.prefix && (!best || row.prefix.size() > best->prefix.size()))
      best = &row;
  return best ? std::string(best->phrase) : std::string();
}

std::string fault_message(std::string_view context, std::string_view incident_id) {
  // The blank belongs to the phrase, so an empty context leaves no gap before the full stop.
  std::string where = context.empty() ? std::string() : " " + std::string(context);
  return "Es ist eine technische Störung aufgetreten" + where +
         ". Das lag nicht an Ihrer Eingabe. Der Fehler wurde auf diesem Gerät protokolliert "
         "(Einstellungen → Störungen) — bitte versuchen Sie es gleich noch einmal. Kennung: " +
         std::string(incident_id);
}

// Works on code points rather than bytes, so the cut can't split an umlaut's UTF-8 sequence.
std::string collapse_and_cut(std::string_view text, std::size_t limit) {
  std::u32string out;
  for (const std::u32string& word : core::split(core::to_u32_lenient(text))) {
    if (!out.empty()) out += U' ';
    out += word;
  }
  if (out.size() > limit) out.resize(limit);
  return core::to_utf8(out);
}

std::string external_message(const ErrorInfo& error) {
  std::string detail = collapse_and_cut(error.message, 300);
  // Keeps the closing "Meldung des Anbieters:" from ending in nothing when the message is empty or
  // only whitespace.
  if (detail.empty()) detail = error.type_name;
  return "Die Verbindung zum KI-Anbieter hat nicht geklappt. Das liegt an dem Dienst oder der "
         "Internetverbindung, nicht an Kestravane. Meldung des Anbieters: " +
         detail;
}

// err_from_exception() picks this text before it calls classify(), so a full disk gets it whatever
// its other flags say.
std::string disk_full_message() {
  return "Auf dem Datenträger ist nicht mehr genug Speicherplatz frei. Der Vorgang wurde deshalb nicht "
         "abgeschlossen und nichts Neues gespeichert. Bitte Speicherplatz freigeben und es dann erneut versuchen.";
}

bool is_stale_binary_error(const ErrorInfo&) { return false; }

std::string stale_binary_message() {
  return "Die Anwendung wurde soeben aktualisiert. Bitte Kestravane einmal vollständig beenden und neu starten — "
         "danach funktioniert das Entsperren wie gewohnt.";
}

std::string scrub(std::string_view text) {
  // Segments may contain blanks, so file names with spaces are replaced whole, and plain words
  // directly after a path go with them.
  static const auto path = core::Regex::compile(std::string_view(R"((?:/[\w.\-+@ ]+){2,}/?)"));
  static const auto mail = core::Regex::compile(std::string_view(R"([\w.\-+]+@[\w.\-]+\.\w+)"));
  static const auto digits = core::Regex::compile(std::string_view(R"(\d{4,})"));
  std::u32string s = core::to_u32_lenient(text);
  s = path->sub(U"<pfad>", s);
  // Must run before the digits: a mail name ending in 1985 would otherwise end in the number
  // placeholder, whose ">" before the @ stops this pattern from matching.
  s = mail->sub(U"<mail>", s);
  s = digits->sub(U"<zahl>", s);
  // Cutting comes last, so the limit can't shorten a number or address to a piece that the
  // patterns no longer recognise.
  return collapse_and_cut(core::to_utf8(s), 300);
}

}  // namespace kestravane::server
