// Text embedders: texts to unit-length vectors, so that the dot product of
// two vectors is their cosine similarity.
//
// HashingEmbedder needs no model and gives the same vector for the same text
// on every installation: the text is lower-cased and cut into tokens (runs
// of 0-9, a-z, ä, ö, ü, ß, and the dotless ı and long ſ that match i and s
// without regard to case); each token and each pair of neighbouring tokens
// ("first_second") is hashed with BLAKE2b (8-byte digest, big-endian) into
// one of `dim` buckets; a bucket with count c weighs 1 + ln c; the vector is
// divided by its Euclidean length (an empty text gives the zero vector).
//
// The case index, the company knowledge base and the template similarity
// use it. An index records the embedder's name and is only ever searched
// with an embedder of the same name.
//
// Thread-safety: embedders are immutable; embed() may run on many threads.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::memory {

using Vector = std::vector<double>;

class Embedder {
 public:
  virtual ~Embedder() = default;
  virtual const std::string& name() const = 0;
  virtual std::size_t dim() const = 0;
  // One vector of length dim() per text, each of length 1 or all zero.
  virtual std::vector<Vector> embed(const std::vector<std::u32string>& texts) const = 0;
  std::vector<Vector> embed_utf8(const std::vector<std::string>& texts) const;
};

class HashingEmbedder final : public Embedder {
 public:
  static constexpr std::size_t DEFAULT_DIM = 256;
  explicit HashingEmbedder(std::size_t dim = DEFAULT_DIM);

  const std::string& name() const override { return name_; }
  std::size_t dim() const override { return dim_; }
  std::vector<Vector> embed(const std::vector<std::u32string>& texts) const override;
  Vector embed_one(std::u32string_view text) const;

  // The grams of a text: its tokens in order, then one bigram per pair of
  // neighbouring tokens.
  static std::vector<std::u32string> grams(std::u32string_view text);
  // The bucket of one gram for `dim` buckets.
  static std::size_t bucket(std::u32string_view gram, std::size_t dim);

 private:
  std::string name_ = "hashing";
  std::size_t dim_;
};

// The shared text embedder. No sentence-model embedder is built into this
// system, so it is always the hashing embedder; `prefer_local_model` is
// kept for callers that ask for one.
std::shared_ptr<const Embedder> get_embedder(bool prefer_local_model = true);

// Each component rounded to `decimals` places (as indexes store vectors).
Vector round_vector(const Vector& v, int decimals = 6);

// The dot product over the shorter of the two lengths.
double dot(const Vector& a, const Vector& b);

}  // namespace kestravane::memory
