#include "kestravane/engine/detect/pipeline_driver.h"

#include "kestravane/core/errors.h"

#include "kestravane/engine/detect/handlers_address.h"
#include "kestravane/engine/detect/person_spans/plural_titles.h"
#include "kestravane/engine/detect/person_spans/ticket_names.h"
#include "kestravane/engine/detect/person_spans/tr_name_nouns.h"
#include "kestravane/engine/detect/public_text/name_shaped_terms.h"
#include "kestravane/engine/detect/public_text/option_arguments.h"
#include "kestravane/engine/detect/handlers_bank_lines.h"
#include "kestravane/engine/detect/amounts/repeated_sums.h"
#include "kestravane/engine/detect/dates/rota_dates.h"
#include "kestravane/engine/detect/handlers_dates.h"
#include "kestravane/engine/detect/handlers_generic.h"
#include "kestravane/engine/detect/handlers_ids.h"
#include "kestravane/engine/detect/handlers_orgs.h"
#include "kestravane/engine/detect/handlers_persons.h"
#include "kestravane/engine/detect/handlers_tr_names.h"
#include "kestravane/engine/detect/name_prescan.h"
#include "kestravane/engine/detect/public_text/personal_voice.h"
#include "kestravane/engine/detect/public_text/public_letterhead.h"
#include "kestravane/engine/detect/public_text/public_offers.h"
#include "kestravane/engine/detect/public_text/template_text.h"
#include "kestravane/engine/detect/references/reference_labels.h"
#include "kestravane/engine/detect/stamps/machine_stamps.h"
#include "kestravane/engine/rules/step_prefilter.h"
#include "kestravane/engine/rules/step_windows.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine {

namespace {
constexpr std::string_view LEARNED_NAME_HANDLER = "learned_name_bare";
constexpr std::string_view PLACE_ECHO_HANDLER = "place_echo";
constexpr std::string_view ORG_SHORT_FORM_HANDLER = "org_short_form";
constexpr std::string_view CAPS_ECHO_HANDLER = "name_caps_echo";

// The capitals echo handler replaces a word (or a part of a hyphenated
// one) only when it folds to one of the call's confirmed name parts of
// three characters or more; with none such it keeps every match.
bool may_echo_caps(const PipelineContext& ctx) {
  if (!ctx.name_parts) return false;
  for (const std::u32string& p : *ctx.name_parts)
    if (p.size() >= 3) return true;
  return false;
}
}  // namespace

const HandlerMap& HANDLERS() {
  static const std::map<std::string, Handler, std::less<>> handlers = [] {
    std::map<std::string, Handler, std::less<>> h = {
        {"full", handle_full},
        {"full_strip", handle_full_strip},
        {"prefix_group1", handle_prefix_group1},
        {"time_fr", handle_time_fr},
        {"date_no_year", handle_date_no_year},
        {"date_no_year_spelled", handle_date_no_year_spelled},
        {"rota_line_date", dates::handle_rota_line_date},
        {"amount_repeat", handle_amount_repeat},
        {"date_stamp", handle_date_stamp},
        {"edifact_stamp", handle_edifact_stamp},
        {"epoch_field", handle_epoch_field},
        {"bank_line_payee", handle_bank_line_payee},
        {"optional_group1", handle_optional_group1},
        {"icd_show", handle_keep},
        {"icd_ctx_show", handle_keep},
    };
    register_id_handlers(h);
    register_address_handlers(h);
    register_person_handlers(h);
    register_org_handlers(h);
    register_tr_name_handlers(h);
    references::register_reference_handlers(h);
    person_spans::register_ticket_name_handlers(h);
    person_spans::register_plural_title_handlers(h);
    return h;
  }();
  return handlers;
}

void register_handlers(HandlerMap& map, const HandlerTable& table) {
  for (const auto& [key, fn] : table) map.insert_or_assign(key, fn);
}

std::set<std::string> handler_keys(const HandlerTable& table) {
  std::set<std::string> keys;
  for (const auto& entry : table) keys.insert(entry.first);
  return keys;
}

bool is_call_name_part(const PipelineContext& ctx, std::u32string_view token) {
  if (!ctx.name_parts) return false;
  for (const auto& p : *ctx.name_parts)
    if (p == token) return true;
  return false;
}

namespace {

// A street, a place or a post code: what a public office's address is made of.
bool is_address_category(std::string_view category) {
  return category == "ORT_STREET" || category == "ORT" || category == "POSTGB" || category == "EIRCODE" ||
         category == "USZIP";
}

// What the driver asks of every step on every call, looked up once: the
// handler (null for a key the map lacks, so that the step fails as the
// look-up by key would when it runs), the group's number and the row's
// kind.
struct StepFacts {
  const Handler* handler = nullptr;
  std::size_t group = 0;
  bool learned_name = false;
  bool person_row = false;
  bool listed_words = false;  // a pattern that begins with a listed word: searched where one can begin
  bool name_pairs = false;  // two name words first: searched where a pair of them can begin
  bool place_echo = false;  // the handler acts only on a word the call registered as a place
  bool org_alias = false;   // the handler acts only on a word the session holds an organisation alias of
  bool caps_echo = false;   // the handler acts only on a word the call confirmed as a name part
  bool address_row = false;  // the row finds a street, a place or a post code
  KeyGate gate = KeyGate::none;  // a keyword gate gives its windows where nothing else does
};

struct TableFacts {
  std::vector<StepFacts> steps;     // as PIPELINE_SORTED()
  std::map<std::string, std::size_t, std::less<>> groups;  // group name -> number
  std::size_t last_listed = 0;  // the last step with listed_words
};

const TableFacts& table_facts() {
  static const TableFacts facts = [] {
    TableFacts f;
    const auto& handlers = HANDLERS();
    for (const PatternStep& step : PIPELINE_SORTED()) {
      StepFacts s;
      if (auto it = handlers.find(step.handler); it != handlers.end()) s.handler = &it->second;
      s.group = f.groups.emplace(step.group, f.groups.size()).first->second;
      s.learned_name = step.handler == LEARNED_NAME_HANDLER;
      s.person_row = step.category == "P";
      s.listed_words = has_listed_word_windows(step.pattern_name);
      s.name_pairs = has_name_pair_windows(step.pattern_name);
      s.place_echo = step.handler == PLACE_ECHO_HANDLER;
      s.org_alias = step.handler == ORG_SHORT_FORM_HANDLER;
      s.caps_echo = step.handler == CAPS_ECHO_HANDLER;
      s.address_row = is_address_category(step.category);
      if (step.pattern) s.gate = key_gate(step.pattern_name, *step.pattern);
      if (s.listed_words) f.last_listed = f.steps.size();
      f.steps.push_back(s);
    }
    return f;
  }();
  return facts;
}

// The step's condition holds under `run` (its group aside).
bool condition_met(const PatternStep& step, const PipelineRun& run) {
  if (step.condition == StepCondition::not_math && run.is_math) return false;
  if (step.condition == StepCondition::has_changes && !run.has_changes()) return false;
  return true;
}

}  // namespace

bool step_enabled(const PatternStep& step, const PipelineRun& run) {
  return run.active_groups.count(step.group) && condition_met(step, run);
}

std::u32string amount_marker(std::u32string_view value, const std::string& category, PipelineContext& ctx) {
  if (!ctx.defer_amounts) return ctx.replace_or_reuse(value, category, ReplaceArgs{});
  std::u32string marker = ctx.keep_released(value);
  ctx.deferred_amounts.push_back({marker, std::u32string(value), category});
  return marker;
}

namespace {
// A public office's own address (public_office_address) is kept back like
// an amount: the handler reads the match as ever, but the address values it
// records are listed for the decision at the end of the call (amount_marker)
// instead of being replaced now; values of other kinds it records are
// replaced as ever.
std::u32string office_address_kept_back(const core::Match& m, const PatternStep& step, const Handler& handler,
                                        PipelineContext& ctx) {
  ReplaceFn replace = std::move(ctx.replace_or_reuse);
  struct Restore {
    PipelineContext& ctx;
    ReplaceFn& saved;
    ~Restore() { ctx.replace_or_reuse = std::move(saved); }
  } restore{ctx, replace};
  ctx.replace_or_reuse = [&ctx, &replace](std::u32string_view value, const std::string& category,
                                          const ReplaceArgs& args) {
    if (!is_address_category(category)) return replace(value, category, args);
    std::u32string marker = ctx.keep_released(value);
    ctx.deferred_amounts.push_back({marker, std::u32string(value), category});
    return marker;
  };
  return handler(m, step, ctx);
}
}  // namespace

std::u32string office_hours_marker(std::u32string_view value, const std::string& category, PipelineContext& ctx) {
  if (!ctx.defer_amounts) return ctx.replace_or_reuse(value, category, ReplaceArgs{});
  std::u32string marker = ctx.keep_released(value);
  ctx.deferred_amounts.push_back({marker, std::u32string(value), category, true});
  return marker;
}

std::u32string run_pipeline(std::u32string text, const PipelineRun& run, PipelineContext& ctx) {
  const auto& handlers = HANDLERS();
  const auto& steps = PIPELINE_SORTED();
  const StepPrefilter& prefilter = STEP_PREFILTER();
  const TableFacts& table = table_facts();
  // The active groups by number: one look-up per group instead of one per step.
  std::vector<char> group_on(table.groups.size(), 0);
  for (const std::string& g : run.active_groups)
    if (auto it = table.groups.find(g); it != table.groups.end()) group_on[it->second] = 1;
  const StepAnchors& anchors = STEP_ANCHORS();
  StepAnchors::Runs anchor_runs;  // of the text as it stands, moved along through rewrites
  StepPrefilter::Facts facts = prefilter.scan(text);
  ListedWordWindows listed;  // of the text as it stands, kept through rewrites up to the last listed-word step
  listed.take_over(text);
  std::vector<std::pair<std::size_t, std::size_t>> replaced;  // spans of the matches in the old text
  std::vector<std::pair<std::size_t, std::size_t>> written;   // spans of handler results in the new text
  std::vector<std::pair<std::size_t, std::size_t>> windows;  // where a step's matches can start
  // Where two name words can begin in the text as it stands: found by the
  // first step that begins with two name words and read by the next one
  // (the two steps stand side by side) unless a rewrite came between.
  std::vector<std::pair<std::size_t, std::size_t>> pair_windows;
  bool pairs_current = false;
  // The code points of the text are checked before the first search; after
  // that only what a rewrite brought in (the handlers' results) is checked,
  // before the next search, as the rest was checked before. A bad code
  // point throws the error a check of the whole text gives, where a search
  // of the whole text would have thrown it.
  bool checked = false;
  std::vector<std::pair<std::size_t, std::size_t>> unchecked;  // handler results in the text, not yet checked
  const auto check = [&] {
    if (!checked) {
      core::check_text(text);
      checked = true;
    }
    for (const auto& [a, b] : unchecked) {
      try {
        core::check_text(std::u32string_view(text).substr(a, b - a));
      } catch (const core::EncodingError&) {
        core::check_text(text);
        throw;
      }
    }
    unchecked.clear();
  };
  // The learned-name steps replace a word only when it is a learned name:
  // with none learned (the set is fixed for the call) they find nothing.
  const bool no_learned_names = !lexicon::any_learned_name();
  // The substitution loop of Regex::subn, but the new text is only built
  // once a handler changes a match: most steps match nothing, many match
  // words their handler keeps as they are, and copying the whole text for
  // each of them cost more than their search. A kept match leaves the text
  // as it was, so it needs neither a copy nor a new look at the literals
  // around it. The callback is made once for all steps, as wrapping it anew
  // for each step allocated; `current` names the step it serves.
  struct Current {
    const PatternStep* step = nullptr;
    const Handler* handler = nullptr;
    bool person_row = false;
    bool address_row = false;
  } current;
  std::u32string out;
  std::size_t last = 0;
  bool matched = false;
  // A search that throws leaves no step text behind in the context.
  struct StepTextReset {
    PipelineContext& ctx;
    ~StepTextReset() { ctx.step_text = {}; }
  } step_text_reset{ctx};
  const std::function<bool(const core::Match&)> on_match = [&](const core::Match& m) {
    if (run.tr_scope && current.person_row && lexicon::tr_place_word_follows(m.subject(), m.end())) return true;
    // A Turkish given name that the words around it make a noun ("Ramazan
    // ayı", "Mevlid-i Şerif", "Çamlık Apartmanı") is no person, wherever in
    // the match it stands.
    if (run.tr_scope && current.person_row) {
      if (person_spans::tr_name_reads_as_noun(m.subject(), m.start())) return true;
      for (std::size_t g = 1; g <= m.group_count(); ++g)
        if (m.matched(g) && m.start(g) != m.start() && m.end(g) > m.start(g) &&
            person_spans::tr_name_reads_as_noun(m.subject(), m.start(g)))
          return true;
    }
    // A public body's own address in its letterhead is public: kept as written.
    if (current.address_row && public_letterhead_address(m.subject(), m.start())) return true;
    // The word after a command-line option is its argument's placeholder
    // ("[-S Steuerpfad]", "--bytes=MAX"): no person, street or place.
    if ((current.person_row || current.address_row) && after_command_option(m.subject(), m.start())) return true;
    // A file name with its extension ("Originalname.bz2"), a setting's key
    // ("Mark="), a command ("lilo(8)", "set-mark") or a month's short form
    // in a list of months ("Jan bis Dez") is no person.
    if (current.person_row &&
        (file_extension_follows(m.subject(), m.end()) || setting_key_sign_follows(m.subject(), m.end()) ||
         manual_section_follows(m.subject(), m.end()) ||
         hyphen_joined_small_word(m.subject(), m.start(), m.end()) ||
         month_short_form_in_line(m.subject(), m.start(), m.end())))
      return true;
    // A number with its unit after it ("TROCKNER KONDENSAT 8 KG") is a quantity,
    // no house number.
    if (current.address_row && unit_after_number(m.subject(), m.end())) return true;
    // A label inside a template's field ("[Portal]", "[Mr/Ms Surname]").
    if (ctx.template_fields && inside_bracketed_field(m.subject(), m.start(), m.end())) return true;
    std::u32string result = current.address_row && ctx.defer_amounts &&
                                    public_office_address(m.subject(), m.start(), ctx.mail_text, ctx.voice_languages)
                                ? office_address_kept_back(m, *current.step, *current.handler, ctx)
                                : (*current.handler)(m, *current.step, ctx);
    if (result == m.group()) return true;
    if (!matched) {
      out.reserve(text.size() + text.size() / 8);
      matched = true;
    }
    out.append(text, last, m.start() - last);
    const std::size_t at = out.size();
    out += result;
    replaced.emplace_back(m.start(), m.end());
    written.emplace_back(at, out.size());
    last = m.end();
    return true;
  };
  for (std::size_t index = 0; index < steps.size(); ++index) {
    const PatternStep& step = steps[index];
    const StepFacts& known = table.steps[index];
    // step_enabled, with the group looked up by number.
    if (!step.pattern || !group_on[known.group] || !condition_met(step, run)) continue;
    if (no_learned_names && known.learned_name) continue;
    // A step whose pattern needs literals the text does not hold cannot
    // match: skipping it is what running it would do.
    if (!prefilter.may_match(index, facts)) continue;
    // A missing key is a programming error: at() throws for it.
    current.handler = known.handler ? known.handler : &handlers.at(step.handler);
    current.step = &step;
    current.person_row = known.person_row;
    current.address_row = known.address_row;
    // The place echo handler keeps every match while the call has no
    // registered place (each capitalised word of the text matches its
    // pattern). The text is checked as the search would check it.
    // So do the organisation short-form handler while no alias can answer
    // and the capitals echo handler while the call has no name part.
    if ((known.place_echo && !ctx.may_echo_place()) || (known.org_alias && !ctx.may_alias_org()) ||
        (known.caps_echo && !may_echo_caps(ctx))) {
      check();
      continue;
    }
    out.clear();
    last = 0;
    matched = false;
    replaced.clear();
    written.clear();
    check();
    // The text stays as it is while the step searches it: what a handler
    // reads off the whole of it holds for the step's other matches.
    ctx.step_text = text;
    ctx.short_forms_alone.clear();
    ctx.rota_days.reset();
    if (known.name_pairs) {
      // Found again in the text as it stands: one quick pass, far fewer
      // places than every capital, "t" and "n" the first characters give.
      if (!pairs_current) name_pair_windows(step.pattern_name, text, pair_windows);
      pairs_current = true;
      step.pattern->for_each_in(text, pair_windows, on_match, core::TextCheck::checked);
    } else if (prefilter.windows(index, facts, text.size(), windows) ||
               anchors.windows(index, anchor_runs, text, windows)) {
      // The anchor's windows come before those of the first characters:
      // they lie only at runs long enough for a match (a number of several
      // digits, where every digit run starts a window of the first
      // characters, each a call of PCRE2), and the runs are kept through
      // the rewrites as the places of the first characters are.
      step.pattern->for_each_in(text, windows, on_match, core::TextCheck::checked);
    } else if (const auto* first = prefilter.first_windows(index, facts, text)) {
      step.pattern->for_each_in(text, *first, on_match, core::TextCheck::checked);
    } else if (known.listed_words && listed.windows(step.pattern_name, text, windows)) {
      step.pattern->for_each_in(text, windows, on_match, core::TextCheck::checked);
    } else if (anchors.lead_windows(index, anchor_runs, text, windows) ||
               anchors.pair_windows(index, text, windows)) {
      step.pattern->for_each_in(text, windows, on_match, core::TextCheck::checked);
    } else if (known.gate != KeyGate::none && key_windows(known.gate, text, windows)) {
      // Few places or none: the whole text costs a PCRE2 try at nearly
      // every small letter or capital.
      step.pattern->for_each_in(text, windows, on_match, core::TextCheck::checked);
    } else {
      step.pattern->for_each(text, on_match, core::TextCheck::checked);
    }
    ctx.step_text = {};
    if (matched) {
      out.append(text, last, std::u32string::npos);
      text = std::move(out);
      anchor_runs.rewritten(replaced, written);
      pairs_current = false;
      prefilter.update(facts, text, replaced, written);
      if (index < table.last_listed) listed.update(text, replaced, written);
      unchecked = written;
    }
  }
  return text;
}

}  // namespace kestravane::engine
