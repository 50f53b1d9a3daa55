#include "kestravane/engine/rules/person_registry.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/person_patterns.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/turkish.h"
#include "kestravane/lexicon/word_lists.h"

namespace kestravane::engine::persons {

namespace {

using TextSet = std::unordered_set<Text>;

TextSet lowered_set(const std::vector<Text>& words) {
  TextSet out;
  for (const auto& w : words) out.insert(core::lower(w));
  return out;
}

TextSet folded_set(const std::vector<Text>& words) {
  TextSet out;
  for (const auto& w : words) out.insert(lexicon::fold_key(w));
  return out;
}

const TextSet& title_words_lower() {
  static const TextSet s = lowered_set(TITLE_WORDS());
  return s;
}

// Whether the word in lower case is a title word. Lower-casing never makes
// a word shorter, so a word longer than every title is none; ASCII is
// lowered in a buffer of the thread instead of a new string.
bool in_title_words_lower(std::u32string_view word) {
  static const std::size_t longest = [] {
    std::size_t n = 0;
    for (const auto& w : title_words_lower()) n = std::max(n, w.size());
    return n;
  }();
  if (word.size() > longest) return false;
  static const lexicon::WordIndex index(title_words_lower());
  thread_local Text lowered;
  lowered.resize(word.size());
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char32_t c = word[i];
    if (c >= 0x80) return title_words_lower().count(core::lower(word)) != 0;
    lowered[i] = (c >= U'A' && c <= U'Z') ? c + 32 : c;
  }
  return index.contains(lowered);
}

const TextSet& title_words_as_written() {
  static const TextSet s(TITLE_WORDS().begin(), TITLE_WORDS().end());
  return s;
}

const TextSet& tr_titles_folded() {
  static const TextSet s = folded_set(TITLE_WORDS_TR());
  return s;
}

const TextSet& tr_post_titles_folded() {
  static const TextSet s = folded_set(TR_POST_TITLES());
  return s;
}

bool contains(const std::vector<Text>& v, std::u32string_view w) { return std::find(v.begin(), v.end(), w) != v.end(); }

bool has_whitespace(std::u32string_view s) {
  return std::any_of(s.begin(), s.end(), [](char32_t c) { return core::is_space(c); });
}

// core::casefold of the word written into `out`: ASCII folds to its lower
// case in place, anything else through core::casefold. For look-ups that
// need the folded word only while they look.
const Text& casefold_into(std::u32string_view word, Text& out) {
  out.resize(word.size());
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char32_t c = word[i];
    if (c >= 0x80) {
      out = core::casefold(word);
      return out;
    }
    out[i] = (c >= U'A' && c <= U'Z') ? c + 32 : c;
  }
  return out;
}

// A word of a mention matched against an entry's real parts: the index of
// the part, and whether the word was a genitive form of it.
struct PartMatch {
  std::size_t index;
  bool genitive;
};

std::optional<PartMatch> guarded_match(std::u32string_view word, const std::vector<Text>& real_parts,
                                       bool genitive_allowed) {
  for (std::size_t i = 0; i < real_parts.size(); ++i)
    if (real_parts[i] == word) return PartMatch{i, false};
  if (!genitive_allowed) return std::nullopt;
  // A first name ending in s ("Hans") is never read as a genitive.
  if (lexicon::is_known_first_name(word)) return std::nullopt;
  const auto base = genitive_base(word);
  if (!base) return std::nullopt;
  const Text folded_base = core::casefold(*base);
  for (std::size_t i = 0; i < real_parts.size(); ++i)
    if (core::casefold(real_parts[i]) == folded_base) return PartMatch{i, true};
  return std::nullopt;
}

}  // namespace

// ---- title vocabulary -----------------------------------------------------------

const std::vector<Text>& ACADEMIC_SUFFIXES_MIXED() {
  // "vet." for a veterinarian's degree ("Dr. med. vet.", "Mag. med. vet.").
  static const std::vector<Text> list = {U"med.", U"jur.", U"rer.", U"nat.", U"phil.",
                                         U"dent.", U"pol.", U"oec.", U"h.c.", U"vet.", U"iur."};
  return list;
}

const std::vector<Text>& TITLE_WORDS() {
  static const std::vector<Text> list = [] {
    std::vector<Text> out = {U"Herr", U"Herrn",      U"Herren",    U"Frau",      U"Hr.",      U"Hrn.",     U"Fr.",
                             // A household addressed by its short form ("Fam. Haase"), which a
                             // note or list writes like "Hr." in front of the surname.
                             U"Fam.",
                             U"Dr.",  U"Prof.",      U"Dipl.-Ing.", U"Dipl.-Ing", U"Dipl.Ing.", U"Dipl.Ing"};
    const auto& acad = ACADEMIC_SUFFIXES_MIXED();
    out.insert(out.end(), acad.begin(), acad.end());
    const std::vector<Text> rest = {
        U"Mr",       U"Mr.",      U"Mrs",        U"Mrs.",        U"Ms",          U"Ms.",
        U"Miss",     U"Miss.",    U"Dr",         U"Prof",        U"Monsieur",    U"Madame",
        U"Mlle",     U"Mlle.",    U"Mme",        U"Mme.",        U"M.",          U"Don",
        U"Doña",     U"D.",       U"Dña",        U"Dña.",        U"Señor",       U"Señora",
        U"Señorita", U"Sr",       U"Sr.",        U"Sra",         U"Sra.",        U"Srta",
        U"Srta.",    U"Estimado", U"Estimada",   U"Mag.",        U"Mag.a",       U"MMag.",
        U"StB.",     U"Ing.",     U"Dipl.-Kfm.", U"Dipl.-Jur.",  U"Dipl.-Psych.", U"Dipl.-Betriebsw.",
        U"Univ.-Prof.", U"Priv.-Doz.", U"Bakk.",
        // The Swiss licentiate, with its faculty after it as after "Dr."
        // ("lic. iur.", "lic. phil.").
        U"lic.",
        // The Austrian head physician's title and double doctorate, and the
        // Swiss master's and bachelor's degrees in law, written before the
        // name as "Dr." is ("Prim. Dr. ...", "DDr. ...", "MLaw ...").
        U"Prim.", U"DDr.", U"MLaw", U"BLaw",
        // The Spanish short forms of a lawyer's and an architect's title,
        // written before the name as "Dr." is ("Abg. Leandro Quiroga",
        // "Arq. Nerea Olabarria"), and of a graduate's ("Ldo. Unai
        // Etxaniz", "Lda. Mireia Sanchís").
        U"Abg.", U"Arq.", U"Ldo.", U"Lda.", U"Lcdo.", U"Lcda.",
        // Spanish "doña" and "doctora" in their short forms, the French
        // form of address of lawyers and notaries.
        U"D.ª", U"Dª", U"Dra.", U"Dra", U"Maître", U"Maitre"};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
  }();
  return list;
}

const std::vector<Text>& RANK_TITLE_WORDS() {
  // Studienrat/-rätin, Oberstudienrat/-rätin, Studiendirektor/-in,
  // Oberstudiendirektor/-in, Studienreferendar/-in, Studienassessor/-in and
  // Konrektorin, as school papers sign and address them. The masculine
  // "KR" is left out: two capitals are as often a teacher's initials.
  static const std::vector<Text> list = {U"StR",    U"StRin",   U"StR'in", U"OStR",  U"OStRin", U"OStR'in",
                                         U"StD",    U"StDin",   U"OStD",   U"OStDin", U"StRef", U"StRefin",
                                         U"StAss",  U"StAssin", U"KRin"};
  return list;
}

bool is_rank_title(std::u32string_view word) {
  if (word.size() < 3 || word.size() > 7) return false;
  const auto& list = RANK_TITLE_WORDS();
  return std::find(list.begin(), list.end(), word) != list.end();
}

const std::vector<Text>& SPELLED_OUT_TITLES() {
  static const std::vector<Text> list = {U"doctor", U"docteur", U"professor", U"professeur"};
  return list;
}

const std::vector<Text>& TITLE_WORDS_TR() {
  static const std::vector<Text> list = {U"Sayın", U"Sn.",  U"Bay",  U"Bayan", U"Av.",  U"SMMM", U"YMM",
                                         U"Hacı",  U"Müh.", U"Mim.", U"Vet.",  U"Hek.", U"Öğr.", U"Üyesi"};
  return list;
}

const std::vector<Text>& POST_NOMINAL_LETTERS() {
  // Short letters that are also surnames or words in capitals ("MA", "DO",
  // "BA", "BE", "PA") are left out: after a name they may be its surname.
  static const std::vector<Text> list = {
      // medicine, dentistry, nursing, pharmacy and veterinary medicine
      U"MD", U"DDS", U"DMD", U"BDS", U"MBBS", U"MBChB", U"MBBCh", U"BCh", U"BAO", U"MRCP", U"FRCP", U"MRCS",
      U"FRCS", U"FRCSEd", U"MRCGP", U"FRCGP", U"FRCA", U"FRCR", U"FRCPath", U"MRCPsych", U"MRCOG", U"FRCOG",
      U"MFDS", U"MJDF", U"GDC", U"GMC", U"NMC", U"HCPC", U"RN", U"RGN", U"RMN", U"BSN", U"MSN", U"FNP", U"DNP",
      U"MVB", U"MRCVS", U"FRCVS", U"BVSc", U"BVMS", U"BVetMed", U"DVM", U"VMD", U"PharmD", U"MPharm", U"MPSI",
      U"MRPharmS", U"OTR", U"DPT", U"CCC-SLP",
      // degrees
      U"BSc", U"MSc", U"PhD", U"DPhil", U"MPhil", U"LLB", U"LLM", U"BEng", U"MEng", U"MBA", U"JD",
      // engineering, building and surveying bodies
      U"CEng", U"IEng", U"MIEI", U"FIEI", U"MICE", U"FICE", U"MIStructE", U"MCIBSE", U"MRICS", U"FRICS",
      U"AssocRICS", U"RIBA", U"MRTPI", U"MCIOB", U"PE",
      // accounting, tax, law
      U"ACA", U"FCA", U"ACCA", U"FCCA", U"CPA", U"CFA", U"CIMA", U"ACMA", U"CTA", U"MCIArb", U"FCIArb", U"KC",
      U"QC", U"SC"};
  return list;
}

bool is_post_nominal(std::u32string_view word) {
  static const std::unordered_set<Text> set(POST_NOMINAL_LETTERS().begin(), POST_NOMINAL_LETTERS().end());
  std::size_t n = word.size();
  while (n > 0 && (word[n - 1] == U'.' || word[n - 1] == U',')) --n;
  const std::size_t hyphen = word.substr(0, n).find(U'-');
  // "CCC-SLP" is one piece of letters; "GDC-registered" reads as "GDC".
  if (set.count(Text(word.substr(0, n)))) return true;
  return hyphen != std::u32string_view::npos && set.count(Text(word.substr(0, hyphen))) != 0;
}

const std::vector<Text>& TR_POST_TITLES() {
  static const std::vector<Text> list = {U"Bey", U"Hanım", U"Beyefendi", U"Hanımefendi", U"Abi", U"Abla", U"Hoca",
                                         U"Usta"};
  return list;
}

bool is_tr_active() { return lexicon::active_country() == "TR"; }

namespace {
// Whether the word may fold to a Turkish title at all: an ASCII word folds
// to its lower case, of the same length, so one longer than every folded
// title is none (other words are always asked).
bool may_be_tr_title(std::u32string_view word) {
  static const std::size_t longest = [] {
    std::size_t n = 0;
    for (const auto& w : tr_titles_folded()) n = std::max(n, w.size());
    return n;
  }();
  if (word.size() <= longest) return true;
  return std::any_of(word.begin(), word.end(), [](char32_t c) { return c >= 0x80; });
}
}  // namespace

bool is_title_token(std::u32string_view word) {
  if (word.empty()) return false;
  if (in_title_words_lower(word)) return true;
  if (is_rank_title(word)) return true;
  if (may_be_tr_title(word) && is_tr_active() && tr_titles_folded().count(lexicon::fold_key(word))) return true;
  return lexicon::learned_title(word);
}

bool is_tr_honorific_token(std::u32string_view word) {
  if (!is_tr_active()) return false;
  const Text key = lexicon::fold_key(word);
  return tr_titles_folded().count(key) != 0 || tr_post_titles_folded().count(key) != 0;
}

TitleSplit strip_titles(std::u32string_view value) {
  // The words of the value (runs without white space), read in place: the
  // leading title words go to the prefix, each followed by a blank, the
  // rest to the core, joined by single blanks.
  TitleSplit out;
  out.core.reserve(value.size());
  // No ASCII character above the blank is white space: most characters
  // need no look-up.
  auto space = [](char32_t c) { return (c <= U' ' || c >= 0x80) && core::is_space(c); };
  bool in_core = false;
  std::size_t i = 0;
  while (i < value.size()) {
    while (i < value.size() && space(value[i])) ++i;
    const std::size_t start = i;
    while (i < value.size() && !space(value[i])) ++i;
    if (start == i) break;
    const std::u32string_view word = value.substr(start, i - start);
    if (!in_core && is_title_token(word)) {
      out.prefix.append(word);
      out.prefix += U' ';
      continue;
    }
    // "et", "and", "y" between two titles joins them ("M. et Mme Roparz",
    // "Mr and Mrs Pennyfeather"): a title pair, no name part.
    if (!in_core && !out.prefix.empty() &&
        (word == U"et" || word == U"and" || word == U"&" || word == U"y" || word == U"und")) {
      std::size_t j = i;
      while (j < value.size() && space(value[j])) ++j;
      std::size_t k = j;
      while (k < value.size() && !space(value[k])) ++k;
      if (k > j && k < value.size() && is_title_token(value.substr(j, k - j))) {
        out.prefix.append(word);
        out.prefix += U' ';
        continue;
      }
    }
    in_core = true;
    if (!out.core.empty()) out.core += U' ';
    out.core.append(word);
  }
  return out;
}

PostTitleSplit strip_post_titles(std::u32string_view value) {
  if (!is_tr_active()) return {Text(value), Text()};
  const std::vector<Text> words = core::split(value);
  std::size_t keep = words.size();
  // Never the first word: a lone "Bey" stays a value of its own.
  while (keep > 1 && tr_post_titles_folded().count(lexicon::fold_key(words[keep - 1]))) --keep;
  if (keep == words.size()) return {Text(value), Text()};
  PostTitleSplit out;
  out.core = core::join(U" ", std::vector<Text>(words.begin(), words.begin() + keep));
  out.suffix = U" " + core::join(U" ", std::vector<Text>(words.begin() + keep, words.end()));
  return out;
}

namespace {

// Words that link two names of one person (a maiden or former name, a
// spouse's name, a by-name): "Aminata Diallo née Sow", "Olena Schubert
// geborene Kravchenko", "Elena Moldovan épouse Bratu". They belong to the
// value but name no one; as a name part the tripwire would find them in
// every "née le 2 mai" of the text.
bool is_name_link_word(std::u32string_view word) {
  static const std::unordered_set<Text> links = {
      U"née",   U"né",       U"nee",          U"épouse", U"époux",      U"veuve", U"dite",    U"alias",
      U"geb",   U"geborene", U"verheiratete", U"verh",   U"verwitwete", U"verw",  U"genannt", U"viuda",
      U"vda",   U"esposa",   U"casada",       U"formerly"};
  return links.count(core::lower(word)) != 0;
}

// A courtesy word written in small letters the way Spanish and French prose
// writes it before a name ("la señora Casals", "madame Lefèvre"): part of
// the value as the rules read it, but no name part.
bool is_small_courtesy_word(std::u32string_view word) {
  static const std::unordered_set<Text> small = {U"señor",    U"señora", U"señorita", U"don",
                                                 U"doña",     U"monsieur", U"madame",  U"mademoiselle"};
  return small.count(Text(word)) != 0;
}

// The articles that Spanish and Portuguese compound surnames carry in
// small letters after their particle ("de los Santos", "de las Heras",
// "da Costa do Rio", "Maria das Dores"): part of the value, but as a name
// part the tripwire would find them in every "todos los documentos" of the
// text.
bool is_small_surname_link(std::u32string_view word) {
  static const std::unordered_set<Text> small = {U"los", U"las", U"do", U"das"};
  return small.count(Text(word)) != 0;
}

}  // namespace

std::vector<Text> confirmed_name_tokens(std::u32string_view value) {
  // The words and their hyphen parts are read in place; only the tokens
  // kept become strings.
  const bool tr = is_tr_active();
  static const lexicon::WordIndex titles(title_words_as_written());
  std::vector<Text> out;
  auto consider = [&](std::u32string_view t) {
    // The comma of the list form ("Weidenhöfer, Malte") ends the surname;
    // it is no part of the word the text repeats ("Zahlung Weidenhöfer").
    while (!t.empty() && (t.back() == U',' || t.back() == U';')) t.remove_suffix(1);
    if (t.size() <= 1) return;
    if (titles.contains(t)) return;
    // A title in capitals ("MISS", "MME") or in small letters ("don",
    // "señora", "frau" in a chat) is no name part either: the surrogate
    // keeps the title as written, and the tripwire would find it there.
    if (t.size() > 1 && (core::isupper(t) || core::islower(t)) && in_title_words_lower(t)) return;
    if (t.back() == U'.') return;
    if (patterns::is_name_particle(t)) return;
    if (is_name_link_word(t) || is_small_courtesy_word(t) || is_small_surname_link(t)) return;
    // The link of a title pair ("M. et Mme Roparz") is no name part.
    if (t == U"et" || t == U"and" || t == U"und" || t == U"ou" || t == U"OU" || t == U"ET") return;
    if (tr && is_tr_honorific_token(t)) return;
    out.emplace_back(t);
  };
  core::for_each_word(value, [&](std::size_t start, std::size_t end) {
    const std::u32string_view word = value.substr(start, end - start);
    consider(word);
    if (word.find(U'-') == std::u32string_view::npos) return;
    // The parts as core::split(word, "-") gives them, empty ones included.
    std::size_t from = 0;
    for (std::size_t at = word.find(U'-'); at != std::u32string_view::npos; at = word.find(U'-', from)) {
      consider(word.substr(from, at - from));
      from = at + 1;
    }
    consider(word.substr(from));
  });
  return out;
}

// The register's entries by the case-folded words of their real parts,
// kept by the session's person_index map (see session/indexed_map.h) once
// the register is past REGISTER_WALK_LIMIT: a mention is compared only with
// the entries that share a word with it, not with every person of the case. An entry is listed under the words of
// its key (the real core, whose words are its real parts) and, for the
// entries present when the index is built, under its stored parts as well.
class RegisterWords : public session::KeyIndex<Text> {
 public:
  explicit RegisterWords(const session::IndexedMap<Text, session::PersonIndexEntry>& index) {
    for (const auto& [key, entry] : index) {
      add_key_words(key);
      auto& words = words_of_[key];
      for (const Text& part : entry.real_parts) add(words, key, part);
    }
  }
  void added(const Text& key) override { add_key_words(key); }
  void removed(const Text& key) override {
    auto it = words_of_.find(key);
    if (it == words_of_.end()) return;
    for (const Text& w : it->second) {
      auto p = keys_.find(w);
      if (p == keys_.end()) continue;
      p->second.erase(key);
      if (p->second.empty()) keys_.erase(p);
    }
    words_of_.erase(it);
  }

  // The keys listed under the folded word.
  const TextSet* keys(const Text& folded_word) const {
    auto it = keys_.find(folded_word);
    return it == keys_.end() ? nullptr : &it->second;
  }

 private:
  // Lists the key under the folded part (once), recording the word in `words`.
  void add(std::vector<Text>& words, const Text& key, std::u32string_view part) {
    Text w = core::casefold(part);
    if (std::find(words.begin(), words.end(), w) != words.end()) return;
    keys_[w].insert(key);
    words.push_back(std::move(w));
  }
  // Lists the key under the words of the key itself, read in place.
  void add_key_words(const Text& key) {
    auto& words = words_of_[key];
    const std::u32string_view k(key);
    core::for_each_word(k, [&](std::size_t start, std::size_t end) { add(words, key, k.substr(start, end - start)); });
  }
  std::unordered_map<Text, TextSet> keys_;
  std::unordered_map<Text, std::vector<Text>> words_of_;
};

const RegisterWords& register_words(const session::Session& s) {
  return s.person_index.index<RegisterWords>();
}

// The keys that may hold a word equal to `word`, compared case-folded (a
// superset of the exact test); null when none. Read where they stand.
const TextSet* keys_for_word(const RegisterWords& words, std::u32string_view word) {
  thread_local Text folded;
  return words.keys(casefold_into(word, folded));
}

// ---- the register -------------------------------------------------------------------

bool is_surname_particle(std::u32string_view word) {
  const auto& irish = patterns::IRISH_PATRONYMIC_LEADS();
  return patterns::is_name_particle(word) || std::find(irish.begin(), irish.end(), word) != irish.end();
}

void register_person(session::Session& s, std::u32string_view real_core, std::u32string_view fake_core) {
  std::vector<Text> real = core::split(real_core);
  std::vector<Text> fake = core::split(fake_core);
  // A real surname with particles ("Aoife Ní Bhriain", "Jan van Dijk")
  // beside a surrogate without them: the particles stand for no surrogate
  // word (an empty part), so that the surname alone, with its particle or
  // without, reads as the surrogate's surname.
  if (fake.size() >= 2 && real.size() > fake.size()) {
    const std::size_t extra = real.size() - fake.size();
    const std::size_t from = real.size() - 1 - extra;
    bool particles = from >= 1;
    for (std::size_t i = from; particles && i < real.size() - 1; ++i) particles = is_surname_particle(real[i]);
    if (particles) fake.insert(fake.end() - 1, extra, Text());
  }
  if (real.size() < 2 || real.size() != fake.size()) return;
  const Text key(real_core);
  // A surname recorded alone gives way to the full name that contains it.
  auto dooms = [&](const Text& k, const session::PersonIndexEntry& entry) {
    return k != key && entry.real_parts.size() == 1 && contains(real, entry.real_parts[0]);
  };
  std::vector<Text> doomed;
  if (s.person_index.size() <= REGISTER_WALK_LIMIT) {
    for (const auto& [k, entry] : s.person_index)
      if (dooms(k, entry)) doomed.push_back(k);
  } else {
    for (const Text& word : real) {
      const TextSet* keys = keys_for_word(register_words(s), word);
      if (!keys) continue;
      for (const Text& k : *keys) {
        auto it = s.person_index.find(k);
        if (it != s.person_index.end() && dooms(k, it->second)) doomed.push_back(k);
      }
    }
  }
  for (const Text& k : doomed) s.person_index.erase(k);
  s.person_index[key] = session::PersonIndexEntry{std::move(real), std::move(fake)};
}

void register_surname(session::Session& s, std::u32string_view real_surname, std::u32string_view fake_surname) {
  const Text real = core::strip(real_surname);
  const Text fake = core::strip(fake_surname);
  if (real.size() < MIN_TOKEN_LEN || fake.empty() || has_whitespace(real) || has_whitespace(fake)) return;
  if (s.person_index.count(real)) return;
  if (s.person_index.size() <= REGISTER_WALK_LIMIT) {
    for (const auto& [k, entry] : s.person_index)
      if (contains(entry.real_parts, real)) return;
  } else if (const TextSet* keys = keys_for_word(register_words(s), real)) {
    for (const Text& k : *keys) {
      auto it = s.person_index.find(k);
      if (it != s.person_index.end() && contains(it->second.real_parts, real)) return;
    }
  }
  s.person_index[real] = session::PersonIndexEntry{{real}, {fake}};
}

PersonIndex confirmed_only(const PersonIndex& index, const std::vector<Text>& confirmed_parts) {
  const TextSet confirmed(confirmed_parts.begin(), confirmed_parts.end());
  PersonIndex out;
  for (const auto& [k, entry] : index) {
    const bool all = std::all_of(entry.real_parts.begin(), entry.real_parts.end(),
                                 [&](const Text& p) { return confirmed.count(p) != 0; });
    if (all) out[k] = entry;
  }
  return out;
}

std::optional<Text> genitive_base(std::u32string_view word) {
  if (word.size() < 4) return std::nullopt;
  // Case folding maps each character on its own: a word ending in an ASCII
  // character other than s or S cannot fold to a word ending in s.
  if (const char32_t last = word.back(); last < 0x80 && last != U's' && last != U'S') return std::nullopt;
  const Text folded = core::casefold(word);
  if (!core::endswith(folded, U"s") || core::endswith(folded, U"ss")) return std::nullopt;
  if (is_tr_active()) return std::nullopt;
  return Text(word.substr(0, word.size() - 1));
}

namespace {

// The resolution over `index`, comparing the mention with the entries
// `offered` gives for its words (every entry that could hold all of them),
// in the index's order.
template <class Offered>
std::optional<Resolution> resolve_among(const PersonIndex& index, std::u32string_view core_text,
                                        bool genitive_allowed, Offered&& offered) {
  if (index.empty()) return std::nullopt;
  // The words (as core::split gives them) read in place.
  std::vector<std::u32string_view> words;
  core::for_each_word(core_text,
                      [&](std::size_t start, std::size_t end) { words.push_back(core_text.substr(start, end - start)); });
  std::vector<std::u32string_view> lookup;
  for (std::u32string_view w : words)
    if (w.size() >= MIN_TOKEN_LEN) lookup.push_back(w);
  if (lookup.empty()) return std::nullopt;

  std::vector<const Text*> found;
  for (const Text* k : offered(lookup, false)) {
    const auto& entry = index.at(*k);
    const bool all = std::all_of(lookup.begin(), lookup.end(),
                                 [&](std::u32string_view t) { return contains(entry.real_parts, t); });
    if (all) found.push_back(k);
  }
  if (found.empty()) {
    for (const Text* k : offered(lookup, genitive_allowed)) {
      const auto& entry = index.at(*k);
      const bool all = std::all_of(lookup.begin(), lookup.end(), [&](std::u32string_view t) {
        return guarded_match(t, entry.real_parts, genitive_allowed).has_value();
      });
      if (all) found.push_back(k);
    }
  }
  if (found.empty()) return std::nullopt;

  // The fake words of the mention under one entry, or nothing.
  const auto fake_of = [&](const Text& key) -> std::optional<Text> {
    const session::PersonIndexEntry& entry = index.at(key);
    std::vector<Text> fake_words;
    for (std::u32string_view w : words) {
      const auto m = guarded_match(w, entry.real_parts, genitive_allowed);
      if (!m || m->index >= entry.fake_parts.size()) return std::nullopt;
      // A particle with no surrogate word of its own goes with the surname.
      if (entry.fake_parts[m->index].empty()) continue;
      fake_words.push_back(entry.fake_parts[m->index] + (m->genitive ? U"s" : U""));
    }
    if (fake_words.empty()) return std::nullopt;
    return core::join(U" ", fake_words);
  };
  const auto first = fake_of(*found.front());
  if (!first) return std::nullopt;
  // A mention that fits several persons is resolved only when all of them
  // give it the same fake words (members of a family share their surrogate
  // surname, so "Frau Brandt" reads the same whichever Brandt is meant);
  // otherwise it stays ambiguous and is never resolved.
  for (std::size_t i = 1; i < found.size(); ++i)
    if (fake_of(*found[i]) != first) return std::nullopt;
  return Resolution{*found.front(), *first};
}

}  // namespace

std::optional<Resolution> resolve(const PersonIndex& index, std::u32string_view core_text, bool genitive_allowed) {
  return resolve_among(index, core_text, genitive_allowed, [&](const std::vector<std::u32string_view>&, bool) {
    std::vector<const Text*> all;
    all.reserve(index.size());
    for (const auto& [k, entry] : index) all.push_back(&k);
    return all;
  });
}

namespace {

// The keys keys_for_word gives for a word, read in place: the word's own
// keys and, with the genitive, those of its base that the own ones lack.
struct WordKeys {
  const TextSet* own = nullptr;
  const TextSet* base = nullptr;
  std::size_t size = 0;  // of the union

  WordKeys(const RegisterWords& words, std::u32string_view word, bool genitive) {
    thread_local Text folded;
    own = words.keys(casefold_into(word, folded));
    size = own ? own->size() : 0;
    if (!genitive) return;
    if (const auto b = genitive_base(word)) base = words.keys(casefold_into(*b, folded));
    if (base)
      for (const Text& k : *base)
        if (!own || !own->count(k)) ++size;
  }

  template <class F>
  void for_each(F&& f) const {
    if (own)
      for (const Text& k : *own) f(k);
    if (base)
      for (const Text& k : *base)
        if (!own || !own->count(k)) f(k);
  }
};

}  // namespace

std::optional<Resolution> resolve(const session::Session& s, std::u32string_view core_text, bool genitive_allowed) {
  const auto& index = s.person_index;
  if (index.size() <= REGISTER_WALK_LIMIT) {
    // The entries that may hold every word: each word as written, or one
    // that may be a genitive when genitives count (the resolution decides).
    return resolve_among(index.map(), core_text, genitive_allowed,
                         [&](const std::vector<std::u32string_view>& lookup, bool genitive) {
      std::vector<bool> may_be_genitive;
      for (const std::u32string_view t : lookup) may_be_genitive.push_back(genitive && genitive_base(t).has_value());
      std::vector<const Text*> out;
      for (const auto& [k, entry] : index) {
        bool all = true;
        for (std::size_t i = 0; all && i < lookup.size(); ++i)
          all = may_be_genitive[i] || contains(entry.real_parts, lookup[i]);
        if (all) out.push_back(&k);
      }
      return out;
    });
  }
  return resolve_among(index.map(), core_text, genitive_allowed,
                       [&](const std::vector<std::u32string_view>& lookup, bool genitive) {
    // An entry must hold every word: the words of the rarest one suffice.
    // The key sets are read where they stand, not copied.
    const RegisterWords& words = register_words(s);
    std::optional<WordKeys> fewest;
    for (std::u32string_view t : lookup) {
      WordKeys keys(words, t, genitive);
      if (!fewest || keys.size < fewest->size) fewest = keys;
    }
    std::vector<std::pair<std::ptrdiff_t, const Text*>> placed;
    fewest->for_each([&](const Text& k) {
      auto it = index.find(k);
      if (it != index.end()) placed.emplace_back(it - index.begin(), &it->first);
    });
    std::sort(placed.begin(), placed.end());
    std::vector<const Text*> out;
    for (const auto& p : placed) out.push_back(p.second);
    return out;
  });
}

}  // namespace kestravane::engine::persons
