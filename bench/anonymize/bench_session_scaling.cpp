// Cost of one anonymisation call of a short table cell against case
// sessions of 0 to 50,000 pairs: the call's cost should follow its text,
// not the size of the case. The sessions are filled directly with pairs of
// the kinds a booking file brings (persons with their name parts,
// companies, invoice numbers, IBANs, streets), so building them takes no
// anonymisation calls. Every measured call brings a new person and a new
// invoice number (surrogates are minted and tested for collisions) and one
// value the case knows (the echo reuses it).
//
//   build/bench/anonymize/anonymize_bench_session_scaling
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"

using namespace kestravane;

namespace {

using Text = std::u32string;

Text u(const std::string& s) { return core::to_u32(s); }

// A surname made of syllables, distinct for every number.
Text surname(std::size_t n, std::size_t salt) {
  static const char* const heads[] = {"Kel", "Brau", "Wag", "Hoff", "Zim", "Lind", "Ost", "Sand", "Berg", "Wald"};
  static const char* const mids[] = {"mer", "ten", "ling", "den", "rich", "bach", "holt", "mann", "stein", "feld"};
  static const char* const tails[] = {"hof", "er", "ow", "ke", "ing", "ert", "ner", "sen", "horst", "land"};
  std::string s = heads[(n + salt) % 10];
  s += mids[(n / 10) % 10];
  s += tails[(n / 100) % 10];
  for (std::size_t k = n / 1000; k > 0; k /= 10) s += "abcdefghij"[k % 10];
  return u(s);
}

Text first_name(std::size_t n) {
  static const char* const names[] = {"Anna", "Jonas", "Lea", "Paul", "Mia", "Felix", "Emma", "Noah", "Lina", "Ben"};
  return u(names[n % 10]);
}

std::string digits(std::size_t n, std::size_t width) {
  std::string s = std::to_string(n);
  while (s.size() < width) s.insert(s.begin(), '0');
  return s;
}

void add_pair(session::Session& s, const Text& real, const Text& fake, const std::string& category) {
  s.real_to_fake[real] = fake;
  s.fake_to_real[fake] = real;
  s.real_categories[real] = category;
  s.counters[category] += 1;
  s.statistics[category] += 1;
}

session::Session make_session(std::size_t pairs) {
  session::Session s;
  s.country = "DE";
  for (std::size_t i = 0; i < pairs; ++i) {
    switch (i % 5) {
      case 0: {
        const Text last = surname(i, 0);
        add_pair(s, first_name(i) + U" " + last, first_name(i + 3) + U" " + surname(i, 5), "P");
        s.confirm_name_part(first_name(i));
        s.confirm_name_part(last);
        break;
      }
      case 1:
        add_pair(s, surname(i, 0) + U" Bau GmbH", surname(i, 7) + U" Handel GmbH", "FIRMA");
        break;
      case 2:
        add_pair(s, u("RE-2023-" + digits(i, 6)), u("RE-2023-" + digits(i + 500000, 6)), "RECHNR");
        break;
      case 3:
        add_pair(s, u("DE89 3704 0044 " + digits(i, 10)), u("DE12 5001 0517 " + digits(i, 10)), "IBAN");
        break;
      default:
        add_pair(s, surname(i, 0) + U"straße " + u(std::to_string(1 + i % 90)),
                 surname(i, 3) + U"weg " + u(std::to_string(1 + i % 90)), "ORT_STREET");
    }
  }
  return s;
}

void BM_Cell_SessionPairs(benchmark::State& state) {
  countries::UseCountry de("DE");
  const std::size_t pairs = static_cast<std::size_t>(state.range(0));
  {
    // The pattern tables and word lists are built once per process.
    session::Session warm;
    engine::anonymize(U"Rechnung Hans Müller", &warm);
  }
  session::Session s = make_session(pairs);
  engine::AnonymizeOptions options;
  options.pattern_groups = std::vector<std::string>{"standard", "steuerberater"};
  options.session_in_result = false;  // as the table run: the session stays the caller's
  // A value the case knows, so the echo of known values has work to do.
  const Text known = pairs ? s.real_to_fake.begin()->first : Text(U"Anna Becker");
  std::size_t k = 900000;
  auto cell = [&] {
    ++k;
    return U"Zahlung an " + first_name(k) + U" " + surname(k, 2) + U", Rechnung RE-2024-" + u(std::to_string(k)) +
           U", wie besprochen mit " + known;
  };
  // The session's indexes are built on its first call (once per loaded
  // session, as a table run loads it once); that call is not measured.
  engine::anonymize(cell(), &s, options);
  for (auto _ : state) {
    const Text text = cell();
    auto r = engine::anonymize(text, &s, options);
    benchmark::DoNotOptimize(r.text.data());
  }
  state.counters["pairs"] = static_cast<double>(pairs);
}

}  // namespace

// A fixed number of calls, so that the session grows by a few dozen pairs
// at most during the measurement.
BENCHMARK(BM_Cell_SessionPairs)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);
