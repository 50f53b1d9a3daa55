// Names the backend hands over in German only (practice areas, AI
// providers, case types, countries): the page shows them in its own
// language, looked up by their stable id. An id the tables do not know
// keeps the backend's label, so a new profile or case type still shows.
import type { Lang } from './index';

type NameTable = Record<string, Record<Lang, string>>;

/** Practice areas (profile ids of list_profiles). */
export const PROFILE_NAMES: NameTable = {
  universal: {
    de: 'Universal (alle Branchen)',
    en: 'Universal (all sectors)',
    fr: 'Universel (tous secteurs)',
    es: 'Universal (todos los sectores)',
    tr: 'Evrensel (tüm meslek grupları)',
  },
  lawyer: { de: 'Rechtsanwalt', en: 'Law firm', fr: 'Cabinet d’avocats', es: 'Despacho de abogados', tr: 'Avukat' },
  steuerberater: { de: 'Steuerberater', en: 'Tax adviser', fr: 'Expert-comptable', es: 'Asesoría fiscal', tr: 'Mali Müşavir' },
  health: { de: 'Gesundheit', en: 'Healthcare', fr: 'Santé', es: 'Sanidad', tr: 'Sağlık' },
  banking: {
    de: 'Banken & Finanzwesen',
    en: 'Banking & finance',
    fr: 'Banque et finance',
    es: 'Banca y finanzas',
    tr: 'Bankacılık ve Finans',
  },
  allgemein: {
    de: 'Allgemein (Standard)',
    en: 'General (default)',
    fr: 'Général (par défaut)',
    es: 'General (predeterminado)',
    tr: 'Genel (Standart)',
  },
  versicherung: { de: 'Versicherung', en: 'Insurance', fr: 'Assurance', es: 'Seguros', tr: 'Sigorta' },
  personal: {
    de: 'Personal (HR)',
    en: 'Human resources (HR)',
    fr: 'Ressources humaines (RH)',
    es: 'Recursos humanos (RR. HH.)',
    tr: 'İnsan Kaynakları (Personel)',
  },
};

/** AI providers (ids of providers_status). */
export const PROVIDER_NAMES: NameTable = {
  claude: { de: 'Claude', en: 'Claude', fr: 'Claude', es: 'Claude', tr: 'Claude' },
  openai: { de: 'ChatGPT', en: 'ChatGPT', fr: 'ChatGPT', es: 'ChatGPT', tr: 'ChatGPT' },
  gemini: { de: 'Google Gemini', en: 'Google Gemini', fr: 'Google Gemini', es: 'Google Gemini', tr: 'Google Gemini' },
  mistral: {
    de: 'Mistral AI (Sitz Frankreich)',
    en: 'Mistral AI (based in France)',
    fr: 'Mistral AI (siège en France)',
    es: 'Mistral AI (con sede en Francia)',
    tr: 'Mistral AI (merkezi Fransa’da)',
  },
  ollama: { de: 'Ollama (lokal)', en: 'Ollama (local)', fr: 'Ollama (local)', es: 'Ollama (local)', tr: 'Ollama (yerel)' },
};

/** Case types (blueprint names of blueprints_list). */
export const BLUEPRINT_NAMES: NameTable = {
  allgemein: {
    de: 'Allgemeine Akte',
    en: 'General file',
    fr: 'Dossier général',
    es: 'Expediente general',
    tr: 'Genel dosya',
  },
  basis: {
    de: 'Basis (alle Aktenarten)',
    en: 'Basic (all file types)',
    fr: 'Base (tous types de dossiers)',
    es: 'Básico (todos los tipos de expediente)',
    tr: 'Temel (tüm dosya türleri)',
  },
  arzt_basis: {
    de: 'Arztpraxis – Grundlage',
    en: 'Medical practice – basics',
    fr: 'Cabinet médical – base',
    es: 'Consulta médica – base',
    tr: 'Muayenehane – temel',
  },
  arzt_hausarzt: {
    de: 'Hausarztpraxis – Patientenakte',
    en: 'GP practice – patient record',
    fr: 'Médecine générale – dossier patient',
    es: 'Medicina de familia – historia clínica',
    tr: 'Aile hekimliği – hasta dosyası',
  },
  steuer_kanzlei: {
    de: 'Steuerkanzlei – Mandatsakte',
    en: 'Tax practice – client file',
    fr: 'Cabinet d’expertise comptable – dossier client',
    es: 'Asesoría fiscal – expediente del cliente',
    tr: 'Mali müşavirlik – müşteri dosyası',
  },
  versicherung_schaden: {
    de: 'Versicherung – Schadenakte',
    en: 'Insurance – claim file',
    fr: 'Assurance – dossier sinistre',
    es: 'Seguros – expediente de siniestro',
    tr: 'Sigorta – hasar dosyası',
  },
};

/** Supported countries (ISO codes, upper case). */
export const COUNTRY_NAMES: NameTable = {
  DE: { de: 'Deutschland', en: 'Germany', fr: 'Allemagne', es: 'Alemania', tr: 'Almanya' },
  AT: { de: 'Österreich', en: 'Austria', fr: 'Autriche', es: 'Austria', tr: 'Avusturya' },
  CH: { de: 'Schweiz', en: 'Switzerland', fr: 'Suisse', es: 'Suiza', tr: 'İsviçre' },
  FR: { de: 'Frankreich', en: 'France', fr: 'France', es: 'Francia', tr: 'Fransa' },
  ES: { de: 'Spanien', en: 'Spain', fr: 'Espagne', es: 'España', tr: 'İspanya' },
  GB: { de: 'Vereinigtes Königreich', en: 'United Kingdom', fr: 'Royaume-Uni', es: 'Reino Unido', tr: 'Birleşik Krallık' },
  IE: { de: 'Irland', en: 'Ireland', fr: 'Irlande', es: 'Irlanda', tr: 'İrlanda' },
  US: { de: 'Vereinigte Staaten', en: 'United States', fr: 'États-Unis', es: 'Estados Unidos', tr: 'Amerika Birleşik Devletleri' },
  TR: { de: 'Türkei (Beta)', en: 'Türkiye (beta)', fr: 'Turquie (bêta)', es: 'Turquía (beta)', tr: 'Türkiye (beta)' },
};

/** The name of `id` in `lang`; `fallback` (the backend's label) or the id when the table has none. */
export function nameIn(table: NameTable, lang: Lang, id: string, fallback = ''): string {
  return table[id]?.[lang] ?? (fallback || id);
}

/**
 * A profile's name in the page's language: the table by id, else the
 * backend's Turkish label on a Turkish page, else its label, else the id.
 */
export function profileNameIn(lang: Lang, profile: { id?: unknown; label?: unknown; label_tr?: unknown }): string {
  const id = typeof profile.id === 'string' ? profile.id : '';
  const label = typeof profile.label === 'string' ? profile.label : '';
  const labelTr = typeof profile.label_tr === 'string' ? profile.label_tr : '';
  if (PROFILE_NAMES[id]) return PROFILE_NAMES[id][lang];
  if (lang === 'tr' && labelTr) return labelTr;
  return label || id;
}

/** Roles of parties in a case (ids of the case types' role lists): de, en, fr, es, tr. */
const ROLE_ROWS: Record<string, [string, string, string, string, string]> = {
  angehoeriger: ['Angehöriger', 'Relative', 'Proche', 'Familiar', 'Yakını'],
  ansprechpartner: ['Ansprechpartner', 'Contact person', 'Interlocuteur', 'Persona de contacto', 'İrtibat kişisi'],
  anspruchsteller: ['Anspruchsteller', 'Claimant', 'Demandeur', 'Reclamante', 'Talep sahibi'],
  anwalt_anspruchsteller: ['Anwalt des Anspruchstellers', 'Claimant’s lawyer', 'Avocat du demandeur', 'Abogado del reclamante', 'Talep sahibinin avukatı'],
  apotheke: ['Apotheke', 'Pharmacy', 'Pharmacie', 'Farmacia', 'Eczane'],
  arbeitgeber: ['Arbeitgeber', 'Employer', 'Employeur', 'Empleador', 'İşveren'],
  bank: ['Bank', 'Bank', 'Banque', 'Banco', 'Banka'],
  behandelnder_arzt: ['Behandelnder Arzt', 'Treating physician', 'Médecin traitant', 'Médico responsable', 'Tedavi eden hekim'],
  behoerde: ['Behörde', 'Authority', 'Administration', 'Administración', 'Resmî kurum'],
  betreuer: ['Betreuer', 'Legal guardian', 'Tuteur', 'Tutor legal', 'Vasi'],
  betriebspruefer: ['Betriebsprüfer', 'Tax auditor', 'Vérificateur fiscal', 'Inspector de Hacienda', 'Vergi müfettişi'],
  dritter: ['Dritter', 'Third party', 'Tiers', 'Tercero', 'Üçüncü kişi'],
  ehegatte: ['Ehegatte', 'Spouse', 'Conjoint', 'Cónyuge', 'Eş'],
  finanzamt: ['Finanzamt', 'Tax office', 'Administration fiscale', 'Agencia Tributaria', 'Vergi dairesi'],
  gegner: ['Gegner', 'Opposing party', 'Partie adverse', 'Parte contraria', 'Karşı taraf'],
  gegnervertreter: ['Gegnervertreter', 'Opposing counsel', 'Avocat adverse', 'Abogado contrario', 'Karşı taraf vekili'],
  gericht: ['Gericht', 'Court', 'Tribunal', 'Tribunal', 'Mahkeme'],
  geschaedigter: ['Geschädigter', 'Injured party', 'Victime', 'Perjudicado', 'Zarar gören'],
  glaeubiger: ['Gläubiger', 'Creditor', 'Créancier', 'Acreedor', 'Alacaklı'],
  hausarzt: ['Hausarzt', 'GP', 'Médecin généraliste', 'Médico de familia', 'Aile hekimi'],
  krankenhaus: ['Krankenhaus', 'Hospital', 'Hôpital', 'Hospital', 'Hastane'],
  krankenkasse: ['Krankenkasse', 'Health insurer', 'Caisse d’assurance maladie', 'Aseguradora de salud', 'Sağlık sigortası'],
  kunde: ['Kunde', 'Customer', 'Client', 'Cliente', 'Müşteri'],
  lieferant: ['Lieferant', 'Supplier', 'Fournisseur', 'Proveedor', 'Tedarikçi'],
  mandant: ['Mandant', 'Client', 'Client', 'Cliente', 'Müvekkil'],
  mitbehandler: ['Mitbehandler', 'Co-treating physician', 'Médecin co-traitant', 'Médico cotratante', 'Birlikte tedavi eden hekim'],
  patient: ['Patient', 'Patient', 'Patient', 'Paciente', 'Hasta'],
  pflegedienst: ['Pflegedienst', 'Care service', 'Service de soins', 'Servicio de atención domiciliaria', 'Bakım hizmeti'],
  physiotherapeut: ['Physiotherapeut', 'Physiotherapist', 'Kinésithérapeute', 'Fisioterapeuta', 'Fizyoterapist'],
  rentenversicherung: ['Rentenversicherung', 'Pension insurer', 'Caisse de retraite', 'Seguridad Social (pensiones)', 'Emeklilik sigortası'],
  sachverstaendiger: ['Sachverständiger', 'Expert', 'Expert', 'Perito', 'Bilirkişi'],
  schaediger: ['Schädiger', 'Party at fault', 'Responsable du dommage', 'Causante del daño', 'Zarar veren'],
  schuldner: ['Schuldner', 'Debtor', 'Débiteur', 'Deudor', 'Borçlu'],
  steuerberater: ['Steuerberater', 'Tax adviser', 'Expert-comptable', 'Asesor fiscal', 'Mali müşavir'],
  ueberweisender_arzt: ['Überweisender Arzt', 'Referring physician', 'Médecin prescripteur', 'Médico remitente', 'Sevk eden hekim'],
  unfallbetrieb: ['Unfallbetrieb', 'Employer at the accident', 'Entreprise de l’accident', 'Empresa del accidente', 'Kazanın olduğu işyeri'],
  versicherer: ['Versicherer', 'Insurer', 'Assureur', 'Aseguradora', 'Sigortacı'],
  versicherte_person: ['Versicherte Person', 'Insured person', 'Personne assurée', 'Persona asegurada', 'Sigortalı kişi'],
  versicherung: ['Versicherung', 'Insurance company', 'Compagnie d’assurance', 'Compañía de seguros', 'Sigorta şirketi'],
  versicherungsnehmer: ['Versicherungsnehmer', 'Policyholder', 'Souscripteur', 'Tomador del seguro', 'Sigorta ettiren'],
  vertragspartner: ['Vertragspartner', 'Contracting party', 'Cocontractant', 'Parte contratante', 'Sözleşme tarafı'],
  werkstatt: ['Werkstatt', 'Repair shop', 'Garage', 'Taller', 'Servis'],
  zeuge: ['Zeuge', 'Witness', 'Témoin', 'Testigo', 'Tanık'],
};

const LANG_INDEX: Record<Lang, number> = { de: 0, en: 1, fr: 2, es: 3, tr: 4 };

/**
 * A party role's name in `lang`; a combined role ("glaeubiger/behoerde")
 * names each part; an unknown role keeps its id with its underscores as
 * blanks, so that no raw id with "_" is shown.
 */
export function roleName(lang: Lang, role: string): string {
  return role
    .split('/')
    .map((part) => ROLE_ROWS[part.trim()]?.[LANG_INDEX[lang]] ?? part.trim().replace(/_/g, ' '))
    .join(' / ');
}
