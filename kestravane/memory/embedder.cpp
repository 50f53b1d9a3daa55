#include "kestravane/memory/embedder.h"

#include <cmath>
#include <map>

#include "kestravane/core/crypto.h"
#include "kestravane/core/numbers.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::memory {
namespace {

// A token character of the lower-cased text. The dotless ı and the long ſ
// belong because they match i and s when letters are compared without
// regard to case; every other letter (é, ç, ...) separates tokens.
bool is_token_char(char32_t c) {
  if ((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z')) return true;
  return c == U'ä' || c == U'ö' || c == U'ü' || c == U'ß' || c == U'ı' || c == U'ſ';
}

}  // namespace

std::vector<Vector> Embedder::embed_utf8(const std::vector<std::string>& texts) const {
  std::vector<std::u32string> wide;
  wide.reserve(texts.size());
  for (const auto& t : texts) wide.push_back(core::to_u32_lenient(t));
  return embed(wide);
}

HashingEmbedder::HashingEmbedder(std::size_t dim) : dim_(dim == 0 ? DEFAULT_DIM : dim) {}

std::vector<std::u32string> HashingEmbedder::grams(std::u32string_view text) {
  const std::u32string lowered = core::lower(text);
  std::vector<std::u32string> tokens;
  std::u32string current;
  for (char32_t c : lowered) {
    if (is_token_char(c)) {
      current += c;
    } else if (!current.empty()) {
      tokens.push_back(std::move(current));
      current.clear();
    }
  }
  if (!current.empty()) tokens.push_back(std::move(current));
  std::vector<std::u32string> out = tokens;
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) out.push_back(tokens[i] + U"_" + tokens[i + 1]);
  return out;
}

std::size_t HashingEmbedder::bucket(std::u32string_view gram, std::size_t dim) {
  const std::string digest = core::blake2b(core::to_utf8(gram), 8);
  std::uint64_t value = 0;
  for (unsigned char byte : digest) value = (value << 8) | byte;
  return static_cast<std::size_t>(value % dim);
}

Vector HashingEmbedder::embed_one(std::u32string_view text) const {
  std::map<std::size_t, int> counts;
  for (const auto& g : grams(text)) ++counts[bucket(g, dim_)];
  Vector v(dim_, 0.0);
  double norm2 = 0.0;
  for (const auto& [b, c] : counts) {
    v[b] = 1.0 + std::log(static_cast<double>(c));
    norm2 += v[b] * v[b];
  }
  if (norm2 > 0.0) {
    const double norm = std::sqrt(norm2);
    for (double& x : v) x /= norm;
  }
  return v;
}

std::vector<Vector> HashingEmbedder::embed(const std::vector<std::u32string>& texts) const {
  std::vector<Vector> out;
  out.reserve(texts.size());
  for (const auto& t : texts) out.push_back(embed_one(t));
  return out;
}

std::shared_ptr<const Embedder> get_embedder(bool) {
  static const auto shared = std::make_shared<const HashingEmbedder>();
  return shared;
}

Vector round_vector(const Vector& v, int decimals) {
  Vector out;
  out.reserve(v.size());
  for (double x : v) out.push_back(core::round_half_even(x, decimals));
  return out;
}

double dot(const Vector& a, const Vector& b) {
  const std::size_t n = std::min(a.size(), b.size());
  double s = 0.0;
  for (std::size_t i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

}  // namespace kestravane::memory
