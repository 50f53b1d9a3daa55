// A send the leak check refused, told in the page's language: which kind
// of value it was, whether it came from the text on screen, from an
// earlier message of the case or from elsewhere in the case, and the ways
// forward (show the value to let it pass, or correct the detection).
import type { Lang } from '../i18n';
import type { ChangeRecord, Turn } from '../core/records';

export type LeakOrigin = 'this_text' | 'earlier_turn' | 'case' | 'unknown';

export interface LeakContext {
  /** The text being sent (the composer or the confirmed prompt). */
  text: string;
  /** Its protected form as the preview showed it; empty when none is shown. */
  protectedText: string;
  /** The case's turns shown so far, oldest first. */
  turns: readonly Turn[];
  /** Replacements known on the page (the preview's and the turns'). */
  changes: readonly ChangeRecord[];
}

const fold = (s: string): string => s.normalize('NFC').toLocaleLowerCase().replace(/\s+/g, ' ').trim();

function contains(haystack: string | undefined, needle: string): boolean {
  return Boolean(haystack) && fold(haystack!).includes(needle);
}

/** Where a blocked value stands: this text, an earlier turn, or elsewhere in the case. */
export function leakOrigin(value: string, context: LeakContext): LeakOrigin {
  const needle = fold(value);
  if (!needle) return 'unknown';
  // The value stands in this text and its protected form still shows it:
  // the detection missed it here. When the protected form has it replaced,
  // the real value reached the send from elsewhere.
  const inText = contains(context.text, needle);
  if (inText && (!context.protectedText || contains(context.protectedText, needle))) return 'this_text';
  if (context.turns.some((t) => contains(t.typed ?? t.prompt, needle) || contains(t.prompt, needle))) return 'earlier_turn';
  return 'case';
}

/** The category of a blocked value, from a replacement of the same value; empty when none is known. */
export function leakCategory(value: string, changes: readonly ChangeRecord[]): string {
  const needle = fold(value);
  const hit = changes.find((c) => c && typeof c.real === 'string' && fold(c.real) === needle);
  return hit?.category ?? '';
}

type BlockKey = 'generic' | LeakOrigin | 'ways' | 'correct' | 'docs';

export const BLOCK_TEXTS: Record<Lang, Record<BlockKey, string>> = {
  de: {
    generic: 'Senden blockiert: Ein echter Wert hätte das Gerät verlassen.',
    unknown: 'Senden blockiert: Ein echter Wert hätte das Gerät verlassen.',
    this_text: 'Senden blockiert: Ein echter Wert{kind} in diesem Text wurde nicht ersetzt und hätte das Gerät verlassen.',
    earlier_turn:
      'Senden blockiert: Ein echter Wert{kind} aus einer früheren Nachricht dieses Falls steht im mitgesendeten Verlauf — Ihr aktueller Text ist nicht die Ursache.',
    case: 'Senden blockiert: Ein echter Wert{kind} aus diesem Fall (früherer Verlauf, Mandantenkarte oder Dokument) hätte das Gerät verlassen — Ihr aktueller Text ist nicht die Ursache.',
    ways: 'Weiter geht es so: den Wert anzeigen und als unproblematisch merken, oder die Erkennung korrigieren — danach erneut senden.',
    correct: 'Korrigieren …',
    docs: 'Frage nicht gesendet: Ein echter Wert aus diesem Fall hätte das Gerät verlassen. Zeigen Sie den Wert an und merken Sie ihn als unproblematisch, oder korrigieren Sie die Erkennung im Prüf-Bereich — dann erneut fragen.',
  },
  en: {
    generic: 'Sending blocked: a real value would have left the device.',
    unknown: 'Sending blocked: a real value would have left the device.',
    this_text: 'Sending blocked: a real value{kind} in this text was not replaced and would have left the device.',
    earlier_turn:
      'Sending blocked: a real value{kind} from an earlier message of this case is in the conversation sent along — your current text is not the cause.',
    case: 'Sending blocked: a real value{kind} from this case (earlier conversation, client card or a document) would have left the device — your current text is not the cause.',
    ways: 'To go on: show the value and mark it as harmless, or correct the detection — then send again.',
    correct: 'Correct …',
    docs: 'Question not sent: a real value from this case would have left the device. Show the value and mark it as harmless, or correct the detection in the review column — then ask again.',
  },
  fr: {
    generic: 'Envoi bloqué : une valeur réelle aurait quitté l’appareil.',
    unknown: 'Envoi bloqué : une valeur réelle aurait quitté l’appareil.',
    this_text: 'Envoi bloqué : une valeur réelle{kind} de ce texte n’a pas été remplacée et aurait quitté l’appareil.',
    earlier_turn:
      'Envoi bloqué : une valeur réelle{kind} provenant d’un message précédent de ce dossier figure dans l’historique envoyé — votre texte actuel n’en est pas la cause.',
    case: 'Envoi bloqué : une valeur réelle{kind} de ce dossier (historique, fiche client ou document) aurait quitté l’appareil — votre texte actuel n’en est pas la cause.',
    ways: 'Pour continuer : affichez la valeur et marquez-la comme sans risque, ou corrigez la détection — puis renvoyez.',
    correct: 'Corriger …',
    docs: 'Question non envoyée : une valeur réelle de ce dossier aurait quitté l’appareil. Affichez la valeur et marquez-la comme sans risque, ou corrigez la détection dans la colonne de vérification — puis posez la question à nouveau.',
  },
  es: {
    generic: 'Envío bloqueado: un valor real habría salido del dispositivo.',
    unknown: 'Envío bloqueado: un valor real habría salido del dispositivo.',
    this_text: 'Envío bloqueado: un valor real{kind} de este texto no se sustituyó y habría salido del dispositivo.',
    earlier_turn:
      'Envío bloqueado: un valor real{kind} de un mensaje anterior de este expediente figura en el historial que se envía; su texto actual no es la causa.',
    case: 'Envío bloqueado: un valor real{kind} de este expediente (historial, ficha del cliente o un documento) habría salido del dispositivo; su texto actual no es la causa.',
    ways: 'Para continuar: muestre el valor y márquelo como inofensivo, o corrija la detección; después, vuelva a enviar.',
    correct: 'Corregir …',
    docs: 'Pregunta no enviada: un valor real de este expediente habría salido del dispositivo. Muestre el valor y márquelo como inofensivo, o corrija la detección en la columna de revisión; después, vuelva a preguntar.',
  },
  tr: {
    generic: 'Gönderim engellendi: gerçek bir değer cihazdan çıkacaktı.',
    unknown: 'Gönderim engellendi: gerçek bir değer cihazdan çıkacaktı.',
    this_text: 'Gönderim engellendi: bu metindeki gerçek bir değer{kind} değiştirilmedi ve cihazdan çıkacaktı.',
    earlier_turn:
      'Gönderim engellendi: bu dosyanın önceki bir mesajındaki gerçek bir değer{kind} birlikte gönderilen geçmişte yer alıyor — sebep şu anki metniniz değil.',
    case: 'Gönderim engellendi: bu dosyadaki gerçek bir değer{kind} (önceki yazışma, müvekkil kartı ya da bir belge) cihazdan çıkacaktı — sebep şu anki metniniz değil.',
    ways: 'Devam etmek için: değeri görüntüleyip sorunsuz olarak işaretleyin ya da tanımayı düzeltin — ardından yeniden gönderin.',
    correct: 'Düzelt …',
    docs: 'Soru gönderilmedi: bu dosyadaki gerçek bir değer cihazdan çıkacaktı. Değeri görüntüleyip sorunsuz olarak işaretleyin ya da denetim sütununda tanımayı düzeltin — ardından yeniden sorun.',
  },
};

/** The block's sentence: origin and kind (a category label, or empty), then the ways forward. */
export function blockText(lang: Lang, origin: LeakOrigin | 'generic', kindLabel: string): string {
  const table = BLOCK_TEXTS[lang];
  const lead = table[origin].replace('{kind}', kindLabel ? ` (${kindLabel})` : '');
  return `${lead} ${table.ways}`;
}
