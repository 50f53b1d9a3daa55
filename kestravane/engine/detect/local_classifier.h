// The optional local classifier: a pluggable backend that asks a language
// model on this device for values of six categories, and arbitrates words
// the rules left undecided (when arbitration is switched on).
//
// As with the name finder (ner_backend.h), the backend is installed from
// above (api/local_detectors.h); this module holds the switch, the prompts,
// the answer schemas, and the cleaning of what a backend returns: only the
// allowed categories, confidences capped at 0.65, reasons cleaned.
//
// The module operations never raise: without a backend, for a blank text,
// with arbitration off, or when the backend fails they answer an empty
// result at once.
//
// Thread-safety: the backend and the arbitration switch are process-wide,
// replaced as a whole under a lock; a backend must be callable from several
// threads at once.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"

namespace kestravane::engine::local_classifier {

inline constexpr std::array<std::string_view, 6> ALLOWED_CATEGORIES = {"P",       "FIRMA",  "ORT",
                                                                        "ORT_STREET", "GEBDAT", "PROJ"};
inline constexpr double MAX_CLASSIFIER_CONFIDENCE = 0.65;
inline constexpr double ARBITRATION_CONFIDENCE = 0.6;
inline constexpr std::size_t REASON_MAX_LEN = 120;
inline constexpr std::string_view NONE_CATEGORY = "NONE";
inline constexpr std::string_view DEFAULT_MODEL = "qwen2.5:7b";

struct EntitySpan {
  std::u32string text;
  std::string category;
  std::int64_t start = -1;  // code points; -1 when the backend gave none
  std::int64_t end = -1;
  std::optional<double> confidence;  // absent: the backend gave none
  std::string reason;
  bool operator==(const EntitySpan&) const = default;
};

// Candidate word -> category (absent: none of the categories).
using Verdicts = std::map<std::u32string, std::optional<std::string>>;

class ClassifierBackend {
 public:
  virtual ~ClassifierBackend() = default;
  virtual bool available() = 0;
  virtual std::vector<EntitySpan> classify(std::u32string_view text) = 0;
  virtual Verdicts arbitrate(std::u32string_view text, const std::vector<std::u32string>& candidates) = 0;
};

void set_backend(std::shared_ptr<ClassifierBackend> backend);  // null removes it (arbitration stays)
// Removes the backend and switches arbitration off.
void disable();
void set_arbitration_enabled(bool enabled);
bool arbitration_enabled();
bool is_configured();
bool is_available();

// The backend's spans of allowed categories, confidence capped at 0.65
// (0.65 when it gave none), reasons cleaned.
std::vector<EntitySpan> classify(std::u32string_view text);
// Every non-empty candidate with the backend's category when allowed, else
// absent; empty when there is no candidate, no backend or arbitration is off.
Verdicts arbitrate(std::u32string_view text, const std::vector<std::u32string>& candidates);

bool is_allowed_category(std::string_view category);
// One line, without < > { } [ ] ` * _ #, white space collapsed, at most 120.
std::string sanitize_reason(const core::Json& reason);

// What a model backend asks and how it reads the answer. `lang` is the
// text's language ("en" selects the English prompts).
std::string classification_prompt(std::u32string_view text, std::string_view lang);
std::string arbitration_prompt(std::u32string_view text, const std::vector<std::u32string>& candidates,
                               std::string_view lang);
const core::Json& classification_schema();
const core::Json& arbitration_schema();
inline constexpr std::string_view CLASSIFY_SCHEMA_NAME = "classify";
inline constexpr std::string_view ARBITRATION_SCHEMA_NAME = "arbitration";
// {entities: [{text, category, reason}]}: the first item of a text fixes its
// category and reason; the texts are located in `text` at 0.65.
std::vector<EntitySpan> entities_from_answer(std::u32string_view text, const core::Json& answer);
// {decisions: [{text, category}]}: every candidate, set by the items naming it.
Verdicts decisions_from_answer(const std::vector<std::u32string>& candidates, const core::Json& answer);

}  // namespace kestravane::engine::local_classifier
