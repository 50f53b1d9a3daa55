// Case document and search methods: ingest_ocr_status, attachment_extract,
// document_redact, ingest_paths, ingest_progress, case_document_set_type,
// list_documents, delete_documents, documents_review_status,
// document_review_confirm, document_reingest, document_original,
// search_case.
//
// Every load-change-save of a case (ingest, re-ingest, type correction,
// review confirmation, search, and the deletion of the documents) runs
// under the case's lock; the readers take none. A re-ingest reads and
// pseudonymises the file first and swaps the stored chunks only when that
// succeeded, so a failed read keeps the old chunks.
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>

#include "kestravane/app/cases/case_records.h"
#include "kestravane/app/cases/ingest_progress.h"
#include "kestravane/app/facade.h"
#include "kestravane/case/blueprint/blueprint_registry.h"
#include "kestravane/config/paths.h"
#include "kestravane/core/env.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/guard/highlight.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/export/export_paths.h"
#include "kestravane/export/image_redaction.h"
#include "kestravane/export/ocr_pages.h"
#include "kestravane/ingest/extractors.h"
#include "kestravane/ingest/ingest_error.h"
#include "kestravane/ingest/ocr.h"
#include "kestravane/ingest/pipeline.h"
#include "kestravane/ingest/raster.h"
#include "kestravane/ingest/reason.h"
#include "kestravane/lexicon/lang.h"
#include "kestravane/server/envelope.h"
#include "kestravane/structured/datev_format.h"
#include "kestravane/turn/case/case_context.h"
#include "kestravane/turn/case/case_documents.h"
#include "kestravane/turn/case/case_store.h"
#include "kestravane/turn/case/rule_sources.h"
#include "kestravane/turn/prompt/prompt_parts.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

namespace fs = std::filesystem;
using core::to_u32;
using core::to_utf8;

// Compared with the length in characters, not bytes. The refusal in attachment_extract has the
// number written out in its text, so both must change together.
constexpr std::size_t ATTACHMENT_MAX_CHARS = 120000;
constexpr const char* CASE_OR_DOCUMENT_MISSING = "Fall oder Dokument fehlt.";
constexpr const char* DOCUMENT_NOT_FOUND = "Dokument nicht gefunden.";

#if defined(_WIN32)
constexpr const char* OCR_INSTALL_HINT = "Tesseract für Windows von https://github.com/UB-Mannheim/tesseract/wiki";
#elif defined(__APPLE__)
constexpr const char* OCR_INSTALL_HINT = "brew install tesseract tesseract-lang";
#else
constexpr const char* OCR_INSTALL_HINT = "sudo apt install tesseract-ocr tesseract-ocr-deu";
#endif

// The dot is part of the result: "Scan.PDF" gives ".pdf", and a name without an extension gives an
// empty text.
std::string lower_extension(const fs::path& p) { return core::lower(p.extension().string()); }

// Accepts one path as text or an array of paths. Array entries that are not text are dropped, and
// any other kind of value gives an empty list.
std::vector<std::string> path_list(const Json& value) {
  std::vector<std::string> out;
  if (value.is_string()) out.push_back(value.get<std::string>());
  if (value.is_array())
    for (const Json& v : value)
      if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

// The detection rules of the active profile for a case.
turn::RuleOptions case_rules(KestraVaneAPI& api, vault::Vault& vault, const std::string& case_id) {
  return turn::rule_options_for(&vault, api.settings()->profile, case_id);
}

Json chunk_dicts(const std::vector<ingest::AnonChunk>& chunks) {
  Json out = Json::array();
  for (const auto& c : chunks) out.push_back(c.to_dict());
  return out;
}

// Everything an ingest of one case needs besides its paths, read under the
// case's lock.
struct CaseIngest {
  // The index as it stood before the ingest. ingest_paths merges new records into it, while
  // document_reingest uses it as the source for a newly built one.
  cases::CaseDocumentIndex index;
  cases::CasePartyIndex parties;
  // inputs.blueprint is the raw pointer taken from this one, so it must stay set for as long as
  // inputs is in use. It is null when no blueprint was found.
  cases::BlueprintPtr blueprint;
  ingest::IngestInputs inputs;
};

// Common start of ingest_paths and document_reingest, which both set inputs.progress afterwards.
// The order matters: the blueprint is chosen from the index, so the index is loaded first.
CaseIngest prepare_ingest(turn::CaseSession& cs, const turn::RuleOptions& rules) {
  CaseIngest ci;
  ci.index = turn::case_document_index(cs.vault(), cs.case_id());
  ci.parties = case_party_index(cs.vault(), cs.case_id(), cs.session());
  ci.blueprint = case_blueprint(ci.index);
  // The session's mode goes into the options, so new documents are pseudonymised in the mode the
  // case already uses.
  ci.inputs.rules = rules.anonymize_options(cs.session().mode);
  ci.inputs.blueprint = ci.blueprint.get();
  // Types that were corrected by hand are passed on by content hash, so reading a file with the
  // same content again can keep the correction. Records with any other source of their type are
  // left to be classified anew.
  for (const cases::CaseDocument& d : ci.index.documents())
    if (d.doc_type_source == cases::CORRECTED_SOURCE) ci.inputs.corrections[d.doc_sha] = d.doc_type;
  ci.inputs.parties = &ci.parties;
  return ci;
}

// Stores the parties and their hashes when the case has any.
void store_parties(turn::CaseSession& cs, const cases::CasePartyIndex& parties) {
  // Returning here also means that an empty result does not overwrite parties stored earlier.
  if (parties.empty()) return;
  // The role is set on a copy because the caller's index is const. Saving and refreshing the
  // hashes both use that copy, so the two agree on the roles.
  cases::CasePartyIndex with_roles = parties;
  give_bound_client_role(cs.vault(), cs.case_id(), with_roles, cs.session());
  cs.vault().save_case_parties(cs.case_id(), with_roles.to_dict());
  refresh_party_hashes(cs.vault(), cs.case_id(), with_roles, cs.session());
}

// Answers an empty text when the session's country fits the active one; callers return any other
// text as the error. They ask before reading files or calling a model.
std::string country_conflict(const session::Session& session) {
  return countries::session_country_conflict(session.country, countries::active());
}

// ---- no case -------------------------------------------------------------------

Json ingest_ocr_status(KestraVaneAPI&, const Args&) { return ok(Json{{"available", ingest::is_available()}}); }

// Extracts one file for a chat message and stores nothing. The text is answered as extracted, with
// no pseudonymisation in this method. Apart from what an IngestError brings with it, the error
// texts name the file, not its full path.
Json attachment_extract(KestraVaneAPI&, const Args& args) {
  const fs::path path(core::expand_home(args.text("path")));
  const std::string name = path.filename().string();
  // The error_code overloads turn a path that cannot be examined into false, so it ends in "Datei
  // nicht gefunden" and not in an exception.
  std::error_code ec;
  if (fs::is_directory(path, ec))
    return err("Ordner können nicht an eine Nachricht angehängt werden — bitte über das Akten-Fenster "
               "(Ordner-Symbol) einlesen.");
  if (!fs::is_regular_file(path, ec)) return err("Datei nicht gefunden: " + name);
  ingest::NormalizedDoc doc;
  // An IngestError carries a text meant for the user and is passed on as it is. The second handler
  // also takes std::filesystem::filesystem_error, which derives from std::system_error, and gives
  // it a general message.
  try {
    doc = ingest::extract(path.string());
  } catch (const ingest::IngestError& e) {
    return err(e.what());
  } catch (const std::system_error&) {
    return err(name + " konnte nicht gelesen werden (Zugriff verweigert oder Datei beschädigt).");
  }
  // Measured after extraction, since the size of a PDF or an office file says little about its
  // text. Exactly 120000 characters still pass; 120001 are refused.
  const std::size_t chars = core::utf8_length(doc.text);
  if (chars > ATTACHMENT_MAX_CHARS)
    return err(name + " ist zu umfangreich für eine Chat-Nachricht (" + std::to_string(chars) +
               " Zeichen, Grenze 120000). Bitte über das Akten-Fenster (Ordner-Symbol) einlesen und dort "
               "durchsuchen.");
  Json data = Json::object();
  data["name"] = name;
  data["size_bytes"] = static_cast<std::int64_t>(fs::file_size(path, ec));
  data["chars"] = chars;
  data["kind"] = doc.kind;
  data["source"] = doc.source;
  data["pages"] = doc.pages.size();
  data["text"] = doc.text;
  // The "datev" key is present only for a .csv file that sniff_file recognises, so a caller has to
  // test for it.
  if (lower_extension(path) == ".csv") {
    if (const auto info = structured::datev::sniff_file(path))
      data["datev"] = Json{{"kategorie", info->kategorie}, {"formatname", info->formatname}, {"supported", info->supported}};
  }
  return ok(data);
}

// Without out_path the result goes next to the input: "Akte.PDF" becomes "Akte_geschwaerzt.pdf",
// while "scan.PNG" keeps its spelling as "scan_geschwaerzt.PNG", since only the PDF extension is
// normalised.
fs::path redaction_target(KestraVaneAPI& api, const fs::path& input, const std::string& out_path) {
  std::string target = out_path;
  if (target.empty()) {
    const std::string ext = lower_extension(input) == ".pdf" ? ".pdf" : input.extension().string();
    target = (input.parent_path() / (input.stem().string() + "_geschwaerzt" + ext)).string();
  }
  const auto settings = api.settings();
  const fs::path output = settings->output_dir.empty() ? config::default_output_dir() : fs::path(settings->output_dir);
  // Proposed and given targets both pass through here, with the output folder and the input's own
  // folder handed over. Callers must write to the returned path, not to the text they supplied.
  return exports::safe_export_path(target, output, {input.parent_path()});
}

// Reads the pages by OCR, finds personal details in each page's text and writes a redacted image
// of them. The cheap refusals come first: missing file, unusable target and missing OCR are all
// settled before a page is read.
Json document_redact(KestraVaneAPI& api, const Args& args) {
  const std::string raw = args.text("path");
  const fs::path input(core::expand_home(raw));
  std::error_code ec;
  if (!fs::is_regular_file(input, ec)) return err("Datei nicht gefunden: " + raw);
  // Made absolute because a bare name such as "scan.png" has an empty parent_path, and
  // redaction_target needs the folder both for the default name and as a place it passes on.
  const fs::path target = redaction_target(api, fs::absolute(input, ec), args.text("out_path"));
  if (!ingest::is_available())
    return err(std::string("Lokales OCR nicht verfuegbar (Tesseract fehlt). Installiere: ") + OCR_INSTALL_HINT);

  const std::string ext = lower_extension(input);
  std::vector<ingest::PageOCR> ocr;
  std::vector<ingest::RasterImage> images;
  // Both lists are filled in page order, as entry i of one is paired with entry i of the other
  // below.
  if (ext == ".pdf") {
    ocr = ingest::ocr_pdf(input.string());
    images = ingest::render_pdf_pages(input.string());
  } else if (ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".tiff") {
    ocr.push_back(ingest::ocr_image(input.string()));
    images.push_back(ingest::render_image(input.string()));
  } else {
    return err("Nicht unterstuetztes Format '" + ext +
               "' fuer die Bild-Schwaerzung. Unterstuetzt: .pdf, .jpeg, .jpg, .png, .tiff");
  }
  std::vector<exports::RedactionPage> pages;
  // The double bound keeps both subscripts valid if the lists differ in length.
  for (std::size_t i = 0; i < ocr.size() && i < images.size(); ++i)
    pages.push_back(exports::redaction_page(ocr[i], images[i]));
  if (pages.empty()) return err("Die Datei enthält keine lesbare Seite.");

  // There is no case here, so only the pattern groups of the active profile apply, not the rules
  // that case_rules would add.
  engine::AnonymizeOptions options;
  options.pattern_groups = turn::pattern_groups_for(api.settings()->profile);
  std::vector<std::vector<session::ChangeRecord>> changes;
  std::size_t redactions = 0;
  for (const exports::RedactionPage& page : pages) {
    // Each page gets a session of its own that is thrown away afterwards, so nothing of the file
    // reaches a case. The change records belong to the text of this page, and changes must keep
    // the order of pages.
    session::Session fresh;
    changes.push_back(engine::anonymize(to_u32(page.text), &fresh, options).changes);
    // The sum over the pages: 3 changes on one and 2 on the next give 5, even if they concern the
    // same name.
    redactions += changes.back().size();
  }
  // A PDF of one page takes the same way as an image; the extension of the target tells them
  // apart. pages[0] exists because an empty list was answered above.
  const fs::path written = ext == ".pdf" && pages.size() > 1 ? exports::redact_pdf(pages, changes, target)
                                                             : exports::redact_page(pages[0], changes[0], target);
  return ok(Json{{"path", written.string()}, {"pages", pages.size()}, {"redactions", redactions}});
}

// ---- ingest ----------------------------------------------------------------------

Json ingest_paths(KestraVaneAPI& api, const Args& args) {
  const std::vector<std::string> paths = path_list(args.json("paths"));
  const std::string case_id = args.text("case_id");
  auto vault = turn::require_vault(api);
  if (case_id.empty()) return err("Kein Mandant/Fall angegeben.");
  const turn::RuleOptions rules = case_rules(api, *vault, case_id);

  // Opened before the index and the parties are read and kept to the end of the method, so the
  // whole load, read and store of the case is one step for other writers.
  turn::CaseSession cs(api, case_id);
  // Asked before any file is read, so a refusal leaves both the case and its documents as they
  // were.
  if (const std::string conflict = country_conflict(cs.session()); !conflict.empty()) return err(conflict);
  CaseIngest ci = prepare_ingest(cs, rules);
  IngestProgressScope progress(case_id);
  ci.inputs.progress = progress.callback();
  ingest::IngestResult result = ingest::ingest_paths(paths, cs.session(), ci.inputs);

  // An ingest that read nothing into a case that did not exist leaves no
  // case behind: the errors are answered and nothing is stored.
  if (!cs.was_stored() && result.report.documents.empty() && result.chunks.empty()) {
    progress.done();
    Json data = Json::object();
    data["files"] = result.report.files;
    data["chunks"] = result.report.chunks;
    data["errors"] = result.report.errors;
    data["indexed"] = 0;
    data["duplicates"] = 0;
    data["ignored"] = result.report.ignored;
    data["documents"] = Json::array();
    return ok(data);
  }

  // Merged into the index in memory first and written once, and not at all when no document was
  // read.
  for (const cases::CaseDocument& d : result.report.documents) put_ingested_document(ci.index, d);
  if (!result.report.documents.empty()) turn::save_case_document_index(cs.vault(), case_id, ci.index);
  store_parties(cs, ci.parties);
  // The chunks go in before the session: storing the session rewrites a
  // surrogate replaced during this read in every stored text of the case,
  // the chunks read before the replacement among them.
  const std::size_t duplicates = cs.vault().add_documents(case_id, chunk_dicts(result.chunks));
  cs.store();
  progress.phase("indexieren");
  // Must follow both the chunk write and the session store: the store can still rewrite stored
  // texts, and an index built earlier would hold the replaced surrogates.
  const std::size_t indexed = turn::rebuild_index(cs.vault(), case_id);
  progress.done();

  Json documents = Json::array();
  // The index's record is preferred, as merging may have left it different from the reported one.
  // The reported record stands in when the index has none under that hash.
  for (const cases::CaseDocument& d : result.report.documents)
    documents.push_back(ci.index.get(d.doc_sha) ? ci.index.get(d.doc_sha)->to_dict() : d.to_dict());
  Json data = Json::object();
  data["files"] = result.report.files;
  data["chunks"] = result.report.chunks;
  data["errors"] = result.report.errors;
  data["indexed"] = indexed;
  data["duplicates"] = duplicates;
  data["ignored"] = result.report.ignored;
  data["documents"] = std::move(documents);
  return ok(data);
}

// Takes no case lock, so it can answer while an ingest of the same case is holding it. The vault
// is asked for just as a precondition; the snapshot comes from the progress board in memory.
Json ingest_progress(KestraVaneAPI& api, const Args& args) {
  turn::require_vault(api);
  return ok(IngestProgressBoard::instance().snapshot(args.text("case_id")));
}

// Replaces what is stored for one file by a new reading of it. The source is compared as exact
// text with the stored source_path, so it must be spelled as list_documents gives it.
Json document_reingest(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  const std::string source = args.text("source");
  auto vault = turn::require_vault(api);
  if (case_id.empty() || source.empty()) return err(CASE_OR_DOCUMENT_MISSING);
  std::error_code ec;
  // Checked before the session is opened: the stored chunks are not enough for a new reading, the
  // file itself must still be there.
  if (!fs::is_regular_file(source, ec)) return err("Datei nicht mehr auffindbar: " + source);
  const turn::RuleOptions rules = case_rules(api, *vault, case_id);

  turn::CaseSession cs(api, case_id);
  if (const std::string conflict = country_conflict(cs.session()); !conflict.empty()) return err(conflict);
  CaseIngest ci = prepare_ingest(cs, rules);
  IngestProgressScope progress(case_id);
  ci.inputs.progress = progress.callback();
  // Read and pseudonymise first: a failure leaves the stored chunks alone
  // and stores nothing of what the attempt changed in memory.
  ingest::IngestResult result = ingest::ingest_paths({source}, cs.session(), ci.inputs);
  // One error is enough to give up. Returning here skips every save below, and store() is not
  // called.
  if (!result.report.errors.empty()) return err(core::join("; ", result.report.errors));

  // Swap the source's chunks in one write.
  Json kept = Json::array();
  std::size_t removed = 0;
  // Content hash and position identify a chunk. If another path with the same content already
  // holds (S, 0) and (S, 1), a reading that yields those two adds nothing, and "chunks" answers 0.
  std::set<std::pair<std::string, std::int64_t>> keys;
  for (const Json& c : cs.vault().load_documents(case_id)) {
    if (c.is_object() && c.contains("source_path") && c["source_path"] == source) {
      ++removed;
      continue;
    }
    // A stored entry that is not an object is kept as it is; it just enters an empty key.
    const ingest::AnonChunk k = c.is_object() ? ingest::AnonChunk::from_dict(c) : ingest::AnonChunk{};
    keys.emplace(k.sha256, k.index);
    kept.push_back(c);
  }
  std::size_t added = 0;
  for (const ingest::AnonChunk& c : result.chunks)
    if (keys.emplace(c.sha256, c.index).second) {
      kept.push_back(c.to_dict());
      ++added;
    }
  cs.vault().save_documents(case_id, kept);

  // The records: the new ones open for review; a record of this file whose
  // text is gone with the swap leaves the index with it.
  std::set<std::string> fresh;
  // The hashes the new reading reported, used below to tell which old records of this file still
  // have text behind them.
  for (const cases::CaseDocument& d : result.report.documents) fresh.insert(d.doc_sha);
  cases::CaseDocumentIndex index;
  // The new index starts empty, so the choice of blueprint has to be carried over by hand.
  index.blueprint = ci.index.blueprint;
  // Keeps all records of other files, and those of this file whose hash came up again. If the
  // content changed from hash A to hash B, A is left out here and B is put in by the next loop.
  for (const cases::CaseDocument& d : ci.index.documents())
    if (d.source_path != source || fresh.count(d.doc_sha)) index.put(d);
  // Runs after the old records are in, so that the new version of a document is the one that
  // remains. Taken by value because the review state is changed: the text was pseudonymised anew,
  // so an earlier confirmation no longer covers it.
  for (cases::CaseDocument d : result.report.documents) {
    d.pii_review = turn::REVIEW_OPEN;
    index.put(std::move(d));
  }
  turn::save_case_document_index(cs.vault(), case_id, index);
  store_parties(cs, ci.parties);
  cs.store();
  // Same order as in ingest_paths: chunks and session are stored before the index is rebuilt from
  // them.
  progress.phase("indexieren");
  const std::size_t indexed = turn::rebuild_index(cs.vault(), case_id);
  progress.done();
  return ok(Json{{"source", source}, {"removed", removed}, {"chunks", added}, {"indexed", indexed}});
}

// ---- the document index ----------------------------------------------------------

Json case_document_set_type(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  const std::string doc_sha = args.text("doc_sha");
  const std::string doc_type = args.text("doc_type");
  auto vault = turn::require_vault(api);
  // Taken before the index is loaded and held past the save; otherwise an ingest finishing in
  // between would have its new records overwritten.
  std::lock_guard<std::mutex> lock(api.case_lock(case_id));
  cases::CaseDocumentIndex index = turn::case_document_index(*vault, case_id);
  // Points into index, so the correction below changes the index that is saved. Nothing may be
  // added to or removed from the index while doc is in use.
  cases::CaseDocument* doc = index.get(doc_sha);
  if (!doc) return err(DOCUMENT_NOT_FOUND);
  // Without a blueprint any type is accepted and serves as its own label. With one, an unknown
  // type is refused, but an empty type still passes.
  cases::BlueprintPtr bp = index.blueprint.empty() ? nullptr : cases::get(index.blueprint);
  if (!doc_type.empty() && bp && !bp->doc_type(doc_type))
    return err("'" + doc_type + "' ist in diesem Blueprint kein Dokumenttyp.");
  const std::string label = bp ? bp->label_for(doc_type) : doc_type;
  cases::apply_type_correction(*doc, doc_type, label);
  const Json record = doc->to_dict();
  turn::save_case_document_index(*vault, case_id, index);
  return ok(record);
}

// Counts the stored chunks per source, not the records of the document index. The map orders the
// answer by source, independent of the order in storage.
Json list_documents(KestraVaneAPI& api, const Args& args) {
  auto vault = turn::require_vault(api);
  std::map<std::string, std::int64_t> counts;
  for (const Json& c : vault->load_documents(args.text("case_id"))) {
    std::string source;
    // A chunk without a usable path stays visible under "?", so the counts add up to the number of
    // stored chunks.
    if (c.is_object() && c.contains("source_path") && c["source_path"].is_string()) source = c["source_path"];
    ++counts[source.empty() ? "?" : source];
  }
  Json out = Json::array();
  for (const auto& [source, n] : counts) out.push_back(Json{{"source", source}, {"chunks", n}});
  return ok(out);
}

Json delete_documents(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  auto vault = turn::require_vault(api);
  // Under the case's lock, so an ingest in flight finishes first and cannot
  // store its chunks after them.
  std::lock_guard<std::mutex> lock(api.case_lock(case_id));
  // Both results are taken before they are combined. Written as one expression with ||, a
  // successful delete_index would skip delete_documents and leave the chunks in place.
  const bool index = vault->delete_index(case_id);
  const bool documents = vault->delete_documents(case_id);
  return ok(Json{{"deleted", index || documents}});
}

// Ignored records are left out of every number. With 5 records, 1 of them ignored and 3 confirmed,
// the answer is total 4, open 1 and confirmed 3.
Json documents_review_status(KestraVaneAPI& api, const Args& args) {
  auto vault = turn::require_vault(api);
  std::int64_t total = 0;
  Json files = Json::array();
  const cases::CaseDocumentIndex index = turn::case_document_index(*vault, args.text("case_id"));
  for (const cases::CaseDocument& d : index.documents()) {
    if (d.ignored) continue;
    ++total;
    // Any state other than confirmed counts as open, so a record without a review state is listed
    // for review as well.
    if (d.pii_review != turn::REVIEW_CONFIRMED) files.push_back(d.file_name);
  }
  const auto open = static_cast<std::int64_t>(files.size());
  return ok(Json{{"total", total}, {"open", open}, {"confirmed", total - open}, {"files", files}});
}

Json document_review_confirm(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  const std::string source = args.text("source");
  auto vault = turn::require_vault(api);
  if (case_id.empty() || source.empty()) return err(CASE_OR_DOCUMENT_MISSING);
  std::lock_guard<std::mutex> lock(api.case_lock(case_id));
  cases::CaseDocumentIndex index = turn::case_document_index(*vault, case_id);
  // Works in both directions: a false flag opens a confirmed document again.
  const std::string review = args.flag("confirmed") ? turn::REVIEW_CONFIRMED : turn::REVIEW_OPEN;
  for (const cases::CaseDocument& d : index.documents()) {
    if (d.source_path != source) continue;
    // Changes a copy and puts it back, as the loop hands out const records. The method returns
    // right after the put, so the iteration does not go on over a changed index; the first record
    // with this path is the one that changes.
    cases::CaseDocument changed = d;
    changed.pii_review = review;
    index.put(std::move(changed));
    turn::save_case_document_index(*vault, case_id, index);
    return ok(Json{{"source", source}, {"pii_review", review}});
  }
  return err(DOCUMENT_NOT_FOUND);
}

// ---- reading and asking ----------------------------------------------------------

// Highlights of a restored text: the text pseudonymised again on a copy of
// the session (the stored one stays untouched), plus the generalised values
// of the session's combination risks that do not overlap them.
Json spans_for(KestraVaneAPI& api, vault::Vault& vault, const std::u32string& text, const session::Session& session) {
  session::Session copy = session;
  // The rules are those of the case now, so a highlight shows what would be found today, which can
  // differ from the time of the ingest.
  const turn::RuleOptions rules = case_rules(api, vault, session.case_id);
  const auto changes = turn::anonymize_with(text, copy, session.mode, rules).changes;
  std::vector<engine::HighlightSpan> spans = engine::compute_spans(text, changes);
  for (auto& g : engine::generalized_spans(text, session, spans)) spans.push_back(std::move(g));
  // The generalised spans were appended at the end and have to be merged by position. The stable
  // sort leaves a detected span ahead of a generalised one with the same start.
  std::stable_sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
  Json out = Json::array();
  for (const auto& s : spans) out.push_back(engine::to_json(s));
  return out;
}

// Rebuilds the readable text of one file from its stored chunks and the session's surrogates; the
// file itself is not opened, so this works after it was moved or deleted.
Json document_original(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  const std::string source = args.text("source");
  auto vault = turn::require_vault(api);
  if (case_id.empty() || source.empty()) return err(CASE_OR_DOCUMENT_MISSING);
  const session::Session session = turn::load_or_new_session(vault.get(), case_id);
  std::vector<ingest::AnonChunk> chunks;
  // A chunk without a source_path is compared as an empty text, which cannot match because an
  // empty source was refused above.
  for (const Json& c : vault->load_documents(case_id))
    if (c.is_object() && c.value("source_path", Json("")) == source) chunks.push_back(ingest::AnonChunk::from_dict(c));
  if (chunks.empty()) return err(DOCUMENT_NOT_FOUND);
  // The offsets and the text below depend on reading order, and storage order need not be that.
  std::stable_sort(chunks.begin(), chunks.end(), [](const auto& a, const auto& b) { return a.index < b.index; });

  std::u32string text;
  Json layout = Json::array();
  for (const ingest::AnonChunk& c : chunks) {
    // The separator is added before start is taken, so it belongs to no chunk. Restored chunks of
    // 10 and 5 characters get the ranges 0 to 10 and 12 to 17.
    if (!text.empty()) text += U"\n\n";
    const std::size_t start = text.size();
    // Restoring can change the length of a text, so the view offsets are measured on the restored
    // text. They count code points, while doc_start and doc_end are passed on from the chunk.
    text += engine::deanonymize_text(core::to_u32_lenient(c.anon_text), &session);
    layout.push_back(Json{{"index", c.index},
                          {"view_start", start},
                          {"view_end", text.size()},
                          {"doc_start", c.char_start},
                          {"doc_end", c.char_end},
                          {"page", c.page},
                          {"locator", c.locator}});
  }
  return ok(Json{{"text", to_utf8(text)}, {"spans", spans_for(api, *vault, text, session)}, {"chunks", layout}});
}

// Answers a question over the case's documents. The refusals that need no session, for a case
// without documents, an unsupported script or a missing key, all come before the case is opened.
Json search_case(KestraVaneAPI& api, const Args& args) {
  auto vault = turn::require_vault(api);
  const auto settings = api.settings();
  const std::string case_id = args.text("case_id");
  const std::u32string question = to_u32(args.text("question"));
  const std::string lang = args.text("lang");
  const std::string given = args.text("provider");
  // A provider named in the call outranks the setting. The name is lowercased once here, as the
  // key, the model and the client are all looked up by it.
  const std::string provider = core::lower(given.empty() ? settings->provider : given);

  if (case_id.empty() || vault->load_documents(case_id).empty())
    return err("Keine Dokumente in diesem Fall. Zuerst Dateien hinzufuegen.");
  // Detected from the question itself and separate from lang, which selects the language of the
  // messages and is handed on to the system prompt.
  const std::string text_lang = lexicon::detect(question);
  if (text_lang == "other")
    return err(lang == "en"
                   ? "This question is written in a script this product does not check automatically. Case search "
                     "does not support the assisted mode yet — please ask in the chat instead, where you can mark "
                     "personal details by hand before sending."
                   : "Diese Frage ist in einer Schrift verfasst, die nicht automatisch geprüft wird. Die Fallsuche "
                     "unterstützt den assistierten Modus noch nicht — bitte stattdessen im Chat fragen, dort können "
                     "personenbezogene Daten vor dem Senden markiert werden.");
  // A missing key becomes an empty text and is an error only for a provider that needs one.
  const std::string key = vault->get_api_key(provider).value_or("");
  if (key.empty() && api::provider_needs_key(provider))
    return err("Kein API-Schlüssel für " + api::provider_label(provider) +
               " hinterlegt. Bitte in den Einstellungen unter API-Keys eintragen.");

  const turn::RuleOptions rules = case_rules(api, *vault, case_id);
  turn::assert_pattern_groups_for_case(*vault, case_id, rules.pattern_groups, settings->profile);
  api::GetClientArgs client_args;
  client_args.model = settings->model_for(provider);
  client_args.max_tokens = settings->max_tokens;
  client_args.ai_mode = settings->ai_mode;
  client_args.num_ctx = settings->ollama_num_ctx;
  // The client is created before the case is opened, so a failure here does not involve the case's
  // lock.
  const std::unique_ptr<api::ChatClient> client = api::get_client(provider, key, client_args, api.client_factory());

  // Lives until the method returns, so ingests, corrections and deletions of the same case wait
  // until answer_over_case_docs is through.
  turn::CaseSession cs(api, case_id);
  if (const std::string conflict = country_conflict(cs.session()); !conflict.empty()) return err(conflict);
  std::optional<std::string> reply;
  if (text_lang != "other") reply = lexicon::response_language(question);
  const std::u32string system_prompt = turn::profile_system_prompt(settings->profile, lang, text_lang, reply,
                                                             turn::country_kw(*settings, lang, cs.session()));
  return ok(turn::answer_over_case_docs(cs.vault(), case_id, question, cs.session(), *client, rules, system_prompt));
}

}  // namespace

// Makes the local methods above callable by name. Each entry has to list the parameters its method
// reads from args, under the same names.
void register_document_methods(MethodRegistry& registry) {
  registry.add({"ingest_ocr_status", {}, &ingest_ocr_status});
  registry.add({"attachment_extract", {"path"}, &attachment_extract});
  registry.add({"document_redact", {"path", {"out_path", ""}}, &document_redact});
  registry.add({"ingest_paths", {{"paths", ParamType::Paths}, "case_id"}, &ingest_paths});
  registry.add({"ingest_progress", {"case_id"}, &ingest_progress});
  registry.add({"case_document_set_type", {"case_id", "doc_sha", "doc_type"}, &case_document_set_type});
  registry.add({"list_documents", {"case_id"}, &list_documents});
  registry.add({"delete_documents", {"case_id"}, &delete_documents});
  registry.add({"documents_review_status", {"case_id"}, &documents_review_status});
  registry.add({"document_review_confirm", {"case_id", "source", {"confirmed", true}}, &document_review_confirm});
  registry.add({"document_reingest", {"case_id", "source"}, &document_reingest});
  registry.add({"document_original", {"case_id", "source"}, &document_original});
  registry.add({"search_case",
                {"case_id", "question", Param("provider", ParamType::Str, nullptr).provider(), {"client_id", ""}, {"lang", "de"}},
                &search_case});
}

}  // namespace kestravane::app
