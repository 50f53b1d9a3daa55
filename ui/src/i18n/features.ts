// Small feature tables beside the main table, each keyed by language and
// looked up with featureText(): attachments, guide suggestion, profile
// suggestion, hints before sending, uncertain names, the name-part release
// question, two notes and the head of the model popover. Every language
// has every key of the German table (the types enforce it).
import type { Lang } from './index';

type TableOf<T> = Record<Lang, Record<keyof T, string>>;

const attachmentsDe = {
  block_start: 'Anhang',
  block_end: 'Ende Anhang',
  err_folder: '„{name}“ ist ein Ordner — Ordner bitte über das Akten-Fenster (Ordner-Symbol) einlesen.',
  err_format: '„{name}“ hat ein nicht unterstütztes Format.',
  err_duplicate: '„{name}“ ist bereits angehängt.',
  err_max: 'Höchstens {n} Anhänge je Nachricht.',
  ocr_unavailable_hint:
    'Scans und Bilder brauchen lokales OCR (Tesseract), das auf diesem Gerät fehlt. Installieren Sie Tesseract oder hängen Sie die Datei als Text, Word-Dokument oder PDF mit Textebene an.',
  status_ocr: 'Texterkennung (OCR) läuft … kann bei Scans einige Sekunden dauern',
  status_reading: 'Wird gelesen …',
  status_ready: '{chars} Zeichen gelesen{ocr}',
  ocr_suffix: 'per OCR erkannt',
  remove_title: 'Anhang „{name}“ entfernen',
  drop_hint: 'Dateien hier ablegen — sie werden dieser Nachricht angehängt (höchstens fünf)',
  chips_label: 'Anhänge dieser Nachricht',
  bubble_line: 'Anhang: {name} ({size})',
  datev_title: 'DATEV-Datei erkannt',
  datev_body_supported:
    'Das ist ein DATEV-Export ({format}). Als Datei geschützt werden die persönlichen Spalten ersetzt, und die Datei kommt im gleichen Aufbau zurück. Als Text wird sie wie jeder andere Anhang geprüft.',
  datev_body_unsupported:
    'Das ist ein DATEV-Export im Format {format}. Als Datei wird dieses Format noch nicht unterstützt; sie wird wie jeder andere Anhang als Text geprüft.',
  datev_protect: 'Als Datei schützen (empfohlen)',
  datev_as_text: 'Als Text senden',
  table_title: 'Tabelle erkannt',
  table_body:
    'Die Tabelle wird als Text geprüft und geschützt gesendet, nicht als Datei. Eine geschützte Kopie als Datei gibt es unter Einstellungen → Werkzeuge.',
};

export const ATTACHMENT_TEXTS: TableOf<typeof attachmentsDe> = {
  de: attachmentsDe,
  en: {
    block_start: 'Attachment',
    block_end: 'End of attachment',
    err_folder: '“{name}” is a folder — please read folders in through the case window (folder icon).',
    err_format: '“{name}” has an unsupported format.',
    err_duplicate: '“{name}” is already attached.',
    err_max: 'At most {n} attachments per message.',
    ocr_unavailable_hint:
      'Scans and pictures need local OCR (Tesseract), which is missing on this device. Install Tesseract, or attach the file as text, a Word document or a PDF with a text layer.',
    status_ocr: 'Text recognition (OCR) running … may take a few seconds for scans',
    status_reading: 'Reading …',
    status_ready: '{chars} characters read{ocr}',
    ocr_suffix: 'recognised by OCR',
    remove_title: 'Remove attachment “{name}”',
    drop_hint: 'Drop files here — they will be attached to this message (five at most)',
    chips_label: 'Attachments of this message',
    bubble_line: 'Attachment: {name} ({size})',
    datev_title: 'DATEV file detected',
    datev_body_supported:
      'This is a DATEV export ({format}). Protected as a file, its personal columns are replaced and the file comes back with the same layout. As text it is checked like any other attachment.',
    datev_body_unsupported:
      'This is a DATEV export in the format {format}. This format cannot be protected as a file yet; it is checked as text like any other attachment.',
    datev_protect: 'Protect as a file (recommended)',
    datev_as_text: 'Send as text',
    table_title: 'Table detected',
    table_body:
      'The table is checked as text and sent protected, not as a file. A protected copy as a file is available under Settings → Tools.',
  },
  fr: {
    block_start: 'Pièce jointe',
    block_end: 'Fin de la pièce jointe',
    err_folder:
      '« {name} » est un dossier — merci d’importer les dossiers par la fenêtre du dossier client (icône de dossier).',
    err_format: '« {name} » est dans un format non pris en charge.',
    err_duplicate: '« {name} » est déjà joint.',
    err_max: '{n} pièces jointes au plus par message.',
    ocr_unavailable_hint:
      'Les scans et les images nécessitent un OCR local (Tesseract), absent de cet appareil. Installez Tesseract ou joignez le fichier sous forme de texte, de document Word ou de PDF avec couche de texte.',
    status_ocr: 'Reconnaissance de texte (OCR) en cours … peut prendre quelques secondes pour les scans',
    status_reading: 'Lecture en cours …',
    status_ready: '{chars} caractères lus{ocr}',
    ocr_suffix: 'reconnus par OCR',
    remove_title: 'Retirer la pièce jointe « {name} »',
    drop_hint: 'Déposez les fichiers ici — ils seront joints à ce message (cinq au plus)',
    chips_label: 'Pièces jointes de ce message',
    bubble_line: 'Pièce jointe : {name} ({size})',
    datev_title: 'Fichier DATEV détecté',
    datev_body_supported:
      'Il s’agit d’un export DATEV ({format}). Protégé en tant que fichier, ses colonnes personnelles sont remplacées et le fichier revient avec la même structure. En tant que texte, il est vérifié comme toute autre pièce jointe.',
    datev_body_unsupported:
      'Il s’agit d’un export DATEV au format {format}. Ce format ne peut pas encore être protégé en tant que fichier ; il est vérifié comme texte, comme toute autre pièce jointe.',
    datev_protect: 'Protéger en tant que fichier (recommandé)',
    datev_as_text: 'Envoyer comme texte',
    table_title: 'Tableau détecté',
    table_body:
      'Le tableau est vérifié comme texte et envoyé protégé, pas comme fichier. Une copie protégée sous forme de fichier est disponible sous Paramètres → Outils.',
  },
  es: {
    block_start: 'Adjunto',
    block_end: 'Fin del adjunto',
    err_folder: '«{name}» es una carpeta; importe las carpetas desde la ventana del expediente (icono de carpeta).',
    err_format: '«{name}» tiene un formato no admitido.',
    err_duplicate: '«{name}» ya está adjunto.',
    err_max: 'Como máximo {n} adjuntos por mensaje.',
    ocr_unavailable_hint:
      'Los escaneos y las imágenes necesitan OCR local (Tesseract), que falta en este equipo. Instale Tesseract o adjunte el archivo como texto, documento de Word o PDF con capa de texto.',
    status_ocr: 'Reconocimiento de texto (OCR) en curso … puede tardar unos segundos con escaneos',
    status_reading: 'Leyendo …',
    status_ready: '{chars} caracteres leídos{ocr}',
    ocr_suffix: 'reconocidos por OCR',
    remove_title: 'Quitar el adjunto «{name}»',
    drop_hint: 'Suelte aquí los archivos: se adjuntarán a este mensaje (cinco como máximo)',
    chips_label: 'Adjuntos de este mensaje',
    bubble_line: 'Adjunto: {name} ({size})',
    datev_title: 'Archivo DATEV detectado',
    datev_body_supported:
      'Es una exportación DATEV ({format}). Protegido como archivo, se sustituyen sus columnas personales y el archivo vuelve con la misma estructura. Como texto se revisa igual que cualquier otro adjunto.',
    datev_body_unsupported:
      'Es una exportación DATEV en formato {format}. Este formato aún no se puede proteger como archivo; se revisa como texto igual que cualquier otro adjunto.',
    datev_protect: 'Proteger como archivo (recomendado)',
    datev_as_text: 'Enviar como texto',
    table_title: 'Tabla detectada',
    table_body:
      'La tabla se revisa como texto y se envía protegida, no como archivo. Encontrará una copia protegida como archivo en Ajustes → Herramientas.',
  },
  tr: {
    block_start: 'Ek',
    block_end: 'Ek sonu',
    err_folder: '“{name}” bir klasör — klasörleri lütfen dosya penceresinden (klasör simgesi) içe aktarın.',
    err_format: '“{name}” desteklenmeyen bir biçimde.',
    err_duplicate: '“{name}” zaten eklendi.',
    err_max: 'Mesaj başına en fazla {n} ek.',
    ocr_unavailable_hint:
      'Taramalar ve görseller için bu cihazda bulunmayan yerel OCR (Tesseract) gerekir. Tesseract’ı kurun ya da dosyayı metin, Word belgesi veya metin katmanlı PDF olarak ekleyin.',
    status_ocr: 'Metin tanıma (OCR) sürüyor … taramalarda birkaç saniye sürebilir',
    status_reading: 'Okunuyor …',
    status_ready: '{chars} karakter okundu{ocr}',
    ocr_suffix: 'OCR ile tanındı',
    remove_title: '“{name}” ekini kaldır',
    drop_hint: 'Dosyaları buraya bırakın — bu mesaja eklenecekler (en fazla beş)',
    chips_label: 'Bu mesajın ekleri',
    bubble_line: 'Ek: {name} ({size})',
    datev_title: 'DATEV dosyası algılandı',
    datev_body_supported:
      'Bu bir DATEV dışa aktarımı ({format}). Dosya olarak korunduğunda kişisel sütunları değiştirilir ve dosya aynı yapıda geri gelir. Metin olarak diğer ekler gibi denetlenir.',
    datev_body_unsupported:
      'Bu, {format} biçiminde bir DATEV dışa aktarımı. Bu biçim henüz dosya olarak korunamıyor; diğer ekler gibi metin olarak denetlenir.',
    datev_protect: 'Dosya olarak koru (önerilir)',
    datev_as_text: 'Metin olarak gönder',
    table_title: 'Tablo algılandı',
    table_body:
      'Tablo dosya olarak değil, metin olarak denetlenip korunarak gönderilir. Korunan bir dosya kopyasını Ayarlar → Araçlar altında bulabilirsiniz.',
  },
};

const guideDe = {
  suggest: 'Leitfaden „{w}“ verwenden?',
  use: 'Verwenden',
  not_now: 'Nicht jetzt',
  active: 'Leitfaden „{w}“ aktiv',
  remove_title: 'Leitfaden entfernen',
};

export const GUIDE_TEXTS: TableOf<typeof guideDe> = {
  de: guideDe,
  en: {
    suggest: 'Use the guide “{w}”?',
    use: 'Use',
    not_now: 'Not now',
    active: 'Guide “{w}” active',
    remove_title: 'Remove guide',
  },
  fr: {
    suggest: 'Utiliser le guide « {w} » ?',
    use: 'Utiliser',
    not_now: 'Pas maintenant',
    active: 'Guide « {w} » actif',
    remove_title: 'Retirer le guide',
  },
  es: {
    suggest: '¿Usar la guía «{w}»?',
    use: 'Usar',
    not_now: 'Ahora no',
    active: 'Guía «{w}» activa',
    remove_title: 'Quitar la guía',
  },
  tr: {
    suggest: '“{w}” kılavuzu kullanılsın mı?',
    use: 'Kullan',
    not_now: 'Şimdi değil',
    active: '“{w}” kılavuzu etkin',
    remove_title: 'Kılavuzu kaldır',
  },
};

const profileSuggestDe = {
  chip: 'Dieser Text sieht nach „{w}“ aus. Profil wechseln?',
  switch: 'Zu „{w}“ wechseln',
  never: 'Nicht mehr fragen',
};

export const PROFILE_SUGGEST_TEXTS: TableOf<typeof profileSuggestDe> = {
  de: profileSuggestDe,
  en: { chip: 'This text looks like “{w}”. Switch profile?', switch: 'Switch to “{w}”', never: 'Don’t ask again' },
  fr: {
    chip: 'Ce texte ressemble à « {w} ». Changer de profil ?',
    switch: 'Passer à « {w} »',
    never: 'Ne plus demander',
  },
  es: { chip: 'Este texto parece de «{w}». ¿Cambiar de perfil?', switch: 'Cambiar a «{w}»', never: 'No volver a preguntar' },
  tr: { chip: 'Bu metin “{w}” gibi görünüyor. Profil değiştirilsin mi?', switch: '“{w}” profiline geç', never: 'Bir daha sorma' },
};

const hintsDe = {
  title: 'Hinweise vor dem Senden',
  note: 'Nur ein Hinweis. Es wird nichts geändert und nichts blockiert.',
  unresolved: '„{w}“ wurde nicht ersetzt. Falls das ein Name ist, markiere ihn.',
  place: '„{w}“ könnte ein Ort sein, der nicht ersetzt wurde.',
  diagnosis: '„{w}“: seltene Diagnosen können einen Menschen erkennbar machen.',
  unique: '„{w}“: eine einzigartige Rolle kann einen Menschen erkennbar machen.',
  age: '„{w}“: ein sehr hohes Alter kann einen Menschen erkennbar machen.',
  sensitive:
    '„{w}“: Diese Angabe gehört zu besonderen Kategorien personenbezogener Daten (Art. 9 DSGVO) und wird nicht automatisch ersetzt. Bitte prüfen, ob sie an die KI gehört.',
  code: '„{w}“: Medizinischer Code, wird nicht ersetzt. Zusammen mit Name und Datum kann er eine Person erkennbar machen.',
  confidential:
    '„{w}“: Vertrauliche Angabe (keine besondere Kategorie nach Art. 9 DSGVO). Sie wird nicht automatisch ersetzt. Bitte prüfen, ob sie an die KI gehört.',
  business_figure: '„{w}“: Geschäftszahl, wird nicht ersetzt. Sie kann ein Geschäftsgeheimnis sein.',
  local_better: 'Für vertrauliche Zahlen kann das lokale Modell die bessere Wahl sein.',
};

export const HINT_TEXTS: TableOf<typeof hintsDe> = {
  de: hintsDe,
  en: {
    title: 'Notes before sending',
    note: 'Only a note. Nothing is changed and nothing is blocked.',
    unresolved: '“{w}” was not replaced. If it is a name, mark it.',
    place: '“{w}” could be a place that was not replaced.',
    diagnosis: '“{w}”: rare diagnoses can make a person identifiable.',
    unique: '“{w}”: a unique role can make a person identifiable.',
    age: '“{w}”: a very high age can make a person identifiable.',
    sensitive:
      '“{w}”: this detail belongs to the special categories of personal data (Art. 9 GDPR) and is not replaced automatically. Please check whether it should go to the AI.',
    code: '“{w}”: medical code, not replaced. Together with a name and a date it can make a person identifiable.',
    confidential:
      '“{w}”: confidential detail (not a special category under Art. 9 GDPR). It is not replaced automatically. Please check whether it should go to the AI.',
    business_figure: '“{w}”: business figure, not replaced. It may be a trade secret.',
    local_better: 'For confidential figures the local model may be the better choice.',
  },
  fr: {
    title: 'Remarques avant l’envoi',
    note: 'Simple remarque. Rien n’est modifié ni bloqué.',
    unresolved: '« {w} » n’a pas été remplacé. S’il s’agit d’un nom, marquez-le.',
    place: '« {w} » pourrait être un lieu qui n’a pas été remplacé.',
    diagnosis: '« {w} » : un diagnostic rare peut rendre une personne identifiable.',
    unique: '« {w} » : une fonction unique peut rendre une personne identifiable.',
    age: '« {w} » : un âge très élevé peut rendre une personne identifiable.',
    sensitive:
      '« {w} » : cette donnée relève des catégories particulières de données personnelles (art. 9 RGPD) et n’est pas remplacée automatiquement. Vérifiez qu’elle doit bien être transmise à l’IA.',
    code: '« {w} » : code médical, non remplacé. Associé à un nom et à une date, il peut rendre une personne identifiable.',
    confidential:
      '« {w} » : donnée confidentielle (hors catégories particulières de l’art. 9 RGPD). Elle n’est pas remplacée automatiquement. Vérifiez qu’elle doit bien être transmise à l’IA.',
    business_figure: '« {w} » : chiffre d’affaires ou donnée commerciale, non remplacé. Il peut relever du secret des affaires.',
    local_better: 'Pour des chiffres confidentiels, le modèle local peut être le meilleur choix.',
  },
  es: {
    title: 'Avisos antes de enviar',
    note: 'Solo es un aviso. No se cambia ni se bloquea nada.',
    unresolved: '«{w}» no se ha sustituido. Si es un nombre, márquelo.',
    place: '«{w}» podría ser un lugar que no se ha sustituido.',
    diagnosis: '«{w}»: un diagnóstico poco frecuente puede hacer identificable a una persona.',
    unique: '«{w}»: un cargo único puede hacer identificable a una persona.',
    age: '«{w}»: una edad muy avanzada puede hacer identificable a una persona.',
    sensitive:
      '«{w}»: este dato pertenece a las categorías especiales de datos personales (art. 9 RGPD) y no se sustituye automáticamente. Compruebe si debe enviarse a la IA.',
    code: '«{w}»: código médico, no se sustituye. Junto con un nombre y una fecha puede hacer identificable a una persona.',
    confidential:
      '«{w}»: dato confidencial (no es una categoría especial del art. 9 RGPD). No se sustituye automáticamente. Compruebe si debe enviarse a la IA.',
    business_figure: '«{w}»: cifra empresarial, no se sustituye. Puede ser un secreto empresarial.',
    local_better: 'Para cifras confidenciales, el modelo local puede ser la mejor opción.',
  },
  tr: {
    title: 'Göndermeden önce notlar',
    note: 'Yalnızca bir not. Hiçbir şey değiştirilmez, hiçbir şey engellenmez.',
    unresolved: '“{w}” değiştirilmedi. Bu bir adsa işaretleyin.',
    place: '“{w}” değiştirilmemiş bir yer adı olabilir.',
    diagnosis: '“{w}”: nadir teşhisler bir kişiyi tanınabilir kılabilir.',
    unique: '“{w}”: eşsiz bir görev bir kişiyi tanınabilir kılabilir.',
    age: '“{w}”: çok ileri bir yaş bir kişiyi tanınabilir kılabilir.',
    sensitive:
      '“{w}”: Bu bilgi özel nitelikli kişisel veriler arasındadır (GDPR md. 9) ve otomatik olarak değiştirilmez. Yapay zekâya gitmesi gerekip gerekmediğini kontrol edin.',
    code: '“{w}”: Tıbbi kod, değiştirilmez. Ad ve tarihle birlikte bir kişiyi tanınabilir kılabilir.',
    confidential:
      '“{w}”: Gizli bilgi (GDPR md. 9 kapsamında özel nitelikli değil). Otomatik olarak değiştirilmez. Yapay zekâya gitmesi gerekip gerekmediğini kontrol edin.',
    business_figure: '“{w}”: İşletme rakamı, değiştirilmez. Ticari sır olabilir.',
    local_better: 'Gizli rakamlar için yerel model daha iyi bir seçim olabilir.',
  },
};

const uncertainDe = {
  with_case: 'Unsicher ersetzt: {names} — bitte im Tab „Datenschutz-Prüfung“ prüfen',
  without_case:
    'Unsicher ersetzt: {names} — ohne aktiven Mandanten nicht speicherbar; im Tab „Datenschutz-Prüfung“ NICHT auffindbar. Für künftige Prüfungen zuerst einen Mandanten anlegen/auswählen.',
  more: 'und {n} weitere',
};

export const UNCERTAIN_TEXTS: TableOf<typeof uncertainDe> = {
  de: uncertainDe,
  en: {
    with_case: 'Uncertain replacements: {names} — please check in the “Privacy review” tab',
    without_case:
      'Uncertain replacements: {names} — cannot be saved without an active client; NOT listed in the “Privacy review” tab. For future reviews, create or select a client first.',
    more: 'and {n} more',
  },
  fr: {
    with_case: 'Remplacements incertains : {names} — à vérifier dans l’onglet « Contrôle de confidentialité »',
    without_case:
      'Remplacements incertains : {names} — impossibles à enregistrer sans client actif ; ils n’apparaissent PAS dans l’onglet « Contrôle de confidentialité ». Pour les prochains contrôles, créez ou sélectionnez d’abord un client.',
    more: 'et {n} de plus',
  },
  es: {
    with_case: 'Sustituciones inciertas: {names}; revíselas en la pestaña «Revisión de privacidad»',
    without_case:
      'Sustituciones inciertas: {names}; sin un cliente activo no se pueden guardar y NO aparecen en la pestaña «Revisión de privacidad». Para futuras revisiones, cree o seleccione primero un cliente.',
    more: 'y {n} más',
  },
  tr: {
    with_case: 'Emin olunmadan değiştirilenler: {names} — lütfen “Veri koruma denetimi” sekmesinde kontrol edin',
    without_case:
      'Emin olunmadan değiştirilenler: {names} — etkin bir müvekkil olmadan kaydedilemez; “Veri koruma denetimi” sekmesinde BULUNMAZ. Sonraki denetimler için önce bir müvekkil oluşturun veya seçin.',
    more: 've {n} tane daha',
  },
};

const namePartDe = {
  title: 'Namensteil freigeben?',
  text: '‚{w}‘ ist Teil des Namens ‚{name}‘. Freigeben heißt: Das Wort bleibt in diesem Fall überall sichtbar, auch bei anderen Personen mit diesem Nachnamen. Trotzdem freigeben?',
  confirm: 'Trotzdem freigeben',
  cancel: 'Abbrechen',
};

export const NAME_PART_TEXTS: TableOf<typeof namePartDe> = {
  de: namePartDe,
  en: {
    title: 'Release part of a name?',
    text: '‘{w}’ is part of the name ‘{name}’. Releasing it means: the word stays visible everywhere in this case, also for other people with this surname. Release anyway?',
    confirm: 'Release anyway',
    cancel: 'Cancel',
  },
  fr: {
    title: 'Libérer une partie du nom ?',
    text: '« {w} » fait partie du nom « {name} ». Le libérer signifie : ce mot reste visible partout dans ce dossier, y compris pour d’autres personnes portant ce nom de famille. Le libérer quand même ?',
    confirm: 'Libérer quand même',
    cancel: 'Annuler',
  },
  es: {
    title: '¿Liberar una parte del nombre?',
    text: '«{w}» forma parte del nombre «{name}». Liberarla significa que la palabra queda visible en todo este caso, también para otras personas con ese apellido. ¿Liberarla de todos modos?',
    confirm: 'Liberar de todos modos',
    cancel: 'Cancelar',
  },
  tr: {
    title: 'Ad parçası serbest bırakılsın mı?',
    text: '‘{w}’, ‘{name}’ adının bir parçası. Serbest bırakmak şu demek: Kelime bu dosyada her yerde, bu soyadını taşıyan başka kişilerde de görünür kalır. Yine de serbest bırakılsın mı?',
    confirm: 'Yine de serbest bırak',
    cancel: 'İptal',
  },
};

const notesDe = {
  profile_unavailable: 'Das Profil „{profile}“ ist für {cc} nicht verfügbar.',
  tr_local_quality_hint:
    'Hinweis: Lokale Modelle schreiben Türkisch oft weniger sicher als große Cloud-Modelle. Bitte Rechtschreibung, Fachbegriffe und Fristen in dieser Antwort besonders sorgfältig prüfen.',
};

export const NOTE_TEXTS: TableOf<typeof notesDe> = {
  de: notesDe,
  en: {
    profile_unavailable: 'The profile “{profile}” is not available for {cc}.',
    tr_local_quality_hint:
      'Note: local models often write Turkish less reliably than large cloud models. Please check spelling, legal terms and deadlines in this answer with particular care.',
  },
  fr: {
    profile_unavailable: 'Le profil « {profile} » n’est pas disponible pour {cc}.',
    tr_local_quality_hint:
      'Remarque : les modèles locaux écrivent souvent le turc de façon moins sûre que les grands modèles du cloud. Vérifiez avec un soin particulier l’orthographe, les termes juridiques et les délais de cette réponse.',
  },
  es: {
    profile_unavailable: 'El perfil «{profile}» no está disponible para {cc}.',
    tr_local_quality_hint:
      'Nota: los modelos locales suelen escribir el turco con menos seguridad que los grandes modelos en la nube. Revise con especial cuidado la ortografía, los términos jurídicos y los plazos de esta respuesta.',
  },
  tr: {
    profile_unavailable: '“{profile}” profili {cc} için kullanılamıyor.',
    tr_local_quality_hint:
      'Not: Yerel modeller Türkçeyi büyük bulut modellerine göre çoğu zaman daha az güvenilir yazar. Bu yanıttaki yazımı, hukuki terimleri ve süreleri özellikle dikkatle kontrol edin.',
  },
};

export const MODEL_HEAD_TEXTS: TableOf<{ head: string }> = {
  de: { head: 'Antwort-KI' },
  en: { head: 'Answering AI' },
  fr: { head: 'IA de réponse' },
  es: { head: 'IA de respuesta' },
  tr: { head: 'Yanıt veren yapay zekâ' },
};
