// Reference numbers of threads, tickets and records after the word that
// names them, in German, English, French, Spanish and Turkish: ticket and
// case numbers, orders and parcels, claims, policies, invoices, laboratory
// orders, patients' and staff numbers, files and loans. The label's named
// group tells the handler (detect/references/reference_labels) the kind.
#include "kestravane/engine/rules/patterns_parts.h"

namespace kestravane::engine::patterns::detail {

void add_reference_patterns(std::vector<PatternSource>& out) {
  const std::u32string low = U"[" + NAME_LOWER() + U"]";
  const std::u32string letter = U"[" + NAME_UPPER() + NAME_LOWER() + U"]";
  // The number word that may follow a label or stand for it ("Nr.", "n°",
  // "n.º", "No", "#", "numaralı").
  const std::u32string no_word =
      UR"~((?:Nr\.?|Nummer|No\.?|N[°º]\.?|n\.[ ]?[°º]\.?|n[°º]\.?|núm\.?|number|num(?:é|e)ro|n(?:ú|u)mero|numaras[ıi]|ID|ref(?:erence)?\.?|#))~";
  const std::u32string vorg =
      UR"~((?P<vorg>Ticket(?:-?(?:ID|Nr\.?|nummer)|[ ]+(?:number|no\.?))?|Vorgang(?:s-?(?:nummer|nr\.?))?|Kundenanfrage|Anfrage|Antrag|)~"
      UR"~(Sendungs(?:nummer|-?nr\.?)|Tracking(?:-?(?:nummer|nr\.?|ID))?|Retourenlabel|Bestellung|Bestell(?:nummer|-?nr\.?)|)~"
      UR"~(Order|PO|Incident(?:[ ]+form)?|Dispute[ ]+case|Complaint|Logged[ ]+as|(?:scheme|deposit)[ ]+ref(?:erence)?|)~"
      UR"~(Demande|ticket|Commande|Pedido|Incidencia|Consulta|Solicitud|Autorizaci(?:ó|o)n|)~"
      UR"~(Seguimiento|(?:Destek[ ]+)?Talep|Talebi|Servis[ ]+Kayd[ıi]|Sipariş|Şikayet|)~"
      // a bank's transaction reference on a transfer's receipt ("İşlem
      // referans no: ...")
      UR"~((?:İ|i|I)şlem[ ]+referans(?:[ ]+(?:no|numaras[ıi]))?|)~"
      // a return, a cancellation or a complaint of an order
      UR"~(RMA|Retoure(?:n-?nummer|n?-?nr\.?)?|R(?:ü|ue)cksende(?:nummer|-?nr\.?)|Stornierung|Storno(?:-?nummer|-?nr\.?)?|)~"
      UR"~(Reklamation|return[ ]+(?:authori[sz]ation|number|no\.?|ref(?:erence)?)|Cancellation|)~"
      UR"~(r(?:é|e)clamation|annulation|devoluci(?:ó|o)n|cancelaci(?:ó|o)n|caso|)~"
      // a brotherhood's ticket of a member's place in a procession
      UR"~(papeletas?(?:[ ]+de[ ]+sitio)?|)~"
      UR"~(iade[ ]+(?:kodu|no|numaras[ıi])|iptal[ ]+(?:kodu|no|numaras[ıi])|)~"
      // a traveller's papers: a reservation's or a booking's number ("Res.-
      // Nr. 4471", "Nº de reserva"), a ticket ("eTicket number", "TKT",
      // "Billett-Nr.", "n° de billet", "número de billete", "Bilet No", a
      // parking "tique"), a rental agreement ("Mietvertrag Nr.", "contrat de
      // location n°", "contrato de alquiler", "kontrat no"), a quote or an
      // estimate ("Angebot", "Offerte", "binding estimate #", "teklif no"; a
      // tradesman's "devis" and "presupuesto" are the trade rows'), a
      // garage's work order and a tour's code
      UR"~(Res\.-?Nr\.?|Reservierungs(?:nummer|-?nr\.?)|Buchungs(?:nummer|-?nr\.?)|)~"
      UR"~((?:reservation|booking)[ ]+(?:number|no\.?)|)~"
      UR"~((?:n(?:ú|u)mero|n\.?[°º])[ ]+de[ ]+(?:reserva|r(?:é|e)servation|billete?|ticket)|num(?:é|e)ro[ ]+de[ ]+(?:r(?:é|e)servation|billet)|)~"
      UR"~(rezervasyon[ ]+(?:no|numara(?:s[ıi]|m))|)~"
      UR"~(e-?Ticket(?:-?(?:nummer|nr\.?)|[ ]+(?:number|no\.?))?|(?-i:TKT)|Billett(?:-?(?:nummer|nr\.?))?|billete|billet|)~"
      UR"~(e-?b(?:i|İ)let|b(?:i|İ)let[ ]+(?:no|numaras[ıi])|tique|)~"
      UR"~(Mietvertrag(?:s-?(?:nummer|nr\.?))?|(?:rental|hire)[ ]+(?:agreement|contract)|)~"
      UR"~(contrat[ ]+de[ ]+location|contrato[ ]+de[ ]+alquiler|kontrat(?:[ ]+(?:no|numaras[ıi]))?|)~"
      UR"~(Angebot(?:s-?(?:nummer|nr\.?))?|Offerte|(?:binding[ ]+)?estimate(?=[ ]*(?:[#:]|no\.|number))|)~"
      UR"~(teklif[ ]+(?:no|numaras[ıi])|)~"
      UR"~((?:Werkstatt|Reparatur)auftrag|bon[ ]+de[ ]+(?:d(?:é|e)p(?:ô|o)t|commande)|tur[ ]+kodu))~";
  const std::u32string schaden =
      UR"~((?P<schaden>Schaden(?:s?-?nummer|s?-?nr\.?|fall)?|(?:[A-Za-zÄÖÜäöüß]+-)?[A-Za-zÄÖÜäöüß]+schaden|Claim(?![ ]+(?:no\b|number))|sinistre|siniestro|Hasar))~";
  const std::u32string police =
      UR"~((?P<police>Pol\.-?Nr\.?|Police(?:n-?nummer|n?-?Nr\.?)?|Polizze|Policy|Versicherungsschein(?:-?nr\.?|nummer)?|)~"
      UR"~(contrat(?:[ ]+d['’]assurance)?|p(?:ó|o)liza|Poliçe))~";
  const std::u32string rech =
      UR"~((?P<rech>Rechnung(?:s-?(?:nummer|nr\.?))?|R[eg]\.?-?Nr\.?|(?-i:RE|Rg\.|RG(?![ ]\d{2}/))(?=[ ]\d)|Facture|Factura|Invoice|Fatura(?:s[ıi]|y[ıi])?|)~"
      // a receipt of a payment or of a donation
      UR"~(Quittungs-?(?:nummer|nr\.?)|recibo|re(?:ç|c)u(?:[ ]+fiscal)?|Spendenquittung|Zuwendungsbest(?:ä|a)tigung|)~"
      UR"~((?:donation[ ]+)?receipt|ba(?:ğ|g)(?:ı|i)ş[ ]+makbuzu|)~"
      // a tradesman's estimate, which the invoice takes up
      UR"~(Kostenvoranschlag))~";
  const std::u32string lab =
      UR"~((?P<lab>Lab(?:or)?[ ]+ref(?:erence)?|Labor(?:auftrag(?:s-?nr\.?|snummer)?|nummer)|Auftrag(?:s-?nr\.?|snummer)?))~";
  const std::u32string pat = UR"~((?P<pat>paciente|Prot(?:okol)?\.?))~";
  const std::u32string kund =
      UR"~((?P<kund>Kunden(?:nummer|-?nr\.?)|(?:Cliente?|Customer)(?=[ ]*(?:n[°º.]|ID\b|no\b|number|ref))(?:[ ]+(?:ID|no\.?|number))?|R(?:é|e)f(?:(?:é|e)rence)?\.?[ ]+client))~";
  const std::u32string pers =
      UR"~((?P<pers>Pers(?:onal)?\.?-?Nr\.?|Personalnummer|emp\.|empleado|(?<!Ticaret )(?<!ticaret )(?<!yeri )Sicil|)~"
      // a pupil's or a student's number
      UR"~(Sch(?:ü|ue)ler(?:in)?(?:ausweis)?-?(?:nummer|nr\.?|ID)|Matrikel(?:nummer|-?nr\.?)|Matr\.-?Nr\.?|)~"
      UR"~((?:student|pupil)[ ]+(?:no\.?|number|ID|ref(?:erence)?)|(?:n[°º]|num(?:é|e)ro)[ ]+(?:d['’][ ]?)?(?:(?:é|e)tudiant|(?:é|e)l(?:è|e)ve)|)~"
      UR"~(n(?:ú|u)mero[ ]+de[ ]+(?:alumno|estudiante)|(?:Ö|ö)ğrenci[ ]+(?:No|no|Numaras[ıi]|numaras[ıi])|okul[ ]+no))~";
  const std::u32string az =
      UR"~((?P<az>Akte|Aktenzeichen|Dossier(?:-?Nr\.?|nummer)|Dossier(?=(?:[ ]+[A-ZÀ-Ýa-zà-ÿ]+){0,4}[ ]*(?:n[°º]|num(?:é|e)ro)[ ]*[:.]?[ ]*[A-Z0-9])|(?:[A-Za-zÄÖÜäöüß]+-)?[A-Za-zÄÖÜäöüß]*gutachten|(?:HMCTS|PIAB|court)[ ]+ref(?:erence)?|exp\.|asunto|)~"
      // a fine's or a penalty notice's number ("Kassenzeichen", "Bussen-
      // Nr.", "PCN number", "notice number", "n° d'avis", "avis de
      // contravention n°", "expediente sancionador"; a public body's bare
      // "Expediente" is left to the records' rows, the Turkish "Tutanak No"
      // and "İhlal No" to the Turkish labelled references, which want six
      // digits)
      UR"~(Kassenzeichen|Bu(?:ss|ß)(?:en|geld)(?:bescheid)?(?:-?(?:nummer|nr\.?))?|Bu(?:ss|ß)e(?=[ ]+(?:Nr|Nummer)(?!\w))|)~"
      UR"~(Bescheid(?:-?(?:nummer|nr\.?))?|)~"
      UR"~((?-i:PCN)(?:[ ]+(?:number|no\.?))?|(?:(?:penalty|fixed|parking)[ ]+charge[ ]+)?notice[ ]+(?:number|no\.?)|)~"
      UR"~((?:n[°º]|num(?:é|e)ro)[ ]+d['’][ ]?avis|avis[ ]+de[ ]+contravention|expediente[ ]+sancionador))~";
  const std::u32string kredit =
      UR"~((?P<kredit>Darlehen(?:s-?(?:nummer|nr\.?|konto))?|Kredit(?:nummer|-?nr\.?)|loan))~";
  const std::u32string vers = UR"~((?P<vers>adh(?:é|e)rent|Mitglied(?:s-?nummer|s-?nr\.?)?))~";
  // An application's or a candidate's number: "Bewerbungs-ID", "Bewerber-
  // Nr.", the Turkish "Aday No".
  const std::u32string bew =
      UR"~((?P<bew>Candidatura|candidature|Bewerbung(?:s-?(?:ID|nummer|nr\.?))?|Bewerber-?(?:ID|nummer|nr\.?)|)~"
      UR"~(Aday(?=[ ]+(?:No(?!\w)|Numaras))))~";
  // A number word alone names the kind by the label earlier in its clause
  // (the handler reads it); it takes only a code with a letter prefix.
  const std::u32string bare = UR"~((?P<bare>Nr\.|N[°º]\.?|n[°º]\.?|n\.[ ]?º))~";

  // Up to four words between the label and the number ("Kundennummer bei
  // Ihnen:", "contrat habitation n°", "facture Moulins Sauvage SAS n°", an
  // abbreviation's dot before a colon: "sinistre attribué par tél. :"); the
  // handler takes a value behind such words only where a number word or a
  // colon precedes it or the value is a code that cannot be anything else.
  const std::u32string fill_word = U"(?-i:" + letter + U"[" + NAME_LOWER() + U"'’\\-/]*" + low +
                                   U"|[A-Z]{2,5}(?=[ \\t]+(?-i:N[°º]|n[°º]|Nr|No)))(?![\\w\\-/])(?:\\.(?=[ \\t]*:))?";
  const std::u32string fill = U"(?P<fill>(?:[ \\t]+" + fill_word + U"){1,4}?)?";
  // A two-cell line of a table joins label and value by "|" ("Bewerbungs-ID
  // | 88213-LG"); a line with further cells is a table's row, not a label's.
  const std::u32string sep = U"(?P<sep>(?:[ \\t]*(?:[:#(]|\\|(?![^\\n]*\\|)|" + no_word + U"(?![" + NAME_LOWER() +
                             U"A-Z])))*)[ \\t]*";

  // The value: a code of capitals and digits joined by "-" or "/" with four
  // digits or more ("SR-884213", "BWI/PL/55820", "7/2025/118274",
  // "1Z84F29X0392217764", "4471882093"), or groups apart by single blanks of
  // which each after the first holds a digit ("KH 40-2281937-5", "RR 4471
  // 0092 3DE", "70 118 542"). Never a date, a year alone, an amount or a
  // time.
  const std::u32string piece = U"[A-Z0-9]{1,24}(?:[\\-/][A-Z0-9]{1,16}){0,5}";
  const std::u32string spaced_piece = U"(?=[A-Z\\-/]{0,4}\\d)[A-Z0-9]{2,12}(?:[\\-/][A-Z0-9]{1,12}){0,4}";
  // A ticket's or a notice's number printed in groups of four digits with
  // its check digit apart ("8821 5603 1197 4").
  const std::u32string check_digit_groups = U"\\d{4}(?:[ ]\\d{4}){2,3}[ ]\\d(?![\\w\\-/]|[.,:]\\d)";
  const std::u32string value =
      std::u32string(U"(?P<ref>(?![A-Z]+(?![\\w\\-/]|[ ]\\d))(?!\\d{11}(?![\\w\\-/]|[ ]\\d))(?!\\d{1,2}[./]\\d{1,2}(?:[./]\\d{2,4})?(?![\\w\\-/]|[./]\\d))(?!\\d{4}-\\d{2}-\\d{2}(?!\\d))"
      U"(?!(?:19|20)\\d{2}(?:[\\-/](?:19|20)?\\d{2})?(?![\\w\\-/]))(?=(?:[A-Z\\-/ ]*\\d){4})") +
      U"(?:" + check_digit_groups + U"|" + piece + U")(?:[ ](?=[A-Z0-9])" + spaced_piece + U"(?![\\w\\-/]|[.,:]\\d)){0,5})"
      U"(?![\\w\\-/])(?![.,:]\\d)(?![ \\t]*(?:€|EUR|CHF|£|\\$|TL|%|Euro|Uhr|h\\b))"
      // nor the head of a longer number that another row reads whole (a key
      // letter or a further group after a blank: "31 0277 845 K")
      U"(?![ \\t](?:\\d|[A-Z](?![a-zäöüß])))";

  out.push_back({"REFERENCE_LABELED",
                 U"(?<![\\w\\-])(?i:" + vorg + U"|" + schaden + U"|" + police + U"|" + rech + U"|" + lab + U"|" +
                     pat + U"|" + kund + U"|" + pers + U"|" + az + U"|" + kredit + U"|" + vers + U"|" + bew + U")" +
                     U"(?i:" + fill + sep + U")" + U"(?<!\\w)" + value});
  // The labels alone, which the handler reads in the clause before a number
  // word standing for one.
  out.push_back({"REFERENCE_LABEL_WORD",
                 U"(?<![\\w\\-])(?i:" + vorg + U"|" + schaden + U"|" + police + U"|" + rech + U"|" + lab + U"|" + pat +
                     U"|" + kund + U"|" + pers + U"|" + az + U"|" + kredit + U"|" + vers + U"|" + bew + U")(?!\\w)"});
  // A number word alone before a code with a letter prefix ("Nr.
  // UA-2025-0412", "sous le n° SIN-25-118734").
  out.push_back({"REFERENCE_NUMBER_WORD",
                 U"(?<![\\w\\-])(?i:" + bare + U")[ \\t]*:?[ \\t]*(?P<ref>(?-i:[A-Z]{1,5}\\d{0,3}[\\-/](?=[A-Z]{0,4}\\d)"
                 U"[A-Z0-9]{1,12}(?:[\\-/][A-Z0-9]{1,12}){0,4}))(?![\\w\\-/])(?![.,:]\\d)"});
  // A social insurance number after its label: a German pension insurance
  // number (two digits, the birth date, the birth name's initial, three
  // digits; "Rentenvers.-Nr.: 12020788O037", "SV-Nummer 65 170839 J 003")
  // and, after the labels of social insurance only, an Austrian one (ten
  // digits; "SV-Nr.: 1189 110186"). A note in brackets may stand between
  // ("Sozialversicherungsnummer (Österreich): ..."). The handler checks the
  // number's check digit (social_insurance_labeled).
  out.push_back(
      {"SOCIAL_INSURANCE_LABELED",
       UR"~((?<![\w.\-])(?i:(?P<rv>Renten[\-]?vers(?:icherungs)?(?:\.-?|-)?(?:nummer|nr\.?)|RV[- ]?(?:Nummer|Nr\.?)|RVNR)|)~"
       UR"~((?P<sv>Sozial[\-]?vers(?:icherungs)?(?:\.-?|-)?(?:nummer|nr\.?)|SV[- ]?(?:Nummer|Nr\.?)|SVNR))(?!\w))~"
       UR"~((?:[ \t]*\([^()\n]{1,40}\))?[ \t]*[:.]?[ \t]*)~"
       UR"~((?:(?P<de>\d{2}[ ]?\d{6}[ ]?[A-Z][ ]?\d{3})|(?P<at>\d{4}[ ]?\d{6}|\d{4}(?:[ ]\d{2}){3}))(?![\w\-/])(?![.,]\d))~"});
  // A driving licence's number after its English, French or Spanish label
  // ("Driver's License #: 104882317", "driving licence no. ...", "permis de
  // conduire n° ...", "permiso de conducir nº ...", "permiso de conducción
  // nº ..."), the French "permis" alone before its number word ("permis n°
  // ...", "Permis n° : ..."), and a person's own licence with its number a
  // few words on ("your licence (we have no. ... on file)"): capitals and
  // digits with a digit, six characters or more (a licence's class, "B", is
  // none).
  out.push_back(
      {"DRIVING_LICENCE_LABELED",
       UR"~((?<![\w\-])(?i:driver['’]?s?[ \t]+licen[cs]e|driving[ \t]+licen[cs]e|permis[ \t]+de[ \t]+conduire|)~"
       UR"~(permis(?=[ \t]*(?:n[°º]|num(?:é|e)ro)(?!\w))|)~"
       UR"~((?:your|my|his|her|their)[ \t]+licen[cs]e(?=[ \t]*\(?(?:[ \t]*[^\W\d_]+){0,4}[ \t]+(?:no\.|number)[ \t]*\d)[^\n\d]{0,40}?(?=(?:no\.|number)[ \t]*\d)|)~"
       UR"~((?:permiso|carn(?:é|e)t?)[ \t]+de[ \t]+conduc(?:ir|ci(?:ó|o)n))(?:[ \t]*(?i:number|no\.?|nr\.?|n[°º]\.?|n\.[ ]?º|)~"
       UR"~(n(?:ú|u)m(?:ero|\.)?|num(?:é|e)ro|ID|#))?[ \t]*[:#]?[ \t]*)~"
       UR"~(((?=[A-Z\-]{0,5}\d)[A-Z0-9](?:[A-Z0-9]|-(?=[A-Z0-9])){5,17})(?![\w\-/])(?![.,]\d))~"});
  // The code of a safe, a key box, a lock or an alarm after its label
  // ("Tresorcode 4471", "key safe code 2580", "lockbox code still 4471?",
  // "Schlüsselbox-Code: 4719", "kasa şifresi değişti: 4471", "anahtar kutusu
  // kodu: 1905"), of a door, a gate or a garage ("Türcode 2580", "gate code
  // 1982", "code porte 4719B", "code du portail 2580#", "código portal
  // 2580", "código de la caja: 0731"), and a Turkish "my password"
  // ("e-Devlet şifrem: ..."). A host writes the code also as a bare "Code"
  // after the thing it opens in the same sentence ("Der Schlüssel ist in
  // der Box links neben der Haustür, Code 7319", "la boîte à clés est à
  // droite de la porte, code : 4719", "le portail s'ouvre avec le code
  // 2580#", "Caja de llaves junto al buzón, código: 0731"), or a key box
  // "with" its digits ("die Schlüsselbox geht mit 7712 nicht auf"). That
  // bare "code" opens its clause or follows its article: a post, promotion
  // or project code ("the portal (project code ...)") is none. Group 1 the
  // code, which holds a digit.
  {
    const std::u32string key_box =
        UR"~((?:Schlüssel(?:box|kasten|tresor|safe)|key[ \t]*(?:box|safe)|keysafe|lock[ \t]*box|)~"
        UR"~(bo(?:î|i)te[ \t]+(?:à|a)[ \t]+cl(?:é|e)s|caja[ \t]+de[ \t]+llaves|cajet(?:í|i)n|anahtar[ \t]+kutusu))~";
    const std::u32string opened =
        UR"~((?:Schlüssel\w*|(?-i:Box)|keys?|Haustür|Tür|door|cl(?:é|e)s?|portail|porte|)~"
        UR"~(llaves?|puerta|portal|garaje|garage|Garage|anahtar\w*|kap(?:ı|i)))~";
    out.push_back({"ACCESS_CODE_LABELED",
                   UR"~((?<![\w.])(?i:(?:Tresor|Safe|Schlüsseltresor|Schlüsselsafe|Schlüsselkasten|Schlüsselbox|Schließfach|Alarm|Zahlenschloss|Garagen)-?(?:code|kombination)|)~"
                   UR"~((?:key[ \t]*safe|keysafe|key[ \t]*box|lock[ \t]*box|safe|alarm|combination|garage)[ \t]+code|code[ \t]+(?:du[ \t]+coffre|de[ \t]+l['’]alarme|)~"
                   UR"~(de[ \t]+la[ \t]+bo(?:î|i)te[ \t]+(?:à|a)[ \t]+cl(?:é|e)s)|c(?:ó|o)digo[ \t]+(?:de[ \t]+la[ \t]+)?(?:caja[ \t]+fuerte|alarma|cajet(?:í|i)n)|)~"
                   UR"~((?:kasa|alarm|kilit|garaj|anahtar[ \t]+kutusu)[ \t]+(?:şifresi|sifresi|Şifresi|kodu)|(?:şifrem|sifrem|Şifrem)|)~"
                   UR"~((?:Haus|Hof|Garagen)?(?:Tür|Tor)code|(?:door|gate|entry)[ \t]+code|digicode|)~"
                   UR"~(code[ \t]+(?:du[ \t]+|de[ \t]+la[ \t]+|de[ \t]+l['’])?(?:porte|portail|garage|immeuble|interphone|entr(?:é|e)e)|code[ \t]+d['’](?:entr(?:é|e)e|immeuble)|)~"
                   UR"~(c(?:ó|o)digo[ \t]+(?:del[ \t]+|de[ \t]+la[ \t]+)?(?:portal|puerta|garaje|caja(?:[ \t]+de[ \t]+llaves)?)|kapı[ \t]+kodu|)~"
                   // the bare code after what it opens, in the same sentence
                   UR"~((?:)~" + opened + UR"~()(?![\w])[^\n.!?]{0,60}?(?:(?<=[,;:(–])|(?<=[,;:(–][ \t])|(?<![\w])(?<=\ble[ \t]|\bel[ \t]|\bthe[ \t]|\bder[ \t]|\bden[ \t]|\bdem[ \t]|\bdie[ \t]|\bmit[ \t]|\bwith[ \t]|\bavec[ \t]|\bcon[ \t]|\bdu[ \t]|\bal[ \t]|\bdel[ \t]))(?:code|c(?:ó|o)digo|PIN)(?![\w\-])|)~"
                   // a key box "with" its digits
                   + key_box + UR"~((?![\w])[^\n.!?\d]{0,40}?(?<![\w])(?:mit|with|avec|con)(?=[ \t]+\d)))~"
                   UR"~((?:[ \t]+(?i:still|now|is|ist|lautet|jetzt|noch|immer|est|es|değişti|degisti|yeni)){0,3}[ \t]*:?[ \t]*)~"
                   UR"~(((?=[^\s]*\d)(?!\d{1,2}[:.]\d{2}(?!\d))[^\s]{3,40}?)(?=[\s.,;:?!)]|\Z))~"});
  }
  // A line of a table whose cells stand apart by "|" (the handler reads
  // the table's header line: booking_table_line).
  out.push_back({"BOOKING_TABLE_LINE", UR"~((?<![^\n])[^\n|]*\|[^\n]*(?![^\n]))~"});
  // The Turkish label after its value: "FTR-2025-0318 numaralı faturası",
  // "4471 numaralı poliçe", a member's "1163 numaralı üyesiyim".
  out.push_back({"REFERENCE_BEFORE_LABEL_TR",
                 U"(?<![\\w\\-/])(?P<ref>(?=(?:[A-Z\\-/]*\\d){4})[A-Z0-9]{1,24}(?:[\\-/][A-Z0-9]{1,12}){0,5})"
                 U"[ \\t]+(?i:numaral[ıi])[ \\t]+(?i:(?P<rech>fatura)|(?P<police>poliçe|police)|(?P<vorg>sipariş|talep|başvuru)|"
                 U"(?P<schaden>hasar)|(?P<kund>üye))" + low + U"*"});
}

}  // namespace kestravane::engine::patterns::detail
