#include "kestravane/lexicon/lexicon_context.h"

#include "kestravane/lexicon/active_country_slot.h"
#include "kestravane/lexicon/lang.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "kestravane/core/context.h"
#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/fold.h"

namespace kestravane::lexicon {
namespace {

// The installed context changes rarely (at start-up, in tests) but is read
// by every word test of every call on every thread. Each thread keeps its
// own copy of the pointer and takes the lock only when the generation moved,
// so readers share no written memory (no lock, no reference count). Every
// context ever installed is kept for the life of the process (installs are
// few), so a reference a reader holds stays valid while a newer context is
// installed meanwhile, even across nested reads on one thread.
std::mutex g_mu;
std::shared_ptr<const LexiconContext> g_ctx;
std::vector<std::shared_ptr<const LexiconContext>> g_installed;  // under g_mu
std::atomic<std::uint64_t> g_generation{1};

const std::shared_ptr<const LexiconContext>& snapshot() {
  thread_local std::uint64_t seen = 0;
  thread_local std::shared_ptr<const LexiconContext> mine;
  const std::uint64_t now = g_generation.load(std::memory_order_acquire);
  if (seen != now) {
    std::lock_guard<std::mutex> lock(g_mu);
    mine = g_ctx;
    seen = g_generation.load(std::memory_order_relaxed);
  }
  return mine;
}

bool in_set(const std::shared_ptr<const WordSet>& set, std::u32string_view word) {
  if (!set || set->empty()) return false;
  return set->count(canon(word)) != 0;
}

bool in_learned(const std::function<std::shared_ptr<const WordSet>()>& provider, std::u32string_view word) {
  if (!provider) return false;
  return in_set(provider(), word);
}

// The bound call's context when it gives its learned words.
const core::CallContext* call_with_words() {
  const core::CallContext* call = core::bound_call();
  return call && call->learned_given ? call : nullptr;
}

}  // namespace

void install_lexicon_context(LexiconContext ctx) {
  auto next = std::make_shared<const LexiconContext>(std::move(ctx));
  std::lock_guard<std::mutex> lock(g_mu);
  g_installed.push_back(next);
  g_ctx = std::move(next);
  g_generation.fetch_add(1, std::memory_order_release);
}

void reset_lexicon_context() {
  std::lock_guard<std::mutex> lock(g_mu);
  g_ctx.reset();
  g_generation.fetch_add(1, std::memory_order_release);
}

std::string active_country() {
  if (const core::CallContext* call = core::bound_call(); call && !call->country.empty()) return call->country;
  const auto& ctx = snapshot();
  if (ctx && ctx->active_country) return ctx->active_country();
  return active_country_slot().get();
}

std::string active_text_language() {
  if (const core::CallContext* call = core::bound_call(); call && !call->text_language.empty())
    return call->text_language;
  const auto& ctx = snapshot();
  if (ctx && ctx->text_language) return ctx->text_language();
  return active();
}

bool learned_name(std::u32string_view word) {
  if (const auto* call = call_with_words()) return in_set(call->learned_names, word);
  const auto& ctx = snapshot();
  return ctx && in_learned(ctx->learned_names, word);
}

bool any_learned_name() {
  if (const auto* call = call_with_words()) return call->learned_names && !call->learned_names->empty();
  const auto& ctx = snapshot();
  if (!ctx || !ctx->learned_names) return false;
  const auto set = ctx->learned_names();
  return set && !set->empty();
}

std::shared_ptr<const WordSet> learned_names_set() {
  if (const auto* call = call_with_words()) return call->learned_names;
  const auto& ctx = snapshot();
  return ctx && ctx->learned_names ? ctx->learned_names() : nullptr;
}

std::shared_ptr<const WordSet> learned_non_names_set() {
  if (const auto* call = call_with_words()) return call->learned_non_names;
  const auto& ctx = snapshot();
  return ctx && ctx->learned_non_names ? ctx->learned_non_names() : nullptr;
}

std::shared_ptr<const WordSet> learned_titles_set() {
  if (const auto* call = call_with_words()) return call->learned_titles;
  const auto& ctx = snapshot();
  return ctx && ctx->learned_titles ? ctx->learned_titles() : nullptr;
}

bool learned_non_name(std::u32string_view word) {
  if (const auto* call = call_with_words()) return in_set(call->learned_non_names, word);
  const auto& ctx = snapshot();
  return ctx && in_learned(ctx->learned_non_names, word);
}

bool learned_title(std::u32string_view word) {
  if (const auto* call = call_with_words()) return in_set(call->learned_titles, word);
  const auto& ctx = snapshot();
  return ctx && in_learned(ctx->learned_titles, word);
}

std::u32string canon(std::u32string_view word) {
  std::u32string s = core::casefold(core::strip(core::nfc(word)));
  std::u32string out;
  out.reserve(s.size() + 4);
  for (char32_t c : s) {
    if (const auto spelled = spelled_umlaut(c); !spelled.empty()) out += spelled;
    else out += c;
  }
  return out;
}

}  // namespace kestravane::lexicon
