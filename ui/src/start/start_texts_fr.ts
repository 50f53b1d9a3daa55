// French texts of the start view.
import type { BlockTexts, SceneTexts } from './start_model';

const block = (chip: string, headline: string, sub: string): BlockTexts => ({ chip, headline, sub });

const baseFr: Record<string, BlockTexts> = {
  akten: block('Dossiers', 'Créez un dossier. Kestravane sait alors de qui il protège les données.', 'Chaque dossier a ses propres noms de substitution : la même personne garde le même nom dans tout le dossier, un autre ailleurs.'),
  dokumente: block('Documents', 'Ajoutez dossiers et documents. Chaque indication reçoit sa source.', 'Kestravane lit PDF, fichiers Word, tableaux et scans et renvoie dans ses réponses à la page et au paragraphe.'),
  skills: block('Skills', 'Des étapes de travail prêtes au champ de saisie. Tapez « /s » pour les tâches les plus courantes.', 'Analyse, résumé ou projet — avec des consignes éprouvées, sans tout reformuler à chaque fois.'),
  pruefen: block('Vérifier', 'Rien ne quitte l’appareil sans votre accord. D’abord l’aperçu, ensuite l’envoi.', 'L’aperçu montre chaque remplacement. Un clic corrige ce que la détection a manqué ou trouvé en trop.'),
  wissen: block('Savoir de l’entreprise', 'Un savoir qui dépasse un dossier. Enregistré une fois, disponible partout.', 'Clauses standard, délais et contacts rejoignent chaque demande si vous le souhaitez — pseudonymisés.'),
  export: block('Export', 'Exportez. Word ou PDF, avec votre propre en-tête.', 'L’en-tête est ajouté sur l’appareil ; l’IA ne le voit jamais.'),
};

export const startFr: Record<string, Record<string, BlockTexts>> = {
  base: baseFr,
  lawyer: {
    ...baseFr,
    akten: block('Dossiers', 'Ouvrez un dossier. Kestravane sait alors quels clients il protège.', 'Clients, parties adverses et témoins gardent les mêmes noms de substitution dans tout le dossier.'),
    dokumente: block('Documents', 'Ajoutez conclusions et pièces. Chaque indication reçoit sa source.', 'Assignation, contrat, correspondance : les réponses renvoient à la page et au paragraphe du dossier.'),
    pruefen: block('Vérifier', 'Rien ne quitte le cabinet sans votre accord. D’abord l’aperçu, ensuite l’envoi.', 'Noms, références de dossier et coordonnées bancaires sont remplacés avant qu’une phrase ne quitte l’appareil.'),
    export: block('Export', 'Exportez. Conclusions en Word ou PDF, avec l’en-tête du cabinet.', 'L’en-tête est ajouté localement ; aucune donnée du cabinet ne va à l’IA.'),
  },
  health: {
    ...baseFr,
    akten: block('Dossiers', 'Créez un dossier. Kestravane sait alors quelles données de patients il protège.', 'Patients, proches et soignants gardent les mêmes noms de substitution dans tout le dossier.'),
    dokumente: block('Documents', 'Ajoutez comptes rendus et courriers médicaux. Chaque indication reçoit sa source.', 'Les réponses renvoient à la page et à la section du compte rendu — vérifiables plutôt que devinées.'),
    pruefen: block('Vérifier', 'Rien ne quitte le cabinet sans votre accord. D’abord l’aperçu, ensuite l’envoi.', 'Noms, dates de naissance et numéros d’assuré sont remplacés, les données de santé signalées à part.'),
    export: block('Export', 'Exportez. Courrier médical en Word ou PDF, avec l’en-tête du cabinet.', 'L’en-tête est ajouté localement ; l’IA ne voit aucune donnée du cabinet.'),
  },
  banking: {
    ...baseFr,
    akten: block('Dossiers', 'Créez un dossier. Kestravane sait alors quelles données clients il protège.', 'Clients, cautions et comptes gardent les mêmes substitutions dans tout le dossier.'),
    dokumente: block('Documents', 'Ajoutez dossiers de crédit et relevés. Chaque indication reçoit sa source.', 'Les réponses renvoient à la page et à la ligne du document — pour une traçabilité solide.'),
    pruefen: block('Vérifier', 'Rien ne quitte la banque sans votre accord. D’abord l’aperçu, ensuite l’envoi.', 'IBAN, numéros de compte et noms sont remplacés, les chiffres d’affaires signalés à part.'),
    export: block('Export', 'Exportez. Word ou PDF, avec l’en-tête de la banque.', 'L’en-tête est ajouté localement ; l’IA ne le voit jamais.'),
  },
  steuerberater: {
    ...baseFr,
    akten: block('Mandats', 'Ouvrez un mandat. Kestravane sait alors de qui il protège les données.', 'Clients, numéros fiscaux et parties gardent les mêmes substitutions dans tout le mandat.'),
    dokumente: block('Justificatifs', 'Ajoutez justificatifs et avis d’imposition. Chaque indication reçoit sa source.', 'Exports DATEV et tableaux compris : les réponses renvoient au justificatif, à la page et à la ligne.'),
    pruefen: block('Vérifier', 'Rien ne quitte le cabinet sans votre accord. D’abord l’aperçu, ensuite l’envoi.', 'Identifiants fiscaux, IBAN et noms sont remplacés avant qu’une phrase ne quitte l’appareil.'),
    export: block('Export', 'Exportez. Word ou PDF, avec l’en-tête du cabinet.', 'L’en-tête est ajouté localement ; l’IA ne voit aucune donnée du cabinet.'),
  },
  personal: {
    ...baseFr,
    akten: block('Dossiers', 'Créez un dossier du personnel. Kestravane sait alors de qui il protège les données.', 'Salariés, candidats et responsables gardent les mêmes noms de substitution dans tout le dossier.'),
    dokumente: block('Documents', 'Ajoutez certificats, contrats et notes. Chaque indication reçoit sa source.', 'Les réponses renvoient à la page et au paragraphe du dossier du personnel.'),
    pruefen: block('Vérifier', 'Rien ne quitte les RH sans votre accord. D’abord l’aperçu, ensuite l’envoi.', 'Noms, matricules et données de santé sont remplacés ou signalés à part.'),
    export: block('Export', 'Exportez. Word ou PDF, avec l’en-tête de l’entreprise.', 'L’en-tête est ajouté localement ; l’IA ne le voit jamais.'),
  },
};

const baseScenesFr: SceneTexts = {
  pruefen: { lead: 'Merci de répondre à', real1: 'Marie Keller', fake1: 'Sandrine Vogt', mid: 'au sujet du dossier', real2: '4 C 118/25', fake2: '7 C 903/21', tail: 'aujourd’hui.', foot: 'Voilà ce que voit l’IA. Les vraies informations restent sur cet appareil.' },
  dokumente: { doc1: 'Courrier.pdf', doc2: 'Annexe.pdf', doc3: 'Note.pdf', cite: 'p. 4', foot: 'Chaque affirmation avec sa source.' },
  akten: { title: 'Nouveau dossier', k1: 'Intitulé', v1: 'Keller c. Régie', k2: 'Créé', v2: 'aujourd’hui', foot: 'Un dossier, ses propres noms de substitution.' },
  skills: { trigger: '/s', opt1: 'Analyse', opt2: 'Résumé', opt3: 'Projet', foot: 'Les tâches courantes en un geste.' },
  wissen: { entry: 'Clause de responsabilité standard', c1: 'Dossier A', c2: 'Dossier B', c3: 'Dossier C', foot: 'Enregistré une fois, disponible partout.' },
  export: { title: 'Lettre de réponse', fmt1: 'Word', fmt2: 'PDF', foot: 'Avec votre en-tête, ajouté localement.' },
};

export const scenesFr: Record<string, SceneTexts> = { base: baseScenesFr, lawyer: baseScenesFr };
