/*
 * Turns two constant label lists into one searchable table of category records and makes similar
 * records for user-defined categories. The first call to categories() walks ROWS in declared
 * order, fills a missing Turkish label from TURKISH_LABELS and records each key's position, so
 * iteration keeps the declared order while find, contains and at go through the index. That table
 * is shared and read-only from then on, and critical_category_keys reads its priorities from it.
 * User-defined categories take a separate path through load_dynamic_categories and
 * dynamic_category and are not entered into the table, so a caller that wants both kinds has to
 * combine them.
 */
#include "kestravane/engine/rules/categories.h"

#include <algorithm>
#include <stdexcept>

namespace kestravane::engine {

namespace {

// Holds plain pointers to literals so that ROWS can be a compile-time constant; the owning
// std::string copies are made later in categories(). No pointer may be null, because each one is
// used to construct a std::string. A row written with fewer than seven values would still compile
// and leave its last pointers null.
struct Row {
  // Must be unique within ROWS. With a repeated key the index would keep the first row's position,
  // while iteration would still show both rows.
  const char* key;
  const char* de;
  // Also the fallback text of label_for when the Turkish, French or Spanish label is empty, so
  // this one has to be filled in.
  const char* en;
  const char* fr;
  const char* es;
  // Compared as an exact, case-sensitive string in critical_category_keys; a different spelling
  // would compile and leave the key out of that list.
  const char* priority;
  // The "no own label" mark is an empty string, not a null pointer, since categories() copies this
  // field before it tests for emptiness.
  const char* tr;  // own Turkish label; empty where the second map supplies it
};

// The table as declared. Thirteen rows carry a Turkish label of their own;
// the others take theirs from TURKISH_LABELS below.
constexpr Row ROWS[] = {
    {"P", "Personenname", "Person Name", "Nom de personne", "Nombre de persona", "CRITICAL", ""},
    {"IBAN", "IBAN-Nummer", "IBAN Number", "Numéro IBAN", "Número IBAN", "CRITICAL", ""},
    {"MAIL", "E-Mail-Adresse", "Email Address", "Adresse e-mail", "Dirección de correo electrónico", "CRITICAL", ""},
    {"TEL", "Telefonnummer", "Phone Number", "Numéro de téléphone", "Número de teléfono", "HIGH", ""},
    {"DAT", "Datum", "Date", "Date", "Fecha", "HIGH", ""},
    {"UHR", "Uhrzeit", "Time", "Heure", "Hora", "MEDIUM", ""},
    {"ORT", "Ort/Adresse", "Location/Address", "Lieu/Adresse", "Lugar/Dirección", "HIGH", ""},
    {"ORT_STREET", "Strasse/Hausnummer", "Street Address", "Rue/Numéro", "Calle/Número", "HIGH", ""},
    {"B", "Geldbetrag", "Monetary Amount", "Montant", "Importe", "HIGH", ""},
    {"FIRMA", "Firmenbezeichnung", "Company Name", "Raison sociale", "Nombre de empresa", "HIGH", ""},
    {"PROJ", "Projektname", "Project Name", "Nom du projet", "Nombre del proyecto", "MEDIUM", ""},
    {"AZ", "Aktenzeichen", "Case Reference", "Numéro de dossier", "Número de expediente", "CRITICAL", ""},
    {"MAND", "Mandantennummer", "Client Number", "Numéro de client", "Número de cliente", "HIGH", ""},
    {"STID", "Steueridentifikationsnr", "Tax ID", "Numéro d'identification fiscale (DE)", "Número de identificación fiscal (DE)", "CRITICAL", ""},
    {"STNR", "Steuernummer", "Tax Number", "Numéro fiscal (DE)", "Número fiscal (DE)", "CRITICAL", ""},
    {"USTID", "Umsatzsteuer-ID", "VAT ID", "Numéro de TVA intracommunautaire (DE)", "Número de IVA intracomunitario (DE)", "CRITICAL", ""},
    {"SVNR", "Sozialversicherungsnr", "Social Security Nr", "Numéro de sécurité sociale (DE)", "Número de la seguridad social (DE)", "CRITICAL", ""},
    {"KFZ", "Kfz-Kennzeichen", "License Plate", "Plaque d'immatriculation", "Matrícula del vehículo", "HIGH", ""},
    {"PERSO", "Personalausweisnr", "ID Card Number", "Numéro de carte d'identité", "Número de documento de identidad", "CRITICAL", ""},
    {"KREDIT", "Kreditkartennummer", "Credit Card Number", "Numéro de carte bancaire", "Número de tarjeta de crédito", "CRITICAL", ""},
    {"GEBDAT", "Geburtsdatum", "Date of Birth", "Date de naissance", "Fecha de nacimiento", "CRITICAL", ""},
    {"ICD", "ICD-Diagnosecode", "ICD Code", "Code diagnostic CIM", "Código de diagnóstico CIE", "HIGH", ""},
    {"PATNR", "Patientennummer", "Patient Number", "Numéro de patient", "Número de paciente", "CRITICAL", ""},
    {"VERSNR", "Versichertennummer", "Insurance Number", "Numéro d'assuré", "Número de asegurado", "CRITICAL", ""},
    {"BEFUND", "Befund-ID", "Finding ID", "ID du compte rendu", "ID del informe médico", "HIGH", ""},
    {"ARZTNR", "Arztnummer (LANR)", "Doctor License Nr", "Numéro de médecin (LANR)", "Número de médico (LANR)", "HIGH", ""},
    {"AGEB", "Arbeitgeber", "Employer", "Employeur", "Empleador", "HIGH", ""},
    {"UFB", "Unfallbetrieb", "Accident Business", "Entreprise concernée par l'accident", "Empresa del accidente", "HIGH", ""},
    {"BIC", "BIC/SWIFT-Code", "BIC/SWIFT Code", "Code BIC/SWIFT", "Código BIC/SWIFT", "HIGH", ""},
    {"DEPOTNR", "Depotnummer", "Depot Number", "Numéro de compte-titres", "Número de cuenta de valores", "HIGH", ""},
    {"KUNDNR", "Kundennummer", "Customer Number", "Numéro de client", "Número de cliente", "HIGH", ""},
    {"KREDITNR", "Kreditvertragsnummer", "Credit Agreement Nr", "Numéro de contrat de crédit", "Número de contrato de crédito", "HIGH", ""},
    {"RECHNR", "Rechnungsnummer", "Invoice Number", "Numéro de facture", "Número de factura", "HIGH", ""},
    {"DATEV", "DATEV-Belegnummer", "DATEV Voucher Nr", "Numéro de pièce DATEV", "Número de comprobante DATEV", "HIGH", ""},
    {"BWA", "Sachkonto (SKR)", "Account Number (SKR)", "Compte comptable (plan SKR)", "Cuenta contable (plan SKR)", "MEDIUM", ""},
    {"PKONTO", "Personenkonto (Debitor/Kreditor)", "Sub-ledger Account (Debtor/Creditor)", "Compte tiers (client/fournisseur)", "Cuenta de tercero (deudor/acreedor)", "HIGH", "Cari hesap numarası (alıcı/satıcı)"},
    {"PERSNR", "Personalnummer", "Employee Number", "Matricule du salarié", "Número de empleado", "HIGH", "Personel sicil numarası"},
    {"VORGNR", "Vorgangsnummer", "Case Reference Number", "Numéro de dossier", "Número de expediente", "MEDIUM", "İşlem numarası"},
    {"BEWNR", "Bewerbernummer", "Applicant Number", "Numéro de candidat", "Número de candidato", "HIGH", "Başvuru sahibi numarası"},
    {"URL", "Web-Adresse", "Web Address", "Adresse web", "Dirección web", "MEDIUM", "Web adresi"},
    {"APIKEY", "API-Schlüssel", "API Key", "Clé API", "Clave API", "CRITICAL", ""},
    {"CUSTOM", "Benutzerdefiniertes Kuerzel", "Custom Abbreviation", "Abréviation personnalisée", "Abreviatura personalizada", "HIGH", ""},
    {"NUMMER", "Gelernte Nummer/ID", "Learned Number/ID", "Numéro/ID appris", "Número/ID aprendido", "HIGH", ""},
    {"SECRET", "Zugangsdaten/Token", "Credential/Token", "Identifiants/jeton d'accès", "Credenciales/token de acceso", "CRITICAL", ""},
    {"IPADDR", "IP-Adresse", "IP Address", "Adresse IP", "Dirección IP", "HIGH", ""},
    {"MAC", "MAC-Adresse", "MAC Address", "Adresse MAC", "Dirección MAC", "MEDIUM", ""},
    {"UUID", "UUID/Objekt-ID", "UUID/Object ID", "UUID/ID d'objet", "UUID/ID de objeto", "MEDIUM", ""},
    {"AHV", "AHV-Nummer (CH)", "AHV Number (CH)", "Numéro AVS (CH)", "Número AVS (CH)", "CRITICAL", ""},
    {"UIDCH", "UID/MWST-Nr (CH)", "UID/VAT Number (CH)", "Numéro IDE/TVA (CH)", "Número IDE/IVA (CH)", "HIGH", ""},
    {"SVNRAT", "SV-Nummer (AT)", "Social Sec. Nr (AT)", "Numéro de sécurité sociale (AT)", "Número de la seguridad social (AT)", "CRITICAL", ""},
    {"STNRAT", "Steuernummer (AT)", "Tax Number (AT)", "Numéro fiscal (AT)", "Número fiscal (AT)", "CRITICAL", ""},
    {"VATEU", "USt-IdNr (EU)", "VAT ID (EU)", "Numéro de TVA (UE)", "Número de IVA (UE)", "CRITICAL", ""},
    {"PASS", "Reisepassnummer", "Passport Number", "Numéro de passeport", "Número de pasaporte", "CRITICAL", ""},
    {"FSNR", "Fuehrerscheinnummer", "Driving Licence Nr", "Numéro de permis de conduire", "Número de carnet de conducir", "HIGH", ""},
    {"POSTFACH", "Postfach", "PO Box", "Boîte postale", "Apartado de correos", "HIGH", ""},
    {"HRNR", "Handelsregisternummer", "Comm. Register Nr", "Numéro de registre du commerce", "Número de registro mercantil", "HIGH", ""},
    {"URNR", "Urkundenrollennummer", "Notarial Deed Nr", "Numéro de répertoire notarial", "Número de protocolo notarial", "HIGH", ""},
    {"SAFEID", "beA/EGVP SAFE-ID", "beA/EGVP SAFE ID", "SAFE-ID beA/EGVP", "SAFE-ID beA/EGVP", "HIGH", ""},
    {"GVDR", "GV-Dienstregisternummer", "Bailiff Register Nr", "Numéro de registre d'huissier", "Número de registro de agente judicial", "HIGH", ""},
    {"GRDBUCH", "Grundbuchblatt", "Land Register Sheet", "Feuillet du livre foncier", "Hoja del registro de la propiedad", "HIGH", ""},
    {"FLUR", "Flurstueck/Gemarkung", "Parcel/Cadastral Unit", "Parcelle cadastrale", "Parcela catastral", "HIGH", ""},
    {"EUAZ", "EuGH-Rechtssache", "EU Court Case Nr", "Numéro d'affaire CJUE", "Número de asunto del TJUE", "HIGH", ""},
    {"POLVG", "Polizeiliche Vorgangsnr", "Police Case Nr", "Numéro de procédure policière", "Número de expediente policial", "CRITICAL", ""},
    {"POLICE", "Versicherungsscheinnr", "Insurance Policy Nr", "Numéro de police d'assurance", "Número de póliza de seguro", "HIGH", ""},
    {"SCHADEN", "Schadennummer", "Claim Number", "Numéro de sinistre", "Número de siniestro", "HIGH", ""},
    {"OPS", "OPS-Prozedurencode", "OPS Procedure Code", "Code de procédure OPS", "Código de procedimiento OPS", "HIGH", ""},
    {"DRG", "DRG-Fallpauschale", "DRG Code", "Code DRG (groupe homogène de malades)", "Código GRD (grupo relacionado por el diagnóstico)", "MEDIUM", ""},
    {"PZN", "Pharmazentralnummer", "Pharma Central Nr", "Numéro central de pharmacie", "Número central de farmacia", "MEDIUM", ""},
    {"IKNR", "Institutionskennzeichen", "Institution Code", "Code d'établissement", "Código de institución", "HIGH", ""},
    {"FALLNR", "Fall-/Aufnahmenummer", "Case/Admission Nr", "Numéro de dossier/d'admission", "Número de expediente/ingreso", "CRITICAL", ""},
    {"LABNR", "Laborauftragsnummer", "Lab Order Number", "Numéro de demande de laboratoire", "Número de solicitud de laboratorio", "HIGH", ""},
    {"GLAEUB", "SEPA-Glaeubiger-ID", "SEPA Creditor ID", "Identifiant créancier SEPA", "Identificador de acreedor SEPA", "HIGH", ""},
    {"MANDREF", "SEPA-Mandatsreferenz", "SEPA Mandate Ref", "Référence de mandat SEPA", "Referencia de mandato SEPA", "HIGH", ""},
    {"ISIN", "ISIN/WKN", "ISIN/Security Nr", "ISIN/code valeur", "ISIN/código de valor", "MEDIUM", ""},
    {"BLZ", "Bankleitzahl", "Bank Sort Code", "Code banque (BLZ)", "Código bancario (BLZ)", "HIGH", ""},
    {"KTONR", "Kontonummer", "Account Number", "Numéro de compte", "Número de cuenta", "CRITICAL", ""},
    {"PINTAN", "PIN/TAN", "PIN/TAN", "PIN/TAN", "PIN/TAN", "CRITICAL", ""},
    {"BERATNR", "DATEV-Beraternummer", "DATEV Advisor Nr", "Numéro de conseiller DATEV", "Número de asesor DATEV", "HIGH", ""},
    {"WIDNR", "Wirtschafts-IdNr", "Economic ID Number", "Numéro d'identification économique", "Número de identificación económica", "CRITICAL", ""},
    {"ELSTER", "ELSTER-Transferticket", "ELSTER Transfer Nr", "Numéro de transfert ELSTER", "Número de transferencia ELSTER", "HIGH", ""},
    {"BBNR", "Betriebsnummer", "Employer Reg. Number", "Numéro d'entreprise", "Número de empresa", "HIGH", ""},
    {"EORI", "EORI-Nummer", "EORI Number", "Numéro EORI", "Número EORI", "HIGH", ""},
    {"ETIN", "eTIN", "eTIN", "eTIN", "eTIN", "HIGH", ""},
    {"NINO", "National Insurance Number (GB)", "National Insurance Number (GB)", "National Insurance Number (GB)", "National Insurance Number (GB)", "CRITICAL", ""},
    {"NHSNR", "NHS Number (GB)", "NHS Number (GB)", "NHS Number (GB)", "NHS Number (GB)", "CRITICAL", ""},
    {"SORTCODE", "Sort Code (GB)", "Sort Code (GB)", "Sort Code (GB)", "Sort Code (GB)", "HIGH", ""},
    {"IBANGB", "IBAN (GB)", "IBAN (GB)", "IBAN (GB)", "IBAN (GB)", "CRITICAL", ""},
    {"POSTGB", "Postcode (GB)", "Postcode (GB)", "Code postal (GB)", "Código postal (GB)", "HIGH", ""},
    {"PPSN", "PPS Number (IE)", "PPS Number (IE)", "PPS Number (IE)", "PPS Number (IE)", "CRITICAL", ""},
    {"EIRCODE", "Eircode (IE)", "Eircode (IE)", "Eircode (IE)", "Eircode (IE)", "HIGH", ""},
    {"IBANIE", "IBAN (IE)", "IBAN (IE)", "IBAN (IE)", "IBAN (IE)", "CRITICAL", ""},
    {"SSN", "Social Security Number (US)", "Social Security Number (US)", "Social Security Number (US)", "Social Security Number (US)", "CRITICAL", ""},
    {"ITIN", "Individual Taxpayer ID (US)", "Individual Taxpayer ID (US)", "Numéro d'identification fiscale individuel (US)", "Número de identificación fiscal individual (US)", "CRITICAL", ""},
    {"EIN", "Employer ID Number (US)", "Employer ID Number (US)", "Numéro d'employeur (US)", "Número de identificación del empleador (US)", "HIGH", ""},
    {"ABAROUTING", "ABA-Bankleitzahl (US)", "ABA Routing Number (US)", "Code de routage bancaire ABA (US)", "Código de ruta bancaria ABA (US)", "HIGH", ""},
    {"USZIP", "Postleitzahl (US)", "ZIP code (US)", "Code postal (US)", "Código postal (US)", "HIGH", ""},
    {"NIR", "Sozialversicherungsnummer (FR)", "Social Security Number (FR)", "Numéro de sécurité sociale (FR)", "Número de la seguridad social (FR)", "CRITICAL", ""},
    {"SIREN", "Unternehmensnummer SIREN (FR)", "SIREN Business Number (FR)", "Numéro SIREN (FR)", "Número SIREN (FR)", "HIGH", ""},
    {"SIRET", "Betriebsstättennummer SIRET (FR)", "SIRET Establishment Number (FR)", "Numéro SIRET (FR)", "Número SIRET (FR)", "HIGH", ""},
    {"IBANFR", "IBAN (FR)", "IBAN (FR)", "IBAN (FR)", "IBAN (FR)", "CRITICAL", ""},
    {"SPI", "Steuerliche Identifikationsnummer (FR)", "Tax ID Number (FR)", "Numéro fiscal (SPI) (FR)", "Número de identificación fiscal (SPI) (FR)", "CRITICAL", ""},
    {"DNI", "Personalausweisnummer (ES)", "National ID Number (ES)", "Numéro de carte d'identité (DNI) (ES)", "Número de DNI (ES)", "CRITICAL", ""},
    {"NIE", "Ausländer-Identifikationsnummer (ES)", "Foreigner ID Number (ES)", "Numéro d'identification étranger (NIE) (ES)", "Número de identificación de extranjero (NIE) (ES)", "CRITICAL", ""},
    {"NIFCIF", "Unternehmenssteuernummer (ES)", "Corporate Tax ID (ES)", "Numéro fiscal d'entreprise (ES)", "NIF/CIF de empresa (ES)", "HIGH", ""},
    {"NSS", "Sozialversicherungsnummer (ES)", "Social Security Number (ES)", "Numéro de sécurité sociale (ES)", "Número de la seguridad social (ES)", "CRITICAL", ""},
    {"IBANES", "IBAN (ES)", "IBAN (ES)", "IBAN (ES)", "IBAN (ES)", "CRITICAL", ""},
    {"IBANTR", "IBAN (TR)", "IBAN (TR)", "IBAN (TR)", "IBAN (TR)", "CRITICAL", "IBAN (TR)"},
    {"TCKN", "Türkische Personenkennnummer (TCKN)", "Turkish ID Number (TCKN)", "Numéro d'identité turc (TCKN)", "Número de identidad turco (TCKN)", "CRITICAL", "T.C. Kimlik Numarası"},
    {"VKN", "Türkische Steuernummer (VKN)", "Turkish Tax ID (VKN)", "Numéro fiscal turc (VKN)", "Número fiscal turco (VKN)", "CRITICAL", "Vergi Kimlik Numarası"},
    {"PLAKA", "Kfz-Kennzeichen (TR)", "License Plate (TR)", "Plaque d'immatriculation (TR)", "Matrícula (TR)", "HIGH", "Araç plakası (TR)"},
    {"ESASNO", "Aktenzeichen (TR, Esas/Karar)", "Case Number (TR, Esas/Karar)", "Numéro de dossier (TR)", "Número de expediente (TR)", "CRITICAL", "Esas/Karar numarası"},
    {"MERSIS", "Mersis-Nummer", "Mersis Number", "Numéro Mersis", "Número Mersis", "HIGH", "Mersis Numarası"},
    {"KIMLIKSERI", "Ausweis-Seriennummer (TR)", "ID Card Serial No (TR)", "N° de série de la carte (TR)", "N.º de serie del documento (TR)", "HIGH", "Kimlik seri numarası"},
    {"TSICIL", "Handelsregisternummer (TR)", "Trade Registry Number (TR)", "Numéro du registre du commerce (TR)", "Número del registro mercantil (TR)", "HIGH", "Ticaret sicil numarası"},
    {"FIN", "Fahrzeug-Ident-Nr", "Vehicle ID Number", "Numéro d'identification du véhicule", "Número de identificación del vehículo", "HIGH", ""},
    {"PARTNERNR", "Partnernummer (Versicherer)", "Insurer Partner Number", "Numéro de partenaire (assureur)", "Número de partner (aseguradora)", "CRITICAL", ""},
};

// Turkish labels for the rows declared without one. A row's own Turkish
// label is never replaced by this map.
constexpr std::pair<const char*, const char*> TURKISH_LABELS[] = {
    {"P", "Kişi adı"},
    {"IBAN", "IBAN numarası"},
    {"MAIL", "E-posta adresi"},
    {"TEL", "Telefon numarası"},
    {"DAT", "Tarih"},
    {"UHR", "Saat"},
    {"ORT", "Yer/adres"},
    {"ORT_STREET", "Cadde/sokak ve kapı numarası"},
    {"B", "Parasal tutar"},
    {"FIRMA", "Firma/şirket adı"},
    {"PROJ", "Proje adı"},
    {"AZ", "Dosya numarası"},
    {"MAND", "Müvekkil numarası"},
    {"STID", "Vergi kimlik numarası (DE)"},
    {"STNR", "Vergi numarası (DE)"},
    {"USTID", "KDV kimlik numarası (DE)"},
    {"SVNR", "Sosyal sigorta numarası (DE)"},
    {"KFZ", "Araç plakası"},
    {"PERSO", "Kimlik kartı numarası"},
    {"KREDIT", "Kredi kartı numarası"},
    {"GEBDAT", "Doğum tarihi"},
    {"ICD", "ICD tanı kodu"},
    {"PATNR", "Hasta numarası"},
    {"VERSNR", "Sigortalı numarası"},
    {"BEFUND", "Rapor/bulgu kimliği"},
    {"ARZTNR", "Hekim numarası (LANR)"},
    {"AGEB", "İşveren"},
    {"UFB", "Kazanın yaşandığı işletme"},
    {"BIC", "BIC/SWIFT kodu"},
    {"DEPOTNR", "Menkul kıymet hesap numarası"},
    {"KUNDNR", "Müşteri numarası"},
    {"KREDITNR", "Kredi sözleşmesi numarası"},
    {"RECHNR", "Fatura numarası"},
    {"DATEV", "DATEV belge numarası"},
    {"BWA", "Muhasebe hesabı (SKR hesap planı)"},
    {"APIKEY", "API anahtarı"},
    {"CUSTOM", "Kullanıcı tanımlı kısaltma"},
    {"NUMMER", "Öğrenilmiş numara/kimlik"},
    {"SECRET", "Erişim bilgisi/jeton"},
    {"IPADDR", "IP adresi"},
    {"MAC", "MAC adresi"},
    {"UUID", "UUID/nesne kimliği"},
    {"AHV", "AHV numarası (CH)"},
    {"UIDCH", "UID/KDV numarası (CH)"},
    {"SVNRAT", "Sosyal sigorta numarası (AT)"},
    {"STNRAT", "Vergi numarası (AT)"},
    {"VATEU", "KDV kimlik numarası (AB)"},
    {"PASS", "Pasaport numarası"},
    {"FSNR", "Sürücü belgesi numarası"},
    {"POSTFACH", "Posta kutusu"},
    {"HRNR", "Ticaret sicil numarası (DE: Handelsregister)"},
    {"URNR", "Noter akit kayıt numarası (DE)"},
    {"SAFEID", "beA/EGVP SAFE kimliği (DE)"},
    {"GVDR", "İcra memuru sicil numarası (DE)"},
    {"GRDBUCH", "Tapu sicil sayfası (DE)"},
    {"FLUR", "Parsel/kadastro bölgesi (DE)"},
    {"EUAZ", "AB Adalet Divanı dava numarası"},
    {"POLVG", "Polis dosya numarası"},
    {"POLICE", "Sigorta poliçe numarası"},
    {"SCHADEN", "Hasar numarası"},
    {"OPS", "OPS işlem kodu (DE)"},
    {"DRG", "DRG kodu (tanı ilişkili gruplar)"},
    {"PZN", "İlaç merkez numarası (PZN, DE)"},
    {"IKNR", "Kurum kodu (IK, DE)"},
    {"FALLNR", "Vaka/yatış numarası"},
    {"LABNR", "Laboratuvar istek numarası"},
    {"GLAEUB", "SEPA alacaklı kimliği"},
    {"MANDREF", "SEPA yetki referansı"},
    {"ISIN", "ISIN/menkul kıymet numarası"},
    {"BLZ", "Banka kodu (BLZ, DE)"},
    {"KTONR", "Hesap numarası"},
    {"PINTAN", "PIN/TAN"},
    {"BERATNR", "DATEV danışman numarası"},
    {"WIDNR", "Ekonomik kimlik numarası (DE)"},
    {"ELSTER", "ELSTER transfer numarası (DE)"},
    {"BBNR", "İşyeri numarası (DE)"},
    {"EORI", "EORI numarası"},
    {"ETIN", "eTIN"},
    {"NINO", "Ulusal sigorta numarası (GB)"},
    {"NHSNR", "NHS numarası (GB)"},
    {"SORTCODE", "Sort code (GB)"},
    {"IBANGB", "IBAN (GB)"},
    {"POSTGB", "Posta kodu (GB)"},
    {"PPSN", "PPS numarası (IE)"},
    {"EIRCODE", "Eircode (IE)"},
    {"IBANIE", "IBAN (IE)"},
    {"SSN", "Sosyal güvenlik numarası (US)"},
    {"ITIN", "Bireysel vergi mükellefi kimliği (US)"},
    {"EIN", "İşveren kimlik numarası (US)"},
    {"ABAROUTING", "ABA yönlendirme numarası (US)"},
    {"USZIP", "Posta kodu (US)"},
    {"NIR", "Sosyal güvenlik numarası (FR)"},
    {"SIREN", "İşletme numarası SIREN (FR)"},
    {"SIRET", "İşyeri numarası SIRET (FR)"},
    {"IBANFR", "IBAN (FR)"},
    {"SPI", "Vergi kimlik numarası SPI (FR)"},
    {"DNI", "Kimlik numarası DNI (ES)"},
    {"NIE", "Yabancı kimlik numarası NIE (ES)"},
    {"NIFCIF", "Şirket vergi numarası NIF/CIF (ES)"},
    {"NSS", "Sosyal güvenlik numarası (ES)"},
    {"IBANES", "IBAN (ES)"},
    {"FIN", "Şasi numarası (VIN/FIN)"},
    {"PARTNERNR", "Partner numarası (sigortacı)"},
};


}  // namespace

// Returns a reference to a member, not a copy, so it lives only as long as this Category. For a
// row of the built-in table that is no concern, but the result of label_for on a temporary, such
// as the return value of dynamic_category, must be copied within the same expression. Codes are
// compared exactly: "en" gives English, whereas "EN" or "en-US" matches no branch and gives
// German.
const std::string& Category::label_for(std::string_view lang) const {
  // User-defined categories reach the fallback here, because dynamic_category leaves label_tr
  // empty. Their label_en holds the user's own label, so a Turkish list still shows that label.
  if (lang == "tr") return label_tr.empty() ? label_en : label_tr;
  if (lang == "fr") return label_fr.empty() ? label_en : label_fr;
  if (lang == "es") return label_es.empty() ? label_en : label_es;
  if (lang == "en") return label_en;
  // Reached for "de" and for every code not tested above. No emptiness test follows, so an empty
  // German label would be returned as it is.
  return label_de;
}

// Knows the built-in keys only, so a "DYN_" key gives false even when such a category is stored.
// The match is case-sensitive: "IBAN" is found, "iban" is not. The index uses std::less<>, which
// lets the string_view be compared directly without building a std::string for each lookup.
bool CategoryTable::contains(std::string_view key) const { return index_.find(key) != index_.end(); }

// The lookup for keys that may be unknown: it gives a null pointer instead of throwing, and at()
// is built on it. The pointer refers to an element inside rows_, so it is valid as long as the
// table exists and the vector is not changed; the table from categories() is const and static,
// which meets both conditions.
const Category* CategoryTable::find(std::string_view key) const {
  auto it = index_.find(key);
  // The index stores a position rather than a pointer. Positions stay right when rows_ reallocates
  // while the table is being filled, where stored pointers would be left dangling.
  return it == index_.end() ? nullptr : &rows_[it->second];
}

// For callers that treat an unknown key as an error. Keys of user-defined categories count as
// unknown here and throw as well, so code that handles both kinds should use find() and test the
// result.
const Category& CategoryTable::at(std::string_view key) const {
  const Category* c = find(key);
  // The key is copied into a std::string because a string_view cannot be appended to a string with
  // +, and because the message must outlive the caller's buffer.
  if (c == nullptr) throw std::out_of_range("unknown category key: " + std::string(key));
  return *c;
}

// The one place that fills a CategoryTable. It is a friend of the class, and the lambda inside it
// shares that access, which is how it can write rows_ and index_ while other code gets only const
// access.
const CategoryTable& categories() {
  // A function-local static is initialised on the first call, and the language makes other threads
  // that arrive meanwhile wait for it. This also means that code running during static
  // initialisation elsewhere can call categories() and still get a filled table. If the build
  // throws, the static stays uninitialised and the next call tries again.
  static const CategoryTable table = [] {
    CategoryTable t;
    // Keyed by string_view so that keys are compared by their characters; const char* keys would
    // be ordered by address. The views point to string literals, which last for the whole program,
    // and the map itself is needed only during the build.
    std::map<std::string_view, std::string_view> second;
    for (const auto& [k, v] : TURKISH_LABELS) second.emplace(k, v);
    for (const Row& r : ROWS) {
      // The values are given by position and must follow the member order of Category: key,
      // German, English, French, Spanish, priority, Turkish. All seven are strings, so two swapped
      // values would compile and only show up as wrong labels or priorities.
      Category c{r.key, r.de, r.en, r.fr, r.es, r.priority, r.tr};
      if (c.label_tr.empty()) {
        // A row such as P, declared with an empty Turkish text, gets "Kişi adı" here. PKONTO has
        // its own text and skips this lookup.
        auto it = second.find(c.key);
        // A key missing from both sources keeps an empty label_tr, which is no error: label_for
        // then answers "tr" with the English label.
        if (it != second.end()) c.label_tr = std::string(it->second);
      }
      // Must run before the push_back below. At this point rows_.size() is the position the row is
      // about to take: P is stored with 0 while rows_ is empty, then IBAN with 1. After the push
      // the number would be one too high, and c.key would already have been moved from.
      t.index_.emplace(c.key, t.rows_.size());
      t.rows_.push_back(std::move(c));
    }
    // The finished table can be moved or built in place without touching index_, as positions do
    // not depend on where the vector's storage lies.
    return t;
  }();
  return table;
}

// The keys are the same strings as in ROWS, but nothing here ties the two together, so renaming
// one of these rows means changing both places. A country without an entry has no country-only
// keys in this map; callers have to look up with find() and handle a miss, since a const map
// offers no operator[].
const std::map<std::string, std::set<std::string>, std::less<>>& country_only_categories() {
  // Built on the first call with the same one-time, thread-safe initialisation as the table. These
  // eight keys are also rows that carry their own Turkish label in ROWS.
  static const std::map<std::string, std::set<std::string>, std::less<>> map = {
      {"TR", {"VKN", "TCKN", "PLAKA", "ESASNO", "IBANTR", "MERSIS", "TSICIL", "KIMLIKSERI"}},
  };
  return map;
}

// Builds the record by value and registers it nowhere. With id "7" and no label, the key is
// "DYN_7" and so are the German, English, French and Spanish labels; with the label "Badge", the
// key stays "DYN_7" and the four labels read "Badge".
Category dynamic_category(const DynamicCategoryRef& ref) {
  Category c;
  // An absent id and an empty id both give the bare prefix, so two such records would share one
  // key. No uniqueness check is made here.
  c.key = std::string(DYN_PREFIX) + ref.id.value_or("");
  // Needs c.key to be set already, because the key is the fallback text. has_value() is tested
  // first since dereferencing an empty optional is undefined. Only a truly empty label falls back;
  // one made of spaces is kept.
  const std::string label = ref.label.has_value() && !ref.label->empty() ? *ref.label : c.key;
  // The user supplies a single text, so it stands for all four languages. label_tr is left empty
  // on purpose of the fallback in label_for, which then returns this same text through label_en.
  c.label_de = c.label_en = c.label_fr = c.label_es = label;
  c.priority = "MEDIUM";
  return c;
}

// All or nothing: the result holds one Category per reference in the order of the source, or it is
// empty. Repeated ids are neither merged nor dropped. An empty result can therefore mean no
// source, no stored categories or a failed read, and the caller cannot tell these apart.
std::vector<Category> load_dynamic_categories(const DynamicCategorySource& source) {
  std::vector<Category> out;
  // Calling an empty std::function throws std::bad_function_call. The catch below would turn that
  // into the same empty result, but having no source is an ordinary case and should not cost an
  // exception.
  if (!source) return out;
  try {
    // The source is called once, inside the try block, so failures while reading and while
    // building records are both caught. The vector it returns is kept alive by the range-for until
    // the loop ends, which keeps each ref valid.
    for (const auto& ref : source()) out.push_back(dynamic_category(ref));
  } catch (...) {
    // A locked vault or a broken record must never break the category list.
    return {};
  }
  return out;
}

// Covers the built-in table only; user-defined categories are always given "MEDIUM" by
// dynamic_category and would not qualify anyway. Each call builds a new vector, so the caller owns
// it and may change it, and a caller that needs it often may want to keep it.
std::vector<std::string> critical_category_keys() {
  std::vector<std::string> keys;
  // Visits the rows in table order, so keys starts out as P, IBAN, MAIL and so on.
  for (const Category& c : categories())
    if (c.priority == "CRITICAL") keys.push_back(c.key);
  // Sorting makes the result independent of how ROWS is arranged, so moving a row does not change
  // what callers see. The order compares characters, not importance: AHV comes first, then APIKEY
  // and AZ, although P heads the table.
  std::sort(keys.begin(), keys.end());
  return keys;
}

}  // namespace kestravane::engine
