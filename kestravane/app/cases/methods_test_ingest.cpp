// test_ingest_text: reads a plain text into a case the way the case ingest
// stores a document, for the integration tests of the case analyses until
// the ingest of document files exists. Added only with
// KESTRAVANE_TEST_METHODS=1.
//
// Under the case's lock: the text (NFC) is classified and dated by the
// case's type (a correction of the user's kept), recorded in the document
// index (its review state kept), cut into chunks at blank lines, each chunk
// pseudonymised with the case session and the profile's rules, the parties
// merged from the change records, and chunks, index, parties, party hashes
// and session stored. A document of an ignored type is recorded without
// chunks.
#include <mutex>

#include "kestravane/app/cases/case_records.h"
#include "kestravane/app/facade.h"
#include "kestravane/case/blueprint/blueprint_checks.h"
#include "kestravane/case/doc_classifier.h"
#include "kestravane/case/doc_period.h"
#include "kestravane/core/crypto.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/ingest/records.h"
#include "kestravane/server/envelope.h"
#include "kestravane/turn/case/case_documents.h"
#include "kestravane/turn/case/case_store.h"
#include "kestravane/turn/case/rule_sources.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

struct Piece {
  std::size_t start, end;
};

// The non-blank stretches between blank lines, as [start, end).
std::vector<Piece> paragraphs(const std::u32string& text) {
  static const auto blank_line = core::Regex::compile(std::string_view(R"(\n[ \t]*\n\s*)"));
  std::vector<Piece> out;
  std::size_t from = 0;
  auto add = [&](std::size_t end) {
    if (!core::strip(std::u32string_view(text).substr(from, end - from)).empty()) out.push_back({from, end});
  };
  for (const auto& m : blank_line->finditer(text)) {
    add(m.start());
    from = m.end();
  }
  add(text.size());
  return out;
}

Json test_ingest_text(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  const std::string file_name = args.text("file_name");
  const std::u32string text = core::nfc(core::to_u32(args.text("text")));
  if (case_id.empty()) return err("Kein Mandant/Fall angegeben.");
  if (core::strip(text).empty()) return err(file_name + ": leerer Text");
  const turn::RuleOptions rules = turn::rule_options_for(api.vault().get(), args.text("profile"), case_id);

  turn::CaseSession cs(api, case_id);
  vault::Vault& v = cs.vault();
  session::Session& session = cs.session();
  cases::CaseDocumentIndex index = turn::case_document_index(v, case_id);
  const cases::BlueprintPtr bp = case_blueprint(index);
  if (bp) cases::assert_layers_available(*bp);

  cases::CaseDocument doc;
  doc.doc_sha = core::sha256_hex(core::to_utf8(text));
  doc.file_name = file_name;
  doc.source_path = "/test/" + file_name;
  doc.page_count = 1;
  if (bp) {
    const cases::CaseDocument* old = index.get(doc.doc_sha);
    const std::string corrected = old && old->doc_type_source == cases::CORRECTED_SOURCE ? old->doc_type : "";
    cases::apply_classification(doc, cases::classify(std::u32string_view(text), *bp, corrected),
                                cases::extract_period(std::u32string_view(text)));
  }
  Json chunks = Json::array();
  cases::CasePartyIndex parties = case_party_index(v, case_id, session);
  if (!doc.ignored) {
    int n = 0;
    for (const Piece& p : paragraphs(text)) {
      const session::AnonymizeResult r =
          turn::anonymize_with(std::u32string_view(text).substr(p.start, p.end - p.start), session, session.mode, rules);
      ingest::AnonChunk c;
      c.source_path = doc.source_path;
      c.sha256 = doc.doc_sha;
      c.index = n++;
      c.anon_text = core::to_utf8(r.text);
      c.char_start = static_cast<long>(p.start);
      c.char_end = static_cast<long>(p.end);
      cases::SourceRef ref = cases::document_ref(doc.doc_sha, file_name);
      ref.char_start = static_cast<int>(p.start);
      ref.char_end = static_cast<int>(p.end);
      for (const auto& change : r.changes) cases::merge_change(parties, change.category, core::to_utf8(change.fake), ref);
      chunks.push_back(c.to_dict());
    }
    doc.chunk_count = n;
  }
  const Json record = doc.to_dict();
  put_ingested_document(index, std::move(doc));
  turn::save_case_document_index(v, case_id, index);
  const std::size_t duplicates = chunks.empty() ? 0 : v.add_documents(case_id, chunks);
  if (!parties.empty()) {
    give_bound_client_role(v, case_id, parties, session);
    v.save_case_parties(case_id, parties.to_dict());
    refresh_party_hashes(v, case_id, parties, session);
  }
  cs.store();
  Json data = Json::object();
  data["document"] = record;
  data["chunks"] = chunks.size();
  data["duplicates"] = duplicates;
  return ok(data);
}

}  // namespace

void register_test_ingest_methods(MethodRegistry& registry) {
  registry.add({"test_ingest_text", {"case_id", "file_name", "text", {"profile", ""}}, &test_ingest_text});
}

}  // namespace kestravane::app
