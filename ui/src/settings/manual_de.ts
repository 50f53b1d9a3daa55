// The manual in German.
import type { ManualSection } from './logic';

export const manualDe: ManualSection[] = [
  {
    title: 'Grundprinzip',
    entries: [
      {
        q: 'Was macht Kestravane?',
        a: 'Kestravane sucht in Ihrem Text vor dem Senden alle personenbezogenen Angaben — Namen, Anschriften, Konten, Aktenzeichen, Gesundheitsdaten und vieles mehr — und ersetzt jede durch einen stimmigen Ersatzwert. Nur dieser pseudonymisierte Text geht an die KI. In der Antwort setzt Kestravane die echten Angaben wieder ein. Echte Daten verlassen das Gerät nicht; ein Sendeversuch, der noch einen echten Wert enthält, wird blockiert.',
      },
      {
        q: 'Muss ich selbst etwas schwärzen?',
        a: 'Nein. Sie schreiben oder fügen den Text so ein, wie er ist. Die Erkennung läuft lokal, die Vorschau zeigt Ihnen jede Ersetzung, und Sie können vor dem Senden mit einem Klick nachbessern.',
      },
    ],
  },
  {
    title: 'Obere Leiste',
    entries: [
      {
        q: 'Wo wähle ich die KI?',
        a: 'Am Eingabefeld über den Modell-Knopf. Dort stehen die Anbieter, für die ein Schlüssel hinterlegt ist, und die lokale KI. Schlüssel und Modelle verwalten Sie unter Einstellungen → API-Keys.',
      },
      {
        q: 'Was bedeutet die Aktionswahl „Auto“?',
        a: '„Auto“ erkennt aus Ihrer Eingabe, ob Sie eine Frage stellen, einen Entwurf wollen oder eine Rechnung prüfen. Sie können die Aktion auch fest wählen; sie gilt dann, bis Sie sie zurückstellen.',
      },
      {
        q: 'Was schaltet der Firmenwissen-Schalter?',
        a: 'Ist er an, fügt Kestravane passende Einträge aus Ihrem Firmenwissen als Kontext hinzu — pseudonymisiert wie alles andere. Die Einträge pflegen Sie unter Einstellungen → Firmenwissen.',
      },
      {
        q: 'Was zeigt die Anzeige „verbunden“ oder „getrennt“?',
        a: 'Ob die Oberfläche den lokalen Kestravane-Dienst erreicht. „Getrennt“ heißt: Der Dienst startet neu oder ist ausgefallen; ein Klick lädt die Seite neu, sobald er wieder läuft.',
      },
      {
        q: 'Wie komme ich zur Datenschutz-Prüfung?',
        a: 'Über die Kachel „Personenbezogene Daten“ in der Schutzleiste rechts. Sie öffnet die Einstellungen auf dem Tab „Datenschutz-Prüfung“ mit allen offenen Hinweisen.',
      },
      { q: 'Wofür ist der Farbschema-Knopf?', a: 'Er wechselt zwischen hellem und dunklem Erscheinungsbild. Die Wahl bleibt gespeichert.' },
      {
        q: 'Wofür ist der Sprach-Knopf?',
        a: 'Er wechselt die Sprache der Oberfläche reihum. Eine bestimmte Sprache wählen Sie unter Einstellungen → Allgemein.',
      },
      { q: 'Wofür ist der Einstellungen-Knopf?', a: 'Er öffnet dieses Fenster auf dem Tab „API-Keys“.' },
      {
        q: 'Was macht der Schloss-Knopf?',
        a: 'Er sperrt den Tresor sofort. Zum Weiterarbeiten geben Sie Ihr Passwort ein. Nach der eingestellten Zeit ohne Eingabe sperrt Kestravane von selbst.',
      },
    ],
  },
  {
    title: '☰-Menü am Eingabefeld — Mandant, Kunde, Modus, Dokument',
    entries: [
      {
        q: 'Wo ist die Branchenwahl geblieben?',
        a: 'Die Branche (das Profil mit den Erkennungsmustern) wählen Sie unter Einstellungen → Branche. Sie bleibt aktiv, bis Sie sie dort ändern.',
      },
      {
        q: 'Wie wähle ich ein Dokument (Vorlage)?',
        a: 'Im ☰-Menü unter „Dokument“. Die Vorlage ersetzt das Textfeld durch ein Formular; Ihre Angaben werden beim Senden genauso geschützt wie freier Text.',
      },
      {
        q: 'Wie arbeite ich mit Fällen?',
        a: 'Im ☰-Menü wählen Sie den Fall. Die drei Knöpfe daneben legen einen neuen Fall an, erstellen den Datenschutzbericht des Falls und löschen ihn samt Löschzertifikat. Innerhalb eines Falls bekommt dieselbe Person immer denselben Ersatznamen.',
      },
      {
        q: 'Wozu die Mandanten- bzw. Kundenauswahl?',
        a: 'Ein Mandant aus dem Register wird dem Fall zugeordnet; seine Stammdaten werden dann sicher erkannt und ersetzt. Das Register pflegen Sie über den Knopf neben der Auswahl.',
      },
      {
        q: 'Welche Ersetzungsarten gibt es?',
        a: '„Spiegeldaten“ ersetzt durch echt wirkende Werte gleicher Art (empfohlen, die KI versteht den Text am besten). „Token“ setzt Platzhalter wie [PERSON-1]. „Rauschen“ verfremdet Zahlen und Daten leicht, ohne ihre Größenordnung zu ändern.',
      },
      {
        q: 'Was macht der Ordner-Knopf?',
        a: 'Er öffnet das Dokumente-Fenster des Falls: Ordner und Dateien einlesen, Fundstellen ansehen, Fragen an die Akte stellen.',
      },
    ],
  },
  {
    title: 'Linke Spalte — Eingabe',
    entries: [
      {
        q: 'Was gebe ich links ein?',
        a: 'Ihren Text, Ihre Frage oder — mit gewählter Vorlage — die Felder des Formulars. Anhänge ziehen Sie einfach auf das Eingabefeld; sie werden gelesen und mitgeprüft.',
      },
    ],
  },
  {
    title: 'Rechte Spalte — Prüfung vor dem Senden',
    entries: [
      {
        q: 'Was zeigt die Schutzleiste?',
        a: 'Vier Kacheln: Verbindung zum Dienst, Ersetzungsart, personenbezogene Daten und lokale KI-Erkennung. Grün heißt in Ordnung, Gelb heißt bitte ansehen, Rot heißt: So wird nicht gesendet.',
      },
      { q: '„Original“ — was steht dort?', a: 'Ihr Text mit allen erkannten Angaben markiert. Markieren Sie ein übersehenes Wort, um es nachträglich schützen zu lassen.' },
      {
        q: '„Geschützter Prompt“ — was steht dort?',
        a: 'Genau der Text, der das Gerät verlassen würde. Er enthält nur Ersatzwerte.',
      },
      {
        q: 'Was steht unter „Ersetzungen“?',
        a: 'Jede Ersetzung als Paar aus echtem Wert und Ersatzwert mit ihrer Kategorie. Eine falsche Erkennung nehmen Sie hier mit einem Klick zurück.',
      },
      {
        q: 'Wie sehe ich die Antwort der KI?',
        a: 'Im Verlauf in der Mitte, mit den echten Angaben wieder eingesetzt. Hinweise zu Zitaten oder erfundenen Angaben stehen direkt unter der Antwort.',
      },
      {
        q: 'Wie kopiere oder exportiere ich eine Antwort?',
        a: 'Über die Knöpfe unter der Antwort: kopieren, als Word- oder PDF-Datei speichern, drucken oder als E-Mail. Mit eingeschaltetem Briefkopf-Schalter erscheinen Logo und Briefkopf aus den Einstellungen.',
      },
    ],
  },
  {
    title: 'Einstellungen — Tabs im Detail',
    entries: [
      { q: 'Tab „Branche“', a: 'Das Profil Ihrer Branche; es bestimmt die Erkennungsmuster. „Universal“ nutzt alle Muster zugleich.' },
      {
        q: 'Tab „API-Keys“',
        a: 'Schlüssel und Modelle der Cloud-Anbieter, die Schlüssel-Assistenten für Mistral und Gemini, die lokale KI mit für dieses Gerät passenden Modellen und die lokale KI-Erkennung.',
      },
      {
        q: 'Tab „Werkzeuge“',
        a: 'Scans schwärzen (schwarze Kästen in den Pixeln) und Tabellen spaltenweise pseudonymisieren — ohne Chat, als Kopie neben der Quelldatei.',
      },
      { q: 'Tab „Logo & Briefkopf“', a: 'Firmenname, Anschrift, Logo, Kontaktdaten und Fußzeile für PDF- und Word-Exporte.' },
      { q: 'Tab „Eigene Kürzel“', a: 'Kürzel Ihrer Kanzlei oder Praxis, die immer als vertraulich gelten — je Branche.' },
      { q: 'Tab „Firmenwissen“', a: 'Standardklauseln, Fristen, Ansprechpartner; dazu die verschlüsselte Sicherung und Übertragung.' },
      { q: 'Tab „Audit-Log“', a: 'Die letzten Sendungen mit Schutzstatus, Zahl der Ersetzungen, Ziel und Fall — ohne Inhalte.' },
      { q: 'Tab „Störungen“', a: 'Technische Fehler des Programms ohne Mandantendaten; als Bericht speicherbar.' },
      { q: 'Tab „Datenschutz-Prüfung“', a: 'Offene Hinweise der Prüfung, etwa besondere Kategorien oder unsichere Namen, zum Abhaken.' },
      {
        q: 'Tab „Handbuch“',
        a: 'Diese Hilfe. Die Suche findet Wörter in Fragen und Antworten.',
      },
    ],
  },
  {
    title: 'Löschen & Datenschutznachweis',
    entries: [
      {
        q: 'Was passiert beim Löschen eines Falls?',
        a: 'Alles zum Fall wird entfernt: Verlauf, Zuordnungen echter Werte zu Ersatzwerten, Dokumente im Tresor. Sie erhalten ein Löschzertifikat als PDF als Nachweis nach Art. 17 DSGVO.',
      },
      {
        q: 'Was ist ein Datenschutzbericht?',
        a: 'Ein PDF je Fall, das auflistet, welche Kategorien personenbezogener Daten erkannt und geschützt wurden und wohin gesendet wurde — ohne die echten Werte.',
      },
    ],
  },
];
