// Addresses in the forms of letterheads, signatures and forms: a street
// named after a person on its own line above the post code line, a place
// whose name opens with a saint's abbreviation, a four-digit post code after
// a street and a dash in a text of another country, a British street of a
// less common kind with a letter after the house number. Every row also
// checks the restore of its output.
#include <gtest/gtest.h>

#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace address_block_form_rows {

using text_class_rows::Row;

const std::vector<std::string> kAddressGroups = {"standard", "identifiers", "business", "secrets"};

TEST(AddressBlockForms, HyphenatedStreetAboveThePostCodeLine) {
  const Row rows[] = {
      {"DE", U"Mit freundlichen Grüßen\nDr. Jonas Reimer\nHeinrich-Heine-Allee 12\n40213 Düsseldorf",
       U"Heinrich-Heine-Allee 12", "ORT_STREET"},
      {"DE", U"Anja Lorenz\nGraf-Adolf-Straße 41\n40210 Düsseldorf\nTel. 0211 5520871", U"Graf-Adolf-Straße 41",
       "ORT_STREET"},
      // a year on the next line of a CV is no post code
      {"DE", U"Rosa-Luxemburg-Gymnasium\nRosa-Luxemburg-Platz 2\n2010 Abitur", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kAddressGroups);
}

TEST(AddressBlockForms, PostCodesWithASaintsPlaceOrAfterADash) {
  const Row rows[] = {
      {"AT", U"passt Mariengasse 3 in 3100 St. Pölten? Meine Nr. hast du.", U"3100 St. Pölten", "ORT"},
      {"CH", U"Familie Keller, Rosenbergstrasse 12, 9000 St. Gallen", U"9000 St. Gallen", "ORT"},
      {"FR", U"Cabinet Favre SA\nRue du Rhône 14 – 1204 Genève\n\nGenève, le 3 mars 2025", U"1204 Genève", "ORT"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kAddressGroups);
}

TEST(AddressBlockForms, BritishStreetKindsAndHouseLetters) {
  const Row rows[] = {
      {"GB", U"Property applied for: 14B Kingsdown Brow, Bristol BS6 5UB", U"14B Kingsdown Brow", "ORT_STREET"},
      {"GB", U"Current address: 3 Clifton Heights, Bristol BS8 1EJ", U"3 Clifton Heights", "ORT_STREET"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kAddressGroups);
}

}  // namespace address_block_form_rows
}  // namespace kestravane::engine
