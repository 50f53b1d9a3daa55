/*
 * Looks up a text by key and language in one constant table and fills its placeholders. A call
 * first reduces its language tag to one of the five codes; that code picks the slot in the entry
 * found through a hash index, and the same code later picks the plural rule. The text then goes
 * through `fill`, which copies plain characters, puts in values and hands plural choices to
 * `choose`; `choose` picks a branch and sends it back to `fill`, so branches may hold placeholders
 * of their own. The slot order in the table and the language list must agree, because only the
 * position links them.
 */
#include "kestravane/case/case_texts.h"

#include <array>
#include <cstdlib>
#include <unordered_map>

namespace kestravane::cases {
namespace {

// One text in the five languages, German first.
struct Entry {
  // Lookup matches the key exactly, byte for byte. The index keeps a view of these characters
  // instead of a copy, which works because the keys are string literals that live as long as the
  // program.
  const char* key;
  // The slot number is the position of the language in `languages()`, so a change of order there
  // has to be made in every entry here. A slot left out at the end of an initializer becomes a
  // null pointer, which is why the readers below test for null before they build a string.
  std::array<const char*, 5> text;  // de, en, fr, es, tr
};

// clang-format off
const Entry TABLE[] = {
    // ---- shared by the work products ----------------------------------------------------
    {"wp.no_entries", {"_Keine Einträge._", "_No entries._", "_Aucune entrée._", "_Sin entradas._", "_Kayıt yok._"}},
    {"wp.warn.missing_citation",
     {"Dieses Arbeitsprodukt soll jede Aussage belegen, enthält aber keine Fundstelle — bitte prüfen, ob die Akte die "
      "nötigen Dokumente enthält.",
      "This work product is meant to support every statement with a source, but it contains no citation — please check "
      "whether the file holds the documents it needs.",
      "Ce document de travail doit étayer chaque affirmation par une source, mais il ne contient aucune référence — "
      "veuillez vérifier que le dossier contient les documents nécessaires.",
      "Este documento de trabajo debe respaldar cada afirmación con una fuente, pero no contiene ninguna cita: "
      "compruebe si el expediente contiene los documentos necesarios.",
      "Bu çalışma belgesinin her ifadeyi bir kaynağa dayandırması gerekir, ancak hiçbir atıf içermiyor — lütfen "
      "dosyanın gerekli belgeleri içerip içermediğini kontrol edin."}},
    {"wp.warn.template_without_values",
     {"Dieses Arbeitsprodukt soll aus der Akte belegte Werte übernehmen, konnte aber keinen einzigen Platzhalter aus "
      "der Akte füllen — bitte pruefen, ob field_bindings fuer dieses Arbeitsprodukt in dieser Aktenart greifen.",
      "This work product is meant to take values supported by the file, but it could not fill a single placeholder "
      "from the file — please check whether the field bindings of this work product apply in this case type.",
      "Ce document de travail doit reprendre des valeurs étayées par le dossier, mais il n’a pu remplir aucun champ à "
      "partir du dossier — veuillez vérifier que les liaisons de champs de ce document s’appliquent à ce type de "
      "dossier.",
      "Este documento de trabajo debe tomar valores respaldados por el expediente, pero no ha podido rellenar ningún "
      "campo a partir de él: compruebe si las vinculaciones de campos de este documento se aplican a este tipo de "
      "expediente.",
      "Bu çalışma belgesinin dosyadan belgelenmiş değerler alması gerekir, ancak dosyadan tek bir alanı bile "
      "dolduramadı — lütfen bu çalışma belgesinin alan bağlantılarının bu dosya türünde geçerli olup olmadığını "
      "kontrol edin."}},
    {"wp.err.unknown_source",
     {"'{title}' wird aus '{source}' erzeugt — diese Quelle gibt es in dieser Version noch nicht. (Vorlagen-gebundene "
      "Entwürfe folgen mit den Feldbindungen, s. N-7.)",
      "'{title}' is built from '{source}' — this version does not have that source yet. (Drafts bound to templates "
      "will follow with the field bindings.)",
      "«\u00a0{title}\u00a0» est produit à partir de «\u00a0{source}\u00a0» — cette source n’existe pas encore dans cette version. (Les "
      "projets liés à un modèle suivront avec les liaisons de champs.)",
      "«{title}» se genera a partir de «{source}»: esta fuente aún no existe en esta versión. (Los borradores "
      "vinculados a plantillas llegarán con las vinculaciones de campos.)",
      "'{title}', '{source}' kaynağından üretilir — bu kaynak bu sürümde henüz yok. (Şablona bağlı taslaklar alan "
      "bağlantılarıyla birlikte gelecek.)"}},
    {"wp.err.template_missing",
     {"'{title}' verweist auf die Vorlage '{template}' im Profil '{group}' — die es in dieser Version nicht gibt.",
      "'{title}' refers to the template '{template}' in the profile '{group}', which does not exist in this version.",
      "«\u00a0{title}\u00a0» renvoie au modèle «\u00a0{template}\u00a0» du profil «\u00a0{group}\u00a0», qui n’existe pas dans cette version.",
      "«{title}» remite a la plantilla «{template}» del perfil «{group}», que no existe en esta versión.",
      "'{title}', '{group}' profilindeki '{template}' şablonuna başvuruyor; bu şablon bu sürümde yok."}},
    {"wp.still_to_fill",
     {"_Noch auszufüllen: {fields}._", "_Still to be filled in: {fields}._", "_Reste à compléter\u00a0: {fields}._",
      "_Pendiente de completar: {fields}._", "_Doldurulacak alanlar: {fields}._"}},
    // A label and what follows it ("Label: text"); French sets a no-break
    // space before the colon, as its other texts do.
    {"wp.colon", {": ", ": ", "\u00a0: ", ": ", ": "}},
    {"wp.period_suffix", {" · Zeitraum {period}", " · period {period}", " · période {period}", " · periodo {period}",
                          " · dönem {period}"}},

    // ---- table heads ----------------------------------------------------------------------
    {"wp.col.document", {"Dokument", "Document", "Document", "Documento", "Belge"}},
    {"wp.col.type", {"Typ", "Type", "Type", "Tipo", "Tür"}},
    {"wp.col.confidence", {"Sicherheit", "Confidence", "Fiabilité", "Fiabilidad", "Güven"}},
    {"wp.col.period", {"Zeitraum", "Period", "Période", "Periodo", "Dönem"}},
    {"wp.col.party", {"Beteiligte(r)", "Party", "Intervenant", "Interviniente", "Taraf"}},
    {"wp.col.kind", {"Art", "Kind", "Nature", "Clase", "Niteliği"}},
    {"wp.col.role", {"Rolle", "Role", "Rôle", "Función", "Rol"}},
    {"wp.col.mentions", {"Nennungen", "Mentions", "Mentions", "Menciones", "Anılma"}},
    {"wp.col.first", {"Zuerst", "First mention", "Première mention", "Primera mención", "İlk geçtiği yer"}},
    {"wp.col.field", {"Feld", "Field", "Champ", "Campo", "Alan"}},
    {"wp.col.finding", {"Befund", "Finding", "Constat", "Resultado", "Bulgu"}},
    {"wp.col.date", {"Datum", "Date", "Date", "Fecha", "Tarih"}},
    {"wp.col.event", {"Ereignis", "Event", "Événement", "Hecho", "Olay"}},
    {"wp.col.sources", {"Fundstelle(n)", "Sources", "Sources", "Fuentes", "Kaynaklar"}},
    {"wp.col.source", {"Fundstelle", "Source", "Source", "Fuente", "Kaynak"}},
    {"wp.col.value", {"Wert", "Value", "Valeur", "Valor", "Değer"}},
    {"wp.col.deadline", {"Frist", "Deadline", "Délai", "Plazo", "Süre"}},
    {"wp.col.due", {"Fällig am", "Due on", "Échéance", "Vence el", "Son gün"}},
    {"wp.col.anchor", {"Anker", "Trigger date", "Point de départ", "Fecha inicial", "Başlangıç tarihi"}},

    // ---- section titles ---------------------------------------------------------------------
    {"wp.sec.missing", {"Fehlt", "Missing", "Manquants", "Faltan", "Eksik"}},
    {"wp.sec.unverifiable", {"Nicht prüfbar", "Not verifiable", "Non vérifiables", "No verificables", "Kontrol edilemez"}},
    {"wp.sec.fulfilled", {"Erfüllt", "Met", "Remplis", "Cumplidos", "Karşılandı"}},
    {"wp.sec.not_compared", {"Nicht verglichen", "Not compared", "Non comparés", "No comparados", "Karşılaştırılmadı"}},
    {"wp.sec.not_summarised", {"Nicht zusammengefasst", "Not summarised", "Non résumés", "No resumidos", "Özetlenmedi"}},
    {"wp.sec.not_taken", {"Nicht übernommen", "Not included", "Non repris", "No incluidos", "Alınmadı"}},
    {"wp.sec.not_checked", {"Nicht geprüft", "Not checked", "Non vérifiés", "No revisados", "Kontrol edilmedi"}},
    {"wp.sec.not_computable", {"Nicht berechenbar", "Not computable", "Non calculables", "No calculables", "Hesaplanamadı"}},

    // ---- documents and parties ----------------------------------------------------------------
    {"wp.docs.head",
     {"{n} Dokument(e) in der Akte.", "{n, plural, one {# document} other {# documents}} in the file.",
      "{n, plural, one {# document} other {# documents}} au dossier.",
      "{n, plural, one {# documento} other {# documentos}} en el expediente.", "Dosyada {n} belge var."}},
    {"wp.docs.ignored", {"_{type} — nicht in der Akte_", "_{type} — not part of the file_", "_{type} — hors dossier_",
                         "_{type} — fuera del expediente_", "_{type} — dosyaya dahil değil_"}},
    {"wp.docs.unclassified",
     {"_unklassifiziert_", "_unclassified_", "_non classé_", "_sin clasificar_", "_sınıflandırılmamış_"}},
    {"wp.party.person", {"Person", "Person", "Personne", "Persona", "Kişi"}},
    {"wp.party.org", {"Organisation", "Organisation", "Organisation", "Organización", "Kuruluş"}},
    {"party.evidence.user", {"vom Nutzer gesetzt", "set by the user", "défini par l’utilisateur", "asignado por el usuario",
                             "kullanıcı tarafından belirlendi"}},
    {"party.evidence.client", {"aus dem Kundendatensatz", "from the client record", "d’après la fiche client",
                               "según la ficha del cliente", "müşteri kaydından"}},
    {"party.evidence.field",
     {"Feld '{category}' im Dokument", "from the field “{category}” in the document",
      "d’après le champ «\u00a0{category}\u00a0» du document", "según el campo «{category}» del documento",
      "belgedeki “{category}” alanından"}},
    {"wp.party.no_role", {"_ohne Rolle_", "_no role_", "_sans rôle_", "_sin función_", "_rol yok_"}},

    // ---- head lines of the analyses --------------------------------------------------------------
    {"wp.compl.head",
     {"{checked} Dokument(e) geprüft · {missing} fehlend · {fulfilled} erfüllt · {unverifiable} nicht prüfbar",
      "{checked, plural, one {# document} other {# documents}} checked · {missing} missing · {fulfilled} met · "
      "{unverifiable} not verifiable",
      "{checked, plural, one {# document vérifié} other {# documents vérifiés}} · manquants\u00a0: {missing} · remplis\u00a0: "
      "{fulfilled} · non vérifiables\u00a0: {unverifiable}",
      "{checked, plural, one {# documento revisado} other {# documentos revisados}} · faltan: {missing} · cumplidos: "
      "{fulfilled} · no verificables: {unverifiable}",
      "{checked} belge kontrol edildi · {missing} eksik · {fulfilled} karşılandı · {unverifiable} kontrol edilemez"}},
    {"wp.cmp.head",
     {"{n} Abweichung(en) in {pairs} verglichenen Paar(en).",
      "{n, plural, one {# difference} other {# differences}} in {pairs, plural, one {# compared pair} other {# compared "
      "pairs}}.",
      "{n, plural, one {# écart} other {# écarts}} dans {pairs, plural, one {# paire comparée} other {# paires "
      "comparées}}.",
      "{n, plural, one {# discrepancia} other {# discrepancias}} en {pairs, plural, one {# par comparado} other {# "
      "pares comparados}}.",
      "Karşılaştırılan {pairs} çiftte {n} sapma."}},
    {"wp.verdict.differs", {"**abweichend**", "**differs**", "**divergent**", "**discrepante**", "**farklı**"}},
    {"wp.verdict.equal", {"gleich", "equal", "identique", "igual", "aynı"}},
    {"wp.verdict.absent", {"nicht gefunden", "not found", "introuvable", "no encontrado", "bulunamadı"}},
    {"wp.sum.head",
     {"{n} Dokument(e) zusammengefasst", "{n, plural, one {# document} other {# documents}} summarised",
      "{n, plural, one {# document résumé} other {# documents résumés}}",
      "{n, plural, one {# documento resumido} other {# documentos resumidos}}", "{n} belge özetlendi"}},
    {"wp.sum.left_out", {", {n} ausgelassen", ", {n} left out", ", {n, plural, one {# écarté} other {# écartés}}",
                         ", {n, plural, one {# omitido} other {# omitidos}}", ", {n} belge atlandı"}},
    {"wp.tl.head",
     {"{n} Ereignis(se) erkannt.", "{n, plural, one {# event} other {# events}} found.",
      "{n, plural, one {# événement repéré} other {# événements repérés}}.",
      "{n, plural, one {# hecho detectado} other {# hechos detectados}}.", "{n} olay bulundu."}},
    {"wp.tl.month", {" (Monat)", " (month)", " (mois)", " (mes)", " (ay)"}},
    {"wp.tl.year", {" (Jahr)", " (year)", " (année)", " (año)", " (yıl)"}},
    {"wp.tl.season", {" (unscharf)", " (approximate)", " (approximatif)", " (aproximado)", " (yaklaşık)"}},
    {"wp.cc.head",
     {"{n} Abweichung(en) in {groups} geprüften Feld/Periode-Gruppe(n).",
      "{n, plural, one {# difference} other {# differences}} in {groups, plural, one {# field/period group} other {# "
      "field/period groups}} checked.",
      "{n, plural, one {# écart} other {# écarts}} dans {groups, plural, one {# groupe champ/période vérifié} other {# "
      "groupes champ/période vérifiés}}.",
      "{n, plural, one {# discrepancia} other {# discrepancias}} en {groups, plural, one {# grupo campo/periodo "
      "revisado} other {# grupos campo/periodo revisados}}.",
      "Kontrol edilen {groups} alan/dönem grubunda {n} sapma."}},
    {"wp.dl.head",
     {"{n} berechnete Frist(en).", "{n, plural, one {# deadline} other {# deadlines}} computed.",
      "{n, plural, one {# délai calculé} other {# délais calculés}}.",
      "{n, plural, one {# plazo calculado} other {# plazos calculados}}.", "{n} süre hesaplandı."}},
    {"wp.dl.none",
     {"Keine Frist gefunden — kein Dokument der Akte nennt ein Datum, mit dem eine Frist dieser Aktenart beginnt.",
      "No deadline found — no document in the file gives a date from which a deadline of this case type runs.",
      "Aucun délai trouvé — aucun document du dossier n’indique de date à partir de laquelle court un délai de ce "
      "type de dossier.",
      "No se ha encontrado ningún plazo: ningún documento del expediente indica una fecha a partir de la cual corra "
      "un plazo de este tipo de expediente.",
      "Süre bulunamadı — dosyadaki hiçbir belge, bu dosya türündeki bir sürenin başladığı bir tarih içermiyor."}},
    {"wp.dl.fiction", {" (Fiktion: {date})", " (deemed notified: {date})", " (notification présumée\u00a0: {date})",
                       " (notificación presunta: {date})", " (tebliğ varsayımı: {date})"}},
    {"wp.dl.weekend", {" · Wochenende verschoben", " · moved off a weekend", " · reporté après le week-end",
                       " · trasladado por fin de semana", " · hafta sonundan kaydırıldı"}},
    {"ics.anchor", {" — Anker: {date}", " — anchor: {date}", " — point de départ\u00a0: {date}", " — fecha de referencia: {date}",
                    " — başlangıç: {date}"}},
    {"ics.fiction", {" (Bekanntgabefiktion: {date})", " (deemed notified: {date})", " (notification présumée\u00a0: {date})",
                     " (notificación presunta: {date})", " (tebliğ varsayımı: {date})"}},
    {"wp.ex.head",
     {"{n} Dokument(e) mit deklarierten Feldern.", "{n, plural, one {# document} other {# documents}} with declared fields.",
      "{n, plural, one {# document} other {# documents}} avec des champs déclarés.",
      "{n, plural, one {# documento} other {# documentos}} con campos declarados.", "Tanımlı alanları olan {n} belge."}},
    {"wp.ex.no_source", {"_ohne Fundstelle_", "_no source_", "_sans source_", "_sin fuente_", "_kaynak yok_"}},
    {"wp.ex.missing_required",
     {"_Pflichtfelder ohne Wert: {fields}._", "_Required fields without a value: {fields}._",
      "_Champs obligatoires sans valeur\u00a0: {fields}._", "_Campos obligatorios sin valor: {fields}._",
      "_Değeri olmayan zorunlu alanlar: {fields}._"}},
    {"ex.sum_mismatch",
     {"{total}: {actual} passt nicht zu {parts} = {expected} (Differenz {difference}).",
      "{total}: {actual} does not match {parts} = {expected} (difference {difference}).",
      "{total}\u00a0: {actual} ne correspond pas à {parts} = {expected} (écart {difference}).",
      "{total}: {actual} no coincide con {parts} = {expected} (diferencia {difference}).",
      "{total}: {actual}, {parts} = {expected} ile uyuşmuyor (fark {difference})."}},
    {"wp.ex.arithmetic", {"**Rechnerisch nicht schlüssig:** ", "**Arithmetically inconsistent:** ",
                          "**Incohérence de calcul\u00a0:** ", "**Incoherencia aritmética:** ", "**Hesap tutarsız:** "}},

    // ---- citations ---------------------------------------------------------------------------------
    {"ref.page", {"S. {page}", "p. {page}", "p. {page}", "p. {page}", "s. {page}"}},
    {"ref.pages", {"S. {page}–{end}", "pp. {page}–{end}", "p. {page}–{end}", "pp. {page}–{end}", "s. {page}–{end}"}},
    {"ref.no_page", {"ohne Seitenangabe", "no page given", "sans indication de page", "sin indicación de página",
                     "sayfa belirtilmemiş"}},

    // ---- notes instead of a result -------------------------------------------------------------------
    {"note.no_pairs",
     {"Diese Aktenart erklaert keine vergleichbaren Dokumentpaare.", "This case type declares no comparable document pairs.",
      "Ce type de dossier ne définit aucune paire de documents comparables.",
      "Este tipo de expediente no define pares de documentos comparables.",
      "Bu dosya türü karşılaştırılabilir belge çifti tanımlamıyor."}},
    {"note.no_cross_checks",
     {"Diese Aktenart erklaert kein aktenweit zu pruefendes Feld.",
      "This case type declares no field to be checked across the whole file.",
      "Ce type de dossier ne définit aucun champ à vérifier sur l’ensemble du dossier.",
      "Este tipo de expediente no define ningún campo que deba comprobarse en todo el expediente.",
      "Bu dosya türü, dosyanın tamamında kontrol edilecek bir alan tanımlamıyor."}},
    {"note.no_conflict_pairs",
     {"Diese Aktenart erklaert keine gegnerischen Rollenpaare.", "This case type declares no opposing role pairs.",
      "Ce type de dossier ne définit aucune paire de rôles adverses.",
      "Este tipo de expediente no define pares de funciones contrarias.",
      "Bu dosya türü karşıt rol çiftleri tanımlamıyor."}},

    // ---- why a pair, document, entry or deadline was left out ------------------------------------------
    {"cmp.type_mismatch",
     {"Typ-Paarung passt nicht: {left} / {right} statt {wanted}.",
      "The document types do not match: {left} / {right} instead of {wanted}.",
      "Les types de documents ne correspondent pas\u00a0: {left} / {right} au lieu de {wanted}.",
      "Los tipos de documento no coinciden: {left} / {right} en lugar de {wanted}.",
      "Belge türleri eşleşmiyor: {wanted} yerine {left} / {right}."}},
    {"cmp.same_document",
     {"Ein Dokument kann nicht mit sich selbst verglichen werden.", "A document cannot be compared with itself.",
      "Un document ne peut pas être comparé à lui-même.", "Un documento no puede compararse consigo mismo.",
      "Bir belge kendisiyle karşılaştırılamaz."}},
    {"cmp.period_unknown",
     {"Zeitraum von '{file}' ist unbekannt — ohne ihn koennte der Vergleich zwei Perioden gegeneinander halten und "
      "jede Abweichung waere echt belegt und trotzdem falsch.",
      "The period of '{file}' is unknown — without it the comparison could set two periods against each other, and "
      "every difference would be genuinely documented and still wrong.",
      "La période de «\u00a0{file}\u00a0» est inconnue — sans elle, la comparaison pourrait opposer deux périodes différentes, "
      "et chaque écart serait réellement attesté et pourtant faux.",
      "Se desconoce el periodo de «{file}»: sin él, la comparación podría enfrentar dos periodos distintos y cada "
      "discrepancia estaría realmente documentada y, aun así, sería errónea.",
      "'{file}' belgesinin dönemi bilinmiyor — dönem olmadan karşılaştırma iki farklı dönemi birbiriyle "
      "kıyaslayabilir; her sapma gerçekten belgelenmiş olur ama yine de yanlış olur."}},
    {"cmp.periods_differ",
     {"Verschiedene Zeitraeume ({left} / {right}) — nicht vergleichbar.",
      "Different periods ({left} / {right}) — not comparable.",
      "Périodes différentes ({left} / {right}) — comparaison impossible.",
      "Periodos distintos ({left} / {right}): no comparables.", "Farklı dönemler ({left} / {right}) — karşılaştırılamaz."}},
    {"cross.undated",
     {"{n} Dokument(e) ohne Zeitraum ausgeschlossen: {files}",
      "{n, plural, one {# document} other {# documents}} without a period left out: {files}",
      "{n, plural, one {# document sans période écarté} other {# documents sans période écartés}}\u00a0: {files}",
      "{n, plural, one {# documento sin periodo excluido} other {# documentos sin periodo excluidos}}: {files}",
      "Dönemi olmayan {n} belge hariç tutuldu: {files}"}},
    {"sum.not_in_file", {"nicht in der Akte", "not part of the file", "hors dossier", "fuera del expediente",
                         "dosyaya dahil değil"}},
    {"sum.no_text", {"kein Text gespeichert", "no text stored", "aucun texte enregistré", "no hay texto guardado",
                     "kayıtlı metin yok"}},
    {"sum.no_type", {"Ohne Dokumenttyp", "Without document type", "Sans type de document", "Sin tipo de documento",
                     "Belge türü yok"}},
    {"tl.date_not_verbatim",
     {"Datum \"{date}\" nicht wortwörtlich im Text gefunden", "date \"{date}\" not found word for word in the text",
      "date «\u00a0{date}\u00a0» introuvable telle quelle dans le texte", "fecha «{date}» no encontrada literalmente en el texto",
      "\"{date}\" tarihi metinde birebir bulunamadı"}},
    {"tl.date_not_recognised",
     {"Datum \"{date}\" nicht erkannt", "date \"{date}\" not recognised", "date «\u00a0{date}\u00a0» non reconnue",
      "fecha «{date}» no reconocida", "\"{date}\" tarihi tanınmadı"}},
    {"dl.anchor_unmapped",
     {"Anker '{anchor}' ist in dieser Aktenart keiner Extraktionsregel zugeordnet — Frist nicht berechenbar.",
      "The trigger field '{anchor}' has no extraction rule in this case type — the deadline cannot be computed.",
      "Le champ de départ «\u00a0{anchor}\u00a0» n’est rattaché à aucune règle d’extraction dans ce type de dossier — délai non "
      "calculable.",
      "El campo inicial «{anchor}» no tiene regla de extracción en este tipo de expediente: plazo no calculable.",
      "'{anchor}' başlangıç alanı bu dosya türünde hiçbir çıkarma kuralına bağlı değil — süre hesaplanamaz."}},
    {"dl.fiction_not_days",
     {"Bekanntgabefiktion '{value}' ist keine ganze Zahl von Tagen — Frist nicht berechenbar.",
      "The deemed-notification period '{value}' is not a whole number of days — the deadline cannot be computed.",
      "Le délai de notification présumée «\u00a0{value}\u00a0» n’est pas un nombre entier de jours — délai non calculable.",
      "El plazo de notificación presunta «{value}» no es un número entero de días: plazo no calculable.",
      "Tebliğ varsayımı süresi '{value}' tam gün sayısı değil — süre hesaplanamaz."}},
    {"dl.duration_invalid",
     {"Dauer '{offset}' ist keine gültige ISO-8601-Dauer.", "The duration '{offset}' is not a valid ISO 8601 duration.",
      "La durée «\u00a0{offset}\u00a0» n’est pas une durée ISO 8601 valide.",
      "La duración «{offset}» no es una duración ISO 8601 válida.", "'{offset}' süresi geçerli bir ISO 8601 süresi değil."}},
    {"dl.out_of_calendar",
     {"Das Fristende laege ausserhalb des Kalenders (nach dem Jahr 9999) — Frist nicht berechenbar.",
      "The deadline would end outside the calendar (after the year 9999) — it cannot be computed.",
      "La fin du délai tomberait hors du calendrier (après l’an 9999) — délai non calculable.",
      "El plazo vencería fuera del calendario (después del año 9999): plazo no calculable.",
      "Sürenin sonu takvimin dışına düşer (9999 yılından sonra) — süre hesaplanamaz."}},
    {"compl.no_condition",
     {"Regel ohne Bedingung", "rule without a condition", "règle sans condition", "regla sin condición", "koşulsuz kural"}},
    {"compl.condition_unknown",
     {"Bedingung '{condition}' wird von dieser Version nicht verstanden",
      "this version does not understand the condition '{condition}'",
      "cette version ne comprend pas la condition «\u00a0{condition}\u00a0»", "esta versión no entiende la condición «{condition}»",
      "bu sürüm '{condition}' koşulunu anlamıyor"}},
    {"compl.discriminator",
     {"Merkmal '{feature}' ist aus der Akte noch nicht belegbar ableitbar",
      "the feature “{feature}” cannot yet be derived from the file with evidence",
      "la caractéristique «\u00a0{feature}\u00a0» ne peut pas encore être déduite du dossier de manière attestée",
      "la característica «{feature}» aún no puede deducirse del expediente de forma acreditada",
      "“{feature}” özelliği dosyadan henüz belgeli olarak çıkarılamıyor"}},
    {"compl.unknown_types",
     {"'{types}' ist in diesem Blueprint kein Dokumenttyp — nicht maschinell pruefbar",
      "'{types}' is not a document type of this case type — it cannot be checked automatically",
      "«\u00a0{types}\u00a0» n’est pas un type de document de ce type de dossier — vérification automatique impossible",
      "«{types}» no es un tipo de documento de este tipo de expediente: no se puede comprobar automáticamente",
      "'{types}' bu dosya türünde bir belge türü değil — otomatik kontrol edilemez"}},
    // German names the types by id, as it always has; the other languages
    // by their names in the case type ({names}, in the call's language).
    {"compl.no_document",
     {"kein Dokument vom Typ {types} in der Akte", "no document of the type “{names}” in the file",
      "aucun document de type «\u00a0{names}\u00a0» au dossier", "ningún documento del tipo «{names}» en el expediente",
      "dosyada “{names}” türünde belge yok"}},
};
// clang-format on

const std::vector<std::string>& languages() {
  // The position in this list is the slot number in `Entry::text`. German has to stay first,
  // because slot 0 also serves as the fallback for an unknown language and for an empty text.
  static const std::vector<std::string> list = {"de", "en", "fr", "es", "tr"};
  return list;
}

// Compares the whole string, so "en-GB" would land in the German column. Callers therefore pass
// the result of `case_text_language`, which is one of the listed codes.
std::size_t column(std::string_view lang) {
  const auto& list = languages();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == lang) return i;
  // An unlisted code gets the German slot, so the result is a valid index into `Entry::text`
  // whatever comes in.
  return 0;
}

// Maps each key to its table entry, so that a lookup does not walk the table. The map holds
// pointers into `TABLE` and views of its keys; both stay valid because the table is constant and
// has static storage.
const std::unordered_map<std::string_view, const Entry*>& index() {
  // The lambda runs once, on the first call, and the language guarantees that threads arriving at
  // the same time wait for it to finish. After that the map is only read, so lookups need no lock.
  static const auto map = [] {
    std::unordered_map<std::string_view, const Entry*> m;
    // `emplace` does not replace an existing key: if a key stood in the table twice, the first
    // entry would win here, while `case_text_keys` would list both.
    for (const auto& e : TABLE) m.emplace(e.key, &e);
    return m;
  }();
  return map;
}

// The plural category of a count: French counts 0 and 1 as one, the other
// four languages only 1. Turkish nouns keep one form after a number, so
// its texts need no choice.
bool plural_one(std::string_view lang, long long n) { return lang == "fr" ? (n == 0 || n == 1) : n == 1; }

// Returns a pointer so that a missing value (null) can be told from an empty one (pointer to an
// empty string): the first leaves the placeholder visible, the second removes it. The pointer
// leads into `params` and is good only as long as that list lives unchanged.
const std::string* param(const TextParams& params, std::string_view name) {
  // The search is linear, which suits the handful of values a text takes. If a name occurs twice,
  // the first pair counts.
  for (const auto& [k, v] : params)
    if (k == name) return &v;
  return nullptr;
}

// The position after the brace that closes the one at `open`, or npos.
std::size_t after_closing(std::string_view text, std::size_t open) {
  // Counts nested braces, so that the branches of a plural choice do not end the placeholder
  // around them. In "{n, plural, one {a} other {b}}" the depth runs 1, 2, 1, 2, 1, 0, and only the
  // last brace matches the first. `open` has to be the position of an opening brace.
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    else if (text[i] == '}' && --depth == 0) return i + 1;
  }
  // The text ended with a brace still open. Both callers test for this value before they do
  // arithmetic with the result.
  return std::string_view::npos;
}

// Removes spaces only, no tabs or line breaks, and returns a view of the same characters without
// copying. Names and selectors are compared exactly, so "{ n }" and " other " match only after
// this step.
std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Declared ahead because `choose` and `fill` call each other. `count` is the number that '#'
// stands for, or null outside a plural choice.
std::string fill(std::string_view lang, std::string_view text, const TextParams& params, const std::string* count);

// A plural choice "one {…} other {…}" for the count `value`.
std::string choose(std::string_view lang, std::string_view options, const std::string& value, const TextParams& params) {
  // `strtoll` sets this to the first character it did not read, which shows whether the whole
  // value was a number.
  char* end = nullptr;
  // Serves only to choose the branch; the text shows the caller's own string. A value of "01"
  // therefore selects like 1 but is still printed as "01".
  const long long n = std::strtoll(value.c_str(), &end, 10);
  // Rejects a value with anything after the digits, such as "3 kg". The test for empty is needed
  // because `strtoll` reads nothing from "" and leaves `end` on the terminating zero, which would
  // otherwise pass as the number 0. A value that is not a number can only take the "other" branch.
  const bool numeric = end && *end == '\0' && !value.empty();
  // Both start with a null data pointer, which here means that no such branch was seen. `other` is
  // kept apart, so the branches may stand in any order.
  std::string_view chosen, other;
  std::size_t i = 0;
  while (i < options.size()) {
    // Each round reads one selector and its braced body. With " one {# document} other {#
    // documents}" and a count of 3 in English, the first round finds "one", which does not apply,
    // the second stores "# documents", and the result is "3 documents".
    const std::size_t open = options.find('{', i);
    // No further branch: whatever is left after the last body, such as trailing spaces, is
    // ignored.
    if (open == std::string_view::npos) break;
    // The selector is everything between the end of the previous body and this brace, so it
    // usually carries spaces on both sides.
    const std::string_view selector = trim(options.substr(i, open - i));
    const std::size_t close = after_closing(options, open);
    // A branch without its closing brace ends the scan; the branches read before it still count.
    if (close == std::string_view::npos) break;
    // Leaves out both braces: `close` lies one past the closing brace, hence the 2. In "one {a}"
    // `open` is 4 and `close` is 7, so the body starts at 5 and is 1 character long.
    const std::string_view body = options.substr(open + 1, close - open - 2);
    // "other" is only noted here and used if nothing better turns up. An exact selector such as
    // "=1" replaces a "one" branch found earlier, and a "one" branch does not replace a body
    // already chosen that has text, so the exact form has priority in either order. The texts of
    // the table use only "one" and "other".
    if (selector == "other") other = body;
    else if (numeric && selector == "=" + std::to_string(n)) chosen = body;
    else if (numeric && selector == "one" && plural_one(lang, n) && chosen.empty()) chosen = body;
    // Continues behind the whole body, so selectors of a plural choice nested inside it are not
    // taken for branches of this one.
    i = close;
  }
  // Tests the data pointer and not `empty()`, because a branch written as "{}" is a valid choice
  // of no text and must not fall back to "other". If neither was found, the result is empty. The
  // body goes through `fill` with `value` as the count, which replaces '#' and any placeholders in
  // it.
  return fill(lang, chosen.data() ? chosen : other, params, &value);
}

// Reads the text once from left to right and appends to `out`. Inserted values go straight to the
// output and are not scanned, so a value "{n}" or "#1" comes out unchanged. Working byte by byte
// does not harm umlauts or Turkish letters, since in UTF-8 the bytes of a multi-byte character
// never equal '#', '{' or '}'.
std::string fill(std::string_view lang, std::string_view text, const TextParams& params, const std::string* count) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // '#' has its special meaning only inside a plural branch. At the top level `count` is null
    // and the sign is copied like any other character. In nested choices it stands for the count
    // of the innermost one, because each `choose` passes its own value.
    if (c == '#' && count) {
      out += *count;
      ++i;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    // Takes the placeholder with everything nested in it as one unit, so a '#' inside a plural
    // choice is left for the call that handles its branch.
    const std::size_t close = after_closing(text, i);
    // An opening brace that is never closed is no placeholder: the rest of the text is copied as
    // it stands, and the loop ends because nothing remains to be read.
    if (close == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    // The content without its outer braces. For "{n}" at position 0, `close` is 3, so this takes 1
    // character from position 1.
    const std::string_view inner = text.substr(i + 1, close - i - 2);
    // The first comma separates a plural choice from a plain placeholder. Without one, `comma` is
    // npos and the `substr` below takes the whole content as the name.
    const std::size_t comma = inner.find(',');
    const std::string_view name = trim(inner.substr(0, comma));
    // Looked up once for both forms; null means that the caller passed no value of this name.
    const std::string* value = param(params, name);
    if (comma == std::string_view::npos) {
      // A name without a value is put out with its braces, so a forgotten or misspelt parameter
      // shows in the text. An empty value leaves nothing behind.
      out += value ? *value : std::string(text.substr(i, close - i));
    } else {
      // "{name, plural, options}"
      std::string_view rest = inner.substr(comma + 1);
      // The comma after the keyword. Later commas belong to the branches and do not matter, as
      // `choose` goes by braces.
      const std::size_t second = rest.find(',');
      // A missing value, a missing second comma or a keyword other than "plural" leaves the whole
      // construct in the text as written, in line with the plain placeholder above.
      if (value && second != std::string_view::npos && trim(rest.substr(0, second)) == "plural")
        out += choose(lang, rest.substr(second + 1), *value, params);
      else
        out.append(text.substr(i, close - i));
    }
    // Continues after the closing brace for every form of placeholder, whether it was filled or
    // copied.
    i = close;
  }
  return out;
}

}  // namespace

// Hands out a reference to the list that the lookups use themselves; it stays valid until the
// program ends.
const std::vector<std::string>& case_text_languages() { return languages(); }

// The comparison is case-sensitive: "fr_CA" gives "fr", but "EN" gives "de". One of the five codes
// comes back unchanged, so applying this twice does no harm.
std::string case_text_language(std::string_view tag) {
  // Cuts at the first '-' or '_'. If there is neither, `find_first_of` returns npos and the whole
  // tag is kept.
  const std::string_view base = tag.substr(0, tag.find_first_of("-_"));
  for (const auto& l : languages())
    if (l == base) return l;
  // Has to be a code from `languages()`, since the callers use the result to find a column.
  return "de";
}

std::string fill_case_text(std::string_view lang, std::string_view text, const TextParams& params) {
  // The tag is reduced first because the plural rule compares with "fr" exactly; with "fr-CA" a
  // count of 0 would otherwise take the plural form. The temporary string lives until `fill` has
  // returned, so the view of it stays valid. The count is null because no plural choice is open
  // yet.
  return fill(case_text_language(lang), text, params, nullptr);
}

// Does not fall back to German for an empty slot, unlike `say`, so a gap in one language stays
// visible. Placeholders come back unfilled.
std::string case_text_raw(std::string_view lang, std::string_view key) {
  auto it = index().find(key);
  if (it == index().end()) return "";
  // An unknown language still reads the German column, because the tag is reduced before the
  // lookup.
  const char* t = it->second->text[column(case_text_language(lang))];
  // A slot that was left out is null, and a `std::string` must not be built from a null pointer.
  return t ? t : "";
}

// Walks the table and not the index, whose hash order is unspecified. The strings are copies that
// belong to the caller.
std::vector<std::string> case_text_keys() {
  std::vector<std::string> out;
  for (const auto& e : TABLE) out.emplace_back(e.key);
  return out;
}

// Works in three steps: find the entry, pick the slot with German as fallback, fill in the values.
// A missing key or value does not raise an error but stays readable in the result.
std::string say(std::string_view lang, std::string_view key, const TextParams& params) {
  // Kept in a variable because it is needed twice, for the column and for the plural rule, and
  // because `fill` only takes a view of it.
  const std::string l = case_text_language(lang);
  auto it = index().find(key);
  if (it == index().end()) return std::string(key);
  const char* t = it->second->text[column(l)];
  // Covers both a slot left out (null) and one written as "". Slot 0 is not tested again, so each
  // entry needs its German text.
  if (!t || !*t) t = it->second->text[0];
  // Keeps the language of the call even if the German text stepped in. The German texts of the
  // table hold no plural choice, so the rule has no effect on them.
  return fill(l, t, params, nullptr);
}

// An empty wording gives an empty string, since no entry has an empty key and `say` returns an
// unknown key as it is. Where a wording may be empty, `say_or` supplies the text instead.
std::string say(std::string_view lang, const Wording& wording) { return say(lang, wording.key, wording.params); }

std::string say_or(std::string_view lang, const Wording& wording, const std::string& literal) {
  // The literal is returned untouched: it is neither translated nor filled, so braces in it stay
  // as they are. Only an empty key leads here; a key that the table does not know goes to `say`
  // and comes back as the key itself.
  return wording.empty() ? literal : say(lang, wording);
}

}  // namespace kestravane::cases
