/*
 * Checks that a session keeps its content when it is written to JSON and read back, and that
 * change records write optional keys only when they are set. filled_session builds the sample;
 * to_json, the text dump and from_json carry it round, and expect_same compares the two ends.
 * Order matters: field names follow the declared list and maps keep their insertion order. Reading
 * is lenient, so missing or damaged fields fall back to defaults instead of failing the load.
 */
#include <gtest/gtest.h>

#include "kestravane/core/json.h"
#include "kestravane/session/change_record.h"
#include "kestravane/session/session.h"

namespace kestravane::session {
namespace {

using core::Json;

TEST(Session, NewSessionHasDefaults) {
  Session s;
  EXPECT_EQ(s.mode, "fake");
  EXPECT_EQ(s.text_lang, "de");
  EXPECT_EQ(s.persona_space_version, 2);
  EXPECT_EQ(s.date_shift_days, 0);
  EXPECT_FALSE(s.assisted_ever);
  EXPECT_FALSE(s.kein_pii_allow.has_value());
  EXPECT_TRUE(s.real_to_fake.empty() && s.fake_to_real.empty() && s.counters.empty());
  EXPECT_TRUE(s.confirmed_name_parts.empty() && s.dpo_flags.empty() && s.history_rewrites.empty());
}

TEST(Session, JsonWritesEveryFieldInDeclarationOrder) {
  const Json j = to_json(Session{});
  std::vector<std::string> keys;
  for (const auto& [k, v] : j.items()) keys.push_back(k);
  // A new field has to appear in to_json and in session_field_names at the same place, and the
  // count below changes with it.
  EXPECT_EQ(keys, session_field_names());
  EXPECT_EQ(keys.size(), 31u);
  EXPECT_EQ(j["persona_space_version"], 2);
  EXPECT_TRUE(j["real_to_fake"].is_object());
  EXPECT_TRUE(j["history_rewrites"].is_array());
}

// Many fields get values away from their defaults, so that one lost on the way shows up as a
// difference. A new field needs a value here too, or its loss would go unnoticed.
Session filled_session() {
  Session s;
  s.case_id = "case-1";
  s.mode = "token";
  s.country = "TR";
  s.rechnung = true;
  // Keys with NUL characters (the variation suffix form) and non-ASCII text.
  const Text nul_key = std::u32string(U"Müller") + U'\0' + U"v2";
  s.real_to_fake[U"Zoë Ağaoğlu"] = U"Anna Schmidt";
  s.real_to_fake[nul_key] = U"Meier";
  s.real_to_fake[U"Ärztekammer"] = U"Kammer Nord";
  s.fake_to_real[U"Anna Schmidt"] = U"Zoë Ağaoğlu";
  s.fake_to_real[U"Meier"] = nul_key;
  s.mapping_sources[U"Zoë Ağaoğlu"] = "regex";
  s.counters["P"] = 2;
  s.counters["DYN_7"] = 1;
  s.counters[""] = 1;
  s.statistics["P"] = 3;
  s.confirmed_name_parts = {U"Zoë", U"Ağaoğlu"};
  s.persona_map[U"Zoë Ağaoğlu"] = 1000003;
  s.persona_counter = 4;
  s.org_map[U"~acme"] = U"Nordlicht";
  s.org_counter = 1;
  s.dpo_flags.push_back(Json{{"id", "DPO_FLAG_001"}, {"value", "X"}, {"confidence", 0.65}, {"resolved", false}});
  s.combination_risks.push_back(Json{{"rule", "CNIL_REGEL_01"}, {"categories", {"GEBDAT", "ORT"}}});
  s.person_index[U"Zoë Ağaoğlu"] = PersonIndexEntry{{U"Zoë", U"Ağaoğlu"}, {U"Anna", U"Schmidt"}};
  s.active_mcp_connectors = {"calendar", "mail"};
  s.date_shift_days = -35;
  s.retired[U"Old Fake"] = U"Zoë Ağaoğlu";
  s.retired_by[U"Old Fake"] = "collision";
  s.role_title_evidence = {U"Yılmaz"};
  s.real_categories[U"Zoë Ağaoğlu"] = "P";
  s.history_rewrites = {{U"Old Fake", U"Anna Schmidt"}};
  return s;
}

// Comparing the JSON alone would miss content that to_json drops from both sides, so three
// containers are also compared directly.
void expect_same(const Session& a, const Session& b) {
  EXPECT_EQ(to_json(a), to_json(b));
  EXPECT_EQ(a.real_to_fake, b.real_to_fake);
  EXPECT_EQ(a.person_index, b.person_index);
  EXPECT_EQ(a.history_rewrites, b.history_rewrites);
}

TEST(Session, RoundTripsThroughJsonTextUnchangedAndInOrder) {
  const Session s = filled_session();
  // Escaped or raw non-ASCII text, with or without indent: the four forms differ as text but must
  // load to the same session.
  for (bool ascii : {true, false}) {
    for (int indent : {-1, 2}) {
      core::JsonDumpOptions opt;
      opt.ensure_ascii = ascii;
      opt.indent = indent;
      const std::string text = core::json_dumps(to_json(s), opt);
      const Session back = from_json(core::json_loads(text));
      expect_same(s, back);
      // Insertion order of the maps survives.
      std::vector<Text> keys;
      for (const auto& [k, v] : back.real_to_fake) keys.push_back(k);
      ASSERT_EQ(keys.size(), 3u);
      EXPECT_EQ(keys[0], U"Zoë Ağaoğlu");
      // Müller has six characters, so the NUL stands at index 6. A key cut at the NUL would make
      // find return npos.
      EXPECT_EQ(keys[1].find(U'\0'), 6u);
      EXPECT_EQ(keys[2], U"Ärztekammer");
    }
  }
}

TEST(Session, MissingOrDamagedFieldsTakeDefaults) {
  const Json partial = Json{{"mode", "noise"}, {"counters", "not a map"}, {"persona_counter", "x"},
                            {"history_rewrites", Json::array({Json::array({"a", "b"}), "broken"})}};
  const Session s = from_json(partial, "case-9");
  EXPECT_EQ(s.case_id, "case-9");
  EXPECT_EQ(s.mode, "noise");
  EXPECT_EQ(s.text_lang, "de");
  EXPECT_TRUE(s.counters.empty());
  EXPECT_EQ(s.persona_counter, 0);
  // Damage is judged per entry in this list: the pair [a, b] is kept and the plain string is
  // dropped.
  ASSERT_EQ(s.history_rewrites.size(), 1u);
  EXPECT_EQ(s.history_rewrites[0].second, U"b");
  // A document that is no object still gives a session, with the case id passed in.
  EXPECT_EQ(from_json(Json::array(), "c").case_id, "c");
}

TEST(Session, NamePartsAndEvidenceStayFreeOfDuplicates) {
  Session s;
  s.confirm_name_part(U"Anna");
  s.confirm_name_part(U"Meier");
  s.confirm_name_part(U"Anna");
  // The repeated Anna keeps its first place and does not move to the end.
  EXPECT_EQ(s.confirmed_name_parts, (std::vector<Text>{U"Anna", U"Meier"}));
  s.add_role_title_evidence(U"Kaya");
  s.add_role_title_evidence(U"Kaya");
  EXPECT_EQ(s.role_title_evidence.size(), 1u);
}

TEST(ChangeRecord, WritesOptionalKeysOnlyWhenTheyApply) {
  ChangeRecord plain;
  plain.real = U"Anna";
  plain.fake = U"Berta";
  plain.category = "P";
  plain.category_key = "P";
  plain.position = 12;
  const Json a = to_json(plain);
  std::vector<std::string> keys;
  for (const auto& [k, v] : a.items()) keys.push_back(k);
  // source is written although it was not set here; the optional keys stay away entirely instead
  // of appearing as null or false.
  EXPECT_EQ(keys, (std::vector<std::string>{"real", "fake", "category", "category_key", "position", "source"}));

  ChangeRecord full = plain;
  full.reused = true;
  full.reminted_reason = "name_collision";
  full.confidence_reason = "Kontext";
  full.flagged = true;
  full.flag_id = "DPO_FLAG_004";
  full.confidence = 0.6549;
  const Json b = to_json(full);
  keys.clear();
  for (const auto& [k, v] : b.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"real", "fake", "category", "category_key", "position", "source",
                                            "reused", "reminted_reason", "confidence_reason", "flagged", "flag_id",
                                            "confidence"}));
  // The confidence is written with two decimals, so 0.6549 becomes 0.65 and the exact value cannot
  // be read back.
  EXPECT_DOUBLE_EQ(b["confidence"].get<double>(), 0.65);
  EXPECT_EQ(change_record_from_json(b).flag_id, "DPO_FLAG_004");
}

TEST(ChangeRecord, KnowsTheTwelveSources) {
  EXPECT_TRUE(is_change_source("residual_sweep"));
  EXPECT_TRUE(is_change_source("regex"));
  EXPECT_FALSE(is_change_source("guess"));
}

}  // namespace
}  // namespace kestravane::session
