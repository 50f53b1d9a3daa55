// Templates: the file format, the layers and folders, rendering, the
// generator and the candidate list.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "kestravane/core/clock.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/files.h"
#include "kestravane/core/random.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/templates/template_candidates.h"
#include "kestravane/templates/template_generator.h"
#include "kestravane/templates/template_loader.h"

namespace kestravane::templates {
namespace {

namespace fs = std::filesystem;
using core::Json;

// Builds the smallest template these tests need: a label, one field "a" and a body that uses it.
// The label goes into the TOML text unescaped, so it must not contain quotes or backslashes.
std::string tpl(const std::string& label, const std::string& body = "Text {{a}}") {
  return "+++\nlabel = \"" + label + "\"\n[[fields]]\nid = \"a\"\n+++\n" + body + "\n";
}

// Gives each test its own temporary root with a builtin, a bundle and a user layer. Tests write
// template files below it and load them through the same folder search, so precedence can be read
// off the label that comes back.
class Layers : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps tests that run at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("kv-templates-" + core::SecureRandom().token_hex(6));
    for (const char* layer : {"builtin", "bundle", "user"}) fs::create_directories(root_ / layer);
  }
  void TearDown() override { fs::remove_all(root_); }
  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the test loads it.
    std::ofstream(root_ / rel) << text;
  }
  std::vector<SourceFolder> folders(const std::string& group, const std::string& country) {
    // The roots are passed from the lowest layer to the highest: a file under user wins over
    // bundle, and bundle over builtin.
    return source_folders(group, country, {root_ / "builtin", root_ / "bundle", root_ / "user"});
  }
  std::string loaded_label(const std::string& group, const std::string& id, const std::string& country) {
    auto t = load_template(folders(group, country), group, id);
    return t ? t->label : "<none>";
  }
  fs::path root_;
};

TEST_F(Layers, PrecedenceAcrossLayersAndFolders) {
  write("builtin/lawyer/de/mahnung.md", tpl("eingebaut de"));
  write("builtin/lawyer/lang-de/mahnung.md", tpl("eingebaut lang-de"));
  write("builtin/lawyer/common/mahnung.md", tpl("eingebaut common"));
  write("user/lawyer/de/mahnung.md", tpl("eigene de"));
  // "AT" has no folder yet and falls back to lang-de, while "us" finds only common. Case and outer
  // spaces do not matter, and a code that is too long, holds a digit or is empty is treated as DE.
  struct Case {
    std::string country, label;
  } cases[] = {
      {"DE", "eigene de"},       {" de ", "eigene de"},  {"AT", "eingebaut lang-de"}, {"us", "eingebaut common"},
      {"DEUT", "eigene de"},     {"d3", "eigene de"},    {"", "eigene de"},
  };
  for (const auto& c : cases) EXPECT_EQ(loaded_label("lawyer", "mahnung", c.country), c.label) << c.country;
  // A file for the country itself, in a higher layer, now replaces the lang-de file that AT used
  // before.
  write("bundle/lawyer/at/mahnung.md", tpl("bundle at"));
  EXPECT_EQ(loaded_label("lawyer", "mahnung", "AT"), "bundle at");
  // The layer outranks the folder: the user's lang-de file wins over the bundle's at file,
  // although at is the closer match for the country.
  write("user/lawyer/lang-de/mahnung.md", tpl("eigene lang-de"));
  EXPECT_EQ(loaded_label("lawyer", "mahnung", "AT"), "eigene lang-de");
  // The country is filled only for a template from a country folder. AT was served from lang-de
  // and so reports "", while DE reports "de".
  EXPECT_EQ(load_template(folders("lawyer", "AT"), "lawyer", "mahnung")->country, "");
  EXPECT_EQ(load_template(folders("lawyer", "DE"), "lawyer", "mahnung")->country, "de");
}

TEST_F(Layers, BrokenHigherFileDoesNotHideALowerOne) {
  write("builtin/business/de/angebot.md", tpl("Angebot"));
  // Without front matter this file cannot be parsed. Loading moves on to the next lower layer, and
  // the listing shows the builtin template once and no entry for the broken file.
  write("user/business/de/angebot.md", "no front matter");
  EXPECT_EQ(loaded_label("business", "angebot", "DE"), "Angebot");
  auto list = list_templates(folders("business", "DE"), "business");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].label, "Angebot");
}

TEST_F(Layers, RefusedGroupsAndIds) {
  write("builtin/lawyer/de/mahnung.md", tpl("x"));
  // This file sits one level above the country folders, where the id "../secret" would lead from
  // lawyer/de. It makes that case meaningful, as there is something to find.
  write("builtin/lawyer/secret.md", tpl("outside the folders"));
  // An id is a bare name: separators, dots and the empty string are refused, even "mahnung.md",
  // whose file exists.
  for (const char* id : {"", "../secret", "de/mahnung", "..", "mahnung.md"})
    EXPECT_EQ(loaded_label("lawyer", id, "DE"), "<none>") << id;
  EXPECT_EQ(loaded_label("kochen", "mahnung", "DE"), "<none>");
  EXPECT_TRUE(list_templates("kochen", "DE").empty());
}

TEST_F(Layers, ListingReplacesByIdAndSortsByLabel) {
  write("builtin/business/common/b.md", tpl("zebra"));
  write("builtin/business/de/a.md", tpl("Äpfel"));
  write("builtin/business/de/c.md", tpl("apfel"));
  // Has the id b, like the file in common, so "Mitte" takes the place of "zebra" and the list
  // holds three entries.
  write("user/business/de/b.md", tpl("Mitte"));
  std::vector<std::string> labels;
  for (const auto& t : list_templates(folders("business", "DE"), "business")) labels.push_back(t.label);
  // Sorting ignores ASCII case, otherwise "Mitte" would come before "apfel". "Äpfel" comes last,
  // so the umlaut is not sorted as an A.
  EXPECT_EQ(labels, (std::vector<std::string>{"apfel", "Mitte", "Äpfel"}));
}

TEST(TemplateFormat, Parsing) {
  struct Case {
    std::string text;
    bool parses;
  } cases[] = {
      {"+++\nlabel = \"a\"\n+++\nbody", true},
      {"+++  \r\nlabel = \"a\"\r\n+++\r\nbody\r\n", true},  // CRLF line ends
      {"+++\nlabel = \"a\"\n+++", false},                   // closing line without line break
      {"\xEF\xBB\xBF+++\nlabel = \"a\"\n+++\nbody", false},  // byte-order mark
      {"label = \"a\"\n+++\nbody", false},
      {"+++\nlabel = \n+++\nbody", false},  // invalid TOML
  };
  for (const auto& c : cases) {
    if (c.parses) {
      EXPECT_NO_THROW(parse_template(c.text, "lawyer", "x")) << c.text;
    } else {
      EXPECT_THROW(parse_template(c.text, "lawyer", "x"), TemplateError) << c.text;
    }
  }
  try {
    parse_template("nothing", "lawyer", "mahnung");
  } catch (const TemplateError& e) {
    // The message names the template as group/id, taken from the arguments.
    EXPECT_STREQ(e.what(), "Template lawyer/mahnung: fehlendes +++ Frontmatter");
  }
  // One text with several loose values: no label, an unknown field type, numbers where text is
  // expected and a field without an id. None of them makes the parser throw.
  Template t = parse_template(R"(+++
description = "D"
[[fields]]
id = "datum"
type = "date"
default = 5
options = [1, "zwei"]
[[fields]]
label = "ohne id"
+++

  Body {{datum}}

)", "lawyer", "x");
  // Without a label the id takes its place. The same holds for the field below, whose label
  // becomes "datum".
  EXPECT_EQ(t.label, "x");
  EXPECT_EQ(t.description, "D");
  // The second field has no id and is dropped, since no placeholder could refer to it.
  ASSERT_EQ(t.fields.size(), 1u);
  // The type "date" is not kept and comes back as "text".
  EXPECT_EQ(t.fields[0].type, "text");
  EXPECT_EQ(t.fields[0].label, "datum");
  // Numbers are turned into text, both here and in the options.
  EXPECT_EQ(t.fields[0].default_value, "5");
  EXPECT_EQ(t.fields[0].options, (std::vector<std::string>{"1", "zwei"}));
  // Blank lines and the indent around the body are trimmed.
  EXPECT_EQ(t.content, "Body {{datum}}");
}

TEST(TemplateRendering, ValuesDefaultsAndOnePass) {
  // Field a and field b have defaults and n has none, which separates a missing value from an
  // empty one in the cases below.
  Template t = parse_template(R"(+++
[[fields]]
id = "a"
default = "A-Vorgabe"
[[fields]]
id = "b"
default = "B-Vorgabe"
[[fields]]
id = "n"
+++
{{a}}|{{b}}|{{n}}|{{unbekannt}}|{{a}})", "business", "x");
  // A key that is present wins over the default, even when its value is "" or null: both print
  // nothing for a. Only a missing key brings the default, and n without one prints nothing.
  // Numbers are written as text, an unknown placeholder stays as it is, and null in place of the
  // whole object behaves like {}.
  struct Case {
    Json values;
    std::string out;
  } cases[] = {
      {Json::object(), "A-Vorgabe|B-Vorgabe||{{unbekannt}}|A-Vorgabe"},
      {Json::parse(R"({"a": "", "n": 3})"), "|B-Vorgabe|3|{{unbekannt}}|"},
      {Json::parse(R"({"a": "{{b}}", "b": "x"})"), "{{b}}|x||{{unbekannt}}|{{b}}"},  // never expanded again
      {Json::parse(R"({"a": null})"), "|B-Vorgabe||{{unbekannt}}|"},
      {Json(nullptr), "A-Vorgabe|B-Vorgabe||{{unbekannt}}|A-Vorgabe"},
  };
  for (const auto& c : cases) EXPECT_EQ(render_template(t, c.values), c.out) << c.values.dump();
}

// Replaces the random source with a seeded one so the generated results repeat from run to run,
// and puts the previous one back afterwards, because other tests would otherwise draw from it too.
class Generator : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = core::set_random(std::make_shared<core::SeededRandom>("templates"));
    // The suffix comes from SecureRandom directly and not from the seeded source, which would give
    // the same folder name on each run.
    root_ = fs::temp_directory_path() / ("kv-usertemplates-" + core::SecureRandom().token_hex(6));
  }
  void TearDown() override {
    core::set_random(previous_);
    // Not every test creates the folder; remove_all accepts a path that does not exist.
    fs::remove_all(root_);
  }
  std::shared_ptr<core::Random> previous_;
  fs::path root_;
};

TEST_F(Generator, RealValuesBecomeNumberedFields) {
  // The text holds two different IBANs and one person named twice, the second time by surname
  // only. Both mentions must go, or the template would still carry a real name.
  auto [text, fields] = build_template_from_text(
      "Sehr geehrter Herr Johannes Berger,\nbitte überweisen Sie von DE02120300000000202051 auf "
      "DE89370400440532013000. Herr Berger erhält eine Kopie.");
  std::vector<std::string> ids;
  for (const auto& f : fields) ids.push_back(f.id);
  EXPECT_NE(std::find(ids.begin(), ids.end(), "iban"), ids.end());
  // The first value of a kind takes the plain id, and a second, different value gets the suffix
  // _2.
  EXPECT_NE(std::find(ids.begin(), ids.end(), "iban_2"), ids.end());
  EXPECT_NE(text.find("{{iban}}"), std::string::npos);
  EXPECT_NE(text.find("{{iban_2}}"), std::string::npos);
  EXPECT_EQ(text.find("Johannes"), std::string::npos) << text;
  EXPECT_EQ(text.find("Berger"), std::string::npos) << text;
  EXPECT_EQ(text.find("DE02"), std::string::npos);
  for (const auto& f : fields) {
    // Generated fields are optional and of type text.
    EXPECT_FALSE(f.required);
    EXPECT_EQ(f.type, "text");
  }
  // STID has a fixed slug. For a DYN_ category the part after the prefix is looked up in the map:
  // 7 gives its name, 8 has an empty name and gives "8", and 9 has no entry, so the whole category
  // is lower-cased to "dyn_9". The same lower-casing applies to PLZ_X.
  EXPECT_EQ(category_slug("STID", {}), "steuer_id");
  EXPECT_EQ(category_slug("DYN_7", {{"7", "aktennummer"}}), "aktennummer");
  EXPECT_EQ(category_slug("DYN_8", {{"8", ""}}), "8");
  EXPECT_EQ(category_slug("DYN_9", {}), "dyn_9");
  EXPECT_EQ(category_slug("PLZ_X", {}), "plz_x");
}

TEST_F(Generator, SavingNamesEscapingAndNoSilentReplace) {
  // The label is lower-cased, and the space and brackets become single underscores with none left
  // at the end. A label of umlauts alone leaves nothing usable, so a fixed name is used.
  EXPECT_EQ(label_file_stem("Mahnung (Entwurf)"), "mahnung_entwurf");
  EXPECT_EQ(label_file_stem("Äöü"), "vorlage");
  std::vector<TemplateField> fields = {{"schuldner", "Schuldner", "textarea", true, "", {}, ""},
                                       {"betrag", "Betrag \"EUR\"", "text", false, "", {}, ""}};
  // A line break, a backslash and a quote all need escaping in the TOML text. The same goes for
  // the quotes in the second field's label, and the comparison after reading back proves both.
  const std::string description = "Zeile eins\nZeile \\zwei\"";
  fs::path p1 = save_user_template(root_, "lawyer", "AT", "Mahnung (Entwurf)", "An {{schuldner}}: {{betrag}}", fields,
                                   description);
  // The country "AT" becomes the lower-case folder at.
  EXPECT_EQ(p1, root_ / "lawyer" / "at" / "mahnung_entwurf.md");
  Template t = parse_template(core::read_file(p1), "lawyer", "mahnung_entwurf");
  EXPECT_EQ(t.description, description);
  // Compares whole fields, so type, required flag and default must survive saving and parsing too.
  EXPECT_EQ(t.fields, fields);
  EXPECT_EQ(t.content, "An {{schuldner}}: {{betrag}}");
  // The same label again never replaces the first file.
  fs::path p2 = save_user_template(root_, "lawyer", "AT", "Mahnung (Entwurf)", "zweite", {});
  EXPECT_EQ(p2, root_ / "lawyer" / "at" / "mahnung_entwurf_2.md");
  // Reads the first file again, to show that the second save left its content alone.
  EXPECT_EQ(parse_template(core::read_file(p1), "lawyer", "x").content, "An {{schuldner}}: {{betrag}}");
  // Only two or three ASCII letters name a country folder.
  EXPECT_EQ(save_user_template(root_, "lawyer", "../../x", "Z", "z", {}).parent_path(), root_ / "lawyer" / "de");
  // An unknown group is refused with an exception, unlike an unusable country, which falls back to
  // de.
  EXPECT_THROW(save_user_template(root_, "kochen", "DE", "Z", "z", {}), TemplateError);
}

TEST(Candidates, PushExpiryAndSimilarity) {
  auto clock = std::make_shared<core::ManualClock>();
  // The previous clock is kept and set again at the end of the test, so that tests running later
  // do not see the manual time.
  auto previous = core::set_clock(clock);
  clock->set_time(1'000'000.0);
  Json list = Json::array();
  // Each push returns the new list. Six pushes leave five entries: "anon 0", the oldest, is
  // dropped and "anon 1" moves to the front.
  for (int i = 0; i < 6; ++i) list = push_candidate(list, "anon " + std::to_string(i), "real", "fall");
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0]["anon_text"], "anon 1");
  // The time comes from the manual clock, which is why it can be compared exactly.
  EXPECT_EQ(list[4]["created_at"], 1'000'000.0);
  // An empty last argument is refused with an error for the user. The returned list is not used,
  // so list keeps its five entries.
  EXPECT_THROW(push_candidate(list, "a", "r", ""), core::UserError);

  // A fake embedder: a text's vector is (1, 0) for texts starting with "a",
  // else (0.6, 0.8).
  int calls = 0;
  // Returns one vector per text in the order given and counts texts, not calls. Both vectors have
  // length 1, since 0.36 + 0.64 = 1, so their dot product is also their cosine.
  Embedder embed = [&](const std::vector<std::string>& texts) {
    std::vector<std::vector<double>> out;
    for (const auto& t : texts) {
      ++calls;
      out.push_back(t.rfind("a", 0) == 0 ? std::vector<double>{1, 0} : std::vector<double>{0.6, 0.8});
    }
    return out;
  };
  Similarity s = check_similarity(list, "anon neu", embed);
  EXPECT_TRUE(s.similar);
  EXPECT_EQ(s.similarity, 1.0);
  // One new text and five candidates make six.
  EXPECT_EQ(calls, 6);  // the new text, then each candidate once
  // "xyz" maps to (0.6, 0.8) and the candidates to (1, 0), so the best score is 0.6 * 1 + 0.8 * 0
  // = 0.6. It is reported even though it is too low to count as similar.
  Similarity t = check_similarity(list, "xyz", embed);
  EXPECT_FALSE(t.similar);
  EXPECT_EQ(t.similarity, 0.6);
  // With no candidates there is nothing to compare, and the answer is not similar.
  EXPECT_FALSE(check_similarity(Json::array(), "x", embed).similar);
  core::set_clock(previous);
}

}  // namespace
}  // namespace kestravane::templates
