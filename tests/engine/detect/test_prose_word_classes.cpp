// Ordinary words of running prose (manuals, help texts) that the name rows
// must leave as written, each class beside the persons the same rows must
// still find: Spanish text that quotes a few English words is still
// Spanish ("Una lista" is an article and a noun); a given name in capitals
// alone in a line of prose is a program's or a standard's name unless a
// title, a greeting, a label or a word for "name" points to a person.
// Every row also checks the restore of its output.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/handlers_address.h"
#include "kestravane/engine/detect/prose_words.h"
#include "kestravane/engine/detect/public_text/option_arguments.h"
#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace prose_word_classes {

using text_class_rows::Row;

void check(const Row& r) { text_class_rows::check_row(r, {"standard"}); }

// A Spanish paragraph that names options and keywords in English ("on",
// "for", "is", "the") reads its articles as Spanish articles: the given
// name "Una" before a noun in small letters is the article. With a
// surname or a form of address it stays a person.
TEST(ProseWordClasses, SpanishArticleBeforeANounInTextQuotingEnglish) {
  const Row rows[] = {
      {"ES",
       U"BASHOPTS Una lista, de elementos separados por dos puntos, de opciones activas de la shell. "
       U"Las opciones que aparecen en BASHOPTS son aquéllas que aparecen como on en shopt.",
       U"", ""},
      {"ES",
       U"FUNCNAME Una matriz variable que contiene todas las funciones de la shell. The last element is main; "
       U"for if in select then until while.",
       U"", ""},
      {"ES", U"Una expresión regular es un patrón que describe un conjunto de cadenas; see the manual for details.",
       U"", ""},
      {"ES", U"Una vez que termina la orden, the shell waits for the next one.", U"", ""},
      // Persons of the same shape stay found.
      {"ES", U"La paciente Una García Benítez ingresó el lunes; the report is attached.", U"Una García Benítez", "P"},
      {"ES", U"Le escribe la Sra. Una Ferrer sobre el contrato firmado; the copy is attached.", U"Sra. Una Ferrer",
       "P"},
      {"ES", U"Hablé con Una Ferrer sobre el contrato; the copy is attached.", U"Una Ferrer", "P"},
  };
  for (const auto& r : rows) check(r);
}

// A given name in capitals inside a line of prose, in the company of
// codes (brackets, a hyphen, a code listed beside it, or any of these at
// another place of the same word in the text), is the name of a program, a
// protocol or a standard. A cue before it (a greeting, a title, a label's
// colon, a word for "name"), a line in capitals, or no such company keeps
// it a person.
TEST(ProseWordClasses, GivenNameInCapitalsAmongCodes) {
  const Row rows[] = {
      {"ES", U"Consulte la documentación del núcleo de Linux y de los cargadores LILO, LOADLIN y SYSLINUX.", U"",
       ""},
      {"DE", U"Die Zeichen CAN und SUB brechen jede laufende Escape-Sequenz ab.", U"", ""},
      {"DE", U"Wenn die Schnittstelle nur empfängt, sendet sie weder CAN-Frames noch Bestätigungen.", U"", ""},
      {"ES", U"Intente incluir las direcciones completas (URI) en el propio texto. Los esquemas URI tienen reglas.",
       U"", ""},
      {"FR", U"Placer le moniteur en mode d'arrêt VESA. La norme (VESA) définit quatre états du moniteur.", U"", ""},
      // Persons.
      {"ES", U"Hola LORENA, el código para autorizar la transferencia es válido cinco minutos.", U"LORENA", "P"},
      {"ES", U"El DNI de CARMEN está caducado desde ayer y el de la DGT también.", U"CARMEN", "P"},
      {"ES", U"El contrato lo firmó CARMEN, DNI 12345678Z, en presencia del notario.", U"CARMEN", "P"},
      {"ES", U"Mis hijas LUCÍA y CARMEN empiezan el colegio en septiembre con el AMPA del barrio.", U"CARMEN", "P"},
      {"DE", U"Vorname: KEVIN\nGeburtsort: Kassel", U"KEVIN", "P"},
      {"GB", U"IN YOUR SHOP ON 12/10 BY A MEMBER OF STAFF CALLED DARREN. I ASKED FOR A REFUND FOR A KETTLE.",
       U"DARREN", "P"},
  };
  for (const auto& r : rows) check(r);
}

// Digit groups in a row of numbers, in a longer code joined by hyphens or
// before a unit of data are no phone numbers; a number after a phone word,
// or alone in its shape, stays one.
TEST(ProseWordClasses, NumberColumnsAndCodesAreNoPhones) {
  const Row rows[] = {
      {"ES", U"text data bss dec hex filename 294880 81920 11592 388392 5ed28 ranlib", U"", ""},
      {"DE", U"bin Das veraltete Binärformat. (2147483647 Byte)", U"", ""},
      {"TR", U"9600/2400/1200 bps modem ile eski tarz çevirmeli hat için:", U"", ""},
      {"ES", U"Consulte el libro de 2000, ISBN 0-201-61633-5, capítulo 3.", U"", ""},
      {"ES", U"64K- : 579 6263 2.1% 128K- : 493 11067 3.8% 256K- : 394 18097 6.2%", U"", ""},
      {"FR", U"HST 1933-04-30 03 -0930 HDT 1 1933-05-21 11 -1030 HST 1942-02-09 03 -0930 HWT", U"", ""},
      // Phones.
      {"ES", U"Puede llamarme al 612 48 93 07 cuando quiera.", U"612 48 93 07", "TEL"},
      {"DE", U"Rufen Sie mich unter 030 12345678 an, 90 Minuten vor dem Termin.", U"030 12345678", "TEL"},
      {"FR", U"Appelez le 06 12 34 56 78 avant midi.", U"06 12 34 56 78", "TEL"},
  };
  for (const auto& r : rows) check(r);
}

// A legal form spelled out in small letters after a word in small letters
// is an adjective of the sentence; after a capitalised name it is a firm.
TEST(ProseWordClasses, LegalFormAfterASmallWordIsNoFirm) {
  const Row rows[] = {
      {"FR", U"Les attributs étendus associés au fichier sont copiés.", U"", ""},
      {"FR", U"Les processus associés au terminal reçoivent le signal.", U"", ""},
      {"FR", U"Le cabinet Moreau Associés a transmis le dossier.", U"Moreau Associés", "FIRMA"},
  };
  for (const auto& r : rows) check(r);
}

// The cues before a word that make it a person's name, word by word.
TEST(ProseWordClasses, PersonCueBeforeAWord) {
  struct Case {
    const char32_t* text;
    const char32_t* word;
    bool cue;
  };
  const Case cases[] = {
      {U"Hola LORENA, el código", U"LORENA", true},
      {U"Sehr geehrte Frau MÜLLER, vielen Dank", U"MÜLLER", true},
      {U"Vorname: KEVIN", U"KEVIN", true},
      {U"the name tag said HECTOR", U"HECTOR", true},
      {U"un niño llamado PABLO vino", U"PABLO", true},
      {U"la documentación de LILO", U"LILO", false},
      {U"identificador uniforme de recursos (URI)", U"URI", false},
      {U"LILO lee la opción", U"LILO", false},
  };
  for (const auto& c : cases) {
    const std::u32string text(c.text);
    const std::size_t at = text.find(c.word);
    ASSERT_NE(at, std::u32string::npos);
    EXPECT_EQ(person_cue_before(text, at), c.cue) << core::to_utf8(text);
  }
}

// A preposition, a word and a number in a manual are prose: a range, a
// section, a release, a count ("im Bereich 1…128", "in den Abschnitten 1,
// 5 und 8", "in Glibc 2.x", "bei der Blockgröße 4 kB"). A word with a street
// ending and no number is a street only where a residence is named (not a
// network's address), never as a piece of a hyphenated word, and in text of
// another language not at all. Streets in addresses stay found.
TEST(ProseWordClasses, ManualPhrasesAreNoStreets) {
  const Row rows[] = {
      {"DE", U"Akzeptiert eine Ganzzahl im Bereich 1…128. Standardmäßig nicht gesetzt.", U"", ""},
      {"DE", U"Die Seiten stehen in den Abschnitten 1, 5 und 8 des Handbuchs.", U"", ""},
      {"DE", U"Tabulatoren werden an den Positionen 9, 17 und 25 gesetzt.", U"", ""},
      {"DE", U"Wie Makros in Glibc 2.x behandelt werden, steht unten.", U"", ""},
      {"DE", U"Das ist das in Systemd 238 eingeführte Schema.", U"", ""},
      {"DE", U"Die Größe ist 128 kB (bei der Blockgröße 4 kB).", U"", ""},
      {"DE", U"Die IP-Adressen des Netzes. Der Präfix liegt im Bereich 1…128.", U"", ""},
      {"DE", U"Er hängt das VERZEICHNIS an den @include-Suchpfad an.", U"", ""},
      {"DE", U"Ihre Adresse steht in der »To:«-Kopfzeile der Nachricht.", U"", ""},
      {"DE", U"Konfiguriert eine Multipfad-Route mit Gewicht.", U"", ""},
      {"DE", U"Der Wert steht im Sekundenfeld der Zeile.", U"", ""},
      {"DE", U"Diese Nummern erscheinen im Protokollfeld jedes IP-Kopfs.", U"", ""},
      {"DE", U"Der Socket kann eine Anbindeadresse oder ein Unix-Socketpfad sein.", U"", ""},
      {"ES", U"Substring expansion applied to an associative array produces undefined results.", U"", ""},
      {"FR", U"Monitoring filesystems for errors is described below.", U"", ""},
      // Streets.
      {"DE", U"Die Firma sitzt Im Gewerbepark 8 · 97080 Würzburg.", U"Im Gewerbepark 8", "ORT_STREET"},
      {"DE", U"Herr Wendt wohnt in der Aue 3 seit vielen Jahren.", U"in der Aue 3", "ORT_STREET"},
      {"DE", U"Sie wohnt in der Lindenstraße, gleich am Park.", U"Lindenstraße", "ORT_STREET"},
      {"DE", U"Neue Anschrift: Rosenpfad 4, 12345 Neustadt", U"Rosenpfad 4", "ORT_STREET"},
  };
  for (const auto& r : rows) check(r);
}

// The word after a command-line option is the placeholder of its argument,
// whatever word the translator chose; a given name in capitals before a word
// not in capitals is a placeholder or code, no full name.
TEST(ProseWordClasses, OptionArgumentsAndPlaceholdersAreNoPersons) {
  const Row rows[] = {
      {"DE", U"-s, --separator Trenner gibt die möglichen Trennzeichen an.", U"", ""},
      {"DE", U"ssh [-R Adresse] [-S Steuerpfad] [-W Rechner:Port] Ziel", U"", ""},
      {"DE", U"-n, --bytes=MAX Vergleicht höchstens MAX Byte der Eingabe.", U"", ""},
      {"DE", U"--token-uri=URI Akzeptiert eine URI, die einen Schlüssel bezeichnet.", U"", ""},
      {"DE", U"~d MIN-MAX Nachrichten mit einem Datum im angegebenen Bereich", U"", ""},
      {"DE", U"Er nutzt eine der Optionen -L, -R und -D. Es erlaubt auch den Abbruch.", U"", ""},
      {"ES", U"Use una de las opciones -L, -R o -D. Esto permite cancelar el reenvío.", U"", ""},
      // Persons.
      {"DE", U"Bitte rufen Sie Frau Anna Berger morgen früh an.", U"Frau Anna Berger", "P"},
      {"DE", U"Sehr geehrter Herr MAX Müller, vielen Dank für Ihre Nachricht.", U"Herr MAX Müller", "P"},
  };
  for (const auto& r : rows) check(r);
}

TEST(ProseWordClasses, OptionArgumentShapes) {
  struct Case {
    const char32_t* text;
    const char32_t* word;
    bool option;
  };
  const Case cases[] = {
      {U"[-S Steuerpfad]", U"Steuerpfad", true},
      {U"-s, --separator Trenner", U"Trenner", true},
      {U"--bytes=MAX", U"MAX", true},
      {U"mit -x Wert", U"Wert", true},
      {U"Meier-Schmidt -A Wort", U"Wort", true},
      {U"Meier-S Anna", U"Anna", false},   // a hyphen inside a word
      {U"- Anna Berger", U"Anna", false},  // a dash before a list item
      {U"-- Anna", U"Anna", false},        // a signature's dashes
      {U"-ab Anna", U"Anna", false},       // two letters after one dash
      {U"-x=Anna", U"Anna", false},        // a short option takes no "="
  };
  for (const auto& c : cases) {
    const std::u32string text(c.text);
    const std::size_t at = text.find(c.word);
    ASSERT_NE(at, std::u32string::npos);
    EXPECT_EQ(after_command_option(text, at), c.option) << core::to_utf8(text);
  }
}

// Releases in the shape of a short date: the version word may stand a few
// words before the number in its sentence, a release word after it, or the
// same number may be read as a release elsewhere in the text. A date with a
// word of a day's date before it, or in a sentence about a person, stays a
// date.
TEST(ProseWordClasses, ReleaseNumbersAreNoDates) {
  const struct {
    const char* country;
    const char32_t* text;
    const char32_t* kept;
  } kept[] = {
      {"DE", U"Herr Roth nutzt das Werkzeug. Linux-spezifisch, wird seit 2.6.16 unterstützt.", U"2.6.16"},
      {"DE", U"Herr Roth nutzt das Werkzeug. Bei Kerneln älter als 2.4.19 ersetzen Sie usbfs.", U"2.4.19"},
      {"DE", U"Herr Roth nutzt das Werkzeug. Vor Linux 2.6.28 ging es nicht. Seit 2.6.28 geht es.", U"Seit 2.6.28"},
      {"FR", U"M. Roth utilise le noyau, versions 5.17, 5.15.19, 5.10.96, 5.4.176.", U"5.10.96, 5.4.176"},
      {"TR", U"Ahmet Yılmaz bunu yazdı; kod 1.3.73 sürümünde çekirdeğe girdi.", U"1.3.73"},
  };
  for (const auto& k : kept) text_class_rows::check_kept(k.country, k.text, k.kept);
  // Dates.
  const Row rows[] = {
      {"DE", U"Herr Roth ist seit 2.6.16 bei uns beschäftigt.", U"2.6.16", "DAT"},
      {"DE", U"Herr Roth unterschrieb die Version des Vertrags vom 2.6.16 nicht.", U"2.6.16", "DAT"},
  };
  for (const auto& r : rows) check(r);
}

// A value found inside a longer value of a later row ("sk-..." taken as a
// key, then the mail around its marker) is replaced once: no marker of the
// first value stands inside the second's real value, and the text restores.
TEST(ProseWordClasses, NoValueHoldsTheMarkerOfAnother) {
  for (const char* country : {"DE", "FR", "ES", "TR"}) {
    SCOPED_TRACE(country);
    countries::UseCountry use(country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, country);
    session::Session s;
    const std::u32string text =
        U"Algorithmen: ssh-ed25519-cert-v01@openssh.com, sk-ssh-ed25519-cert-v01@openssh.com, rsa-sha2-512.";
    const auto result = anonymize(text, &s, o);
    for (const auto& [real, fake] : s.real_to_fake) {
      EXPECT_EQ(real.find(U"__KQ_"), std::u32string::npos) << core::to_utf8(real);
      EXPECT_EQ(fake.find(U"__KQ_"), std::u32string::npos) << core::to_utf8(fake);
    }
    EXPECT_EQ(result.text.find(U"__KQ_"), std::u32string::npos) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), text);
  }
}

// A dollar sign before one digit beside another parameter of that shape, or
// before 0, is a shell's or a script's positional parameter; a sum with a
// dollar sign stays an amount.
TEST(ProseWordClasses, ShellParametersAreNoAmounts) {
  const struct {
    const char* country;
    const char32_t* text;
    const char32_t* kept;
  } kept[] = {
      {"DE", U"Herr Roth tippt: mount | awk '{print $1, $2, $3}' und liest die Spalten.", U"{print $1, $2, $3}"},
      {"ES", U"La Sra. Roth explica: el nombre base de $0 sigue a la última barra.", U"de $0 sigue"},
      {"FR", U"M. Roth écrit la règle R$*<@$*> $1<@$2>$3 dans le fichier.", U"$1<@$2>$3"},
  };
  for (const auto& k : kept) text_class_rows::check_kept(k.country, k.text, k.kept);
  // Amounts.
  const Row rows[] = {
      {"DE", U"Herr Roth zahlte $1 250 für das Gerät.", U"$1 250", "B"},
      {"DE", U"Herr Roth zahlte $4 an die Kasse.", U"$4", "B"},
  };
  for (const auto& r : rows) check(r);
}

// Digits in their order, one digit over and over, a bound of a range or a
// time stamp after "@" are no phone numbers in any country.
TEST(ProseWordClasses, DigitSetsAndRangeBoundsAreNoPhones) {
  const Row rows[] = {
      {"DE", U"Der Ausdruck [0123456789] passt auf eine beliebige Ziffer.", U"", ""},
      {"FR", U"L'expression [0123456789] correspond à n'importe quel chiffre.", U"", ""},
      {"ES", U"%N nanosegundos (000000000..999999999)", U"", ""},
      {"DE", U"Die Nummer muss eine Ganzzahl im Bereich 1…4294967295 sein.", U"", ""},
      {"TR", U"$ date --date='@2147483647'", U"", ""},
      // Phones.
      {"FR", U"Appelez Mme Roth au 01 45 67 89 12 demain.", U"01 45 67 89 12", "TEL"},
      {"ES", U"Llame a la Sra. Roth al 912 345 678 mañana.", U"912 345 678", "TEL"},
  };
  for (const auto& r : rows) check(r);
}

}  // namespace prose_word_classes
}  // namespace kestravane::engine
