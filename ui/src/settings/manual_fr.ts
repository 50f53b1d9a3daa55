// The manual in French.
import type { ManualSection } from './logic';

export const manualFr: ManualSection[] = [
  {
    title: 'Principe',
    entries: [
      {
        q: 'Que fait Kestravane ?',
        a: 'Avant tout envoi, Kestravane repère dans votre texte chaque donnée personnelle — noms, adresses, comptes, numéros de dossier, données de santé et bien plus — et remplace chacune par une valeur de substitution cohérente. Seul ce texte pseudonymisé part vers l’IA. Dans la réponse, Kestravane remet les valeurs réelles. Les données réelles ne quittent jamais l’appareil ; un envoi qui contient encore une valeur réelle est bloqué.',
      },
      {
        q: 'Dois-je caviarder moi-même ?',
        a: 'Non. Écrivez ou collez le texte tel quel. La détection est locale, l’aperçu montre chaque remplacement et vous corrigez d’un clic avant l’envoi.',
      },
    ],
  },
  {
    title: 'Barre supérieure',
    entries: [
      {
        q: 'Où choisir l’IA ?',
        a: 'Avec le bouton du modèle au champ de saisie. Il liste les fournisseurs dont vous avez enregistré une clé, et l’IA locale. Clés et modèles se gèrent dans Paramètres → Clés API.',
      },
      {
        q: 'Que signifie le choix d’action « Auto » ?',
        a: '« Auto » déduit de votre saisie si vous posez une question, voulez un projet ou vérifiez une facture. Vous pouvez aussi fixer l’action ; elle reste alors jusqu’à ce que vous la remettiez.',
      },
      {
        q: 'À quoi sert l’interrupteur du savoir de l’entreprise ?',
        a: 'Activé, Kestravane ajoute comme contexte les entrées pertinentes de votre savoir d’entreprise — pseudonymisées comme le reste. Les entrées se gèrent dans Paramètres → Savoir de l’entreprise.',
      },
      {
        q: 'Que montre l’indicateur « connecté » ou « déconnecté » ?',
        a: 'Si la fenêtre joint le service local de Kestravane. « Déconnecté » signifie que le service redémarre ou s’est arrêté ; un clic recharge la page dès qu’il tourne à nouveau.',
      },
      {
        q: 'Comment accéder au contrôle RGPD ?',
        a: 'Par la tuile « Données personnelles » de la barre de protection à droite. Elle ouvre les paramètres sur l’onglet « Contrôle RGPD » avec toutes les remarques ouvertes.',
      },
      { q: 'À quoi sert le bouton de thème ?', a: 'Il bascule entre l’apparence claire et sombre. Le choix est conservé.' },
      { q: 'À quoi sert le bouton de langue ?', a: 'Il fait défiler les langues de l’interface. Une langue précise se choisit dans Paramètres → Général.' },
      { q: 'À quoi sert le bouton des paramètres ?', a: 'Il ouvre cette fenêtre sur l’onglet « Clés API ».' },
      {
        q: 'Que fait le bouton du cadenas ?',
        a: 'Il verrouille le coffre immédiatement. Saisissez votre mot de passe pour continuer. Après le délai réglé sans saisie, Kestravane se verrouille de lui-même.',
      },
    ],
  },
  {
    title: 'Menu ☰ du champ de saisie — client, mandant, mode, document',
    entries: [
      { q: 'Où est passé le choix du secteur ?', a: 'Le secteur (le profil et ses motifs de détection) se choisit dans Paramètres → Secteur. Il reste actif jusqu’à ce que vous le changiez.' },
      {
        q: 'Comment choisir un document (modèle) ?',
        a: 'Dans le menu ☰ sous « Document ». Le modèle remplace le champ de texte par un formulaire ; vos saisies sont protégées à l’envoi comme un texte libre.',
      },
      {
        q: 'Comment travailler avec des dossiers ?',
        a: 'Choisissez le dossier dans le menu ☰. Les trois boutons à côté créent un dossier, établissent son rapport de confidentialité et le suppriment avec un certificat de suppression. Dans un dossier, la même personne reçoit toujours le même nom de substitution.',
      },
      {
        q: 'À quoi sert le choix du client ?',
        a: 'Un client du registre est rattaché au dossier ; ses données de base sont alors reconnues et remplacées de façon sûre. Le registre se gère avec le bouton à côté du choix.',
      },
      {
        q: 'Quels modes de remplacement existent ?',
        a: '« Données miroir » remplace par des valeurs réalistes du même type (recommandé ; l’IA comprend mieux le texte). « Jeton » insère des marques comme [PERSON-1]. « Bruit » modifie légèrement nombres et dates sans changer leur ordre de grandeur.',
      },
      { q: 'Que fait le bouton dossier ?', a: 'Il ouvre la fenêtre des documents du dossier : lire des dossiers et fichiers, voir les sources, interroger le dossier.' },
    ],
  },
  {
    title: 'Colonne de gauche — saisie',
    entries: [
      {
        q: 'Que saisir à gauche ?',
        a: 'Votre texte, votre question ou — avec un modèle choisi — les champs du formulaire. Glissez les pièces jointes sur le champ de saisie ; elles sont lues et vérifiées aussi.',
      },
    ],
  },
  {
    title: 'Colonne de droite — vérification avant l’envoi',
    entries: [
      {
        q: 'Que montre la barre de protection ?',
        a: 'Quatre tuiles : connexion au service, mode de remplacement, données personnelles et détection par IA locale. Vert : en ordre ; orange : à regarder ; rouge : l’envoi n’aura pas lieu ainsi.',
      },
      { q: '« Original » — qu’y voit-on ?', a: 'Votre texte avec chaque valeur détectée marquée. Sélectionnez un mot oublié pour le faire protéger aussi.' },
      { q: '« Prompt protégé » — qu’y voit-on ?', a: 'Exactement le texte qui quitterait l’appareil. Il ne contient que des valeurs de substitution.' },
      {
        q: 'Que liste « Remplacements » ?',
        a: 'Chaque remplacement sous forme de paire valeur réelle / substitution avec sa catégorie. Annulez ici une détection erronée d’un clic.',
      },
      {
        q: 'Comment voir la réponse de l’IA ?',
        a: 'Dans la conversation au centre, avec les valeurs réelles remises. Les remarques sur les citations ou les informations inventées figurent juste sous la réponse.',
      },
      {
        q: 'Comment copier ou exporter une réponse ?',
        a: 'Avec les boutons sous la réponse : copier, enregistrer en Word ou PDF, imprimer ou envoyer par e-mail. Avec l’interrupteur d’en-tête activé, le logo et l’en-tête des paramètres apparaissent.',
      },
    ],
  },
  {
    title: 'Paramètres — les onglets en détail',
    entries: [
      { q: 'Onglet « Secteur »', a: 'Le profil de votre profession ; il fixe les motifs de détection. « Universal » utilise tous les motifs à la fois.' },
      {
        q: 'Onglet « Clés API »',
        a: 'Clés et modèles des fournisseurs cloud, assistants de clé pour Mistral et Gemini, IA locale avec des modèles adaptés à l’appareil, et détection par IA locale.',
      },
      { q: 'Onglet « Outils »', a: 'Caviarder des scans (rectangles noirs gravés dans les pixels) et pseudonymiser des tableaux colonne par colonne — sans conversation, en copie à côté du fichier source.' },
      { q: 'Onglet « Logo et en-tête »', a: 'Nom de l’entreprise, adresse, logo, coordonnées et pied de page pour les exports PDF et Word.' },
      { q: 'Onglet « Abréviations propres »', a: 'Abréviations de votre cabinet toujours considérées comme confidentielles — par secteur.' },
      { q: 'Onglet « Savoir de l’entreprise »', a: 'Clauses standard, délais, contacts ; plus la sauvegarde et le transfert chiffrés.' },
      { q: 'Onglet « Journal d’audit »', a: 'Les derniers envois avec leur état de protection, le nombre de remplacements, la cible et le dossier — sans contenu.' },
      { q: 'Onglet « Incidents »', a: 'Erreurs techniques du programme sans données clients ; enregistrables sous forme de rapport.' },
      { q: 'Onglet « Contrôle RGPD »', a: 'Remarques ouvertes du contrôle, p. ex. catégories particulières ou noms incertains, à cocher.' },
      { q: 'Onglet « Manuel »', a: 'Cette aide. La recherche trouve les mots dans les questions et les réponses.' },
    ],
  },
  {
    title: 'Suppression et preuve de protection des données',
    entries: [
      {
        q: 'Que se passe-t-il quand je supprime un dossier ?',
        a: 'Tout ce qui concerne le dossier est supprimé : historique, correspondances entre valeurs réelles et substitutions, documents du coffre. Vous recevez un certificat de suppression en PDF, votre preuve au titre de l’art. 17 RGPD.',
      },
      {
        q: 'Qu’est-ce qu’un rapport de confidentialité ?',
        a: 'Un PDF par dossier qui liste les catégories de données personnelles détectées et protégées et leur destination — sans les valeurs réelles.',
      },
    ],
  },
];
