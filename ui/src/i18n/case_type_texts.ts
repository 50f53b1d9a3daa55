// The texts of the built-in case types in the page's language: document
// types, required documents with their legal basis, work products and the
// comparisons with their fields. The case type files hold them in German;
// the page looks each up by its case type and id (a case type inherits
// the texts of the one it extends, as its file does). German pages, and
// ids the table does not know (a user's own case type), keep the
// backend's German text. A legal basis keeps its statute citations as
// cited in Germany ("§ 80 ZPO", "§ 630h Abs. 2 BGB"); only the words
// around them are translated.
import type { Lang } from './index';

/** One text in English, French, Spanish and Turkish. */
type Row = readonly [en: string, fr: string, es: string, tr: string];

export interface CaseTypeTexts {
  /** The case type whose texts this one inherits (its file's `extends`). */
  extends?: string;
  docTypes?: Record<string, Row>;
  required?: Record<string, { label: Row; basis: Row }>;
  workProducts?: Record<string, Row>;
  comparisons?: Record<string, Row>;
  /** Fields of the comparisons, by field id. */
  fields?: Record<string, Row>;
}

const POWER_OF_ATTORNEY: Row = ['Power of attorney', 'Procuration', 'Poder de representación', 'Vekâletname'];
const CLIENT_POWER_OF_ATTORNEY: Row = [
  'Client’s power of attorney',
  'Procuration du client',
  'Poder de representación del cliente',
  'Müvekkilin vekâletnamesi',
];
const DEADLINE_OVERVIEW: Row = ['Deadline overview', 'Tableau des délais', 'Resumen de plazos', 'Süre çizelgesi'];
const EXTRACTED_DETAILS: Row = ['Extracted details', 'Données extraites', 'Datos extraídos', 'Çıkarılan bilgiler'];
const CLAIM_NOTIFICATION: Row = ['Claim notification', 'Déclaration de sinistre', 'Parte de siniestro', 'Hasar ihbarı'];
const POLICE_RECORDS: Row = ['Police records', 'Documents de police', 'Documentación policial', 'Polis belgeleri'];

export const CASE_TYPE_TEXTS: Record<string, CaseTypeTexts> = {
  basis: {
    docTypes: {
      schreiben: ['Letter', 'Courrier', 'Escrito / carta', 'Yazı / mektup'],
      email: ['Email', 'Courriel', 'Correo electrónico', 'E-posta'],
      aktennotiz: [
        'File note / record of conversation',
        'Note au dossier / compte rendu d’entretien',
        'Nota de expediente / acta de conversación',
        'Dosya notu / görüşme tutanağı',
      ],
      werbung: ['Advertising / newsletter', 'Publicité / lettre d’information', 'Publicidad / boletín', 'Reklam / bülten'],
    },
    workProducts: {
      dokumente: ['Document overview', 'Liste des documents', 'Relación de documentos', 'Belge listesi'],
      beteiligte: ['Parties to the file', 'Intervenants du dossier', 'Intervinientes del expediente', 'Dosyanın tarafları'],
      zusammenfassung: ['File summary', 'Synthèse du dossier', 'Resumen del expediente', 'Dosya özeti'],
      chronologie: ['Chronology', 'Chronologie du dossier', 'Cronología', 'Kronoloji'],
    },
  },

  allgemein: {
    extends: 'basis',
    docTypes: {
      vertrag: ['Contract', 'Contrat', 'Contrato', 'Sözleşme'],
      rechnung: ['Invoice', 'Facture', 'Factura', 'Fatura'],
      mahnung: [
        'Payment reminder / dunning letter',
        'Relance / rappel de paiement',
        'Requerimiento de pago / recordatorio',
        'İhtarname / ödeme hatırlatması',
      ],
      vollmacht: POWER_OF_ATTORNEY,
      bescheid: ['Administrative decision', 'Décision administrative', 'Resolución administrativa', 'İdari karar'],
      gerichtspost: ['Court correspondence', 'Courrier du tribunal', 'Escrito judicial', 'Mahkeme yazısı'],
    },
    required: {
      vollmacht: {
        label: CLIENT_POWER_OF_ATTORNEY,
        basis: [
          '§ 80 ZPO; proof of authority to act towards the opposing party, authorities and the court',
          '§ 80 ZPO ; justification du pouvoir de représentation auprès de la partie adverse, de l’administration et du tribunal',
          '§ 80 ZPO; acreditación de la representación ante la parte contraria, la Administración y el tribunal',
          '§ 80 ZPO; temsil yetkisinin karşı taraf, idare ve mahkeme nezdinde ispatı',
        ],
      },
      forderungsnachweis: {
        label: ['Invoice for the payment reminder', 'Facture correspondant à la relance', 'Factura del requerimiento de pago', 'İhtara konu fatura'],
        basis: [
          'Proof of the claim demanded in the reminder',
          'Justificatif de la créance réclamée',
          'Prueba del crédito reclamado',
          'İhtar edilen alacağın kanıtı',
        ],
      },
      vertragsgrundlage: {
        label: ['Contract underlying the claim', 'Contrat à l’origine de la créance', 'Contrato del que nace el crédito', 'Alacağa dayanak sözleşme'],
        basis: ['Legal basis of the claim', 'Fondement juridique de la créance', 'Fundamento jurídico del crédito', 'Alacağın hukuki dayanağı'],
      },
    },
    workProducts: {
      fristen: DEADLINE_OVERVIEW,
      vollstaendigkeit: ['Completeness of the file', 'Complétude du dossier', 'Integridad del expediente', 'Dosyanın eksiksizliği'],
      feldauszug: EXTRACTED_DETAILS,
      mahnung: [
        'Payment reminder letter (draft)',
        'Lettre de relance (projet)',
        'Carta de requerimiento de pago (borrador)',
        'İhtarname (taslak)',
      ],
    },
  },

  arzt_basis: {
    extends: 'basis',
    docTypes: {
      arztbrief: [
        'Doctor’s letter / discharge letter',
        'Courrier médical / compte rendu de sortie',
        'Informe médico / informe de alta',
        'Hekim mektubu / taburcu raporu',
      ],
      laborbefund: ['Laboratory report', 'Résultats de laboratoire', 'Informe de laboratorio', 'Laboratuvar sonucu'],
      ueberweisung: ['Referral form', 'Lettre d’orientation', 'Volante de derivación', 'Sevk belgesi'],
      au_bescheinigung: [
        'Sick note (certificate of incapacity for work)',
        'Avis d’arrêt de travail',
        'Parte de baja por incapacidad temporal',
        'İş göremezlik raporu',
      ],
      aufklaerung: [
        'Patient information and consent',
        'Information et consentement du patient',
        'Información y consentimiento informado',
        'Aydınlatma ve onam',
      ],
      schweigepflichtentbindung: [
        'Release from medical confidentiality',
        'Levée du secret médical',
        'Dispensa del secreto médico',
        'Hekimlik sırrından muafiyet',
      ],
      kostentraeger: [
        'Letter from a payer (health insurer)',
        'Courrier d’un organisme payeur',
        'Escrito de una entidad pagadora',
        'Ödeme kurumu yazısı',
      ],
      anfrage_dritter: [
        'Third-party request for information',
        'Demande de renseignements d’un tiers',
        'Solicitud de información de un tercero',
        'Üçüncü kişinin bilgi talebi',
      ],
      pharma_info: [
        'Pharmaceutical and practice advertising',
        'Publicité pharmaceutique et médicale',
        'Publicidad farmacéutica y de consultas',
        'İlaç ve muayenehane reklamı',
      ],
    },
    required: {
      entbindung_vor_auskunft: {
        label: [
          'Confidentiality release for the request',
          'Levée du secret médical pour la demande',
          'Dispensa del secreto médico para la solicitud',
          'Talep için hekimlik sırrından muafiyet',
        ],
        basis: [
          '§ 203 StGB, § 9 MBO-Ä; information to third parties only with a release',
          '§ 203 StGB, § 9 MBO-Ä ; communication à des tiers uniquement après levée du secret',
          '§ 203 StGB, § 9 MBO-Ä; información a terceros solo con dispensa',
          '§ 203 StGB, § 9 MBO-Ä; üçüncü kişilere bilgi yalnızca muafiyetle verilir',
        ],
      },
      aufklaerung_vor_eingriff: {
        label: ['Documented patient information', 'Information du patient documentée', 'Información al paciente documentada', 'Belgelenmiş aydınlatma'],
        basis: [
          '§ 630e BGB (informing the patient), § 630h Abs. 2 BGB (burden of proof)',
          '§ 630e BGB (information du patient), § 630h Abs. 2 BGB (charge de la preuve)',
          '§ 630e BGB (información al paciente), § 630h Abs. 2 BGB (carga de la prueba)',
          '§ 630e BGB (hastanın aydınlatılması), § 630h Abs. 2 BGB (ispat yükü)',
        ],
      },
      befund_zur_ueberweisung: {
        label: ['Findings on the referral', 'Compte rendu suite à l’orientation', 'Informe de la derivación', 'Sevke ilişkin bulgu raporu'],
        basis: [
          'Feedback from the co-treating physician (findings or doctor’s letter)',
          'Retour du médecin co-traitant (compte rendu ou courrier médical)',
          'Respuesta del médico cotratante (informe o carta médica)',
          'Birlikte tedavi eden hekimin geri bildirimi (bulgu raporu veya hekim mektubu)',
        ],
      },
    },
    workProducts: {
      vollstaendigkeit: ['Documentation complete?', 'Documentation complète ?', '¿Documentación completa?', 'Belgeler eksiksiz mi?'],
      fristen: ['Deadlines and retention', 'Délais et conservation', 'Plazos y conservación', 'Süreler ve saklama'],
      feldauszug: EXTRACTED_DETAILS,
    },
  },

  arzt_hausarzt: {
    extends: 'arzt_basis',
    docTypes: {
      dmp: ['DMP documentation', 'Documentation DMP', 'Documentación DMP', 'DMP belgesi'],
      impfung: ['Vaccination record', 'Documentation vaccinale', 'Registro de vacunación', 'Aşı kaydı'],
      heilmittelverordnung: [
        'Prescription for therapy or medical aids',
        'Prescription de soins ou d’aides techniques',
        'Prescripción de terapia o productos sanitarios',
        'Tedavi veya tıbbi yardımcı malzeme reçetesi',
      ],
      krankenhauseinweisung: ['Hospital referral', 'Demande d’hospitalisation', 'Volante de ingreso hospitalario', 'Hastaneye sevk'],
      reha_antrag: [
        'Rehabilitation application / medical report',
        'Demande de rééducation / rapport médical',
        'Solicitud de rehabilitación / informe médico',
        'Rehabilitasyon başvurusu / bulgu raporu',
      ],
    },
    required: {
      entlassbrief_nach_einweisung: {
        label: [
          'Discharge letter after admission',
          'Compte rendu de sortie après hospitalisation',
          'Informe de alta tras el ingreso',
          'Yatış sonrası taburcu raporu',
        ],
        basis: [
          'Information flow after inpatient treatment (discharge management, § 39 Abs. 1a SGB V)',
          'Transmission des informations après une hospitalisation (gestion de la sortie, § 39 Abs. 1a SGB V)',
          'Flujo de información tras el tratamiento hospitalario (gestión del alta, § 39 Abs. 1a SGB V)',
          'Yatarak tedavi sonrası bilgi akışı (taburcu yönetimi, § 39 Abs. 1a SGB V)',
        ],
      },
      dmp_folgedokumentation: {
        label: [
          'DMP follow-up documentation for the quarter',
          'Documentation DMP de suivi du trimestre',
          'Documentación DMP de seguimiento del trimestre',
          'Çeyrek dönem DMP izlem belgesi',
        ],
        basis: [
          'DMP-Anforderungen-Richtlinie of the G-BA (quarterly or half-yearly documentation)',
          'DMP-Anforderungen-Richtlinie du G-BA (documentation trimestrielle ou semestrielle)',
          'DMP-Anforderungen-Richtlinie del G-BA (documentación trimestral o semestral)',
          'G-BA’nın DMP-Anforderungen-Richtlinie düzenlemesi (üç aylık veya altı aylık belgeleme)',
        ],
      },
    },
    workProducts: {
      arztbrief: [
        'Letter to the co-treating physician (draft)',
        'Courrier au médecin co-traitant (projet)',
        'Carta al médico cotratante (borrador)',
        'Birlikte tedavi eden hekime mektup (taslak)',
      ],
      widersprueche: ['Inconsistent details', 'Informations divergentes', 'Datos discrepantes', 'Çelişen bilgiler'],
    },
  },

  steuer_kanzlei: {
    extends: 'basis',
    docTypes: {
      steuerbescheid: ['Tax assessment', 'Avis d’imposition', 'Liquidación tributaria', 'Vergi tarh bildirimi'],
      steuererklaerung: ['Tax return', 'Déclaration fiscale', 'Declaración tributaria', 'Vergi beyannamesi'],
      bwa: [
        'Management accounts (BWA)',
        'Situation comptable intermédiaire (BWA)',
        'Informe económico de gestión (BWA)',
        'İşletme değerlendirme raporu (BWA)',
      ],
      jahresabschluss: ['Annual financial statements', 'Comptes annuels', 'Cuentas anuales', 'Yıllık finansal tablolar'],
      lohnabrechnung: ['Payslip', 'Bulletin de paie', 'Nómina', 'Ücret bordrosu'],
      kontoauszug: ['Bank statement', 'Relevé bancaire', 'Extracto bancario', 'Banka hesap özeti'],
      rechnung: ['Invoice / receipt', 'Facture / justificatif', 'Factura / justificante', 'Fatura / belge'],
      vollmacht: POWER_OF_ATTORNEY,
      pruefungsanordnung: ['Tax audit order', 'Avis de vérification', 'Comunicación de inicio de inspección', 'Vergi incelemesi bildirimi'],
      einspruch: ['Objection', 'Réclamation', 'Recurso', 'İtiraz'],
    },
    required: {
      vollmacht: {
        label: CLIENT_POWER_OF_ATTORNEY,
        basis: [
          '§ 80 AO; power of attorney or entry in the power-of-attorney database',
          '§ 80 AO ; procuration ou inscription dans la base de données des procurations',
          '§ 80 AO; poder o inscripción en la base de datos de poderes',
          '§ 80 AO; vekâletname veya vekâlet veri tabanındaki kayıt',
        ],
      },
      erklaerung_zum_bescheid: {
        label: ['Return for the assessment', 'Déclaration correspondant à l’avis', 'Declaración de la liquidación', 'Tarh bildirimine ait beyanname'],
        basis: [
          'Assessment review: comparison with the return filed',
          'Contrôle de l’avis : rapprochement avec la déclaration déposée',
          'Revisión de la liquidación: cotejo con la declaración presentada',
          'Tarh bildirimi kontrolü: verilen beyannameyle karşılaştırma',
        ],
      },
      abschluss_zur_pruefung: {
        label: [
          'Annual financial statements for the tax audit',
          'Comptes annuels pour la vérification fiscale',
          'Cuentas anuales para la inspección',
          'Vergi incelemesi için yıllık finansal tablolar',
        ],
        basis: [
          '§ 200 AO duties to cooperate; financial statements for the audit period',
          '§ 200 AO, obligations de coopération ; comptes de la période vérifiée',
          '§ 200 AO, deberes de colaboración; cuentas del periodo inspeccionado',
          '§ 200 AO işbirliği yükümlülükleri; inceleme dönemine ait finansal tablolar',
        ],
      },
      begruendung_einspruch: {
        label: ['Grounds for the objection', 'Motivation de la réclamation', 'Fundamentación del recurso', 'İtirazın gerekçesi'],
        basis: [
          '§ 357 Abs. 3 AO (grounds should be stated)',
          '§ 357 Abs. 3 AO (la réclamation doit être motivée)',
          '§ 357 Abs. 3 AO (debe indicarse la fundamentación)',
          '§ 357 Abs. 3 AO (gerekçe belirtilmelidir)',
        ],
      },
    },
    workProducts: {
      fristen: DEADLINE_OVERVIEW,
      vollstaendigkeit: ['Document check', 'Contrôle des pièces', 'Comprobación de la documentación', 'Belge kontrolü'],
      bescheidpruefung: [
        'Assessment review (assessment ↔ return)',
        'Contrôle de l’avis d’imposition (avis ↔ déclaration)',
        'Revisión de la liquidación (liquidación ↔ declaración)',
        'Tarh bildirimi kontrolü (bildirim ↔ beyanname)',
      ],
      widersprueche: ['Inconsistent master data', 'Données de base divergentes', 'Datos maestros discrepantes', 'Çelişen temel bilgiler'],
      feldauszug: ['Extracted figures', 'Valeurs extraites', 'Valores extraídos', 'Çıkarılan değerler'],
      einspruch: [
        'Objection to the assessment (draft)',
        'Réclamation contre l’avis d’imposition (projet)',
        'Recurso contra la liquidación (borrador)',
        'Tarh bildirimine itiraz (taslak)',
      ],
    },
    comparisons: {
      bescheid_erklaerung: ['Assessment against return', 'Avis d’imposition comparé à la déclaration', 'Liquidación frente a declaración', 'Tarh bildirimi ile beyanname'],
    },
    fields: {
      summe_einkuenfte: ['Total income', 'Total des revenus', 'Suma de rendimientos', 'Gelirler toplamı'],
      einkuenfte_nsa: ['Income from employment', 'Traitements et salaires', 'Rendimientos del trabajo', 'Ücret gelirleri'],
      einkuenfte_gewerbe: ['Business income', 'Bénéfices industriels et commerciaux', 'Rendimientos de actividades económicas', 'Ticari kazançlar'],
      einkuenfte_vuv: ['Rental income', 'Revenus fonciers', 'Rendimientos del capital inmobiliario', 'Kira gelirleri'],
      steuernummer: ['Tax number', 'Numéro fiscal', 'Número fiscal', 'Vergi numarası'],
    },
  },

  versicherung_schaden: {
    extends: 'basis',
    docTypes: {
      schadenmeldung: CLAIM_NOTIFICATION,
      versicherungsschein: [
        'Insurance certificate / policy',
        'Attestation d’assurance / police',
        'Certificado de seguro / póliza',
        'Sigorta sertifikası / poliçe',
      ],
      gutachten: ['Expert report', 'Rapport d’expertise', 'Informe pericial', 'Bilirkişi raporu'],
      kostenvoranschlag: ['Cost estimate', 'Devis', 'Presupuesto', 'Fiyat teklifi'],
      rechnung: [
        'Repair or service invoice',
        'Facture de réparation ou de prestation',
        'Factura de reparación o de servicios',
        'Onarım veya hizmet faturası',
      ],
      polizeibericht: POLICE_RECORDS,
      anspruchsschreiben: ['Letter of claim', 'Lettre de réclamation', 'Escrito de reclamación', 'Talep yazısı'],
      regulierung: [
        'Settlement letter / statement',
        'Lettre de règlement / décompte',
        'Carta de liquidación / cálculo de la indemnización',
        'Hasar ödeme yazısı / hesap dökümü',
      ],
      lichtbild: ['Photo documentation', 'Dossier photographique', 'Reportaje fotográfico', 'Fotoğraf dosyası'],
    },
    required: {
      schadenmeldung: {
        label: CLAIM_NOTIFICATION,
        basis: [
          '§ 30 VVG, policyholder’s duty to notify',
          '§ 30 VVG, obligation de déclaration du preneur d’assurance',
          '§ 30 VVG, deber de comunicación del tomador del seguro',
          '§ 30 VVG, sigorta ettirenin bildirim yükümlülüğü',
        ],
      },
      versicherungsschein: {
        label: [
          'Insurance certificate (coverage check)',
          'Attestation d’assurance (vérification de la garantie)',
          'Certificado de seguro (comprobación de cobertura)',
          'Sigorta poliçesi (teminat kontrolü)',
        ],
        basis: [
          'Scope of cover, deductible and sum insured under the policy',
          'Étendue de la garantie, franchise et somme assurée selon le contrat',
          'Alcance de la cobertura, franquicia y suma asegurada según el contrato',
          'Sözleşmeye göre teminat kapsamı, muafiyet ve sigorta bedeli',
        ],
      },
      gutachten_ab_bagatellgrenze: {
        label: [
          'Expert report (above the minor-damage threshold)',
          'Rapport d’expertise (au-delà du seuil des petits sinistres)',
          'Informe pericial (por encima del umbral de daños menores)',
          'Bilirkişi raporu (küçük hasar sınırının üzerinde)',
        ],
        basis: [
          'Proof of the amount of loss; expert fees recoverable above the minor-damage threshold',
          'Justification du montant du dommage ; frais d’expertise remboursables au-delà du seuil des petits sinistres',
          'Prueba de la cuantía del daño; honorarios periciales reembolsables por encima del umbral de daños menores',
          'Hasar tutarının kanıtı; bilirkişi masrafları küçük hasar sınırının üzerinde karşılanır',
        ],
      },
      polizeiliche_unterlagen: {
        label: POLICE_RECORDS,
        basis: [
          'Course of the accident where there is personal injury or a criminal complaint',
          'Déroulement de l’accident en cas de dommage corporel ou de plainte pénale',
          'Desarrollo del accidente en caso de daños personales o denuncia penal',
          'Bedensel zarar veya suç duyurusu hâlinde kazanın oluş şekli',
        ],
      },
      beleg_zur_regulierung: {
        label: [
          'Proof of costs for settlement',
          'Justificatif des frais pour le règlement',
          'Justificante de costes para la liquidación',
          'Hasar ödemesi için masraf belgesi',
        ],
        basis: [
          'Settlement only against proof (invoice, cost estimate or expert report)',
          'Règlement uniquement sur justificatif (facture, devis ou rapport d’expertise)',
          'Liquidación solo contra justificante (factura, presupuesto o informe pericial)',
          'Ödeme yalnızca belge karşılığında (fatura, fiyat teklifi veya bilirkişi raporu)',
        ],
      },
    },
    workProducts: {
      fristen: ['Claims settlement deadlines', 'Délais de règlement', 'Plazos de liquidación del siniestro', 'Hasar ödeme süreleri'],
      vollstaendigkeit: ['Documents for settlement', 'Pièces pour le règlement', 'Documentación para la liquidación', 'Hasar ödemesi için belgeler'],
      kostenabgleich: ['Cost estimate ↔ invoice', 'Devis ↔ facture', 'Presupuesto ↔ factura', 'Fiyat teklifi ↔ fatura'],
      widersprueche: ['Inconsistent claim data', 'Données de sinistre divergentes', 'Datos del siniestro discrepantes', 'Çelişen hasar bilgileri'],
      feldauszug: ['Extracted claim data', 'Données de sinistre extraites', 'Datos del siniestro extraídos', 'Çıkarılan hasar bilgileri'],
    },
    comparisons: {
      kva_rechnung: ['Cost estimate against invoice', 'Devis comparé à la facture', 'Presupuesto frente a factura', 'Fiyat teklifi ile fatura'],
      gutachten_rechnung: ['Expert report against invoice', 'Rapport d’expertise comparé à la facture', 'Informe pericial frente a factura', 'Bilirkişi raporu ile fatura'],
    },
    fields: {
      netto: ['Net amount', 'Montant hors taxes', 'Importe neto', 'Net tutar'],
      brutto: ['Gross amount', 'Montant TTC', 'Importe bruto', 'Brüt tutar'],
      kennzeichen: ['Registration number', 'Numéro d’immatriculation', 'Matrícula', 'Plaka'],
      reparaturkosten_netto: ['Net repair costs', 'Coût de réparation hors taxes', 'Coste de reparación neto', 'Net onarım maliyeti'],
    },
  },
};

const COLUMN: Record<Exclude<Lang, 'de'>, number> = { en: 0, fr: 1, es: 2, tr: 3 };

/** The case type and those it inherits from, nearest first. */
function lineage(caseType: string, table: Record<string, CaseTypeTexts>): CaseTypeTexts[] {
  const out: CaseTypeTexts[] = [];
  for (let name: string | undefined = caseType; name && table[name] && out.length < 8; name = table[name].extends) {
    out.push(table[name]);
  }
  return out;
}

/**
 * The case type whose texts name a case's things: the first of the case
 * type and those it extends (`lineage` of case_blueprint_get, nearest
 * first) that the table knows. A user's own case type that extends a
 * built-in one so shows the inherited texts in the page's language; its
 * own ids keep its own texts.
 */
export function textsCaseType(lineage: readonly string[], table: Record<string, CaseTypeTexts> = CASE_TYPE_TEXTS): string {
  return lineage.find((name) => table[name] !== undefined) ?? lineage[0] ?? '';
}

export type CaseTypeTextKind = 'docTypes' | 'workProducts' | 'comparisons' | 'fields';

/**
 * A text of a case type in `lang`: a document type's, work product's,
 * comparison's or compared field's name by its id; the backend's German
 * `german` on a German page or where the table has none.
 */
export function caseTypeText(
  lang: Lang,
  caseType: string,
  kind: CaseTypeTextKind,
  id: string,
  german: string,
  table: Record<string, CaseTypeTexts> = CASE_TYPE_TEXTS,
): string {
  if (lang === 'de') return german || id;
  for (const texts of lineage(caseType, table)) {
    const row = texts[kind]?.[id];
    if (row) return row[COLUMN[lang]];
  }
  return german || id;
}

/**
 * A document type's name in `lang` for a document typed under another case
 * type than the case's present one: the first built-in case type that
 * knows the id; else the backend's German `german`.
 */
export function docTypeFromAnyCaseType(
  lang: Lang,
  id: string,
  german: string,
  table: Record<string, CaseTypeTexts> = CASE_TYPE_TEXTS,
): string {
  if (lang === 'de') return german || id;
  for (const texts of Object.values(table)) {
    const row = texts.docTypes?.[id];
    if (row) return row[COLUMN[lang]];
  }
  return german || id;
}

/** A required document's name or legal basis in `lang`, as `caseTypeText`. */
export function requiredDocumentText(
  lang: Lang,
  caseType: string,
  id: string,
  part: 'label' | 'basis',
  german: string,
  table: Record<string, CaseTypeTexts> = CASE_TYPE_TEXTS,
): string {
  if (lang === 'de') return german;
  for (const texts of lineage(caseType, table)) {
    const entry = texts.required?.[id];
    if (entry) return entry[part][COLUMN[lang]];
  }
  return german;
}
