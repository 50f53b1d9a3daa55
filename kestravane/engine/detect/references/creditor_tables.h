// The list of a household's creditors as a table (row CREDITOR_TABLE): a
// debt plan's or a debt counsellor's table whose header names the creditor
// and a column of accounts or references ("Creditor | Account | Balance",
// "Créancier | Nature | Référence | Capital restant dû"). Each row's cell
// in that column is the household's number with that creditor, after an
// optional word ("locataire 003917", "compte 0721554830"); it holds four
// digits or more. Its kind comes from the row: a card's masked number is
// the card's (KREDIT), a row that names a loan or a credit gives a loan's
// number (KREDITNR), any other a customer's number (KUNDNR).
//
// Thread-safety: pure over its arguments and the read-only patterns.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine::references {

// The household's number in a cell of the reference column: its start and
// length within `cell`, or nullopt when the cell holds none.
std::optional<std::pair<std::size_t, std::size_t>> creditor_reference(std::u32string_view cell);

std::u32string handle_creditor_table(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// Registers the handler above under its key.
void register_creditor_table_handlers(HandlerMap& map);

}  // namespace kestravane::engine::references
