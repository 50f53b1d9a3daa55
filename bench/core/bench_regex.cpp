// Regex scan throughput on UTF-32 text and UTF-8 <-> UTF-32 conversion.
// The corpus is a fixed, generated German business text of a few hundred KB
// (letters, salutations, addresses, e-mail addresses, IBANs, phone numbers,
// dates, umlauts and ß). Items processed = characters (code points).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kc = kestravane::core;

namespace {

// A small deterministic generator: benchmarks must see the same text every run.
struct Lcg {
  std::uint64_t s = 0x2545F4914F6CDD1Dull;
  // Unsigned overflow wraps modulo 2^64, which this generator relies on. The low bits of such a
  // generator repeat after short periods, so the shift drops 33 of them before the modulo. n must
  // not be 0.
  std::size_t next(std::size_t n) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::size_t>((s >> 33) % n);
  }
};

// The lengths of these lists enter each draw through next(size()). Adding or removing an entry
// therefore changes the whole corpus, and new figures no longer compare with old ones.
const std::vector<std::string> kFirst = {"Jürgen", "Anna", "Björn", "Grete", "Sören", "Lena",  "Özlem", "Hans",
                                         "Käthe",  "Paul", "Jörg",  "Maria", "Ümit",  "Frieda", "Lukas", "Sabine"};
// Also the first 16 entries of word_list(), which is what lets the large alternation match in the
// corpus.
const std::vector<std::string> kLast = {"Müller",  "Schmidt", "Weiß",   "Schröder", "Groß",   "Köhler",
                                        "Yılmaz",  "Bäcker",  "Fuchs",  "Hoffmann", "Krüger", "Wolff",
                                        "Schäfer", "Öztürk",  "Becker", "Lehmann"};
const std::vector<std::string> kStreets = {"Hauptstraße", "Schloßallee", "Bahnhofstr.", "Lindenweg", "Am Mühlbach"};
const std::vector<std::string> kCities = {"München", "Köln", "Düsseldorf", "Nürnberg", "Lübeck", "Görlitz"};
const std::vector<std::string> kFiller = {
    "bezüglich Ihres Schreibens vom letzten Monat möchten wir Ihnen mitteilen, dass die Unterlagen vollständig sind.",
    "Die Überweisung wurde gestern veranlasst; bitte prüfen Sie den Zahlungseingang.",
    "Für Rückfragen stehen wir Ihnen gerne zur Verfügung.",
    "Gemäß § 7 des Vertrages verlängert sich die Laufzeit um zwölf Monate.",
    "Wir bedauern die Verzögerung und danken für Ihre Geduld.",
    "Anbei erhalten Sie die Rechnung sowie eine Aufstellung der Leistungen.",
};

// Returned as text, so leading zeros survive and the length is exactly n, as the IBAN and phone
// patterns need.
std::string digits(Lcg& r, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + r.next(10));
  return s;
}

const std::string& corpus_utf8() {
  // Built on the first call and shared afterwards. The benchmarks fetch it before their timed
  // loop, so its construction isn't measured.
  static const std::string text = [] {
    Lcg r;
    std::string t;
    // The limit is in UTF-8 bytes, and the last letter is always finished, so the text ends a
    // little past 409,600 bytes.
    while (t.size() < 400 * 1024) {
      // First name and surname are drawn once per letter, so contact line, e-mail address and
      // signature agree.
      const std::string& f = kFirst[r.next(kFirst.size())];
      const std::string& l = kLast[r.next(kLast.size())];
      t += (r.next(2) ? "Sehr geehrter Herr " : "Sehr geehrte Frau Dr. ") + l + ",\n";
      t += kFiller[r.next(kFiller.size())] + " " + kFiller[r.next(kFiller.size())] + "\n";
      t += "Kontakt: " + f + " " + l + ", " + kStreets[r.next(kStreets.size())] + " " + std::to_string(1 + r.next(120)) +
           ", " + digits(r, 5) + " " + kCities[r.next(kCities.size())] + "\n";
      // Lowercasing keeps umlauts, giving addresses such as jürgen.müller@beispiel-firma.de, so
      // the e-mail pattern also meets non-ASCII letters.
      t += "E-Mail: " + kc::lower(f) + "." + kc::lower(l) + "@beispiel-firma.de, Tel. +49 " + digits(r, 3) + " " +
           digits(r, 7) + "\n";
      // DE, two digits, four groups of four and a final pair: the grouping the "iban" pattern
      // expects. Days stop at 28 so that the date exists in every month.
      t += "IBAN: DE" + digits(r, 2) + " " + digits(r, 4) + " " + digits(r, 4) + " " + digits(r, 4) + " " +
           digits(r, 4) + " " + digits(r, 2) + ", fällig am " + std::to_string(1 + r.next(28)) + "." +
           std::to_string(1 + r.next(12)) + ".2024\n\nMit freundlichen Grüßen\n" + f + " " + l + "\n\n";
    }
    return t;
  }();
  return text;
}

const std::u32string& corpus() {
  static const std::u32string text = kc::to_u32(corpus_utf8());
  return text;
}

// 2,000 distinct surname-like words: syllable products, about half with
// umlauts, plus the corpus' own surnames so that the scan finds matches.
std::vector<std::u32string> word_list() {
  const std::vector<std::u32string> a = {U"Bern", U"Dör", U"Eck", U"Fal", U"Gün", U"Hel", U"Ink", U"Jä",
                                         U"Kal", U"Lör", U"Mün", U"Nie", U"Ort", U"Pfü", U"Qua", U"Ros",
                                         U"Stü", U"Tra", U"Ul",  U"Vö"};
  const std::vector<std::u32string> b = {U"", U"ter", U"ken", U"ling", U"mann", U"ber", U"ger", U"haus", U"stein", U"wald"};
  const std::vector<std::u32string> c = {U"", U"s", U"er", U"t", U"e", U"ow", U"itz", U"au", U"ach", U"ing"};
  std::vector<std::u32string> words;
  // The surnames go in first so that the limit of 2000 can't cut them off.
  for (const auto& s : kLast) words.push_back(kc::to_u32(s));
  for (const auto& x : a) {
    for (const auto& y : b) {
      for (const auto& z : c) {
        // 20 * 10 * 10 syllables give 2000 products, and with the 16 surnames 2016 words, so this
        // return ends the function: the last word is "Vösteint". The return after the loops is
        // reached only if the lists shrink.
        if (words.size() == 2000) return words;
        words.push_back(x + y + z);
      }
    }
  }
  return words;
}

struct NamedPattern {
  const char* name;
  std::u32string pattern;
  unsigned flags;
};

// BM_RegexFinditer picks entries by position, and its DenseRange(0, 6) covers exactly these seven.
// Adding or removing one means changing that range too.
const std::vector<NamedPattern>& patterns() {
  // The salutation pattern takes "Müller" as the name from "Herr Müller", but "Dr" from "Frau Dr.
  // Müller", because the title is the first word after "Frau". The lookbehind pattern matches only
  // after "Herr ".
  static const std::vector<NamedPattern> p = {
      {"email", U"[\\w.+-]+@[\\w-]+\\.[\\w.-]+", kc::RE_NONE},
      {"iban", U"\\bDE\\d{2}(?:\\s?\\d{4}){4}\\s?\\d{2}\\b", kc::RE_NONE},
      {"date", U"\\b\\d{1,2}\\.\\d{1,2}\\.(?:\\d{4}|\\d{2})\\b", kc::RE_NONE},
      {"phone", U"(?:\\+49|\\b0)[\\s/-]?\\d{2,5}[\\s/-]?\\d{3,9}\\b", kc::RE_NONE},
      {"salutation_caseless", U"\\b(?:herr|frau|dr\\.)\\s+(?P<name>\\w+)", kc::RE_IGNORECASE},
      {"lookbehind", U"(?<=\\bHerr )\\w+", kc::RE_NONE},
      {"alternation_2000_caseless", U"\\b" + kc::alternation(word_list()) + U"\\b", kc::RE_IGNORECASE},
  };
  return p;
}

void BM_RegexFinditer(benchmark::State& state) {
  const auto& np = patterns()[static_cast<std::size_t>(state.range(0))];
  // Compiled outside the loop, so only the scan is timed; BM_CompileAlternation2000 measures
  // compilation by itself.
  const auto re = kc::Regex::compile(np.pattern, np.flags);
  const std::u32string& text = corpus();
  std::size_t matches = 0;
  for (auto _ : state) {
    // Reset in each iteration, so the label shows the matches of one scan and not a sum that grows
    // with the iteration count.
    matches = 0;
    re->for_each(text, [&](const kc::Match&) {
      ++matches;
      return true;
    });
    benchmark::DoNotOptimize(matches);
  }
  state.SetLabel(std::string(np.name) + " (" + std::to_string(matches) + " matches)");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  // Four bytes per code point, the size of the UTF-32 text, so this rate doesn't compare directly
  // with those based on UTF-8 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * sizeof(char32_t)));
}
BENCHMARK(BM_RegexFinditer)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void BM_RegexSub(benchmark::State& state) {
  const auto re = kc::Regex::compile(U"(?P<local>[\\w.+-]+)@(?P<domain>[\\w-]+\\.[\\w.-]+)");
  const std::u32string& text = corpus();
  // The replacement refers to the groups by name: anna.fuchs@beispiel-firma.de becomes <anna.fuchs
  // at beispiel-firma.de>. DoNotOptimize keeps the otherwise unused result from being dropped.
  for (auto _ : state) benchmark::DoNotOptimize(re->sub(U"<\\g<local> at \\g<domain>>", text));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RegexSub)->Unit(benchmark::kMillisecond);

void BM_CompileAlternation2000(benchmark::State& state) {
  // Word list and pattern text are built once before the loop, so their cost stays out of the
  // compile time.
  const std::u32string pattern = U"\\b" + kc::alternation(word_list()) + U"\\b";
  for (auto _ : state) benchmark::DoNotOptimize(kc::Regex::compile(pattern, kc::RE_IGNORECASE));
}
BENCHMARK(BM_CompileAlternation2000)->Unit(benchmark::kMillisecond);

void BM_Utf8ToU32(benchmark::State& state) {
  const std::string& text = corpus_utf8();
  for (auto _ : state) benchmark::DoNotOptimize(kc::to_u32(text));
  // Items are the decoded code points, bytes the UTF-8 input. corpus() is called after the loop,
  // so building it can't fall into the timed part.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * corpus().size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Utf8ToU32);

void BM_Utf8ToU32Lenient(benchmark::State& state) {
  // The same text as in BM_Utf8ToU32, so the two figures show what the lenient conversion costs on
  // identical input.
  const std::string& text = corpus_utf8();
  for (auto _ : state) benchmark::DoNotOptimize(kc::to_u32_lenient(text));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * corpus().size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Utf8ToU32Lenient);

void BM_U32ToUtf8(benchmark::State& state) {
  const std::u32string& text = corpus();
  for (auto _ : state) benchmark::DoNotOptimize(kc::to_utf8(text));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  // Counts the UTF-8 bytes produced, not the UTF-32 input, so the rate compares with the opposite
  // direction.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus_utf8().size()));
}
BENCHMARK(BM_U32ToUtf8);

void BM_Lower(benchmark::State& state) {
  const std::u32string& text = corpus();
  for (auto _ : state) benchmark::DoNotOptimize(kc::lower(text));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Lower)->Unit(benchmark::kMillisecond);

}  // namespace
