#include "kestravane/engine/restore/deep_deanonymize.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>

#include "kestravane/engine/learn/call_context.h"
#include "kestravane/core/data_files.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/restore/invisible_marks.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/turkish.h"
#include "kestravane/session/change_record.h"

namespace kestravane::engine {

using core::Regex;

// ---- word tables ---------------------------------------------------------------------------

namespace {

const std::unordered_set<Text>& female_first_names() {
  // The same list the female guess of the surrogate generators reads.
  static const std::unordered_set<Text> set = [] {
    auto v = core::load_word_list(core::data_file("engine", "surrogates/female_first_names.txt"));
    return std::unordered_set<Text>(v.begin(), v.end());
  }();
  return set;
}

const std::unordered_set<Text>& name_particles() {
  static const std::unordered_set<Text> set = {
      U"e",   U"y",   U"al",  U"da",  U"de",  U"di",  U"du",  U"el",  U"la",  U"le",    U"zu",
      U"ben", U"bin", U"das", U"del", U"dem", U"den", U"der", U"des", U"dos", U"ibn",   U"ten",
      U"ter", U"und", U"van", U"vom", U"von", U"zum", U"zur", U"della", U"dello"};
  return set;
}

}  // namespace

// The honorifics, and the academic and professional title pieces of the
// person rules (Dr., med., dent., Dipl.-Ing., Prof.): a surrogate such as
// "Dr. med. Stefan Weber" is the name Stefan Weber with titles.
bool is_title_word(std::u32string_view word) {
  return lexicon::HONORIFIC_WORDS().count(core::lower(word)) != 0 || persons::is_title_token(word);
}

bool is_name_word(std::u32string_view word) {
  if (word.size() < 2) return false;
  // Hyphens and the apostrophe of a family name ("O'Sullivan", "D’Angelo")
  // are part of the name.
  Text bare = core::replace_all(word, U"-", U"");
  for (const char32_t* apostrophe : {U"'", U"\u2019"}) bare = core::replace_all(bare, apostrophe, U"");
  if (bare.empty() || !core::isalpha(bare)) return false;
  return core::is_upper_char(word.front()) || lexicon::is_known_first_name(word);
}

bool is_real_person_word(std::u32string_view word) { return is_name_word(word) && lexicon::is_known_first_name(word); }

std::vector<Text> words_without_titles(std::u32string_view value) {
  std::vector<Text> out;
  for (auto& w : core::split(value)) {
    if (!is_title_word(w)) out.push_back(std::move(w));
  }
  return out;
}

bool is_female_first_name(std::u32string_view word) { return female_first_names().count(Text(word)) != 0; }

bool is_name_particle_word(std::u32string_view word) { return name_particles().count(core::lower(word)) != 0; }

// ---- Turkish restore ------------------------------------------------------------------------

Text restore_tr_names(std::u32string_view text, const session::Session& session, RestorePlaceholders& map,
                      bool aliases, std::vector<RestoreFinding>* findings) {
  CountryScope scope("TR");
  const RestorePairs pairs = _restorable_pairs(session);
  Text t = restore_mails(text, pairs, map);
  t = protect_mails(t, map, pairs, session.real_categories);
  t = restore_tokens(t, pairs, session.real_categories, map, _token_variant_regex, findings);
  // Names that the glued-ending rule found written without an apostrophe
  // ("serkana", "Bakiye") get their ending glued on again; so do names in
  // small letters of a session recorded before that source was told apart.
  std::set<Text> glued;
  for (const auto& [real, source] : session.mapping_sources) {
    if (real.empty()) continue;
    if (source == session::GLUED_GENITIVE_SOURCE) {
      glued.insert(real);
      continue;
    }
    if (source != "genitive") continue;
    if (std::all_of(real.begin(), real.end(), [](char32_t c) { return !core::is_alpha(c) || core::is_lower_char(c); }))
      glued.insert(real);
  }
  return restore_names(t, pairs, session.real_categories, map, aliases, findings, &glued);
}

Text restore_tr_numbers(std::u32string_view text, const session::Session& session, RestorePlaceholders& map,
                        std::vector<RestoreFinding>* findings) {
  CountryScope scope("TR");
  return restore_numbers(text, _restorable_pairs(session), map, findings);
}

// ---- shared helpers ------------------------------------------------------------------------

namespace {

// What glues a name part into a longer word ("Müllerei", "Weber-Straße"):
// a letter, a digit or a hyphen. An underscore separates words as a blank
// does ("Bewerbung_WEBER_Pflege.pdf").
constexpr const char32_t* NAME_PART_OPEN = U"(?<![^\\W_])(?<!-)";
constexpr const char32_t* NAME_PART_CLOSE = U"(?![^\\W_])(?!-)";

// One capital letter and a dot: a middle initial.
bool is_initial(const Text& w) { return w.size() == 2 && w[1] == U'.' && core::is_upper_char(w[0]); }

// Every word of every real value, title words dropped, exact case.
std::unordered_set<Text> real_words(const RestorePairs& pairs) {
  std::unordered_set<Text> words;
  for (const auto& [fake, real] : pairs) {
    for (auto& w : words_without_titles(real)) words.insert(std::move(w));
  }
  return words;
}

}  // namespace

// ---- first-name salutations -----------------------------------------------------------------

Text restore_first_name_salutations(std::u32string_view text, const RestorePairs& pairs) {
  std::map<Text, std::vector<Text>> seconds;  // surrogate first word -> surrogate second words
  for (const auto& [fake, real] : pairs) {
    const auto words = words_without_titles(fake);
    if (words.size() != 2 || words[0] == words[1] || !is_name_word(words[0]) || !is_name_word(words[1])) continue;
    auto& list = seconds[words[0]];
    if (std::find(list.begin(), list.end(), words[1]) == list.end()) list.push_back(words[1]);
  }
  if (seconds.empty()) return Text(text);
  const auto reals = real_words(pairs);
  static const auto re = Regex::compile(std::u32string_view(
      U"\\b(?P<h>Herrn|Herr|Hrn\\.|Hr\\.|Frau|Fr\\.)(?P<ws>[ \\t]+)(?P<w>[A-ZÄÖÜ][a-zäöüß\\-]{2,25})(?![\\w\\-])"
      U"(?![ \\t]+[A-ZÄÖÜ])"));
  return re->sub(
      [&](const core::Match& m) -> Text {
        const Text word = m.str("w");
        auto it = seconds.find(word);
        if (it == seconds.end() || it->second.size() != 1) return m.str();
        if (pairs.count(word) != 0 || reals.count(word) != 0) return m.str();
        // A form of address with one name word that is itself a surrogate
        // ("Hr. Stefan" for "Hr. Lindemann") goes back by that pair, not as
        // the given name of another surrogate that starts with the word.
        if (pairs.count(m.str()) != 0) return m.str();
        return m.str("h") + m.str("ws") + it->second.front();
      },
      text);
}

// ---- name-part aliases ----------------------------------------------------------------------

namespace {

// The words of a name in reading order: "Pelletier, Gaëlle" (a register's
// or a list's "Surname, Given") reads "Gaëlle Pelletier", so that its parts
// pair with a surrogate written given name first.
std::vector<Text> uninverted_words(const Text& name) {
  const std::size_t comma = name.find(U',');
  if (comma == Text::npos || name.find(U',', comma + 1) != Text::npos) return core::split(name);
  std::vector<Text> before = core::split(name.substr(0, comma));
  std::vector<Text> after = core::split(name.substr(comma + 1));
  if (before.empty() || after.empty()) return core::split(name);
  after.insert(after.end(), before.begin(), before.end());
  return after;
}

}  // namespace

namespace {

// Whether the one-word real value `real` (its word `word`) is a person's
// surname recorded alone: a person's value that is no given name the
// lexicons know.
bool lone_surname(const session::Session& session, const Text& real, const Text& word) {
  const auto cat = session.real_categories.find(real);
  if (cat == session.real_categories.end() || cat->second != "P") return false;
  return is_name_word(word) && !lexicon::is_known_first_name(word);
}

// Whether the words of a person's value name two people joined by a
// link ("Pete & Carol Kemp", "Hans und Erika Vogt", "Jean et Marie Roux").
bool names_a_couple(const std::vector<Text>& words) {
  static const std::unordered_set<Text> links = {U"&", U"+", U"and", U"und", U"u.", U"et", U"y", U"e", U"ve", U"ile"};
  if (words.size() < 4) return false;
  for (std::size_t i = 1; i + 2 < words.size(); ++i)
    if (links.count(core::lower(words[i]))) return true;
  return false;
}

}  // namespace

session::OrderedMap<Text, Text> build_name_aliases(const session::Session& session) {
  const RestorePairs pairs = _restorable_pairs(session);
  const bool turkish = _tr_way_back(session);
  const auto reals = real_words(pairs);
  const std::unordered_set<Text> evidence(session.role_title_evidence.begin(), session.role_title_evidence.end());

  // Surrogate word -> real words paired with it. A pairing is "aligned" when
  // both names have two words or more, so that the position tells which part
  // stands for which; a real name of one word (a form of address with a
  // surname or a given name: "señor Castell", "don Gonzalo") pairs with every
  // part of its surrogate and tells nothing about which part it is.
  struct Paired {
    Text real;
    bool aligned = false;
  };
  session::OrderedMap<Text, std::vector<Paired>> pairings;
  for (const auto& [fake, real] : pairs) {
    // A street, a place or a firm is no person's name: its words ("The
    // Crescent" for "Carrington Road", the legal form "GmbH" for "PartG")
    // pair with no name part.
    if (const auto cat = session.real_categories.find(real);
        cat != session.real_categories.end() && (cat->second.rfind("ORT", 0) == 0 || cat->second == "FIRMA"))
      continue;
    std::vector<Text> sw = uninverted_words(fake);
    std::vector<Text> rw = uninverted_words(real);
    const Text first_raw = rw.empty() ? Text() : rw.front();
    if (turkish) {
      sw = drop_post_titles(sw);
      rw = drop_post_titles(rw);
    }
    // Titles and middle initials ("Marcus J. Henderson") are no name parts
    // that a model repeats alone.
    std::erase_if(sw, [](const Text& w) { return is_title_word(w) || is_initial(w); });
    std::erase_if(rw, [](const Text& w) { return is_title_word(w) || is_initial(w); });
    if (rw.size() >= 3 && std::all_of(rw.begin() + 1, rw.end() - 1, [](const Text& w) {
          return is_name_particle_word(w) || persons::is_surname_particle(w);
        })) {
      std::vector<Text> rest(rw.begin() + 1, rw.end());
      rw = {rw.front(), core::join(U" ", rest)};
    }
    if (sw.size() < 2 || !std::all_of(sw.begin(), sw.end(), [](const Text& w) { return is_name_word(w); })) continue;
    std::vector<std::pair<Text, Text>> aligned;
    const bool by_position = rw.size() >= 2;
    if (sw.size() == rw.size()) {
      for (std::size_t i = 0; i < sw.size(); ++i) aligned.emplace_back(sw[i], rw[i]);
    } else if (rw.size() == 1) {
      const bool person = is_real_person_word(rw[0]) || is_title_word(first_raw) || evidence.count(core::strip(real));
      if (person) {
        for (const auto& w : sw) aligned.emplace_back(w, rw[0]);
      } else if (lone_surname(session, real, rw[0])) {
        // A surname recorded alone (a record's surname field, a list's
        // "Surname, Given" read in parts) whose surrogate is a full name:
        // the surrogate's surname stands for it, its given name for nothing.
        aligned.emplace_back(sw.back(), rw[0]);
      } else {
        continue;
      }
    } else if (sw.size() >= 2 && rw.size() >= 2) {
      // Middle names on one side only ("PEREGRINE ALDOUS FAIRCLOUGH" for
      // "George Jones"): the given name pairs with the given name and the
      // surname with the surname; the middle words pair with nothing. A
      // couple under one surname ("Pete & Carol Kemp") written as one
      // person has two given names: the surrogate's given name stands for
      // neither partner, only the surnames pair.
      if (!names_a_couple(rw)) aligned.emplace_back(sw.front(), rw.front());
      aligned.emplace_back(sw.back(), rw.back());
    } else {
      continue;
    }
    for (auto& [s, r] : aligned) {
      if (s.size() < 3 || s == r) continue;
      pairings[s].push_back({r, by_position});
    }
  }
  session::OrderedMap<Text, Text> aliases;
  for (const auto& [s, paired] : pairings) {
    // Where full names pair the part, they decide and the one-word names
    // are left out; else the one-word names must agree among themselves.
    const bool any_aligned = std::any_of(paired.begin(), paired.end(), [](const Paired& p) { return p.aligned; });
    std::vector<Text> list;
    for (const auto& p : paired)
      if (p.aligned || !any_aligned) list.push_back(p.real);
    if (std::any_of(list.begin(), list.end(), [&](const Text& r) { return r != list.front(); })) {
      // Persons of one surname written with and without its particle
      // ("Ní Bhriain", "Ni Bhriain") share the surname's last word.
      const auto last_of = [](const Text& r) {
        const auto w = core::split(r);
        return w.empty() ? Text() : w.back();
      };
      const Text last = last_of(list.front());
      if (last.empty() || std::any_of(list.begin(), list.end(), [&](const Text& r) { return last_of(r) != last; }))
        continue;
      list = {last};
    }
    if (reals.count(s) != 0) continue;
    // A part that is a surrogate of its own keeps its own restore, unless
    // that surrogate stands for the same real word ("Meyer" for "Becker"
    // alone and in "Julia Meyer" for "Anna Becker").
    if (auto own = pairs.find(s); own != pairs.end()) {
      const auto own_words = words_without_titles(own->second);
      if (own_words.size() != 1 || own_words.front() != list.front()) continue;
    }
    aliases.insert({s, list.front()});
  }
  return aliases;
}

namespace {
// The language of the case's texts whose dictionary reads an answer's words:
// English for a text read as English, else the language of the case's
// country; "" where none applies.
std::string answer_dictionary_language(const session::Session& session) {
  if (session.text_lang == "en") return "en";
  const std::string& c = session.country;
  if (c == "DE" || c == "AT" || c == "CH") return "de";
  if (c == "GB" || c == "IE" || c == "US") return "en";
  if (c == "FR") return "fr";
  if (c == "ES") return "es";
  return "";
}

// A surrogate part written wholly in small letters that is a word of the
// case's language ("les petits" beside the surrogate "Petit" in French) is
// that word, no name: a model writes a name with its capital. A part in
// small letters that the language does not list ("meyer" in German) is
// still the name.
bool ordinary_in_small_letters(std::u32string_view written, const std::string& lang) {
  if (lang.empty()) return false;
  if (std::any_of(written.begin(), written.end(), [](char32_t c) { return core::is_upper_char(c); })) return false;
  for (const Text& w : core::split(written)) {
    if (lexicon::dictionary_has(lang, w)) return true;
    if (w.size() > 3 && w.back() == U's' && lexicon::dictionary_has(lang, std::u32string_view(w).substr(0, w.size() - 1)))
      return true;
  }
  return false;
}
}  // namespace

Text apply_name_aliases(std::u32string_view text, const session::Session& session, bool turkish) {
  const auto aliases = build_name_aliases(session);
  if (aliases.empty()) return Text(text);
  session::OrderedMap<Text, std::vector<Text>> by_real;
  for (const auto& [s, r] : aliases) by_real[r].push_back(s);
  const std::string lang = answer_dictionary_language(session);
  Text out(text);
  for (const auto& [real, fakes] : by_real) {
    const Text alt = core::alternation(fakes);
    const Text run = U"(?:" + alt + U")(?:\\s+(?:" + alt + U"))*";
    if (turkish) {
      const auto re = Regex::cached(U"(?<![\\w'\u2019\u02BC\u00B4\u2018`])" + run + U"(?!\\w)", core::RE_IGNORECASE);
      out = re->sub([&](const core::Match&) { return real; }, out);
    } else {
      // Whole words only: a part glued to a longer word or a hyphenated
      // compound stays as written.
      const auto re = Regex::cached(Text(NAME_PART_OPEN) + run + U"(?P<gen>s?)" + NAME_PART_CLOSE,
                                    core::RE_IGNORECASE);
      out = re->sub(
          [&](const core::Match& m) {
            if (ordinary_in_small_letters(m.group(0), lang)) return m.str();
            return real + m.str("gen");
          },
          out);
    }
  }
  return out;
}

// ---- a surname with its particle --------------------------------------------------------------

namespace {

bool surname_particle_word(const Text& w) { return is_name_particle_word(w) || persons::is_surname_particle(w); }

}  // namespace

Text restore_particle_surnames(std::u32string_view text, const session::Session& session, const RestorePairs& pairs,
                               RestorePlaceholders& map) {
  // A surname recorded alone ("Vries", found after a particle left in
  // clear) whose surrogate is also the surname of the surrogate of the
  // person's full name ("Anneke de Vries"): a model that writes that
  // surrogate alone means the surname with its particle ("de Vries").
  // Where the particle stands before it in the answer, the pair restores
  // as it is.
  std::map<Text, std::set<Text>> with_particles;  // surrogate surname -> real surnames with particles
  for (const auto& [fake, real] : pairs) {
    const auto cat = session.real_categories.find(real);
    if (cat == session.real_categories.end() || cat->second != "P") continue;
    const auto rw = words_without_titles(real);
    const auto sw = words_without_titles(fake);
    if (rw.size() < 3 || sw.size() < 2 || !surname_particle_word(rw[rw.size() - 2])) continue;
    std::size_t first = rw.size() - 2;
    while (first > 1 && surname_particle_word(rw[first - 1])) --first;
    const std::vector<Text> tail(rw.begin() + static_cast<std::ptrdiff_t>(first), rw.end());
    with_particles[sw.back()].insert(core::join(U" ", tail));
  }
  if (with_particles.empty()) return Text(text);
  Text out(text);
  for (const auto& [fake, real] : pairs) {
    auto it = with_particles.find(fake);
    if (it == with_particles.end() || it->second.size() != 1) continue;
    const Text& full = *it->second.begin();
    if (!core::endswith(full, U" " + real)) continue;
    // The word inside a longer surrogate ("Antoine David Petit") belongs
    // to that surrogate's own restore.
    std::vector<std::pair<std::size_t, std::size_t>> longer;
    for (const auto& [other, other_real] : pairs) {
      if (other.size() <= fake.size() || other.find(fake) == Text::npos) continue;
      for (std::size_t at = out.find(other); at != Text::npos; at = out.find(other, at + 1))
        longer.emplace_back(at, at + other.size());
    }
    const auto re = Regex::cached(U"(?<![\\w\\-])(?P<before>(?:\\w+[ \\t]+)?)" + core::regex_escape(fake) + U"(?![\\w\\-])");
    out = re->sub(
        [&](const core::Match& m) -> Text {
          const Text before = core::strip(m.str("before"));
          if (!before.empty() && surname_particle_word(before)) return m.str();
          const std::size_t start = m.start(0) + m.str("before").size();
          for (const auto& [b, e] : longer)
            if (start >= b && start < e) return m.str();
          return m.str("before") + map.park(out, full);
        },
        out);
  }
  return out;
}

// ---- a one-word surrogate in capitals ---------------------------------------------------------

Text restore_person_capitals(std::u32string_view text, const session::Session& session, const RestorePairs& pairs) {
  // A person's surrogate of one name word ("Stefan" for a surname found
  // alone in a record's field) written wholly in capitals by a model, as
  // a surname is written in a letter's heading or a register ("STEFAN"),
  // stands for the real value without its titles. Surrogates that two
  // persons share in capitals, and a capitals form that is itself a real
  // word or a surrogate of its own, keep the model's word.
  const auto reals = real_words(pairs);
  std::map<Text, Text> by_caps;
  std::set<Text> shared;
  for (const auto& [fake, real] : pairs) {
    const auto cat = session.real_categories.find(real);
    if (cat == session.real_categories.end() || cat->second != "P") continue;
    const auto fake_words = words_without_titles(fake);
    const auto real_words_kept = words_without_titles(real);
    if (fake_words.size() != 1 || real_words_kept.empty()) continue;
    const Text& word = fake_words.front();
    if (word.size() < 3 || !is_name_word(word)) continue;
    const Text caps = core::upper(word);
    if (caps == word || reals.count(caps) != 0 || pairs.count(caps) != 0) continue;
    const Text target = core::join(U" ", real_words_kept);
    auto [it, fresh] = by_caps.emplace(caps, target);
    if (!fresh && it->second != target) shared.insert(caps);
  }
  for (const Text& c : shared) by_caps.erase(c);
  if (by_caps.empty()) return Text(text);
  std::vector<Text> keys;
  for (const auto& [caps, target] : by_caps) keys.push_back(caps);
  const auto re = Regex::cached(Text(NAME_PART_OPEN) + U"(?:" + core::alternation(keys) + U")" + NAME_PART_CLOSE);
  return re->sub([&](const core::Match& m) { return by_caps.at(m.str()); }, text);
}

// ---- honorific gender -----------------------------------------------------------------------

namespace {

// The honorific a real value opens with tells the person's sex.
bool opens_with_female_honorific(const std::vector<Text>& raw) {
  static const std::set<Text> female = {U"frau",  U"fr.",  U"mrs",   U"mrs.",   U"ms",   U"ms.",  U"miss",
                                        U"madame", U"mme", U"mme.",  U"mlle",   U"mlle.", U"señora", U"sra.",
                                        U"sra",   U"doña", U"dña.",  U"dña",    U"bayan", U"hanım"};
  return !raw.empty() && female.count(core::lower(raw.front())) != 0;
}

bool opens_with_male_honorific(const std::vector<Text>& raw) {
  static const std::set<Text> male = {U"herr", U"herrn",  U"hr.", U"hrn.", U"mr",   U"mr.", U"monsieur",
                                      U"m.",   U"señor",  U"sr.", U"sr",   U"don",  U"bay", U"bey"};
  return !raw.empty() && male.count(core::lower(raw.front())) != 0;
}

}  // namespace

Text restore_honorific_gender(std::u32string_view text, const RestorePairs& pairs) {
  // The persons of the case by surname: the distinct name cores (two or more
  // words, titles dropped) that end in it, and whether one of them is a
  // woman (by her given name or the honorific her value opens with) or a
  // man (by his honorific).
  std::map<Text, std::set<Text>> cores_by_surname;
  std::set<Text> female_surnames, male_surnames;
  for (const auto& [fake, real] : pairs) {
    const auto words = words_without_titles(real);
    if (words.empty() || !std::all_of(words.begin(), words.end(), [](const Text& w) {
          return is_name_word(w) || is_name_particle_word(w);
        })) {
      continue;
    }
    const auto raw = core::split(real);
    const bool female = opens_with_female_honorific(raw), male = opens_with_male_honorific(raw);
    if (words.size() == 1) {
      // A person known by the surname alone under a male or no honorific
      // ("Herr Ostermann" beside "Frau Daniela Ostermann") is a second
      // person of that name; under a female one ("Fr. Kowalczyk") she is
      // a woman of that surname. The surname alone and the surname under
      // the same male honorific ("Rauscher", "Herr Rauscher") are one person.
      if (!female) cores_by_surname[words.front()].insert(words.front());
      if (female) female_surnames.insert(words.front());
      if (male) male_surnames.insert(words.front());
      continue;
    }
    cores_by_surname[words.back()].insert(core::join(U" ", words));
    if (!female && !male && is_female_first_name(words.front())) female_surnames.insert(words.back());
    // Under an honorific every word may be the surname: a register or a
    // note writes the surname first ("Herrn Kuhlmann Erwin").
    for (const Text& w : words) {
      if (female) female_surnames.insert(w);
      if (male) male_surnames.insert(w);
    }
  }
  // A surname that two persons share, or that stands for a woman and a man,
  // keeps the model's salutation.
  // A surname recorded with its genitive s ("Frau Brenners" beside "Herrn
  // Brenner") is the same surname.
  std::set<Text> both;
  const auto genitive_of = [](const Text& w, const std::set<Text>& others) {
    return w.size() > 3 && w.back() == U's' && others.count(w.substr(0, w.size() - 1)) > 0;
  };
  for (const Text& w : female_surnames)
    if (male_surnames.count(w) || genitive_of(w, male_surnames)) both.insert(w);
  for (const Text& w : male_surnames)
    if (genitive_of(w, female_surnames)) both.insert(w);
  for (auto* set : {&female_surnames, &male_surnames}) {
    for (auto it = set->begin(); it != set->end();) {
      if (cores_by_surname[*it].size() > 1 || both.count(*it)) {
        it = set->erase(it);
      } else {
        ++it;
      }
    }
  }
  // The second honorific of a title pair ("Herr und Frau Ludger und Ilka
  // Brenner", "Frau und Herr Keller") addresses the other person of the
  // couple: no salutation of one person to set right.
  static const auto herr =
      Regex::compile(std::u32string_view(U"(?<!Frau und |Frau & |Fr\\. und )\\b(?:Herrn|Herr)(?P<ws>\\s+)(?P<w>[A-ZÄÖÜ][a-zäöüß]*(?:-[A-ZÄÖÜa-zäöüß][a-zäöüß]*)*)\\b(?!-)"));
  Text out = herr->sub(
      [&](const core::Match& m) -> Text {
        const Text word = m.str("w");
        if (male_surnames.count(word) != 0) return m.str();
        if (is_female_first_name(word) || female_surnames.count(word) != 0) return U"Frau" + m.str("ws") + word;
        return m.str();
      },
      text);
  if (male_surnames.empty()) return out;
  static const auto frau =
      Regex::compile(std::u32string_view(U"(?<!Herr und |Herrn und |Herr & |Herrn & |Hr\\. und )\\bFrau(?P<ws>\\s+)(?P<w>[A-ZÄÖÜ][a-zäöüß]*(?:-[A-ZÄÖÜa-zäöüß][a-zäöüß]*)*)\\b(?!-)"));
  return frau->sub(
      [&](const core::Match& m) -> Text {
        const Text word = m.str("w");
        if (male_surnames.count(word) != 0) return U"Herr" + m.str("ws") + word;
        return m.str();
      },
      out);
}

// ---- female-client wording ------------------------------------------------------------------

namespace {


// An attribute that makes the client someone else's ("der Mandant der
// Gegenseite", "den Mandanten des Beklagten").
bool followed_by_genitive(std::u32string_view text, std::size_t end) {
  static const auto re = Regex::compile(std::u32string_view(U"\\s+(?:der|des|eines|einer)\\s+[A-ZÄÖÜ]"));
  return re->match(text, end).has_value();
}

Text rewrite_article(std::u32string_view article) {
  if (article == U"der") return U"die";
  if (article == U"dem" || article == U"des" || article == U"den") return U"der";
  return Text(article);
}

// The possessive refers to the client when the sentence names the client
// before it and no other person comes between.
bool refers_to_client(std::u32string_view text, std::size_t pos) {
  std::size_t start = text.find_last_of(U".!?\n", pos == 0 ? 0 : pos - 1);
  start = (start == std::u32string_view::npos || pos == 0) ? 0 : start + 1;
  const std::u32string_view sentence = text.substr(start, pos - start);
  static const auto client = Regex::compile(std::u32string_view(U"\\bMandant(?:in|en|e)?\\b"));
  std::size_t last_end = std::u32string_view::npos;
  for (const auto& m : client->finditer(sentence)) last_end = m.end();
  if (last_end == std::u32string_view::npos) return false;
  static const auto other = Regex::compile(std::u32string_view(
      U"\\b(?:Herrn?|Hr\\.|[Ee]r|ihm|ihn|[Ee]in|[Ee]inem|[Ee]ines|[Ee]inen|[Dd]er|[Dd]em|[Dd]es|[Dd]en)\\b(?:\\s+[A-ZÄÖÜ])?"));
  for (const auto& m : other->finditer(sentence.substr(last_end))) {
    const Text w = core::lower(m.group());
    // An article counts only before a capitalised noun; a bare pronoun always.
    const bool article = core::startswith(w, U"ein") || core::startswith(w, U"de");
    if (!article || w.find_first_of(U" \t\n") != std::u32string_view::npos) return false;
  }
  return true;
}

}  // namespace

namespace {

// The written form with the first letter in the case of the matched phrase:
// a phrase at the start of a sentence ("Der Mandant") keeps its capital.
Text keep_initial_case(std::u32string_view matched, Text written) {
  if (!matched.empty() && core::is_upper_char(matched.front())) written = core::upper(written.substr(0, 1)) + written.substr(1);
  return written;
}

}  // namespace

Text restore_female_client_wording(std::u32string_view text) {
  Text out(text);
  const auto sub = [&](std::u32string_view pattern, const std::function<Text(const core::Match&, std::u32string_view)>& fn) {
    const Text before = out;
    out = Regex::cached(pattern)->sub([&](const core::Match& m) { return fn(m, before); }, before);
  };
  // Possessive phrases always name our client. A capitalised article at the
  // start of a sentence is rewritten too and keeps its capital.
  sub(U"\\b[Uu]nser\\s+Mandant\\b",
      [](const core::Match& m, std::u32string_view) { return keep_initial_case(m.group(), U"unsere Mandantin"); });
  sub(U"\\b(?:[Uu]nserem|[Uu]nserer)\\s+(?:Mandanten|Mandante|Mandant)\\b",
      [](const core::Match& m, std::u32string_view) { return keep_initial_case(m.group(), U"unserer Mandantin"); });
  // Article phrases, unless a genitive makes them another party's client.
  auto article_rule = [&](std::u32string_view pattern, std::u32string_view written) {
    sub(pattern, [written](const core::Match& m, std::u32string_view src) {
      if (followed_by_genitive(src, m.end())) return m.str();
      return keep_initial_case(m.group(), Text(written));
    });
  };
  article_rule(U"\\b[Dd]em\\s+Mandanten\\b", U"der Mandantin");
  article_rule(U"\\b[Dd]er\\s+Mandant\\b", U"die Mandantin");
  article_rule(U"\\b[Dd]es\\s+Mandanten\\b", U"der Mandantin");
  // "die Mandanten", "unsere Mandanten" and "der Mandanten" are plural: clients
  // in general, not the one bound client.
  sub(U"\\b(?P<a>[Uu]nser|[Uu]nserem|[Uu]nserer|[Dd]em|[Dd]es|[Dd]en)\\s+Mandanten\\b",
      [](const core::Match& m, std::u32string_view src) {
        const Text a = core::lower(m.str("a"));
        const bool article = a == U"dem" || a == U"des" || a == U"den";
        if (article && followed_by_genitive(src, m.end())) return m.str();
        return keep_initial_case(m.group(), rewrite_article(a) + U" Mandantin");
      });
  static const Text nouns =
      U"(?:Aufgaben|Stelle|Position|Arbeit|Arbeitsstelle|Arbeitsplatz|Arbeitsverhältnis|Tätigkeit|Tätigkeiten|"
      U"Pflicht|Pflichten|Rechte|Rechten|Ansprüche|Ansprüchen)";
  sub(U"\\b(?P<p>seiner|seinem|seinen|seine)(?P<ws>\\s+)(?P<n>" + nouns + U")\\b",
      [](const core::Match& m, std::u32string_view src) {
        if (!refers_to_client(src, m.start())) return m.str();
        const Text p = m.str("p");
        return U"ihr" + p.substr(4) + U" " + m.str("n");
      });
  return out;
}

// ---- capitals after honorifics --------------------------------------------------------------

namespace {

Text capitalise_segments(std::u32string_view word) {
  std::vector<Text> parts = core::split(word, U"-");
  for (auto& p : parts) {
    if (p.empty() || is_name_particle_word(p)) continue;
    p = core::upper(p.substr(0, 1)) + p.substr(1);
  }
  return core::join(U"-", parts);
}

// The words of a run after an honorific; the longest prefix (1-4 words) whose
// subjects all pass `known` is rewritten by `rewrite` within the run.
Text capitals_after(std::u32string_view text, const std::shared_ptr<const Regex>& re, const Regex& word_re,
                    const std::function<bool(const Text&)>& is_subject, const std::function<bool(const Text&)>& known,
                    const std::function<Text(const Text&)>& rewrite) {
  return re->sub(
      [&](const core::Match& m) -> Text {
        const Text head = m.str("h");
        const Text run = m.str("run");
        std::vector<core::Match> words = word_re.finditer(run);
        for (std::size_t n = words.size(); n >= 1; --n) {
          std::vector<Text> subjects;
          for (std::size_t i = 0; i < n; ++i) {
            const Text w = words[i].str("w");
            if (is_subject(w)) subjects.push_back(w);
          }
          if (subjects.empty() || !std::all_of(subjects.begin(), subjects.end(), known)) continue;
          Text out;
          std::size_t last = 0;
          for (std::size_t i = 0; i < n; ++i) {
            const Text w = words[i].str("w");
            out += run.substr(last, words[i].start("w") - last);
            out += is_subject(w) ? rewrite(w) : w;
            last = words[i].end("w");
          }
          out += run.substr(last);
          return head + out;
        }
        return m.str();
      },
      text);
}

}  // namespace

Text restore_honorific_capitals(std::u32string_view text, const RestorePairs& pairs) {
  std::unordered_set<Text> parts;
  for (const auto& [fake, real] : pairs) {
    for (const auto& w : core::split(real)) parts.insert(core::casefold(w));
  }
  static const auto re = Regex::compile(std::u32string_view(
      U"\\b(?P<h>Herrn|Herr|Hrn\\.|Hr\\.|Frau|Fr\\.)(?P<run>(?:[ \\t]+[a-zäöüß][a-zäöüß\\-]{1,30}(?![\\w\\-])){1,4})"));
  static const auto word_re = Regex::compile(std::u32string_view(U"[ \\t]+(?P<w>[a-zäöüß][a-zäöüß\\-]*)"));
  return capitals_after(
      text, re, *word_re, [](const Text& w) { return !is_name_particle_word(w); },
      [&](const Text& w) { return parts.count(core::casefold(w)) != 0; }, capitalise_segments);
}

Text restore_turkish_capitals(std::u32string_view text, const RestorePairs& pairs) {
  std::unordered_set<Text> keys;
  for (const auto& [fake, real] : pairs) {
    for (const auto& w : core::split(real)) keys.insert(lexicon::fold_key(w));
  }
  static const auto re = Regex::compile(std::u32string_view(
      U"(?<!\\w)(?P<h>Sayın|Sn\\.|Bayan|Bay)(?P<run>(?:[ \\t]+[a-zçğıöşü][a-zçğıöşü\\-]{1,30}(?!\\w)){1,4})"));
  static const auto word_re = Regex::compile(std::u32string_view(U"[ \\t]+(?P<w>[a-zçğıöşü][a-zçğıöşü\\-]*)"));
  return capitals_after(
      text, re, *word_re, [](const Text&) { return true; },
      [&](const Text& w) { return keys.count(lexicon::fold_key(w)) != 0; },
      [](const Text& w) { return lexicon::tr_capitalize(w); });
}

namespace {

// A stamp as machines write it ("2026-09-22T16:15:58Z", "2025-09-05
// 07:12:11,873", "20261107041512") holds a date with its clock.
bool machine_stamp_surrogate(std::u32string_view fake) {
  std::size_t run = 0, longest = 0;
  bool colon_clock = false, t_clock = false;
  for (std::size_t i = 0; i < fake.size(); ++i) {
    const bool digit = fake[i] >= U'0' && fake[i] <= U'9';
    run = digit ? run + 1 : 0;
    longest = std::max(longest, run);
    if (fake[i] == U':' && i > 0 && i + 1 < fake.size() && core::is_digit(fake[i - 1]) && core::is_digit(fake[i + 1]))
      colon_clock = true;
    if (fake[i] == U'T' && run == 0 && i >= 8 && core::is_digit(fake[i - 1])) t_clock = true;
  }
  return longest >= 12 || t_clock || (colon_clock && longest >= 4);
}

// Stamps go back whole before the date steps: those read the date inside a
// stamp as a date of its own and would shift it back alone, leaving the
// surrogate's clock behind.
Text restore_whole_stamps(const Text& text, const session::Session& s, const RestorePairs& pairs,
                          RestorePlaceholders& map) {
  std::vector<std::pair<Text, Text>> stamps;
  for (const auto& [fake, real] : pairs) {
    const auto it = s.real_categories.find(real);
    if (it == s.real_categories.end() || it->second != "DAT" || !machine_stamp_surrogate(fake)) continue;
    stamps.emplace_back(fake, real);
  }
  if (stamps.empty()) return text;
  std::stable_sort(stamps.begin(), stamps.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  Text t = text;
  for (const auto& [fake, real] : stamps) {
    for (std::size_t at = t.find(fake); at != Text::npos; at = t.find(fake, at + 1)) {
      const std::size_t end = at + fake.size();
      if ((at > 0 && core::is_alnum(t[at - 1])) || (end < t.size() && core::is_alnum(t[end]))) continue;
      const Text key = map.park(t, real);
      t.replace(at, fake.size(), key);
      at += key.size() - 1;
    }
  }
  return t;
}

}  // namespace

// ---- the restore ------------------------------------------------------------------------------

Text deanonymize_text(std::u32string_view text, const session::Session* session, bool aliases,
                      std::vector<RestoreFinding>* findings) {
  if (!session) return Text(text);
  const RestorePairs pairs = _restorable_pairs(*session);
  if (pairs.empty()) return Text(text);
  const session::Session& s = *session;
  const bool tr = _tr_way_back(s);

  RestorePlaceholders map;
  map.reserve_pairs(pairs);
  // Zero-width and soft-hyphen marks a model wrote inside a surrogate go;
  // the others (an emoji's joiners, a word's soft hyphens) stay.
  std::vector<Text> surrogates;
  surrogates.reserve(pairs.size());
  for (const auto& [fake, real] : pairs) surrogates.push_back(fake);
  Text t = map.protect(drop_marks_inside_surrogates(text, surrogates));

  // A surrogate written encoded like its value ("Ahmet_Ar=C4=B1kan",
  // "Bett%C3%BCl") goes back whole first: the steps that read names word by
  // word would take its words apart.
  std::vector<std::pair<Text, Text>> encoded_pairs;
  // A token ("PERSON_001") is no such surrogate: its own step restores it
  // with the ending that follows.
  auto encoded_form = [](const Text& fake) {
    if (fake.find_first_of(U"=%\\&") != Text::npos) return true;
    return fake.find(U'_') != Text::npos &&
           std::none_of(fake.begin(), fake.end(), [](char32_t c) { return core::is_digit(c); });
  };
  for (const auto& [fake, real] : pairs)
    if (encoded_form(fake)) encoded_pairs.emplace_back(fake, real);
  std::stable_sort(encoded_pairs.begin(), encoded_pairs.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  for (const auto& [fake, real] : encoded_pairs) {
    if (t.find(fake) == Text::npos) continue;
    t = Regex::cached(U"(?<![^\\W_])" + core::regex_escape(fake) + U"(?![^\\W_])")
            ->sub([&](const core::Match&) { return map.park(t, real); }, t);
  }

  // A surrogate glued to an escape of an ASCII sign before it ("\u003c"
  // + an address, "\t" or "%20" + a name), as the anonymisation writes the text's
  // escapes back around the values, goes back whole too: the steps that
  // read names word by word would take its words apart.
  std::vector<std::pair<Text, Text>> glued_pairs(pairs.begin(), pairs.end());
  std::stable_sort(glued_pairs.begin(), glued_pairs.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  for (const auto& [fake, real] : glued_pairs) {
    if (core::strip(fake).empty() || t.find(fake) == Text::npos) continue;
    t = Regex::cached(U"(?<=\\\\u00[0-7][0-9A-Fa-f]|\\\\[bfnrt]|%[0-7][0-9A-Fa-f]|=[0-7][0-9A-F])" + core::regex_escape(fake) +
                      U"(?![^\\W_])")
            ->sub([&](const core::Match&) { return map.park(t, real); }, t);
  }

  if (!tr) t = restore_first_name_salutations(t, pairs);
  t = restore_whole_stamps(t, s, pairs, map);
  // The surrogate dates the answer names, before the date step parks them:
  // the bases from which derived dates are recognised.
  const std::vector<Date> named = surrogate_dates_named(t, s);
  t = _restore_known_dates_by_value(t, s, &map);
  t = _reverse_shift_unknown_dates(t, s, &named, &map);
  const Text pre_amount = t;
  t = _restore_reworded_amounts(t, s, map);
  t = _restore_derived_amount_sums(t, s, pre_amount, map);
  t = _restore_reformatted_identifiers(t, s, map);
  if (aliases) t = restore_particle_surnames(t, s, pairs, map);
  if (tr) {
    t = restore_tr_numbers(t, s, map, findings);
    t = restore_tr_names(t, s, map, aliases, findings);
  }
  t = deanonymize(t, &s, false);
  if (!aliases) {
    t = map.resolve(t);
    return tr ? restore_turkish_capitals(t, pairs) : t;
  }
  t = apply_name_aliases(t, s, tr);
  if (tr) return restore_turkish_capitals(map.resolve(t), pairs);
  t = restore_person_capitals(t, s, pairs);
  t = restore_honorific_gender(t, pairs);
  // The client wording only for a client bound to the case.
  if (s.client_gender == "female" && !s.bound_client_id.empty()) t = restore_female_client_wording(t);
  t = restore_honorific_capitals(t, pairs);
  return map.resolve(t);
}

std::string deanonymize_text(std::string_view utf8_text, const session::Session* session, bool aliases,
                             std::vector<RestoreFinding>* findings) {
  return core::to_utf8(deanonymize_text(core::to_u32(utf8_text), session, aliases, findings));
}

core::Json deep_deanonymize(const core::Json& value, const session::Session* session, bool aliases) {
  if (value.is_string()) {
    return core::Json(deanonymize_text(value.get<std::string>(), session, aliases));
  }
  if (value.is_object()) {
    core::Json out = core::Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = deep_deanonymize(it.value(), session, aliases);
    return out;
  }
  if (value.is_array()) {
    core::Json out = core::Json::array();
    for (const auto& v : value) out.push_back(deep_deanonymize(v, session, aliases));
    return out;
  }
  return value;
}

}  // namespace kestravane::engine
