// The manual in Turkish.
import type { ManualSection } from './logic';

export const manualTr: ManualSection[] = [
  {
    title: 'Temel ilke',
    entries: [
      {
        q: 'Kestravane ne yapar?',
        a: 'Kestravane göndermeden önce metninizdeki tüm kişisel verileri — adlar, adresler, hesaplar, dosya numaraları, sağlık verileri ve çok daha fazlası — bulur ve her birini tutarlı bir takma değerle değiştirir. Yapay zekâya yalnızca bu takma adlı metin gider. Yanıtta gerçek değerleri yeniden yerine koyar. Gerçek veriler cihazdan çıkmaz; hâlâ gerçek bir değer içeren bir gönderim engellenir.',
      },
      {
        q: 'Bir şeyi kendim karartmam gerekir mi?',
        a: 'Hayır. Metni olduğu gibi yazın ya da yapıştırın. Tanıma yerelde çalışır, önizleme her değiştirmeyi gösterir ve göndermeden önce tek tıkla düzeltebilirsiniz.',
      },
    ],
  },
  {
    title: 'Üst çubuk',
    entries: [
      {
        q: 'Yapay zekâyı nerede seçerim?',
        a: 'Yazı alanındaki model düğmesiyle. Anahtar kaydettiğiniz sağlayıcılar ve yerel yapay zekâ orada listelenir. Anahtarlar ve modeller Ayarlar → API anahtarları altında yönetilir.',
      },
      {
        q: '“Auto” eylem seçimi ne anlama gelir?',
        a: '“Auto”, girdinizden soru mu sorduğunuzu, taslak mı istediğinizi ya da fatura mı denetlediğinizi anlar. Eylemi sabit de seçebilirsiniz; geri alana kadar geçerli kalır.',
      },
      {
        q: 'Kurum bilgisi düğmesi ne yapar?',
        a: 'Açıkken Kestravane kurum bilginizdeki uygun kayıtları bağlam olarak ekler — diğer her şey gibi takma adlı olarak. Kayıtlar Ayarlar → Kurum bilgisi altında tutulur.',
      },
      {
        q: '“Bağlı” ya da “bağlantı yok” göstergesi neyi gösterir?',
        a: 'Pencerenin yerel Kestravane hizmetine erişip erişemediğini. “Bağlantı yok”, hizmetin yeniden başladığı ya da durduğu anlamına gelir; yeniden çalıştığında bir tıklama sayfayı yeniler.',
      },
      {
        q: 'Veri koruma incelemesine nasıl ulaşırım?',
        a: 'Sağdaki koruma şeridinin “Kişisel veriler” kutucuğu üzerinden. Ayarları tüm açık notlarla “Veri koruma incelemesi” sekmesinde açar.',
      },
      { q: 'Tema düğmesi ne işe yarar?', a: 'Açık ve koyu görünüm arasında geçiş yapar. Seçim saklanır.' },
      { q: 'Dil düğmesi ne işe yarar?', a: 'Arayüz dilleri arasında sırayla geçer. Belirli bir dil Ayarlar → Genel altında seçilir.' },
      { q: 'Ayarlar düğmesi ne işe yarar?', a: 'Bu pencereyi “API anahtarları” sekmesinde açar.' },
      {
        q: 'Kilit düğmesi ne yapar?',
        a: 'Kasayı hemen kilitler. Devam etmek için parolanızı girin. Ayarlanan süre boyunca giriş olmazsa Kestravane kendiliğinden kilitlenir.',
      },
    ],
  },
  {
    title: 'Yazı alanındaki ☰ menüsü — müvekkil, müşteri, mod, belge',
    entries: [
      {
        q: 'Sektör seçimi nereye taşındı?',
        a: 'Sektör (tanıma kalıplarını belirleyen profil) Ayarlar → Sektör altında seçilir. Orada değiştirene kadar etkin kalır.',
      },
      {
        q: 'Bir belgeyi (şablonu) nasıl seçerim?',
        a: '☰ menüsünde “Belge” altında. Şablon metin alanının yerine bir form koyar; girdileriniz gönderimde serbest metin gibi korunur.',
      },
      {
        q: 'Dosyalarla nasıl çalışırım?',
        a: 'Dosyayı ☰ menüsünde seçin. Yanındaki üç düğme yeni dosya açar, dosyanın veri koruma raporunu oluşturur ve dosyayı silme sertifikasıyla siler. Bir dosya içinde aynı kişi her zaman aynı takma adı alır.',
      },
      {
        q: 'Müvekkil ya da müşteri seçimi ne içindir?',
        a: 'Kayıttan bir müvekkil dosyaya bağlanır; temel bilgileri güvenilir biçimde tanınıp değiştirilir. Kayıt, seçimin yanındaki düğmeyle yönetilir.',
      },
      {
        q: 'Hangi değiştirme modları var?',
        a: '“Ayna veri” aynı türden gerçekçi değerler koyar (önerilir; yapay zekâ metni en iyi böyle anlar). “Token” [PERSON-1] gibi yer tutucular koyar. “Gürültü” sayıları ve tarihleri büyüklüklerini değiştirmeden hafifçe değiştirir.',
      },
      {
        q: 'Klasör düğmesi ne yapar?',
        a: 'Dosyanın belgeler penceresini açar: klasör ve dosya okuma, kaynakları görme, dosyaya soru sorma.',
      },
    ],
  },
  {
    title: 'Sol sütun — giriş',
    entries: [
      {
        q: 'Sola ne yazarım?',
        a: 'Metninizi, sorunuzu ya da — şablon seçiliyse — formun alanlarını. Ekleri yazı alanına sürükleyin; okunur ve onlar da denetlenir.',
      },
    ],
  },
  {
    title: 'Sağ sütun — göndermeden önce denetim',
    entries: [
      {
        q: 'Koruma şeridi neyi gösterir?',
        a: 'Dört kutucuk: hizmete bağlantı, değiştirme modu, kişisel veriler ve yerel yapay zekâ ile tanıma. Yeşil sorun yok, sarı lütfen bakın, kırmızı böyle gönderilmez demektir.',
      },
      { q: '“Orijinal” — orada ne var?', a: 'Tanınan her değeri işaretlenmiş metniniz. Gözden kaçan bir sözcüğü seçerek onu da korumaya alabilirsiniz.' },
      { q: '“Korumalı istem” — orada ne var?', a: 'Tam olarak cihazdan çıkacak metin. Yalnızca takma değerler içerir.' },
      {
        q: '“Değiştirmeler” altında ne listelenir?',
        a: 'Her değiştirme, kategorisiyle birlikte gerçek değer ve takma değer çifti olarak. Yanlış bir tanımayı burada tek tıkla geri alırsınız.',
      },
      {
        q: 'Yapay zekânın yanıtını nasıl görürüm?',
        a: 'Ortadaki konuşmada, gerçek değerler yerine konmuş olarak. Alıntılar ya da uydurulmuş bilgiler hakkındaki notlar yanıtın hemen altında görünür.',
      },
      {
        q: 'Bir yanıtı nasıl kopyalar ya da dışa aktarırım?',
        a: 'Yanıtın altındaki düğmelerle: kopyala, Word ya da PDF olarak kaydet, yazdır ya da e-posta. Antet düğmesi açıksa ayarlardaki logo ve antet görünür.',
      },
    ],
  },
  {
    title: 'Ayarlar — sekmeler ayrıntılı',
    entries: [
      { q: '“Sektör” sekmesi', a: 'Mesleğinizin profili; tanıma kalıplarını belirler. “Universal” tüm kalıpları aynı anda kullanır.' },
      {
        q: '“API anahtarları” sekmesi',
        a: 'Bulut sağlayıcılarının anahtarları ve modelleri, Mistral ve Gemini için anahtar yardımcıları, bu cihaza uygun modellerle yerel yapay zekâ ve yerel yapay zekâ ile tanıma.',
      },
      { q: '“Araçlar” sekmesi', a: 'Taramaları karartma (piksellere işlenmiş siyah kutular) ve tabloları sütun sütun takma adlandırma — sohbet olmadan, kaynak dosyanın yanında kopya olarak.' },
      { q: '“Logo ve antet” sekmesi', a: 'PDF ve Word dışa aktarımları için firma adı, adres, logo, iletişim bilgileri ve alt bilgi.' },
      { q: '“Özel kısaltmalar” sekmesi', a: 'Büronuzun ya da muayenehanenizin her zaman gizli sayılan kısaltmaları — sektör başına.' },
      { q: '“Kurum bilgisi” sekmesi', a: 'Standart maddeler, süreler, irtibat kişileri; ayrıca şifreli yedekleme ve aktarım.' },
      { q: '“Denetim kaydı” sekmesi', a: 'Son gönderimler; koruma durumu, değiştirme sayısı, hedef ve dosyayla — içerik olmadan.' },
      { q: '“Arızalar” sekmesi', a: 'Programın teknik hataları, müvekkil verisi olmadan; rapor olarak kaydedilebilir.' },
      { q: '“Veri koruma incelemesi” sekmesi', a: 'İncelemenin açık notları, ör. özel nitelikli veriler ya da belirsiz adlar, işaretlenmek üzere.' },
      { q: '“Kılavuz” sekmesi', a: 'Bu yardım. Arama, sorulardaki ve yanıtlardaki sözcükleri bulur.' },
    ],
  },
  {
    title: 'Silme ve veri koruma kanıtı',
    entries: [
      {
        q: 'Bir dosyayı sildiğimde ne olur?',
        a: 'Dosyaya ait her şey kaldırılır: geçmiş, gerçek değerlerle takma değerlerin eşleşmeleri, kasadaki belgeler. Kanıt olarak PDF biçiminde bir silme sertifikası alırsınız.',
      },
      {
        q: 'Veri koruma raporu nedir?',
        a: 'Dosya başına, hangi kişisel veri kategorilerinin tanınıp korunduğunu ve nereye gönderildiğini listeleyen bir PDF — gerçek değerler olmadan.',
      },
    ],
  },
];
