/*
 * Pins how country codes are normalised, refused and made active. A code is trimmed and
 * upper-cased before it is checked; an accepted one can become the default, which all threads
 * share, or a context value, which belongs to one thread. active() answers with the context value
 * if one is set and otherwise with the default. Scopes and callbacks put the previous value back
 * when they end, even through an exception, while a bare token has to be reset explicitly, once,
 * on the thread that got it. The later cases check what is derived from a code: groups, profile
 * availability and session notices.
 */
#include "kestravane/countries/country.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <barrier>
#include <thread>

namespace kestravane::countries {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class CountryTest : public ::testing::Test {
 protected:
  // The default outlives a single test, so each case starts from DE whatever ran before it, and
  // TearDown keeps a changed default from reaching other suites in the same process.
  void SetUp() override { set_default("DE"); }
  void TearDown() override { set_default("DE"); }
};

TEST_F(CountryTest, NormalisationAcceptsAnyCaseAndBlanks) {
  EXPECT_EQ(assert_shipped(" tr "), "TR");
  EXPECT_TRUE(is_shipped("\ttr\n"));
  set_default(" tr ");
  EXPECT_EQ(default_country(), "TR");
  {
    UseCountry scope(" fr");
    EXPECT_EQ(scope.code(), "FR");
    EXPECT_EQ(active(), "FR");
  }
  // The country group is the normalised code in lower case, so " tr " adds "tr" and not the text
  // as it was passed.
  EXPECT_EQ(effective_groups(std::vector<std::string>{"standard"}, " tr "),
            (std::vector<std::string>{"standard", "tr"}));
  EXPECT_TRUE(profile_unavailable(" tr ", "banking"));
}

TEST_F(CountryTest, EmptyAndUnknownCodesAreRefused) {
  // Absent, empty and blank-only codes count as the same condition and share one message, distinct
  // from the one for an unknown code.
  for (std::optional<std::string_view> code : {std::optional<std::string_view>{}, std::optional<std::string_view>{""},
                                               std::optional<std::string_view>{"   "}}) {
    try {
      assert_shipped(code);
      FAIL() << "accepted an empty code";
    } catch (const UnknownCountry& e) {
      EXPECT_THAT(e.what(), StartsWith("Kein Land gesetzt."));
    }
  }
  try {
    assert_shipped("xx");
    FAIL();
  } catch (const UnshippedCountry&) {
    // Handlers are tried from top to bottom, so the narrower type has to stand before
    // UnknownCountry to be told apart from it.
    FAIL() << "XX is not known at all";
  } catch (const UnknownCountry& e) {
    EXPECT_EQ(std::string(e.what()),
              "Unbekanntes Land 'XX'. Erlaubt: AT, CH, DE, ES, FR, GB, IE, TR, US. Es gibt bewusst keinen Ersatz "
              "durch ein 'aehnliches' Land.");
  }
  // The predicate answers false where the asserting functions throw, so it can be asked about
  // unchecked input.
  EXPECT_FALSE(is_shipped("XX"));
  EXPECT_FALSE(is_shipped(""));
  // A missing group list does not skip the check of the code.
  EXPECT_THROW(effective_groups(std::nullopt, "XX"), UnknownCountry);
  EXPECT_THROW(declared_identifier_groups(""), UnknownCountry);
}

TEST_F(CountryTest, RefusedCodesChangeNothing) {
  set_default("AT");
  EXPECT_THROW(set_default("XX"), UnknownCountry);
  EXPECT_EQ(default_country(), "AT");
  UseCountry fr("FR");
  EXPECT_THROW(set_active("XX"), UnknownCountry);
  EXPECT_EQ(active(), "FR");
  bool ran = false;
  // The code is checked before the body is called: neither the callback runs nor the context value
  // moves.
  EXPECT_THROW(use_country("", [&](const std::string&) { ran = true; }), UnknownCountry);
  EXPECT_FALSE(ran);
  EXPECT_EQ(active(), "FR");
}

TEST_F(CountryTest, ScopesNestAndRestoreAfterExceptions) {
  set_default("AT");
  EXPECT_EQ(active(), "AT");
  use_country("fr", [](const std::string& outer) {
    EXPECT_EQ(outer, "FR");
    EXPECT_EQ(active(), "FR");
    EXPECT_THROW(use_country("tr",
                             [](const std::string&) {
                               EXPECT_EQ(active(), "TR");
                               throw std::runtime_error("inner body failed");
                             }),
                 std::runtime_error);
    EXPECT_EQ(active(), "FR");
    set_default("GB");  // the default changes under the scope, the context value does not
    EXPECT_EQ(active(), "FR");
  });
  // With the scope gone there is no context value left, so active() reads the default as it is
  // now, GB, and not the AT that held when the scope was entered.
  EXPECT_EQ(active(), "GB");
}

TEST_F(CountryTest, TokensRestoreExactlyAndOnlyOnce) {
  ActiveToken a = set_active("FR");
  ActiveToken b = set_active("TR");
  EXPECT_EQ(active(), "TR");
  // Each token stands for the state before its own set_active: b leads back to FR, a to no context
  // value at all, which shows as the default DE.
  reset_active(b);
  EXPECT_EQ(active(), "FR");
  EXPECT_THROW(reset_active(b), core::InternalError);
  reset_active(a);
  EXPECT_EQ(active(), "DE");
  EXPECT_THROW(reset_active(ActiveToken{}), core::InternalError);

  ActiveToken mine = set_active("ES");
  // A token is bound to the thread that set it. The refused reset must also leave it usable,
  // because the owner still resets with it below.
  std::thread([&] { EXPECT_THROW(reset_active(mine), core::InternalError); }).join();
  EXPECT_EQ(active(), "ES");
  reset_active(mine);
  EXPECT_EQ(active(), "DE");
}

TEST_F(CountryTest, ScopesNestAcrossThreadsWithoutLeaking) {
  set_default("DE");
  constexpr int kThreads = 6;
  const char* codes[kThreads] = {"AT", "CH", "GB", "IE", "US", "FR"};
  // All threads have to reach both waits; one that left early would block the others for good.
  std::barrier sync(kThreads);
  std::vector<std::thread> threads;
  std::vector<std::string> seen(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::string trace;
      {
        UseCountry outer(codes[t]);
        sync.arrive_and_wait();  // every thread holds its own country at once
        trace += active();
        try {
          use_country("TR", [&](const std::string&) {
            sync.arrive_and_wait();
            trace += "," + active();
            throw std::logic_error("x");
          });
        } catch (const std::logic_error&) {
        }
        trace += "," + active();
      }
      trace += "," + active();
      // Each thread writes only its own element and the vector is read after the joins, so no lock
      // is needed.
      seen[t] = trace;
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    // For the first thread this gives "AT,TR,AT,DE": own country, nested scope, restored scope,
    // shared default.
    EXPECT_EQ(seen[t], std::string(codes[t]) + ",TR," + codes[t] + ",DE");
  }
  EXPECT_EQ(active(), "DE");
}

TEST_F(CountryTest, DefaultIsSharedAcrossThreads) {
  set_default("ES");
  std::string other;
  std::thread([&] { other = active(); }).join();
  EXPECT_EQ(other, "ES");
}

TEST_F(CountryTest, EffectiveGroups) {
  std::vector<std::string> groups = {"standard", "lawyer"};
  EXPECT_EQ(effective_groups(groups, "TR"), (std::vector<std::string>{"standard", "lawyer", "tr"}));
  EXPECT_EQ(groups, (std::vector<std::string>{"standard", "lawyer"}));  // the caller's list is untouched
  // A group that is already present is not added twice.
  EXPECT_EQ(effective_groups(std::vector<std::string>{"standard", "tr"}, "TR"),
            (std::vector<std::string>{"standard", "tr"}));
  // DE contributes no group of its own, so an absent list stays empty.
  EXPECT_TRUE(effective_groups(std::nullopt, "DE").empty());
  EXPECT_EQ(effective_groups(std::vector<std::string>{}, "gb"), (std::vector<std::string>{"gb"}));
}

TEST_F(CountryTest, DeclaredIdentifierGroups) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"DE", {"intl"}}, {"AT", {"intl"}},       {"CH", {"intl"}},       {"GB", {"intl", "gb"}}, {"IE", {"intl", "ie"}},
      {"US", {"us"}},   {"FR", {"intl", "fr"}}, {"ES", {"intl", "es"}}, {"TR", {"intl", "tr"}},
  };
  for (const auto& [cc, want] : cases) EXPECT_EQ(declared_identifier_groups(cc), want) << cc;
}

TEST_F(CountryTest, ProfileAvailability) {
  EXPECT_TRUE(profile_unavailable("US", "health"));
  EXPECT_TRUE(profile_unavailable("TR", "banking"));
  EXPECT_FALSE(profile_unavailable("DE", "health"));
  // Asking about an unknown code gives false and not an exception; the assert form accepts it too,
  // so neither replaces a check of the code.
  EXPECT_FALSE(profile_unavailable("XX", "health"));
  for (const std::string& cc : SHIPPED_COUNTRIES()) EXPECT_NO_THROW(assert_profile_available(cc, ""));
  EXPECT_NO_THROW(assert_profile_available("XX", "health"));
  try {
    assert_profile_available("us", "health");
    FAIL();
  } catch (const ProfileUnavailableForCountry& e) {
    EXPECT_THAT(e.what(), StartsWith("Das Profil 'health' ist fuer US nicht verfuegbar (SPEC-INTL-2026-09 Phase 2)."));
  }
}

TEST_F(CountryTest, SessionCountryConflict) {
  EXPECT_EQ(session_country_conflict("", "TR"), "");
  EXPECT_EQ(session_country_conflict("de", "DE"), "");
  std::string notice = session_country_conflict("tr", "de");
  EXPECT_THAT(notice, StartsWith("Diese Akte wurde unter dem Land TR angelegt, die Anwendung steht auf DE."));
  // The two arguments are not symmetric: an empty session country means no conflict, an empty
  // application country is refused.
  EXPECT_THROW(session_country_conflict("DE", ""), UnknownCountry);
  EXPECT_THROW(session_country_conflict("XX", "DE"), UnknownCountry);
}

TEST_F(CountryTest, UnshippedMessage) {
  // All known codes ship in this version; the message form is still fixed.
  EXPECT_EQ(SHIPPED_COUNTRIES(), LEGAL_COUNTRIES());
  EXPECT_EQ(KNOWN_COUNTRIES().size(), 9u);
}

}  // namespace
}  // namespace kestravane::countries
