// Dates and times as machines write them: which stamps exist, where digits
// fill a record's field, which field names hold a time, when a text speaks of
// machines alone; every form recorded whole beside a party, kept in a text of
// machines; surrogates that keep the stamp's form and answers that restore it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/stamps/machine_stamps.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace {

TEST(MachineStamps, WhichStampsExist) {
  const std::pair<const char32_t*, bool> cases[] = {
      {U"2026-03-01T08:15:00", true},
      {U"2026-01-09T10:44:12Z", true},
      {U"2026-02-19T07:55:41.230+01:00", true},
      {U"2026-02-27 16:04:11,873", true},
      {U"20261114T093000", true},
      {U"20261028T151204Z", true},
      {U"20260314091233", true},
      {U"20260305101233123", true},
      {U"20260314", true},
      {U"14/Mar/2026:09:12:33 +0100", true},
      {U"Wed Nov 11 09:30:57 2026 -0500", true},
      {U"2024-02-29T12:00:00", true},
      // A day or a month that does not exist, an hour past 23, minutes past 59.
      {U"2026-02-29T12:00:00", false},
      {U"2026-13-01T08:15:00", false},
      {U"2026-03-01T24:15:00", false},
      {U"2026-03-01T08:61:00", false},
      {U"20261332", false},
      {U"20260314251233", false},
      {U"31/Feb/2026:09:12:33 +0100", false},
      // A year outside 1900 to 2099.
      {U"18991231", false},
      {U"", false},
  };
  for (const auto& [value, valid] : cases) EXPECT_EQ(stamp_is_valid(value), valid) << core::to_utf8(value);
}

TEST(MachineStamps, DigitsFillARecordsField) {
  struct Case {
    const char32_t* text;
    const char32_t* digits;
    bool field;
  };
  const Case cases[] = {
      {U"MSH|^~\\&|KIS|KLINIK|LAB|ZLAB|20260314091233||ADT^A01", U"20260314091233", true},
      {U"\"EXTF\";700;21;\"Buchungsstapel\";13;20260305101233123;;\"RE\"", U"20260305101233123", true},
      {U"DTM+137:20261112:102'", U"20261112", true},
      {U"DTSTART;VALUE=DATE:20260106\nDTEND;VALUE=DATE:20260107", U"20260106", true},
      {U"{\"stand\":\"20260314\"}", U"20260314", true},
      // A number in a sentence is none.
      {U"Bestellnummer 20260314 liegt vor", U"20260314", false},
      {U"Betrag: 20260314 Cent", U"20260314", false},
      {U"Nummern 20260314, 20260315 und mehr", U"20260315", false},
  };
  for (const auto& c : cases) {
    const std::u32string text(c.text);
    const std::size_t at = text.find(c.digits);
    ASSERT_NE(at, std::u32string::npos);
    EXPECT_EQ(fills_record_field(text, at, at + std::u32string_view(c.digits).size()), c.field)
        << core::to_utf8(c.text);
  }
}

TEST(MachineStamps, ADateAndTimeWithSecondsFillAFieldOnTheirOwn) {
  struct Case {
    const char32_t* text;
    bool field;
  };
  const Case cases[] = {
      {U"VALUES (50118, 'Herr', '2019-05-14 10:21:07'),", true},
      {U" P0047712 | Okafor    | 2026-10-21 10:15:00\n", true},
      {U"id;angelegt\n7;2026-10-21 10:15:00;x", true},
      // A log line's stamp and a sentence's date and time are read apart.
      {U"2026-10-21 10:15:00 INFO  auth: login success", false},
      {U"Termin am 2026-10-21 10:15:00 bestätigt", false},
  };
  for (const auto& c : cases) {
    const std::u32string text(c.text);
    const std::size_t at = text.find(U"2026-10-21 10:15:00") != std::u32string::npos
                               ? text.find(U"2026-10-21 10:15:00")
                               : text.find(U"2019-05-14 10:21:07");
    ASSERT_NE(at, std::u32string::npos);
    EXPECT_EQ(stamp_fills_field(text, at, at + 19), c.field) << core::to_utf8(c.text);
  }
}

TEST(MachineStamps, FieldNamesThatHoldATime) {
  const std::pair<const char32_t*, bool> cases[] = {
      {U"updated_at", true},       {U"derniere_connexion", true}, {U"actualizado", true}, {U"created", true},
      {U"last_login", true},       {U"timestamp", true},          {U"ts", true},          {U"exp", true},
      {U"order_count", false},     {U"customer_id", false},       {U"amount", false},     {U"phone", false},
      {U"", false},
  };
  for (const auto& [name, time] : cases) EXPECT_EQ(time_field_name(name), time) << core::to_utf8(name);
}

TEST(MachineStamps, WhatTextsSpeakOfMachinesAlone) {
  using Changes = std::vector<std::pair<std::string, std::u32string>>;
  const std::pair<Changes, bool> cases[] = {
      {{}, true},
      {{{"UUID", U"7f3a9e21-0c4d-4b8a-9e62-5d1f08c3b7a4"}, {"DAT", U"2026-11-14T02:00:00.004Z"}}, true},
      {{{"IPADDR", U"127.0.0.1"}, {"UHR", U"09:21:07"}}, true},
      {{{"IPADDR", U"10.0.3.21:5432"}, {"DAT", U"2026-11-13"}}, true},
      {{{"IPADDR", U"192.0.2.44"}}, true},
      // An address on the open network, a secret, a person, a mail address.
      {{{"IPADDR", U"73.162.18.44"}}, false},
      {{{"SECRET", U"mbrennan@harborview-clinic.org"}}, false},
      {{{"P", U"Anke Richter"}, {"DAT", U"2026-11-14T02:00:00Z"}}, false},
      {{{"MAIL", U"anna.berger@gmx.de"}}, false},
      // Dates a person writes make no machine's text.
      {{{"DAT", U"3 juin 2024"}, {"B", U"2,71 €"}}, false},
      {{{"UHR", U"10:00 Uhr"}}, false},
  };
  for (const auto& [changes, machine] : cases) {
    std::string names;
    for (const auto& c : changes) names += c.first + "=" + core::to_utf8(c.second) + " ";
    EXPECT_EQ(machine_only_changes(changes), machine) << names;
  }
}

TEST(MachineStamps, LocalNetworkAddresses) {
  const std::pair<const char32_t*, bool> cases[] = {
      {U"127.0.0.1", true},     {U"10.0.3.21", true},      {U"192.168.1.4", true},  {U"172.20.0.2:8080", true},
      {U"192.0.2.44", true},    {U"198.51.100.40", true},  {U"203.0.113.66", true}, {U"172.32.0.1", false},
      {U"73.162.18.44", false}, {U"93.211.47.160", false}, {U"256.0.0.1", false},   {U"10.0.3", false},
  };
  for (const auto& [value, local] : cases) EXPECT_EQ(local_network_address(value), local) << core::to_utf8(value);
}

// Beside a party every form is one date value (the interchange header's
// date and time two).
TEST(MachineStamps, EveryFormIsOneValueBesideAParty) {
  const text_class_rows::Row rows[] = {
      {"DE", U"{\"email\": \"henrike.wolfsteller@posteo.de\", \"angelegt_am\": \"2026-02-03T14:22:09Z\"}",
       U"2026-02-03T14:22:09Z", "DAT"},
      {"DE", U"<telecom>henrike.wolfsteller@posteo.de</telecom><lastUpdated>2026-02-19T07:55:41.230+01:00</lastUpdated>",
       U"2026-02-19T07:55:41.230+01:00", "DAT"},
      {"DE", U"<CreDtTm>2026-03-01T08:15:00</CreDtTm><Mail>henrike.wolfsteller@posteo.de</Mail>",
       U"2026-03-01T08:15:00", "DAT"},
      {"DE", U"2026-02-27 16:04:11,873 ERROR Anmeldung fehlgeschlagen für henrike.wolfsteller@posteo.de",
       U"2026-02-27 16:04:11,873", "DAT"},
      {"GB", U"2026-11-15 03:12:09.441 WARN password reset sent to sinead.carragher@eircom.net",
       U"2026-11-15 03:12:09.441", "DAT"},
      {"DE", U"INSERT INTO kunden VALUES ('w.aichinger@liwest.at', '2019-05-14 10:21:07');", U"2019-05-14 10:21:07",
       "DAT"},
      {"DE", U"BEGIN:VEVENT\nDTSTART:20261114T093000\nDTSTAMP:20261028T151204Z\nORGANIZER:mailto:henrike.wolfsteller@posteo.de",
       U"20261114T093000", "DAT"},
      {"DE", U"BEGIN:VEVENT\nDTSTART:20261114T093000\nDTSTAMP:20261028T151204Z\nORGANIZER:mailto:henrike.wolfsteller@posteo.de",
       U"20261028T151204Z", "DAT"},
      {"DE", U"MSH|^~\\&|KIS|KLINIK|LAB|ZLAB|20260314091233||ADT^A01|MSG1|P|2.5\nNTE|1||henrike.wolfsteller@posteo.de",
       U"20260314091233", "DAT"},
      {"DE", U"\"EXTF\";700;21;\"Buchungsstapel\";13;20260305101233123;;\"RE\";;;20260101;4;20260201;20260228\n"
             U"Kontakt: henrike.wolfsteller@posteo.de",
       U"20260305101233123", "DAT"},
      {"FR", U"93.211.47.160 - - [14/Mar/2026:09:12:33 +0100] \"GET /compte?mail=lea.morel@free.fr HTTP/1.1\" 200",
       U"14/Mar/2026:09:12:33 +0100", "DAT"},
      {"US", U"commit c81d5e0b\nAuthor: Tobias Greer <tgreer@lumencart.io>\nDate:   Wed Nov 11 09:30:57 2026 -0500\n",
       U"Wed Nov 11 09:30:57 2026 -0500", "DAT"},
      {"FR", U"UNB+UNOC:3+3012345000004:14+3098765000001:14+260318:1042+000000417'\nCOM+lea.morel@free.fr:EM'",
       U"260318", "DAT"},
      {"FR", U"UNB+UNOC:3+3012345000004:14+3098765000001:14+260318:1042+000000417'\nCOM+lea.morel@free.fr:EM'",
       U"1042", "UHR"},
      {"ES", U"{\"email\": \"gsanchis.v@correo-turia.es\", \"actualizado\": 1772645400}", U"1772645400", "DAT"},
      {"FR", U"{\"email\": \"lea.morel@free.fr\", \"derniere_connexion\": 1773479553}", U"1773479553", "DAT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
}

// Digits that fill no field, a count in a time-less field, a date inside a
// file's name and a log line's date and time (read apart, as a date and a
// time of day) are no stamps.
TEST(MachineStamps, NumbersAndLogLinesAreNoStamps) {
  struct Case {
    const char* country;
    const char32_t* text;
    const char32_t* kept;
  };
  const Case cases[] = {
      {"ES", U"{\"email\": \"gsanchis.v@correo-turia.es\", \"pedidos_total\": 1772645400}", U"1772645400"},
      // A date inside a file's name is a part of the name.
      {"GB", U"[14/11/2026, 09:16:10] Sinead: <attached: 00000041-PHOTO-2026-11-14-09-16-10.jpg> call 07700 900377",
       U"PHOTO-2026-11-14-09-16-10.jpg"},
      {"DE", U"Sicherung backup-2026-03-12-0300.tar.gz an henrike.wolfsteller@posteo.de geschickt",
       U"backup-2026-03-12-0300.tar.gz"},
      {"FR", U"UNB+UNOC:3+3012345000004:14+3098765000001:14+260318:1042+0417'\nQTY+21:40'\nCOM+lea.morel@free.fr:EM'",
       U"QTY+21:40'"},
  };
  for (const auto& c : cases) text_class_rows::check_kept(c.country, c.text, c.kept);

  auto recorded = [](const char* country_code, const char32_t* text) {
    countries::UseCountry country(country_code);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, country_code);
    session::Session s;
    anonymize(text, &s, o);
    return s.real_categories;
  };
  // Digits in a sentence may be another value (an order's number), never a date.
  auto in_sentence = recorded("DE", U"Bestellnummer 20260314 liegt vor, Rückfragen an henrike.wolfsteller@posteo.de");
  EXPECT_NE(in_sentence[U"20260314"], "DAT");
  auto log_line = recorded("GB", U"2025-07-02 14:03:11 INFO  auth: login success user=mbrennan@harborview-clinic.org");
  EXPECT_EQ(log_line[U"2025-07-02"], "DAT");
  EXPECT_FALSE(log_line.count(U"2025-07-02 14:03:11"));
}

// A build, service or health-check log, a changelog, a sensor feed or a
// timetable that names no one keeps its stamps and times.
TEST(MachineStamps, TextsOfMachinesKeepTheirStamps) {
  const text_class_rows::Row rows[] = {
      {"DE", U"2026-03-14T05:00:04.650Z INFO  [http] 127.0.0.1 \"GET /healthz\" 200 0.8ms\n"
             U"2026-03-14T05:00:14.650Z INFO  [http] 127.0.0.1 \"GET /healthz\" 200 0.6ms",
       U"", ""},
      {"GB", U"## [4.2.0] - 2026-10-21\n### Fixed\n- Crash when HOME is unset (#1901)\n\n## [4.1.3] - 2026-09-02\n",
       U"", ""},
      {"DE", U"zeit;temperatur\n2026-03-14T06:00;4.2\n2026-03-14T07:00;4.9\n2026-03-14T08:00;5.6", U"", ""},
      {"DE", U"Linie 5 Hauptbahnhof ab 07:04:00, Uniklinik an 07:28:00, ab 07:29:00", U"", ""},
      {"GB", U"2026-11-14T02:00:00.004Z INFO  scheduler   job=nightly-reconcile started\n"
             U"2026-11-14T02:00:10.020Z INFO  scheduler   job=nightly-reconcile finished status=OK",
       U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
  // Ids and addresses of the machine's own network are replaced, the
  // stamps beside them stay.
  text_class_rows::check_kept("GB",
                              U"2026-11-14T02:00:00.004Z INFO scheduler run=7f3a9e21-0c4d-4b8a-9e62-5d1f08c3b7a4 "
                              U"started\n2026-11-14T02:00:10.020Z INFO scheduler finished",
                              U"2026-11-14T02:00:10.020Z");
  text_class_rows::check_kept("TR",
                              U"127.0.0.1 - - [14/Mar/2026:09:21:07 +0300] \"GET /health HTTP/1.1\" 200 2\n"
                              U"127.0.0.1 - - [14/Mar/2026:09:21:08 +0300] \"GET /health HTTP/1.1\" 200 2",
                              U"14/Mar/2026:09:21:08 +0300");
}

// A value the call replaced in one line is replaced in every line, even
// where the text speaks of machines alone: no copy stays in clear.
TEST(MachineStamps, AReplacedValueLeavesNoCopyInClear) {
  const std::pair<const char*, const char32_t*> cases[] = {
      {"FR", U"3/3/25, 9:14 AM - Les messages sont chiffrés de bout en bout.\n"
             U"3/3/25, 9:15 AM - Papa: vous avez vu la météo ?\n3/3/25, 9:20 AM - Papa: je prends le train"},
      {"DE", U"2026-03-14 Wartung gestartet\nAm 2026-03-14 rief Frau Berger an."},
  };
  for (const auto& [country_code, text] : cases) {
    SCOPED_TRACE(core::to_utf8(text));
    countries::UseCountry country(country_code);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, country_code);
    session::Session s;
    const auto result = anonymize(text, &s, o);
    for (const auto& [real, fake] : s.real_to_fake)
      EXPECT_EQ(result.text.find(real), std::u32string::npos) << core::to_utf8(real);
    EXPECT_EQ(deanonymize(result.text, &s), std::u32string(text));
  }
}

// The shape of a value: every digit a 9, every letter an "a", every other
// character as written.
std::u32string stamp_digit_shape(std::u32string_view v) {
  std::u32string out(v);
  for (char32_t& c : out) {
    if (c >= U'0' && c <= U'9') c = U'9';
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) c = U'a';
  }
  return out;
}

// A stamp's surrogate is a stamp of the same form, a valid one, and an
// answer that repeats it restores the real stamp.
TEST(MachineStamps, SurrogatesKeepTheFormAndAnswersRestoreThem) {
  const std::pair<const char32_t*, const char32_t*> cases[] = {
      {U"{\"email\": \"henrike.wolfsteller@posteo.de\", \"angelegt_am\": \"2026-02-03T14:22:09Z\", "
       U"\"schadentag\": \"2026-02-02\"}",
       U"2026-02-03T14:22:09Z"},
      {U"2026-02-27 16:04:11,873 ERROR Anmeldung fehlgeschlagen für henrike.wolfsteller@posteo.de",
       U"2026-02-27 16:04:11,873"},
      {U"<Mail>henrike.wolfsteller@posteo.de</Mail><ts>2026-02-19T07:55:41.230+01:00</ts>",
       U"2026-02-19T07:55:41.230+01:00"},
      {U"MSH|^~\\&|KIS|KLINIK|LAB|ZLAB|20260314091233||ADT^A01|MSG1|P|2.5\nNTE|1||henrike.wolfsteller@posteo.de",
       U"20260314091233"},
      {U"DG1|1||I21.4||20260314|A\nNTE|1||henrike.wolfsteller@posteo.de", U"20260314"},
      {U"BEGIN:VEVENT\nDTSTAMP:20261028T151204Z\nORGANIZER:mailto:henrike.wolfsteller@posteo.de", U"20261028T151204Z"},
      {U"93.211.47.160 - - [14/Mar/2026:09:12:33 +0100] \"GET /konto?mail=henrike.wolfsteller@posteo.de\" 200",
       U"14/Mar/2026:09:12:33 +0100"},
      {U"{\"email\": \"henrike.wolfsteller@posteo.de\", \"updated_at\": 1772645400}", U"1772645400"},
  };
  for (const auto& [text, stamp] : cases) {
    SCOPED_TRACE(core::to_utf8(text));
    countries::UseCountry country("DE");
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, "DE");
    session::Session s;
    const auto result = anonymize(text, &s, o);
    ASSERT_TRUE(s.real_to_fake.count(stamp)) << core::to_utf8(result.text);
    const std::u32string fake = s.real_to_fake[stamp];
    EXPECT_NE(fake, std::u32string(stamp));
    EXPECT_EQ(stamp_digit_shape(fake), stamp_digit_shape(stamp)) << core::to_utf8(fake);
    if (stamp_digit_shape(stamp).size() != 10) {
      EXPECT_TRUE(stamp_is_valid(fake)) << core::to_utf8(fake);
    }
    EXPECT_EQ(deanonymize(result.text, &s), std::u32string(text));
    EXPECT_EQ(deanonymize_text(result.text, &s), std::u32string(text));
  }
}

}  // namespace
}  // namespace kestravane::engine
