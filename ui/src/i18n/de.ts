// German: the reference table. Every user-facing text of the page has its
// key here; the other languages translate these keys, and a key missing in
// another language falls back to this table. Placeholders `{name}` are
// filled by translate().
import { DIALOGS_DE } from './dialogs/de';

export const de = {
  // Start gate
  boot_subtitle: 'Entwickelt für datenschutzkonforme KI-Prozesse',
  boot_caption_1: 'Was Sie zeigen, bleibt auf diesem Gerät.',
  boot_caption_2: 'Was das Modell sieht, ist ein Spiegelbild.',
  boot_caption_3: 'Ein echter Wert verlässt es nie.',
  boot_status_starting: 'Hintergrunddienst startet …',
  boot_status_slow: 'Dauert etwas länger als sonst. Der Dienst packt sich noch aus …',
  boot_status_still: 'Noch dabei … ({n} s)',
  boot_status_connected: 'Verbunden. Tresor wird geprüft …',
  boot_status_aborted: 'Start abgebrochen.',
  boot_hint_title: 'Der Hintergrunddienst konnte nicht gestartet werden.',
  boot_hint_body: 'Kestravane beenden und erneut öffnen. Bleibt es dabei, die App neu installieren.',
  boot_retry: 'Erneut versuchen',
  boot_dev_summary: 'Für Entwickler',
  boot_dev_text: 'Starte in einem anderen Terminal:',

  // Lock screen
  lock_title_unlock: 'Tresor entsperren',
  lock_title_create: 'Tresor anlegen',
  lock_lead_unlock: 'Geben Sie Ihr Master-Passwort ein, um weiterzuarbeiten.',
  lock_lead_create: 'Legen Sie ein Master-Passwort für Ihren Tresor fest.',
  lock_create_note:
    'Es wird nirgends gespeichert und kann nicht zurückgesetzt werden. Alles, was Kestravane für Sie ablegt, ist nur mit diesem Passwort lesbar.',
  lock_password_placeholder: 'Passwort eingeben',
  lock_repeat_placeholder: 'Passwort wiederholen',
  lock_btn_unlock: 'Entsperren',
  lock_btn_create: 'Tresor anlegen',
  lock_show_password: 'Passwort anzeigen',
  lock_hide_password: 'Passwort verbergen',
  lock_local_check: 'Wird nur auf diesem Gerät geprüft. Kein Konto, kein Server.',
  lock_local_processing: 'Lokale Verarbeitung · Keine Cloud-Übertragung',
  lock_err_required: 'Passwort erforderlich.',
  lock_err_min_length: 'Mindestens 8 Zeichen.',
  lock_err_mismatch: 'Die beiden Eingaben stimmen nicht überein.',
  lock_err_rejected: 'Nicht entsperrt — bitte das Passwort prüfen.',
  lock_err_failed: 'Entsperren fehlgeschlagen.',
  lock_notice_restarted: 'Backend wurde neu gestartet — bitte Vault erneut entsperren.',
  lock_notice_idle: 'Automatisch gesperrt nach {n, plural, one {# Minute} other {# Minuten}} ohne Eingabe.',

  // Top bar
  title_lock: 'Vault sperren',
  title_language: 'Sprache wechseln',
  title_theme_to_light: 'Zum hellen Modus wechseln',
  title_theme_to_dark: 'Zum dunklen Modus wechseln',
  title_backend_status: 'Verbindung zum Hintergrunddienst',
  status_connected: 'verbunden',
  toast_backend_lost: 'Verbindung zum Hintergrunddienst verloren. Kestravane startet ihn automatisch neu (meist binnen 30 Sekunden); danach den Tresor wieder entsperren. Ihr Text im Eingabefeld bleibt erhalten.',
  toast_backend_back: 'Verbindung wiederhergestellt.',
  status_disconnected: 'getrennt',
  theme_light: 'Hell',
  theme_dark: 'Dunkel',

  // Workspace (empty shell until the workspace is built on it)
  ws_transcript_label: 'Verlauf',
  ws_transcript_empty: 'Noch keine Nachrichten. Ihr Text wird vor dem Senden geprüft und pseudonymisiert.',
  ws_composer_label: 'Nachricht',

  // Toasts
  toast_language: 'Sprache: {name}',
  toast_theme: 'Farbschema: {label}',
  toast_backend_restarted: 'Backend wurde neu gestartet — bitte Vault erneut entsperren.',
  toast_backend_restart_limit: 'Backend antwortet nicht mehr. Bitte Kestravane neu starten.',
  toast_reloading: 'App wird neu geladen …',
  toast_update_installed: 'Update {v} installiert — wird beim nächsten Start aktiv.',
  toast_update_available: 'Update {v} verfügbar.',

  // Errors of backend calls
  err_generic: 'Fehler',
  err_aborted: 'abgebrochen',
  err_session_inactive: 'Sitzung war inaktiv — bitte Master-Passwort erneut eingeben.',
  err_backend_not_connected: 'Backend nicht verbunden.',
  err_backend_unreachable: 'Backend nicht erreichbar.',
  err_backend_auth: 'Backend: Auth-Token ungültig — bitte App neu starten.',
  err_backend_http: 'Backend HTTP {status}',
  leak_show_value: 'Wert anzeigen …',

  // Dialogs
  dlg_confirm_title: 'Bestätigen',
  btn_ok: 'OK',
  btn_cancel: 'Abbrechen',
  btn_close: 'Schließen',
  btn_discard: 'Verwerfen',

  // Loading marks
  loading_preview: 'Schutz wird geprüft',
  loading_send: 'Antwort wird erstellt',

  // Files
  files_filter_name: 'Erlaubte Dateien',
  drop_label: 'Datei hierher ziehen oder klicken',
  drop_unsupported: '„{name}“ hat ein nicht unterstütztes Format.',
  drop_processing: '{n, plural, one {# Datei wird} other {# Dateien werden}} verarbeitet …',
  drop_done: '{n} Dateien übernommen.',
  drop_done_one: '{n} Datei übernommen.',

  // Top bar of the workspace
  title_brain: 'Firmenwissen (fallübergreifend) in diese Anfrage einbeziehen',
  title_history: 'Fall-Verlauf',
  title_settings: 'Einstellungen',
  ai_mode_local: 'Lokal',
  ai_mode_cloud: 'Cloud',
  ai_mode_title_local: 'KI-Modus: Lokal — keine KI-Anfrage verlässt dieses Gerät. Klicken, um zu Cloud zu wechseln.',
  ai_mode_title_cloud:
    'KI-Modus: Cloud — Anfragen gehen an den gewählten Cloud-Anbieter. Klicken, um auf Lokal (nur Ollama) umzustellen.',
  ai_mode_title_cloud_ollama:
    'KI-Modus: Cloud (Cloud-Anbieter sind erlaubt) — gewählt ist aber Ollama: Ihre Anfragen gehen derzeit an die lokale KI auf diesem Gerät. Klicken, um auf Lokal (nur Ollama) umzustellen.',
  ai_mode_confirm_title: 'Zu Cloud-KI wechseln?',
  ai_mode_confirm_text:
    'Im Cloud-Modus gehen KI-Anfragen an den gewählten Cloud-Anbieter (Claude/OpenAI/Gemini) hinaus — weiterhin nur Spiegeldaten, nie echte Werte, aber nicht mehr ausschließlich auf diesem Gerät. Jetzt wechseln?',
  ai_mode_confirm_ok: 'Zu Cloud wechseln',
  toast_local_mode: 'Lokal-Modus aktiv: Keine KI-Anfrage verlässt dieses Gerät.',
  toast_cloud_mode: 'Cloud-Modus aktiv.',
  toast_brain_on: 'Firmenwissen wird in Anfragen einbezogen.',
  letterhead_on: 'Briefkopf & Signatur einsetzen',
  letterhead_off: 'Briefkopf & Signatur werden nicht eingesetzt — Klammer-Platzhalter im Text',
  letterhead_none: 'Kein Briefkopf hinterlegt (Einstellungen → Briefkopf)',

  // Composer
  composer_placeholder: 'Text oder Anweisung eingeben — z. B. „Verfasse eine Antwort an …',
  title_new_chat: 'Neuer Chat (ohne Mandant)',
  title_quick_menu: 'Mandant, Kunde, Modus & Dokument',
  title_attach: 'Datei an diese Nachricht anhängen (Text, PDF, Word, Excel, Scan/Bild)',
  title_attach_folder: 'Akte: Dokumente einlesen, Aktenart, Beteiligte, Vollständigkeit, Suche',
  title_skills: 'Skills — fertige Aufgaben',
  title_action: 'Wie die Anfrage bearbeitet wird',
  send_btn_busy_check: 'Prüfen …',
  send_btn_busy_ingest: 'Einlesen …',
  send_btn_busy_wait: 'Bitte warten …',
  send_btn_busy: 'Senden …',
  send_btn_send: 'Senden',
  send_btn_send_assisted: 'Ich habe alle personenbezogenen Daten markiert',
  send_btn_check: 'Prüfen',
  send_title_send: 'Geprüfte Fassung an die KI senden (Enter)',
  send_title_check: 'Schutz prüfen (Enter) — es wird noch nichts gesendet',
  status_assisted:
    'Sprache ohne automatische Erkennung. Nur von Ihnen markierte Daten werden geschützt. Prüfen Sie jeden Text vor dem Senden.',
  status_approval:
    'Genau dieser Text wird gesendet. Falsch erkannte Werte lassen sich rechts im Prüf-Bereich noch korrigieren.',
  status_unreviewed:
    '{n, plural, one {# Dokument in diesem Fall ist} other {# Dokumente in diesem Fall sind}} ungeprüft ({files}). Ihr Text kann bei einer Dokument-Frage mitgesendet werden.',
  status_review_now: 'Jetzt prüfen',

  // Quick menu
  qm_case: 'Mandant',
  qm_client: 'Kunde',
  qm_mode: 'Modus',
  qm_document: 'Dokument',
  top_case_title: 'Aktiver Mandant: {w}',
  ai_setup_title: 'Zuerst eine KI einrichten',
  ai_setup_text: 'Für {provider} ist noch kein API-Schlüssel hinterlegt — es wurde nichts gesendet. Tragen Sie einen Schlüssel ein, oder nutzen Sie die lokale KI auf diesem Gerät (ohne Schlüssel, ohne Cloud).',
  ai_setup_key: 'Schlüssel eintragen',
  ai_setup_local: 'Lokale KI nutzen',
  corr_caution_generic: '„{w}“ ist ein häufiges Wort oder eine kurze Zahl. Gelernt, kann es auch in anderen Texten greifen. Trotzdem speichern?',
  qm_no_case: '— kein Mandant —',
  qm_new_case: 'Neuer Mandant',
  qm_privacy_report: 'Datenschutzbericht erstellen',
  qm_delete_case: 'Mandant löschen',
  qm_chat_active:
    'Ein Chat ohne Mandant ist aktiv. Er erscheint in keiner Mandantenliste, lässt sich aber jederzeit löschen (Papierkorb).',
  qm_no_client: '— kein Kunde —',
  qm_manage_clients: 'Stammdaten verwalten',
  qm_templates_none: 'Für dieses Profil sind noch keine Vorlagen geladen.',
  mode_fake: 'Spiegeldaten',
  mode_token: 'Platzhalter (PERSON_001)',
  mode_noise: 'Rauschen (DP)',
  mode_fake_hint: 'Für Briefe & Berichte.',
  mode_token_hint: 'Für Analyse & Extraktion.',
  mode_noise_hint: 'Für Zahlen & Statistiken.',

  // Cases
  country_de: 'Deutschland',
  country_at: 'Österreich',
  country_fr: 'Frankreich',
  country_es: 'Spanien',
  country_gb: 'Vereinigtes Königreich',
  country_ie: 'Irland',
  country_us: 'Vereinigte Staaten',
  country_tr: 'Türkei (Beta)',
  warn_country_conflict_label: 'Länderkonflikt:',
  warn_country_conflict:
    'Akte unter {case} angelegt, eingestellt ist {current}. Land zurückstellen oder neue Akte anlegen.',
  toast_history_restored: '{n} frühere Nachrichten dieses Falls wiederhergestellt.',
  toast_history_restored_one: '{n} frühere Nachricht dieses Falls wiederhergestellt.',
  toast_history_not_stored:
    'Frühere Nachrichten dieses Falls werden aus Datenschutzgründen nicht gespeichert. Ersetzungen, Modus und gebundener Kunde sind wiederhergestellt; neue Nachrichten knüpfen daran an.',
  toast_new_chat: 'Neuer Chat begonnen.',

  // Provider, model, reasoning and action
  model_button_title: 'Antwort-KI',
  model_button_detail: 'Anbieter: {p} · Modell: {m}',
  provider_ollama: 'Ollama (lokal)',
  model_no_key: 'kein Schlüssel',
  model_local_only:
    'Im Lokal-Modus ist nur Ollama verfügbar. Für einen Cloud-Anbieter zuerst oben auf „Cloud“ umstellen.',
  model_head: 'Modell',
  model_loading: 'Modelle werden geladen …',
  model_thinks: 'kann gründlich nachdenken',
  model_no_thinking: 'ohne Nachdenk-Modus',
  model_none:
    'Kein Modell verfügbar. Lokal: Dienst starten oder ein Modell laden. Cloud: unter Einstellungen einen Schlüssel eintragen.',
  model_own_link: 'Eigenes Modell eintragen (Einstellungen → API-Keys)',
  toast_model_set: 'Modell gesetzt: {m}',
  thinking_title: 'Gründlich nachdenken (langsamer, etwas teurer)',
  toast_thinking_on: 'Gründliches Nachdenken an — Antworten dauern länger und sind etwas teurer.',
  toast_thinking_off: 'Gründliches Nachdenken aus.',
  agent_head: 'Aktion',
  agent_auto: 'Auto',
  agent_auto_sub: 'Kestravane entscheidet selbst',
  agent_chat: 'Chat',
  agent_draft: 'Entwurf',
  agent_ask: 'Dokument-Frage',
  agent_invoice: 'Rechnung prüfen',
  agent_clear: 'Aktion abwählen',

  // Check and send
  err_skill_with_attachments:
    'Anhänge werden zusammen mit einem Werkzeug nicht gesendet — bitte Anhang entfernen oder Werkzeug abwählen.',
  err_attachments_reading: 'Bitte warten, bis alle Anhänge gelesen sind.',
  err_attachment_failed: 'Ein Anhang konnte nicht gelesen werden — bitte entfernen oder ersetzen.',
  err_enter_text: 'Bitte Text eingeben.',
  toast_protecting: 'Schütze …',
  confirm_send_without_task: 'Soll die Datei ohne Auftrag an die KI gesendet werden?',
  confirm_send_without_task_ok: 'Ohne Auftrag senden',
  toast_preview_ready: 'Vorschau erstellt — bitte prüfen und dann freigeben.',
  flags_open_title: 'Noch ungeprüfte Erkennung',
  flags_open_question: '{n} unsichere Erkennungen offen — trotzdem senden?',
  flags_open_question_one: '{n} unsichere Erkennung offen — trotzdem senden?',
  flags_open_review: 'Zur Prüfung',
  flags_open_send: 'Trotzdem senden',
  toast_sending: 'Sende an {provider} …',
  toast_answered_from_docs: 'Beantwortet aus {n} Dokumenten (Retrieval)',
  toast_answered_from_docs_one: 'Beantwortet aus {n} Dokument (Retrieval)',
  toast_invoice_checked: 'Rechnung geprüft',
  toast_answer: 'Antwort von {provider} · {n, plural, one {# Angabe} other {# Angaben}} geschützt',
  toast_reply_rewritten:
    'Antwort kam zuerst in der falschen Sprache — vom Modell in die Sprache Ihrer Anfrage umgeschrieben.',
  toast_reply_wrong_retried:
    'Das Modell hat nicht in der Sprache Ihrer Anfrage geantwortet (auch nach einem zweiten Versuch). Bitte prüfen oder Anfrage kürzer/klarer formulieren.',
  toast_reply_wrong:
    'Das Modell hat nicht in der Sprache Ihrer Anfrage geantwortet. Bitte prüfen oder Anfrage kürzer/klarer formulieren.',
  toast_history_dropped:
    '{n, plural, one {# ältere Nachricht dieses Falls wurde} other {# ältere Nachrichten dieses Falls wurden}} aus dem Kontext dieser Antwort ausgelassen (zu lang für ein einzelnes Modellfenster).',
  toast_history_anchor:
    'Der erste Auftrag oder der aktuelle Entwurf dieses Falls war allein schon zu lang für das Modellfenster und wurde gekürzt.',

  // Local model
  lai_not_sent: 'Noch nicht gesendet – bitte zuerst den Hinweis zur lokalen KI beachten.',
  lai_check_running: 'Noch nicht gesendet – die lokale KI wird gerade geprüft. Bitte gleich noch einmal senden.',
  lai_generating: 'Antwort entsteht — {n} Zeichen',
  lai_model_missing: 'Das Modell {model} ist auf diesem Gerät noch nicht installiert. Es wurde nichts gesendet.',
  lai_no_chat_model: 'Auf diesem Gerät ist noch kein Sprachmodell installiert. Empfohlen: {model}.',
  lai_service_down: 'Die lokale KI (Ollama) läuft gerade nicht. {start} und prüfen Sie erneut.',
  lai_pull: '{model} laden ({gb} GB)',
  lai_use_instead: 'Stattdessen {model} verwenden',
  lai_check_again: 'Erneut prüfen',
  lai_open_settings: 'Einstellungen öffnen',
  lai_self_report_note:
    'Hinweis: Mit {model} fehlt die Prüfung, ob das Modell erfundene Angaben selbst meldet (Selbstauskunft). Dieses Modell wurde dafür noch nicht getestet.',
  lai_pull_note:
    'Die lokale KI lädt die Modelldatei einmalig von der Website des Herstellers. Ihr Text verlässt dabei dieses Gerät nicht.',
  lai_pull_progress: 'Lade {model} … {pct} % ({status})',
  lai_pull_failed: 'Download fehlgeschlagen: {err}',
  lai_pull_done: '{model} ist geladen und einsatzbereit.',

  // Review column
  review_title: 'Prüfung vor dem Senden',
  review_empty:
    'Nach dem Prüfen erscheinen hier Original, pseudonymisierte Fassung und Ersetzungen — nichts wird ohne deine Freigabe gesendet.',
  review_original: 'Original — bleibt auf diesem Gerät',
  review_original_legend: 'Markiertes wird als schützenswert gelernt · Klick auf eine Markierung korrigiert sie',
  review_protected: 'Geschützter Prompt',
  review_protected_legend: 'Blau = geschützt (verlässt das Gerät)',
  review_changes: 'Ersetzungen',
  preview_box_empty: '— noch keine Vorschau —',
  preview_hit_generalized:
    '{cat} wurde beim Versand vergröbert (Schutzregel {rule}, Re-Identifizierungsschutz) · nur lokal sichtbares Original: {real}',
  preview_hit_title: '{cat} → „{fake}“ · klicken zum Korrigieren',
  preview_hit_title_nocat: 'Ersetzt durch „{fake}“ · klicken zum Korrigieren',
  source_regex: 'Regelbasiert',
  source_local_ai: 'Lokale KI',
  source_arbitration: 'Lokale KI · Schiedsrichter',
  source_residual_sweep: 'Nachbar-Erkennung',
  source_reused: 'Wiederverwendet',
  source_learned: 'Eigene Markierung',
  preview_trust_sent: '✓ Gesendet — exakt dieser Text hat das Gerät verlassen ({n} Angaben ersetzt).',
  preview_trust_sent_one: '✓ Gesendet — exakt dieser Text hat das Gerät verlassen ({n} Angabe ersetzt).',
  preview_trust_preview: 'Vorschau — noch nichts gesendet. Nur der Text unten würde das Gerät verlassen.',
  preview_no_changes: '— keine personenbezogenen Daten erkannt —',
  preview_confidence: 'Sicherheit {conf}',
  preview_reminted_collision: 'Tarnname neu geprägt (Namenskollision mit später erkanntem echten Namen)',
  preview_change_edit: 'Korrigieren — als andere Kategorie lernen',
  toast_auto_token:
    'Sprache ohne automatische Erkennung erkannt — Modus auf Platzhalter (Token) gestellt, damit keine deutschen Fantasienamen im Text erscheinen.',
  warn_leak:
    'Echter Wert im Bereich „{part}" (Kennung {hash}) — Senden würde blockiert. Bitte diesen Teil (Mandantenkarte/Briefkopf/Firmenwissen) auf einen nicht pseudonymisierten echten Wert prüfen.',
  warn_combination: '{cats} wurde vergröbert, damit keine Person erkennbar ist (Schutzregel {rule}, DSGVO Art. 5)',
  warn_regurgitation: 'Die KI-Antwort enthält echte Daten aus Ihrem Text: „{value}"',
  warn_regurgitation_learn: 'Als Pattern übernehmen?',
  toast_regurgitation: 'Echte Daten in der KI-Antwort erkannt — siehe Hinweise',
  warn_dpo_open_case: '{n} unsichere Erkennungen — bitte im Tab „Datenschutz-Prüfung" prüfen',
  warn_dpo_open_case_one: '{n} unsichere Erkennung — bitte im Tab „Datenschutz-Prüfung" prüfen',
  warn_dpo_open_nocase: '{n} unsichere Erkennungen — ohne aktiven Mandanten nicht speicherbar; im Tab „Datenschutz-Prüfung" NICHT auffindbar. Für künftige Prüfungen zuerst einen Mandanten anlegen/auswählen.',
  warn_dpo_open_nocase_one: '{n} unsichere Erkennung — ohne aktiven Mandanten nicht speicherbar; im Tab „Datenschutz-Prüfung" NICHT auffindbar. Für künftige Prüfungen zuerst einen Mandanten anlegen/auswählen.',
  warn_mcp_tool: 'MCP-Tool „{tool}“ von „{server}“ wurde verwendet.',

  // Protection rail
  rail_label: 'Schutzstatus',
  rail_backend_title: 'Verarbeitung auf dem Gerät',
  rail_backend_ok: 'Aktiv · lokal',
  rail_backend_lost:
    'Keine Verbindung — Backend wird automatisch neu gestartet. Hilft das nicht: hier klicken zum Neuladen.',
  rail_vault_title: 'Tresor verschlüsselt',
  rail_vault_ok: 'AES · entsperrt',
  rail_mode_title: 'Schutz-Modus',
  rail_mode_active: 'Aktiv · {mode}',
  rail_pii_title: 'Personenbezogene Daten',
  rail_pii_leak: 'Echter Wert würde das Senden stoppen',
  rail_pii_regurgitation: 'Echte Daten in der KI-Antwort',
  rail_pii_residual: 'Möglicher Ersatzwert im Dokument',
  rail_pii_uncertain: '{n} ersetzt · {f} unsicher',
  rail_pii_none_yet: 'Noch keine Vorschau',
  rail_pii_replaced: '{n, plural, one {# Wert} other {# Werte}} ersetzt',
  rail_pii_clean: 'Keine personenbezogenen Daten erkannt',
  rail_ai_title: 'Lokale KI-Erkennung',
  rail_ai_on: 'Aktiv · {model} · offline',
  rail_ai_cli: 'Eingeschaltet · {model} · in der App nicht aktiv (gilt nur für die Kommandozeile)',
  rail_ai_off: 'Aus · klicken aktiviert {model} (zweite Erkennungsstufe)',

  // Corrections
  learn_title: '„{w}“ als schützenswert melden:',
  learn_scope_case: 'Nur dieser Fall',
  learn_scope_global: 'Immer merken',
  learn_scope_no_case: 'Gilt dauerhaft — kein Fall aktiv.',
  learn_choose: 'Kategorie wählen — speichert sofort:',
  learn_chip_name: 'Name',
  learn_chip_title: 'Titel',
  learn_chip_company: 'Firma',
  learn_chip_address: 'Adresse',
  learn_chip_amount: 'Betrag',
  learn_chip_number: 'Nummer/ID',
  learn_chip_no_pii: 'Fachbegriff — nicht schützenswert',
  learn_chip_custom: 'Eigene Kategorie…',
  learn_learned: '„{w}“ als {cat} gelernt',
  learn_scope_case_tail: 'nur dieser Fall',
  learn_scope_global_tail: 'dauerhaft',
  learn_undo: 'Rückgängig',
  learn_undone: 'Rückgängig gemacht.',
  learn_repeat: '„{w}“ wurde in {n, plural, one {# Fall} other {# verschiedenen Fällen}} gleich korrigiert. Dauerhaft übernehmen?',
  learn_hint_company:
    'Hinweis: Der Fachbegriff wird künftig nicht mehr vorne in Firmennamen hineingezogen. Der Kern eines Firmennamens (direkt vor GmbH/AG/…) bleibt aus Sicherheitsgründen immer geschützt.',
  learn_hint_not_person:
    'Hinweis: „Fachbegriff — nicht schützenswert“ wirkt nur auf die Erkennung von Personennamen. Die Markierung der Kategorie {cat} bleibt deshalb bestehen.',
  learn_cleanup:
    'Regel gelöscht — {n, plural, one {# Zuordnung} other {# Zuordnungen}} in {m, plural, one {# Fall} other {# Fällen}} freigegeben. Gespeicherte Dokumente bleiben unverändert lesbar.',
  learn_is_fake:
    '„{w}“ ist bereits ein Spiegelwert — er ersetzt den echten Wert. Markiere den echten Wert oben im Original.',
  learn_cat_name_placeholder: 'Kategorie-Name (z. B. „Aktenzeichen Familiengericht“)',
  learn_cat_strategy: 'Ersatz-Strategie',
  learn_cat_strategy_hint: 'Was die KI stattdessen zu sehen bekommt.',
  learn_cat_strategy_similar: 'Ähnlicher Fake-Wert',
  learn_cat_strategy_similar_hint:
    'Die KI sieht einen erfundenen Wert im gleichen Format, etwa mit gleich vielen Ziffern und Zeichen an denselben Stellen.',
  learn_cat_strategy_placeholder: 'Neutraler Platzhalter',
  learn_cat_strategy_placeholder_hint: 'Die KI sieht einen durchnummerierten Platzhalter wie [KATEGORIE-1].',
  learn_cat_strategy_fixed: 'Fester Ersatzwert',
  learn_cat_strategy_fixed_hint: 'Die KI sieht immer denselben Ersatzwert, den Sie hier festlegen.',
  learn_cat_fixed_label: 'Fester Ersatzwert',
  learn_cat_match: 'Erkennung',
  learn_cat_match_hint: 'Was künftig automatisch als diese Kategorie erkannt wird.',
  learn_cat_match_exact: 'Genau diesen Text',
  learn_cat_match_pattern: 'Alle Werte mit diesem Muster',
  learn_cat_preview: '{real} → {fake}',
  learn_cat_preview_fixed: '{real} → dein eigener Wert',
  learn_cat_pattern_refused:
    'Dieses Muster hat keine Ziffern und würde jedes Wort gleicher Länge treffen — bitte stattdessen „genau dieser Wert" verwenden.',
  learn_cat_submit: 'Übernehmen',
  learn_cat_name_required: 'Bitte einen Kategorie-Namen eingeben.',

  // Leak dialog
  leak_title: 'Wert, der das Senden stoppt',
  leak_already_dismissed:
    'Dieser Wert wurde bereits als unproblematisch gemerkt — die Sendesperre dazu besteht nicht mehr.',
  leak_local_only:
    'Dieser Wert stammt aus Ihrem eigenen Text und wird nur auf diesem Gerät angezeigt — er verlässt Ihr Gerät nicht.',
  leak_value_label: 'Wert:',
  leak_rules_label: '{n, plural, one {Verursachende Regel:} other {Verursachende Regeln:}}',
  leak_no_rule:
    'Keine gelernte Regel mehr auffindbar (Wert kam aus einem anderen Pfad oder die Regel wurde bereits gelöscht).',
  leak_remove_rule: '{n, plural, one {Verursachende Regel ebenfalls löschen} other {Verursachende Regeln ebenfalls löschen}}',
  leak_rule_kind_category: 'eigene Kategorie',
  leak_rule_kind_pattern: 'gelerntes Muster',
  leak_dismiss: 'Als unproblematisch merken',
  leak_dismissed_repoison:
    'Als unproblematisch gemerkt, aber die verursachende Regel ist noch aktiv — sie könnte bei der nächsten Vorschau erneut greifen.',
  leak_dismissed: 'Als unproblematisch gemerkt — Vorschau wird aktualisiert.',

  // Data-protection flags
  flags_intro:
    'Erkennungen, bei denen sich das System nicht sicher war. Bestätige sie als schützenswert oder stufe sie als unbedenklich ein.',
  flags_bulk_release: 'Alle als unbedenklich einstufen',
  flags_bulk_confirm: 'Alle als schützenswert bestätigen',
  flags_no_case: 'Kein Mandant ausgewählt.',
  flags_other_block:
    'Es gibt eine aktive Sperre beim Senden, die keinen Eintrag hier betrifft — öffne den Hinweis am Sendeversuch, um sie aufzulösen.',
  flags_none: 'Keine offenen Prüfungen.',
  flags_row_title: '„{value}“',
  flags_badge_not_replaced: 'nicht ersetzt — bitte prüfen',
  flags_category_line: 'Vermutete Kategorie: {cat} · Sicherheit: {conf}',
  flags_not_replaced_tail: 'Text unverändert, im Klartext stehen geblieben',
  flags_resolved_confirmed: 'Als schützenswert bestätigt',
  flags_resolved_false: 'Als unbedenklich eingestuft',
  flags_confirm: 'Bestätigen',
  flags_release: 'Unbedenklich',
  flags_bulk_release_q:
    '{n, plural, one {# offene Erkennung} other {# offene Erkennungen}} als unbedenklich einstufen? Der Schutz entfällt für alle auf einmal.',
  flags_bulk_confirm_q: '{n, plural, one {# offene Erkennung} other {# offene Erkennungen}} als schützenswert bestätigen?',
  flags_bulk_released: '{n, plural, one {# Erkennung} other {# Erkennungen}} als unbedenklich eingestuft.',
  flags_bulk_confirmed: '{n, plural, one {# Erkennung} other {# Erkennungen}} als schützenswert bestätigt.',

  // Transcript and answers
  cta_local_ai:
    'Noch kein Schlüssel für einen Cloud-Anbieter hinterlegt — auf diesem Gerät ist aber eine lokale KI vorhanden. Damit arbeiten Sie sofort, und kein Text verlässt das Gerät.',
  cta_local_ai_button: 'Lokale KI verwenden',
  scenes_tr_skills: 'Skills sind für die Türkei noch nicht verfügbar.',
  turn_user_origin: 'deine Eingabe · blieb auf diesem Gerät',
  turn_user_title: 'Klick: diese Nachricht im Prüf-Bereich rechts öffnen',
  turn_empty_answer: '(leere Antwort)',
  view_document: 'Dokument',
  view_answer: 'Antwort',
  badge_invented: 'Vom Modell erfunden',
  warn_invented_datum:
    'Das Datum „{value}“ steht weder in Ihrer Eingabe noch in der Akte — das Modell behauptet etwas, das niemand so angegeben hat. Bitte prüfen und per Folgenachricht korrigieren.',
  warn_invented_paragraph:
    'Die Vorschrift „{value}“ gibt es nicht — sie liegt außerhalb des Gesetzes. Bitte ersetzen oder streichen.',
  warn_invented:
    '{cat} „{value}“ steht weder in Ihrer Eingabe noch in der Akte — das Modell hat den Wert erfunden. Korrigieren Sie ihn per Folgenachricht, etwa „Ersetze {value} durch …“ oder „Lass diese Angabe weg“; der übrige Text bleibt.',
  warn_invented_self_confirmed: '— das Modell hat diesen Wert selbst als eigene Ergänzung gemeldet.',
  invented_cat_iban: 'Die IBAN',
  invented_cat_bic: 'Der BIC',
  invented_cat_ustid: 'Die USt-IdNr.',
  invented_cat_kontonummer: 'Die Kontonummer',
  invented_cat_steuernummer: 'Die Steuernummer',
  invented_cat_svnr: 'Die Sozialversicherungsnummer',
  invented_cat_aktenzeichen: 'Das Aktenzeichen',
  invented_cat_rechnungsnr: 'Die Rechnungsnummer',
  invented_cat_other: 'Der Wert',
  badge_residual: 'Möglicher Ersatzwert',
  warn_residual_fake_at:
    '„{value}“ ist womöglich ein Ersatzwert, der nicht zurückübersetzt wurde (an der Stelle „{context}“). Bitte prüfen, bevor Sie das Dokument weitergeben.',
  warn_residual_fake:
    '„{value}“ ist womöglich ein Ersatzwert, der nicht zurückübersetzt wurde. Bitte prüfen, bevor Sie das Dokument weitergeben.',
  warn_citations:
    'Der Entwurf zitiert Fundstellen, die nicht aus Ihrer Eingabe oder der Akte stammen: {list}. Ob sie inhaltlich passen, kann Kestravane nicht prüfen — bitte vor dem Versand nachschlagen.',
  self_report_missing: 'Das Modell gibt an, dass ihm für diesen Text folgende Angaben fehlten: {list}.',
  self_report_unconfirmed:
    'Das Modell gibt an, folgende Angaben selbst ergänzt zu haben: {list} — bitte vor dem Versand prüfen.',
  diff_too_long: 'Die beiden Fassungen sind zu lang für einen Vergleich.',
  diff_summary: 'Gegenüber der vorherigen Antwort: {ins} Wörter neu, {del} entfallen.',
  diff_same: 'Textgleich mit der vorherigen Antwort.',
  diff_show: 'Änderungen anzeigen',
  diff_hide: 'Änderungen ausblenden',
  turn_meta: '{n, plural, one {# Ersetzung} other {# Ersetzungen}} · {provider}',
  edit_badge: 'bearbeitet',
  edit_hint: 'Die Prüfhinweise oben beziehen sich weiter auf die KI-Fassung, nicht auf den bearbeiteten Text.',
  copy_button: 'Kopieren',
  copy_title: 'Antwort in Zwischenablage kopieren',
  copy_done: '✓ Kopiert',
  edit_button: 'Bearbeiten',
  edit_apply: 'Übernehmen',
  edit_restore: 'KI-Fassung wiederherstellen',
  edit_note: 'Änderungen bleiben auf diesem Gerät und fließen nicht in Folgefragen an die KI ein.',
  out_button: 'Ausgeben',
  out_title: 'Ausgeben — speichern, drucken, kopieren',
  out_head: 'Ausgabe',
  out_pdf: 'PDF',
  out_docx: 'DOCX',
  out_md: 'Markdown (.md)',
  out_txt: 'Text (.txt)',
  out_file_sub: 'Datei speichern',
  out_print: 'Drucken',
  out_print_sub: 'Druckdialog',
  out_clipboard: 'Markdown',
  out_clipboard_sub: 'In die Zwischenablage',
  out_email: 'E-Mail-Entwurf',
  out_email_sub: 'Im Mailprogramm öffnen',
  letter_no_letterhead: 'Kein Briefkopf hinterlegt — siehe Einstellungen → Logo & Briefkopf',
  letter_created: 'Erstellt {d}',
  ...DIALOGS_DE,
} as const;

export type MessageKey = keyof typeof de;
export type MessageTable = Record<MessageKey, string>;
