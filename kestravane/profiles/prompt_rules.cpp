/*
 * Holds the fixed German, English and Turkish passages as constants, hands them out by language
 * code and edits prompt text by exact replacement. The four accessors pass their three variants to
 * by_language, so a further language means a change there and in each accessor. The views they
 * return point to string literals and stay valid for the whole run. apply_replacements works apart
 * from them: it takes a text of its own, has count_occurrences check each old passage and throws
 * unless that passage is there exactly once. There is no mutable shared state, so calls may come
 * in any order and from several threads.
 */
#include "kestravane/profiles/prompt_rules.h"

#include "kestravane/core/errors.h"

namespace kestravane::profiles {

// The extern declaration in the header gives this constant external linkage; without it a
// namespace-level const would be local to this file and other users would fail to link. The
// adjacent literals are joined with nothing between them, so each line but the last needs its
// trailing space. Umlauts are written as ae and ue here ("Luecke"), and a search for a passage of
// this text has to use the same spelling.
const std::string_view COMMON_RULES =
    " Zwei Arten von Angaben, zwei Regeln. IDENTIFIKATOREN — Bankverbindung (IBAN, BIC, Kontonummer, Bankname), "
    "Aktenzeichen, Steuernummern, Kundennummern, Rechtsnormen, Diagnosen, Geldbetraege — NIE erfinden: entweder sie "
    "stehen im Eingabetext, oder sie fehlen im Dokument und du benennst die Luecke in einem kurzen Hinweis an den "
    "Verfasser. Eine Zahlungsaufforderung ohne bekannte Bankverbindung formulierst du ohne Bankverbindung. TERMINE UND "
    "FRISTEN dagegen DARFST du setzen: konkret, nachvollziehbar aus den Angaben im Text und dem heutigen Datum "
    "abgeleitet (z. B. Zahlungsziel 14 Tage ab heute), und stets in der Zukunft. Schreibe keine eckigen Platzhalter "
    "wie [Datum] oder [Frist]. In der Anrede steht der NACHNAME, nie der Vorname: 'Sehr geehrter Herr Schmidt', nicht "
    "'Sehr geehrter Herr Thomas'.";

// Carries the same two rules as the German text. An accessor returns just one language and nothing
// here compares the three, so a changed rule has to be changed in each of them.
const std::string_view COMMON_RULES_EN =
    " Two kinds of values, two rules. IDENTIFIERS — bank details (IBAN, BIC, account number, bank name), case "
    "numbers, tax numbers, customer numbers, statutes, diagnoses, monetary amounts — are NEVER invented: either they "
    "are in the input text, or they stay out of the document and you name the gap in a short note to the drafter. A "
    "payment request without known bank details is written without them. DATES AND DEADLINES, by contrast, you MAY "
    "set: concrete, traceably derived from the input and today's date (e.g. payment due 14 days from today), and "
    "always in the future. Do not write bracket placeholders like [date] or [deadline]. A salutation uses the "
    "SURNAME, never the given name: 'Dear Mr Schmidt', not 'Dear Mr Thomas'.";

// The salutation rule differs from the other two languages: after “Sayın” either the surname or
// the full name may follow, and only the given name alone is ruled out. A literal translation of
// the German sentence would lose that.
const std::string_view COMMON_RULES_TR =
    " İki tür bilgi, iki kural. TANIMLAYICI BİLGİLER — banka bilgileri (IBAN, BIC/SWIFT, hesap numarası, banka "
    "adı), dosya numaraları, vergi numaraları, müşteri numaraları, mevzuat hükümleri (kanun ve madde atıfları), "
    "tanılar, para tutarları — ASLA uydurulmaz: ya girdi metninde yer alırlar ya da belgede yer almazlar ve "
    "eksikliği yazara özlü bir notla bildirirsin. Banka bilgisi bilinmeyen bir ödeme talebini banka bilgisi olmadan "
    "yazarsın. TARİH VE SÜRELERİ ise BELİRLEYEBİLİRSİN: somut, metindeki bilgilerden ve bugünün tarihinden "
    "izlenebilir biçimde türetilmiş (ör. ödeme süresi bugünden itibaren 14 gün) ve her zaman gelecekte. [Tarih] veya "
    "[Süre] gibi köşeli parantezli yer tutucular yazma. Hitapta SOYADI bulunur, hiçbir zaman yalnızca ad "
    "kullanılmaz: “Sayın” sözcüğünü soyadı ya da ad ve soyadı izler, yalnızca ad izlemez.";

// Goes beyond the common rules: besides not inventing identifying details, the AI must neither ask
// for them nor work them out from context, so that the pseudonyms stay the only names in the
// conversation.
const std::string_view SECRECY_RULE =
    " Der Auftraggeber unterliegt einer beruflichen Schweigepflicht. Frage niemals nach echten Namen, Anschriften, "
    "Geburtsdaten oder sonstigen Identifikationsmerkmalen der beteiligten Personen und versuche nicht, sie aus dem "
    "Kontext zu erschliessen; arbeite ausschliesslich mit den vorliegenden Pseudonymen.";

const std::string_view SECRECY_RULE_EN =
    " The requester is bound by professional secrecy. Never ask for real names, addresses, dates of birth or other "
    "identifying details of the persons involved and do not try to infer them from context; work exclusively with "
    "the pseudonyms provided.";

const std::string_view SECRECY_RULE_TR =
    " Talep sahibi, mesleki bir gizlilik (meslek sırrı) yükümlülüğü altındadır. Olayda yer alan kişilerin gerçek "
    "adlarını, adreslerini, doğum tarihlerini veya diğer kimlik belirleyici bilgilerini asla sorma ve bunları "
    "bağlamdan çıkarmaya çalışma; yalnızca mevcut takma adlarla çalış.";

namespace {

// Starts with a space, like the rule texts, so it can follow other text directly. The exception in
// the last clause matters: a follow-up that asks for a revised letter still gets a document, while
// a plain question gets a short answer.
constexpr std::string_view CHAT_INTENT_NOTE_DE =
    " WICHTIG fuer DIESE Nachricht: Sie ist eine Rueckfrage/Anmerkung im laufenden Gespraech, kein neuer "
    "Dokumentauftrag. Beantworte sie direkt und kurz in Fliesstext — schreibe KEIN neues Schreiben/Dokument, ausser "
    "die Nachricht fordert ausdruecklich ein neues oder ueberarbeitetes Dokument an.";
constexpr std::string_view CHAT_INTENT_NOTE_EN =
    " IMPORTANT for THIS message: it is a follow-up question or remark in the ongoing conversation, not a new "
    "document request. Answer it directly and briefly in plain text — do NOT write a new letter/document unless the "
    "message explicitly asks for a new or revised document.";
constexpr std::string_view CHAT_INTENT_NOTE_TR =
    " ÖNEMLİ — BU mesaj için: Bu mesaj, süren yazışmada bir ek soru veya nottur; yeni bir belge talebi değildir. "
    "Doğrudan ve kısaca, düz metin olarak yanıt ver — mesaj açıkça yeni veya gözden geçirilmiş bir belge istemedikçe "
    "yeni bir yazı/belge YAZMA.";

// Unlike the other passages this one has no leading space, so code that puts it after other text
// must supply the separator. Its opening condition limits it to drafting; a plain question is not
// affected by it.
constexpr std::string_view DATA_MIN_NOTE_DE =
    "Wenn du ein Schreiben oder Dokument entwirfst: Uebernimm aus Eingabetext und Anhaengen nur die Angaben, die "
    "dieses Schreiben braucht (z. B. Name und Anschrift des Empfaengers, Bezug, Forderung, Frist). Geburtsdatum, "
    "E-Mail-Adresse, Telefonnummer, Bankverbindung, Ausweis- oder Versicherungsnummern und Gesundheitsangaben "
    "uebernimmst du nur, wenn das Schreiben sie ausdruecklich erfordert. Erfinde keine Bankverbindung.";
constexpr std::string_view DATA_MIN_NOTE_EN =
    "When you draft a letter or document: take from the input text and attachments only the details this letter "
    "needs (e.g. the recipient's name and address, the reference, the claim, the deadline). Date of birth, email "
    "address, phone number, bank details, ID or insurance numbers and health information are carried over only if "
    "the letter expressly requires them. Do not invent bank details.";
constexpr std::string_view DATA_MIN_NOTE_TR =
    "Bir yazı veya belge hazırlarken, girdi metninden ve eklerden yalnızca söz konusu yazı veya belge için gerekli "
    "olan bilgileri al (örneğin alıcının adı ve adresi, konu, talep ve süre). Doğum tarihi, e-posta adresi, telefon "
    "numarası, banka bilgileri, kimlik veya sigorta numaraları ile sağlık bilgilerini yalnızca hazırlanan yazı veya "
    "belge bunları açıkça gerektiriyorsa kullan. Banka bilgisi uydurma.";

// Compares the code exactly, so "TR", "en-US" and an empty code all end in German; callers pass
// the lower-case base code. The three texts share one type, which means that a swapped argument
// compiles and silently yields the wrong language. The order is German, English, Turkish.
std::string_view by_language(std::string_view lang, std::string_view de, std::string_view en, std::string_view tr) {
  if (lang == "tr") return tr;
  if (lang == "en") return en;
  return de;
}

// Counts matches that don't overlap, since the search resumes behind the last one: "aa" is found
// twice in "aaaa" but once in "aaa".
std::size_t count_occurrences(std::string_view text, std::string_view needle) {
  // An empty needle is found at every position and would move the search forward by zero, so the
  // loop below would never end. With the result 0, apply_replacements rejects an empty old text
  // like one that is absent.
  if (needle.empty()) return 0;
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + needle.size()))
    ++n;
  return n;
}

}  // namespace

std::string_view common_rules(std::string_view lang) {
  return by_language(lang, COMMON_RULES, COMMON_RULES_EN, COMMON_RULES_TR);
}

std::string_view secrecy_rule(std::string_view lang) {
  return by_language(lang, SECRECY_RULE, SECRECY_RULE_EN, SECRECY_RULE_TR);
}

std::string_view chat_intent_note(std::string_view lang) {
  return by_language(lang, CHAT_INTENT_NOTE_DE, CHAT_INTENT_NOTE_EN, CHAT_INTENT_NOTE_TR);
}

std::string_view data_min_note(std::string_view lang) {
  return by_language(lang, DATA_MIN_NOTE_DE, DATA_MIN_NOTE_EN, DATA_MIN_NOTE_TR);
}

// Works on its own copy, so a throw halfway through leaves no partly edited text with a caller
// that passed a copy. The order of the pairs counts, because each one sees the result of those
// before it. With "A B", the pairs A to B, then B to C fail, as the second finds "B B"; in the
// reverse order they give "B C".
std::string apply_replacements(std::string text, const std::vector<Replacement>& pairs) {
  for (const auto& [old_text, new_text] : pairs) {
    const std::size_t found = count_occurrences(text, old_text);
    // Zero matches mean that the prompt wording and the pair no longer agree; two or more would
    // leave it open which passage is meant. Both stop the run instead of producing a prompt that
    // is only partly neutral.
    if (found != 1)
      throw core::InternalError("neutral prompt replacement must match exactly once, found " + std::to_string(found) +
                                "x: '" + old_text + "'");
    // The check above guarantees a match, so find can't return npos here. An empty new text is
    // allowed and deletes the passage.
    text.replace(text.find(old_text), old_text.size(), new_text);
  }
  return text;
}

}  // namespace kestravane::profiles
