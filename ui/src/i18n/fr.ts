// French. Keys listed in FR_GERMAN_FALLBACKS (none at present) are left out on
// purpose and show the German text.
import type { MessageKey, MessageTable } from './de';
import { DIALOGS_FR } from './dialogs/fr';

export const FR_GERMAN_FALLBACKS = [] as const satisfies readonly MessageKey[];

export const fr: Omit<MessageTable, (typeof FR_GERMAN_FALLBACKS)[number]> = {
  boot_subtitle: 'Conçu pour des processus d’IA conformes à la protection des données',
  boot_caption_1: 'Ce que vous montrez reste sur cet appareil.',
  boot_caption_2: 'Ce que voit le modèle n’est qu’un reflet.',
  boot_caption_3: 'Aucune valeur réelle n’en sort jamais.',
  boot_status_starting: 'Démarrage du service en arrière-plan…',
  boot_status_slow: 'Cela prend un peu plus de temps que d’habitude. Le service est encore en cours de décompression…',
  boot_status_still: 'Toujours en cours… ({n} s)',
  boot_status_connected: 'Connecté. Vérification du coffre-fort…',
  boot_status_aborted: 'Démarrage interrompu.',
  boot_hint_title: 'Le service en arrière-plan n’a pas pu être démarré.',
  boot_hint_body: 'Quittez Kestravane et rouvrez-le. Si le problème persiste, réinstallez l’application.',
  boot_retry: 'Réessayer',
  boot_dev_summary: 'Pour les développeurs',
  boot_dev_text: 'Lancez dans un autre terminal :',

  lock_title_unlock: 'Déverrouiller le coffre-fort',
  lock_title_create: 'Créer le coffre-fort',
  lock_lead_unlock: 'Saisissez votre mot de passe principal pour continuer.',
  lock_lead_create: 'Choisissez un mot de passe principal pour votre coffre-fort.',
  lock_create_note:
    'Il n’est enregistré nulle part et ne peut pas être réinitialisé. Tout ce que Kestravane conserve pour vous n’est lisible qu’avec ce mot de passe.',
  lock_password_placeholder: 'Saisir le mot de passe',
  lock_repeat_placeholder: 'Confirmer le mot de passe',
  lock_btn_unlock: 'Déverrouiller',
  lock_btn_create: 'Créer le coffre-fort',
  lock_show_password: 'Afficher le mot de passe',
  lock_hide_password: 'Masquer le mot de passe',
  lock_local_check: 'Vérifié uniquement sur cet appareil. Pas de compte, pas de serveur.',
  lock_local_processing: 'Traitement local · Aucun transfert vers le cloud',
  lock_err_required: 'Mot de passe requis.',
  lock_err_min_length: 'Au moins 8 caractères.',
  lock_err_mismatch: 'Les deux saisies ne correspondent pas.',
  lock_err_rejected: 'Non déverrouillé — veuillez vérifier le mot de passe.',
  lock_err_failed: 'Échec du déverrouillage.',
  lock_notice_restarted: 'Le backend a redémarré — veuillez déverrouiller à nouveau le coffre-fort.',
  lock_notice_idle: 'Verrouillé automatiquement après {n} minutes sans saisie.',

  title_lock: 'Verrouiller le coffre-fort',
  title_language: 'Changer de langue',
  title_theme_to_light: 'Passer en mode clair',
  title_theme_to_dark: 'Passer en mode sombre',
  title_backend_status: 'Connexion au service en arrière-plan',
  status_connected: 'connecté',
  status_disconnected: 'déconnecté',
  theme_light: 'Clair',
  theme_dark: 'Sombre',

  ws_transcript_label: 'Conversation',
  ws_transcript_empty: 'Aucun message pour l’instant. Votre texte est vérifié et pseudonymisé avant l’envoi.',
  ws_composer_label: 'Message',

  toast_language: 'Langue : {name}',
  toast_theme: 'Thème : {label}',
  toast_backend_restarted: 'Le backend a redémarré — veuillez déverrouiller à nouveau le coffre-fort.',
  toast_backend_restart_limit: 'Le backend ne répond plus. Veuillez redémarrer Kestravane.',
  toast_reloading: 'Rechargement de l’application…',
  toast_update_installed: 'Mise à jour {v} installée — elle prendra effet au prochain démarrage.',
  toast_update_available: 'Mise à jour {v} disponible.',

  err_generic: 'Erreur',
  err_aborted: 'annulé',
  err_session_inactive: 'Votre session était inactive — veuillez saisir à nouveau votre mot de passe principal.',
  err_backend_not_connected: 'Backend non connecté.',
  err_backend_unreachable: 'Backend injoignable.',
  err_backend_auth: 'Backend : jeton d’authentification invalide — veuillez redémarrer l’application.',
  err_backend_http: 'Backend HTTP {status}',
  leak_show_value: 'Afficher la valeur…',

  dlg_confirm_title: 'Confirmer',
  btn_ok: 'OK',
  btn_cancel: 'Annuler',
  btn_close: 'Fermer',
  btn_discard: 'Ignorer',

  loading_preview: 'Vérification de la protection',
  loading_send: 'Rédaction de la réponse',

  files_filter_name: 'Fichiers autorisés',
  drop_label: 'Glissez un fichier ici ou cliquez',
  drop_unsupported: '« {name} » est dans un format non pris en charge.',
  drop_processing: 'Traitement de {n} fichier(s)…',
  drop_done: '{n} fichier(s) ajouté(s).',

  // Top bar of the workspace
  title_brain: 'Inclure les connaissances du cabinet (tous dossiers) dans cette demande',
  title_history: 'Historique du dossier',
  title_settings: 'Paramètres',
  ai_mode_local: 'Local',
  ai_mode_cloud: 'Cloud',
  ai_mode_title_local: 'Mode IA : local — aucune demande d’IA ne quitte le Mac. Cliquez pour passer au cloud.',
  ai_mode_title_cloud:
    'Mode IA : cloud — les demandes partent vers le fournisseur cloud choisi. Cliquez pour passer en local (Ollama uniquement).',
  ai_mode_title_cloud_ollama:
    'Mode IA : cloud (les fournisseurs cloud sont autorisés) — mais Ollama est sélectionné : vos demandes vont actuellement à l’IA locale de ce Mac. Cliquez pour passer en local (Ollama uniquement).',
  ai_mode_confirm_title: 'Passer à l’IA dans le cloud ?',
  ai_mode_confirm_text:
    'En mode cloud, les demandes d’IA partent vers le fournisseur cloud choisi (Claude/OpenAI/Gemini) — toujours uniquement des données miroir, jamais de valeurs réelles, mais plus exclusivement sur cet appareil. Changer maintenant ?',
  ai_mode_confirm_ok: 'Passer au cloud',
  toast_local_mode: 'Mode local actif : aucune demande d’IA ne quitte le Mac.',
  toast_cloud_mode: 'Mode cloud actif.',
  toast_brain_on: 'Les connaissances du cabinet sont incluses dans les demandes.',
  letterhead_on: 'Insérer l’en-tête et la signature',
  letterhead_off: 'L’en-tête et la signature ne sont pas insérés — espaces réservés entre crochets dans le texte',
  letterhead_none: 'Aucun en-tête enregistré (Paramètres → En-tête)',

  // Composer
  composer_placeholder: 'Saisissez un texte ou une consigne — p. ex. « Rédige une réponse à … »',
  title_new_chat: 'Nouvelle conversation (sans client)',
  title_quick_menu: 'Client, fiche client, mode et document',
  title_attach: 'Joindre un fichier à ce message (texte, PDF, Word, Excel, scan/image)',
  title_attach_folder: 'Dossier : importer des documents, type de dossier, parties, complétude, recherche',
  title_skills: 'Skills — tâches prêtes à l’emploi',
  title_action: 'Comment la demande est traitée',
  send_btn_busy_check: 'Vérification …',
  send_btn_busy_ingest: 'Lecture …',
  send_btn_busy_wait: 'Patientez …',
  send_btn_busy: 'Envoi …',
  send_btn_send: 'Envoyer',
  send_btn_send_assisted: 'J’ai marqué toutes les données personnelles',
  send_btn_check: 'Vérifier',
  send_title_send: 'Envoyer la version vérifiée à l’IA (Entrée)',
  send_title_check: 'Vérifier la protection (Entrée) — rien n’est encore envoyé',
  status_assisted:
    'Langue sans détection automatique. Seules les données que vous marquez sont protégées. Vérifiez chaque texte avant de l’envoyer.',
  status_approval:
    'C’est exactement ce texte qui sera envoyé. Les valeurs mal détectées peuvent encore être corrigées dans la zone de vérification à droite.',
  status_unreviewed:
    '{n} document(s) de ce dossier ne sont pas vérifiés ({files}). Votre texte peut être envoyé avec eux lors d’une question sur les documents.',
  status_review_now: 'Vérifier maintenant',

  // Quick menu
  qm_case: 'Client',
  qm_client: 'Fiche client',
  qm_mode: 'Mode',
  qm_document: 'Document',
  qm_no_case: '— aucun client —',
  qm_new_case: 'Nouveau client',
  qm_privacy_report: 'Créer le rapport de protection des données',
  qm_delete_case: 'Supprimer le client',
  qm_chat_active:
    'Une conversation sans client est active. Elle n’apparaît dans aucune liste de clients, mais peut être supprimée à tout moment (corbeille).',
  qm_no_client: '— aucune fiche client —',
  qm_manage_clients: 'Gérer les fiches clients',
  qm_templates_none: 'Aucun modèle n’est encore chargé pour ce profil.',
  mode_fake: 'Données miroir',
  mode_token: 'Espaces réservés (PERSON_001)',
  mode_noise: 'Bruit (DP)',
  mode_fake_hint: 'Pour les lettres et les rapports.',
  mode_token_hint: 'Pour l’analyse et l’extraction.',
  mode_noise_hint: 'Pour les chiffres et les statistiques.',

  // Cases
  country_de: 'Allemagne',
  country_at: 'Autriche',
  country_fr: 'France',
  country_es: 'Espagne',
  country_gb: 'Royaume-Uni',
  country_ie: 'Irlande',
  country_us: 'États-Unis',
  country_tr: 'Turquie (bêta)',
  warn_country_conflict_label: 'Conflit de pays :',
  warn_country_conflict:
    'Dossier créé sous {case}, le réglage actuel est {current}. Rétablissez le pays ou créez un nouveau dossier.',
  toast_history_restored: '{n} message(s) antérieur(s) de ce dossier restauré(s).',
  toast_history_not_stored:
    'Les messages antérieurs de ce dossier ne sont pas conservés, pour des raisons de protection des données. Les remplacements, le mode et la fiche client liée sont restaurés ; les nouveaux messages s’y rattachent.',
  toast_new_chat: 'Nouvelle conversation commencée.',

  // Provider, model, reasoning and action
  model_button_title: 'IA de réponse',
  model_button_detail: 'Fournisseur : {p} · Modèle : {m}',
  provider_ollama: 'Ollama (local)',
  model_no_key: 'pas de clé',
  model_local_only:
    'En mode local, seul Ollama est disponible. Pour un fournisseur cloud, passez d’abord sur « Cloud » en haut.',
  model_head: 'Modèle',
  model_loading: 'Chargement des modèles …',
  model_thinks: 'peut réfléchir en profondeur',
  model_no_thinking: 'sans mode réflexion',
  model_none:
    'Aucun modèle disponible. Local : démarrez le service ou téléchargez un modèle. Cloud : saisissez une clé dans les paramètres.',
  model_own_link: 'Saisir votre propre modèle (Paramètres → Clés API)',
  toast_model_set: 'Modèle défini : {m}',
  thinking_title: 'Réfléchir en profondeur (plus lent, un peu plus cher)',
  toast_thinking_on: 'Réflexion approfondie activée — les réponses prennent plus de temps et coûtent un peu plus.',
  toast_thinking_off: 'Réflexion approfondie désactivée.',
  agent_head: 'Action',
  agent_auto: 'Auto',
  agent_auto_sub: 'Kestravane décide seul',
  agent_chat: 'Conversation',
  agent_draft: 'Projet',
  agent_ask: 'Question sur les documents',
  agent_invoice: 'Vérifier une facture',
  agent_clear: 'Désélectionner l’action',

  // Check and send
  err_skill_with_attachments:
    'Les pièces jointes ne sont pas envoyées avec un outil — retirez la pièce jointe ou désélectionnez l’outil.',
  err_attachments_reading: 'Veuillez patienter jusqu’à ce que toutes les pièces jointes soient lues.',
  err_attachment_failed: 'Une pièce jointe n’a pas pu être lue — retirez-la ou remplacez-la.',
  err_enter_text: 'Veuillez saisir un texte.',
  toast_protecting: 'Protection en cours …',
  confirm_send_without_task: 'Envoyer le fichier à l’IA sans consigne ?',
  confirm_send_without_task_ok: 'Envoyer sans consigne',
  toast_preview_ready: 'Aperçu prêt — vérifiez-le, puis validez l’envoi.',
  flags_open_title: 'Détection non encore vérifiée',
  flags_open_question: '{n} détections incertaines en attente — envoyer quand même ?',
  flags_open_question_one: '{n} détection incertaine en attente — envoyer quand même ?',
  flags_open_review: 'Vérifier',
  flags_open_send: 'Envoyer quand même',
  toast_sending: 'Envoi à {provider} …',
  toast_answered_from_docs: 'Réponse tirée de {n} document(s) (recherche)',
  toast_invoice_checked: 'Facture vérifiée',
  toast_answer: 'Réponse de {provider} · {n} données protégées',
  toast_reply_rewritten:
    'La réponse est d’abord arrivée dans la mauvaise langue — le modèle l’a réécrite dans la langue de votre demande.',
  toast_reply_wrong_retried:
    'Le modèle n’a pas répondu dans la langue de votre demande (même après une deuxième tentative). Vérifiez, ou formulez la demande plus brièvement et plus clairement.',
  toast_reply_wrong:
    'Le modèle n’a pas répondu dans la langue de votre demande. Vérifiez, ou formulez la demande plus brièvement et plus clairement.',
  toast_history_dropped:
    '{n} message(s) plus ancien(s) de ce dossier ont été écartés du contexte de cette réponse (trop long pour une seule fenêtre du modèle).',
  toast_history_anchor:
    'La première consigne ou le projet en cours de ce dossier était à lui seul trop long pour la fenêtre du modèle et a été raccourci.',

  // Local model
  lai_not_sent: 'Pas encore envoyé – consultez d’abord la remarque sur l’IA locale.',
  lai_check_running: 'Pas encore envoyé – l’IA locale est en cours de vérification. Renvoyez dans un instant.',
  lai_generating: 'Réponse en cours — {n} caractères',
  lai_model_missing: 'Le modèle {model} n’est pas encore installé sur ce Mac. Rien n’a été envoyé.',
  lai_no_chat_model:
    'Aucun modèle de langage n’est encore installé sur ce Mac. Recommandé pour cet appareil : {model}.',
  lai_service_down:
    'L’IA locale (Ollama) ne fonctionne pas en ce moment. Ouvrez l’application Ollama et vérifiez à nouveau.',
  lai_pull: 'Télécharger {model} ({gb} Go)',
  lai_use_instead: 'Utiliser {model} à la place',
  lai_check_again: 'Vérifier à nouveau',
  lai_open_settings: 'Ouvrir les paramètres',
  lai_self_report_note:
    'Remarque : avec {model}, il manque la vérification indiquant si le modèle signale lui-même les données inventées (auto-déclaration). Ce modèle n’a pas encore été testé à cet effet.',
  lai_pull_note:
    'L’IA locale télécharge une seule fois le fichier du modèle depuis le site de son éditeur. Votre texte ne quitte pas cet appareil.',
  lai_pull_progress: 'Téléchargement de {model} … {pct} % ({status})',
  lai_pull_failed: 'Échec du téléchargement : {err}',
  lai_pull_done: '{model} est téléchargé et prêt à l’emploi.',

  // Review column
  review_title: 'Vérification avant l’envoi',
  review_empty:
    'Après la vérification, l’original, la version pseudonymisée et les remplacements s’affichent ici — rien n’est envoyé sans votre accord.',
  review_original: 'Original — reste sur cet appareil',
  review_original_legend: 'Ce que vous sélectionnez est appris comme à protéger · un clic sur un marquage le corrige',
  review_protected: 'Prompt protégé',
  review_protected_legend: 'Bleu = protégé (quitte l’appareil)',
  review_changes: 'Remplacements',
  preview_box_empty: '— pas encore d’aperçu —',
  preview_hit_generalized:
    '{cat} a été généralisé pour l’envoi (règle de protection {rule}, protection contre la ré-identification) · original visible uniquement en local : {real}',
  preview_hit_title: '{cat} → « {fake} » · cliquer pour corriger',
  preview_hit_title_nocat: 'Remplacé par « {fake} » · cliquer pour corriger',
  source_regex: 'Par règles',
  source_local_ai: 'IA locale',
  source_arbitration: 'IA locale · arbitre',
  source_residual_sweep: 'Détection de voisinage',
  source_reused: 'Réutilisé',
  source_learned: 'Votre marquage',
  preview_trust_sent: '✓ Envoyé — c’est exactement ce texte qui a quitté l’appareil ({n} donnée(s) remplacée(s)).',
  preview_trust_preview: 'Aperçu — rien n’est encore envoyé. Seul le texte ci-dessous quitterait l’appareil.',
  preview_no_changes: '— aucune donnée personnelle détectée —',
  preview_reminted_collision: 'Nom d’emprunt recréé (collision avec un vrai nom détecté ultérieurement)',
  preview_change_edit: 'Corriger — apprendre comme une autre catégorie',
  toast_auto_token:
    'Langue sans détection automatique reconnue — mode réglé sur espaces réservés (jetons) afin qu’aucun nom fictif allemand n’apparaisse dans le texte.',
  warn_leak:
    'Valeur réelle dans la partie « {part} » (identifiant {hash}) — l’envoi serait bloqué. Vérifiez si cette partie (fiche client/en-tête/connaissances du cabinet) contient une valeur réelle non pseudonymisée.',
  warn_combination:
    '{cats} a été généralisé afin qu’aucune personne ne soit identifiable (règle de protection {rule}, RGPD art. 5)',
  warn_regurgitation: 'La réponse de l’IA contient des données réelles de votre texte : « {value} »',
  warn_regurgitation_learn: 'Adopter comme motif ?',
  toast_regurgitation: 'Données réelles détectées dans la réponse de l’IA — voir les remarques',
  warn_dpo_open_case: '{n} détection(s) incertaine(s) — à vérifier dans l’onglet « Contrôle de confidentialité »',
  warn_dpo_open_nocase:
    '{n} détection(s) incertaine(s) — impossibles à enregistrer sans client actif ; elles n’apparaissent PAS dans l’onglet « Contrôle de confidentialité ». Pour les prochains contrôles, créez ou sélectionnez d’abord un client.',
  warn_mcp_tool: 'L’outil MCP « {tool} » de « {server} » a été utilisé.',

  // Protection rail
  rail_label: 'État de la protection',
  rail_backend_title: 'Traitement sur l’appareil',
  rail_backend_ok: 'Actif · local',
  rail_backend_lost:
    'Pas de connexion — le backend redémarre automatiquement. Si cela ne suffit pas : cliquez ici pour recharger.',
  rail_vault_title: 'Coffre-fort chiffré',
  rail_vault_ok: 'AES · déverrouillé',
  rail_mode_title: 'Mode de protection',
  rail_mode_active: 'Actif · {mode}',
  rail_pii_title: 'Données personnelles',
  rail_pii_leak: 'Une valeur réelle bloquerait l’envoi',
  rail_pii_regurgitation: 'Données réelles dans la réponse de l’IA',
  rail_pii_residual: 'Valeur de substitution possible dans le document',
  rail_pii_uncertain: '{n} remplacé(s) · {f} incertain(s)',
  rail_pii_none_yet: 'Pas encore d’aperçu',
  rail_pii_replaced: '{n} valeurs remplacées',
  rail_pii_clean: 'Aucune donnée personnelle détectée',
  rail_ai_title: 'Détection par IA locale',
  rail_ai_on: 'Active · {model} · hors ligne',
  rail_ai_cli: 'Activée · {model} · pas active dans l’application (ne s’applique qu’à la ligne de commande)',
  rail_ai_off: 'Désactivée · cliquer active {model} (deuxième niveau de détection)',

  // Corrections
  learn_title: 'Signaler « {w} » comme à protéger :',
  learn_scope_case: 'Ce dossier uniquement',
  learn_scope_global: 'Toujours retenir',
  learn_scope_no_case: 'S’applique durablement — aucun dossier actif.',
  learn_choose: 'Choisir une catégorie — enregistrement immédiat :',
  learn_chip_name: 'Nom',
  learn_chip_title: 'Titre',
  learn_chip_company: 'Entreprise',
  learn_chip_address: 'Adresse',
  learn_chip_amount: 'Montant',
  learn_chip_number: 'Numéro/ID',
  learn_chip_no_pii: 'Terme technique — pas à protéger',
  learn_chip_custom: 'Catégorie personnalisée…',
  learn_learned: '« {w} » appris comme {cat}',
  learn_scope_case_tail: 'ce dossier uniquement',
  learn_scope_global_tail: 'durablement',
  learn_undo: 'Annuler',
  learn_undone: 'Annulé.',
  learn_repeat: '« {w} » a été corrigé de la même façon dans {n} dossiers différents. L’adopter durablement ?',
  learn_hint_company:
    'Remarque : ce terme technique ne sera plus intégré au début des noms d’entreprise. Le cœur d’un nom d’entreprise (juste avant GmbH/AG/…) reste toujours protégé, par sécurité.',
  learn_hint_not_person:
    'Remarque : « Terme technique — pas à protéger » n’agit que sur la détection des noms de personnes. Le marquage de la catégorie {cat} est donc conservé.',
  learn_cleanup:
    'Règle supprimée — {n} correspondance(s) libérée(s) dans {m} dossier(s). Les documents enregistrés restent lisibles sans changement.',
  learn_is_fake:
    '« {w} » est déjà une valeur miroir — elle remplace la valeur réelle. Marquez la valeur réelle plus haut, dans l’original.',
  learn_cat_name_placeholder: 'Nom de la catégorie (p. ex. « Numéro de dossier du tribunal de la famille »)',
  learn_cat_strategy: 'Stratégie de remplacement',
  learn_cat_strategy_hint: 'Ce que l’IA voit à la place.',
  learn_cat_strategy_similar: 'Valeur fictive similaire',
  learn_cat_strategy_similar_hint:
    'L’IA voit une valeur inventée au même format, p. ex. avec autant de chiffres et de caractères aux mêmes positions.',
  learn_cat_strategy_placeholder: 'Espace réservé neutre',
  learn_cat_strategy_placeholder_hint: 'L’IA voit un espace réservé numéroté comme [KATEGORIE-1].',
  learn_cat_strategy_fixed: 'Valeur de remplacement fixe',
  learn_cat_strategy_fixed_hint: 'L’IA voit toujours la même valeur de remplacement, que vous définissez ici.',
  learn_cat_fixed_label: 'Valeur de remplacement fixe',
  learn_cat_match: 'Détection',
  learn_cat_match_hint: 'Ce qui sera désormais détecté automatiquement comme cette catégorie.',
  learn_cat_match_exact: 'Exactement ce texte',
  learn_cat_match_pattern: 'Toutes les valeurs suivant ce motif',
  learn_cat_preview: '{real} → {fake}',
  learn_cat_preview_fixed: '{real} → votre propre valeur',
  learn_cat_pattern_refused:
    'Ce motif ne contient aucun chiffre et toucherait chaque mot de même longueur — utilisez plutôt « exactement cette valeur ».',
  learn_cat_submit: 'Appliquer',
  learn_cat_name_required: 'Veuillez saisir un nom de catégorie.',

  // Leak dialog
  leak_title: 'Valeur qui bloque l’envoi',
  leak_already_dismissed:
    'Cette valeur a déjà été marquée comme sans risque — le blocage d’envoi correspondant n’existe plus.',
  leak_local_only:
    'Cette valeur provient de votre propre texte et ne s’affiche que sur cet appareil — elle ne quitte pas votre appareil.',
  leak_value_label: 'Valeur :',
  leak_rules_label: 'Règle(s) à l’origine :',
  leak_no_rule:
    'Aucune règle apprise n’est plus trouvable (la valeur vient d’une autre source, ou la règle a déjà été supprimée).',
  leak_remove_rule: 'Supprimer aussi la règle à l’origine',
  leak_dismiss: 'Marquer comme sans risque',
  leak_dismissed_repoison:
    'Marquée comme sans risque, mais la règle à l’origine est toujours active — elle pourrait s’appliquer de nouveau au prochain aperçu.',
  leak_dismissed: 'Marquée comme sans risque — l’aperçu est mis à jour.',

  // Data-protection flags
  flags_intro:
    'Détections dont le système n’était pas sûr. Confirmez-les comme à protéger ou classez-les comme sans risque.',
  flags_bulk_release: 'Tout classer comme sans risque',
  flags_bulk_confirm: 'Tout confirmer comme à protéger',
  flags_no_case: 'Aucun client sélectionné.',
  flags_other_block:
    'Un blocage d’envoi actif ne concerne aucune entrée de cette liste — ouvrez la remarque jointe à la tentative d’envoi pour le lever.',
  flags_none: 'Aucune vérification en attente.',
  flags_row_title: '« {value} »',
  flags_badge_not_replaced: 'non remplacé — à vérifier',
  flags_category_line: 'Catégorie présumée : {cat} · Certitude : {conf}',
  flags_not_replaced_tail: 'texte inchangé, resté en clair',
  flags_resolved_confirmed: 'Confirmé comme à protéger',
  flags_resolved_false: 'Classé comme sans risque',
  flags_confirm: 'Confirmer',
  flags_release: 'Sans risque',
  flags_bulk_release_q:
    'Classer {n} détection(s) en attente comme sans risque ? La protection est retirée pour toutes à la fois.',
  flags_bulk_confirm_q: 'Confirmer {n} détection(s) en attente comme à protéger ?',
  flags_bulk_released: '{n} détections classées comme sans risque.',
  flags_bulk_confirmed: '{n} détections confirmées comme à protéger.',

  // Transcript and answers
  cta_local_ai:
    'Aucune clé de fournisseur cloud n’est encore saisie — mais une IA locale est disponible sur cet appareil. Vous pouvez travailler tout de suite avec elle, et aucun texte ne quitte l’appareil.',
  cta_local_ai_button: 'Utiliser l’IA locale',
  scenes_tr_skills: 'Les skills ne sont pas encore disponibles pour la Turquie.',
  turn_user_origin: 'votre saisie · restée sur cet appareil',
  turn_user_title: 'Clic : ouvrir ce message dans la zone de vérification à droite',
  turn_empty_answer: '(réponse vide)',
  view_document: 'Document',
  view_answer: 'Réponse',
  badge_invented: 'Inventé par le modèle',
  warn_invented_datum:
    'La date « {value} » ne figure ni dans votre saisie ni dans le dossier — le modèle affirme quelque chose que personne n’a indiqué. Vérifiez-la et corrigez-la par un message de suivi.',
  warn_invented_paragraph:
    'La disposition « {value} » n’existe pas — elle se situe hors du texte de loi. Remplacez-la ou supprimez-la.',
  warn_invented:
    '{cat} « {value} » ne figure ni dans votre saisie ni dans le dossier — le modèle a inventé cette valeur. Corrigez-la par un message de suivi, par exemple « Remplace {value} par … » ou « Supprime cette indication » ; le reste du texte est conservé.',
  warn_invented_self_confirmed: '— le modèle a lui-même signalé cette valeur comme son propre ajout.',
  invented_cat_iban: 'L’IBAN',
  invented_cat_bic: 'Le BIC',
  invented_cat_ustid: 'Le numéro de TVA intracommunautaire',
  invented_cat_kontonummer: 'Le numéro de compte',
  invented_cat_steuernummer: 'Le numéro fiscal',
  invented_cat_svnr: 'Le numéro de sécurité sociale',
  invented_cat_aktenzeichen: 'La référence du dossier',
  invented_cat_rechnungsnr: 'Le numéro de facture',
  invented_cat_other: 'La valeur',
  badge_residual: 'Valeur de substitution possible',
  warn_residual_fake_at:
    '« {value} » est peut-être une valeur de substitution qui n’a pas été retraduite (à l’endroit « {context} »). Vérifiez avant de transmettre le document.',
  warn_residual_fake:
    '« {value} » est peut-être une valeur de substitution qui n’a pas été retraduite. Vérifiez avant de transmettre le document.',
  warn_citations:
    'Le projet cite des références qui ne proviennent ni de votre saisie ni du dossier : {list}. Kestravane ne peut pas vérifier si elles sont pertinentes — consultez-les avant l’envoi.',
  self_report_missing: 'Le modèle indique qu’il lui manquait les données suivantes pour ce texte : {list}.',
  self_report_unconfirmed:
    'Le modèle indique avoir ajouté lui-même les données suivantes : {list} — à vérifier avant l’envoi.',
  diff_too_long: 'Les deux versions sont trop longues pour être comparées.',
  diff_summary: 'Par rapport à la réponse précédente : {ins} mots nouveaux, {del} supprimés.',
  diff_same: 'Texte identique à la réponse précédente.',
  diff_show: 'Afficher les modifications',
  diff_hide: 'Masquer les modifications',
  turn_meta: '{n} remplacements · {provider}',
  edit_badge: 'modifié',
  edit_hint:
    'Les remarques de vérification ci-dessus portent toujours sur la version de l’IA, pas sur le texte modifié.',
  copy_button: 'Copier',
  copy_title: 'Copier la réponse dans le presse-papiers',
  copy_done: '✓ Copié',
  edit_button: 'Modifier',
  edit_apply: 'Appliquer',
  edit_restore: 'Rétablir la version de l’IA',
  edit_note:
    'Les modifications restent sur cet appareil et ne sont pas reprises dans les questions suivantes à l’IA.',
  out_button: 'Sortie',
  out_title: 'Sortie — enregistrer, imprimer, copier',
  out_head: 'Sortie',
  out_pdf: 'PDF',
  out_docx: 'DOCX',
  out_md: 'Markdown (.md)',
  out_txt: 'Texte (.txt)',
  out_file_sub: 'Enregistrer le fichier',
  out_print: 'Imprimer',
  out_print_sub: 'Boîte de dialogue d’impression',
  out_clipboard: 'Markdown',
  out_clipboard_sub: 'Dans le presse-papiers',
  out_email: 'Brouillon d’e-mail',
  out_email_sub: 'Ouvrir dans le logiciel de messagerie',
  letter_no_letterhead: 'Aucun en-tête enregistré — voir Paramètres → Logo et en-tête',
  letter_created: 'Créé le {d}',
  ...DIALOGS_FR,
};
