/*
 * Turns CSV text into client records, one row at a time. The title row decides where each cell
 * goes: the normalised title is looked up in the built-in table merged with the caller's mapping,
 * and set_target() writes the value to the client or to the row's single contact. Values without a
 * field go to the client's meta. Name fallbacks come last, followed by the id made from the final
 * name. Nothing is stored here; the caller receives the list.
 */
#include "kestravane/clients/csv_import.h"

#include "kestravane/clients/slugify.h"
#include "kestravane/core/csv.h"
#include "kestravane/core/csv_dialect.h"
#include "kestravane/core/files.h"
#include "kestravane/core/unicode.h"

namespace kestravane::clients {
namespace {

// Sets one target field of the row's client or contact; false when the
// target names no field.
bool set_target(Client& c, Contact& contact, const std::string& target, const std::string& value) {
  // Targets are compared exactly, and the false at the end of the chain is what sends the value to
  // meta in parse_csv_text().
  if (target == "display_name") c.display_name = value;
  else if (target == "company") c.company = value;
  else if (target == "customer_no") c.customer_no = value;
  else if (target == "tax_id") c.tax_id = value;
  else if (target == "vat_id") c.vat_id = value;
  else if (target == "iban") c.iban = value;
  else if (target == "role") c.role = value;
  else if (target == "address.street") c.address.street = value;
  else if (target == "address.plz") c.address.plz = value;
  else if (target == "address.city") c.address.city = value;
  else if (target == "address.country") c.address.country = value;
  else if (target == "contact.name") contact.name = value;
  else if (target == "contact.email") contact.email = value;
  else if (target == "contact.phone") contact.phone = value;
  else if (target == "contact.role") contact.role = value;
  else return false;
  return true;
}

}  // namespace

const std::map<std::string, std::string>& DEFAULT_CSV_MAPPING() {
  static const std::map<std::string, std::string> mapping = [] {
    const std::vector<std::pair<const char*, std::vector<const char*>>> table = {
        {"display_name", {"name", "kunde", "kundenname", "display_name"}},
        {"company", {"firma", "company", "unternehmen"}},
        {"address.street", {"strasse", "straße", "street", "adresse"}},
        {"address.plz", {"plz", "zip", "postleitzahl"}},
        {"address.city", {"ort", "stadt", "city"}},
        {"address.country", {"land", "country"}},
        {"customer_no", {"kundennummer", "kundennr", "customer_no", "kunde-nr"}},
        {"tax_id", {"steuernummer", "steuer-id", "tax_id"}},
        {"vat_id", {"ustid", "ust-id", "umsatzsteuer-id", "vat_id"}},
        {"iban", {"iban"}},
        {"contact.email", {"email", "e-mail"}},
        {"contact.phone", {"telefon", "phone", "tel"}},
    };
    std::map<std::string, std::string> m;
    // The table lists titles by target for easy reading; this loop turns it round so that a title
    // finds its target. Titles must be written in normalised form here, or no column will match
    // them.
    for (const auto& [target, titles] : table)
      for (const char* title : titles) m[title] = target;
    return m;
  }();
  return mapping;
}

std::string normalize_title(std::string_view title) {
  std::string out;
  // Splitting and joining without a separator removes inner blanks too, so " Kunden Nummer "
  // becomes "kundennummer".
  for (const auto& word : core::split(core::lower(core::strip(title)))) out += word;
  return out;
}

std::vector<Client> parse_csv_text(std::string_view bytes, const std::map<std::string, std::string>& mapping) {
  std::map<std::string, std::string> targets = DEFAULT_CSV_MAPPING();
  // The caller's entries overwrite built-in ones with the same title, and the other built-in
  // titles stay in force.
  for (const auto& [title, target] : mapping) targets[title] = target;

  const core::DecodedBytes decoded = core::decode_csv_bytes(bytes);
  core::CsvDialect dialect;
  dialect.delimiter = core::detect_delimiter(decoded.text);
  const std::vector<core::CsvRow> rows = core::csv_read(decoded.text, dialect);

  std::vector<Client> out;
  // Without this return, front() would be called on an empty list. A file with only a title row
  // passes here and gives no clients.
  if (rows.empty()) return out;
  const core::CsvRow& titles = rows.front();
  for (std::size_t r = 1; r < rows.size(); ++r) {
    Client c;
    Contact contact;
    bool any_value = false;
    // The loop stops at the shorter of row and title row: a short row leaves its missing fields at
    // their defaults, and cells beyond the last title are dropped.
    for (std::size_t i = 0; i < rows[r].size() && i < titles.size(); ++i) {
      const std::string value = core::strip(rows[r][i]);
      // Empty cells never overwrite. If "Name" and "Kunde" are both columns, they share a target
      // and the last one with a value wins.
      if (value.empty()) continue;
      any_value = true;
      auto it = targets.find(normalize_title(titles[i]));
      // The meta key is the trimmed title with its case and inner blanks kept, unlike the
      // normalised form used for the lookup.
      if (it == targets.end() || !set_target(c, contact, it->second, value)) c.meta[core::strip(titles[i])] = value;
    }
    // A row without any value (a blank line, a spreadsheet's trailing
    // ";;;" rows) is no client.
    if (!any_value) continue;
    // A contact role alone does not make a contact.
    if (!contact.email.empty() || !contact.phone.empty() || !contact.name.empty()) c.contacts.push_back(contact);
    if (c.display_name.empty()) c.display_name = c.company.value_or("Unbenannt");
    if (c.display_name.empty()) c.display_name = "Unbenannt";
    c.id = slugify(c.display_name);
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<Client> parse_csv(const std::filesystem::path& path, const std::map<std::string, std::string>& mapping) {
  return parse_csv_text(core::read_file(path), mapping);
}

}  // namespace kestravane::clients
