// Values of CVs, ads and chats that need no label: a person's profile on a
// professional network, lira written in small letters in a Turkish chat
// beside a spoon measure of a recipe. Every row also checks the restore of
// its output.
#include <gtest/gtest.h>

#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace contact_value_rows {

using text_class_rows::Row;

const std::vector<std::string> kContactGroups = {"standard", "identifiers", "business", "secrets"};

TEST(ContactValues, ProfileOnAProfessionalNetwork) {
  const Row rows[] = {
      {"US", U"DANA K. MERRILL\nColumbus, OH 43215 • dana.merrill@outlook.com • linkedin.com/in/danamerrill\n",
       U"linkedin.com/in/danamerrill", "URL"},
      {"DE", U"Profil: https://www.xing.com/profile/Jana_Koepke", U"https://www.xing.com/profile/Jana_Koepke", "URL"},
      // a firm's page on the same network is no person's
      {"US", U"Follow us on linkedin.com/company/acme-tools for updates.", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kContactGroups);
}

TEST(ContactValues, LiraInSmallLettersAndSpoons) {
  const Row rows[] = {
      {"TR", U"satıcı: duruyor abi, 7.500 tl son. kargo alıcıya\nben: tamam, adım Ufuk Şen", U"7.500 tl", "B"},
      // a small count of "tl" outside Turkish text is a spoon
      {"DE", U"Dazu 2 tl Zucker und 1,5 tl Zimt unterrühren.", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kContactGroups);
}

}  // namespace contact_value_rows
}  // namespace kestravane::engine
