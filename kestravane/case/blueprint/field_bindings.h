// Template field bindings: the placeholders of a template work product
// filled with values taken from the case, each with its citation: a
// party's name by role, an extracted field, or a property of a document.
//
// Thread-safety: pure functions.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kestravane/case/blueprint/blueprint.h"
#include "kestravane/case/case_document.h"
#include "kestravane/case/blueprint/field_extraction.h"
#include "kestravane/case/parties.h"

namespace kestravane::cases {

struct ResolvedBindings {
  core::Json values = core::Json::object();  // placeholder -> text, in binding order
  std::map<std::string, SourceRef> refs;     // placeholder -> citation
  std::size_t citation_count = 0;
  core::Json to_dict() const;
};

struct BindingInputs {
  const CaseDocumentIndex* documents = nullptr;
  const CasePartyIndex* parties = nullptr;
  const std::vector<ExtractionResult>* extraction = nullptr;
  std::function<std::string(const Party&)> real_name_of;  // empty: no real names known
};

ResolvedBindings resolve_bindings(const Blueprint& bp, const std::string& work_product, const BindingInputs& in);

}  // namespace kestravane::cases
