#include "kestravane/lexicon/lexicon_context.h"

#include "kestravane/lexicon/active_country_slot.h"
#include "kestravane/lexicon/lang.h"

#include <mutex>

#include "kestravane/core/unicode.h"

namespace kestravane::lexicon {
namespace {

std::mutex g_mu;
std::shared_ptr<const LexiconContext> g_ctx;

std::shared_ptr<const LexiconContext> snapshot() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_ctx;
}

bool in_learned(const std::function<std::shared_ptr<const WordSet>()>& provider, std::u32string_view word) {
  if (!provider) return false;
  auto set = provider();
  if (!set || set->empty()) return false;
  return set->count(canon(word)) != 0;
}

}  // namespace

void install_lexicon_context(LexiconContext ctx) {
  auto next = std::make_shared<const LexiconContext>(std::move(ctx));
  std::lock_guard<std::mutex> lock(g_mu);
  g_ctx = std::move(next);
}

void reset_lexicon_context() {
  std::lock_guard<std::mutex> lock(g_mu);
  g_ctx.reset();
}

std::string active_country() {
  auto ctx = snapshot();
  if (ctx && ctx->active_country) return ctx->active_country();
  return active_country_slot().get();
}

std::string active_text_language() {
  auto ctx = snapshot();
  if (ctx && ctx->text_language) return ctx->text_language();
  return kestravane_active_lang().get();
}

bool learned_name(std::u32string_view word) {
  auto ctx = snapshot();
  return ctx && in_learned(ctx->learned_names, word);
}

bool learned_non_name(std::u32string_view word) {
  auto ctx = snapshot();
  return ctx && in_learned(ctx->learned_non_names, word);
}

bool learned_title(std::u32string_view word) {
  auto ctx = snapshot();
  return ctx && in_learned(ctx->learned_titles, word);
}

std::u32string canon(std::u32string_view word) {
  std::u32string s = core::casefold(core::strip(core::nfc(word)));
  std::u32string out;
  out.reserve(s.size() + 4);
  for (char32_t c : s) {
    switch (c) {
      case U'ä': out += U"ae"; break;
      case U'ö': out += U"oe"; break;
      case U'ü': out += U"ue"; break;
      case U'ß': out += U"ss"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace kestravane::lexicon
