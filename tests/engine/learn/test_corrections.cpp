// Learning from corrections: routing, scopes, case entries, merging,
// suggestions, shapes, cautions, slugs and user categories.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/engine/learn/corrections.h"
#include "kestravane/engine/learn/shape_pattern.h"

namespace kestravane::testing {
namespace {

namespace learn = engine::learn;
using core::Json;

// Converts to UTF-8 so that words compare directly with the narrow literals of the tables and show
// up readably when a check fails.
std::vector<std::string> utf8(const std::vector<std::u32string>& words) {
  std::vector<std::string> out;
  for (const auto& w : words) out.push_back(core::to_utf8(w));
  return out;
}

// Runs f and hands back the text of the LearningError it throws. An empty result means that f
// returned normally, so a missing refusal shows up as a differing message. Other exceptions pass
// through and fail the test.
template <class F>
std::string refusal(F&& f) {
  try {
    f();
  } catch (const learn::LearningError& e) {
    return e.what();
  }
  return "";
}

// The tokens leave out salutation, titles and particles: "Prof. Anna von Berg" yields Anna and
// Berg. One released word (Wald) becomes a non-name, while two (Amt Wald) become phrase terms. A
// nummer is stored as a pattern only where its shape is useful: AB-1234 is, but 4711, ABCDEF and
// the Cyrillic Ж-1234 are stored as exact values. A Cyrillic full name stays together as a single
// token.
TEST(Corrections, RoutesEachKindToItsStore) {
  struct Case {
    std::u32string text;
    const char* kind;
    const char* store;
    const char* action;
    std::vector<std::string> tokens;
    const char* category;  // "" when no entry
    const char* match;
  };
  const Case cases[] = {
      {U"Herr Dr. Max Müller", "name_vorname", "name_overrides", "learn_name", {"Max", "Müller"}, "P", "exact"},
      {U"Wendelin", "name_vorname", "name_overrides", "learn_name", {"Wendelin"}, "", ""},
      {U"Mag.", "titel", "title_overrides", "learn_title", {"Mag."}, "", ""},
      {U"Wald", "kein_pii", "name_overrides", "learn_non_name", {"Wald"}, "SUPPRESS_VALUE", "exact"},
      {U"Amt Wald", "kein_pii", "name_overrides", "learn_phrase_term", {"Amt", "Wald"}, "SUPPRESS_VALUE", "exact"},
      {U"Prof. Anna von Berg", "name_voll", "learned_patterns", "learn_name", {"Anna", "Berg"}, "P", "exact"},
      {U"Nordlicht GmbH", "firma", "learned_patterns", "", {}, "FIRMA", "exact"},
      {U"Am Hang 3", "adresse", "learned_patterns", "", {}, "ORT_STREET", "exact"},
      {U"Unterhaching", "adresse", "learned_patterns", "", {}, "ORT", "exact"},
      {U"1.200 Taler", "betrag", "learned_patterns", "", {}, "B", "exact"},
      {U"AB-1234", "nummer", "learned_patterns", "", {}, "NUMMER", "pattern"},
      {U"4711", "nummer", "learned_patterns", "", {}, "NUMMER", "exact"},
      {U"ABCDEF", "nummer", "learned_patterns", "", {}, "NUMMER", "exact"},
      {U"Иван Петров", "name_voll", "learned_patterns", "learn_name", {"Иван Петров"}, "P", "exact"},
      {U"Иван", "kein_pii", "name_overrides", "learn_non_name", {"Иван"}, "SUPPRESS_VALUE", "exact"},
      {U"Ж-1234", "nummer", "learned_patterns", "", {}, "NUMMER", "exact"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text) + " / " + c.kind);
    const auto r = learn::route_correction(c.text, c.kind, "lawyer");
    EXPECT_EQ(r.store, c.store);
    EXPECT_EQ(r.action, c.action);
    EXPECT_EQ(utf8(r.tokens), c.tokens);
    // Titles and single first names change only a word list and have no entry, so these rows stop
    // before the checks that read fields of the entry.
    if (std::string(c.category).empty()) {
      EXPECT_TRUE(r.entry.empty());
      continue;
    }
    EXPECT_EQ(r.entry["category"], c.category);
    EXPECT_EQ(r.entry["match"], c.match);
    // The entry keeps the text as it was entered. "Herr Dr. Max Müller" is stored whole, although
    // only Max and Müller are learned as words.
    EXPECT_EQ(r.entry["value"], core::to_utf8(c.text));
    EXPECT_EQ(r.entry["profile"], "lawyer");
    // Entries that release a value start with cl_, all others here with lp_. These three
    // characters and eight more make up the length of 11 checked below.
    const std::string prefix = std::string(c.kind) == "kein_pii" ? "cl_" : "lp_";
    EXPECT_EQ(r.entry["id"].get<std::string>().substr(0, 3), prefix);
    EXPECT_EQ(r.entry["id"].get<std::string>().size(), 11u);
  }
}

// The shape of AB-1234 is two capitals, an escaped hyphen and four digits. The list
// non_name_tokens is present for the single released word Wald but absent for Amt Wald, whose
// words are phrase terms and not non-names. Text made of blanks counts as empty and is refused.
TEST(Corrections, ARouteCarriesTheShapeAndTheReleasedWords) {
  EXPECT_EQ(learn::route_correction(U"AB-1234", "nummer").entry["pattern"], "[A-ZÄÖÜ]{2}\\-\\d{4}");
  EXPECT_EQ(learn::route_correction(U"Wald", "kein_pii").entry["non_name_tokens"], Json::array({"Wald"}));
  EXPECT_FALSE(learn::route_correction(U"Amt Wald", "kein_pii").entry.contains("non_name_tokens"));
  EXPECT_EQ(refusal([] { learn::route_correction(U"  ", "firma"); }), "Leerer Text kann nicht gelernt werden.");
  EXPECT_EQ(refusal([] { learn::route_correction(U"Wald", "bogus"); }), "Unbekannte Kategorie: 'bogus'");
}

// A title comes out as global even when the case scope was asked for. For the other kinds an
// explicit request is checked: global needs a language that is checked automatically, and case
// needs a case id. With no request, kein_pii takes the open case and is refused if there is none,
// because it makes the detection find less and would then hold for good. A firma with neither
// request nor case becomes global.
TEST(Corrections, ResolvesTheScope) {
  struct Case {
    const char* kind;
    const char* requested;
    const char* case_id;
    const char* lang;
    const char* scope;  // "" when refused with `error`
    const char* error;
  };
  const Case cases[] = {
      {"titel", "case", "c1", "de", "global", ""},
      {"titel", "", "", "other", "global", ""},
      {"firma", "global", "c1", "other", "", "Globale Regeln sind nur für automatisch geprüfte Sprachen möglich."},
      {"firma", "case", "", "de", "", "Ohne aktiven Fall gibt es nichts fallgebunden zu speichern."},
      {"firma", "case", "c1", "other", "case", ""},
      {"kein_pii", "global", "", "de", "global", ""},
      {"firma", "weltweit", "c1", "de", "", "Unbekannter Geltungsbereich: 'weltweit'"},
      {"kein_pii", "", "c1", "de", "case", ""},
      {"kein_pii", "", "", "de", "",
       "Diese Korrektur lässt WENIGER erkennen und kann ohne aktiven Fall nur dauerhaft gespeichert werden — das "
       "erfordert eine ausdrückliche Bestätigung (Geltungsbereich 'global')."},
      {"firma", "", "", "de", "global", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + "/" + c.requested + "/" + c.case_id);
    // An empty scope marks a row that must be refused. Its message is compared in full, which also
    // tells apart the different reasons for a refusal.
    if (std::string(c.scope).empty()) {
      EXPECT_EQ(refusal([&] { learn::resolve_scope(c.kind, c.requested, c.case_id, c.lang); }), c.error);
    } else {
      EXPECT_EQ(learn::resolve_scope(c.kind, c.requested, c.case_id, c.lang), c.scope);
    }
  }
}

// Each token gets an entry of its own whose category follows from the action, and the entry of the
// route comes last. "Dr. Anna Berg" thus gives LEARN_NAME for Anna, LEARN_NAME for Berg and then P
// for the whole text. A title gives no case entries at all, which fits its scope being global.
TEST(Corrections, CaseEntriesFollowTheAction) {
  // Flattens the entries to "category:value" in list order, so that the comparison covers their
  // order too.
  auto categories = [](const std::vector<Json>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e["category"].get<std::string>() + ":" + e["value"].get<std::string>());
    return out;
  };
  EXPECT_EQ(categories(learn::case_entries_for(learn::route_correction(U"Wald", "kein_pii"), "c1")),
            (std::vector<std::string>{"SUPPRESS_NAME:Wald", "SUPPRESS_VALUE:Wald"}));
  EXPECT_EQ(categories(learn::case_entries_for(learn::route_correction(U"Amt Wald", "kein_pii"), "c1")),
            (std::vector<std::string>{"SUPPRESS_NAME_PHRASE:Amt", "SUPPRESS_NAME_PHRASE:Wald",
                                      "SUPPRESS_VALUE:Amt Wald"}));
  EXPECT_EQ(categories(learn::case_entries_for(learn::route_correction(U"Dr. Anna Berg", "name_voll"), "c1")),
            (std::vector<std::string>{"LEARN_NAME:Anna", "LEARN_NAME:Berg", "P:Dr. Anna Berg"}));
  EXPECT_TRUE(learn::case_entries_for(learn::route_correction(U"Mag.", "titel"), "c1").empty());
  const auto entries = learn::case_entries_for(learn::route_correction(U"Wald", "kein_pii"), "c1");
  // The case id must be on the token entries as well as on the route's own entry.
  for (const auto& e : entries) EXPECT_EQ(e["case_id"], "c1");
  // The first entry is the one made for the token. It carries no profile, yet its id has the same
  // cl_ prefix as the released value.
  EXPECT_FALSE(entries[0].contains("profile"));
  EXPECT_EQ(entries[0]["id"].get<std::string>().substr(0, 3), "cl_");
}

// Case entries come first in the merged list, and an exact one removes the global exact entries of
// the same value. Values are compared without outer blanks and regardless of letter case, and the
// categories need not agree: SUPPRESS_VALUE for " meier " removes g1, which is a P entry.
TEST(Corrections, CaseEntriesShadowGlobalExactEntries) {
  auto entry = [](const char* id, const char* category, const char* value, const char* match = "exact") {
    return Json{{"id", id}, {"category", category}, {"match", match}, {"value", value}};
  };
  // The value of g3 equals that of g1 apart from letter case, but it is a pattern entry. It must
  // therefore survive in each merge below, which shows that only exact entries can be shadowed.
  const std::vector<Json> global = {entry("g1", "P", "Meier"), entry("g2", "FIRMA", "Nordlicht"),
                                    entry("g3", "NUMMER", "meier", "pattern"), Json{{"id", "g4"}, {"value", "Berg"}}};
  auto ids = [](const std::vector<Json>& merged) {
    std::vector<std::string> out;
    for (const auto& e : merged) out.push_back(e["id"]);
    return out;
  };
  // A phrase term says nothing about the word standing alone, so the global name Meier stays in
  // force.
  EXPECT_EQ(ids(learn::merge_learned({entry("c1", "SUPPRESS_NAME_PHRASE", "Meier")}, global)),
            (std::vector<std::string>{"c1", "g1", "g2", "g3", "g4"}));
  EXPECT_EQ(ids(learn::merge_learned({entry("c1", "SUPPRESS_VALUE", " meier ")}, global)),
            (std::vector<std::string>{"c1", "g2", "g3", "g4"}));
  // BERG reaches g4 although that entry has neither match nor category: a missing match is taken
  // as exact.
  EXPECT_EQ(ids(learn::merge_learned({entry("c1", "P", "BERG")}, global)),
            (std::vector<std::string>{"c1", "g1", "g2", "g3"}));
  // Here the case entry itself is a pattern, and a pattern shadows nothing, even with an equal
  // value.
  EXPECT_EQ(ids(learn::merge_learned({entry("c1", "P", "Meier", "pattern")}, global)),
            (std::vector<std::string>{"c1", "g1", "g2", "g3", "g4"}));
  // Only SUPPRESS_VALUE entries feed the allow set. The entry with an empty value is dropped, and
  // the name entry c does not count. The words keep their spelling.
  EXPECT_EQ(learn::derive_kein_pii_allow({entry("a", "SUPPRESS_VALUE", "Wald"), entry("b", "SUPPRESS_VALUE", ""),
                                          entry("c", "P", "Anna")}),
            (std::unordered_set<std::u32string>{U"Wald"}));
}

// The confidence depends on the kind suggested: 0.75 for companies, addresses and amounts, 0.7 for
// numbers and 0.65 for names. Names are suggested only for capitalised words here, so "anna
// schmidt" gets nothing, and neither do Cyrillic text, blanks or the greeting "Guten Morgen".
TEST(Corrections, SuggestsAKind) {
  struct Case {
    std::u32string text;
    const char* kind;  // "" for none
    double confidence;
  };
  const Case cases[] = {
      {U"Müller GmbH", "firma", 0.75},   {U"Dienstag", "firma", 0.75},      {U"Meier & Co.", "firma", 0.75},
      {U"Verein e. V.", "firma", 0.75},  {U"Hauptstraße 5", "adresse", 0.75}, {U"10115 Berlin", "adresse", 0.75},
      {U"EUR 500", "betrag", 0.75},      {U"500 €", "betrag", 0.75},        {U"Fr. 20", "betrag", 0.75},
      {U"AZ 123", "nummer", 0.7},        {U"Anna Schmidt", "name_voll", 0.65}, {U"Anna", "name_vorname", 0.65},
      {U"anna schmidt", "", 0.0},        {U"Иван Петров", "", 0.0},         {U"   ", "", 0.0},
      {U"Guten Morgen", "", 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    const Json r = learn::suggest_category(c.text);
    // With no suggestion the field is null and not an empty string, so the two cases need
    // different checks. The confidence is present either way and is then 0.0.
    if (std::string(c.kind).empty()) EXPECT_TRUE(r["suggested_category"].is_null());
    else EXPECT_EQ(r["suggested_category"], c.kind);
    EXPECT_DOUBLE_EQ(r["confidence"].get<double>(), c.confidence);
  }
}

// A run of letters of one case, or of digits, becomes a character class with its length, and the
// signs in between are kept literally. In "K.-9" the two signs stand side by side, so the
// description names them together as "Punkt Bindestrich" between the letter and the digit. The
// rows with a digit part are the anchored ones. Being specific is a separate property: four digits
// alone fail it, while seven digits pass.
TEST(Corrections, ShapesAndTheirDescriptions) {
  struct Case {
    std::u32string example;
    std::u32string pattern;
    std::u32string description;
    bool anchored, specific;
  };
  const Case cases[] = {
      {U"AB-1234", U"[A-ZÄÖÜ]{2}\\-\\d{4}", U"erkennt: 2 Buchstaben, Bindestrich, 4 Ziffern", true, true},
      {U"4711", U"\\d{4}", U"erkennt: 4 Ziffern", true, false},
      {U"1234567", U"\\d{7}", U"erkennt: 7 Ziffern", true, true},
      {U"ABC", U"[A-ZÄÖÜ]{3}", U"erkennt: 3 Buchstaben", false, true},
      {U"x/1", U"[a-zäöüß]{1}/\\d{1}", U"erkennt: 1 Buchstabe, Schrägstrich, 1 Ziffer", true, true},
      {U"K.-9", U"[A-ZÄÖÜ]{1}\\.\\-\\d{1}", U"erkennt: 1 Buchstabe, Punkt Bindestrich, 1 Ziffer", true, true},
      {U"Aé#1", U"[A-ZÄÖÜ]{1}\\#\\d{1}", U"erkennt: 1 Buchstabe, „#“, 1 Ziffer", true, true},
      {U"a_b", U"[a-zäöüß]{1}_[a-zäöüß]{1}", U"erkennt: 1 Buchstabe, Unterstrich, 1 Buchstabe", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.example));
    EXPECT_EQ(core::to_utf8(learn::generalize_pattern(c.example)), core::to_utf8(c.pattern));
    EXPECT_EQ(core::to_utf8(learn::describe_pattern(c.example)), core::to_utf8(c.description));
    // Both predicates receive the expected pattern and not the generated one, so a fault in
    // generalize_pattern cannot distort their results.
    EXPECT_EQ(learn::pattern_is_anchored(c.pattern), c.anchored);
    EXPECT_EQ(learn::pattern_is_specific(c.pattern), c.specific);
  }
}

// There are three grounds for a caution: a short number, an everyday word, and a word that stands
// right behind digits in its context. 4711 is short enough for the first, 1234567 is not. Everyday
// words are found in any of the spellings tried, and also behind an article as in "Die Bank".
// Kleinmachnow alone raises nothing; only the context "14532 Kleinmachnow" does, and a no-break
// space there works like a plain one.
TEST(Corrections, CautionsBeforeRiskyRules) {
  // This is the common end of the message. The rows search for it as a part, so the quoted word in
  // front of it may differ.
  const std::u32string everyday = U"ist ein häufiges Alltagswort.";
  struct Case {
    std::u32string text, context;
    std::u32string contains;  // empty: no caution
  };
  const Case cases[] = {
      {U"4711", U"", U"„4711“ ist eine kurze Zahl. Eine Markierung als Nummer/ID würde JEDE 4-stellige Zahl in "
                     U"diesem Fall ersetzen. Trotzdem speichern?"},
      {U"und", U"", everyday},
      {U"bauer", U"", everyday},
      {U"Die Bank", U"", U"„Die Bank“ " + everyday},
      {U"Zahlt", U"", everyday},
      {U"Kleinmachnow", U"14532 Kleinmachnow",
       U"„Kleinmachnow“ steht im Text direkt hinter einer Ziffernfolge (z. B. einer Postleitzahl). Eine Markierung "
       U"als „kein PII“ schneidet dann den gesamten zusammenhaengenden Treffer (z. B. PLZ+Ort) heraus — die "
       U"Ziffernfolge bleibt ebenfalls im Klartext stehen, unerkannt. Trotzdem speichern?"},
      {U"Kleinmachnow", U"14532\u00A0Kleinmachnow", U"steht im Text direkt hinter einer Ziffernfolge"},
      {U"Kleinmachnow", U"", U""},
      {U"Kleinmachnow", U"in Kleinmachnow", U""},
      {U"1234567", U"", U""},
      {U"  ", U"", U""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    const std::u32string caution = learn::caution_for(c.text, c.context);
    // The empty expectation needs its own branch, because searching for an empty string succeeds
    // in every text and would let an unwanted caution pass.
    if (c.contains.empty()) EXPECT_TRUE(caution.empty()) << core::to_utf8(caution);
    else EXPECT_NE(caution.find(c.contains), std::u32string::npos) << core::to_utf8(caution);
  }
}

// Letters are lowered and each stretch of other characters becomes one underscore, with none left
// at the ends: "Straße & Nr." turns into strasse_nr. An ö merely loses its dots, so "Größe" gives
// grosse and not groesse. A label without letters or digits falls back to the fixed word
// kategorie, so a slug is not empty.
TEST(Corrections, SlugsOfCategoryLabels) {
  EXPECT_EQ(learn::slugify_category("Straße & Nr."), "strasse_nr");
  EXPECT_EQ(learn::slugify_category("Größe"), "grosse");
  EXPECT_EQ(learn::slugify_category("!!!"), "kategorie");
  EXPECT_EQ(learn::slugify_category("  Akten-Zeichen 2 "), "akten_zeichen_2");
}

// Label and example are trimmed before use. An exact category keeps its example and has no
// pattern. A pattern category keeps only the shape: VN-123456 leaves two letters, a hyphen and six
// digits, and its list of examples stays empty, so the real value is not stored there.
TEST(Corrections, CreatesUserCategories) {
  const Json exact = learn::create_dynamic_category(" Projektcode ", "placeholder", "exact", "", " PX-7 ", "lawyer");
  EXPECT_EQ(exact["id"].get<std::string>().substr(0, 4), "cat_");
  EXPECT_EQ(exact["label"], "Projektcode");
  EXPECT_EQ(exact["label_slug"], "projektcode");
  EXPECT_TRUE(exact["fixed_value"].is_null());
  EXPECT_EQ(exact["examples"], Json::array({"PX-7"}));
  EXPECT_EQ(exact["pattern"], "");
  const Json shaped = learn::create_dynamic_category("Vertrag", "format_preserving", "pattern", "", "VN-123456");
  EXPECT_EQ(shaped["match"], "pattern");
  EXPECT_EQ(shaped["pattern"], "[A-ZÄÖÜ]{2}\\-\\d{6}");
  EXPECT_EQ(shaped["examples"], Json::array());
  // A requested pattern turns into an exact match when the example gives no usable shape. 12345
  // consists of nothing but a few digits, and Ж lies outside the letter classes that a shape can
  // use.
  EXPECT_EQ(learn::create_dynamic_category("Kurz", "placeholder", "pattern", "", "12345")["match"], "exact");
  EXPECT_EQ(learn::create_dynamic_category("Kyrillisch", "placeholder", "pattern", "", "Ж-12345678")["match"], "exact");
  // A pattern category may be created without an example. Its pattern then stays empty, and the
  // match is not refused.
  const Json later = learn::create_dynamic_category("Später", "fixed", "pattern", "GEHEIM");
  EXPECT_EQ(later["pattern"], "");
  EXPECT_EQ(later["fixed_value"], "GEHEIM");

  // The fields follow the order of the arguments, and the message comes last.
  struct Refusal {
    const char *label, *strategy, *match, *fixed, *example, *message;
  };
  // The fuzzy row also lacks the fixed value that its strategy needs, so it settles the order: the
  // kind of match is checked before the value. "Muster" is refused because it is contained in the
  // example "Mustermann". ABC is refused outright, unlike 12345 above, which falls back to an
  // exact match, because a shape without digits would hit every word of that length.
  const Refusal refusals[] = {
      {"X", "raten", "exact", "", "", "Unbekannte Ersatz-Strategie: 'raten'"},
      {"X", "fixed", "fuzzy", "", "", "Unbekannte Erkennung: 'fuzzy'"},
      {"X", "fixed", "exact", "", "", "Fester Ersatzwert erfordert einen Wert."},
      {"  ", "placeholder", "exact", "", "", "Kategorie-Name darf nicht leer sein."},
      {"X", "fixed", "exact", "Muster", "Mustermann",
       "Der Ersatzwert darf den echten Wert nicht enthalten — die Sendeprüfung würde sonst jede Nachricht "
       "blockieren. Bitte ein anderes Wort wählen."},
      {"X", "placeholder", "pattern", "", "ABC",
       "Für reine Wörter bitte „genau dieser Wert\" verwenden — ein Form-Muster ohne Ziffern würde jedes Wort "
       "gleicher Länge treffen."},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.message);
    EXPECT_EQ(refusal([&] { learn::create_dynamic_category(r.label, r.strategy, r.match, r.fixed, r.example); }),
              r.message);
  }
}

}  // namespace
}  // namespace kestravane::testing
