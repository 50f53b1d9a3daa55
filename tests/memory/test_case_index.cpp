// The case index: entries from stored chunks, the stored form, search and
// the reuse of unchanged vectors on a rebuild.
#include <gtest/gtest.h>

#include <cmath>

#include "kestravane/memory/case_index.h"

namespace kestravane::memory {
namespace {

// Page range and character span are fixed at values different from each other, so the citation
// test would notice a swapped field. Only hash, index, text and path vary.
ingest::AnonChunk chunk(const std::string& sha, int index, std::string text, const std::string& path = "/akte/a.pdf") {
  ingest::AnonChunk c;
  c.source_path = path;
  c.sha256 = sha;
  c.index = index;
  c.anon_text = std::move(text);
  c.page = 2;
  c.char_start = 10;
  c.char_end = 20;
  c.page_end = 3;
  return c;
}

// Counts the texts it is asked to embed.
class CountingEmbedder final : public Embedder {
 public:
  // Passing on the inner name and dimension makes an index built with this class equal to one
  // built with a plain HashingEmbedder, which the rebuild test relies on.
  const std::string& name() const override { return inner_.name(); }
  std::size_t dim() const override { return inner_.dim(); }
  std::vector<Vector> embed(const std::vector<std::u32string>& texts) const override {
    embedded += texts.size();
    ++calls;
    return inner_.embed(texts);
  }
  // The counters are mutable because embed is const; tests reset embedded to zero between builds.
  mutable std::size_t embedded = 0;
  mutable int calls = 0;

 private:
  HashingEmbedder inner_;
};

const std::string SHA(64, 'c');

// The chunk id is the first eight characters of the hash, "#" and the chunk's index, with "?" in
// place of an empty hash. The third chunk holds only white space and is left out, so three chunks
// give two entries.
TEST(CaseIndex, EntriesFollowTheChunksWithTextInOneEmbedCall) {
  CountingEmbedder e;
  const MemoryStore s = build_index({chunk(SHA, 0, "Kündigung zum 30. Juni"), chunk("", 3, "ohne Hash"),
                                     chunk(SHA, 1, "  \n ")},
                                    e);
  EXPECT_EQ(e.calls, 1);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s.entries[0].chunk_id, "cccccccc#0");
  EXPECT_EQ(s.entries[1].chunk_id, "?#3");
  EXPECT_EQ(s.embedder_name, "hashing");
  EXPECT_EQ(s.dim, 256u);
  EXPECT_EQ(s.entries[0].vector.size(), 256u);
  // Stored components are rounded to six decimals; rounding one again must not change it.
  for (double x : s.entries[0].vector) EXPECT_EQ(x, std::round(x * 1e6) / 1e6);

  // With no text left, the index is empty but still records the embedder's dimension.
  const MemoryStore blank = build_index({chunk(SHA, 0, "")}, e);
  EXPECT_TRUE(blank.empty());
  EXPECT_EQ(blank.dim, 256u);
  EXPECT_EQ(e.calls, 1);  // nothing to embed, no call
}

TEST(CaseIndex, StoredFormHasElevenKeysAndReadsBackTolerantly) {
  const MemoryStore s = build_index({chunk(SHA, 4, "Mietvertrag")}, HashingEmbedder());
  const core::Json d = s.to_dict();
  std::vector<std::string> keys;
  // Collects the keys in iteration order, so the comparison covers the order of the stored form as
  // well as its names.
  for (auto it = d["entries"][0].begin(); it != d["entries"][0].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"chunk_id", "vector", "anon_text", "doc_sha", "source_path", "index",
                                            "page", "char_start", "char_end", "locator", "page_end"}));
  const MemoryStore back = MemoryStore::from_dict(d);
  EXPECT_EQ(back.to_dict(), d);

  // An empty string and null read as 0, and the text "4" reads as the number 4. The element 7 is
  // no object and is dropped, so one entry remains; BrainStore keeps such an element as an empty
  // entry.
  const MemoryStore loose = MemoryStore::from_dict(core::Json::parse(
      R"({"entries": [{"anon_text": "x", "page": "", "char_start": null, "page_end": "4"}, 7]})"));
  EXPECT_EQ(loose.embedder_name, "hashing");
  EXPECT_EQ(loose.dim, 0u);
  ASSERT_EQ(loose.size(), 1u);
  EXPECT_EQ(loose.entries[0].page, 0);
  EXPECT_EQ(loose.entries[0].char_start, 0);
  EXPECT_EQ(loose.entries[0].page_end, 4);
  EXPECT_EQ(loose.entries[0].doc_sha, "");
  EXPECT_TRUE(MemoryStore::from_dict(core::Json("kaputt")).empty());
}

TEST(CaseIndex, SearchOrdersByScoreAndKeepsStoreOrderOnTies) {
  HashingEmbedder e;
  // Chunks 1 and 2 have the same text and so the same vector; their order in the result can come
  // only from the store.
  const MemoryStore s = build_index({chunk(SHA, 0, "Rechnung Beratung"), chunk(SHA, 1, "Kündigung Mietvertrag"),
                                     chunk(SHA, 2, "Kündigung Mietvertrag")},
                                    e);
  const Vector q = e.embed_one(U"Kündigung Mietvertrag");
  const auto hits = s.search(q, 5);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].first->index, 1);
  EXPECT_EQ(hits[1].first->index, 2);
  // The query equals the chunk text, so the score is about 1. The tolerance absorbs the rounding
  // of the stored vector.
  EXPECT_NEAR(hits[0].second, 1.0, 1e-5);
  EXPECT_TRUE(s.search(q, 0).empty());
  EXPECT_TRUE(s.search(q, -1).empty());
  EXPECT_EQ(s.search(q, 2).size(), 2u);
  // A query of punctuation alone scores 0 against every entry, and the search still runs through
  // without an error.
  for (const auto& [entry, score] : s.search(e.embed_one(U"!!!"), 3)) EXPECT_EQ(score, 0.0);
}

TEST(CaseIndex, ARebuildEmbedsOnlyNewOrChangedChunks) {
  CountingEmbedder e;
  const MemoryStore first = build_index({chunk(SHA, 0, "eins"), chunk(SHA, 1, "zwei")}, e);
  e.embedded = 0;
  // The first chunk keeps hash, index and text, so its old vector is reused. The second keeps its
  // position but has new text, and the third has a new hash, which makes two texts to embed.
  const MemoryStore second =
      build_index({chunk(SHA, 0, "eins"), chunk(SHA, 1, "zwei geändert"), chunk("d" + SHA.substr(1), 0, "drei")}, e,
                  &first);
  EXPECT_EQ(e.embedded, 2u);
  // Reuse must leave no trace: the stored form has to equal that of a build from scratch,
  // including the entry order.
  EXPECT_EQ(second.to_dict(), build_index({chunk(SHA, 0, "eins"), chunk(SHA, 1, "zwei geändert"),
                                           chunk("d" + SHA.substr(1), 0, "drei")},
                                          HashingEmbedder())
                                  .to_dict());

  // An index of another embedder is never reused.
  MemoryStore other = first;
  other.embedder_name = "satz-modell";
  e.embedded = 0;
  // Chunk and text are the same as in the old index, so only the different embedder name can cause
  // this one embedding.
  build_index({chunk(SHA, 0, "eins")}, e, &other);
  EXPECT_EQ(e.embedded, 1u);
}

TEST(CaseIndex, EntryCitationNamesTheFileOrTheChunk) {
  // The second chunk has an empty path, so its citation falls back to the chunk id instead of a
  // file name.
  const MemoryStore s = build_index({chunk(SHA, 0, "a", "/akte/Bescheid 2023.pdf"), chunk(SHA, 1, "b", "")},
                                    HashingEmbedder());
  const cases::SourceRef r = entry_ref(s.entries[0]);
  EXPECT_EQ(r.file_name, "Bescheid 2023.pdf");
  EXPECT_EQ(r.doc_sha, SHA);
  EXPECT_EQ(r.page, 2);
  EXPECT_EQ(r.page_end, 3);
  EXPECT_EQ(r.char_start, 10);
  EXPECT_EQ(r.char_end, 20);
  EXPECT_EQ(entry_ref(s.entries[1]).file_name, "cccccccc#1");
}

}  // namespace
}  // namespace kestravane::memory
