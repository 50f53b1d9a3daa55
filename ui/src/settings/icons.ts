// Line icons of the settings dialog (constant markup of this page, never
// built from outside text).
const svg = (body: string, size = 16) =>
  `<svg viewBox="0 0 24 24" width="${size}" height="${size}" fill="none" stroke="currentColor" stroke-width="1.7" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true">${body}</svg>`;

export const ICONS: Record<string, string> = {
  profile: svg('<path d="M4 20h16M6 20V9l6-5 6 5v11M10 20v-6h4v6"/>'),
  providers: svg('<circle cx="8" cy="15" r="4"/><path d="M11 12l9-9M17 6l3 3M15 8l2 2"/>'),
  tools: svg('<path d="M14 6a4 4 0 0 0 5 5l-9 9-3-3 9-9a4 4 0 0 0-2-2z"/>'),
  branding: svg('<rect x="4" y="3" width="16" height="18" rx="2"/><path d="M8 7h8M8 11h5"/>'),
  custom: svg('<path d="M4 7h16M4 12h10M4 17h7"/><path d="M17 15l3 3-3 3"/>'),
  brain: svg('<path d="M4 5h12a4 4 0 0 1 4 4v10H8a4 4 0 0 1-4-4z"/><path d="M8 10h8M8 14h5"/>'),
  audit: svg('<path d="M8 4h8l4 4v12H4V4h4"/><path d="M8 12h8M8 16h6"/>'),
  incidents: svg('<path d="M12 3l10 18H2z"/><path d="M12 10v4M12 17.5v.5"/>'),
  dpo: svg('<path d="M12 3l8 3v6c0 5-3.5 8-8 9-4.5-1-8-4-8-9V6z"/><path d="M9 12l2 2 4-4"/>'),
  privacy: svg('<rect x="5" y="11" width="14" height="10" rx="2"/><path d="M8 11V8a4 4 0 0 1 8 0v3"/>'),
  learning: svg('<path d="M3 9l9-5 9 5-9 5z"/><path d="M7 11v5c3 2 7 2 10 0v-5"/>'),
  mcp: svg('<path d="M9 7V3M15 7V3M7 7h10v5a5 5 0 0 1-10 0zM12 17v4"/>'),
  app: svg('<circle cx="12" cy="12" r="3"/><path d="M12 2v3M12 19v3M2 12h3M19 12h3M4.9 4.9l2.1 2.1M17 17l2.1 2.1M4.9 19.1L7 17M17 7l2.1-2.1"/>'),
  handbuch: svg('<path d="M4 4h7a3 3 0 0 1 3 3v13a2 2 0 0 0-2-2H4zM20 4h-5a3 3 0 0 0-3 3"/><path d="M20 4v14h-6"/>'),
  check: svg('<path d="M5 12l5 5 9-10"/>'),
  trash: svg('<path d="M4 7h16M9 7V4h6v3M6 7l1 13h10l1-13"/>'),
  // Profile icons.
  universal: svg('<path d="M12 3l9 5-9 5-9-5z"/><path d="M3 13l9 5 9-5"/>'),
  lawyer: svg('<path d="M12 4v16M7 20h10M5 8h14M5 8l-3 6a3 3 0 0 0 6 0zM19 8l-3 6a3 3 0 0 0 6 0z"/>'),
  steuerberater: svg('<rect x="4" y="3" width="16" height="18" rx="2"/><path d="M8 8h8M8 12h8M8 16h4"/>'),
  health: svg('<path d="M12 20s-8-5-8-11a4.5 4.5 0 0 1 8-2.5A4.5 4.5 0 0 1 20 9c0 6-8 11-8 11z"/>'),
  banking: svg('<path d="M3 10l9-6 9 6M5 10v8M10 10v8M14 10v8M19 10v8M3 20h18"/>'),
  allgemein: svg('<path d="M6 3h9l4 4v14H6z"/><path d="M14 3v5h5"/>'),
  versicherung: svg('<path d="M12 4a9 9 0 0 1 9 8H3a9 9 0 0 1 9-8zM12 12v6a2 2 0 0 0 4 0"/>'),
  personal: svg('<circle cx="9" cy="8" r="3"/><path d="M3 20a6 6 0 0 1 12 0M16 5a3 3 0 0 1 0 6M18 14a5 5 0 0 1 3 6"/>'),
};
