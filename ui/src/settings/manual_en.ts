// The manual in English.
import type { ManualSection } from './logic';

export const manualEn: ManualSection[] = [
  {
    title: 'The principle',
    entries: [
      {
        q: 'What does Kestravane do?',
        a: 'Before anything is sent, Kestravane finds every piece of personal data in your text — names, addresses, accounts, file numbers, health data and much more — and replaces each one with a consistent stand-in. Only this pseudonymised text goes to the AI. In the answer Kestravane puts the real values back. Real data never leaves the device; a send that still holds a real value is blocked.',
      },
      {
        q: 'Do I have to redact anything myself?',
        a: 'No. Write or paste the text as it is. Detection runs locally, the preview shows every replacement, and you can correct it with one click before sending.',
      },
    ],
  },
  {
    title: 'Top bar',
    entries: [
      {
        q: 'Where do I choose the AI?',
        a: 'With the model button at the input field. It lists the providers you stored a key for, and the local AI. Keys and models are managed under Settings → API keys.',
      },
      {
        q: 'What does the action choice “Auto” mean?',
        a: '“Auto” tells from your input whether you ask a question, want a draft or check an invoice. You can also fix the action; it then stays until you set it back.',
      },
      {
        q: 'What does the company-knowledge switch do?',
        a: 'When it is on, Kestravane adds matching entries of your company knowledge as context — pseudonymised like everything else. Entries are kept under Settings → Company knowledge.',
      },
      {
        q: 'What does “connected” or “disconnected” show?',
        a: 'Whether the window reaches the local Kestravane service. “Disconnected” means the service is restarting or has stopped; a click reloads the page once it runs again.',
      },
      {
        q: 'How do I reach the privacy review?',
        a: 'Through the “Personal data” tile of the protection rail on the right. It opens the settings on the “Privacy review” tab with every open note.',
      },
      { q: 'What is the theme button for?', a: 'It switches between the light and the dark look. The choice is kept.' },
      {
        q: 'What is the language button for?',
        a: 'It cycles through the interface languages. A particular language is chosen under Settings → General.',
      },
      { q: 'What is the settings button for?', a: 'It opens this window on the “API keys” tab.' },
      {
        q: 'What does the lock button do?',
        a: 'It locks the vault at once. Enter your password to continue. After the set time without input Kestravane locks by itself.',
      },
    ],
  },
  {
    title: '☰ menu at the input — client, customer, mode, document',
    entries: [
      {
        q: 'Where did the practice area go?',
        a: 'The practice area (the profile with its detection patterns) is chosen under Settings → Practice area. It stays active until you change it there.',
      },
      {
        q: 'How do I choose a document (template)?',
        a: 'In the ☰ menu under “Document”. The template replaces the text field with a form; your entries are protected on sending just like free text.',
      },
      {
        q: 'How do I work with cases?',
        a: 'Choose the case in the ☰ menu. The three buttons next to it create a new case, build the case’s privacy report and delete it with a deletion certificate. Within a case the same person always gets the same stand-in name.',
      },
      {
        q: 'What is the client or customer choice for?',
        a: 'A client from the register is bound to the case; their master data is then reliably found and replaced. The register is kept with the button next to the choice.',
      },
      {
        q: 'Which replacement modes are there?',
        a: '“Mirror data” replaces with realistic values of the same kind (recommended; the AI understands the text best). “Token” puts placeholders such as [PERSON-1]. “Noise” slightly alters numbers and dates without changing their order of magnitude.',
      },
      {
        q: 'What does the folder button do?',
        a: 'It opens the documents window of the case: read in folders and files, look at citations, ask questions about the file.',
      },
    ],
  },
  {
    title: 'Left column — input',
    entries: [
      {
        q: 'What do I enter on the left?',
        a: 'Your text, your question or — with a template chosen — the fields of its form. Drag attachments onto the input; they are read and checked too.',
      },
    ],
  },
  {
    title: 'Right column — the check before sending',
    entries: [
      {
        q: 'What does the protection rail show?',
        a: 'Four tiles: connection to the service, replacement mode, personal data and local AI detection. Green means fine, amber means please look, red means it will not be sent like this.',
      },
      { q: '“Original” — what is shown there?', a: 'Your text with every detected value marked. Select a missed word to have it protected as well.' },
      { q: '“Protected prompt” — what is shown there?', a: 'Exactly the text that would leave the device. It holds stand-ins only.' },
      {
        q: 'What is listed under “Replacements”?',
        a: 'Every replacement as a pair of real value and stand-in with its category. Take back a wrong detection here with one click.',
      },
      {
        q: 'How do I see the AI’s answer?',
        a: 'In the conversation in the middle, with the real values put back. Notes on citations or invented details are shown right under the answer.',
      },
      {
        q: 'How do I copy or export an answer?',
        a: 'With the buttons under the answer: copy, save as Word or PDF, print or e-mail. With the letterhead switch on, the logo and letterhead from the settings appear.',
      },
    ],
  },
  {
    title: 'Settings — the tabs in detail',
    entries: [
      { q: 'Tab “Practice area”', a: 'The profile of your profession; it sets the detection patterns. “Universal” uses all patterns at once.' },
      {
        q: 'Tab “API keys”',
        a: 'Keys and models of the cloud providers, the key assistants for Mistral and Gemini, the local AI with models sized to this device, and the local AI detection.',
      },
      { q: 'Tab “Tools”', a: 'Redact scans (black boxes burned into the pixels) and pseudonymise tables column by column — without a chat, as a copy next to the source file.' },
      { q: 'Tab “Logo & letterhead”', a: 'Company name, address, logo, contact details and footer for PDF and Word exports.' },
      { q: 'Tab “Custom abbreviations”', a: 'Abbreviations of your firm or practice that always count as confidential — per practice area.' },
      { q: 'Tab “Company knowledge”', a: 'Standard clauses, deadlines, contacts; plus the encrypted backup and transfer.' },
      { q: 'Tab “Audit log”', a: 'The latest sends with their protection status, number of replacements, target and case — without contents.' },
      { q: 'Tab “Incidents”', a: 'Technical faults of the program without client data; can be saved as a report.' },
      { q: 'Tab “Privacy review”', a: 'Open notes of the review, such as special categories or uncertain names, to be ticked off.' },
      { q: 'Tab “Manual”', a: 'This help. The search finds words in questions and answers.' },
    ],
  },
  {
    title: 'Deletion & proof of data protection',
    entries: [
      {
        q: 'What happens when I delete a case?',
        a: 'Everything of the case is removed: history, the pairs of real values and stand-ins, documents in the vault. You receive a deletion certificate as a PDF, your proof under Art. 17 GDPR.',
      },
      {
        q: 'What is a privacy report?',
        a: 'One PDF per case listing which categories of personal data were detected and protected and where it was sent — without the real values.',
      },
    ],
  },
];
