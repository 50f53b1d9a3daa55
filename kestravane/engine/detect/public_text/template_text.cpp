#include "kestravane/engine/detect/public_text/template_text.h"

#include <algorithm>
#include <array>
#include <string>

#include "kestravane/core/letter_runs.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/technical_tokens.h"

namespace kestravane::engine {

namespace {
using View = std::u32string_view;

bool starts_with(View s, View head) { return s.size() >= head.size() && s.substr(0, head.size()) == head; }

// The words a template's field labels are made of, folded: a person's
// name, an address, a contact, a firm, a post, a date, a signature.
bool field_label_word(View folded) {
  static constexpr View kWords[] = {
      // German
      U"name", U"vorname", U"nachname", U"straße", U"strasse", U"hausnummer", U"hausnr", U"plz", U"ort", U"wohnort",
      U"datum", U"telefon", U"telefonnummer", U"e-mail", U"e-mail-adresse", U"email", U"adresse", U"anschrift",
      U"firma", U"firmenname", U"unternehmen", U"ansprechpartner", U"ansprechpartnerin", U"ansprechpartner/in",
      U"stellenbezeichnung", U"unterschrift", U"geburtsdatum", U"ihr", U"ihre", U"anrede", U"mail", U"nummer",
      // English
      U"your", U"surname", U"forename", U"first", U"last", U"address", U"company", U"date", U"phone", U"mobile",
      U"employer", U"organisation", U"organization", U"postcode", U"town", U"city", U"signature", U"title", U"job",
      U"email", U"e-mail", U"manager", U"hiring", U"mr", U"ms", U"mrs", U"website",
      // Spanish
      U"nombre", U"apellido", U"apellidos", U"dirección", U"direccion", U"localidad", U"ciudad", U"empresa",
      U"puesto", U"fecha", U"teléfono", U"telefono", U"correo", U"cargo", U"tu", U"su",
      // French
      U"nom", U"prénom", U"prenom", U"société", U"societe", U"entreprise", U"poste", U"ville", U"courriel",
      U"téléphone",
      // Turkish
      U"ad", U"adı", U"soyad", U"soyadı", U"adınız", U"soyadınız", U"adres", U"şirket", U"tarih", U"imza"};
  return std::find(std::begin(kWords), std::end(kWords), folded) != std::end(kWords);
}

// The bracketed field that holds [start, end) on its line: the position of
// its "[" and of its "]", or npos.
std::pair<std::size_t, std::size_t> field_around(View text, std::size_t start, std::size_t end) {
  constexpr std::size_t npos = View::npos;
  if (end > text.size() || start > end) return {npos, npos};
  std::size_t open = npos;
  for (std::size_t i = start; i > 0 && start - i < 120; --i) {
    const char32_t c = text[i - 1];
    if (c == U'\n' || c == U']') break;
    if (c == U'[') {
      open = i - 1;
      break;
    }
  }
  if (open == npos) return {npos, npos};
  for (std::size_t i = end; i < text.size() && i - end < 120; ++i) {
    const char32_t c = text[i];
    if (c == U'\n' || c == U'[') break;
    if (c == U']') return {open, i};
  }
  return {npos, npos};
}

// The small words between the words of a field's label ("[Nombre y
// apellidos]", "[City or town]", "[Nom de l'entreprise]").
bool label_joint(View folded) {
  static constexpr View kJoints[] = {U"und", U"oder", U"and", U"or", U"of", U"y", U"o", U"de", U"del", U"et",
                                     U"ou", U"du", U"l", U"d", U"ve", U"s", U"cp", U"in", U"e"};
  return std::find(std::begin(kJoints), std::end(kJoints), folded) != std::end(kJoints);
}

// Whether the label inside a field's brackets names a field: it begins
// with a letter (a footnote's "[1]", a year's "[2021]" or a chat stamp's
// "[10:32]" do not), holds no digit, and is made of label words alone
// ("[Vorname Nachname]", "[Your email]"); a translator's gloss ("[geb.
// ...]", "[Unterschrift unleserlich]") or a chat's speaker ("[Anna]") says
// more.
bool field_label(View label) {
  if (label.empty() || !core::is_alpha(label.front())) return false;
  if (std::any_of(label.begin(), label.end(), [](char32_t c) { return core::is_digit(c); })) return false;
  bool named = false, other = false;
  core::for_each_letter_run(label, [&](std::size_t i, std::size_t j) {
    const std::u32string w = core::casefold(label.substr(i, j - i));
    if (field_label_word(w))
      named = true;
    else if (!label_joint(w))
      other = true;
  });
  return named && !other;
}

// A word that marks a value as a sample of its kind, folded.
bool sample_word(View folded) {
  static constexpr std::array<View, 11> kHeads = {U"muster",    U"beispiel",    U"example", U"sample",
                                                  U"ejemplo",   U"exemple",     U"örnek",   U"platzhalter",
                                                  U"placeholder", U"dummy",     U"anytown"};
  for (View h : kHeads)
    if (starts_with(folded, h)) return true;
  return false;
}

bool any_sample_word(View value) {
  bool found = false;
  core::for_each_letter_run(value, [&](std::size_t i, std::size_t j) {
    if (!found && sample_word(core::casefold(value.substr(i, j - i)))) found = true;
  });
  return found;
}

// The digits of a phone number as written, without its country code's
// "+NN " and its trunk zero.
std::u32string national_digits(View value) {
  std::u32string digits;
  std::size_t i = 0;
  while (i < value.size() && core::is_space(value[i])) ++i;
  bool international = false;
  if (i < value.size() && value[i] == U'+') {
    international = true;
    ++i;
    // The country code: the digits up to the first separator.
    while (i < value.size() && core::is_digit(value[i])) ++i;
  }
  for (; i < value.size(); ++i)
    if (core::is_digit(value[i])) digits += value[i];
  if (!international && !digits.empty() && digits.front() == U'0') digits.erase(0, 1);
  return digits;
}

// A phone number that is a sample: its national digits count up from 1
// ("0123 456789", "+49 123 4567890"), or repeat one digit.
bool sample_phone(View value) {
  const std::u32string d = national_digits(value);
  if (d.size() < 6) return false;
  if (std::all_of(d.begin(), d.end(), [&](char32_t c) { return c == d.front(); })) return true;
  if (d.front() != U'1') return false;
  for (std::size_t k = 1; k < d.size(); ++k)
    if (d[k] != U'0' + static_cast<char32_t>((k + 1) % 10)) return false;
  return true;
}

// A mailbox under a domain reserved for examples, or under a sample word's
// domain ("ejemplo.com", "exemple.fr", "beispiel.de", "muster-gmbh.de").
bool sample_mailbox(View value) {
  const std::size_t at = value.rfind(U'@');
  if (at == View::npos || at + 1 >= value.size()) return false;
  const View domain = value.substr(at + 1);
  if (technical_tokens::reserved_domain(domain)) return true;
  const std::size_t dot = domain.rfind(U'.');
  if (dot == View::npos) return false;
  // The labels before the top-level domain.
  return any_sample_word(domain.substr(0, dot));
}
}  // namespace

bool template_fields_in(std::u32string_view text) {
  int fields = 0;
  for (std::size_t open = text.find(U'['); open != View::npos; open = text.find(U'[', open + 1)) {
    const std::size_t close = text.find_first_of(U"]\n[", open + 1);
    if (close == View::npos || text[close] != U']' || close - open > 100) continue;
    // A link's text ("[Anmeldung](https://...)") is no field, nor is a
    // gloss of a label that a value follows ("Numele [Familienname]: ...").
    std::size_t after = close + 1;
    while (after < text.size() && (text[after] == U' ' || text[after] == U'\t')) ++after;
    if (after < text.size() && (text[after] == U'(' || text[after] == U':')) continue;
    if (field_label(text.substr(open + 1, close - open - 1)) && ++fields >= 2) return true;
  }
  return false;
}

bool text_shows_template(std::u32string_view text) {
  static const auto cue = core::Regex::compile(
      std::u32string_view(
          UR"~((?<![\w@./:-])(?:beispiel\w*|muster(?!mann|frau)\w*|platzhalter\w*|vorlage\w*|z\.[ \t]?b\.|e\.[ \t]?g\.|example\w*|sample\w*|)~"
          UR"~(placeholder\w*|dummy|demo\w*|template\w*|ejemplo\w*|plantilla\w*|p\.[ \t]?ej\.|exemple\w*|modèle\w*|)~"
          UR"~(par[ \t]+exemple|örne[kğ]\w*|şablon\w*)(?!\w)|\{\{?[\w.]+\}\}?|(?<!\d)0123[ \t/-]?45678)~"),
      core::RE_IGNORECASE);
  return cue->search(text).has_value() || template_fields_in(text);
}

bool inside_bracketed_field(std::u32string_view text, std::size_t start, std::size_t end) {
  const auto [open, close] = field_around(text, start, end);
  if (open == View::npos) return false;
  if (close + 1 < text.size() && text[close + 1] == U'(') return false;
  if (close <= open + 1 || !core::is_alpha(text[open + 1])) return false;
  const View label = text.substr(open + 1, close - open - 1);
  return std::none_of(label.begin(), label.end(), [](char32_t c) { return core::is_digit(c); });
}

bool placeholder_value(std::u32string_view value, std::string_view category) {
  if (category == "MAIL") return sample_mailbox(value);
  if (category == "TEL") return sample_phone(value);
  if (category == "P" || category == "ORT" || category == "ORT_STREET" || category == "FIRMA")
    return any_sample_word(value);
  return false;
}

}  // namespace kestravane::engine
