// Words in a name's place that name no one: a form of address or a role
// alone, and the placeholders of a transcript that says its names were
// replaced. A single letter after a title is a real person written short
// anywhere else.
#include <gtest/gtest.h>

#include <string>

#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/talk_names/name_stand_ins.h"

namespace kestravane::engine {
namespace name_stand_in_tests {

TEST(NameStandIns, TextDeclaresItsNamesReplaced) {
  struct Row {
    const char32_t* text;
    bool declared;
  };
  const Row rows[] = {
      {U"Gesprächsprotokoll (anonymisiert)\nL: Es geht um K.", true},
      {U"[TRAINING RECORDING - names and numbers removed]", true},
      {U"Supervision – les noms ont été remplacés conformément à la charte", true},
      {U"[Eğitim – katılımcı adları gizlenmiştir]", true},
      {U"[MOCK HEARING - FICTITIOUS FACTS]", true},
      {U"Sehr geehrter Herr K., anbei die Rechnung.", false},
      {U"La Société Anonyme Dubreuil a changé de siège.", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    EXPECT_EQ(text_declares_names_replaced(r.text), r.declared);
  }
}

TEST(NameStandIns, ValueHoldsNoName) {
  struct Row {
    const char32_t* value;
    bool names_replaced;
    bool stand_in;
  };
  const Row rows[] = {
      // A form of address or a role alone, in any text.
      {U"Frau Doktor", false, true},
      {U"Herr Anwalt", false, true},
      {U"Madame", false, true},
      {U"Hocam", false, true},
      {U"Señora jueza", false, true},
      // A surname that is also a role noun, and a given name, are names.
      {U"Frau Richter", false, false},
      {U"Don", false, false},
      {U"Herr Weber", false, false},
      // A placeholder only where the text says its names were replaced.
      {U"Herr Y.", true, true},
      {U"Mme X", true, true},
      {U"Anrufer A", true, true},
      {U"Zeuge Z1", true, true},
      {U"[Name]", true, true},
      {U"Herr Y.", false, false},
      {U"Anrufer A", false, false},
      // A real name in such a text stays a name.
      {U"Herr Weber", true, false},
      {U"Anna K.", true, false},
      // A placeholder's sentence may run into the value.
      {U"Mme X. Elle", true, true},
      {U"Kaya Bey", false, false},
      {U"Bey", false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.value));
    EXPECT_EQ(name_stand_in(U"Guten Tag.", r.value, r.names_replaced), r.stand_in);
  }
  // A role the text also writes before a name names that person.
  const std::u32string text = U"Hier ist die Praxis Doktor Wiegand. Die Frau Doktor ist heute nicht da.";
  EXPECT_FALSE(name_stand_in(text, U"Frau Doktor", false));
  EXPECT_TRUE(name_stand_in(U"Die Frau Doktor ist heute nicht da.", U"Frau Doktor", false));
}

}  // namespace name_stand_in_tests
}  // namespace kestravane::engine
