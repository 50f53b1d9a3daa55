// German: the reference table. Every user-facing text of the page has its
// key here; the other languages translate these keys, and a key missing in
// another language falls back to this table. Placeholders `{name}` are
// filled by translate().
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
  lock_err_failed: 'Entsperren fehlgeschlagen.',
  lock_notice_restarted: 'Backend wurde neu gestartet — bitte Vault erneut entsperren.',
  lock_notice_idle: 'Automatisch gesperrt nach {n} Minuten ohne Eingabe.',

  // Top bar
  title_lock: 'Tresor sperren',
  title_language: 'Sprache wechseln',
  title_theme_to_light: 'Zum hellen Modus wechseln',
  title_theme_to_dark: 'Zum dunklen Modus wechseln',
  title_backend_status: 'Verbindung zum Hintergrunddienst',
  status_connected: 'verbunden',
  status_disconnected: 'getrennt',
  theme_light: 'Hell',
  theme_dark: 'Dunkel',

  // Workspace (empty shell until the workspace is built on it)
  ws_transcript_label: 'Verlauf',
  ws_transcript_empty: 'Noch keine Nachrichten. Ihr Text wird vor dem Senden geprüft und pseudonymisiert.',
  ws_composer_label: 'Nachricht',
  ws_composer_placeholder: 'Text eingeben oder Dokument hineinziehen …',
  ws_review_title: 'Prüfung',
  ws_review_empty: 'Hier sehen Sie vor jedem Senden, welche Angaben ersetzt werden.',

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
  drop_processing: '{n} Datei(en) werden verarbeitet …',
  drop_done: '{n} Datei(en) übernommen.',
} as const;

export type MessageKey = keyof typeof de;
export type MessageTable = Record<MessageKey, string>;
