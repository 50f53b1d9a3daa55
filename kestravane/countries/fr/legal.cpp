/*
 * Builds the French legal-reference record on the first call and returns the same object on every
 * later one. Each topic set here holds a German and an English text, German first, and four
 * profession-specific additions sit in a map beside them. Callers get a const reference into
 * static storage, so they must not free it. The core topics and secrecy_general are all filled,
 * which leaves missing_legal_fields nothing to report for this record.
 */
#include "kestravane/countries/fr/legal.h"

namespace kestravane::countries::fr {

// The texts in German and English; the topics not set here stay empty.
const LegalRefs& LEGAL() {
  // Callers cannot see a half-filled record: a second thread that arrives during the build waits
  // until the lambda has returned.
  static const LegalRefs refs = [] {
    LegalRefs r;
    r.country = "FR";
    r.framework = de_en(
        "DSGVO (RGPD) und Loi Informatique et Libertés",
        "GDPR (RGPD) and the Loi Informatique et Libertés");
    r.authority = de_en(
        "Commission nationale de l'informatique et des libertés (CNIL)",
        "Commission nationale de l'informatique et des libertés (CNIL)");
    // The two languages cite differently: German counts with "Nr." and puts the regulation last,
    // English puts it first and uses brackets. Art. 4 Nr. 5 DSGVO and GDPR Art. 4(5) are the same
    // provision.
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
        "Datenschutz-Folgenabschätzung (DSFA/AIPD, Art. 35 DSGVO)",
        "Data Protection Impact Assessment (DPIA/AIPD, GDPR Art. 35)");
    r.processing_agreement = de_en(
        "Auftragsverarbeitungsvertrag nach Art. 28 DSGVO",
        "data processing agreement under GDPR Art. 28");
    r.legal_basis_general = de_en(
        "Art. 6 Abs. 1 lit. f DSGVO (berechtigtes Interesse an sicherer KI-Nutzung) bzw. im Mandats-/Vertragskontext Art. 6 Abs. 1 lit. b DSGVO",
        "GDPR Art. 6(1)(f) (legitimate interest in secure AI use) or, in an engagement/contract context, GDPR Art. 6(1)(b)");
    // The GDPR basis is paired with a national provision for processing by someone bound by
    // secrecy, so this text leans on the same Art. 226-13 as the secrecy topics below and has to
    // change with them.
    r.legal_basis_health = de_en(
        "Art. 9 Abs. 2 lit. h DSGVO (Gesundheitsversorgung) in Verbindung mit Art. 44 Nr. 1 Loi Informatique et Libertés (Verarbeitung durch einen Angehörigen eines Gesundheitsberufs, der dem Berufsgeheimnis nach Art. 226-13 Code pénal unterliegt)",
        "GDPR Art. 9(2)(h) (health-care provision) together with Art. 44(1°) Loi Informatique et Libertés (processing by a health professional bound by professional secrecy under Art. 226-13 Code pénal)");
    r.special_categories = de_en(
        "besondere Kategorien personenbezogener Daten (Art. 9 DSGVO; Art. 6 Loi Informatique et Libertés), z. B. Patientendaten",
        "special category data (GDPR Art. 9; Art. 6 Loi Informatique et Libertés), e.g. patient data");
    r.secrecy_general = de_en(
        "Art. 226-13 Code pénal",
        "Art. 226-13 French Criminal Code (Code pénal)");
    r.secrecy_label = de_en(
        "Art. 226-13 Code pénal",
        "Art. 226-13 Code pénal");
    r.secrecy_measure_label = de_en(
        "Berufsgeheimnis (Art. 226-13 Code pénal)",
        "Professional secrecy (Art. 226-13 Code pénal)");
    // Grammatically a fragment: the German starts with a declined article and has to follow a word
    // that takes the genitive or dative. It cites both the criminal code and the processor rule,
    // and the table form below must name the same two.
    r.secrecy_obligation = de_en(
        "der berufsrechtlichen Sorgfaltspflicht bei Einschaltung eines externen Dienstleisters (Art. 226-13 Code pénal i. V. m. Art. 28 DSGVO)",
        "the professional's duty of care when engaging an external service provider (Art. 226-13 Code pénal together with GDPR Art. 28)");
    r.secrecy_obligation_table = de_en(
        "Art. 226-13 Code pénal / Art. 28 DSGVO",
        "Art. 226-13 Code pénal / GDPR Art. 28");
    r.secrecy_engagement = de_en(
        "der berufsrechtlichen Zulässigkeitsprüfung bei Einschaltung eines externen Dienstleisters",
        "the professional's admissibility check when engaging an external service provider");
    // Keys are profile names, not display texts. The leading blank belongs to the value, because
    // the bracketed addition is worded to follow another phrase.
    r.secrecy_by_profile.emplace("lawyer", de_en(
        " (für Avocats: Art. 66-5 Loi n° 71-1130 du 31 décembre 1971 — Konsultationen, Korrespondenz und alle Aktenstücke unterliegen in allen Angelegenheiten dem Berufsgeheimnis; nach Art. 2.1 RIN allgemein, absolut und zeitlich unbegrenzt)",
        " (for avocats: Art. 66-5 Loi n° 71-1130 of 31 December 1971 — consultations, correspondence and all case documents are covered by professional secrecy in all matters; under Art. 2.1 RIN it is general, absolute and unlimited in time)"));
    r.secrecy_by_profile.emplace("health", de_en(
        " (im Gesundheitswesen: Art. L1110-4 Code de la santé publique (secret médical) sowie Art. R4127-4 CSP (Code de déontologie médicale); bei Einschaltung eines Cloud-Anbieters ist die HDS-Zertifizierungspflicht nach Art. L1111-8 CSP durch den Berufsträger zu prüfen; bei lokal ausgeführten Modellen findet kein Hosting statt)",
        " (in healthcare: Art. L1110-4 Code de la santé publique (secret médical) and Art. R4127-4 CSP (medical code of ethics); where a cloud provider is engaged, the professional must assess the HDS certification requirement under Art. L1111-8 CSP; a locally run model involves no hosting)"));
    // The banking profile has an addition here but is not among the names in kSecrecyProfiles: for
    // it missing_legal_fields checks the six core topics, for lawyer those six plus
    // secrecy_general.
    r.secrecy_by_profile.emplace("banking", de_en(
        " (im Bankwesen: Art. L511-33 Code monétaire et financier (secret bancaire); die Weitergabe an Dienstleister ist dort nur in den gesetzlich genannten Fällen bzw. mit Zustimmung des Kunden zulässig)",
        " (in banking: Art. L511-33 Code monétaire et financier (banking secrecy); disclosure to service providers is permitted only in the cases the article lists or with the customer's consent)"));
    // The key stays the German word although the text speaks of experts-comptables, since it is
    // the profile name that kSecrecyProfiles lists. Translating it would part the entry from that
    // profile.
    r.secrecy_by_profile.emplace("steuerberater", de_en(
        " (für Experts-comptables: Art. 21 Ordonnance n° 45-2138 du 19 septembre 1945, der auf die Strafbewehrung des Art. 226-13 Code pénal verweist)",
        " (for experts-comptables: Art. 21 Ordonnance n° 45-2138 of 19 September 1945, which refers to the penalties of Art. 226-13 Code pénal)"));
    // The order of the cases matters: certification is asked first, and Article 46 safeguards are
    // the fallback when it is lacking or no longer active.
    r.third_country_transfer = de_en(
        "Bei Übermittlung an einen Anbieter in den USA kann der Angemessenheitsbeschluss zum EU-US Data Privacy Framework (Durchführungsbeschluss (EU) 2023/1795 der Kommission vom 10. Juli 2023) greifen, sofern der Anbieter eine aktive DPF-Zertifizierung hält; andernfalls sind geeignete Garantien nach Art. 46 DSGVO (z. B. Standardvertragsklauseln) erforderlich. Bei lokal ausgeführten Modellen findet keine Übermittlung statt.",
        "Where a prompt is sent to a US provider, the adequacy decision on the EU-US Data Privacy Framework (Commission Implementing Decision (EU) 2023/1795 of 10 July 2023) may apply, provided the provider holds an active DPF certification; otherwise appropriate safeguards under GDPR Art. 46 (e.g. standard contractual clauses) are required. A locally run model involves no transfer.");
    // The French terms in brackets name the criteria in the order singling out, linking,
    // inference. The closing sentence gives the reason for calling local replacement
    // pseudonymisation: a mapping table still exists, and the facts themselves may point to a
    // person.
    r.anonymization_test = de_en(
        "Maßstab der CNIL (nach Stellungnahme 05/2014 der Art.-29-Gruppe): Daten sind erst anonym, wenn weder Herausgreifen einer Person (individualisation), noch Verkettung von Datensätzen (corrélation), noch Inferenz neuer Informationen (inférence) möglich ist. Die lokale Spiegeldaten-Ersetzung ist nach diesem Maßstab eine Pseudonymisierung (Art. 4 Nr. 5 DSGVO): die Zuordnungstabelle bleibt verschlüsselt beim Berufsträger, der Sachverhalt selbst kann weiterhin Rückschlüsse zulassen.",
        "CNIL standard (following Article 29 Working Party Opinion 05/2014): data are anonymous only if singling out a person (individualisation), linking records (corrélation) and inferring new information (inférence) are all impossible. Measured against this standard, local mirror-data substitution is pseudonymisation (GDPR Art. 4(5)): the mapping table stays encrypted with the professional, and the facts of the matter may still allow inferences.");
    return r;
  }();
  return refs;
}

}  // namespace kestravane::countries::fr
