/*
 * Chooses the language in which a legal text is shown and writes texts and their citations as
 * JSON.
 */
#include "kestravane/countries/model/legal_text.h"

namespace kestravane::countries {

namespace {

// Returns a reference to one of its arguments, so these must outlive the result; the last one is
// returned even when empty.
const std::string& first_present(const std::string& a, const std::string& b) { return a.empty() ? b : a; }

const std::string& first_present(const std::string& a, const std::string& b, const std::string& c) {
  if (!a.empty()) return a;
  return b.empty() ? c : b;
}

}  // namespace

const std::string& LegalText::text(std::string_view lang) const {
  if (lang == "en") return first_present(en, de);
  if (lang == "fr") return first_present(fr, en, de);
  if (lang == "es") return first_present(es, en, de);
  // Turkish falls back to English only: a German sentence in a Turkish
  // report would be read by nobody who needs it.
  if (lang == "tr") return first_present(tr, en);
  // Also reached for unknown codes: "it" gives de, else en. A text filled only in tr is present()
  // yet comes back empty here.
  return first_present(de, en);
}

core::Json legal_text_to_json(const LegalText& text) {
  core::Json out = core::Json::object();
  out["de"] = text.de;
  out["en"] = text.en;
  out["fr"] = text.fr;
  out["es"] = text.es;
  // A missing citation is written as null, so the key stays in the object.
  out["source"] = text.source ? source_ref_to_json(*text.source) : core::Json(nullptr);
  out["todo"] = text.todo;
  out["tr"] = text.tr;
  return out;
}

core::Json source_ref_to_json(const SourceRef& ref) {
  core::Json out = core::Json::object();
  out["doc_sha"] = ref.doc_sha;
  out["file_name"] = ref.file_name;
  out["page"] = ref.page;
  out["char_start"] = ref.char_start;
  out["char_end"] = ref.char_end;
  out["locator"] = ref.locator;
  out["page_end"] = ref.page_end;
  return out;
}

// Neither pointer may be null; pass "" for a missing language.
LegalText de_en(const char* de, const char* en) {
  LegalText t;
  t.de = de;
  t.en = en;
  return t;
}

}  // namespace kestravane::countries
