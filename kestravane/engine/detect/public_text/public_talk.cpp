#include "kestravane/engine/detect/public_text/public_talk.h"

#include <string>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine {
namespace {

using View = std::u32string_view;

// The head of the text: its first line, or its first 160 characters where
// the first line runs on (a bulletin written as one paragraph).
View head_of(View text) {
  std::size_t from = 0;
  while (from < text.size() && core::is_space(text[from])) ++from;
  std::size_t end = text.find(U'\n', from);
  if (end == View::npos) end = text.size();
  end = std::min(end, from + 160);
  return text.substr(from, end - from);
}

// The head names the kind of talk: a news bulletin, a weather or traffic
// report, a podcast or a broadcast's episode, an audio guide, a lecture.
bool headed_as_public_talk(View text) {
  static const auto kind = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:(?:radio[ \t-]*)?nachrichten|schlagzeilen|das[ \t]+wetter|wetterbericht|verkehrsservice|)~"
          UR"~(verkehrsmeldungen|verkehrslage|the[ \t]+headlines|headlines|newsreader|news[ \t]+bulletin|)~"
          UR"~(forecast|traffic[ \t]+(?:on|update|report)|journal[ \t]+de|flash[ \t]+info|la[ \t]+météo|météo|)~"
          UR"~(info[ \t]+trafic|noticias|informativo|titulares|el[ \t]+tiempo[ \t]+para|información[ \t]+del[ \t]+tráfico|)~"
          UR"~(haberler|haber[ \t]+bülteni|hava[ \t]+durumu|trafik[ \t]+durumu|)~"
          UR"~(podcast|episode[ \t]+\d+|épisode[ \t]+\d+|episodio[ \t]+\d+|folge[ \t]+\d+|)~"
          UR"~(audioguide|audio[ \t]+guide|audioguía|audioguia|hörführung|sesli[ \t]+rehber|)~"
          // An audio guide's stop opens the text ("Piste 12.", "Pista 27").
          UR"~(\A(?:piste|pista|track|station|durak)[ \t]+\d+|)~"
          UR"~(lecture|vorlesung|professor[ \t]*:|cours[ \t]+magistral|clase[ \t]+magistral)(?!\w))~"),
      core::RE_IGNORECASE);
  return kind->search(head_of(text)).has_value();
}

// A goal cried in a match commentary: "Tooor!", "¡Gooool!", "GOAL!",
// "Essai !", "gooool!".
bool goal_cried(View text) {
  static const auto cry = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?:go+a+l+|go+l+|to+r+|essai|but)[ \t]*!)~"), core::RE_IGNORECASE);
  return cry->search(text).has_value();
}

// Something in the text speaks to or about a private party.
bool private_party_marked(View text) {
  // A form of address before a name, in capitals or small letters
  // ("Frau Huber", "madame Petitjean", "Sr. Royo"), or a Turkish one after
  // it ("Kerem Bey", "Filiz Hoca").
  static const auto address = core::Regex::compile(std::u32string_view(
      UR"~((?<![\w.])(?:[Hh]err|[Hh]errn|[Ff]rau|Hr\.|Fr\.|Mr\.?|Mrs\.?|Ms\.?|Miss|Mister|M\.|Mme\.?|Mlle\.?|)~"
      UR"~([Mm]onsieur|[Mm]adame|[Mm]ademoiselle|Sr\.|Sra\.|Srta\.|[Ss]eñor|[Ss]eñora|[Ss]eñorita|[Dd]on|[Dd]oña|)~"
      UR"~(Dr\.|Sayın)[ \t]+[A-ZÄÖÜÀ-ÞĞİŞÇ]|)~"
      UR"~([A-ZÄÖÜÇĞİŞ][\wçğıöşü]+[ \t]+(?:Bey|Hanım|Hanim|Hoca|Hocam)(?!\w))~"));
  // Contact data: a mail address, written or spoken, or a telephone number
  // of seven digits or more in groups.
  static const auto contact = core::Regex::compile(
      std::u32string_view(
          UR"~(@|(?<!\w)(?:arroba|arobase|at[ \t]+\w+[ \t]+dot|punkt[ \t]+(?:de|com|at|ch)|point[ \t]+(?:fr|com)|)~"
          UR"~(punto[ \t]+(?:es|com)|nokta[ \t]+(?:com|net|org))(?!\w)|)~"
          UR"~((?<![\d.,:])\+?\d(?:[ \t/-]?\d){6,}(?![\d.,:]))~"),
      core::RE_IGNORECASE);
  // A file, customer, account or policy number; a caller or listener put
  // on air; a relative of the speaker.
  static const auto party = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:aktenzeichen|az\.|case[ \t]+number|claim[ \t]+number|file[ \t]+number|kundennummer|)~"
          UR"~(customer[ \t]+number|account[ \t]+number|policy[ \t]+number|iban|expediente|dossier[ \t]+n|)~"
          UR"~(dosya[ \t]+no|anrufer|anruferin|hörerin|am[ \t]+telefon|in[ \t]+der[ \t]+leitung|caller|)~"
          UR"~(on[ \t]+the[ \t]+line|auditeur|auditrice|oyente|dinleyici\w*|)~"
          UR"~((?:mein|meine|meinem|meinen|meiner|my|mon|ma|mes|mi|mis)[ \t]+)~"
          UR"~((?:mann|frau|sohn|tochter|vater|mutter|bruder|schwester|enkel\w*|oma|opa|wife|husband|son|)~"
          UR"~(daughter|mother|father|mum|mom|dad|brother|sister|partner|mari|femme|fils|fille|père|mère|)~"
          UR"~(frère|sœur|marido|mujer|esposa|esposo|hijo|hija|madre|padre|hermano|hermana)|)~"
          UR"~(eşim|oğlum|kızım|annem|babam|kardeşim)(?!\w))~"),
      core::RE_IGNORECASE);
  return address->search(text).has_value() || contact->search(text).has_value() ||
         party->search(text).has_value();
}

}  // namespace

bool text_is_public_talk(std::u32string_view text) {
  if (!headed_as_public_talk(text) && !goal_cried(text)) return false;
  return !private_party_marked(text);
}

bool public_talk_name(std::u32string_view text, std::u32string_view value) {
  const bool one_word = value.find_first_of(U" \t\n") == View::npos;
  if (!one_word) return true;
  if (!lexicon::is_known_first_name(value)) return true;
  // The word as the first or last word of a longer name in the text.
  for (std::size_t at = text.find(value); at != View::npos; at = text.find(value, at + 1)) {
    const std::size_t end = at + value.size();
    if (end < text.size() && core::is_alpha(text[end])) continue;
    if (at > 0 && core::is_alpha(text[at - 1])) continue;
    const bool capital_after = end + 1 < text.size() && text[end] == U' ' && core::is_upper_char(text[end + 1]);
    bool capital_before = false;
    if (at >= 2 && text[at - 1] == U' ') {
      std::size_t b = at - 1;
      while (b > 0 && core::is_alpha(text[b - 1])) --b;
      capital_before = b < at - 1 && core::is_upper_char(text[b]);
    }
    if (capital_after || capital_before) return true;
  }
  return false;
}

}  // namespace kestravane::engine
