#include "kestravane/ingest/pipeline.h"

#include <filesystem>

#include "kestravane/case/blueprint/blueprint_checks.h"
#include "kestravane/case/doc_classifier.h"
#include "kestravane/case/doc_period.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/name_prescan.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/surrogate/street_forms.h"
#include "kestravane/ingest/chunker.h"
#include "kestravane/ingest/extractors.h"
#include "kestravane/ingest/file_list.h"
#include "kestravane/ingest/ingest_error.h"

namespace kestravane::ingest {
namespace {

constexpr int REPAIR_ROUNDS = 3;

std::string last_component(const std::string& path) { return std::filesystem::path(path).filename().string(); }

void report_progress(const IngestInputs& in, const IngestProgress& p) {
  if (in.progress) in.progress(p);
}

void check_cancel(const IngestInputs& in) {
  if (is_cancelled(in.cancel)) throw IngestCancelled();
}

std::string case_limit_message(std::uint64_t chars) {
  return "Die Akte hat ihre Textgrenze erreicht (" + std::to_string(chars) + " Zeichen mit diesem Dokument, Limit " +
         std::to_string(MAX_CASE_CHARS) + " je Fall); das Dokument wurde nicht eingelesen. Bitte die Unterlagen auf "
         "mehrere Faelle verteilen.";
}

// Reads every file; failures become report errors. A document that would
// take the case past its text limit is dropped at once (its text is not
// kept), so memory stays bounded by the limit.
std::vector<NormalizedDoc> read_all(const std::vector<std::string>& files, const IngestInputs& in,
                                    IngestReport& report) {
  std::vector<NormalizedDoc> docs;
  IngestProgress p;
  p.phase = "lesen";
  p.files_total = static_cast<int>(files.size());
  std::uint64_t case_chars = in.case_chars;
  for (const std::string& path : files) {
    check_cancel(in);
    p.file_name = last_component(path);
    p.pages_total = p.pages_done = 0;
    report_progress(in, p);
    ExtractOptions options;
    options.cancel = in.cancel;
    options.ocr_seconds = in.ocr_seconds_per_document;
    options.on_ocr_page = [&](int done, int total) {
      p.pages_done = done;
      p.pages_total = total;
      report_progress(in, p);
    };
    try {
      NormalizedDoc doc = extract(path, options);
      const std::uint64_t chars = core::utf8_length(doc.text);
      if (case_chars + chars > MAX_CASE_CHARS) {
        report.errors.push_back(path + ": " + case_limit_message(case_chars + chars));
      } else {
        case_chars += chars;
        docs.push_back(std::move(doc));
      }
    } catch (const IngestCancelled&) {
      throw;
    } catch (const IngestError& e) {
      report.errors.push_back(path + ": " + e.what());
    } catch (const std::exception& e) {
      report.errors.push_back(path + ": Unerwarteter Fehler: " + e.what());
    } catch (...) {
      report.errors.push_back(path + ": Unerwarteter Fehler: unbekannter Fehler");
    }
    ++p.files_done;
    p.pages_total = p.pages_done = 0;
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

// A chunk's real text, its citation and the replacements of its final
// pseudonymisation.
struct ChunkWork {
  std::u32string real;
  cases::SourceRef ref;
  std::vector<session::ChangeRecord> changes;
};

// A surrogate minted for an early chunk can clash with a real value that a
// later document of the same ingest brings in (a surname shared with a
// person named further on), and an early chunk can name in clear what only
// a later document makes a value of the case (a name, or a street named
// without its house number before a later document gives the number).
// Either chunk would send a real value, or be refused by every later send.
// Chunks whose stored text holds a real value of the case, or a known
// street without its number, are pseudonymised again from their real
// text: the anonymisation then knows the later value, replaces it and
// gives a clashing value a new surrogate. That can make other chunks
// stale, hence a few rounds.
void repair_clashes(std::vector<AnonChunk>& chunks, std::vector<ChunkWork>& work, session::Session& session,
                    const engine::AnonymizeOptions& options) {
  for (int round = 0; round < REPAIR_ROUNDS; ++round) {
    bool repaired = false;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      const std::u32string stored = core::to_u32_lenient(chunks[i].anon_text);
      if (!engine::find_leak(stored, &session) && !engine::names_known_street_bare(stored, session)) continue;
      session::AnonymizeResult anon = engine::anonymize(work[i].real, &session, options);
      const std::string text = core::to_utf8(anon.text);
      repaired = repaired || text != chunks[i].anon_text;
      chunks[i].anon_text = text;
      work[i].changes = std::move(anon.changes);
    }
    if (!repaired) return;
  }
}

}  // namespace

IngestResult ingest_paths(const std::vector<std::string>& paths, session::Session& session,
                          const IngestInputs& in) {
  if (in.blueprint) cases::assert_layers_available(*in.blueprint);

  IngestResult result;
  IngestReport& report = result.report;
  const FileList list = list_files(paths);
  report.skipped = list.skipped;
  const std::vector<NormalizedDoc> docs = read_all(list.files, in, report);

  for (const NormalizedDoc& doc : docs) engine::prescan_names(core::to_u32(doc.text), session);

  api::AnonymizeOptions options = in.rules;
  options.mode = session.mode;
  const engine::AnonymizeOptions engine_options = api::to_engine_options(options);

  std::vector<ChunkWork> work;  // parallel to result.chunks
  IngestProgress p;
  p.phase = "pseudonymisieren";
  p.files_total = static_cast<int>(docs.size());
  for (const NormalizedDoc& doc : docs) {
    check_cancel(in);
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
      check_cancel(in);
      report_progress(in, p);
      ChunkWork w;
      w.real = core::to_u32(piece.text);
      w.ref = ref_for(record, piece);
      session::AnonymizeResult anon = engine::anonymize(w.real, &session, engine_options);
      w.changes = std::move(anon.changes);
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
      work.push_back(std::move(w));
      ++record.chunk_count;
      ++p.chunks_done;
    }
    report.documents.push_back(std::move(record));
    ++report.files;
    ++p.files_done;
  }
  if (!docs.empty()) report_progress(in, p);

  repair_clashes(result.chunks, work, session, engine_options);
  if (in.parties)
    for (const ChunkWork& w : work)
      for (const session::ChangeRecord& change : w.changes)
        cases::merge_change(*in.parties, change.category, core::to_utf8(change.fake), w.ref);
  report.chunks = static_cast<int>(result.chunks.size());
  return result;
}

}  // namespace kestravane::ingest
