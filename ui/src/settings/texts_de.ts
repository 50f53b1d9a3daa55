// German texts of the settings dialog (the reference table: every other
// language has every key of this one).
export const settingsDe = {
  settings_title: 'Einstellungen',
  settings_nav_aria_label: 'Einstellungsbereiche',
  sidebar_branche: 'Branche',
  tab_providers: 'API-Keys',
  tab_tools: 'Werkzeuge',
  tab_branding: 'Logo & Briefkopf',
  tab_custom: 'Eigene Kürzel',
  tab_brain: 'Firmenwissen',
  tab_audit: 'Audit-Log',
  tab_incidents: 'Störungen',
  tab_dpo: 'Datenschutz-Prüfung',
  tab_privacy: 'Datenschutz',
  tab_learning: 'Gelerntes',
  tab_mcp: 'Konnektoren (MCP)',
  tab_app: 'Allgemein',
  tab_handbuch: 'Handbuch',
  error: 'Fehler',
  btn_save: 'Speichern',
  btn_add: 'Hinzufügen',
  btn_remove: 'Entfernen',
  btn_delete: 'Löschen',
  btn_clear: 'Leeren',

  profile_panel_intro:
    'Die gewählte Branche legt fest, nach welchen Mustern die Erkennung sucht, und bleibt aktiv, bis Sie sie hier ändern. „Universal“ schaltet die Muster aller Branchen zugleich ein: gut für Material aus mehreren Bereichen, erkennt aber gelegentlich etwas zu viel — das lässt sich in der Vorschau mit einem Klick korrigieren.',
  profile_patterns: '{n} Muster',
  profile_unavailable_for_country: 'Das Profil „{profile}“ ist für {cc} nicht verfügbar.',

  err_provider_status_unavailable: 'Provider-Status nicht verfügbar: {msg}',
  hw_cloud_title: 'Cloud-Anbieter (API-Key nötig)',
  hint_secrecy_external_provider:
    'Berufsgeheimnisträger-Profil mit externem Anbieter: es verlassen nur Spiegeldaten das Gerät; die Verpflichtung des Anbieters nach § 203 Abs. 4 StGB liegt bei dir. Vollständig lokal: Ollama wählen.',
  providers_locked_hint: 'Vault entsperren, um API-Keys zu verwalten.',
  status_active_suffix: ' · aktiv',
  providers_key_placeholder_existing: '•••• vorhanden, neu setzen',
  providers_key_placeholder_new: 'API-Key eingeben',
  title_save: 'Speichern',
  title_remove_key: 'Key entfernen',
  toast_key_saved: 'Key gespeichert. {label} ist jetzt aktiv.',
  model_selected: 'Modell gesetzt: {m}',
  confirm_delete_key: 'Key für {label} löschen?',
  assist_mistral_title: 'Schlüssel-Assistent: Mistral (Sitz Frankreich)',
  assist_mistral_sub: 'In 2 Schritten zu einem eigenen Mistral-Schlüssel. Der Vertrag besteht direkt zwischen Ihnen und dem Anbieter.',
  assist_gemini_title: 'Schlüssel-Assistent: Google Gemini',
  assist_gemini_sub: 'In 2 Schritten zu einem eigenen Gemini-Schlüssel. Der Vertrag besteht direkt zwischen Ihnen und Google.',
  assist_open: 'Assistent öffnen',
  model_input_label: 'Modell',
  key_input_label: 'API-Key',

  hw_title: 'Lokale KI auf diesem Gerät',
  models_loading: 'Modelle werden geladen …',
  hw_specs: 'Erkannt: {chip} · {ram} GB RAM · {cores} Kerne — für ein Modell nutzbar: ca. {budget} GB',
  hw_unknown: 'Hardware nicht messbar — es wird das kleinste, überall laufende Modell vorgeschlagen.',
  hw_gpu: 'Grafikkarte mit {vram} GB erkannt — sie bestimmt, wie schnell ein Modell antwortet.',
  hw_cpu_only:
    'Keine geeignete Grafikkarte erkannt: Das Modell rechnet auf dem Prozessor. Mehr RAM macht das nicht schneller, deshalb wird ein kleines Modell empfohlen.',
  hw_pull_error: 'Download fehlgeschlagen: {err}',
  hw_pull_progress: 'Lade {model} … {pct} % ({status})',
  hw_pull_done: '{model} ist geladen und einsatzbereit.',
  hw_recommended: 'für dieses Gerät empfohlen',
  hw_runs_well: 'läuft gut',
  hw_runs_slow: 'läuft, aber langsam',
  hw_too_big: 'zu groß für dieses Gerät',
  hw_in_use: 'wird verwendet',
  hw_use: 'Verwenden',
  hw_download: 'Laden ({gb} GB)',
  hw_confirm_too_big:
    '{model} passt nicht in den Speicher dieses Geräts. Es würde sehr langsam oder gar nicht antworten. Trotzdem laden?',
  ollama_host_blocked_title: 'Lokale KI ist auf eine Adresse außerhalb dieses Geräts eingestellt',
  ollama_host_blocked_body:
    'OLLAMA_HOST ist auf {host} gesetzt. Kestravane spricht die lokale KI nur über 127.0.0.1/localhost an — Daten verlassen das Gerät nicht. Setzen Sie OLLAMA_HOST zurück oder starten Sie Kestravane ohne diese Variable.',
  ollama_host_blocked_bind_all: '0.0.0.0 ist eine Bind-Adresse, kein Ziel.',
  ollama_recheck_btn: 'Erneut prüfen',
  ollama_not_running_title: 'Ollama ist installiert, läuft aber gerade nicht',
  ollama_not_running_body: 'Öffnen Sie die Ollama-App auf diesem Gerät — danach ist die lokale KI hier erreichbar.',
  ollama_missing_title: 'Lokale KI ist auf diesem Gerät nicht installiert',
  ollama_missing_what:
    'Ollama ist ein kostenloses Programm, das KI-Modelle direkt auf diesem Gerät ausführt. Texte verlassen dabei den Rechner nicht.',
  ollama_missing_optional:
    'Die lokale KI ist freiwillig: Kestravane arbeitet auch mit einem Cloud-Anbieter, dem dann nur pseudonymisierter Text geschickt wird.',
  ollama_missing_never_installs:
    'Kestravane installiert oder startet Ollama nie selbst. Sie entscheiden, ob und wann Sie es einrichten.',
  ollama_missing_step1: 'Öffnen Sie die offizielle Download-Seite.',
  ollama_missing_step2: 'Installieren Sie Ollama wie jede andere Anwendung auf Ihrem Gerät.',
  ollama_missing_step3: 'Kommen Sie hierher zurück und klicken Sie auf „Erneut prüfen“.',
  ollama_download_btn: 'Download-Seite öffnen',

  det_title: 'Lokale KI-Erkennung (zweite Schutzstufe)',
  det_explain:
    'Ein zweites, lokales Modell durchsucht die Texte nach personenbezogenen Daten, die den festen Regeln entgehen könnten. Es ergänzt die Regeln und läuft nur auf diesem Gerät.',
  det_model_note: 'Das Erkennungsmodell ist fest eingestellt und unabhängig vom Modell, das Ihre Texte schreibt.',
  det_status_off: 'Aus — nur die festen Erkennungsregeln sind aktiv',
  det_status_cli_only:
    'Eingeschaltet, aber in dieser App nicht aktiv — die Erkennung mit lokalem Modell läuft derzeit nur in der Kommandozeilen-Version. In der App schützen die festen Erkennungsregeln.',
  det_status_no_ollama:
    'Eingeschaltet, aber Ollama läuft nicht — diese Zusatzstufe ist im Moment wirkungslos. Die festen Erkennungsregeln schützen weiterhin.',
  det_status_no_model:
    'Eingeschaltet, aber das Modell ist noch nicht geladen — diese Zusatzstufe ist im Moment wirkungslos. Die festen Erkennungsregeln schützen weiterhin.',
  det_status_on: 'Aktiv — läuft auf diesem Gerät',
  det_btn_off: 'Ausschalten',
  det_btn_on: 'Einschalten',
  det_download: 'Erkennungsmodell laden ({model})',

  current_version: 'Version {v}',
  label_auto_update: 'Updates automatisch installieren (wird beim nächsten Start wirksam)',
  btn_check_updates: 'Nach Updates suchen',
  update_checking: 'Suche nach Updates …',
  update_none_found: 'Keine Updates verfügbar.',
  label_autostart: 'Kestravane beim Anmelden automatisch starten',
  hint_autostart: 'Kestravane startet dann mit Ihrer Anmeldung am Rechner; der Tresor bleibt gesperrt, bis Sie ihn öffnen.',
  autostart_error:
    'Autostart konnte nicht geändert werden. Bitte in den Systemeinstellungen unter Anmeldeobjekte prüfen.',
  label_require_preview: 'Vor dem Senden immer die Vorschau bestätigen',
  hint_require_preview:
    'Empfohlen. Der Senden-Knopf erstellt dann zuerst die Pseudonymisierungs-Vorschau; gesendet wird erst nach deiner Freigabe.',
  label_lock_timeout: 'Automatisch sperren nach (Minuten)',
  hint_lock_timeout: 'Gilt erst ab dem nächsten Entsperren. Zwischen 1 und 480 Minuten.',
  label_motion: 'Bewegtbilder und Animationen',
  hint_motion: 'Aus: keine Übergänge und keine animierten Szenen. Folgt zusätzlich der Einstellung Ihres Systems.',
  label_country: 'Land (für Vorlagen)',
  tr_local_quality_hint:
    'Hinweis: Lokale Modelle sind für Türkisch noch nicht geprüft — Qualität kann schwanken. Prüfen Sie Entwürfe besonders sorgfältig oder nutzen Sie ein Cloud-Modell (es verlässt nur pseudonymisierter Text das Gerät, er wird aber auf Servern außerhalb der Türkei verarbeitet).',
  title_language: 'Sprache',
  toast_language_switched: 'Sprache: {name}',
  lang_scope_note:
    'Die Bedienoberfläche ist in dieser Sprache. Erkennung, Datenschutzberichte und Exporte bleiben aktuell Deutsch oder Englisch.',

  manual_search_placeholder: 'Im Handbuch suchen … (z. B. Mandant, Löschen, API-Key)',
  manual_no_results: 'Keine Treffer.',
};

export type SettingsKey = keyof typeof settingsDe;
