#include "kestravane/engine/detect/structured/field_names.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/date_names.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"

namespace kestravane::engine::structured {

using Text = std::u32string;
using View = std::u32string_view;


struct HeaderWords {
  Kind kind;
  std::vector<View> words;  // case-folded
};

// Header words per kind, in German, English, French, Spanish and Turkish.
// "Name" alone may head a product or a place column as well, so a column
// headed only "Name" counts as a person column only where its cells read
// as names of people (see person_cell).
const std::vector<HeaderWords>& header_words() {
  static const std::vector<HeaderWords> w = {
      {Kind::person_generic,
       {U"nm", U"full name", U"display name", U"fullname", U"isim soyisim", U"adi", U"name", U"namen", U"vollständiger name", U"full name", U"nom", U"nom complet", U"nombre", U"nombre completo",
        U"nombre y apellidos", U"ad", U"adı", U"ad soyad", U"adı soyadı", U"ad-soyad", U"isim", U"kontakt",
        // the Turkish name field written as one word by a form ("adsoyad")
        U"adsoyad", U"adisoyadi", U"adısoyadı", U"isimsoyisim",
        U"ansprechpartner", U"ansprechpartnerin", U"contact", U"contacto"}},
      {Kind::person,
       {U"first", U"last", U"middle", U"given", U"family", U"firstname", U"lastname", U"givenname", U"familyname", U"first name", U"apellido1", U"apellido2", U"apellido 1", U"apellido 2", U"primer apellido", U"segundo apellido", U"soyadi", U"adi soyadi", U"ad soyadi", U"titular", U"nom famille", U"prenoms", U"nachname", U"vorname", U"familienname", U"mandant", U"mandantin", U"patient", U"patientin", U"mieter",
        U"mieterin", U"mitarbeiter", U"mitarbeiterin", U"bewerber", U"bewerberin", U"kunde", U"kundin", U"teilnehmer",
        U"teilnehmerin", U"schüler", U"schülerin", U"eigentümer", U"eigentümerin", U"versicherter",
        U"versicherungsnehmer", U"arbeitnehmer", U"arbeitnehmerin", U"surname", U"last name", U"first name",
        U"given name", U"forename", U"tenant", U"employee", U"client", U"customer", U"applicant", U"candidate",
        U"member", U"student", U"pupil", U"owner", U"prénom", U"locataire", U"salarié", U"salariée", U"patiente",
        U"adhérent", U"élève", U"propriétaire", U"candidat", U"apellido", U"apellidos", U"paciente", U"inquilino",
        U"inquilina", U"empleado", U"empleada", U"trabajador", U"socio", U"socia", U"alumno", U"alumna",
        U"propietario", U"cliente", U"soyadı", U"soyad", U"hasta", U"müşteri", U"kiracı", U"personel", U"çalışan",
        U"öğrenci", U"üye", U"malik", U"müvekkil", U"aday", U"prenom", U"first name", U"last name", U"vorname",
        U"nachname", U"surname", U"soyad", U"reporter", U"requester", U"antragsteller", U"melder",
        // Further words for the person a row is about, by role.
        U"forename", U"forenames", U"given names", U"family name", U"staff", U"staff member", U"employee name",
        U"patient name", U"tenant name", U"client name", U"customer name", U"resident", U"insured", U"bewohner", U"bewohnerin", U"beschäftigte", U"beschäftigter", U"versicherte",
        U"schuldner", U"gläubiger", U"nom de famille", U"nom d'usage",
        U"prénoms", U"résident", U"assuré", U"assurée", U"débiteur", U"nombres",
        U"titular", U"deudor", U"asegurado", U"residente", U"cari", U"cari adı", U"cari unvan",
        U"müşteri adı", U"hasta adı", U"personel adı", U"çalışan adı", U"sigortalı", U"borçlu",
        // The person of a travel or fleet list: driver, passenger, guest,
        // participant.
        U"fahrer", U"fahrerin", U"driver", U"conducteur", U"conductrice", U"conductor", U"conductora",
        U"sürücü", U"sürücü adı", U"surucu", U"şoför", U"sofor", U"yolcu", U"yolcu adı", U"misafir",
        U"misafir adı", U"participant", U"participante", U"katılımcı", U"katılımcı adı", U"katilimci"}},
      {Kind::birth_date,
       {U"fecha nacimiento", U"fec nac", U"f nac", U"fecha nac", U"dogum tarihi", U"dogum tarih", U"dogum", U"birth dt", U"birth", U"birthday", U"geb datum", U"gebdatum", U"geburts datum", U"date naissance", U"dt naissance", U"naiss", U"geboren am", U"doğum tarih", U"geb.-datum", U"geb-datum", U"geb. datum", U"geburtsdatum", U"geboren", U"geb.", U"dob", U"d.o.b.",
        U"date of birth", U"birth date", U"birthdate", U"né le", U"née le", U"né(e) le", U"date de naissance",
        U"fecha de nacimiento", U"f. nac.", U"fecha nac.", U"nacimiento", U"doğum tarihi", U"d. tarihi", U"d.t.",
        U"gebdat", U"gebdat.", U"geb.dat.", U"geburtstag", U"date naiss.", U"date de naiss.", U"naissance",
        U"né(e)", U"f. nacimiento", U"fecha nac", U"doğum", U"doğum t.",
        // short keys of a record or a form ("gebDat", "geb", "fnac", "fec_nac")
        U"geb dat", U"geb", U"fnac", U"fecnac", U"geb date", U"dob date",
        // a register's column of the place and the date of birth together
        U"doğum yeri ve tarihi", U"doğum yeri/tarihi", U"doğum yeri-tarihi", U"lugar y fecha de nacimiento",
        U"fecha y lugar de nacimiento", U"lieu et date de naissance", U"date et lieu de naissance",
        U"place and date of birth", U"date and place of birth", U"geburtsort und -datum",
        U"geburtsdatum und -ort", U"geburtsdatum/-ort", U"geburtsort/-datum"}},
      {Kind::date,
       {U"eintritt", U"austritt", U"eintrittsdatum", U"austrittsdatum", U"hire date", U"start date", U"end date", U"fecha ingreso", U"date entree", U"date d'entrée", U"created at", U"updated at", U"created on", U"angelegt am", U"erstellt am", U"geändert am", U"timestamp", U"ts", U"cre dt tm", U"cre dt", U"reqd colltn dt", U"reqd exctn dt", U"dt of sgntr", U"issue date", U"fecha alta", U"alta", U"baja", U"fecha baja", U"kayit tarihi", U"last visit", U"derniere op", U"dernière op", U"date creation", U"date création", U"datum", U"frist", U"termin", U"fällig", U"fällig am", U"fälligkeit", U"eingang", U"angelegt", U"erstellt",
        U"created", U"opened", U"dernier rdv", U"rdv", U"ise giris", U"işe giriş", U"date", U"due",
        U"due date", U"deadline", U"échéance", U"fecha", U"vencimiento", U"plazo", U"tarih", U"vade", U"son gün",
        // Booking and value dates of a statement.
        U"buchungstag", U"buchungsdatum", U"buchung", U"bu-tag", U"wert", U"valuta", U"wertstellung", U"value date", U"booking date",
        U"valeur", U"date valeur", U"f. valor", U"f. operación", U"fecha operación", U"valör",
        U"işlem tarihi"}},
      {Kind::time, {U"uhrzeit", U"zeit", U"uhr", U"time", U"heure", U"hora", U"saat"}},
      {Kind::phone,
       {U"phone number", U"telefono", U"tfno", U"movil", U"telephone number", U"cep tel", U"gsm no", U"mobile phone", U"tel nr", U"telefonnr", U"fon", U"tel", U"tel.", U"telefon", U"telefonnummer", U"tel.-nr.", U"handy", U"mobil", U"mobilnummer", U"phone",
        U"telephone", U"mobile", U"tél", U"tél.", U"téléphone", U"portable", U"teléfono", U"tfno.", U"tlf.",
        U"móvil", U"cep", U"gsm", U"cep tel.", U"telefon no"}},
      {Kind::file_no,
       {U"akte", U"aktenzeichen", U"az", U"az.", U"file", U"file no.", U"file no", U"case no.", U"case no", U"dossier",
        U"n° dossier", U"expediente", U"nº expediente", U"dosya", U"dosya no", U"esas no",
        U"geschäftszeichen", U"ihr zeichen", U"unser zeichen", U"file ref", U"file reference", U"case ref",
        U"case reference", U"case number", U"matter no", U"matter ref", U"your ref", U"our ref", U"yourref",
        U"myref", U"référence dossier", U"numéro de dossier", U"numero dossier", U"num expediente",
        U"numero expediente", U"número de expediente", U"número expediente", U"dosya numarası", U"esas numarası"}},
      {Kind::invoice_no,
       {U"rechnung", U"rechnungsnr.", U"rechnungsnummer", U"re-nr.", U"rg.-nr.", U"invoice", U"invoice no.",
        U"invoice no", U"facture", U"n° facture", U"factura", U"nº factura", U"fatura", U"fatura no",
        U"rg.-nr", U"re.-nr.", U"rg-nr.", U"invoice #", U"inv no", U"inv. no.", U"invoice number",
        U"n° de facture", U"nº de factura", U"fatura numarası"}},
      {Kind::customer_no,
       {U"mitglied id", U"mitglieds id", U"mitgl nr", U"mitgl.-nr.", U"mitgl.-nr", U"mitgliedsnr", U"kunde id", U"client no", U"client number", U"kunden nr", U"kd nr", U"mitgliedsnummer", U"mitglieds nr", U"mitglied nr", U"mitgliedsnr", U"member number", U"membership no", U"membership number", U"socio id", U"numero socio", U"n socio", U"num socio", U"uye no", U"üye no", U"uye id", U"üye id", U"musteri no", U"numero client", U"num client", U"id cliente", U"cliente id", U"numero cliente", U"n cliente", U"ins member id", U"kundennr.", U"kundennummer", U"kunden-nr.", U"mieternummer", U"customer no.", U"customer id",
        U"account no.", U"n° client", U"réf. client", U"nº cliente", U"müşteri no", U"kontakt id", U"contact id",
        U"client id", U"kunden id",
        U"kd.-nr.", U"kd-nr.", U"kd-nr", U"kdnr", U"kdnr.", U"kundennr", U"kunden-nr", U"cust no", U"cust. no.",
        U"customer number", U"member no", U"member id", U"mitgliedsnr.", U"mitglieds-nr.",
        U"mieter-nr.", U"vertragskonto", U"n° locataire", U"réf. bail", U"ref. bail", U"n° adhérent",
        U"nº socio", U"nº cliente", U"cari kod", U"cari kodu", U"müşteri kodu", U"abone no",
        // The number a firm's books keep a tenant, a vendor or a supplier under.
        U"mieter id", U"vendor id", U"vendor no", U"vendor number", U"supplier id", U"supplier no",
        U"lieferantennr", U"lieferanten nr", U"lieferantennummer"}},
      {Kind::case_no, {U"end to end id", U"endtoendid", U"bestellnummer", U"bestell nr", U"bestellnr", U"order id", U"order no", U"order number", U"numero commande", U"n commande", U"num commande", U"numero pedido", U"n pedido", U"num pedido", U"siparis no", U"sipariş no", U"siparis id", U"ticket", U"ticket id", U"ticket no.", U"incident", U"vorgang", U"vorgangsnr.", U"case id",
                     // an order named by the order alone, and the buyer's own reference of an invoice
                     U"bestellung", U"commande", U"buyer reference", U"buyer ref"}},
      {Kind::staff_no,
       {U"emp ref", U"empref", U"employee ref", U"employee reference", U"personal nr", U"personalnr", U"employee no", U"emp id", U"n empleado", U"num empleado", U"numero empleado", U"personel id", U"personel no", U"personalnr.", U"personalnummer", U"pers.-nr.", U"pnr", U"pnr.", U"pers.nr.", U"personal-nr.", U"employee id", U"employee no.", U"staff no.", U"matricule",
        U"nº empleado", U"sicil no", U"sicil",
        U"empno", U"emp no", U"emp no.", U"emp. no.", U"emp#", U"emp id", U"staff id", U"staff no", U"staff number",
        U"employee number", U"payroll no", U"payroll id", U"nº emp.", U"n° emp.", U"nº emp", U"no emp.",
        U"mitarbeiter-nr.", U"mitarbeiternr.", U"ma-nr.", U"pers.nr", U"pers-nr.", U"pers.-nr", U"pnr",
        U"n° matricule", U"número de empleado", U"personel no", U"sicil numarası"}},
      {Kind::patient_no,
       {U"hasta id", U"patienten nr", U"patient nr", U"nhc", U"patnr", U"patnr.", U"pat.-nr.", U"pat.-nr", U"pat-nr.", U"pat-nr", U"pat.nr.", U"patientennummer",
        U"patienten-nr.", U"patient no", U"patient no.", U"patient id", U"patient number", U"hosp no", U"hosp no.",
        U"hospital no", U"hospital number", U"n° patient", U"nº paciente", U"nhc", U"nº historia",
        U"hasta no", U"protokol", U"protokol no"}},
      {Kind::lab_no,
       {U"labnr", U"labnr.", U"lab-nr.", U"lab.-nr.", U"lab-nr", U"labornummer", U"labor-nr.", U"lab no",
        U"lab no.", U"lab id", U"lab number", U"sample id", U"sample no", U"specimen id", U"specimen no",
        U"proben-nr.", U"probennr.", U"n° échantillon", U"nº muestra", U"muestra", U"numune no", U"barkod"}},
      {Kind::tax_id,
       {U"steuer-id", U"steuer-idnr.", U"steuer-id-nr.", U"steuerid", U"idnr", U"idnr.", U"steuer-identifikationsnummer",
        U"steuerliche idnr."}},
      {Kind::plate,
       {U"kennzeichen", U"kfz-kennzeichen", U"amtl. kennzeichen", U"plate", U"registration", U"reg. no.",
        U"immatriculation", U"matrícula", U"plaka"}},
      {Kind::street,
       {U"street address", U"address line", U"address1", U"address 1", U"strt nm", U"street name", U"adr line", U"adres satiri", U"direccion postale", U"adresse postale", U"rue et numero", U"strasse hausnummer", U"straße", U"strasse", U"str.", U"adresse", U"anschrift", U"address", U"street", U"rue", U"dirección",
        U"direccion", U"domicilio", U"calle", U"adres"}},
      {Kind::place, {U"ort", U"wohnort", U"plz/ort", U"plz ort", U"plz, ort"}},
      {Kind::amount,
       {U"usc", U"prsi", U"instd amt", U"ctrl sum", U"amt", U"instructed amount", U"payable amount", U"tax inclusive amount", U"line extension amount", U"betrag", U"gehalt", U"gehaltswunsch", U"lohn", U"brutto", U"netto", U"miete", U"kaltmiete", U"warmmiete",
        U"offen", U"rückstand", U"rent", U"salary", U"amount", U"paid", U"balance", U"arrears", U"montant", U"loyer",
        U"salaire", U"importe", U"salario", U"sueldo", U"alquiler", U"tutar", U"maaş", U"kira", U"bakiye", U"brut maas", U"brut maaş",
        // Pay, deductions, debits and credits of a payroll or a statement.
        U"gross", U"gross pay", U"net", U"net pay", U"paye", U"deductions", U"pay", U"wage", U"wages", U"debit",
        U"credit", U"paid out", U"paid in", U"withdrawals", U"deposits", U"belastung", U"gutschrift", U"saldo", U"lohnsteuer", U"auszahlung", U"nachzahlung", U"akonto", U"forderung", U"brut",
        U"net à payer", U"net a payer", U"salaire brut", U"salaire net", U"débit", U"crédit", U"solde",
        U"impayé", U"impayés", U"reste dû", U"bruto", U"neto", U"líquido", U"liquido", U"irpf", U"cargo",
        U"abono", U"deuda", U"brüt", U"brüt ücret", U"net ücret", U"ücret", U"kesinti", U"borç", U"alacak",
        // Deductions of a payroll by their short names: tax and social
        // insurance in each country.
        U"lst", U"kist", U"soli", U"solz", U"kv", U"rv", U"av", U"pv", U"sv", U"sv-an", U"sv-ag", U"ni", U"nic",
        U"ee ni", U"er ni", U"pension", U"student loan", U"fica", U"medicare", U"federal tax", U"state tax", U"csg",
        U"crds", U"cotisations", U"retenues", U"ss", U"seg. social", U"cotización", U"sgk", U"sgk primi",
        U"gelir vergisi", U"damga vergisi", U"gv", U"dv"}},
      // Keys of records and forms: short and run-together forms.
      {Kind::postcode,
       {U"plz", U"postleitzahl", U"zip", U"zip code", U"zipcode", U"postal code", U"postalcode", U"postcode",
        U"post code", U"cp", U"code postal", U"codepostal", U"codigo postal", U"código postal", U"cod postal",
        U"posta kodu", U"postakodu", U"posta kod", U"eircode", U"pst cd", U"postal zone", U"postal"}},
      // The firm a record is about or works for.
      {Kind::firm,
       {U"firma", U"firmenname", U"company", U"company name", U"raison sociale", U"razon social", U"razón social",
        U"unvan", U"ticari unvan", U"empresa", U"société", U"societe", U"employer", U"arbeitgeber", U"dba",
        U"nombre empresa", U"organisation", U"organization", U"entreprise", U"şirket", U"sirket"}},
      {Kind::bic, {U"bic", U"bicfi", U"bic fi", U"swift", U"swift code", U"swift bic", U"bic swift", U"bic code",
                   U"bic/swift",
                   // UBL: the branch of a payee's financial institution is named by its BIC
                   U"financial institution branch id", U"financial institution id"}},
      {Kind::mandate_ref,
       {U"mndt id", U"mandate id", U"mandate ref", U"mandate reference", U"mandatsreferenz", U"mandats ref",
        U"mandatsref", U"mandat ref", U"référence mandat", U"reference mandat", U"rum", U"referencia mandato",
        U"ref mandato", U"mandato", U"talimat no"}},
      // The text of a booking: the column that makes a dated table with
      // amounts an account statement.
      {Kind::booking_text,
       {U"text", U"buchungstext", U"verwendungszweck", U"description", U"details", U"narrative",
        U"transaction", U"libellé", U"libelle", U"opération", U"concepto", U"descripción", U"açıklama",
        U"işlem"}},
      // Columns of public data: a table headed by them lists goods, fares or
      // results, and a column headed only "Name" there names things.
      {Kind::public_data,
       {U"artikel", U"artikelnr.", U"preis", U"einzelpreis", U"stückpreis", U"team", U"verein", U"club", U"punkte",
        U"modell", U"produkt", U"hersteller", U"price", U"unit price", U"rrp", U"msrp", U"tarif", U"tarifs",
        U"model", U"product", U"make", U"points", U"pts", U"équipe", U"prix", U"produit", U"modèle", U"equipo",
        U"precio", U"producto", U"modelo", U"puntos", U"takım", U"puan", U"fiyat", U"ürün", U"stock#", U"sku",
        U"isbn"}},
  };
  return w;
}

// The header words arranged for look-up, built once (immutable after,
// shared by all calls): every header is read against the lists, and most
// headers are no header at all.
struct HeaderIndex {
  std::map<View, Kind, std::less<>> whole;       // each word: the first kind listing it
  std::map<View, Kind, std::less<>> first_word;  // the same for the words without a blank
  std::vector<View> amount_heads;                // words of sums of five or more letters
};

const HeaderIndex& header_index() {
  static const HeaderIndex index = [] {
    HeaderIndex x;
    for (const auto& hw : header_words())
      for (View w : hw.words) {
        x.whole.emplace(w, hw.kind);
        if (w.find(U' ') == View::npos) x.first_word.emplace(w, hw.kind);
        if (hw.kind == Kind::amount && w.size() >= 5) x.amount_heads.push_back(w);
      }
    return x;
  }();
  return index;
}

Text fold(View s) { return core::casefold(core::strip(s)); }

Kind header_kind_of(const Text& h) {
  if (h.empty() || h.size() > 40) return Kind::none;
  // The header's first word: "Paid May", "montant TTC", "Tel. privat".
  const std::size_t cut = h.find(U' ');
  const View first_word = View(h).substr(0, cut);
  const std::size_t last_cut = h.rfind(U' ');
  const View last_word = last_cut == Text::npos ? View(h) : View(h).substr(last_cut + 1);
  const HeaderIndex& index = header_index();
  // The whole header first ("kontakt id" is a number, "kontakt" a person).
  if (const auto it = index.whole.find(View(h)); it != index.whole.end()) return it->second;
  if (cut != Text::npos) {
    if (const auto it = index.first_word.find(first_word); it != index.first_word.end()) return it->second;
  } else {
    // A German compound that opens with a word for a sum ("Gehaltswunsch").
    for (View w : index.amount_heads)
      if (h.size() > w.size() && h.compare(0, w.size(), w) == 0) return Kind::amount;
  }
  // A German compound that closes with a word for a sum or a pay
  // ("Bruttolohn CHF", "BK-Akonto", "Rechnungsbetrag", "Vorauszahlung").
  static constexpr std::array<View, 15> kSumHeads = {
      U"lohn",  U"gehalt", U"betrag", U"miete",  U"akonto", U"saldo",   U"brutto",  U"netto",
      U"zahlung", U"einnahmen", U"ausgaben", U"kosten", U"zinsen", U"steuer", U"aufwand"};
  for (View w : kSumHeads)
    if (first_word.size() > w.size() && first_word.compare(first_word.size() - w.size(), w.size(), w) == 0)
      return Kind::amount;
  // A period's bounds ("AU von", "Leave from", "Leave to", "date du").
  static constexpr std::array<View, 9> kBounds = {U"von", U"bis", U"from", U"to", U"until", U"du", U"au", U"desde",
                                                  U"bitiş"};
  if (last_cut != Text::npos && std::find(kBounds.begin(), kBounds.end(), last_word) != kBounds.end())
    return Kind::date;
  // A Turkish date header closes with "tarihi" ("İşlem Tarihi", "Giriş Tarihi").
  if (last_cut != Text::npos && (last_word == U"tarihi" || last_word == U"tarih")) return Kind::date;
  return Kind::none;
}

Kind header_kind(View header) {
  Text h = fold(header);
  std::replace(h.begin(), h.end(), U'_', U' ');
  while (!h.empty() && (h.back() == U':' || h.back() == U'*')) h.pop_back();
  h = core::strip(h);
  const Kind whole = header_kind_of(h);
  if (whole != Kind::none) return whole;
  // A header naming two things at once ("Apellidos, nombre", "Name/Vorname",
  // "PLZ/Ort" is listed whole): the first part that names a kind.
  for (const char32_t sep : {U',', U'/'}) {
    if (h.find(sep) == Text::npos) continue;
    for (const auto& part : core::split(h, View(&sep, 1))) {
      const Kind k = header_kind_of(core::strip(part));
      if (k != Kind::none) return k;
    }
  }
  return Kind::none;
}


// ---- the shapes of the cells --------------------------------------------------------------------

bool full(const char* pattern, View cell) {
  const auto re = core::Regex::cached(std::string_view(pattern));
  return re->fullmatch(cell).has_value();
}

bool bic_country(View code) {
  static const auto re = core::Regex::compile(patterns::ISO_COUNTRY_CODE());
  return re->fullmatch(code).has_value();
}

bool date_cell(View c) {
  return full(R"(\d{1,2}[./-]\d{1,2}[./-](?:\d{4}|\d{2})|\d{4}-\d{2}-\d{2}(?:[T ]\d{2}:\d{2}(?::\d{2}(?:[.,]\d{1,6})?)?(?:Z|[+-]\d{2}:?\d{2})?)?|\d{1,2}\.\d{1,2}\.?|\d{1,2}/\d{1,2})",
              c);
}
// Whether the letters of a cell name a month, whole or cut short ("Jan",
// "févr.", "Mart").
bool date_words_fit(View c) {
  Text word;
  for (char32_t ch : c)
    if (core::is_alpha(ch)) word.push_back(ch);
  if (word.size() < 3) return false;
  const Text folded = core::casefold(word);
  if (tr_month_number(word)) return true;
  for (const auto& [name, info] : month_parse())
    if (name.size() >= folded.size() && name.compare(0, folded.size(), folded) == 0) return true;
  return false;
}

// A date with the month's name, as a statement writes it ("02 Jan 25",
// "3 févr."); read only in a column headed as a date.
bool named_date_cell(View c) {
  return full(R"(\d{1,2}\.?\s?[^\W\d_]{3,9}\.?(?:\s?(?:\d{4}|\d{2}))?)", c) && date_words_fit(c);
}
bool time_cell(View c) { return full(R"(\d{1,2}[:.h]\d{2}(?:\s?(?:Uhr|h|Uhr\.))?)", c); }
bool phone_cell(View c) {
  if (!full(R"(\+?\(?\d[\d\s/().\-–]{4,24}\d)", c)) return false;
  return std::count_if(c.begin(), c.end(), [](char32_t ch) { return core::is_digit(ch); }) >= 6;
}
// A sum written with groups or cents ("1.086,50", "€ 749"), which no
// reference number is.
bool grouped_amount_cell(View c) {
  return full(
      R"([-−+]?\s?(?:€|EUR|£|\$|CHF|TL|₺)?\s?\d{1,3}(?:[.,  ']\d{3})*(?:[.,]\d{1,2})?\s?(?:€|EUR|£|\$|CHF|TL|₺)?)", c);
}
bool amount_cell(View c) {
  return full(
      R"([-−+]?\s?(?:€|EUR|£|\$|CHF|TL|₺)?\s?(?:\d{1,3}(?:[.,  ']\d{3})*|\d+)(?:[.,]\d{1,2})?\s?(?:€|EUR|£|\$|CHF|TL|₺)?)", c);
}
// A reference number: a digit in it, no blanks inside but one, at most 30
// characters ("112/25", "INV-3317", "FA-2026-0311", "F 25/00087").
bool number_cell(View c) {
  return c.size() <= 30 && full(R"((?=.*\d)[A-Za-zÄÖÜ]{0,6}[ -]?[\dA-Za-z][\dA-Za-z/.\-]{1,25})", c);
}
bool plate_cell(View c) { return c.size() <= 12 && full(R"((?=.*\d)(?=.*[A-Z])[A-Z0-9ÄÖÜ][A-Z0-9ÄÖÜ \-]{3,11})", c); }
bool street_cell(View c) {
  return c.size() <= 60 && (full(R"(\D{3,}\s\d{1,4}\s?[a-zA-Z]?(?:[/-]\d{1,4}){0,3})", c) ||
                            full(R"(\d{1,4}\s?[a-zA-Z]?,?\s\D{3,})", c));
}
// A post code alone: four or five digits (a ZIP code with its four more), a
// British postcode or an Eircode.
bool postcode_cell(View c) {
  return full(R"(\d{4,5}(?:-\d{4})?|[A-Z]{1,2}\d[A-Z\d]? ?\d[A-Z]{2}|[A-Z]\d[\dW] ?[A-Z\d]{4})", c);
}
bool place_cell(View c) { return c.size() <= 50 && full(R"(\d{4,5}\s\D{2,})", c); }

// Words that stand inside a name in small letters.
bool particle(View w) {
  static constexpr std::array<View, 30> kParticles = {
      U"von", U"van", U"vom", U"zu", U"der", U"den", U"de", U"des", U"du", U"da",  U"das", U"do",  U"dos", U"del", U"della",
      U"di",  U"la",  U"le",  U"ten", U"ter", U"y",  U"i",   U"bin", U"ibn", U"al", U"el",  U"ní", U"nic", U"ó",   U"mac"};
  const Text lw = core::lower(w);
  return std::find(kParticles.begin(), kParticles.end(), View(lw)) != kParticles.end();
}

bool title_word(View w) {
  static constexpr std::array<View, 24> kTitles = {U"Herr", U"Herrn", U"Frau", U"Hr.", U"Fr.", U"Dr.", U"Prof.",
                                                   U"Mr",   U"Mr.",   U"Mrs",  U"Mrs.", U"Ms", U"Ms.", U"Miss",
                                                   U"M.",   U"Mme",   U"Mlle", U"Me",  U"Sr.", U"Sra.", U"D.",
                                                   U"Dña.", U"D.ª",   U"Dª"};
  return std::find(kTitles.begin(), kTitles.end(), w) != kTitles.end();
}

bool known_name_word(View w) {
  const Text lw = core::lower(w);
  return lexicon::FIRST_NAMES().count(lw) > 0 || lexicon::is_common_surname(w) ||
         lexicon::FIRST_NAMES_TR().count(lw) > 0 || lexicon::SURNAMES_TR().count(lw) > 0;
}

// A name word: capitalised, then letters, hyphens, apostrophes or a dot
// (initials: "J.-M.").
bool name_word(View w) {
  if (w.empty() || !core::is_upper_char(w.front())) return false;
  return std::all_of(w.begin() + 1, w.end(), [](char32_t ch) {
    return core::is_alpha(ch) || ch == U'-' || ch == U'\'' || ch == U'’' || ch == U'.';
  });
}

// `parties`: two parties of a matter in one cell ("Krüger ./. Hellwig"):
// the row is a person's, the cell itself is left to the name rules.

// The legal forms of the firm rules, and the forms of small firms and
// practices a client list writes beside them.
const core::Regex& legal_form_re() {
  static const auto re = core::Regex::compile(U"(?<!\\w)(?:" + patterns::FIRMA_LEGAL_FORM() +
                                              U"|SCI|SCP|SNC|EURL|SASU|SELARL|Sàrl|OG|PLC|plc|PC|LP|Limited"
                                              U"|A\\.Ş\\.|Şti\\.|San\\.|Tic\\.|S\\.L\\.|S\\.A\\.|S\\.C\\.|S\\.Coop\\.)(?!\\w)");
  return *re;
}

// Whether a cell of a person column names a person or a firm. `generic`:
// the header says only "Name", so a person needs a title, the list form
// "Surname, Given" or a word of the name lists.
CellKind person_cell(View cell, bool generic, const std::string& lang) {
  if (cell.empty() || cell.size() > 60) return CellKind::none;
  if (std::any_of(cell.begin(), cell.end(), [](char32_t ch) { return core::is_digit(ch); })) {
    return legal_form_re().search(cell) ? CellKind::firm : CellKind::none;
  }
  if (legal_form_re().search(cell)) return CellKind::firm;
  // Two parties of a matter ("Krüger ./. Hellwig") are not one value.
  if (cell.find(U"./.") != View::npos || cell.find(U" vs") != View::npos || cell.find(U" v. ") != View::npos)
    return CellKind::parties;
  Text body(cell);
  const std::size_t comma = body.find(U',');
  const bool list_form = comma != Text::npos;
  if (list_form) {
    if (body.find(U',', comma + 1) != Text::npos) return CellKind::none;
    body[comma] = U' ';
  }
  const auto words = core::split(body);
  if (words.empty() || words.size() > 6) return CellKind::none;
  bool titled = false, known = false, any_name = false, all_ordinary = true;
  for (const auto& w : words) {
    if (title_word(w)) {
      titled = true;
      continue;
    }
    if (particle(w)) continue;
    if (!name_word(w)) return CellKind::none;
    any_name = true;
    // Each part of a double-barrelled name is read on its own.
    for (const auto& part : core::split(w, U"-")) {
      if (part.empty()) continue;
      if (known_name_word(part)) known = true;
      if (lexicon::STOPWORDS().count(core::lower(part)) || lexicon::NON_NAME_WORDS().count(core::lower(part)) ||
          lexicon::ROLE_TITLE_WORDS().count(core::lower(part)))
        continue;
      if (!lang.empty() && lexicon::is_ordinary_word(part, lang) && !known_name_word(part)) continue;
      all_ordinary = false;
    }
  }
  if (!any_name) return CellKind::none;
  if (all_ordinary && !known && !titled) return CellKind::none;
  if (generic && !titled && !known && !list_form) return CellKind::none;
  return CellKind::person;
}


bool shape_fits(Kind k, View c) {
  switch (k) {
    case Kind::birth_date:
    case Kind::date:
      return date_cell(c) || named_date_cell(c);
    case Kind::time:
      return time_cell(c);
    case Kind::phone:
      return phone_cell(c);
    case Kind::file_no:
      // A court's or an office's file number is written in blanks-separated
      // parts ("317 C 188/25", "118/26 AV"); its "/" tells it from words.
      if (c.size() <= 30 && full(R"((?=.*\d)(?=.*/)[\dA-Za-zÄÖÜ][\dA-Za-zÄÖÜ/.\-]{0,15}(?: [\dA-Za-zÄÖÜ/.\-]{1,15}){1,3})", c) &&
          !date_cell(c))
        return true;
      [[fallthrough]];
    case Kind::invoice_no:
    case Kind::customer_no:
    case Kind::case_no:
    case Kind::staff_no:
    case Kind::patient_no:
    case Kind::lab_no:
    case Kind::tax_id:
      return number_cell(c) && !date_cell(c) && !grouped_amount_cell(c);
    case Kind::plate:
      return plate_cell(c);
    case Kind::street:
      return street_cell(c);
    case Kind::place:
      return place_cell(c);
    case Kind::postcode:
      return postcode_cell(c);
    case Kind::bic:
      // Four letters of the bank, the country (an ISO code), two of the
      // place and an optional branch; "0" second in the place marks a test
      // code, "1" first a passive participant.
      return full(R"([A-Z]{6}[A-Z2-9][A-NP-Z0-9](?:[A-Z0-9]{3})?)", c) && bic_country(c.substr(4, 2));
    case Kind::mandate_ref:
      return number_cell(c) && !date_cell(c) && !grouped_amount_cell(c);
    case Kind::amount:
      return amount_cell(c) &&
             std::any_of(c.begin(), c.end(), [](char32_t ch) { return core::is_digit(ch) && ch != U'0'; });
    default:
      return false;
  }
}

std::string category_of(Kind k, View value) {
  switch (k) {
    case Kind::postcode: {
      // A post code of letters is British or Irish; one of five digits (and
      // four more after a dash) in the United States is a ZIP code.
      const std::string country = lexicon::active_country();
      if (full(R"([A-Z]\d[\dW] ?[A-Z\d]{4})", value) && country == "IE") return "EIRCODE";
      if (full(R"([A-Z]{1,2}\d[A-Z\d]? ?\d[A-Z]{2})", value)) return "POSTGB";
      if (full(R"([A-Z]\d[\dW] ?[A-Z\d]{4})", value)) return "EIRCODE";
      if (country == "US" || full(R"(\d{5}-\d{4})", value)) return "USZIP";
      return "ORT";
    }
    case Kind::bic:
      return "BIC";
    case Kind::mandate_ref:
      return "MANDREF";
    case Kind::plate:
      // A Turkish plate has a category of its own.
      return lexicon::active_country() == "TR" ? "PLAKA" : "KFZ";
    default:
      break;
  }
  switch (k) {
    case Kind::birth_date:
      return "GEBDAT";
    case Kind::date:
      return "DAT";
    case Kind::time:
      return "UHR";
    case Kind::phone:
      return "TEL";
    case Kind::file_no:
      return "AZ";
    case Kind::invoice_no:
      return "RECHNR";
    case Kind::customer_no:
      return "KUNDNR";
    case Kind::case_no:
      return "VORGNR";
    case Kind::staff_no:
      return "PERSNR";
    case Kind::patient_no:
      return "PATNR";
    case Kind::lab_no:
      return "LABNR";
    case Kind::tax_id:
      return "STID";
    case Kind::plate:
      return "KFZ";
    case Kind::street:
      return "ORT_STREET";
    case Kind::place:
      return "ORT";
    case Kind::amount:
      return "B";
    default:
      return "";
  }
}


// ---- keys --------------------------------------------------------------------------------------

namespace {

// A key's words: the namespace prefix dropped ("cbc:PostalZone"), camelCase
// split ("birthDate", "EndToEndId"), "_", "-" and "." read as blanks.
Text key_words(View key, bool hyphens) {
  if (const std::size_t colon = key.rfind(U':'); colon != View::npos) key = key.substr(colon + 1);
  Text out;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char32_t ch = key[i];
    if (ch == U'_' || (hyphens && (ch == U'-' || ch == U'.'))) {
      if (!out.empty() && out.back() != U' ') out.push_back(U' ');
      continue;
    }
    // A capital after a small letter starts a word ("birthDate"), as does
    // one before a small letter after capitals ("MRNumber").
    if (i > 0 && core::is_upper_char(ch) &&
        (core::is_lower_char(key[i - 1]) ||
         (core::is_upper_char(key[i - 1]) && i + 1 < key.size() && core::is_lower_char(key[i + 1]))) &&
        !out.empty() && out.back() != U' ')
      out.push_back(U' ');
    out.push_back(ch);
  }
  return core::casefold(core::strip(out));
}

}  // namespace

Kind field_kind(View key) {
  if (key.empty() || key.size() > 48) return Kind::none;
  const HeaderIndex& index = header_index();
  // The key as a whole: "fecha_nacimiento", "EndToEndId", "geb-datum".
  for (const bool hyphens : {false, true}) {
    const Text words = key_words(key, hyphens);
    if (const auto it = index.whole.find(View(words)); it != index.whole.end()) return it->second;
  }
  // Short keys a label in running text uses for other things as well: a
  // record's "mrn" is its patient's (after "MRN:" in a customs document it
  // is a movement's reference).
  if (key_words(key, true) == U"mrn") return Kind::patient_no;
  const Text words = key_words(key, true);
  const std::size_t last_cut = words.rfind(U' ');
  if (last_cut != Text::npos) {
    const View last = View(words).substr(last_cut + 1);
    const View front = View(words).substr(0, last_cut);
    const View first = View(words).substr(0, words.find(U' '));
    // A number of a kind the vocabulary does not name ("sv_nr",
    // "ust_id") is left to the patterns of its own shape.
    static constexpr std::array<View, 9> kNumbers = {U"nr", U"no", U"number", U"nummer", U"num", U"id",
                                                     U"code", U"kodu", U"numarası"};
    if (std::find(kNumbers.begin(), kNumbers.end(), last) != kNumbers.end()) {
      const Kind k = header_kind(words);
      return k == Kind::amount || k == Kind::date || k == Kind::person || k == Kind::person_generic ? Kind::none : k;
    }
    // The last word names the kind: a person's name ("contact_name",
    // "payee_name"; not "CityName" or "product_name"), a sum
    // ("invoice_total_amount"), a date ("signed_at", "fecha_alta" by its
    // first word).
    static constexpr std::array<View, 6> kNames = {U"name", U"nom", U"nombre", U"ad", U"adi", U"isim"};
    static constexpr std::array<View, 19> kPersonFronts = {
        U"full", U"legal", U"display", U"contact", U"admin", U"payee", U"holder", U"account holder",
        U"debtor", U"dbtr", U"signer", U"signatory", U"person", U"user", U"preferred", U"nick", U"maiden",
        U"birth", U"middle"};
    if (std::find(kNames.begin(), kNames.end(), last) != kNames.end()) {
      const Kind k = header_kind(front);
      if (k == Kind::person || k == Kind::person_generic ||
          std::find(kPersonFronts.begin(), kPersonFronts.end(), front) != kPersonFronts.end())
        return Kind::person_generic;
      return Kind::none;
    }
    static constexpr std::array<View, 8> kSums = {U"amount", U"amt", U"betrag", U"sum", U"total", U"importe",
                                                  U"montant", U"tutar"};
    if (std::find(kSums.begin(), kSums.end(), last) != kSums.end()) return Kind::amount;
    static constexpr std::array<View, 14> kDates = {U"date", U"datum", U"dt", U"dttm", U"at", U"am", U"on",
                                                    U"fecha", U"tarih", U"tarihi", U"timestamp", U"ts",
                                                    U"zeitpunkt", U"tm"};
    if (std::find(kDates.begin(), kDates.end(), last) != kDates.end()) return Kind::date;
    static constexpr std::array<View, 5> kDateFirst = {U"date", U"datum", U"fecha", U"tarih", U"dt"};
    if (std::find(kDateFirst.begin(), kDateFirst.end(), first) != kDateFirst.end()) return Kind::date;
    // A key that closes with the name of a value's kind ("KONTAKT_PLZ",
    // "billing_postcode", "debtor_bic").
    if (const auto it = index.whole.find(last); it != index.whole.end()) {
      const Kind k = it->second;
      if (k == Kind::postcode || k == Kind::bic || k == Kind::phone || k == Kind::street || k == Kind::birth_date)
        return k;
    }
  }
  return header_kind(words);
}

bool surname_field(View key) {
  static const std::set<Text, std::less<>> kSurnames = {
      U"nachname", U"familienname", U"surname", U"last name", U"last", U"family name", U"family", U"lastname",
      U"familyname", U"nom", U"nom de famille", U"nom famille", U"apellido", U"apellidos", U"apellido1",
      U"apellido 1", U"primer apellido", U"soyad", U"soyadı", U"soyadi"};
  for (const bool hyphens : {false, true}) {
    Text words = key_words(key, hyphens);
    while (!words.empty() && (words.back() == U':' || words.back() == U'*')) words.pop_back();
    if (kSurnames.count(words) > 0) return true;
  }
  return false;
}

Kind parent_id_kind(View parent) {
  Text words = key_words(parent, true);
  for (int round = 0; round < 2 && !words.empty(); ++round) {
    for (View tail : {View(U" id"), View(U" no"), View(U" number")}) {
      const Kind k = field_kind(words + Text(tail));
      if (k == Kind::customer_no || k == Kind::case_no || k == Kind::staff_no || k == Kind::patient_no ||
          k == Kind::invoice_no || k == Kind::file_no || k == Kind::mandate_ref || k == Kind::lab_no ||
          k == Kind::bic)
        return k;
    }
    // "OrderReference", "MandateInfo": the thing without the word that says
    // it is a reference to it.
    const std::size_t cut = words.rfind(U' ');
    if (cut == Text::npos) break;
    static constexpr std::array<View, 6> kTails = {U"reference", U"ref", U"info", U"details", U"data", U"record"};
    if (std::find(kTails.begin(), kTails.end(), View(words).substr(cut + 1)) == kTails.end()) break;
    words.resize(cut);
  }
  return Kind::none;
}

}  // namespace kestravane::engine::structured
