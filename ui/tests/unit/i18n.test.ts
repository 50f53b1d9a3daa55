// @vitest-environment happy-dom
import { beforeEach, describe, expect, it } from 'vitest';
import {
  applyI18n,
  deriveCountryVariants,
  detectLanguage,
  featureText,
  fillPlaceholders,
  nextLanguage,
  resolveText,
  setActiveCountry,
  setLanguage,
  translate,
} from '../../src/toolkit/i18n';

describe('detectLanguage', () => {
  it.each([
    ['fr-CH', 'fr'],
    ['FR', 'fr'],
    ['en-GB', 'en'],
    ['es-419', 'es'],
    ['tr-TR', 'de'],
    ['de-AT', 'de'],
    ['', 'de'],
    [undefined, 'de'],
  ])('%s gives %s', (preferred, lang) => {
    expect(detectLanguage(preferred)).toBe(lang);
  });
});

describe('nextLanguage', () => {
  it.each([
    ['de', 'en'],
    ['es', 'tr'],
    ['tr', 'de'],
    ['xx', 'de'],
  ])('after %s comes %s', (current, next) => {
    expect(nextLanguage(current)).toBe(next);
  });
});

const tables = {
  de: { only_de: 'Nur deutsch', both: 'Beide {n}', law: 'Nach der DSGVO gilt {x}.' },
  fr: { both: 'Les deux {n}' },
  en: { law: 'Under the GDPR, {x} applies.' },
};

describe('resolveText', () => {
  const variants = deriveCountryVariants(tables, {
    de: { law: [['DSGVO', 'KVKK']] },
    en: { law: [['the GDPR', 'the KVKK']] },
  });

  it.each([
    ['fr', 'both', '', 'Les deux {n}'],
    ['fr', 'only_de', '', 'Nur deutsch'],
    ['fr', 'nowhere', '', 'nowhere'],
    ['en', 'law', 'TR', 'Under the KVKK, {x} applies.'],
    ['fr', 'law', 'TR', 'Nach der KVKK gilt {x}.'],
    ['de', 'law', 'DE', 'Nach der DSGVO gilt {x}.'],
  ] as const)('%s.%s in country %s', (lang, key, country, expected) => {
    expect(resolveText(lang, key, country, tables, variants)).toBe(expected);
  });
});

describe('deriveCountryVariants', () => {
  it('refuses a key that is not in the base table', () => {
    expect(() => deriveCountryVariants(tables, { en: { nope: [['a', 'b']] } })).toThrow(
      'strings.country_tr: en.nope is missing in the base table',
    );
  });

  it.each([
    ['Kestrel', 0],
    ['e', 2],
  ])('refuses the phrase %j found %i times', (phrase, count) => {
    expect(() => deriveCountryVariants(tables, { de: { both: [[phrase, 'x']] } })).toThrow(
      `must occur exactly once (genau einmal), found ${count}`,
    );
  });

  it('applies several pairs in order and keeps "$" in replacements literally', () => {
    const out = deriveCountryVariants({ de: { k: 'A und B' } }, { de: { k: [['A', 'C$&'], ['B', 'D']] } });
    expect(out.de?.k).toBe('C$& und D');
  });
});

describe('fillPlaceholders', () => {
  it.each([
    ['{a} und {a}', { a: 'x' }, 'x und x'],
    ['{a} und {b}', { a: 1 }, '1 und {b}'],
    ['{a}', { a: '{b}', b: 'nein' }, '{b}'],
    ['ohne', undefined, 'ohne'],
  ] as const)('%s', (text, params, expected) => {
    expect(fillPlaceholders(text, params as never)).toBe(expected);
  });
});

describe('translate and applyI18n on the page', () => {
  beforeEach(() => {
    localStorage.clear();
    setActiveCountry('');
    document.body.innerHTML =
      '<p data-i18n="lock_err_required"></p><input data-i18n-placeholder="lock_password_placeholder">' +
      '<button data-i18n-title="title_lock" data-i18n-aria-label="title_lock"></button>';
  });

  it('takes the stored language, and the detected one without', () => {
    setLanguage('fr');
    expect(translate('lock_err_required')).toBe('Mot de passe requis.');
    expect(localStorage.getItem('kq-lang')).toBe('fr');
    expect(document.documentElement.lang).toBe('fr');
    expect(document.querySelector('p')!.textContent).toBe('Mot de passe requis.');
    expect(document.querySelector('input')!.placeholder).toBe('Saisir le mot de passe');
    const button = document.querySelector('button')!;
    expect(button.title).toBe('Verrouiller le coffre-fort');
    expect(button.getAttribute('aria-label')).toBe('Verrouiller le coffre-fort');
  });

  it('fills parameters and falls back to the key', () => {
    setLanguage('de');
    applyI18n();
    expect(translate('lock_notice_idle', { n: 15 })).toBe('Automatisch gesperrt nach 15 Minuten ohne Eingabe.');
    expect(translate('no_such_key')).toBe('no_such_key');
  });
});

describe('featureText', () => {
  const table = { de: { a: 'Hallo {name}', only_de: 'Nur hier' }, tr: { a: 'Merhaba {name}' } };
  it.each([
    ['tr', 'a', 'key', 'Merhaba Ayşe'],
    ['tr', 'only_de', 'key', 'Nur hier'],
    ['tr', 'none', 'key', 'none'],
    ['tr', 'none', 'empty', ''],
  ] as const)('%s.%s with fall-back %s', (lang, key, fallback, expected) => {
    setLanguage(lang);
    expect(featureText(table, key, { name: 'Ayşe' }, fallback)).toBe(expected);
  });
});
