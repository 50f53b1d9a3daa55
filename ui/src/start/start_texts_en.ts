// English texts of the start view.
import type { BlockTexts, SceneTexts } from './start_model';

const block = (chip: string, headline: string, sub: string): BlockTexts => ({ chip, headline, sub });

export const startEn: Record<string, Record<string, BlockTexts>> = {
  base: {
    akten: block('Cases', 'Create a case. Kestravane then knows whose data it protects.', 'Each case has its own stand-in names: the same person keeps one name throughout the case and another one elsewhere.'),
    dokumente: block('Documents', 'Add folders and documents. Every statement gets a citation.', 'Kestravane reads PDFs, Word files, tables and scans and points to page and paragraph in its answers.'),
    skills: block('Skills', 'Prepared work steps at the composer. Type “/s” for the most common tasks.', 'Review, summary or draft — with proven instructions, without writing them anew every time.'),
    pruefen: block('Check', 'Nothing leaves the device without your approval. Preview first, then send.', 'The preview shows every replacement. One click corrects what detection missed or found too much.'),
    wissen: block('Company knowledge', 'Knowledge that holds beyond one case. Stored once, available in every case.', 'Standard clauses, deadlines and contacts join any request on demand — pseudonymised.'),
    export: block('Export', 'Export. Word or PDF, with your own letterhead.', 'The letterhead is added on the device; the AI never sees it.'),
  },
  lawyer: {
    akten: block('Files', 'Open a file. Kestravane then knows which clients it protects.', 'Clients, opponents and witnesses keep the same stand-in names throughout the file.'),
    dokumente: block('Documents', 'Add pleadings and exhibits. Every statement gets a citation.', 'Statement of claim, contract, correspondence: answers point to sheet and paragraph of the file.'),
    skills: block('Skills', 'Prepared work steps at the composer. Type “/s” for deadlines, contract review and pleadings.', 'Proven instructions for recurring matter work — you review the result as you would a trainee’s.'),
    pruefen: block('Check', 'Nothing leaves the firm without your approval. Preview first, then send.', 'Names, file numbers and bank details are replaced before a sentence leaves the device.'),
    wissen: block('Company knowledge', 'Firm knowledge beyond one file. Stored once, available in every file.', 'Model clauses, court addresses and deadline rules are at hand for any request.'),
    export: block('Export', 'Export. Pleadings as Word or PDF, with the firm’s letterhead.', 'The letterhead is added locally; no firm data goes to the AI.'),
  },
  health: {
    akten: block('Cases', 'Create a case. Kestravane then knows which patient data it protects.', 'Patients, relatives and practitioners keep the same stand-in names throughout the case.'),
    dokumente: block('Documents', 'Add findings and doctor’s letters. Every statement gets a citation.', 'Answers point to page and section of the finding — verifiable instead of guessed.'),
    skills: block('Skills', 'Prepared work steps at the composer. Type “/s” for letters, summaries and enquiries.', 'Proven instructions for documentation and correspondence; the medical decision stays with you.'),
    pruefen: block('Check', 'Nothing leaves the practice without your approval. Preview first, then send.', 'Names, dates of birth and insurance numbers are replaced, health data marked separately.'),
    wissen: block('Company knowledge', 'Practice knowledge beyond one case. Stored once, available in every case.', 'Text modules, referral routes and contacts are at hand for any request.'),
    export: block('Export', 'Export. Doctor’s letter as Word or PDF, with the practice letterhead.', 'The letterhead is added locally; the AI sees no practice data.'),
  },
  banking: {
    akten: block('Cases', 'Create a case. Kestravane then knows which customer data it protects.', 'Customers, guarantors and accounts keep the same stand-ins throughout the case.'),
    dokumente: block('Documents', 'Add credit files and statements. Every statement gets a citation.', 'Answers point to page and line of the document — for audit-proof records.'),
    skills: block('Skills', 'Prepared work steps at the composer. Type “/s” for review, credit vote and customer letters.', 'Proven instructions for recurring tasks in lending and customer business.'),
    pruefen: block('Check', 'Nothing leaves the bank without your approval. Preview first, then send.', 'IBANs, account numbers and names are replaced, business figures marked separately.'),
    wissen: block('Company knowledge', 'In-house knowledge beyond one case. Stored once, available in every case.', 'Policies, text modules and responsibilities are at hand for any request.'),
    export: block('Export', 'Export. Word or PDF, with the bank’s letterhead.', 'The letterhead is added locally; the AI never sees it.'),
  },
  steuerberater: {
    akten: block('Engagements', 'Open an engagement. Kestravane then knows whose data it protects.', 'Clients, tax numbers and parties keep the same stand-ins throughout the engagement.'),
    dokumente: block('Receipts', 'Add receipts and tax assessments. Every statement gets a citation.', 'DATEV exports and tables too: answers point to receipt, page and line.'),
    skills: block('Skills', 'Prepared work steps at the composer. Type “/s” for objections, assessment checks and client letters.', 'Proven instructions for recurring engagement work, without writing them anew.'),
    pruefen: block('Check', 'Nothing leaves the firm without your approval. Preview first, then send.', 'Tax IDs, IBANs and names are replaced before a sentence leaves the device.'),
    wissen: block('Company knowledge', 'Firm knowledge beyond one engagement. Stored once, available everywhere.', 'Deadlines, model letters and tax office contacts are at hand for any request.'),
    export: block('Export', 'Export. Word or PDF, with the firm’s letterhead.', 'The letterhead is added locally; the AI sees no firm data.'),
  },
  personal: {
    akten: block('Cases', 'Create a personnel case. Kestravane then knows whose data it protects.', 'Employees, applicants and managers keep the same stand-in names throughout the matter.'),
    dokumente: block('Documents', 'Add references, contracts and notes. Every statement gets a citation.', 'Answers point to page and paragraph of the personnel record.'),
    skills: block('Skills', 'Prepared work steps at the composer. Type “/s” for references, warnings and job ads.', 'Proven instructions for recurring HR work; the decision stays with you.'),
    pruefen: block('Check', 'Nothing leaves HR without your approval. Preview first, then send.', 'Names, staff numbers and health details are replaced or marked separately.'),
    wissen: block('Company knowledge', 'Knowledge beyond one matter. Stored once, available everywhere.', 'Works agreements, model wording and responsibilities are at hand for any request.'),
    export: block('Export', 'Export. Word or PDF, with the company letterhead.', 'The letterhead is added locally; the AI never sees it.'),
  },
};

export const scenesEn: Record<string, SceneTexts> = {
  base: {
    pruefen: { lead: 'Please write back to', real1: 'Maria Keller', fake1: 'Sandra Vogt', mid: 'about file', real2: '4 C 118/25', fake2: '7 C 903/21', tail: 'today.', foot: 'This is what the AI sees. The real details stay on this device.' },
    dokumente: { doc1: 'Letter.pdf', doc2: 'Exhibit.pdf', doc3: 'Note.pdf', cite: 'p. 4', foot: 'Every statement with its citation.' },
    akten: { title: 'New case', k1: 'Name', v1: 'Keller v. City Works', k2: 'Created', v2: 'today', foot: 'One case, its own stand-in names.' },
    skills: { trigger: '/s', opt1: 'Review', opt2: 'Summary', opt3: 'Draft', foot: 'Common tasks at one stroke.' },
    wissen: { entry: 'Standard liability clause', c1: 'Case A', c2: 'Case B', c3: 'Case C', foot: 'Stored once, available everywhere.' },
    export: { title: 'Reply letter', fmt1: 'Word', fmt2: 'PDF', foot: 'With your letterhead, added locally.' },
  },
  lawyer: {
    pruefen: { lead: 'Our client', real1: 'Jonas Berger', fake1: 'Lukas Hartmann', mid: 'sues in case', real2: '2 O 451/24', fake2: '5 O 127/19', tail: 'for payment.', foot: 'This is what the AI sees. The real details stay in the firm.' },
    dokumente: { doc1: 'Claim.pdf', doc2: 'Contract.pdf', doc3: 'Memo.docx', cite: 'sh. 12', foot: 'Every statement with its place in the file.' },
    akten: { title: 'New file', k1: 'Parties', v1: 'Berger v. Nordbau Ltd', k2: 'Deadline', v2: '14 days', foot: 'One file, its own stand-in names.' },
    skills: { trigger: '/s', opt1: 'Deadline check', opt2: 'Contract review', opt3: 'Pleading', foot: 'Matter work at one stroke.' },
    wissen: { entry: 'Model jurisdiction clause', c1: 'File 12/25', c2: 'File 31/25', c3: 'File 47/25', foot: 'Firm knowledge in every file.' },
    export: { title: 'Pleading', fmt1: 'Word', fmt2: 'PDF', foot: 'With the firm letterhead, added locally.' },
  },
};
