#include "kestravane/countries/tr/legal_draft.h"

namespace kestravane::countries::tr {

namespace {

constexpr const char* kDraftNote =
    "Wortlaut aus der Lektuere des Gesetzestextes formuliert; vor der Auslieferung anwaltlich pruefen.";

// A draft entry: German, English and Turkish text with the draft note that
// the annotation replaces.
LegalText tri(const char* de, const char* en, const char* tr, const char* note = kDraftNote) {
  LegalText t;
  t.de = de;
  t.en = en;
  t.tr = tr;
  t.todo = std::string("REVIEW: Entwurf, nicht freigegeben. ") + note;
  return t;
}

LegalRefs build() {
  LegalRefs r;
  r.country = "TR";
  r.framework = tri(
      "KVKK",
      "KVKK",
      "6698 sayılı Kişisel Verilerin Korunması Kanunu (KVKK)");
  r.authority = tri(
      "Kişisel Verileri Koruma Kurumu (türkische Datenschutzbehörde; Entscheidungsorgan ist der Kişisel Verileri Koruma Kurulu)",
      "Personal Data Protection Authority (Kişisel Verileri Koruma Kurumu); its decision-making body is the Personal Data Protection Board (Kurul)",
      "Kişisel Verileri Koruma Kurumu (karar organı: Kişisel Verileri Koruma Kurulu)");
  r.pseudonymization = tri(
      "technische Schutzmaßnahme nach Art. 12 KVKK (das KVKK enthält keine gesetzliche Definition der Pseudonymisierung)",
      "technical safeguard under Art. 12 KVKK (the KVKK contains no statutory definition of pseudonymization)",
      "KVKK m. 12 kapsamında teknik tedbir (takma adlandırma KVKK'da tanımlanmamıştır)");
  r.erasure = tri(
      "Art. 7 KVKK",
      "KVKK Art. 7",
      "KVKK m. 7");
  r.security = tri(
      "Art. 4, 12",
      "Art. 4, 12",
      "m. 4, 12");
  r.impact_assessment = tri("", "", "",
                            "Im KVKK keine Entsprechung zu Art. 35 DSGVO gefunden; Thema bleibt ohne Text.");
  r.processing_agreement = tri(
      "schriftlicher Vertrag mit dem Auftragsverarbeiter (veri işleyen) über die Datensicherheit (vgl. Art. 12 Abs. 2 KVKK: gemeinsame Verantwortung für die Sicherheitsmaßnahmen)",
      "written agreement with the processor (veri işleyen) on data security (cf. Art. 12(2) KVKK: joint responsibility for security measures)",
      "veri işleyen ile veri güvenliğine ilişkin yazılı sözleşme (bkz. KVKK m. 12/2: güvenlik tedbirlerinde müşterek sorumluluk)");
  r.legal_basis_general = tri(
      "Art. 5 Abs. 2 lit. f KVKK (berechtigtes Interesse des Verantwortlichen an sicherer KI-Nutzung, sofern die Grundrechte der betroffenen Person nicht verletzt werden) bzw. im Mandats-/Vertragskontext Art. 5 Abs. 2 lit. c KVKK",
      "KVKK Art. 5(2)(f) (the controller's legitimate interest in secure AI use, provided the data subject's fundamental rights are not harmed) or, in a client/contract context, KVKK Art. 5(2)(c)",
      "KVKK m. 5/2-f (veri sorumlusunun meşru menfaati: yapay zekâ araçlarının güvenli kullanımı; ilgili kişinin temel hak ve özgürlüklerine zarar vermemek kaydıyla), vekâlet veya sözleşme ilişkisinde ise KVKK m. 5/2-c");
  r.legal_basis_health = tri(
      "Art. 6 Abs. 3 lit. e KVKK (Verarbeitung von Gesundheitsdaten durch Personen unter Geheimhaltungspflicht oder befugte Stellen zur Gesundheitsversorgung) in Verbindung mit den vom Kurul festgelegten Schutzmaßnahmen (Art. 6 Abs. 4 KVKK)",
      "KVKK Art. 6(3)(e) (processing of health data by persons under a duty of secrecy or authorized bodies for the provision of health services) together with the safeguards set by the Kurul (KVKK Art. 6(4))",
      "KVKK m. 6/3-e (sır saklama yükümlülüğü altındaki kişiler veya yetkili kurum ve kuruluşlarca sağlık hizmetlerinin yürütülmesi amacıyla) ile Kurul'ca belirlenen yeterli önlemler (KVKK m. 6/4)");
  r.special_categories = tri(
      "besonderer Kategorien personenbezogener Daten (özel nitelikli kişisel veriler, Art. 6 KVKK), z. B. Patientendaten",
      "special-category personal data (özel nitelikli kişisel veriler, KVKK Art. 6), e.g. patient data",
      "özel nitelikli kişisel veriler (KVKK m. 6), örneğin hasta verileri");
  r.secrecy_general = tri(
      "gesetzlichen Berufsgeheimnisses nach türkischem Recht",
      "the statutory professional duty of confidentiality under Turkish law",
      "Türk hukukunda meslek sırrına ilişkin kanuni saklama yükümlülüğü");
  r.secrecy_label = tri(
      "türkisches Recht",
      "Turkish law",
      "Türk hukuku");
  r.secrecy_measure_label = tri(
      "Berufsgeheimnis (türkisches Recht)",
      "Professional secrecy (Turkish law)",
      "Meslek sırrı (Türk hukuku)");
  r.secrecy_obligation = tri(
      "Art. 12 Abs. 4 KVKK",
      "Art. 12(4) KVKK",
      "KVKK m. 12/4");
  r.secrecy_obligation_table = tri(
      "Art. 12 Abs. 4 KVKK",
      "Art. 12(4) KVKK",
      "KVKK m. 12/4");
  r.secrecy_engagement = tri(
      "den berufs- und datenschutzrechtlichen Vorgaben für die Einschaltung externer Dienstleister (bei Servern im Ausland zusätzlich Art. 9 KVKK)",
      "the professional and data-protection rules on engaging external service providers (for servers abroad also Art. 9 KVKK)",
      "harici hizmet sağlayıcıların devreye alınmasına ilişkin meslek ve kişisel veri hukuku kuralları (yurt dışı sunucularda ayrıca KVKK m. 9)");
  r.secrecy_by_profile.emplace("lawyer", tri(
      " (für Rechtsanwälte: Art. 36 Avukatlık Kanunu)",
      " (for lawyers: Art. 36 Avukatlık Kanunu)",
      " (avukatlar için: 1136 sayılı Avukatlık Kanunu m. 36)"));
  r.secrecy_by_profile.emplace("health", tri(
      " (im Gesundheitswesen: Art. 23 Hasta Hakları Yönetmeliği, Art. 6 Abs. 3 lit. e KVKK; bei lokal ausgeführten Modellen findet keine Weitergabe an Dritte statt)",
      " (in healthcare: Art. 23 Hasta Hakları Yönetmeliği, Art. 6(3)(e) KVKK; a locally run model involves no disclosure to third parties)",
      " (sağlık alanında: Hasta Hakları Yönetmeliği m. 23, KVKK m. 6/3-e; yerel çalışan modellerde üçüncü kişilere aktarım yoktur)"));
  r.secrecy_by_profile.emplace("steuerberater", tri(
      " (für SMMM/YMM: Art. 43 Gesetz Nr. 3568)",
      " (for SMMM/YMM: Art. 43 of Law No. 3568)",
      " (SMMM/YMM için: 3568 sayılı Kanun m. 43)"));
  r.third_country_transfer = tri(
      "Sendet Kestravane eine Anfrage an einen KI-Anbieter, dessen Server außerhalb der Türkei stehen, ist dies eine Übermittlung ins Ausland nach Art. 9 KVKK (in der Fassung des Gesetzes Nr. 7499, in Kraft seit 1. Juni 2024). Sie setzt erstens einen Verarbeitungsgrund nach Art. 5 oder Art. 6 KVKK voraus und zweitens, in dieser Reihenfolge: (1) einen Angemessenheitsbeschluss (yeterlilik kararı) des Kurul für das Land, den Sektor oder die internationale Organisation; (2) fehlt ein solcher Beschluss, eine geeignete Garantie (uygun güvence), sofern die betroffene Person ihre Rechte auch im Zielland ausüben und dort wirksame Rechtsbehelfe einlegen kann, etwa den vom Kurul veröffentlichten Standardvertrag, der der Kurum binnen fünf Arbeitstagen nach der Unterzeichnung zu melden ist, oder verbindliche interne Datenschutzvorschriften (Binding Corporate Rules); (3) nur ausnahmsweise und nicht regelmäßig die Fälle des Art. 9 Abs. 6 KVKK, etwa eine ausdrückliche Einwilligung, die nach Aufklärung über die Risiken erteilt wurde. Bei lokal ausgeführten Modellen findet keine Übermittlung statt.",
      "Where Kestravane sends a request to an AI provider whose servers are outside Turkey, this is a transfer abroad under Art. 9 KVKK (as restated by Law No. 7499, in force since 1 June 2024). It requires, first, a processing ground under Art. 5 or Art. 6 KVKK and, second, in this order: (1) an adequacy decision (yeterlilik kararı) of the Kurul for the country, sector or international organization; (2) failing that, provided the data subject can also exercise their rights and seek effective legal remedies in the destination country, an appropriate safeguard (uygun güvence), such as the standard contract published by the Kurul, which must be notified to the Kurum within five business days of signature, or binding corporate rules; (3) only exceptionally and not regularly, the cases of Art. 9(6) KVKK, such as explicit consent given after being informed of the risks. A locally run model involves no transfer.",
      "Kestravane bir talebi sunucuları Türkiye dışında bulunan bir yapay zekâ sağlayıcısına gönderdiğinde bu, KVKK m. 9 kapsamında yurt dışına aktarımdır (7499 sayılı Kanunla değişik hâliyle, 1 Haziran 2024'ten beri yürürlükte). Aktarım için önce KVKK m. 5 veya m. 6'daki işleme şartlarından birinin bulunması, ardından şu sırayla şunlar gerekir: (1) ülke, sektör veya uluslararası kuruluş hakkında Kurulun yeterlilik kararı; (2) yeterlilik kararı yoksa, ilgili kişinin aktarımın yapılacağı ülkede de haklarını kullanma ve etkili kanun yollarına başvurma imkânının bulunması kaydıyla, Kurulca ilan edilen ve imzalanmasından itibaren beş iş günü içinde Kuruma bildirilmesi gereken standart sözleşme veya bağlayıcı şirket kuralları gibi bir uygun güvence; (3) yalnızca istisnai olarak ve düzenli olmamak kaydıyla, olası riskler hakkında bilgilendirilerek verilen açık rıza gibi KVKK m. 9/6'daki hâller. Yerel çalışan bir modelde aktarım yoktur.");
  r.anonymization_test = tri(
      "Maßstab des türkischen Rechts: Daten sind erst anonym (anonim hâle getirilmiş), wenn sie auch in Verbindung mit anderen Daten in keiner Weise einer bestimmten oder bestimmbaren natürlichen Person zugeordnet werden können (Art. 3 Abs. 1 lit. b KVKK); nach Art. 10 der Verordnung über das Löschen, Vernichten oder Anonymisieren personenbezogener Daten (2017) muss dies auch gegenüber dem Verantwortlichen, dem Empfänger und Empfängergruppen gelten, auch im Wege der Rückführung und des Abgleichs mit anderen Daten. Die lokale Spiegeldaten-Ersetzung erfüllt diesen Maßstab nicht: Die Zuordnungstabelle bleibt verschlüsselt beim Berufsträger, und der Sachverhalt selbst kann Rückschlüsse zulassen. Sie ist eine Maskierungs- bzw. Pseudonymisierungsmaßnahme; die Daten sind für die Zwecke des KVKK weiterhin als personenbezogene Daten zu behandeln.",
      "Turkish-law standard: data are anonymous (anonim hâle getirilmiş) only if, even when combined with other data, they can in no way be attributed to an identified or identifiable natural person (KVKK Art. 3(1)(b)); under Art. 10 of the Regulation on Deletion, Destruction or Anonymization (2017) this must also hold against the controller, the recipient and recipient groups, including by reversal and by matching with other data. Local mirror-data substitution does not meet this standard: the mapping table stays encrypted with the professional, and the facts of the matter may themselves allow inferences. It is a masking or pseudonymization measure; the data must still be treated as personal data for the purposes of the KVKK.",
      "Türk hukukundaki ölçüt: Kişisel veriler ancak başka verilerle eşleştirilerek dahi hiçbir surette kimliği belirli veya belirlenebilir bir gerçek kişiyle ilişkilendirilemeyecek hâle getirildiklerinde anonimdir (anonim hâle getirilmiş; KVKK m. 3/1-b); Kişisel Verilerin Silinmesi, Yok Edilmesi veya Anonim Hale Getirilmesi Hakkında Yönetmelik (2017) m. 10 uyarınca bu durum veri sorumlusu, alıcı ve alıcı grupları bakımından da, geri döndürme ve başka verilerle eşleştirme yoluyla da sağlanmış olmalıdır. Yerel ayna veri ikamesi bu ölçütü karşılamaz: eşleştirme tablosu meslek mensubunda şifreli olarak kalır ve olayın kendisi de çıkarım yapılmasına imkân verebilir. Bu bir maskeleme veya takma adlandırma tedbiridir; veriler KVKK bakımından kişisel veri olarak ele alınmaya devam etmelidir.");
  r.notices.emplace("cloud_ai", tri(
      "Die KI-Anfrage ging an einen externen Anbieter ({provider}). Kestravane kann nicht prüfen, wo dessen Server stehen. Stehen sie außerhalb der Türkei, gilt nach einem Beschluss des Kurul und dem Leitfaden der Kurum zur Übermittlung ins Ausland die Nutzung eines Dienstes mit Servern im Ausland als Übermittlung ins Ausland (Art. 9 KVKK). Die Spiegeldaten-Ersetzung verringert den Umfang der übermittelten personenbezogenen Daten, macht die Daten aber nicht anonym im Sinne des Gesetzes. Ob und auf welcher Grundlage die Übermittlung zulässig ist, hat der Verantwortliche zu beurteilen.",
      "The AI request went to an external provider ({provider}). Kestravane cannot check where its servers are. If they are outside Turkey, then according to a decision of the Kurul and the Kurum's guide on transfers abroad, using a service with servers abroad counts as a transfer abroad (Art. 9 KVKK). Mirror-data substitution reduces the amount of personal data transferred but does not make the data anonymous within the meaning of the law. Whether and on what basis the transfer is permissible is for the controller to assess.",
      "Yapay zekâ talebi harici bir sağlayıcıya ({provider}) gönderildi. Kestravane bu sağlayıcının sunucularının nerede bulunduğunu denetleyemez. Sunucular Türkiye dışındaysa, Kurulun bir kararı ve Kurumun yurt dışına aktarım rehberi uyarınca sunucuları yurt dışında bulunan bir hizmetin kullanılması yurt dışına aktarım sayılır (KVKK m. 9). Ayna veri ikamesi aktarılan kişisel veri miktarını azaltır, ancak verileri Kanun anlamında anonim hâle getirmez. Aktarımın caiz olup olmadığını ve hangi dayanağa dayandığını veri sorumlusu değerlendirmelidir."));
  r.notices.emplace("local_ai", tri(
      "Die KI-Anfrage wurde vollständig lokal verarbeitet. Eine Übermittlung ins Ausland nach Art. 9 KVKK hat nicht stattgefunden. Die Pflichten zur Datensicherheit nach Art. 12 KVKK bleiben unberührt.",
      "The AI request was processed entirely locally. No transfer abroad under Art. 9 KVKK took place. The data-security duties under Art. 12 KVKK remain unaffected.",
      "Yapay zekâ talebi tamamen yerel olarak işlendi. KVKK m. 9 kapsamında yurt dışına aktarım gerçekleşmedi. KVKK m. 12 kapsamındaki veri güvenliği yükümlülükleri saklıdır."));
  r.notices.emplace("registry", tri(
      "Prüfen Sie, ob Sie sich im Register der Verantwortlichen VERBİS eintragen müssen (Art. 16 KVKK). Nach Beschlüssen des Kurul sind Rechtsanwälte, Notare und SMMM/YMM grundsätzlich von der Registrierungspflicht befreit; Gesundheitsberufe sind nicht schon wegen ihres Berufs befreit; prüfen Sie auch die Kriterien zur Zahl der Beschäftigten und zur Bilanzsumme.",
      "Check whether you must register in the controllers' registry VERBİS (Art. 16 KVKK). Under Kurul decisions, lawyers, notaries and SMMM/YMM are in principle exempt from registration; health professions are not exempt merely because of their profession; also check the headcount and balance-sheet criteria.",
      "Veri Sorumluları Sicili VERBİS'e kayıt yükümlülüğünüz olup olmadığını kontrol edin (KVKK m. 16). Kurul kararlarına göre avukatlar, noterler ve SMMM/YMM kural olarak kayıt yükümlülüğünden istisnadır; sağlık meslekleri yalnızca meslekleri nedeniyle istisna değildir; çalışan sayısı ve yıllık mali bilanço ölçütlerini de kontrol edin."));
  r.notices.emplace("information_duty", tri(
      "Wer personenbezogene Daten erhebt, muss die betroffenen Personen nach Art. 10 KVKK informieren (Aydınlatma). Gehen Daten zur KI-Verarbeitung ins Ausland, gehört das zu den Informationen über Empfänger und Zwecke.",
      "Anyone collecting personal data must inform the data subjects under Art. 10 KVKK (Aydınlatma). If data goes abroad for AI processing, that belongs to the information on recipients and purposes.",
      "Kişisel veri toplayan herkes, KVKK m. 10 uyarınca ilgili kişileri aydınlatmakla yükümlüdür (Aydınlatma). Veriler yapay zekâ ile işlenmek üzere yurt dışına gidiyorsa bu, alıcılar ve amaçlar hakkındaki bilgilendirmenin parçasıdır."));
  r.notices.emplace("criminal_law", tri(
      "Das türkische Strafgesetzbuch (TCK, Nr. 5237) schützt personenbezogene Daten in Art. 135 bis 140. Art. 136 stellt die rechtswidrige Weitergabe, Verbreitung oder Beschaffung personenbezogener Daten unter Strafe; die Strafe wird erhöht, wenn die Tat unter Ausnutzung der Vorteile eines Berufs oder Gewerbes begangen wird (Art. 137). Art. 138 betrifft das Unterlassen der Vernichtung von Daten nach Ablauf der gesetzlichen Fristen. Art. 239 schützt Geschäfts-, Bank- und Kundengeheimnisse. Dieser Bericht ist keine Rechtsberatung.",
      "The Turkish Criminal Code (TCK, No. 5237) protects personal data in Art. 135 to 140. Art. 136 penalizes the unlawful disclosure, dissemination or acquisition of personal data; the penalty is increased where the offence is committed by exploiting the facilities of a profession or art (Art. 137). Art. 138 concerns failure to destroy data after statutory time limits. Art. 239 protects trade, banking and customer secrets. This report is not legal advice.",
      "5237 sayılı Türk Ceza Kanunu (TCK) kişisel verileri m. 135 ila 140'ta korur. m. 136 kişisel verilerin hukuka aykırı olarak başkasına verilmesini, yayılmasını veya ele geçirilmesini cezalandırır; suçun belli bir meslek ve sanatın sağladığı kolaylıktan yararlanılarak işlenmesi hâlinde ceza artırılır (m. 137). m. 138, kanunlarda belirlenen sürelerin geçmesine rağmen verilerin yok edilmemesini düzenler. m. 239 ticari sır, bankacılık sırrı ve müşteri sırrını korur. Bu rapor hukuki danışmanlık değildir."));
  r.notices.emplace("erasure_records", tri(
      "Aufzeichnungen über Lösch-, Vernichtungs- und Anonymisierungsvorgänge sind mindestens drei Jahre aufzubewahren (Art. 7 Abs. 3 der Verordnung über das Löschen, Vernichten oder Anonymisieren personenbezogener Daten, 2017). Bewahren Sie diese Bescheinigung und das Löschprotokoll auf.",
      "Records of deletion, destruction and anonymization operations must be kept for at least three years (Art. 7(3) of the Regulation on Deletion, Destruction or Anonymization, 2017). Keep this certificate and the deletion log.",
      "Silme, yok etme ve anonim hâle getirme işlemlerine ilişkin kayıtlar en az üç yıl süreyle saklanmalıdır (Kişisel Verilerin Silinmesi, Yok Edilmesi veya Anonim Hale Getirilmesi Hakkında Yönetmelik, 2017, m. 7/3). Bu belgeyi ve silme kaydını saklayın."));
  return r;
}

}  // namespace

const LegalRefs& DRAFT() {
  static const LegalRefs draft = build();
  return draft;
}

}  // namespace kestravane::countries::tr
