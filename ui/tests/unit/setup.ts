// Unit tests that use a page see the German texts, whatever the machine's
// language: the reference language of the tables.
import { beforeEach } from 'vitest';

beforeEach(() => {
  if (typeof localStorage !== 'undefined') localStorage.setItem('kq-lang', 'de');
});
