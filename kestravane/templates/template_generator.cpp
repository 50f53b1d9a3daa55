/*
 * Turns a text with personal data into a template with form fields, and stores templates as a TOML
 * head followed by the body. Building runs the anonymiser in a session of its own, swaps the
 * recorded real values for {{id}} placeholders named after their category, and checks the outcome
 * with the tripwire before it returns. Saving takes text and fields from its caller, serialises
 * them, claims a free file name below the group and country folder and then fills that file. The
 * two halves share no state.
 */
#include "kestravane/templates/template_generator.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kestravane/core/files.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/templates/template_folders.h"

namespace kestravane::templates {
namespace {

// The slugs become field ids, written both into the field list and into the body's placeholders.
// Changing one therefore affects only templates generated afterwards; a file already saved keeps
// its old id in both places.
const std::map<std::string, std::string>& CATEGORY_SLUGS() {
  static const std::map<std::string, std::string> slugs = {
      {"P", "name"},          {"MAND", "mandantennummer"}, {"PATNR", "patientennummer"},
      {"IBAN", "iban"},       {"STID", "steuer_id"},       {"VERSNR", "versichertennummer"},
      {"MAIL", "email"},      {"STNR", "steuernummer"},    {"BEFUND", "befund_id"},
      {"TEL", "telefon"},     {"USTID", "ust_id"},         {"ARZTNR", "arztnummer"},
      {"DAT", "datum"},       {"SVNR", "sv_nummer"},       {"BIC", "bic"},
      {"UHR", "uhrzeit"},     {"KFZ", "kfz_kennzeichen"},  {"DEPOTNR", "depotnummer"},
      {"ORT", "ort"},         {"PERSO", "ausweisnummer"},  {"KUNDNR", "kundennummer"},
      {"ORT_STREET", "strasse"}, {"KREDIT", "kreditkartennummer"}, {"KREDITNR", "kreditvertragsnummer"},
      {"B", "betrag"},        {"GEBDAT", "geburtsdatum"},  {"RECHNR", "rechnungsnummer"},
      {"FIRMA", "firma"},     {"ICD", "icd_code"},         {"DATEV", "datev_beleg"},
      {"PROJ", "projekt"},    {"AZ", "aktenzeichen"},      {"BWA", "sachkonto"},
      {"CUSTOM", "kuerzel"},  {"NUMMER", "nummer"},
  };
  return slugs;
}

// "steuer_id" -> "Steuer Id"
std::string label_of_slug(const std::string& slug) {
  // Numbered ids pass through here too: "name_2" splits into "name" and "2" and gives "Name 2",
  // which keeps two fields of one category apart on a form.
  std::vector<std::string> words;
  for (auto& w : core::split(core::replace_all(slug, "_", " "))) words.push_back(core::capitalize(w));
  return core::join(" ", words);
}

// A TOML basic string: backslash and double quote escaped, control
// characters as escape sequences.
std::string toml_string(std::string_view s) {
  std::string out = "\"";
  // Bytes are read as unsigned because plain char may be signed: the bytes of a UTF-8 "ü" would
  // then be negative, pass the c < 0x20 test and be escaped as control characters.
  for (unsigned char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04X", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// The label and description must come before the first [[fields]] line, since TOML assigns each
// later key to the table opened last. The body follows the closing "+++" unescaped.
std::string file_text(std::string_view label, std::string_view description, const std::vector<TemplateField>& fields,
                      std::string_view text) {
  std::vector<std::string> lines = {"+++", "label = " + toml_string(label)};
  if (!description.empty()) lines.push_back("description = " + toml_string(description));
  for (const auto& f : fields) {
    lines.push_back("");
    lines.push_back("[[fields]]");
    lines.push_back("id = " + toml_string(f.id));
    lines.push_back("label = " + toml_string(f.label));
    lines.push_back("type = " + toml_string(f.type));
    if (f.required) lines.push_back("required = true");
  }
  lines.push_back("+++");
  return core::join("\n", lines) + "\n" + std::string(text);
}

}  // namespace

std::string category_slug(const std::string& key, const std::map<std::string, std::string>& dynamic_slugs) {
  if (auto it = CATEGORY_SLUGS().find(key); it != CATEGORY_SLUGS().end()) return it->second;
  // A learned id with an empty slug gives the bare id, so "DYN_k7" becomes "k7". An id missing
  // from dynamic_slugs falls through to the last line and keeps its prefix: "dyn_k7".
  if (key.rfind("DYN_", 0) == 0) {
    const std::string id = key.substr(4);
    if (auto it = dynamic_slugs.find(id); it != dynamic_slugs.end()) return it->second.empty() ? id : it->second;
  }
  return core::lower(key);
}

std::pair<std::string, std::vector<TemplateField>> build_template_from_text(std::string_view real_text,
                                                                           const GeneratorOptions& options) {
  const std::u32string input = core::to_u32(real_text);
  session::Session session;
  session.mode = options.anonymize.mode_name();
  auto result = engine::anonymize(input, &session, options.anonymize);

  // Longest real value first; equal lengths keep their record order.
  std::vector<const session::ChangeRecord*> records;
  // The records are pointers into result.changes, so result must stay alive and unchanged until
  // the replacement loop is done.
  for (const auto& c : result.changes) records.push_back(&c);
  // With "Berg GmbH" and "Berg" both recorded, replacing the shorter one first would break up the
  // longer one and leave " GmbH" behind in the template.
  std::stable_sort(records.begin(), records.end(),
                   [](const auto* a, const auto* b) { return a->real.size() > b->real.size(); });

  // NFC gives composed and decomposed spellings of a letter one form, so a "ü" typed as "u" plus a
  // combining mark is searched as a single character.
  std::u32string working = core::nfc(input);
  std::map<std::string, int> uses;
  std::vector<TemplateField> fields;
  for (const auto* rec : records) {
    // This test comes before the counter below, so a value recorded twice, or already swallowed by
    // a longer one, uses up no number and adds no field without a placeholder.
    if (rec->real.empty() || working.find(rec->real) == std::u32string::npos) continue;
    const std::string base = category_slug(rec->category_key.empty() ? rec->category : rec->category_key,
                                           options.dynamic_slugs);
    const int n = ++uses[base];
    const std::string id = n == 1 ? base : base + "_" + std::to_string(n);
    // One call replaces all occurrences, so a value that appears three times is still one field
    // and is typed once when the template is filled.
    working = core::replace_all(working, rec->real, core::to_u32("{{" + id + "}}"));
    TemplateField f;
    f.id = id;
    f.label = label_of_slug(id);
    // The size counts code points, not bytes: a value of 80 is still "text", one of 81 becomes
    // "textarea".
    f.type = rec->real.size() > 80 ? "textarea" : "text";
    fields.push_back(std::move(f));
  }
  // Runs on the finished text while the session still holds the real values. A throw here means
  // the caller gets no template at all.
  engine::assert_safe(working, &session);
  return {core::to_utf8(working), fields};
}

std::string label_file_stem(std::string_view label) {
  std::string out;
  bool pending = false;
  for (unsigned char c : core::lower(label)) {
    // A run of other characters only sets the flag, and the "_" is written when the next kept
    // character arrives. In "Mahnung (Entwurf)" the blank and "(" give one "_", while the final
    // ")" gives none. Both bytes of a UTF-8 "ü" count as other characters, so "Kündigung" becomes
    // "k_ndigung".
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      if (pending && !out.empty()) out += '_';
      pending = false;
      out += static_cast<char>(c);
    } else {
      pending = true;
    }
  }
  return out.empty() ? "vorlage" : out;
}

std::filesystem::path save_user_template(const std::filesystem::path& root, std::string_view group,
                                         std::string_view country, std::string_view label, std::string_view text,
                                         const std::vector<TemplateField>& fields, std::string_view description) {
  // The group becomes a folder name in the path, so it is checked before any directory is created.
  if (!is_valid_group(group)) throw TemplateError("Unbekanntes Profil: '" + std::string(group) + "'");
  const fs::path folder = root / std::string(group) / country_folder(country);
  core::ensure_dir(folder, core::MODE_PRIVATE_DIR);
  const std::string stem = label_file_stem(label);
  const std::string content = file_text(label, description, fields, text);
  // Claim a free name with an exclusive create, so that two saves of the
  // same label at the same time cannot take one name; then fill it
  // atomically.
  for (int n = 1;; ++n) {
    const fs::path path = folder / ((n == 1 ? stem : stem + "_" + std::to_string(n)) + ".md");
    std::FILE* f = std::fopen(path.c_str(), "wx");
    if (!f) {
      // Only a taken name moves on to the next number. Other errors, such as a missing permission,
      // would recur for every n and loop without end, so they are thrown.
      if (errno == EEXIST) continue;
      throw core::FileError("Vorlage kann nicht geschrieben werden: " + path.string() + " (" + std::strerror(errno) + ")");
    }
    std::fclose(f);
    try {
      core::atomic_write(path, content, core::MODE_SECRET);
    } catch (...) {
      // Gives the claimed name back, so that a failed write does not leave the empty file behind
      // in the folder.
      core::remove_file(path);
      throw;
    }
    return path;
  }
}

std::filesystem::path save_user_template(std::string_view group, std::string_view country, std::string_view label,
                                         std::string_view text, const std::vector<TemplateField>& fields,
                                         std::string_view description) {
  return save_user_template(user_templates_root(), group, country, label, text, fields, description);
}

}  // namespace kestravane::templates
