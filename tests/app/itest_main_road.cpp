// The main road over HTTP against the real backend and fake AI providers on
// 127.0.0.1, one per provider wire format: protection preview, the send
// gate, the send with its exact system prompt, the restored answer, the
// leak blocks, the case history, letter finishing, the reply-language
// retry, and the case locks (serial for one case, parallel for two).
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <thread>

#include "kestravane/api/self_report_support.h"
#include "kestravane/config/settings.h"
#include "kestravane/engine/guard/self_report.h"
#include "kestravane/profiles/builtin_profiles.h"
#include "tests/app/backend_process.h"
#include "tests/app/fake_ai_server.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;

// Holds three values of different kinds, a name, an account number and a phone number, so one text
// exercises several recognisers. The restored answer must bring it back character for character.
const std::string LETTER =
    "Sehr geehrter Herr Thomas Müller, wir bestätigen den Eingang Ihrer Zahlung auf das Konto "
    "DE89370400440532013000. Bitte rufen Sie uns unter 030 1234567 an.";

// This and the following German blocks are compared byte for byte with what the provider receives.
// A change to the backend's wording has to be repeated here, including spellings such as
// "Uebernimm" with "ae" and "ue" in place of umlauts.
const std::string STYLE_DE =
    "Verwende in diesem Dokument keine Emojis (kein ⚠️🔴🟡✅❌ o. Ä.) — nutze stattdessen reinen Text zur "
    "Hervorhebung, z. B. 'Kritisch:', 'Wichtig:', oder Fett-/Überschriftenformatierung.";
const std::string FORMAT_DE =
    "Richte die Form des Dokuments nach der tatsächlichen Aufgabe. Ein Schreiben an eine konkrete "
    "Empfängerin/einen Empfänger (Mandant, Behörde, Gegenseite) ist ein förmlicher Geschäftsbrief: Betreffzeile, "
    "Anrede, Fließtext in ganzen Absätzen, Grußformel und Unterschrift — kein Aufzählungs- oder Tabellen-Dump. "
    "Tabellen ausschließlich für echte tabellarische Daten verwenden (z. B. einen Zahlenvergleich), nie als Ersatz "
    "für Fließtext.";
const std::string DATA_MIN_DE =
    "Wenn du ein Schreiben oder Dokument entwirfst: Uebernimm aus Eingabetext und Anhaengen nur die Angaben, die "
    "dieses Schreiben braucht (z. B. Name und Anschrift des Empfaengers, Bezug, Forderung, Frist). Geburtsdatum, "
    "E-Mail-Adresse, Telefonnummer, Bankverbindung, Ausweis- oder Versicherungsnummern und Gesundheitsangaben "
    "uebernimmst du nur, wenn das Schreiben sie ausdruecklich erfordert. Erfinde keine Bankverbindung.";
// Begins with a space because the note is appended to running text. The chat test skips that first
// character when it compares.
const std::string CHAT_NOTE_DE =
    " WICHTIG fuer DIESE Nachricht: Sie ist eine Rueckfrage/Anmerkung im laufenden Gespraech, kein neuer "
    "Dokumentauftrag. Beantworte sie direkt und kurz in Fliesstext — schreibe KEIN neues Schreiben/Dokument, "
    "ausser die Nachricht fordert ausdruecklich ein neues oder ueberarbeitetes Dokument an.";

// Takes the text from the built-in profiles, so editing the profile does not break the test. If
// there were no lawyer profile, the empty result would make the comparison of prompts fail.
std::string lawyer_prompt_de() {
  for (const auto& p : profiles::builtin_profiles())
    if (p.name == "lawyer") return p.prompt_for("de");
  return "";
}

// Local time in the form 31.12.2025. That is ten characters and the terminating zero, so the
// buffer of 16 has room to spare.
std::string today_de() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%d.%m.%Y", &tm);
  return buf;
}

// profil, datum, datenminimierung: a German drafting turn of a lawyer
// without letterhead, client, knowledge, guide or extra instruction; then
// the self-report instruction for the provider models that give one.
std::string expected_draft_system_prompt(const std::string& provider) {
  // The parts are joined by blank lines, and their order belongs to the expectation: profile,
  // style, form, date, data minimisation. Moving a part in the backend fails the comparison even
  // if no word has changed.
  std::string prompt = lawyer_prompt_de() + "\n\n" + STYLE_DE + "\n\n" + FORMAT_DE + "\n\nHeute ist der " +
                       today_de() + ". Von dir gesetzte Fristen muessen nach diesem Datum liegen.\n\n" + DATA_MIN_DE;
  // Settings with their default values name the model the backend uses when none was chosen.
  // Whether the self-report instruction is expected depends on that pair of provider and model.
  const config::Settings defaults;
  if (api::self_report_status(provider, defaults.model_for(provider), defaults).active)
    prompt += "\n\n" + std::string(engine::self_report::PROMPT_ADDITION_DE);
  return prompt;
}

// One backend talks to four fake providers, and its cases and settings last for the whole suite.
// Tests therefore use their own case names, and a test that changes a setting puts it back,
// because the expected system prompt relies on the defaults.
class MainRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Mistral gets a fake that speaks the OpenAI format, but keeps its own key in the map, so its
    // requests are counted separately.
    for (const char* wire : {"claude", "openai", "gemini", "mistral"})
      fakes_[wire] = std::make_unique<FakeAiServer>(std::string(wire) == "mistral" ? "openai" : wire);
    std::string urls;
    // Gives "claude=...,gemini=...,mistral=...,openai=...": the map sorts by id, and the comma is
    // added only once something stands before it.
    for (const auto& [id, fake] : fakes_) urls += (urls.empty() ? "" : ",") + id + "=" + fake->base_url();
    dir_ = fs::temp_directory_path() / ("kv-itest-mainroad-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    backend_ = std::make_unique<BackendProcess>();
    backend_->start(dir_, {}, {"KESTRAVANE_TEST_PROVIDER_URLS=" + urls, "LANG=de_DE.UTF-8", "LC_ALL="});
    ASSERT_EQ(call("unlock_vault", {{"password", "richtig-und-lang"}})["ok"], true);
    // Each provider needs a stored key before the tests can send to it. The vault was unlocked
    // first so that the keys can be kept.
    for (const auto& [id, fake] : fakes_)
      ASSERT_EQ(call("test_store_api_key", {{"provider", id}, {"key", "sk-test-" + id}})["ok"], true);
  }
  static void TearDownTestSuite() {
    backend_.reset();
    fakes_.clear();
    fs::remove_all(dir_);
  }
  void SetUp() override {
    // The hold times have to be reset too. A delay left over from the tests on case locks would
    // slow down or block the replies in later tests.
    for (auto& [id, fake] : fakes_) {
      fake->clear();
      fake->hold_for_seconds(0);
      fake->hold_until_requests(0, 0);
      fake->respond([](const AiRequest& r) { return "Entwurf: " + r.last_user(); });
    }
  }

  static Json call(const std::string& method, const Json& args = Json::object()) {
    return backend_->call(method, dump_utf8(args));
  }
  // The three fixed fields are written last and win over the same keys in extra. Extra is for
  // additions such as provider, client_id or system_prompt.
  static Json preview(const std::string& text, const std::string& case_id, Json extra = Json::object()) {
    extra["text"] = text;
    extra["profile"] = "lawyer";
    extra["case_id"] = case_id;
    Json r = call("anonymize_preview", extra);
    EXPECT_EQ(r["ok"], true) << r.dump();
    return r["data"];
  }
  // Returns the reply untouched, since many tests expect a refusal and look at its error, gate or
  // code.
  static Json send(const std::string& text, const std::string& case_id, Json extra = Json::object()) {
    extra["text"] = text;
    extra["profile"] = "lawyer";
    extra["case_id"] = case_id;
    return call("send_to_ai", extra);
  }
  // at() throws on an unknown id, where [] would add an empty pointer to the map and the failure
  // would show up later.
  static FakeAiServer& fake(const std::string& id) { return *fakes_.at(id); }

  static inline std::map<std::string, std::unique_ptr<FakeAiServer>> fakes_;
  static inline fs::path dir_;
  static inline std::unique_ptr<BackendProcess> backend_;
};

TEST_F(MainRoad, PreviewThenSendCarriesOnlySurrogatesAndTheExactSystemPrompt) {
  for (const std::string provider : {"claude", "openai", "gemini", "mistral"}) {
    SCOPED_TRACE(provider);
    // A case for each provider, so that each send is the first in its case. Hence the single
    // message and the null history_window below.
    const std::string case_id = "Akte " + provider;
    const Json p = preview(LETTER, case_id, {{"provider", provider}});
    ASSERT_GE(p["changes"].size(), 2u);
    EXPECT_EQ(p["leaks"], Json::array());

    // The hash from the preview is the user's approval. The backend sends only if the text still
    // yields the same hash.
    const Json r = send(LETTER, case_id,
                        {{"provider", provider}, {"expected_hash", p["prompt_hash"]}, {"agent", "draft"}});
    ASSERT_EQ(r["ok"], true) << r.dump();
    const auto requests = fake(provider).requests();
    ASSERT_EQ(requests.size(), 1u);
    const AiRequest& got = requests[0];
    EXPECT_EQ(got.system_prompt, expected_draft_system_prompt(provider));
    ASSERT_EQ(got.messages.size(), 1u);
    // What reaches the provider is exactly the text shown in the preview, not a second
    // pseudonymisation that might differ.
    EXPECT_EQ(got.messages[0].second, p["anonymized"].get<std::string>());
    // The whole request body is searched, system prompt included. Real values may not appear
    // anywhere in it, and their surrogates must.
    const std::string wire = dump_utf8(got.body);
    for (const Json& c : p["changes"]) {
      EXPECT_EQ(wire.find(c["real"].get<std::string>()), std::string::npos) << c["real"];
      EXPECT_NE(wire.find(c["fake"].get<std::string>()), std::string::npos) << c["fake"];
    }
    const Json& d = r["data"];
    EXPECT_EQ(d["intent"], "draft");
    EXPECT_EQ(d["provider"], provider);
    EXPECT_EQ(d["anonymized_prompt"], p["anonymized"]);
    EXPECT_EQ(d["anonymized_response"], "Entwurf: " + p["anonymized"].get<std::string>());
    // The fake echoes the pseudonymised text, so a complete restoration must give the original
    // letter again behind "Entwurf: ".
    EXPECT_EQ(d["deanonymized_response"], "Entwurf: " + LETTER);
    EXPECT_EQ(d["usage"], (Json{{"input_tokens", 10}, {"output_tokens", 5}}));
    EXPECT_EQ(d["residual_fakes"], Json::array());
    EXPECT_TRUE(d["reply_language"].is_null());
    EXPECT_TRUE(d["history_window"].is_null());
    // The first drafting request has nothing to compare with; the same
    // request again matches the kept candidate.
    EXPECT_EQ(d["template_suggestion"], provider == "claude" ? (Json{{"similar", false}, {"similarity", 0.0}})
                                                             : (Json{{"similar", true}, {"similarity", 1.0}}));
  }
}

TEST_F(MainRoad, AChangedCharacterAfterThePreviewIsStale) {
  const Json p = preview(LETTER, "Akte stale");
  const Json r = send(LETTER + "!", "Akte stale", {{"expected_hash", p["prompt_hash"]}});
  // Compares the entire reply, which also proves that a refusal brings no "data" along.
  EXPECT_EQ(r, (Json{{"ok", false},
                     {"error",
                      "Der Text hat sich seit der bestätigten Vorschau geändert — Senden blockiert. Die Vorschau wird "
                      "neu erstellt; bitte erneut prüfen und bestätigen."},
                     {"gate", "preview_stale"},
                     {"code", "preview_stale"}}));
  EXPECT_EQ(fake("claude").count(), 0u);
}

TEST_F(MainRoad, WithoutAHashThePreviewIsRequired) {
  const std::string required =
      "Es wurde nichts zum Senden freigegeben: bitte zuerst die Schutz-Vorschau prüfen und bestätigen.";
  Json r = send(LETTER, "");
  EXPECT_EQ(r["error"], required);
  EXPECT_EQ(r["gate"], "preview_required");
  EXPECT_EQ(fake("claude").count(), 0u);

  // With the preview no longer required, the same send without a hash goes through.
  ASSERT_EQ(call("settings_save", {{"data", {{"require_preview_before_send", false}}}})["ok"], true);
  r = send(LETTER, "");
  EXPECT_EQ(r["ok"], true) << r.dump();
  // Cyrillic text is refused even with the setting off, because names in that script are not
  // detected automatically. The user has to look at it, and the message says so on top of the
  // usual one.
  r = send("Здравствуйте, Иван Петров, пожалуйста позвоните мне.", "");
  EXPECT_EQ(r["error"], required +
                            " Die Schrift dieses Falls wird nicht automatisch geprüft — markieren Sie jede "
                            "personenbezogene Angabe, bevor Sie bestätigen.");
  EXPECT_EQ(r["gate"], "preview_required");
  ASSERT_EQ(call("settings_save", {{"data", {{"require_preview_before_send", true}}}})["ok"], true);
  // Of the three sends in this test, only the German letter sent with the setting off reached the
  // provider.
  EXPECT_EQ(fake("claude").count(), 1u);
}

TEST_F(MainRoad, ARealValueInAPromptPartIsBlockedBeforeAnyRequest) {
  // The letter itself is pseudonymised, but the extra instruction repeats the real name. That is
  // the leak this test provokes.
  const std::string extra = "Achte besonders auf Herrn Thomas Müller.";
  const Json p = preview(LETTER, "Akte leak", {{"system_prompt", extra}});
  // The preview already reports the leak and still returns a hash. The send below uses that valid
  // hash, so the refusal comes from the leak and not from a missing approval.
  ASSERT_FALSE(p["leaks"].empty());
  EXPECT_EQ(p["leak"]["part"], "zusatz");
  EXPECT_EQ(p["leak"]["part_label"], "Zusatz-Anweisung");
  const Json r = send(LETTER, "Akte leak", {{"system_prompt", extra}, {"expected_hash", p["prompt_hash"]}});
  EXPECT_EQ(r["ok"], false);
  const std::string error = r["error"];
  EXPECT_EQ(error.rfind("Ausgehende Daten enthalten " + std::to_string(p["leaks"].size()) +
                            " echte(n) Wert(e): Baustein 'Zusatz-Anweisung' (Hash " +
                            p["leak"]["hash"].get<std::string>() + ")",
                        0),
            0u)
      << error;
  EXPECT_NE(error.find(" — Senden blockiert (fail-closed). Bitte diese Bausteine auf nicht pseudonymisierte echte "
                       "Werte prüfen."),
            std::string::npos);
  // The reply has no gate, unlike a stale or missing preview: confirming again would not help
  // while the instruction contains the name.
  EXPECT_FALSE(r.contains("gate"));
  // The hashes also as data, as every other leak refusal carries them.
  EXPECT_EQ(r["code"], "leak_blocked");
  Json hashes = Json::array();
  for (const auto& leak : p["leaks"]) hashes.push_back(leak["hash"]);
  EXPECT_EQ(r["params"], Json({{"digests", hashes}})) << r.dump();
  EXPECT_EQ(fake("claude").count(), 0u);
  // Audited as blocked, never as protected.
  const std::string audit = BackendProcess::read_all(dir_ / "audit.log.jsonl");
  // Cuts out the last line. The search starts before the closing line break: in "a\nb\n" it begins
  // at index 2, finds the break at 1 and returns "b\n". With a single line rfind gives npos, and
  // npos + 1 is 0, so the whole text is taken.
  const std::string last = audit.substr(audit.rfind('\n', audit.size() - 2) + 1);
  EXPECT_NE(last.find(R"("status": "blocked")"), std::string::npos) << last;
}

// None of these calls carries a hash, yet the sends are not answered with "preview_required".
// These checks come before the preview gate, so the user learns the actual reason first.
TEST_F(MainRoad, RefusalsBeforeAnythingIsBuilt) {
  EXPECT_EQ(send("   ", "")["error"], "Die Nachricht ist leer — bitte zuerst einen Text eingeben.");
  EXPECT_EQ(send("   ", "", {{"lang", "en"}})["error"], "The message is empty — please enter some text first.");
  Json r = send(LETTER, "", {{"guide_id", "kuendigung"}, {"agent", "chat"}});
  EXPECT_EQ(r["gate"], "guide_unavailable");
  EXPECT_EQ(send(LETTER, "", {{"provider", "ollama"}})["gate"], "local_model_unavailable");
  EXPECT_EQ(call("anonymize_preview", {{"text", "x"}, {"profile", "nope"}})["error"], "Unbekanntes Profil: nope");
}

TEST_F(MainRoad, ACaseKeepsItsModeAndItsHistory) {
  const std::string case_id = "Akte Verlauf";
  Json p = preview(LETTER, case_id);
  ASSERT_EQ(send(LETTER, case_id, {{"expected_hash", p["prompt_hash"]}, {"agent", "draft"}})["ok"], true);
  // The first preview created the case in mode "fake". Existing surrogates would not fit another
  // mode, so the switch is refused and a new case is asked for.
  EXPECT_EQ(call("anonymize_preview", {{"text", LETTER}, {"profile", "lawyer"}, {"case_id", case_id}, {"mode", "token"}})
                ["error"],
            "Mandant '" + case_id + "' wurde im Modus 'fake' erstellt. Neuen Mandanten anlegen um den Modus zu wechseln.");

  const std::string follow_up = "Bitte schreiben Sie Herrn Thomas Müller noch einmal wegen der Zahlung.";
  // The follow-up needs a preview of its own, because a hash stands for one text only.
  p = preview(follow_up, case_id);
  const Json r = send(follow_up, case_id, {{"expected_hash", p["prompt_hash"]}, {"agent", "draft"}});
  ASSERT_EQ(r["ok"], true) << r.dump();
  const auto requests = fake("claude").requests();
  ASSERT_EQ(requests.size(), 2u);
  ASSERT_EQ(requests[1].messages.size(), 3u);  // the first turn, then the new message
  EXPECT_EQ(requests[1].messages[0].first, "user");
  EXPECT_EQ(requests[1].messages[1].first, "assistant");
  // The body now includes the earlier turn as well, so this also proves that the history is sent
  // with surrogates and not in its restored form.
  const std::string wire = dump_utf8(requests[1].body);
  EXPECT_EQ(wire.find("Müller"), std::string::npos);
  EXPECT_EQ(wire.find("DE89370400440532013000"), std::string::npos);
  EXPECT_EQ(r["data"]["history_window"]["verbatim_pairs"], 1);
}

TEST_F(MainRoad, LetterIsFinishedWithTheLetterhead) {
  ASSERT_EQ(call("settings_save", {{"data", {{"company_name", "Kanzlei Sonnberg"}, {"company_phone", "030 998877"}}}})
                ["ok"],
            true);
  // The model answers with placeholders in brackets. The backend has to finish the letter: "[Ihr
  // Name]" becomes the company name and "[Telefonnummer]" disappears from the sentence.
  fake("claude").respond([](const AiRequest&) {
    return std::string("Sehr geehrte Damen und Herren,\n\nbitte melden Sie sich unter [Telefonnummer].\n\n"
                       "Mit freundlichen Grüßen\n[Ihr Name]");
  });
  const Json p = preview("Schreibe eine kurze Mahnung.", "Akte Brief");
  const Json r = send("Schreibe eine kurze Mahnung.", "Akte Brief",
                      {{"expected_hash", p["prompt_hash"]}, {"agent", "draft"}});
  ASSERT_EQ(r["ok"], true) << r.dump();
  EXPECT_EQ(r["data"]["deanonymized_response"],
            "Sehr geehrte Damen und Herren,\n\nbitte melden Sie sich unter .\n\nMit freundlichen Grüßen\nKanzlei "
            "Sonnberg");
  // The letterhead rule is part of the prompt while a letterhead is set.
  EXPECT_NE(fake("claude").requests()[0].system_prompt.find("[Kanzleiname]"), std::string::npos);
  // Without this the letterhead rule would stay in the system prompt, and a test that compares the
  // whole prompt would fail if it ran later.
  ASSERT_EQ(call("settings_save", {{"data", {{"company_name", ""}, {"company_phone", ""}}}})["ok"], true);
}

TEST_F(MainRoad, AChatTurnEndsWithTheChatNote) {
  const std::string question = "Was meinen Sie dazu?";
  const Json p = preview(question, "");
  const Json r = send(question, "", {{"expected_hash", p["prompt_hash"]}, {"agent", "chat"}});
  ASSERT_EQ(r["ok"], true) << r.dump();
  const std::string system = fake("claude").requests()[0].system_prompt;
  // Compares only the end of the prompt. The constant's leading space is skipped on both sides, so
  // what separates the note from the text before it is left open.
  EXPECT_EQ(system.substr(system.size() - (CHAT_NOTE_DE.size() - 1)), CHAT_NOTE_DE.substr(1));
  EXPECT_EQ(r["data"]["intent"], "chat");
}

TEST_F(MainRoad, AWrongReplyLanguageIsRewrittenOnce) {
  // One fake plays two roles and tells them apart by the start of the system prompt. The normal
  // request gets a German answer to an English question, and only the editor's rewrite request
  // gets an English one.
  fake("claude").respond([](const AiRequest& r) {
    if (r.system_prompt.rfind("You are an editor.", 0) == 0)
      return std::string("Dear client, we have received your payment and will get back to you shortly.");
    return std::string("Sehr geehrte Mandantin, wir haben Ihre Zahlung erhalten und melden uns bald bei Ihnen.");
  });
  const std::string question = "Please write a short letter to the client confirming that we received the payment.";
  const Json p = preview(question, "");
  const Json r = send(question, "", {{"expected_hash", p["prompt_hash"]}, {"agent", "draft"}});
  ASSERT_EQ(r["ok"], true) << r.dump();
  EXPECT_EQ(fake("claude").count(), 2u);
  EXPECT_EQ(r["data"]["reply_language"],
            (Json{{"kind", "language"},
                  {"expected", "en"},
                  {"first_verdict", "mismatch"},
                  {"retried", true},
                  {"retry_verdict", "match"},
                  {"used_retry", true},
                  {"final_ok", true}}));
  // The usage is added up over both requests: twice 10 input and twice 5 output tokens.
  EXPECT_EQ(r["data"]["usage"], (Json{{"input_tokens", 20}, {"output_tokens", 10}}));
  EXPECT_EQ(r["data"]["deanonymized_response"],
            "Dear client, we have received your payment and will get back to you shortly.");
}

TEST_F(MainRoad, SendsOfOneCaseRunOneAfterTheOther) {
  FakeAiServer& f = fake("claude");
  // The delay gives a second send time to arrive while the first is still unanswered. Without it
  // the two might run in sequence by chance, and the test would prove nothing.
  f.hold_for_seconds(0.5);
  const Json p = preview(LETTER, "Akte seriell");
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([&] {
      // Both threads use the hash of the same preview and both must succeed. The first send adds
      // to the case but does not make the approval stale.
      EXPECT_EQ(send(LETTER, "Akte seriell", {{"expected_hash", p["prompt_hash"]}, {"agent", "draft"}})["ok"], true);
    });
  for (auto& t : threads) t.join();
  const auto requests = f.requests();
  ASSERT_EQ(requests.size(), 2u);
  // The second request arrives only after the first was answered, so the case lock is held for the
  // whole exchange with the provider and not just while the request is built.
  EXPECT_LT(requests[0].replied, requests[1].arrived);
}

TEST_F(MainRoad, SendsOfTwoCasesOverlap) {
  FakeAiServer& f = fake("claude");
  // Each reply waits until both requests are in (or 20 s pass): with
  // parallel cases both arrive before the first answer goes out.
  f.hold_until_requests(2, 20.0);
  // Both previews are made before the threads start, so that only the sends compete.
  const Json p1 = preview(LETTER, "Akte parallel 1");
  const Json p2 = preview(LETTER, "Akte parallel 2");
  std::thread a([&] {
    EXPECT_EQ(send(LETTER, "Akte parallel 1", {{"expected_hash", p1["prompt_hash"]}, {"agent", "draft"}})["ok"], true);
  });
  std::thread b([&] {
    EXPECT_EQ(send(LETTER, "Akte parallel 2", {{"expected_hash", p2["prompt_hash"]}, {"agent", "draft"}})["ok"], true);
  });
  a.join();
  b.join();
  const auto requests = f.requests();
  ASSERT_EQ(requests.size(), 2u);
  // Were the sends serial, the first would wait out its 20 seconds and be answered before the
  // second arrived, and this comparison would fail.
  EXPECT_LT(requests[1].arrived, requests[0].replied);
}

TEST_F(MainRoad, ADraftTurnIsKeptInTheCase) {
  const std::string case_id = "Akte Buchhaltung";
  const std::string draft = "Bitte entwerfen Sie ein Schreiben an Herrn Thomas Müller wegen der offenen Rechnung.";
  const Json p = preview(draft, case_id);
  const Json r = send(draft, case_id, {{"expected_hash", p["prompt_hash"]}, {"agent", "draft"}});
  ASSERT_EQ(r["ok"], true) << r.dump();
  // The history holds the pseudonymised turn only.
  const Json history = call("case_history", {{"case_id", case_id}})["data"]["messages"];
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0]["content_anon"], p["anonymized"]);
  // A stored turn has two forms: the text as it was sent, and a display form with the real names.
  EXPECT_EQ(history[0]["content_display"], draft);
  EXPECT_EQ(history[1]["intent"], "draft");
  EXPECT_EQ(dump_utf8(history).find("Müller\", \"ts"), std::string::npos);
  // The case list's summary line: first message and the finished answer.
  bool found = false;
  const Json list = call("case_summaries_list");
  ASSERT_EQ(list["ok"], true) << list.dump();
  for (const Json& c : list["data"]) {
    // The list also holds cases of other tests in this suite. The found flag makes sure that the
    // loop met this one and did not pass without checking anything.
    if (c["case_id"] != case_id) continue;
    found = true;
    // The question and its answer count as one here, although the history above holds two
    // messages.
    EXPECT_EQ(c["message_count"], 1);
    EXPECT_EQ(c["summary"].get<std::string>().rfind("Bitte entwerfen Sie ein Schreiben an Herrn Thomas Müller", 0), 0u);
  }
  EXPECT_TRUE(found);
  // The drafted request became a template candidate.
  const Json t = call("template_generator_create", {{"profile", "lawyer"}, {"label", "Rechnungserinnerung Test"}});
  EXPECT_EQ(t["ok"], true) << t.dump();
}

TEST_F(MainRoad, TheBoundClientsCardGoesOutWithSurrogates) {
  const Json added = call("clients_add", {{"data",
                                           {{"display_name", "Gerda Sonnenschein"},
                                            {"company", "Sonnenschein Dachbau GmbH"},
                                            {"address", {{"street", "Birkenweg 9"}, {"plz", "80331"}, {"city", "München"}}},
                                            {"iban", "DE02120300000000202051"}}}});
  ASSERT_EQ(added["ok"], true) << added.dump();
  const std::string client_id = added["data"]["id"];
  // The text names nobody. Any personal data in the request can therefore come only from the
  // client's card.
  const std::string text = "Bitte entwerfen Sie eine Zahlungserinnerung an unseren Mandanten.";
  const Json p = preview(text, "Akte Mandant", {{"client_id", client_id}});
  EXPECT_EQ(p["leaks"], Json::array());
  const Json r = send(text, "Akte Mandant", {{"client_id", client_id}, {"expected_hash", p["prompt_hash"]}, {"agent", "draft"}});
  ASSERT_EQ(r["ok"], true) << r.dump();
  const std::string system = fake("claude").requests()[0].system_prompt;
  EXPECT_NE(system.find("[Mandant/Kunde — verwende AUSSCHLIESSLICH diese Stammdaten im Dokument]"), std::string::npos);
  // "Sonnenschein" occurs both in the person's name and in the company's, so one search covers the
  // two. The whole body is searched, not only the system prompt that holds the card.
  for (const char* real : {"Sonnenschein", "Birkenweg", "80331", "DE02120300000000202051"})
    EXPECT_EQ(dump_utf8(fake("claude").requests()[0].body).find(real), std::string::npos) << real;
}

TEST_F(MainRoad, ACaseDeletedWhileItsSendIsInFlightLeavesNoTrace) {
  const std::string case_id = "Akte loeschen";
  const Json p = preview(LETTER, case_id);
  FakeAiServer& f = fake("claude");
  // Keeps the send waiting at the provider for a second, which leaves time for the deletion to be
  // requested while it is still running.
  f.hold_for_seconds(1.0);
  std::thread sender([&] {
    EXPECT_EQ(send(LETTER, case_id, {{"expected_hash", p["prompt_hash"]}, {"agent", "draft"}})["ok"], true);
  });
  // Once the request is at the provider, delete the case: the deletion
  // waits for the send's case lock and then removes everything it wrote.
  while (f.count() == 0) std::this_thread::yield();
  const Json deleted = call("delete_case", {{"case_id", case_id}});
  // Join before the ASSERT: a failed ASSERT leaves the function, and destroying a thread that has
  // not been joined ends the whole test program.
  sender.join();
  ASSERT_EQ(deleted["ok"], true) << deleted.dump();
  // The send finished after the deletion was requested, so a result written late would bring the
  // case back. The case must be unknown here, in the summaries and in the history.
  EXPECT_EQ(call("case_state", {{"case_id", case_id}})["error"], "Mandant '" + case_id + "' nicht gefunden.");
  Json summaries = call("case_summaries_list");
  for (const Json& c : summaries["data"]) EXPECT_NE(c["case_id"], case_id);
  // A later send of the deleted case's old preview starts a new case.
  EXPECT_EQ(call("case_history", {{"case_id", case_id}})["ok"], false);
}

TEST_F(MainRoad, PreviewWithTheVaultLockedStoresNothing) {
  ASSERT_EQ(call("lock_vault")["ok"], true);
  // Pseudonymising works without the vault, so the preview succeeds. The extra instruction
  // contains a real name on purpose, which would be reported as a leak if the vault were open.
  const Json r = call("anonymize_preview", {{"text", LETTER}, {"profile", "lawyer"}, {"case_id", "Akte gesperrt"},
                                           {"system_prompt", "Herr Thomas Müller"}});
  ASSERT_EQ(r["ok"], true) << r.dump();
  EXPECT_EQ(r["data"]["leaks"], Json::array());  // no parts are built without a vault
  EXPECT_EQ(call("send_to_ai", {{"text", LETTER}, {"profile", "lawyer"}})["error"], "Vault ist gesperrt. Bitte entsperren.");
  // Needed for the check below, which asks for the mode "token". Had the locked preview stored the
  // case in its mode, the change would be refused as in the history test.
  ASSERT_EQ(call("unlock_vault", {{"password", "richtig-und-lang"}})["ok"], true);
  // The locked preview stored no session: the case takes another mode now.
  EXPECT_EQ(call("anonymize_preview", {{"text", LETTER}, {"profile", "lawyer"}, {"case_id", "Akte gesperrt"},
                                      {"mode", "token"}})["ok"],
            true);
}

}  // namespace
}  // namespace kestravane::testing
