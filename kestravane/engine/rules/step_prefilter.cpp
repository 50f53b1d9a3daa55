#include "kestravane/engine/rules/step_prefilter.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "kestravane/core/unicode.h"

namespace kestravane::engine {

namespace {

using Clause = std::set<core::RegexLiteral>;  // one of these literals
using Clauses = std::vector<Clause>;          // all of these clauses

constexpr std::size_t kKeptClauses = 4;
constexpr std::size_t kMaxProduct = 16;
// A clause of more literals than this (a list of names) is left out: such
// a clause is almost never the one that rules a step out, and its literals
// would make up much of the automaton, which every text is read through.
// Leaving out a clause only lets a step run where it finds nothing.
constexpr std::size_t kMaxClauseLiterals = 256;

// How much a clause narrows: its weakest literal's length, fewer
// alternatives first among equals.
std::pair<std::size_t, std::size_t> strength(const Clause& c) {
  std::size_t weakest = SIZE_MAX;
  for (const auto& l : c) weakest = std::min(weakest, l.folded.size());
  return {weakest, SIZE_MAX - c.size()};
}

Clauses strongest(Clauses cs) {
  std::erase_if(cs, [](const Clause& c) { return c.size() > kMaxClauseLiterals; });
  std::sort(cs.begin(), cs.end());
  cs.erase(std::unique(cs.begin(), cs.end()), cs.end());
  std::stable_sort(cs.begin(), cs.end(), [](const Clause& a, const Clause& b) { return strength(a) > strength(b); });
  if (cs.size() > kKeptClauses) cs.resize(kKeptClauses);
  return cs;
}

// Clauses implied by the need: every text the need admits satisfies them.
// An "any of" distributes over its parts' clauses while the product stays
// small, and otherwise joins each part's strongest clause into one.
Clauses implied_clauses(const core::LiteralNeed& need) {
  using Kind = core::LiteralNeed::Kind;
  switch (need.kind) {
    case Kind::any:
      return {};
    case Kind::literal:
      return {Clause{need.literal}};
    case Kind::all_of: {
      Clauses all;
      for (const auto& p : need.parts) {
        Clauses c = implied_clauses(p);
        all.insert(all.end(), std::make_move_iterator(c.begin()), std::make_move_iterator(c.end()));
      }
      return strongest(std::move(all));
    }
    case Kind::any_of: {
      std::vector<Clauses> parts;
      for (const auto& p : need.parts) {
        parts.push_back(implied_clauses(p));
        if (parts.back().empty()) return {};  // one part needs nothing
      }
      Clauses product = {Clause{}};
      for (const auto& part : parts) {
        if (product.size() * part.size() > kMaxProduct) {
          Clause joined;
          for (const auto& q : parts) joined.insert(q.front().begin(), q.front().end());
          return {joined};
        }
        Clauses next;
        for (const auto& a : product)
          for (const auto& b : part) {
            Clause c = a;
            c.insert(b.begin(), b.end());
            next.push_back(std::move(c));
          }
        product = std::move(next);
      }
      return strongest(std::move(product));
    }
  }
  return {};
}

// Lead literals shorter than this occur too often to narrow the search.
constexpr std::size_t kMinLeadLiteral = 3;

struct PatternFacts {
  Clauses clauses;
  std::optional<core::LiteralLead> lead;
  std::optional<core::FirstChars> first;
};

// A first-character set worth windows: a few ASCII characters and, above
// U+007F, at most the range where the other decimal digits lie. Letters
// and the like occur too often for windows to pay.
constexpr std::size_t kMaxFirstAscii = 16;
bool narrow(const core::FirstChars& f) {
  return f.high != core::FirstChars::High::any && f.ascii.count() <= kMaxFirstAscii;
}

PatternFacts pattern_facts(const core::Regex& re) {
  core::LiteralFacts lf = core::literal_facts(re);
  PatternFacts f{implied_clauses(lf.need), std::move(lf.lead), std::move(lf.first)};
  if (f.first && !narrow(*f.first)) f.first.reset();
  // A lead with any literal too short to be worth a window is dropped as a
  // whole (decided before the reset: the loop must not outlive the literals).
  if (f.lead && std::any_of(f.lead->literals.begin(), f.lead->literals.end(),
                            [](const core::RegexLiteral& lit) { return lit.folded.size() < kMinLeadLiteral; }))
    f.lead.reset();
  return f;
}

}  // namespace

// Literals are cut to their first kMaxLiteral units: a text that holds a
// literal holds its beginning, and short literals keep the automaton small
// and the rescans after a rewrite short.
constexpr std::size_t kMaxLiteral = 10;

std::uint32_t StepPrefilter::intern(const core::RegexLiteral& whole,
                                    std::map<core::RegexLiteral, std::uint32_t>& ids) {
  const core::RegexLiteral lit{whole.folded.substr(0, kMaxLiteral), whole.cased.substr(0, kMaxLiteral)};
  auto [at, fresh] = ids.emplace(lit, static_cast<std::uint32_t>(literals_.size()));
  if (fresh) {
    literals_.push_back(lit);
    longest_ = std::max(longest_, lit.folded.size());
  }
  return at->second;
}

StepPrefilter::StepPrefilter(const std::vector<PatternStep>& steps) {
  static std::atomic<std::uint64_t> serials{0};
  serial_ = ++serials;
  std::map<const core::Regex*, PatternFacts> by_pattern;  // rows sharing a pattern share its facts
  std::map<core::RegexLiteral, std::uint32_t> ids;
  for (const PatternStep& s : steps) {
    PatternFacts facts;
    if (s.pattern) {
      auto it = by_pattern.find(s.pattern.get());
      if (it == by_pattern.end()) it = by_pattern.emplace(s.pattern.get(), pattern_facts(*s.pattern)).first;
      facts = it->second;
    }
    const auto first_clause = static_cast<std::uint32_t>(clauses_.size());
    for (const Clause& c : facts.clauses) {
      const auto first_literal = static_cast<std::uint32_t>(clause_literals_.size());
      for (const auto& lit : c) clause_literals_.push_back(intern(lit, ids));
      clauses_.emplace_back(first_literal, static_cast<std::uint32_t>(clause_literals_.size()));
    }
    step_clauses_.emplace_back(first_clause, static_cast<std::uint32_t>(clauses_.size()));
    lead_literals_.emplace_back();
    lead_distance_.push_back(facts.lead ? facts.lead->distance : 0);
    if (facts.lead) {
      for (const auto& lit : facts.lead->literals) lead_literals_.back().push_back(intern(lit, ids));
      std::sort(lead_literals_.back().begin(), lead_literals_.back().end());
    }
    first_set_.push_back(-1);
    if (facts.first) {
      auto at = std::find(first_sets_.begin(), first_sets_.end(), *facts.first);
      if (at == first_sets_.end()) at = first_sets_.insert(first_sets_.end(), *facts.first);
      first_set_.back() = static_cast<std::int16_t>(at - first_sets_.begin());
    }
  }
  set_last_step_.assign(first_sets_.size(), 0);
  for (std::size_t step = 0; step < first_set_.size(); ++step)
    if (first_set_[step] >= 0) set_last_step_[static_cast<std::size_t>(first_set_[step])] = step;
  for (const core::FirstChars& set : first_sets_)
    for (std::size_t c = 0; c < 0x80; ++c) first_ascii_.push_back(set.ascii[c] ? 1 : 0);
  is_lead_.assign(literals_.size(), 0);
  for (const auto& lead : lead_literals_)
    for (std::uint32_t id : lead) is_lead_[id] = 1;
  // A character the pattern writes exactly, but which folding leaves as it
  // is (an ASCII character other than a letter), stands as written wherever
  // its folded unit does: it needs no check.
  cased_first_.push_back(0);
  literal_need_.assign(literals_.size(), 0);
  for (std::uint32_t id = 0; id < literals_.size(); ++id) {
    const auto& cased = literals_[id].cased;
    for (std::size_t k = 0; k < cased.size(); ++k) {
      const char32_t c = cased[k];
      if (!c || (c < 0x80 && core::literal_fold(c) == c && (c < U'a' || c > U'z'))) continue;
      cased_.emplace_back(static_cast<std::uint32_t>(cased.size() - k), c);
    }
    cased_first_.push_back(static_cast<std::uint32_t>(cased_.size()));
    literal_need_[id] = case_need(id);
  }
  build_automaton();
}

// One character a check of the literal needs, as a Facts::states_ bit: a
// capital letter at distance 1..3 from its end (preferred: they are rare
// in running text), else a small letter there, else kAnyText.
std::uint8_t StepPrefilter::case_need(std::uint32_t literal) const {
  std::uint8_t small = 0;
  for (std::uint32_t k = cased_first_[literal + 1]; k-- > cased_first_[literal];) {
    const auto [distance, c] = cased_[k];
    if (distance > Facts::kCaseReach) break;  // read from the end: nearest first
    if (c >= U'A' && c <= U'Z') return static_cast<std::uint8_t>(Facts::kCapitalAt << 2 * (distance - 1));
    if (c >= U'a' && c <= U'z' && !small) small = static_cast<std::uint8_t>(Facts::kSmallAt << 2 * (distance - 1));
  }
  return small ? small : Facts::kAnyText;
}

// Folded units by how often they occur in German and English letters
// (kLiteralOther stands for the umlauts and ß).
constexpr std::u32string_view kFrequentUnits = U" enirstadhulocgmbfwkzpv.,\u0080yjxq-";
// The first kHotColumns entries of a dense row (64 bytes in 16 bits) hold
// the symbols of the frequent units; rows are padded to a multiple of it.
constexpr std::size_t kHotColumns = 32;

// States up to this depth get full rows of transitions (604 states of the
// step table, 77 KB in 16 bits).
constexpr std::size_t kDenseDepth = 2;

void StepPrefilter::build_automaton() {
  // Symbols in the order of how often their units occur in running text,
  // so that the columns a text reads most lie together at the start of
  // every dense row; the rest in the order of the literals.
  std::vector<std::uint8_t> used(core::kLiteralOther + 1, 0);
  for (const auto& lit : literals_)
    for (char32_t u : lit.folded) used[u] = 1;
  for (char32_t u : kFrequentUnits)
    if (used[u] && !symbol_[u]) symbol_[u] = static_cast<std::uint8_t>(symbols_++);
  for (const auto& lit : literals_)
    for (char32_t u : lit.folded)
      if (!symbol_[u]) symbol_[u] = static_cast<std::uint8_t>(symbols_++);
  stride_ = symbols_ <= kHotColumns ? symbols_ : (symbols_ + kHotColumns - 1) / kHotColumns * kHotColumns;
  for (char32_t c = 0; c < 0x80; ++c) {
    const std::uint32_t letter = c >= U'A' && c <= U'Z' ? Facts::kCapitalAt : c >= U'a' && c <= U'z' ? Facts::kSmallAt : 0;
    ascii_unit_[c] = static_cast<std::uint16_t>(symbol_[core::literal_fold(c)] | letter << 8);
  }
  // The trie, states numbered as inserted; 0 in next means "no edge yet"
  // (the root is never a target).
  std::vector<std::uint32_t> next(symbols_, 0);
  std::vector<std::vector<std::uint32_t>> ends(1);
  for (std::uint32_t id = 0; id < literals_.size(); ++id) {
    std::uint32_t state = 0;
    for (char32_t u : literals_[id].folded) {
      const std::size_t slot = state * symbols_ + symbol_[u];
      if (!next[slot]) {
        next[slot] = static_cast<std::uint32_t>(ends.size());
        ends.emplace_back();
        next.resize(next.size() + symbols_, 0);
      }
      state = next[slot];
    }
    ends[state].push_back(id);
  }
  const std::size_t states = ends.size();
  // Breadth first: the new numbering (the children of a state get
  // consecutive numbers), depths, trie edges, fail links; then every
  // missing edge becomes the fail state's edge, so each state has a full
  // row, of which the shallow states keep theirs.
  std::vector<std::uint32_t> order{0}, number(states, 0), depth(states, 0), fail(states, 0), out_link(states, 0);
  // Per state: whether a plain literal ends there, and the nearest state
  // down its fail chain where one does (0: none).
  std::vector<std::uint8_t> own_plain(states, 0);
  std::vector<std::uint32_t> plain_link(states, 0);
  for (std::uint32_t st = 0; st < states; ++st)
    for (std::uint32_t id : ends[st])
      if (!is_lead_[id] && cased_first_[id + 1] == cased_first_[id]) own_plain[st] = 1;
  std::vector<std::uint8_t> in_symbol(states, 0);
  order.reserve(states);
  for (std::size_t sym = 0; sym < symbols_; ++sym)
    if (next[sym]) {
      depth[next[sym]] = 1;
      in_symbol[next[sym]] = static_cast<std::uint8_t>(sym);
      order.push_back(next[sym]);
    }
  for (std::size_t at = 1; at < order.size(); ++at) {
    const std::uint32_t state = order[at];
    const std::uint32_t f = fail[state];
    out_link[state] = ends[f].empty() ? out_link[f] : f;
    plain_link[state] = own_plain[f] ? f : plain_link[f];
    for (std::size_t sym = 0; sym < symbols_; ++sym) {
      std::uint32_t& edge = next[state * symbols_ + sym];
      const std::uint32_t via_fail = next[f * symbols_ + sym];
      if (edge) {
        fail[edge] = via_fail;
        depth[edge] = depth[state] + 1;
        in_symbol[edge] = static_cast<std::uint8_t>(sym);
        order.push_back(edge);
      } else {
        edge = via_fail;
      }
    }
  }
  for (std::uint32_t n = 0; n < states; ++n) number[order[n]] = n;
  depth_begin_.assign(longest_ + 2, static_cast<std::uint32_t>(states));
  for (std::uint32_t n = static_cast<std::uint32_t>(states); n-- > 0;) depth_begin_[depth[order[n]]] = n;
  while (dense_states_ < states && depth[order[dense_states_]] <= kDenseDepth) ++dense_states_;
  dense_.assign(dense_states_ * stride_, 0);
  for (std::uint32_t n = 0; n < dense_states_; ++n)
    for (std::size_t sym = 0; sym < symbols_; ++sym)
      dense_[n * stride_ + sym] = number[next[order[n] * symbols_ + sym]];
  // Children in breadth-first order: those of state n follow those of
  // n - 1. The literals a visit must check: its own and those down its fail
  // chain; the plain ones: its own, the rest by its plain link.
  links_.assign(states + 1, Links{0, 0});
  nodes_.assign(states, Node{0, 0, 0, 0});
  in_symbol_.assign(states, 0);
  initial_.assign(states, 0);
  std::uint32_t child = 1;
  std::vector<std::uint32_t> plain;
  for (std::uint32_t n = 0; n < states; ++n) {
    const std::uint32_t old = order[n];
    Node& node = nodes_[n];
    links_[n] = {child, number[fail[old]]};
    in_symbol_[n] = in_symbol[old];
    // A filled-in edge leads to a state no deeper than this one.
    for (std::size_t sym = 0; sym < symbols_; ++sym)
      if (depth[next[old * symbols_ + sym]] == depth[old] + 1) ++child;
    node.reports = static_cast<std::uint32_t>(report_ids_.size());
    node.plain_link = number[plain_link[old]];
    plain.clear();
    for (std::uint32_t r = ends[old].empty() ? out_link[old] : old; r; r = out_link[r])
      for (std::uint32_t id : ends[r]) {
        if (is_lead_[id]) {
          report_ids_.push_back(id | kLeadBit);
        } else if (cased_first_[id + 1] > cased_first_[id]) {
          report_ids_.push_back(id);
        } else if (r == old) {
          plain.push_back(id);
        }
      }
    node.checked = static_cast<std::uint16_t>(report_ids_.size() - node.reports);
    node.plain = static_cast<std::uint8_t>(plain.size());
    report_ids_.insert(report_ids_.end(), plain.begin(), plain.end());
    // Distinct literals of one folded form differ in their cased characters:
    // few plain ones end in one state.
    if (node.checked != report_ids_.size() - node.reports - plain.size() || node.plain != plain.size())
      throw std::logic_error("literal automaton: too many literals end in one state");
    for (std::uint32_t k = node.reports; k < node.reports + node.checked; ++k)
      initial_[n] |= literal_need_[report_ids_[k] & ~kLeadBit];
    if (node.plain || node.plain_link) initial_[n] |= Facts::kUnwalked;
  }
  links_[states].children = child;
  if (states <= 0x10000) {
    dense16_.assign(dense_.begin(), dense_.end());
    dense_.clear();
    dense_.shrink_to_fit();
  }
}

void StepPrefilter::run(Facts& facts, std::u32string_view text, std::size_t from, std::size_t to,
                        std::size_t settled) const {
  if (!dense16_.empty())
    run_on(dense16_, facts, text, from, to, settled);
  else
    run_on(dense_, facts, text, from, to, settled);
}

template <class Target>
void StepPrefilter::run_on(const std::vector<Target>& dense, Facts& facts, std::u32string_view text, std::size_t from,
                           std::size_t to, std::size_t settled) const {
  std::uint32_t state = 0;
  // Bits 2(d - 1) and 2(d - 1) + 1: the character d back from here (d = 1:
  // this one) is an ASCII capital, resp. small, letter.
  std::uint32_t letters = 0;
  for (std::size_t i = from; i < to; ++i) {
    // The state stands for the longest text before i that begins some
    // literal; once that began at `settled` or later, every literal still
    // to be found here lies in text read before.
    if (i >= settled && state < depth_begin_[std::min(i - settled + 1, depth_begin_.size() - 1)]) break;
    const char32_t c = text[i];
    std::uint32_t symbol;
    if (c < 0x80) {
      symbol = ascii_unit_[c] & 0xFF;
      letters = letters << 2 | ascii_unit_[c] >> 8;
    } else {
      symbol = symbol_[core::literal_fold(c)];
      letters <<= 2;
    }
    state = step(dense, state, symbol);
    // The state's flags say what it may still report; a visit only looks
    // closer when the characters here could make one of them occur.
    std::uint8_t& flags = facts.states_[state];
    const auto here = static_cast<std::uint8_t>((letters & Facts::kCaseMask) | Facts::kAnyText | Facts::kUnwalked);
    if (!(flags & here)) continue;
    // The plain literals of the state and down its plain links, up to a
    // state walked before (it recorded those below it).
    for (std::uint32_t walk = state; walk && (facts.states_[walk] & Facts::kUnwalked);) {
      const Node& at = nodes_[walk];
      for (std::uint32_t k = at.reports + at.checked, last = k + at.plain; k < last; ++k)
        facts.present_[report_ids_[k]] = 1;
      facts.states_[walk] &= static_cast<std::uint8_t>(~Facts::kUnwalked);
      walk = at.plain_link;
    }
    const Node& node = nodes_[state];
    // What the state may still report: the checked literals not recorded
    // yet, and the leads (every occurrence of a lead counts).
    std::uint8_t open = 0;
    for (std::uint32_t k = node.reports, last = node.reports + node.checked; k < last; ++k) {
      const std::uint32_t id = report_ids_[k] & ~kLeadBit;
      const bool lead = report_ids_[k] & kLeadBit;
      if (!lead && facts.present_[id]) continue;
      if ((literal_need_[id] & here) && occurs_at(id, text, i + 1)) {
        facts.present_[id] = 1;
        if (lead) facts.leads_.push_back({static_cast<std::uint32_t>(i + 1 - literals_[id].folded.size()), id});
        if (!lead) continue;
      }
      open |= literal_need_[id];
    }
    flags = open;
  }
}

// The folded units matched at [end - length, end); the cased ones must
// stand there as written.
bool StepPrefilter::occurs_at(std::uint32_t literal, std::u32string_view text, std::size_t end) const {
  for (std::uint32_t k = cased_first_[literal]; k < cased_first_[literal + 1]; ++k)
    if (text[end - cased_[k].first] != cased_[k].second) return false;
  return true;
}

bool StepPrefilter::windows(std::size_t step, const Facts& facts, std::size_t text_size,
                            std::vector<std::pair<std::size_t, std::size_t>>& out) const {
  const auto& lead = lead_literals_[step];
  out.clear();
  if (lead.empty()) return false;
  const std::size_t distance = lead_distance_[step];
  std::size_t covered = 0;
  for (const auto& occ : facts.leads_) {  // ascending starts give ascending windows
    if (!std::binary_search(lead.begin(), lead.end(), occ.literal)) continue;
    const std::size_t from = occ.start > distance ? occ.start - distance : 0, to = occ.start + 1;
    if (!out.empty() && from <= out.back().second) {
      covered += to - out.back().second;
      out.back().second = to;
    } else {
      covered += to - from;
      out.emplace_back(from, to);
    }
    if (covered * 2 >= text_size) return false;
  }
  return true;
}

// Windows at the characters a match can begin with. Each window costs a
// match call, so with more than one window per kMinWindowGap characters
// (or half the text covered) searching the whole text is the better deal.
constexpr std::size_t kMinWindowGap = 16;

void StepPrefilter::gather_firsts(std::size_t set, std::vector<std::uint32_t>& out, std::u32string_view text,
                                  std::size_t from, std::size_t to) const {
  const std::uint8_t* ascii = first_ascii_.data() + set * 0x80;
  // Above ASCII a narrow set admits nothing or everything from U+0300 on.
  const char32_t high = first_sets_[set].high == core::FirstChars::High::none ? 0x110000 : 0x300;
  for (std::size_t i = from; i < to; ++i) {
    const char32_t c = text[i];
    if (c < 0x80 ? ascii[c] != 0 : c >= high) out.push_back(static_cast<std::uint32_t>(i));
  }
}

const std::vector<std::pair<std::size_t, std::size_t>>* StepPrefilter::first_windows(std::size_t step, Facts& facts,
                                                                                     std::u32string_view text) const {
  const std::int16_t set = first_set_[step];
  if (set < 0) return nullptr;
  facts.asked_ = std::max(facts.asked_, step);
  auto places = std::find_if(facts.firsts_.begin(), facts.firsts_.end(),
                             [set](const Facts::FirstPlaces& p) { return p.set == set; });
  if (places == facts.firsts_.end()) {
    places = facts.firsts_.insert(facts.firsts_.end(), {static_cast<std::uint8_t>(set), false, {}, {}});
    gather_firsts(static_cast<std::size_t>(set), places->at, text, 0, text.size());
  }
  auto& out = places->windows;
  if (!places->current) {
    places->current = true;
    out.clear();
    std::size_t covered = 0;
    bool worth = true;
    for (std::size_t k = 0; k < places->at.size() && worth; ++k) {
      const std::size_t i = places->at[k];
      ++covered;
      if (!out.empty() && out.back().second == i) {
        out.back().second = i + 1;
      } else {
        out.emplace_back(i, i + 1);
      }
      worth = out.size() * kMinWindowGap <= text.size() && covered * 2 < text.size();
    }
    // A text without any such character gets one empty window: nothing can
    // match, and for_each_in then tries nothing.
    if (!worth) out.clear();
    else if (out.empty()) out.emplace_back(0, 0);
  }
  return out.empty() ? nullptr : &out;
}

namespace {

// The last scan on this thread: which table, which text, what it found.
struct LastScan {
  std::uint64_t serial = 0;  // 0: none
  std::u32string text;
  StepPrefilter::Facts facts;
};

LastScan& last_scan() {
  thread_local LastScan last;
  return last;
}

}  // namespace

StepPrefilter::Facts StepPrefilter::scan(std::u32string_view text) const {
  LastScan& last = last_scan();
  if (last.serial == serial_ && core::same_text(last.text, text)) return last.facts;
  Facts f = scan_afresh(text);
  last.serial = 0;  // stays so if a copy below throws
  last.text.assign(text);
  last.facts = f;
  last.serial = serial_;
  return f;
}

StepPrefilter::Facts StepPrefilter::scan_afresh(std::u32string_view text) const {
  Facts f;
  f.present_.assign(literals_.size(), 0);
  f.states_ = initial_;
  run(f, text, 0, text.size(), text.size());
  std::sort(f.leads_.begin(), f.leads_.end());
  return f;
}

void StepPrefilter::update(Facts& facts, std::u32string_view text,
                           const std::vector<std::pair<std::size_t, std::size_t>>& replaced,
                           const std::vector<std::pair<std::size_t, std::size_t>>& written) const {
  // The places of first characters outside every replaced span keep their
  // character and move by the growth of the spans before them; the written
  // spans are read. Sets no step after the last one asked uses are dropped.
  std::erase_if(facts.firsts_, [&](const Facts::FirstPlaces& p) { return set_last_step_[p.set] <= facts.asked_; });
  for (auto& places : facts.firsts_) {
    places.current = false;
    std::vector<std::uint32_t>& at = places.at;
    std::vector<std::uint32_t>& moved = facts.spare_;
    moved.clear();
    std::size_t j = 0;
    std::ptrdiff_t shift = 0;
    for (std::size_t k = 0; k < replaced.size(); ++k) {
      for (; j < at.size() && at[j] < replaced[k].first; ++j) moved.push_back(static_cast<std::uint32_t>(at[j] + shift));
      while (j < at.size() && at[j] < replaced[k].second) ++j;
      gather_firsts(places.set, moved, text, written[k].first, written[k].second);
      shift += static_cast<std::ptrdiff_t>(written[k].second - written[k].first) -
               static_cast<std::ptrdiff_t>(replaced[k].second - replaced[k].first);
    }
    for (; j < at.size(); ++j) moved.push_back(static_cast<std::uint32_t>(at[j] + shift));
    at.swap(moved);
  }
  if (!longest_) return;
  // Lead occurrences outside every replaced span keep their text: they move
  // by the growth of the spans before them. Those a span touched are gone;
  // the scan below finds what stands there now.
  std::size_t k = 0, kept = 0;
  std::ptrdiff_t shift = 0;
  for (const auto& occ : facts.leads_) {
    const std::size_t end = occ.start + literals_[occ.literal].folded.size();
    for (; k < replaced.size() && replaced[k].second <= occ.start; ++k)
      shift += static_cast<std::ptrdiff_t>(written[k].second - written[k].first) -
               static_cast<std::ptrdiff_t>(replaced[k].second - replaced[k].first);
    if (k < replaced.size() && replaced[k].first < end && replaced[k].second > occ.start) continue;
    facts.leads_[kept++] = {static_cast<std::uint32_t>(static_cast<std::ptrdiff_t>(occ.start) + shift), occ.literal};
  }
  facts.leads_.resize(kept);
  // A literal that overlaps a written span lies within longest_ - 1
  // characters of it; windows that touch are scanned as one. After the
  // last span of a window the scan stops once no literal it is reading
  // began before the span's end: the text after it was read before.
  const std::size_t reach = longest_ - 1;
  std::size_t win_from = 0, win_to = 0, settled = 0;
  bool open = false;
  for (const auto& [a, b] : written) {
    const std::size_t from = a > reach ? a - reach : 0;
    const std::size_t to = std::min(text.size(), b + reach);
    if (open && from <= win_to) {
      win_to = std::max(win_to, to);
      settled = b;
      continue;
    }
    if (open) run(facts, text, win_from, win_to, settled);
    win_from = from;
    win_to = to;
    settled = b;
    open = true;
  }
  if (open) run(facts, text, win_from, win_to, settled);
  // The scans found again some of the kept occurrences near the spans.
  std::sort(facts.leads_.begin(), facts.leads_.end());
  facts.leads_.erase(std::unique(facts.leads_.begin(), facts.leads_.end()), facts.leads_.end());
}

bool StepPrefilter::may_match(std::size_t step, const Facts& facts) const {
  const auto [first, last] = step_clauses_[step];
  for (std::uint32_t c = first; c < last; ++c) {
    bool one = false;
    for (std::uint32_t k = clauses_[c].first; !one && k < clauses_[c].second; ++k)
      one = facts.present_[clause_literals_[k]] != 0;
    if (!one) return false;
  }
  return true;
}

std::vector<std::vector<core::RegexLiteral>> StepPrefilter::clauses(std::size_t step) const {
  std::vector<std::vector<core::RegexLiteral>> out;
  for (std::uint32_t c = step_clauses_[step].first; c < step_clauses_[step].second; ++c) {
    out.emplace_back();
    for (std::uint32_t k = clauses_[c].first; k < clauses_[c].second; ++k)
      out.back().push_back(literals_[clause_literals_[k]]);
  }
  return out;
}

const StepPrefilter& STEP_PREFILTER() {
  static const StepPrefilter prefilter(PIPELINE_SORTED());
  return prefilter;
}

}  // namespace kestravane::engine
