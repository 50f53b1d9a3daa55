/*
 * Turns guide files into SkillGuide values and stops at the first broken rule with a
 * SkillFileError. parse_guide gives the text to a fresh GuideParser, which splits off the front
 * matter, converts it to JSON and fills one guide step by step; read_bodies needs the locales
 * already read, and check_markers needs the sections that read_bodies leaves in sections_.
 * load_guides does this for a whole folder and then checks the rules that concern several guides
 * at once.
 */
#include "kestravane/skills/guide.h"

#include <algorithm>
#include <set>

#include "kestravane/core/files.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/toml_json.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country_lang.h"
#include "kestravane/profiles/registry.h"
#include "kestravane/skills/front_matter.h"
#include "kestravane/skills/skill_loader.h"

namespace kestravane::skills {
namespace {

using core::Json;
namespace fs = std::filesystem;

constexpr std::array<std::string_view, 9> COUNTRIES = {"DE", "AT", "CH", "GB", "IE", "US", "FR", "ES", "TR"};
constexpr std::array<std::string_view, 3> LEGAL_MARKERS = {"§", "Art.", "%"};

template <class List>
bool in(const List& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

template <class List>
std::string joined(const List& list) {
  std::string out;
  for (const auto& x : list) out += (out.empty() ? "" : ", ") + std::string(x);
  return out;
}

// A parser serves one text. sections_ is filled while parsing and not cleared, so a second parse
// on the same object would meet the first text's languages again and refuse them as doubled.
class GuideParser {
 public:
  explicit GuideParser(std::string id) : stem_(std::move(id)) {}

  [[noreturn]] void fail(const std::string& message) const {
    throw SkillFileError("Leitfaden " + stem_ + ": " + message);
  }

  SkillGuide parse(std::string_view text) {
    const auto framed = split_front_matter(core::to_u32(text));
    if (!framed) fail("fehlendes +++ Frontmatter");
    Json meta;
    try {
      meta = core::toml_to_json(core::to_utf8(framed->front), stem_ + ".md");
    } catch (const core::TomlError& e) {
      fail(e.what());
    }
    SkillGuide g;
    // Without an "id" the file's stem stands in; an id that is given is checked here for its form
    // and in load_guides against the stem.
    g.id = meta.contains("id") ? as_text(meta["id"]) : stem_;
    if (!valid_identifier(g.id)) fail("ungültige Kennung '" + g.id + "'");
    read_profiles(meta, g);
    read_priority(meta, g);
    read_locales(meta, g);
    read_bodies(core::to_utf8(framed->body), g);
    read_legal(meta, g);
    check_markers();
    return g;
  }

 private:
  // A missing "profiles", one that is no array and an empty one all end in the same message, since
  // the list then stays empty.
  void read_profiles(const Json& meta, SkillGuide& g) const {
    if (auto it = meta.find("profiles"); it != meta.end() && it->is_array())
      for (const auto& p : *it) g.profiles.push_back(as_text(p));
    if (g.profiles.empty()) fail("'profiles' fehlt oder ist leer");
    const std::set<std::string> allowed = valid_profiles(false);
    std::vector<std::string> unknown;
    for (const auto& p : g.profiles)
      if (!allowed.count(p)) unknown.push_back(p);
    if (!unknown.empty()) fail("unbekannte Profile " + quoted_list(unknown) + " (erlaubt: " + joined(allowed) + ")");
  }

  void read_priority(const Json& meta, SkillGuide& g) const {
    auto it = meta.find("priority");
    if (it == meta.end()) return;
    if (!it->is_number_integer()) fail("'priority' muss eine ganze Zahl sein");
    g.priority = it->get<long long>();
  }

  void read_locales(const Json& meta, SkillGuide& g) const {
    auto it = meta.find("locales");
    if (it == meta.end()) return;
    if (!it->is_object()) fail("'locales' muss eine Tabelle je Sprache sein");
    for (const auto& [lang, entry] : it->items()) {
      if (!in(GUIDE_LANGS, lang)) fail("unbekannte Sprache '" + lang + "' in locales (erlaubt: " + joined(GUIDE_LANGS) + ")");
      if (!entry.is_object()) fail("locales." + lang + " muss eine Tabelle sein");
      GuideLocale loc;
      if (entry.contains("label")) loc.label = core::strip(as_text(entry["label"]));
      if (loc.label.empty()) fail("locales." + lang + ".label fehlt");
      const Json* triggers = entry.contains("triggers") ? &entry["triggers"] : nullptr;
      if (!triggers || !triggers->is_array() || triggers->empty()) fail("locales." + lang + ".triggers fehlt oder ist leer");
      for (const auto& t : *triggers) loc.triggers.push_back(check_trigger(t, lang));
      // Without the key the locale stays unreviewed, and suggest_guide does not search its
      // triggers.
      if (entry.contains("reviewed")) {
        if (!entry["reviewed"].is_boolean()) fail("locales." + lang + ".reviewed muss true oder false sein");
        loc.reviewed = entry["reviewed"].get<bool>();
      }
      g.locales[lang] = std::move(loc);
    }
  }

  // Returns the trigger as written, gate included. The NFC and lower-case rules apply to the whole
  // of it, the length and "*" rules to the head alone.
  std::string check_trigger(const Json& value, const std::string& lang) const {
    if (!value.is_string()) fail("Trigger in '" + lang + "' ist kein Text");
    const std::string t = value.get<std::string>();
    const std::string head = trigger_head(t);
    const std::string named = "Trigger '" + head + "' (" + lang + ")";
    if (core::nfc(t) != t) fail(named + " ist nicht NFC-normalisiert");
    if (core::lower(t) != t) fail(named + " muss kleingeschrieben sein");
    if (const auto amp = t.find(" & "); amp != std::string::npos) {
      // The text after the first " & " is the gate: "kündigung & mietvertrag|arbeitsvertrag" gives
      // two words. A second " & " would end up inside a word and is refused, as is a "*", which
      // has a meaning only in the head.
      const auto words = core::split(std::string_view(t).substr(amp + 3), "|");
      bool good = !words.empty() && words.size() <= 12;
      for (const auto& w : words)
        good = good && !w.empty() && core::strip(w) == w && w.find('*') == std::string::npos &&
               w.find(" & ") == std::string::npos;
      if (!good) fail(named + ": ungueltige Kontextwoerter nach ' & '");
    }
    // Counted in characters, not bytes, and with the "*": "kündig*" has length 7 and a stem of 6,
    // which just passes; "künd*" is long enough at 5 but fails on its stem of 4.
    const std::size_t length = core::to_u32(head).size();
    if (length < _TRIGGER_MIN || length > _TRIGGER_MAX)
      fail(named + " muss " + std::to_string(_TRIGGER_MIN) + "-" + std::to_string(_TRIGGER_MAX) + " Zeichen lang sein");
    if (const auto star = head.find('*'); star != std::string::npos) {
      if (star + 1 != head.size()) fail(named + ": '*' ist nur am Ende erlaubt");
      if (length - 1 < _TRIGGER_MIN_STEM)
        fail(named + ": der Stamm vor '*' braucht mindestens " + std::to_string(_TRIGGER_MIN_STEM) + " Zeichen");
    }
    return t;
  }

  // Collects lines until the next heading, then files them under the language of the heading
  // before. The rules on languages and required sections are checked once the whole body is split.
  void read_bodies(const std::string& body, SkillGuide& g) {
    static const auto header = core::Regex::compile(std::string_view(R"(=== ([a-z]{2}) ===[ \t]*)"));
    std::string current;
    bool any = false;
    std::string before, text;
    // Files the section just read. It runs at each heading and once more after the loop, since the
    // last section has no heading behind it; before the first heading there is nothing to file.
    auto close = [&] {
      if (any) sections_.emplace_back(current, core::to_utf8(core::strip(core::to_u32(text))));
    };
    for (const auto& line : core::splitlines(core::to_u32(body), true)) {
      // The line end is cut off for the test because the heading must match the whole line; the
      // collected text takes the line as it came.
      const std::u32string bare = core::rstrip(line, U"\r\n");
      if (auto m = header->fullmatch(bare)) {
        close();
        current = core::to_utf8(m->group(1));
        text.clear();
        any = true;
      } else if (any) {
        text += core::to_utf8(line);
      } else {
        before += core::to_utf8(line);
      }
    }
    close();
    if (!any) fail("kein Sprachabschnitt ('=== de ===') im Rumpf");
    if (!core::strip(before).empty()) fail("Text vor dem ersten Sprachabschnitt");
    for (const auto& [lang, content] : sections_) {
      if (!in(GUIDE_LANGS, lang)) fail("unbekannte Sprache '" + lang + "' im Rumpf (erlaubt: " + joined(GUIDE_LANGS) + ")");
      if (g.bodies.count(lang)) fail("Sprachabschnitt '" + lang + "' doppelt");
      g.bodies[lang] = content;
    }
    // body() gives "" for a blank section as for a missing one, so a heading with nothing under it
    // does not satisfy the rule.
    for (auto lang : REQUIRED_GUIDE_LANGS) {
      const std::string l(lang);
      if (g.body(l).empty()) fail("Rumpf '" + l + "' fehlt (Pflicht: " + joined(REQUIRED_GUIDE_LANGS) + ")");
      if (!g.locales.count(l)) fail("locales." + l + " fehlt (Pflicht: " + joined(REQUIRED_GUIDE_LANGS) + ")");
    }
    for (const auto& [lang, content] : sections_)
      if (content.find("{{") != std::string::npos)
        fail("Rumpf '" + lang + "' enthält '{{' (ein Leitfaden hat keine Eingabefelder)");
    // A blank or missing Turkish body passes only beside a Turkish locale that is present and
    // unreviewed. suggest_guide searches reviewed locales only, so such a guide is not found by
    // its Turkish triggers.
    const GuideLocale* tr = g.locale("tr");
    if (g.body("tr").empty() && !(tr && !tr->reviewed))
      fail("ohne Rumpf 'tr' muss locales.tr vorhanden und reviewed = false sein");
  }

  void read_legal(const Json& meta, SkillGuide& g) const {
    auto it = meta.find("legal");
    if (it == meta.end()) return;
    if (!it->is_object()) fail("'legal' muss eine Tabelle je Land sein");
    for (const auto& [country, entry] : it->items()) {
      const std::string at = "legal." + country;
      if (!in(COUNTRIES, country)) fail(at + ": unbekanntes Land (erlaubt: " + joined(COUNTRIES) + ")");
      if (!entry.is_object()) fail(at + " muss eine Tabelle sein");
      LegalBlock b;
      b.country = country;
      b.lang = entry.contains("lang") ? as_text(entry["lang"]) : "";
      if (!in(GUIDE_LANGS, b.lang)) fail(at + ".lang fehlt oder ist unbekannt");
      if (entry.contains("text")) b.text = core::strip(as_text(entry["text"]));
      if (b.text.empty()) fail(at + ".text fehlt");
      if (core::to_u32(b.text).size() > _MAX_LEGAL_LEN)
        fail(at + ".text ist länger als " + std::to_string(_MAX_LEGAL_LEN) + " Zeichen");
      if (entry.contains("reviewed")) {
        if (!entry["reviewed"].is_boolean()) fail(at + ".reviewed muss true oder false sein");
        b.reviewed = entry["reviewed"].get<bool>();
      }
      // A country without a language yields "", which cannot equal b.lang, because b.lang has
      // passed the GUIDE_LANGS test above.
      const std::string expected = countries::country_lang(country).value_or("");
      if (b.lang != expected) fail(at + ".lang '" + b.lang + "' passt nicht zum Land (erwartet '" + expected + "')");
      // rfind with position 0 tests the beginning alone; the text was stripped before, so blanks
      // cannot hide the draft heading.
      if (b.reviewed && core::lower(b.text).rfind("entwurf", 0) == 0)
        fail(at + " ist reviewed = true, beginnt aber mit 'Entwurf' (der Entwurfs-Kopf wird bei der Freigabe entfernt)");
      g.legal.push_back(std::move(b));
    }
  }

  // Any percent sign counts, so "10 %" in a body refuses the guide. Legal texts are not looked at,
  // since they are not in sections_.
  void check_markers() const {
    for (const auto& [lang, content] : sections_)
      for (auto marker : LEGAL_MARKERS)
        if (content.find(marker) != std::string::npos)
          fail("Rumpf '" + lang + "' enthält '" + std::string(marker) +
               "' (Rechtsangaben gehören nur in einen Rechtsblock)");
  }

  std::string stem_;
  std::vector<std::pair<std::string, std::string>> sections_;  // file order
};

}  // namespace

// The pointer leads into the guide's own map: it is null for an absent language and good only
// while the guide lives and keeps that entry.
const GuideLocale* SkillGuide::locale(std::string_view lang) const {
  auto it = locales.find(std::string(lang));
  return it == locales.end() ? nullptr : &it->second;
}

std::string SkillGuide::body(std::string_view lang) const {
  auto it = bodies.find(std::string(lang));
  return it == bodies.end() ? std::string() : it->second;
}

std::string trigger_head(std::string_view trigger) {
  const auto amp = trigger.find(" & ");
  return std::string(amp == std::string_view::npos ? trigger : trigger.substr(0, amp));
}

SkillGuide parse_guide(std::string_view text, const std::string& default_id) {
  return GuideParser(default_id).parse(text);
}

std::vector<SkillGuide> load_guides(const fs::path& folder) {
  std::vector<SkillGuide> guides;
  for (const auto& file : markdown_files(folder.empty() ? GUIDES_DIR() : folder)) {
    const std::string stem = file.stem().string();
    guides.push_back(parse_guide(core::read_file(file), stem));
    if (guides.back().id != stem)
      throw SkillFileError("Leitfaden " + stem + ": Kennung '" + guides.back().id + "' ist nicht gleich dem Dateinamen");
  }
  std::set<std::string> ids;
  for (const auto& g : guides)
    if (!ids.insert(g.id).second) throw SkillFileError("Leitfäden: doppelte Kennung");
  // The key holds the gate too, so "kündigung" and "kündigung & mietvertrag" in two guides do not
  // clash. Nor does one trigger under two languages, or a repeat inside one guide.
  std::map<std::pair<std::string, std::string>, std::string> owner;  // (lang, trigger) -> guide id
  for (const auto& g : guides)
    for (const auto& [lang, loc] : g.locales)
      for (const auto& t : loc.triggers) {
        auto [it, fresh] = owner.emplace(std::make_pair(lang, t), g.id);
        if (!fresh && it->second != g.id)
          throw SkillFileError("Leitfaden " + g.id + ": Trigger '" + t + "' (" + lang + ") steht auch in Leitfaden '" +
                               it->second + "'");
      }
  return guides;
}

}  // namespace kestravane::skills
