// Test doubles for the AI-provider tests.
//
// ScriptedPseudonymizer stands in for the engine: it replaces the values of
// a fixed table (real -> surrogate), records the mappings in the session the
// way the anonymisation call does, refuses any payload that still holds a
// known real value (ScriptedLeakError), reports real values of 8+
// characters found in an answer and restores surrogates. It is only a test
// double: the production binding is production_pseudonymizer().
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kestravane/api/pseudonymizer.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::api::testing {

class ScriptedLeakError : public core::UserError {
 public:
  using core::UserError::UserError;
};

struct ScriptedEntry {
  std::u32string real;
  std::u32string fake;
  std::string category;
};

inline Pseudonymizer scripted_pseudonymizer(std::vector<ScriptedEntry> table, int* anonymize_calls = nullptr) {
  Pseudonymizer p;
  p.anonymize = [table, anonymize_calls](const std::u32string& text, session::Session& s,
                                         const AnonymizeOptions& o) {
    if (anonymize_calls) ++*anonymize_calls;
    session::AnonymizeResult r;
    r.text = text;
    s.mode = o.mode;
    for (const auto& e : table) {
      if (r.text.find(e.real) == std::u32string::npos) continue;
      const bool reused = s.real_to_fake.count(e.real) > 0;
      std::u32string fake = e.fake;
      if (o.mode == "token" && !reused) fake = core::to_u32(e.category) + U"_00" + core::to_u32(std::to_string(s.real_to_fake.size() + 1));
      if (reused) fake = s.real_to_fake[e.real];
      r.text = core::replace_all(r.text, e.real, fake);
      s.real_to_fake[e.real] = fake;
      s.fake_to_real[fake] = e.real;
      s.real_categories[e.real] = e.category;
      session::ChangeRecord c;
      c.real = e.real;
      c.fake = fake;
      c.category = e.category;
      c.category_key = e.category;
      c.reused = reused;
      r.changes.push_back(c);
    }
    r.session = s;
    return r;
  };
  p.assert_safe = [](const std::u32string& payload, const session::Session& s, const AllowSet* allow) {
    for (const auto& [real, fake] : s.real_to_fake) {
      if (payload.find(real) == std::u32string::npos) continue;
      bool released = false;
      if (allow) {
        for (const auto& a : *allow) released = released || a.find(real) != std::u32string::npos;
      }
      if (!released) throw ScriptedLeakError("Outbound-Payload enthaelt einen echten Wert — Senden blockiert (fail-closed).");
    }
  };
  p.check_regurgitation = [](const std::u32string& answer, session::Session& s) {
    std::vector<core::Json> hits;
    for (const auto& [real, fake] : s.real_to_fake) {
      const auto pos = answer.find(real);
      if (real.size() >= 8 && pos != std::u32string::npos) {
        hits.push_back({{"type", "exact"}, {"value", core::to_utf8(real)}, {"severity", "critical"},
                        {"position", static_cast<std::int64_t>(pos)}});
      }
    }
    return hits;
  };
  p.restore = [](const std::u32string& text, const session::Session& s) {
    std::u32string out = text;
    for (const auto& [fake, real] : s.fake_to_real) out = core::replace_all(out, fake, real);
    return out;
  };
  return p;
}

// The German letter of the chat tests and its table.
inline const std::u32string GERMAN_LETTER =
    U"Sehr geehrte Frau Sabine Krüger,\n\nbezugnehmend auf Ihr Schreiben vom 12.03.2024 bitte ich Sie, den Betrag "
    U"auf das Konto DE89 3704 0044 0532 0130 00 zu überweisen. Rückfragen gern an sabine.krueger@example.de.\n\n"
    U"Mit freundlichen Grüßen\nThomas Wagner";

inline std::vector<ScriptedEntry> german_letter_table() {
  return {{U"Sabine Krüger", U"Martina Hoffmann", "P"},
          {U"12.03.2024", U"07.05.2024", "DAT"},
          {U"DE89 3704 0044 0532 0130 00", U"DE12 5001 0517 0648 4898 90", "IBAN"},
          {U"sabine.krueger@example.de", U"martina.hoffmann@beispiel.de", "MAIL"},
          {U"Thomas Wagner", U"Klaus Becker", "P"}};
}

}  // namespace kestravane::api::testing
