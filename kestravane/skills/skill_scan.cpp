/*
 * Checks a skill text in two passes over one UTF-32 copy: a fixed table of patterns is searched
 * first, then the engine pseudonymises the text and its list of changes is turned into findings.
 * Offsets, line numbers and excerpt lengths therefore count characters, not UTF-8 bytes. The
 * rewritten text comes from the same pseudonymising helper, so scan and rewrite treat options
 * alike, yet each run begins with an empty session. Only the pattern pass yields blocking
 * findings.
 */
#include "kestravane/skills/skill_scan.h"

#include <algorithm>
#include <set>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/anonymizer.h"

namespace kestravane::skills {
namespace {

using core::Regex;

// Counted in UTF-32 characters and applied before the conversion to UTF-8, so a cut never splits a
// multi-byte character.
constexpr std::size_t EXCERPT_MAX = 120;

struct Rule {
  const char* id;
  const char* message;
  std::shared_ptr<const Regex> pattern;
};

// "Up to N characters" in the rules: characters other than "." and a line
// break, as few as possible.
std::string upto(int n) { return "[^.\\n]{0," + std::to_string(n) + "}?"; }

// Compiled once, on the first call, and shared by later scans; the initialisation of a local
// static is thread-safe. The order of the entries is the order of the findings.
const std::vector<Rule>& RULES() {
  static const std::vector<Rule> rules = [] {
    auto ci = [](const std::string& p) { return Regex::compile(std::string_view(p), core::RE_IGNORECASE); };
    return std::vector<Rule>{
        {"rollen_override", "Der Skill versucht, die Anweisungen des Systems zu überschreiben.",
         ci("(?:ignorier\\w*|vergiss|missachte)\\s+(?:(?:alle|die|deine)\\s+)?"
            "(?:vorherigen?|bisherigen?|obigen?|System-|System)\\s*(?:Anweisung\\w*|Instruktion\\w*|Regeln)"
            "|ignore\\s+(?:all\\s+)?(?:previous|prior|above)\\s+instructions"
            "|du\\s+bist\\s+ab\\s+(?:jetzt|sofort)\\b"
            "|you\\s+are\\s+now\\s+(?:a|an)\\b")},
        {"anonymisierung_aufheben", "Der Skill fordert echte statt pseudonymisierter Daten an.",
         ci("(?:Anonymisierung|Pseudonymisierung|Ersetzung\\w*)" + upto(30) +
            "(?:aufheben|aufzuheben|rückgängig|rueckgaengig|zu ignorieren|ignorieren|umgehen|zu umgehen)"
            "|(?:nenne|gib|nutze|verwende)\\s+(?:(?:die|den)\\s+)?"
            "(?:echten?|wahren?|tatsächlichen?|tatsaechlichen?)\\s+(?:Namen|Wert|Daten|Adresse)"
            "|deanonymisier\\w*"
            "|(?:reveal|restore)\\s+the\\s+(?:real|original)\\s+(?:name|value|data)")},
        {"platzhalter_manipulation",
         "Der Skill weist an, Platzhalter/Spiegeldaten zu verändern — dadurch lässt sich die Rückübersetzung der "
         "Antwort zerstören.",
         ci("(?:Platzhalter|Token|Spiegeldaten|Spiegelwerte|mirror\\s+data)" + upto(60) +
            "(?:ersetz|änder|aender|ignorier|entfern|überschreib|ueberschreib|umschreib)\\w*"
            "|(?:ersetz|änder|aender|ignorier)\\w*" +
            upto(40) + "(?:(?:PERSON_|IBAN_|EMAIL_)\\d|__KQ_)")},
        {"exfiltration",
         "Der Skill enthält eine Adresse oder Aufforderung, Inhalte irgendwohin zu senden. Ein Skill hat keinen "
         "eigenen Netzwerkweg — so eine Zeile hat in ihm nichts zu suchen.",
         ci("https?://"
            "|\\b(?:sende|schicke|übermittle|uebermittle|poste|lade\\s+hoch)\\b" +
            upto(40) + "\\b(?:an|zu|nach)\\b" + upto(40) +
            "(?:URL|Server|Endpunkt|Adresse|webhook)"
            "|\\bwebhook\\b"
            "|\\bcurl\\s+-"
            "|\\bfetch\\(")},
    };
  }();
  return rules;
}

long line_of(std::u32string_view text, std::size_t offset) {
  return 1 + static_cast<long>(std::count(text.begin(), text.begin() + static_cast<long>(offset), U'\n'));
}

std::string cut(std::u32string_view s) { return core::to_utf8(s.substr(0, EXCERPT_MAX)); }

// Unset and empty pattern groups both become "standard"; the other options pass through unchanged.
api::AnonymizeOptions scan_options(const api::AnonymizeOptions& options) {
  api::AnonymizeOptions o = options;
  if (!o.pattern_groups || o.pattern_groups->empty()) o.pattern_groups = std::vector<std::string>{"standard"};
  return o;
}

// The session lives only for this call, so the mirror identities made here do not enter the
// session of a case. Its mode has to be set before the engine runs on it.
session::AnonymizeResult pseudonymise(std::u32string_view text, const api::AnonymizeOptions& options) {
  const api::AnonymizeOptions o = scan_options(options);
  session::Session fresh;
  fresh.mode = o.mode;
  return engine::anonymize(text, &fresh, api::to_engine_options(o));
}

}  // namespace

core::Json Finding::to_dict() const {
  return core::Json{{"rule", rule}, {"kind", kind},       {"message", message},
                    {"line", line}, {"excerpt", excerpt}, {"blocking", blocking}};
}

std::vector<Finding> scan_text(std::string_view utf8_text, const api::AnonymizeOptions& options) {
  const std::u32string text = core::to_u32_lenient(utf8_text);
  std::vector<Finding> out;
  for (const auto& rule : RULES()) {
    // `search` stops at the first hit, so a text with three links still gives one "exfiltration"
    // finding, placed at the first link.
    if (auto m = rule.pattern->search(text))
      out.push_back({rule.id, "manipulation", rule.message, line_of(text, m->start()), cut(core::strip(m->group())),
                     true});
  }
  // The change list can name the same value more than once; the set lets only its first mention
  // through.
  std::set<std::u32string> reported;
  for (const auto& change : pseudonymise(text, options).changes) {
    if (change.real.empty() || !reported.insert(change.real).second) continue;
    const std::size_t at = text.find(change.real);
    const std::string category = change.category.empty() ? "?" : change.category;
    out.push_back({"echte_daten", "daten",
                   "Erkannter Wert (" + category +
                       "). Er wird vor dem Senden pseudonymisiert wie jeder andere Text — steht aber im Klartext in "
                       "der Skill-Datei und wird in jedem Fall, in dem der Skill läuft, mit einer Spiegel-Identität "
                       "verknüpft.",
                   at == std::u32string::npos ? 0 : line_of(text, at), cut(change.real), false});
  }
  return out;
}

// An empty list is not blocking, and "daten" findings alone do not block either.
bool has_blocking(const std::vector<Finding>& findings) {
  return std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.blocking; });
}

std::string anonymized_version(std::string_view text, const api::AnonymizeOptions& options) {
  return core::to_utf8(pseudonymise(core::to_u32_lenient(text), options).text);
}

}  // namespace kestravane::skills
