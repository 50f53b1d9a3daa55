#include "kestravane/engine/detect/table_columns.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/date_names.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"

namespace kestravane::engine::table_columns {
namespace {

using Text = std::u32string;
using View = std::u32string_view;

struct Cell {
  Text text;
  std::size_t position = 0;
};

struct Line {
  std::vector<Cell> cells;
  char32_t sep = 0;
};

// What a column holds, read from its header.
enum class Kind { none, person_generic, person, birth_date, date, time, phone, file_no, invoice_no, customer_no,
                  case_no, staff_no, patient_no, lab_no, tax_id, plate, street, place, amount, booking_text,
                  public_data };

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
       {U"name", U"namen", U"vollständiger name", U"full name", U"nom", U"nom complet", U"nombre", U"nombre completo",
        U"nombre y apellidos", U"ad", U"adı", U"ad soyad", U"adı soyadı", U"ad-soyad", U"isim", U"kontakt",
        U"ansprechpartner", U"ansprechpartnerin", U"contact", U"contacto"}},
      {Kind::person,
       {U"nachname", U"vorname", U"familienname", U"mandant", U"mandantin", U"patient", U"patientin", U"mieter",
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
        U"müşteri adı", U"hasta adı", U"personel adı", U"çalışan adı", U"sigortalı", U"borçlu"}},
      {Kind::birth_date,
       {U"geb.-datum", U"geb-datum", U"geb. datum", U"geburtsdatum", U"geboren", U"geb.", U"dob", U"d.o.b.",
        U"date of birth", U"birth date", U"birthdate", U"né le", U"née le", U"né(e) le", U"date de naissance",
        U"fecha de nacimiento", U"f. nac.", U"fecha nac.", U"nacimiento", U"doğum tarihi", U"d. tarihi", U"d.t.",
        U"gebdat", U"gebdat.", U"geb.dat.", U"geburtstag", U"date naiss.", U"date de naiss.", U"naissance",
        U"né(e)", U"f. nacimiento", U"fecha nac", U"doğum", U"doğum t.",
        // a register's column of the place and the date of birth together
        U"doğum yeri ve tarihi", U"doğum yeri/tarihi", U"doğum yeri-tarihi", U"lugar y fecha de nacimiento",
        U"fecha y lugar de nacimiento", U"lieu et date de naissance", U"date et lieu de naissance",
        U"place and date of birth", U"date and place of birth", U"geburtsort und -datum",
        U"geburtsdatum und -ort", U"geburtsdatum/-ort", U"geburtsort/-datum"}},
      {Kind::date,
       {U"datum", U"frist", U"termin", U"fällig", U"fällig am", U"fälligkeit", U"eingang", U"angelegt", U"erstellt",
        U"created", U"opened", U"dernier rdv", U"rdv", U"ise giris", U"işe giriş", U"date", U"due",
        U"due date", U"deadline", U"échéance", U"fecha", U"vencimiento", U"plazo", U"tarih", U"vade", U"son gün",
        // Booking and value dates of a statement.
        U"buchungstag", U"buchungsdatum", U"buchung", U"bu-tag", U"wert", U"valuta", U"wertstellung", U"value date", U"booking date",
        U"valeur", U"date valeur", U"f. valor", U"f. operación", U"fecha operación", U"valör",
        U"işlem tarihi"}},
      {Kind::time, {U"uhrzeit", U"zeit", U"uhr", U"time", U"heure", U"hora", U"saat"}},
      {Kind::phone,
       {U"tel", U"tel.", U"telefon", U"telefonnummer", U"tel.-nr.", U"handy", U"mobil", U"mobilnummer", U"phone",
        U"telephone", U"mobile", U"tél", U"tél.", U"téléphone", U"portable", U"teléfono", U"tfno.", U"tlf.",
        U"móvil", U"cep", U"gsm", U"cep tel.", U"telefon no"}},
      {Kind::file_no,
       {U"akte", U"aktenzeichen", U"az", U"az.", U"file", U"file no.", U"file no", U"case no.", U"case no", U"dossier",
        U"n° dossier", U"expediente", U"nº expediente", U"dosya", U"dosya no", U"esas no"}},
      {Kind::invoice_no,
       {U"rechnung", U"rechnungsnr.", U"rechnungsnummer", U"re-nr.", U"rg.-nr.", U"invoice", U"invoice no.",
        U"invoice no", U"facture", U"n° facture", U"factura", U"nº factura", U"fatura", U"fatura no",
        U"rg.-nr", U"re.-nr.", U"rg-nr.", U"invoice #", U"inv no", U"inv. no.", U"invoice number",
        U"n° de facture", U"nº de factura", U"fatura numarası"}},
      {Kind::customer_no,
       {U"kundennr.", U"kundennummer", U"kunden-nr.", U"mieternummer", U"customer no.", U"customer id",
        U"account no.", U"n° client", U"réf. client", U"nº cliente", U"müşteri no", U"kontakt id", U"contact id",
        U"client id", U"kunden id",
        U"kd.-nr.", U"kd-nr.", U"kd-nr", U"kdnr", U"kdnr.", U"kundennr", U"kunden-nr", U"cust no", U"cust. no.",
        U"customer number", U"member no", U"member id", U"mitgliedsnr.", U"mitglieds-nr.",
        U"mieter-nr.", U"vertragskonto", U"n° locataire", U"réf. bail", U"ref. bail", U"n° adhérent",
        U"nº socio", U"nº cliente", U"cari kod", U"cari kodu", U"müşteri kodu", U"abone no"}},
      {Kind::case_no, {U"ticket", U"ticket id", U"ticket no.", U"incident", U"vorgang", U"vorgangsnr.", U"case id"}},
      {Kind::staff_no,
       {U"personalnr.", U"personalnummer", U"pers.-nr.", U"pnr", U"pnr.", U"pers.nr.", U"personal-nr.", U"employee id", U"employee no.", U"staff no.", U"matricule",
        U"nº empleado", U"sicil no", U"sicil",
        U"empno", U"emp no", U"emp no.", U"emp. no.", U"emp#", U"emp id", U"staff id", U"staff no", U"staff number",
        U"employee number", U"payroll no", U"payroll id", U"nº emp.", U"n° emp.", U"nº emp", U"no emp.",
        U"mitarbeiter-nr.", U"mitarbeiternr.", U"ma-nr.", U"pers.nr", U"pers-nr.", U"pers.-nr", U"pnr",
        U"n° matricule", U"número de empleado", U"personel no", U"sicil numarası"}},
      {Kind::patient_no,
       {U"patnr", U"patnr.", U"pat.-nr.", U"pat.-nr", U"pat-nr.", U"pat-nr", U"pat.nr.", U"patientennummer",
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
       {U"straße", U"strasse", U"str.", U"adresse", U"anschrift", U"address", U"street", U"rue", U"dirección",
        U"direccion", U"domicilio", U"calle", U"adres"}},
      {Kind::place, {U"ort", U"wohnort", U"plz/ort", U"plz ort", U"plz, ort"}},
      {Kind::amount,
       {U"betrag", U"gehalt", U"gehaltswunsch", U"lohn", U"brutto", U"netto", U"miete", U"kaltmiete", U"warmmiete",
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

// ---- reading the tables ------------------------------------------------------------------------

char32_t separator_of(View line) {
  if (line.find(U'\t') != View::npos) return U'\t';
  if (std::count(line.begin(), line.end(), U'|') >= 2) return U'|';
  if (line.find(U';') != View::npos) return U';';
  // A comma-separated export: at least three commas and no quoted field
  // (a quoted cell may hold a comma of its own).
  if (std::count(line.begin(), line.end(), U',') >= 3 && line.find(U'"') == View::npos) return U',';
  return 0;
}

Line split_line(View line, std::size_t offset, char32_t sep) {
  Line out;
  out.sep = sep;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] != sep) continue;
    const View raw = line.substr(start, i - start);
    std::size_t a = 0, b = raw.size();
    while (a < b && core::is_space(raw[a])) ++a;
    while (b > a && core::is_space(raw[b - 1])) --b;
    out.cells.push_back({Text(raw.substr(a, b - a)), offset + start + a});
    start = i + 1;
  }
  // A pipe table written with outer bars ("| a | b |") has an empty cell at
  // each end.
  if (sep == U'|') {
    if (!out.cells.empty() && out.cells.front().text.empty()) out.cells.erase(out.cells.begin());
    if (!out.cells.empty() && out.cells.back().text.empty()) out.cells.pop_back();
  }
  return out;
}

// A Markdown rule line under a header ("|---|:--:|").
bool rule_line(const Line& l) {
  return std::all_of(l.cells.begin(), l.cells.end(), [](const Cell& c) {
    return !c.text.empty() && std::all_of(c.text.begin(), c.text.end(), [](char32_t ch) {
      return ch == U'-' || ch == U':' || ch == U'=' || ch == U' ';
    });
  });
}

// A line of a fixed-width table: text pieces set apart by at least two
// blanks ("250612-01  884120   Schöttle, Ida        02.02.1938"). Each
// piece is [start, end) in the line.
std::vector<std::pair<std::size_t, std::size_t>> pieces_of(View line) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && core::is_space(line[i])) ++i;
    if (i >= line.size()) break;
    const std::size_t start = i;
    std::size_t end = i;
    while (i < line.size()) {
      if (!core::is_space(line[i])) {
        end = ++i;
        continue;
      }
      std::size_t j = i;
      while (j < line.size() && core::is_space(line[j])) ++j;
      if (j - i >= 2 || j >= line.size()) break;
      i = j;
    }
    out.emplace_back(start, end);
    i = end;
  }
  return out;
}

// The rows of a fixed-width table under `header`: each piece of a row goes
// to the column whose header it overlaps most (numbers stand right-aligned
// under or beside their header), else to the nearest one.
Line fixed_row(View line, std::size_t offset, const std::vector<std::pair<std::size_t, std::size_t>>& header) {
  Line out;
  out.sep = U' ';
  out.cells.resize(header.size());
  for (auto& c : out.cells) c.position = offset;
  for (const auto& [a, b] : pieces_of(line)) {
    std::vector<std::pair<long, std::size_t>> order;  // (score, column), best first
    for (std::size_t col = 0; col < header.size(); ++col) {
      const long lo = static_cast<long>(std::max(a, header[col].first));
      const long hi = static_cast<long>(std::min(b, header[col].second));
      // Overlap counts positive; a gap counts negative.
      order.emplace_back(hi - lo, col);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    for (const auto& [score, col] : order) {
      if (!out.cells[col].text.empty()) continue;
      out.cells[col] = {Text(line.substr(a, b - a)), offset + a};
      break;
    }
  }
  return out;
}

// Runs of at least three lines (a header and two rows) with the same
// separator and the same number of cells; and fixed-width tables, whose
// header is the first line of a run of pieces set apart by blanks that
// names a kind of column.
std::vector<std::vector<Line>> tables_of(View text) {
  std::vector<std::vector<Line>> out;
  std::vector<Line> run;
  auto close = [&] {
    if (run.size() >= 3) out.push_back(std::move(run));
    run.clear();
  };
  // The fixed-width table being read: its header's pieces, or none.
  std::vector<std::pair<std::size_t, std::size_t>> fixed_header;
  std::vector<Line> fixed;
  auto close_fixed = [&] {
    if (fixed.size() >= 3) out.push_back(std::move(fixed));
    fixed.clear();
    fixed_header.clear();
  };
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find(U'\n', pos);
    if (end == View::npos) end = text.size();
    const View line = text.substr(pos, end - pos);
    const char32_t sep = separator_of(line);
    if (!sep) {
      close();
      const auto pieces = pieces_of(line);
      if (pieces.size() < 2) {
        close_fixed();
      } else if (!fixed_header.empty()) {
        fixed.push_back(fixed_row(line, pos, fixed_header));
      } else if (pieces.size() >= 3) {
        std::size_t named = 0;
        for (const auto& [a, b] : pieces)
          if (header_kind(line.substr(a, b - a)) != Kind::none) ++named;
        bool person = false;
        for (const auto& [a, b] : pieces) {
          const Kind k = header_kind(line.substr(a, b - a));
          person = person || k == Kind::person || k == Kind::person_generic;
        }
        if (named >= 2 || (named == 1 && person)) {
          fixed_header = pieces;
          Line head;
          head.sep = U' ';
          for (const auto& [a, b] : pieces) head.cells.push_back({Text(line.substr(a, b - a)), pos + a});
          fixed.push_back(std::move(head));
        }
      }
    } else {
      close_fixed();
      Line l = split_line(line, pos, sep);
      if (l.cells.size() < 2) {
        close();
      } else if (!rule_line(l)) {
        if (!run.empty() && (run.front().sep != sep || run.front().cells.size() != l.cells.size())) close();
        run.push_back(std::move(l));
      }
    }
    if (end == text.size()) break;
    pos = end + 1;
  }
  close();
  close_fixed();
  return out;
}

// ---- the shapes of the cells --------------------------------------------------------------------

bool full(const char* pattern, View cell) {
  const auto re = core::Regex::cached(std::string_view(pattern));
  return re->fullmatch(cell).has_value();
}

bool date_cell(View c) {
  return full(R"(\d{1,2}[./-]\d{1,2}[./-](?:\d{4}|\d{2})|\d{4}-\d{2}-\d{2}(?:[T ]\d{2}:\d{2}(?::\d{2})?Z?)?|\d{1,2}\.\d{1,2}\.?|\d{1,2}/\d{1,2})",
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
enum class CellKind { none, person, firm, parties };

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

// A firm's cell without the word that only says it is one ("Fa. Kessler
// Holzbau GmbH", "Firma ..."): the name is what follows.
CellFinding firm_finding(const Cell& cell) {
  for (View lead : {View(U"Fa. "), View(U"Fa "), View(U"Firma ")}) {
    if (cell.text.size() > lead.size() + 2 && View(cell.text).substr(0, lead.size()) == lead)
      return {cell.text.substr(lead.size()), cell.position + lead.size(), "FIRMA"};
  }
  return {cell.text, cell.position, "FIRMA"};
}

// Where the date of a cell "<place> <date>" begins: one to three words of
// letters, a blank and a date; npos for any other cell.
std::size_t date_after_place(View c) {
  const std::size_t blank = c.find_last_of(U' ');
  if (blank == View::npos || blank == 0 || !date_cell(c.substr(blank + 1))) return View::npos;
  const auto words = core::split(c.substr(0, blank));
  if (words.empty() || words.size() > 3) return View::npos;
  for (const Text& w : words)
    if (!std::all_of(w.begin(), w.end(), [](char32_t ch) { return core::is_alpha(ch) || ch == U'-'; }))
      return View::npos;
  return blank + 1;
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
    case Kind::amount:
      return amount_cell(c) &&
             std::any_of(c.begin(), c.end(), [](char32_t ch) { return core::is_digit(ch) && ch != U'0'; });
    default:
      return false;
  }
}

const char* category_of(Kind k) {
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

void read_table(const std::vector<Line>& table, const std::function<bool(const std::string&)>& active,
                const std::string& lang, std::vector<CellFinding>& out) {
  const auto& header = table.front().cells;
  std::vector<Kind> kinds;
  for (const auto& h : header) kinds.push_back(header_kind(h.text));
  // Per row: what its person cells name (a person, a firm or nothing).
  const std::size_t rows = table.size() - 1;
  std::vector<CellKind> row_party(rows, CellKind::none);
  std::vector<CellFinding> people;
  bool person_column = false;
  const auto has = [&](Kind k) { return std::find(kinds.begin(), kinds.end(), k) != kinds.end(); };
  // A header of goods, fares or results: a column headed only "Name" there
  // names things.
  const bool public_table = has(Kind::public_data);
  // The columns headed by a word for a person first; a column headed only
  // "Name" beside one ("Name", "Vorname") holds surnames, read like it.
  std::vector<std::size_t> order;
  for (std::size_t col = 0; col < kinds.size(); ++col)
    if (kinds[col] == Kind::person) order.push_back(col);
  for (std::size_t col = 0; col < kinds.size(); ++col)
    if (kinds[col] == Kind::person_generic && !public_table) order.push_back(col);
  for (const std::size_t col : order) {
    const bool generic = kinds[col] == Kind::person_generic && !person_column;
    std::size_t filled = 0, taken = 0;
    std::vector<CellKind> column_kinds(rows, CellKind::none);
    for (std::size_t r = 0; r < rows; ++r) {
      const Cell& cell = table[r + 1].cells[col];
      if (cell.text.empty()) continue;
      ++filled;
      column_kinds[r] = person_cell(cell.text, generic, lang);
      if (column_kinds[r] != CellKind::none) ++taken;
    }
    // Most cells of a person column read as people or firms; a column of
    // products or places headed "Name" does not.
    if (filled == 0 || taken * 2 < filled) continue;
    // In a column that is mostly people, a name no list knows ("Milos
    // Đorđević" under "Name") is read like a cell under "Mandant".
    std::vector<CellFinding> column;
    for (std::size_t r = 0; r < rows; ++r) {
      const Cell& cell = table[r + 1].cells[col];
      if (generic && column_kinds[r] == CellKind::none && !cell.text.empty())
        column_kinds[r] = person_cell(cell.text, false, lang);
      if (column_kinds[r] == CellKind::person) column.push_back({cell.text, cell.position, "P"});
      if (column_kinds[r] == CellKind::firm) column.push_back(firm_finding(cell));
    }
    person_column = true;
    for (std::size_t r = 0; r < rows; ++r)
      if (row_party[r] == CellKind::none) row_party[r] = column_kinds[r];
    for (auto& f : column)
      if (active(f.category)) people.push_back(std::move(f));
  }
  // An account statement: dated bookings with their text and sums. It is
  // one holder's, and every row is theirs.
  // The booking text may stand under a header of its own ("Vorgang",
  // "Empfänger/Auftraggeber"): a column whose cells are mostly words.
  bool text_column = has(Kind::booking_text);
  for (std::size_t col = 0; col < kinds.size() && !text_column; ++col) {
    if (kinds[col] != Kind::none && kinds[col] != Kind::case_no) continue;
    std::size_t filled = 0, wordy = 0;
    for (std::size_t r = 0; r < rows; ++r) {
      const Text& t = table[r + 1].cells[col].text;
      if (t.empty()) continue;
      ++filled;
      if (core::split(t).size() >= 2 && std::any_of(t.begin(), t.end(), [](char32_t ch) { return core::is_alpha(ch); }))
        ++wordy;
    }
    text_column = filled >= 2 && wordy * 2 > filled;
  }
  if (!person_column && !public_table && text_column && has(Kind::amount) && has(Kind::date)) {
    person_column = true;
    std::fill(row_party.begin(), row_party.end(), CellKind::person);
  }
  if (!person_column) return;
  std::vector<CellFinding> found = std::move(people);
  for (std::size_t col = 0; col < kinds.size(); ++col) {
    const Kind k = kinds[col];
    const std::string category = category_of(k);
    if (category.empty() || !active(category)) continue;
    for (std::size_t r = 0; r < rows; ++r) {
      if (row_party[r] == CellKind::none) continue;
      // A firm's own amounts are no person's data.
      if (k == Kind::amount && row_party[r] == CellKind::firm) continue;
      const Cell& cell = table[r + 1].cells[col];
      if (cell.text.empty()) continue;
      if (!shape_fits(k, cell.text)) {
        // A register's column of the place and the date of birth ("Trabzon
        // 17.01.1976"): the date after the place's words is the birth date.
        if (k == Kind::birth_date)
          if (const std::size_t at = date_after_place(cell.text); at != View::npos)
            found.push_back({cell.text.substr(at), cell.position + at, category});
        continue;
      }
      found.push_back({cell.text, cell.position, category});
    }
  }
  out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

// ---- lists without a header --------------------------------------------------------------------

// "Surname, Given": one comma, at most three words each side, and a given
// name of the name lists after it ("Kaminski, Roman"; not "Oxford,
// Gloucester Green" or "Blutbild, CRP").
bool list_form_name(View cell, const std::string& lang) {
  const std::size_t comma = cell.find(U',');
  if (comma == View::npos || cell.find(U',', comma + 1) != View::npos) return false;
  const auto surname = core::split(cell.substr(0, comma));
  const auto given = core::split(cell.substr(comma + 1));
  if (surname.empty() || given.empty() || surname.size() > 3 || given.size() > 3) return false;
  const bool known_given = std::any_of(given.begin(), given.end(), [](const Text& w) {
    const Text lw = core::lower(w);
    return lexicon::FIRST_NAMES().count(lw) > 0 || lexicon::FIRST_NAMES_TR().count(lw) > 0;
  });
  return known_given && person_cell(cell, true, lang) == CellKind::person;
}

// An appointment list or a roster without a header line ("08:00  Kaminski,
// Roman  KG"): the list form "Surname, Given" in a cell of its own, set apart
// by two or more blanks or a separator, names a person where at least two
// lines of the same run write one.
void read_list_form_names(View text, const std::function<bool(const std::string&)>& active, const std::string& lang,
                          std::vector<CellFinding>& out) {
  if (!active("P")) return;
  std::vector<CellFinding> run;
  std::size_t lines_with_name = 0;
  auto close = [&] {
    if (lines_with_name >= 2) out.insert(out.end(), run.begin(), run.end());
    run.clear();
    lines_with_name = 0;
  };
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find(U'\n', pos);
    if (end == View::npos) end = text.size();
    const View line = text.substr(pos, end - pos);
    std::vector<Cell> cells;
    if (const char32_t sep = separator_of(line); sep && sep != U',') {
      cells = split_line(line, pos, sep).cells;
    } else if (const auto pieces = pieces_of(line); pieces.size() >= 2) {
      // A line of one piece is no row: its text is not copied.
      for (const auto& [a, b] : pieces) cells.push_back({Text(line.substr(a, b - a)), pos + a});
    }
    if (cells.size() < 2) {
      close();
    } else {
      bool named = false;
      for (const auto& c : cells) {
        if (!list_form_name(c.text, lang)) continue;
        run.push_back({c.text, c.position, "P"});
        named = true;
      }
      if (named) ++lines_with_name;
    }
    if (end == text.size()) break;
    pos = end + 1;
  }
  close();
}

// ---- activity histories --------------------------------------------------------------------------

// A ticket history or a practice log opens each entry with the day and the
// time ("12.08. 08:40 MFA: ...", "14/03 09:12 — mk : ..."): where at least
// two lines do, the day of each is a date of the matter, written without
// its year.
void read_dated_lines(View text, const std::function<bool(const std::string&)>& active,
                      std::vector<CellFinding>& out) {
  if (!active("DAT")) return;
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?m:^[ \t]*((0?[1-9]|[12]\d|3[01])([./])(0?[1-9]|1[0-2])\3?)[ \t]+(?:[01]?\d|2[0-3])[:.h][0-5]\d(?!\d)))~"));
  std::vector<CellFinding> found;
  re->for_each(text, [&](const core::Match& m) {
    found.push_back({m.str(1), m.start(1), "DAT"});
    return true;
  });
  if (found.size() >= 2) out.insert(out.end(), found.begin(), found.end());
}

// ---- statement lines without a header ------------------------------------------------------------

// Bookings listed one a line without a header ("03/02 RECIBO IBERDROLA 88,14-
// saldo 2.310,55", "14.03  14.03  POS MİGROS ...  -843,20"): a line that
// opens with the day and closes with a sum in cents. Where at least two
// lines do and one of their sums carries a sign (a debit or a credit), the
// block is one holder's account: the days and the sums are taken, a sign
// before a sum with it, a sign after it without.
void read_statement_lines(View text, const std::function<bool(const std::string&)>& active,
                          std::vector<CellFinding>& out) {
  if (!active("B") || !active("DAT")) return;
  static const auto line_re = core::Regex::compile(std::u32string_view(
      UR"~(^[ \t]*((?:0?[1-9]|[12]\d|3[01])[./](?:0?[1-9]|1[0-2])(?:[./](?:\d{4}|\d{2}))?\.?)(?:[ \t]+((?:0?[1-9]|[12]\d|3[01])[./](?:0?[1-9]|1[0-2])(?:[./](?:\d{4}|\d{2}))?\.?))?[ \t]+\S.*?[-+]?\d[\d.,' ]*[.,]\d{2}[-+]?[ \t]*$)~"));
  static const auto amount_re = core::Regex::compile(std::u32string_view(
      UR"~((?<![\w.,])([-+−]?\d{1,3}(?:[.,' ]\d{3})*[.,]\d{2})([-+])?(?![\w.,]))~"));
  std::vector<CellFinding> block;
  std::size_t lines = 0;
  bool signed_sum = false;
  auto close = [&] {
    if (lines >= 2 && signed_sum) out.insert(out.end(), block.begin(), block.end());
    block.clear();
    lines = 0;
    signed_sum = false;
  };
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find(U'\n', pos);
    if (end == View::npos) end = text.size();
    const View line = text.substr(pos, end - pos);
    const auto m = line_re->search(line);
    if (!m) {
      close();
    } else {
      ++lines;
      block.push_back({m->str(1), pos + m->start(1), "DAT"});
      // A value date beside the booking date.
      if (m->matched(2)) block.push_back({m->str(2), pos + m->start(2), "DAT"});
      const std::size_t rest = m->matched(2) ? m->end(2) : m->end(1);
      amount_re->for_each(line.substr(rest), [&](const core::Match& a) {
        const Text value = a.str(1);
        if (value.front() == U'-' || value.front() == U'+' || value.front() == U'−' || a.matched(2)) signed_sum = true;
        block.push_back({value, pos + rest + a.start(1), "B"});
        return true;
      });
    }
    if (end == text.size()) break;
    pos = end + 1;
  }
  close();
}

// ---- sums after their label ----------------------------------------------------------------------

// A payslip, a tax working note or an invoice lists sums one a line after
// their label, set apart by two or more blanks ("Lohnsteuer      -97,12",
// "PAYE tax        -£305.20"). Where a block of at least two such lines
// names a pay, a tax or a sum in one of its labels (as a column header
// would), its sums are the person's.
void read_labelled_sums(View text, const std::function<bool(const std::string&)>& active,
                        std::vector<CellFinding>& out) {
  if (!active("B")) return;
  static const auto line_re = core::Regex::compile(std::u32string_view(
      UR"~(^[ \t]*([^\W\d_][^\n]{0,60}?)[ \t]{2,}([-−+]?[ ]?(?:€|EUR|£|\$|CHF)?[ ]?[-−]?\d{1,3}(?:[.,' ]\d{3})*[.,]\d{2})[ \t]*(?:€|EUR|CHF|TL|£)?[ \t]*$)~"));
  std::vector<CellFinding> block;
  bool named = false;
  auto close = [&] {
    if (block.size() >= 2 && named) out.insert(out.end(), block.begin(), block.end());
    block.clear();
    named = false;
  };
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find(U'\n', pos);
    if (end == View::npos) end = text.size();
    const View line = text.substr(pos, end - pos);
    const auto m = line_re->search(line);
    if (!m) {
      close();
    } else {
      // The label is read up to its first run of blanks ("Basic pay   173.33 h").
      Text label = m->str(1);
      if (const std::size_t gap = label.find(U"  "); gap != Text::npos) label.resize(gap);
      if (header_kind(label) == Kind::amount) named = true;
      block.push_back({m->str(2), pos + m->start(2), "B"});
    }
    if (end == text.size()) break;
    pos = end + 1;
  }
  close();
}

// ---- numbers after their label ------------------------------------------------------------------

// "Hosp No: RVJ0448120", "Barkod: LB25-778104", "Nº muestra: L25-118407":
// a record block or a form names a number by the same words a column
// header does. The label's last one to three words are read as a header;
// a label of a patient, lab, staff, customer, invoice or case number gives
// the number after the colon.
const core::Regex& labelled_number_re() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?<![\w.])([^\W\d_][^\n:;|]{0,30}?)[ \t]?:[ \t]*((?:[A-Z]{1,6}[ -]?)?\d[\dA-Za-z/.\-]{1,25})(?![\w\-/])(?![ ]\d))~"));
  return *re;
}

void read_labelled_numbers(View text, const std::function<bool(const std::string&)>& active,
                           std::vector<CellFinding>& out) {
  if (text.find(U':') == View::npos) return;
  labelled_number_re().for_each(text, [&](const core::Match& m) {
    const auto words = core::split(m.str(1));
    Kind kind = Kind::none;
    for (std::size_t n = std::min<std::size_t>(3, words.size()); n >= 1 && kind == Kind::none; --n) {
      Text label;
      for (std::size_t i = words.size() - n; i < words.size(); ++i) label += (label.empty() ? U"" : U" ") + words[i];
      kind = header_kind(label);
    }
    if (kind != Kind::patient_no && kind != Kind::lab_no && kind != Kind::staff_no && kind != Kind::customer_no &&
        kind != Kind::invoice_no && kind != Kind::case_no)
      return true;
    // An account is no customer number; a booking code of letters after
    // "PNR" is a travel booking, no staff number.
    const Text label = core::casefold(m.str(1));
    if (label.find(U"account") != Text::npos || label.find(U"konto") != Text::npos) return true;
    Text value = m.str(2);
    if (kind == Kind::staff_no && std::any_of(value.begin(), value.end(), [](char32_t ch) { return core::is_alpha(ch); }) &&
        words.back().size() <= 4)
      return true;
    while (!value.empty() && (value.back() == U'.' || value.back() == U'-' || value.back() == U'/')) value.pop_back();
    const std::string category = category_of(kind);
    if (!active(category) || !shape_fits(kind, value)) return true;
    out.push_back({value, m.start(2), category});
    return true;
  });
}

// ---- records: JSON and YAML ----------------------------------------------------------------------

// A key of a JSON object or a YAML block: written in small letters, words
// joined by "_", "-" or blanks ("first_name", "dernier_rdv", "ise_giris").
// Labels of a letter ("Name:", "Betreff:") are written capitalised and are
// read by the label patterns.
const core::Regex& record_pair_re() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~("([a-zà-ÿçğışöü][a-zà-ÿçğışöü0-9_ .\-]{0,29})"\s*:\s*"([^"\n]{1,80})"|(?m:^[ \t]*(?:-[ \t]+)?([a-zà-ÿçğışöü][a-zà-ÿçğışöü0-9_ .\-]{0,29}):[ \t]+([^\n]{1,80}?)[ \t]*$))~"));
  return *re;
}

struct Pair {
  Kind kind;
  Cell value;
  bool quoted;
};

void read_records(View text, const std::function<bool(const std::string&)>& active, const std::string& lang,
                  std::vector<CellFinding>& out) {
  std::vector<Pair> pairs;
  record_pair_re().for_each(text, [&](const core::Match& m) {
    const bool quoted = m.matched(1);
    Text key = m.str(quoted ? 1 : 3);
    std::replace(key.begin(), key.end(), U'_', U' ');
    const Kind k = header_kind(key);
    if (k == Kind::none) return true;
    const std::size_t g = quoted ? 2 : 4;
    Text value = m.str(g);
    std::size_t start = m.start(g);
    // A YAML value may be quoted or end in a comma.
    while (!value.empty() && (value.back() == U',' || value.back() == U'"' || value.back() == U'\'')) value.pop_back();
    while (!value.empty() && (value.front() == U'"' || value.front() == U'\'')) {
      value.erase(value.begin());
      ++start;
    }
    if (!value.empty()) pairs.push_back({k, {value, start}, quoted});
    return true;
  });
  if (pairs.empty()) return;
  // The record is a person's when a person key holds a name that reads as
  // one on its own; then the other person keys are read like a column that
  // is mostly people.
  auto person_value = [&](const Pair& p, bool strict) {
    // A YAML line runs to its end: a comma there starts another value.
    if (!p.quoted && p.value.text.find(U',') != Text::npos) return CellKind::none;
    return person_cell(p.value.text, strict && p.kind == Kind::person_generic, lang);
  };
  // A contact record (a phone, a birth date, a street or a customer number
  // beside the name) is a person's as well, and its "name" is read like a
  // cell under "Mandant".
  const bool contact = std::any_of(pairs.begin(), pairs.end(), [](const Pair& p) {
    return (p.kind == Kind::phone || p.kind == Kind::birth_date || p.kind == Kind::street) &&
           shape_fits(p.kind, p.value.text);
  });
  bool person = false;
  for (const auto& p : pairs)
    if ((p.kind == Kind::person || p.kind == Kind::person_generic) && person_value(p, !contact) == CellKind::person)
      person = true;
  if (!person) return;
  for (const auto& p : pairs) {
    if (p.kind == Kind::person || p.kind == Kind::person_generic) {
      const CellKind ck = person_value(p, false);
      const char* category = ck == CellKind::person ? "P" : ck == CellKind::firm ? "FIRMA" : "";
      if (*category && active(category)) out.push_back({p.value.text, p.value.position, category});
      continue;
    }
    const std::string category = category_of(p.kind);
    if (category.empty() || !active(category) || !shape_fits(p.kind, p.value.text)) continue;
    // "2025-05-02 14:07": the day and the time of day, each in its own
    // category (a "T" joins them into one stamp).
    const std::size_t blank = p.value.text.find(U' ');
    if (p.kind == Kind::date && blank != Text::npos && active("UHR")) {
      out.push_back({p.value.text.substr(0, blank), p.value.position, category});
      out.push_back({p.value.text.substr(blank + 1), p.value.position + blank + 1, "UHR"});
      continue;
    }
    out.push_back({p.value.text, p.value.position, category});
  }
}

}  // namespace

std::vector<CellFinding> find(std::u32string_view text, const std::function<bool(const std::string&)>& active,
                              const std::string& lang) {
  std::vector<CellFinding> out;
  if (text.find(U'\n') == View::npos) return out;
  for (const auto& table : tables_of(text)) read_table(table, active, lang, out);
  read_list_form_names(text, active, lang, out);
  read_labelled_numbers(text, active, out);
  read_dated_lines(text, active, out);
  read_statement_lines(text, active, out);
  read_labelled_sums(text, active, out);
  read_records(text, active, lang, out);
  std::stable_sort(out.begin(), out.end(),
                   [](const CellFinding& a, const CellFinding& b) { return a.position < b.position; });
  return out;
}

}  // namespace kestravane::engine::table_columns
