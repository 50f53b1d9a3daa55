/*
 * Prepares the Irish legal-reference record on first use and returns the same const object from
 * then on. It cites the EU regulation, as the Spanish and French records do, but words
 * professional secrecy as a general duty, as the British one does. The references that apply to
 * single professions are held apart in a map by profile name, so the general secrecy texts stay
 * free of them.
 */
#include "kestravane/countries/ie/legal.h"

namespace kestravane::countries::ie {

// The texts in German and English; the topics not set here stay empty.
const LegalRefs& LEGAL() {
  // The static takes its value from the lambda's result; should filling the record throw, it stays
  // uninitialised and the next call starts afresh.
  static const LegalRefs refs = [] {
    LegalRefs r;
    r.country = "IE";
    r.framework = de_en(
        "DSGVO",
        "GDPR");
    r.authority = de_en(
        "Data Protection Commission (DPC)",
        "Data Protection Commission (DPC)");
    r.pseudonymization = de_en(
        "Art. 4 Nr. 5 DSGVO",
        "GDPR Art. 4(5)");
    r.erasure = de_en(
        "Art. 17 DSGVO",
        "GDPR Art. 17");
    r.security = de_en(
        "Art. 5, 25, 32",
        "Art. 5, 25, 32");
    r.impact_assessment = de_en(
        "Datenschutz-Folgenabschätzung (DSFA, Art. 35 DSGVO)",
        "Data Protection Impact Assessment (DPIA, GDPR Art. 35)");
    // DPA in the English text is short for the agreement; the Data Protection Act named in the
    // health basis below is written out there.
    r.processing_agreement = de_en(
        "Auftragsverarbeitungsvertrag (AVV) nach Art. 28 DSGVO",
        "data processing agreement (DPA) under GDPR Art. 28");
    r.legal_basis_general = de_en(
        "Art. 6 Abs. 1 lit. f DSGVO (berechtigtes Interesse an sicherer KI-Nutzung) bzw. im Mandats-/Vertragskontext Art. 6 Abs. 1 lit. b DSGVO",
        "GDPR Art. 6(1)(f) (legitimate interest in secure AI use) or, in a client/contract context, GDPR Art. 6(1)(b)");
    // The words after the Act's name belong to the title: everything up to the S.I. number names
    // one set of regulations, not the Act of the same name that the British record cites by
    // schedule.
    r.legal_basis_health = de_en(
        "Art. 9 Abs. 2 lit. h DSGVO (Gesundheitsversorgung) i.V.m. Data Protection Act 2018 (Section 36(2)) (Health Research) Regulations 2018 (S.I. No. 314/2018)",
        "GDPR Art. 9(2)(h) (health-care provision) together with the Data Protection Act 2018 (Section 36(2)) (Health Research) Regulations 2018 (S.I. No. 314/2018)");
    r.special_categories = de_en(
        "besonderer Kategorien personenbezogener Daten (Art. 9 DSGVO), z. B. Patientendaten",
        "special category data (GDPR Art. 9), e.g. patient data");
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
    // Repeats the text of secrecy_obligation exactly, so a rewording of the duty has to be made in
    // both fields, and in the shorter table form if its sense changes.
    r.secrecy_engagement = de_en(
        "der beruflichen Sorgfaltspflicht bei Einschaltung eines externen Dienstleisters",
        "the professional's duty of care when engaging an external service provider");
    r.secrecy_by_profile.emplace("lawyer", de_en(
        " (für Solicitors: Legal Professional Privilege sowie die Solicitors Acts 1954-2015)",
        " (for solicitors: Legal Professional Privilege and the Solicitors Acts 1954-2015)"));
    // The edition is part of both texts, so a newer edition of the guide means editing the German
    // and the English string.
    r.secrecy_by_profile.emplace("health", de_en(
        " (im Gesundheitswesen: der Medical-Council-Verhaltenskodex, 9. Auflage 2024, sowie der Health Identifiers Act 2014)",
        " (in healthcare: the Medical Council's Guide to Professional Conduct and Ethics, 9th ed. 2024, and the Health Identifiers Act 2014)"));
    r.secrecy_by_profile.emplace("banking", de_en(
        " (im Bankwesen: die Tournier-Vertraulichkeitspflicht, der Consumer Protection Code der Central Bank of Ireland sowie DORA)",
        " (in banking: the Tournier duty of confidentiality, the Central Bank of Ireland's Consumer Protection Code and DORA)"));
    r.third_country_transfer = de_en(
        "Bei Übermittlung an einen Anbieter in den USA gilt der Durchführungsbeschluss (EU) 2023/1795 der Kommission vom 10. Juli 2023 (EU-US Data Privacy Framework), sofern der Anbieter dort zertifiziert ist; andernfalls sind geeignete Garantien (z. B. Standardvertragsklauseln) erforderlich. Bei lokal ausgeführten Modellen findet keine Übermittlung statt.",
        "Where a prompt is sent to a US provider, Commission Implementing Decision (EU) 2023/1795 of 10 July 2023 (EU-US Data Privacy Framework) may apply, provided the provider is certified under it; otherwise appropriate safeguards (e.g. standard contractual clauses) are required. A locally run model involves no transfer.");
    return r;
  }();
  return refs;
}

}  // namespace kestravane::countries::ie
