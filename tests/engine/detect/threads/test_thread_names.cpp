// Persons named by the structure of a mail thread, a chat export, a log or
// a ticket: a name beside its mail address, a header's value, an
// attribution line, the line under a closing, a speaker behind a stamp, an
// entry's writer and a comment's author. The names are invented and rare,
// so no lexicon vouches for them: the place does. A team, a desk or a unit
// in a person's place, and the labels of the frame, stay as written. Every
// case also checks the restore.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/engine/detect/threads/thread_names.h"
#include "kestravane/engine/detect/threads/thread_words.h"
#include "tests/engine/detect/record_cases.h"

namespace kestravane::engine {
namespace thread_names_test {

using ThreadCase = record_cases::Case;

// A name before its address, in the header of a quoted message and in the
// attribution line above a quote, in the five languages; the given name
// alone elsewhere in the same text is the same person's.
TEST(ThreadNames, NameBesideItsMailAddress) {
  const ThreadCase cases[] = {
      {"DE",
       U"Danke, erledigt.\n\nAm 04.02.2025 um 09:12 schrieb Wendelin Strasky <w.strasky@example.org>:\n"
       U"> Hallo, bitte die Unterlagen bis Freitag.\n> Wendelin",
       {{U"Wendelin Strasky", "P"}, {U"Wendelin", "P"}},
       {}},
      {"GB",
       U"See below.\n\nOn Tue, 4 Feb 2025 at 09:12, Odalys Brenkow <obrenkow@example.com> wrote:\n"
       U"> Please send the signed copy.",
       {{U"Odalys Brenkow", "P"}},
       {}},
      {"FR",
       U"Parfait, merci.\n\nLe 4 févr. 2025 à 09:12, Ombeline Carrouge <ombeline.carrouge@example.fr> a écrit :\n"
       U"> Je confirme pour jeudi.",
       {{U"Ombeline Carrouge", "P"}},
       {}},
      {"ES",
       U"Vale.\n\nEl mar, 4 feb 2025 a las 9:12, Itziar Olabeaga (<itziar.olabeaga@example.es>) escribió:\n"
       U"> Te mando el contrato.",
       {{U"Itziar Olabeaga", "P"}},
       {}},
      {"TR",
       U"Tamam.\n\nCemre Tuzcuoğlu <cemre.tuzcuoglu@example.com.tr>, 4 Şub 2025 Sal, 09:12 tarihinde şunu yazdı:\n"
       U"> Belgeleri gönderdim.",
       {{U"Cemre Tuzcuoğlu", "P"}},
       {}},
      // The header block of a forwarded message: the writer with the
      // address, a copy without one ("Cc : Ombeline Carrouge" needs a known
      // given name; the address vouches for the writer).
      {"GB",
       U"FYI\n\n-----Original Message-----\nFrom: Odalys Brenkow <odalys@example.com>\nSent: 4 February 2025 09:12\n"
       U"To: Front Desk\nSubject: Keys\n\nThe keys are at the office.",
       {{U"Odalys Brenkow", "P"}},
       {U"Front Desk"}},
  };
  for (const auto& c : cases) record_cases::check(c);
}

// The writer's name on the line under a closing formula, or on the last
// line of a message above the quoted one.
TEST(ThreadNames, SignatureUnderAClosingOrAboveAQuote) {
  const ThreadCase cases[] = {
      {"DE", U"Die Belege liegen bei.\n\nMit freundlichen Grüßen\nWendelin Strasky\nSteuerberater",
       {{U"Wendelin Strasky", "P"}},
       {}},
      {"GB", U"Thanks for the update.\n\nKind regards,\nOdalys Brenkow\nLettings", {{U"Odalys Brenkow", "P"}}, {}},
      // Both words are ordinary Spanish words ("paloma", "cordero"); the
      // given name written with its capital in mid-sentence vouches for them.
      {"ES", U"Lo habló Paloma con el banco ayer.\n\nSaludos,\nPaloma Cordero", {{U"Paloma Cordero", "P"}}, {}},
      {"GB",
       U"Please prioritise this one.\nOdalys Brenkow, Leeds branch\n\n-----Original Message-----\n"
       U"From: Support\nSubject: Refund\n\nWe will look into it.",
       {{U"Odalys Brenkow", "P"}},
       {}},
  };
  for (const auto& c : cases) record_cases::check(c);
}

// A note that closes with its writer's name after the last sentence, or a
// name right before an address, where a mail address of the text spells
// the name; a closing phrase and a unit are no such finding.
TEST(ThreadNames, ClosingNameThatTheMailAddressSpells) {
  const ThreadCase cases[] = {
      {"IE", U"hi there pls cancel my sub from next renewal, email on acct is o.brenkow@example.com. Odhrán Brenkow",
       {{U"Odhrán Brenkow", "P"}},
       {}},
      {"GB", U"Refund please.\nReply to wendelin.strasky@example.org\nWendelin Strasky\n", {{U"Wendelin Strasky", "P"}}, {}},
      {"GB", U"Write to info@example.com for details. Opening Hours", {}, {U"Opening Hours"}},
      // The name right before the address that spells it, its words
      // ordinary words too where the address spells each; a unit before
      // its mailbox is no person.
      {"ES", U"Me dicen que tardan 30 días.\nLo compré a nombre de Paloma Cordero, paloma.cordero@example.es",
       {{U"Paloma Cordero", "P"}},
       {}},
      {"GB", U"Questions?\nContact Member Services, memberservices@example.com", {}, {U"Member Services"}},
  };
  for (const auto& c : cases) record_cases::check(c);
}

// A speaker behind a chat export's stamp, a speaker line with its time
// above the message, a log entry's writer in brackets, a comment's author.
TEST(ThreadNames, SpeakersWritersAndAuthors) {
  const ThreadCase cases[] = {
      {"ES",
       U"[03/02/25, 21:14] Itziar Olabeaga: ¿quién lleva el coche?\n[03/02/25, 21:15] Julia: yo no puedo\n"
       U"[03/02/25, 21:16] Itziar Olabeaga: vale, lo llevo yo",
       {{U"Itziar Olabeaga", "P"}},
       {}},
      {"DE",
       U"#vereinsfest (Export)\nWendelin Strasky 19:02\nWer bringt die Bänke?\nOdalys Brenkow 19:10\n"
       U"Ich frage beim Hausmeister.",
       {{U"Wendelin Strasky", "P"}, {U"Odalys Brenkow", "P"}},
       {}},
      {"FR",
       U"Cahier de liaison\n[Ombeline, 8h40] Appel du laboratoire, résultats à rappeler.\n"
       U"[Ombeline, 10h05] Rappel fait, RAS.",
       {{U"Ombeline", "P"}},
       {}},
      {"GB",
       U"Clause 4 (penalty) [changed]\n[Comment by Wendelin Strasky: a cap of 5% is enough.]\n"
       U"[Comment by Legal Team: keep as drafted.]",
       {{U"Wendelin Strasky", "P"}},
       {U"Legal Team"}},
      {"DE",
       U"Ticket #4471 – Rückerstattung\nAgent: Odalys Brenkow\nStatus: offen\n\nAgent: Second Level Support\n"
       U"Status: eskaliert",
       {{U"Odalys Brenkow", "P"}},
       {U"Second Level Support"}},
  };
  for (const auto& c : cases) record_cases::check(c);
}

// Teams, desks and units in a person's place, the labels of a mail's
// header and of a note, and a mailbox named after its subject name no one.
TEST(ThreadNames, FramesAndUnitsNameNoOne) {
  const ThreadCase cases[] = {
      {"GB",
       U"-----Original Message-----\nFrom: Member Services\nTo: Events Team\nSubject: Summer fair\n\n"
       U"Summary attached.\n\n> From: Events Team\n> Can Member Services confirm the stall fees?",
       {},
       {U"Member Services", U"Events Team"}},
      {"TR",
       U"-----Özgün İleti-----\nKimden: Bilgi İşlem Ekibi\nKime: Tüm Birimler\nKonu: Kırtasiye talebi\n\n"
       U"Talepler cuma günü toplanır.\n\n-----Özgün İleti-----\nKimden: Bilgi İşlem Ekibi\n"
       U"Kime: Tüm Birimler\nKonu: Kırtasiye talebi\n\nDikkat: stok az.\nDikkat: acil talepler ayrıca.",
       {},
       {U"Bilgi İşlem Ekibi", U"Tüm Birimler", U"Kimden", U"Dikkat"}},
      {"DE", U"Viele Grüße\nTeam Vertrieb\n\n> Von: Kundenservice Druckerbedarf\n> Betreff: Preise", {}, {U"Team Vertrieb"}},
      {"GB", U"Cheers,\nPastry Kitchen", {}, {U"Pastry Kitchen"}},
  };
  for (const auto& c : cases) record_cases::check(c);
}

TEST(ThreadNames, LocalPartSpellsTheName) {
  struct LocalCase {
    const char32_t* local;
    const char32_t* name;
    bool names;
  };
  const LocalCase cases[] = {
      {U"nwrobel", U"Nadia Wrobel", true},    // initial and surname
      {U"bex.hollis71", U"Rebecca Hollis", true},  // a nickname, the surname and digits
      {U"cemre.t", U"Cemre Tuzcuoğlu", true},        // the given name alone
      {U"ibanez.m", U"Maite Ibáñez", true},          // accents aside
      {U"hb", U"Hella Brandt", true},                // the initials
      {U"schaden", U"Nordsee Versicherung", false},
      {U"info", U"Hella Brandt", false},
      {U"yonetim", U"Gülpark Sitesi", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(threads::local_part_names(c.local, c.name), c.names) << core::to_utf8(std::u32string(c.local));
}

TEST(ThreadNames, FrameLabelsAndUnitWords) {
  for (const char32_t* w : {U"Kimden", U"KİMDEN", U"Gönderildi", U"Betreff", U"Objet", U"Asunto", U"Dikkat", U"Mükellef"})
    EXPECT_TRUE(threads::frame_label_word(w)) << core::to_utf8(std::u32string(w));
  for (const char32_t* w : {U"Ekibi", U"Birimler", U"Services", U"Équipe", U"Equipo", U"Team"})
    EXPECT_TRUE(threads::unit_word(w)) << core::to_utf8(std::u32string(w));
  for (const char32_t* w : {U"Wendelin", U"Strasky", U"Kimya", U"Derya"}) {
    EXPECT_FALSE(threads::frame_label_word(w)) << core::to_utf8(std::u32string(w));
    EXPECT_FALSE(threads::unit_word(w)) << core::to_utf8(std::u32string(w));
  }
}

}  // namespace thread_names_test
}  // namespace kestravane::engine
