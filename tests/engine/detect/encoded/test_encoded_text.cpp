// Values that technical and marked-up text writes encoded: each encoding is
// read where the text gives evidence of it and nowhere else; a value found in
// the decoded view is replaced and restored as it stands, also where a soft
// line break splits it or the text writes it several ways; the tripwire
// catches a real value in an encoded form. The wrap of a quoted reply
// inside a number is read the same way.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/encoded/encoded_text.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;

TEST(EncodedText, EachEncodingIsReadWhereTheTextShowsIt) {
  struct Case {
    Text written, decoded;
  };
  const Case cases[] = {
      // JSON escapes inside a string literal, a surrogate pair, an escaped
      // backslash before a "u" that is no escape; an escaped quote stays.
      {U"{\"name\": \"J\\u00fcrgen Y\\u0131ld\\u0131z\", \"e\": \"\\ud83d\\ude00\"}",
       U"{\"name\": \"Jürgen Yıldız\", \"e\": \"😀\"}"},
      {U"{\"pfad\": \"C:\\\\u00fc\", \"zitat\": \"sagte \\\"ja\\\"\"}", U"{\"pfad\": \"C:\\u00fc\", \"zitat\": \"sagte \\\"ja\\\"\"}"},
      // HTML references
      {U"<td>&#214;zdemir, O&apos;Meara, Dr&nbsp;Fenwick, 129,99&nbsp;&euro;</td>",
       U"<td>Özdemir, O'Meara, Dr Fenwick, 129,99 €</td>"},
      // a form body: escaped bytes, signs and "+" for a space, one field a
      // line with its name as a label
      {U"vorname=Bett%C3%BCl&email=b.yavuz%40web.de&tel=%2B49+152+0883&q=a=b",
       U"vorname: Bettül\nemail: b.yavuz@web.de\ntel: +49 152 0883\nq: a=b"},
      // one field alone is no form body of several fields
      {U"name=M%C3%BCller+Hans", U"name=Müller Hans"},
      // a URL: "+" stands for a space only in the query
      {U"GET https://x.example/a+b/s?q=Ma%C3%ABlle+Ch%C3%A2telain&t=11%3A00",
       U"GET https://x.example/a+b/s?q=Maëlle Châtelain&t=11:00"},
      // quoted-printable mail: runs, soft line breaks, encoded words
      {U"Content-Transfer-Encoding: quoted-printable\n\nGro=C3=9Fe Ulrichstra=\n=C3=9Fe 38 =3D Ziel",
       U"Content-Transfer-Encoding: quoted-printable\n\nGroße Ulrichstraße 38 = Ziel"},
      // a soft line break between the bytes of one character, inside an
      // escape, or between an escaped sign and its digits
      {U"Content-Transfer-Encoding: quoted-printable\n\nAy=C5=\n=9Fe, Am=C3=\r\n=A9lie, S=C3==\nB6ren, Bego==\nC3=B1a, "
       U"=E2=80=\n=93 x ==\n3D y",
       U"Content-Transfer-Encoding: quoted-printable\n\nAyşe, Amélie, Sören, Begoña, – x = y"},
      // a break after a sign whose digits do not follow stays as written
      {U"Content-Transfer-Encoding: quoted-printable\n\nGr=C3=BC==\nZZ und a==\n",
       U"Content-Transfer-Encoding: quoted-printable\n\nGrü==\nZZ und a==\n"},
      {U"From: =?UTF-8?Q?Birgit_M=C3=B6ller-Rath?= <b@x.de>\nTo: =?iso-8859-1?Q?J=FCrgen_M=FCller?=",
       U"From: =?UTF-8?Q?Birgit Möller-Rath?= <b@x.de>\nTo: =?iso-8859-1?Q?Jürgen Müller?="},
      // LaTeX: ties, thin spaces, accents, currency
      {U"\\documentclass{letter}\n\\date{16.\\,M\\\"arz 2026} Tel.~943~42 Sebasti\\'an, 1.450~\\euro{}, \\pounds 20, "
       U"se\\~nor, \\c{c}a, Gr\\\"{u}n \\& Co.",
       U"\\documentclass{letter}\n\\date{16. März 2026} Tel. 943 42 Sebastián, 1.450 €, £ 20, señor, ça, Grün & Co."},
      // SQL: a doubled quote inside a literal
      {U"INSERT INTO m (name) VALUES ('O''Sullivan-Kraft');", U"INSERT INTO m (name) VALUES ('O'Sullivan-Kraft');"},
      // No evidence, no reading: a quote pair in prose, a tie and a
      // backslash outside LaTeX, "+" and "%40" outside a URL, a line's "="
      // outside a quoted-printable mail, an escape outside a string literal.
      {U"Er sagte ''gut'' ~ ungefähr, 50%40 Rabatt, +49 171 und x =\ny, Pfad \\u00fc\\, Ende",
       U"Er sagte ''gut'' ~ ungefähr, 50%40 Rabatt, +49 171 und x =\ny, Pfad \\u00fc\\, Ende"},
      {U"Der Wert war \"a\\qb\" und \"c\\u00e4\n\"", U"Der Wert war \"a\\qb\" und \"c\\u00e4\n\""},
      // line breaks and tabs only in a text with JSON keys, not in a quoted path
      {U"Datei \"C:\\new\\table.txt\" von M\\u00fcller", U"Datei \"C:\\new\\table.txt\" von M\\u00fcller"},
      {U"{\"pfad\": \"C:\\new\\table\", \"name\": \"M\\u00fcller\"}", U"{\"pfad\": \"C:\new\table\", \"name\": \"Müller\"}"},
      // The wrap of a quoted reply inside a number: an IBAN whose check
      // digits hold when joined, a phone number cut after its area code.
      {U"> IBAN DE89 3704 0044\n> 0532 0130 00 bitte", U"> IBAN DE89 3704 0044 0532 0130 00 bitte"},
      {U"> > Tel. 0171 \r\n> > 2345678.", U"> > Tel. 0171 2345678."},
      // Numbers that only stand on consecutive quoted lines: a list number,
      // two whole phone numbers, a year after a number, a date, an IBAN
      // whose check digits fail when joined.
      {U"> 81 620 394 872\n> 5. Punkt\n> Tel. 0171 2345678\n> 030 1234567\n> Kundennummer 4711\n> 2025 bezahlt",
       U"> 81 620 394 872\n> 5. Punkt\n> Tel. 0171 2345678\n> 030 1234567\n> Kundennummer 4711\n> 2025 bezahlt"},
      {U"> Tel. 0171\n> 12.03.2025 und DE89 3704 0044\n> 0532 0130 01",
       U"> Tel. 0171\n> 12.03.2025 und DE89 3704 0044\n> 0532 0130 01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.written));
    EXPECT_EQ(core::to_utf8(encoded::decoded_view(c.written)), core::to_utf8(c.decoded));
  }
}

TEST(EncodedText, ValuesAreReplacedAndRestoredAsWritten) {
  struct Case {
    const char* country;
    Text text;
    Text value;  // as written; neither it nor its decoded form stays in the output
  };
  const Case cases[] = {
      {"DE", U"{\"kunde\": {\"anrede\": \"Herr\", \"name\": \"Herr J\\u00fcrgen Brandst\\u00e4tter\", \"ort\": \"Wien\"}}",
       U"Brandst\\u00e4tter"},
      {"DE", U"<p>Sehr geehrte Frau Dr&nbsp;Gr&ouml;bner,</p><p>Ihre Rechnung folgt.</p>", U"Gr&ouml;bner"},
      {"DE",
       U"Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n\nBitte =C3=BCberweisen "
       U"Sie auf DE47 2005 0550 12=\n89 0344 17 bis Freitag.",
       U"DE47 2005 0550 12=\n89 0344 17"},
      {"DE",
       U"Content-Transfer-Encoding: quoted-printable\n\nSehr geehrter Herr Pf=C3=A4ffle,\nIhre neue Anschrift: "
       U"Gro=C3=9Fe Ulrichstra=\n=C3=9Fe 38, 06108 Halle.",
       U"Pf=C3=A4ffle"},
      {"DE",
       U"POST /kontakt HTTP/1.1\nContent-Type: application/x-www-form-urlencoded\n\n"
       U"anrede=Frau&email=b.yavuz-lehmann%40web.de&nachricht=bitte+R%C3%BCckruf",
       U"b.yavuz-lehmann%40web.de"},
      {"DE",
       U"POST /kontakt HTTP/1.1\nContent-Type: application/x-www-form-urlencoded\n\n"
       U"anrede=Frau&vorname=Bett%C3%BCl&nachname=Yavuz-Lehmann&plz=68161&ort=Mannheim",
       U"Yavuz-Lehmann"},
      // a Turkish form: the address goes back as the form wrote it
      {"TR",
       U"POST /basvuru HTTP/1.1\nContent-Type: application/x-www-form-urlencoded\n\n"
       U"ad=Do%C4%9Fan&soyad=K%C4%B1z%C4%B1lkaya&eposta=dogan.kizilkaya%40ornekposta.com&kvkk_onay=1",
       U"dogan.kizilkaya%40ornekposta.com"},
      {"DE", U"-- Import\nINSERT INTO mitglieder (name, email) VALUES ('Herr Bernd O''Sullivan-Kraft', 'b@x.de');",
       U"O''Sullivan-Kraft"},
      {"DE",
       U"\\documentclass{scrlttr2}\n\\begin{document}\nSehr geehrter Herr Gr\\\"uninger, zahlen Sie bis zum "
       U"30.\\,März 2026.\n\\end{document}",
       U"Gr\\\"uninger"},
      {"DE",
       U"Am 3. März schrieb Jana Kretschmer:\n> bitte auf mein Konto, IBAN DE89 3704 0044\n> 0532 0130 00, und "
       U"rufen Sie mich an unter Tel. 0171\n> > 2345678.\n",
       U"DE89 3704 0044\n> 0532 0130 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    countries::UseCountry at{c.country};
    session::Session s;
    const auto r = anonymize(c.text, &s, AnonymizeOptions{});
    EXPECT_EQ(r.text.find(c.value), Text::npos) << core::to_utf8(r.text);
    EXPECT_EQ(r.text.find(encoded::decoded_view(c.value)), Text::npos) << core::to_utf8(r.text);
    bool recorded = false;
    for (const auto& change : r.changes) recorded = recorded || change.real.find(c.value) != Text::npos;
    EXPECT_TRUE(recorded) << "the value is recorded as written";
    EXPECT_TRUE(find_leaks(r.text, &s).empty());
    EXPECT_EQ(core::to_utf8(deanonymize(r.text, &s)), core::to_utf8(c.text));
  }
}

TEST(EncodedText, AValueWrittenSeveralWaysRestoresEachWay) {
  struct Case {
    const char* country;
    Text text;
    Text gone;  // a part of the value, in no spelling left in the output
  };
  const Case cases[] = {
      // an encoded word in the header, the plain name and a
      // quoted-printable one in the body
      {"DE",
       U"From: =?UTF-8?Q?J=C3=BCrgen_Stra=C3=9Fburger?= <j.s@freenet.de>\nSubject: =?UTF-8?Q?Ihr_Zeichen_42/26_"
       U"=E2=80=93_R=C3=BCckfrage?=\nContent-Transfer-Encoding: quoted-printable\n\nSehr geehrter Herr "
       U"Stra=C3=9Fburger,\n\n> Am 09.03.2026 schrieb Jürgen Straßburger:\n> Anbei die Fotos.\n",
       U"burger"},
      // a mail address split by a soft line break in the body, whole in the header
      {"FR",
       U"To: Bastien Chevalier <bastien.chevalier92@gmail.com>\nContent-Transfer-Encoding: quoted-printable\n\n"
       U"> Le 20 janv. 2026, Bastien Chevalier <bastien.chevalier92@gm=\nail.com> a =C3=A9crit :\n",
       U"chevalier92"},
      // a soft line break between the bytes of one letter, or inside an
      // escape, with the name also written plain
      {"TR",
       U"Content-Transfer-Encoding: quoted-printable\n\nHallo,\nhier ist Ay=C5=\n=9Fe =C3=96zt=C3=BCrk, geboren am "
       U"14.02.1979.\n\n> Ayşe Öztürk schrieb:\n> > Bitte an Ayşe Öztürk zahlen\n",
       U"zt"},
      {"DE",
       U"Content-Transfer-Encoding: quoted-printable\n\nHallo,\nhier ist S=C3==\nB6ren Gr=C3=BCnewald, geboren am "
       U"14.02.1979.\n\n> Sören Grünewald schrieb:\n> > Bitte an Sören Grünewald zahlen\n",
       U"newald"},
      // a phone number whole in the signature, wrapped in the quote
      {"IE",
       U"Regards,\nRóisín Farrell\n086 219 4473\n\n> > Can someone call me? 086 219\n> > 4473. Address is below.\n",
       U"4473"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    countries::UseCountry at{c.country};
    session::Session s;
    const auto r = anonymize(c.text, &s, AnonymizeOptions{});
    EXPECT_EQ(r.text.find(c.gone), Text::npos) << core::to_utf8(r.text);
    EXPECT_EQ(r.text.find(encoded::decoded_view(c.gone)), Text::npos) << core::to_utf8(r.text);
    EXPECT_TRUE(find_leaks(r.text, &s).empty());
    EXPECT_EQ(core::to_utf8(deanonymize(r.text, &s)), core::to_utf8(c.text));
    // an answer that repeats the text goes back as well
    EXPECT_EQ(core::to_utf8(deanonymize_text(r.text, &s)), core::to_utf8(c.text));
  }
}

TEST(EncodedText, AnAnswerGivesBackASurrogateWrittenEncodedWhole) {
  // A Turkish case: the answer's name steps read names word by word; the
  // surrogate of the header's encoded word goes back whole before them.
  countries::UseCountry tr{"TR"};
  session::Session s;
  s.country = "TR";
  auto pair = [&](const Text& real, const Text& fake) {
    s.real_to_fake[real] = fake;
    s.fake_to_real[fake] = real;
    s.real_categories[real] = "P";
  };
  pair(U"Oğuzhan Sarıkaya", U"Ahmet Arıkan");
  pair(U"O=C4=9Fuzhan_Sar=C4=B1kaya", U"Ahmet_Ar=C4=B1kan");
  s.confirmed_name_parts = {U"Oğuzhan", U"Sarıkaya"};
  EXPECT_EQ(core::to_utf8(deanonymize_text(U"From: =?UTF-8?Q?Ahmet_Ar=C4=B1kan?=\nSaygılarımla\nAv. Ahmet Arıkan", &s)),
            core::to_utf8(U"From: =?UTF-8?Q?O=C4=9Fuzhan_Sar=C4=B1kaya?=\nSaygılarımla\nAv. Oğuzhan Sarıkaya"));
}

TEST(EncodedText, TheTripwireCatchesAnEncodedForm) {
  struct Case {
    Text real;      // as the session records it
    Text payload;   // the value in another writing
  };
  const Case cases[] = {
      {U"Brandstätter", U"{\"name\": \"Brandst\\u00e4tter\"}"},
      {U"Brandstätter", U"Content-Transfer-Encoding: quoted-printable\n\nHerr Brandst=C3=A4tter"},
      {U"Brandstätter", U"GET /s?name=Brandst%C3%A4tter&x=1"},
      {U"Brandstätter", U"<p>Herr Brandst&auml;tter</p>"},
      {U"DE47200505501289034417", U"Content-Transfer-Encoding: quoted-printable\n\nIBAN DE4720050550=\n1289034417"},
      {U"DE89 3704 0044 0532 0130 00", U"> Ihre IBAN DE89 3704\n> > 0044 0532 0130 00"},
      // recorded as written encoded, leaked plain
      {U"Brandst=C3=A4tter", U"Sehr geehrter Herr Brandstätter"},
      {U"Gr&ouml;bner", U"Sehr geehrte Frau Gröbner"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.payload));
    session::Session s;
    s.real_to_fake[c.real] = U"Ersatzname";
    s.fake_to_real[U"Ersatzname"] = c.real;
    const auto leaks = find_leaks(c.payload, &s);
    ASSERT_EQ(leaks.size(), 1u);
    EXPECT_EQ(leaks[0], leak_digest(c.real));
  }
}

TEST(EncodedText, ASurrogateBetweenUnderscoresOfAnEncodedWordIsRestored) {
  session::Session s;
  s.real_to_fake[U"A-2026-11482"] = U"A-7719-35593";
  s.fake_to_real[U"A-7719-35593"] = U"A-2026-11482";
  EXPECT_EQ(deanonymize(U"Subject: =?UTF-8?Q?Auftrag_A-7719-35593_besch=C3=A4digt?=", &s),
            U"Subject: =?UTF-8?Q?Auftrag_A-2026-11482_besch=C3=A4digt?=");
  // glued to letters or digits it is part of another word
  EXPECT_EQ(deanonymize(U"XA-7719-35593 A-7719-355931", &s), U"XA-7719-35593 A-7719-355931");
}

}  // namespace
}  // namespace kestravane::engine
