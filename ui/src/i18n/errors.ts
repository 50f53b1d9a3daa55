// The backend's refusals in the page's language, by the stable `code` of
// the failure envelope (or the `gate` of a refused send). A code the table
// does not know keeps the backend's own message, so a new refusal is never
// hidden; the German message is the last resort, not the rule.
import type { Lang } from './index';

export type ErrorKind =
  | 'vault_locked'
  | 'wrong_password'
  | 'vault_exists'
  | 'password_too_short'
  | 'leak_blocked'
  | 'preview_required'
  | 'preview_stale'
  | 'guide_unavailable'
  | 'local_model_unavailable'
  | 'local_mode'
  | 'api_key_missing'
  | 'provider_error'
  | 'provider_unreachable'
  | 'case_not_found'
  | 'disk_full'
  | 'internal'
  | 'profile_unavailable'
  | 'export_blocked'
  | 'client_not_found'
  | 'case_exists'
  | 'unknown_provider'
  | 'invalid_argument'
  | 'missing_argument';

/**
 * Codes as the backend names them, with the spellings other layers use
 * for the same refusal; each maps to one text.
 */
export const ERROR_CODES: Record<string, ErrorKind> = {
  vault_locked: 'vault_locked',
  locked: 'vault_locked',
  wrong_password: 'wrong_password',
  vault_wrong_password: 'wrong_password',
  bad_password: 'wrong_password',
  vault_exists: 'vault_exists',
  password_too_short: 'password_too_short',
  leak_blocked: 'leak_blocked',
  leak: 'leak_blocked',
  send_blocked: 'leak_blocked',
  preview_required: 'preview_required',
  preview_stale: 'preview_stale',
  guide_unavailable: 'guide_unavailable',
  local_model_unavailable: 'local_model_unavailable',
  local_mode: 'local_mode',
  local_mode_cloud_refused: 'local_mode',
  cloud_refused: 'local_mode',
  api_key_missing: 'api_key_missing',
  no_api_key: 'api_key_missing',
  missing_api_key: 'api_key_missing',
  provider_error: 'provider_error',
  service_error: 'provider_error',
  external: 'provider_error',
  provider_unreachable: 'provider_unreachable',
  network: 'provider_unreachable',
  case_not_found: 'case_not_found',
  case_missing: 'case_not_found',
  disk_full: 'disk_full',
  internal: 'internal',
  internal_fault: 'internal',
  internal_error: 'internal',
  fault: 'internal',
  profile_unavailable: 'profile_unavailable',
  export_blocked: 'export_blocked',
  client_not_found: 'client_not_found',
  case_exists: 'case_exists',
  unknown_provider: 'unknown_provider',
  invalid_argument: 'invalid_argument',
  unknown_argument: 'invalid_argument',
  invalid_body: 'invalid_argument',
  missing_argument: 'missing_argument',
};

export const ERROR_TEXTS: Record<Lang, Record<ErrorKind, string>> = {
  de: {
    vault_locked: 'Sitzung war inaktiv — bitte Master-Passwort erneut eingeben.',
    wrong_password: 'Falsches Passwort — oder die Tresor-Datei ist beschädigt.',
    vault_exists: 'Es gibt bereits einen Tresor. Bitte mit dem bestehenden Passwort entsperren.',
    password_too_short: 'Das Passwort ist zu kurz.',
    leak_blocked:
      'Nicht gesendet: Der ausgehende Text enthielt noch einen echten Wert. Rechts im Prüf-Bereich steht, woher er stammt und wie es weitergeht.',
    preview_required: 'Bitte zuerst prüfen: Vor dem Senden muss die geschützte Fassung angesehen werden.',
    preview_stale: 'Der Text hat sich seit der Prüfung geändert — er wird neu geprüft. Bitte danach erneut senden.',
    guide_unavailable: 'Der gewählte Leitfaden passt nicht zu dieser Anfrage und wurde abgewählt.',
    local_model_unavailable: 'Noch nicht gesendet – bitte zuerst den Hinweis zur lokalen KI beachten.',
    local_mode: 'Im Lokal-Modus geht keine Anfrage an einen Cloud-Anbieter. Bitte Ollama wählen oder auf „Cloud“ umstellen.',
    api_key_missing: 'Für diesen Anbieter ist kein API-Schlüssel hinterlegt. Bitte unter Einstellungen → API-Keys eintragen.',
    provider_error: 'Der KI-Anbieter hat die Anfrage abgelehnt. Es wurde nichts verändert; bitte später erneut versuchen.',
    provider_unreachable: 'Der KI-Anbieter ist nicht erreichbar. Bitte die Internetverbindung prüfen.',
    case_not_found: 'Diese Akte gibt es nicht mehr. Bitte eine andere wählen.',
    disk_full: 'Der Speicher ist voll — es konnte nichts gespeichert werden. Bitte Platz schaffen und erneut versuchen.',
    internal: 'Interner Fehler in Kestravane. Er wurde im Fehlerprotokoll vermerkt{incident}.',
    profile_unavailable: 'Dieses Profil ist für das eingestellte Land nicht verfügbar.',
    export_blocked: 'Export gestoppt: Der Text enthält noch Ersatzwerte oder einen ungeprüften Wert.',
    client_not_found: 'Diesen Kunden gibt es nicht mehr. Bitte einen anderen wählen.',
    case_exists: 'Eine Akte mit diesem Namen gibt es bereits.',
    unknown_provider: 'Diesen KI-Anbieter kennt Kestravane nicht.',
    invalid_argument: 'Ungültige Angabe für „{parameter}“ (erwartet: {expected}).',
    missing_argument: 'Es fehlt die Angabe „{parameter}“.',
  },
  en: {
    vault_locked: 'Your session was idle — please enter your master password again.',
    wrong_password: 'Wrong password — or the vault file is damaged.',
    vault_exists: 'A vault already exists. Please unlock it with its password.',
    password_too_short: 'The password is too short.',
    leak_blocked:
      'Not sent: the outgoing text still held a real value. The review column on the right shows where it came from and what you can do.',
    preview_required: 'Please check first: the protected version must be reviewed before it is sent.',
    preview_stale: 'The text changed after it was checked — it is being checked again. Please send once more afterwards.',
    guide_unavailable: 'The chosen guide does not fit this request and was removed.',
    local_model_unavailable: 'Not sent yet – please see the note about the local AI first.',
    local_mode: 'In local mode no request goes to a cloud provider. Please choose Ollama or switch to “Cloud”.',
    api_key_missing: 'No API key is stored for this provider. Please add one under Settings → API keys.',
    provider_error: 'The AI provider refused the request. Nothing was changed; please try again later.',
    provider_unreachable: 'The AI provider cannot be reached. Please check your internet connection.',
    case_not_found: 'This case no longer exists. Please choose another one.',
    disk_full: 'The disk is full — nothing could be saved. Please free some space and try again.',
    internal: 'Internal error in Kestravane. It has been recorded in the fault log{incident}.',
    profile_unavailable: 'This practice area is not available for the selected country.',
    export_blocked: 'Export stopped: the text still contains substitute values or an unchecked value.',
    client_not_found: 'This client no longer exists. Please choose another one.',
    case_exists: 'A case with this name already exists.',
    unknown_provider: 'Kestravane does not know this AI provider.',
    invalid_argument: 'Invalid entry for “{parameter}” (expected: {expected}).',
    missing_argument: 'The entry “{parameter}” is missing.',
  },
  fr: {
    vault_locked: 'Votre session était inactive — veuillez saisir à nouveau votre mot de passe principal.',
    wrong_password: 'Mot de passe incorrect — ou le fichier du coffre-fort est endommagé.',
    vault_exists: 'Un coffre-fort existe déjà. Veuillez le déverrouiller avec son mot de passe.',
    password_too_short: 'Le mot de passe est trop court.',
    leak_blocked:
      'Non envoyé : le texte sortant contenait encore une valeur réelle. La colonne de vérification à droite indique son origine et la marche à suivre.',
    preview_required: 'Veuillez d’abord vérifier : la version protégée doit être examinée avant l’envoi.',
    preview_stale: 'Le texte a changé depuis la vérification — il est vérifié à nouveau. Veuillez ensuite renvoyer.',
    guide_unavailable: 'Le guide choisi ne convient pas à cette demande et a été retiré.',
    local_model_unavailable: 'Pas encore envoyé – veuillez d’abord consulter la remarque sur l’IA locale.',
    local_mode: 'En mode local, aucune demande ne part vers un fournisseur cloud. Choisissez Ollama ou passez en mode « Cloud ».',
    api_key_missing: 'Aucune clé API n’est enregistrée pour ce fournisseur. Ajoutez-en une sous Paramètres → Clés API.',
    provider_error: 'Le fournisseur d’IA a refusé la demande. Rien n’a été modifié ; veuillez réessayer plus tard.',
    provider_unreachable: 'Le fournisseur d’IA est injoignable. Veuillez vérifier votre connexion Internet.',
    case_not_found: 'Ce dossier n’existe plus. Veuillez en choisir un autre.',
    disk_full: 'Le disque est plein — rien n’a pu être enregistré. Libérez de l’espace et réessayez.',
    internal: 'Erreur interne de Kestravane. Elle a été consignée dans le journal des incidents{incident}.',
    profile_unavailable: 'Ce domaine d’activité n’est pas disponible pour le pays sélectionné.',
    export_blocked: 'Export interrompu : le texte contient encore des valeurs de substitution ou une valeur non vérifiée.',
    client_not_found: 'Ce client n’existe plus. Veuillez en choisir un autre.',
    case_exists: 'Un dossier portant ce nom existe déjà.',
    unknown_provider: 'Kestravane ne connaît pas ce fournisseur d’IA.',
    invalid_argument: 'Saisie non valide pour « {parameter} » (attendu : {expected}).',
    missing_argument: 'La saisie « {parameter} » manque.',
  },
  es: {
    vault_locked: 'Su sesión estaba inactiva: vuelva a introducir su contraseña maestra.',
    wrong_password: 'Contraseña incorrecta, o el archivo de la caja fuerte está dañado.',
    vault_exists: 'Ya existe una caja fuerte. Desbloquéela con su contraseña.',
    password_too_short: 'La contraseña es demasiado corta.',
    leak_blocked:
      'No enviado: el texto saliente aún contenía un valor real. La columna de revisión de la derecha indica de dónde procede y cómo continuar.',
    preview_required: 'Compruebe primero: la versión protegida debe revisarse antes de enviarla.',
    preview_stale: 'El texto cambió después de la comprobación; se está comprobando de nuevo. Después, vuelva a enviarlo.',
    guide_unavailable: 'La guía elegida no encaja con esta solicitud y se ha quitado.',
    local_model_unavailable: 'Aún no enviado: consulte primero el aviso sobre la IA local.',
    local_mode: 'En modo local no se envía ninguna solicitud a un proveedor en la nube. Elija Ollama o cambie a «Nube».',
    api_key_missing: 'No hay ninguna clave API guardada para este proveedor. Añádala en Ajustes → Claves API.',
    provider_error: 'El proveedor de IA rechazó la solicitud. No se ha cambiado nada; inténtelo de nuevo más tarde.',
    provider_unreachable: 'No se puede contactar con el proveedor de IA. Compruebe su conexión a Internet.',
    case_not_found: 'Este expediente ya no existe. Elija otro.',
    disk_full: 'El disco está lleno: no se ha podido guardar nada. Libere espacio e inténtelo de nuevo.',
    internal: 'Error interno de Kestravane. Se ha registrado en el registro de incidencias{incident}.',
    profile_unavailable: 'Este ámbito profesional no está disponible para el país seleccionado.',
    export_blocked: 'Exportación detenida: el texto aún contiene valores sustitutos o un valor sin revisar.',
    client_not_found: 'Este cliente ya no existe. Elija otro.',
    case_exists: 'Ya existe un expediente con este nombre.',
    unknown_provider: 'Kestravane no conoce este proveedor de IA.',
    invalid_argument: 'Dato no válido para «{parameter}» (se esperaba: {expected}).',
    missing_argument: 'Falta el dato «{parameter}».',
  },
  tr: {
    vault_locked: 'Oturum uzun süre boşta kaldı — lütfen ana parolanızı yeniden girin.',
    wrong_password: 'Parola yanlış — ya da kasa dosyası bozuk.',
    vault_exists: 'Zaten bir kasa var. Lütfen kendi parolasıyla kilidini açın.',
    password_too_short: 'Parola çok kısa.',
    leak_blocked:
      'Gönderilmedi: giden metinde hâlâ gerçek bir değer vardı. Sağdaki denetim sütunu değerin nereden geldiğini ve nasıl devam edeceğinizi gösterir.',
    preview_required: 'Lütfen önce denetleyin: korunan metin gönderilmeden önce incelenmelidir.',
    preview_stale: 'Metin denetimden sonra değişti — yeniden denetleniyor. Ardından lütfen tekrar gönderin.',
    guide_unavailable: 'Seçilen kılavuz bu isteğe uymuyor ve kaldırıldı.',
    local_model_unavailable: 'Henüz gönderilmedi – lütfen önce yerel yapay zekâ ile ilgili nota bakın.',
    local_mode: 'Yerel modda hiçbir istek bulut sağlayıcısına gitmez. Lütfen Ollama’yı seçin ya da “Bulut” moduna geçin.',
    api_key_missing: 'Bu sağlayıcı için kayıtlı bir API anahtarı yok. Lütfen Ayarlar → API anahtarları altında ekleyin.',
    provider_error: 'Yapay zekâ sağlayıcısı isteği reddetti. Hiçbir şey değişmedi; lütfen daha sonra yeniden deneyin.',
    provider_unreachable: 'Yapay zekâ sağlayıcısına ulaşılamıyor. Lütfen internet bağlantınızı kontrol edin.',
    case_not_found: 'Bu dosya artık yok. Lütfen başka bir dosya seçin.',
    disk_full: 'Disk dolu — hiçbir şey kaydedilemedi. Lütfen yer açıp yeniden deneyin.',
    internal: 'Kestravane’de iç hata. Arıza kaydına işlendi{incident}.',
    profile_unavailable: 'Bu sektör seçili ülke için kullanılamıyor.',
    export_blocked: 'Dışa aktarım durduruldu: metinde hâlâ takma değerler ya da denetlenmemiş bir değer var.',
    client_not_found: 'Bu müşteri artık yok. Lütfen başka birini seçin.',
    case_exists: 'Bu adla bir dosya zaten var.',
    unknown_provider: 'Kestravane bu yapay zekâ sağlayıcısını tanımıyor.',
    invalid_argument: '“{parameter}” için geçersiz değer (beklenen: {expected}).',
    missing_argument: '“{parameter}” bilgisi eksik.',
  },
};

const INCIDENT: Record<Lang, string> = {
  de: ' (Vorfall {id})',
  en: ' (incident {id})',
  fr: ' (incident {id})',
  es: ' (incidencia {id})',
  tr: ' (kayıt {id})',
};

export interface FailureEnvelope {
  error?: unknown;
  code?: unknown;
  gate?: unknown;
  incident_id?: unknown;
  /** Details of the code: `parameter`, `expected` of an argument error; `digests` of a blocked send. */
  params?: unknown;
}

/** The refusal's kind: by its `code`, else by the `gate` of a refused send; none when unknown. */
export function errorKind(envelope: FailureEnvelope): ErrorKind | null {
  for (const field of [envelope.code, envelope.gate]) {
    if (typeof field === 'string' && Object.prototype.hasOwnProperty.call(ERROR_CODES, field)) return ERROR_CODES[field];
  }
  return null;
}

/** The refusal in `lang`; null when the page has no words of its own for it. */
export function localizedError(envelope: FailureEnvelope, lang: Lang): string | null {
  const kind = errorKind(envelope);
  if (!kind) return null;
  const incident = typeof envelope.incident_id === 'string' && envelope.incident_id ? envelope.incident_id : '';
  const params = envelope.params && typeof envelope.params === 'object' ? (envelope.params as Record<string, unknown>) : {};
  const text = (name: string): string => (typeof params[name] === 'string' ? (params[name] as string) : '');
  // An argument error without the parameter's name keeps the backend's message.
  if ((kind === 'invalid_argument' || kind === 'missing_argument') && !text('parameter')) return null;
  return ERROR_TEXTS[lang][kind]
    .replace('{incident}', incident ? INCIDENT[lang].replace('{id}', incident) : '')
    .replace('{parameter}', text('parameter'))
    .replace('{expected}', text('expected'));
}
