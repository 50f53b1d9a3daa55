// Review flags and leaks of a case: resolve_dpo_flag, leak_lookup and
// leak_dismiss.
//
// A flag is resolved once ("confirmed_pii", "false_positive" or "learned");
// a false positive retires the value's mapping and teaches the case that
// its words are no names. A leak is named only by the first 8 hexadecimal
// digits of the SHA-256 of the real value; looking it up shows the value
// (on this device only) with the learned rules that produce it, and
// dismissing it retires the mapping (or the confirmed name part) and can
// remove those rules.
//
// resolve_dpo_flag and leak_dismiss hold the case's lock from loading the
// session to storing it; leak_lookup only reads.
#include <algorithm>
#include <set>

#include "kestravane/app/error_codes.h"
#include "kestravane/app/facade.h"
#include "kestravane/app/learning/learning_entries.h"
#include "kestravane/clients/client_seeding.h"
#include "kestravane/core/clock.h"
#include "kestravane/core/random.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/corpus/corpus_collector.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/learn/learned_names.h"
#include "kestravane/engine/learn/learning_lock.h"
#include "kestravane/engine/rules/learnable_tokens.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/server/envelope.h"
#include "kestravane/turn/case/case_context.h"
#include "kestravane/turn/case/case_store.h"
#include "kestravane/turn/case/learning_cleanup.h"
#include "kestravane/turn/case/retired_mappings.h"
#include "kestravane/turn/case/rule_match.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

using core::to_u32_lenient;
using core::to_utf8;

const std::set<std::string>& RESOLUTIONS() {
  static const std::set<std::string> r = {"confirmed_pii", "false_positive", "learned"};
  return r;
}

using core::text_field;

Json case_missing(const std::string& case_id) {
  return refuse(CODE_CASE_NOT_FOUND, "Mandant '" + case_id + "' nicht gefunden.");
}

// ---- learning from a resolution ---------------------------------------------------

// A false positive: every learnable word of the value that the case does not
// yet treat as no name becomes a SUPPRESS_NAME entry of the case.
void suppress_words_in_case(vault::Vault& vault, const std::string& case_id, const std::u32string& value) {
  // One step with respect to the other learning writes (the case's lock is
  // held already; the learning lock comes after it).
  engine::learn::LearningLock lock(engine::learn::learning_mutex());
  Json entries = vault.load_case_learning(case_id);
  if (!entries.is_array()) entries = Json::array();
  std::set<std::string> known;
  for (const auto& e : entries)
    if (text_field(e, "category") == "SUPPRESS_NAME") known.insert(core::lower(text_field(e, "value")));
  const double now = core::clock().time();
  bool added = false;
  for (const auto& token : engine::_learnable_tokens(value)) {
    const std::string word = to_utf8(token);
    if (!known.insert(core::lower(word)).second) continue;
    entries.push_back({{"id", "cl_" + core::random().token_hex(4)},
                       {"category", "SUPPRESS_NAME"},
                       {"match", "exact"},
                       {"value", word},
                       {"pattern", ""},
                       {"case_id", case_id},
                       {"created_at", now}});
    added = true;
  }
  if (added) vault.save_case_learning(case_id, entries);
}

void learn_from_resolution(const KestraVaneAPI& api, vault::Vault& vault, const std::string& case_id,
                           const Json& flag, const std::string& resolution) {
  const std::u32string value = core::strip(to_u32_lenient(text_field(flag, "value")));
  if (resolution == "false_positive" && !case_id.empty()) {
    suppress_words_in_case(vault, case_id, value);
  } else if (resolution == "confirmed_pii" && text_field(flag, "category_guess") == "P") {
    const auto tokens = engine::_learnable_tokens(value);
    if (!tokens.empty()) engine::learn::learn_name(tokens.front());
  }
}

// ---- resolve_dpo_flag ----------------------------------------------------------

Json resolve_dpo_flag(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  const std::string flag_id = args.text("flag_id");
  const std::string resolution = args.text("resolution");
  turn::CaseSession cs(api, case_id);
  if (!cs.was_stored()) return case_missing(case_id);
  if (!RESOLUTIONS().count(resolution))
    return err("resolution muss 'confirmed_pii', 'false_positive' oder 'learned' sein.");
  session::Session& session = cs.session();
  auto it = std::find_if(session.dpo_flags.begin(), session.dpo_flags.end(),
                         [&](const Json& f) { return text_field(f, "id") == flag_id; });
  if (it == session.dpo_flags.end()) return err("Flag '" + flag_id + "' nicht gefunden.");
  if (it->contains("resolved") && (*it)["resolved"].is_boolean() && (*it)["resolved"].get<bool>())
    return ok(Json{{"flag_id", flag_id}, {"resolution", it->contains("resolution") ? (*it)["resolution"] : Json()}});

  Json& flag = *it;
  flag["resolved"] = true;
  flag["resolution"] = resolution;
  const Json resolved = flag;
  if (resolution == "false_positive") turn::purge_false_positive_mapping(session, resolved);
  cs.store();

  // The flag is resolved and stored; what follows only adds to it. The case
  // lock is still held, so two resolutions never interleave their writes of
  // the case's learning entries.
  corpus::SignalRecord signal;
  signal.source = "dpo_flag";
  signal.event = resolution;
  signal.value = to_u32_lenient(text_field(resolved, "value"));
  signal.case_id = case_id;
  signal.flag = resolved;
  signal.is_pii = resolution == "confirmed_pii";
  corpus::collect_signal(&cs.vault(), api.settings()->anon_corpus_enabled, signal);
  if (resolution != "learned") learn_from_resolution(api, cs.vault(), case_id, resolved, resolution);
  return ok(Json{{"flag_id", flag_id}, {"resolution", resolution}});
}

// ---- leaks -------------------------------------------------------------------------

struct LeakValue {
  std::u32string real;
  std::optional<std::u32string> fake;  // none for a confirmed name part
  bool retired = false;
  bool name_part = false;
};

// The real value whose leak digest is the hash: the real values of the
// reverse map, then those of the retired mappings, then the confirmed name
// parts. The digest is compared as text, so an upper-case hash finds nothing.
std::optional<LeakValue> find_leak_value(const session::Session& session, const std::string& hash) {
  for (const auto& [fake, real] : session.fake_to_real)
    if (engine::leak_digest(real) == hash) return LeakValue{real, fake, false, false};
  for (const auto& [fake, real] : session.retired)
    if (engine::leak_digest(real) == hash) return LeakValue{real, fake, true, false};
  for (const auto& part : session.confirmed_name_parts) {
    const std::u32string trimmed = core::strip(part);
    if (engine::leak_digest(trimmed) == hash) return LeakValue{trimmed, std::nullopt, false, true};
  }
  return std::nullopt;
}

Json leak_lookup(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  const std::string hash = args.text("hash");
  auto vault = turn::require_vault(api);
  const auto session = turn::load_case_session(*vault, case_id);
  if (!session) return case_missing(case_id);
  const auto found = find_leak_value(*session, hash);
  if (!found)
    return err("Wert zu diesem Hash nicht (mehr) gefunden — vermutlich bereits verworfen oder aus einem anderen Fall.");
  return ok(Json{{"value", to_utf8(found->real)},
                 {"matching_rules", turn::matching_rules(*vault, found->real)},
                 {"already_dismissed", found->retired}});
}

std::vector<std::string> rule_ids(const Json& given) {
  if (given.is_null()) return {};
  if (!given.is_array()) throw ArgumentError(CODE_INVALID_ARGUMENT, "remove_rule_ids", "Liste");
  std::vector<std::string> out;
  for (const auto& id : given) out.push_back(id.is_string() ? id.get<std::string>() : id.dump());
  return out;
}

Json leak_dismiss(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  const std::string hash = args.text("hash");
  const std::vector<std::string> remove_ids = rule_ids(args.json("remove_rule_ids"));
  turn::CaseSession cs(api, case_id);
  if (!cs.was_stored()) return case_missing(case_id);
  session::Session& session = cs.session();
  const auto found = find_leak_value(session, hash);
  if (!found) return err("Wert zu diesem Hash nicht (mehr) gefunden — vermutlich bereits verworfen.");
  if (found->retired)
    return ok(Json{{"removed", false},
                   {"already_dismissed", true},
                   {"removed_rule_ids", Json::array()},
                   {"will_repoison", false}});

  const Json matching = turn::matching_rules(cs.vault(), found->real);
  if (found->name_part) {
    const std::u32string folded = lexicon::norm(found->real);
    session.confirmed_name_parts.erase_if([&](const std::u32string& p) { return lexicon::norm(p) == folded; });
  } else {
    turn::retire_mapping(session, found->real, "dismiss");
  }
  Json removed = Json::array();
  for (const auto& id : remove_ids)
    if (remove_learning_entry(cs.vault(), id)) removed.push_back(id);
  bool will_repoison = false;
  for (const auto& rule : matching) {
    const std::string id = text_field(rule, "id");
    if (std::find(removed.begin(), removed.end(), Json(id)) == removed.end()) will_repoison = true;
  }
  // A value the detection finds on its own is mapped again by the next turn:
  // the dismissal does not hold then, and the answer says so.
  if (!will_repoison && !found->name_part)
    will_repoison = turn::detection_finds_again(cs.vault(), session, found->real);
  // A value of the case's bound client is seeded again at the next preview
  // or send that names the client: the dismissal does not hold then.
  if (!will_repoison && !found->name_part && !session.bound_client_id.empty()) {
    if (auto client = turn::find_client(cs.vault(), session.bound_client_id)) {
      session::Session reseeded = session;
      clients::seed_client_into_session(reseeded, *client);
      will_repoison = reseeded.real_to_fake.count(core::strip(found->real)) > 0;
    }
  }
  cs.store();
  return ok(Json{{"removed", true},
                 {"already_dismissed", false},
                 {"removed_rule_ids", std::move(removed)},
                 {"will_repoison", will_repoison}});
}

}  // namespace

void register_flag_methods(MethodRegistry& registry) {
  registry.add({"resolve_dpo_flag", {"case_id", "flag_id", "resolution"}, &resolve_dpo_flag});
  registry.add({"leak_lookup", {"case_id", "hash"}, &leak_lookup});
  registry.add({"leak_dismiss", {"case_id", "hash", {"remove_rule_ids", ParamType::List, Json::array()}}, &leak_dismiss});
}

}  // namespace kestravane::app
