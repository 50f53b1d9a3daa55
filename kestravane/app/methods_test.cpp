// Methods that exist only for the integration tests of the bridge (added
// when KESTRAVANE_TEST_METHODS=1): a request that blocks until released,
// and requests that fail in each way the envelope distinguishes, and
// shortcuts that fill stores faster than the user could.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "kestravane/app/facade.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/utf.h"
#include "kestravane/server/envelope.h"
#include "kestravane/turn/case/case_store.h"
#include "kestravane/turn/case/case_turn.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

std::mutex g_block_mu;
std::condition_variable g_block_cv;
std::uint64_t g_release_generation = 0;

// Blocks until test_release is called or `seconds` have passed.
Json test_block(KestraVaneAPI&, const Args& args) {
  const double seconds = args.number("seconds");
  std::unique_lock<std::mutex> lock(g_block_mu);
  const std::uint64_t start = g_release_generation;
  bool released = g_block_cv.wait_for(lock, std::chrono::duration<double>(seconds),
                                       [&] { return g_release_generation != start; });
  Json data = Json::object();
  data["released"] = released;
  return ok(data);
}

Json test_release(KestraVaneAPI&, const Args&) {
  {
    std::lock_guard<std::mutex> lock(g_block_mu);
    ++g_release_generation;
  }
  g_block_cv.notify_all();
  return ok();
}

// Stands in for a send in flight: takes the case's lock, loads the
// session, waits until test_release (or `seconds`), then stores what a
// send stores (a new mapping, a history pair, the turn's summary) and lets
// the lock go. test_case_hold_state tells whether it holds the lock.
std::atomic<int> g_holding{0};

Json test_case_hold(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  const double seconds = args.number("seconds");
  turn::CaseSession cs(api, case_id);
  bool released = false;
  {
    std::unique_lock<std::mutex> lock(g_block_mu);
    const std::uint64_t start = g_release_generation;
    ++g_holding;
    released = g_block_cv.wait_for(lock, std::chrono::duration<double>(seconds),
                                   [&] { return g_release_generation != start; });
    --g_holding;
  }
  session::Session& s = cs.session();
  const std::u32string real = core::to_u32(args.text("real"));
  const std::u32string fake = U"Vera Vorlauf";
  s.real_to_fake[real] = fake;
  s.fake_to_real[fake] = real;
  s.statistics["P"] += 1;
  cs.store();
  cs.vault().append_case_history_pair(case_id, "Schreiben an Vera Vorlauf", "Entwurf für Vera Vorlauf", "draft");
  turn::record_case_turn(cs.vault(), case_id, "Schreiben an " + args.text("real"), "Entwurf");
  Json data = Json::object();
  data["released"] = released;
  data["was_stored"] = cs.was_stored();
  return ok(data);
}

Json test_case_hold_state(KestraVaneAPI&, const Args&) {
  Json data = Json::object();
  data["holding"] = g_holding.load() > 0;
  return ok(data);
}

// Fails with the kind of error named by `kind`; `message` is the error's text.
Json test_raise(KestraVaneAPI&, const Args& args) {
  const std::string kind = args.text("kind");
  const std::string message = args.text("message");
  if (kind == "user") throw core::UserError(message);
  if (kind == "external") throw core::ServiceError(message);
  if (kind == "disk_full")
    throw std::filesystem::filesystem_error(message, std::error_code(ENOSPC, std::generic_category()));
  if (kind == "key") {
    std::map<std::string, int> empty;
    return ok(empty.at(message));  // std::out_of_range: a missing key
  }
  if (kind == "general") throw std::runtime_error(message);
  throw core::InternalError(message);
}

// Stores a provider's API key in the open vault (the key methods are not
// part of this build yet; the integration tests of the send need a key).
Json test_store_api_key(KestraVaneAPI& api, const Args& args) {
  auto vault = api.vault();
  if (!vault) throw core::UserError("Vault ist gesperrt. Bitte entsperren.");
  vault->store_api_key(args.text("key"), args.text("provider"));
  return ok();
}

// Marks the case's stored semantic index as built by another embedder, so
// that questions over the case's documents take the road without it.
Json test_index_embedder(KestraVaneAPI& api, const Args& args) {
  auto vault = api.vault();
  if (!vault) throw core::UserError("Vault ist gesperrt. Bitte entsperren.");
  auto index = vault->load_index(args.text("case_id"));
  if (!index) return ok(false);
  (*index)["embedder_name"] = args.text("name");
  vault->save_index(args.text("case_id"), *index);
  return ok(true);
}

// The stored session of a case as the vault keeps it (null when none).
Json test_case_session(KestraVaneAPI& api, const Args& args) {
  auto vault = api.vault();
  if (!vault) throw core::UserError("Vault ist gesperrt. Bitte entsperren.");
  auto session = vault->load_session(args.text("case_id"));
  return ok(session ? session::to_json(*session) : Json(nullptr));
}

// Fixes the date shift of a case whose dates are not shifted yet or again
// (days other than 0), so a test decides which shift the case draws.
Json test_case_date_shift(KestraVaneAPI& api, const Args& args) {
  const auto days = static_cast<std::int64_t>(args.number("days"));
  if (days == 0) throw core::UserError("Die Datumsverschiebung muss von 0 verschieden sein.");
  turn::CaseSession cs(api, args.text("case_id"));
  cs.session().date_shift_days = days;
  cs.store();
  return ok(Json{{"date_shift_days", days}});
}

// The case's learning entries (the learning methods are not part of this
// build yet).
Json test_case_learning(KestraVaneAPI& api, const Args& args) {
  auto vault = api.vault();
  if (!vault) throw core::UserError("Vault ist gesperrt. Bitte entsperren.");
  return ok(vault->load_case_learning(args.text("case_id")));
}

// Replaces the global learned patterns ("patterns") or the user categories
// ("categories") of the open vault.
Json test_store_learning(KestraVaneAPI& api, const Args& args) {
  auto vault = api.vault();
  if (!vault) throw core::UserError("Vault ist gesperrt. Bitte entsperren.");
  if (args.text("kind") == "categories") vault->save_learned_categories(args.json("entries"));
  else vault->save_learned_patterns(args.json("entries"));
  return ok();
}

// Appends many small corpus entries in one save (numbered ids "t_n" and
// "s_n"), so that the corpus limits can be reached over HTTP quickly.
Json test_anon_corpus_seed(KestraVaneAPI& api, const Args& args) {
  auto vault = api.vault();
  if (!vault) throw core::UserError("Vault ist gesperrt. Bitte entsperren.");
  Json corpus = vault->load_anon_corpus();
  for (std::int64_t i = 0; i < args.integer("texts"); ++i)
    corpus["texts"].push_back(Json{{"id", "t_" + std::to_string(i)},
                                   {"ts", "2026-01-01T00:00:00"},
                                   {"kind", "chat_turn"},
                                   {"case_ref", ""},
                                   {"anonymized_prompt", args.text("prompt")},
                                   {"anonymized_response", "Antwort " + std::to_string(i)},
                                   {"changes", Json::array()},
                                   {"redactions", Json::array()}});
  for (std::int64_t i = 0; i < args.integer("signals"); ++i)
    corpus["signals"].push_back(Json{{"id", "s_" + std::to_string(i)}, {"ts", "2026-01-01T00:00:00"}, {"case_ref", ""}});
  vault->save_anon_corpus(corpus);
  return ok();
}

}  // namespace

void register_test_methods(MethodRegistry& registry) {
  registry.add({"test_block", {{"seconds", ParamType::Num, 10}}, &test_block});
  registry.add({"test_release", {}, &test_release});
  registry.add({"test_raise", {"kind", {"message", ""}}, &test_raise});
  registry.add({"test_case_hold", {"case_id", {"real", "Gerda Geheim"}, {"seconds", ParamType::Num, 20}}, &test_case_hold});
  registry.add({"test_case_hold_state", {}, &test_case_hold_state});
  registry.add({"test_store_api_key", {"provider", "key"}, &test_store_api_key});
  registry.add({"test_index_embedder", {"case_id", "name"}, &test_index_embedder});
  registry.add({"test_case_session", {"case_id"}, &test_case_session});
  registry.add({"test_case_date_shift", {"case_id", {"days", ParamType::Num, 0}}, &test_case_date_shift});
  registry.add({"test_case_learning", {"case_id"}, &test_case_learning});
  registry.add({"test_store_learning", {"kind", {"entries", ParamType::Any}}, &test_store_learning});
  registry.add({"test_anon_corpus_seed", {{"texts", 0}, {"signals", 0}, {"prompt", "Frage"}}, &test_anon_corpus_seed});
}

}  // namespace kestravane::app
