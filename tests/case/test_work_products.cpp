// Work products: the Markdown of each source, citations and warnings,
// template products and the refusals.
#include <gtest/gtest.h>

#include <map>

#include "kestravane/case/work_products.h"
#include "tests/case/case_fixtures.h"

namespace kestravane::cases {
namespace {

using testing::doc;

// The optional keys are left out rather than set to empty or false, so tests also cover
// definitions without them. Without a label the id becomes the heading, as in "# d".
core::Json product_def(const std::string& id, const std::string& source, bool requires_citation = false,
                const std::string& label = "") {
  core::Json s = {{"id", id}, {"source", source}};
  if (!label.empty()) s["label"] = label;
  if (requires_citation) s["requires_citation"] = true;
  return s;
}

// The hash is derived from the file name, so citations of the same name share one hash without a
// stored document. Page 0 gives a citation whose label says that no page is known.
SourceRef cited(const std::string& file, int page) {
  SourceRef r = document_ref(core::sha256_hex(file), file);
  r.page = page;
  return r;
}

// A deadline computed from a Thursday's letter whose four-day notice ends on
// a Monday (moved over the weekend), cited on page 1 of `file`.
DeadlineFinding monday_deadline(const std::string& label, const std::string& file) {
  // The values are set by hand and nothing is computed here; the tests that use it check how a
  // finished finding is shown.
  DeadlineFinding f;
  f.label = label;
  f.computable = true;
  f.anchor_value = "2025-03-06";
  f.fiktion_value = "2025-03-10";
  f.due_date = "2025-04-10";
  f.weekend_adjusted = true;
  f.ref = cited(file, 1);
  return f;
}

// The inputs keep a pointer, not a copy, so the index passed in must live as long as the result is
// used.
WorkProductInputs with_documents(const CaseDocumentIndex& index) {
  WorkProductInputs in;
  in.documents = &index;
  return in;
}

TEST(WorkProducts, DocumentsTable) {
  CaseDocumentIndex index;
  CaseDocument typed = doc("b|eleg.txt", "rechnung", "2024");
  // A share of 0.625 is shown as 62%, so the half percent is not rounded up.
  typed.doc_type_confidence = 0.625;
  index.put(typed);
  index.put(doc("a.txt", ""));
  index.put(doc("w.txt", "werbung", "", true));
  // The ignored w.txt gets a row of its own but is left out of the count, hence three rows under
  // "2 Dokument(e)". The pipe in a file name is escaped, since it would otherwise open another
  // column.
  const WorkProduct p = build_work_product(product_def("dokumente", "phase3", false, "Dokumentenübersicht"), with_documents(index));
  EXPECT_EQ(p.markdown,
            "# Dokumentenübersicht\n\n"
            "2 Dokument(e) in der Akte.\n\n"
            "| Dokument | Typ | Sicherheit | Zeitraum |\n"
            "|---|---|---|---|\n"
            "| a.txt | _unklassifiziert_ | — | — |\n"
            "| b\\|eleg.txt | Label rechnung | 62% | 2024 |\n"
            "| w.txt | _Label werbung — nicht in der Akte_ | — | — |");
  EXPECT_EQ(p.citations, 0);
  EXPECT_EQ(p.source, "phase3");

  CaseDocumentIndex ignored_only;
  ignored_only.put(doc("w.txt", "werbung", "", true));
  // An index with ignored documents alone counts zero, like the empty index below; the sentence
  // about missing entries is expected for the empty one.
  EXPECT_NE(build_work_product(product_def("d", "phase3"), with_documents(ignored_only)).markdown.find("# d\n\n0 Dokument(e) in der Akte."),
            std::string::npos);
  const CaseDocumentIndex none;
  EXPECT_EQ(build_work_product(product_def("d", "phase3"), with_documents(none)).markdown,
            "# d\n\n0 Dokument(e) in der Akte.\n\n_Keine Einträge._");
}

TEST(WorkProducts, TableCellsStayInTheirRow) {
  // A line break inside a cell would end the table row, so "\r\n", "\r" and "\n" each become one
  // blank. Escaping applies to the body cells; column heads are written as passed.
  EXPECT_EQ(markdown_table({"A|B", "C"}, {{"x|y", "zeile\r\nzwei\rdrei\nvier"}}),
            "| A|B | C |\n|---|---|\n| x\\|y | zeile zwei drei vier |");
}

TEST(WorkProducts, PartiesAndTheMissingCitationWarning) {
  CasePartyIndex parties;
  Party a;
  a.party_id = "p_a";
  a.display_name = "Vera Vorlauf";
  a.mentions = 2;
  a.role = "mandant";
  Party b;
  b.party_id = "p_b";
  b.display_name = "Nordlicht AG";
  b.subject_kind = "legal";
  b.mentions = 5;
  // Added in the order of 2 and 5 mentions, but listed with the most mentioned party first.
  parties.add(a);
  parties.add(b);
  WorkProductInputs in;
  in.parties = &parties;
  // An empty result means that no real name is known; the row then shows the display name, as for
  // "Nordlicht AG".
  in.real_name_of = [](const Party& p) { return p.display_name == "Vera Vorlauf" ? "Gerda Geheim" : ""; };
  // The definition asks for citations while no party has a first place of mention yet, so the
  // product is still built but carries a warning.
  WorkProduct p = build_work_product(product_def("beteiligte", "phase2", true), in);
  EXPECT_EQ(p.markdown,
            "# beteiligte\n\n"
            "| Beteiligte(r) | Art | Rolle | Nennungen | Zuerst |\n"
            "|---|---|---|---|---|\n"
            "| Nordlicht AG | Organisation | _ohne Rolle_ | 5× | — |\n"
            "| Gerda Geheim | Person | Mandant | 2× | — |");
  EXPECT_EQ(p.warnings, (std::vector<std::string>{
                            "Dieses Arbeitsprodukt soll jede Aussage belegen, enthält aber keine Fundstelle — bitte "
                            "prüfen, ob die Akte die nötigen Dokumente enthält."}));
  // The party is changed in place. The inputs point to the index, so the next build sees the
  // citation without being set up again, and the warning goes away.
  parties.get("p_a")->first_seen = cited("brief.txt", 2);
  p = build_work_product(product_def("beteiligte", "phase2", true), in);
  EXPECT_EQ(p.citations, 1);
  EXPECT_TRUE(p.warnings.empty());
  EXPECT_NE(p.markdown.find("| 2× | brief.txt, S. 2 |"), std::string::npos);
}

TEST(WorkProducts, ComparisonCountsEachPresentCitation) {
  ComparisonRun run;
  ComparisonResult r;
  r.label = "KVA gegen Rechnung";
  r.left_file = "kva.txt";
  r.right_file = "re.txt";
  r.period = "2024";
  // One side is cited and the other is not, so this row adds one citation, not two. The missing
  // value on the right becomes a dash.
  r.findings.push_back({"netto", "Netto", "abweichung", "100,00", "", cited("kva.txt", 1), std::nullopt});
  // A field found on neither side gets a row but does not count as a difference, which is why the
  // head line says 1 and not 2.
  r.findings.push_back({"name", "Name", "nicht_gefunden", "", "", std::nullopt, std::nullopt});
  run.results.push_back(r);
  // A pair left out has no table; it goes into a closing section together with its reason.
  run.skipped.push_back({"p", "a.txt", "b.txt", "Verschiedene Zeitraeume (2023 / 2024) — nicht vergleichbar."});
  const Rendered out = render_comparison(run);
  EXPECT_EQ(out.citations, 1);
  EXPECT_EQ(out.body,
            "1 Abweichung(en) in 1 verglichenen Paar(en).\n\n"
            "### KVA gegen Rechnung: kva.txt ↔ re.txt · Zeitraum 2024\n\n"
            "| Feld | kva.txt | re.txt | Befund |\n|---|---|---|---|\n"
            "| Netto | 100,00 (kva.txt, S. 1) | — | **abweichend** |\n"
            "| Name | — | — | nicht gefunden |\n\n"
            "### Nicht verglichen\n\n"
            "- a.txt ↔ b.txt: Verschiedene Zeitraeume (2023 / 2024) — nicht vergleichbar.");
}

TEST(WorkProducts, CompletenessDeadlinesAndExtraction) {
  CompletenessReport report;
  report.checked_documents = 2;
  // The counts in the head line come from the statuses of the findings. A status nobody has, here
  // the one for not checkable, shows up as 0 but gets no section.
  report.findings.push_back({"v", "Vollmacht", "fehlt", "§ 80 ZPO", "warn", "immer", "kein Dokument vom Typ vollmacht in der Akte", {}});
  report.findings.push_back({"r", "Rechnung", "erfuellt", "", "warn", "immer", "", {cited("r.txt", 1), cited("s.txt", 0)}});
  const Rendered c = render_completeness(report);
  // The two blanks at the end of an item's first line are a Markdown line break and must stay, or
  // the reason would run on in the same line.
  EXPECT_EQ(c.body,
            "2 Dokument(e) geprüft · 1 fehlend · 1 erfüllt · 0 nicht prüfbar\n\n"
            "### Fehlt\n\n"
            "- **Vollmacht** — § 80 ZPO  \n"
            "  kein Dokument vom Typ vollmacht in der Akte\n\n"
            "### Erfüllt\n\n"
            "- **Rechnung**  \n"
            "  r.txt, S. 1, s.txt, ohne Seitenangabe");
  // Both places of the fulfilled finding count, although the second has no page.
  EXPECT_EQ(c.citations, 2);

  DeadlineReport deadlines;
  deadlines.findings.push_back(monday_deadline("Einspruchsfrist", "bescheid.txt"));
  // The computable flag is left unset here, which puts the finding into the list below the table;
  // the head line counts the computed one alone.
  DeadlineFinding failed;
  failed.label = "Kaputt";
  failed.reason = "Dauer 'P1W' ist keine gültige ISO-8601-Dauer.";
  deadlines.findings.push_back(failed);
  const Rendered d = render_deadlines(deadlines);
  EXPECT_EQ(d.body,
            "1 berechnete Frist(en).\n\n"
            "| Frist | Fällig am | Anker | Fundstelle |\n|---|---|---|---|\n"
            "| Einspruchsfrist | 2025-04-10 | 2025-03-06 (Fiktion: 2025-03-10) | bescheid.txt, S. 1 · Wochenende verschoben |\n\n"
            "### Nicht berechenbar\n\n"
            "- **Kaputt**: Dauer 'P1W' ist keine gültige ISO-8601-Dauer.");
  EXPECT_EQ(d.citations, 1);

  ExtractionResult r;
  r.file_name = "re.txt";
  r.doc_type = "Rechnung";
  r.fields.push_back({"nr", "Nummer", "nummer", "R-1", "R-1", cited("re.txt", 1), "regel"});
  // The raw value holds a line break, yet the cell must stay on one line. A field without a
  // citation says so in its cell and is not counted.
  r.fields.push_back({"x", "Frei", "text", "a\nb", "a b", std::nullopt, "regel"});
  // Missing required fields and failed sums are printed below the table, so an incomplete
  // extraction still shows what was found.
  r.missing = {"Brutto"};
  r.errors = {"brutto: 1.00 passt nicht zu netto = 2.00 (Differenz -1.00)."};
  const Rendered e = render_extraction({r});
  EXPECT_EQ(e.body,
            "1 Dokument(e) mit deklarierten Feldern.\n\n"
            "### re.txt — Rechnung\n\n"
            "| Feld | Wert | Fundstelle |\n|---|---|---|\n"
            "| Nummer | R-1 | re.txt, S. 1 |\n"
            "| Frei | a b | _ohne Fundstelle_ |\n\n"
            "_Pflichtfelder ohne Wert: Brutto._\n\n"
            "**Rechnerisch nicht schlüssig:** brutto: 1.00 passt nicht zu netto = 2.00 (Differenz -1.00).");
  EXPECT_EQ(e.citations, 1);
}

TEST(WorkProducts, SummaryTimelineAndContradictions) {
  CaseSummary summary;
  summary.items.push_back({"s", "b.txt", "bescheid", "Bescheid", "Kurz.", cited("b.txt", 1)});
  summary.skipped.push_back({"w.txt", "Werbung"});
  // The head line counts items and skips separately. Items are grouped under the label of their
  // type, and the file name is followed by its citation in brackets.
  EXPECT_EQ(render_summary(summary).body,
            "1 Dokument(e) zusammengefasst, 1 ausgelassen.\n\n"
            "### Bescheid\n\n"
            "- **b.txt** (b.txt, S. 1)  \n"
            "  Kurz.\n\n"
            "### Nicht zusammengefasst\n\n"
            "- w.txt: Werbung");

  Timeline t;
  t.events.push_back({"2024-05", "monat", "Mai 2024", "Streit", {cited("a.txt", 1), cited("b.txt", 2)}});
  t.events.push_back({"2021", "jahreszeit", "Sommer 2021", "Umzug", {cited("a.txt", 3)}});
  const Rendered tl = render_timeline(t);
  // The date is shown as it stood in the document, with a note when it is less exact than a day: a
  // month is marked "(Monat)", a season "(unscharf)".
  EXPECT_EQ(tl.body,
            "2 Ereignis(se) erkannt.\n\n"
            "| Datum | Ereignis | Fundstelle(n) |\n|---|---|---|\n"
            "| Mai 2024 (Monat) | Streit | a.txt, S. 1; b.txt, S. 2 |\n"
            "| Sommer 2021 (unscharf) | Umzug | a.txt, S. 3 |");
  // Citations are counted per place, not per event: two for the first event and one for the
  // second.
  EXPECT_EQ(tl.citations, 3);

  CrossCheckReport cc;
  // Two forms of each value are given. The table shows the original "AB-1", not the lower-case
  // form next to it.
  cc.results.push_back({"nr", "Schadennummer", "2024", "abweichung",
                        {{"a", "a.txt", "AB-1", "ab-1", cited("a.txt", 1)}, {"b", "b.txt", "AB-2", "ab-2", std::nullopt}}});
  cc.skipped.push_back({"nr", "Schadennummer", "1 Dokument(e) ohne Zeitraum ausgeschlossen: e.txt"});
  const Rendered x = render_contradictions(cc);
  EXPECT_EQ(x.body,
            "1 Abweichung(en) in 1 geprüften Feld/Periode-Gruppe(n).\n\n"
            "### Schadennummer · Zeitraum 2024 — **abweichend**\n\n"
            "| Dokument | Wert | Fundstelle |\n|---|---|---|\n"
            "| a.txt | AB-1 | a.txt, S. 1 |\n"
            "| b.txt | AB-2 | — |\n\n"
            "### Nicht geprüft\n\n"
            "- Schadennummer: 1 Dokument(e) ohne Zeitraum ausgeschlossen: e.txt");
  EXPECT_EQ(x.citations, 1);
}

TEST(WorkProducts, TemplateProducts) {
  core::Json s = {{"id", "mahnung"},         {"label", "Mahnung"}, {"source", "template"},
                  {"template", "mahnung"}, {"template_profile", "lawyer"}, {"requires_citation", true}};
  // Availability can be asked before building. Where it is false, as for the unknown template
  // further down, building raises an error instead of giving a half-filled product.
  EXPECT_TRUE(template_available(s));
  ResolvedBindings bindings;
  // One placeholder has a value, the other is bound to an empty string. An empty value counts as
  // unfilled, so the invoice number appears among the fields still to fill.
  bindings.values = {{"schuldner", "Otto Echt"}, {"rechnungsnummer", ""}};
  // For a template product the number of citations is taken from the bindings, since the text
  // itself holds no citation table. One is enough to keep the warning away.
  bindings.citation_count = 1;
  WorkProductInputs in;
  in.bindings = &bindings;
  const WorkProduct p = build_work_product(s, in);
  EXPECT_EQ(p.source, "template");
  EXPECT_EQ(p.citations, 1);
  EXPECT_TRUE(p.warnings.empty());
  EXPECT_EQ(p.markdown.rfind("# Mahnung\n\n", 0), 0u);
  EXPECT_NE(p.markdown.find("Otto Echt"), std::string::npos);
  // "schuldnerart" is not required; the empty number, the date and the
  // amount (no default) are still to fill.
  EXPECT_NE(p.markdown.find("\n\n---\n_Noch auszufüllen: Rechnungsnummer, Rechnungsdatum, Offene Hauptforderung (EUR), Zahlungsfrist bis._\n"),
            std::string::npos)
      << p.markdown;

  // Without bindings the template is still produced. The warning differs from that of the other
  // sources, because here it is the placeholders that found no value in the case.
  const WorkProduct bare = build_work_product(s, {});
  EXPECT_EQ(bare.citations, 0);
  EXPECT_EQ(bare.warnings, (std::vector<std::string>{
                               "Dieses Arbeitsprodukt soll aus der Akte belegte Werte übernehmen, konnte aber keinen "
                               "einzigen Platzhalter aus der Akte füllen — bitte pruefen, ob field_bindings fuer dieses "
                               "Arbeitsprodukt in dieser Aktenart greifen."}));

  core::Json missing = s;
  missing["template"] = "gibt_es_nicht";
  EXPECT_FALSE(template_available(missing));
  try {
    build_work_product(missing, {});
    FAIL();
  } catch (const WorkProductError& e) {
    EXPECT_STREQ(e.what(), "'Mahnung' verweist auf die Vorlage 'gibt_es_nicht' im Profil 'lawyer' — die es in dieser Version nicht gibt.");
  }
  // With both keys gone the message puts "?" in their place, so a definition without a template
  // fails with a readable text.
  missing.erase("template");
  missing.erase("template_profile");
  try {
    build_work_product(missing, {});
    FAIL();
  } catch (const WorkProductError& e) {
    EXPECT_STREQ(e.what(), "'Mahnung' verweist auf die Vorlage '?' im Profil '?' — die es in dieser Version nicht gibt.");
  }
}

TEST(WorkProducts, UnknownSource) {
  try {
    build_work_product(product_def("x", "phase9"), {});
    FAIL();
  } catch (const WorkProductError& e) {
    EXPECT_STREQ(e.what(),
                 "'x' wird aus 'phase9' erzeugt — diese Quelle gibt es in dieser Version noch nicht. "
                 "(Vorlagen-gebundene Entwürfe folgen mit den Feldbindungen, s. N-7.)");
  }
  // A report that was not passed in is treated like an empty one. The default language is German,
  // and the sentence for deadlines replaces the general one about missing entries.
  EXPECT_EQ(build_work_product(product_def("d", "phase5"), {}).markdown,
            "# d\n\n0 berechnete Frist(en).\n\nKeine Frist gefunden — kein Dokument der Akte nennt ein Datum, mit dem eine "
            "Frist dieser Aktenart beginnt.");
}

// Every source's product in the four other languages: the texts of the
// product itself (head lines, section titles, table heads, status words,
// reasons, page words, warnings) hold none of the German ones, while the
// case type's labels and the documents' values stay as they are.
TEST(WorkProducts, OtherLanguagesHoldNoGermanTexts) {
  // Labels and values below are single letters or neutral words. They are passed through
  // untranslated, so a German word from the list in one of them would fail the test without the
  // product being at fault.
  CaseDocumentIndex index;
  index.put(doc("a.txt", ""));
  index.put(doc("w.txt", "werbung", "", true));
  CasePartyIndex parties;
  Party party;
  party.party_id = "p";
  party.display_name = "Nordlicht AG";
  party.subject_kind = "legal";
  party.mentions = 1;
  parties.add(party);
  CompletenessReport completeness;
  completeness.checked_documents = 1;
  CompletenessFinding missing;
  missing.id = "v";
  missing.label = "v";
  missing.status = STATUS_MISSING;
  // A finding carries its reason twice: as finished German text and as a key with its values. The
  // other languages must be worded from the key; printing the stored reason would leave "Dokument"
  // in the text.
  missing.wording = {"compl.no_document", {{"types", "vollmacht"}, {"names", "Power of attorney"}}};
  missing.reason = say("de", missing.wording);
  completeness.findings.push_back(missing);
  ComparisonRun comparison;
  ComparisonResult pair;
  pair.label = "x";
  pair.left_file = "l.txt";
  pair.right_file = "r.txt";
  pair.period = "2024";
  // The left citation has no page and the right one has page 2, so both the words for a missing
  // page and the page abbreviation are covered.
  pair.findings.push_back({"f", "f", STATUS_DIFFERS, "1", "2", cited("l.txt", 0), cited("r.txt", 2)});
  pair.findings.push_back({"g", "g", STATUS_ABSENT, "", "", std::nullopt, std::nullopt});
  comparison.results.push_back(pair);
  const Wording periods{"cmp.periods_differ", {{"left", "2023"}, {"right", "2024"}}};
  comparison.skipped.push_back({"p", "a.txt", "b.txt", say("de", periods), periods});
  CaseSummary summary;
  summary.items.push_back({"s", "b.txt", "", "", "text", cited("b.txt", 1)});
  // A wording without values still needs its empty map; the key alone selects the sentence.
  summary.skipped.push_back({"c.txt", say("de", "sum.no_text"), {"sum.no_text", {}}});
  Timeline timeline;
  // The date is numeric because dates are shown as the document wrote them. A German month name
  // would stay in the output.
  timeline.events.push_back({"2024-05", PRECISION_MONTH, "05/2024", "e", {cited("a.txt", 1)}});
  const Wording undated{"tl.date_not_recognised", {{"date", "x"}}};
  timeline.skipped.push_back({"d.txt", say("de", undated), undated});
  DeadlineReport deadlines;
  // This finding brings the words for the notice period and the moved weekend into the output, and
  // the failed one below brings the list of what could not be computed.
  deadlines.findings.push_back(monday_deadline("f", "b.txt"));
  DeadlineFinding failed;
  failed.label = "k";
  failed.wording = {"dl.duration_invalid", {{"offset", "P1W"}}};
  failed.reason = say("de", failed.wording);
  deadlines.findings.push_back(failed);
  std::vector<ExtractionResult> extraction(1);
  extraction[0].file_name = "re.txt";
  extraction[0].doc_type = "t";
  extraction[0].fields.push_back({"x", "x", "text", "v", "v", std::nullopt, "regel"});
  extraction[0].missing = {"y"};
  const Wording sum{"ex.sum_mismatch",
                    {{"total", "b"}, {"actual", "1.00"}, {"parts", "n"}, {"expected", "2.00"}, {"difference", "-1.00"}}};
  extraction[0].errors = {say("de", sum)};
  // The wordings run alongside the errors, one for each error text in the same place.
  extraction[0].error_wordings = {sum};
  CrossCheckReport contradictions;
  contradictions.results.push_back({"n", "n", "2024", STATUS_DIFFERS, {{"a", "a.txt", "1", "1", cited("a.txt", 2)}}});
  const Wording left_out{"cross.undated", {{"n", "1"}, {"files", "e.txt"}}};
  contradictions.skipped.push_back({"n", "n", say("de", left_out), left_out});

  // The German words each source writes of its own; none may be left.
  const std::vector<std::string> german = {
      "Dokument", "Akte",      "Zeitraum",   "Abweichung", "Paar",      "Fundstelle", "Keine Einträge", "S. ",
      "Seitenangabe", "Nicht ", "Befund",   "gefunden",   "abweichend", "Feld",       "Wert",           "Frist",
      "Fällig",   "Anker",     "Fiktion",   "Wochenende", "Monat",     "Ereignis",   "erkannt",        "Rolle",
      "Nennungen", "Zuerst",   "unklassifiziert", "geprüft", "fehlend", "erfüllt",   "zusammengefasst", "Pflicht",
      "Rechnerisch", "Zeitraeume", "kein Text", "Datum",   "Dauer",     "Typ ",       "belegen",        "Beteiligte",
      "passt nicht", "Differenz"};
  for (const char* lang : {"en", "fr", "es", "tr"}) {
    WorkProductInputs in;
    in.lang = lang;
    in.documents = &index;
    in.parties = &parties;
    in.completeness = &completeness;
    in.comparison = &comparison;
    in.summary = &summary;
    in.timeline = &timeline;
    in.deadlines = &deadlines;
    in.extraction = &extraction;
    in.contradictions = &contradictions;
    // All sources are built from the same inputs. Citations are required, so that products without
    // any, such as that of the party without a first mention, also put their warning into the
    // searched text.
    for (const auto& source : PHASE_SOURCES()) {
      const WorkProduct p = build_work_product(product_def("id", source, true, "Title"), in);
      std::string text = p.markdown;
      for (const auto& w : p.warnings) text += "\n" + w;
      // The search is for parts of words and heeds case. The blank in "Typ " keeps it from
      // matching inside "Type", which English and French use.
      for (const auto& word : german)
        EXPECT_EQ(text.find(word), std::string::npos) << source << " in " << lang << " holds '" << word << "':\n" << text;
    }
  }

  // One product worded in full, to show the shape stays the one of German.
  WorkProductInputs en;
  en.lang = "en";
  en.comparison = &comparison;
  // English has a form for one: "1 difference in 1 compared pair", where the German head line
  // writes its plural in brackets.
  EXPECT_EQ(build_work_product(product_def("cmp", "phase7a", false, "Comparison"), en).markdown,
            "# Comparison\n\n"
            "1 difference in 1 compared pair.\n\n"
            "### x: l.txt ↔ r.txt · period 2024\n\n"
            "| Field | l.txt | r.txt | Finding |\n|---|---|---|---|\n"
            "| f | 1 (l.txt, no page given) | 2 (r.txt, p. 2) | **differs** |\n"
            "| g | — | — | not found |\n\n"
            "### Not compared\n\n"
            "- a.txt ↔ b.txt: Different periods (2023 / 2024) — not comparable.");
}

TEST(WorkProducts, RefusalsInTheCallsLanguage) {
  WorkProductInputs in;
  in.lang = "fr";
  try {
    build_work_product(product_def("x", "phase9"), in);
    FAIL();
  } catch (const WorkProductError& e) {
    // Only the beginning is compared. The blanks inside the quotation marks are no-break spaces,
    // so plain ones would not match.
    EXPECT_EQ(std::string(e.what()).rfind("«\u00a0x\u00a0» est produit à partir de «\u00a0phase9\u00a0»", 0), 0u) << e.what();
  }
  // The profile is left out, and the message puts "?" for it in French as well.
  core::Json product = {{"id", "m"}, {"label", "M"}, {"source", "template"}, {"template", "gibt_es_nicht"}};
  try {
    build_work_product(product, in);
    FAIL();
  } catch (const WorkProductError& e) {
    EXPECT_STREQ(e.what(),
                 "«\u00a0M\u00a0» renvoie au modèle «\u00a0gibt_es_nicht\u00a0» du profil «\u00a0?\u00a0», qui n’existe pas dans "
                 "cette version.");
  }
}

// The parties product names each role in the product's language (German
// too, never the id), a combined role part by part and a user's own role
// without underscores.
TEST(WorkProducts, PartiesNameTheirRolesInTheProductsLanguage) {
  CasePartyIndex parties;
  const std::vector<std::pair<std::string, std::string>> named = {
      {"Vera Vorlauf", "mandant"}, {"Stadtkasse Nord", "glaeubiger/behoerde"}, {"Olaf Obst", "eigene_rolle"}};
  // Falling counts keep the parties in the order above, since the product lists the most mentioned
  // first.
  int mentions = 9;
  for (const auto& [name, role] : named) {
    Party p;
    p.party_id = "p_" + name;
    p.display_name = name;
    p.role = role;
    p.mentions = mentions--;
    parties.add(p);
  }
  struct Case {
    std::string lang;
    std::vector<std::string> roles;  // in the order above
  };
  // "Client" is the same in English and French; it is the combined role that tells these two
  // apart. The user's own role is not translated, so it reads alike in all five.
  const std::vector<Case> cases = {
      {"de", {"Mandant", "Gläubiger / Behörde", "eigene rolle"}},
      {"en", {"Client", "Creditor / Authority", "eigene rolle"}},
      {"fr", {"Client", "Créancier / Administration", "eigene rolle"}},
      {"es", {"Cliente", "Acreedor / Administración", "eigene rolle"}},
      {"tr", {"Müvekkil", "Alacaklı / Resmî kurum", "eigene rolle"}},
  };
  for (const auto& c : cases) {
    WorkProductInputs in;
    in.lang = c.lang;
    in.parties = &parties;
    const std::string md = build_work_product(product_def("beteiligte", "phase2"), in).markdown;
    // The searched piece joins name, kind and role, so a role standing in another party's row
    // would not pass. The kind is looked up in the product's language.
    for (std::size_t i = 0; i < named.size(); ++i)
      EXPECT_NE(md.find("| " + named[i].first + " | " + say(c.lang, "wp.party.person") + " | " + c.roles[i] + " | "),
                std::string::npos)
          << c.lang << ":\n" << md;
    // A cell starts with "| ", so this finds an id standing at the start of a cell, where an
    // untranslated role would show.
    for (const char* id : {"mandant", "glaeubiger", "behoerde", "eigene_rolle"})
      EXPECT_EQ(md.find(std::string("| ") + id), std::string::npos) << c.lang << " shows the id " << id << ":\n" << md;
  }
}

// A deadlines product of a case in which no deadline starts says so in the
// product's language and warns of no missing citation; a deadline that
// could not be computed still leaves the warning.
TEST(WorkProducts, NoDeadlineAtAllIsSaidPlainlyWithoutACitationWarning) {
  const std::map<std::string, std::string> none = {
      {"de", "Keine Frist gefunden"},   {"en", "No deadline found"}, {"fr", "Aucun délai trouvé"},
      {"es", "No se ha encontrado ningún plazo"}, {"tr", "Süre bulunamadı"}};
  // Two reports that both lack a computed deadline: one holds nothing at all, the other a deadline
  // that started but could not be computed. They must lead to different products.
  DeadlineReport nothing;
  DeadlineReport failed_only;
  DeadlineFinding failed;
  failed.label = "k";
  failed.wording = {"dl.duration_invalid", {{"offset", "P1W"}}};
  failed.reason = say("de", failed.wording);
  failed_only.findings.push_back(failed);
  for (const auto& [lang, words] : none) {
    WorkProductInputs in;
    in.lang = lang;
    in.deadlines = &nothing;
    // Citations are required here too. With no deadline there is no statement to back, so the
    // warning would be pointless; the second build below shows that the requirement itself still
    // works.
    const WorkProduct p = build_work_product(product_def("fristen", "phase5", true, "F"), in);
    EXPECT_NE(p.markdown.find("\n\n" + words), std::string::npos) << lang << ":\n" << p.markdown;
    // The sentence about deadlines takes the place of the general one, and the two must not appear
    // together.
    EXPECT_EQ(p.markdown.find(say(lang, "wp.no_entries")), std::string::npos) << lang << ":\n" << p.markdown;
    // The streamed text is evaluated only when the check fails. front() is therefore not called on
    // an empty list.
    EXPECT_TRUE(p.warnings.empty()) << lang << ": " << p.warnings.front();
    EXPECT_EQ(p.citations, 0);

    // The language stays as set; just the report is exchanged.
    in.deadlines = &failed_only;
    const WorkProduct q = build_work_product(product_def("fristen", "phase5", true, "F"), in);
    EXPECT_EQ(q.markdown.find(words), std::string::npos) << lang << ":\n" << q.markdown;
    EXPECT_EQ(q.warnings, std::vector<std::string>{say(lang, "wp.warn.missing_citation")}) << lang;
  }
}

// French sets a no-break space before a colon, as in its other texts: in
// the products' headings and items and in every French text of the table.
TEST(WorkProducts, FrenchColonsTakeANoBreakSpace) {
  // In UTF-8 this is a two-byte sequence, and the texts are compared byte by byte, so a plain
  // blank does not match it.
  const std::string nb = "\u00a0";
  ComparisonRun comparison;
  ComparisonResult pair;
  pair.label = "Avis";
  pair.left_file = "l.txt";
  pair.right_file = "r.txt";
  comparison.results.push_back(pair);
  const Wording periods{"cmp.periods_differ", {{"left", "2023"}, {"right", "2024"}}};
  comparison.skipped.push_back({"p", "a.txt", "b.txt", say("de", periods), periods});
  DeadlineReport deadlines;
  DeadlineFinding failed;
  failed.label = "k";
  failed.wording = {"dl.duration_invalid", {{"offset", "P1W"}}};
  // The reason is left empty, unlike in the tests above. The German line expected below can
  // therefore come from the wording alone.
  deadlines.findings.push_back(failed);
  struct Case {
    std::string lang, heading, skipped, deadline;
  };
  const std::vector<Case> cases = {
      {"fr", "### Avis" + nb + ": l.txt ↔ r.txt", "- a.txt ↔ b.txt" + nb + ": Périodes différentes",
       "- **k**" + nb + ": La durée"},
      {"en", "### Avis: l.txt ↔ r.txt", "- a.txt ↔ b.txt: Different periods", "- **k**: The duration"},
      {"de", "### Avis: l.txt ↔ r.txt", "- a.txt ↔ b.txt: Verschiedene", "- **k**: Dauer"},
  };
  // The renderers are called directly with a language, without a product around them, because
  // headings and list items are written there.
  for (const auto& c : cases) {
    const std::string compared = render_comparison(comparison, c.lang).body;
    EXPECT_NE(compared.find(c.heading), std::string::npos) << c.lang << ":\n" << compared;
    EXPECT_NE(compared.find(c.skipped), std::string::npos) << c.lang << ":\n" << compared;
    const std::string due = render_deadlines(deadlines, c.lang).body;
    EXPECT_NE(due.find(c.deadline), std::string::npos) << c.lang << ":\n" << due;
  }
  // No French text of the table has a plain blank before ":", ";", "?", "!"
  // or "»", or after "«".
  for (const auto& key : case_text_keys()) {
    // No values are passed, so it is the table's own text that is searched, including sentences
    // that no product in these tests shows.
    const std::string fr = case_text_raw("fr", key);
    for (const char* plain : {" :", " ;", " ?", " !", " »", "« "})
      EXPECT_EQ(fr.find(plain), std::string::npos) << key << ": " << fr;
  }
}

}  // namespace
}  // namespace kestravane::cases
