// Technical tokens that only look like personal data: placeholders of
// configuration templates, reserved documentation names and address ranges,
// identifiers of messages and calendar entries, pieces of time stamps and
// log lines. Each table holds the token kept and, beside it, the real value
// of the same kind that is still found.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/technical_tokens.h"
#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace {

using text_class_rows::Row;
namespace tt = technical_tokens;

const std::vector<std::string> kSecrets = {"standard", "secrets"};

TEST(TechnicalTokens, CredentialPlaceholders) {
  const struct {
    const char32_t* value;
    bool placeholder;
  } cases[] = {
      {U"${POSTGRES_PASSWORD}", true}, {U"$DB_PASS", true},         {U"{{ db_password }}", true},
      {U"%(password)s", true},          {U"<CLAVE>", true},            {U"[password]", true},
      {U"PASSWORD", true},              {U"DB_PASSWORD", true},        {U"XXXXXXXX", true},
      {U"********", true},              {U"changeme", true},           {U"your-password-here", true},
      {U"\"${SMTP_PASS}\"", true},      {U"S3cr3t!x", false},          {U"Kiefer#2024!Beckum", false},
      {U"Pg%23Aubry77", false},         {U"$ecret2026", false},        {U"KX7RQ2", false},
      {U"TANNE-NORD", false},           {U"Atmosphere", false},
      // A name for the password in small letters, its words joined.
      {U"mot_de_passe", true},          {U"mot-de-passe", true},       {U"mysql-password", true},
      {U"db_passwort", true},           {U"contraseña", true},         {U"şifre", true},
      {U"mot_de_passe2", false},        {U"fredpassword", false},      {U"password-Kiel7", false},
      {U"passwordless_", false},
      // A format string's conversion and an option's name.
      {U"%s\\n", true},                 {U"%-8d", true},               {U"--login-options", true},
      {U"%sun4Rise", false},            {U"--Xy7!", false},            {U"--", false},
  };
  for (const auto& c : cases) EXPECT_EQ(tt::credential_placeholder(c.value), c.placeholder) << core::to_utf8(c.value);
}

TEST(TechnicalTokens, FillerKeys) {
  EXPECT_TRUE(tt::filler_key(U"sk_test_XXXXXXXXXXXXXXXXXXXXXXXX"));
  EXPECT_TRUE(tt::filler_key(U"ghp_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"));
  EXPECT_FALSE(tt::filler_key(U"sk_live_51Nw7GqK2eT8vXbR0aLd9PzQ3mYc6HfJ1uVx4sWnE"));
  EXPECT_FALSE(tt::filler_key(U"sk_test_4eC39HqLyjWDarjtT1zdp7dc"));
}

TEST(TechnicalTokens, PasswordOfAConnectionString) {
  const struct {
    const char32_t* uri;
    const char32_t* password;  // "" when the string holds none
  } cases[] = {
      {U"postgres://app:S3cr3t!x@db:5432", U"S3cr3t!x"},
      {U"postgres://${POSTGRES_USER:-crm}:${POSTGRES_PASSWORD}@db:5432", U"${POSTGRES_PASSWORD}"},
      {U"postgres://<USUARIO>:<CLAVE>@localhost:5432", U"<CLAVE>"},
      {U"mysql://root:@localhost", U""},
      {U"redis://cache", U""},
  };
  for (const auto& c : cases) {
    const std::u32string_view uri = c.uri;
    const auto span = tt::uri_password_span(uri);
    if (!*c.password) {
      EXPECT_FALSE(span) << core::to_utf8(uri);
      continue;
    }
    ASSERT_TRUE(span) << core::to_utf8(uri);
    EXPECT_EQ(uri.substr(span->first, span->second - span->first), c.password);
  }
}

TEST(TechnicalTokens, ReservedNamesAndAddresses) {
  for (const char32_t* d : {U"example.com", U"example.org", U"example.net", U"holidays.example.net", U"example.at",
                            U"Example.COM", U"shop.example", U"api.test", U"mail.invalid", U"localhost",
                            U"example.co.uk"})
    EXPECT_TRUE(tt::reserved_domain(d)) << core::to_utf8(d);
  for (const char32_t* d : {U"examples.com", U"example-shop.de", U"kanzlei-moeller-rath.de", U"testbank.de", U"web.de"})
    EXPECT_FALSE(tt::reserved_domain(d)) << core::to_utf8(d);
  for (const char32_t* a : {U"127.0.0.1", U"127.8.9.10", U"0.0.0.0", U"192.0.2.15", U"198.51.100.7", U"203.0.113.200",
                            U"::1", U"::", U"2001:db8::17", U"2001:DB8:0:0:8:800:200C:417A", U"[::1]"})
    EXPECT_TRUE(tt::reserved_ip_address(a)) << core::to_utf8(a);
  for (const char32_t* a : {U"93.211.161.199", U"192.168.178.34", U"10.20.4.117", U"192.0.20.1", U"203.0.114.5",
                            U"2a02:8070:1:2::5", U"300.1.1.1", U"127.0.0"})
    EXPECT_FALSE(tt::reserved_ip_address(a)) << core::to_utf8(a);
}

TEST(TechnicalTokens, MessageAndCalendarIdentifiers) {
  const struct {
    const char32_t* text;
    const char32_t* value;
    bool identifier;
  } cases[] = {
      {U"Message-ID: <20260310100449.7731@kanzlei.de>\n", U"20260310100449.7731@kanzlei.de", true},
      {U"In-Reply-To: <8d1e.payroll@firma.ie>\n", U"8d1e.payroll@firma.ie", true},
      {U"References: <a@x.de>\n <b77.c@firma.ie>\n", U"b77.c@firma.ie", true},
      {U"BEGIN:VEVENT\nUID:2026-01-06-bw@feiertage.example.org\n", U"2026-01-06-bw@feiertage.example.org", true},
      {U"From: Jan <jan.k@firma.de>\n", U"jan.k@firma.de", false},
      {U"Reply-To: jan.k@firma.de\n", U"jan.k@firma.de", false},
      {U"Schreiben Sie an jan.k@firma.de\n", U"jan.k@firma.de", false},
  };
  for (const auto& c : cases) {
    const std::u32string_view text = c.text;
    EXPECT_EQ(tt::message_identifier_at(text, text.find(c.value)), c.identifier) << core::to_utf8(text);
  }
}

TEST(TechnicalTokens, StampAndLogPieces) {
  const std::u32string_view stamp = U"timestamp=\"2026-03-12T07:30:15\"";
  EXPECT_TRUE(tt::iso_stamp_piece(stamp, stamp.find(U"12T07"), stamp.find(U"12T07") + 5));
  const std::u32string_view plate = U"Araç 34 T 0712 plakalı";
  EXPECT_FALSE(tt::iso_stamp_piece(plate, plate.find(U"34"), plate.find(U"34") + 9));
  const std::u32string_view log = U"2211#2211: *48213 connect() failed";
  EXPECT_TRUE(tt::log_counter_at(log, log.find(U"48213")));
  EXPECT_TRUE(tt::function_call_after(log, log.find(U"connect") + 7));
  const std::u32string_view edi = U"CTA+PD+:M\nCOM+maire@doolin.ie:EM'";
  EXPECT_EQ(tt::edifact_tag_length(edi, edi.find(U"COM+"), U"COM+maire@doolin.ie"), 4u);
  const std::u32string_view plus = U"an max+news@web.de";
  EXPECT_EQ(tt::edifact_tag_length(plus, plus.find(U"max"), U"max+news@web.de"), 0u);
}

// Whole texts: the template's or the system's token comes through as
// written, the real value of the same kind beside it is found.
TEST(TechnicalTokens, TemplatesAndSystemTokensStayAsWritten) {
  const Row rows[] = {
      {"DE", U"DATABASE_URL=postgres://${POSTGRES_USER:-crm}:${POSTGRES_PASSWORD}@db:5432/crm\n", U"", ""},
      {"ES", U"DATABASE_URL=postgres://<USUARIO>:<CLAVE>@localhost:5432/app\n", U"", ""},
      {"GB", U"DATABASE_URL=postgres://USER:PASSWORD@localhost:5432/app\n", U"", ""},
      {"GB", U"STRIPE_SECRET_KEY=sk_test_XXXXXXXXXXXXXXXXXXXXXXXX\n", U"", ""},
      {"DE", U"DB_PASSWORD=${DB_PASSWORD}\n", U"", ""},
      {"DE", U"Das Passwort \"changeme\" bitte sofort ersetzen.\n", U"", ""},
      {"GB", U"session_timeout=1800\n", U"", ""},
      {"GB", U"MAIL_FROM=no-reply@example.com\n", U"", ""},
      {"AT", U"MAIL_FROM=noreply@example.at\n", U"", ""},
      {"DE", U"DB_HOST=127.0.0.1\nServer: 192.0.2.10\n", U"", ""},
      {"GB", U"BEGIN:VEVENT\nUID:ie-2027-0317@holidays.example.net\nSUMMARY:Bank holiday\nEND:VEVENT\n", U"", ""},
      {"TR", U"<testsuite tests=\"5\" timestamp=\"2026-03-12T07:30:15\">\n", U"", ""},
      {"GB", U"2026-11-14 INFO scheduler job=nightly run=7f3a9e21-0c4d-4b8a-9e62-5d1f08c3b7a4 started\n", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kSecrets);
}

TEST(TechnicalTokens, RealValuesBesideThemAreFound) {
  const Row rows[] = {
      {"DE", U"DATABASE_URL=postgres://app:S3cr3t!x@db:5432/crm\n", U"S3cr3t!x", "SECRET"},
      {"FR", U"url: postgres://portail:Pg%23Aubry77@10.12.0.5:5432/portail\n", U"Pg%23Aubry77", "SECRET"},
      // A person's account in the user part: the whole string is the value.
      {"DE", U"Ablage: ftp://emily.fairbanks:Herbst2026@files.firma.de/in\n",
       U"ftp://emily.fairbanks:Herbst2026@files.firma.de", "SECRET"},
      {"DE", U"stripe:\n  secret_key: sk_live_51Nw7GqK2eT8vXbR0aLd9PzQ3mYc6HfJ1uVx4sWnE\n",
       U"sk_live_51Nw7GqK2eT8vXbR0aLd9PzQ3mYc6HfJ1uVx4sWnE", "APIKEY"},
      {"DE", U"smtp:\n  password: \"Kiefer#2024!Beckum\"\n", U"Kiefer#2024!Beckum", "SECRET"},
      {"DE", U"DB_PASSWORD=Vollrath#Praxis2026\n", U"Vollrath#Praxis2026", "SECRET"},
      {"FR", U"[netentreprises]\nmot_de_passe=Baguette2026!\n", U"Baguette2026!", "SECRET"},
      {"DE", U"- [ ] AD-Konto anlegen / Initialpasswort `Start!2026-Lb` (bei erster Anmeldung ändern)\n", U"Start!2026-Lb",
       "SECRET"},
      {"TR", U"3. E-arşiv portal şifresi değişti: `Mart.2026!ea` (kasada)\n", U"Mart.2026!ea", "SECRET"},
      {"TR", U"sftp:\n  parola: Yaz2026*Depo\n", U"Yaz2026*Depo", "SECRET"},
      {"GB", U"login ok uid=402881 session=9f3c2a71e0b44d1c status=200\n", U"9f3c2a71e0b44d1c", "SECRET"},
      {"FR", U"JWT_SECRET=6f9d2c1e8b7a4f0e93d5c2b1a8e7f6d4\n", U"6f9d2c1e8b7a4f0e93d5c2b1a8e7f6d4", "SECRET"},
      {"FR", U"MAILJET_API_KEY=3b8e1f7c9d2a4e6f8b0c1d3e5f7a9b2c\n", U"3b8e1f7c9d2a4e6f8b0c1d3e5f7a9b2c", "APIKEY"},
      {"DE", U"Client: 93.211.161.199 hat sich angemeldet.\n", U"93.211.161.199", "IPADDR"},
      {"GB", U"Message-ID: <CAF9x+2k1QmZ@mail.firm.ie>\nFrom: Eoin Mulcahy <eoin.mulcahy@brightwater-foods.ie>\n",
       U"eoin.mulcahy@brightwater-foods.ie", "MAIL"},
      {"GB", U"NAD+BY+++Doolin Hardware Ltd'\nCOM+maire@doolinhardware.ie:EM'\n", U"maire@doolinhardware.ie", "MAIL"},
      // A message identifier whose domain carries a name part of the text
      // is replaced as a mail address: the tripwire finds the name there.
      {"DE", U"From: Birgit Möller-Rath <b.moeller-rath@kanzlei-moeller-rath.de>\n"
             U"Message-ID: <20260310100449.7731@kanzlei-moeller-rath.de>\n\nGrüße\nBirgit Möller-Rath\n",
       U"20260310100449.7731@kanzlei-moeller-rath.de", "MAIL"},
      // A name part under a reserved domain is still someone's address.
      {"GB", U"Please write to emily.fairbanks@example.de about it.\n", U"emily.fairbanks@example.de", "MAIL"},
      // So is a role mailbox whose reserved domain carries a word of its own
      // (a firm's or a person's name).
      {"DE", U"An: Steuerkanzlei Haller <post@haller-stb.example>\nSehr geehrter Herr Haller,\n",
       U"post@haller-stb.example", "MAIL"},
      {"DE", U"Kundin Henrike Wolfsteller, id a3f1c2e4-7b9d-4e21-9c0a-5d8e6f7a1b23, Tel. +49 171 4482913\n",
       U"a3f1c2e4-7b9d-4e21-9c0a-5d8e6f7a1b23", "UUID"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kSecrets);
}

// The address a person connects from, where a log or a header writes it
// without a label; a private network's address there is the site's own.
TEST(TechnicalTokens, ClientAddressesOfLogsAndHeaders) {
  const Row rows[] = {
      {"FR", U"86.212.47.190 - - [14/Mar/2026:09:12:33 +0100] \"GET /healthz HTTP/2.0\" 200 5123\n", U"86.212.47.190",
       "IPADDR"},
      {"ES", U"POST /alta HTTP/1.1\nX-Forwarded-For: 79.152.48.201\n", U"79.152.48.201", "IPADDR"},
      {"DE", U"sshd[28811]: Accepted publickey for deploy from 93.211.47.160 port 51522 ssh2\n", U"93.211.47.160",
       "IPADDR"},
      {"DE", U"Received: from [192.168.178.34] ([93.211.161.199])\n    by mailout.example.net\n", U"93.211.161.199",
       "IPADDR"},
      {"TR", U"Received: from [192.168.1.34] (dsl.88-241-62-17.dynamic.ornek-isp.net [88.241.62.17])\n        by mx2.ornekposta.com\n",
       U"88.241.62.17", "IPADDR"},
      {"DE", U"{\"actor\":\"system\",\"src_ip\":\"93.211.4.117\",\"result\":\"OK\"}\n", U"93.211.4.117", "IPADDR"},
      {"FR", U"10.0.3.17 - - [14/Mar/2026:09:13:05 +0100] \"GET /healthz HTTP/1.1\" 200 2\n", U"", ""},
      {"DE", U"sshd[1]: Accepted publickey for deploy from 192.168.10.4 port 51522 ssh2\n", U"", ""},
      {"GB", U"Software updated to version 4.12.0.3 (build 2026).\n", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kSecrets);
}

// A mail address that a calendar's line folding cut in two is one value,
// fold included; the same break in a letter is no fold.
TEST(TechnicalTokens, FoldedCalendarMailAddresses) {
  const Row rows[] = {
      {"ES", U"BEGIN:VEVENT\nATTENDEE;CN=Lucía Gil;RSVP=TRUE:mailto:lferr\n andiz.gil@correo-rioja.es\nEND:VEVENT\n",
       U"lferr\n andiz.gil@correo-rioja.es", "MAIL"},
      {"DE", U"BEGIN:VCARD\nEMAIL;TYPE=work:jan.k@fir\n ma-kunz.de\nEND:VCARD\n", U"jan.k@fir\n ma-kunz.de", "MAIL"},
      {"DE", U"Bitte schreiben Sie an:\n jan.k@firma-kunz.de\n", U"jan.k@firma-kunz.de", "MAIL"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kSecrets);
}

TEST(TechnicalTokens, LogCountersAreNoPostCodes) {
  text_class_rows::check_kept(
      "TR", U"2026/03/14 09:21:07 [error] 2211#2211: *48213 connect() failed (111: Connection refused)\n",
      U"48213 connect");
  text_class_rows::check_kept("TR", U"2026/03/14 09:21:07 [warn] 2211#2211: *48214 upstream server disabled\n",
                              U"48214 upstream");
}

}  // namespace
}  // namespace kestravane::engine

namespace kestravane::engine {
namespace {

// Credentials are found in every profile: a text evaluated with the
// standard groups alone still loses its passwords and keys, while a
// configuration file that only holds placeholders and settings stays as
// written.
TEST(TechnicalTokens, CredentialsAreFoundWithTheStandardGroupsAlone) {
  const std::vector<std::string> standard = {"standard"};
  const text_class_rows::Row rows[] = {
      {"FR", U"DB_HOST=127.0.0.1\nDB_PASSWORD='Giraud#Camion69'\n", U"Giraud#Camion69", "SECRET"},
      {"FR", U"[netentreprises]\nmot_de_passe=Baguette2026!\nenvoi_auto=true\n", U"Baguette2026!", "SECRET"},
      {"TR", U"veritabani:\n  kullanici: bordro_app\n  sifre: \"Kx7!vR2q#Lm9\"\n", U"Kx7!vR2q#Lm9", "SECRET"},
      {"TR", U"3. E-arşiv portal şifresi değişti: `Mart.2026!ea` (kasada)\n", U"Mart.2026!ea", "SECRET"},
      {"DE", U"- [ ] Initialpasswort `Start!2026-Lb` (bei erster Anmeldung ändern)\n", U"Start!2026-Lb", "SECRET"},
      {"FR", U"JWT_SECRET=6f9d2c1e8b7a4f0e93d5c2b1a8e7f6d4\n", U"6f9d2c1e8b7a4f0e93d5c2b1a8e7f6d4", "SECRET"},
      {"DE", U"DATABASE_URL=postgres://app:S3cr3t!x@db:5432/crm\n", U"S3cr3t!x", "SECRET"},
      // A chat's answer to a question for a code: the next message starts
      // with it.
      {"FR", U"[14.11.26, 09:12:40] Lucas Carré: t'as le code du portail pour la maison ?\n"
             U"[14.11.26, 09:13:05] Inès Carré: 4471B. Et l'adresse c'est la même.\n",
       U"4471B", "SECRET"},
      {"DE", U"[03.02.26, 18:01] Jonas: wie war nochmal das Passwort vom WLAN?\n[03.02.26, 18:02] Mama: 7731Kiel!\n",
       U"7731Kiel!", "SECRET"},
      {"FR", U"Q : t'as le code du portail ?\nR : je regarde ce soir, 2 minutes\n", U"", ""},
      // Placeholders and plain settings are no credentials.
      {"DE", U"DB_PASSWORD=${DB_PASSWORD}\nDB_HOST=127.0.0.1\nDB_PORT=5432\n", U"", ""},
      {"FR", U"[smtp]\nmot_de_passe=changeme\nport=587\n", U"", ""},
      {"TR", U"veritabani:\n  sifre: \"<SIFRE>\"\n  port: 5432\n", U"", ""},
      {"GB", U"API_KEY=XXXXXXXXXXXXXXXXXXXXXXXX\nTIMEOUT=30\n", U"", ""},
      {"ES", U"contraseña: ********\nreintentos=3\n", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, standard);
}

}  // namespace
}  // namespace kestravane::engine
