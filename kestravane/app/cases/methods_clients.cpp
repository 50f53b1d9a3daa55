// Client register, connector and path methods: clients_list, clients_get,
// clients_add, clients_update, clients_remove, clients_import_csv,
// bind_client, render_template_for_client, mcp_connectors_list,
// mcp_connectors_add, mcp_connectors_remove, mcp_connector_set_active,
// pick_paths, path_kinds.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>

#include "kestravane/app/cases/case_records.h"
#include "kestravane/app/error_codes.h"
#include "kestravane/engine/rules/checksums.h"
#include "kestravane/app/facade.h"
#include "kestravane/clients/client_fields.h"
#include "kestravane/clients/client_registry.h"
#include "kestravane/clients/client_seeding.h"
#include "kestravane/clients/csv_import.h"
#include "kestravane/core/unicode.h"
#include "kestravane/countries/country.h"
#include "kestravane/server/envelope.h"
#include "kestravane/templates/template_loader.h"
#include "kestravane/turn/case/case_context.h"
#include "kestravane/turn/case/case_store.h"
#include "kestravane/turn/case/mcp_connectors.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

namespace fs = std::filesystem;

// The id is quoted as the caller gave it, so clients_update with an empty id answers "Mandant ''
// nicht gefunden.".
std::string not_found(const std::string& client_id) { return "Mandant '" + client_id + "' nicht gefunden."; }

Json client_list(const std::vector<clients::Client>& list) {
  Json out = Json::array();
  for (const auto& c : list) out.push_back(clients::to_dict(c));
  return out;
}

// A client from the caller's dictionary. Without an id the register gives
// one from the display name; a record with neither id nor name is refused
// (it would be stored under a made-up name).
// The fields of a client dictionary; a caller's other key (a typo, a field
// the register does not keep such as a birth date) would be lost silently,
// so it is refused by name. A given IBAN must have valid check digits.
const std::vector<std::string> CLIENT_FIELDS = {"id",      "display_name", "company", "address", "customer_no", "tax_id",
                                                "vat_id",  "iban",         "role",    "contacts", "meta",
                                                "custom_fields"};

// Stops at the first bad key or value by throwing ArgumentError, which client_from_data lets pass
// before any record is built. A new field of the register must be added to CLIENT_FIELDS as well,
// or every call that sends it is refused here.
void check_client_data(const Json& data) {
  for (auto it = data.begin(); it != data.end(); ++it)
    if (std::find(CLIENT_FIELDS.begin(), CLIENT_FIELDS.end(), it.key()) == CLIENT_FIELDS.end())
      throw ArgumentError(CODE_UNKNOWN_ARGUMENT, "data." + it.key(), "ein Feld des Mandantendatensatzes", CLIENT_FIELDS);
  // A null IBAN counts as not given, so a caller can send the key without a number.
  if (data.contains("iban") && !data["iban"].is_null()) {
    if (!data["iban"].is_string()) throw ArgumentError(CODE_INVALID_ARGUMENT, "data.iban", "Text oder null");
    std::string compact;
    // The compact form serves the check alone; data keeps the caller's spelling. The cast to
    // unsigned char is needed because std::toupper is undefined for negative values, which the
    // bytes of UTF-8 letters can be.
    for (char c : data["iban"].get<std::string>())
      if (c != ' ') compact += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Text of nothing but spaces passes as no IBAN. The length is tested before the check digits:
    // "de12 3456" becomes "DE123456", 8 characters, and is refused without iban_mod97_ok being
    // called.
    if (!compact.empty() && (compact.size() < 15 || !engine::iban_mod97_ok(std::string_view(compact))))
      throw ArgumentError(CODE_INVALID_ARGUMENT, "data.iban", "eine IBAN mit gültiger Prüfziffer");
  }
}

// Serves both clients_add, without forced_id, and clients_update, which forces the id of the
// record to be replaced. The object test has to come first, since check_client_data walks the
// keys.
clients::Client client_from_data(const Json& data, const std::string& forced_id = "") {
  if (!data.is_object()) throw core::UserError("Mandantendaten fehlen.");
  check_client_data(data);
  Json dict = data;
  // The forced id overwrites whatever id the data carry, so an update cannot move a record to
  // another id. The name test below is skipped on this path.
  if (!forced_id.empty()) {
    dict["id"] = forced_id;
    return clients::from_dict(dict);
  }
  // An id that is not text, or is empty, counts as absent and leads to the name test, not to an
  // error of its own.
  const bool has_id = dict.contains("id") && dict["id"].is_string() && !dict["id"].get<std::string>().empty();
  if (has_id) return clients::from_dict(dict);
  const bool has_name = dict.contains("display_name") && dict["display_name"].is_string() &&
                        !core::strip(dict["display_name"].get<std::string>()).empty();
  if (!has_name) throw core::UserError("Ein Mandant braucht einen Namen.");
  // from_dict sees a filled id, and the placeholder is cleared from the built client right after.
  // Without the clearing, add would receive "__pending__" as if the caller had chosen it.
  dict["id"] = "__pending__";
  clients::Client c = clients::from_dict(dict);
  c.id.clear();
  return c;
}

// ---- client register ---------------------------------------------------------------

Json clients_list(KestraVaneAPI& api, const Args&) {
  return ok(client_list(clients::ClientRegistry(turn::require_vault(api)).list()));
}

Json clients_get(KestraVaneAPI& api, const Args& args) {
  const std::string client_id = args.text("client_id");
  // The result is tested before it is dereferenced; an unknown id is answered with a refusal that
  // carries a code, not with an empty record.
  auto c = clients::ClientRegistry(turn::require_vault(api)).get(client_id);
  if (!c) return refuse(CODE_CLIENT_NOT_FOUND, not_found(client_id));
  return ok(clients::to_dict(*c));
}

Json clients_add(KestraVaneAPI& api, const Args& args) {
  auto v = turn::require_vault(api);
  clients::Client c = client_from_data(args.json("data"));
  // The answer is built from what add returns, not from c: c was moved away, and for a client
  // without an id the register's result is where the new one can be read.
  return ok(clients::to_dict(clients::ClientRegistry(v).add(std::move(c))));
}

Json clients_update(KestraVaneAPI& api, const Args& args) {
  const std::string client_id = args.text("client_id");
  auto v = turn::require_vault(api);
  clients::Client c = client_from_data(args.json("data"), client_id.empty() ? "__missing__" : client_id);
  // The empty test short-circuits, so replace is not called with "__missing__". The client handed
  // over is built from data alone; this method merges in nothing from the stored record.
  if (client_id.empty() || !clients::ClientRegistry(v).replace(c)) return refuse(CODE_CLIENT_NOT_FOUND, not_found(client_id));
  return ok(clients::to_dict(c));
}

Json clients_remove(KestraVaneAPI& api, const Args& args) {
  Json data = Json::object();
  // An unknown id gets no refusal here, unlike in clients_get and clients_update; the caller reads
  // the outcome from "deleted".
  data["deleted"] = clients::ClientRegistry(turn::require_vault(api)).remove(args.text("client_id"));
  return ok(data);
}

// Every imported client gets a fresh id, so an import never overwrites a
// client of the register; the whole file is added in one change.
Json clients_import_csv(KestraVaneAPI& api, const Args& args) {
  auto v = turn::require_vault(api);
  const std::string path = args.text("path");
  std::map<std::string, std::string> mapping;
  const Json& m = args.json("mapping");
  // A mapping that is null or not an object leaves the map empty, and a column whose target is not
  // text is skipped without an error.
  if (m.is_object())
    for (const auto& [title, target] : m.items())
      if (target.is_string()) mapping[title] = target.get<std::string>();
  std::vector<clients::Client> parsed;
  // Only a FileError becomes this answer; any other exception from the parser leaves the method.
  // Either way the register has not been touched yet.
  try {
    parsed = clients::parse_csv(path, mapping);
  } catch (const core::FileError&) {
    return err("CSV-Datei kann nicht gelesen werden: " + path);
  }
  for (auto& c : parsed) c.id.clear();
  const auto added = clients::ClientRegistry(v).add_all(std::move(parsed));
  Json data = Json::object();
  // Counts the clients the register returned, not the rows parsed from the file.
  data["imported"] = added.size();
  return ok(data);
}

// Seeds a client's data into a session and answers the card and the field values. With an empty
// case_id the seeding still happens on the session and the answer is the same, but nothing is
// stored and no role is applied.
Json bind_client(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  const std::string client_id = args.text("client_id");
  auto v = turn::require_vault(api);
  auto client = turn::find_client(*v, client_id);
  if (!client) return refuse(CODE_CLIENT_NOT_FOUND, not_found(client_id));
  turn::CaseSession cs(api, case_id);
  session::Session& s = cs.session();
  // An empty text means no conflict. The test has to stand before the seeding, so that a refused
  // binding leaves the session unchanged.
  const std::string conflict = countries::session_country_conflict(s.country, countries::active());
  if (!conflict.empty()) return err(conflict);
  const auto card = clients::seed_client_into_session(s, *client);
  s.bound_client_id = client_id;
  if (!case_id.empty()) {
    cs.store();
    apply_client_role(cs.vault(), case_id, s, *client);
  }
  Json data = Json::object();
  data["card"] = clients::build_client_card(card, "de");
  data["fields"] = clients::client_field_values(*client);
  return ok(data);
}

// Values come in two layers: first the client's fields, then the caller's own, which win for a key
// both supply. The vault is asked for only when a client_id is given, so a template can be
// rendered without one.
Json render_template_for_client(KestraVaneAPI& api, const Args& args) {
  const std::string client_id = args.text("client_id");
  Json values = Json::object();
  if (!client_id.empty()) {
    auto v = turn::require_vault(api);
    // An unknown client is no error here; the template is then rendered with the caller's values
    // alone.
    if (auto client = turn::find_client(*v, client_id)) values = clients::client_field_values(*client);
  }
  const auto t = templates::load_template(args.text("template_group"), args.text("template_id"), api.settings()->country);
  if (!t) return err("Template nicht gefunden.");
  const Json& given = args.json("values");
  if (given.is_object())
    for (const auto& [key, value] : given.items()) values[key] = value;
  Json data = Json::object();
  data["prompt"] = templates::render_template(*t, values);
  return ok(data);
}

// ---- connectors --------------------------------------------------------------------

std::mutex& connectors_lock() {
  // Held by add and remove from loading the list to saving it. Without it, two adds that both load
  // a list of 2 would each save 3 records, and the later save would drop the other's connector. A
  // function-local static is initialised once, even when threads race for the first call.
  static std::mutex mu;  // one change of the stored connector list at a time
  return mu;
}

Json stored_connectors(vault::Vault& v) {
  Json list = v.load_mcp_connectors();
  // Anything stored that is not an array is read as an empty list, so callers can iterate and
  // push_back without a test of their own.
  return list.is_array() ? list : Json::array();
}

// Joins the vault's connector list with the active ids of one case. Without a case_id, or without
// a stored session for it, every row is inactive. An active id with no stored record yields no
// row, since the rows come from the list.
Json mcp_connectors_list(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  auto v = turn::require_vault(api);
  std::vector<std::string> active;
  if (!case_id.empty())
    if (auto s = v->load_session(case_id)) active = s->active_mcp_connectors;
  Json out = Json::array();
  for (const auto& record : stored_connectors(*v)) {
    if (!record.is_object()) continue;
    const std::string id = record.value("id", "");
    Json row = Json::object();
    row["id"] = id;
    row["name"] = record.value("name", "");
    row["url"] = record.value("url", "");
    // A record without the key answers null, so the caller can tell "not recorded" from a value.
    row["created_at"] = record.contains("created_at") ? record["created_at"] : Json(nullptr);
    // The answer says whether a token is stored but does not contain it; keep the token itself out
    // of the row.
    row["has_token"] = !record.value("token", "").empty();
    row["active"] = std::find(active.begin(), active.end(), id) != active.end();
    out.push_back(std::move(row));
  }
  return ok(out);
}

Json mcp_connectors_add(KestraVaneAPI& api, const Args& args) {
  auto v = turn::require_vault(api);
  // The record is built before the lock is taken: if build_connector throws, the list has not been
  // loaded or changed, and the lock covers just the load, the append and the save.
  Json record = turn::build_connector(args.text("name"), args.text("url"), args.text("token"));
  {
    std::lock_guard<std::mutex> guard(connectors_lock());
    Json list = stored_connectors(*v);
    list.push_back(record);
    v->save_mcp_connectors(list);
  }
  Json data = Json::object();
  data["id"] = record["id"];
  return ok(data);
}

Json mcp_connectors_remove(KestraVaneAPI& api, const Args& args) {
  const std::string connector_id = args.text("connector_id");
  auto v = turn::require_vault(api);
  bool removed = false;
  {
    std::lock_guard<std::mutex> guard(connectors_lock());
    // Copies everything but the matches into a new array. An entry that is not an object cannot
    // match and is kept, and all records with the id go, should there be several.
    Json kept = Json::array();
    for (const auto& record : stored_connectors(*v)) {
      if (record.is_object() && record.value("id", "") == connector_id) {
        removed = true;
      } else {
        kept.push_back(record);
      }
    }
    // Without a match nothing is written, and the answer is "removed": false.
    if (removed) v->save_mcp_connectors(kept);
  }
  Json data = Json::object();
  data["removed"] = removed;
  return ok(data);
}

Json mcp_connector_set_active(KestraVaneAPI& api, const Args& args) {
  const std::string connector_id = args.text("connector_id");
  const bool active = args.flag("active");
  turn::CaseSession cs(api, args.text("case_id"));
  // A reference into the session: the edits below change the session itself, which is what store()
  // then writes. A copy would be lost.
  std::vector<std::string>& ids = cs.session().active_mcp_connectors;
  // Removing first and adding afterwards keeps each id at most once, so repeated calls do no harm.
  // With {"a", "b"}, activating "a" gives {"b"}, then {"b", "a"}, and sorted {"a", "b"} again.
  ids.erase(std::remove(ids.begin(), ids.end(), connector_id), ids.end());
  if (active) ids.push_back(connector_id);
  std::sort(ids.begin(), ids.end());
  cs.store();
  Json data = Json::object();
  data["active"] = ids;
  return ok(data);
}

// ---- paths -------------------------------------------------------------------------

// The backend service has no window of its own; the user interface calls
// this only when the shell's native dialog failed. A window front end hands
// its window to the facade, and then the toolkit's dialog opens.
Json pick_paths(KestraVaneAPI& api, const Args& args) {
  const auto window = api.window();
  if (!window) return err("Kein UI-Fenster verbunden (GUI nicht gestartet?).");
  Json data = Json::object();
  data["paths"] = window->pick(args.flag("folder"));
  return ok(data);
}

// What each given path is, keyed by the text as given. No path rule
// applies: nothing is read or written.
Json path_kinds(KestraVaneAPI&, const Args& args) {
  Json out = Json::object();
  const Json& paths = args.json("paths");
  if (!paths.is_array()) return ok(out);
  for (const auto& p : paths) {
    // An entry that is not text is looked up under its JSON form, so the number 42 becomes the key
    // "42". Equal texts share one key in the answer.
    const std::string text = p.is_string() ? p.get<std::string>() : p.dump();
    std::string kind = "missing";
    // With the error_code overload a path that cannot be examined does not throw; it keeps
    // "missing", and the other paths are still answered. Devices, sockets and blank texts end as
    // "missing" too.
    std::error_code ec;
    if (!core::strip(text).empty()) {
      // status follows symbolic links, so a link to a folder answers "dir".
      const auto status = fs::status(text, ec);
      if (!ec && fs::is_directory(status)) kind = "dir";
      else if (!ec && fs::is_regular_file(status)) kind = "file";
    }
    out[text] = kind;
  }
  return ok(out);
}

}  // namespace

// The methods above are local to this file, and this table is how they are reached from outside
// it. The parameter names are the same strings the methods ask args for, so a rename has to be
// made in both places.
void register_client_methods(MethodRegistry& registry) {
  registry.add({"clients_list", {}, &clients_list});
  registry.add({"clients_get", {"client_id"}, &clients_get});
  registry.add({"clients_add", {{"data", ParamType::Obj}}, &clients_add});
  registry.add({"clients_update", {"client_id", {"data", ParamType::Obj}}, &clients_update});
  registry.add({"clients_remove", {"client_id"}, &clients_remove});
  registry.add({"clients_import_csv", {"path", {"mapping", ParamType::Obj, nullptr}}, &clients_import_csv});
  registry.add({"bind_client", {"case_id", "client_id"}, &bind_client});
  registry.add({"render_template_for_client",
                {"template_group", "template_id", {"values", ParamType::Obj, nullptr}, {"client_id", ""}},
                &render_template_for_client});
  registry.add({"mcp_connectors_list", {{"case_id", ""}}, &mcp_connectors_list});
  registry.add({"mcp_connectors_add", {"name", "url", {"token", ""}}, &mcp_connectors_add});
  registry.add({"mcp_connectors_remove", {"connector_id"}, &mcp_connectors_remove});
  registry.add({"mcp_connector_set_active", {"case_id", "connector_id", {"active", ParamType::Bool}}, &mcp_connector_set_active});
  registry.add({"pick_paths", {{"folder", false}}, &pick_paths});
  registry.add({"path_kinds", {{"paths", ParamType::Paths}}, &path_kinds});
}

}  // namespace kestravane::app
