// @vitest-environment happy-dom
// What the backend hands over by id or code reaches the user in the page's
// language: refusals by their code, names of practice areas, providers,
// case types and countries, category labels, page references, percentages
// and plurals; a blocked send says where its value came from; only the
// flags the current text raises are asked about.
import { afterEach, describe, expect, it } from 'vitest';
import { categoryLabelIn } from '../../src/core/categories';
import { refLabel } from '../../src/documents/doc_logic';
import type { Lang } from '../../src/i18n';
import { ERROR_CODES, ERROR_TEXTS, errorKind, localizedError } from '../../src/i18n/errors';
import { CASE_TYPE_TEXTS } from '../../src/i18n/case_type_texts';
import { BLUEPRINT_NAMES, COUNTRY_NAMES, nameIn, PROFILE_NAMES, PROVIDER_NAMES, profileNameIn, roleName } from '../../src/i18n/names';
import { blockText, BLOCK_TEXTS, leakCategory, leakOrigin } from '../../src/review/blocked';
import { flagsRaisedBy } from '../../src/review/uncertain';
import { selfReportReason } from '../../src/settings/logic';
import { formatPercent } from '../../src/toolkit/format';
import { detectPlatform, plaintextWarning } from '../../src/export/plaintext_warning';
import { fillPlaceholders, pluralChoices, pluralForm, setLanguage, translate, translatePlural } from '../../src/toolkit/i18n';
import { TABLES } from '../../src/i18n';
import * as FEATURES from '../../src/i18n/features';
import { PLATFORM_TEXTS, platformText, type Platform } from '../../src/i18n/platform_texts';
import { SETTINGS_TEXTS, st } from '../../src/settings/texts';
import { KA_TABLES } from '../../src/settings/key_assistant_texts';
import { MANUALS } from '../../src/settings/manual';
import { BLOCKS, ctaTexts, SCENES } from '../../src/start/start_texts';
import type { DpoFlag, Turn } from '../../src/core/records';

const LANGS: Lang[] = ['de', 'en', 'fr', 'es', 'tr'];
const OTHERS: Lang[] = ['en', 'fr', 'es', 'tr'];
// Words that only German texts carry; none may stand in another language.
const GERMAN_WORDS = /\b(und|oder|nicht|bitte|Sitz|lokal|Akte|Wert|Senden|Seite|gemessen|standardmäßig|Passwort|Fehler)\b|[äöß]/;

afterEach(() => setLanguage('de'));

describe('refusals by code', () => {
  it.each(Object.keys(ERROR_CODES))('code %s has words in every language', (code) => {
    for (const lang of LANGS) {
      const text = localizedError({ code, error: 'backend', params: { parameter: 'case_id', expected: 'Text' } }, lang);
      expect(text, `${lang}/${code}`).toBeTruthy();
      expect(text).not.toContain('{');
    }
  });

  it.each(OTHERS)('no refusal text of %s is German', (lang) => {
    for (const [kind, text] of Object.entries(ERROR_TEXTS[lang])) {
      // Turkish has its own ü and ö; check it against the German word list only.
      const german = lang === 'tr' ? /\b(und|oder|nicht|bitte|Wert|Senden|Passwort|Fehler)\b/ : GERMAN_WORDS;
      expect(german.test(text), `${lang}/${kind}: ${text}`).toBe(false);
      expect(text).not.toBe(ERROR_TEXTS.de[kind as keyof (typeof ERROR_TEXTS)['de']]);
    }
  });

  it.each([
    [{ code: 'wrong_password' }, 'wrong_password'],
    [{ code: 'vault_wrong_password' }, 'wrong_password'],
    [{ gate: 'preview_stale' }, 'preview_stale'],
    [{ code: 'something_new', gate: 'preview_required' }, 'preview_required'],
    [{ code: 'something_new' }, null],
    [{ error: 'Falsches Passwort oder beschaedigte Vault-Datei.' }, null],
    [{ code: 42 }, null],
    [{ code: 'internal_fault' }, 'internal'],
    [{ code: 'service_error' }, 'provider_error'],
  ])('%j is of kind %s', (envelope, kind) => {
    expect(errorKind(envelope)).toBe(kind);
  });

  it('fills an argument error from its params, and keeps the backend’s message without them', () => {
    const envelope = { code: 'invalid_argument', error: 'Ungültiger Wert', params: { parameter: 'cert_path', expected: 'Text' } };
    expect(localizedError(envelope, 'en')).toBe('Invalid entry for “cert_path” (expected: Text).');
    expect(localizedError({ code: 'invalid_argument', error: 'Ungültiger Wert' }, 'en')).toBeNull();
  });

  it('names the incident of an internal error in the page’s language', () => {
    expect(localizedError({ code: 'internal', incident_id: 'a1b2' }, 'en')).toBe(
      'Internal error in Kestravane. It has been recorded in the fault log (incident a1b2).',
    );
    expect(localizedError({ code: 'internal' }, 'es')).toBe(
      'Error interno de Kestravane. Se ha registrado en el registro de incidencias.',
    );
  });
});

describe('names by id', () => {
  it.each([
    [PROFILE_NAMES, 'lawyer', ['Rechtsanwalt', 'Law firm', 'Cabinet d’avocats', 'Despacho de abogados', 'Avukat']],
    [PROVIDER_NAMES, 'mistral', ['Mistral AI (Sitz Frankreich)', 'Mistral AI (based in France)', 'Mistral AI (siège en France)', 'Mistral AI (con sede en Francia)', 'Mistral AI (merkezi Fransa’da)']],
    [PROVIDER_NAMES, 'ollama', ['Ollama (lokal)', 'Ollama (local)', 'Ollama (local)', 'Ollama (local)', 'Ollama (yerel)']],
    // A German page shows the backend's own (German) case type label.
    [BLUEPRINT_NAMES, 'allgemein', ['Allgemeine Akte', 'General file', 'Dossier général', 'Expediente general', 'Genel dosya'], 'Allgemeine Akte'],
    [COUNTRY_NAMES, 'FR', ['Frankreich', 'France', 'France', 'Francia', 'Fransa']],
  ] as const)('%#: %s', (table, id, expected, backendLabel?: string) => {
    expect(LANGS.map((lang) => nameIn(table, lang, id, backendLabel ?? ''))).toEqual(expected);
  });

  it('names every built-in case type in every other language, from the file the backend reads', () => {
    expect(Object.keys(BLUEPRINT_NAMES).sort()).toEqual(
      ['allgemein', 'arzt_basis', 'arzt_hausarzt', 'basis', 'steuer_kanzlei', 'versicherung_schaden'],
    );
    expect(BLUEPRINT_NAMES.steuer_kanzlei).toEqual(CASE_TYPE_TEXTS.steuer_kanzlei.label);
  });

  it('has every name in every language, and none German outside German', () => {
    for (const table of [PROFILE_NAMES, PROVIDER_NAMES, BLUEPRINT_NAMES, COUNTRY_NAMES]) {
      for (const [id, names] of Object.entries(table) as [string, Partial<Record<Lang, string>>][]) {
        for (const lang of OTHERS) {
          expect(names[lang], `${id}/${lang}`).toBeTruthy();
          if (lang !== 'tr') expect(GERMAN_WORDS.test(names[lang] ?? ''), `${id}/${lang}: ${names[lang]}`).toBe(false);
        }
      }
    }
  });

  it('keeps the backend’s label for an id it does not know', () => {
    expect(nameIn(PROVIDER_NAMES, 'fr', 'newai', 'New AI')).toBe('New AI');
    expect(nameIn(COUNTRY_NAMES, 'en', 'IT')).toBe('IT');
    expect(profileNameIn('tr', { id: 'eigen', label: 'Eigenes Profil', label_tr: 'Kendi profilim' })).toBe('Kendi profilim');
    expect(profileNameIn('en', { id: 'eigen', label: 'Eigenes Profil' })).toBe('Eigenes Profil');
    expect(profileNameIn('en', { id: 'steuerberater', label: 'Steuerberater' })).toBe('Tax adviser');
  });
});

describe('category labels', () => {
  const table = {
    P: { id: 'P', label_de: 'Person', label_en: 'Person', label_fr: 'Personne', label_es: 'Persona', label_tr: 'Kişi' },
    GEBDAT: { id: 'GEBDAT', label_de: 'Geburtsdatum', label_en: 'Date of birth', label_fr: '', label_es: '', label_tr: '' },
  };
  it.each([
    ['fr', 'P', 'Personne'],
    ['tr', 'P', 'Kişi'],
    ['fr', 'GEBDAT', 'Date of birth'],
    ['de', 'GEBDAT', 'Geburtsdatum'],
    ['es', 'custom_42', 'custom_42'],
  ] as const)('%s %s → %s', (lang, code, expected) => {
    expect(categoryLabelIn(lang, code, table)).toBe(expected);
  });
});

describe('numbers and plurals', () => {
  it.each([
    [0.85, 'de', '85\u00a0%'],
    [0.854, 'en', '85%'],
    [0.5, 'fr', '50\u202f%'],
    [1, 'es', '100\u00a0%'],
    [0.07, 'tr', '%7'],
  ] as const)('%f in %s is %s', (share, lang, expected) => {
    expect(formatPercent(share, lang)).toBe(expected);
  });

  it.each([
    ['de', 1, '1 unsichere Erkennung offen — trotzdem senden?'],
    ['de', 3, '3 unsichere Erkennungen offen — trotzdem senden?'],
    ['en', 1, '1 uncertain detection open — send anyway?'],
    ['en', 2, '2 uncertain detections open — send anyway?'],
    ['fr', 1, '1 détection incertaine en attente — envoyer quand même ?'],
    ['fr', 4, '4 détections incertaines en attente — envoyer quand même ?'],
    ['es', 2, 'Hay 2 detecciones dudosas pendientes. ¿Enviar de todos modos?'],
    ['tr', 2, '2 belirsiz algılama açık — yine de gönderilsin mi?'],
  ] as const)('%s, %i open flags', (lang, n, expected) => {
    setLanguage(lang);
    expect(translatePlural('flags_open_question', n)).toBe(expected);
  });

  it('follows each language’s plural rules', () => {
    expect(pluralForm('fr', 0)).toBe('one');
    expect(pluralForm('en', 0)).toBe('other');
  });
});

describe('page references', () => {
  const t = (lang: Lang) => (key: string, params?: Record<string, unknown>) => {
    const texts: Record<Lang, Record<string, string>> = {
      de: { ref_page: 'S. {p}', ref_pages: 'S. {p}–{q}', ref_no_page: 'ohne Seitenangabe' },
      en: { ref_page: 'p. {p}', ref_pages: 'pp. {p}–{q}', ref_no_page: 'no page given' },
      fr: { ref_page: 'p. {p}', ref_pages: 'p. {p}–{q}', ref_no_page: 'sans indication de page' },
      es: { ref_page: 'pág. {p}', ref_pages: 'págs. {p}–{q}', ref_no_page: 'sin indicación de página' },
      tr: { ref_page: 's. {p}', ref_pages: 's. {p}–{q}', ref_no_page: 'sayfa belirtilmemiş' },
    };
    return texts[lang][key].replace('{p}', String(params?.p)).replace('{q}', String(params?.q));
  };
  it.each([
    ['en', { file_name: 'Vertrag.pdf', page: 1, label: 'Vertrag.pdf, S. 1' }, 'Vertrag.pdf, p. 1'],
    ['es', { file_name: 'Vertrag.pdf', page: 2, page_end: 4 }, 'Vertrag.pdf, págs. 2–4'],
    ['fr', { file_name: 'Brief.pdf', page: 0, label: 'Brief.pdf, ohne Seitenangabe' }, 'Brief.pdf, sans indication de page'],
    ['tr', { doc_sha: 'abcdef0123456789', locator: '§ 3' }, 'abcdef01, § 3'],
    ['en', { label: 'Altes Format' }, 'Altes Format'],
  ] as const)('%s: %j', (lang, ref, expected) => {
    expect(refLabel(ref, t(lang))).toBe(expected);
  });
});

describe('blocked send', () => {
  const turns = [{ id: 't1', prompt: 'Frau Anna Schmidt kündigt.', typed: 'Frau Anna Schmidt kündigt.', answer: 'ok' }] as Turn[];
  const changes = [{ real: 'Anna Schmidt', fake: 'Eva Kurz', category: 'P' }];
  it.each([
    ['value missed in this text', 'an müller weiter', 'an müller weiter', 'müller', 'this_text'],
    ['value in this text but replaced there', 'an Anna Schmidt', 'an Eva Kurz', 'Anna Schmidt', 'earlier_turn'],
    ['value only in an earlier turn', 'Bitte kürzen.', 'Bitte kürzen.', 'anna  SCHMIDT', 'earlier_turn'],
    ['value from elsewhere in the case', 'Bitte kürzen.', 'Bitte kürzen.', 'Hauptstraße 5', 'case'],
    ['no value', 'x', 'x', '  ', 'unknown'],
  ])('%s', (_name, text, protectedText, value, origin) => {
    expect(leakOrigin(value, { text, protectedText, turns, changes })).toBe(origin);
  });

  it('knows the kind from a replacement of the same value', () => {
    expect(leakCategory('anna schmidt', changes)).toBe('P');
    expect(leakCategory('Berlin', changes)).toBe('');
  });

  it.each(LANGS)('words the block with kind and ways forward in %s', (lang) => {
    const text = blockText(lang, 'earlier_turn', 'Person');
    expect(text).toContain('(Person)');
    expect(text).toContain(BLOCK_TEXTS[lang].ways);
    expect(text).not.toMatch(/\{|\}|Hash|fail-closed|leak_/);
    expect(blockText(lang, 'generic', '')).not.toContain('()');
  });
});

describe('open flags of the current text', () => {
  const flag = (id: string, value: string, resolved = false) => ({ id, value, resolved }) as DpoFlag;
  const flags = [flag('DPO_FLAG_001', 'Mustermann'), flag('DPO_FLAG_002', 'Gärtnerei Blum'), flag('DPO_FLAG_003', 'Kiel', true)];
  it.each([
    ['a text that raises none', 'Bitte fassen Sie den Vertrag zusammen.', []],
    ['a text with one value in other case and spacing', 'Herr MUSTERMANN zahlt.', ['DPO_FLAG_001']],
    ['a resolved flag is not asked', 'Wir sind in Kiel.', []],
    ['two values', 'Gärtnerei   Blum und Mustermann', ['DPO_FLAG_001', 'DPO_FLAG_002']],
    ['an empty text', '', []],
  ])('%s', (_name, text, ids) => {
    expect(flagsRaisedBy(text, flags).map((f) => f.id)).toEqual(ids);
  });
});

describe('self-report reason', () => {
  it.each([
    [false, {}, false, 'off'],
    [true, { self_report_verified: true }, false, 'verified'],
    [true, { self_report_measured_failed: true }, true, 'failed'],
    [true, {}, true, 'trusted'],
    [true, {}, false, 'unmeasured'],
  ] as const)('switch %s, row %j, trusted %s → %s', (enabled, row, trusted, expected) => {
    expect(selfReportReason(enabled, row, trusted)).toBe(expected);
  });
});

describe('plaintext warning before an export', () => {
  it.each([
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15', 'linux'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15', 'mac'],
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36', 'windows'],
  ] as const)('%s is %s', (agent, platform) => {
    expect(detectPlatform(agent)).toBe(platform);
  });

  it.each(LANGS)('names what the platform has, in %s', (lang) => {
    const linux = plaintextWarning(lang, 'linux');
    expect(linux).not.toMatch(/Spotlight|Time Machine|iCloud|OneDrive|\{/);
    expect(plaintextWarning(lang, 'mac')).toMatch(/Spotlight/);
    expect(plaintextWarning(lang, 'windows')).toMatch(/OneDrive/);
    if (lang !== 'de' && lang !== 'tr') expect(GERMAN_WORDS.test(linux), linux).toBe(false);
  });
});

describe('party roles', () => {
  it.each([
    ['en', 'glaeubiger/behoerde', 'Creditor / Authority'],
    ['fr', 'gegnervertreter', 'Avocat adverse'],
    ['de', 'geschaedigter', 'Geschädigter'],
    ['tr', 'zeuge', 'Tanık'],
    ['es', 'neue_rolle', 'neue rolle'],
    ['de', 'mandant', 'Mandant'],
    ['fr', 'glaeubiger/neue_rolle', 'Créancier / neue rolle'],
  ] as const)('%s %s → %s', (lang, role, expected) => {
    expect(roleName(lang, role)).toBe(expected);
  });
});

// Every text the page can show, with where it stands: the main table (with
// the dialogs), the settings, the feature tables, the key assistants, the
// manual, the start view, refusals, names and the blocked-send texts.
function allTexts(): [string, string][] {
  const out: [string, string][] = [];
  const walk = (where: string, value: unknown): void => {
    if (typeof value === 'string') out.push([where, value]);
    else if (value && typeof value === 'object')
      for (const [k, v] of Object.entries(value as Record<string, unknown>)) walk(`${where}.${k}`, v);
  };
  walk('main', TABLES);
  walk('settings', SETTINGS_TEXTS);
  walk('features', FEATURES);
  walk('key_assistant', KA_TABLES);
  walk('manual', MANUALS);
  walk('start', { BLOCKS, SCENES, ctaTexts });
  walk('errors', ERROR_TEXTS);
  walk('names', { PROFILE_NAMES, PROVIDER_NAMES, BLUEPRINT_NAMES, COUNTRY_NAMES });
  walk('blocked', BLOCK_TEXTS);
  return out;
}

describe('plurals in the text tables', () => {
  it('finds the tables', () => {
    expect(allTexts().length).toBeGreaterThan(3000);
  });

  it('has no bracket plural ("Datei(en)", "file(s)", "donnée(s)", "kural(lar)") and no slash plural', () => {
    const bracket = /\p{L}\((?:n|e|s|x|en|er|es|nen|in|innen|ler|lar)\)/u;
    const slash = /\b(?:Fall\/Fällen|Eintrag\/Einträge|entry\/entries|vez\/veces)\b/u;
    const left = allTexts().filter(([, text]) => bracket.test(text) || slash.test(text));
    expect(left.map(([where, text]) => `${where}: ${text}`)).toEqual([]);
  });

  it('writes every plural choice so that it parses and fills for every count', () => {
    const blocks = allTexts().filter(([, text]) => text.includes(', plural,'));
    expect(blocks.length).toBeGreaterThan(40);
    for (const [where, text] of blocks) {
      for (const m of text.matchAll(/\{([A-Za-z0-9_]+), plural,/g)) {
        const params = Object.fromEntries([...text.matchAll(/\{([A-Za-z0-9_]+)[,}]/g)].map((p) => [p[1], 2]));
        for (const n of [0, 1, 2, 5, 21]) {
          const lang = where.split('.')[1] as Lang;
          const filled = fillPlaceholders(text, { ...params, [m[1]]: n }, LANGS.includes(lang) ? lang : 'de');
          expect(filled, `${where} with ${m[1]}=${n}`).not.toMatch(/plural,|#|\{[a-z_]+\}/);
        }
      }
    }
  });

  it.each([
    ['one {# Datei} other {# Dateien}', ['one', 'other']],
    ['=0 {keine} one {eine} other {#}', ['=0', 'one', 'other']],
    ['one {# Datei}', null],
    ['one {# Datei} other {# {x} Dateien}', ['one', 'other']],
    ['one {# Datei other {#}', null],
    ['eins {# Datei} other {#}', null],
  ] as const)('reads the choices of "%s"', (body, keys) => {
    const choices = pluralChoices(body);
    expect(choices ? [...choices.keys()] : null).toEqual(keys);
  });

  it.each([
    ['de', 'turn_meta', { n: 1, provider: 'Claude' }, '1 Ersetzung · Claude'],
    ['de', 'turn_meta', { n: 3, provider: 'Claude' }, '3 Ersetzungen · Claude'],
    ['de', 'learn_cleanup', { n: 1, m: 1 }, 'Regel gelöscht — 1 Zuordnung in 1 Fall freigegeben. Gespeicherte Dokumente bleiben unverändert lesbar.'],
    ['de', 'learn_cleanup', { n: 4, m: 2 }, 'Regel gelöscht — 4 Zuordnungen in 2 Fällen freigegeben. Gespeicherte Dokumente bleiben unverändert lesbar.'],
    ['de', 'toast_docs_indexed', { files: 1, chunks: 12, indexed: 'ja' }, '1 Datei, 12 Abschnitte · indexiert: ja'],
    ['de', 'history_message_count', { n: 1 }, '1 Nachricht'],
    ['en', 'toast_answer', { n: 1, provider: 'Claude' }, 'Answer from Claude · 1 detail protected'],
    ['en', 'cmp_summary', { n: 2, pairs: 1 }, '2 differences in 1 compared pair'],
    ['en', 'lock_notice_idle', { n: 1 }, 'Locked automatically after 1 minute without input.'],
    // French counts 0 and 1 in the singular.
    ['fr', 'toast_case_exports_deleted', { n: 0 }, '0 fichier supprimé.'],
    ['fr', 'toast_case_exports_deleted', { n: 3 }, '3 fichiers supprimés.'],
    ['fr', 'rail_pii_uncertain', { n: 1, f: 2 }, '1 remplacée · 2 incertaines'],
    ['es', 'docs_chunks_count', { n: 1 }, '1 sección'],
    ['es', 'docs_chunks_count', { n: 0 }, '0 secciones'],
    ['es', 'party_mentions_summary', { kind: 'Parte', n: 3, where: '' }, 'Parte · mencionado 3 veces'],
    ['tr', 'leak_rules_label', { n: 1 }, 'Neden olan kural:'],
    ['tr', 'leak_rules_label', { n: 3 }, 'Neden olan kurallar:'],
  ] as const)('%s %s %j → %s', (lang, key, params, expected) => {
    setLanguage(lang);
    expect(translate(key, params)).toBe(expected);
  });

  it.each([
    ['de', 'tbl_done', { path: 'a.xlsx', rows: 1, cols: 2 }, 'Geschrieben: a.xlsx — 1 Zeile, 2 Spalten pseudonymisiert'],
    ['en', 'brain_transfer_imported', { n: 1, s: 0 }, '1 entry imported, 0 skipped (already present).'],
    ['fr', 'reset_places_heading', { n: 1 }, 'Cet emplacement sera supprimé :'],
    ['es', 'redact_done', { path: 'x.pdf', pages: 1, redactions: 4 }, 'Tachado: x.pdf — 1 página, 4 pasajes'],
  ] as const)('settings: %s %s %j → %s', (lang, key, params, expected) => {
    setLanguage(lang);
    expect(st(key, params)).toBe(expected);
  });
});

describe('platform wording', () => {
  const MAC_ONLY = /Spotlight|Time Machine|iCloud|Finder|Schlüsselbund|Keychain|\bMac\b|macOS|brew|Anmeldeobjekte|Login Items|Ouverture|Ítems de inicio|Giriş Öğeleri/;
  const WINDOWS_ONLY = /Windows|OneDrive|Explorer|Dateiversionsverlauf|File History/;
  const LINUX_ONLY = /apt\b|systemctl|tesseract-ocr|Autostart-Einstellungen Ihrer Arbeitsumgebung|autostart settings/;

  it('names no macOS or Windows thing in a text shown on every system', () => {
    const named = allTexts().filter(([, text]) => MAC_ONLY.test(text) || /OneDrive|Dateiversionsverlauf|File History/.test(text));
    expect(named.map(([where, text]) => `${where}: ${text}`)).toEqual([]);
  });

  it.each(LANGS)('says each system’s own way in %s', (lang) => {
    for (const key of Object.keys(PLATFORM_TEXTS[lang]) as (keyof (typeof PLATFORM_TEXTS)['de'])[]) {
      const by = (p: Platform) => platformText(key, lang, p);
      expect(by('linux'), `${lang}/${key}/linux`).not.toMatch(MAC_ONLY);
      expect(by('linux'), `${lang}/${key}/linux`).not.toMatch(WINDOWS_ONLY);
      expect(by('mac'), `${lang}/${key}/mac`).not.toMatch(LINUX_ONLY);
      expect(by('mac'), `${lang}/${key}/mac`).not.toMatch(WINDOWS_ONLY);
      expect(by('windows'), `${lang}/${key}/windows`).not.toMatch(LINUX_ONLY);
      expect(by('windows'), `${lang}/${key}/windows`).not.toMatch(MAC_ONLY);
      if (lang !== 'de' && lang !== 'tr') expect(GERMAN_WORDS.test(by('linux')), by('linux')).toBe(false);
    }
  });

  it('fills the texts that depend on the system', () => {
    setLanguage('en');
    const ocr = st('ocr_unavailable_hint', { install: platformText('ocr_install', 'en', 'linux') });
    expect(ocr).toContain("on Linux the package 'tesseract-ocr'");
    expect(st('autostart_error', { where: platformText('autostart_where', 'en', 'mac') })).toBe(
      'Autostart could not be changed. Please check it in System Settings under “Login Items”.',
    );
    setLanguage('de');
    expect(translate('lai_service_down', { start: platformText('ollama_start', 'de', 'linux') })).toBe(
      "Die lokale KI (Ollama) läuft gerade nicht. Starten Sie den Ollama-Dienst (z. B. mit 'systemctl start ollama' oder 'ollama serve') und prüfen Sie erneut.",
    );
    expect(translate('ocr_unavailable_hint', { install: platformText('ocr_install', 'de', 'mac') })).toContain('brew install');
  });
});
