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

}  // namespace prose_word_classes
}  // namespace kestravane::engine
