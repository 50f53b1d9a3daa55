// @vitest-environment happy-dom
// The warning bar: leak warnings of refused calls stand beside the leaks of
// the result shown, each hash once; open flags name their values.
import { beforeEach, describe, expect, it } from 'vitest';
import { state } from '../../src/core/state';
import { addLeakWarning, removeLeakWarning, renderWarnings } from '../../src/review/warnings';

const items = () =>
  Array.from(document.querySelectorAll<HTMLElement>('#warningBar .warn-item')).map(
    (n) => `${n.className.replace('warn-item ', '')}|${n.dataset.leak ?? ''}|${n.querySelector('.warn-text')?.textContent}`,
  );

beforeEach(() => {
  document.body.innerHTML = '<div id="warningBar" hidden></div><div id="toastHost"></div>';
  state.activeCase = 'Akte Lange';
  state.dpoOpen = 0;
});

describe('warning bar', () => {
  it('keeps a refused send’s leak beside the preview’s own leak; dismissing one leaves the other', () => {
    const preview = { leaks: [{ part: 'zusatz', part_label: 'Zusatz-Anweisung', hash: 'aaaa1111' }] };
    renderWarnings(preview);
    addLeakWarning('Akte Lange', 'bbbb2222', 'Ausgehende Daten enthalten 1 echte(n) Wert(e) (Hash bbbb2222)');
    addLeakWarning('Akte Lange', 'bbbb2222', 'noch einmal');
    renderWarnings(preview);
    expect(items()).toEqual([
      'err||Echter Wert im Bereich „Zusatz-Anweisung" (Kennung aaaa1111) — Senden würde blockiert. Bitte diesen Teil (Mandantenkarte/Briefkopf/Firmenwissen) auf einen nicht pseudonymisierten echten Wert prüfen.',
      'err|bbbb2222|Senden blockiert: Ein echter Wert hätte das Gerät verlassen. Weiter geht es so: den Wert anzeigen und als unproblematisch merken, oder die Erkennung korrigieren — danach erneut senden.',
    ]);
    removeLeakWarning('bbbb2222');
    expect(items()).toHaveLength(1);
    expect(document.getElementById('warningBar')!.hidden).toBe(false);
  });

  it('drops a refused call’s warning once a newer result names the same hash itself', () => {
    addLeakWarning('Akte Lange', 'cccc3333', 'Senden blockiert (Hash cccc3333)');
    renderWarnings({ leaks: [{ part: 'mandantenkarte', hash: 'cccc3333' }] });
    expect(items().map((i) => i.split('|')[1])).toEqual(['']);
  });

  it('adds nothing without a case or a hash, and hides when empty', () => {
    addLeakWarning('', 'dddd4444', 'x');
    addLeakWarning('Akte Lange', '', 'x');
    renderWarnings({});
    expect(items()).toEqual([]);
    expect(document.getElementById('warningBar')!.hidden).toBe(true);
  });

  it('counts open flags and names the uncertain values, with and without a case', () => {
    const flags = [
      { id: 'DPO_FLAG_001', value: 'Gerda Lange' },
      { id: 'DPO_FLAG_002', value: 'Kessler', replaced: false },
      { id: 'DPO_FLAG_003', value: 'Otto', resolved: true },
    ];
    renderWarnings({ dpo_flags: flags });
    expect(state.dpoOpen).toBe(2);
    expect(items()).toEqual(['warn||Unsicher ersetzt: Gerda Lange und 1 weitere — bitte im Tab „Datenschutz-Prüfung“ prüfen']);
    state.activeCase = '';
    renderWarnings({ dpo_flags: [{ id: 'DPO_FLAG_004', value: 'Kessler', replaced: false }] });
    expect(items()[0]).toBe(
      'warn||1 unsichere Erkennung — ohne aktiven Mandanten nicht speicherbar; im Tab „Datenschutz-Prüfung" NICHT auffindbar. Für künftige Prüfungen zuerst einen Mandanten anlegen/auswählen.',
    );
  });

  it('names only the flags the shown text raises; the rest stay counted for the rail', () => {
    const flags = [
      { id: 'DPO_FLAG_001', value: 'Gerda Lange' },
      { id: 'DPO_FLAG_002', value: 'Kessler', replaced: false },
    ];
    renderWarnings({ original: 'Bitte den Vertrag kürzen.', dpo_flags: flags });
    expect(state.dpoOpen).toBe(2);
    expect(items()).toEqual([]);
    renderWarnings({ original: 'Schreiben an Frau Gerda Lange', dpo_flags: flags });
    expect(items()).toEqual(['warn||Unsicher ersetzt: Gerda Lange — bitte im Tab „Datenschutz-Prüfung“ prüfen']);
  });

  it('marks a critical echo as an error with a toast, a fuzzy one as a warning', () => {
    renderWarnings({
      regurgitation_hits: [
        { value: 'Gerda Lange', severity: 'critical', type: 'exact', flag_id: 'DPO_FLAG_009' },
        { value: 'G. Lange', severity: 'warning', type: 'fuzzy' },
      ],
    });
    expect(items()).toEqual([
      'err||Die KI-Antwort enthält echte Daten aus Ihrem Text: „Gerda Lange"',
      'warn||Die KI-Antwort enthält echte Daten aus Ihrem Text: „G. Lange"',
    ]);
    expect(document.querySelectorAll('#warningBar .warn-item')[0].querySelector('button')?.textContent).toBe('Als Pattern übernehmen?');
    expect(document.querySelector('#toastHost .toast.err')?.textContent).toBe('Echte Daten in der KI-Antwort erkannt — siehe Hinweise');
  });
});
