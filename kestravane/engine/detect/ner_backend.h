// The optional person-name finder: a pluggable backend that asks a language
// model on this device for the person names of a text. The anonymisation
// call runs its passes only while a backend is installed and available.
//
// Nothing here talks to a model: a backend is any object with `available`
// and `detect`; the local-runtime backend lives in the AI-provider layer
// (api/local_detectors.h), which installs it through set_backend. What to
// ask (the prompt, the answer schema) and how to read the answer are here,
// next to the detector they belong to.
//
// The module operations never raise: without a backend, for a blank text,
// or when the backend fails they answer an empty result at once.
//
// Thread-safety: the installed backend is process-wide and replaced as a
// whole under a lock; a call works on the backend it found when it began.
// A backend must be callable from several threads at once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"

namespace kestravane::engine::ner {

inline constexpr double NER_CONFIDENCE = 0.65;
inline constexpr std::string_view DEFAULT_MODEL = "qwen2.5:7b";

struct NameSpan {
  std::u32string text;
  std::int64_t start = 0;  // code points; end exclusive
  std::int64_t end = 0;
  double confidence = NER_CONFIDENCE;
  bool operator==(const NameSpan&) const = default;
};

class NERBackend {
 public:
  virtual ~NERBackend() = default;
  virtual bool available() = 0;
  virtual std::vector<NameSpan> detect(std::u32string_view text) = 0;
};

void set_backend(std::shared_ptr<NERBackend> backend);  // null removes it
void disable();
bool is_configured();
bool is_available();
std::vector<NameSpan> detect_names(std::u32string_view text);

// Every occurrence of every value in the text: values trimmed, blank ones
// and repeats dropped, longest first; an occurrence overlapping one already
// taken is skipped. Ordered by start.
std::vector<NameSpan> locate_spans(std::u32string_view text, const std::vector<std::u32string>& values,
                                   double confidence = 0.9);
inline std::vector<NameSpan> names_to_spans(std::u32string_view text, const std::vector<std::u32string>& names,
                                            double confidence = 0.9) {
  return locate_spans(text, names, confidence);
}

// The request of a model backend: its prompt (one user message, the text
// last), the answer schema and its name ("ner").
std::string name_prompt(std::u32string_view text);
const core::Json& names_schema();
inline constexpr std::string_view SCHEMA_NAME = "ner";
// The spans of an answer object ({names: [...]}); anything else gives none.
std::vector<NameSpan> spans_from_answer(std::u32string_view text, const core::Json& answer, double confidence);

}  // namespace kestravane::engine::ner
