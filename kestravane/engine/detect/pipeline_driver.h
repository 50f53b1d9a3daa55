// The step-table run: the per-call PipelineContext, the handler contract,
// the handler map and the driver that runs the table over a text.
//
// A handler gets one match of its step's pattern in the current text of the
// call (the input as the earlier passes and steps left it, with their
// markers in place), the step row and the call's context, and returns the
// text that replaces the matched span: the matched text unchanged keeps the
// match; to replace a value it calls ctx.replace_or_reuse and splices the
// returned marker in place of the value, carrying any label in front of the
// value over unchanged.
//
// Thread-safety: HANDLERS() is built once and read-only. A PipelineContext
// belongs to one anonymisation call and is used by one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kestravane/core/regex.h"
#include "kestravane/engine/surrogate/mapping.h"
#include "kestravane/engine/rules/pipeline_spec.h"

namespace kestravane::engine {

// Keyword arguments of the mapping function, with its defaults.
using ReplaceArgs = ReplaceOptions;

// value, category key, arguments -> the text to splice in place of the value.
using ReplaceFn = std::function<std::u32string(std::u32string_view, const std::string&, const ReplaceArgs&)>;

// What the organisation alias lookup answers: the surrogate core and whether
// the alias is a genitive form.
struct OrgAlias {
  std::u32string core;
  bool genitive = false;
};

// One per anonymisation call; the anonymiser fills every callback, the four
// collecting sets start empty.
struct PipelineContext {
  ReplaceFn replace_or_reuse;
  const std::vector<std::u32string>* name_parts = nullptr;  // the call's confirmed name parts
  std::unordered_set<std::u32string> kein_pii_allow_folded;
  std::function<std::u32string(std::u32string_view)> keep_released = [](std::u32string_view t) {
    return std::u32string(t);
  };
  std::set<std::u32string> rejected_candidates;
  std::set<std::u32string> verb_rejected_candidates;
  std::set<std::u32string> candidate_flags;
  std::set<std::u32string> role_title_evidence;
  std::string session_country;
  std::function<std::optional<std::u32string>(std::u32string_view, bool female)> mint_alias =
      [](std::u32string_view, bool) { return std::optional<std::u32string>(); };
  bool fake_mode = true;
  std::function<std::optional<OrgAlias>(std::u32string_view)> org_alias = [](std::u32string_view) {
    return std::optional<OrgAlias>();
  };
  std::function<std::optional<std::u32string>(std::u32string_view)> org_spelling = [](std::u32string_view) {
    return std::optional<std::u32string>();
  };
  std::function<void(std::u32string_view)> register_place = [](std::u32string_view) {};
  std::function<bool(std::u32string_view)> place_echo = [](std::u32string_view) { return false; };
  // False only while place_echo answers no for every word (no place
  // registered yet): the driver then skips the steps whose handler acts
  // only on such a place. The default makes no promise.
  std::function<bool()> may_echo_place = [] { return true; };
  // False only while org_alias answers no for every word (the session
  // holds no organisation alias): the driver then skips the steps whose
  // handler acts only on such an alias. The default makes no promise.
  std::function<bool()> may_alias_org = [] { return true; };
  bool datev_active = false;
  bool hr_active = false;
  bool health_active = false;
  // The lawyer group is on: court citations in the text may be public.
  bool lawyer_active = false;
  // The insurance group is on: a contract's number is a policy's unless the
  // contract is a loan.
  bool insurance_active = false;
  // The call's text is written wholly in small letters (a chat): only then
  // is a first name in small letters taken as a name.
  bool lower_case_text = false;
  // The call's text as it came in, before any value was replaced: what it
  // writes elsewhere (a month beside the numbers of its dates) is read there,
  // since the text a handler sees may hold those values as markers already.
  std::u32string_view input;
  // The call's text carries a mail header, and the languages its sentences
  // are read in for a first- or second-person word (date_beside_no_one): a
  // date there is replaced even where nothing else is found.
  bool mail_text = false;
  std::vector<std::string> voice_languages;
  // Whether the call's text speaks as or to someone (a first- or
  // second-person word in voice_languages, or a mail header); read once per
  // call by text_speaks_to_someone (weak_name_words.h).
  mutable std::optional<bool> speaks_to_someone;
  // Whether the call's text is a public event's notice (event_notice.h);
  // read once per call from `input`.
  mutable std::optional<bool> event_notice;
  // The sums in cents the call's text writes beside a currency
  // (repeated_sums.h); read once per call from `input`.
  std::optional<std::unordered_set<std::u32string>> sums_with_currency;
  // The text the running step searches, while its search runs (empty
  // otherwise), and answers handlers read off the whole of it: the text
  // stays as it is until the step's search ends, so such an answer holds
  // for every match of the step. run_pipeline sets the text and clears the
  // answers at each step. `short_forms_alone`: (short form, full name) ->
  // firms::stands_alone over the step's text (firm_short_form_alone).
  std::u32string_view step_text;
  std::map<std::pair<std::u32string, std::u32string>, bool> short_forms_alone;
  // The short days that open the lines of the step's text as a rota's do,
  // (day, month) each, read once per step (dates::handle_rota_line_date).
  std::optional<std::vector<std::pair<int, int>>> rota_days;
  std::function<std::set<std::u32string>()> known_words = [] { return std::set<std::u32string>(); };
  std::function<std::optional<std::u32string>(std::u32string_view, const std::set<std::u32string>&)> url_fake =
      [](std::u32string_view, const std::set<std::u32string>&) { return std::optional<std::u32string>(); };
  std::function<std::optional<std::u32string>(std::u32string_view)> marker_real = [](std::u32string_view) {
    return std::optional<std::u32string>();
  };
  // Whether the session holds a person's value that is these words or ends
  // in them (a titled name the call took before its bare repeat).
  std::function<bool(std::u32string_view)> known_person_words = [](std::u32string_view) { return false; };
  std::function<std::optional<std::u32string>(std::u32string_view, const std::set<std::u32string>&)> email_fake =
      [](std::u32string_view, const std::set<std::u32string>&) { return std::optional<std::u32string>(); };
  // An amount, a date or a time of day is someone's data only beside a
  // party: a price, a limit, a fee, opening hours, a timetable, a calendar
  // or a log in a text that names no one is no personal data. While set (the
  // case knows no value yet), the amount rows keep what they find behind a
  // keep marker and list it here; once the call is done, the anonymiser
  // replaces them after all if the call found anything else.
  bool defer_amounts = false;
  // The text holds fields to fill in ("[Vorname Nachname]", "[Company
  // name]"; template_fields_in): what a row finds inside a bracketed label
  // is a field's label, no value, and stays as written.
  bool template_fields = false;
  // While set (with defer_amounts), the dates, times and amounts the rows
  // replace at once are held back as well (DeferredAmount::held_plain).
  bool hold_plain_values = false;
  // The names of local clubs and associations the rows found (FIRMA_CLUB):
  // a club's own name beside nothing else is the text's publisher (its
  // programme, its fee table, its circular), and names no one's dates or
  // sums (see the anonymiser's held plain values).
  std::set<std::u32string> club_names;
  struct DeferredAmount {
    std::u32string marker;
    std::u32string value;
    std::string category;
    // An office's opening hours (office_hours_time): kept even beside a
    // party, unless the same value also stands elsewhere in the text as a
    // time of no office, where it may be the person's (then every
    // occurrence is replaced, so none of them shows the real value).
    bool office_hours = false;
    // A date, a time or an amount that its row would have replaced at once
    // (hold_plain_values): kept only when the call finds nothing else at
    // all, and replaced beside any other finding.
    bool held_plain = false;
  };
  std::vector<DeferredAmount> deferred_amounts;
};

// The marker for an amount `value` found by an amount row: its surrogate's
// marker, or while ctx.defer_amounts a keep marker listed for the decision
// at the end of the call.
std::u32string amount_marker(std::u32string_view value, const std::string& category, PipelineContext& ctx);

// The marker for a time of an office's opening hours: listed like an amount
// with DeferredAmount::office_hours set. While the case already knows values
// (no deferral), the time is replaced as any time is.
std::u32string office_hours_marker(std::u32string_view value, const std::string& category, PipelineContext& ctx);

// True when the token is among the call's confirmed name parts.
bool is_call_name_part(const PipelineContext& ctx, std::u32string_view token);

using Handler = std::function<std::u32string(const core::Match&, const PatternStep&, PipelineContext&)>;

// Handler key -> handler. Every key the table names is present.
using HandlerMap = std::map<std::string, Handler, std::less<>>;
// A group of handlers with their keys, as each handler file declares them.
using HandlerTable = std::vector<std::pair<std::string, Handler>>;

const HandlerMap& HANDLERS();
// Puts every entry of `table` into `map`, replacing an entry of the same key.
void register_handlers(HandlerMap& map, const HandlerTable& table);
// The keys of a handler table.
std::set<std::string> handler_keys(const HandlerTable& table);

// How one run of the table is set up.
struct PipelineRun {
  std::set<std::string> active_groups;   // already closed over GROUP_IMPLIES
  bool is_math = false;                  // the input is a calculation request
  std::function<bool()> has_changes = [] { return false; };  // a change record was written
  bool tr_scope = false;                 // session country (else active country) is TR
};

// Runs every active step in ascending order over `text` and returns the
// result. Each step searches the text as the previous step left it;
// non-overlapping matches left to right are replaced by the handler's result,
// which the same step does not search again.
std::u32string run_pipeline(std::u32string text, const PipelineRun& run, PipelineContext& ctx);

// Whether a step runs under `run` (group active, condition met). Exposed for
// tests and for profile row counts.
bool step_enabled(const PatternStep& step, const PipelineRun& run);

}  // namespace kestravane::engine
