// The manual tab: every section of the manual in the interface language,
// with a search over questions and answers.
import { el } from '../toolkit/dom';
import { currentLang } from '../toolkit/i18n';
import { filterManual } from './logic';
import { MANUALS } from './manual';
import { st } from './texts';

export function manualPanel(): HTMLElement {
  const lang = currentLang();
  const sections = MANUALS[lang] ?? MANUALS.de;
  const search = el('input', {
    type: 'search',
    id: 'manualSearch',
    class: 'input wide',
    placeholder: st('manual_search_placeholder'),
    'aria-label': st('manual_search_placeholder'),
  });
  const list = el('div', { class: 'manual-list' });
  const draw = () => {
    const shown = filterManual(sections, search.value, lang);
    list.replaceChildren();
    if (shown.length === 0) {
      list.append(el('p', { class: 'muted italic' }, st('manual_no_results')));
      return;
    }
    for (const section of shown) {
      list.append(
        el('section', { class: 'manual-section' }, [
          el('h3', { class: 'manual-title' }, section.title),
          ...section.entries.map((e) => el('div', { class: 'manual-entry' }, [el('strong', {}, e.q), el('p', {}, e.a)])),
        ]),
      );
    }
  };
  search.addEventListener('input', draw);
  draw();
  return el('div', { class: 'settings-section manual-panel' }, [search, list]);
}
