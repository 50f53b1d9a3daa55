/*
 * Builds the Austrian legal texts on the first call and hands out the same constant object
 * afterwards. Each topic pairs a German with an English wording through de_en. No secrecy topic is
 * set here, in contrast to the German table.
 */
#include "kestravane/countries/at/legal.h"

namespace kestravane::countries::at {

// The texts in German and English; the topics not set here stay empty.
const LegalRefs& LEGAL() {
  // The lambda runs as the static's initialiser, so fields can be assigned one by one while the
  // finished object is const.
  static const LegalRefs refs = [] {
    LegalRefs r;
    r.country = "AT";
    // German comes first, English second; both are plain string literals, so the compiler would
    // not notice a swap.
    r.framework = de_en(
        "DSGVO",
        "GDPR");
    r.pseudonymization = de_en(
        "Art. 4 Nr. 5 DSGVO",
        "GDPR Art. 4(5)");
    r.erasure = de_en(
        "Art. 17 DSGVO",
        "GDPR Art. 17");
    // Lists articles without naming the law, which lets both languages share one wording.
    r.security = de_en(
        "Art. 5, 25, 32",
        "Art. 5, 25, 32");
    r.impact_assessment = de_en(
        "Datenschutz-Folgenabschätzung (DSFA, Art. 35 DSGVO)",
        "Data Protection Impact Assessment (DPIA, Art. 35 GDPR)");
    r.processing_agreement = de_en(
        "Auftragsverarbeitungsvertrag (AVV) nach Art. 28 DSGVO",
        "data processing agreement (DPA) under Art. 28 GDPR");
    r.legal_basis_general = de_en(
        "Art. 6 Abs. 1 lit. f DSGVO (berechtigtes Interesse an sicherer KI-Nutzung) bzw. im Mandats-/Vertragskontext Art. 6 Abs. 1 lit. b DSGVO",
        "GDPR Art. 6(1)(f) (legitimate interest in secure AI use) or, in a client/contract context, GDPR Art. 6(1)(b)");
    r.legal_basis_health = de_en(
        "Art. 9 Abs. 2 lit. h DSGVO (Gesundheitsversorgung) in Verbindung mit einer Rechtsgrundlage nach Art. 6 DSGVO",
        "GDPR Art. 9(2)(h) (health-care provision) together with a legal basis under GDPR Art. 6");
    r.special_categories = de_en(
        "besonderer Kategorien personenbezogener Daten (Art. 9 DSGVO), z. B. Patientendaten",
        "special category data (GDPR Art. 9), e.g. patient data");
    return r;
  }();
  return refs;
}

}  // namespace kestravane::countries::at
