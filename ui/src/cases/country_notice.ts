// The notice when a case's country differs from the configured one: the
// deletion and the report follow the case's own country.
import { asRecord, asText } from '../core/records';
import { state } from '../core/state';
import { translate } from '../toolkit/i18n';
import { showToast } from '../toolkit/toast';
import { countryName } from '../workspace/cases';

/** The configured country, DE while none is set. */
export function configuredCountry(): string {
  return (asText(asRecord(state.settings).country) || 'DE').toUpperCase();
}

/** A neutral toast with the text of `key` when the case's country is not the configured one. */
export function noticeCaseCountry(key: 'country_notice_delete' | 'country_notice_report', caseCountry: string): void {
  const current = configuredCountry();
  const own = String(caseCountry ?? '').toUpperCase();
  if (!own || own === current) return;
  showToast(translate(key, { case: countryName(own), current: countryName(current) }));
}
