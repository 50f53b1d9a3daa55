/*
 * Answers whether a word belongs to the frame of a mail, note or ticket, or to the name of a team
 * or department rather than a person. Both word tests hold a fixed multilingual list, folded once
 * when first used, and look the queried word up under the same folding. The test on a whole value
 * splits it and asks the unit test about its words in turn. No language is passed in, so a word of
 * one language's list also matches in a text of another.
 */
#include "kestravane/engine/detect/threads/thread_words.h"

#include <string>

#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/turkish.h"
#include "kestravane/lexicon/word_lists.h"

namespace kestravane::engine::threads {
namespace {

// Compared by the Turkish fold key (full case folding, dotted and dotless
// i alike), so "KİMDEN", "Kimden" and "kimden" are one word.
bool in_folded(const lexicon::WordSet& set, std::u32string_view word) {
  return set.count(lexicon::fold_key(word)) > 0;
}

// Keys are stored folded, so a lookup has to fold its word too, as in_folded does. Words that fold
// alike collapse into one entry.
lexicon::WordSet folded_set(std::initializer_list<std::u32string_view> words) {
  lexicon::WordSet s;
  for (auto w : words) s.insert(lexicon::fold_key(w));
  return s;
}

}  // namespace

// Judges the word alone, without its position: "de" matches as a header label but equally as the
// particle inside a surname, and Turkish "not" also matches the English word.
bool frame_label_word(std::u32string_view word) {
  static const lexicon::WordSet s = folded_set({
      // mail headers
      U"von", U"an", U"cc", U"bcc", U"kopie", U"betreff", U"gesendet", U"datum", U"anhang", U"anhänge", U"anlage",
      U"anlagen", U"from", U"to", U"sent", U"date", U"subject", U"attachments", U"attachment", U"de", U"à", U"objet",
      U"envoyé", U"cci", U"pièces", U"para", U"asunto", U"enviado", U"fecha", U"adjuntos", U"kimden", U"kime",
      U"konu", U"gönderildi", U"gönderen", U"tarih", U"bilgi", U"ek", U"ekler", U"alıcı",
      // notes
      U"achtung", U"hinweis", U"wichtig", U"notiz", U"note", U"attention", U"important", U"remarque", U"nb",
      U"atención", U"importante", U"nota", U"aviso", U"dikkat", U"not", U"önemli", U"uyarı", U"bilgilendirme",
      // field labels of a ticket or a tax file
      U"status", U"priorität", U"priority", U"statut", U"priorité", U"estado", U"prioridad", U"durum", U"öncelik",
      U"mükellef", U"müşteri", U"talep", U"kategori"});
  return in_folded(s, word);
}

// Matches whole words without stemming, which is why inflected forms such as "ekip" and "ekibi"
// are listed separately. Determiners and collectives such as "your" or "tous" count as well.
bool unit_word(std::u32string_view word) {
  static const lexicon::WordSet s = folded_set({
      // German
      U"team", U"abteilung", U"sekretariat", U"kundenservice", U"kundendienst", U"service", U"support",
      U"verwaltung", U"zentrale", U"buchhaltung", U"einkauf", U"vertrieb", U"poststelle", U"geschäftsstelle",
      U"leitung", U"redaktion", U"personalabteilung", U"gruppe", U"büro", U"ihr", U"ihre",
      U"euer", U"eure",
      // English
      U"services", U"desk", U"office", U"branch", U"department", U"dept", U"helpdesk", U"unit", U"customer",
      U"customers", U"accounts", U"admin", U"administration", U"reception", U"management", U"staff", U"committee",
      U"council", U"board", U"group", U"the", U"your", U"our", U"all", U"everyone", U"lettings", U"payroll",
      U"sales", U"billing", U"operations", U"complaints", U"licensing",
      // French
      U"équipe", U"secrétariat", U"direction", U"comptabilité", U"accueil", U"bureau", U"pôle", U"cellule",
      U"votre", U"notre", U"tous", U"l'équipe",
      // Spanish
      U"equipo", U"servicio", U"secretaría", U"departamento", U"oficina", U"atención", U"administración",
      U"gerencia", U"dirección", U"soporte", U"coordinación", U"plataforma", U"nuestro", U"nuestra", U"todos",
      // Turkish
      U"ekip", U"ekibi", U"birim", U"birimi", U"birimler", U"birimleri", U"yönetim", U"yönetimi", U"müdürlüğü",
      U"müdürlük", U"direktörlüğü", U"başkanlığı", U"servis", U"servisi", U"masası", U"sekreterya",
      U"sekreterlik", U"personel", U"tüm", U"bütün", U"departmanı", U"muhasebe", U"destek", U"merkez", U"merkezi",
      U"ofis", U"ofisi"});
  return in_folded(s, word);
}

// One listed word is enough, wherever it stands: in "Leeds Branch" the first word is not listed,
// the second is, so the result is true.
bool names_a_unit(std::u32string_view value) {
  for (const auto& w : core::split(value))
    if (unit_word(w)) return true;
  return false;
}

}  // namespace kestravane::engine::threads
