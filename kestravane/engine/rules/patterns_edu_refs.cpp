// Numbers of schools, universities, nurseries, student-aid offices and
// training after the word that names them, in German, English, French,
// Spanish and Turkish (row EDU_REFERENCE). The label's named group tells the
// handler (detect/references/edu_refs) the kind:
//
//   pers     a pupil's, a student's, a matriculation or an apprentice's
//            number ("Matrikel-Nr.", "Mat.Nr.", "Studierenden-Nr.",
//            "Student #", "Apprentice ID", "ULN", "INE", "Nº de alumno",
//            "NIU"): PERSNR; "número de expediente" only in a text about
//            students (group persexp)
//   trno     the Turkish "öğrenci no" and "okul no", whose school numbers
//            are short ("okul no: 318"): PERSNR
//   bew      an applicant's number of an admission procedure
//            ("Bewerbernummer", "UCAS Personal ID", "CAO number", "Common
//            App ID", "numéro de dossier Parcoursup"): BEWNR; "Personal ID"
//            alone only in a text that names UCAS (group bewucas), the
//            Turkish "başvuru no" only in a text about a university (basv)
//   az       a file number of a student-aid office or a school authority
//            ("Förderungsnummer", "dossier CROUS", "Bedarfsgemeinschaft-
//            Nr.", "Lehrvertrag Nr.", "Expte. disciplinario", the Austrian
//            "Zahl:"; a "Geschäftszeichen" in the student-aid office's
//            " / " groups, group gz): AZ; a contract's or an agreement's
//            number in a text about an apprenticeship or a placement
//            (contract) and a reference in a letter about a disciplinary
//            measure (disc) too
//   kund     a canteen's or a family's account, a nursery's contract, a
//            family allowance's or a childcare payment's number
//            ("Betreuungsvertrag Nr.", "compte famille", "cuenta de
//            comedor", "numéro d'allocataire", "Pajemploi", "Customer
//            Reference Number"): KUNDNR; "Account:" alone only before a code
//            of letters, a hyphen and digits in a paper of a nursery or a
//            school (acct)
//   kredit   a student loan's note ("Borç Senet No"): KREDITNR; an award's
//            ID only on a line that names a loan (award)
//   vorg     a scholarship holder's number and a certificate's verification
//            code ("Stipendiatennummer", "Doğrulama Kodu"): VORGNR
//   id       a bare "ID" on a line that a student's label opens
//            ("Student: ...   ID 900412337"): PERSNR
//
// A note in brackets may stand between label and value ("Student ID (if you
// enrol): ...", "Nº de alumno (NIU): ..."). Two Turkish shapes put the
// number before its word or beside the class: "734 numaralı öğrencisi"
// (group pre) and "(4-C, No: 652)" on a pupil's line (group cls).
#include "kestravane/engine/rules/patterns_parts.h"

namespace kestravane::engine::patterns::detail {

void add_edu_ref_patterns(std::vector<PatternSource>& out) {
  const std::u32string no = UR"~((?:n[°º]\.?|n\.[ ]?º\.?|num(?:é|e)ro|n(?:ú|u)mero))~";
  const std::u32string pers =
      UR"~((?P<pers>Matrikel(?:nummer|-?nr\.?)?|Matr?\.[ ]?-?Nr\.?|Studierenden-?(?:nummer|nr\.?|ID)|)~"
      UR"~(Sch(?:ü|ue)ler(?:in)?(?:ausweis)?-?(?:nummer|nr\.?|ID)|(?:Lernenden|Auszubildenden|Azubi)-?(?:nummer|nr\.?|ID)|)~"
      UR"~((?:student|pupil|learner|apprentice)(?:[ ]+(?:ID|no\.?|number|ref(?:erence)?)|[ ]*#)|)~"
      UR"~(unique[ ]+(?:learner|pupil)[ ]+number|(?-i:ULN|UPN|INE|NIU|NIA)|)~" +
      no + UR"~([ ]*(?:d['’][ ]?|de[ ]+l['’][ ]?|de[ ]+)?(?:(?:é|e)tudiant|(?:é|e)l(?:è|e)ve|apprenti|alumn[oa]|estudiante|matr(?:í|i)cula)|)~"
      UR"~((?:identifiant|INE)[ ]+(?:national[ ]+)?(?:(?:é|e)tudiant|(?:é|e)l(?:è|e)ve))|)~"
      UR"~((?P<persexp>)~" + no + UR"~([ ]+de[ ]+expediente)|)~"
      UR"~((?P<trno>(?-i:Ö|ö)ğrenci[ ]+(?:No|no|NO|Numaras[ıi]|numaras[ıi])|(?-i:O|o)kul[ ]+(?:No|no|NO|Numaras[ıi]|numaras[ıi]))|)~";
  const std::u32string bew =
      UR"~((?P<bew>Bewerber(?:in)?-?(?:ID|nummer|nr\.?)|Bewerbungs-?(?:ID|nummer|nr\.?)|)~"
      UR"~((?-i:UCAS)(?:[ ]+(?:Personal[ ]+)?ID|[ ]+(?:no\.?|number))|(?-i:CAO)[ ]+(?:no\.?|number|ID)|)~"
      UR"~(Common[ ]+App(?:lication)?[ ]+ID|)~" +
      no + UR"~([ ]+(?:de[ ]+)?dossier[ ]+Parcoursup|Parcoursup[ ]+(?:ID|n[°º]|num(?:é|e)ro))|)~"
      UR"~((?P<bewucas>Personal[ ]+ID)|)~"
      UR"~((?P<basv>(?-i:B|b)a(?:ş|s)vuru[ ]+(?:No|no|NO|Numaras[ıi]|numaras[ıi]))|)~";
  const std::u32string az =
      UR"~((?P<az>F(?:ö|oe)rderungs-?(?:nummer|nr\.?)|BAf(?:ö|oe)G-?(?:nummer|nr\.?)|)~"
      UR"~(Bedarfsgemeinschafts?-?(?:nummer|nr\.?)|(?:Lehr|Ausbildungs)vertrag(?:s-?(?:nummer|nr\.?))?|)~"
      UR"~(dossier[ ]+(?:(?-i:CROUS|DSE)|de[ ]+bourse)|(?:Expte\.?|Expediente)[ ]+disciplinario|(?-i:Zahl)(?=[ \t]*:))|)~"
      UR"~((?P<gz>Gesch(?:ä|ae)ftszeichen)|)~"
      UR"~((?P<contract>Vertrags-?(?:nummer|nr\.?)|Praktikumsvertrag(?:s-?(?:nummer|nr\.?))?|)~"
      UR"~(convenio(?:[ ]+de[ ]+(?:colaboraci(?:ó|o)n|pr(?:á|a)cticas))?|convention[ ]+de[ ]+stage)|)~"
      UR"~((?P<disc>R(?:é|e)f(?:(?:é|e)rence|erencia|erenz)?\.?|Unser[ ]+Zeichen|Our[ ]+ref(?:erence)?\.?|Expte\.|Expediente)|)~";
  const std::u32string kund =
      UR"~((?P<kund>compte[ ]+(?:famille|cantine|restauration(?:[ ]+scolaire)?|p(?:é|e)riscolaire)|)~"
      // a nursery's contract with the family
      UR"~((?:Betreuungs|Kita|Krippen|Hort|Tagespflege)vertrag(?:s-?(?:nummer|nr\.?))?|contrat[ ]+d['’]accueil|)~"
      UR"~(childcare[ ]+(?:contract|agreement)(?:[ ]+(?:no\.?|number))?|)~"
      UR"~((?:)~" + no + UR"~([ ]+de[ ]+)?cuenta[ ]+(?:de[ ]+)?comedor|)~"
      UR"~((?:lunch|canteen|dinner[ ]+money|school[ ]+meals?)[ ]+account(?:[ ]+(?:no\.?|number|ref(?:erence)?|ID))?|)~"
      UR"~((?:Mensa|Essens(?:geld)?|Kantinen|Verpflegungs)-?konto(?:-?(?:nummer|nr\.?))?|)~" +
      no + UR"~([ ]*(?:d['’][ ]?)?allocataire(?:[ ]+(?-i:CAF|MSA))?|(?-i:CAF|MSA)[ ]+(?:n[°º]|num(?:é|e)ro)|)~" +
      no + UR"~([ ]+(?:de[ ]+)?Pajemploi|Pajemploi[ ]+(?:n[°º]|num(?:é|e)ro)|)~"
      UR"~(Customer[ ]+Reference[ ]+(?:Number|No\.?))|)~"
      UR"~((?P<acct>Account(?=[ \t]*:))|)~";
  const std::u32string kredit =
      UR"~((?P<kredit>Bor(?:ç|c)[ ]+Sene(?:t|di)[ ]+(?:No|no|NO|Numaras[ıi])|student[ ]+loan[ ]+(?:account[ ]+)?(?:no\.?|number|ref(?:erence)?))|)~"
      UR"~((?P<award>Award[ ]+ID)|)~";
  const std::u32string vorg =
      UR"~((?P<vorg>Stipendiat(?:en)?-?(?:nummer|nr\.?|ID)|scholarship[ ]+(?:ID|no\.?|number)|)~"
      UR"~((?:Belge[ ]+)?Do(?:ğ|g)rulama[ ]+Kodu|(?:document[ ]+)?verification[ ]+code|Verifizierungs-?code|)~"
      UR"~(code[ ]+de[ ]+v(?:é|e)rification|c(?:ó|o)digo[ ]+(?:seguro[ ]+)?de[ ]+verificaci(?:ó|o)n)|)~"
      UR"~((?P<id>(?-i:ID)))~";
  // A note in brackets ("(if you enrol)", "(NIU)"), then a colon, "#" or a
  // number word, or the verb of a sentence ("numéro d'allocataire CAF :
  // c'est ...", "matrikel ist ...").
  const std::u32string sep =
      UR"~((?:[ \t]*\([^()\n]{1,30}\))?(?:[ \t]*(?:[:#]|(?i:n[°º]|n\.[ ]?º|nr|no|number|nummer|num(?:é|e)ro|c['’]est|ist|lautet|is|est|es)(?:\.|(?![\w]))))*[ \t]*)~";
  // The value: digit groups between " / " ("220 / 4 07 3318 / 25"), or a
  // code of capitals and digits joined by "-", "/" or "." with one small
  // letter before digits allowed ("w2114873", "S-21-407713", "19-113-902"),
  // with a key letter apart at the line's end.
  const std::u32string value =
      UR"~((?P<ref>\d{1,4}(?:[ ]\d{1,4}){0,3}(?:[ ]?/[ ]?\d{1,4}(?:[ ]\d{1,4}){0,3}){2,3}|)~"
      UR"~((?:[a-z](?=\d))?[A-Z0-9]{1,24}(?:[\-/.](?=[A-Z0-9])[A-Z0-9]{1,16}){0,5})~"
      // a key letter apart at the line's end ("4471832 D")
      UR"~((?:[ ][A-Z](?=[ \t]*(?:\n|\Z|[,;)])))?))~";
  const std::u32string end = UR"~((?![\w\-/])(?![.,:]\d)(?![ \t]*(?:€|EUR|CHF|£|\$|TL|%|Euro|ECTS|Uhr|h\b)))~";
  out.push_back({"EDU_REFERENCE",
                 U"(?<![\\w\\-])(?i:" + pers + bew + az + kund + kredit + vorg + U")(?![\\w])" + sep + value + end +
                     // "734 numaralı öğrencisi"
                     UR"~(|(?<![\w\-/.,])(?P<pre>\d{1,6})[ ]+numaral(?:ı|i)[ ]+(?:ö|Ö)ğrenci)~"
                     // "(4-C, No: 652)" on a pupil's line
                     UR"~(|\((?:\d{1,2}[ ]?[\-/.]?[ ]?[A-ZÇĞİÖŞÜ])(?:[ ]+(?:sınıfı|şubesi))?[ ]*,[ ]*)~"
                     UR"~((?i:No|Nr|n[°º])\.?[ ]*:?[ ]*(?P<cls>\d{1,6})\))~"});
}

}  // namespace kestravane::engine::patterns::detail
