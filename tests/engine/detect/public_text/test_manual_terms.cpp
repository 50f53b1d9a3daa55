// Words of a translated manual that have a person's shape: a German noun or
// an English term as the subject before a verb ("ideale Extents hat",
// "Server-Principals hat", "Thread hat"), a role word in small letters
// before a compound noun ("im betroffenen Container-Abbild"), a file name
// with its extension, a setting's key ("Mark="), a command ("lilo(8)",
// "set-mark") and a month's short form in a list of months. Each
// table also holds persons of the same shape that must stay found; every
// row checks the restore of its output.
#include <gtest/gtest.h>

#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace manual_terms {

using text_class_rows::Row;

void check(const Row& r) { text_class_rows::check_row(r, {"standard"}); }

TEST(ManualTerms, NounOrTermBeforeAGermanVerb) {
  const Row rows[] = {
      {"DE", U"Daraus können Sie ablesen, ob die Datei ideale Extents hat oder nicht.", U"", ""},
      {"DE", U"Der vom Benutzer ausgewählte Dateisystemtyp hat immer Vorrang.", U"", ""},
      {"DE", U"Ein mit dem Schalter CLONE_THREAD erstellter Thread hat den gleichen Schlüsselbund.", U"", ""},
      {"DE", U"Falls der Client die benötigten Server-Principals hat, verwendet er AUTH_SYS.", U"", ""},
      {"DE", U"Sloppy=True hat die gleiche Wirkung wie die Option -s.", U"", ""},
      {"DE", U"Prüft die Anacron-Konfigurationsdatei. Bei einem Fehler gibt Anacron den Wert 1 zurück.", U"", ""},
      {"DE", U"Lesen Sie die Dokumentation, die Finding Files heißt und beigefügt ist.", U"", ""},
      {"DE", U"Ein Modell zur Erzeugung von Prozessen mit Fork hat sich bewährt.", U"", ""},
      // Persons of the same shape.
      {"DE", U"Zinovia hat mir die 50 Euro noch nicht zurückgegeben.", U"Zinovia", "P"},
      {"DE", U"Die Nachbarin ist verreist, und Zinovia hat den Schlüssel.", U"Zinovia", "P"},
  };
  for (const auto& r : rows) check(r);
}

TEST(ManualTerms, RoleWordBeforeATerm) {
  const Row rows[] = {
      {"DE", U"Dieser Modus ist impliziert, falls das im betroffenen Container-Abbild liegende Verzeichnis nur-lesbar ist.",
       U"", ""},
      {"DE", U"Der Diensteverwalter Watchdog wird aktiviert, wenn das Hochfahren abgeschlossen ist.", U"", ""},
      {"DE", U"Unser Hausverwalter Brandauer hat die Abrechnung geschickt.", U"Brandauer", "P"},
  };
  for (const auto& r : rows) check(r);
}

TEST(ManualTerms, FileNamesSettingKeysAndMonthShortForms) {
  const Row rows[] = {
      {"DE", U"Jede Datei wird durch deren komprimierte Version mit dem Namen Originalname.bz2 ersetzt.", U"", ""},
      {"DE", U"%b Abgekürzter Monatsname der Locale (z. B. Jan)", U"", ""},
      {"DE", U"b abgekürzter Monatsname der Locale (Jan bis Dez)", U"", ""},
      {"DE", U"-M, --month-sort Reihenfolge: (unbekannt) < »JAN« < … < »DEZ«", U"", ""},
      {"GB", U"%b the locale's abbreviated month name (e.g., Jan)", U"", ""},
      {"DE", U"Mark= Akzeptiert einen Ganzzahlwert. Dies setzt die Socket-Option SO_MARK.", U"", ""},
      {"DE", U"Der Dienst muss regelmäßig sd_notify(3) mit »WATCHDOG=1« aufrufen.", U"", ""},
      {"DE", U"Die Geometrie zeigt »lilo -v3« an; siehe auch lilo(8) und lilo.conf(5).", U"", ""},
      {"GB", U"filter m set-mark M set-mark-bottom \\em clear-mark ' goto-mark", U"", ""},
      // Persons: Jan beside a month, a name as a setting's value.
      {"DE", U"Jan Brandauer hat die Rate am 3. Dez. überwiesen.", U"Jan Brandauer", "P"},
      {"DE", U"Die Miete für Mai zahlt Jan Brandauer.", U"Jan Brandauer", "P"},
      {"DE", U"Mark Brandauer hat die Rate überwiesen; im Formular steht Kontoinhaber=Mark Brandauer.",
       U"Mark Brandauer", "P"},
      {"DE", U"hi, hier ist anna-lena, ich hab die 20 euro an lena überwiesen", U"anna-lena", "P"},
  };
  for (const auto& r : rows) check(r);
  // A person's name in the person's own web address is no file name.
  text_class_rows::check_kept_and_found("DE", U"Betreut von Sebastien Godard, http://pagesperso-orange.fr/sebastien.godard/",
                                        U"http://pagesperso-orange.fr/", U"sebastien");
}

}  // namespace manual_terms
}  // namespace kestravane::engine
