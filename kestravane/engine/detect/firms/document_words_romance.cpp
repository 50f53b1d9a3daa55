/*
 * Recognises a single French or Spanish noun for a business document or a payment by looking it up
 * in a fixed set.
 */
#include "kestravane/engine/detect/firms/document_words_romance.h"

#include <string>
#include <unordered_set>

#include "kestravane/core/unicode.h"

namespace kestravane::engine::firms {

bool document_word_romance(std::u32string_view word) {
  static const std::unordered_set<std::u32string> nouns = {
      // Spanish
      U"presupuesto", U"presupuestos", U"factura", U"facturas", U"oferta", U"ofertas", U"contrato",
      U"contratos", U"recibo", U"recibos", U"albarán", U"albaranes", U"pedido", U"pedidos", U"transferencia",
      U"pago", U"pagos",
      // French
      U"devis", U"facture", U"factures", U"contrat", U"contrats", U"offre", U"offres", U"reçu", U"reçus",
      U"virement", U"paiement", U"prélèvement"};
  std::u32string w(word);
  while (!w.empty() && (w.back() == U',' || w.back() == U':')) w.pop_back();
  // A word of commas and colons alone is empty by now, so this test must precede front().
  if (w.empty() || !core::is_upper_char(w.front())) return false;
  // Lowered whole, so "FACTURE:" is found as "facture".
  return nouns.count(core::lower(w)) != 0;
}

}  // namespace kestravane::engine::firms
