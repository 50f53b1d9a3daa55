// The hint line shown where scans and images can be dropped while this
// device has no local OCR. It asks the backend once per line; errors leave
// the line hidden.
import { backendRequest } from '../core/client';
import { el, setShown } from '../toolkit/dom';
import { platformText } from '../i18n/platform_texts';
import { currentLang, translate } from '../toolkit/i18n';

export function ocrUnavailableNote(): HTMLElement {
  const line = el('p', { class: 'hint warn ocr-note', hidden: true }, translate('ocr_unavailable_hint', { install: platformText('ocr_install', currentLang()) }));
  void backendRequest('ingest_ocr_status')
    .then((envelope) => {
      const data = envelope.ok === true && envelope.data && typeof envelope.data === 'object' ? envelope.data : null;
      if (data && (data as { available?: unknown }).available === false) setShown(line, true);
    })
    .catch(() => {});
  return line;
}
