// The anonymisation call's passes that use the optional local detectors
// (detect/ner_backend.h, detect/local_classifier.h): the name finder's
// first pass before the step table, the classifier after it, the
// arbitration of words the handlers left undecided, and the name finder's
// closing audit. Each pass asks its detector first and does nothing when
// none is installed and available, so with the default settings none of
// them makes a request.
//
// Thread-safety: runs inside one anonymisation call on its thread.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kestravane/engine/surrogate/mapping.h"
#include "kestravane/session/session.h"

namespace kestravane::engine::local_passes {

// What the passes read and change of the running call.
struct CallText {
  const std::u32string& input;  // the call's NFC input
  std::u32string& work;         // the working text, rewritten in place
  session::Session& session;
  // The call's mapping function; returns the marker for the value.
  std::function<std::u32string(std::u32string_view value, const std::string& category, ReplaceOptions options)> replace;
  // Spans of the company names of a text.
  std::function<std::vector<std::pair<std::size_t, std::size_t>>(const std::u32string& text)> company_spans;
};

void ner_first_pass(CallText& call);
void classifier_pass(CallText& call);
// `rejected`: the words the step table's handlers refused.
void arbitration_pass(CallText& call, const std::set<std::u32string>& rejected);
void ner_audit_pass(CallText& call);

}  // namespace kestravane::engine::local_passes
