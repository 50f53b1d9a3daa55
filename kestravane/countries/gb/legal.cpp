/*
 * Assembles the British legal-reference record once and returns a const reference to that one
 * object. Each text comes as a German and English pair, and three profession-specific additions
 * are kept by profile name. It differs from the Spanish and French records in citing the UK GDPR
 * and in describing professional secrecy as a duty rather than by an article of a criminal code.
 * No text for the anonymization test is set.
 */
#include "kestravane/countries/gb/legal.h"

namespace kestravane::countries::gb {

// The texts in German and English; the topics not set here stay empty.
const LegalRefs& LEGAL() {
  // The record is an ordinary local until the lambda returns; afterwards it is const, and later
  // calls skip all of these assignments.
  static const LegalRefs refs = [] {
    LegalRefs r;
    r.country = "GB";
    // The name is left untranslated in German too; DSGVO would point to the EU regulation instead.
    r.framework = de_en(
        "UK GDPR",
        "UK GDPR");
    r.authority = de_en(
        "Information Commissioner's Office (ICO)",
        "Information Commissioner's Office (ICO)");
    r.pseudonymization = de_en(
        "Art. 4(5) UK GDPR",
        "UK GDPR Art. 4(5)");
    r.erasure = de_en(
        "Art. 17 UK GDPR",
        "UK GDPR Art. 17");
    r.security = de_en(
        "Art. 5(1)(f), 25, 32",
        "Art. 5(1)(f), 25, 32");
    r.impact_assessment = de_en(
        "Datenschutz-Folgenabschätzung (DPIA, Art. 35 UK GDPR)",
        "Data Protection Impact Assessment (DPIA, UK GDPR Art. 35)");
    r.processing_agreement = de_en(
        "Auftragsverarbeitungsvertrag nach Art. 28 UK GDPR",
        "data processing agreement under UK GDPR Art. 28");
    r.legal_basis_general = de_en(
        "Art. 6(1)(f) UK GDPR (berechtigtes Interesse an sicherer KI-Nutzung) bzw. im Mandats-/Vertragskontext Art. 6(1)(b) UK GDPR",
        "UK GDPR Art. 6(1)(f) (legitimate interest in secure AI use) or, in a client/contract context, UK GDPR Art. 6(1)(b)");
    r.legal_basis_health = de_en(
        "Art. 9(2)(h) UK GDPR (Gesundheitsversorgung) i.V.m. Data Protection Act 2018 Sch. 1 Pt. 1 para 2",
        "UK GDPR Art. 9(2)(h) (health-care provision) together with Data Protection Act 2018 Sch. 1 Pt. 1 para 2");
    r.special_categories = de_en(
        "besonderer Kategorien personenbezogener Daten (Art. 9 UK GDPR), z. B. Patientendaten",
        "special category data (UK GDPR Art. 9), e.g. patient data");
    // Starts with a lower-case article so that it fits inside a sentence; the label below carries
    // the same words capitalised and without the article, so that it can stand alone.
    r.secrecy_general = de_en(
        "die berufliche Vertraulichkeitspflicht",
        "the professional duty of confidentiality");
    r.secrecy_label = de_en(
        "Berufliche Vertraulichkeitspflicht",
        "Professional duty of confidentiality");
    r.secrecy_measure_label = de_en(
        "Vertraulichkeitspflicht",
        "Duty of confidentiality");
    r.secrecy_obligation = de_en(
        "der beruflichen Sorgfaltspflicht bei Einschaltung eines externen Dienstleisters",
        "the professional's duty of care when engaging an external service provider");
    r.secrecy_obligation_table = de_en(
        "Sorgfaltspflicht bei Dienstleister-Einschaltung",
        "Duty of care when engaging a service provider");
    // Word for word the same as secrecy_obligation above, in both languages, though the two are
    // separate fields: changing one leaves the other as it was.
    r.secrecy_engagement = de_en(
        "der beruflichen Sorgfaltspflicht bei Einschaltung eines externen Dienstleisters",
        "the professional's duty of care when engaging an external service provider");
    r.secrecy_by_profile.emplace("lawyer", de_en(
        " (für Solicitors: SRA Code of Conduct Para. 6.3 sowie Legal Professional Privilege; für Barristers: BSB Handbook CD6)",
        " (for solicitors: SRA Code of Conduct paragraph 6.3 and Legal Professional Privilege; for barristers: BSB Handbook CD6)"));
    r.secrecy_by_profile.emplace("health", de_en(
        " (im Gesundheitswesen: Common Law Duty of Confidentiality, die Caldicott-Prinzipien und die GMC-Vertraulichkeitsleitlinie)",
        " (in healthcare: the common law duty of confidentiality, the Caldicott Principles and GMC confidentiality guidance)"));
    // No secrecy_general check hangs on this entry: banking is not one of the names in
    // kSecrecyProfiles, unlike lawyer and health.
    r.secrecy_by_profile.emplace("banking", de_en(
        " (im Bankwesen: die Tournier-Vertraulichkeitspflicht sowie FCA SYSC 8 sowie PRA Supervisory Statement SS2/21)",
        " (in banking: the Tournier duty of confidentiality, FCA SYSC 8 and PRA Supervisory Statement SS2/21)"));
    // The certification has to cover the UK Extension. A US provider certified for the EU-US
    // framework alone falls into the second case and needs safeguards such as the ICO agreement.
    r.third_country_transfer = de_en(
        "Bei Übermittlung an einen Anbieter in den USA kann die UK Extension zum EU-US Data Privacy Framework (Data Protection (Adequacy) (United States of America) Regulations 2023, SI 2023/1028) greifen, sofern der Anbieter eine aktive, die UK Extension einschließende Zertifizierung hält; andernfalls sind geeignete Garantien (z. B. das ICO International Data Transfer Agreement) erforderlich. Bei lokal ausgeführten Modellen findet keine Übermittlung statt.",
        "Where a prompt is sent to a US provider, the UK Extension to the EU-US Data Privacy Framework (Data Protection (Adequacy) (United States of America) Regulations 2023, SI 2023/1028) may apply, provided the receiving entity holds an active certification covering the UK Extension; otherwise appropriate safeguards (e.g. the ICO International Data Transfer Agreement) are required. A locally run model involves no transfer.");
    return r;
  }();
  return refs;
}

}  // namespace kestravane::countries::gb
