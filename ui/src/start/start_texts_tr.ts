// Turkish texts of the start view.
import type { BlockTexts, SceneTexts } from './start_model';

const block = (chip: string, headline: string, sub: string): BlockTexts => ({ chip, headline, sub });

const baseTr: Record<string, BlockTexts> = {
  akten: block('Dosyalar', 'Dosya açın. Kestravane böylece kimin verilerini koruduğunu bilir.', 'Her dosyanın kendi takma adları vardır: aynı kişi dosya boyunca aynı adı, başka dosyalarda başka bir adı taşır.'),
  dokumente: block('Belgeler', 'Klasör ve belge ekleyin. Her bilginin bir kaynağı olur.', 'Kestravane PDF, Word, tablo ve taramaları okur; yanıtlarda sayfa ve paragrafa atıf yapar.'),
  skills: block('Skills', 'Yazı alanında hazır iş adımları. En sık görevler için “/s” yazın.', 'İnceleme, özet ya da taslak — her seferinde yeniden yazmadan, denenmiş talimatlarla.'),
  pruefen: block('Denetim', 'Onayınız olmadan hiçbir şey cihazdan çıkmaz. Önce önizleme, sonra gönderim.', 'Önizleme her değiştirmeyi gösterir. Tanımanın kaçırdığını ya da fazla bulduğunu tek tıkla düzeltirsiniz.'),
  wissen: block('Kurum bilgisi', 'Tek bir dosyanın ötesinde geçerli bilgi. Bir kez kaydedin, her dosyada kullanın.', 'Standart maddeler, süreler ve irtibat kişileri istenirse her isteğe eklenir — takma adlı olarak.'),
  export: block('Dışa aktarım', 'Dışa aktarın. Word ya da PDF, kendi antetinizle.', 'Antet cihazda eklenir; yapay zekâ onu hiç görmez.'),
};

export const startTr: Record<string, Record<string, BlockTexts>> = {
  base: baseTr,
  lawyer: {
    ...baseTr,
    akten: block('Dosyalar', 'Dava dosyası açın. Kestravane böylece hangi müvekkilleri koruduğunu bilir.', 'Müvekkiller, karşı taraf ve tanıklar dosya boyunca aynı takma adları taşır.'),
    dokumente: block('Belgeler', 'Dilekçe ve ekleri ekleyin. Her bilginin bir kaynağı olur.', 'Dava dilekçesi, sözleşme, yazışma: yanıtlar dosyanın sayfa ve paragrafına atıf yapar.'),
    pruefen: block('Denetim', 'Onayınız olmadan hiçbir şey bürodan çıkmaz. Önce önizleme, sonra gönderim.', 'Adlar, dosya numaraları ve banka bilgileri, tek bir cümle cihazdan çıkmadan değiştirilir.'),
    export: block('Dışa aktarım', 'Dışa aktarın. Dilekçe Word ya da PDF olarak, büro antetiyle.', 'Antet yerelde eklenir; yapay zekâya büro verisi gitmez.'),
  },
  health: {
    ...baseTr,
    akten: block('Dosyalar', 'Dosya açın. Kestravane böylece hangi hasta verilerini koruduğunu bilir.', 'Hastalar, yakınları ve hekimler dosya boyunca aynı takma adları taşır.'),
    dokumente: block('Belgeler', 'Bulguları ve hekim mektuplarını ekleyin. Her bilginin bir kaynağı olur.', 'Yanıtlar bulgunun sayfa ve bölümüne atıf yapar — tahmin yerine denetlenebilir.'),
    pruefen: block('Denetim', 'Onayınız olmadan hiçbir şey muayenehaneden çıkmaz. Önce önizleme, sonra gönderim.', 'Adlar, doğum tarihleri ve sigorta numaraları değiştirilir, sağlık bilgileri ayrıca işaretlenir.'),
    export: block('Dışa aktarım', 'Dışa aktarın. Hekim mektubu Word ya da PDF olarak, muayenehane antetiyle.', 'Antet yerelde eklenir; yapay zekâ muayenehane verisi görmez.'),
  },
  banking: {
    ...baseTr,
    akten: block('Dosyalar', 'Dosya açın. Kestravane böylece hangi müşteri verilerini koruduğunu bilir.', 'Müşteriler, kefiller ve hesaplar dosya boyunca aynı takma değerleri taşır.'),
    dokumente: block('Belgeler', 'Kredi dosyalarını ve hesap dökümlerini ekleyin. Her bilginin bir kaynağı olur.', 'Yanıtlar belgenin sayfa ve satırına atıf yapar — denetime dayanıklı kayıt için.'),
    pruefen: block('Denetim', 'Onayınız olmadan hiçbir şey kurumdan çıkmaz. Önce önizleme, sonra gönderim.', 'IBAN, hesap numaraları ve adlar değiştirilir, iş rakamları ayrıca işaretlenir.'),
    export: block('Dışa aktarım', 'Dışa aktarın. Word ya da PDF, kurumun antetiyle.', 'Antet yerelde eklenir; yapay zekâ onu hiç görmez.'),
  },
  steuerberater: {
    ...baseTr,
    akten: block('Vekâletler', 'Vekâlet dosyası açın. Kestravane böylece kimin verilerini koruduğunu bilir.', 'Mükellefler, vergi numaraları ve ilgililer dosya boyunca aynı takma değerleri taşır.'),
    dokumente: block('Belgeler', 'Makbuzları ve tarhiyatları ekleyin. Her bilginin bir kaynağı olur.', 'Tablolar da dahil: yanıtlar belgeye, sayfaya ve satıra atıf yapar.'),
    pruefen: block('Denetim', 'Onayınız olmadan hiçbir şey bürodan çıkmaz. Önce önizleme, sonra gönderim.', 'Vergi kimlik numaraları, IBAN ve adlar, tek bir cümle cihazdan çıkmadan değiştirilir.'),
    export: block('Dışa aktarım', 'Dışa aktarın. Word ya da PDF, büro antetiyle.', 'Antet yerelde eklenir; yapay zekâ büro verisi görmez.'),
  },
  personal: {
    ...baseTr,
    akten: block('Dosyalar', 'Personel dosyası açın. Kestravane böylece kimin verilerini koruduğunu bilir.', 'Çalışanlar, adaylar ve yöneticiler dosya boyunca aynı takma adları taşır.'),
    dokumente: block('Belgeler', 'Bonservis, sözleşme ve notları ekleyin. Her bilginin bir kaynağı olur.', 'Yanıtlar personel belgesinin sayfa ve paragrafına atıf yapar.'),
    pruefen: block('Denetim', 'Onayınız olmadan hiçbir şey insan kaynaklarından çıkmaz. Önce önizleme, sonra gönderim.', 'Adlar, sicil numaraları ve sağlık bilgileri değiştirilir ya da ayrıca işaretlenir.'),
    export: block('Dışa aktarım', 'Dışa aktarın. Word ya da PDF, şirket antetiyle.', 'Antet yerelde eklenir; yapay zekâ onu hiç görmez.'),
  },
};

const baseScenesTr: SceneTexts = {
    pruefen: { lead: 'Lütfen', real1: 'Ayşe Demir', fake1: 'Elif Kaya', mid: 'için', real2: '2025/118 Esas', fake2: '2021/903 Esas', tail: 'dosyasına yanıt verin.', foot: 'Yapay zekânın gördüğü budur. Gerçek bilgiler bu cihazda kalır.' },
    dokumente: { doc1: 'Yazı.pdf', doc2: 'Ek.pdf', doc3: 'Not.pdf', cite: 's. 4', foot: 'Her ifade kaynağıyla.' },
    akten: { title: 'Yeni dosya', k1: 'Ad', v1: 'Demir / Belediye', k2: 'Açılış', v2: 'bugün', foot: 'Bir dosya, kendi takma adları.' },
    skills: { trigger: '/s', opt1: 'İnceleme', opt2: 'Özet', opt3: 'Taslak', foot: 'Sık görevler tek hamlede.' },
    wissen: { entry: 'Standart sorumluluk maddesi', c1: 'Dosya A', c2: 'Dosya B', c3: 'Dosya C', foot: 'Bir kez kaydedin, her yerde kullanın.' },
    export: { title: 'Yanıt yazısı', fmt1: 'Word', fmt2: 'PDF', foot: 'Antetinizle, yerelde eklenir.' },
};

export const scenesTr: Record<string, SceneTexts> = { base: baseScenesTr, lawyer: baseScenesTr };
