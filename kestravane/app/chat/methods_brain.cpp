// Company knowledge methods: brain_add, brain_list, brain_search,
// brain_remove, brain_export, brain_import.
//
// The knowledge store and its pseudonymisation session live in the vault
// and are loaded and saved whole for every request; the methods that change
// them (add, remove, import) run one at a time under one process-wide lock,
// so no change is lost. The vault itself only ever holds pseudonymised
// texts; previews are restored for the user.
#include <algorithm>
#include <filesystem>
#include <mutex>

#include "kestravane/app/facade.h"
#include "kestravane/core/files.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/export/export_paths.h"
#include "kestravane/memory/brain_export.h"
#include "kestravane/memory/company_brain.h"
#include "kestravane/server/envelope.h"
#include "kestravane/turn/case/case_store.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

namespace fs = std::filesystem;

// Handlers for the knowledge base share one pattern: brain_bits loads store and session into a
// local copy, the handler works on that copy, and a changing handler writes it back before
// answering. Those that write take this mutex before loading and hold it past the save, while
// list, search and export read their own copy without it. Argument checks that fail return an
// error envelope before anything is stored. Entry texts become readable only through the session
// loaded with them, so the two travel together in BrainBits.
std::mutex& brain_lock() {
  static std::mutex mu;  // one load-change-save of the knowledge base at a time
  return mu;
}

// The store, its session (a new one when none is stored) and the vault.
struct BrainBits {
  std::shared_ptr<vault::Vault> vault;
  memory::BrainStore store;
  session::Session session;
};

// Takes no lock itself: the writing handlers already hold brain_lock here, and locking a
// std::mutex twice in one thread is undefined. With nothing stored, the store stays
// default-constructed. The argument of value_or is evaluated either way, so new_brain_session()
// runs even when a stored session is found.
BrainBits brain_bits(const KestraVaneAPI& api) {
  BrainBits b;
  b.vault = turn::require_vault(api);
  if (auto stored = b.vault->load_brain()) b.store = memory::store_from_json(*stored);
  b.session = b.vault->load_brain_session().value_or(memory::new_brain_session());
  return b;
}

// Writes both halves, for requests that may have added entries as well as mappings. preview()
// restores a text through the session, so an entry stored without its mappings could not be shown
// in clear. Call it with brain_lock held since before the load.
void save(BrainBits& b) {
  b.vault->save_brain(memory::to_json(b.store));
  b.vault->save_brain_session(b.session);
}

std::string preview(const memory::BrainEntry& e, const session::Session& brain) {
  return engine::deanonymize_text(e.anon_text, &brain);
}

// Anything but an array, such as the null default of tags, gives an empty list. Elements that are
// not strings are kept as their JSON text: ["a", 7] becomes "a" and "7".
std::vector<std::string> texts(const Json& list) {
  std::vector<std::string> out;
  if (!list.is_array()) return out;
  for (const auto& t : list) out.push_back(t.is_string() ? t.get<std::string>() : t.dump());
  return out;
}

Json brain_add(KestraVaneAPI& api, const Args& args) {
  const std::string content = core::strip(args.text("content"));
  turn::require_vault(api);
  if (content.empty()) return err("Inhalt darf nicht leer sein.");
  // Must come before brain_bits: if two adds both loaded 4 entries, each would save 5 and the
  // later save would drop the other's entry.
  std::lock_guard<std::mutex> guard(brain_lock());
  BrainBits b = brain_bits(api);
  const memory::BrainEntry e = memory::add_entry(b.store, b.session, *memory::get_brain_embedder(), content,
                                                 texts(args.json("tags")), args.text("source_case_id"));
  save(b);
  Json data = Json::object();
  data["id"] = e.id;
  data["tags"] = e.tags;
  data["created_at"] = e.created_at;
  data["source_case_id"] = e.source_case_id;
  return ok(data);
}

Json brain_list(KestraVaneAPI& api, const Args&) {
  const BrainBits b = brain_bits(api);
  std::vector<const memory::BrainEntry*> entries;
  for (const auto& e : b.store.entries) entries.push_back(&e);
  // Larger created_at first; equal values keep their store order. Sorting pointers avoids copying
  // entries, and they stay valid because b is const and outlives the loop.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto* x, const auto* y) { return x->created_at > y->created_at; });
  Json out = Json::array();
  for (const auto* e : entries) {
    Json row = Json::object();
    row["id"] = e->id;
    row["preview"] = preview(*e, b.session);
    row["tags"] = e->tags;
    row["created_at"] = e->created_at;
    row["source_case_id"] = e->source_case_id;
    out.push_back(std::move(row));
  }
  return ok(out);
}

// The query is stripped first, so one of blanks only is refused as empty. Matches keep the order
// search_entries gives them.
Json brain_search(KestraVaneAPI& api, const Args& args) {
  const std::string query = core::strip(args.text("query"));
  const BrainBits b = brain_bits(api);
  if (query.empty()) return err("Suchbegriff darf nicht leer sein.");
  Json out = Json::array();
  for (const auto& e :
       memory::search_entries(b.store, b.session, *memory::get_brain_embedder(), query, static_cast<long>(args.integer("k")))) {
    Json row = Json::object();
    row["id"] = e.id;
    row["preview"] = preview(e, b.session);
    row["tags"] = e.tags;
    row["created_at"] = e.created_at;
    out.push_back(std::move(row));
  }
  return ok(out);
}

Json brain_remove(KestraVaneAPI& api, const Args& args) {
  turn::require_vault(api);
  std::lock_guard<std::mutex> guard(brain_lock());
  BrainBits b = brain_bits(api);
  // An unknown id is no error: the answer is still ok, with removed false, and the vault is not
  // written.
  const bool removed = b.store.remove(args.text("entry_id"));
  if (removed) b.vault->save_brain(memory::to_json(b.store));  // the session keeps its mappings
  Json data = Json::object();
  data["removed"] = removed;
  return ok(data);
}

Json brain_export(KestraVaneAPI& api, const Args& args) {
  const std::string path = args.text("path");
  const BrainBits b = brain_bits(api);
  if (core::strip(path).empty()) return err("Kein Zielpfad angegeben.");
  if (b.store.empty()) return err("Das Firmenwissen ist leer — es gibt nichts zu exportieren.");
  const auto settings = api.settings();
  // Stays empty when no output folder is configured; safe_export_path then gets no folder to go
  // by.
  std::optional<fs::path> output;
  if (!settings->output_dir.empty()) output = fs::path(settings->output_dir);
  const fs::path target = exports::safe_export_path(path, output);
  const fs::path written = memory::export_brain(b.store, b.session, args.text("password"), target);
  Json data = Json::object();
  data["path"] = written.string();
  data["entries"] = b.store.size();
  return ok(data);
}

Json brain_import(KestraVaneAPI& api, const Args& args) {
  const std::string path = core::strip(args.text("path"));
  turn::require_vault(api);
  std::error_code ec;
  // With ec passed, is_regular_file returns false on a file system error instead of throwing, so
  // such a path gets the same answer as a missing file.
  if (path.empty() || !fs::is_regular_file(path, ec)) return err("Datei nicht gefunden: " + path);
  // Reading and unpacking happen before the lock is taken, so a large file does not hold up other
  // changes.
  const Json payload = memory::import_payload(core::read_file(path), args.text("password"));
  std::lock_guard<std::mutex> guard(brain_lock());
  BrainBits b = brain_bits(api);
  const memory::ImportCounts counts =
      memory::import_entries(payload, b.store, b.session, *memory::get_brain_embedder());
  if (counts.imported > 0) save(b);
  Json data = Json::object();
  data["imported"] = counts.imported;
  data["skipped"] = counts.skipped;
  // Size of the whole store after the import, not of the file's payload.
  data["total"] = b.store.size();
  return ok(data);
}

}  // namespace

void register_brain_methods(MethodRegistry& registry) {
  // A missing tags arrives as null, which texts() turns into an empty list.
  registry.add({"brain_add", {"content", {"tags", ParamType::List, nullptr}, {"source_case_id", ""}}, &brain_add});
  registry.add({"brain_list", {}, &brain_list});
  registry.add({"brain_search", {"query", {"k", 5}}, &brain_search});
  registry.add({"brain_remove", {"entry_id"}, &brain_remove});
  registry.add({"brain_export", {"path", "password"}, &brain_export});
  registry.add({"brain_import", {"path", "password"}, &brain_import});
}

}  // namespace kestravane::app
