#include "kestravane/clients/client_seeding.h"

#include <array>
#include <optional>
#include <vector>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/engine/surrogate/generators.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/engine/surrogate/organizations.h"
#include "kestravane/engine/surrogate/personas.h"

namespace kestravane::clients {
namespace {

using Text = std::u32string;
using countries::Persona;

// The tripwire's minimum length: shorter real values are not tested for a
// collision with the persona.
constexpr std::size_t MIN_COLLISION_LEN = 4;
constexpr std::u32string_view MARKER_PREFIX = U"__KQ_";

// Records real -> surrogate unless the real value already has a finished
// surrogate; answers the surrogate in force, or nothing for an empty pair.
// The value's category is recorded unless the case has one for it already:
// the echo of known values treats places, streets and names by their
// category (a place after a post code, a court's seat).
std::optional<Text> seed_value(session::Session& s, std::u32string_view real_in, std::u32string_view fake_in,
                               const char* category = nullptr) {
  const Text real = core::strip(real_in);
  const Text fake = core::strip(fake_in);
  if (real.empty() || fake.empty()) return std::nullopt;
  if (category && !s.real_categories.count(real)) s.real_categories[real] = category;
  if (auto it = s.real_to_fake.find(real); it != s.real_to_fake.end()) {
    if (!core::startswith(it->second, MARKER_PREFIX)) return it->second;
    s.fake_to_real.erase(it->second);  // an unfinished marker gives way
  }
  s.real_to_fake[real] = fake;
  s.fake_to_real[fake] = real;
  s.statistics["CLIENT"] += 1;
  return fake;
}

std::optional<Text> seed_value(session::Session& s, const std::string& real, const std::string& fake,
                               const char* category = nullptr) {
  return seed_value(s, core::to_u32(real), core::to_u32(fake), category);
}

// The persona's names against every real value of at least the
// tripwire's length that the case knows, and against the client's own
// name: a persona that shares a name part with the client would put a real
// name part into every text (and the tripwire would then block each send).
bool collides(const session::Session& s, const Persona& p, const Text& display_name) {
  const std::array<Text, 3> names = {core::to_u32(engine::personas::full_name(p)), core::to_u32(p.first_name),
                                     core::to_u32(p.last_name)};
  auto hits = [&](const Text& raw) {
    const Text real = core::strip(raw);
    if (real.size() < MIN_COLLISION_LEN) return false;
    for (const auto& name : names)
      if (!name.empty() && (real.find(name) != Text::npos || name.find(real) != Text::npos)) return true;
    return false;
  };
  if (hits(display_name)) return true;
  for (const auto& [real, _] : s.real_to_fake)
    if (hits(real)) return true;
  return false;
}

Text retry_text(const Text& display_name, int n) {
  Text t = display_name;
  t += U'\0';
  t += U"retry" + core::to_u32(std::to_string(n));
  return t;
}

// The client's persona. A name core the case already knows keeps its
// persona; so does a client whose persona was drawn again before (the
// latest retry key stays in the persona map). On the first allocation a
// persona that collides is drawn again under a retry key, at most
// _MAX_PERSONA_COLLISION_RETRIES times.
Persona persona_for(session::Session& s, const Text& display_name) {
  const Text core_key = engine::_extract_name_core(display_name);
  if (s.persona_map.contains(core_key)) return engine::_get_persona(display_name, &s);
  for (int n = _MAX_PERSONA_COLLISION_RETRIES; n >= 1; --n) {
    const Text retry = retry_text(display_name, n);
    if (s.persona_map.contains(engine::_extract_name_core(retry))) return engine::_get_persona(retry, &s);
  }
  Persona persona = engine::_get_persona(display_name, &s);
  for (int n = 1; n <= _MAX_PERSONA_COLLISION_RETRIES && collides(s, persona, display_name); ++n) {
    s.persona_map.erase(core_key);
    persona = engine::_get_persona(retry_text(display_name, n), &s);
  }
  return persona;
}

void set_gender(session::Session& s, const Text& display_name) {
  const auto words = core::split(core::strip(display_name));
  if (words.empty()) return;
  s.client_gender = engine::is_female_first_name(words.front()) ? "female" : "male";
}

void seed_name(session::Session& s, ClientCard& card, const Text& display_name, const Persona& persona) {
  const auto fake = seed_value(s, display_name, core::to_u32(engine::personas::full_name(persona)), "P");
  if (!fake) return;
  card["Name"] = core::to_utf8(*fake);
  // The person index pairs the real name's words with those of the surrogate
  // in force (which is the persona's name unless the case knew the client's
  // name before).
  engine::persons::register_person(s, engine::persons::strip_titles(display_name).core,
                                   engine::persons::strip_titles(*fake).core);
  for (const auto& token : engine::persons::confirmed_name_tokens(display_name)) s.confirm_name_part(token);
}

void seed_on_card(session::Session& s, ClientCard& card, const char* label, const std::string& real,
                  const std::string& fake, const char* category = nullptr) {
  if (auto v = seed_value(s, real, fake, category)) card[label] = core::to_utf8(*v);
}

}  // namespace

ClientCard seed_client_into_session(session::Session& s, const Client& client) {
  ClientCard card;
  const Text display_name = core::to_u32(client.display_name);
  const Persona persona = persona_for(s, display_name);
  set_gender(s, display_name);
  seed_name(s, card, display_name, persona);

  if (client.company && !core::strip(*client.company).empty()) {
    const Text company = core::to_u32(*client.company);
    seed_on_card(s, card, "Firma", *client.company,
                 core::to_utf8(engine::organizations::generate_firma(company, nullptr)), "FIRMA");
  }
  if (!client.address.is_empty()) {
    const Address& a = client.address;
    seed_on_card(s, card, "Strasse", a.street, engine::personas::address(persona), "ORT_STREET");
    seed_on_card(s, card, "PLZ", a.plz, persona.plz, "ORT");
    seed_on_card(s, card, "Ort", a.city, persona.city, "ORT");
    if (!core::strip(a.plz).empty() && !core::strip(a.city).empty())
      seed_value(s, core::strip(a.plz) + " " + core::strip(a.city), engine::personas::plz_city(persona), "ORT");
  }
  if (client.customer_no)
    seed_on_card(s, card, "Kundennummer", *client.customer_no,
                 core::to_utf8(engine::_persona_kundennr(persona, core::to_u32(core::strip(*client.customer_no)))));
  if (client.tax_id)
    seed_on_card(s, card, "Steuernummer", *client.tax_id, core::to_utf8(engine::_persona_steuernummer(persona)));
  if (client.vat_id)
    seed_on_card(s, card, "USt-IdNr.", *client.vat_id,
                 core::to_utf8(engine::generate_ust_id(core::to_u32(core::strip(*client.vat_id)))));
  if (client.iban)
    seed_on_card(s, card, "IBAN", *client.iban,
                 core::to_utf8(engine::generate_iban(core::to_u32(core::strip(*client.iban)))), "IBAN");
  for (const auto& contact : client.contacts) {
    if (auto v = seed_value(s, contact.email, engine::personas::email(persona), "MAIL"); v && !card.contains("E-Mail"))
      card["E-Mail"] = core::to_utf8(*v);
    if (auto v = seed_value(s, contact.phone, engine::personas::phone(persona), "TEL"); v && !card.contains("Telefon"))
      card["Telefon"] = core::to_utf8(*v);
  }
  return card;
}

std::string build_client_card(const ClientCard& card, std::string_view lang) {
  if (card.empty()) return "";
  struct Labels {
    const char* header;
    std::array<const char*, 11> labels;
  };
  static const std::array<const char*, 11> KEYS = {"Name",         "Firma",     "Strasse", "PLZ",    "Ort",    "Kundennummer",
                                                   "Steuernummer", "USt-IdNr.", "IBAN",    "E-Mail", "Telefon"};
  static const Labels DE = {"[Mandant/Kunde — verwende AUSSCHLIESSLICH diese Stammdaten im Dokument]", KEYS};
  static const Labels EN = {"[Client/customer — use ONLY this master data in the document]",
                            {"Name", "Company", "Street", "ZIP", "City", "Customer no.", "Tax number", "USt-IdNr.",
                             "IBAN", "Email", "Phone"}};
  static const Labels TR = {"[Müvekkil/Müşteri — belgede YALNIZCA bu ana verileri kullan]",
                            {"Ad Soyad", "Firma", "Adres", "Posta kodu", "İlçe/İl", "Müşteri no", "Vergi no",
                             "USt-IdNr.", "IBAN", "E-posta", "Telefon"}};
  const Labels& l = lang == "en" ? EN : lang == "tr" ? TR : DE;
  std::string out = l.header;
  for (std::size_t i = 0; i < KEYS.size(); ++i) {
    auto it = card.find(KEYS[i]);
    if (it != card.end()) out += std::string("\n") + l.labels[i] + ": " + it->second;
  }
  return out;
}

}  // namespace kestravane::clients
