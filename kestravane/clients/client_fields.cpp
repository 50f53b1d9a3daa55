/*
 * Turns one client record into a flat object of field ids and values. The address block is built
 * once and copied under its ids, and the single numbers follow under their spellings. E-mail and
 * phone then come from separate passes over the contacts, so they may belong to different people.
 */
#include "kestravane/clients/client_fields.h"

#include <string>
#include <vector>

#include "kestravane/core/unicode.h"

namespace kestravane::clients {
namespace {

constexpr const char* RECIPIENT_IDS[] = {"kunde",          "mandant",       "patient",         "empfaenger",
                                         "empfänger",      "schuldner",     "vertragspartner", "vollmachtgeber",
                                         "kontoinhaber",   "antragsteller", "rechnungsempfaenger", "adressat",
                                         "kundin"};

std::string recipient_block(const Client& c) {
  std::vector<std::string> lines;
  if (!c.display_name.empty()) lines.push_back(c.display_name);
  // A client named after its company gets that name on one line, not two.
  if (c.company && !c.company->empty() && *c.company != c.display_name) lines.push_back(*c.company);
  if (!c.address.street.empty()) lines.push_back(c.address.street);
  // Stripping the joined text covers a missing half: an empty postcode with "Berlin" gives
  // "Berlin", and two empty parts give no line.
  const std::string place = core::strip(c.address.plz + " " + c.address.city);
  if (!place.empty()) lines.push_back(place);
  return core::join("\n", lines);
}

void put_all(core::Json& out, std::initializer_list<const char*> ids, const std::optional<std::string>& value) {
  // An absent or empty value adds no key, so a key in the result always carries text.
  if (!value || value->empty()) return;
  for (const char* id : ids) out[id] = *value;
}

}  // namespace

core::Json client_field_values(const Client& c) {
  core::Json out = core::Json::object();
  const std::string block = recipient_block(c);
  if (!block.empty())
    for (const char* id : RECIPIENT_IDS) out[id] = block;
  put_all(out, {"kundennummer", "kundennr", "customer_no"}, c.customer_no);
  put_all(out, {"steuernummer", "steuer-id", "steuerid", "tax_id"}, c.tax_id);
  put_all(out, {"ustid", "ust-id", "ust_id", "umsatzsteuer-id", "vat_id"}, c.vat_id);
  put_all(out, {"iban"}, c.iban);
  for (const auto& contact : c.contacts)
    if (!contact.email.empty()) {
      put_all(out, {"email", "e-mail"}, contact.email);
      break;
    }
  for (const auto& contact : c.contacts)
    if (!contact.phone.empty()) {
      put_all(out, {"telefon", "tel", "phone"}, contact.phone);
      break;
    }
  return out;
}

}  // namespace kestravane::clients
