// Guide files: the trigger rule, the language sections, the legal blocks
// and the checks across the guides of a folder.
#include <gtest/gtest.h>

#include "kestravane/skills/guide.h"
#include "kestravane/skills/skill_loader.h"
#include "tests/skills/skill_test_env.h"

namespace kestravane::skills {
namespace {

// A front matter that passes: de and en are present, and tr may lack a body section because it is
// reviewed = false.
const std::string LOCALES =
    "[locales.de]\nlabel = \"Kündigung\"\ntriggers = [\"kündigung\"]\nreviewed = true\n"
    "[locales.en]\nlabel = \"Termination\"\ntriggers = [\"termination\"]\nreviewed = true\n"
    "[locales.tr]\nlabel = \"Fesih\"\ntriggers = [\"fesih\"]\nreviewed = false\n";
const std::string BODY = "=== de ===\nSchreibe sachlich.\n\n=== en ===\nWrite plainly.\n";

// front follows the top-level key profiles, so plain keys must come first in it: in TOML a key
// after a [table] header belongs to that table.
std::string guide(const std::string& front, const std::string& body = BODY) {
  return "+++\nprofiles = [\"lawyer\"]\n" + front + "+++\n" + body;
}

// Returns the message of the SkillFileError, or an empty string when the guide parses. Another
// exception type is not caught here and fails the test.
std::string error_of(const std::string& text) {
  try {
    parse_guide(text, "kuendigung");
  } catch (const SkillFileError& e) {
    return e.what();
  }
  return "";
}

// Puts one trigger into an otherwise valid guide, so an error comes from that trigger. The text
// goes into the TOML string unescaped, so a quote or backslash in it would change the file. tr has
// no reviewed key here and no body, so the cases that pass also show that a missing key counts as
// false.
std::string trigger_error(const std::string& trigger) {
  const std::string front = "[locales.de]\nlabel = \"K\"\ntriggers = [\"" + trigger +
                            "\"]\n[locales.en]\nlabel = \"T\"\ntriggers = [\"termination\"]\n"
                            "[locales.tr]\nlabel = \"F\"\ntriggers = [\"fesih\"]\n";
  return error_of(guide(front, BODY));
}

TEST(GuideTrigger, TheRuleInItsOrder) {
  const std::string p = "Leitfaden kuendigung: ";
  struct Case {
    std::string trigger, error;
  };
  // Lengths count characters, not bytes: 'kü' takes 3 bytes in UTF-8 but has 2 characters and is
  // refused. 'zahl*ungs' is reported for the place of the star although just 4 characters stand
  // before it. After ' & ' 12 words are accepted (a to l), a 13th is not. The length rule looks at
  // the part before ' & ', which is why 'ab & vertrag' fails.
  const std::vector<Case> cases = {
      {"kündigung", ""},
      {"Kündigung", p + "Trigger 'Kündigung' (de) muss kleingeschrieben sein"},
      {"ku\u0308ndigung", p + "Trigger 'ku\u0308ndigung' (de) ist nicht NFC-normalisiert"},
      {"mahn*", p + "Trigger 'mahn*' (de): der Stamm vor '*' braucht mindestens 6 Zeichen"},
      {"zahlungserinn*", ""},
      {"zahl*ungs", p + "Trigger 'zahl*ungs' (de): '*' ist nur am Ende erlaubt"},
      {"zahlungs**", p + "Trigger 'zahlungs**' (de): '*' ist nur am Ende erlaubt"},
      {"frist & kündigung|vertrag", ""},
      {"frist & ", p + "Trigger 'frist' (de): ungueltige Kontextwoerter nach ' & '"},
      {"frist & a||b", p + "Trigger 'frist' (de): ungueltige Kontextwoerter nach ' & '"},
      {"frist & a| b", p + "Trigger 'frist' (de): ungueltige Kontextwoerter nach ' & '"},
      {"frist & a*", p + "Trigger 'frist' (de): ungueltige Kontextwoerter nach ' & '"},
      {"frist & a & b", p + "Trigger 'frist' (de): ungueltige Kontextwoerter nach ' & '"},
      {"frist & a|b|c|d|e|f|g|h|i|j|k|l", ""},
      {"frist & a|b|c|d|e|f|g|h|i|j|k|l|m", p + "Trigger 'frist' (de): ungueltige Kontextwoerter nach ' & '"},
      {"kü", p + "Trigger 'kü' (de) muss 3-60 Zeichen lang sein"},
      {std::string(61, 'k'), p + "Trigger '" + std::string(61, 'k') + "' (de) muss 3-60 Zeichen lang sein"},
      {"ab & vertrag", p + "Trigger 'ab' (de) muss 3-60 Zeichen lang sein"},
  };
  for (const auto& c : cases) EXPECT_EQ(trigger_error(c.trigger), c.error) << c.trigger;
  const std::string front = "[locales.de]\nlabel = \"K\"\ntriggers = [\"kündigung\", 5]\n";  // TOML allows mixed arrays
  // The missing en table is not reported, since the wrong type in de is found first.
  EXPECT_EQ(error_of(guide(front)), p + "Trigger in 'de' ist kein Text");
}

TEST(GuideFile, FrontMatterRules) {
  const std::string p = "Leitfaden kuendigung: ";
  struct Case {
    std::string text, error;
  };
  // The order of the checks shows in cases with two errors: the bad id is reported although
  // profiles is missing, and the unknown profile although locales is missing. A label of blanks
  // counts as missing. Neither true nor 1.5 is converted to a whole number.
  const std::vector<Case> cases = {
      {guide(LOCALES), ""},
      {"+++\nid = \"Kuendigung\"\n+++\n", p + "ungültige Kennung 'Kuendigung'"},
      {"+++\n" + LOCALES + "+++\n" + BODY, p + "'profiles' fehlt oder ist leer"},
      {"+++\nprofiles = [\"lawyer\", \"koch\"]\n+++\n",
       p + "unbekannte Profile ['koch'] (erlaubt: allgemein, banking, health, lawyer, personal, steuerberater, "
           "universal, versicherung)"},
      {guide("priority = true\n" + LOCALES), p + "'priority' muss eine ganze Zahl sein"},
      {guide("priority = 1.5\n" + LOCALES), p + "'priority' muss eine ganze Zahl sein"},
      {guide("locales = [\"de\"]\n"), p + "'locales' muss eine Tabelle je Sprache sein"},
      {guide(LOCALES + "[locales.it]\nlabel = \"x\"\ntriggers = [\"abc\"]\n"),
       p + "unbekannte Sprache 'it' in locales (erlaubt: de, en, fr, es, tr)"},
      {guide("locales.de = \"Kündigung\"\n"), p + "locales.de muss eine Tabelle sein"},
      {guide("[locales.de]\nlabel = \"  \"\ntriggers = [\"abc\"]\n"), p + "locales.de.label fehlt"},
      {guide("[locales.de]\nlabel = \"K\"\ntriggers = []\n"), p + "locales.de.triggers fehlt oder ist leer"},
      {guide("[locales.de]\nlabel = \"K\"\ntriggers = [\"abc\"]\nreviewed = \"ja\"\n"),
       p + "locales.de.reviewed muss true oder false sein"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.text;
}

TEST(GuideFile, BodySections) {
  const std::string p = "Leitfaden kuendigung: ";
  // LOCALES with tr set to reviewed = true, which makes a tr section in the body a must.
  const std::string reviewed_tr =
      "[locales.de]\nlabel = \"K\"\ntriggers = [\"kündigung\"]\n[locales.en]\nlabel = \"T\"\ntriggers = "
      "[\"termination\"]\n[locales.tr]\nlabel = \"F\"\ntriggers = [\"fesih\"]\nreviewed = true\n";
  struct Case {
    std::string front, body, error;
  };
  // Blank lines before the first section are allowed, other text is not. A section without text
  // counts as missing, which is an error for de and en; empty fr and es sections pass even though
  // locales has no entry for them.
  const std::vector<Case> cases = {
      {LOCALES, "Nur Text ohne Abschnitt\n", p + "kein Sprachabschnitt ('=== de ===') im Rumpf"},
      {LOCALES, "Vorspann\n" + BODY, p + "Text vor dem ersten Sprachabschnitt"},
      {LOCALES, "\n  \n" + BODY, ""},
      {LOCALES, BODY + "=== it ===\nx\n", p + "unbekannte Sprache 'it' im Rumpf (erlaubt: de, en, fr, es, tr)"},
      {LOCALES, BODY + "=== de ===\nnoch einmal\n", p + "Sprachabschnitt 'de' doppelt"},
      {LOCALES, "=== de ===\n\n=== en ===\nWrite.\n", p + "Rumpf 'de' fehlt (Pflicht: de, en)"},
      {LOCALES, "=== de ===\nText\n", p + "Rumpf 'en' fehlt (Pflicht: de, en)"},
      {"[locales.en]\nlabel = \"T\"\ntriggers = [\"termination\"]\n[locales.tr]\nlabel = \"F\"\ntriggers = "
       "[\"fesih\"]\n",
       BODY, p + "locales.de fehlt (Pflicht: de, en)"},
      {LOCALES, "=== de ===\nSchreibe an {{name}}.\n=== en ===\nWrite.\n",
       p + "Rumpf 'de' enthält '{{' (ein Leitfaden hat keine Eingabefelder)"},
      {reviewed_tr, BODY, p + "ohne Rumpf 'tr' muss locales.tr vorhanden und reviewed = false sein"},
      {reviewed_tr, BODY + "=== tr ===\nSade yaz.\n", ""},
      {LOCALES, BODY + "=== fr ===\n\n=== es ===\n", ""},
      {LOCALES, "=== de ===\nFrist nach § 573 BGB.\n=== en ===\nWrite.\n",
       p + "Rumpf 'de' enthält '§' (Rechtsangaben gehören nur in einen Rechtsblock)"},
      {LOCALES, "=== de ===\nText\n=== en ===\nInterest of 5 % a year.\n",
       p + "Rumpf 'en' enthält '%' (Rechtsangaben gehören nur in einen Rechtsblock)"},
      {LOCALES, "=== de ===\nnach Art. 6 DSGVO\n=== en ===\nWrite.\n",
       p + "Rumpf 'de' enthält 'Art.' (Rechtsangaben gehören nur in einen Rechtsblock)"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(guide(c.front, c.body)), c.error) << c.body;

  const SkillGuide g = parse_guide(guide(LOCALES, "=== de ===\n  Schreibe sachlich.  \n\n=== en ===\nWrite.\n"),
                                   "kuendigung");
  // Blanks and line breaks around a section's text are trimmed. The id comes from the name passed
  // in and the priority is 0, as the front matter sets neither.
  EXPECT_EQ(g.body("de"), "Schreibe sachlich.");
  EXPECT_EQ(g.id, "kuendigung");
  EXPECT_EQ(g.priority, 0);
}

TEST(GuideFile, LegalBlocks) {
  const std::string p = "Leitfaden kuendigung: ";
  // The table goes before LOCALES because legal = "DE" and legal.DE = 1 are top-level keys; behind
  // it they would land inside locales.tr.
  auto legal = [&](const std::string& table) { return error_of(guide(table + LOCALES)); };
  struct Case {
    std::string table, error;
  };
  // The paragraph sign that a body refuses is allowed here. The country fixes the language: US
  // expects en, so de is refused. A text starting with Entwurf passes while reviewed is false.
  // 4000 characters pass and 4001 do not, and the 4000 case also shows that reviewed may be left
  // out.
  const std::vector<Case> cases = {
      {"[legal.AT]\nlang = \"de\"\ntext = \"Kündigung nach § 1116 ABGB.\"\nreviewed = true\n", ""},
      {"[legal.US]\nlang = \"de\"\ntext = \"x\"\n", p + "legal.US.lang 'de' passt nicht zum Land (erwartet 'en')"},
      {"[legal.DE]\nlang = \"de\"\ntext = \"Entwurf: § 573c BGB\"\nreviewed = true\n",
       p + "legal.DE ist reviewed = true, beginnt aber mit 'Entwurf' (der Entwurfs-Kopf wird bei der Freigabe "
           "entfernt)"},
      {"[legal.DE]\nlang = \"de\"\ntext = \"Entwurf: § 573c BGB\"\nreviewed = false\n", ""},
      {"legal = \"DE\"\n", p + "'legal' muss eine Tabelle je Land sein"},
      {"[legal.IT]\nlang = \"de\"\ntext = \"x\"\n",
       p + "legal.IT: unbekanntes Land (erlaubt: DE, AT, CH, GB, IE, US, FR, ES, TR)"},
      {"legal.DE = 1\n", p + "legal.DE muss eine Tabelle sein"},
      {"[legal.DE]\ntext = \"x\"\n", p + "legal.DE.lang fehlt oder ist unbekannt"},
      {"[legal.DE]\nlang = \"it\"\ntext = \"x\"\n", p + "legal.DE.lang fehlt oder ist unbekannt"},
      {"[legal.DE]\nlang = \"de\"\ntext = \"   \"\n", p + "legal.DE.text fehlt"},
      {"[legal.DE]\nlang = \"de\"\ntext = \"" + std::string(4001, 'x') + "\"\n",
       p + "legal.DE.text ist länger als 4000 Zeichen"},
      {"[legal.DE]\nlang = \"de\"\ntext = \"" + std::string(4000, 'x') + "\"\n", ""},
      {"[legal.DE]\nlang = \"de\"\ntext = \"x\"\nreviewed = 1\n", p + "legal.DE.reviewed muss true oder false sein"},
  };
  for (const auto& c : cases) EXPECT_EQ(legal(c.table), c.error) << c.table;
}

TEST(GuideFolder, IdsFileNamesAndSharedTriggers) {
  testing::ScratchDataDir data("guides");
  const auto folder = data.dir() / "guides";
  data.write("guides/kuendigung.md", guide(LOCALES));
  EXPECT_EQ(load_guides(folder).size(), 1u);

  // Both files now hold the same triggers. The error is raised for mahnung and names kuendigung as
  // the guide that has the trigger already.
  data.write("guides/mahnung.md", guide(LOCALES));
  try {
    load_guides(folder);
    // Reached only if nothing was thrown; without it a missing check would pass silently.
    ADD_FAILURE() << "a shared trigger was accepted";
  } catch (const SkillFileError& e) {
    EXPECT_STREQ(e.what(), "Leitfaden mahnung: Trigger 'kündigung' (de) steht auch in Leitfaden 'kuendigung'");
  }
  // Replaces mahnung.md. Its triggers still clash with the other guide, but the mismatch between
  // id and file name is reported first.
  data.write("guides/mahnung.md", guide("id = \"kuendigung\"\n" + LOCALES));
  try {
    load_guides(folder);
    ADD_FAILURE() << "an id other than the file name was accepted";
  } catch (const SkillFileError& e) {
    EXPECT_STREQ(e.what(), "Leitfaden mahnung: Kennung 'kuendigung' ist nicht gleich dem Dateinamen");
  }
}

}  // namespace
}  // namespace kestravane::skills
