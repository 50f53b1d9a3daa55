// Text through HTML and mail converters: character references and
// quoted-printable bytes are read as their characters, values across them
// are found whole, and the output keeps the text as written outside values.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/markup_entities.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/restore/plain_restore.h"

using namespace kestravane;
using namespace kestravane::engine;

TEST(MarkupEntities, ReferencesAreReadAsTheirCharacters) {
  struct Case {
    std::u32string written, decoded;
    std::size_t references;
  };
  const Case cases[] = {
      {U"Herr Brandst&auml;tter", U"Herr Brandstätter", 1},
      {U"Kaiserstra&szlig;e 22/2/9", U"Kaiserstraße 22/2/9", 1},
      {U"3.600 &euro;", U"3.600 €", 1},
      {U"Gr&uuml;&szlig;e&nbsp;und &bdquo;Dank&ldquo;", U"Grüße und „Dank“", 5},
      {U"M&#252;ller, M&#xFC;ller, M&#XFC;ller", U"Müller, Müller, Müller", 3},
      {U"&lt;mailto:a@b.de&gt; Immobilien &amp; Verwaltung", U"<mailto:a@b.de> Immobilien & Verwaltung", 3},
      {U"Kurt=C5=9Flar M=C3=BCller", U"Kurtşlar Müller", 2},
      {U"=E2=80=A2 Punkt =F0=9F=93=9E", U"• Punkt 📞", 2},
      // A soft line break of a body declared quoted-printable joins its
      // lines; it is written with the character after it.
      {U"Content-Transfer-Encoding: quoted-printable\n\nM=C3=BCller <bastien.c@gm=\nail.com> l=\r\n=C3=A0",
       U"Content-Transfer-Encoding: quoted-printable\n\nMüller <bastien.c@gmail.com> là", 3},
      // Without that declaration an "=" at the end of a line is an
      // assignment's.
      {U"PASSWORD=\nUSER=bob\ntotal =\n  5", U"PASSWORD=\nUSER=bob\ntotal =\n  5", 0},
      // No reference: unknown or unclosed names, a control character, one
      // byte of ASCII or a lone lead byte in quoted-printable, small hex.
      {U"AT&T; R&D &foo; &auml &#7; x=3D4 Meran.=20 =C3 =c3=bc =C3=41", U"AT&T; R&D &foo; &auml &#7; x=3D4 Meran.=20 =C3 =c3=bc =C3=41",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.written));
    const markup::DecodedText d = markup::decode(c.written);
    EXPECT_EQ(d.text, c.decoded);
    EXPECT_EQ(d.references.size(), c.references);
    EXPECT_EQ(d.written(0, d.text.size()), c.written);
  }
}

TEST(MarkupEntities, ValuesAcrossReferencesAreReplacedWholeAndRestoredAsWritten) {
  countries::UseCountry at{"AT"};
  struct Case {
    std::u32string text;
    std::u32string value;               // as written; never in the output
    std::vector<std::u32string> kept;   // references outside values, kept as written
  };
  const Case cases[] = {
      {U"Sehr geehrter Herr Brandst&auml;tter,&nbsp;\nanbei die Unterlagen zur Wohnung.", U"Brandst&auml;tter",
       {U",&nbsp;\nanbei"}},
      {U"Die Mieterin wohnt in der Kaiserstra&szlig;e 22/2/9, 1070 Wien, seit M&auml;rz.", U"Kaiserstra&szlig;e 22",
       {U"seit M&auml;rz."}},
      {U"Bitte rufen Sie Frau M=C3=BCller zur=C3=BCck, danke.", U"M=C3=BCller", {U"zur=C3=BCck, danke."}},
      {U"Die Kaution von 3.600 &euro; zahlt Herr Walter Pointner&nbsp;zur&uuml;ck.", U"Pointner",
       {U"&nbsp;zur&uuml;ck."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    session::Session s;
    const auto r = anonymize(c.text, &s, AnonymizeOptions{});
    const std::u32string decoded_value = markup::decode(c.value).text;
    EXPECT_EQ(r.text.find(c.value), std::u32string::npos) << core::to_utf8(r.text);
    EXPECT_EQ(r.text.find(decoded_value), std::u32string::npos) << core::to_utf8(r.text);
    for (const auto& k : c.kept) EXPECT_NE(r.text.find(k), std::u32string::npos) << core::to_utf8(r.text);
    EXPECT_EQ(deanonymize(r.text, &s), c.text);
  }
}

TEST(MarkupEntities, TextWithoutValuesComesThroughAsWritten) {
  countries::UseCountry de{"DE"};
  for (const std::u32string text :
       {U"Gr&uuml;&szlig;e aus dem B&uuml;ro &amp; bis bald&nbsp;!", U"&copy; 2025 &middot; Impressum &middot; Datenschutz",
        U"=E2=80=A2 Webinar zur Umsatzsteuer=20\n=E2=80=A2 Neue Mitglieder"}) {
    SCOPED_TRACE(core::to_utf8(text));
    session::Session s;
    EXPECT_EQ(anonymize(text, &s, AnonymizeOptions{}).text, text);
  }
}

// A value written plainly in one part of a mail and with references in
// another (the plain and the HTML part of one message) comes back in each
// spelling where it stood, through the plain restore and the restore of
// answers alike.
TEST(MarkupEntities, AValueWrittenTwoWaysRestoresEachSpellingWhereItStood) {
  struct Case {
    const char* country;
    std::u32string text;
    std::u32string plain, referenced;  // the value as each part writes it; neither in the output
  };
  const Case cases[] = {
      {"ES",
       U"Lorena, la plusvalía municipal sale en 2.031,56 €; el plazo acaba pronto.\n"
       U"<p>Lorena, la plusval&iacute;a municipal sale en 2.031,56&nbsp;&euro;; ...</p>",
       U"2.031,56 €", U"2.031,56&nbsp;&euro;"},
      // a mail address wrapped by a soft line break in the quoted reply
      {"FR",
       U"To: Bastien Chevalier <bastien.chevalier92@gmail.com>\nContent-Transfer-Encoding: quoted-printable\n\n"
       U"Bonjour Monsieur Chevalier,\n\n> Le 20 janv. 2026 =C3=A0 18:12, Bastien Chevalier <bastien.chevalier92@gm=\n"
       U"ail.com> a =C3=A9crit :\n> Madame, Monsieur,",
       U"bastien.chevalier92@gmail.com", U"bastien.chevalier92@gm=\nail.com"},
      {"DE",
       U"Kontakt: Walter Pointner, Vertrieb\n"
       U"<p>Kontakt: Walter&nbsp;Pointner, Vertrieb</p>\n<p>Gru&szlig;, Walter&nbsp;Pointner</p>",
       U"Walter Pointner", U"Walter&nbsp;Pointner"},
      // a full name written with references beside the given name alone
      // (in a link): the given name inside the full name goes back with it
      {"ES",
       U"<p>Kunde:&nbsp;Bego&ntilde;a N&uacute;&ntilde;ez</p><p>Rechnung an Begoña Núñez</p>"
       U"<a href=\"https://portal.example.com/konto?user=núñez&amp;name=Begoña\">Konto</a>",
       U"Begoña Núñez", U"Bego&ntilde;a N&uacute;&ntilde;ez"},
      // a Turkish name: its surrogate written with references goes back
      // whole before the names are read word by word
      {"TR",
       U"<p>Kunde:&nbsp;Ay&#351;e &Ouml;zt&uuml;rk</p><p>Rechnung an Ayşe Öztürk</p>"
       U"<a href=\"https://portal.example.com/konto?user=öztürk&amp;name=Ayşe\">Konto</a>",
       U"Ayşe Öztürk", U"Ay&#351;e &Ouml;zt&uuml;rk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    countries::UseCountry country{c.country};
    session::Session s;
    const auto r = anonymize(c.text, &s, AnonymizeOptions{});
    EXPECT_EQ(r.text.find(c.plain), std::u32string::npos) << core::to_utf8(r.text);
    EXPECT_EQ(r.text.find(c.referenced), std::u32string::npos) << core::to_utf8(r.text);
    EXPECT_EQ(deanonymize(r.text, &s), c.text);
    EXPECT_EQ(deanonymize_text(r.text, &s), c.text);
  }
}

// An escape between two values side by side, or glued before a value, stays
// as written and both restores give the text back: the escape's character
// is placed between the surrogates, and a surrogate right after an escape
// that ends in a letter or digit ("\u003c", "\t", "%40") still goes back.
TEST(MarkupEntities, EscapesNextToValuesComeBackAsWritten) {
  struct Case {
    const char* country;
    std::u32string text;
    std::vector<std::u32string> values;  // as the text writes them; none in the output
  };
  const Case cases[] = {
      {"DE", U"{\"kontakt\":\"Ansprechpartnerin Dr. Helga Sommerfeld \\u003chelga.sommerfeld@klinik-nord.de\\u003e\"}",
       {U"helga.sommerfeld@klinik-nord.de"}},
      {"DE", U"{\"liste\":[{\"name\":\"Greta\\tHollweg\",\"mail\":\"greta.hollweg@gmx.de\"}]}",
       {U"greta.hollweg@gmx.de"}},
      {"IE", U"https://example.org/optout?mail=ciara.walsh%40eircom.net&name=Ciara%20Walsh&src=news",
       {U"ciara.walsh%40eircom.net"}},
      {"GB", U"{\"note\":\"Call Mr Oliver Pemberton\\n+44 7700 900456\"}", {U"+44 7700 900456"}},
      // the encoded word's "_" inside the name and the plain space after it
      // are two spaces: neither is taken for the other
      {"DE",
       U"From: =?UTF-8?Q?Hanna_Kr=C3=B6ger?= <hanna.kroeger@web.de>\nContent-Transfer-Encoding: quoted-printable\n\n"
       U"Guten Tag,\nanbei die Unterlagen.\nHanna Kr=C3=B6ger",
       {U"hanna.kroeger@web.de"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    countries::UseCountry country{c.country};
    session::Session s;
    const auto r = anonymize(c.text, &s, AnonymizeOptions{});
    for (const auto& v : c.values) EXPECT_EQ(r.text.find(v), std::u32string::npos) << core::to_utf8(r.text);
    EXPECT_EQ(deanonymize(r.text, &s), c.text) << core::to_utf8(r.text);
    EXPECT_EQ(deanonymize_text(r.text, &s), c.text) << core::to_utf8(r.text);
  }
}

// A surrogate right after an escape of an ASCII sign goes back; one glued
// to plain letters or to a longer number does not.
TEST(MarkupEntities, SurrogateAfterAnEscapeIsRestored) {
  session::Session s;
  s.real_to_fake[U"jana.roth@web.de"] = U"eva.klein@mailwerk-beispiel.de";
  s.fake_to_real[U"eva.klein@mailwerk-beispiel.de"] = U"jana.roth@web.de";
  s.real_to_fake[U"0171 5550123"] = U"0160 4440987";
  s.fake_to_real[U"0160 4440987"] = U"0171 5550123";
  const std::pair<std::u32string, std::u32string> cases[] = {
      {U"\\u003ceva.klein@mailwerk-beispiel.de\\u003e", U"\\u003cjana.roth@web.de\\u003e"},
      {U"a\\teva.klein@mailwerk-beispiel.de", U"a\\tjana.roth@web.de"},
      {U"mail=%3Ceva.klein@mailwerk-beispiel.de%3E", U"mail=%3Cjana.roth@web.de%3E"},
      {U"tel=%200160 4440987", U"tel=%200171 5550123"},
      {U"=3Ceva.klein@mailwerk-beispiel.de=3E", U"=3Cjana.roth@web.de=3E"},
      {U"xeva.klein@mailwerk-beispiel.de", U"xeva.klein@mailwerk-beispiel.de"},
      {U"90160 4440987", U"90160 4440987"},
  };
  for (const auto& [in, want] : cases) {
    SCOPED_TRACE(core::to_utf8(in));
    EXPECT_EQ(deanonymize(in, &s), want);
    EXPECT_EQ(deanonymize_text(in, &s), want);
  }
}
