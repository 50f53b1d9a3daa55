// Turkish-country variants of German, English, French and Spanish texts:
// when the active country is TR, a text whose key is listed here is shown
// with each phrase replaced (for example a German legal reference by the
// Turkish one). Each phrase must occur exactly once in its base text; the
// page refuses to start otherwise, and the language-table test checks it.
import type { MessageKey } from './de';

export type VariantPairs = ReadonlyArray<readonly [phrase: string, replacement: string]>;
export type CountryVariantTable = Partial<Record<'de' | 'en' | 'fr' | 'es', Partial<Record<MessageKey, VariantPairs>>>>;

export const COUNTRY_TR: CountryVariantTable = {
  de: {},
  en: {},
  fr: {},
  es: {},
};
