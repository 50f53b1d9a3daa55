#include "kestravane/ingest/pipeline.h"

#include <filesystem>

#include "kestravane/case/blueprint_checks.h"
#include "kestravane/case/doc_classifier.h"
#include "kestravane/case/doc_period.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/name_prescan.h"
#include "kestravane/ingest/chunker.h"
#include "kestravane/ingest/extractors.h"
#include "kestravane/ingest/file_list.h"
#include "kestravane/ingest/ingest_error.h"

namespace kestravane::ingest {
namespace {

std::string last_component(const std::string& path) { return std::filesystem::path(path).filename().string(); }

void report_progress(const IngestInputs& in, const IngestProgress& p) {
  if (in.progress) in.progress(p);
}

// Reads every file; failures become report errors.
std::vector<NormalizedDoc> read_all(const std::vector<std::string>& files, const IngestInputs& in,
                                    IngestReport& report) {
  std::vector<NormalizedDoc> docs;
  IngestProgress p;
  p.phase = "lesen";
  p.files_total = static_cast<int>(files.size());
  for (const std::string& path : files) {
    p.file_name = last_component(path);
    report_progress(in, p);
    try {
      docs.push_back(extract(path));
    } catch (const IngestError& e) {
      report.errors.push_back(path + ": " + e.what());
    } catch (const std::exception& e) {
      report.errors.push_back(path + ": Unerwarteter Fehler: " + e.what());
    } catch (...) {
      report.errors.push_back(path + ": Unerwarteter Fehler: unbekannter Fehler");
    }
    ++p.files_done;
  }
  return docs;
}

cases::CaseDocument record_for(const NormalizedDoc& doc) {
  cases::CaseDocument d;
  d.doc_sha = doc.sha256;
  d.file_name = last_component(doc.source_path);
  d.source_path = doc.source_path;
  d.page_count = static_cast<long long>(doc.pages.size());
  d.source = doc.source;
  return d;
}

cases::SourceRef ref_for(const cases::CaseDocument& d, const Chunk& c) {
  cases::SourceRef r;
  r.doc_sha = d.doc_sha;
  r.file_name = d.file_name;
  r.page = c.page;
  r.page_end = c.page_end;
  r.char_start = static_cast<int>(c.char_start);
  r.char_end = static_cast<int>(c.char_end);
  r.locator = c.locator;
  return r;
}

}  // namespace

IngestResult ingest_paths(const std::vector<std::string>& paths, session::Session& session,
                          const IngestInputs& in) {
  if (in.blueprint) cases::assert_layers_available(*in.blueprint);

  IngestResult result;
  IngestReport& report = result.report;
  const std::vector<std::string> files = expand_paths(paths);
  const std::vector<NormalizedDoc> docs = read_all(files, in, report);

  for (const NormalizedDoc& doc : docs) engine::prescan_names(core::to_u32(doc.text), session);

  api::AnonymizeOptions options = in.rules;
  options.mode = session.mode;
  const engine::AnonymizeOptions engine_options = api::to_engine_options(options);

  IngestProgress p;
  p.phase = "pseudonymisieren";
  p.files_total = static_cast<int>(docs.size());
  for (const NormalizedDoc& doc : docs) {
    cases::CaseDocument record = record_for(doc);
    const std::u32string text = core::to_u32(doc.text);
    if (in.blueprint) {
      auto corrected = in.corrections.find(doc.sha256);
      const cases::DocTypeResult type = cases::classify(
          std::u32string_view(text), *in.blueprint, corrected == in.corrections.end() ? "" : corrected->second);
      cases::apply_classification(record, type, cases::extract_period(std::u32string_view(text)));
      if (record.ignored) {
        report.documents.push_back(std::move(record));
        ++report.ignored;
        ++p.files_done;
        continue;
      }
    }
    const std::vector<Chunk> pieces = chunk(std::u32string_view(text), {}, doc.pages);
    p.file_name = record.file_name;
    p.chunks_total = static_cast<int>(pieces.size());
    p.chunks_done = 0;
    for (const Chunk& piece : pieces) {
      report_progress(in, p);
      const session::AnonymizeResult anon = engine::anonymize(core::to_u32(piece.text), &session, engine_options);
      const cases::SourceRef ref = ref_for(record, piece);
      if (in.parties)
        for (const session::ChangeRecord& change : anon.changes)
          cases::merge_change(*in.parties, change.category, core::to_utf8(change.fake), ref);
      AnonChunk c;
      c.source_path = doc.source_path;
      c.sha256 = doc.sha256;
      c.index = piece.index;
      c.anon_text = core::to_utf8(anon.text);
      c.page = piece.page;
      c.page_end = piece.page_end;
      c.char_start = piece.char_start;
      c.char_end = piece.char_end;
      c.locator = piece.locator;
      result.chunks.push_back(std::move(c));
      ++record.chunk_count;
      ++p.chunks_done;
    }
    report.documents.push_back(std::move(record));
    ++report.files;
    ++p.files_done;
  }
  report.chunks = static_cast<int>(result.chunks.size());
  return result;
}

}  // namespace kestravane::ingest
