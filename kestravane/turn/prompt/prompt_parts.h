// The system prompt of a chat turn, assembled from named parts.
//
// In this order, each only when its condition holds: sprache_start (the
// request is in a non-Latin script or asks for a reply language other than
// the profile's), profil (the profession profile's instruction with style
// and format rules), datum (today as the case sees it: shifted by the
// case's date shift), mandantenkarte (the bound client's card with
// surrogate data), branding (the letterhead rule), firmenwissen (matching
// company knowledge, projected into the case), datenminimierung,
// leitfaden (a drafting guide), zusatz (the caller's extra instruction),
// selbstauskunft (the self-report instruction) and sprache (the
// end-of-prompt reply-language instruction).
//
// Fixed parts are texts of the system itself; their texts form the allow
// set, which the leak scans take out of a payload before they search it.
// The client card and a free extra instruction are always searched.
//
// Thread-safety: pure functions over their arguments; the session belongs
// to the calling request (which holds its case's lock). Reads the clock.
#pragma once

#include <array>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/api/pseudonymizer.h"
#include "kestravane/config/settings.h"
#include "kestravane/core/json.h"
#include "kestravane/session/session.h"
#include "kestravane/turn/case/rule_options.h"
#include "kestravane/turn/prompt/prompt_sources.h"

namespace kestravane::vault {
class Vault;
}

namespace kestravane::turn {

struct PromptPart {
  std::string key;
  std::u32string text;
  bool fixed = true;
};

// The three placeholder instructions the user interface sends as the extra
// instruction (Turkish, German, English).
extern const std::array<std::u32string_view, 3> FIXED_PLACEHOLDER_INSTRUCTIONS;

// A guide that cannot be used: its message in the interface language,
// gate "guide_unavailable".
class GuideRefusal : public std::exception {
 public:
  explicit GuideRefusal(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }
  std::string gate() const { return "guide_unavailable"; }
  const char* what() const noexcept override { return "guide refused"; }

 private:
  std::string message_;
};

struct PromptRequest {
  std::string profile;
  std::string lang = "de";  // interface language
  std::string client_id;
  bool use_company_brain = false;
  std::u32string extra_instruction;
  std::u32string query;  // the typed text
  RuleOptions rules;
  bool use_letterhead = true;
  std::string provider;  // empty: the settings' provider
  std::string guide_id;
};

struct PromptBuild {
  std::vector<PromptPart> parts;
  api::AllowSet allow;
};

struct PromptContext {
  const config::Settings& settings;
  const PromptSources& sources;
};

// Throws GuideRefusal, and engine::LeakError when the projected company
// knowledge still holds a real value. Changes the session in place (client
// seeding, knowledge projection, released values).
PromptBuild build_effective_system(const PromptContext& ctx, vault::Vault& vault, session::Session& session,
                                   const PromptRequest& request);

// The parts' texts joined by blank lines, trimmed.
std::u32string join_parts(const std::vector<PromptPart>& parts);

// The profile instruction with the reply-language sentences adapted and the
// style and format rules appended.
std::u32string profile_system_prompt(std::string_view profile, std::string_view lang, std::string_view text_lang,
                                     const std::optional<std::string>& reply_lang,
                                     const std::optional<std::string>& country);

// The session's country, else the settings' country, else "".
std::string prompt_country(const config::Settings& settings, const session::Session& session);

// The country handed to the profile instruction: only for the interface
// language "tr" or the country TR.
std::optional<std::string> country_kw(const config::Settings& settings, std::string_view lang,
                                      const session::Session& session);

// Whether a request without a clear language should get a Turkish reply.
bool tr_default_reply_signal(std::u32string_view text);

// The guide checks; the guide's text, or throws GuideRefusal.
std::string guide_prepare(const PromptSources& sources, const std::string& guide_id, const std::string& profile,
                          std::string_view lang, std::string_view country);

// A drafting guide the typed text asks for.
struct GuideOffer {
  std::string id;
  std::string label;
};

// The guide the typed text asks for, or none.
std::optional<GuideOffer> guide_suggestion(const PromptSources& sources, std::u32string_view text,
                                           std::string_view profile, std::string_view country, std::string_view lang);

// The chat-intent note part's key.
inline constexpr std::string_view CHAT_INTENT_PART = "chat_intent";

}  // namespace kestravane::turn
