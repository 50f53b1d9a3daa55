// The case ingest: reads files and folders into a case.
//
// In this order: the case type's detection layers are checked (before any
// file is read); the file list is made (folders walked, see file_list.h);
// every file is read (a file that fails becomes an entry of the report's
// errors, the others go on); the names of all documents are registered
// with the case session, so personas follow the order of first appearance
// across the whole ingest before anything is pseudonymised; then each
// document gets its CaseDocument record (type and period by the case type,
// from the real text, which never leaves the backend for this), is cut into
// chunks, and each chunk is pseudonymised in the session's own mode; every
// replacement is counted in the party index with a citation of its chunk.
// A document of a type the case type ignores is recorded, not chunked.
//
// The chunks are what the case stores, searches and quotes to a provider.
// The call keeps no state; storing the chunks, the records, the parties and
// the session is the caller's task (the caller holds the case's lock).
//
// Limits: one document gives at most MAX_DOCUMENT_CHARS (extractors.h); a
// case holds at most MAX_CASE_CHARS in all, counting the text it holds
// already (the caller passes that): documents past it are not read into
// the case and get an error entry that says so.
//
// Progress: the record names the phase, the file and, while OCR runs, the
// pages recognised of the document at work. Cancelling (inputs.cancel)
// stops the ingest at its next check with IngestCancelled (nothing is
// returned); the OCR of one document is bounded in time
// (ocr_seconds_per_document), which makes that document an error entry.
//
// Failures: an unreadable file never stops the ingest; a missing detection
// layer stops it before anything is read; a failure of the anonymisation
// or the classification stops it (the session and the party index may then
// hold changes in memory, which the caller does not store).
//
// Thread-safety: runs on the calling thread; the session and the party
// index belong to the caller for the duration of the call.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kestravane/api/pseudonymizer.h"
#include "kestravane/case/blueprint/blueprint.h"
#include "kestravane/case/parties.h"
#include "kestravane/ingest/cancel.h"
#include "kestravane/ingest/extractors.h"
#include "kestravane/ingest/records.h"
#include "kestravane/session/session.h"

namespace kestravane::ingest {

// Where a running ingest stands, for a progress display.
struct IngestProgress {
  std::string phase;      // "lesen" (reading files) or "pseudonymisieren"
  int files_total = 0;    // files in the list
  int files_done = 0;     // files read, or documents pseudonymised
  std::string file_name;  // the file at work (last path component)
  int chunks_total = 0;   // chunks of the document at work
  int chunks_done = 0;
  int pages_total = 0;    // pages of the document in OCR (0: no OCR running)
  int pages_done = 0;     // pages recognised so far
};
using ProgressFn = std::function<void(const IngestProgress&)>;

struct IngestInputs {
  // Pattern groups, custom abbreviations, learned rules and user categories,
  // handed to every anonymisation call; the mode is the session's own.
  api::AnonymizeOptions rules;
  const cases::Blueprint* blueprint = nullptr;        // the case type, or none
  std::map<std::string, std::string> corrections;     // doc_sha -> type set by the user
  cases::CasePartyIndex* parties = nullptr;           // changed in place when given
  ProgressFn progress;                                // optional
  std::shared_ptr<const CancelFlag> cancel;           // optional; see above
  double ocr_seconds_per_document = OCR_SECONDS_PER_DOCUMENT;
  // Code points of document text the case holds already.
  std::uint64_t case_chars = 0;
};

// The text a case may hold in all (code points of its documents' text):
// four documents at the document limit. The whole vault is rewritten on
// every save, so this bounds the cost of every later change of the case.
inline constexpr std::uint64_t MAX_CASE_CHARS = 20'000'000;

struct IngestResult {
  std::vector<AnonChunk> chunks;
  IngestReport report;
};

IngestResult ingest_paths(const std::vector<std::string>& paths, session::Session& session,
                          const IngestInputs& inputs = {});

}  // namespace kestravane::ingest
