/*
 * Converts one case's sections to the plaintext of its case file and back. Encoding shrinks only
 * the index, through compact_index, and decoding reverses that through expand_index. Both
 * directions look up texts in the chunks of the same payload, so the index can be restored only
 * together with the "__docs__" it was stored with. A change to the key, the rounding or the byte
 * order must be made on both sides.
 */
#include "kestravane/vault/case_payload.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "kestravane/core/crypto.h"
#include "kestravane/core/errors.h"

namespace kestravane::vault {

using core::Json;

namespace {

constexpr int PAYLOAD_FORMAT = 1;

// (document hash, chunk index) of a stored chunk or an index entry.
using ChunkKey = std::pair<std::string, std::string>;

// Both parts are kept as JSON text, so types stay distinct: index 3 and index "3" give different
// keys. A missing field counts as null.
ChunkKey key_of(const Json& obj, const char* sha_key) {
  return {core::json_dumps_compact(obj.value(sha_key, Json())), core::json_dumps_compact(obj.value("index", Json()))};
}

// The text of each chunk, by (sha256, index); the first chunk of a key wins.
std::map<ChunkKey, const Json*> chunk_texts(const Json& chunks) {
  // The pointers lead into `chunks`, which must outlive the map and stay unchanged.
  std::map<ChunkKey, const Json*> out;
  if (!chunks.is_array()) return out;
  for (const Json& c : chunks) {
    if (!c.is_object()) continue;
    auto it = c.find("anon_text");
    if (it == c.end() || !it->is_string()) continue;
    out.emplace(key_of(c, "sha256"), &*it);
  }
  return out;
}

// Rounding to six places removes the float32 error: 0.123456 is stored less than 4e-9 off and
// comes back as 0.123456.
double from_float32(float f) { return std::round(static_cast<double>(f) * 1e6) / 1e6; }

// The vector as float32 little-endian bytes, or nothing when a value would
// not come back exactly.
std::optional<std::string> pack_vector(const Json& vector) {
  if (!vector.is_array()) return std::nullopt;
  std::string bytes;
  bytes.reserve(vector.size() * 4);
  for (const Json& x : vector) {
    // Integers are refused because they would come back as floating-point numbers, 1 as 1.0.
    if (!x.is_number_float()) return std::nullopt;
    const double v = x.get<double>();
    const auto f = static_cast<float>(v);
    // One unsuitable value keeps the whole vector decimal: 0.1234567 would return as 0.123457.
    if (!std::isfinite(v) || from_float32(f) != v) return std::nullopt;
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    // Shifting puts the low byte first on any host; 1.0 (0x3f800000) becomes 00 00 80 3f.
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>((u >> (8 * b)) & 0xff));
  }
  return bytes;
}

Json unpack_vector(const std::string& b64) {
  const std::string bytes = core::b64decode(b64);
  // Also keeps the four-byte reads below inside the string.
  if (bytes.size() % 4 != 0) throw core::JsonError("case file: vector length is not a multiple of 4");
  Json out = Json::array();
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t u = 0;
    // Without the unsigned char step a byte such as 0x80 could be sign-extended and set the higher
    // bits.
    for (int b = 0; b < 4; ++b) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + b])) << (8 * b);
    float f;
    std::memcpy(&f, &u, 4);
    out.push_back(from_float32(f));
  }
  return out;
}

}  // namespace

Json compact_index(const Json& index, const Json& chunks) {
  if (!index.is_object()) return index;
  auto entries = index.find("entries");
  if (entries == index.end() || !entries->is_array()) return index;
  const auto texts = chunk_texts(chunks);
  Json out = Json::object();
  for (const auto& [k, v] : index.items()) {
    if (k != "entries") {
      out[k] = v;
      continue;
    }
    Json list = Json::array();
    for (const Json& e : v) {
      if (!e.is_object() || e.contains("vector_f32") || e.contains("anon_text_chunk")) {
        list.push_back(e);  // not an entry this form can hold: as it is
        continue;
      }
      Json c = Json::object();
      for (const auto& [ek, ev] : e.items()) {
        if (ek == "vector") {
          // When packing fails, control falls through to the plain copy at the end of the loop and
          // the decimal vector stays.
          if (auto packed = pack_vector(ev)) {
            c["vector_f32"] = core::b64encode(*packed);
            continue;
          }
        } else if (ek == "anon_text" && ev.is_string()) {
          auto t = texts.find(key_of(e, "doc_sha"));
          // A matching key is not enough: an entry whose text differs from its chunk keeps its own
          // copy, as the reference would bring back the wrong text.
          if (t != texts.end() && *t->second == ev) {
            c["anon_text_chunk"] = true;
            continue;
          }
        }
        c[ek] = ev;
      }
      list.push_back(std::move(c));
    }
    out["entries"] = std::move(list);
  }
  return out;
}

Json expand_index(const Json& stored, const Json& chunks) {
  if (!stored.is_object()) return stored;
  auto entries = stored.find("entries");
  if (entries == stored.end() || !entries->is_array()) return stored;
  const auto texts = chunk_texts(chunks);
  Json out = Json::object();
  for (const auto& [k, v] : stored.items()) {
    if (k != "entries") {
      out[k] = v;
      continue;
    }
    Json list = Json::array();
    for (const Json& e : v) {
      if (!e.is_object()) {
        list.push_back(e);
        continue;
      }
      Json c = Json::object();
      for (const auto& [ek, ev] : e.items()) {
        if (ek == "vector_f32" && ev.is_string()) {
          c["vector"] = unpack_vector(ev.get<std::string>());
        } else if (ek == "anon_text_chunk" && ev == true) {
          auto t = texts.find(key_of(e, "doc_sha"));
          // An entry without its text would go unnoticed, so a reference that leads nowhere fails
          // the whole read.
          if (t == texts.end()) throw core::JsonError("case file: index entry without its chunk");
          c["anon_text"] = *t->second;
        } else {
          c[ek] = ev;
        }
      }
      list.push_back(std::move(c));
    }
    out["entries"] = std::move(list);
  }
  return out;
}

std::string encode_case_payload(const std::string& case_id, const Json& sections) {
  Json out = Json::object();
  out["case_id"] = case_id;
  out["format"] = PAYLOAD_FORMAT;
  const Json empty_docs = Json::array();
  const auto docs = sections.find("__docs__");
  // Without "__docs__" the lookup is empty and index entries keep their full texts.
  const Json& chunks = docs != sections.end() ? *docs : empty_docs;
  // Other names in `sections` are not written.
  for (const char* name : CASE_FILE_SECTIONS) {
    auto it = sections.find(name);
    if (it == sections.end()) continue;
    out[name] = std::string_view(name) == "__index__" ? compact_index(*it, chunks) : *it;
  }
  return core::json_dumps_compact(out);
}

Json decode_case_payload(std::string_view plaintext, const std::string& case_id) {
  Json j = core::json_loads(plaintext);
  // A payload whose case_id is missing or not a string fails here as well.
  if (!j.is_object() || !j.contains("case_id") || j["case_id"] != case_id)
    throw core::JsonError("case file does not belong to this case");
  Json sections = Json::object();
  const Json empty_docs = Json::array();
  const auto docs = j.find("__docs__");
  const Json& chunks = docs != j.end() ? *docs : empty_docs;
  // Absent sections stay absent instead of becoming empty, and case_id and format are not passed
  // on.
  for (const char* name : CASE_FILE_SECTIONS) {
    auto it = j.find(name);
    if (it == j.end()) continue;
    sections[name] = std::string_view(name) == "__index__" ? expand_index(*it, chunks) : *it;
  }
  return sections;
}

}  // namespace kestravane::vault
