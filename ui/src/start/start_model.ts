// The start view's blocks: which ones, with whose texts, and how a
// headline is split. Pure, so that it is tested on its own.

export interface BlockTexts {
  chip: string;
  headline: string;
  sub: string;
}

/** Scene sample texts per block id, each a record of its parts. */
export type SceneTexts = Record<string, Record<string, string>>;

export const BLOCK_IDS = ['akten', 'dokumente', 'skills', 'pruefen', 'wissen', 'export'] as const;
export type BlockId = (typeof BLOCK_IDS)[number];

export const SCENE_PARTS: Record<BlockId, readonly string[]> = {
  pruefen: ['lead', 'real1', 'fake1', 'mid', 'real2', 'fake2', 'tail', 'foot'],
  dokumente: ['doc1', 'doc2', 'doc3', 'cite', 'foot'],
  akten: ['title', 'k1', 'v1', 'k2', 'v2', 'foot'],
  skills: ['trigger', 'opt1', 'opt2', 'opt3', 'foot'],
  wissen: ['entry', 'c1', 'c2', 'c3', 'foot'],
  export: ['title', 'fmt1', 'fmt2', 'foot'],
};

export const TEXT_PROFILES = ['base', 'lawyer', 'health', 'banking', 'steuerberater'];

/** The profile whose texts a block uses: the active one when it has texts, else base. */
export function textProfile(active: string): string {
  if (active === 'personal') return 'personal';
  return TEXT_PROFILES.includes(active) ? active : 'base';
}

/** The profile whose scenes are drawn (personal uses the base scenes). */
export function sceneProfile(active: string): string {
  const p = textProfile(active);
  return p === 'personal' ? 'base' : p;
}

/** The block ids shown for a country: Turkey has no skills block. */
export function blockIds(country: string): BlockId[] {
  return BLOCK_IDS.filter((id) => !(id === 'skills' && country.toUpperCase() === 'TR'));
}

/** The headline's first sentence (up to the first . ! or ?) and the rest. */
export function splitHeadline(text: string): [string, string] {
  const match = /^[^.!?]*[.!?]/.exec(text);
  if (!match) return [text, ''];
  return [match[0], text.slice(match[0].length).trim()];
}
