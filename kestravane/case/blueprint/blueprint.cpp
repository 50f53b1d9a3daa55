/*
 * Looks up document types by a linear scan, so with duplicate ids the first one in `doc_types`
 * order wins.
 */
#include "kestravane/case/blueprint/blueprint.h"

namespace kestravane::cases {

const DocType* Blueprint::doc_type(const std::string& id) const {
  for (const auto& d : doc_types)
    if (d.id == id) return &d;
  return nullptr;
}

std::string Blueprint::label_for(const std::string& id) const {
  const DocType* d = doc_type(id);
  return d ? d->label : std::string();
}

}  // namespace kestravane::cases
