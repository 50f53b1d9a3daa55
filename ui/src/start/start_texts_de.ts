// German texts of the start view: per text profile and block the chip,
// headline and sub, and the sample texts of the scenes.
import type { BlockTexts, SceneTexts } from './start_model';

export const startDe: Record<string, Record<string, BlockTexts>> = {
  base: {
    akten: {
      chip: 'Fälle',
      headline: 'Fall anlegen. Danach weiß Kestravane, wessen Daten es schützt.',
      sub: 'Jeder Fall hat seine eigenen Ersatznamen: Dieselbe Person heißt im ganzen Fall gleich, in anderen Fällen anders.',
    },
    dokumente: {
      chip: 'Dokumente',
      headline: 'Ordner und Dokumente hinzufügen. Jede Angabe bekommt eine Fundstelle.',
      sub: 'Kestravane liest PDFs, Word-Dateien, Tabellen und Scans ein und verweist in Antworten auf Seite und Absatz.',
    },
    skills: {
      chip: 'Skills',
      headline: 'Vorbereitete Arbeitsschritte am Composer. Tippe „/s“ für die häufigsten Aufgaben.',
      sub: 'Prüfung, Zusammenfassung oder Entwurf — mit bewährten Anweisungen, ohne jedes Mal neu zu formulieren.',
    },
    pruefen: {
      chip: 'Prüfen',
      headline: 'Nichts verlässt das Gerät ohne deine Freigabe. Erst Vorschau, dann Senden.',
      sub: 'Die Vorschau zeigt jede Ersetzung. Ein Klick korrigiert, was die Erkennung übersehen oder zu viel gefunden hat.',
    },
    wissen: {
      chip: 'Firmenwissen',
      headline: 'Wissen, das über einen Fall hinaus gilt. Einmal hinterlegt, in jedem Fall abrufbar.',
      sub: 'Standardklauseln, Fristen und Ansprechpartner fließen auf Wunsch in jede Anfrage ein — pseudonymisiert.',
    },
    export: {
      chip: 'Export',
      headline: 'Exportieren. Word oder PDF, mit deinem eigenen Briefkopf.',
      sub: 'Der Briefkopf wird erst auf dem Gerät eingesetzt; die KI sieht ihn nie.',
    },
  },
  lawyer: {
    akten: {
      chip: 'Akten',
      headline: 'Akte anlegen. Danach weiß Kestravane, welche Mandanten es schützt.',
      sub: 'Mandanten, Gegner und Zeugen behalten in der ganzen Akte dieselben Ersatznamen.',
    },
    dokumente: {
      chip: 'Dokumente',
      headline: 'Schriftsätze und Anlagen hinzufügen. Jede Angabe bekommt eine Fundstelle.',
      sub: 'Klageschrift, Vertrag, Korrespondenz: Antworten verweisen auf Blatt und Absatz der Akte.',
    },
    skills: {
      chip: 'Skills',
      headline: 'Vorbereitete Arbeitsschritte am Composer. Tippe „/s“ für Fristen, Vertragsprüfung und Schriftsätze.',
      sub: 'Bewährte Anweisungen für wiederkehrende Mandatsarbeit — Sie prüfen das Ergebnis, wie Sie es von Referendaren gewohnt sind.',
    },
    pruefen: {
      chip: 'Prüfen',
      headline: 'Nichts verlässt die Kanzlei ohne deine Freigabe. Erst Vorschau, dann Senden.',
      sub: 'Namen, Aktenzeichen und Bankverbindungen werden ersetzt, bevor ein Satz das Gerät verlässt.',
    },
    wissen: {
      chip: 'Firmenwissen',
      headline: 'Kanzleiwissen, das über eine Akte hinaus gilt. Einmal hinterlegt, in jeder Akte abrufbar.',
      sub: 'Musterklauseln, Gerichtsadressen und Fristenregeln stehen jeder Anfrage zur Verfügung.',
    },
    export: {
      chip: 'Export',
      headline: 'Exportieren. Schriftsatz als Word oder PDF, mit Kanzleibriefkopf.',
      sub: 'Der Briefkopf wird lokal eingesetzt; an die KI gehen keine Kanzleidaten.',
    },
  },
  health: {
    akten: {
      chip: 'Fälle',
      headline: 'Fall anlegen. Danach weiß Kestravane, welche Patientendaten es schützt.',
      sub: 'Patienten, Angehörige und Behandelnde behalten im ganzen Fall dieselben Ersatznamen.',
    },
    dokumente: {
      chip: 'Dokumente',
      headline: 'Befunde und Arztbriefe hinzufügen. Jede Angabe bekommt eine Fundstelle.',
      sub: 'Antworten verweisen auf Seite und Abschnitt des Befunds — nachprüfbar statt geraten.',
    },
    skills: {
      chip: 'Skills',
      headline: 'Vorbereitete Arbeitsschritte am Composer. Tippe „/s“ für Arztbrief, Zusammenfassung und Anfrage.',
      sub: 'Bewährte Anweisungen für Dokumentation und Korrespondenz; die medizinische Entscheidung bleibt bei Ihnen.',
    },
    pruefen: {
      chip: 'Prüfen',
      headline: 'Nichts verlässt die Praxis ohne deine Freigabe. Erst Vorschau, dann Senden.',
      sub: 'Namen, Geburtsdaten und Versichertennummern werden ersetzt, Gesundheitsangaben eigens markiert.',
    },
    wissen: {
      chip: 'Firmenwissen',
      headline: 'Praxiswissen, das über einen Fall hinaus gilt. Einmal hinterlegt, in jedem Fall abrufbar.',
      sub: 'Textbausteine, Überweisungswege und Ansprechpartner stehen jeder Anfrage zur Verfügung.',
    },
    export: {
      chip: 'Export',
      headline: 'Exportieren. Arztbrief als Word oder PDF, mit Praxisbriefkopf.',
      sub: 'Der Briefkopf wird lokal eingesetzt; die KI sieht keine Praxisdaten.',
    },
  },
  banking: {
    akten: {
      chip: 'Fälle',
      headline: 'Fall anlegen. Danach weiß Kestravane, welche Kundendaten es schützt.',
      sub: 'Kunden, Bürgen und Konten behalten im ganzen Fall dieselben Ersatzwerte.',
    },
    dokumente: {
      chip: 'Dokumente',
      headline: 'Kreditakten und Auszüge hinzufügen. Jede Angabe bekommt eine Fundstelle.',
      sub: 'Antworten verweisen auf Seite und Zeile der Unterlage — für eine prüffeste Dokumentation.',
    },
    skills: {
      chip: 'Skills',
      headline: 'Vorbereitete Arbeitsschritte am Composer. Tippe „/s“ für Prüfung, Votum und Kundenschreiben.',
      sub: 'Bewährte Anweisungen für wiederkehrende Aufgaben im Kredit- und Kundengeschäft.',
    },
    pruefen: {
      chip: 'Prüfen',
      headline: 'Nichts verlässt das Haus ohne deine Freigabe. Erst Vorschau, dann Senden.',
      sub: 'IBAN, Kontonummern und Namen werden ersetzt, Geschäftszahlen eigens gekennzeichnet.',
    },
    wissen: {
      chip: 'Firmenwissen',
      headline: 'Hauswissen, das über einen Fall hinaus gilt. Einmal hinterlegt, in jedem Fall abrufbar.',
      sub: 'Richtlinien, Textbausteine und Zuständigkeiten stehen jeder Anfrage zur Verfügung.',
    },
    export: {
      chip: 'Export',
      headline: 'Exportieren. Word oder PDF, mit dem Briefkopf des Hauses.',
      sub: 'Der Briefkopf wird lokal eingesetzt; die KI sieht ihn nie.',
    },
  },
  steuerberater: {
    akten: {
      chip: 'Mandate',
      headline: 'Mandat anlegen. Danach weiß Kestravane, wessen Daten es schützt.',
      sub: 'Mandanten, Steuernummern und Beteiligte behalten im ganzen Mandat dieselben Ersatzwerte.',
    },
    dokumente: {
      chip: 'Belege',
      headline: 'Belege und Bescheide hinzufügen. Jede Angabe bekommt eine Fundstelle.',
      sub: 'Auch DATEV-Exporte und Tabellen: Antworten verweisen auf Beleg, Seite und Zeile.',
    },
    skills: {
      chip: 'Skills',
      headline: 'Vorbereitete Arbeitsschritte am Composer. Tippe „/s“ für Einspruch, Bescheidprüfung und Mandantenbrief.',
      sub: 'Bewährte Anweisungen für wiederkehrende Mandatsarbeit, ohne jedes Mal neu zu formulieren.',
    },
    pruefen: {
      chip: 'Prüfen',
      headline: 'Nichts verlässt die Kanzlei ohne deine Freigabe. Erst Vorschau, dann Senden.',
      sub: 'Steuer-ID, IBAN und Namen werden ersetzt, bevor ein Satz das Gerät verlässt.',
    },
    wissen: {
      chip: 'Firmenwissen',
      headline: 'Kanzleiwissen, das über ein Mandat hinaus gilt. Einmal hinterlegt, in jedem Mandat abrufbar.',
      sub: 'Fristen, Musterschreiben und Finanzamtskontakte stehen jeder Anfrage zur Verfügung.',
    },
    export: {
      chip: 'Export',
      headline: 'Exportieren. Word oder PDF, mit Kanzleibriefkopf.',
      sub: 'Der Briefkopf wird lokal eingesetzt; die KI sieht keine Kanzleidaten.',
    },
  },
  personal: {
    akten: {
      chip: 'Fälle',
      headline: 'Personalfall anlegen. Danach weiß Kestravane, wessen Daten es schützt.',
      sub: 'Beschäftigte, Bewerber und Vorgesetzte behalten im ganzen Vorgang dieselben Ersatznamen.',
    },
    dokumente: {
      chip: 'Dokumente',
      headline: 'Zeugnisse, Verträge und Vermerke hinzufügen. Jede Angabe bekommt eine Fundstelle.',
      sub: 'Antworten verweisen auf Seite und Absatz der Personalunterlage.',
    },
    skills: {
      chip: 'Skills',
      headline: 'Vorbereitete Arbeitsschritte am Composer. Tippe „/s“ für Zeugnis, Abmahnung und Stellenanzeige.',
      sub: 'Bewährte Anweisungen für wiederkehrende Personalarbeit; die Entscheidung bleibt bei Ihnen.',
    },
    pruefen: {
      chip: 'Prüfen',
      headline: 'Nichts verlässt die Personalabteilung ohne deine Freigabe. Erst Vorschau, dann Senden.',
      sub: 'Namen, Personalnummern und Gesundheitsangaben werden ersetzt oder eigens markiert.',
    },
    wissen: {
      chip: 'Firmenwissen',
      headline: 'Wissen, das über einen Vorgang hinaus gilt. Einmal hinterlegt, überall abrufbar.',
      sub: 'Betriebsvereinbarungen, Musterformulierungen und Zuständigkeiten stehen jeder Anfrage zur Verfügung.',
    },
    export: {
      chip: 'Export',
      headline: 'Exportieren. Word oder PDF, mit dem Briefkopf des Unternehmens.',
      sub: 'Der Briefkopf wird lokal eingesetzt; die KI sieht ihn nie.',
    },
  },
};

export const scenesDe: Record<string, SceneTexts> = {
  base: {
    pruefen: {
      lead: 'Bitte schreiben Sie',
      real1: 'Maria Keller',
      fake1: 'Sandra Vogt',
      mid: 'zur Akte',
      real2: '4 C 118/25',
      fake2: '7 C 903/21',
      tail: 'zurück.',
      foot: 'Das sieht die KI. Die echten Angaben bleiben auf diesem Gerät.',
    },
    dokumente: { doc1: 'Schreiben.pdf', doc2: 'Anlage.pdf', doc3: 'Notiz.pdf', cite: 'S. 4', foot: 'Jede Aussage mit Fundstelle.' },
    akten: { title: 'Neuer Fall', k1: 'Bezeichnung', v1: 'Keller ./. Stadtwerke', k2: 'Angelegt', v2: 'heute', foot: 'Ein Fall, eigene Ersatznamen.' },
    skills: { trigger: '/s', opt1: 'Prüfung', opt2: 'Zusammenfassung', opt3: 'Entwurf', foot: 'Häufige Aufgaben mit einem Griff.' },
    wissen: { entry: 'Standardklausel Haftung', c1: 'Fall A', c2: 'Fall B', c3: 'Fall C', foot: 'Einmal hinterlegt, überall abrufbar.' },
    export: { title: 'Antwortschreiben', fmt1: 'Word', fmt2: 'PDF', foot: 'Mit Ihrem Briefkopf, lokal eingesetzt.' },
  },
  lawyer: {
    pruefen: {
      lead: 'Der Mandant',
      real1: 'Jonas Berger',
      fake1: 'Lukas Hartmann',
      mid: 'klagt im Verfahren',
      real2: '2 O 451/24',
      fake2: '5 O 127/19',
      tail: 'auf Zahlung.',
      foot: 'Das sieht die KI. Die echten Angaben bleiben in der Kanzlei.',
    },
    dokumente: { doc1: 'Klageschrift.pdf', doc2: 'Vertrag.pdf', doc3: 'Vermerk.docx', cite: 'Bl. 12', foot: 'Jede Aussage mit Fundstelle in der Akte.' },
    akten: { title: 'Neue Akte', k1: 'Rubrum', v1: 'Berger ./. Nordbau GmbH', k2: 'Frist', v2: '14 Tage', foot: 'Eine Akte, eigene Ersatznamen.' },
    skills: { trigger: '/s', opt1: 'Fristenprüfung', opt2: 'Vertragsprüfung', opt3: 'Schriftsatz', foot: 'Mandatsarbeit mit einem Griff.' },
    wissen: { entry: 'Musterklausel Gerichtsstand', c1: 'Akte 12/25', c2: 'Akte 31/25', c3: 'Akte 47/25', foot: 'Kanzleiwissen in jeder Akte.' },
    export: { title: 'Schriftsatz', fmt1: 'Word', fmt2: 'PDF', foot: 'Mit Kanzleibriefkopf, lokal eingesetzt.' },
  },
};
