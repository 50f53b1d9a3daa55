/*
 * Builds the German legal texts on the first call and returns the same constant object from then
 * on. Topics are filled one after another with a German and an English wording through de_en.
 * Besides the data-protection topics, this table sets professional secrecy, with extra wording for
 * single profiles.
 */
#include "kestravane/countries/de/legal.h"

namespace kestravane::countries::de {

// The texts in German and English; the topics not set here stay empty.
const LegalRefs& LEGAL() {
  // Running the lambda as the static's initialiser allows stepwise assignment to a local object
  // while the shared one stays const.
  static const LegalRefs refs = [] {
    LegalRefs r;
    r.country = "DE";
    r.framework = de_en(
        "DSGVO",
        "GDPR");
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
    r.secrecy_general = de_en(
        "§ 203 StGB",
        "Sec. 203 German Criminal Code (StGB)");
    // Same German text as secrecy_general; only the English wording is shortened, so an edit to
    // the section reference concerns both.
    r.secrecy_label = de_en(
        "§ 203 StGB",
        "Sec. 203 StGB");
    r.secrecy_measure_label = de_en(
        "Berufsgeheimnis (§ 203 StGB)",
        "Professional secrecy (Sec. 203 German Criminal Code)");
    r.secrecy_obligation = de_en(
        "§ 203 Abs. 4 StGB",
        "Sec. 203(4) StGB");
    // Differs from secrecy_obligation only in English, where the name of the code is dropped.
    r.secrecy_obligation_table = de_en(
        "§ 203 Abs. 4 StGB",
        "Sec. 203(4)");
    r.secrecy_engagement = de_en(
        "§ 203 Abs. 3 Satz 2 StGB",
        "Sec. 203(3) sentence 2 StGB");
    // Keyed by profile name. The text starts with a blank and sits in brackets, so it can directly
    // follow a reference: "§ 203 StGB (für Rechtsanwälte: § 43e BRAO)".
    r.secrecy_by_profile.emplace("lawyer", de_en(
        " (für Rechtsanwälte: § 43e BRAO)",
        " (for lawyers: Sec. 43e BRAO)"));
    r.secrecy_by_profile.emplace("steuerberater", de_en(
        " (für Steuerberater: § 62a StBerG)",
        " (for tax advisors: Sec. 62a StBerG)"));
    return r;
  }();
  return refs;
}

}  // namespace kestravane::countries::de
