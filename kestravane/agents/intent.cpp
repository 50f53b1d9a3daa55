/*
 * Sorts a chat message by searching it with regular expressions and taking the first rule that
 * fits, so the order of the tests in classify_intent carries as much meaning as the patterns.
 * German and English patterns ignore case and run on the trimmed text. Turkish patterns are
 * case-sensitive and run on a copy made by _tr_fold, so they must be written in lower case. Each
 * pattern sits in a function-local static, compiled on first use and shared by later calls.
 */
#include "kestravane/agents/intent.h"

#include <vector>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::agents {
namespace {

using core::Regex;
using RegexPtr = std::shared_ptr<const Regex>;

// Joins the words into one alternation, each escaped so that it matches literally: "mı" and "mi"
// give (?:mı|mi). The group captures nothing, which keeps the group numbers of the surrounding
// pattern unchanged; ATTACHMENT_BLOCK relies on that for its \1.
std::u32string alt(const std::vector<std::u32string_view>& words) {
  std::u32string out;
  for (const auto& w : words) {
    if (!out.empty()) out += U"|";
    out += core::regex_escape(w);
  }
  return U"(?:" + out + U")";
}

RegexPtr ci(const std::u32string& pattern) { return Regex::compile(pattern, core::RE_IGNORECASE); }
RegexPtr cs(const std::u32string& pattern) { return Regex::compile(pattern); }

// A stem that begins a word (Unicode word boundary), any word characters after.
RegexPtr stems(const std::vector<std::u32string_view>& words) { return ci(U"\\b" + alt(words) + U"\\w*"); }

// ---- general patterns -------------------------------------------------------
const RegexPtr& INVOICE() {
  static const RegexPtr re = stems({U"rechnung", U"invoice", U"honorarnote", U"faktura"});
  return re;
}
const RegexPtr& EXTRACT() {
  static const RegexPtr re =
      stems({U"extrahier", U"prüf", U"pruef", U"validier", U"auslesen", U"ausles", U"erkenn", U"analysier"});
  return re;
}
const RegexPtr& DRAFT_VERB() {
  static const RegexPtr re = stems({U"schreib", U"erstell", U"entwirf", U"entwerfe", U"verfass", U"aufsetz",
                                    U"formulier", U"generier", U"draft"});
  return re;
}
const RegexPtr& REVISION() {
  static const RegexPtr re =
      stems({U"füg", U"hinzufüg", U"ergänz", U"erganz", U"ersetz", U"änder", U"aender", U"geändert", U"geaendert",
             U"korrigier", U"streich", U"gestrichen", U"entfern"});
  return re;
}
const RegexPtr& QUESTION_WORD() {
  // Whole words, unlike the stems above: "was" must not be found in "Wasser".
  static const RegexPtr re = ci(U"\\b" +
                                alt({U"welche", U"welcher", U"welches", U"was", U"wer", U"wie", U"wann", U"wo",
                                     U"warum", U"wieso", U"weshalb", U"gibt es", U"gilt", U"gelten"}) +
                                U"\\b");
  return re;
}

// ---- Turkish patterns (on the Turkish fold, case-sensitive) ----------------
const std::u32string TR_LETTERS = U"a-zçğıöşüâîû";
// These lookarounds stand in for \b and consume nothing. The letter class holds lower-case letters
// only, so the boundaries hold only on text that went through _tr_fold.
const std::u32string NB = U"(?<![" + TR_LETTERS + U"])";  // not after a Turkish letter
const std::u32string NA = U"(?![" + TR_LETTERS + U"])";   // not before one
RegexPtr bounded(const std::u32string& body) { return cs(NB + body + NA); }

// An uncompiled fragment, because two patterns build on it with different endings: a bare particle
// in THIRD_PERSON_EDIT, a second-person one in _DRAFT_REQUEST_TR.
const std::u32string& EDIT_FORMS() {
  static const std::u32string s =
      alt({U"ekler", U"ekleyebilir", U"siler", U"silebilir", U"değiştirir", U"değiştirebilir", U"degistirir",
           U"degistirebilir", U"düzeltir", U"düzeltebilir", U"duzeltir", U"duzeltebilir", U"günceller",
           U"güncelleyebilir", U"guncelleyebilir", U"çıkarır", U"çıkarabilir", U"cikarir", U"cikarabilir",
           U"kaldırır", U"kaldırabilir", U"koyar", U"koyabilir", U"revize eder", U"revize edebilir"});
  return s;
}

// Matches "ekler mi" and "eklermi", but not "ekler misin": the closing boundary refuses the "s"
// after "mi".
const RegexPtr& THIRD_PERSON_EDIT() {
  static const RegexPtr re = bounded(EDIT_FORMS() + U" ?" + alt({U"mı", U"mi", U"mu", U"mü"}));
  return re;
}
const RegexPtr& DEMONSTRATIVE() {
  static const RegexPtr re =
      bounded(alt({U"bu", U"şu", U"o"}) + U"\\s+" +
              alt({U"madde", U"hüküm", U"hukum", U"fıkra", U"fikra", U"bent", U"şart", U"sart", U"kural", U"kanun",
                   U"yasa", U"ibare", U"cümle", U"cumle", U"düzenleme", U"duzenleme"}));
  return re;
}
const RegexPtr& QUESTION_PARTICLE() {
  static const RegexPtr re = bounded(alt({U"mı", U"mi", U"mu", U"mü"}));
  return re;
}
const RegexPtr& IMPERATIVE() {
  static const RegexPtr re =
      bounded(alt({U"yazın", U"yazınız", U"hazırla", U"hazırlayın", U"hazırlayınız", U"hazirla", U"hazirlayin",
                   U"oluştur", U"oluşturun", U"oluşturunuz", U"olustur", U"olusturun", U"düzenle", U"düzenleyin",
                   U"duzenle", U"duzenleyin", U"kaleme al", U"kaleme alın"}));
  return re;
}
// "yaz" counts here only at the end of the text, before punctuation or before "lütfen", because
// the word also means summer. "dilekçe yaz." matches, "yaz tatili" does not.
const RegexPtr& CLOSING_YAZ() {
  static const RegexPtr re =
      cs(NB + U"yaz\\s*(?:\\Z|[.!,;:…)]|" + alt({U"lütfen", U"lutfen"}) + NA + U")");
  return re;
}
// Accepts "yaz ve" unless a season follows, so "yaz ve gönder" is a request while "yaz ve kış"
// stays a pair of seasons.
const RegexPtr& YAZ_VE() {
  static const std::u32string season =
      U"(?:kış(?:ın|ta|a|lık)?|kis(?:in|ta)?|sonbahar(?:da|ın)?|ilkbahar(?:da|ın)?|bahar(?:da|ın)?|"
      U"güz(?:ün|de|e)?|guz(?:un|de)?)";
  static const RegexPtr re =
      cs(NB + U"yaz" + NA + U"\\s+" + NB + U"ve" + NA + U"(?!\\s+" + NB + season + NA + U")");
  return re;
}
// The last consonant of "taslak" changes before a suffix, so k, ğ and g are all accepted:
// "taslak", "taslağı", "taslagi".
const RegexPtr& DRAFT_NOUN() {
  static const RegexPtr re = cs(NB + U"tasla[kğg][" + TR_LETTERS + U"]*");
  return re;
}
const RegexPtr& NEED_WORD() {
  static const RegexPtr re = bounded(alt({U"lazım", U"lazim", U"gerekiyor", U"gerek", U"ihtiyacım var",
                                          U"ihtiyacim var", U"rica ediyorum", U"istiyorum"}));
  return re;
}
const RegexPtr& DRAFT_ASK() {
  static const RegexPtr re =
      bounded(alt({U"hazırlamanı", U"hazırlamanızı", U"yazmanı", U"yazmanızı", U"hazirlamani", U"hazirlamanizi",
                   U"yazmani", U"yazmanizi"}) +
              U"\\s+(?:çok\\s+)?" + alt({U"istiyorum", U"rica ediyorum"}));
  return re;
}
const RegexPtr& REVISION_TR() {
  static const RegexPtr re =
      bounded(alt({U"ekle", U"ekleyin", U"değiştir", U"değiştirin", U"degistir", U"degistirin", U"düzelt",
                   U"düzeltin", U"duzelt", U"duzeltin", U"çıkar", U"çıkarın", U"cikar", U"cikarin", U"sil", U"silin",
                   U"güncelle", U"güncelleyin", U"guncelle", U"guncelleyin", U"kaldır", U"kaldırın", U"koy", U"koyun",
                   U"revize et", U"revize edin"}));
  return re;
}
const RegexPtr& QUESTION_TR() {
  static const RegexPtr re = bounded(alt({U"mı", U"mi", U"mu", U"mü", U"nedir", U"neden", U"nasıl", U"nasil",
                                          U"hangi", U"ne zaman", U"kim", U"nerede"}));
  return re;
}

// The closing marker must carry the number of the opening one, through \1, so a marker of another
// attachment inside the text does not end the block. The match is lazy and spans line breaks; a
// block without its closing marker is left in place.
const RegexPtr& ATTACHMENT_BLOCK() {
  static const RegexPtr re = Regex::compile(
      U"\\[" + alt({U"Anhang", U"Attachment", U"Pièce jointe", U"Adjunto", U"Ek"}) + U" (\\d+)\\].*?\\[" +
          alt({U"Ende Anhang", U"End of attachment", U"Fin de la pièce jointe", U"Fin del adjunto", U"Ek sonu"}) +
          U" \\1\\]",
      core::RE_IGNORECASE | core::RE_DOTALL);
  return re;
}

bool found(const RegexPtr& re, std::u32string_view text) { return re->search(text).has_value(); }

}  // namespace

const std::shared_ptr<const core::Regex>& _DRAFT_REQUEST_TR() {
  static const RegexPtr re = bounded(
      U"(?:" +
      alt({U"yazar", U"yazabilir", U"hazırlar", U"hazırlayabilir", U"hazirlar", U"hazirlayabilir", U"oluşturur",
           U"oluşturabilir", U"olusturur", U"olusturabilir", U"düzenler", U"düzenleyebilir", U"duzenler",
           U"duzenleyebilir"}) +
      U"|" + EDIT_FORMS() + U") ?" +
      alt({U"mısın", U"misin", U"musun", U"müsün", U"mısınız", U"misiniz", U"musunuz", U"müsünüz"}));
  return re;
}

std::string to_string(Intent intent) {
  switch (intent) {
    case Intent::CHAT: return "chat";
    case Intent::EXTRACT_INVOICE: return "extract_invoice";
    case Intent::ASK_MEMORY: return "ask_memory";
    case Intent::DRAFT: return "draft";
  }
  return "chat";
}

Intent intent_from_string(std::string_view value) {
  if (value == "extract_invoice") return Intent::EXTRACT_INVOICE;
  if (value == "ask_memory") return Intent::ASK_MEMORY;
  if (value == "draft") return Intent::DRAFT;
  return Intent::CHAT;
}

std::u32string _strip_attachments(std::u32string_view text) {
  // A space replaces each block, so the words on either side of it do not run together.
  return core::strip(ATTACHMENT_BLOCK()->sub(U" ", text));
}

std::u32string _tr_fold(std::u32string_view text) {
  std::u32string s(text);
  // Both letters are replaced before the general lower-casing, which would turn "I" into "i" and
  // lose the Turkish dotless letter. "YAZIN" becomes "yazın", the form IMPERATIVE lists.
  for (auto& c : s) {
    if (c == U'İ') c = U'i';
    else if (c == U'I') c = U'ı';
  }
  return core::lower(s);
}

// t is used only for the closing question mark, t_tr for the patterns. The two request forms come
// first because they are usually phrased as questions: "Dilekçe yazar mısın?" must return true
// before the question test rejects it.
bool _tr_is_draft(std::u32string_view t, std::u32string_view t_tr) {
  if (found(_DRAFT_REQUEST_TR(), t_tr)) return true;
  // A demonstrative before a legal noun marks a question about the text itself. "Bu madde süreyi
  // değiştirir mi?" is therefore no edit request and falls through to the question test.
  if (found(THIRD_PERSON_EDIT(), t_tr) && !found(DEMONSTRATIVE(), t_tr)) return true;
  if (core::endswith(t, U"?") || found(QUESTION_PARTICLE(), t_tr)) return false;
  if (found(IMPERATIVE(), t_tr) || found(CLOSING_YAZ(), t_tr) || found(DRAFT_ASK(), t_tr)) return true;
  if (found(YAZ_VE(), t_tr)) return true;
  // The noun alone may just mention a draft, so a word of need must occur as well, as in "taslak
  // lazım".
  return found(DRAFT_NOUN(), t_tr) && found(NEED_WORD(), t_tr);
}

Intent classify_intent(std::u32string_view text, bool has_index, bool tr) {
  std::u32string t = core::strip(text);
  if (tr) t = _strip_attachments(t);
  if (t.empty()) return Intent::CHAT;
  // Tested before the draft verbs, and both words are required: "Rechnung prüfen" is an
  // extraction, "Rechnung schreiben" goes on and becomes a draft.
  if (found(INVOICE(), t) && found(EXTRACT(), t)) return Intent::EXTRACT_INVOICE;
  const std::u32string t_tr = tr ? _tr_fold(t) : std::u32string();
  // A draft verb wins even in a question, so "Kannst du einen Brief schreiben?" is a draft.
  if (found(DRAFT_VERB(), t) || (tr && _tr_is_draft(t, t_tr))) return Intent::DRAFT;
  const bool question = core::endswith(t, U"?") || found(QUESTION_WORD(), t) || (tr && found(QUESTION_TR(), t_tr));
  // Revision words are weaker than draft verbs and count only outside a question. "Was wurde
  // geändert?" goes to the documents when there is an index and to chat otherwise.
  if (!question && (found(REVISION(), t) || (tr && found(REVISION_TR(), t_tr)))) return Intent::DRAFT;
  if (question) return has_index ? Intent::ASK_MEMORY : Intent::CHAT;
  return Intent::CHAT;
}

Intent classify_intent(std::string_view utf8_text, bool has_index, bool tr) {
  return classify_intent(core::to_u32_lenient(utf8_text), has_index, tr);
}

}  // namespace kestravane::agents
