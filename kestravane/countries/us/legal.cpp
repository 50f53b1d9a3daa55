/*
 * Supplies the US legal references as one bilingual record that is built on the first call and
 * then shared read-only. Each text is a pair made by de_en, German first and English second, and
 * both halves have to be changed together. Profile-specific additions sit in a map keyed by
 * profession, apart from the general secrecy texts.
 */
#include "kestravane/countries/us/legal.h"

namespace kestravane::countries::us {

// The texts in German and English; the topics not set here stay empty.
const LegalRefs& LEGAL() {
  // The lambda fills a local object that becomes const once stored; C++ runs this initialiser only
  // once, even when several threads make the first call.
  static const LegalRefs refs = [] {
    LegalRefs r;
    r.country = "US";
    r.framework = de_en(
        "CCPA/CPRA (Kalifornien) — kein einheitliches Bundesrecht",
        "CCPA/CPRA (California) — no single federal framework");
    // The states after "u. a." and "incl." are examples, not a full list, and both languages name
    // the same five.
    r.authority = de_en(
        "Federal Trade Commission (FTC, § 5 FTC Act) auf Bundesebene; in Kalifornien zusätzlich die California Privacy Protection Agency (CPPA) sowie der California Attorney General; außerhalb Kaliforniens die jeweiligen State Attorneys General der State-Privacy-Gesetze (u. a. Virginia, Colorado, Connecticut, Utah, Texas).",
        "Federal Trade Commission (FTC, Section 5 FTC Act) at the federal level; in California additionally the California Privacy Protection Agency (CPPA) and the California Attorney General; outside California the respective state Attorneys General of the state privacy laws (incl. Virginia, Colorado, Connecticut, Utah, Texas).");
    r.pseudonymization = de_en(
        "Cal. Civ. Code § 1798.140(aa) (\"pseudonymize\"/\"pseudonymization\")",
        "Cal. Civ. Code § 1798.140(aa) (\"pseudonymize\"/\"pseudonymization\")");
    r.erasure = de_en(
        "Cal. Civ. Code § 1798.105 (\"right to delete\")",
        "Cal. Civ. Code § 1798.105 (\"right to delete\")");
    r.security = de_en(
        "angemessene technische Maßnahmen im Sinne von § 1798.140(aa)(1) Cal. Civ. Code",
        "reasonable technical measures under Cal. Civ. Code § 1798.140(aa)(1)");
    r.special_categories = de_en(
        "sensible personenbezogene Daten (\"sensitive personal information\", Cal. Civ. Code § 1798.140(ae)), z. B. Sozialversicherungsnummer, Finanzkontodaten, Gesundheitsdaten, präzise Geolokation",
        "sensitive personal information (Cal. Civ. Code § 1798.140(ae)), e.g. Social Security number, financial account data, health data, precise geolocation");
    // The German text carries its article and the two labels below do not: this one fits inside a
    // sentence, the labels stand alone.
    r.secrecy_general = de_en(
        "die berufliche Vertraulichkeitspflicht",
        "the professional duty of confidentiality");
    r.secrecy_label = de_en(
        "Berufliche Vertraulichkeitspflicht",
        "Professional duty of confidentiality");
    r.secrecy_measure_label = de_en(
        "Vertraulichkeitspflicht",
        "Duty of confidentiality");
    // The German phrase is already inflected ("der beruflichen Sorgfaltspflicht"), so it fits only
    // a sentence that calls for genitive or dative; a nominative here would break the grammar.
    r.secrecy_obligation = de_en(
        "der beruflichen Sorgfaltspflicht bei Einschaltung eines externen Dienstleisters (\"reasonable efforts\", ABA Model Rule 1.6(c))",
        "the professional's duty of care when engaging an external service provider (\"reasonable efforts\", ABA Model Rule 1.6(c))");
    r.secrecy_obligation_table = de_en(
        "Sorgfaltspflicht bei Dienstleister-Einschaltung",
        "Duty of care when engaging a service provider");
    // Same wording as secrecy_obligation, without the bracketed citation.
    r.secrecy_engagement = de_en(
        "der beruflichen Sorgfaltspflicht bei Einschaltung eines externen Dienstleisters",
        "the professional's duty of care when engaging an external service provider");
    // Profile texts start with a space and stand in parentheses, so they can directly follow a
    // phrase without extra punctuation; a new profile should keep that form.
    r.secrecy_by_profile.emplace("lawyer", de_en(
        " (für Anwälte: ABA Model Rule 1.6 sowie ABA Formal Opinion 512 (2024) zu generativer KI; State-Bar-Leitlinien variieren je Bundesstaat)",
        " (for attorneys: ABA Model Rule 1.6 and ABA Formal Opinion 512 (2024) on generative AI; state bar guidance varies by state)"));
    r.secrecy_by_profile.emplace("banking", de_en(
        " (im Bankwesen: Gramm-Leach-Bliley Act (GLBA) sowie die FTC Safeguards Rule, 16 C.F.R. Part 314)",
        " (in banking: the Gramm-Leach-Bliley Act (GLBA) and the FTC Safeguards Rule, 16 C.F.R. Part 314)"));
    return r;
  }();
  return refs;
}

}  // namespace kestravane::countries::us
