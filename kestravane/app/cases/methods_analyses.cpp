// Case analysis methods: blueprints_list, case_blueprint_get,
// case_blueprint_set, case_documents, case_parties, case_party_set_role,
// case_conflicts, case_compare, case_contradictions, case_work_products,
// case_work_product, case_summary, case_timeline, case_extract,
// case_deadlines, case_deadlines_ics, case_completeness.
//
// The analyses by rule restore the documents' real text locally and send
// nothing anywhere; only the summary and the timeline ask the AI model,
// with the stored pseudonymised chunks, every prompt through the leak
// tripwire. Every finding carries citations into the case's documents.
//
// Locks: the methods that read the party index (which may store a
// repaired index) or change an index hold the case's lock for that step;
// the summary and the timeline hold it from loading the session to storing
// it. No method nests two case locks: case_work_product lets the lock of
// its party read go before the summary or timeline takes it. The other
// analyses read the vault without the case's lock.
//
// Language: the analyses' own texts (notes, reasons, the work products'
// head lines, titles of sections, table heads and warnings) come in the
// call's `lang` (one of the interface's five languages; German when the
// caller names none, as the texts have always been). So do the case
// type's texts they carry (document types, work products, required
// documents, deadlines, comparisons, cross-checks and fields, with their
// legal basis): the analyses run on the case type in that language (see
// cases::localized), and a stored document's type is named by its id.
// Refusals keep their German message and their code, which the interface
// words.
#include <algorithm>
#include <mutex>
#include <optional>
#include <set>

#include "kestravane/app/cases/case_records.h"
#include "kestravane/app/error_codes.h"
#include "kestravane/app/facade.h"
#include "kestravane/case/blueprint/blueprint_checks.h"
#include "kestravane/case/blueprint/blueprint_registry.h"
#include "kestravane/case/blueprint/blueprint_texts.h"
#include "kestravane/case/case_summary.h"
#include "kestravane/case/case_texts.h"
#include "kestravane/case/case_timeline.h"
#include "kestravane/case/comparison.h"
#include "kestravane/case/blueprint/completeness.h"
#include "kestravane/case/conflicts.h"
#include "kestravane/case/contradictions.h"
#include "kestravane/case/deadlines.h"
#include "kestravane/case/blueprint/field_bindings.h"
#include "kestravane/case/blueprint/role_texts.h"
#include "kestravane/case/icalendar.h"
#include "kestravane/case/table_values.h"
#include "kestravane/case/work_products.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/server/envelope.h"
#include "kestravane/turn/case/case_context.h"
#include "kestravane/turn/case/case_documents.h"
#include "kestravane/turn/case/case_store.h"
#include "kestravane/turn/case/rule_sources.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

using cases::BlueprintPtr;
using cases::CaseDocumentIndex;

const char* NO_TYPE = "Fuer diesen Fall ist keine Aktenart gesetzt.";
// The texts for a missing case type differ by what the analysis lacks without it. They are passed
// down as a parameter, so the shared helpers need not know which method is asking.
const char* NO_TYPE_FOR_COMPARE =
    "Fuer diesen Fall ist keine Aktenart gesetzt — ohne sie ist nicht erklaert, welche Dokumente vergleichbar sind.";
const char* NO_TYPE_FOR_COMPLETENESS =
    "Fuer diesen Fall ist keine Aktenart gesetzt — ohne sie gibt es keine Soll-Liste, gegen die geprueft werden kann.";
const char* NO_DOCUMENTS = "Keine Dokumente in diesem Fall.";

// The language of a call's own texts.
std::string lang_of(const Args& args) { return cases::case_text_language(args.text("lang")); }

// An analysis result, or the envelope of its refusal (answered unchanged).
template <class T>
struct Outcome {
  // An outcome has three states: a value, a note without a value, or neither, in which case the
  // refusal holds the envelope. In the note state the refusal is null, so a caller of an analysis
  // that can set a note must test the note before it returns the refusal.
  std::optional<T> value;
  Json refusal;
  Json note;  // a note instead of a result ("no such declarations")
  static Outcome refuse(Json envelope) {
    Outcome o;
    o.refusal = std::move(envelope);
    return o;
  }
};

// What the analyses without a lock read of a case.
struct CaseView {
  // Shared ownership keeps the vault object alive for as long as the view is used.
  std::shared_ptr<vault::Vault> vault;
  std::string case_id;
  // A copy read once; changes stored while the analysis runs are not seen by it.
  CaseDocumentIndex index;
  BlueprintPtr bp;   // nullptr: no case type set; else in the call's language
  std::string lang;  // the language of the call's texts
};

CaseView view_of(KestraVaneAPI& api, const std::string& case_id, const std::string& lang = "de") {
  // The case type stays null here. Code that dereferences it must first go through
  // require_blueprint; methods that only show the stored index do without.
  CaseView v{turn::require_vault(api), case_id, {}, nullptr, lang};
  v.index = turn::case_document_index(*v.vault, case_id);
  return v;
}

// The name of a stored document's type in the view's language (the record
// keeps the German name it was typed with).
std::string doc_type_name(const CaseView& v, const cases::CaseDocument& doc) {
  // The fallback name is the stored label, or the type's id when no label was stored.
  const std::string german = doc.doc_type_label.empty() ? doc.doc_type : doc.doc_type_label;
  return cases::doc_type_text(doc.doc_type, german, v.lang);
}

// The view's documents with their types named in its language.
CaseDocumentIndex named_documents(const CaseView& v) {
  // Works on a copy, so the loop can read the view's index while put replaces records in the other
  // one. The translated labels live only in memory; the stored index keeps its own.
  CaseDocumentIndex out = v.index;
  for (const auto& doc : v.index.documents()) {
    if (doc.doc_type.empty()) continue;
    cases::CaseDocument named = doc;
    named.doc_type_label = doc_type_name(v, doc);
    out.put(std::move(named));
  }
  return out;
}

// The case type of the view, or the refusal (no case type / unknown one).
// A case that does not exist has no case type either; it is named as what
// it is.
std::optional<Json> require_blueprint(CaseView& v, const char* no_type) {
  // An empty type name fits both a case without a type and a case that does not exist, so the
  // session is looked up to tell them apart. This test must come before the plain refusal below,
  // which would otherwise answer for both.
  if (v.index.blueprint.empty() && !v.vault->load_session(v.case_id))
    return refuse(CODE_CASE_NOT_FOUND, "Mandant '" + v.case_id + "' nicht gefunden.");
  if (v.index.blueprint.empty()) return err(no_type);
  v.bp = cases::localized(cases::get(v.index.blueprint), v.lang);
  if (!v.bp) return err("Unbekannte Aktenart: " + v.index.blueprint);
  // From here on the view's case type is set. The callers return on a refusal before they touch
  // it.
  return std::nullopt;
}

Json doc_list(const std::vector<cases::CaseDocument>& docs) {
  Json out = Json::array();
  for (const auto& d : docs) out.push_back(d.to_dict());
  return out;
}

// ---- case type ---------------------------------------------------------------------------

Json blueprints_list(KestraVaneAPI&, const Args& args) {
  // The doc_types entry is a count here, while case_blueprint_get returns a list under the same
  // key. A type for which localized gives nothing is left out.
  Json out = Json::array();
  for (const auto& selectable : cases::selectable())
    if (const BlueprintPtr bp = cases::localized(selectable, lang_of(args)))
      out.push_back({{"name", bp->name}, {"label", bp->label}, {"doc_types", bp->doc_types.size()}, {"source", bp->source}});
  return ok(out);
}

Json case_blueprint_get(KestraVaneAPI& api, const Args& args) {
  const CaseView v = view_of(api, args.text("case_id"));
  // A stored name that is no longer registered is no error here: the reply still carries the name,
  // with an empty label and empty lists, so the interface can show what is set.
  const BlueprintPtr bp = v.index.blueprint.empty() ? nullptr : cases::localized(cases::get(v.index.blueprint), lang_of(args));
  Json types = Json::array();
  if (bp)
    for (const auto& t : bp->doc_types)
      if (!t.ignore) types.push_back({{"id", t.id}, {"label", t.label}});
  // The case type and those it extends, nearest first: the page names a
  // user's case type's inherited texts by the built-in one they come from.
  Json lineage = Json::array();
  // The cap of eight ends the walk even if types extend each other in a circle: a and b extending
  // one another give a, b, a, b and so on up to eight names. The parents are fetched without
  // translation, since only their names are used.
  for (BlueprintPtr b = bp; b && lineage.size() < 8; b = b->extends.empty() ? nullptr : cases::get(b->extends))
    lineage.push_back(b->name);
  Json data = Json::object();
  data["name"] = v.index.blueprint;
  data["label"] = bp ? bp->label : "";
  data["doc_types"] = std::move(types);
  data["lineage"] = std::move(lineage);
  return ok(data);
}

Json case_blueprint_set(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  // A name that is empty after stripping clears the case type and skips the checks below.
  const std::string name = core::strip(args.text("name"));
  auto vault = turn::require_vault(api);
  BlueprintPtr bp;
  if (!name.empty()) {
    bp = cases::get(name);
    if (!bp) return err("Unbekannter Blueprint: " + name);
    if (bp->abstract) return err("'" + bp->label + "' ist eine Basis und nicht direkt waehlbar.");
    // This and the other checks run before the lock is taken and before anything is written, so a
    // refused type leaves the stored one as it was.
    cases::assert_layers_available(*bp);
  }
  {
    // The lock covers reading, changing and storing. The index is read again inside it so that
    // documents added by a concurrent ingest are not overwritten with an older copy.
    std::lock_guard<std::mutex> guard(api.case_lock(case_id));
    CaseDocumentIndex index = turn::case_document_index(*vault, case_id);
    index.blueprint = name;
    turn::save_case_document_index(*vault, case_id, index);
  }
  // Missing pattern groups do not prevent the change: the type is already stored, and the gap is
  // only reported. The profile is the one given in the call, or the current one from the settings
  // when that is empty.
  Json gap = Json::array();
  if (bp) {
    const std::string profile = args.text("profile").empty() ? api.settings()->profile : args.text("profile");
    for (const auto& g : cases::missing_pattern_groups(*bp, turn::pattern_groups_for(profile))) gap.push_back(g);
  }
  Json data = Json::object();
  data["name"] = name;
  data["pattern_gap"] = std::move(gap);
  return ok(data);
}

Json case_documents(KestraVaneAPI& api, const Args& args) {
  // No language is passed, because the records go out as stored, including their type labels.
  const CaseView v = view_of(api, args.text("case_id"));
  Json data = Json::object();
  data["blueprint"] = v.index.blueprint;
  data["documents"] = doc_list(v.index.documents());
  return ok(data);
}

// ---- parties and conflicts -----------------------------------------------------------------

Json case_parties(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  // Made before the party index is read and kept until the method returns, because that read may
  // write a repaired index and needs the case's lock.
  turn::CaseSession cs(api, case_id);
  const cases::CasePartyIndex index = case_party_index(cs.vault(), case_id, cs.session());
  const BlueprintPtr bp = [&]() -> BlueprintPtr {
    const std::string name = turn::case_document_index(cs.vault(), case_id).blueprint;
    return name.empty() ? nullptr : cases::get(name);
  }();
  std::vector<const cases::Party*> parties;
  for (const auto& p : index.parties()) parties.push_back(&p);
  // Sorts pointers, so the index itself keeps its order. Most mentions come first and ties go by
  // name: B with 5, C with 9 and A with 5 come out as C, A, B.
  std::stable_sort(parties.begin(), parties.end(), [](const cases::Party* a, const cases::Party* b) {
    return a->mentions != b->mentions ? a->mentions > b->mentions : a->display_name < b->display_name;
  });
  Json list = Json::array();
  for (const auto* p : parties) {
    Json record = p->to_dict();
    // The real name is added to the reply only; the party records are stored with the pseudonym.
    record["real_name"] = party_real_name(cs.session(), *p);
    record["role_label"] = cases::role_text(p->role, lang_of(args));
    record["role_evidence_label"] = cases::role_evidence_text(*p, lang_of(args));
    list.push_back(std::move(record));
  }
  Json data = Json::object();
  data["parties"] = std::move(list);
  // Without a registered case type the list of roles is empty, and case_party_set_role then
  // accepts any role text.
  data["roles"] = bp ? Json(bp->party_roles) : Json::array();
  data["blueprint"] = bp ? bp->name : "";
  return ok(data);
}

Json case_party_set_role(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  const std::string role = core::strip(args.text("role"));
  turn::CaseSession cs(api, case_id);
  cases::CasePartyIndex index = case_party_index(cs.vault(), case_id, cs.session());
  cases::Party* party = index.get(args.text("party_id"));
  if (!party) return err("Beteiligter nicht gefunden.");
  const std::string name = turn::case_document_index(cs.vault(), case_id).blueprint;
  // The role is checked only when it is not empty and the case has a registered type. An empty
  // role removes the current one and is allowed under each type.
  if (!role.empty())
    if (const BlueprintPtr bp = name.empty() ? nullptr : cases::get(name)) {
      const auto& roles = bp->party_roles;
      if (std::find(roles.begin(), roles.end(), role) == roles.end())
        return err("'" + role + "' ist in dieser Aktenart keine Rolle.");
    }
  party->role = role;
  // Clearing a role also clears its source and evidence. The party then no longer counts as set by
  // hand, so a bound client can give it a role again the next time parties are written.
  party->role_source = role.empty() ? "" : cases::ROLE_SET;
  party->role_evidence = role.empty() ? "" : cases::ROLE_SET_BY_USER;
  const Json record = party->to_dict();
  cs.vault().save_case_parties(case_id, index.to_dict());
  // Follows the save because the stored hashes contain the role; without it, other cases would be
  // checked against the former role.
  refresh_party_hashes(cs.vault(), case_id, index, cs.session());
  return ok(record);
}

Json case_conflicts(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  turn::CaseSession cs(api, case_id);
  const cases::CasePartyIndex index = case_party_index(cs.vault(), case_id, cs.session());
  const std::string name = turn::case_document_index(cs.vault(), case_id).blueprint;
  const BlueprintPtr bp = name.empty() ? nullptr : cases::get(name);
  // Without declared role pairs there is nothing to compare. The answer is then a note with no
  // hits and without checked_parties, which separates it from a check that ran and found nothing.
  if (!bp || bp->conflict_roles.empty()) {
    Json data = Json::object();
    data["hits"] = Json::array();
    data["note"] = cases::say(lang_of(args), "note.no_conflict_pairs");
    return ok(data);
  }
  // This case's hashes are computed afresh from its index and session, while the other cases are
  // read from their stored hashes. Both sides must use the vault's one conflict salt, or equal
  // names would give different hashes.
  const auto own = own_party_hashes(index, cs.session(), cs.vault().conflict_salt());
  cases::OtherCases others;
  const Json stored = cs.vault().load_party_hashes(case_id);
  // Stored entries of an unexpected shape do not stop the check: a case whose value is no object
  // takes part with no parties, and a role that is no string is skipped.
  for (const auto& [other_id, map] : stored.items()) {
    std::map<std::string, std::string> roles;
    if (map.is_object())
      for (const auto& [hash, role] : map.items())
        if (role.is_string()) roles[hash] = role.get<std::string>();
    others.emplace_back(other_id, std::move(roles));
  }
  Json hits = Json::array();
  for (const auto& hit : cases::find_conflicts(own, others, bp->conflict_roles)) hits.push_back(hit.to_dict());
  Json data = Json::object();
  data["hits"] = std::move(hits);
  // Counts only parties with a role and a comparable real name. Five parties of which two have
  // roles give at most 2, which tells the reader how much an empty hit list covers.
  data["checked_parties"] = own.size();
  return ok(data);
}

// ---- analyses by rule ------------------------------------------------------------------------

// Every document of the index, by file name, that is not ignored, has a
// type and has an extraction schema: its fields from the restored text.
std::vector<cases::ExtractionResult> extract_case_fields(const CaseView& v, RestoredDocuments& restored) {
  std::vector<cases::ExtractionResult> out;
  // Needs the view's case type to be set. Going by file name fixes the order of the results,
  // whatever the order in the index.
  for (const cases::CaseDocument* doc : cases::by_file_name(v.index)) {
    if (doc->ignored || doc->doc_type.empty()) continue;
    const Json* schema = cases::schema_for(*v.bp, doc->doc_type);
    // A type without an extraction schema leaves its document out of the results without an entry
    // or error.
    if (!schema) continue;
    const auto& text = restored.of(*doc).text;
    cases::ExtractOptions o;
    o.doc_sha = doc->doc_sha;
    o.file_name = doc->file_name;
    o.doc_type = doc_type_name(v, *doc);
    // Turns an offset in the restored text into a citation. The function holds a reference to the
    // restorer and a pointer into the view's index, so both must outlive its use.
    o.ref_for = [&restored, doc](std::size_t offset) { return restored.ref_for(*doc, offset); };
    out.push_back(cases::extract_document(text, *schema, o));
  }
  return out;
}

struct Analysis {
  CaseView view;
  // Held by pointer so that moving the analysis into an Outcome leaves the restorer and its cached
  // texts at the same address.
  std::unique_ptr<RestoredDocuments> restored;
};

// The view with its case type and the restorer of its documents (with the
// session loaded or made without the case's lock: these analyses only
// read); or the refusal.
Outcome<Analysis> analysis_of(KestraVaneAPI& api, const std::string& case_id, const char* no_type,
                              const std::string& lang) {
  Analysis a{view_of(api, case_id, lang), nullptr};
  // Comes before the documents and the session are loaded, so a case without a usable type costs
  // only the index read.
  if (auto refusal = require_blueprint(a.view, no_type)) return Outcome<Analysis>::refuse(*refusal);
  a.restored = std::make_unique<RestoredDocuments>(a.view.vault->load_documents(case_id),
                                                   turn::load_or_new_session(a.view.vault.get(), case_id));
  Outcome<Analysis> o;
  o.value = std::move(a);
  return o;
}

Outcome<cases::ComparisonRun> compare_case(KestraVaneAPI& api, const std::string& case_id, const std::string& lang) {
  auto a = analysis_of(api, case_id, NO_TYPE_FOR_COMPARE, lang);
  if (!a.value) return Outcome<cases::ComparisonRun>::refuse(a.refusal);
  Analysis& an = *a.value;
  Outcome<cases::ComparisonRun> out;
  // A case type that declares no pairs is not a failure: the outcome carries a note and no value.
  if (an.view.bp->compare_pairs.empty()) {
    out.note = cases::say(lang, "note.no_pairs");
    return out;
  }
  cases::ComparisonRun run;
  const cases::DocRefFor ref_for = [&](const cases::CaseDocument& d, std::size_t offset) {
    return an.restored->ref_for(d, offset);
  };
  for (const auto& pair : cases::candidate_pairs(an.view.index.documents(), *an.view.bp)) {
    // The try stands inside the loop, so a pair that cannot be compared goes to the skipped list
    // with its reason and the remaining pairs still run. A document that occurs in several pairs
    // is restored only once.
    try {
      run.results.push_back(cases::compare(*pair.left, an.restored->of(*pair.left).text, *pair.right,
                                           an.restored->of(*pair.right).text, *pair.entry, ref_for, an.view.bp.get()));
    } catch (const cases::NotComparableError& e) {
      run.skipped.push_back(
          {cases::table_text(*pair.entry, "id"), pair.left->file_name, pair.right->file_name, e.what(), e.wording()});
    }
  }
  out.value = std::move(run);
  return out;
}

Outcome<cases::CrossCheckReport> contradictions_of(KestraVaneAPI& api, const std::string& case_id,
                                                   const std::string& lang) {
  auto a = analysis_of(api, case_id, NO_TYPE, lang);
  if (!a.value) return Outcome<cases::CrossCheckReport>::refuse(a.refusal);
  Analysis& an = *a.value;
  Outcome<cases::CrossCheckReport> out;
  if (an.view.bp->cross_checks.empty()) {
    out.note = cases::say(lang, "note.no_cross_checks");
    return out;
  }
  // Only typed documents that are not ignored get a restored text, keyed by hash. The check still
  // receives the whole document list, so it must expect documents that have no entry in this map.
  std::map<std::string, std::u32string> texts;
  for (const auto& d : an.view.index.documents())
    if (!d.ignored && !d.doc_type.empty()) texts[d.doc_sha] = an.restored->of(d).text;
  out.value = cases::check_contradictions(
      an.view.index.documents(), texts, *an.view.bp,
      [&](const cases::CaseDocument& d, std::size_t offset) { return an.restored->ref_for(d, offset); });
  return out;
}

Outcome<cases::CompletenessReport> completeness_of(KestraVaneAPI& api, const std::string& case_id,
                                                   const std::string& lang) {
  // Needs neither session nor restored text: the check works on the document index, and the stored
  // chunks serve only to cite the first chunk of each document.
  CaseView v = view_of(api, case_id, lang);
  if (auto refusal = require_blueprint(v, NO_TYPE_FOR_COMPLETENESS))
    return Outcome<cases::CompletenessReport>::refuse(*refusal);
  Outcome<cases::CompletenessReport> out;
  out.value = cases::check_completeness(v.index, *v.bp, first_chunk_refs(v.vault->load_documents(case_id)));
  return out;
}

Json case_compare(KestraVaneAPI& api, const Args& args) {
  const std::string lang = lang_of(args);
  auto o = compare_case(api, args.text("case_id"), lang);
  // Tested before the refusal, which is null when only a note is set.
  if (!o.value && !o.note.is_null()) return ok(Json{{"results", Json::array()}, {"note", o.note}});
  if (!o.value) return o.refusal;
  Json results = Json::array();
  for (const auto& r : o.value->results) results.push_back(r.to_dict());
  Json skipped = Json::array();
  for (const auto& s : o.value->skipped) skipped.push_back(s.to_dict(lang));
  Json data = Json::object();
  data["results"] = std::move(results);
  data["skipped"] = std::move(skipped);
  data["deviations"] = o.value->deviations();
  return ok(data);
}

Json case_contradictions(KestraVaneAPI& api, const Args& args) {
  const std::string lang = lang_of(args);
  auto o = contradictions_of(api, args.text("case_id"), lang);
  // A type without cross-checks gives a successful answer with empty lists, zero deviations and
  // the note.
  if (!o.value && !o.note.is_null())
    return ok(Json{{"results", Json::array()}, {"skipped", Json::array()}, {"deviations", 0}, {"note", o.note}});
  if (!o.value) return o.refusal;
  return ok(o.value->to_dict(lang));
}

Json case_completeness(KestraVaneAPI& api, const Args& args) {
  const std::string lang = lang_of(args);
  auto o = completeness_of(api, args.text("case_id"), lang);
  // No test for a note is needed, as completeness_of sets either a value or a refusal.
  if (!o.value) return o.refusal;
  return ok(o.value->to_dict(lang));
}

Json case_extract(KestraVaneAPI& api, const Args& args) {
  auto a = analysis_of(api, args.text("case_id"), NO_TYPE, lang_of(args));
  if (!a.value) return a.refusal;
  const auto results = extract_case_fields(a.value->view, *a.value->restored);
  Json docs = Json::array();
  std::size_t with_errors = 0;
  for (const auto& r : results) {
    docs.push_back(r.to_dict());
    // Counts documents, not errors: a document with three failed fields adds one.
    with_errors += r.ok() ? 0 : 1;
  }
  Json data = Json::object();
  data["documents"] = std::move(docs);
  data["with_errors"] = with_errors;
  return ok(data);
}

Outcome<cases::DeadlineReport> deadlines_of(KestraVaneAPI& api, const std::string& case_id, const std::string& lang) {
  auto a = analysis_of(api, case_id, NO_TYPE, lang);
  if (!a.value) return Outcome<cases::DeadlineReport>::refuse(a.refusal);
  Outcome<cases::DeadlineReport> out;
  // The fields of all extracted documents go in together, so one deadline rule can draw on more
  // than one document.
  out.value = cases::compute_deadlines(*a.value->view.bp, extract_case_fields(a.value->view, *a.value->restored));
  return out;
}

Json case_deadlines(KestraVaneAPI& api, const Args& args) {
  const std::string lang = lang_of(args);
  auto o = deadlines_of(api, args.text("case_id"), lang);
  if (!o.value) return o.refusal;
  return ok(o.value->to_dict(lang));
}

Json case_deadlines_ics(KestraVaneAPI& api, const Args& args) {
  const std::string lang = lang_of(args);
  auto o = deadlines_of(api, args.text("case_id"), lang);
  if (!o.value) return o.refusal;
  // Only the findings reach the calendar; whatever else the report holds is shown by
  // case_deadlines. The calendar is returned as text inside the JSON reply, and no file is
  // written.
  return ok(Json{{"ics", cases::to_ics(o.value->findings, lang)}});
}

// ---- summary and timeline ------------------------------------------------------------------

// Which model analysis: the summary or the timeline.
enum class ModelAnalysis { summary, timeline };

// Builds the summary or timeline under the case's lock: the client from
// the settings, the released values on the session, the analysis over the
// stored chunks; a leak refuses the call and nothing is stored.
template <class T>
Outcome<T> with_model(KestraVaneAPI& api, const std::string& case_id, ModelAnalysis kind,
                      const std::function<T(const Json& chunks, const CaseDocumentIndex& index, session::Session& s,
                                            const cases::ModelCall& call)>& build) {
  auto vault = turn::require_vault(api);
  const auto settings = api.settings();
  const std::string provider = core::lower(settings->provider);
  const std::string profile = settings->profile;
  // The checks on pattern groups and on the key come before the lock and before the client is
  // made, so a call that cannot run does not hold up other work on the case.
  turn::assert_pattern_groups_for_case(*vault, case_id, turn::pattern_groups_for(profile), profile);
  const std::string key = vault->get_api_key(provider).value_or("");
  // An empty key is refused only for a provider that needs one; others go on with the empty key.
  if (key.empty() && api::provider_needs_key(provider))
    return Outcome<T>::refuse(err("Kein API-Schlüssel für " + api::provider_label(provider) + " hinterlegt — die " +
                                  (kind == ModelAnalysis::summary ? "Zusammenfassung" : "Chronologie") +
                                  " braucht ein Modell (ein Aufruf je Dokument). Bitte in den Einstellungen unter "
                                  "API-Keys eintragen."));
  api::GetClientArgs client_args;
  client_args.model = settings->model_for(provider);
  client_args.max_tokens = settings->max_tokens;
  client_args.ai_mode = settings->ai_mode;
  client_args.num_ctx = settings->ollama_num_ctx;
  auto client = api::get_client(provider, key, client_args, api.client_factory());
  const turn::LearnedRules learned = turn::learned_for_profile(vault.get(), profile, case_id);

  // The lock is held from here through the model calls until the function returns, so other
  // methods that take this case's lock wait for the whole analysis.
  turn::CaseSession cs(api, case_id);
  std::unordered_set<std::u32string> released;
  for (auto& v : turn::released_values(learned.learned)) released.insert(std::move(v));
  // The set is replaced, not extended, so a value that is no longer released does not stay allowed
  // through the stored session. It has to be in place before build makes its first prompt.
  cs.session().kein_pii_allow = std::move(released);
  Outcome<T> out;
  try {
    // Chunks and document index are read under the lock, so they belong to the same state of the
    // case as the session.
    out.value = build(cs.vault().load_documents(case_id), turn::case_document_index(cs.vault(), case_id), cs.session(),
                      cases::model_call_for(*client, case_id));
  } catch (const engine::LeakError& e) {
    // Returns before the store below, so changes build made to the session are dropped along with
    // the result. Other exceptions are not caught here and skip the store too.
    return Outcome<T>::refuse(refuse(CODE_LEAK_BLOCKED, e.what(), Json{{"digests", e.digests()}}));
  }
  // build receives the session as a mutable reference; what it added becomes permanent only here,
  // after it has succeeded.
  cs.store();
  return out;
}

Outcome<cases::CaseSummary> summary_of(KestraVaneAPI& api, const std::string& case_id) {
  // The language is not passed on: it only shapes the reply, after the model has done its work.
  return with_model<cases::CaseSummary>(api, case_id, ModelAnalysis::summary, &cases::build_summary);
}

Outcome<cases::Timeline> timeline_of(KestraVaneAPI& api, const std::string& case_id) {
  return with_model<cases::Timeline>(api, case_id, ModelAnalysis::timeline, &cases::build_timeline);
}

// The summary's document types named in `lang` (its sections go by them).
void name_summary_types(cases::CaseSummary& summary, const std::string& lang) {
  // An item without a type keeps the label it has.
  for (auto& item : summary.items)
    if (!item.doc_type.empty()) item.doc_type_label = cases::doc_type_text(item.doc_type, item.doc_type_label, lang);
}

bool has_documents(KestraVaneAPI& api, const std::string& case_id) {
  return !turn::case_document_index(*turn::require_vault(api), case_id).empty();
}

Json case_summary(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  // Asked first, so that an empty case is refused without looking for a key, making a client or
  // taking the lock.
  if (!has_documents(api, case_id)) return err(NO_DOCUMENTS);
  auto o = summary_of(api, case_id);
  if (!o.value) return o.refusal;
  // Must precede to_dict, which forms the sections by these labels.
  name_summary_types(*o.value, lang_of(args));
  return ok(o.value->to_dict(lang_of(args)));
}

Json case_timeline(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  if (!has_documents(api, case_id)) return err(NO_DOCUMENTS);
  // Like the summary, this asks the model again on each call; the result itself is not stored
  // here.
  auto o = timeline_of(api, case_id);
  if (!o.value) return o.refusal;
  return ok(o.value->to_dict(lang_of(args)));
}

// ---- work products ---------------------------------------------------------------------------

Json case_work_products(KestraVaneAPI& api, const Args& args) {
  CaseView v = view_of(api, args.text("case_id"), lang_of(args));
  if (auto refusal = require_blueprint(v, NO_TYPE)) return *refusal;
  const auto& phases = cases::PHASE_SOURCES();
  Json out = Json::array();
  for (const auto& desc : v.bp->work_products) {
    // A work product that names no source counts as one made from a template.
    const std::string source = cases::table_text(desc, "source", cases::TEMPLATE_SOURCE);
    // Availability has two meanings: for a template it is what template_available reports, for any
    // other source it is whether the name is among the known phases. A product with an unknown
    // source is still listed, but as not available.
    const bool available = source == cases::TEMPLATE_SOURCE
                               ? cases::template_available(desc)
                               : std::find(phases.begin(), phases.end(), source) != phases.end();
    out.push_back({{"id", cases::table_text(desc, "id")},
                   {"label", cases::table_text(desc, "label", cases::table_text(desc, "id"))},
                   {"source", source},
                   {"available", available},
                   {"requires_citation", cases::table_filled(desc, "requires_citation")}});
  }
  return ok(out);
}

Json case_work_product(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  const std::string product_id = args.text("product_id");
  const std::string lang = lang_of(args);
  auto a = analysis_of(api, case_id, NO_TYPE, lang);
  if (!a.value) return a.refusal;
  Analysis& an = *a.value;
  // Points into the case type held by the analysis, which lives until the method returns.
  const Json* desc = nullptr;
  for (const auto& wp : an.view.bp->work_products)
    if (cases::table_text(wp, "id") == product_id) desc = &wp;
  if (!desc) return err("'" + product_id + "' ist in dieser Aktenart kein Arbeitsprodukt.");
  // The source decides which inputs are gathered. Parties and extracted fields are needed by
  // several sources and come first; the reports that belong to a single source follow in the chain
  // further down.
  const std::string source = cases::table_text(*desc, "source", cases::TEMPLATE_SOURCE);

  // The inputs hold plain pointers to locals. Those locals are therefore declared at function
  // level, not inside the branches that fill them, so that they still exist when
  // build_work_product reads them.
  cases::WorkProductInputs in;
  in.lang = lang;
  const CaseDocumentIndex named = named_documents(an.view);
  in.documents = &named;
  cases::CasePartyIndex parties;
  session::Session party_session;
  if (source == "phase2" || source == cases::TEMPLATE_SOURCE) {
    turn::CaseSession cs(api, case_id);
    parties = case_party_index(cs.vault(), case_id, cs.session());
    // The session is copied out because real_names_of keeps a reference to it. A reference to the
    // session inside cs would dangle once this block ends and the lock is released.
    party_session = cs.session();
    in.parties = &parties;
    in.real_name_of = real_names_of(party_session);
  }
  std::vector<cases::ExtractionResult> extraction;
  cases::ResolvedBindings bindings;
  cases::DeadlineReport deadlines;
  // Deadlines and templates build on the extracted fields, so this step must come before both.
  if (source == "phase3c" || source == "phase5" || source == cases::TEMPLATE_SOURCE) {
    extraction = extract_case_fields(an.view, *an.restored);
    in.extraction = &extraction;
  }
  if (source == "phase5") {
    deadlines = cases::compute_deadlines(*an.view.bp, extraction);
    in.deadlines = &deadlines;
  }
  if (source == cases::TEMPLATE_SOURCE) {
    // Uses the index as stored, not the copy with translated type names. The parties, the fields
    // and the name lookup are filled by now, since both conditions above include the template
    // source.
    cases::BindingInputs b{&an.view.index, &parties, &extraction, in.real_name_of};
    bindings = cases::resolve_bindings(*an.view.bp, product_id, b);
    in.bindings = &bindings;
  }
  Outcome<cases::CrossCheckReport> contradictions;
  Outcome<cases::CompletenessReport> completeness;
  Outcome<cases::ComparisonRun> comparison;
  Outcome<cases::CaseSummary> summary;
  Outcome<cases::Timeline> timeline;
  // Empty reports for a case type that declares no checks or no pairs: the work product is then
  // built without findings instead of being refused.
  const cases::CrossCheckReport no_checks;
  const cases::ComparisonRun no_pairs;
  if (source == "phase7b") {
    contradictions = contradictions_of(api, case_id, lang);
    // Only an outcome with neither value nor note is a refusal; with a note, the empty report
    // takes its place.
    if (!contradictions.value && contradictions.note.is_null()) return contradictions.refusal;
    in.contradictions = contradictions.value ? &*contradictions.value : &no_checks;
  } else if (source == "phase6") {
    completeness = completeness_of(api, case_id, lang);
    if (!completeness.value) return completeness.refusal;
    in.completeness = &*completeness.value;
  } else if (source == "phase7a") {
    comparison = compare_case(api, case_id, lang);
    // The same distinction as for the contradictions: no declared pairs leads to an empty
    // comparison, a missing case type to a refusal.
    if (!comparison.value && comparison.note.is_null()) return comparison.refusal;
    in.comparison = comparison.value ? &*comparison.value : &no_pairs;
  } else if (source == "phase3b") {
    // Runs the model analysis anew and takes the case's lock itself, so no lock may be held at
    // this point.
    summary = summary_of(api, case_id);
    if (!summary.value) return summary.refusal;
    // The product's sections need the translated type names just as the summary method's reply
    // does.
    name_summary_types(*summary.value, lang);
    in.summary = &*summary.value;
  } else if (source == "phase4") {
    timeline = timeline_of(api, case_id);
    if (!timeline.value) return timeline.refusal;
    in.timeline = &*timeline.value;
  }
  try {
    return ok(cases::build_work_product(*desc, in).to_dict());
  } catch (const cases::WorkProductError& e) {
    // Only errors of building the work product become a refusal here; other exceptions pass on to
    // the caller.
    return err(e.what());
  }
}

}  // namespace

void register_analysis_methods(MethodRegistry& registry) {
  // In a parameter list a bare name is a required parameter, and a name with a value is an
  // optional one with that default. Here lang may be left out and is then de.
  registry.add({"blueprints_list", {{"lang", "de"}}, &blueprints_list});
  registry.add({"case_blueprint_get", {"case_id", {"lang", "de"}}, &case_blueprint_get});
  registry.add({"case_blueprint_set", {"case_id", "name", {"profile", ""}}, &case_blueprint_set});
  registry.add({"case_documents", {"case_id"}, &case_documents});
  registry.add({"case_parties", {"case_id", {"lang", "de"}}, &case_parties});
  // The role is required although it may be empty, so a caller has to ask for its removal
  // explicitly and cannot cause it by leaving the parameter out.
  registry.add({"case_party_set_role", {"case_id", "party_id", "role"}, &case_party_set_role});
  registry.add({"case_conflicts", {"case_id", {"lang", "de"}}, &case_conflicts});
  registry.add({"case_compare", {"case_id", {"lang", "de"}}, &case_compare});
  registry.add({"case_contradictions", {"case_id", {"lang", "de"}}, &case_contradictions});
  registry.add({"case_work_products", {"case_id", {"lang", "de"}}, &case_work_products});
  registry.add({"case_work_product", {"case_id", "product_id", {"lang", "de"}}, &case_work_product});
  registry.add({"case_summary", {"case_id", {"lang", "de"}}, &case_summary});
  registry.add({"case_timeline", {"case_id", {"lang", "de"}}, &case_timeline});
  registry.add({"case_extract", {"case_id", {"lang", "de"}}, &case_extract});
  registry.add({"case_deadlines", {"case_id", {"lang", "de"}}, &case_deadlines});
  registry.add({"case_deadlines_ics", {"case_id", {"lang", "de"}}, &case_deadlines_ics});
  registry.add({"case_completeness", {"case_id", {"lang", "de"}}, &case_completeness});
}

}  // namespace kestravane::app
