// Unit tests that use a page see the German texts, whatever the machine's
// language: the reference language of the tables.
import { beforeEach } from 'vitest';

// In the node environment there is no page storage; Node.js 21 and later
// have a navigator whose language is the machine's (en-US on most), which
// the page would take. It is German here too.
if (typeof localStorage === 'undefined' && typeof navigator !== 'undefined') {
  Object.defineProperty(navigator, 'language', { value: 'de-DE', configurable: true });
}

beforeEach(() => {
  if (typeof localStorage !== 'undefined') localStorage.setItem('kq-lang', 'de');
});
