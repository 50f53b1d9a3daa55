// Step handlers for identifiers, account and file numbers, web and mail
// addresses and the Turkish number, date and amount rows.
//
// Each handler has the step-handler contract of pipeline_driver.h: it gets a
// match of its row's pattern, the row and the call's PipelineContext, and
// returns the text that replaces the matched span. Most of them add one test
// to the pattern: a check digit, a country gate, a context word in a short
// window, or a shape that marks the number as something else (a year, a post
// code, a month). A failing test keeps the match as written; a passing one
// replaces the value through ctx.replace_or_reuse and carries the label in
// front of it over unchanged.
//
// Country gates read the active country of the calling context; the Turkish
// IBAN in lower case, the tax number after its word and the tax-number table
// prefer the session country (_tr_country).
//
// Thread-safety: the handlers are pure functions over their arguments, the
// read-only word lists and patterns, and the context-local country; the
// context itself belongs to one call.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine {

// Puts every identifier and number handler into `map` under its key,
// replacing any entry of the same key.
void register_id_handlers(HandlerMap& map);
// The keys register_id_handlers sets (45).
const std::set<std::string>& id_handler_keys();

// ---- German accounts, adviser and tax numbers -------------------------------------
std::u32string handle_personenkonto(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_datev_number_ctx(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_datev_pair_ctx(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_steuer_id_checked(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_stid_after_ctx(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_kvnr_checked(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_persnr_list(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_vorgnr_ctx(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_az_marked_ctx(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// ---- web and mail addresses ------------------------------------------------------
std::u32string handle_web_url_known(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_email_defer_generic(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_email_generic(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_email_folded(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// ---- check digits and country gates ------------------------------------------------
std::u32string handle_luhn(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_nhs_checksum(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_iban_case(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_tr_number_abroad(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_register_abroad(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_national_number_checked(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_iban_any_country(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_iban_checksum(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_tr_iban_checksum(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_tr_iban_lower(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_ppsn_checksum(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_ssn_gated(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_itin_gated(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_ein_gated(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_aba_routing_checksum(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_nir_gated(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_siret_gated(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_siren_gated(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_spi_gated(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_dni_gated(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_nie_checksum(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_cif_gated(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_nss_gated(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// ---- Turkish rows -------------------------------------------------------------------
std::u32string handle_tckn_gated(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_vkn_ctx_checksum(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_vkn_post(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_vkn_table(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_plaka_gated(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_connection_uri(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_vendor_key(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_password_labeled(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_config_secret(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_ip_address(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_ip_client(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_tr_gated_group1(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_tr_gated_full(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_tr_amount_word(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// ---- word tests the handlers share --------------------------------------------------
// The 36 words (folded with url_fold) that say nothing about a person or
// firm in a web or mail address: trades, kinds of business, shop words.
bool is_generic_web_word(std::u32string_view folded_word);
// Start of the fixed base address that carries the tail of a web address
// through the web-address generator.
inline constexpr std::u32string_view URL_TAIL_PLACEHOLDER = U"https://kv-tail.example";

}  // namespace kestravane::engine
