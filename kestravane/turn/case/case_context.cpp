/*
 * Looks up a client in the register, seeds it into a session as a card, and checks a case's type
 * against a profile's pattern groups. The card builds on the lookup; the check stands apart and
 * reads the case's document index.
 */
#include "kestravane/turn/case/case_context.h"

#include "kestravane/case/blueprint/blueprint_checks.h"
#include "kestravane/case/blueprint/blueprint_registry.h"
#include "kestravane/clients/client_registry.h"
#include "kestravane/clients/client_seeding.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/utf.h"
#include "kestravane/profiles/registry.h"
#include "kestravane/vault/vault.h"

namespace kestravane::turn {

// An id hit wins over the search. The vault must already be owned by a shared_ptr, since
// shared_from_this throws otherwise.
std::optional<clients::Client> find_client(vault::Vault& vault, const std::string& client_id) {
  clients::ClientRegistry registry(vault.shared_from_this());
  if (auto c = registry.get(client_id)) return c;
  return registry.find(client_id);
}

std::u32string client_card(vault::Vault& vault, const std::string& client_id, session::Session& session,
                           std::string_view lang) {
  if (client_id.empty()) return std::u32string();
  auto client = find_client(vault, client_id);
  if (!client) return std::u32string();
  // Seeding changes the caller's session, so the card's data lasts beyond the request if the
  // caller stores that session afterwards.
  return core::to_u32(clients::build_client_card(clients::seed_client_into_session(session, *client), lang));
}

void assert_pattern_groups_for_case(vault::Vault& vault, const std::string& case_id,
                                    const std::vector<std::string>& groups, const std::string& profile) {
  if (case_id.empty()) return;
  const core::Json index = vault.load_case_documents(case_id);
  const std::string name = index.is_object() ? index.value("blueprint", "") : "";
  if (name.empty()) return;
  auto bp = cases::get(name);
  if (!bp) throw core::UserError("Unbekannte Aktenart: " + name);
  // Stays empty for an unknown profile; the check still runs, just without a label.
  std::optional<std::string> label;
  if (auto p = profiles::get(profile)) label = p->label;
  cases::assert_pattern_groups_available(*bp, groups, label);
}

}  // namespace kestravane::turn
