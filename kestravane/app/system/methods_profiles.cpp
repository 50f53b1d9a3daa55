// Profile methods: list_profiles.
#include "kestravane/app/facade.h"
#include "kestravane/app/facade_tables.h"
#include "kestravane/countries/country.h"
#include "kestravane/profiles/registry.h"
#include "kestravane/server/envelope.h"

namespace kestravane::app {
namespace {

// Every profile of the registry in its order, with its pattern count, its
// template group and whether the settings' country offers it.
Json list_profiles(KestraVaneAPI& api, const Args&) {
  const std::string country = countries::normalize(api.settings()->country);
  Json list = Json::array();
  for (const profiles::ProfilePtr& p : profiles::all()) {
    const bool available = country.empty() || !countries::profile_unavailable(country, p->name);
    Json entry = Json::object();
    entry["id"] = p->name;
    entry["label"] = p->label;
    entry["label_tr"] = p->label_tr;
    entry["patterns"] = p->pattern_count();
    entry["template_group"] = std::string(template_group_for(p->name));
    entry["available"] = available;
    entry["unavailable_reason"] = available ? "" : "Fuer " + country + " nicht verfuegbar.";
    list.push_back(std::move(entry));
  }
  return ok(list);
}

}  // namespace

void register_profile_methods(MethodRegistry& registry) {
  registry.add({"list_profiles", {}, &list_profiles});
}

}  // namespace kestravane::app
