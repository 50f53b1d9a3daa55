// Throughput of the full anonymisation call: a set of short everyday
// letters and mails (1-3 KB, German and English, values differing from copy
// to copy) in MB/s per core, the same set on eight threads with a session
// each, a 2 KB German letter, and a 200 KB document, plus peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "kestravane/core/crypto.h"
#include "kestravane/core/json.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/session/change_record.h"

using namespace kestravane;


namespace {

std::string read_file(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::u32string letter() { return core::to_u32(read_file(std::string(KV_FIXTURES_DIR) + "/engine/brief_de.txt")); }

// ---- the short-letter set ------------------------------------------------------
// Each template in letters/ holds {KEY} slots; variant v fills them from the
// tables below, so names, places, dates and numbers differ between letters
// as they do between a user's real mails.

struct Person {
  const char* given;
  const char* surname;
};
struct Place {
  const char* street;
  const char* plz;
  const char* city;
};

constexpr Person kPeopleDe[] = {
    {"Sabine", "Krämer"},   {"Thomas", "Brandt"},  {"Julia", "Hoffmann"},  {"Markus", "Vogel"},
    {"Katrin", "Lehmann"},  {"Stefan", "Wagner"},  {"Petra", "Schulze"},   {"Andreas", "Keller"},
    {"Monika", "Fischer"},  {"Jürgen", "Hartmann"}, {"Claudia", "Berger"}, {"Michael", "Franke"},
    {"Birgit", "Schröder"}, {"Frank", "Zimmermann"}, {"Nicole", "Wolff"},  {"Uwe", "Peters"},
};
constexpr Person kPeopleEn[] = {
    {"Emily", "Carter"},   {"James", "Whitfield"}, {"Sophie", "Hughes"},  {"Daniel", "Turner"},
    {"Charlotte", "Reid"}, {"Oliver", "Bennett"},  {"Hannah", "Walsh"},   {"George", "Palmer"},
    {"Lucy", "Fletcher"},  {"Thomas", "Holloway"}, {"Grace", "Sullivan"}, {"Harry", "Marsh"},
    {"Amelia", "Foster"},  {"Jack", "Pemberton"},  {"Olivia", "Doyle"},   {"William", "Ashford"},
};
constexpr Place kPlacesDe[] = {
    {"Lindenstraße", "50674", "Köln"},   {"Hauptstraße", "69117", "Heidelberg"},
    {"Bahnhofstraße", "90402", "Nürnberg"}, {"Gartenweg", "30159", "Hannover"},
    {"Schillerstraße", "04109", "Leipzig"}, {"Am Markt", "28195", "Bremen"},
    {"Kastanienallee", "10435", "Berlin"}, {"Goethestraße", "80336", "München"},
};
constexpr Place kPlacesEn[] = {
    {"Church Road", "SW19 5AE", "London"},  {"Park Lane", "M14 6HL", "Manchester"},
    {"High Street", "B1 1BB", "Birmingham"}, {"Station Road", "LS1 4DY", "Leeds"},
    {"Victoria Street", "BS1 6AA", "Bristol"}, {"Mill Lane", "CB2 1RX", "Cambridge"},
    {"Queen Street", "EH2 1JE", "Edinburgh"},  {"King Street", "NE1 3UQ", "Newcastle"},
};
constexpr const char* kFirmsDe[] = {"Schneider Bau GmbH", "Nordlicht Logistik GmbH", "Becker & Söhne KG",
                                    "Rheintal Immobilien GmbH"};
constexpr const char* kFirmsEn[] = {"Hartwell Logistics Ltd", "Greenfield Builders Ltd", "Northbridge Retail plc",
                                    "Kingsley & Rowe LLP"};

// A German IBAN with correct check digits for bank code and account.
std::string german_iban(unsigned v) {
  const std::string bban = std::to_string(37040044u + v * 1117u % 900000u) + std::to_string(5320130000ull + v * 7919ull);
  std::string digits = bban + "131400";  // "DE" as digits, check digits 00
  unsigned rem = 0;
  for (char c : digits) rem = (rem * 10 + static_cast<unsigned>(c - '0')) % 97;
  const unsigned check = 98 - rem;
  std::string iban = std::string("DE") + (check < 10 ? "0" : "") + std::to_string(check) + bban;
  std::string grouped;
  for (std::size_t i = 0; i < iban.size(); ++i) {
    if (i && i % 4 == 0) grouped += ' ';
    grouped += iban[i];
  }
  return grouped;
}

std::string two(unsigned n) { return (n < 10 ? "0" : "") + std::to_string(n); }
std::string date_de(unsigned v, unsigned k) {
  return two(1 + (v * 7 + k * 5) % 28) + "." + two(1 + (v + k * 3) % 12) + "." + std::to_string(2023 + (v + k) % 3);
}
std::string date_en(unsigned v, unsigned k) {
  static const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
  return std::to_string(1 + (v * 7 + k * 5) % 28) + " " + months[(v + k * 3) % 12] + " " +
         std::to_string(2023 + (v + k) % 3);
}

std::string fill(std::string text, const std::vector<std::pair<std::string, std::string>>& slots) {
  for (const auto& [key, value] : slots) {
    const std::string slot = "{" + key + "}";
    for (std::size_t p = text.find(slot); p != std::string::npos; p = text.find(slot, p + value.size()))
      text.replace(p, slot.size(), value);
  }
  return text;
}

std::u32string make_letter(const std::string& name, unsigned v) {
  const bool en = name.rfind("en_", 0) == 0;
  const Person* people = en ? kPeopleEn : kPeopleDe;
  const Place* places = en ? kPlacesEn : kPlacesDe;
  auto person = [&](unsigned k) { return people[(v * 5 + k * 3) % 16]; };
  auto place = [&](unsigned k) { return places[(v + k * 3) % 8]; };
  auto mail = [&](const Person& p, const char* domain) {
    return core::to_utf8(core::lower(core::to_u32(std::string(p.given) + "." + p.surname))) + "@" + domain;
  };
  std::vector<std::pair<std::string, std::string>> slots;
  for (unsigned k = 1; k <= 4; ++k) {
    const std::string n = k == 1 ? "" : std::to_string(k);
    slots.emplace_back("GIVEN" + n, person(k).given);
    slots.emplace_back("SURNAME" + n, person(k).surname);
    slots.emplace_back("DATE" + std::to_string(k), en ? date_en(v, k) : date_de(v, k));
  }
  for (unsigned k = 1; k <= 2; ++k) {
    const std::string n = k == 1 ? "" : std::to_string(k);
    slots.emplace_back("STREET" + n, place(k).street);
    slots.emplace_back("NO" + n, std::to_string(3 + (v * 11 + k * 7) % 90));
    slots.emplace_back("PLZ" + n, place(k).plz);
    slots.emplace_back("CITY" + n, en ? std::string(place(k).city) + " " + place(k).plz : place(k).city);
  }
  const std::string seq = std::to_string(1000 + v * 137 % 9000);
  slots.emplace_back("MAIL4", mail(person(4), en ? "hartwell-law.co.uk" : "kanzlei-beispiel.de"));
  slots.emplace_back("MAIL", mail(person(1), en ? "gmail.com" : "web.de"));
  slots.emplace_back("PHONE2", en ? "020 7946 0" + std::to_string(100 + v * 37 % 900) : "0221 4567" + seq);
  slots.emplace_back("PHONE", en ? "07700 900" + std::to_string(100 + v * 53 % 900) : "0171 98" + seq + "5");
  slots.emplace_back("FIRMA", (en ? kFirmsEn : kFirmsDe)[v % 4]);
  slots.emplace_back("BIRTH", en ? date_en(v + 40, 7) : date_de(v + 40, 7).replace(6, 4, std::to_string(1960 + v % 30)));
  slots.emplace_back("AMOUNT", std::to_string(480 + v * 373 % 9000) + (en ? ".50" : ",50"));
  slots.emplace_back("AZ", (en ? "HL/" : "") + std::to_string(100 + v * 31 % 800) + "/" + std::to_string(23 + v % 3) +
                               (en ? "/EMP" : " K"));
  slots.emplace_back("IBAN", german_iban(v));
  slots.emplace_back("NUM6", std::to_string(204711 + v * 7919 % 700000));
  slots.emplace_back("NUM4", seq);
  slots.emplace_back("YEAR", std::to_string(2022 + v % 3));
  slots.emplace_back("SVNR", "65 " + two(1 + v % 28) + "0" + std::to_string(580 + v % 19) + " " +
                                 std::string(1, static_cast<char>('A' + v % 26)) + " 0" + two(v % 90 + 10));
  slots.emplace_back("STEUERID", std::to_string(12345678900ull + v * 1000003ull));
  slots.emplace_back("STNR", std::to_string(200 + v % 90) + "/" + std::to_string(5000 + v * 17 % 4000) + "/" +
                                 std::to_string(1000 + v * 29 % 9000));
  return core::to_u32(fill(read_file(std::string(KV_BENCH_LETTERS_DIR) + "/" + name + ".txt"), slots));
}

// 6 templates x 8 variants = 48 letters of 1-3 KB.
const std::vector<std::u32string>& short_letters() {
  static const std::vector<std::u32string> set = [] {
    std::vector<std::u32string> out;
    for (const char* name : {"de_mahnung", "de_personal", "de_steuer", "en_solicitor", "en_mail", "en_bank"})
      for (unsigned v = 0; v < 8; ++v) out.push_back(make_letter(name, v));
    return out;
  }();
  return set;
}

std::size_t utf8_bytes(const std::u32string& t) { return core::to_utf8(t).size(); }

std::u32string anonymize_letter(std::size_t k);

// Builds the tables, the word lists of both languages and the patterns of
// the letters' values once, outside the measured calls (a server has them
// after its first requests).
void warm_up() {
  for (std::size_t k = 0; k < short_letters().size(); ++k) anonymize_letter(k);
}

// One letter of the set in a session of its own, under the country that
// fits its language (the German half first).
std::u32string anonymize_letter(std::size_t k) {
  const auto& set = short_letters();
  countries::UseCountry country(k >= set.size() / 2 ? "GB" : "DE");
  session::Session s;
  return engine::anonymize(set[k], &s).text;
}

// The whole set once: the unit for instruction counts under
// valgrind --tool=callgrind --toggle-collect='*run_letter_set*'.
[[gnu::noinline]] std::size_t run_letter_set() {
  std::size_t out = 0;
  for (std::size_t k = 0; k < short_letters().size(); ++k) out += anonymize_letter(k).size();
  return out;
}

// Every thread works through the set in its own order, each letter in a new
// session of its own (one case per thread), under the country that fits the
// letter's language. Bytes are counted in UTF-8, as the text arrives.
void BM_Anonymize_ShortLetters(benchmark::State& state) {
  const auto& set = short_letters();
  std::vector<std::size_t> bytes;
  for (const auto& t : set) bytes.push_back(utf8_bytes(t));
  warm_up();
  std::size_t i = static_cast<std::size_t>(state.thread_index()) * 7;
  std::int64_t processed = 0;
  for (auto _ : state) {
    const std::size_t k = i++ % set.size();
    auto text = anonymize_letter(k);
    benchmark::DoNotOptimize(text.data());
    processed += static_cast<std::int64_t>(bytes[k]);
  }
  state.SetBytesProcessed(processed);
  state.counters["letters_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}

// `n` characters of letters whose numbers differ from copy to copy, so that
// the values are distinct as in a real document.
std::u32string corpus(std::size_t n) {
  const std::u32string base = letter();
  std::u32string out;
  for (int i = 0; out.size() < n; ++i) {
    std::u32string copy = base;
    const std::u32string k = core::to_u32(std::to_string(10 + i % 89));
    for (std::size_t p = copy.find(U"2024"); p != std::u32string::npos; p = copy.find(U"2024", p + 4))
      copy.replace(p + 2, 2, k);
    out += copy;
    out += U"\n\n";
  }
  out.resize(n);
  return out;
}

void run(benchmark::State& state, std::size_t size) {
  countries::UseCountry de("DE");
  const std::u32string text = corpus(size);
  {
    // The pattern tables and word lists are built once per process (at
    // start-up in the server); keep that out of the measured calls.
    session::Session warm;
    engine::anonymize(letter(), &warm);
  }
  for (auto _ : state) {
    session::Session s;
    auto r = engine::anonymize(text, &s);
    benchmark::DoNotOptimize(r.text.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["chars_per_s"] =
      benchmark::Counter(static_cast<double>(text.size()), benchmark::Counter::kIsIterationInvariantRate);
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  state.counters["peak_rss_mb"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
}

void BM_Anonymize_Letter2KB(benchmark::State& state) { run(state, 2 * 1024); }

// A 2 KB letter in a case that already knows the values of a long document:
// every call echoes the case's known values.
void BM_Anonymize_Letter2KB_KnownCase(benchmark::State& state) {
  countries::UseCountry de("DE");
  session::Session known;
  engine::anonymize(corpus(200 * 1024), &known);
  const std::u32string text = corpus(2 * 1024);
  for (auto _ : state) {
    state.PauseTiming();
    session::Session s = known;
    state.ResumeTiming();
    auto r = engine::anonymize(text, &s);
    benchmark::DoNotOptimize(r.text.data());
  }
  state.counters["known_values"] = static_cast<double>(known.real_to_fake.size());
  state.counters["chars_per_s"] =
      benchmark::Counter(static_cast<double>(text.size()), benchmark::Counter::kIsIterationInvariantRate);
}
void BM_Anonymize_Document200KB(benchmark::State& state) { run(state, 200 * 1024); }

void BM_Tripwire_200KB(benchmark::State& state) {
  countries::UseCountry de("DE");
  const std::u32string text = corpus(200 * 1024);
  session::Session s;
  auto r = engine::anonymize(text, &s);
  for (auto _ : state) benchmark::DoNotOptimize(engine::find_leaks(r.text, &s));
  state.counters["chars_per_s"] =
      benchmark::Counter(static_cast<double>(text.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// The set once per iteration; few iterations, for instruction counts.
void BM_Anonymize_ShortLetterSet(benchmark::State& state) {
  warm_up();
  std::size_t bytes = 0;
  for (const auto& t : short_letters()) bytes += utf8_bytes(t);
  for (auto _ : state) benchmark::DoNotOptimize(run_letter_set());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
// --dump FILE: the outputs of the measured calls (every short letter, the
// 2 KB letter in the known case, the 200 KB document) under a fixed
// surrogate key, one JSON line each; a faster engine must write the same file.
int dump_outputs(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return 1;
  engine::mirror_salt::Scope key(std::string(engine::mirror_salt::SALT_BYTES, 'k'));
  auto write = [&](const std::string& what, const session::AnonymizeResult& r) {
    core::Json changes = core::Json::array();
    for (const auto& c : r.changes) changes.push_back(session::to_json(c));
    out << core::json_dumps_compact(core::Json{{"what", what}, {"text", core::to_utf8(r.text)}, {"changes", changes}})
        << "\n";
  };
  const auto& set = short_letters();
  for (std::size_t k = 0; k < set.size(); ++k) {
    countries::UseCountry country(k >= set.size() / 2 ? "GB" : "DE");
    session::Session s;
    write("letter " + std::to_string(k), engine::anonymize(set[k], &s));
  }
  countries::UseCountry de("DE");
  session::Session known;
  write("document", engine::anonymize(corpus(200 * 1024), &known));
  write("known case", engine::anonymize(corpus(2 * 1024), &known));
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--dump") return dump_outputs(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// bytes_per_second is per core on one thread; on eight threads it is the sum
// over the threads (real time), so scaling = eight-thread / one-thread rate.
BENCHMARK(BM_Anonymize_ShortLetters)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Anonymize_ShortLetters)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime()->Threads(8);
BENCHMARK(BM_Anonymize_ShortLetterSet)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Anonymize_Letter2KB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Anonymize_Letter2KB_KnownCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Anonymize_Document200KB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Tripwire_200KB)->Unit(benchmark::kMillisecond);
