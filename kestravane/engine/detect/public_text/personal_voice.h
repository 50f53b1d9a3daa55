// Whether a text speaks as or to a person: a sentence says "I", "we",
// "your", "Ihnen", "vous", "usted", "benim", or the text carries a mail
// header ("From:", "Von:"). A date there is taken as the writer's or the
// reader's own, even where the call finds no name beside it ("Your tenancy
// started on 3 May 2025"); a date written to no one (a price list, a
// calendar, a log, a public notice, a timetable) stays as written unless
// the call finds a party or another value beside it.
//
// Thread-safety: pure function over its arguments; the word lists are
// immutable statics.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestravane::engine {

// True when `text` holds a first- or second-person word of one of
// `languages` ("de", "en", "fr", "es", "tr"; others are passed over).
// German "Sie", "Ihr", "Ihnen" count only in capitals, "Sie" only inside a
// sentence (at a sentence's start it may be "they").
// With `reference_reading`, as a reference work is read: a German "Ihr",
// "Ihre", ... or "Sie" that opens a sentence is "her"/"their"/"she" ("Ihr
// Porträt war ..."), and words inside quotation marks (a quoted title or
// saying, «El voto femenino y yo: mi pecado mortal») are someone else's
// voice; neither counts.
bool text_in_personal_voice(std::u32string_view text, const std::vector<std::string>& languages,
                            bool reference_reading = false);

// True when a line of `text` is a mail header ("From: ...", "Von: ...", a
// mail's "Date: Tue, 14 Jan 2025 ...").
bool text_has_mail_header(std::u32string_view text);

// True when the date at [start, end) of `text` belongs to no one as far as
// the text shows: the text carries no mail header (`mail_text` false), no
// word ties the date to an event or a document ("Termin am", "Kündigung
// vom", "signed on", "dated", "le", "el", Turkish "tarihinde"; not a
// preposition that bounds a span, "entre le ... et le", "hasta el", or opens
// a relative clause, nor one in a sentence about a publication), and the
// date's sentence (or line) holds no first- or second-person word ("Your
// tenancy started 3 May 2025" is the reader's; "Offer ends 03/31/2025.
// Manage alerts in your account" is the shop's). So a price list's "Stand:
// 01.02.2025", a log's stamps, a calendar's columns and a notice's
// "effective January 19, 2025" stay. A tie word does not make the date a
// party's where the sentence dates a public body's act (German bodies by
// names_public_body_de; in other languages an office by its kind, a
// government, a parliament, a commission, an authority or a central bank,
// courts left out) or where the text is headed as a press release or a
// gazette (its decisions and acts are published); then only a first- or
// second-person word in the sentence makes it someone's.
bool date_beside_no_one(std::u32string_view text, std::size_t start, std::size_t end, bool mail_text,
                        const std::vector<std::string>& languages);

// True when the address at `start` of `text` (a street, or a post code
// and place after such a street) is a public body's or public building's
// own: it follows the body's name and a comma on its line ("Landgericht
// Köln, Luxemburger Straße 101, 50939 Köln", "im Ratssaal, Bahnstraße 2",
// "in der Kreisverwaltung, Feldstraße 85a, 17489 Greifswald"), also with
// the room or the building between ("Rathaus, Großer Sitzungssaal,
// Marktplatz 1"). German text.
bool public_body_address(std::u32string_view text, std::size_t start);

// True when the address at `start` of `text` (a street, a post code and
// place, a post code alone) is a public office's own, in a text of any
// language, as far as the text shows: it follows the office's name and a
// comma, colon or dash on its line or in the address block right above,
// the first part after the name holding a number ("Passport Office, 13
// Dublin Road, Balbriggan", "Consulat général à Bayonne : 4 rue ...",
// "Consulado Honorario de Noruega en Alicante – Avda. ... 37",
// "... Büyükelçiliği Konsolosluk Şubesi: ... Sok. No: 8"; a part with a
// unit's or a building's word may come first: "Service état civil",
// "Government Offices"); or it stands after an address label that opens
// its line ("Address:", "Adresse :", "Dirección:", "Adres:") in a text
// whose heading names such an office; or after a contact label ("Kontakt:
// Medienstelle, ...", "FOR FURTHER INFORMATION CONTACT: ...", "Ayrıntılı
// bilgi: ...") in a text of several lines that speaks as or to no one or
// is headed by such an office. Neither label counts in a mail or in a text
// that names someone by a title or labels an addressee ("Mr ...", "To:",
// "Re:"). The
// office is named by its kind (consulate, embassy, ministry, court, town
// hall, registry, prefecture, "Başkonsolosluğu", "Belediyesi", ...), not
// by a bare "office" or "court", which firms and streets use. Such an
// address is kept back like an amount: it stays where the call finds no
// one, and is replaced beside a party.
bool public_office_address(std::u32string_view text, std::size_t start, bool mail_text,
                           const std::vector<std::string>& languages);

// True when the phone number or mailbox at [start, end) of `text` is an
// office's as far as the text shows: it is listed after a colon, a comma or
// a phone label ("Pressestelle des Landesamts, Telefon ...", "Media
// inquiries: Public Information Office, ...", "Renseignements : ..."), the
// text runs over several sentences or lines (a line alone, "Praxis: 0621 /
// 418-22 07", tells nothing), carries no mail header and no sentence of it
// speaks as or to a person (a notice headed by a public office that names
// no one by a title or label speaks to its readers in general and counts
// as speaking to no one). Such a value is kept back like an amount: it
// stays where the call finds no one, and is replaced beside a party.
bool contact_beside_no_one(std::u32string_view text, std::size_t start, std::size_t end, bool mail_text,
                           const std::vector<std::string>& languages);

// True when the digits at [start, end) of `text`, read as a phone, are a
// reference number as far as the text shows: a year, a slash and a serial
// ("İKN 2025/611902"; no country dials a number that begins with a year
// and a slash), or a number after a label of a number or reference that is
// no phone's ("Simap-Meldungsnummer 1289455", "İhale Kayıt Numarası (İKN):",
// "Notice reference: 2025/S 000-014117"; not "Telefonnummer", "phone
// number", "Tel. Nr."); and the text is no mail and speaks to no one. Such
// a number is kept back like an amount: it stays where the call finds no
// one, and is replaced beside a party.
bool reference_number_beside_no_one(std::u32string_view text, std::size_t start, std::size_t end, bool mail_text,
                                    const std::vector<std::string>& languages);

// The languages to read a call's text in: the language of `country` (DE,
// AT, CH: de; GB, IE, US: en; FR: fr; ES: es; TR: tr) and English when the
// text was detected as English.
std::vector<std::string> personal_voice_languages(std::string_view country, std::string_view text_language);

}  // namespace kestravane::engine
