// A case keeps its promise over HTTP against the real backend and a fake AI
// provider on 127.0.0.1 that logs every request: no real value of a bound
// client's case goes out (every part of every address is replaced), a real
// value inside a longer word or an institution's name neither leaks nor
// blocks, a value learned late does not turn history sent before into a
// leak, dismissing a value of the bound client says that it comes back, and
// a deadline the model counts from the shown today comes back as the real
// date.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "kestravane/core/crypto.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/utf.h"
#include "tests/app/backend_process.h"
#include "tests/app/fake_ai_server.h"
#include "tests/app/shown_dates.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;

std::string leak_hash(const std::string& value) { return core::sha256_hex(value).substr(0, 8); }

// Whether `word` stands in `text` as a whole word, ignoring case.
bool has_word(const std::string& text, const std::string& word) {
  return core::Regex::compile(U"(?<![\\w-])" + core::regex_escape(core::to_u32(word)) + U"(?![\\w])",
                              core::RE_IGNORECASE)
      ->search(core::to_u32(text))
      .has_value();
}

// Every text a logged request carried: the system prompt and every message.
std::string wire_of(const AiRequest& r) {
  std::string out = r.system_prompt;
  for (const auto& [role, text] : r.messages) out += "\n" + text;
  return out;
}


class CasePromise : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fake_ = std::make_unique<FakeAiServer>("claude");
    dir_ = fs::temp_directory_path() / ("kv-itest-promise-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    backend_ = std::make_unique<BackendProcess>();
    backend_->start(dir_, {},
                    {"KESTRAVANE_TEST_PROVIDER_URLS=claude=" + fake_->base_url(), "LANG=de_DE.UTF-8", "LC_ALL="});
    ASSERT_EQ(call("unlock_vault", {{"password", "richtig-und-lang"}})["ok"], true);
    ASSERT_EQ(call("test_store_api_key", {{"provider", "claude"}, {"key", "sk-test"}})["ok"], true);
    const Json c = call("clients_add", {{"data",
                                         {{"id", "brandt"},
                                          {"display_name", "Katharina Brandt"},
                                          {"address", {{"street", "Bergmannstraße 41"}, {"plz", "10961"}, {"city", "Berlin"}}}}}});
    ASSERT_EQ(c["ok"], true) << c.dump();
  }
  static void TearDownTestSuite() {
    backend_.reset();
    fake_.reset();
    fs::remove_all(dir_);
  }
  void SetUp() override {
    fake_->clear();
    fake_->respond([](const AiRequest& r) { return "Entwurf: " + r.last_user(); });
  }

  static Json call(const std::string& method, const Json& args = Json::object()) {
    return backend_->call(method, dump_utf8(args));
  }
  // A new case with the Berlin client bound to it.
  static void bound_case(const std::string& case_id) {
    ASSERT_EQ(call("create_case", {{"case_id", case_id}})["ok"], true);
    const Json b = call("bind_client", {{"case_id", case_id}, {"client_id", "brandt"}});
    ASSERT_EQ(b["ok"], true) << b.dump();
  }
  static Json preview(const std::string& text, const std::string& case_id, Json extra = Json::object()) {
    extra["text"] = text;
    extra["profile"] = "lawyer";
    extra["case_id"] = case_id;
    Json r = call("anonymize_preview", extra);
    EXPECT_EQ(r["ok"], true) << r.dump();
    return r["data"];
  }
  // Preview, then send with the preview's hash.
  static Json preview_and_send(const std::string& text, const std::string& case_id, Json extra = Json::object()) {
    const Json p = preview(text, case_id, extra);
    extra["text"] = text;
    extra["profile"] = "lawyer";
    extra["case_id"] = case_id;
    extra["provider"] = "claude";
    extra["agent"] = "draft";
    extra["expected_hash"] = p["prompt_hash"];
    return call("send_to_ai", extra);
  }

  static inline std::unique_ptr<FakeAiServer> fake_;
  static inline fs::path dir_;
  static inline std::unique_ptr<BackendProcess> backend_;
};

// Every part of every address in a text is replaced, also where the bound
// client's persona already holds a surrogate for the place: a post code in
// front of the client's city is never left behind.
TEST_F(CasePromise, EveryPartOfAnAddressIsReplacedWithABoundClient) {
  struct Case {
    std::string text;
    std::vector<std::string> reals;
  };
  const std::vector<Case> cases = {
      {"Vermieter ist Herr Holger Sievers, Kantstraße 112, 10627 Berlin. Mieterin ist Frau Katharina Brandt, "
       "Bergmannstraße 41, 10961 Berlin.",
       {"Holger", "Sievers", "Kantstraße", "10627", "Berlin", "Katharina", "Brandt", "Bergmannstraße", "10961"}},
      {"Herr Holger Sievers wohnt in 10627 Berlin.", {"Sievers", "10627", "Berlin"}},
      {"Zustellung an Herrn Holger Sievers\nKantstraße 112\n10627 Berlin", {"Sievers", "Kantstraße", "10627", "Berlin"}},
      {"Die Mandantin Katharina Brandt zog von 14467 Potsdam nach 10961 Berlin.",
       {"Brandt", "14467", "Potsdam", "10961", "Berlin"}},
      {"Die Gegenseite sitzt in D-10117 Berlin, die Mandantin in 10961 Berlin.", {"10117", "10961", "Berlin"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string case_id = "Adresse " + std::to_string(++n);
    bound_case(case_id);
    fake_->clear();
    const Json p = preview(c.text, case_id, {{"client_id", "brandt"}});
    const std::string anon = p["anonymized"];
    for (const auto& real : c.reals) EXPECT_FALSE(has_word(anon, real)) << real << " in " << anon;
    EXPECT_EQ(p["leaks"], Json::array());

    const Json r = preview_and_send(c.text, case_id, {{"client_id", "brandt"}});
    ASSERT_EQ(r["ok"], true) << r.dump();
    const auto requests = fake_->requests();
    ASSERT_EQ(requests.size(), 1u);
    for (const auto& real : c.reals) EXPECT_FALSE(has_word(wire_of(requests[0]), real)) << real;
    EXPECT_EQ(r["data"]["deanonymized_response"], "Entwurf: " + c.text);
  }
}

// Two ordinary letters of one tenancy between the same two people, and a
// mail and a payment list about it, asked about together: questions,
// summary and timeline answer without a false block and send no real value,
// with the client bound before reading and without a bound client.
TEST_F(CasePromise, LettersOfOneTenancyAskedAboutTogetherAreAnswered) {
  const std::vector<std::pair<std::string, std::string>> documents = {
      {"kuendigung.txt",
       "Katharina Brandt\nBergmannstraße 41\n10961 Berlin\n\nHerrn\nHolger Sievers\nKantstraße 112\n10627 Berlin\n\n"
       "Berlin, 14.10.2025\n\nKündigung des Mietverhältnisses über die Wohnung Bergmannstraße 41, 2. OG links\n\n"
       "Sehr geehrter Herr Sievers,\n\nhiermit kündige ich das mit Ihnen bestehende Mietverhältnis fristgerecht zum "
       "31.01.2026. Die Kaution von 2.400,00 EUR überweisen Sie bitte auf mein Konto bei der Berliner Sparkasse, "
       "IBAN DE02 1005 0000 0190 1234 56.\n\nMit freundlichen Grüßen\nKatharina Brandt"},
      {"maengel.txt",
       "Holger Sievers Hausverwaltung\nKantstr. 112, 10627 Berlin\nTel. 030 3127788\n\nFrau\nKatharina Brandt\n"
       "Bergmannstr. 41\n10961 Berlin\n\nIhre Mängelanzeige vom 02.09.2025\n\nSehr geehrte Frau Brandt,\n\nwir "
       "bestätigen den Eingang Ihrer Mängelanzeige zur Wohnung in der Bergmannstraße. Der Schimmel im Bad wird am "
       "18.09.2025 begutachtet. Bitte überweisen Sie künftige Zahlungen auf unser Konto bei der Berliner Volksbank, "
       "BIC BEVODEBBXXX.\n\nMit freundlichen Grüßen\nH. Sievers"},
      {"mail.txt",
       "Von: Katharina Brandt <k.brandt@example.de>\nAn: Holger Sievers <hv.sievers@example.de>\nBetreff: Übergabe\n\n"
       "Hallo Herr Sievers,\nich schlage für die Übergabe der Wohnung in Berlin-Kreuzberg den 30.01.2026 vor.\n"
       "Viele Grüße\nKatharina Brandt"},
      {"zahlungen.txt",
       "Kontoauszug Berliner Sparkasse\nKonto DE02 1005 0000 0190 1234 56, Inhaberin Katharina Brandt\n\n"
       "01.08.2025 Miete Bergmannstraße 41 an Holger Sievers 980,00 EUR\n01.09.2025 Miete Bergmannstraße 41 an Holger "
       "Sievers 980,00 EUR"},
  };
  const std::vector<std::string> reals = {"Katharina", "Brandt", "Holger", "Sievers", "Bergmannstraße", "Bergmannstr",
                                          "Kantstraße", "Kantstr", "10961", "10627", "Berlin", "3127788",
                                          "k.brandt@example.de", "hv.sievers@example.de", "DE02 1005 0000 0190 1234 56"};
  for (const bool bound : {false, true}) {
    SCOPED_TRACE(bound ? "client bound before reading" : "no client");
    const std::string case_id = bound ? "Miete gebunden" : "Miete";
    if (bound) {
      bound_case(case_id);
    } else {
      ASSERT_EQ(call("create_case", {{"case_id", case_id}})["ok"], true);
    }
    for (const auto& [name, text] : documents) {
      const Json r = call("test_ingest_text", {{"case_id", case_id}, {"file_name", name}, {"text", text}});
      ASSERT_EQ(r["ok"], true) << r.dump();
    }
    fake_->clear();
    fake_->respond([](const AiRequest& r) -> std::string {
      return r.last_user().find("DATUM:") != std::string::npos ? "KEINE EREIGNISSE." : "Kurz: alles in Ordnung.";
    });
    const std::vector<std::pair<std::string, Json>> asks = {
        {"search_case", {{"case_id", case_id}, {"question", "Wann endet das Mietverhältnis, und was ist mit dem Schimmel?"}}},
        {"search_case", {{"case_id", case_id}, {"question", "An welche Bank in Berlin geht die Miete?"}}},
        {"case_summary", {{"case_id", case_id}}},
        {"case_timeline", {{"case_id", case_id}}},
    };
    for (const auto& [method, args] : asks) {
      const Json r = call(method, args);
      EXPECT_EQ(r["ok"], true) << method << ": " << r.dump();
    }
    const auto requests = fake_->requests();
    ASSERT_FALSE(requests.empty());
    for (const auto& req : requests)
      for (const auto& real : reals) EXPECT_FALSE(has_word(wire_of(req), real)) << real;
  }
}

// A real value inside a longer word or an institution's name ("Berliner
// Volksbank") is no leak: neither the preview nor the send blocks. The same
// value standing alone, or with a genitive s, still blocks.
TEST_F(CasePromise, ARealValueInsideALongerWordNeitherLeaksNorBlocks) {
  struct Case {
    std::string extra;  // a free extra instruction, searched by the leak scan
    bool leak;
  };
  const std::vector<Case> cases = {
      {"Die Berliner Volksbank ist Gläubigerin.", false},
      {"Berücksichtige die Berlinale-Termine nicht.", false},
      {"Antworte als Kanzlei in Berlin.", true},
      {"Antworte als Kanzlei Berlins.", true},
  };
  bound_case("Bank");
  const std::string text =
      "Die Mandantin Katharina Brandt zahlt an BIC BEVODEBBXXX (Berliner Volksbank), Bergmannstraße 41, 10961 Berlin.";
  const Json r = preview_and_send(text, "Bank", {{"client_id", "brandt"}});
  ASSERT_EQ(r["ok"], true) << r.dump();
  EXPECT_FALSE(has_word(wire_of(fake_->requests().at(0)), "Berlin"));
  EXPECT_FALSE(has_word(wire_of(fake_->requests().at(0)), "Brandt"));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    const Json p = preview("Bitte fassen Sie den Stand zusammen.", "Bank",
                           {{"client_id", "brandt"}, {"system_prompt", c.extra}});
    if (c.leak) {
      ASSERT_EQ(p["leaks"].size(), 1u) << p["leaks"].dump();
      EXPECT_EQ(p["leaks"][0]["part"], "zusatz");
      EXPECT_EQ(p["leaks"][0]["hash"], leak_hash("Berlin"));
    } else {
      EXPECT_EQ(p["leaks"], Json::array());
      const Json s = preview_and_send("Bitte fassen Sie den Stand zusammen.", "Bank",
                                      {{"client_id", "brandt"}, {"system_prompt", c.extra}});
      EXPECT_EQ(s["ok"], true) << s.dump();
    }
  }
}

// A value learned in a late turn is found inside a word of an earlier turn
// that was sent in clear and holds no real value: the history stays sendable.
TEST_F(CasePromise, AValueLearnedLateDoesNotTurnEarlierHistoryIntoALeak) {
  ASSERT_EQ(call("create_case", {{"case_id", "Chat"}})["ok"], true);
  const std::vector<std::string> turns = {
      "Sehr geehrter Herr Thomas Müller, wir bestätigen den Termin.",
      "Die Müllerei in der Altstadt hat heute geschlossen.",
      "Bitte leiten Sie das an müller weiter.",
  };
  for (const auto& t : turns) {
    SCOPED_TRACE(t);
    const Json r = preview_and_send(t, "Chat");
    ASSERT_EQ(r["ok"], true) << r.dump();
  }
  const auto requests = fake_->requests();
  ASSERT_EQ(requests.size(), turns.size());
  for (const auto& req : requests) {
    EXPECT_FALSE(has_word(wire_of(req), "Müller"));
  }
  // The word sent in clear goes out in clear again as history.
  EXPECT_NE(wire_of(requests.back()).find("Müllerei"), std::string::npos);
}

// leak_dismiss tells the truth about what happens next: a value of the
// bound client is seeded again at the next turn that names the client, and
// a value the detection finds on its own (a street with its number) is
// mapped again by the next turn.
TEST_F(CasePromise, DismissingABoundClientsValueSaysItComesBack) {
  bound_case("Verwerfen");
  const Json p = preview("Herr Holger Sievers, Kantstraße 112, 10627 Potsdam.", "Verwerfen", {{"client_id", "brandt"}});
  struct Case {
    std::string real;
    bool will_repoison;
  };
  for (const Case& c : {Case{"Berlin", true}, Case{"Bergmannstraße 41", true}, Case{"Kantstraße 112", true}}) {
    SCOPED_TRACE(c.real);
    const Json r = call("leak_dismiss", {{"case_id", "Verwerfen"}, {"hash", leak_hash(c.real)}});
    ASSERT_EQ(r["ok"], true) << r.dump();
    EXPECT_EQ(r["data"]["removed"], true);
    EXPECT_EQ(r["data"]["will_repoison"], c.will_repoison);
  }
  // And it does come back: the next preview naming the client replaces it.
  const Json again = preview("Die Mandantin wohnt in Berlin.", "Verwerfen", {{"client_id", "brandt"}});
  EXPECT_FALSE(has_word(again["anonymized"], "Berlin"));
}

// A deadline the model counts from the shown today (which is shifted with the
// case's dates) comes back as the real date; other dates stay as written.
TEST_F(CasePromise, DeadlinesCountedFromTheShownTodayComeBackAsRealDates) {
  const std::string text = "Die Kündigung vom 03.03.2026 ist Frau Katharina Brandt zugegangen. Bitte Frist berechnen.";
  ASSERT_EQ(call("create_case", {{"case_id", "Frist"}})["ok"], true);
  const Json first = preview_and_send(text, "Frist");
  ASSERT_EQ(first["ok"], true) << first.dump();
  const Json session = call("test_case_session", {{"case_id", "Frist"}})["data"];
  ASSERT_NE(session["date_shift_days"], 0) << "the case's dates are shifted";

  struct Case {
    std::string name;
    std::function<std::string(Ymd shown)> answer;
    std::function<std::string(Ymd today)> expected;
  };
  const std::vector<Case> cases = {
      {"14 days from today",
       [](Ymd s) { return "14 Tage ab heute, also bis zum " + german(plus_days(s, 14)) + "."; },
       [](Ymd t) { return "14 Tage ab heute, also bis zum " + german(plus_days(t, 14)) + "."; }},
      {"one month, ISO",
       [](Ymd s) { return "Frist ab heute: " + iso(plus_days(s, 30)) + "."; },
       [](Ymd t) { return "Frist ab heute: " + iso(plus_days(t, 30)) + "."; }},
      {"the shown today itself",
       [](Ymd s) { return "Stand: " + german(s) + ", Frist zwei Wochen."; },
       [](Ymd t) { return "Stand: " + german(t) + ", Frist zwei Wochen."; }},
      {"a date in clear stays",
       [](Ymd) { return "Das Gesetz gilt seit dem 01.01.2002."; },
       [](Ymd) { return "Das Gesetz gilt seit dem 01.01.2002."; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_->clear();
    Ymd shown{};
    fake_->respond([&](const AiRequest& r) {
      shown = shown_today(r.system_prompt);
      return c.answer(shown);
    });
    const Json r = preview_and_send("Bitte die Frist ab heute nennen.", "Frist");
    ASSERT_EQ(r["ok"], true) << r.dump();
    ASSERT_TRUE(shown.ok());
    EXPECT_NE(shown, local_today());
    EXPECT_EQ(r["data"]["deanonymized_response"], c.expected(local_today()));
  }
}

// A person named again by title and role word, by "Frau" and the surname
// among two of that surname, or as a daughter of the family keeps the
// surrogate surname of the person named first, in one prompt; the smaller
// values of the same walk (a tenant number with prefix and groups, a mail
// header's date, a tax id) are replaced, and the answer comes back exact.
TEST_F(CasePromise, APersonNamedAgainKeepsItsSurrogate) {
  ASSERT_EQ(call("create_case", {{"case_id", "Personen"}})["ok"], true);
  const std::string text =
      "Date: Mon, 07 Apr 2025 09:15:00 +0200\n\nHerr Jens Petersen vertritt Herrn Martin Brandt und Frau Katharina "
      "Brandt, Mieternummer M-4711-03. Sehr geehrter Herr Kollege Petersen, Frau Brandt zahlt. Ihre Tochter Annika "
      "Brandt zieht aus. Steuer-ID 86123457999.";
  const Json p = preview(text, "Personen");
  const std::string anon = p["anonymized"];
  for (const std::string real : {"Petersen", "Brandt", "Jens", "Martin", "Katharina", "Annika", "M-4711-03",
                                 "07 Apr 2025", "86123457999"})
    EXPECT_EQ(anon.find(real), std::string::npos) << real << " in " << anon;
  auto surname_after = [&](const std::string& lead) {
    const auto at = anon.find(lead);
    if (at == std::string::npos) return std::string();
    const auto start = at + lead.size();
    const auto end = anon.find_first_of(" ,.", start);
    return anon.substr(start, end - start);
  };
  const std::u32string anon32 = core::to_u32(anon);  // the match points into it
  const auto m = core::Regex::compile(std::string_view(R"(Herr (\S+) (\S+) vertritt Herrn (\S+) (\S+) und Frau (\S+) (\S+),)"))
                     ->search(anon32);
  ASSERT_TRUE(m) << anon;
  const std::string petersen = core::to_utf8(m->group(2)), brandt = core::to_utf8(m->group(4));
  EXPECT_EQ(core::to_utf8(m->group(6)), brandt) << anon;
  EXPECT_EQ(surname_after("Herr Kollege "), petersen) << anon;
  EXPECT_EQ(surname_after("Frau "), core::to_utf8(m->group(5))) << anon;
  EXPECT_NE(anon.find("Frau " + brandt + " zahlt"), std::string::npos) << anon;
  EXPECT_NE(anon.find(" " + brandt + " zieht aus"), std::string::npos) << anon;

  const Json r = preview_and_send(text, "Personen");
  ASSERT_EQ(r["ok"], true) << r.dump();
  EXPECT_EQ(r["data"]["deanonymized_response"], "Entwurf: " + text);
}

}  // namespace
}  // namespace kestravane::testing
