/*
 * Holds the evidence behind the Turkish legal texts and attaches it to them. SOURCES() says for
 * each entry which document was read, where, and with what result; DOCS() describes those
 * documents, and AI_REVIEW() adds a grade. annotate() joins the three by key and returns the entry
 * with a citation and a rebuilt editorial note. The tables are function statics, built on first
 * use and then only read, so references and iterators into them stay valid between calls. An entry
 * without a source row or a grade makes annotate() throw, which stops the building of the whole
 * Turkish record.
 */
#include "kestravane/countries/tr/legal_sources.h"

#include "kestravane/core/errors.h"

namespace kestravane::countries::tr {

namespace {

// Starting value of the reading date in annotate(), replaced as soon as a row names a document. It
// would show only for a row without a document whose status is not "offen".
constexpr std::string_view kDefaultReadingDate = "2026-10-11";
// The trailing space belongs to the prefix, so that removing it leaves the bare date.
constexpr std::string_view kRetrievedPrefix = "abgerufen ";
// Ends the standard opening of a draft note; annotate() keeps only what follows it.
constexpr std::string_view kEarlierMarker = "nicht freigegeben. ";

// `retrieved` should start with kRetrievedPrefix, because annotate() cuts that word off to get the
// date; other wording would go into the note whole.
SourceDocument doc(const char* key, const char* description, const char* retrieved) {
  // Address and digest stay empty: neither has been verified, and a guessed
  // address or digest would look like a checked citation.
  return SourceDocument{key, "", "", description, retrieved};
}

// std::nullopt as `doc_key` means that no document backs the entry. Any other value must be a key
// of DOCS(), which is checked only when annotate() reads the row. An empty `open_question` leaves
// the "Anwalt:" part out of the note.
SourceEntry row(std::optional<std::string> doc_key, const char* locator, const char* status, const char* read_note,
                const char* open_question = "") {
  return SourceEntry{std::move(doc_key), locator, status, read_note, open_question};
}

// Plain pointers to literals, so that the list in AI_REVIEW() can be a constexpr array.
struct Grade {
  const char* key;
  const char* grade;
};

}  // namespace

// Legend to the letters used in AI_REVIEW(); a new letter there needs its meaning here. The review
// date is repeated in the note that annotate() writes, so the two must change together.
const char* const AI_REVIEW_LABEL =
    "KI-Prüfung vom 2026-10-15 (keine Rechtsberatung): Q = das Zitat ist durch den Primärtext bestätigt, "
    "nicht die Rechtsfolge; K = plausible Einschätzung, die aber eine Auslegungsfrage ist; O = offen, "
    "braucht die Prüfung durch eine zugelassene Rechtsanwältin oder einen zugelassenen Rechtsanwalt.";

// The short keys are what the rows of SOURCES() refer to. Renaming one here means changing each
// row that uses it, or annotate() throws for those entries.
const DocumentTable& DOCS() {
  static const DocumentTable docs = [] {
    DocumentTable t;
    for (auto d : {
             doc("kvkk", "Kanun 6698, KK 24.3.2016, RG 7.4.2016 Nr. 29677, Fassung mit Änderung 7499 (in Kraft 1.6.2024)",
                 "abgerufen 2026-10-11"),
             doc("tck", "Kanun 5237 (TCK), KK 26.9.2004, RG 12.10.2004 Nr. 25611", "abgerufen 2026-10-11"),
             doc("avk", "Kanun 1136, KK 19.3.1969, RG 7.4.1969 Nr. 13168", "abgerufen 2026-10-11"),
             doc("smmm", "Kanun 3568, KK 1.6.1989, RG 13.6.1989 Nr. 20194", "abgerufen 2026-10-11"),
             doc("hhy", "Hasta Hakları Yönetmeliği, RG 1.8.1998 Nr. 23420", "abgerufen 2026-10-11"),
             doc("rehber", "KVKK-Leitfaden zur Auslandsübermittlung, KVKK Yayınları Nr. 48 (Ocak 2025, Titelblatt)",
                 "abgerufen 2026-10-11"),
             doc("verbis", "Kurul-Beschluss 22.4.2020 Nr. 2020/315 (Webseite, kein Dateihash)", "abgerufen 2026-10-11"),
             doc("k2019157", "Kurul-Beschluss 31.5.2019 Nr. 2019/157 (Webseite, kein Dateihash)", "abgerufen 2026-10-15"),
             doc("silme",
                 "Kişisel Verilerin Silinmesi, Yok Edilmesi veya Anonim Hale Getirilmesi Hakkında Yönetmelik, "
                 "RG 28.10.2017 Nr. 30224 (kein Dateihash)",
                 "abgerufen 2026-10-15"),
         }) {
      // The key is stored twice, as the table key and inside the document, and both come from the
      // same argument of doc().
      t.emplace(d.key, d);
    }
    return t;
  }();
  return docs;
}

const SourceTable& SOURCES() {
  static const SourceTable sources = [] {
    SourceTable t;
    t.emplace("framework", row("kvkk", "Titel und Kopfzeilen", "belegt",
                               "Titel der amtlichen Fassung „Kişisel Verilerin Korunması Kanunu“, Kanun Nr. 6698; "
                               "die Kurzform KVKK ist gebräuchlich."));
    t.emplace("authority", row("kvkk", "Art. 19-21", "belegt",
                               "Art. 19 errichtet die Kurum, Art. 20 und 21 regeln ihre Organe und den Kurul als "
                               "Entscheidungsorgan."));
    t.emplace("pseudonymization",
              row("kvkk", "Art. 3/1 (Begriffe), Art. 12/1", "teilweise",
                  "Art. 3/1 bestimmt die Begriffe des Gesetzes, darunter die Anonymisierung (lit. b), aber keine "
                  "Pseudonymisierung; Art. 12/1 verlangt technische und organisatorische Maßnahmen zur Datensicherheit.",
                  "Trägt die Einordnung der Spiegeldaten-Ersetzung als technische Maßnahme nach Art. 12/1?"));
    t.emplace("erasure", row("kvkk", "Art. 7/1-3", "belegt",
                             "Art. 7/1: Löschung, Vernichtung oder Anonymisierung, wenn die Gründe der Verarbeitung "
                             "entfallen; Art. 7/2 und 7/3: Vorrang besonderer Gesetze und Verfahren durch Verordnung."));
    t.emplace("security", row("kvkk", "Art. 4/2, Art. 12/1-3", "belegt",
                              "Art. 4/2 nennt die Grundsätze der Verarbeitung; Art. 12/1-3 regelt die Pflichten zur "
                              "Datensicherheit, auch bei Verarbeitung durch Dritte, und die Kontrollen."));
    // The row is needed although the topic has no text: build() annotates every name in
    // topic_names(), empty topics included, and a missing row would throw.
    t.emplace("impact_assessment",
              row(std::nullopt, "", "offen",
                  "Im KVKK wurde keine allgemeine Pflicht zu einer Datenschutz-Folgenabschätzung gefunden, die Art. 35 "
                  "DSGVO entspräche; das Thema bleibt ohne Text.",
                  "Gibt es Leitlinien des Kurul, die für den Einsatz von KI eine Folgenabschätzung erwarten?"));
    t.emplace("processing_agreement",
              row("kvkk", "Art. 12/2", "teilweise",
                  "Art. 12/2: Verantwortlicher und Verarbeiter haften gemeinsam für die Sicherheitsmaßnahmen; eine "
                  "Pflicht zum schriftlichen Vertrag steht nicht ausdrücklich im Gesetz.",
                  "Genügt der schriftliche Vertrag als Nachweis, oder erwartet die Praxis des Kurul bestimmte "
                  "Vertragsinhalte?"));
    t.emplace("legal_basis_general",
              row("kvkk", "Art. 5/2-c, 5/2-e, 5/2-ç, 5/2-f", "teilweise",
                  "Art. 5/2 gelesen: lit. c (Vertrag), lit. ç (rechtliche Verpflichtung), lit. e (Begründung, "
                  "Ausübung oder Schutz eines Rechts), lit. f (berechtigtes Interesse, ohne Verletzung der "
                  "Grundrechte der betroffenen Person).",
                  "Trägt das berechtigte Interesse (lit. f) die KI-Nutzung, oder ist je nach Mandat lit. e vorzuziehen?"));
    t.emplace("legal_basis_health",
              row("kvkk", "Art. 6/3-e, Art. 6/4", "belegt",
                  "Art. 6/3-e (Fassung 7499): Verarbeitung von Gesundheitsdaten durch zur Geheimhaltung verpflichtete "
                  "Personen oder befugte Einrichtungen zur Gesundheitsversorgung; Art. 6/4: angemessene Maßnahmen, die "
                  "der Kurul bestimmt.",
                  "Deckt dieser Tatbestand die Übermittlung pseudonymisierter Texte an einen KI-Anbieter?"));
    t.emplace("special_categories",
              row("kvkk", "Art. 6/1", "belegt",
                  "Art. 6/1 zählt die besonderen Kategorien personenbezogener Daten abschließend auf, darunter "
                  "Gesundheitsdaten."));
    t.emplace("secrecy_general",
              row(std::nullopt, "", "offen",
                  "Keine einzelne Norm gelesen; die Geheimhaltungspflicht folgt aus den Berufsgesetzen (etwa Kanun "
                  "1136 und Kanun 3568) und dem Strafrecht.",
                  "Welche allgemeine Norm soll für alle Berufe genannt werden?"));
    // This label and the next refer to secrecy_general by name, so once a norm is found for that
    // entry, these two rows need another look.
    t.emplace("secrecy_label", row(std::nullopt, "", "offen",
                                   "Sammelbezeichnung ohne eigene Fundstelle; sie folgt dem Text von secrecy_general."));
    t.emplace("secrecy_measure_label",
              row(std::nullopt, "", "offen",
                  "Sammelbezeichnung ohne eigene Fundstelle; sie folgt dem Text von secrecy_general."));
    t.emplace("secrecy_obligation",
              row("kvkk", "Art. 12/4", "belegt",
                  "Art. 12/4: Verantwortliche und Verarbeiter dürfen die erlangten personenbezogenen Daten nicht "
                  "entgegen dem Gesetz offenlegen oder zu anderen Zwecken verwenden; die Pflicht besteht nach dem "
                  "Ausscheiden fort."));
    // Document, locator and status repeat the secrecy_obligation row by hand; a change to that row
    // has to be made here too.
    t.emplace("secrecy_obligation_table",
              row("kvkk", "Art. 12/4", "belegt", "Kurzform des Eintrags secrecy_obligation; Fundstelle wie dort."));
    t.emplace("secrecy_engagement",
              row("kvkk", "Art. 9 (Auslandsübermittlung), Art. 12/2", "teilweise",
                  "Art. 9 (Fassung 7499) zur Übermittlung ins Ausland und Art. 12/2 zur Verantwortung bei Verarbeitung "
                  "durch Dritte gelesen; berufsrechtliche Vorgaben für die Einschaltung von Dienstleistern nicht "
                  "belegt.",
                  "Welche berufsrechtlichen Regeln (Anwaltskammern, TÜRMOB) gelten für die Nutzung von Cloud-Diensten?"));
    // One row per profile in the Turkish data file. A profile added there needs a row here and a
    // grade in AI_REVIEW() before the Turkish record can be built again.
    t.emplace("secrecy_by_profile.lawyer",
              row("avk", "Art. 36", "belegt",
                  "Art. 36 verbietet Rechtsanwälten, Umstände zu offenbaren, die ihnen anvertraut oder durch ihre "
                  "berufliche Tätigkeit bekannt wurden."));
    t.emplace("secrecy_by_profile.health",
              row("hhy", "Art. 23", "belegt",
                  "Art. 23 verlangt, die Informationen über den Gesundheitszustand des Patienten vertraulich zu "
                  "behandeln."));
    t.emplace("secrecy_by_profile.steuerberater",
              row("smmm", "Art. 43", "belegt",
                  "Art. 43 verpflichtet die Berufsangehörigen zur Verschwiegenheit über das, was sie bei ihrer "
                  "Tätigkeit erfahren."));
    t.emplace("third_country_transfer",
              row("kvkk", "Art. 9/1-6, Art. 18/1-d", "belegt",
                  "Art. 9/1-6 (Fassung 7499, in Kraft 1.6.2024): Verarbeitungsgrund, dann Angemessenheitsbeschluss, "
                  "geeignete Garantien, Ausnahmefälle; Meldung des Standardvertrags binnen fünf Arbeitstagen. "
                  "Art. 18/1-d: Geldbuße bei unterlassener Meldung.",
                  "Welche geeignete Garantie ist bei den gängigen KI-Anbietern praktisch erreichbar?"));
    t.emplace("anonymization_test",
              row("kvkk", "Art. 3/1-b", "teilweise",
                  "Art. 3/1-b: Begriff der Anonymisierung gelesen; die Anforderungen von Art. 10 der Verordnung von "
                  "2017 wurden nicht aus einer Datei mit Prüfsumme gelesen.",
                  "Bestätigen, dass die Spiegeldaten-Ersetzung die Daten nicht aus dem Anwendungsbereich des KVKK "
                  "nimmt."));
    // The locator may mention a second source, here an article of the law, but a row links to one
    // document only. The description and the reading date therefore come from "rehber".
    t.emplace("notices.cloud_ai",
              row("rehber", "Abschn. zu den Kriterien einer Übermittlung; Art. 9 KVKK", "teilweise",
                  "Leitfaden: Abschnitt zu den Kriterien, wann eine Übermittlung ins Ausland vorliegt, auch bei "
                  "Diensten mit Servern im Ausland.",
                  "Welcher Beschluss des Kurul ist für die Aussage zu Servern im Ausland zu zitieren?"));
    t.emplace("notices.local_ai",
              row("kvkk", "Art. 9 und Art. 12", "teilweise",
                  "Art. 9 setzt eine Übermittlung voraus, die bei rein lokaler Verarbeitung fehlt; Art. 12 gilt "
                  "unabhängig davon."));
    t.emplace("notices.registry",
              row("verbis", "Beschluss 2020/315; KVKK Art. 16/2", "teilweise",
                  "Beschluss 2020/315 (Webseite) und Art. 16/2 (Ausnahmen von der Registrierungspflicht durch den "
                  "Kurul) gelesen.",
                  "Welche Befreiungen und Schwellenwerte gelten derzeit für Rechtsanwälte, Notare, SMMM/YMM und "
                  "Gesundheitsberufe?"));
    t.emplace("notices.information_duty",
              row("kvkk", "Art. 10/1", "belegt",
                  "Art. 10/1: Informationspflicht bei der Erhebung, unter anderem über die Zwecke, die Empfänger "
                  "einer Übermittlung und deren Zweck."));
    t.emplace("notices.erasure_records",
              row("silme", "Art. 7/3", "belegt",
                  "Art. 7/3: Die Aufzeichnungen über Lösch-, Vernichtungs- und Anonymisierungsvorgänge sind "
                  "mindestens drei Jahre aufzubewahren."));
    t.emplace("notices.criminal_law",
              row("tck", "Art. 135-140, 239", "belegt",
                  "Art. 135-140 (Straftaten gegen personenbezogene Daten) und Art. 239 (Offenbarung von Geschäfts-, "
                  "Bank- und Kundengeheimnissen) gelesen."));
    return t;
  }();
  return sources;
}

// Derived from SOURCES(), so the two cannot drift apart; change a status there, not here. The
// dependency runs one way: SOURCES() must not call back into this function while it is being
// built.
const GradeTable& SOURCE_STATUS() {
  static const GradeTable status = [] {
    GradeTable t;
    for (const auto& [key, entry] : SOURCES()) t.emplace(key, entry.status);
    return t;
  }();
  return status;
}

// Kept by hand, unlike SOURCE_STATUS(), and must cover every key that annotate() is called with.
// The grade is independent of the status: legal_basis_health is "belegt" but graded K, while
// secrecy_label is "offen" but graded Q.
const GradeTable& AI_REVIEW() {
  static const GradeTable review = [] {
    static constexpr Grade kGrades[] = {
        {"framework", "Q"},
        {"authority", "Q"},
        {"pseudonymization", "K"},
        {"erasure", "Q"},
        {"security", "Q"},
        {"impact_assessment", "K"},
        {"processing_agreement", "K"},
        {"legal_basis_general", "K"},
        {"legal_basis_health", "K"},
        {"special_categories", "Q"},
        {"secrecy_general", "K"},
        {"secrecy_label", "Q"},
        {"secrecy_measure_label", "Q"},
        {"secrecy_obligation", "Q"},
        {"secrecy_obligation_table", "Q"},
        {"secrecy_engagement", "K"},
        {"secrecy_by_profile.lawyer", "Q"},
        {"secrecy_by_profile.health", "Q"},
        {"secrecy_by_profile.steuerberater", "Q"},
        {"third_country_transfer", "K"},
        {"anonymization_test", "K"},
        {"notices.cloud_ai", "K"},
        {"notices.local_ai", "K"},
        {"notices.registry", "O"},
        {"notices.information_duty", "Q"},
        {"notices.erasure_records", "Q"},
        {"notices.criminal_law", "Q"},
    };
    GradeTable t;
    for (const auto& g : kGrades) t.emplace(g.key, g.grade);
    return t;
  }();
  return review;
}

LegalText annotate(const LegalText& entry, std::string_view entry_key) {
  const std::string key(entry_key);
  auto src = SOURCES().find(key);
  auto grade = AI_REVIEW().find(key);
  // Both tables are checked before any work is done, and a gap in either gives the same message.
  // Comparing with a fresh end() is valid because each function returns the same static table on
  // every call.
  if (src == SOURCES().end() || grade == AI_REVIEW().end()) {
    throw core::InternalError("Turkish legal references: no source row for entry '" + key + "'");
  }
  const SourceEntry& s = src->second;

  LegalText out = entry;
  std::string reading_date(kDefaultReadingDate);
  // A citation already in the entry is dropped, so a row without a document yields a text without
  // a source.
  out.source.reset();
  if (s.doc) {
    auto d = DOCS().find(*s.doc);
    // Catches a mistyped document key in SOURCES(), which nothing checks when the tables are
    // built.
    if (d == DOCS().end()) {
      throw core::InternalError("Turkish legal references: entry '" + key + "' names unknown document '" + *s.doc + "'");
    }
    const SourceDocument& document = d->second;
    // Page and character positions keep their zeros. With address and digest empty, the locator
    // alone identifies the source.
    SourceRef ref;
    ref.doc_sha = document.sha256;
    ref.file_name = document.address;
    // Three parts joined by "; ": the document's description, the place within it, and the full
    // retrieval phrase including its prefix.
    ref.locator = document.description + "; " + s.locator + "; " + document.retrieved;
    out.source = ref;
    std::string_view retrieved = document.retrieved;
    // The comparison also holds for a text shorter than the prefix, since substr clamps the
    // length; such a text simply does not match and stays whole.
    if (retrieved.substr(0, kRetrievedPrefix.size()) == kRetrievedPrefix) retrieved.remove_prefix(kRetrievedPrefix.size());
    reading_date = std::string(retrieved);
  }

  // Without the marker the whole old note is kept; an empty one leaves nothing after the last
  // label.
  std::string earlier = entry.todo;
  if (auto pos = earlier.find(kEarlierMarker); pos != std::string::npos) {
    // Cuts after the first marker, which is 19 characters long: in "A nicht freigegeben. B" it is
    // found at 2, so the text from 21 on, "B", remains.
    earlier = earlier.substr(pos + kEarlierMarker.size());
  }

  // Followed by " Status:", this opening contains kEarlierMarker itself. Annotating a text twice
  // would therefore carry the whole first note along as the earlier remark; build() annotates each
  // entry of its copy once.
  std::string note = "REVIEW: Entwurf, RA-xx offen, nicht freigegeben.";
  note += " Status: " + s.status + ".";
  // "Nicht belegt" needs both conditions, an open status and no document. An open row that names a
  // document still reports what was read and when.
  if (s.status != "offen" || s.doc) {
    note += " Primärquelle gelesen " + reading_date + ": " + s.read_note;
  } else {
    note += " Nicht belegt: " + s.read_note;
  }
  if (!s.open_question.empty()) note += " Anwalt: " + s.open_question;
  note += " KI-Prüfung 2026-10-15: " + grade->second + ".";
  note += " | Früherer Entwurfsvermerk: " + earlier;
  out.todo = std::move(note);
  return out;
}

}  // namespace kestravane::countries::tr
