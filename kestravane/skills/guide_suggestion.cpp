/*
 * Picks at most one guide to offer for a text being typed, and builds the label and the prompt
 * text of a guide. suggest_guide drops guides by profile, country and language, finds their
 * triggers with _hits, throws out questions, reports and work on a letter that exists already, and
 * ranks what is left by priority. The word lists are regular expressions by language, built on
 * first use and kept. The offsets in a Hit count in _match_fold of the whole text for the hit's
 * language, so a helper that uses them must fold the same text in the same way.
 */
#include "kestravane/skills/guide_suggestion.h"

#include <algorithm>
#include <map>
#include <set>

#include "kestravane/agents/intent.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country_lang.h"

namespace kestravane::skills {
namespace {

using core::Regex;
using RegexPtr = std::shared_ptr<const Regex>;
using core::to_u32;

constexpr std::size_t _MAX_WORDS = 20;
constexpr std::size_t _FIRST_WORDS = 6;
// A hit on one of these counts neither as early nor as leading nor as wished for, so a guide found
// through nothing else needs a draft verb in the text. The head is compared as the guide spells
// it, unfolded.
const std::set<std::u32string> _VERB_TRIGGERS = {U"kündigen", U"kuendigen"};
const std::set<std::u32string> _INDEFINITE = {U"a", U"an", U"un", U"ein", U"una", U"une", U"eine"};

// A letter is a word character that is neither a digit nor "_".
const std::u32string LETTER = U"[^\\W\\d_]";
// A digit or "_" counts as a border, unlike with \b: "brief" is found in "brief2".
const std::u32string NB = U"(?<!" + LETTER + U")";  // not after a letter
const std::u32string NA = U"(?!" + LETTER + U")";   // not before one

RegexPtr re(const std::u32string& pattern, unsigned flags = core::RE_NONE) { return Regex::compile(pattern, flags); }

// The words are pattern pieces and are not escaped here; a caller with plain text escapes it
// first. The group keeps the "|" from splitting what is put around it.
std::u32string alt(const std::vector<std::u32string>& words) {
  std::u32string out;
  for (const auto& w : words) out += (out.empty() ? U"" : U"|") + w;
  return U"(?:" + out + U")";
}

std::u32string bounded(const std::vector<std::u32string>& words) { return NB + alt(words) + NA; }

using LangTable = std::map<std::string, RegexPtr, std::less<>>;

const RegexPtr* lookup(const LangTable& table, std::string_view lang) {
  auto it = table.find(lang);
  return it == table.end() ? nullptr : &it->second;
}

std::size_t word_count(std::u32string_view s) { return core::split(s).size(); }

// ---- word lists ---------------------------------------------------------------------------

const LangTable& REQUEST_FORMS() {
  static const LangTable t = {
      {"de", re(U"(?:kannst|könntest|koenntest|würdest|wuerdest)\\s+du\\b")},
      {"en", re(U"(?:can|could|would|will)\\s+you\\b")},
      {"fr", re(U"(?:peux|pourrais|pouvez|pourriez)[ -]+(?:tu|vous)\\b")},
      {"es", re(U"(?:puedes|podrías|podrias|puede|podría|podria)\\b")},
  };
  return t;
}

// Tried at the start of the text after _lead has removed marks and courtesies, so a "was" later in
// the sentence asks nothing.
const LangTable& QUESTION_STARTS() {
  static const LangTable t = {
      {"de", re(bounded({U"was", U"wie", U"wann", U"warum", U"wieso", U"weshalb", U"wozu", U"wer", U"wen", U"wem",
                         U"wessen", U"wo", U"wohin", U"woher", U"welch" + LETTER + U"*", U"muss", U"darf", U"kann",
                         U"soll", U"sollte", U"ist", U"sind", U"gilt", U"gelten", U"gibt", U"hat", U"haben", U"habe"}))},
      {"en", re(bounded({U"what", U"how", U"when", U"why", U"which", U"who", U"whom", U"whose", U"where", U"can",
                         U"must", U"should", U"is", U"does", U"do", U"did", U"are", U"am", U"was", U"were", U"will",
                         U"would", U"has", U"have", U"had"}))},
      {"fr", re(U"(?:qu['’]|" +
                bounded({U"que", U"quoi", U"comment", U"quand", U"pourquoi", U"quel" + LETTER + U"*", U"est-ce",
                         U"qui", U"où", U"combien", U"dois-je", U"doit-on", U"puis-je", U"peut-on", U"faut-il",
                         U"est-il", U"y a-t-il"}) +
                U")")},
      {"es", re(bounded({U"qu[ée]", U"c[óo]mo", U"cu[áa]ndo", U"por\\s+qu[ée]", U"cu[áa]l" + LETTER + U"*",
                         U"qui[ée]n" + LETTER + U"*", U"cu[áa]nto" + LETTER + U"*", U"d[óo]nde", U"puedo", U"debo",
                         U"es", U"son", U"hay", U"se puede"}))},
  };
  return t;
}

// Kept apart from the other languages because it is searched in the whole sentence: the Turkish
// question particle (mı, mi, mu, mü) follows the word it asks about.
const RegexPtr& QUESTION_TR() {
  static const RegexPtr r = re(bounded(
      {U"(?:mı|mi|mu|mü)(?:yım|yim|yum|yüm|yız|yiz|yuz|yüz|sın|sin|sun|sün|sınız|siniz|sunuz|sünüz|dır|dir|dur|dür|ydı|"
       U"ydi|ydu|ydü)?",
       U"nedir", U"nasıl", U"neden", U"niçin", U"niye", U"hangi", U"kaç", U"kaçtır", U"nerede", U"nereye",
       U"ne\\s+kadar", U"ne\\s+zaman"}));
  return r;
}

// Stems with chosen endings between letter borders: "schreibe" and "schreiben" match, "schreibt"
// and "beschreiben" do not.
const LangTable& DRAFT_VERBS() {
  static const LangTable t = {
      {"de", re(bounded({U"(?:schreib|erstell|entwirf|entwerf|verfass|formulier|aufsetz)(?:e|en|st)?"}))},
      {"en", re(bounded({U"write", U"draft", U"drafting", U"writing", U"prepare", U"compose", U"create"}))},
      {"fr", re(bounded({U"r[ée]dig(?:e|er|ez)?", U"[ée]cri(?:s|re|vez)", U"pr[ée]par(?:e|er|ez)?",
                         U"[ée]tabli(?:s|r|ssez)"}))},
      {"es", re(bounded({U"(?:redact|prepar|elabor|cre)(?:a|ar|e|ad|ame|eme)?", U"escrib(?:e|ir|a|id|eme|ame)?"}))},
  };
  return t;
}

// Matches when a text ends in one of the words, so it is run on what stands before a verb form:
// "das " before "schreiben" marks a noun. The word must follow the start, a blank or an opening
// mark; no blank is needed after it, which "l'" relies on.
RegexPtr determiners(const std::vector<std::u32string>& words) {
  std::vector<std::u32string> escaped;
  for (const auto& w : words) escaped.push_back(core::regex_escape(w));
  return re(U"(?:^|[\\s(\"'“„«])" + alt(escaped) + U"\\s*\\Z");
}

const LangTable& DETERMINERS() {
  static const LangTable t = {
      {"de", determiners({U"ein", U"eine", U"einen", U"einem", U"einer", U"eines", U"das", U"dem", U"den", U"des",
                          U"der", U"die", U"mein", U"meine", U"meinen", U"meinem", U"dein", U"deine", U"sein",
                          U"seine", U"ihr", U"ihre", U"ihren", U"ihrem", U"ihrer", U"unser", U"unsere", U"kein",
                          U"keine"})},
      {"en", determiners({U"the", U"a", U"an", U"this", U"that", U"my", U"our", U"your", U"his", U"her", U"their",
                          U"its", U"no"})},
      {"fr", determiners({U"un", U"une", U"le", U"la", U"les", U"l'", U"l’", U"ce", U"cette", U"mon", U"ma", U"mes",
                          U"son", U"sa", U"notre", U"votre"})},
      {"es", determiners({U"el", U"la", U"los", U"las", U"un", U"una", U"este", U"esta", U"mi", U"su", U"nuestro",
                          U"tu"})},
  };
  return t;
}

const LangTable& SUB_QUESTION_WORDS() {
  static const LangTable t = {
      {"de", re(bounded({U"wie", U"was", U"wo", U"wann", U"warum", U"wer", U"ob", U"wozu"}))},
      {"en", re(bounded({U"how", U"what", U"when", U"where", U"why", U"who", U"whether", U"if"}))},
      {"fr", re(bounded({U"comment", U"quoi", U"quand", U"où", U"pourquoi", U"si", U"que"}))},
      {"es", re(bounded({U"c[óo]mo", U"qu[ée]", U"cu[áa]ndo", U"d[óo]nde", U"por\\s+qu[ée]", U"si"}))},
  };
  return t;
}

// One list for several languages, searched in the fold of each language in use, so "received"
// marks a report in a German text as well.
const RegexPtr& REPORT_WORDS() {
  static const RegexPtr r = re(bounded({U"bekommen", U"bekam(?:en)?", U"erhalten", U"erhielt(?:en)?", U"erhalte",
                                        U"empfangen", U"zugestellt", U"geschickt", U"gesendet", U"verschickt",
                                        U"versandt", U"received", U"receive", U"got", U"gotten", U"sent",
                                        U"re[çc]u(?:e|s|es)?", U"recibido", U"recibida", U"recib[íi]", U"recibimos"}));
  return r;
}

const RegexPtr& REPORT_WORDS_TR() {
  static const RegexPtr r =
      re(bounded({U"geldi", U"geldik", U"gelmiş", U"gelmis", U"gelmişti", U"aldım", U"aldim", U"aldık", U"aldik",
                  U"alındı", U"alindi", U"ulaştı", U"ulasti", U"tebliğ", U"tebligat", U"gönderildi", U"gonderildi",
                  U"tebliğ edildi", U"gönderdi", U"gonderdi", U"gönderdik", U"gonderdik", U"gönderdiler",
                  U"gonderdiler", U"gönderilmiş", U"gonderilmis"}));
  return r;
}

// Plain words, not patterns: STATEMENTS compiles them, but is_statement_word compares them for
// equality, and a pattern piece would not equal the word it stands for.
const std::map<std::string, std::vector<std::u32string>, std::less<>>& STATEMENT_WORDS() {
  static const std::map<std::string, std::vector<std::u32string>, std::less<>> t = {
      {"de", {U"habe", U"haben", U"hab", U"ist", U"sind", U"war", U"waren"}},
      {"en", {U"have", U"has", U"had", U"is", U"are", U"was", U"were"}},
      {"fr", {U"ai", U"avons", U"est", U"sont", U"était", U"etait"}},
      {"es", {U"tengo", U"tenemos", U"es", U"son", U"era", U"fue"}},
  };
  return t;
}

const LangTable& STATEMENTS() {
  static const LangTable t = [] {
    LangTable out;
    for (const auto& [lang, words] : STATEMENT_WORDS()) out[lang] = re(bounded(words));
    return out;
  }();
  return t;
}

bool is_statement_word(std::string_view lang, const std::u32string& word) {
  auto it = STATEMENT_WORDS().find(lang);
  return it != STATEMENT_WORDS().end() && std::find(it->second.begin(), it->second.end(), word) != it->second.end();
}

const LangTable& WISH_CUES() {
  static const LangTable t = {
      {"de", re(U"(?:ich\\s+)?(?:brauche|benötige|benoetige|möchte|moechte|will|wünsche|wuensche|hätte gern|haette "
                U"gern)\\s+")},
      {"en", re(U"(?:i\\s+|i(?=['’]d))?(?:need|want|would like|'d like|’d like|require)\\s+")},
      {"fr", re(U"(?:j['’ ]?ai\\s+besoin\\s+d['’ ]?|je\\s+(?:voudrais|veux|souhaite)\\s+|il\\s+me\\s+faut\\s+)")},
      {"es", re(U"(?:yo\\s+)?(?:necesito|quiero|me\\s+hace\\s+falta|quisiera)\\s+")},
  };
  return t;
}

// Where the cue must stand: LEAD before the trigger, TRAIL after it, EITHER on both sides and also
// overlapping it.
enum class Side { LEAD, TRAIL, EITHER };
struct Cue {
  RegexPtr pattern;
  Side side;
  // Most words allowed between cue and trigger; 0 wants them side by side.
  std::size_t gap;
};

// Cues that the text is about a letter already there. They are searched in _match_fold, so the
// Turkish ones are spelled without special letters: "yanıt" reads "yanit" there.
const std::map<std::string, std::vector<Cue>, std::less<>>& LETTER_CUES() {
  static const std::map<std::string, std::vector<Cue>, std::less<>> t = {
      {"de",
       {{re(NB + U"antwort(?:en)?\\s+(?:auf|zu)" + NA), Side::LEAD, 3},
        {re(NB + U"widerspruch" + LETTER + U"*\\s+gegen" + NA), Side::LEAD, 3},
        {re(NB + U"zusammenfass" + LETTER + U"*"), Side::EITHER, 3},
        {re(NB + U"fass(?:e|en|t|st)?\\s+[^.?!]*?" + NB + U"zusammen" + NA), Side::EITHER, 3},
        {re(NB + U"gegen\\s+die\\s+(?:mahn|kündig|kundig|kuendig|küendig)" + LETTER + U"*"), Side::EITHER, 0}}},
      {"en",
       {{re(NB + U"summari[sz]" + LETTER + U"*"), Side::EITHER, 3},
        {re(NB + U"(?:repl(?:y|ies|ied|ying)|respon(?:d|ds|se|ded|ding)|objection)\\s+(?:to|against)" + NA), Side::LEAD,
         3}}},
      {"fr",
       {{re(NB + U"r[ée]sum" + LETTER + U"*"), Side::EITHER, 3},
        {re(NB + U"r[ée]ponse\\s+(?:(?:à|a|au|aux|de|sur)" + NA + U"|d['’])"), Side::LEAD, 3},
        {re(NB + U"contest" + LETTER + U"*"), Side::EITHER, 3}}},
      {"es",
       {{re(NB + U"resum" + LETTER + U"*"), Side::EITHER, 3},
        {re(NB + U"respuesta\\s+(?:a|al|de|del|sobre)" + NA), Side::LEAD, 3},
        {re(NB + U"oposici[óo]n\\s+(?:a|al|de|del|contra)" + NA), Side::LEAD, 3}}},
      {"tr",
       {{re(NB + U"gelen" + NA), Side::LEAD, 0},
        {re(NB + U"(?:ozet|cevap|cevab|itiraz|yanit)" + LETTER + U"*"), Side::TRAIL, 2}}},
  };
  return t;
}

// Case is ignored here because _lead works on unfolded text. At least one blank or mark must
// follow, so a longer word that begins alike is not cut.
const RegexPtr& POLITE() {
  static const RegexPtr r =
      re(U"(?:bitte|please|pls|s'il vous pla[îi]t|svp|por favor)[\\s,:;!.\\-]+", core::RE_IGNORECASE);
  return r;
}

const RegexPtr& QUESTION_END() {
  static const RegexPtr r = re(U"[?？][\\s\"'!?.…”’)»\\]]*\\Z");
  return r;
}

bool is_mark(char32_t c) {
  static const std::u32string marks = U"\"'¿¡“”„«»‘’()[]{}<>*_•·-–—";
  return core::is_space(c) || marks.find(c) != std::u32string::npos;
}

std::u32string strip_marks(std::u32string_view s) {
  std::size_t i = 0;
  while (i < s.size() && is_mark(s[i])) ++i;
  return std::u32string(s.substr(i));
}

// ---- triggers and hits --------------------------------------------------------------------

struct Hit {
  std::size_t word_index = 0;
  std::string trigger;
  std::string lang;
  std::size_t start = 0, end = 0;
  bool verb = false;
};

// Folds the head like the text it will be searched in. "kündig*" becomes "kündig" plus any letters
// and finds "kündigungen"; a blank between words matches any run of white space.
RegexPtr trigger_pattern(const std::string& trigger, std::string_view lang) {
  std::u32string head = _match_fold(to_u32(trigger_head(trigger)), lang);
  const bool stem = !head.empty() && head.back() == U'*';
  if (stem) head.pop_back();
  std::vector<std::u32string> words;
  for (const auto& w : core::split(head)) words.push_back(core::regex_escape(w));
  return Regex::cached(NB + core::join(U"\\s+", words) + (stem ? LETTER + U"*" : U"") + NA);
}

RegexPtr gate_pattern(const std::string& trigger, std::string_view lang) {
  const auto amp = trigger.find(" & ");
  if (amp == std::string::npos) return nullptr;
  std::vector<std::u32string> alternatives;
  for (const auto& raw : core::split(_match_fold(to_u32(trigger.substr(amp + 3)), lang), U"|")) {
    const std::u32string word = core::strip(raw);
    if (word.empty()) continue;
    std::vector<std::u32string> parts;
    for (const auto& p : core::split(word)) parts.push_back(core::regex_escape(p));
    // From three characters on, a context word is open at its end: "mietvertrag" also finds
    // "mietvertrags". A shorter one must be a whole word.
    alternatives.push_back(NB + core::join(U"\\s+", parts) + (word.size() < 3 ? NA : U""));
  }
  if (alternatives.empty()) return nullptr;
  return Regex::cached(alt(alternatives));
}

// Gives at most one hit per trigger and language, the first place in the text. The gate may be met
// anywhere in the text, not just near the trigger; a null gate counts as passed.
std::vector<Hit> _hits(std::u32string_view text, const SkillGuide& guide, const std::vector<std::string>& langs) {
  std::vector<Hit> hits;
  for (const auto& lang : langs) {
    const GuideLocale* loc = guide.locale(lang);
    if (!loc) continue;
    const std::u32string fold = _match_fold(text, lang);
    for (const auto& trigger : loc->triggers) {
      const auto m = trigger_pattern(trigger, lang)->search(fold);
      if (!m) continue;
      if (auto gate = gate_pattern(trigger, lang); gate && !gate->search(fold)) continue;
      Hit h;
      h.word_index = word_count(std::u32string_view(fold).substr(0, m->start()));
      h.trigger = trigger;
      h.lang = lang;
      h.start = m->start();
      h.end = m->end();
      h.verb = _VERB_TRIGGERS.count(to_u32(trigger_head(trigger))) > 0;
      hits.push_back(std::move(h));
    }
  }
  return hits;
}

// ---- the tests ----------------------------------------------------------------------------

bool _has_draft_verb(std::u32string_view text, const std::vector<std::string>& langs) {
  for (const auto& lang : langs) {
    if (lang == "tr") {
      if (agents::_tr_is_draft(text, agents::_tr_fold(text))) return true;
      continue;
    }
    const RegexPtr* verbs = lookup(DRAFT_VERBS(), lang);
    if (!verbs) continue;
    const std::u32string fold = _fold(text, lang);
    // Each occurrence is judged alone, so a noun does not hide a later order: in "Das Schreiben
    // ist alt, entwirf ein neues" the first is passed over after "das", the second counts.
    for (const auto& m : (*verbs)->finditer(fold)) {
      const std::u32string_view before = std::u32string_view(fold).substr(0, m.start());
      // The pointers are used unchecked: DETERMINERS and SUB_QUESTION_WORDS must have an entry for
      // every language in DRAFT_VERBS.
      if ((*lookup(DETERMINERS(), lang))->search(before)) continue;
      auto words = core::split(before);
      // Only the last four words are searched for one that opens a subordinate question: "how" in
      // "i wonder how to write" turns the verb down.
      if (words.size() > 4) words.erase(words.begin(), words.end() - 4);
      if ((*lookup(SUB_QUESTION_WORDS(), lang))->search(core::join(U" ", words))) continue;
      return true;
    }
  }
  return false;
}

bool _is_polite_request(std::u32string_view text, const std::vector<std::string>& langs) {
  // For Turkish the pattern decides alone; the other languages need a request form at the start
  // and a draft verb in the same language.
  if (std::find(langs.begin(), langs.end(), "tr") != langs.end() &&
      agents::_DRAFT_REQUEST_TR()->search(_fold(text, "tr")))
    return true;
  const std::u32string lead = _lead(text);
  for (const auto& lang : langs) {
    const RegexPtr* form = lookup(REQUEST_FORMS(), lang);
    if (form && (*form)->match(_fold(lead, lang)) && _has_draft_verb(text, {lang})) return true;
  }
  return false;
}

bool _is_question(std::u32string_view text, const std::vector<std::string>& langs) {
  // Asked first, because "Kannst du mir eine Kündigung schreiben?" ends in a question mark and is
  // still an order.
  if (_is_polite_request(text, langs)) return false;
  if (QUESTION_END()->search(core::rstrip(text))) return true;
  const std::u32string lead = _lead(text);
  for (const auto& lang : langs) {
    const std::u32string fold = _fold(lead, lang);
    if (lang == "tr") {
      if (QUESTION_TR()->search(fold)) return true;
    } else if (const RegexPtr* starts = lookup(QUESTION_STARTS(), lang); starts && (*starts)->match(fold)) {
      return true;
    }
  }
  return false;
}

// The words of the typed text before the cue (as many as the fold has)
// hold a draft verb: "Schreibe eine Antwort auf ..." orders a new letter.
bool drafted_before(std::u32string_view text, std::u32string_view fold, std::size_t cue_start, const std::string& lang) {
  // Offsets in the fold do not carry over to the typed text, as case folding can change the length
  // ("ß" becomes "ss"), so the cut is made by counting words.
  const std::size_t n = word_count(fold.substr(0, cue_start));
  auto words = core::split(text);
  if (words.size() > n) words.resize(n);
  return _has_draft_verb(core::join(U" ", words), {lang});
}

// In "antwort auf die kündigung" the cue ends at 11 and the trigger starts at 16; one word lies
// between, within the gap of 3, so the hit is blocked. "Schreibe eine" in front lifts this again,
// through drafted_before.
bool blocked(std::u32string_view text, const Hit& hit) {
  auto it = LETTER_CUES().find(hit.lang);
  if (it == LETTER_CUES().end()) return false;
  const std::u32string fold = _match_fold(text, hit.lang);
  const std::u32string_view f(fold);
  for (const auto& cue : it->second) {
    for (const auto& m : cue.pattern->finditer(fold)) {
      // A cue can cover the trigger itself: "gegen die kündigung" holds the hit, so neither lies
      // before the other and the side alone decides.
      bool near = false;
      if (m.end() <= hit.start)
        near = cue.side != Side::TRAIL && word_count(f.substr(m.end(), hit.start - m.end())) <= cue.gap;
      else if (m.start() >= hit.end)
        near = cue.side != Side::LEAD && word_count(f.substr(hit.end, m.start() - hit.end)) <= cue.gap;
      else
        near = cue.side == Side::EITHER;
      if (near && !drafted_before(text, f, m.start(), hit.lang)) return true;
    }
  }
  return false;
}

// One hit free of such cues is enough to keep the guide. The test for empty is needed since all_of
// is true on an empty list.
bool _is_existing_letter_work(std::u32string_view text, const std::vector<Hit>& hits) {
  return !hits.empty() && std::all_of(hits.begin(), hits.end(), [&](const Hit& h) { return blocked(text, h); });
}

// The two flags weigh differently in suggest_guide: a report needs a draft verb or a wish to go
// on, while a statement only closes the short-order way, unless a hit leads the text.
std::pair<bool, bool> _is_report_or_statement(std::u32string_view text, const std::vector<std::string>& langs) {
  bool report = false, statement = false;
  for (const auto& lang : langs) {
    const std::u32string fold = _fold(text, lang);
    if (REPORT_WORDS()->search(fold) || (lang == "tr" && REPORT_WORDS_TR()->search(fold))) report = true;
    if (const RegexPtr* words = lookup(STATEMENTS(), lang); words && (*words)->search(fold)) statement = true;
  }
  return {report, statement};
}

// In "Ich brauche eine Kündigung" the cue ends at 12 and the trigger starts at 17 with one word
// between, so it is an order. "Ich brauche Hilfe bei der Kündigung" has three between and is not.
bool _wants_order(std::u32string_view text, const std::vector<Hit>& hits) {
  static const RegexPtr letter_word = re(LETTER + U"+");
  const std::u32string lead = _lead(text);
  std::vector<std::string> langs;
  for (const auto& h : hits)
    if (std::find(langs.begin(), langs.end(), h.lang) == langs.end()) langs.push_back(h.lang);
  for (const auto& lang : langs) {
    const RegexPtr* cue = lookup(WISH_CUES(), lang);
    if (!cue) continue;
    // This is the fold of the lead, not of the whole text, so h.start does not apply and the
    // trigger is searched anew behind the cue.
    const std::u32string fold = _match_fold(lead, lang);
    const auto m = (*cue)->match(fold);
    if (!m) continue;
    for (const auto& h : hits) {
      if (h.lang != lang || h.verb) continue;
      const auto t = trigger_pattern(h.trigger, lang)->search(fold, m->end());
      if (t && letter_word->finditer(std::u32string_view(fold).substr(m->end(), t->start() - m->end())).size() <= 1)
        return true;
    }
  }
  return false;
}

bool _leading_hit(std::u32string_view text, const std::vector<Hit>& hits) {
  const std::size_t total = word_count(text), in_lead = word_count(_lead(text));
  // The number of words _lead removed, taken off the hit's index below: "Bitte Kündigung
  // Mietvertrag" has 3 words, its lead 2, so the hit at 1 moves to 0. The comparison keeps the
  // unsigned difference from wrapping.
  const long shift = total > in_lead ? static_cast<long>(total - in_lead) : 0;
  for (const auto& h : hits) {
    if (h.verb) continue;
    const std::u32string fold = _match_fold(text, h.lang);
    const long index = static_cast<long>(h.word_index) - shift;
    bool leads = index <= 0;
    // One word in front is allowed if it is an indefinite article: "Eine Kündigung" leads, "Die
    // Kündigung" does not.
    if (index == 1) {
      const auto before = core::split(std::u32string_view(fold).substr(0, h.start));
      leads = !before.empty() && _INDEFINITE.count(before.back());
    }
    if (!leads) continue;
    const auto after = core::split(std::u32string_view(fold).substr(h.end));
    // A statement word right behind the trigger tells of something, so "Kündigung ist da" does not
    // lead. A comma directly after the trigger leaves an empty word, which is no statement word.
    const std::u32string next = after.empty() ? U"" : core::strip(after.front(), U",.;:!");
    if (!is_statement_word(h.lang, next)) return true;
  }
  return false;
}

// Both hits must come from the same text, or their offsets cannot be compared. Equal spans do not
// count, so two guides hit in one place do not remove each other.
bool inside_longer(const Hit& h, const Hit& other) {
  return other.lang == h.lang && other.start <= h.start && other.end >= h.end &&
         other.end - other.start > h.end - h.start;
}

struct Candidate {
  const SkillGuide* guide;
  std::vector<Hit> hits;
};

}  // namespace

// ---- folds --------------------------------------------------------------------------------

std::u32string _fold(std::u32string_view text, std::string_view lang) {
  // Case folding can undo the composed form, so the text is normalised before it and again after
  // it.
  const std::u32string n = core::nfc(text);
  return core::nfc(lang == "tr" ? agents::_tr_fold(n) : core::casefold(n));
}

std::u32string _match_fold(std::u32string_view text, std::string_view lang) {
  std::u32string out = _fold(text, lang);
  if (lang != "tr") return out;
  // The two strings are paired by position and must keep equal length. One letter replaces one
  // letter, so offsets stay those of _fold.
  static const std::u32string from = U"ıöüşçğâîû", to = U"iouscgaiu";
  for (auto& c : out)
    if (auto at = from.find(c); at != std::u32string::npos) c = to[at];
  return out;
}

// Keeps the case of the rest: "- Bitte, please: Kündigung" gives "Kündigung". Each round removes a
// courtesy word, so the loop ends.
std::u32string _lead(std::u32string_view text) {
  std::u32string out = strip_marks(text);
  while (auto m = POLITE()->match(out)) out = strip_marks(std::u32string_view(out).substr(m->end()));
  return out;
}

// ---- guides -------------------------------------------------------------------------------

bool turkish_ready(const SkillGuide& guide) {
  const GuideLocale* tr = guide.locale("tr");
  return tr && tr->reviewed && !guide.body("tr").empty();
}

bool lang_usable(const SkillGuide& guide, std::string_view ui_lang) { return ui_lang != "tr" || turkish_ready(guide); }

bool country_allowed(const SkillGuide& guide, std::string_view country) {
  return core::upper(std::string(country)) != "TR" || turkish_ready(guide);
}

// French, Spanish and Turkish labels need a reviewed locale; otherwise the German label is used.
// English and German labels are taken reviewed or not.
std::string label_for(const SkillGuide& guide, std::string_view ui_lang) {
  if (ui_lang == "fr" || ui_lang == "es" || ui_lang == "tr")
    if (const GuideLocale* loc = guide.locale(ui_lang); loc && loc->reviewed) return loc->label;
  const GuideLocale* loc = guide.locale(ui_lang == "en" ? "en" : "de");
  return loc ? loc->label : guide.id;
}

// French and Spanish get the English body, Turkish the German one until the guide is ready in
// Turkish. A legal block is added only in the body's own language: for "fr" and "FR" the body is
// English, and a French block is left out.
std::string guide_text(const SkillGuide& guide, std::string_view lang, std::string_view country) {
  std::string body_lang = "de";
  if (lang == "tr" && turkish_ready(guide)) body_lang = "tr";
  else if (lang == "en" || lang == "fr" || lang == "es") body_lang = "en";
  std::vector<std::string> parts = {guide.body(body_lang)};
  const std::string cc = core::upper(std::string(country));
  for (const auto& block : guide.legal)
    if (block.reviewed && block.country == cc && block.lang == body_lang) parts.push_back(block.text);
  return core::join("\n\n", parts);
}

std::optional<SkillGuide> suggest_guide(std::u32string_view typed, std::string_view profile, std::string_view country,
                                        std::string_view ui_lang, const std::vector<SkillGuide>& guides) {
  const std::string cc = core::upper(std::string(country));
  const std::u32string text = agents::_strip_attachments(typed);
  if (text.empty()) return std::nullopt;
  const std::string country_lang = countries::country_lang(cc).value_or("");

  std::vector<Candidate> candidates;
  for (const auto& guide : guides) {
    if (std::find(guide.profiles.begin(), guide.profiles.end(), profile) == guide.profiles.end()) continue;
    if (!country_allowed(guide, cc) || !lang_usable(guide, ui_lang)) continue;
    // The set keeps one entry when country and interface share a language.
    std::set<std::string> chosen;
    for (const std::string& lang : {country_lang, std::string(ui_lang)})
      if (const GuideLocale* loc = guide.locale(lang); loc && loc->reviewed) chosen.insert(lang);
    const std::vector<std::string> langs(chosen.begin(), chosen.end());
    if (langs.empty()) continue;

    std::vector<Hit> hits = _hits(text, guide, langs);
    if (hits.empty() || _is_question(text, langs) || _is_existing_letter_work(text, hits)) continue;
    const auto [report, statement] = _is_report_or_statement(text, langs);
    const bool draft = _has_draft_verb(text, langs);
    const bool wish = _wants_order(text, hits);
    // "Ich habe eine Kündigung erhalten" stops here: "erhalten" reports, and nothing orders.
    if (report && !draft && !wish) continue;
    const bool early = std::any_of(hits.begin(), hits.end(),
                                   [](const Hit& h) { return !h.verb && h.word_index < _FIRST_WORDS; });
    // An order without a verb: "Kündigung Mietvertrag" passes with its hit at 0; "Ich habe eine
    // Kündigung" fails on "habe", as its hit stands at 3 and does not lead.
    const bool short_order = (!statement || _leading_hit(text, hits)) && word_count(text) <= _MAX_WORDS && early;
    if (draft || wish || short_order) candidates.push_back({&guide, std::move(hits)});
  }

  // These point into candidates, which must not grow from here on.
  std::vector<const Candidate*> kept;
  for (const auto& c : candidates) {
    // A guide goes when each of its hits lies inside a longer hit of another candidate:
    // "kündigung" gives way to "kündigung mietvertrag".
    const bool swallowed = std::all_of(c.hits.begin(), c.hits.end(), [&](const Hit& h) {
      return std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& other) {
        return &other != &c && std::any_of(other.hits.begin(), other.hits.end(),
                                           [&](const Hit& o) { return inside_longer(h, o); });
      });
    });
    if (!swallowed) kept.push_back(&c);
  }
  if (kept.empty())
    for (const auto& c : candidates) kept.push_back(&c);
  if (kept.empty()) return std::nullopt;
  const Candidate* best = *std::min_element(kept.begin(), kept.end(), [](const Candidate* a, const Candidate* b) {
    // Higher priority first, then the smaller id, so the order of the guides does not change the
    // pick while their ids differ.
    if (a->guide->priority != b->guide->priority) return a->guide->priority > b->guide->priority;
    return a->guide->id < b->guide->id;
  });
  return *best->guide;
}

}  // namespace kestravane::skills
