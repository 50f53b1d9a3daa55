// Parties under their pseudonyms: merging mentions, repairing the index,
// and the conflict check's names, hashes and role pairs.
#include <gtest/gtest.h>

#include "kestravane/case/conflicts.h"
#include "kestravane/case/parties.h"

namespace kestravane::cases {
namespace {

// Checks how mentions of people and companies become parties of a case, and how parties of
// different cases are compared. merge_change adds a mention to the index or folds it into a party
// whose words fit, while compact and compact_by_real_name repair an index that already holds
// duplicates. The conflict part reduces names to a normal form, hashes them with a salt, and then
// compares hashes and roles. at() gives each mention a recognisable offset, so tests can tell
// which one was kept as the first.
SourceRef at(int start) {
  SourceRef r = document_ref("abc", "brief.txt");
  r.char_start = r.char_end = start;
  return r;
}

std::vector<std::string> names(const CasePartyIndex& index) {
  std::vector<std::string> out;
  for (const auto& p : index.parties()) out.push_back(p.display_name);
  return out;
}

TEST(Parties, ShortMentionAfterTheFullName) {
  CasePartyIndex index;
  merge_change(index, "P", "Hans Schmidt", at(1));
  // Trimmed, the short name is contained in the one party it fits, so it adds a mention and an
  // alias and leaves name, id and first_seen alone.
  const Party* p = merge_change(index, "P", " Schmidt ", at(9));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(names(index), (std::vector<std::string>{"Hans Schmidt"}));
  EXPECT_EQ(p->mentions, 2);
  EXPECT_EQ(p->aliases, (std::vector<std::string>{"Schmidt"}));
  EXPECT_EQ(p->party_id, party_id_for("Hans Schmidt"));
  EXPECT_EQ(p->first_seen->char_start, 1);
}

TEST(Parties, FullNameAfterTheShortMention) {
  CasePartyIndex index;
  merge_change(index, "P", "Schmidt", at(1));
  // The fuller name becomes the display name and the old one an alias. The id is derived from the
  // display name and changes with it, so a stored id of the short name no longer finds the party.
  // first_seen stays with the earlier mention.
  const Party* p = merge_change(index, "P", "Hans Schmidt", at(9));
  EXPECT_EQ(names(index), (std::vector<std::string>{"Hans Schmidt"}));
  EXPECT_EQ(p->party_id, party_id_for("Hans Schmidt"));
  EXPECT_EQ(p->aliases, (std::vector<std::string>{"Schmidt"}));
  EXPECT_EQ(p->mentions, 2);
  EXPECT_EQ(p->first_seen->char_start, 1);
  EXPECT_EQ(index.get(party_id_for("Schmidt")), nullptr);
}

TEST(Parties, AmbiguousShortMentionStaysAPartyOfItsOwn) {
  CasePartyIndex index;
  merge_change(index, "P", "Hans Schmidt", at(0));
  merge_change(index, "P", "Eva Schmidt", at(0));
  // Both full names contain Schmidt, so the mention could belong to either and is merged into
  // neither.
  merge_change(index, "P", "Schmidt", at(0));
  EXPECT_EQ(names(index), (std::vector<std::string>{"Hans Schmidt", "Eva Schmidt", "Schmidt"}));
}

TEST(Parties, KindsRolesAndInitials) {
  CasePartyIndex index;
  merge_change(index, "P", "Berger Bau", at(0));
  merge_change(index, "FIRMA", "Berger Bau", at(0));  // same id, other kind: counted on the same record
  EXPECT_EQ(index.parties().size(), 1u);
  merge_change(index, "FIRMA", "Berger Bau GmbH", at(0));  // a person's words never take a company
  EXPECT_EQ(index.parties().size(), 2u);

  // One-letter initials are no tokens: H. Schmidt has the tokens of Schmidt.
  CasePartyIndex initials;
  merge_change(initials, "P", "Schmidt", at(0));
  merge_change(initials, "P", "H. Schmidt", at(0));
  EXPECT_EQ(names(initials), (std::vector<std::string>{"Schmidt"}));
  EXPECT_EQ(initials.parties()[0].aliases, (std::vector<std::string>{"H. Schmidt"}));

  // A field role; a role the user set survives a later employer field.
  CasePartyIndex roles;
  const Party* employer = merge_change(roles, "AGEB", "Nordlicht AG", at(0));
  EXPECT_EQ(employer->role, "arbeitgeber");
  EXPECT_EQ(employer->role_source, "feld");
  EXPECT_EQ(employer->role_evidence, "Feld 'AGEB' im Dokument");
  EXPECT_EQ(employer->subject_kind, "legal");
  // get() gives a pointer into the index, so the changes below take effect in place. The source
  // gesetzt marks the role as the user's, which the next AGEB mention must not overwrite.
  Party* set = roles.get(party_id_for("Nordlicht AG"));
  set->role = "gegner";
  set->role_source = "gesetzt";
  merge_change(roles, "AGEB", "Nordlicht AG", at(0));
  EXPECT_EQ(roles.parties()[0].role, "gegner");
  EXPECT_EQ(merge_change(roles, "IBAN", "DE00", at(0)), nullptr);
  EXPECT_EQ(merge_change(roles, "P", "   ", at(0)), nullptr);
}

TEST(Parties, CompactByTokensAndByRealNames) {
  CasePartyIndex index;
  Party a;
  a.party_id = party_id_for("Schmidt");
  a.display_name = "Schmidt";
  a.mentions = 3;
  a.role = "gegner";
  a.first_seen = at(5);
  Party b;
  b.party_id = party_id_for("Dr. Hans Schmidt");
  b.display_name = "Dr. Hans Schmidt";
  b.mentions = 1;
  Party c;
  c.party_id = party_id_for("Vera Vorlauf");
  c.display_name = "Vera Vorlauf";
  c.mentions = 2;
  index.add(a);
  index.add(b);
  index.add(c);
  // add() stores these records unmerged, which leaves compact its work. It returns the number of
  // records removed, here one of three. The survivor has the fuller name, 3 + 1 mentions, and the
  // role and first_seen of the record that had them.
  EXPECT_EQ(index.compact(), 1u);
  const Party& merged = index.parties()[0];
  EXPECT_EQ(merged.display_name, "Dr. Hans Schmidt");
  EXPECT_EQ(merged.mentions, 4);
  EXPECT_EQ(merged.aliases, (std::vector<std::string>{"Schmidt"}));
  EXPECT_EQ(merged.role, "gegner");
  EXPECT_EQ(merged.first_seen->char_start, 5);

  // Two pseudonyms of one real person merge by their real names.
  const std::map<std::string, std::string> reals = {{"Dr. Hans Schmidt", "Müller, Hans"}, {"Vera Vorlauf", "Hans Müller Jun"}};
  // Real names are matched by their words as well: those of "Müller, Hans" are contained in "Hans
  // Müller Jun". The party with the longer real name survives although the other had more
  // mentions, and gains the other's name and alias as its aliases.
  EXPECT_EQ(index.compact_by_real_name([&](const Party& p) {
    auto it = reals.find(p.display_name);
    return it == reals.end() ? std::string() : it->second;
  }),
            1u);
  EXPECT_EQ(names(index), (std::vector<std::string>{"Vera Vorlauf"}));
  EXPECT_EQ(index.parties()[0].aliases, (std::vector<std::string>{"Dr. Hans Schmidt", "Schmidt"}));

  const CasePartyIndex round = CasePartyIndex::from_dict(index.to_dict());
  EXPECT_EQ(round.to_dict(), index.to_dict());
  EXPECT_TRUE(CasePartyIndex::from_dict(core::Json::object()).empty());
}

TEST(Conflicts, NormalisedNames) {
  // Titles and HERRN fall away, hyphens split words, umlauts and ß are written out, and the words
  // are sorted, so "Müller, Hans" and "Hans Mueller" meet. A name made of a title alone ends
  // empty.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Dr. Müller, Hans", "hans mueller"},
      {"Hans Mueller", "hans mueller"},
      {"Prof. Dr. med. Jörg Weiß-Öztürk", "joerg oeztuerk weiss"},
      {"HERRN Karl-Heinz Ärmel", "aermel heinz karl"},
      {"Dr.", ""},
  };
  for (const auto& [name, form] : cases) EXPECT_EQ(normalize_name(name), form) << name;
  const std::string salt(32, '\x07');
  // The hash is taken over the normal form, so spelling and word order do not matter, but the salt
  // does: hashes can be compared only if made with the same one.
  EXPECT_EQ(name_hmac("Dr. Müller, Hans", salt), name_hmac("hans MUELLER", salt));
  EXPECT_NE(name_hmac("Hans Müller", salt), name_hmac("Hans Müller", std::string(32, '\x08')));
  EXPECT_EQ(name_hmac("a", salt).size(), 64u);
}

TEST(Conflicts, RolePairs) {
  const std::vector<std::vector<std::string>> pairs = {{"mandant", "gegner"}, {"zeuge", "zeuge"}, {"a", "b", "c"}};
  EXPECT_TRUE(conflicting("gegner", "mandant", pairs));
  EXPECT_TRUE(conflicting("mandant", "gegner", pairs));
  EXPECT_FALSE(conflicting("mandant", "mandant", pairs));  // equal roles only with a pair naming it twice
  EXPECT_TRUE(conflicting("zeuge", "zeuge", pairs));
  EXPECT_FALSE(conflicting("a", "b", pairs));  // pairs of three are passed over
  EXPECT_FALSE(conflicting("", "gegner", pairs));

  // Own parties map a hash to party id and role; other cases map a case id to hashes and roles. h1
  // is mandant here and gegner in B, h2 is gegner here and mandant in C, which makes two hits. The
  // remaining two combinations, gegner twice and mandant with zeuge, are not listed as pairs.
  const OwnParties own = {{"h1", {"p_1", "mandant"}}, {"h2", {"p_2", "gegner"}}};
  const OtherCases others = {{"B", {{"h1", "gegner"}, {"h2", "gegner"}}}, {"C", {{"h1", "zeuge"}, {"h2", "mandant"}}}};
  std::vector<std::string> hits;
  for (const auto& h : find_conflicts(own, others, pairs)) hits.push_back(h.to_dict().dump());
  EXPECT_EQ(hits, (std::vector<std::string>{
                      R"({"case_id":"B","own_role":"mandant","other_role":"gegner","party_id":"p_1"})",
                      R"({"case_id":"C","own_role":"gegner","other_role":"mandant","party_id":"p_2"})"}));
  EXPECT_TRUE(find_conflicts(own, others, {}).empty());  // no opposed pairs, no hits
}

}  // namespace
}  // namespace kestravane::cases
