/*
 * Converts client records between structs and JSON in both directions. from_dict reads values
 * through small helpers that raise ClientError with a German message for wrong types and unknown
 * address or contact keys, while some misshapen parts, such as an address that is no object, fall
 * back to defaults. to_dict writes an unset optional as null, and from_dict reads null back as
 * unset.
 */
#include "kestravane/clients/client.h"

#include <array>
#include <string_view>

namespace kestravane::clients {
namespace {

using core::Json;

// Absent and null both give none. Numbers and booleans become their JSON text, so a plz of 10115
// reads as "10115"; a list or an object throws.
std::optional<std::string> optional_text(const Json& dict, const char* key) {
  auto it = dict.find(key);
  if (it == dict.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number() || it->is_boolean()) return it->dump();
  throw ClientError("Feld '" + std::string(key) + "' muss ein Text sein.");
}

// The fallback covers absent and null, not an empty string: a country of "" stays "" and does not
// become "Deutschland".
std::string text(const Json& dict, const char* key, const std::string& fallback = "") {
  return optional_text(dict, key).value_or(fallback);
}

// Every key must be one of `allowed`.
void check_keys(const Json& dict, std::initializer_list<std::string_view> allowed, const std::string& what) {
  for (const auto& [key, _] : dict.items()) {
    bool known = false;
    for (auto a : allowed) known = known || key == a;
    if (!known) throw ClientError("Unbekanntes Feld '" + key + "' " + what + ".");
  }
}

Address address_from(const Json& dict) {
  Address a;
  // A value that is no object gives a default Address without an error, unlike a contact, which
  // throws.
  if (!dict.is_object()) return a;
  check_keys(dict, {"street", "plz", "city", "country"}, "in der Anschrift");
  a.street = text(dict, "street");
  a.plz = text(dict, "plz");
  a.city = text(dict, "city");
  a.country = text(dict, "country", "Deutschland");
  return a;
}

Contact contact_from(const Json& dict) {
  if (!dict.is_object()) throw ClientError("Ein Ansprechpartner muss ein Objekt sein.");
  check_keys(dict, {"name", "email", "phone", "role"}, "beim Ansprechpartner");
  return Contact{text(dict, "name"), text(dict, "email"), text(dict, "phone"), text(dict, "role")};
}

// A list, a text or null also becomes {}, so meta and custom_fields are objects after reading.
Json object_or_empty(const Json& dict, const char* key) {
  auto it = dict.find(key);
  return it != dict.end() && it->is_object() ? *it : Json::object();
}

Json optional_json(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

}  // namespace

Json to_dict(const Address& a) {
  Json out = Json::object();
  out["street"] = a.street;
  out["plz"] = a.plz;
  out["city"] = a.city;
  out["country"] = a.country;
  return out;
}

Json to_dict(const Contact& c) {
  Json out = Json::object();
  out["name"] = c.name;
  out["email"] = c.email;
  out["phone"] = c.phone;
  out["role"] = c.role;
  return out;
}

Json to_dict(const Client& c) {
  Json out = Json::object();
  out["id"] = c.id;
  out["display_name"] = c.display_name;
  out["company"] = optional_json(c.company);
  out["address"] = to_dict(c.address);
  out["customer_no"] = optional_json(c.customer_no);
  out["tax_id"] = optional_json(c.tax_id);
  out["vat_id"] = optional_json(c.vat_id);
  out["iban"] = optional_json(c.iban);
  out["role"] = c.role;
  Json contacts = Json::array();
  for (const auto& contact : c.contacts) contacts.push_back(to_dict(contact));
  out["contacts"] = std::move(contacts);
  out["meta"] = c.meta;
  out["custom_fields"] = c.custom_fields;
  return out;
}

Client from_dict(const Json& dict) {
  if (!dict.is_object()) throw ClientError("Ein Mandantendatensatz muss ein Objekt sein.");
  Client c;
  c.id = text(dict, "id");
  // text() gives "" for a missing id and for null, so the record itself is asked. contains comes
  // first so that dict["id"] is read for an existing key.
  if (!dict.contains("id") || dict["id"].is_null()) throw ClientError("Mandantendatensatz ohne Kennung (id).");
  c.display_name = text(dict, "display_name");
  if (c.display_name.empty()) c.display_name = c.id;
  c.company = optional_text(dict, "company");
  if (auto it = dict.find("address"); it != dict.end()) c.address = address_from(*it);
  c.customer_no = optional_text(dict, "customer_no");
  c.tax_id = optional_text(dict, "tax_id");
  c.vat_id = optional_text(dict, "vat_id");
  c.iban = optional_text(dict, "iban");
  c.role = text(dict, "role");
  // A value that is not a list is passed over and adds no contacts, but one bad entry inside a
  // list makes the whole record fail.
  if (auto it = dict.find("contacts"); it != dict.end() && it->is_array())
    for (const auto& contact : *it) c.contacts.push_back(contact_from(contact));
  c.meta = object_or_empty(dict, "meta");
  c.custom_fields = object_or_empty(dict, "custom_fields");
  return c;
}

}  // namespace kestravane::clients
