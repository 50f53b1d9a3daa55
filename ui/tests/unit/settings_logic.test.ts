// Decisions of the settings panels and the start view, as tables.
import { describe, expect, it } from 'vitest';
import { clampLockTimeout, filterManual, manualSortKey, type ManualSection } from '../../src/settings/logic';
import { detectionStatusKey, verdictKey } from '../../src/settings/providers_panel';
import { blockIds, sceneProfile, splitHeadline, textProfile } from '../../src/start/start_model';

describe('lock time', () => {
  it.each([
    ['0', 1],
    ['-5', 1],
    ['900', 480],
    ['480', 480],
    ['abc', 30],
    ['', 30],
    ['12.9', 12],
    [' 45 ', 45],
  ])('%j gives %i', (raw, minutes) => expect(clampLockTimeout(raw)).toBe(minutes));
});

describe('manual', () => {
  const sections: ManualSection[] = [
    {
      title: 'A',
      entries: [
        { q: 'Zweite Frage', a: 'nichts' },
        { q: '„Original“ — was?', a: 'Der Text mit Markierungen.' },
        { q: 'Erste Frage', a: 'enthält das Wort Löschzertifikat' },
      ],
    },
    { title: 'B', entries: [{ q: 'Andere', a: 'anderes' }] },
  ];

  it('sorts by question without a leading opening quote', () => {
    expect(filterManual(sections, '', 'de')[0].entries.map((e) => e.q)).toEqual(['Erste Frage', '„Original“ — was?', 'Zweite Frage']);
  });

  it.each([
    ['LÖSCHZERTIFIKAT', ['A'], ['Erste Frage']],
    ['  original ', ['A'], ['„Original“ — was?']],
    ['anderes', ['B'], ['Andere']],
    ['xyz', [], []],
  ])('search %j keeps sections %j', (search, titles, questions) => {
    const shown = filterManual(sections, search, 'de');
    expect(shown.map((s) => s.title)).toEqual(titles);
    expect(shown.flatMap((s) => s.entries.map((e) => e.q))).toEqual(questions);
  });

  it.each([
    ['„Zitat', 'Zitat'],
    ['"Zitat', 'Zitat'],
    ['«Zitat', 'Zitat'],
    ['„„Zitat', '„Zitat'],
  ])('sort key of %j is %j', (q, key) => expect(manualSortKey(q)).toBe(key));
});

describe('local models and detection', () => {
  it.each([
    [{ recommended: true, fast: true, fits: true }, 'hw_recommended'],
    [{ fast: true, fits: true }, 'hw_runs_well'],
    [{ fits: true }, 'hw_runs_slow'],
    [{}, 'hw_too_big'],
  ])('verdict of %j', (model, key) => expect(verdictKey(model)).toBe(key));

  it.each([
    [{ enabled: false, active_in_app: true, ollama_running: true, model_installed: true }, 'det_status_off'],
    // Switched on but not active in the app: that wins even without the model.
    [{ enabled: true, active_in_app: false, ollama_running: true, model_installed: false }, 'det_status_cli_only'],
    [{ enabled: true, active_in_app: true, ollama_running: false, model_installed: false }, 'det_status_no_ollama'],
    [{ enabled: true, active_in_app: true, ollama_running: true, model_installed: false }, 'det_status_no_model'],
    [{ enabled: true, active_in_app: true, ollama_running: true, model_installed: true }, 'det_status_on'],
  ])('detection %j', (status, key) => expect(detectionStatusKey(status)).toBe(key));
});

describe('start view', () => {
  it.each([
    ['DE', 6],
    ['tr', 5],
    ['', 6],
  ])('country %j has %i blocks', (country, n) => {
    const ids = blockIds(country);
    expect(ids).toHaveLength(n);
    expect(ids.includes('skills')).toBe(n === 6);
  });

  it.each([
    ['universal', 'base', 'base'],
    ['lawyer', 'lawyer', 'lawyer'],
    ['personal', 'personal', 'base'],
    ['versicherung', 'base', 'base'],
    ['steuerberater', 'steuerberater', 'steuerberater'],
  ])('profile %s uses the texts of %s and the scenes of %s', (profile, texts, scenes) => {
    expect(textProfile(profile)).toBe(texts);
    expect(sceneProfile(profile)).toBe(scenes);
  });

  it.each([
    ['Fall anlegen. Danach weiß Kestravane, wessen Daten es schützt.', 'Fall anlegen.', 'Danach weiß Kestravane, wessen Daten es schützt.'],
    ['Wirklich? Ja.', 'Wirklich?', 'Ja.'],
    ['Kein Satzende', 'Kein Satzende', ''],
    ['Los!', 'Los!', ''],
  ])('headline %j splits after its first sentence', (text, first, rest) => expect(splitHeadline(text)).toEqual([first, rest]));
});
