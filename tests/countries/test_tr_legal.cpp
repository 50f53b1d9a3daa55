// Turkish legal references: three-language texts, annotation with
// citations, status and review grades, and the provenance tables.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "kestravane/core/errors.h"
#include "kestravane/countries/legal.h"
#include "kestravane/countries/tr/legal.h"
#include "kestravane/countries/tr/legal_draft.h"
#include "kestravane/countries/tr/legal_sources.h"

namespace kestravane::countries::tr {
namespace {

// Starting the backward search at 0 leaves position 0 as the only candidate, so the rest of a long
// note is not scanned.
bool starts_with(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }
bool contains(const std::string& s, std::string_view p) { return s.find(p) != std::string::npos; }

// Every entry of the record with its entry key.
std::vector<std::pair<std::string, const LegalText*>> entries(const LegalRefs& refs) {
  // The pointers lead into refs, so the record must outlive the list. Topics come first, then
  // profiles, then notices, and the prefixed keys are the ones used in the source, status and
  // review tables.
  std::vector<std::pair<std::string, const LegalText*>> out;
  for (const auto& name : LegalRefs::topic_names()) out.emplace_back(name, &refs.topic(name));
  for (const auto& [p, t] : refs.secrecy_by_profile) out.emplace_back("secrecy_by_profile." + p, &t);
  for (const auto& [k, t] : refs.notices) out.emplace_back("notices." + k, &t);
  return out;
}

TEST(TrLegal, FrameworkCarriesItsCitationAndNote) {
  const LegalText& fw = LEGAL().framework;
  EXPECT_EQ(fw.text("de"), "KVKK");
  EXPECT_EQ(fw.text("en"), "KVKK");
  EXPECT_EQ(fw.text("tr"), "6698 sayılı Kişisel Verilerin Korunması Kanunu (KVKK)");
  // The citation is optional, so its presence is asserted before the arrow operator is used on it
  // below.
  ASSERT_TRUE(fw.source.has_value());
  EXPECT_TRUE(starts_with(fw.source->locator, "Kanun 6698, KK 24.3.2016")) << fw.source->locator;
  EXPECT_TRUE(fw.source->locator.ends_with("; Titel und Kopfzeilen; abgerufen 2026-10-11")) << fw.source->locator;
  // The note is assembled in a fixed order: review head, status, reading date with its remark,
  // review grade, and last the draft's earlier note.
  EXPECT_TRUE(starts_with(fw.todo, "REVIEW: Entwurf, RA-xx offen, nicht freigegeben. Status: belegt. "
                                   "Primärquelle gelesen 2026-10-11: "))
      << fw.todo;
  EXPECT_TRUE(contains(fw.todo, " KI-Prüfung 2026-10-15: Q. | Früherer Entwurfsvermerk: ")) << fw.todo;
  // The earlier note is the draft note after "nicht freigegeben. ".
  EXPECT_FALSE(contains(fw.todo.substr(fw.todo.find("| Früherer")), "REVIEW"));
}

TEST(TrLegal, UndocumentedEntriesHaveNoCitationAndNoReadingDate) {
  const LegalRefs& refs = LEGAL();
  // These entries name no document, so the citation and the reading date are both left out, while
  // the reason stays in the note. Lacking a source does not mean lacking a text: only
  // impact_assessment is empty, the three secrecy entries still have wording.
  for (const char* name : {"impact_assessment", "secrecy_general", "secrecy_label", "secrecy_measure_label"}) {
    const LegalText& t = refs.topic(name);
    SCOPED_TRACE(name);
    EXPECT_FALSE(t.source.has_value());
    EXPECT_TRUE(contains(t.todo, "Status: offen. Nicht belegt: ")) << t.todo;
    EXPECT_FALSE(contains(t.todo, "Primärquelle gelesen"));
    EXPECT_FALSE(contains(t.todo, "2026-10-11"));
  }
  EXPECT_FALSE(refs.impact_assessment.present());
  EXPECT_EQ(refs.secrecy_general.text("de"), "gesetzlichen Berufsgeheimnisses nach türkischem Recht");
  EXPECT_EQ(refs.secrecy_label.text("tr"), "Türk hukuku");
  EXPECT_EQ(refs.secrecy_measure_label.text("en"), "Professional secrecy (Turkish law)");
}

TEST(TrLegal, ErasureRecordsNoticeCitesTheRegulationWithoutDigest) {
  const LegalText& t = LEGAL().notices.at("erasure_records");
  ASSERT_TRUE(t.source.has_value());
  // A document without a digest is still cited; the empty string is carried into the citation as
  // it is.
  EXPECT_EQ(t.source->doc_sha, "");
  EXPECT_TRUE(starts_with(t.source->locator, "Kişisel Verilerin Silinmesi, Yok Edilmesi veya Anonim Hale Getirilmesi"));
  EXPECT_TRUE(t.source->locator.ends_with("; Art. 7/3; abgerufen 2026-10-15"));
  // The reading date follows the cited document and is not one date for the whole record: it
  // differs from the one in the framework note.
  EXPECT_TRUE(contains(t.todo, "Primärquelle gelesen 2026-10-15: ")) << t.todo;
}

TEST(TrLegal, LocatorsAndGradesFollowTheSourceTable) {
  struct Case {
    const char* key;
    const char* locator;  // middle part of the citation, "" when none
    const char* status;
    const char* grade;
  };
  const Case cases[] = {
      {"authority", "Art. 19-21", "belegt", "Q"},
      {"pseudonymization", "Art. 3/1 (Begriffe), Art. 12/1", "teilweise", "K"},
      {"legal_basis_general", "Art. 5/2-c, 5/2-e, 5/2-ç, 5/2-f", "teilweise", "K"},
      {"third_country_transfer", "Art. 9/1-6, Art. 18/1-d", "belegt", "K"},
      {"secrecy_by_profile.lawyer", "Art. 36", "belegt", "Q"},
      {"secrecy_by_profile.health", "Art. 23", "belegt", "Q"},
      {"secrecy_by_profile.steuerberater", "Art. 43", "belegt", "Q"},
      {"notices.registry", "Beschluss 2020/315; KVKK Art. 16/2", "teilweise", "O"},
      {"notices.criminal_law", "Art. 135-140, 239", "belegt", "Q"},
      {"impact_assessment", "", "offen", "K"},
  };
  // The list from entries() is gone after the loop, but the copied pointers stay valid because
  // they lead into the record returned by LEGAL().
  std::map<std::string, const LegalText*> by_key;
  for (const auto& [k, t] : entries(LEGAL())) by_key[k] = t;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // at() throws on a key that the record does not have, so a mistyped case cannot be skipped
    // unnoticed.
    const LegalText& t = *by_key.at(c.key);
    EXPECT_EQ(SOURCE_STATUS().at(c.key), c.status);
    EXPECT_EQ(AI_REVIEW().at(c.key), c.grade);
    // Status and grade are each checked twice, in their table and in the note, so the note cannot
    // drift away from the tables. The closing full stop makes the match end with the word.
    EXPECT_TRUE(contains(t.todo, std::string("Status: ") + c.status + "."));
    EXPECT_TRUE(contains(t.todo, std::string("KI-Prüfung 2026-10-15: ") + c.grade + "."));
    // An empty locator string is false here, which skips the citation check for entries without a
    // source.
    if (*c.locator) {
      ASSERT_TRUE(t.source.has_value());
      // The separators on both sides pin the whole middle part: "Art. 36" would match neither
      // "Art. 136" nor "Art. 36/2".
      EXPECT_TRUE(contains(t.source->locator, std::string("; ") + c.locator + "; abgerufen ")) << t.source->locator;
    }
  }
}

TEST(TrLegal, EveryEntryIsAnnotatedAndKeepsItsTexts) {
  // The draft is the input before annotation and the built record the result, so any difference
  // outside the notes and citations is an error.
  const LegalRefs& draft = DRAFT();
  const auto built = entries(LEGAL());
  const auto base = entries(draft);
  // 18 topics, 3 profile additions and 6 notices. A new entry changes this number and needs a row
  // in the tables as well.
  ASSERT_EQ(built.size(), 27u);
  // The loop indexes both lists with one counter, so unequal lengths have to stop the test here.
  ASSERT_EQ(base.size(), built.size());
  for (std::size_t i = 0; i < built.size(); ++i) {
    const auto& [key, t] = built[i];
    SCOPED_TRACE(key);
    EXPECT_EQ(base[i].first, key);
    EXPECT_TRUE(starts_with(base[i].second->todo, "REVIEW: Entwurf"));
    EXPECT_TRUE(starts_with(t->todo, "REVIEW: Entwurf, RA-xx offen, nicht freigegeben. Status: "));
    EXPECT_EQ(t->de, base[i].second->de);
    EXPECT_EQ(t->en, base[i].second->en);
    EXPECT_EQ(t->tr, base[i].second->tr);
    EXPECT_TRUE(t->fr.empty() && t->es.empty());
    // Either all three languages or none.
    EXPECT_EQ(t->de.empty(), t->en.empty());
    EXPECT_EQ(t->de.empty(), t->tr.empty());
    // The question for counsel must appear in the note exactly when the source row has one; both a
    // lost and an invented question fail.
    const std::string note_answer = contains(t->todo, "Anwalt: ") ? "yes" : "no";
    EXPECT_EQ(note_answer, SOURCES().at(key).open_question.empty() ? "no" : "yes");
  }
}

TEST(TrLegal, NotesNeverChangeTruthValues) {
  // impact_assessment has a long note but no text, and is still reported as missing.
  EXPECT_EQ(missing_legal_fields("TR"), std::vector<std::string>{"impact_assessment"});
  EXPECT_TRUE(LEGAL().has_secrecy());
  // The general lookup and the Turkish accessor lead to the same object, so no caller can get the
  // record without its annotations.
  EXPECT_EQ(&legal_for("tr"), &LEGAL());
}

TEST(TrLegal, LongTextsInThreeLanguages) {
  const LegalRefs& refs = LEGAL();
  // This order is not alphabetical, so the notices must keep the order in which they were entered;
  // a sorted container would fail here.
  const std::vector<std::string> keys = {"cloud_ai", "local_ai", "registry", "information_duty", "criminal_law",
                                         "erasure_records"};
  std::vector<std::string> got;
  for (const auto& [k, t] : refs.notices) got.push_back(k);
  EXPECT_EQ(got, keys);
  for (const char* lang : {"de", "en", "tr"}) {
    SCOPED_TRACE(lang);
    // The placeholder has to survive in each language, since a translation without it would leave
    // no place for the provider's name. The loop below makes sure that no other notice contains
    // it.
    EXPECT_TRUE(contains(refs.notices.at("cloud_ai").text(lang), "{provider}"));
    EXPECT_TRUE(contains(refs.notices.at("cloud_ai").text(lang), "Kestravane"));
    EXPECT_TRUE(contains(refs.third_country_transfer.text(lang), "Kestravane"));
    EXPECT_TRUE(contains(refs.third_country_transfer.text(lang), "7499"));
    EXPECT_TRUE(contains(refs.anonymization_test.text(lang), "3"));
    for (const auto& [k, t] : refs.notices) {
      if (k != "cloud_ai") {
        EXPECT_FALSE(contains(t.text(lang), "{provider}")) << k;
      }
    }
  }
  EXPECT_TRUE(starts_with(refs.third_country_transfer.en,
                          "Where Kestravane sends a request to an AI provider whose servers are outside Turkey"));
  EXPECT_EQ(refs.notices.at("local_ai").en,
            "The AI request was processed entirely locally. No transfer abroad under Art. 9 KVKK took place. "
            "The data-security duties under Art. 12 KVKK remain unaffected.");
  // French and Spanish reports read the English text; German never reaches
  // a Turkish reader.
  EXPECT_EQ(refs.notices.at("registry").text("fr"), refs.notices.at("registry").en);
}

TEST(TrSources, TablesAreCompleteAndConsistent) {
  EXPECT_EQ(DOCS().size(), 9u);
  EXPECT_EQ(SOURCES().size(), 27u);
  EXPECT_EQ(SOURCE_STATUS().size(), 27u);
  EXPECT_EQ(AI_REVIEW().size(), 27u);
  // Collects the documents that the rows really cite, to compare them with the document table
  // afterwards.
  std::set<std::string> referenced;
  const std::set<std::string> statuses = {"belegt", "teilweise", "offen"};
  for (const auto& [key, row] : SOURCES()) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(statuses.count(row.status));
    EXPECT_TRUE(AI_REVIEW().count(key));
    EXPECT_FALSE(row.read_note.empty());
    // A row either names a document from the table or has no locator at all; a place without a
    // document could not be looked up.
    if (row.doc) {
      EXPECT_TRUE(DOCS().count(*row.doc));
      referenced.insert(*row.doc);
    } else {
      EXPECT_EQ(row.locator, "");
    }
  }
  // This document is listed but cited by no entry, which is why nine documents stand against eight
  // referenced ones.
  EXPECT_EQ(referenced.count("k2019157"), 0u);
  EXPECT_EQ(referenced.size(), 8u);
  for (const auto& [key, grade] : AI_REVIEW()) EXPECT_TRUE(grade == "Q" || grade == "K" || grade == "O") << key;
  // Accepts exactly 64 lower-case hex digits, the 32 bytes of a SHA-256; upper-case digits would
  // be refused.
  const std::regex digest("^[0-9a-f]{64}$");
  for (const auto& [key, d] : DOCS()) {
    SCOPED_TRACE(key);
    // An unverified digest stays empty; a present one is a real SHA-256.
    EXPECT_TRUE(d.sha256.empty() || std::regex_match(d.sha256, digest));
    EXPECT_TRUE(starts_with(d.retrieved, "abgerufen 2026-10-1"));
  }
  // These three must stay without a digest, so adding one to the table means changing this line
  // too.
  for (const char* web : {"verbis", "k2019157", "silme"}) EXPECT_EQ(DOCS().at(web).sha256, "");
  EXPECT_TRUE(contains(AI_REVIEW_LABEL, "2026-10-15"));
}

TEST(TrSources, AnEntryWithoutSourceRowStopsTheBuild) {
  LegalText t;
  t.de = "x";
  t.todo = "REVIEW: Entwurf, nicht freigegeben. y";
  // A key without a source row is an internal error, so an entry cannot get into the record
  // without its status and grade.
  EXPECT_THROW(annotate(t, "notices.unknown"), core::InternalError);
  // The draft note is cut after "nicht freigegeben. ", because the new head already says this; of
  // the note above only "y" is left.
  const LegalText ok = annotate(t, "erasure");
  EXPECT_TRUE(ok.todo.ends_with("| Früherer Entwurfsvermerk: y"));
  // A note without the marker is carried over whole.
  t.todo = "REVIEW: Entwurf ohne Marker";
  EXPECT_TRUE(annotate(t, "erasure").todo.ends_with("| Früherer Entwurfsvermerk: REVIEW: Entwurf ohne Marker"));
}

}  // namespace
}  // namespace kestravane::countries::tr
