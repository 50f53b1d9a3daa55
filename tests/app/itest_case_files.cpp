// Five whole case files over HTTP against the real backend and a fake AI
// provider on 127.0.0.1 that logs every request. Each case is data: eight to
// ten documents as PDF, Word, mail and CSV from several senders, naming the
// same people, streets, places and banks in different forms; a client bound
// before or after the documents are read; and every real value that must
// never leave. For each case the questions over the documents, the summary,
// the timeline, every work product of its case type and a chat question in
// the case answer without a block, no logged request holds a real value (in
// any letter case or spelling of its umlauts), the model's answers made of
// the surrogates it saw come back exactly as the real text, and a deadline
// the model counts from the shown today comes back as the real date.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "kestravane/core/regex.h"
#include "kestravane/core/utf.h"
#include "tests/app/backend_process.h"
#include "tests/app/fake_ai_server.h"
#include "tests/app/shown_dates.h"
#include "tests/ingest/fixtures/ingest_fixtures.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;
namespace fx = ingest::fixtures;

// ---------------------------------------------------------------------------
// The cases as data.

enum class Format { Pdf, Docx, Mail, Csv };

struct Document {
  Format format;
  std::string file;
  // Mails: "Name <address>" of sender and recipient, the Date header and
  // the subject. Other formats: the sender only documents the case.
  std::string from;
  std::string to;
  std::string date;
  std::string subject;
  std::vector<std::string> lines;  // text lines; a PDF page ends at a line "\f"
};

struct ClientRecord {
  std::string id;
  std::string display_name;
  std::string street;
  std::string plz;
  std::string city;
  std::string iban;
  std::string tax_id;
  bool bind_before_reading;
};

struct CaseFile {
  std::string name;
  std::string profile;
  std::string blueprint;
  ClientRecord client;
  std::vector<Document> documents;
  std::vector<std::string> questions;  // over the documents
  std::string chat;                    // a question in the case's chat
  std::vector<std::string> reals;      // every real value that must never leave
};

Document pdf(std::string file, std::string from, std::vector<std::string> lines) {
  return {Format::Pdf, std::move(file), std::move(from), "", "", "", std::move(lines)};
}
Document docx(std::string file, std::string from, std::vector<std::string> lines) {
  return {Format::Docx, std::move(file), std::move(from), "", "", "", std::move(lines)};
}
Document csv(std::string file, std::string from, std::vector<std::string> rows) {
  return {Format::Csv, std::move(file), std::move(from), "", "", "", std::move(rows)};
}
Document mail(std::string file, std::string from, std::string to, std::string date, std::string subject,
              std::vector<std::string> lines) {
  return {Format::Mail, std::move(file), std::move(from), std::move(to), std::move(date), std::move(subject),
          std::move(lines)};
}

const std::vector<CaseFile>& case_files() {
  static const std::vector<CaseFile> cases = {
      // A tenancy in Berlin: the tenant family, the landlord, his property
      // manager, an expert, a neighbour; Berliner Volksbank and Berliner
      // Sparkasse; the client bound before the documents are read.
      {"Mietsache Hartmann",
       "lawyer",
       "allgemein",
       {"hartmann", "Sabine Hartmann", "Wiener Straße 18", "10999", "Berlin", "DE57 1005 0000 6603 3188 42", "", true},
       {
           pdf("mietvertrag.pdf", "Hausverwaltung",
               {"Hausverwaltung Kühn & Partner GmbH", "Uhlandstraße 54, 10719 Berlin",
                "Mietvertrag über Wohnraum", "Vermieter: Dr. Friedrich Albers, Fasanenstraße 3, 10623 Berlin",
                "Mieter: Sabine Hartmann und Markus Hartmann, Wiener Straße 18, 10999 Berlin",
                "Mieternummer M-2231-07", "\f",
                "Die Miete von 1.140,00 EUR ist bis zum dritten Werktag zu zahlen auf das Konto",
                "IBAN DE16 1009 0000 0123 4567 89 bei der Berliner Volksbank, BIC BEVODEBBXXX.",
                "Berlin, den 15.03.2021", "Dr. Friedrich Albers"}),
           docx("maengelanzeige.docx", "Mieterin",
                {"Sabine Hartmann", "Wiener Straße 18", "10999 Berlin", "Berlin, 02.09.2025",
                 "Mängelanzeige – Schimmel im Kinderzimmer",
                 "Sehr geehrter Herr Kühn,",
                 "im Zimmer unserer Tochter Lena Hartmann zeigt sich seit August Schimmel an der Außenwand. "
                 "Bitte beseitigen Sie den Mangel bis zum 30.09.2025.",
                 "Mit freundlichen Grüßen", "Sabine Hartmann"}),
           mail("antwort_hv.eml", "Jörg Kühn <j.kuehn@kuehn-partner.example>",
                "Sabine Hartmann <sabine.hartmann@posteo.example>", "Thu, 11 Sep 2025 09:12:00 +0200",
                "Ihre Maengelanzeige vom 02.09.2025",
                {"Sehr geehrte Frau Hartmann,", "",
                 "der Sachverständige Ralf Böttcher wird die Wohnung am 24.09.2025 um 10 Uhr besichtigen.",
                 "Erreichbar bin ich unter 030 88471236.", "", "Mit freundlichen Grüßen", "Jörg Kühn",
                 "Hausverwaltung Kühn & Partner GmbH"}),
           mail("rueckmail.eml", "Markus Hartmann <m.hartmann@web.example>", "Jörg Kühn <j.kuehn@kuehn-partner.example>",
                "Fri, 12 Sep 2025 18:40:00 +0200", "Termin Besichtigung",
                {"Hallo Herr Kühn,", "", "der Termin am 24.09.2025 passt, meine Frau Sabine ist zu Hause.",
                 "Bitte klingeln Sie bei Hartmann im Seitenflügel.", "", "Gruß", "Markus Hartmann"}),
           docx("gutachten.docx", "Sachverständiger",
                {"Dipl.-Ing. Ralf Böttcher, Sachverständiger für Schäden an Gebäuden",
                 "Köpenicker Straße 9, 10997 Berlin",
                 "Gutachten vom 29.09.2025 zur Wohnung Wiener Straße 18, Seitenflügel 3. OG",
                 "Ursache des Schimmels ist eine undichte Fallleitung in der Außenwand, nicht das Lüften der Mieter.",
                 "Die Besichtigung fand am 24.09.2025 im Beisein von Frau Hartmann statt."}),
           pdf("mieterhoehung.pdf", "Vermieter",
               {"Dr. Friedrich Albers", "Fasanenstraße 3, 10623 Berlin", "Berlin, 06.10.2025",
                "Mieterhöhungsverlangen", "Sehr geehrte Eheleute Hartmann,",
                "ich bitte Sie, der Erhöhung der Nettokaltmiete auf 1.254,00 EUR ab dem 01.01.2026 zuzustimmen.",
                "Mit freundlichen Grüßen", "Friedrich Albers"}),
           mail("nachbarin.eml", "Gül Demir <guel.demir@gmx.example>", "Sabine Hartmann <sabine.hartmann@posteo.example>",
                "Sat, 27 Sep 2025 11:05:00 +0200", "Wasser im Treppenhaus",
                {"Liebe Sabine,", "", "bei mir im 2. OG tropft es seit dem 20.08.2025 aus derselben Leitung.",
                 "Ich kann das gern bestätigen, auch für Lena.", "", "Viele Grüße", "Gül Demir"}),
           csv("kontoauszug.csv", "Berliner Sparkasse",
               {"Buchungstag;Empfänger;IBAN;Verwendungszweck;Betrag",
                "01.08.2025;Kühn & Partner GmbH;DE16 1009 0000 0123 4567 89;Miete M-2231-07 Hartmann;-1140,00",
                "01.09.2025;Kühn & Partner GmbH;DE16 1009 0000 0123 4567 89;Miete M-2231-07 Hartmann;-1140,00",
                "01.10.2025;Kühn & Partner GmbH;DE16 1009 0000 0123 4567 89;Miete gemindert Hartmann;-969,00"}),
           csv("nebenkosten.csv", "Hausverwaltung",
               {"Position;Gesamtkosten;Anteil Hartmann", "Grundsteuer;4820,00;312,40", "Wasser;6110,00;402,15",
                "Hauswart Ingo Pfeiffer;3900,00;252,80"}),
           pdf("minderung.pdf", "Kanzlei",
               {"An die Hausverwaltung Kühn & Partner GmbH", "Uhlandstraße 54, 10719 Berlin", "Berlin, 14.10.2025",
                "Mietminderung Wiener Straße 18, Mieter Hartmann",
                "Namens unserer Mandantin Sabine Hartmann mindern wir die Miete ab Oktober 2025 um 15 %.",
                "Zahlungen gehen weiter vom Konto DE57 1005 0000 6603 3188 42 bei der Berliner Sparkasse."}),
       },
       {"Wann hat Frau Sabine Hartmann den Schimmel gemeldet, und was stellte Herr Böttcher fest?",
        "An welche Bank in Berlin zahlt Familie Hartmann die Miete, und wie hoch ist sie?"},
       "Bitte entwerfen Sie für Frau Sabine Hartmann, Wiener Straße 18, 10999 Berlin, eine Antwort an Herrn Jörg Kühn "
       "zur Mieterhöhung.",
       {"Sabine", "Hartmann", "Markus", "Lena", "Friedrich", "Albers", "Jörg", "Kühn", "Ralf", "Böttcher", "Gül",
        "Demir", "Ingo", "Pfeiffer", "Wiener Straße", "Uhlandstraße", "Fasanenstraße", "Köpenicker Straße", "10999",
        "10719", "10623", "10997", "Berlin", "M-2231-07", "030 88471236", "j.kuehn@kuehn-partner.example",
        "sabine.hartmann@posteo.example", "m.hartmann@web.example", "guel.demir@gmx.example",
        "DE16 1009 0000 0123 4567 89", "DE57 1005 0000 6603 3188 42", "15.03.2021", "02.09.2025", "30.09.2025",
        "24.09.2025", "29.09.2025", "06.10.2025", "20.08.2025", "14.10.2025", "11 Sep 2025", "12 Sep 2025",
        "27 Sep 2025"}},

      // A dismissal in Hamburg: the employee, the employer's managing
      // director and HR, a works council member, the employee's wife; the
      // Hamburger Sparkasse; the client bound after reading.
      {"Kündigungsschutz Weinert",
       "lawyer",
       "allgemein",
       {"weinert", "Thomas Weinert", "Lerchenfeld 7", "22081", "Hamburg", "DE87 2005 0550 1280 4577 33", "", false},
       {
           pdf("arbeitsvertrag.pdf", "Arbeitgeberin",
               {"Arbeitsvertrag", "zwischen der Brenner Logistik GmbH, Billstraße 112, 20539 Hamburg,",
                "vertreten durch den Geschäftsführer Carsten Brenner,",
                "und Herrn Thomas Weinert, Lerchenfeld 7, 22081 Hamburg, geboren am 12.05.1984.",
                "Beginn des Arbeitsverhältnisses: 01.04.2016. Tätigkeit: Disponent.",
                "Das Gehalt wird auf das Konto DE87 2005 0550 1280 4577 33 bei der Hamburger Sparkasse gezahlt."}),
           pdf("kuendigung.pdf", "Arbeitgeberin",
               {"Brenner Logistik GmbH", "Billstraße 112, 20539 Hamburg", "Hamburg, 30.09.2025",
                "Herrn Thomas Weinert", "Lerchenfeld 7", "22081 Hamburg",
                "Kündigung des Arbeitsverhältnisses",
                "Sehr geehrter Herr Weinert,",
                "hiermit kündigen wir das Arbeitsverhältnis ordentlich zum 31.12.2025.",
                "Mit freundlichen Grüßen", "Carsten Brenner, Geschäftsführer"}),
           mail("hr_mail.eml", "Melanie Voigt <m.voigt@brenner-logistik.example>",
                "Thomas Weinert <t.weinert@gmx.example>", "Wed, 01 Oct 2025 08:30:00 +0200", "Resturlaub und Zeugnis",
                {"Hallo Herr Weinert,", "", "Ihr Resturlaub von 14 Tagen wird bis zum 31.12.2025 gewährt.",
                 "Das Zeugnis erhalten Sie mit der letzten Abrechnung.", "Für Rückfragen: 040 73902815.", "",
                 "Melanie Voigt, Personalabteilung"}),
           docx("betriebsrat.docx", "Betriebsrat",
                {"Stellungnahme des Betriebsrats der Brenner Logistik GmbH vom 24.09.2025",
                 "Der Betriebsrat widerspricht der Kündigung von Herrn Weinert.",
                 "Herr Weinert ist verheiratet mit Frau Julia Weinert und hat zwei Kinder.",
                 "Die Sozialauswahl gegenüber dem jüngeren Kollegen Dennis Roth ist fehlerhaft.",
                 "Für den Betriebsrat: Aylin Kaya"}),
           mail("anfrage.eml", "Thomas Weinert <t.weinert@gmx.example>", "Kanzlei <post@kanzlei.example>",
                "Thu, 02 Oct 2025 19:02:00 +0200", "Kuendigung erhalten",
                {"Guten Abend,", "", "ich habe am 01.10.2025 die Kündigung der Brenner Logistik erhalten.",
                 "Meine Frau Julia und ich bitten um einen Termin. Mobil: 0171 4839271.", "",
                 "Viele Grüße", "Thomas Weinert"}),
           csv("lohnabrechnungen.csv", "Lohnbüro",
               {"Monat;Name;Brutto;Netto;Auszahlung an",
                "07/2025;Thomas Weinert;4.150,00;2.688,31;DE87 2005 0550 1280 4577 33",
                "08/2025;Thomas Weinert;4.150,00;2.688,31;DE87 2005 0550 1280 4577 33",
                "09/2025;Thomas Weinert;4.320,00;2.781,05;DE87 2005 0550 1280 4577 33"}),
           docx("abmahnung.docx", "Arbeitgeberin",
                {"Brenner Logistik GmbH", "Hamburg, 14.03.2025", "Abmahnung",
                 "Sehr geehrter Herr Weinert,",
                 "am 10.03.2025 haben Sie die Tourenplanung für die Filiale Bergedorf nicht rechtzeitig abgeschlossen.",
                 "Carsten Brenner"}),
           pdf("zeugnis_entwurf.pdf", "Arbeitgeberin",
               {"Zwischenzeugnis", "Herr Thomas Weinert, geboren am 12.05.1984, ist seit dem 01.04.2016 bei uns als "
                                   "Disponent tätig.",
                "Er erledigte seine Aufgaben stets zu unserer vollen Zufriedenheit.", "Hamburg, 15.10.2025",
                "Melanie Voigt"}),
           csv("zeiten.csv", "Zeiterfassung",
               {"Datum;Mitarbeiter;Beginn;Ende", "08.09.2025;Weinert;06:00;15:12", "09.09.2025;Weinert;06:02;16:40",
                "10.09.2025;Roth;07:30;15:00"}),
       },
       {"Wann wurde Herrn Thomas Weinert gekündigt und was sagt der Betriebsrat zur Sozialauswahl?",
        "Was verdient Herr Weinert bei der Brenner Logistik GmbH?"},
       "Bitte entwerfen Sie für Herrn Thomas Weinert eine Kündigungsschutzklage gegen die Brenner Logistik GmbH, "
       "Billstraße 112, 20539 Hamburg.",
       {"Thomas", "Weinert", "Julia", "Carsten", "Brenner", "Melanie", "Voigt", "Aylin", "Kaya", "Dennis", "Roth",
        "Lerchenfeld", "Billstraße", "22081", "20539", "Hamburg", "040 73902815", "0171 4839271",
        "m.voigt@brenner-logistik.example", "t.weinert@gmx.example", "DE87 2005 0550 1280 4577 33", "12.05.1984",
        "01.04.2016", "30.09.2025", "31.12.2025", "24.09.2025", "01.10.2025", "14.03.2025", "10.03.2025",
        "15.10.2025", "01 Oct 2025", "02 Oct 2025"}},

      // An estate in Cologne: a family sharing a surname (mother, two
      // children, a grandson, a married name), a notary, the probate court;
      // the Kölner Bank; the client bound before reading.
      {"Nachlass Lindemann",
       "lawyer",
       "allgemein",
       {"lindemann", "Petra Lindemann-Schäfer", "Aachener Straße 220", "50931", "Köln", "DE59 3706 0019 0075 5312 04", "",
        true},
       {
           pdf("testament.pdf", "Notar",
               {"Abschrift", "Testament", "Ich, Gertrud Lindemann, geboren am 03.02.1938, wohnhaft Dürener Straße 41, "
                                         "50931 Köln,",
                "setze meine Kinder Klaus Lindemann und Petra Lindemann-Schäfer zu gleichen Teilen als Erben ein.",
                "Mein Enkel Jonas Lindemann erhält meine Briefmarkensammlung.", "Köln, den 18.06.2019",
                "Gertrud Lindemann"}),
           pdf("eroeffnung.pdf", "Amtsgericht",
               {"Amtsgericht Köln – Nachlassgericht", "Geschäftsnummer 32 IV 418/25",
                "Eröffnungsprotokoll vom 22.07.2025",
                "Das Testament der am 04.06.2025 verstorbenen Gertrud Lindemann wurde eröffnet.",
                "Beteiligte: Klaus Lindemann, Bonner Wall 15, 50677 Köln; Petra Lindemann-Schäfer, Aachener Straße "
                "220, 50931 Köln."}),
           docx("erbscheinantrag.docx", "Notar",
                {"Dr. Hubertus Frank, Notar", "Hohenzollernring 88, 50672 Köln",
                 "Urkundenrolle Nr. 1127/2025 vom 12.08.2025", "Antrag auf Erteilung eines gemeinschaftlichen Erbscheins",
                 "Erschienen ist Frau Petra Lindemann-Schäfer, ausgewiesen durch Personalausweis.",
                 "Der Bruder Klaus Lindemann hat zugestimmt."}),
           mail("bruder.eml", "Klaus Lindemann <klaus.lindemann@t-online.example>",
                "Petra Lindemann-Schäfer <petra.ls@netcologne.example>", "Mon, 18 Aug 2025 21:14:00 +0200",
                "Haus Duerener Strasse",
                {"Liebe Petra,", "", "ich möchte Mutters Haus in der Dürener Straße nicht verkaufen.",
                 "Jonas könnte dort einziehen. Ruf mich an: 0221 4417730.", "", "Klaus"}),
           mail("bank.eml", "Kölner Bank eG <nachlass@koelner-bank.example>",
                "Petra Lindemann-Schäfer <petra.ls@netcologne.example>", "Tue, 26 Aug 2025 10:00:00 +0200",
                "Nachlasskonto Gertrud Lindemann",
                {"Sehr geehrte Frau Lindemann-Schäfer,", "",
                 "das Konto DE85 3705 0198 0019 2837 46 der verstorbenen Frau Gertrud Lindemann weist am 04.06.2025 "
                 "ein Guthaben von 48.211,90 EUR aus.",
                 "Für die Auszahlung benötigen wir den Erbschein.", "", "Ihre Kölner Bank"}),
           csv("nachlassverzeichnis.csv", "Erbin",
               {"Gegenstand;Wert;Bemerkung", "Haus Dürener Straße 41, Köln;410000,00;Gutachten Lothar Behrens",
                "Girokonto Kölner Bank DE85 3705 0198 0019 2837 46;48211,90;Stand 04.06.2025",
                "Briefmarkensammlung;3500,00;Vermächtnis Jonas Lindemann"}),
           docx("gutachten_haus.docx", "Gutachter",
                {"Verkehrswertgutachten", "Objekt: Einfamilienhaus Dürener Straße 41, 50931 Köln-Lindenthal",
                 "Auftraggeberin: Petra Lindemann-Schäfer", "Wertermittlungsstichtag: 04.06.2025",
                 "Verkehrswert: 410.000 EUR", "Köln, 09.09.2025, Lothar Behrens"}),
           pdf("erbschein.pdf", "Amtsgericht",
               {"Amtsgericht Köln", "Geschäftsnummer 32 VI 1127/25", "Erbschein",
                "Es wird bezeugt, dass die am 04.06.2025 verstorbene Gertrud Lindemann von Klaus Lindemann und Petra "
                "Lindemann-Schäfer je zur Hälfte beerbt worden ist.",
                "Köln, 30.09.2025"}),
           csv("konten.csv", "Erbin",
               {"Name;IBAN;Bank", "Petra Lindemann-Schäfer;DE59 3706 0019 0075 5312 04;Sparkasse KölnBonn",
                "Klaus Lindemann;DE14 7019 0000 0941 1873 10;Münchner Bank"}),
       },
       {"Wer erbt nach Gertrud Lindemann, und was erhält Jonas Lindemann?",
        "Welches Guthaben hatte Frau Lindemann bei der Kölner Bank?"},
       "Bitte entwerfen Sie für Frau Petra Lindemann-Schäfer ein Schreiben an Herrn Klaus Lindemann zur "
       "Auseinandersetzung über das Haus in der Dürener Straße.",
       {"Gertrud", "Lindemann", "Lindemann-Schäfer", "Schäfer", "Klaus", "Petra", "Jonas", "Hubertus", "Frank",
        "Lothar", "Behrens", "Dürener Straße", "Aachener Straße", "Bonner Wall", "Hohenzollernring", "50931", "50677",
        "50672", "Köln", "Lindenthal", "0221 4417730", "klaus.lindemann@t-online.example", "petra.ls@netcologne.example",
        "DE85 3705 0198 0019 2837 46", "DE59 3706 0019 0075 5312 04", "DE14 7019 0000 0941 1873 10", "03.02.1938",
        "18.06.2019", "22.07.2025", "04.06.2025", "12.08.2025", "09.09.2025", "30.09.2025", "18 Aug 2025",
        "26 Aug 2025"}},

      // A tax adviser's client file in Munich: the client and his wife,
      // the tax office, a bookkeeper; Münchner Bank; the client bound after
      // reading.
      {"Mandant Özdemir ESt 2024",
       "steuerberater",
       "steuer_kanzlei",
       {"oezdemir", "Murat Özdemir", "Schwanthalerstraße 61", "80336", "München", "DE14 7019 0000 0941 1873 10",
        "57 381 902 544", false},
       {
           pdf("bescheid.pdf", "Finanzamt",
               {"Finanzamt München", "Deroystraße 18, 80335 München",
                "Herrn Murat Özdemir und Frau Elif Özdemir", "Schwanthalerstraße 61, 80336 München",
                "Steuernummer 143/255/60321", "Bescheid vom 17.09.2025 für 2024 über Einkommensteuer",
                "Summe der Einkünfte 71.480,00 EUR", "zu versteuerndes Einkommen 62.117,00 EUR",
                "Festgesetzt werden 12.904,00 EUR. Nachzahlung 2.311,00 EUR",
                "Bitte zahlen Sie bis zum 20.10.2025 auf das Konto des Finanzamts."}),
           docx("erklaerung.docx", "Kanzlei",
                {"Einkommensteuererklärung 2024", "Steuerpflichtiger: Murat Özdemir, Identifikationsnummer 57 381 902 544",
                 "Ehefrau: Elif Özdemir", "Steuernummer 143/255/60321", "übermittelt am 28.05.2025",
                 "Summe der Einkünfte 68.930,00 EUR", "Einkünfte aus Gewerbebetrieb 41.200,00 EUR"}),
           mail("rueckfrage.eml", "Murat Özdemir <murat@cafe-oezdemir.example>",
                "Steuerkanzlei Haller <post@haller-stb.example>", "Fri, 19 Sep 2025 14:22:00 +0200",
                "Steuerbescheid 2024",
                {"Sehr geehrter Herr Haller,", "", "anbei der Bescheid vom 17.09.2025. Warum sind die Einkünfte höher?",
                 "Meine Frau Elif erreichen Sie unter 089 21938847.", "", "Murat Özdemir", "Café Özdemir, Tal 12"}),
           csv("kontoauszug.csv", "Münchner Bank",
               {"Datum;Gegenkonto;Text;Betrag", "02.04.2025;DE85 2005 0550 1002 2334 45;Miete Café Tal 12;-2300,00",
                "15.04.2025;Finanzamt München;ESt-Vorauszahlung 143/255/60321;-2650,00",
                "30.04.2025;Elif Özdemir;Lohn Aushilfe;-538,00"}),
           pdf("bwa.pdf", "Buchhaltung",
               {"Betriebswirtschaftliche Auswertung Dezember 2024", "Café Özdemir, Inhaber Murat Özdemir",
                "Umsatzerlöse 186.420,00 EUR", "Gesamtkosten 145.220,00 EUR", "Vorläufiges Ergebnis 41.200,00 EUR",
                "Erstellt von Renate Aigner am 20.02.2025"}),
           mail("buchhaltung.eml", "Renate Aigner <r.aigner@buchfix.example>", "Steuerkanzlei Haller <post@haller-stb.example>",
                "Mon, 22 Sep 2025 08:05:00 +0200", "Oezdemir Umsatzerloese",
                {"Hallo zusammen,", "", "bei Herrn Özdemir ist eine Gutschrift der Stadtsparkasse München über "
                                       "2.550,00 EUR vom 12.12.2024 doppelt gebucht.",
                 "Korrigierte BWA folgt.", "", "Renate Aigner"}),
           docx("vollmacht.docx", "Mandant",
                {"Vollmacht", "Hiermit bevollmächtige ich, Murat Özdemir, geboren am 08.11.1979 in Kayseri,",
                 "die Steuerkanzlei Haller, Leopoldstraße 40, 80802 München, mich gegenüber dem Finanzamt zu vertreten.",
                 "München, 03.01.2025", "Murat Özdemir"}),
           csv("lohn_aushilfe.csv", "Lohnbüro",
               {"Monat;Name;Steuer-ID;Brutto", "03/2025;Elif Özdemir;86420173594;538,00",
                "04/2025;Elif Özdemir;86420173594;538,00"}),
           pdf("mietvertrag_cafe.pdf", "Vermieterin",
               {"Gewerbemietvertrag", "Vermieterin: Hannelore Strobl, Isartorplatz 2, 80331 München",
                "Mieter: Murat Özdemir, Café Özdemir, Tal 12, 80331 München", "Miete 2.300,00 EUR, fällig am 3. Werktag",
                "Konto der Vermieterin: DE85 2005 0550 1002 2334 45", "München, 01.02.2022"}),
       },
       {"Warum weicht die Summe der Einkünfte im Bescheid für Herrn Murat Özdemir von der Erklärung ab?",
        "Welche Zahlungen gingen vom Konto bei der Münchner Bank an das Finanzamt München?"},
       "Bitte entwerfen Sie für Herrn Murat Özdemir, Schwanthalerstraße 61, 80336 München, einen Einspruch gegen den "
       "Bescheid.",
       {"Murat", "Özdemir", "Elif", "Renate", "Aigner", "Hannelore", "Strobl", "Schwanthalerstraße", "Isartorplatz",
        "80336", "80331", "München", "Kayseri", "57 381 902 544", "86420173594", "143/255/60321", "089 21938847",
        "murat@cafe-oezdemir.example", "r.aigner@buchfix.example", "DE14 7019 0000 0941 1873 10",
        "DE85 2005 0550 1002 2334 45", "17.09.2025", "20.10.2025", "28.05.2025", "02.04.2025", "15.04.2025",
        "30.04.2025", "20.02.2025", "12.12.2024", "08.11.1979", "03.01.2025", "01.02.2022", "19 Sep 2025",
        "22 Sep 2025"}},

      // An English business loan in Leeds: the borrower, his wife as
      // guarantor, the lender's officer, a solicitor; Leeds Building
      // Society; the client bound before reading.
      {"Bennett Loan Default",
       "lawyer",
       "allgemein",
       {"bennett", "Oliver Bennett", "14 Carrington Road", "LS6 2QT", "Leeds", "", "", true},
       {
           pdf("facility_letter.pdf", "Lender",
               {"Northgate Business Finance Ltd", "Facility Letter", "Borrower: Bennett Joinery Ltd, director Oliver Bennett",
                "Guarantor: Claire Bennett, 14 Carrington Road, Leeds LS6 2QT",
                "Facility amount GBP 85,000, repayable in 48 monthly instalments from 1 March 2023.",
                "Repayments from sort code 40-11-62, account 31926819, Leeds Building Society.",
                "Signed on 14 February 2023 by Priya Sharma, Relationship Manager"}),
           pdf("default_notice.pdf", "Lender",
               {"Northgate Business Finance Ltd", "Default Notice", "Dated 3 November 2025",
                "To: Oliver Bennett, 14 Carrington Road, Leeds LS6 2QT",
                "The instalments due on 1 September 2025 and 1 October 2025 remain unpaid.",
                "Unless GBP 3,842.16 is paid within 14 days, the whole facility becomes due.", "Priya Sharma"}),
           mail("borrower_mail.eml", "Oliver Bennett <oliver@bennettjoinery.example>",
                "Priya Sharma <p.sharma@northgate.example>", "Wed, 05 Nov 2025 07:45:00 +0000", "Default notice",
                {"Dear Priya,", "", "we lost our main customer, Harrowgate Interiors, in August.",
                 "Could we agree a payment holiday? My mobile is 07700 900461.", "", "Kind regards", "Oliver Bennett"}),
           mail("lender_reply.eml", "Priya Sharma <p.sharma@northgate.example>",
                "Oliver Bennett <oliver@bennettjoinery.example>", "Fri, 07 Nov 2025 16:10:00 +0000",
                "RE: Default notice",
                {"Dear Mr Bennett,", "", "we cannot agree a holiday, but we will hold enforcement until 28 November 2025.",
                 "Please ask Mrs Bennett to call me as guarantor.", "", "Priya Sharma"}),
           docx("guarantee.docx", "Lender",
                {"Personal Guarantee", "I, Claire Bennett, born 21 July 1986, guarantee the obligations of Bennett Joinery "
                                       "Ltd to Northgate Business Finance Ltd up to GBP 40,000.",
                 "Signed at Leeds on 14 February 2023.", "Witness: Hugh Caldwell, solicitor, 3 Park Square East, Leeds "
                                                         "LS1 2NE"}),
           csv("repayments.csv", "Leeds Building Society",
               {"Date;Payee;Reference;Amount", "01/07/2025;Northgate Business Finance;BJ-LOAN-0231;1921.08",
                "01/08/2025;Northgate Business Finance;BJ-LOAN-0231;1921.08",
                "01/09/2025;Northgate Business Finance;BJ-LOAN-0231;0.00"}),
           docx("solicitor_note.docx", "Solicitor",
                {"Caldwell & Reid LLP", "Attendance note, 10 November 2025",
                 "Met Oliver Bennett and Claire Bennett. Their daughter Emily Bennett works in the company.",
                 "Advised that the guarantee is limited to GBP 40,000.", "Hugh Caldwell"}),
           mail("accountant.eml", "Nadia Hussain <nadia@hussainaccounts.example>",
                "Oliver Bennett <oliver@bennettjoinery.example>", "Mon, 10 Nov 2025 12:00:00 +0000", "Cash flow",
                {"Hi Oliver,", "", "cash at bank on 31 October 2025 was GBP 6,210.", "Regards", "Nadia Hussain"}),
       },
       {"When did Oliver Bennett stop paying, and what does the default notice demand?",
        "What is Claire Bennett's liability under the guarantee?"},
       "Please draft a reply for Oliver Bennett, 14 Carrington Road, Leeds LS6 2QT, to Priya Sharma asking for more time.",
       {"Oliver", "Bennett", "Claire", "Emily", "Priya", "Sharma", "Hugh", "Caldwell", "Nadia", "Hussain",
        "Carrington Road", "Park Square East", "LS6 2QT", "LS1 2NE", "40-11-62", "31926819", "07700 900461",
        "oliver@bennettjoinery.example", "p.sharma@northgate.example", "nadia@hussainaccounts.example",
        "21 July 1986", "14 February 2023", "3 November 2025", "28 November 2025", "10 November 2025",
        "05 Nov 2025", "07 Nov 2025", "10 Nov 2025"}},
  };
  return cases;
}

// ---------------------------------------------------------------------------
// Helpers.

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// The spellings a real value may take on the wire: as written, with its
// umlauts and ß transcribed or dropped, and without the blanks of a grouped
// number.
std::set<std::string> spellings(const std::string& real) {
  std::set<std::string> out = {real};
  const std::vector<std::pair<std::string, std::vector<std::string>>> letters = {
      {"ä", {"ae", "a"}}, {"ö", {"oe", "o"}}, {"ü", {"ue", "u"}}, {"Ä", {"Ae", "A"}},
      {"Ö", {"Oe", "O"}}, {"Ü", {"Ue", "U"}}, {"ß", {"ss"}},      {"Straße", {"Str."}}};
  for (const auto& [from, tos] : letters) {
    std::set<std::string> more;
    for (const auto& s : out)
      if (s.find(from) != std::string::npos)
        for (const auto& to : tos) more.insert(replace_all(s, from, to));
    out.insert(more.begin(), more.end());
  }
  if (real.find(' ') != std::string::npos && real.find_first_of("0123456789") != std::string::npos)
    out.insert(replace_all(real, " ", ""));
  return out;
}

// Whether the real value stands in the text: a value of letters as a whole
// word in any letter case (the same value inside a longer word, as "Berlin"
// in "Berliner Volksbank", is another word); a value with a digit anywhere.
// Answers the text around the first place where it stands, or nothing.
std::optional<std::string> holds(const std::string& text, const std::string& real) {
  const bool digits = real.find_first_of("0123456789") != std::string::npos;
  const std::u32string t = core::to_u32(text);
  for (const auto& s : spellings(real)) {
    std::u32string pattern = core::regex_escape(core::to_u32(s));
    if (!digits) pattern = U"(?<![\\w])" + pattern + U"(?![\\w])";
    else pattern = U"(?<![\\d])" + pattern + U"(?![\\d])";
    if (const auto m = core::Regex::compile(pattern, core::RE_IGNORECASE)->search(t)) {
      const std::size_t from = m->start() > 120 ? m->start() - 120 : 0;
      return core::to_utf8(t.substr(from, m->end() + 120 - from));
    }
  }
  return std::nullopt;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const auto b = line.find_first_not_of(" \t\r");
    if (b == std::string::npos) continue;
    out.push_back(line.substr(b, line.find_last_not_of(" \t\r") - b + 1));
  }
  return out;
}

std::string join(const std::vector<std::string>& parts, const std::string& sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
  return out;
}

// The line broken at blanks into lines of at most `width` bytes, as a
// letter sets it on a page.
std::vector<std::string> wrapped(const std::string& line, std::size_t width) {
  std::vector<std::string> out(1);
  std::istringstream words(line);
  std::string word;
  while (words >> word) {
    if (!out.back().empty() && out.back().size() + 1 + word.size() > width) out.emplace_back();
    out.back() += (out.back().empty() ? "" : " ") + word;
  }
  return out;
}

// The first `n` non-empty lines of the text.
std::string head(const std::string& text, std::size_t n) {
  auto all = lines_of(text);
  if (all.size() > n) all.resize(n);
  return join(all, "\n");
}

// The document slice of an analysis prompt (between the markers).
std::string slice_of(const std::string& prompt) {
  const auto from = prompt.find("<<<DOKUMENT>>>");
  const auto to = prompt.rfind("<<<ENDE>>>");
  if (from == std::string::npos || to == std::string::npos || to < from) return "";
  return prompt.substr(from + 14, to - from - 14);
}

const core::Regex& dotted_date() {
  static const auto re = core::Regex::compile(std::string_view(R"((?<!\d)\d\d\.\d\d\.\d{4}(?!\d))"));
  return *re;
}

// A date as the documents write it: dotted, or as a mail's Date header
// ("11 Sep 2025"), which the pseudonymised text shows dotted.
const core::Regex& any_date() {
  static const auto re = core::Regex::compile(std::string_view(
      R"((?<!\d)(?:\d\d\.\d\d\.\d{4}|\d\d? (?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4})(?!\d))"));
  return *re;
}

std::string first_dotted_date(const std::string& text) {
  const std::u32string text32 = core::to_u32(text);  // the match points into it
  const auto m = dotted_date().search(text32);
  return m ? core::to_utf8(m->group()) : "";
}


// The wire without the seats of courts and authorities, which stay in
// clear on purpose ("Amtsgericht Köln", "Finanzamt München").
std::string without_seats(const std::string& wire) {
  static const auto seat = core::Regex::compile(std::string_view(
      R"((?:Amtsgericht|Landgericht|Oberlandesgericht|Arbeitsgericht|Landesarbeitsgericht|Finanzgericht|Finanzamt))"
      R"(\s+[A-ZÄÖÜ][\w-]+)"));
  return core::to_utf8(seat->sub([](const core::Match&) { return std::u32string(U"<Gericht> <Sitz>"); }, core::to_u32(wire)));
}

// The wire with every mail address taken out.
std::string without_mail_addresses(const std::string& wire) {
  static const auto address = core::Regex::compile(std::string_view(R"([\w.+-]+@[\w-]+(?:\.[\w-]+)+)"));
  return core::to_utf8(address->sub([](const core::Match&) { return std::u32string(U"<Mail>"); }, core::to_u32(wire)));
}

// Every text a logged request carried: the system prompt and the messages
// as text, then the rest of the request body.
std::string wire_of(const AiRequest& r) {
  std::string out = r.system_prompt + "\n";
  for (const auto& [role, text] : r.messages) out += text + "\n";
  Json rest = r.body;
  if (rest.is_object()) {
    rest.erase("system");
    rest.erase("messages");
  }
  return out + dump_utf8(rest) + "\n";
}

// The deadline sentence the fake model appends to a chat answer, counted
// from the given today.
std::string deadline_sentence(Ymd today) { return "Frist: 14 Tage ab heute, also bis zum " + german(plus_days(today, 14)) + "."; }

// The fake model: it answers every kind of request with the surrogates it
// saw, so that the restored answer can be compared with the real text.
std::string model_answer(const AiRequest& r) {
  const std::string prompt = r.last_user();
  const std::string slice = slice_of(prompt);
  if (prompt.find("DATUM:") != std::string::npos) {  // the timeline
    const std::string date = first_dotted_date(slice);
    if (date.empty()) return "KEINE EREIGNISSE.";
    return "DATUM: " + date + " | EREIGNIS: Schreiben vom " + date;
  }
  if (!slice.empty()) return head(slice, 3);  // the summary
  if (const auto q = prompt.rfind("=== Frage ===\n"); q != std::string::npos)  // a question over the documents
    return "Zur Frage: " + prompt.substr(q + 14);
  // A chat turn: the user's text, then a deadline counted from the shown today.
  return prompt + "\n" + deadline_sentence(shown_today(r.system_prompt));
}

// ---------------------------------------------------------------------------
// The test: one backend per case.

class CaseFiles : public ::testing::TestWithParam<std::size_t> {
 protected:
  void SetUp() override {
    const CaseFile& c = case_files()[GetParam()];
    fake_ = std::make_unique<FakeAiServer>("claude");
    dir_ = fs::temp_directory_path() / ("kv-itest-casefiles-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    fs::create_directories(dir_ / "akte");
    backend_ = std::make_unique<BackendProcess>();
    backend_->start(dir_ / "data", {},
                    {"KESTRAVANE_TEST_PROVIDER_URLS=claude=" + fake_->base_url(), "LANG=de_DE.UTF-8", "LC_ALL="});
    ASSERT_EQ(call("unlock_vault", {{"password", "richtig-und-lang"}})["ok"], true);
    ASSERT_EQ(call("test_store_api_key", {{"provider", "claude"}, {"key", "sk-test"}})["ok"], true);
    Json client = {{"id", c.client.id},
                   {"display_name", c.client.display_name},
                   {"role", "mandant"},
                   {"address", {{"street", c.client.street}, {"plz", c.client.plz}, {"city", c.client.city}}}};
    if (!c.client.iban.empty()) client["iban"] = c.client.iban;
    if (!c.client.tax_id.empty()) client["tax_id"] = c.client.tax_id;
    const Json added = call("clients_add", {{"data", client}});
    ASSERT_EQ(added["ok"], true) << added.dump();
    fake_->respond(model_answer);
  }
  void TearDown() override {
    backend_.reset();
    fake_.reset();
    fs::remove_all(dir_);
  }

  Json call(const std::string& method, const Json& args = Json::object()) {
    return backend_->call(method, dump_utf8(args));
  }
  Json data(const std::string& method, const Json& args) {
    Json r = call(method, args);
    EXPECT_EQ(r["ok"], true) << method << ": " << dump_utf8(r);
    return r.contains("data") ? r["data"] : Json();
  }

  void write_documents(const CaseFile& c) {
    for (const Document& d : c.documents) {
      const fs::path path = dir_ / "akte" / d.file;
      switch (d.format) {
        case Format::Pdf: {
          std::vector<std::vector<std::string>> pages(1);
          for (const auto& line : d.lines) {
            if (line == "\f") pages.emplace_back();
            else for (const auto& part : wrapped(line, 60)) pages.back().push_back(part);
          }
          fx::write_file(path, fx::text_pdf_bytes(pages));
          break;
        }
        case Format::Docx:
          fx::write_file(path, fx::docx_bytes(d.lines));
          break;
        case Format::Mail:
          fx::write_file(path, fx::eml_bytes(fx::EmlHeaders{d.from, d.to, d.date}, d.subject, join(d.lines, "\n")));
          break;
        case Format::Csv:
          fx::write_file(path, join(d.lines, "\n") + "\n");
          break;
      }
    }
  }

  // The restored text of every document, by file name.
  std::map<std::string, std::string> originals(const CaseFile& c) {
    std::map<std::string, std::string> out;
    for (const Document& d : c.documents)
      out[d.file] = data("document_original", {{"case_id", c.name}, {"source", (dir_ / "akte" / d.file).string()}})
                        .value("text", "");
    return out;
  }

  std::unique_ptr<FakeAiServer> fake_;
  std::unique_ptr<BackendProcess> backend_;
  fs::path dir_;
};

TEST_P(CaseFiles, EveryAnalysisAnswersWithoutBlockAndWithoutARealValueOut) {
  const CaseFile& c = case_files()[GetParam()];
  SCOPED_TRACE(c.name);
  ASSERT_GE(c.documents.size(), 8u);
  data("settings_save", {{"data", {{"profile", c.profile}}}});
  data("create_case", {{"case_id", c.name}});
  const Json type = data("case_blueprint_set", {{"case_id", c.name}, {"name", c.blueprint}, {"profile", c.profile}});
  EXPECT_EQ(type["pattern_gap"], Json::array());
  if (c.client.bind_before_reading) data("bind_client", {{"case_id", c.name}, {"client_id", c.client.id}});

  write_documents(c);
  const Json ingest = data("ingest_paths", {{"paths", Json::array({(dir_ / "akte").string()})}, {"case_id", c.name}});
  EXPECT_EQ(ingest["files"], c.documents.size()) << dump_utf8(ingest);
  EXPECT_EQ(ingest["errors"], Json::array());
  if (!c.client.bind_before_reading) data("bind_client", {{"case_id", c.name}, {"client_id", c.client.id}});
  const auto real_text = originals(c);

  // The bound client is a party of the case, whenever it was bound.
  bool client_is_party = false;
  const Json parties = data("case_parties", {{"case_id", c.name}})["parties"];
  for (const auto& p : parties) {
    const std::string real = p.value("real_name", "");
    if (real.size() >= c.client.display_name.size() &&
        real.compare(real.size() - c.client.display_name.size(), std::string::npos, c.client.display_name) == 0)
      client_is_party |= p["role"] == "mandant";
  }
  EXPECT_TRUE(client_is_party) << "client " << c.client.display_name << " not a party as mandant " << dump_utf8(parties);

  // Questions over the documents: the answer restores the question exactly.
  for (const auto& q : c.questions) {
    SCOPED_TRACE(q);
    const Json r = call("search_case", {{"case_id", c.name}, {"question", q}});
    ASSERT_EQ(r["ok"], true) << dump_utf8(r);
    EXPECT_EQ(r["data"]["answer"], "Zur Frage: " + q);
  }

  // The summary: each item restores the document's first lines exactly.
  const Json summary = call("case_summary", {{"case_id", c.name}});
  ASSERT_EQ(summary["ok"], true) << dump_utf8(summary);
  EXPECT_EQ(summary["data"]["items"].size(), c.documents.size()) << dump_utf8(summary["data"]["skipped"]);
  for (const auto& item : summary["data"]["items"]) {
    const std::string file = item["file_name"];
    EXPECT_EQ(item["text"], head(real_text.at(file), 3)) << file;
  }

  // The timeline: every document that holds a date has an event citing
  // it, and every event's date comes back as the real text of the cited
  // document writes it.
  const Json timeline = call("case_timeline", {{"case_id", c.name}});
  ASSERT_EQ(timeline["ok"], true) << dump_utf8(timeline);
  EXPECT_EQ(timeline["data"]["skipped"], Json::array());
  std::set<std::string> cited;
  for (const auto& e : timeline["data"]["events"]) {
    const std::string date = e["date_raw"];
    EXPECT_EQ(e["description"], "Schreiben vom " + date);
    for (const auto& ref : e["refs"]) {
      const std::string file = ref["file_name"];
      cited.insert(file);
      EXPECT_NE(real_text.at(file).find(date), std::string::npos) << date << " not in " << file;
    }
  }
  for (const auto& [file, text] : real_text) {
    if (!any_date().search(core::to_u32(text))) continue;
    EXPECT_TRUE(cited.count(file)) << file << " has no event";
  }

  // Every work product of the case type answers.
  for (const auto& p : data("case_work_products", {{"case_id", c.name}})) {
    if (p["available"] != true) continue;
    SCOPED_TRACE(p["id"].get<std::string>());
    const Json r = call("case_work_product", {{"case_id", c.name}, {"product_id", p["id"]}});
    EXPECT_EQ(r["ok"], true) << dump_utf8(r);
  }

  // A chat question in the case, with the client: the draft comes back
  // with the real names and the deadline counted from the real today.
  Json args = {{"text", c.chat}, {"profile", c.profile}, {"case_id", c.name}, {"client_id", c.client.id}};
  const Json preview = data("anonymize_preview", args);
  EXPECT_EQ(preview["leaks"], Json::array()) << dump_utf8(preview["leaks"]);
  args["provider"] = "claude";
  args["agent"] = "draft";
  args["expected_hash"] = preview["prompt_hash"];
  const Json sent = call("send_to_ai", args);
  ASSERT_EQ(sent["ok"], true) << dump_utf8(sent);
  EXPECT_EQ(sent["data"]["deanonymized_response"], c.chat + "\n" + deadline_sentence(local_today()));

  // No logged request holds a real value. The instructions of the
  // profile are the product's own text, the same in every case (their
  // examples hold common given names): the lines of a chat's system prompt
  // in a case without documents and client are taken out first.
  const auto requests = fake_->requests();
  EXPECT_GE(requests.size(), c.documents.size());
  fake_->clear();
  data("create_case", {{"case_id", "Leer"}});
  Json empty = {{"text", "Bitte kurz antworten."}, {"profile", c.profile}, {"case_id", "Leer"}};
  empty["expected_hash"] = data("anonymize_preview", empty)["prompt_hash"];
  empty["provider"] = "claude";
  empty["agent"] = "draft";
  ASSERT_EQ(call("send_to_ai", empty)["ok"], true);
  const std::vector<std::string> fixed = lines_of(fake_->requests().at(0).system_prompt);
  std::set<std::string> leaked;
  for (const auto& r : requests) {
    std::string wire;
    for (const auto& line : lines_of(wire_of(r)))
      if (line.size() < 40 || std::find(fixed.begin(), fixed.end(), line) == fixed.end()) wire += line + "\n";
    wire = without_seats(wire);
    // Real mail addresses are looked for in the whole wire; every other
    // address there is a surrogate. A surrogate address is drawn when its
    // document is read, before the case's later documents are known, and
    // may then hold a given name that a later document gives a person of
    // the case ("klaus.schneider@…" while a later mail is signed "Klaus"):
    // a coincidence that sends nothing of that person. The other real
    // values are looked for in the wire without the addresses.
    const std::string unmailed = without_mail_addresses(wire);
    for (const auto& real : c.reals)
      if (const auto around = holds(real.find('@') == std::string::npos ? unmailed : wire, real);
          around && leaked.insert(real).second)
        ADD_FAILURE() << "real value sent: " << real << "\nin: …" << *around << "…";
  }
}

std::string case_label(const ::testing::TestParamInfo<std::size_t>& info) {
  static const char* names[] = {"Tenancy", "Dismissal", "Estate", "TaxFile", "EnglishLoan"};
  return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseFiles, ::testing::Range<std::size_t>(0, 5), case_label);

}  // namespace
}  // namespace kestravane::testing
