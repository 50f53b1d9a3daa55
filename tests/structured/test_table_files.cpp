// Table files end to end: DATEV exports of both categories, CSV tables in
// every dialect, the refusals and the results that write nothing.
#include <gtest/gtest.h>

#include <set>

#include "kestravane/core/csv_dialect.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/structured/csv_records.h"
#include "kestravane/structured/datev_restore.h"
#include "kestravane/structured/table_files.h"
#include "kestravane/structured/table_result.h"
#include "table_fixtures.h"

using namespace kestravane;
using namespace kestravane::structured;
namespace tf = kestravane::table_fixtures;

namespace {

// Members are built in this order and destroyed in reverse: the directory goes first, then the
// key, then the country setting. The key is fixed, so runs don't depend on a random one. Tests
// that process files create an Env before their first call and keep it alive until the last check.
struct Env {
  countries::UseCountry de{"DE"};
  engine::mirror_salt::Scope key{std::string(32, 'k')};
  tf::TempDir dir;
};

// Without output path, session and plan, the call returns the proposed plan as an array instead of
// a result object.
core::Json plan_of(const fs::path& in) { return anonymize_file(in, std::nullopt, nullptr, nullptr); }

// The plan with every entry approved that has a category.
core::Json run(const fs::path& in, const fs::path& out, session::Session& s) {
  // The proposal is passed back unedited, which approves all entries that carry a category. The
  // plan is handed over by pointer and lives until the call has returned.
  const core::Json plan = plan_of(in);
  return anonymize_file(in, out, &s, &plan);
}

std::string decoded(const std::string& bytes) { return core::decode_csv_bytes(bytes).text; }

// The secret stands in the text; a number only as a whole number.
bool contains(const std::string& text, const std::string& secret) {
  // Digits-only secrets need the stricter test: "123" inside "91234" is a chance hit in another
  // number, while "123" between separators is a leak. Text secrets count wherever they occur.
  const bool number = std::all_of(secret.begin(), secret.end(), [](char c) { return c >= '0' && c <= '9'; });
  // The search goes on one character after each hit, so overlapping occurrences are seen and an
  // embedded number doesn't hide a free-standing one further on.
  for (std::size_t p = text.find(secret); p != std::string::npos; p = text.find(secret, p + 1)) {
    if (!number) return true;
    // The cast is needed because bytes of umlauts can be negative as char, which isdigit does not
    // accept.
    const bool before = p > 0 && std::isdigit(static_cast<unsigned char>(text[p - 1]));
    const std::size_t e = p + secret.size();
    const bool after = e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]));
    if (!before && !after) return true;
  }
  return false;
}

// Fields of the output that differ from the input, as (record, field); and
// the output with those fields put back must be the input, byte for byte.
std::set<std::pair<std::size_t, std::size_t>> changed_fields(const std::string& in_bytes, const std::string& out_bytes) {
  // Both files are split into records and compared field by field. The expectations in here don't
  // stop the function, so a mismatch is reported and the caller still gets the set of changes.
  const CsvDoc in = load_csv(in_bytes);
  const CsvDoc out = load_csv(out_bytes);
  EXPECT_EQ(in.recs.size(), out.recs.size());
  std::set<std::pair<std::size_t, std::size_t>> changed;
  std::vector<Record> back = out.recs;
  // Bounded by both sizes, because a differing record count was only reported above and must not
  // lead to reading past the end.
  for (std::size_t r = 0; r < in.recs.size() && r < back.size(); ++r) {
    EXPECT_EQ(in.recs[r].eol, back[r].eol);
    EXPECT_EQ(in.recs[r].fields.size(), back[r].fields.size());
    for (std::size_t f = 0; f < in.recs[r].fields.size() && f < back[r].fields.size(); ++f) {
      if (in.recs[r].fields[f] == back[r].fields[f]) {
        // A field with the same text must also keep its quoting, since "x" and x read alike but
        // differ in the file.
        EXPECT_EQ(in.recs[r].quoted[f], back[r].quoted[f]);
        continue;
      }
      changed.emplace(r, f);
      // Only the text is put back. Quoting flags and line ends remain those of the output, so a
      // change in them can still surface in the byte comparison below.
      back[r].fields[f] = in.recs[r].fields[f];
    }
  }
  EXPECT_EQ(*encode_csv(in, core::to_utf8(format_records(back, static_cast<char32_t>(in.delimiter)))), in_bytes);
  return changed;
}

struct DatevCase {
  int kategorie;
  bool utf8;
  std::string bytes;
  // Not owned: it points at the list that the fixture function returns by reference.
  const std::vector<std::string>* secrets;
  // (header, category) of every column entry the plan must propose.
  std::vector<std::pair<std::string, std::string>> plan;
};

// Each format category comes in cp1252 and UTF-8 with the same expected plan, so the encoding must
// not influence the proposal. The pairs are compared in order, so they follow the order of the
// proposed entries.
std::vector<DatevCase> datev_cases() {
  const std::vector<std::pair<std::string, std::string>> plan21 = {
      {"Konto", "PKONTO"},        {"Gegenkonto (ohne BU-Schlüssel)", "PKONTO"},
      {"Belegfeld 1", "FREITEXT"}, {"Belegfeld 2", "FREITEXT"},
      {"Buchungstext", "FREITEXT"}, {"Diverse Adressnummer", "FREITEXT"},
      {"Beleginfo - Inhalt 1", "FREITEXT"}, {"KOST1 - Kostenstelle", "FREITEXT"},
      {"KOST2 - Kostenstelle", "FREITEXT"}, {"EU-Land u. UStID (Bestimmung)", "USTID"},
      {"SEPA-Mandatsreferenz", "MANDREF"}, {"Zusatzinformation- Inhalt 1", "FREITEXT"}};
  const std::vector<std::pair<std::string, std::string>> plan16 = {
      {"Konto", "PKONTO"}, {"Name (Adressatentyp Unternehmen)", "FIRMA"}, {"Unternehmensgegenstand", "FREITEXT"},
      {"Name (Adressatentyp natürl. Person)", "P"}, {"Vorname (Adressatentyp natürl. Person)", "P"},
      {"Name (Adressatentyp keine Angabe)", "P"}, {"Kurzbezeichnung", "FIRMA"}, {"EU-UStID", "USTID"},
      {"Straße", "ORT_STREET"}, {"Postfach", "POSTFACH"}, {"Postleitzahl", "ORT"}, {"Ort", "ORT"},
      {"Telefon", "TEL"}, {"E-Mail", "MAIL"}, {"Bankbezeichnung 1", "FREITEXT"}, {"Bankkontonummer 1", "KTONR"},
      {"IBAN-Nr. 1", "IBAN"}, {"SWIFT-Code 1", "BIC"}, {"Kundennummer", "KUNDNR"}, {"Steuernummer", "STNR"},
      {"Geburtsdatum", "GEBDAT"}, {"Ansprechpartner", "P"}, {"Postleitzahl Rechnungsadresse", "ORT"},
      {"Ort Rechnungsadresse", "ORT"}, {"Bemerkung", "FREITEXT"}, {"Kontaktperson Rechnung", "P"}};
  return {
      {21, false, tf::datev21_bytes(false), &tf::datev21_secrets(), plan21},
      {21, true, tf::datev21_bytes(true), &tf::datev21_secrets(), plan21},
      {16, false, tf::datev16_bytes(false), &tf::datev16_secrets(), plan16},
      {16, true, tf::datev16_bytes(true), &tf::datev16_secrets(), plan16},
  };
}

}  // namespace

TEST(TableFiles, DatevExportsRoundTrip) {
  for (const DatevCase& c : datev_cases()) {
    SCOPED_TRACE(std::to_string(c.kategorie) + (c.utf8 ? " utf-8" : " cp1252"));
    Env env;
    const fs::path in = env.dir / "EXTF_Export.csv";
    tf::write_bytes(in, c.bytes);

    // The plan: header fields first, then the columns with their rules.
    const core::Json plan = plan_of(in);
    std::vector<std::pair<std::string, std::string>> columns;
    for (const auto& e : plan) {
      // Header field entries have another scope and are left out of this list, but they too must
      // name the DATEV rules as their source.
      if (e["scope"] == "column") columns.emplace_back(e["header"], e["category"]);
      EXPECT_EQ(e["source"], "datev");
    }
    EXPECT_EQ(columns, c.plan);
    EXPECT_EQ(plan[0]["header"], "Kopfzeile: Exportiert von");

    session::Session s;
    const fs::path out = env.dir / "out.csv";
    const core::Json result = anonymize_file(in, out, &s, &plan);
    // Asserted with the whole result in the message, because everything below needs the written
    // file.
    ASSERT_TRUE(result["written"]) << result.dump();
    EXPECT_EQ(result["format"]["kategorie"], c.kategorie);
    EXPECT_EQ(result["format"]["label"], datev::HONEST_LABEL);
    // A minimum number of checked cells, since a restore check that looked at nothing would also
    // report zero failures.
    EXPECT_GT(result["restore_check"]["cells"].get<int>(), 20);
    EXPECT_EQ(result["restore_check"]["not_restorable"], 0);
    EXPECT_TRUE(result["restore_check"]["passed"]);
    EXPECT_FALSE(result.contains("warning"));
    EXPECT_EQ(result["unchanged"], core::Json::object());

    // Byte-identical outside the replaced fields, which lie only in the
    // replaceable header fields and the planned columns.
    const std::string in_bytes = tf::read_bytes(in);
    const std::string out_bytes = tf::read_bytes(out);
    const CsvDoc doc = load_csv(in_bytes);
    std::set<std::string> planned;
    for (const auto& [h, cat] : c.plan) planned.insert(h);
    // Record 0 is the DATEV header line, where only five zero-based positions may change. Record 1
    // holds the column names and must stay as it is, hence the assertion that data starts at
    // record 2. From there on, the field's column must be one of the planned ones.
    for (const auto& [r, f] : changed_fields(in_bytes, out_bytes)) {
      if (r == 0) {
        EXPECT_TRUE(f == 8 || f == 9 || f == 10 || f == 11 || f == 16) << f;
      } else {
        ASSERT_GE(r, 2u);
        EXPECT_TRUE(planned.count(core::to_utf8(doc.headers[f]))) << core::to_utf8(doc.headers[f]);
      }
    }
    if (!c.utf8) {
      // A cp1252 input must still be read as cp1252 afterwards, so the replacements may not push
      // the file into another encoding.
      EXPECT_EQ(load_csv(out_bytes).encoding, "cp1252");
    }
    // Searched after decoding, so a secret with umlauts is found in cp1252 output as well.
    const std::string text = decoded(out_bytes);
    for (const std::string& secret : *c.secrets) EXPECT_FALSE(contains(text, secret)) << secret;

    // Back through the restore: the original file, byte for byte.
    const CsvDoc replaced = load_csv(out_bytes);
    // Restoring starts from the written file and the session alone. The column names are passed
    // through from the replaced file, as they were never changed, while header line and rows come
    // from the restore.
    const datev::Info info = *datev::detect(*replaced.preamble);
    const datev::Restored back = datev::restore(info, *replaced.preamble, replaced.headers, replaced.rows, s);
    EXPECT_EQ(*encode_csv(replaced, csv_text(replaced, replaced.headers, back.rows, back.preamble)), in_bytes);

    // Stable pairs: the same case gives the same file again.
    const core::Json again = anonymize_file(in, env.dir / "again.csv", &s, &plan);
    EXPECT_EQ(again["earlier_pairs_changed"], 0);
    EXPECT_EQ(tf::read_bytes(env.dir / "again.csv"), out_bytes);
  }
}

// Both exports share one session, and account 10001 occurs in each: as field 6 of the first
// booking and field 0 of the first debtor. The second run has to take the pair from the first,
// otherwise the two files could no longer be matched by account.
TEST(TableFiles, OneCaseGivesAnAccountTheSameReplacementInEveryFile) {
  Env env;
  tf::write_bytes(env.dir / "b.csv", tf::datev21_bytes());
  tf::write_bytes(env.dir / "d.csv", tf::datev16_bytes());
  session::Session s;
  run(env.dir / "b.csv", env.dir / "b_out.csv", s);
  run(env.dir / "d.csv", env.dir / "d_out.csv", s);
  // Throws if the first runs stored no pair for the account, so the comparison can't pass on an
  // empty value.
  const Text account = s.real_to_fake.at(U"10001");
  const CsvDoc bookings = load_csv(tf::read_bytes(env.dir / "b_out.csv"));
  const CsvDoc debtors = load_csv(tf::read_bytes(env.dir / "d_out.csv"));
  EXPECT_EQ(bookings.rows[0][6], account);
  EXPECT_EQ(debtors.rows[0][0], account);
}

TEST(TableFiles, CsvDialects) {
  struct Case {
    char delimiter;
    std::string encoding;
    bool bom;
  };
  for (const Case& c : std::vector<Case>{{';', "utf-8", false}, {';', "cp1252", false}, {';', "utf-8", true},
                                         {',', "utf-8", false}, {',', "cp1252", false}}) {
    SCOPED_TRACE(std::string(1, c.delimiter) + " " + c.encoding + (c.bom ? " bom" : ""));
    Env env;
    const fs::path in = env.dir / "Kunden.csv";
    const std::string in_bytes = tf::customers_csv(c.delimiter, c.encoding, c.bom);
    tf::write_bytes(in, in_bytes);
    session::Session s;
    // Writes to the default path; reading the file under its literal name below also checks how
    // that path is formed.
    const core::Json result = run(in, default_output_path(in), s);
    ASSERT_TRUE(result["written"]) << result.dump();
    EXPECT_EQ(result["rows"], 5);
    EXPECT_EQ(result["columns_anonymized"], core::Json::array({"Name", "E-Mail", "IBAN", "Ort"}));
    const fs::path out = env.dir / "Kunden_pseudonymisiert.csv";
    const std::string out_bytes = tf::read_bytes(out);
    const CsvDoc doc = load_csv(out_bytes);
    // The byte order mark is a flag of its own beside the encoding, so both must survive.
    EXPECT_EQ(doc.encoding, c.encoding);
    EXPECT_EQ(doc.bom, c.bom);
    for (const std::string& secret : tf::customers_secrets())
      EXPECT_FALSE(contains(decoded(out_bytes), secret)) << secret;
    // With semicolons the original layout is kept, so the byte-exact comparison applies and
    // changes may lie only in the first four fields. Comma files are written anew, which can
    // change quoting and line ends, so only the shape of the output is checked.
    if (c.delimiter == ';') {
      for (const auto& [r, f] : changed_fields(in_bytes, out_bytes)) EXPECT_LT(f, 4u);
    } else {
      // The standard writer: CR LF after every record, rows as wide as the header.
      for (const auto& row : doc.rows) EXPECT_EQ(row.size(), 6u);
      // The first line feed must directly follow a carriage return; a file without line breaks
      // fails here too.
      EXPECT_EQ(out_bytes.find("\n"), out_bytes.find("\r\n") + 1);
    }
  }
}

TEST(TableFiles, RefusalsRaiseUserErrors) {
  Env env;
  // Returns the text of the user error, or an empty string if nothing was thrown, so a missing
  // refusal shows up as a mismatch. Other exception types are not caught and fail the test.
  auto message = [&](const fs::path& in, const std::optional<fs::path>& out, bool with_plan) -> std::string {
    session::Session s;
    const core::Json plan = core::Json::array({{{"header", "Name"}, {"category", "P"}}});
    try {
      anonymize_file(in, out, &s, with_plan ? &plan : nullptr);
    } catch (const core::UserError& e) {
      return e.what();
    }
    return "";
  };
  tf::write_bytes(env.dir / "alt.xls", "xx");
  EXPECT_EQ(message(env.dir / "alt.xls", std::nullopt, false),
            "Nicht unterstuetztes Tabellenformat '.xls'. Erlaubt: .csv, .xlsx");
  // This file is never created: the extension is checked before existence, and the message shows
  // it in lower case.
  EXPECT_EQ(message(env.dir / "NOTIZ.TXT", std::nullopt, false),
            "Nicht unterstuetztes Tabellenformat '.txt'. Erlaubt: .csv, .xlsx");
  EXPECT_EQ(message(env.dir / "fehlt.csv", std::nullopt, false), "Die Tabellendatei 'fehlt.csv' wurde nicht gefunden.");

  // A quote in the middle of an unquoted field makes the file unreadable. Planning and writing
  // must refuse it with the same text.
  tf::write_bytes(env.dir / "kaputt.csv", "Name;Ort\r\nab\"c;Köln\r\n");
  EXPECT_EQ(message(env.dir / "kaputt.csv", std::nullopt, false), UNREADABLE_CSV);
  EXPECT_EQ(message(env.dir / "kaputt.csv", std::nullopt, true), UNREADABLE_CSV);

  std::string cat20 = tf::datev21_bytes(true);
  // Swaps the first ";21;" for another category of equal length and leaves the rest of the export
  // intact, so only the category can be the reason for the refusal.
  cat20.replace(cat20.find(";21;"), 4, ";20;");
  tf::write_bytes(env.dir / "cat20.csv", cat20);
  EXPECT_TRUE(message(env.dir / "cat20.csv", std::nullopt, false).starts_with("Diese DATEV-Datei (Formatkategorie 20)"));

  tf::write_bytes(env.dir / "Kunden.csv", tf::customers_csv(';', "utf-8"));
  // The same file spelled with an extra "." in its path: a plain comparison of the path texts
  // would miss it and the input would be overwritten.
  EXPECT_EQ(message(env.dir / "Kunden.csv", env.dir / "." / "Kunden.csv", true),
            "Die Ausgabedatei darf nicht die Eingabedatei sein. Es wurde nichts geschrieben.");

  const fs::path big = env.dir / "gross.csv";
  tf::write_bytes(big, "Name\n");
  // One byte over the limit, made by resizing instead of writing the content. The message rounds
  // up to 65 MB, so it doesn't show the size as equal to the limit.
  fs::resize_file(big, MAX_TABLE_FILE_SIZE + 1);
  EXPECT_EQ(message(big, std::nullopt, false), "gross.csv ist zu gross (65 MB, Limit 64 MB). Es wurde nichts geschrieben.");
}

TEST(TableFiles, ResultsThatWriteNothing) {
  Env env;
  struct Case {
    std::string bytes;
    core::Json plan;
    std::string code;
  };
  // Approves a field of the header line but no column, which counts as no column chosen, just like
  // an empty plan or a null category.
  const core::Json header_only = core::Json::array({{{"header", "Kopfzeile: Exportiert von"}, {"category", "P"}}});
  const core::Json konto = core::Json::array({{{"header", "Konto"}, {"category", "PKONTO"}}});
  const core::Json name = core::Json::array({{{"header", "Name"}, {"category", "P"}}});
  // The codes separate three situations: no column approved, a column approved whose values needed
  // no replacement (account 4930, or the quantity 3 treated as a name), and a file without data
  // rows, such as a lone header line or no bytes at all.
  const std::vector<Case> cases = {
      {tf::datev21_bytes(), header_only, NO_COLUMN},
      {tf::datev21_bytes(), core::Json::array(), NO_COLUMN},
      {"\"EXTF\";700;21;\"Buchungsstapel\";12;;;;;;;;;4\r\nKonto\r\n4930\r\n", konto, NOTHING_REPLACED},
      {"\"EXTF\";700;21;\"Buchungsstapel\";12;;;;;;;;;4\r\n", konto, EMPTY},
      {"", name, EMPTY},
      {"Name;Menge\r\nWert;3\r\n", core::Json::array({{{"header", "Menge"}, {"category", "P"}}}), NOTHING_REPLACED},
      {"Name;Menge\r\nHans Müller;3\r\n", core::Json::array({{{"header", "Menge"}, {"category", nullptr}}}), NO_COLUMN},
  };
  // All cases share one output path, so the check that it doesn't exist is only meaningful as long
  // as no earlier case writes to it.
  for (const Case& c : cases) {
    const fs::path in = env.dir / "t.csv";
    const fs::path out = env.dir / "t_out.csv";
    tf::write_bytes(in, c.bytes);
    session::Session s;
    const core::Json r = anonymize_file(in, out, &s, &c.plan);
    EXPECT_FALSE(r["written"]);
    EXPECT_EQ(r["reason_code"], c.code) << r.dump();
    // Code and text must belong together, so the reason is compared with the one derived from the
    // code.
    EXPECT_EQ(r["reason"], not_written_reason(c.code));
    EXPECT_EQ(r["columns_anonymized"], core::Json::array());
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST(TableFiles, NoFreeReplacementNamesItsPlaces) {
  // Five places go in: the first three are named and the rest only counted, as "2 weitere". A
  // place without a row lies in the header line, so its text leaves out the data row.
  std::vector<datev::Location> where = {{"Belegfeld 1", 3}, {"Kopfzeile: Beraternummer", std::nullopt},
                                        {"Kundennummer", 12}, {"Konto", 1}, {"Konto", 2}};
  EXPECT_EQ(no_free_replacement_reason(where),
            "Für einen Wert (Spalte „Belegfeld 1“, Datenzeile 3; Spalte „Kopfzeile: Beraternummer“; Spalte "
            "„Kundennummer“, Datenzeile 12 und 2 weitere) wurde kein freier Ersatzwert gefunden. Es wurde nichts "
            "geschrieben.");
  where.resize(1);
  const core::Json r = not_written_no_free_replacement(4, where);
  EXPECT_EQ(r["where"], core::Json::array({{{"column", "Belegfeld 1"}, {"row", 3}}}));
}

TEST(TableFiles, TheSessionKeepsItsMode) {
  Env env;
  tf::write_bytes(env.dir / "Kunden.csv", tf::customers_csv(';', "utf-8"));
  session::Session s;
  // The mode is set to something recognisable beforehand, so a run that switched it for its own
  // work and didn't put it back would be noticed. The pairs, in contrast, must remain in the
  // session.
  s.mode = "token";
  run(env.dir / "Kunden.csv", env.dir / "out.csv", s);
  EXPECT_EQ(s.mode, "token");
  EXPECT_FALSE(s.fake_to_real.empty());
}

// The suffix goes between name and extension, and the extension keeps its case. The paths need not
// exist.
TEST(TableFiles, DefaultOutputPath) {
  EXPECT_EQ(default_output_path("/daten/Kunden.xlsx"), fs::path("/daten/Kunden_pseudonymisiert.xlsx"));
  EXPECT_EQ(default_output_path("EXTF_Buchungen.CSV"), fs::path("EXTF_Buchungen_pseudonymisiert.CSV"));
}
