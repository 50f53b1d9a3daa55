// Client: one entry of the user's client register (the firm's clients,
// customers or patients), with its Address and Contacts.
//
// Plain value records with their dictionary form, which is how the vault
// stores the register (section __clients__: client id -> dictionary) and
// how the API transports a client.
//
// Thread-safety: value types.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kestravane/core/errors.h"
#include "kestravane/core/json.h"

namespace kestravane::clients {

// A client dictionary that cannot be read (no id, unknown address or
// contact field). The message is German and shown as it stands.
class ClientError : public core::UserError {
 public:
  using core::UserError::UserError;
};

struct Address {
  std::string street;  // street and house number
  std::string plz;
  std::string city;
  std::string country = "Deutschland";  // as the user wrote it
  // Street, postcode and town all empty (the country does not count).
  bool is_empty() const { return street.empty() && plz.empty() && city.empty(); }
  bool operator==(const Address&) const = default;
};

struct Contact {
  std::string name;
  std::string email;
  std::string phone;
  std::string role;
  bool operator==(const Contact&) const = default;
};

struct Client {
  std::string id;            // register key; a slug of the display name unless set
  std::string display_name;  // shown, and seeded as the client's person name
  std::optional<std::string> company;
  Address address;
  std::optional<std::string> customer_no;
  std::optional<std::string> tax_id;
  std::optional<std::string> vat_id;
  std::optional<std::string> iban;
  std::string role;  // the party role a bound case gives the client
  std::vector<Contact> contacts;
  core::Json meta = core::Json::object();           // CSV column title -> value, for columns no mapping took
  core::Json custom_fields = core::Json::object();  // free fields kept for the user interface
  bool operator==(const Client&) const = default;
};

// Every field under its own name, in declaration order; absent optional
// texts as null, the address as a nested object, contacts as a list.
core::Json to_dict(const Client& client);
core::Json to_dict(const Address& address);
core::Json to_dict(const Contact& contact);

// Reads a client dictionary. `id` is required (ClientError "Mandantendatensatz
// ohne Kennung (id)."); display_name defaults to the id; an address that is
// not an object gives the empty address; optional texts default to absent
// (null or missing); role, meta and custom_fields default to empty. Text
// fields given as numbers are taken as their text. Address and contact
// objects may hold only their records' field names.
Client from_dict(const core::Json& dict);

}  // namespace kestravane::clients
