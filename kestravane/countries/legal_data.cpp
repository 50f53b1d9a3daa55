/*
 * Turns one country's JSON document into a LegalRefs. The whole file is read and parsed, then
 * text_from checks each text object under the topics, the profile additions and the notices.
 * "topics" and the two maps may be missing from the document, but "country" is read without a
 * check for its presence. Nothing is cached here; callers keep the result.
 */
#include "kestravane/countries/legal_data.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "kestravane/core/data_files.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/json.h"

namespace kestravane::countries {

namespace {

// `where` is the dotted path for messages, such as "tr.notices.cloud_ai". A "source" key is
// refused like any unknown one, since citations are added in code.
LegalText text_from(const core::Json& value, const std::string& where) {
  if (!value.is_object()) throw std::runtime_error("legal data: " + where + " is not an object");
  LegalText t;
  for (const auto& [key, v] : value.items()) {
    if (!v.is_string()) throw std::runtime_error("legal data: " + where + "." + key + " is not a string");
    const std::string s = v.get<std::string>();
    if (key == "de") t.de = s;
    else if (key == "en") t.en = s;
    else if (key == "fr") t.fr = s;
    else if (key == "es") t.es = s;
    else if (key == "tr") t.tr = s;
    else if (key == "todo") t.todo = s;
    else throw std::runtime_error("legal data: unknown key " + where + "." + key);
  }
  return t;
}

void map_from(const core::Json& doc, const char* name, LegalTextMap& into, const std::string& cc) {
  if (!doc.contains(name)) return;
  for (const auto& [key, v] : doc.at(name).items()) into.emplace(key, text_from(v, cc + "." + name + "." + key));
}

}  // namespace

LegalRefs load_legal_refs(std::string_view code) {
  std::string cc(code);
  // Only ASCII letters change, whatever the locale: "TR" opens legal/tr.json.
  for (char& c : cc) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  const auto path = core::data_file("countries", "legal/" + cc + ".json");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw core::FileError("legal data missing: " + path.string());
  std::stringstream buffer;
  buffer << in.rdbuf();
  const core::Json doc = core::json_loads(buffer.str());

  LegalRefs refs;
  refs.country = doc.at("country").get<std::string>();
  if (doc.contains("topics")) {
    for (const auto& [name, v] : doc.at("topics").items()) {
      try {
        // Only the unknown name from topic() is caught; a runtime_error from text_from passes
        // through with its own path.
        refs.topic(name) = text_from(v, cc + ".topics." + name);
      } catch (const std::invalid_argument&) {
        throw std::runtime_error("legal data: unknown topic " + cc + "." + name);
      }
    }
  }
  map_from(doc, "secrecy_by_profile", refs.secrecy_by_profile, cc);
  map_from(doc, "notices", refs.notices, cc);
  return refs;
}

}  // namespace kestravane::countries
