#include "kestravane/lexicon/turkish.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::lexicon {
namespace {

bool is_ascii_word(std::u32string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char32_t c) { return c < 0x80; });
}

constexpr char32_t kDotAbove = 0x0307;
constexpr std::u32string_view kVowels = U"aeıioöuüâîû";
constexpr std::u32string_view kHard = U"çfhkpsşt";

bool in(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

// Lower-cases one character the Turkish way, keeping one code point.
char32_t tr_lower_char(char32_t c) {
  if (c == U'I') return U'ı';
  if (c == U'İ') return U'i';
  std::u32string l = core::lower(std::u32string_view(&c, 1));
  return l.empty() ? c : l[0];
}

// Blind form: ı i u ü -> I, a e -> A, t d -> D; other letters kept.
std::u32string blind(std::u32string_view lowered) {
  std::u32string out;
  out.reserve(lowered.size());
  for (char32_t c : lowered) {
    if (c == U'ı' || c == U'i' || c == U'u' || c == U'ü') out += U'I';
    else if (c == U'a' || c == U'e') out += U'A';
    else if (c == U't' || c == U'd') out += U'D';
    else out += c;
  }
  return out;
}

struct Template {
  std::string_view code;
  std::u32string_view after_consonant;
  std::u32string_view after_vowel;
};

constexpr Template kTemplates[] = {
    {"GEN", U"In", U"nIn"},   {"DAT", U"A", U"yA"},     {"ACC", U"I", U"yI"},     {"LOC", U"DA", U"DA"},
    {"ABL", U"DAn", U"DAn"},  {"INS", U"lA", U"ylA"},   {"COP", U"DIr", U"DIr"},  {"PST", U"DI", U"ydI"},
    {"EVD", U"mIş", U"ymIş"}, {"CND", U"sA", U"ysA"},   {"P1S", U"Im", U"yIm"},   {"P2S", U"sIn", U"sIn"},
    {"P1P", U"Iz", U"yIz"},
};

// The blind case endings of the glued-ending grammar, in the order tried.
struct BlindCase {
  std::u32string_view blind;
  std::string_view code;
};
constexpr BlindCase kGluedCases[] = {
    {U"nIn", "GEN"}, {U"In", "GEN"},  {U"yA", "DAT"},  {U"A", "DAT"},   {U"yI", "ACC"},  {U"I", "ACC"},
    {U"DAn", "ABL"}, {U"DA", "LOC"},  {U"ylA", "INS"}, {U"lA", "INS"},  {U"DIr", "COP"}, {U"ymIş", "EVD"},
    {U"mIş", "EVD"}, {U"ysA", "CND"}, {U"sA", "CND"},  {U"yDI", "PST"}, {U"DI", "PST"},  {U"yIm", "P1S"},
    {U"Im", "P1S"},  {U"sIn", "P2S"}, {U"yIz", "P1P"}, {U"Iz", "P1P"},
};

constexpr BlindCase kApostropheCases[] = {
    {U"In", "GEN"}, {U"nIn", "GEN"}, {U"A", "DAT"},  {U"yA", "DAT"},  {U"I", "ACC"},  {U"yI", "ACC"},
    {U"DA", "LOC"}, {U"DAn", "ABL"}, {U"lA", "INS"}, {U"ylA", "INS"}, {U"DIr", "COP"},
};

constexpr std::u32string_view kSoftL[] = {U"bilal", U"celal", U"cemal", U"hilal", U"kemal", U"nihal", U"resul"};

// A name whose last word takes front endings after a back vowel: the soft
// "l" of the loan names above ("Kemal'e", "Resul'ü"), and the old word
// "alp" (hero) with its soft "l", alone or closing a compound name
// ("Alp'in", "Gökalp'e", "Tunçalp'i").
bool soft_l_word(std::u32string_view letters) {
  if (std::find(std::begin(kSoftL), std::end(kSoftL), letters) != std::end(kSoftL)) return true;
  return letters.size() >= 3 && letters.substr(letters.size() - 3) == U"alp";
}

struct Pair {
  char32_t from;
  char32_t to;
};
constexpr Pair kAsciiMap[] = {{U'ı', U'i'}, {U'İ', U'I'}, {U'ş', U's'}, {U'Ş', U'S'}, {U'ğ', U'g'}, {U'Ğ', U'G'},
                              {U'ç', U'c'}, {U'Ç', U'C'}, {U'ö', U'o'}, {U'Ö', U'O'}, {U'ü', U'u'}, {U'Ü', U'U'},
                              {U'â', U'a'}, {U'Â', U'A'}, {U'î', U'i'}, {U'Î', U'I'}, {U'û', U'u'}, {U'Û', U'U'}};
constexpr Pair kForeignMap[] = {{U'ä', U'e'}, {U'Ä', U'E'}, {U'å', U'a'}, {U'é', U'e'}, {U'è', U'e'}, {U'ê', U'e'},
                                {U'á', U'a'}, {U'à', U'a'}, {U'ã', U'a'}, {U'í', U'i'}, {U'ì', U'i'}, {U'ó', U'o'},
                                {U'ò', U'o'}, {U'ô', U'o'}, {U'ú', U'u'}, {U'ù', U'u'}, {U'ñ', U'n'}, {U'ß', U's'},
                                {U'w', U'v'}, {U'W', U'V'}, {U'q', U'k'}, {U'Q', U'K'}};
constexpr Pair kHarden[] = {{U'b', U'p'}, {U'c', U'ç'}, {U'd', U't'}, {U'ğ', U'k'}};

char32_t map_char(const Pair* begin, const Pair* end, char32_t c) {
  for (const Pair* p = begin; p != end; ++p)
    if (p->from == c) return p->to;
  return c;
}

std::u32string last_word(std::u32string_view s) {
  auto words = core::split(s);
  return words.empty() ? std::u32string() : words.back();
}

// The pattern from the shared compile cache, held by the caller while it
// runs: the cache lets its oldest entry go when it is full.
std::shared_ptr<const core::Regex> regex(const std::u32string& pattern, unsigned flags) {
  return core::Regex::cached(std::u32string_view(pattern), flags);
}

std::u32string apostrophe_class() { return U"[" + core::regex_escape(APOSTROPHES) + U"]"; }

}  // namespace

// ---- casing and folding ------------------------------------------------------

std::u32string tr_lower(std::u32string_view s) {
  std::u32string t = core::nfc(s);
  for (char32_t& c : t) {
    if (c == U'I') c = U'ı';
    else if (c == U'İ') c = U'i';
  }
  return core::lower(t);
}

std::u32string tr_upper(std::u32string_view s) {
  std::u32string t = core::nfc(s);
  for (char32_t& c : t) {
    if (c == U'i') c = U'İ';
    else if (c == U'ı') c = U'I';
  }
  return core::upper(t);
}

std::u32string tr_capitalize(std::u32string_view s) {
  std::u32string t = core::nfc(s);
  if (t.empty()) return t;
  return tr_upper(std::u32string_view(t).substr(0, 1)) + tr_lower(std::u32string_view(t).substr(1));
}

namespace {
// fold_dotless_i would give the text back unchanged: below U+0300 (Latin up
// to the combining marks) every text is already NFC, and it holds no İ or ı
// (both below U+0300 too, so one pass tests all three).
bool dotless_i_fold_is_identity(std::u32string_view s) {
  return std::none_of(s.begin(), s.end(), [](char32_t c) { return c >= 0x300 || c == U'İ' || c == U'ı'; });
}
}  // namespace

std::u32string fold_dotless_i(std::u32string_view s) {
  // Below U+0300 (Latin up to the combining marks) every text is already NFC:
  // nothing there composes or decomposes canonically. Without İ and ı such a
  // text stays as it is.
  if (dotless_i_fold_is_identity(s)) return std::u32string(s);
  std::u32string t = core::nfc(s);
  std::u32string out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    char32_t c = t[i];
    if (c == U'İ' || c == U'ı') {
      out += U'i';
    } else if (c == U'i' && i + 1 < t.size() && t[i + 1] == kDotAbove) {
      out += U'i';
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

void fold_key_into(std::u32string_view s, std::u32string& out) {
  // Latin-1 is already NFC and holds no dotted or dotless i: its key is its
  // case folding, without the three passes below. Letter by letter that is
  // the lower case of A-Z and of the capitals U+00C0-U+00DE but the sign ×;
  // ß (folds to ss) and µ (folds to Greek mu) take the long way.
  out.resize(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char32_t c = s[i];
    if (c < 0x80) {
      out[i] = (c >= U'A' && c <= U'Z') ? c + 32 : c;
    } else if (c <= 0xFF && c != 0xDF && c != 0xB5) {
      out[i] = (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? c + 0x20 : c;
    } else {
      // fold_dotless_i(casefold(fold_dotless_i(s))), without the copies the
      // passes that change nothing (the common case) would make.
      out = dotless_i_fold_is_identity(s) ? core::casefold(s) : core::casefold(fold_dotless_i(s));
      if (!dotless_i_fold_is_identity(out)) out = fold_dotless_i(out);
      return;
    }
  }
}

std::u32string fold_key(std::u32string_view s) {
  std::u32string out;
  fold_key_into(s, out);
  return out;
}

std::u32string ascii_translit(std::u32string_view s) {
  std::u32string t = core::nfc(s);
  std::u32string out;
  out.reserve(t.size());
  for (char32_t c : t) {
    if (c == kDotAbove) continue;
    out += map_char(std::begin(kAsciiMap), std::end(kAsciiMap), c);
  }
  return out;
}

std::string tr_lower(std::string_view s) { return core::to_utf8(tr_lower(core::to_u32(s))); }
std::string tr_upper(std::string_view s) { return core::to_utf8(tr_upper(core::to_u32(s))); }
std::string fold_key(std::string_view s) { return core::to_utf8(fold_key(core::to_u32(s))); }
std::string ascii_translit(std::string_view s) { return core::to_utf8(ascii_translit(core::to_u32(s))); }

bool is_apostrophe(char32_t c) { return in(APOSTROPHES, c); }

// ---- endings -------------------------------------------------------------------

bool is_e1_case(std::string_view code) {
  return std::find(E1_CASES.begin(), E1_CASES.end(), code) != E1_CASES.end();
}

std::optional<Parsed> parse_ending(std::u32string_view run) {
  if (run.empty()) return std::nullopt;
  std::u32string lowered;
  lowered.reserve(run.size());
  for (char32_t c : run) {
    if (!core::is_alpha(c)) return std::nullopt;
    lowered += tr_lower_char(c);
  }
  const std::u32string b = blind(lowered);
  const std::u32string_view bv(b);

  auto tail_ok = [](std::u32string_view rest) { return rest.empty() || rest.substr(0, 2) == U"kI"; };

  for (int with_plural = 1; with_plural >= 0; --with_plural) {
    std::size_t pos = 0;
    if (with_plural) {
      if (bv.substr(0, 3) != U"lAr") continue;
      pos = 3;
    }
    std::u32string_view after_plural = bv.substr(pos);
    // A case ending (in the order tried), then "no case" last.
    for (std::size_t k = 0; k <= std::size(kGluedCases); ++k) {
      std::size_t case_len = 0;
      std::string_view code;
      if (k < std::size(kGluedCases)) {
        const auto& gc = kGluedCases[k];
        if (after_plural.substr(0, gc.blind.size()) != gc.blind) continue;
        case_len = gc.blind.size();
        code = gc.code;
      }
      std::u32string_view rest = after_plural.substr(case_len);
      if (!tail_ok(rest)) continue;
      if (!with_plural && code.empty() && rest.empty()) return std::nullopt;
      Parsed p;
      p.run = std::u32string(run);
      p.plural = std::u32string(run.substr(0, pos));
      p.case_code = std::string(code);
      p.case_text = std::u32string(run.substr(pos, case_len));
      p.tail = std::u32string(run.substr(pos + case_len));
      return p;
    }
  }
  return std::nullopt;
}

std::optional<std::string> suffix_case(std::u32string_view ending) {
  const std::u32string b = blind(tr_lower(ending));
  for (const auto& ac : kApostropheCases)
    if (b == ac.blind) return std::string(ac.code);
  return std::nullopt;
}

std::optional<std::u32string> harmonize_suffix(std::u32string_view stem, std::string_view case_code) {
  const Template* tpl = nullptr;
  for (const auto& t : kTemplates)
    if (t.code == case_code) tpl = &t;
  if (!tpl) return std::nullopt;
  std::u32string word = last_word(core::nfc(stem));
  if (word.empty()) return std::nullopt;
  std::u32string letters;
  for (char32_t c : word)
    if (core::is_alpha(c)) letters += c;
  letters = tr_lower(letters);
  if (letters.empty()) return std::nullopt;

  char32_t last_vowel = 0;
  for (char32_t c : letters)
    if (in(kVowels, c)) last_vowel = c;
  if (!last_vowel) return std::nullopt;

  char32_t a = 0, i = 0;
  switch (last_vowel) {
    case U'a': case U'ı': a = U'a'; i = U'ı'; break;
    case U'o': case U'u': a = U'a'; i = U'u'; break;
    case U'e': case U'i': case U'â': case U'î': a = U'e'; i = U'i'; break;
    default: a = U'e'; i = U'ü'; break;  // ö, ü, û
  }
  if (soft_l_word(letters)) {
    a = U'e';
    i = (last_vowel == U'u' || last_vowel == U'o') ? U'ü' : U'i';
  }
  const char32_t last = letters.back();
  const std::u32string_view tmpl = in(kVowels, last) ? tpl->after_vowel : tpl->after_consonant;
  const char32_t d = in(kHard, last) ? U't' : U'd';
  std::u32string out;
  for (char32_t c : tmpl) {
    if (c == U'A') out += a;
    else if (c == U'I') out += i;
    else if (c == U'D') out += d;
    else out += c;
  }
  return out;
}

std::u32string harmony_stem(std::u32string_view word) {
  std::u32string out;
  out.reserve(word.size());
  for (char32_t c : word) out += map_char(std::begin(kForeignMap), std::end(kForeignMap), c);
  // A name or honorific typed without the Turkish letters takes the
  // harmony of its Turkish spelling: "Hanim'dan" is Hanım'dan, "Aydin'dan"
  // Aydın'dan, "Ozturk'un" Öztürk'ün. Only the last word decides.
  std::size_t from = out.size();
  while (from > 0 && core::is_alpha(out[from - 1])) --from;
  if (from < out.size() && (from == 0 || core::is_space(out[from - 1])))
    if (auto spelled = tr_spelling_of_ascii(std::u32string_view(out).substr(from)))
      out = out.substr(0, from) + *spelled;
  return out;
}

bool spelled_without_turkish_letters(std::u32string_view word) {
  std::size_t from = word.size();
  while (from > 0 && core::is_alpha(word[from - 1])) --from;
  return tr_spelling_of_ascii(word.substr(from)).has_value();
}

std::optional<std::u32string> ending_for(std::u32string_view stem_word, std::string_view case_code) {
  return harmonize_suffix(harmony_stem(stem_word), case_code);
}

std::u32string plural_for(std::u32string_view stem_word) {
  auto dat = harmonize_suffix(harmony_stem(stem_word), "DAT");
  if (!dat || dat->empty() || dat->back() == U'a') return U"lar";
  return U"ler";
}

bool harmony_ok(const Parsed& parsed, std::u32string_view stem_word) {
  const std::u32string stem = harmony_stem(stem_word);
  std::u32string base = stem;
  if (!parsed.plural.empty()) {
    const std::u32string want = plural_for(stem);
    if (fold_key(parsed.plural) != want) return false;
    base = stem + want;
  }
  if (!parsed.case_code.empty()) {
    auto expected = harmonize_suffix(base, parsed.case_code);
    if (!expected) return true;
    // An ending typed without the Turkish letters ("Ozturk'un") agrees
    // with the ending it stands for.
    if (is_ascii_word(parsed.case_text)) return ascii_translit(tr_lower(*expected)) == tr_lower(parsed.case_text);
    return fold_dotless_i(core::lower(parsed.case_text)) == fold_dotless_i(core::lower(*expected));
  }
  return true;
}

const std::u32string SUFFIX_FRAGMENT = U"(?:n?[ıiuü]n|y?[aeıiuü]|[dt][ae]n?|y?l[ae]|[dt][ıiuü]r)";

const std::u32string TR_FOLDED_ENDINGS = [] {
  const std::u32string apo = apostrophe_class();
  return U"(?:" + apo + U"?(?:lar|ler)?(?:n?[iuü]n|y?[ae]|y?[iuü]|[dt][ae]n?|y?l[ae]|[dt][iuü]r)?" + U"|" + apo +
         U"(?:y?[dt][iuü]|y?m[iuü]ş|y?s[ae]|y?[iuü]m|s[iuü]n|y?[iuü]z))(?:ki\\w*)?";
}();

std::u32string replace_marker_with_suffix(std::u32string_view text, std::u32string_view marker,
                                          std::u32string_view fake, bool upper) {
  if (marker.empty()) return std::u32string(text);
  const std::u32string m = core::regex_escape(marker);
  const std::u32string apo = apostrophe_class();
  const std::u32string shown = upper ? tr_upper(fake) : std::u32string(fake);
  const std::u32string fake_last = harmony_stem(last_word(fake));
  // A surrogate typed without the Turkish letters gets its ending typed so.
  const bool ascii_fake = spelled_without_turkish_letters(last_word(fake));
  const std::u32string plural = plural_for(fake_last);
  // An ending keeps the letter case it was written in ("AYDOĞAN'ın" and
  // "AYDOĞAN'IN" alike): the restore writes the real name's ending in the
  // case it finds, so an ending raised with a surrogate in capitals would
  // come back raised.
  auto like = [](std::u32string_view written, const std::u32string& s) {
    bool letters = false, caps = true;
    for (char32_t c : written)
      if (core::is_alpha(c)) {
        letters = true;
        caps = caps && core::is_upper_char(c);
      }
    return letters && caps ? tr_upper(s) : s;
  };
  // The new ending for a written apostrophe ending after `base`; the written
  // one when it has no case or no ending can be built.
  auto reharmonise = [&](std::u32string_view written, const std::u32string& base) -> std::optional<std::u32string> {
    auto code = suffix_case(written);
    if (!code) return std::nullopt;
    auto built = harmonize_suffix(base, *code);
    if (built && ascii_fake) built = ascii_translit(*built);
    return built ? like(written, *built) : std::u32string(written);
  };
  const unsigned ci = core::RE_IGNORECASE;

  std::u32string out(text);
  // 1. marker + plural + apostrophe + ending
  out = regex(m + U"(lar|ler)(" + apo + U")(" + SUFFIX_FRAGMENT + U")(?!\\w)", ci)
            ->sub([&](const core::Match& mt) {
              auto ending = reharmonise(mt.group(3), fake_last + plural);
              return shown + like(mt.group(1), plural) + mt.str(2) + (ending ? *ending : mt.str(3));
            }, out);
  // 2. marker + plural
  out = regex(m + U"(lar|ler)(?!\\w)", ci)->sub([&](const core::Match& mt) { return shown + like(mt.group(1), plural); }, out);
  // 3. marker + apostrophe + ending
  out = regex(m + U"(" + apo + U")(" + SUFFIX_FRAGMENT + U")(?!\\w)", ci)
            ->sub([&](const core::Match& mt) {
              auto ending = reharmonise(mt.group(2), fake_last);
              if (!ending) return shown + mt.str(1) + mt.str(2);
              return shown + mt.str(1) + *ending;
            }, out);
  // 4. every remaining marker
  out = regex(m, ci)->sub([&](const core::Match&) { return shown; }, out);
  return out;
}

std::vector<NoapoReading> split_noapo(std::u32string_view word,
                                      const std::function<bool(std::u32string_view)>& is_stem) {
  std::vector<NoapoReading> out;
  if (word.size() < 4) return out;
  static constexpr std::u32string_view kAnyVowel = U"aeıioöuüâîûAEIİOÖUÜÂÎÛ";
  for (std::size_t cut = word.size() - 1; cut >= 3; --cut) {
    std::u32string_view stem = word.substr(0, cut);
    std::u32string_view rest = word.substr(cut);
    auto parsed = parse_ending(rest);
    if (!parsed || (parsed->plural.empty() && parsed->case_code.empty()) || is_e1_case(parsed->case_code)) continue;
    std::vector<std::u32string> candidates{std::u32string(stem)};
    const char32_t last = stem.back();
    const char32_t last_lower = tr_lower_char(last);
    const char32_t hard = map_char(std::begin(kHarden), std::end(kHarden), last_lower);
    if (hard != last_lower && in(kAnyVowel, rest.front())) {
      const bool was_upper = last != last_lower;
      std::u32string alt(stem.substr(0, stem.size() - 1));
      alt += was_upper ? tr_upper(std::u32string(1, hard)) : std::u32string(1, hard);
      candidates.push_back(alt);
    }
    for (const auto& cand : candidates)
      if (harmony_ok(*parsed, cand) && is_stem(cand)) out.push_back({cand, std::u32string(rest), *parsed});
  }
  return out;
}

// ---- identifiers ---------------------------------------------------------------
namespace {

bool ascii_digits(std::string_view s, std::size_t n) {
  return s.size() == n && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ASCII digits only; anything else gives an empty string.
std::string ascii_of(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) {
    if (c > 0x7F) return {};
    out += static_cast<char>(c);
  }
  return out;
}

int mod97(std::string_view digits) {
  int r = 0;
  for (char c : digits) r = (r * 10 + (c - '0')) % 97;
  return r;
}

// Letters to their base-36 values written in decimal; empty on a bad char.
std::optional<std::string> iban_numeric(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c >= '0' && c <= '9') out += c;
    else if (c >= 'A' && c <= 'Z') out += std::to_string(c - 'A' + 10);
    else return std::nullopt;
  }
  return out;
}

}  // namespace

std::string tckn_check_digits(std::string_view first9) {
  int odd = 0, even = 0;
  for (std::size_t i = 0; i < 9 && i < first9.size(); ++i) {
    int d = first9[i] - '0';
    if (i % 2 == 0) odd += d; else even += d;
  }
  const int d10 = ((7 * odd - even) % 10 + 10) % 10;
  const int d11 = (odd + even + d10) % 10;
  return std::string{static_cast<char>('0' + d10), static_cast<char>('0' + d11)};
}

bool tckn_valid(std::string_view value) {
  if (!ascii_digits(value, 11) || value[0] == '0') return false;
  return value.substr(9) == tckn_check_digits(value.substr(0, 9));
}

std::string vkn_check_digit(std::string_view first9) {
  int total = 0;
  for (std::size_t p = 0; p < 9 && p < first9.size(); ++p) {
    const int i = 9 - static_cast<int>(p);
    const int c1 = (first9[p] - '0' + i) % 10;
    if (c1 == 0) continue;
    const int c2 = static_cast<int>((static_cast<std::int64_t>(c1) << i) % 9);
    total += c2 == 0 ? 9 : c2;
  }
  return std::string(1, static_cast<char>('0' + (10 - total % 10) % 10));
}

bool vkn_valid(std::string_view value) {
  if (!ascii_digits(value, 10)) return false;
  return value.substr(9) == vkn_check_digit(value.substr(0, 9));
}

std::string tckn_check_digits(std::u32string_view first9) { return tckn_check_digits(ascii_of(first9)); }
bool tckn_valid(std::u32string_view value) { return tckn_valid(ascii_of(value)); }
bool vkn_valid(std::u32string_view value) { return vkn_valid(ascii_of(value)); }

std::string iban_check_digits(std::string_view country, std::string_view bban) {
  std::string s = core::upper(std::string(bban) + std::string(country) + "00");
  auto num = iban_numeric(s);
  const int check = num ? 98 - mod97(*num) : 0;
  std::string out = std::to_string(check);
  return out.size() < 2 ? "0" + out : out;
}

bool iban_valid(std::string_view value) {
  std::string s;
  for (char c : value)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s += c;
  s = core::upper(s);
  if (s.size() < 5) return false;
  auto num = iban_numeric(s.substr(4) + s.substr(0, 4));
  return num && mod97(*num) == 1;
}

// ---- telephone and tables -------------------------------------------------------

const std::vector<int> TR_MOBILE_PREFIXES = [] {
  std::vector<int> v;
  for (int p = 500; p <= 510; ++p) v.push_back(p);
  v.push_back(516);
  v.push_back(524);
  for (int p = 530; p <= 559; ++p) v.push_back(p);
  for (int p : {562, 564, 572, 574, 575, 594, 596}) v.push_back(p);
  return v;
}();

const std::vector<int> TR_LANDLINE_AREA_CODES = {
    212, 216, 222, 224, 226, 228, 232, 236, 238, 242, 246, 248, 252, 256, 258, 262, 264, 266, 272, 274, 276,
    282, 284, 286, 288, 312, 318, 322, 324, 326, 328, 332, 338, 342, 344, 346, 348, 352, 354, 356, 358, 362,
    364, 366, 368, 370, 372, 374, 376, 378, 380, 382, 384, 386, 388, 392, 412, 414, 416, 422, 424, 426, 428,
    432, 434, 436, 438, 442, 446, 452, 454, 456, 458, 462, 464, 466, 472, 474, 476, 478, 482, 484, 486, 488};

const std::vector<int> TR_GENERATED_LANDLINE_AREA_CODES = [] {
  std::vector<int> v;
  for (int c : TR_LANDLINE_AREA_CODES)
    if (c != 392) v.push_back(c);
  std::sort(v.begin(), v.end());
  return v;
}();

bool tr_phone_area_ok(std::u32string_view area) {
  if (area.size() != 3) return false;
  int n = 0;
  for (char32_t c : area) {
    const int32_t d = u_charDigitValue(static_cast<UChar32>(c));
    if (!core::is_decimal(c) || d < 0 || d > 9) return false;
    n = n * 10 + d;
  }
  auto has = [n](const std::vector<int>& v) { return std::find(v.begin(), v.end(), n) != v.end(); };
  return has(TR_MOBILE_PREFIXES) || has(TR_LANDLINE_AREA_CODES) || n == TR_VOIP_AREA;
}

bool tr_phone_area_ok(std::string_view area) {
  if (!core::is_valid_utf8(area)) return false;
  return tr_phone_area_ok(core::to_u32(area));
}

const std::vector<std::string> TR_MONTH_ABBREVIATIONS = {
    "OCA", "SUB", "NIS", "MAY", "HAZ", "TEM", "AGU", "EYL", "EKI", "KAS", "ARA", "MAR", "JAN",
    "FEB", "APR", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC", "MAI", "MRZ", "OKT", "DEZ"};

}  // namespace kestravane::lexicon
