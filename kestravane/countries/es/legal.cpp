/*
 * Fills a single legal-reference record for Spain, pairing each German text with its English
 * counterpart, and hands out a const reference to it. Texts are assigned to named topics, while
 * additions for single professions go into a map keyed by profile name. missing_legal_fields looks
 * for six core topics and, for the secrecy professions, secrecy_general; this record sets all
 * seven. Both languages have to be changed together, since nothing here compares them.
 */
#include "kestravane/countries/es/legal.h"

namespace kestravane::countries::es {

// The texts in German and English; the topics not set here stay empty.
const LegalRefs& LEGAL() {
  // The lambda lets the record be filled step by step, map entries included, before it becomes
  // const. If building it throws, for instance on a failed allocation, the static counts as not
  // initialised and the next call builds it again.
  static const LegalRefs refs = [] {
    LegalRefs r;
    r.country = "ES";
    r.framework = de_en(
        "DSGVO (RGPD) und LOPDGDD (LO 3/2018)",
        "GDPR (RGPD) and the LOPDGDD (LO 3/2018)");
    r.authority = de_en(
        "Agencia Española de Protección de Datos (AEPD)",
        "Agencia Española de Protección de Datos (AEPD)");
    r.pseudonymization = de_en(
        "Art. 4 Nr. 5 DSGVO",
        "GDPR Art. 4(5)");
    r.erasure = de_en(
        "Art. 17 DSGVO",
        "GDPR Art. 17");
    // Bare article numbers, the same in both languages, without the name of the regulation; a text
    // that uses them has to supply that itself.
    r.security = de_en(
        "Art. 5, 25, 32",
        "Art. 5, 25, 32");
    r.impact_assessment = de_en(
        "Datenschutz-Folgenabschätzung (DSFA/EIPD, Art. 35 DSGVO)",
        "Data Protection Impact Assessment (DPIA/EIPD, GDPR Art. 35)");
    r.processing_agreement = de_en(
        "Auftragsverarbeitungsvertrag nach Art. 28 DSGVO (Art. 33 LOPDGDD)",
        "data processing agreement under GDPR Art. 28 (Art. 33 LOPDGDD)");
    r.legal_basis_general = de_en(
        "Art. 6 Abs. 1 lit. f DSGVO (berechtigtes Interesse an sicherer KI-Nutzung) bzw. im Mandats-/Vertragskontext Art. 6 Abs. 1 lit. b DSGVO",
        "GDPR Art. 6(1)(f) (legitimate interest in secure AI use) or, in an engagement/contract context, GDPR Art. 6(1)(b)");
    r.legal_basis_health = de_en(
        "Art. 9 Abs. 2 lit. h DSGVO in Verbindung mit Art. 9 Abs. 2 LOPDGDD (Verarbeitung von Gesundheitsdaten u. a. auf Grundlage der Ley 41/2002 über die Patientenautonomie)",
        "GDPR Art. 9(2)(h) together with Art. 9(2) LOPDGDD (processing of health data under, among others, Ley 41/2002 on patient autonomy)");
    r.special_categories = de_en(
        "besondere Kategorien personenbezogener Daten (Art. 9 DSGVO; Art. 9 LOPDGDD), z. B. Patientendaten",
        "special category data (GDPR Art. 9; Art. 9 LOPDGDD), e.g. patient data");
    // The English text explains which code is meant, while the label below keeps the bare citation
    // in both languages. If the article changes, general, label and measure label all have to
    // follow.
    r.secrecy_general = de_en(
        "Art. 199 Código Penal",
        "Art. 199 Spanish Criminal Code (Código Penal)");
    r.secrecy_label = de_en(
        "Art. 199 Código Penal",
        "Art. 199 Código Penal");
    r.secrecy_measure_label = de_en(
        "Berufsgeheimnis (Art. 199 Código Penal)",
        "Professional secrecy (Art. 199 Código Penal)");
    // The German phrase opens with the article "der" in the genitive or dative, so it fits only
    // into a sentence that calls for that case. The table variant below drops the article and the
    // connecting words and can stand alone.
    r.secrecy_obligation = de_en(
        "der Vertraulichkeitspflicht des Auftragsverarbeiters nach Art. 5 LOPDGDD i. V. m. Art. 28 DSGVO",
        "the processor's duty of confidentiality under Art. 5 LOPDGDD together with GDPR Art. 28");
    r.secrecy_obligation_table = de_en(
        "Art. 5 LOPDGDD / Art. 28 DSGVO",
        "Art. 5 LOPDGDD / GDPR Art. 28");
    r.secrecy_engagement = de_en(
        "der berufsrechtlichen Zulässigkeitsprüfung bei Einschaltung eines externen Dienstleisters",
        "the professional's admissibility check when engaging an external service provider");
    // The text starts with a blank and stands in parentheses, so it can be appended straight to a
    // preceding phrase. Without the blank the words would run together.
    r.secrecy_by_profile.emplace("lawyer", de_en(
        " (für Abogados: Art. 542.3 LOPJ (LO 6/1985 del Poder Judicial) — Pflicht zur Geheimhaltung aller Tatsachen, die dem Anwalt durch die Berufsausübung bekannt werden; konkretisiert in Art. 22 Estatuto General de la Abogacía Española (RD 135/2021) und Art. 5 Código Deontológico de la Abogacía Española)",
        " (for abogados: Art. 542.3 LOPJ (LO 6/1985 on the Judiciary) — a duty to keep confidential everything the lawyer learns through their professional practice; concretized in Art. 22 Estatuto General de la Abogacía Española (RD 135/2021) and Art. 5 Código Deontológico de la Abogacía Española)"));
    r.secrecy_by_profile.emplace("health", de_en(
        " (im Gesundheitswesen: Art. 7 Ley 41/2002 (Vertraulichkeit der Gesundheitsdaten, Zugriffsbeschränkung auf die historia clínica nach Art. 16) sowie Art. 10.3 Ley 14/1986 General de Sanidad; bei Einrichtungen des öffentlichen Gesundheitssystems ist die Einhaltung des Esquema Nacional de Seguridad (RD 311/2022) durch den Cloud-Anbieter zu prüfen; bei lokal ausgeführten Modellen findet keine Weitergabe statt)",
        " (in healthcare: Art. 7 Ley 41/2002 (confidentiality of health data, access restricted to the historia clínica under Art. 16) and Art. 10.3 Ley 14/1986 General de Sanidad; for public-healthcare-system institutions, compliance with the Esquema Nacional de Seguridad (RD 311/2022) by a cloud provider must be assessed; a locally run model involves no disclosure)"));
    // Read as a chain: a US provider with an active DPF certification may come under the adequacy
    // decision, one without it needs Article 46 safeguards, and a local model makes no transfer at
    // all.
    r.third_country_transfer = de_en(
        "Bei Übermittlung an einen Anbieter in den USA kann der Angemessenheitsbeschluss zum EU-US Data Privacy Framework (Durchführungsbeschluss (EU) 2023/1795 der Kommission vom 10. Juli 2023) greifen, sofern der Anbieter eine aktive DPF-Zertifizierung hält; andernfalls sind geeignete Garantien nach Art. 46 DSGVO (z. B. Standardvertragsklauseln, Título VI LOPDGDD) erforderlich. Bei lokal ausgeführten Modellen findet keine Übermittlung statt.",
        "Where a prompt is sent to a US provider, the adequacy decision on the EU-US Data Privacy Framework (Commission Implementing Decision (EU) 2023/1795 of 10 July 2023) may apply, provided the provider holds an active DPF certification; otherwise appropriate safeguards under GDPR Art. 46 (e.g. standard contractual clauses, Título VI LOPDGDD) are required. A locally run model involves no transfer.");
    // Data count as anonymous only when all three routes are closed: if records can still be
    // linked, ruling out the other two is not enough. Mirror-data substitution is therefore
    // classed under the same Article 4(5) as the pseudonymization topic, and the two texts must
    // agree.
    r.anonymization_test = de_en(
        "Maßstab der AEPD (Orientaciones y garantías en los procedimientos de anonimización de datos personales, 2016, nach Stellungnahme 05/2014 der Art.-29-Gruppe): Daten sind erst anonym, wenn weder Herausgreifen einer Person (singularización), noch Verkettung von Datensätzen (vinculabilidad), noch Inferenz neuer Informationen (inferencia) möglich ist. Die lokale Spiegeldaten-Ersetzung ist nach diesem Maßstab eine Pseudonymisierung (Art. 4 Nr. 5 DSGVO): die Zuordnungstabelle bleibt verschlüsselt beim Berufsträger, der Sachverhalt selbst kann weiterhin Rückschlüsse zulassen.",
        "AEPD standard (Orientaciones y garantías en los procedimientos de anonimización de datos personales, 2016, following Article 29 Working Party Opinion 05/2014): data are anonymous only if singling out a person (singularización), linking records (vinculabilidad) and inferring new information (inferencia) are all impossible. Measured against this standard, local mirror-data substitution is pseudonymisation (GDPR Art. 4(5)): the mapping table stays encrypted with the professional, and the facts of the matter may still allow inferences.");
    return r;
  }();
  return refs;
}

}  // namespace kestravane::countries::es
