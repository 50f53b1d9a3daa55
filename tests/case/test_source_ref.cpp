// Citations: their label, dictionary form and the guard that refuses an
// output whose citations fail.
#include <gtest/gtest.h>

#include "kestravane/case/source_ref.h"

namespace kestravane::cases {
namespace {

// Sixty-four characters is the length of a SHA-256 in hex. One repeated letter makes the
// eight-character short form easy to spot in the expected texts.
const std::string SHA_A = std::string(64, 'a');
const std::string SHA_B = std::string(64, 'b');

// The defaults stand for a citation without page, text range, locator or last page. The brace
// initialisation relies on the arguments following the member order of SourceRef.
SourceRef ref(std::string sha, std::string file, int page = 0, int start = 0, int end = 0, std::string locator = "",
              int page_end = 0) {
  return SourceRef{std::move(sha), std::move(file), page, start, end, std::move(locator), page_end};
}

// The label shows a last page when it lies after the first: 2 and 4 give "S. 2–4", while 3 and 3
// or 3 and 1 give "S. 3". Page 0 or -1 counts as no page, and a locator then takes the place of
// "ohne Seitenangabe". Without a file name the first eight characters of the hash are shown, and
// "?" if the hash is empty too.
TEST(SourceRefLabel, Forms) {
  struct Case {
    SourceRef ref;
    std::string label;
  } cases[] = {
      {ref(SHA_A, "Bescheid.pdf", 2), "Bescheid.pdf, S. 2"},
      {ref(SHA_A, "Bescheid.pdf", 2, 0, 0, "", 4), "Bescheid.pdf, S. 2–4"},
      {ref(SHA_A, "Bescheid.pdf", 3, 0, 0, "", 3), "Bescheid.pdf, S. 3"},
      {ref(SHA_A, "Bescheid.pdf", 3, 0, 0, "", 1), "Bescheid.pdf, S. 3"},
      {ref(SHA_A, "", 0), "aaaaaaaa, ohne Seitenangabe"},
      {ref(SHA_A, "Liste.xlsx", 0, 0, 0, "Blatt Kunden"), "Liste.xlsx, Blatt Kunden"},
      {ref(SHA_A, "Liste.xlsx", 1, 0, 0, "Blatt Kunden"), "Liste.xlsx, S. 1, Blatt Kunden"},
      {ref("", "", 0), "?, ohne Seitenangabe"},
      {ref(SHA_A, "x.txt", -1), "x.txt, ohne Seitenangabe"},
  };
  for (const auto& c : cases) EXPECT_EQ(label(c.ref), c.label);
}

TEST(SourceRefDict, RoundTripAndLenientReading) {
  SourceRef r = ref(SHA_A, "a.pdf", 2, 10, 20, "Abs. 3", 3);
  core::Json d = to_dict(r);
  // Comparing the dumped text also fixes the order of the keys. The label is derived from the
  // other fields and written last.
  EXPECT_EQ(d.dump(),
            R"({"doc_sha":")" + SHA_A +
                R"(","file_name":"a.pdf","page":2,"char_start":10,"char_end":20,"locator":"Abs. 3","page_end":3,"label":"a.pdf, S. 2–3, Abs. 3"})");
  EXPECT_EQ(from_dict(d), r);

  // Values of another form are read rather than refused: "12" becomes 12, "" and "abc" become 0,
  // and the absent file name becomes empty.
  core::Json loose = core::Json::parse(R"({"doc_sha":"x","page":"","char_start":"12","char_end":"abc","label":"ignored"})");
  SourceRef back = from_dict(loose);
  EXPECT_EQ(back.page, 0);
  EXPECT_EQ(back.char_start, 12);
  EXPECT_EQ(back.char_end, 0);
  EXPECT_EQ(back.file_name, "");
  EXPECT_EQ(from_dict(core::Json(nullptr)), SourceRef{});
}

TEST(SourceRefDict, KnownDocShas) {
  // The empty hash, the entry without one and the bare 7 are passed over, and the second "a"
  // merges into the first, which leaves a and b.
  core::Json chunks = core::Json::parse(R"([{"sha256":"a"},{"sha256":""},{"text":"x"},{"sha256":"b"},{"sha256":"a"},7])");
  EXPECT_EQ(known_doc_shas(chunks), (std::set<std::string>{"a", "b"}));
  EXPECT_TRUE(known_doc_shas(core::Json(nullptr)).empty());
}

TEST(CitationGuard, RefusesTheFirstBadCitation) {
  const std::set<std::string> known = {SHA_A};
  // The text range must satisfy 0 <= start <= end: 5–5 passes, 5–4 and -1–3 do not. The known
  // hashes are given per row so that the last row can have none.
  struct Case {
    std::vector<SourceRef> refs;
    std::set<std::string> known;
    std::string error;  // empty: passes
  } cases[] = {
      {{ref(SHA_A, "a.pdf", 1, 5, 5)}, known, ""},  // a point reference passes
      {{}, known,
       "Antwort ohne Fundstelle — Ausgabe verweigert. Jede Aussage dieser Akten-Funktion muss auf ein Dokument im Fall "
       "zurueckfuehrbar sein."},
      {{ref("", "a.pdf")}, known, "Antwort: Fundstelle ohne Dokumentkennung (doc_sha)."},
      {{ref(SHA_B, "fremd.pdf")}, known,
       "Antwort: Fundstelle verweist auf ein Dokument, das nicht in diesem Fall liegt (bbbbbbbb…, fremd.pdf). Ausgabe "
       "verweigert."},
      {{ref(SHA_A, "a.pdf", 1, 5, 4)}, known, "Antwort: Fundstelle hat einen unmoeglichen Textbereich (5–4)."},
      {{ref(SHA_A, "a.pdf", 1, -1, 3)}, known, "Antwort: Fundstelle hat einen unmoeglichen Textbereich (-1–3)."},
      {{ref(SHA_A, "a.pdf", -2)}, known, "Antwort: Fundstelle hat eine negative Seitenzahl (-2)."},
      // An earlier good citation does not save a later bad one.
      {{ref(SHA_A, "a.pdf", 1), ref(SHA_A, "a.pdf", 1, 9, 3)}, known,
       "Antwort: Fundstelle hat einen unmoeglichen Textbereich (9–3)."},
      // With no document known in the case nothing can be traced: fails closed.
      {{ref(SHA_A, "a.pdf", 1)}, {},
       "Antwort: Fundstelle laesst sich nicht pruefen — fuer diesen Fall ist kein Dokument bekannt (aaaaaaaa…, a.pdf). "
       "Ausgabe verweigert."},
  };
  for (const auto& c : cases) {
    if (c.error.empty()) {
      EXPECT_NO_THROW(assert_cited(c.refs, c.known, "Antwort"));
      continue;
    }
    try {
      assert_cited(c.refs, c.known, "Antwort");
      ADD_FAILURE() << "passed: " << c.error;
    } catch (const CitationError& e) {
      // what() returns a C string, but against a std::string the characters are compared, not the
      // pointers.
      EXPECT_EQ(e.what(), c.error);
    }
  }
}

TEST(CitationGuard, DictionaryFormAndDefaultName) {
  const std::set<std::string> known = {SHA_A};
  core::Json good = core::Json::array({to_dict(ref(SHA_A, "a.pdf", 1))});
  EXPECT_NO_THROW(assert_cited(good, known));
  core::Json with_null = core::Json::array({to_dict(ref(SHA_A, "a.pdf", 1)), nullptr});
  EXPECT_THROW(
      {
        try {
          assert_cited(with_null, known, "Aktenchronologie");
        } catch (const CitationError& e) {
          EXPECT_STREQ(e.what(), "Aktenchronologie: Fundstelle hat nicht die Form eines SourceRef (null).");
          // Rethrown because EXPECT_THROW around this block must still see the exception to check
          // its type.
          throw;
        }
      },
      CitationError);
  try {
    assert_cited(core::Json::array(), known);
  } catch (const CitationError& e) {
    // rfind with start 0 can match at position 0 and nowhere else, so this tests how the message
    // begins. "Aussage" is the name used when the third argument is left out.
    EXPECT_EQ(std::string(e.what()).rfind("Aussage ohne Fundstelle", 0), 0u);
  }
}

}  // namespace
}  // namespace kestravane::cases
