/*
 * Runs the quick-order window. Codes come in by scanner or typing, paste or file, and become lines
 * in HizliSatirlar. Cozumle searches every Bekliyor line on worker threads that share one Is
 * queue. Their answers come back through KuyrukGuncelle and apply only while the window exists and
 * still holds that same Is, so Iptal drops late answers by replacing it. SepeteEkle sends Bulundu
 * and Belirsiz lines to the basket on one thread. It checks the server's basket first so that a
 * line cut off mid-send is not added twice.
 */
#include "hizlisiparis.h"

#include "async.h"
#include "baglantiac.h"
#include "errors.h"
#include "folders.h"
#include "hizlilistedosyasi.h"
#include "hizlisatirlar.h"
#include "mesajgoster.h"
#include "numberpattern.h"
#include "platform.h"
#include "records.h"
#include "sepetislemleri.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <mutex>
#include <utility>

namespace {

QString tutar(double d)
{
    return FormatFloat(u"#,###,##0.00", d);
}

// A line with several stocks gets a drop-down of them, opened with F2 or a double click.
class AdayDelegesi : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        // The combo's items come from the model's UserRole list, so combo index i is candidate row
        // i.
        auto *combo = new QComboBox(parent);
        combo->setAccessibleName(QStringLiteral("Stok seçimi"));
        combo->addItems(index.data(Qt::UserRole).toStringList());
        return combo;
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        // The chosen index goes back as EditRole, and HizliSatirlar::setData passes it on to
        // adaySec.
        model->setData(index, static_cast<QComboBox *>(editor)->currentIndex(), Qt::EditRole);
    }
};

int tamsayi(const DataTable &t, int r, const char *alan)
{
    // A column missing from the table reads as 0 here and in ondalik.
    const int c = t.indexOf(QString::fromLatin1(alan));
    return c >= 0 ? int(t.toInt(r, c)) : 0;
}

double ondalik(const DataTable &t, int r, const char *alan)
{
    const int c = t.indexOf(QString::fromLatin1(alan));
    return c >= 0 ? t.toDouble(r, c) : 0;
}

} // namespace

// The searches of one list: a queue the workers take from, and whether the window still
// wants their answers.
struct HizliSiparis::Is
{
    // Guards kuyruk only; the counters below are used on the window thread alone.
    std::mutex kilit;
    QList<QPair<int, QString>> kuyruk; // line, code
    // Set by Iptal or the destructor. Workers check it between searches, so a search already under
    // way still finishes.
    std::atomic<bool> iptal{false};
    int calisan = 0;                    // workers alive; window thread only
    // These feed the progress bar. They restart at zero when Cozumle finds no worker running.
    int toplam = 0, biten = 0;          // this run's searches; window thread only
};

HizliSiparis::HizliSiparis(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi,
                           QWidget *parent)
    : QDialog(parent), m_bagc(bagc), m_sbilgi(sbilgi), m_satirlar(new HizliSatirlar(this)),
      m_is(std::make_shared<Is>()), m_retryPauseMs(baglantiBeklemeMs)
{
    setObjectName(QStringLiteral("hizliSiparis"));
    setWindowTitle(QStringLiteral("Hızlı Sipariş"));
    resize(1000, 600);
    auto *dikey = new QVBoxLayout(this);

    auto *ust = new QHBoxLayout;
    okutma = new QLineEdit(this);
    okutma->setObjectName(QStringLiteral("okutma"));
    okutma->setPlaceholderText(QStringLiteral("Kodu okutun veya yazıp Enter'a basın"));
    okutma->setAccessibleName(QStringLiteral("Kod"));
    okutma->setMaxLength(200);
    yapistirTusu = new QPushButton(QStringLiteral("Yapıştır"), this);
    yapistirTusu->setToolTip(QStringLiteral("Bir tablodan ya da metinden kopyalanan kod ve "
                                            "miktarları ekler (Ctrl+V)"));
    dosyaTusu = new QPushButton(QStringLiteral("Dosya Aç"), this);
    dosyaTusu->setToolTip(QStringLiteral("Kod ve miktarları bir Excel (.xls) ya da metin "
                                         "(.csv, .txt) dosyasından ekler"));
    cozTusu = new QPushButton(QStringLiteral("Yeniden Ara"), this);
    temizleTusu = new QPushButton(QStringLiteral("Temizle"), this);
    ust->addWidget(okutma, 1);
    ust->addWidget(yapistirTusu);
    ust->addWidget(dosyaTusu);
    ust->addWidget(cozTusu);
    ust->addWidget(temizleTusu);
    dikey->addLayout(ust);

    tablo = new QTableView(this);
    tablo->setObjectName(QStringLiteral("hizliSatirlar"));
    tablo->setAccessibleName(QStringLiteral("Hızlı Sipariş Satırları"));
    tablo->setModel(m_satirlar);
    tablo->setItemDelegateForColumn(HizliSatirlar::AdiK, new AdayDelegesi(tablo));
    tablo->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    tablo->setSelectionBehavior(QAbstractItemView::SelectRows);
    tablo->setAlternatingRowColors(true);
    tablo->verticalHeader()->hide();
    tablo->horizontalHeader()->setSectionResizeMode(HizliSatirlar::AdiK, QHeaderView::Stretch);
    // Tab reaches the lines (F2 opens a line's candidates); each scan brings the focus back.
    dikey->addWidget(tablo, 1);

    auto *alt = new QHBoxLayout;
    ilerleme = new QProgressBar(this);
    ilerleme->setObjectName(QStringLiteral("ilerleme"));
    ilerleme->setAccessibleName(QStringLiteral("Arama ilerlemesi"));
    ilerleme->setVisible(false);
    iptalTusu = new QPushButton(QStringLiteral("İptal"), this);
    iptalTusu->setVisible(false);
    ozet = new QLabel(this);
    ozet->setObjectName(QStringLiteral("ozet"));
    ozet->setTextFormat(Qt::PlainText);
    netToplam = new QLabel(this);
    kdvToplam = new QLabel(this);
    genelToplam = new QLabel(this);
    genelToplam->setStyleSheet(QStringLiteral("font-weight: bold;"));
    sepeteEkleTusu = new QPushButton(QStringLiteral("Sepete Ekle"), this);
    sepeteEkleTusu->setObjectName(QStringLiteral("sepeteEkle"));
    kapatTusu = new QPushButton(QStringLiteral("Kapat"), this);
    alt->addWidget(ilerleme);
    alt->addWidget(iptalTusu);
    alt->addWidget(ozet, 1);
    for (QLabel *l : {netToplam, kdvToplam, genelToplam})
        alt->addWidget(l);
    alt->addWidget(sepeteEkleTusu);
    alt->addWidget(kapatTusu);
    dikey->addLayout(alt);
    for (QPushButton *b : {yapistirTusu, dosyaTusu, cozTusu, iptalTusu, sepeteEkleTusu, temizleTusu, kapatTusu})
        b->setAutoDefault(false); // Enter belongs to the entry line

    connect(okutma, &QLineEdit::returnPressed, this, &HizliSiparis::okutuldu);
    okutma->installEventFilter(this);
    connect(yapistirTusu, &QPushButton::clicked, this, &HizliSiparis::Yapistir);
    connect(dosyaTusu, &QPushButton::clicked, this, [this] { Komut([this] { DosyaAc(); }); });
    connect(cozTusu, &QPushButton::clicked, this, &HizliSiparis::Cozumle);
    connect(iptalTusu, &QPushButton::clicked, this, &HizliSiparis::Iptal);
    // Cancelling first replaces the run, so no search answer can land on a row index that temizle
    // has just removed.
    connect(temizleTusu, &QPushButton::clicked, this, [this] {
        Iptal();
        m_satirlar->temizle();
        ozet->clear();
        okutma->setFocus();
    });
    connect(sepeteEkleTusu, &QPushButton::clicked, this, [this] { Komut([this] { SepeteEkle(); }); });
    connect(kapatTusu, &QPushButton::clicked, this, &QDialog::close);
    // Added up once per pass of the event loop, however many answers arrived in it.
    connect(m_satirlar, &HizliSatirlar::toplamDegisti, this, [this] {
        // std::exchange sets the flag and returns its old value, so only the first signal in a
        // pass schedules the zero-delay timer. For example, 50 answers in one pass lead to one
        // toplamYaz.
        if (!std::exchange(m_toplamBekliyor, true))
            QTimer::singleShot(0, this, [this] {
                m_toplamBekliyor = false;
                toplamYaz();
            });
    });
    toplamYaz();
    okutma->setFocus();
}

HizliSiparis::~HizliSiparis()
{
    // The shared Is outlives the window through the workers' copies. Their posted updates find
    // pencere null and do nothing.
    m_is->iptal = true; // workers end after their present search
}

bool HizliSiparis::calisiyor() const
{
    return m_is->calisan > 0 || m_gonderiliyor;
}

void HizliSiparis::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+V anywhere in the window adds the clipboard as a list.
    if (event->matches(QKeySequence::Paste)) {
        Yapistir();
        return;
    }
    // Enter and Escape must not close the window under a scanner.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

// A list pasted into the entry line becomes lines, not one long code.
bool HizliSiparis::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == okutma && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
        const QString metin = QApplication::clipboard()->text();
        // Only clipboard text with a line break, tab or semicolon is taken as a list. A single
        // code is left to the line edit's own paste.
        if (metin.contains(u'\n') || metin.contains(u'\t') || metin.contains(u';')) {
            metinEkle(metin);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void HizliSiparis::closeEvent(QCloseEvent *event)
{
    // Lines on their way to the basket must be seen arriving.
    if (m_gonderiliyor) {
        ozet->setText(QStringLiteral("Satırlar gönderiliyor; bitince kapatabilirsiniz."));
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void HizliSiparis::toplamYaz()
{
    const HizliSatirlar::Toplam t = m_satirlar->toplam();
    netToplam->setText(QStringLiteral("Net: ") + tutar(t.net));
    kdvToplam->setText(QStringLiteral("KDV: ") + tutar(t.kdv));
    genelToplam->setText(QStringLiteral("Genel Toplam: ") + tutar(t.genel));
}

void HizliSiparis::okutuldu()
{
    const QString kod = okutma->text();
    okutma->clear();
    if (kod.trimmed().isEmpty())
        return;
    // A scanned code is checked with no quantity, so it counts as 1. Scanning a code that already
    // has an open line adds 1 to that line.
    const HizliSatirGirdisi g = HizliSatirKontrol(kod, QString());
    const QList<int> satirlar = m_satirlar->ekle({g});
    if (!g.hata.isEmpty())
        QApplication::beep(); // a mark on the line, no dialog: the next code is on its way
    if (!satirlar.isEmpty())
        tablo->scrollTo(m_satirlar->index(satirlar.last(), 0));
    // Cozumle queues only Bekliyor lines, so a Hatali line from a bad scan is never searched.
    Cozumle();
}

void HizliSiparis::metinEkle(const QString &metin)
{
    m_satirlar->ekle(HizliListeAyristir(metin));
    Cozumle();
}

void HizliSiparis::satirlarEkle(const QList<HizliSatirGirdisi> &satirlar)
{
    m_satirlar->ekle(satirlar);
    Cozumle();
}

void HizliSiparis::DosyaAc()
{
    const QString yol = Platform::instance().openFileName(
        this, QStringLiteral("Liste Dosyası Aç"), BelgelerKlasoru(),
        QStringLiteral("Listeler (*.xls *.csv *.txt);;Tüm Dosyalar (*)"));
    if (yol.isEmpty())
        return;
    const HizliDosya dosya = HizliDosyaOku(yol);
    if (!dosya.hata.isEmpty()) {
        MesajGoster(dosya.hata, mtError, {mbOK}, 0, mbOK);
        return;
    }
    // File text goes through the same parser as a paste, including the header-line skip.
    metinEkle(dosya.metin);
}

void HizliSiparis::Yapistir()
{
    metinEkle(QApplication::clipboard()->text());
}

void HizliSiparis::ilerlemeYaz()
{
    const bool suruyor = m_is->calisan > 0;
    ilerleme->setVisible(suruyor);
    iptalTusu->setVisible(suruyor);
    ilerleme->setMaximum(qMax(1, m_is->toplam));
    ilerleme->setValue(m_is->biten);
}

void HizliSiparis::Cozumle()
{
    // A local copy of the shared run. The workers and their posted updates keep it alive, and
    // compare it with m_is to tell whether it is still current.
    const std::shared_ptr<Is> is = m_is;
    int yeni = 0;
    {
        // Codes queued under the lock can be taken at once by workers already running. Marking
        // them Araniyor keeps the next Cozumle from queueing them twice.
        std::lock_guard lock(is->kilit);
        for (int r = 0; r < m_satirlar->satirSayisi(); ++r) {
            if (m_satirlar->satir(r).durum != HizliSatir::Bekliyor)
                continue;
            is->kuyruk.append({r, m_satirlar->satir(r).kod});
            m_satirlar->durumYaz(r, HizliSatir::Araniyor);
            ++yeni;
        }
    }
    if (yeni == 0)
        return;
    // A new run starts its count at zero. While workers are alive, new codes add to the current
    // count: 10 of 30 done plus 5 new shows 10 of 35.
    if (is->calisan == 0)
        is->toplam = is->biten = 0;
    is->toplam += yeni;
    QPointer<HizliSiparis> pencere(this);
    auto oturum = std::make_shared<TSonucBilgisi>();
    // Workers get their own copy of the session record. Each call copies it again, because
    // TrelvanStokAraGetir takes ownership of the copy it is given.
    oturum->Kopyala(m_sbilgi);
    const int bekleme = m_retryPauseMs;
    // Starts workers until there are aramaSiniri of them or one per remaining search. For example,
    // a limit of 4 with 2 searches left starts at most 2 workers.
    while (is->calisan < qMin(aramaSiniri, is->toplam - is->biten)) {
        ++is->calisan;
        // One connection per worker, made here and used only there.
        std::shared_ptr<TSQLConnection> baglanti(m_bagc.Clone());
        TekSeferlikThread([is, pencere, oturum, bagc = baglanti, bekleme] {
            bool acik = false;
            // Each worker takes codes until the queue is empty or the run is cancelled.
            while (!is->iptal) {
                QPair<int, QString> is_;
                {
                    std::lock_guard lock(is->kilit);
                    if (is->kuyruk.isEmpty())
                        break;
                    is_ = is->kuyruk.takeFirst();
                }
                const int satir = is_.first;
                // bildir posts f to the window thread. There it counts the search as done and runs
                // f only if the window exists and this Is is still its run, so answers from a
                // cancelled or cleared run are lost.
                const auto bildir = [&](std::function<void(HizliSiparis &)> f) {
                    KuyrukGuncelle([pencere, is, f = std::move(f)] {
                        if (pencere && pencere->m_is == is) {
                            ++is->biten;
                            f(*pencere);
                            pencere->ilerlemeYaz();
                        }
                    });
                };
                // The connection is opened once per worker, and again only after a connection
                // error has reset acik.
                if (!acik)
                    acik = BaglantiAc(*bagc, 0, bekleme);
                if (!acik) {
                    // No server: every code waiting fails now, not after its own attempts.
                    QList<int> satirlar{satir};
                    {
                        std::lock_guard lock(is->kilit);
                        for (const auto &k : std::as_const(is->kuyruk))
                            satirlar << k.first;
                        is->kuyruk.clear();
                    }
                    // Each of these lines goes back to Bekliyor with the connection message and
                    // counts as done in the progress.
                    for (const int s : std::as_const(satirlar))
                        bildir([s](HizliSiparis &p) {
                            p.m_satirlar->aramaHatasi(s, QString::fromUtf16(baglantiKurulamiyor));
                        });
                    break;
                }
                try {
                    TServerMethods1Client client(bagc.get(), false);
                    auto kopya = std::make_unique<TSonucBilgisi>();
                    kopya->Kopyala(*oturum);
                    // The call blocks only this worker. The answer is captured by value into the
                    // posted update.
                    const DataTable sonuc = client.TrelvanStokAraGetir(is_.second, std::move(kopya));
                    bildir([satir, sonuc](HizliSiparis &p) {
                        p.m_satirlar->aramaSonucu(satir, sonuc);
                        if (p.m_satirlar->satir(satir).durum == HizliSatir::Bulunamadi)
                            QApplication::beep(); // the red line says which
                    });
                } catch (const RemoteError &e) {
                    // A server-side error leaves the connection usable, so acik stays true and the
                    // next code reuses it.
                    bildir([satir, m = e.message()](HizliSiparis &p) { p.m_satirlar->aramaHatasi(satir, m); });
                } catch (const TrelvanError &e) {
                    acik = false; // a broken or garbled connection: opened again for the next code
                    bildir([satir, m = e.message()](HizliSiparis &p) { p.m_satirlar->aramaHatasi(satir, m); });
                }
            }
            // The worker's end is always posted, so calisan of its own Is counts down even after
            // that run was replaced.
            KuyrukGuncelle([pencere, is] {
                --is->calisan;
                if (!pencere || pencere->m_is != is)
                    return;
                pencere->ilerlemeYaz();
                if (is->calisan == 0) {
                    // Codes queued after the last worker found the queue empty: searched now.
                    bool kalan = false;
                    {
                        std::lock_guard lock(is->kilit);
                        for (const auto &k : std::as_const(is->kuyruk))
                            pencere->m_satirlar->durumYaz(k.first, HizliSatir::Bekliyor);
                        kalan = !is->kuyruk.isEmpty();
                        is->kuyruk.clear();
                    }
                    // Leftover codes go back to Bekliyor and a fresh Cozumle queues them with new
                    // workers. cozumlendi fires only once no search remains.
                    if (kalan)
                        pencere->Cozumle();
                    else
                        emit pencere->cozumlendi();
                }
            });
        });
    }
    ilerlemeYaz();
}

void HizliSiparis::Iptal()
{
    // Workers still running see iptal and stop after their current search.
    m_is->iptal = true;
    {
        std::lock_guard lock(m_is->kilit);
        for (const auto &k : std::as_const(m_is->kuyruk))
            m_satirlar->durumYaz(k.first, HizliSatir::Bekliyor, QStringLiteral("İptal edildi"));
        m_is->kuyruk.clear();
    }
    // Answers of searches already under way are dropped with the old run.
    for (int r = 0; r < m_satirlar->satirSayisi(); ++r)
        if (m_satirlar->satir(r).durum == HizliSatir::Araniyor)
            m_satirlar->durumYaz(r, HizliSatir::Bekliyor, QStringLiteral("İptal edildi"));
    const bool suruyordu = m_is->calisan > 0;
    // With a fresh Is, old workers fail the pencere->m_is == is check, so their answers and final
    // update leave the window alone. The new calisan starts at 0, so a search can begin at once.
    m_is = std::make_shared<Is>();
    ilerlemeYaz();
    // Emitted here because the replaced run's final update will no longer emit it.
    if (suruyordu)
        emit cozumlendi();
}

void HizliSiparis::SepeteEkle()
{
    if (m_gonderiliyor || m_is->calisan > 0)
        return; // one thing at a time: the lines must stand still while they are sent
    struct Gonderilecek
    {
        int satir;
        DataTable stok;
        double miktar;
        double onceki;
        bool belirsiz;
    };
    QList<Gonderilecek> liste;
    // Lines whose fate a broken connection hid go first, while the basket still shows them
    // as they were left.
    for (const bool belirsizler : {true, false})
        for (int r = 0; r < m_satirlar->satirSayisi(); ++r) {
            const HizliSatir &s = m_satirlar->satir(r);
            const bool belirsiz = s.durum == HizliSatir::Belirsiz;
            // The first pass takes Belirsiz lines and the second takes Bulundu lines, so the list
            // holds every Belirsiz line before any Bulundu one.
            if (belirsiz == belirsizler && (belirsiz || s.durum == HizliSatir::Bulundu))
                liste.append({r, s.stok, s.miktar, s.oncekiSepetMiktari, belirsiz});
        }
    if (liste.isEmpty()) {
        ozet->setText(QStringLiteral("Sepete eklenecek bulunmuş satır yok."));
        return;
    }
    // Only Bulundu lines become Gonderilecek. Belirsiz lines keep their state so their basket
    // check still happens.
    for (const Gonderilecek &g : std::as_const(liste))
        if (!g.belirsiz)
            m_satirlar->durumYaz(g.satir, HizliSatir::Gonderilecek);
    m_gonderiliyor = true;
    // The buttons that would start another send or clear the lines stay disabled until the final
    // update turns them back on.
    sepeteEkleTusu->setEnabled(false);
    temizleTusu->setEnabled(false);
    ilerleme->setVisible(true);
    ilerleme->setMaximum(int(liste.size()));
    ilerleme->setValue(0);
    QPointer<HizliSiparis> pencere(this);
    auto oturum = std::make_shared<TSonucBilgisi>();
    oturum->Kopyala(m_sbilgi);
    // A copy of its own: the main connection belongs to the window thread.
    std::shared_ptr<const TSQLConnection> kopya(m_bagc.Clone());
    // liste is captured by value, so the thread works on a snapshot. Its row numbers keep pointing
    // at the same lines because clearing is disabled and closing is refused while m_gonderiliyor
    // is set.
    TekSeferlikThread([pencere, oturum, kopya, liste] {
        const TSQLConnection *bagc = kopya.get();
        // This bildir checks only that the window still exists; there is no run to compare
        // against.
        const auto bildir = [pencere](std::function<void(HizliSiparis &)> f) {
            KuyrukGuncelle([pencere, f = std::move(f)] {
                if (pencere)
                    f(*pencere);
            });
        };
        int eklenen = 0, artirilan = 0, reddedilen = 0, gitmeyen = 0;
        QString hata;
        std::optional<DataTable> sepet;
        QSet<QPair<int, int>> dokunulan; // stock and VAT rate sent in this run
        for (int i = 0; i < liste.size(); ++i) {
            const Gonderilecek &g = liste.at(i);
            // Stock number and VAT rate identify the basket line. Three lines for different stocks
            // read the basket once; a second line for an already-sent stock reads it again.
            const int stokno = tamsayi(g.stok, 0, "STOK_STOKNO");
            const int kdv = tamsayi(g.stok, 0, "KDV");
            try {
                // The basket as the server holds it: read once, and again for a stock this run
                // has already changed or a line whose fate a broken connection hid.
                if (!sepet || g.belirsiz || dokunulan.contains({stokno, kdv}))
                    sepet = SepetiGetir(*bagc, *oturum);
                if (!sepet)
                    throw ConnectionError(QString::fromUtf16(baglantiKurulamiyor));
                // The basket line with the same stock and VAT rate, or -1 when there is none.
                const int sepetSatiri = SepetSatiriBul(*sepet, stokno, kdv);
                const double mevcut = sepetSatiri >= 0 ? ondalik(*sepet, sepetSatiri, "MIKTAR") : 0;
                // A Belirsiz line was sent when the basket held onceki. If the basket now holds
                // onceki + miktar, the line arrived: onceki 2 and miktar 3 with a basket of 5 is
                // counted as added and not sent again. Adding 1 lets qFuzzyCompare work at zero.
                if (g.belirsiz && qFuzzyCompare(1 + mevcut, 1 + g.onceki + g.miktar)) {
                    ++eklenen; // it had gone in before the connection broke
                    bildir([r = g.satir](HizliSiparis &p) {
                        p.m_satirlar->durumYaz(r, HizliSatir::Gonderildi, QStringLiteral("Sepette"));
                    });
                    continue;
                }
                // Before sending, the line is marked Belirsiz with its starting quantity, so a
                // break during the send leaves enough to check it next time.
                bildir([r = g.satir, mevcut](HizliSiparis &p) {
                    p.m_satirlar->oncekiMiktarYaz(r, mevcut);
                    p.m_satirlar->durumYaz(r, HizliSatir::Belirsiz, QStringLiteral("Gönderiliyor"));
                });
                // Recorded before the send, so even a failed send makes the next line for this
                // stock read the basket again.
                dokunulan.insert({stokno, kdv});
                std::optional<int> sonuc;
                // A stock already in the basket gets its quantity raised at the basket's unit
                // price; otherwise a new basket line is added.
                if (sepetSatiri >= 0)
                    sonuc = SepetSatirGuncelle(*bagc, *oturum, *sepet, sepetSatiri, mevcut + g.miktar,
                                               ondalik(*sepet, sepetSatiri, "BIRIMFIYAT"));
                else
                    sonuc = SepeteSatirEkle(*bagc, *oturum, g.stok, 0, g.miktar);
                // An empty result is handled like a broken connection, so the line stays Belirsiz.
                if (!sonuc)
                    throw ConnectionError(QString::fromUtf16(baglantiKurulamiyor));
                // Only a result of 1 counts as accepted; any other value marks the line
                // Reddedildi.
                if (*sonuc == 1) {
                    ++(sepetSatiri >= 0 ? artirilan : eklenen);
                    bildir([r = g.satir, artti = sepetSatiri >= 0](HizliSiparis &p) {
                        p.m_satirlar->durumYaz(r, HizliSatir::Gonderildi,
                                               artti ? QStringLiteral("Sepetteki miktarı artırıldı")
                                                     : QStringLiteral("Sepete eklendi"));
                    });
                } else {
                    ++reddedilen;
                    bildir([r = g.satir](HizliSiparis &p) {
                        p.m_satirlar->durumYaz(r, HizliSatir::Reddedildi,
                                               QStringLiteral("Sunucu satırı kabul etmedi"));
                    });
                }
            } catch (const RemoteError &e) {
                // A server error refuses this line only, and the loop moves on to the next one.
                ++reddedilen;
                bildir([r = g.satir, m = e.message()](HizliSiparis &p) {
                    p.m_satirlar->durumYaz(r, HizliSatir::Reddedildi, m);
                });
            } catch (const TrelvanError &e) {
                // A broken or garbled connection: where the line got is not known, so it is
                // checked against the basket before it is sent again.
                hata = e.message();
                // This line and all lines after it count as not sent. Failing at i = 2 of 5 gives
                // gitmeyen 3.
                gitmeyen = int(liste.size()) - i;
                bildir([r = g.satir, m = e.message()](HizliSiparis &p) {
                    // A line that failed before it was marked Belirsiz does not get this note. If
                    // it is still Gonderilecek, the final update returns it to Bulundu.
                    if (p.m_satirlar->satir(r).durum == HizliSatir::Belirsiz)
                        p.m_satirlar->durumYaz(r, HizliSatir::Belirsiz,
                                               QStringLiteral("Bağlantı koptu, tekrar gönderin"));
                });
                break;
            }
            // Progress counts lines handled, whatever their outcome.
            bildir([i](HizliSiparis &p) { p.ilerleme->setValue(i + 1); });
        }
        bildir([=](HizliSiparis &p) {
            QString metin = QStringLiteral("Eklenen: %1, miktarı artırılan: %2, reddedilen: %3")
                                .arg(eklenen)
                                .arg(artirilan)
                                .arg(reddedilen);
            if (gitmeyen > 0)
                metin += QStringLiteral(", gönderilemeyen: %1 (%2)").arg(gitmeyen).arg(hata);
            p.ozet->setText(metin);
            // Lines the send did not reach are ready for the next one.
            for (const Gonderilecek &g : liste)
                if (p.m_satirlar->satir(g.satir).durum == HizliSatir::Gonderilecek)
                    p.m_satirlar->durumYaz(g.satir, HizliSatir::Bulundu,
                                           QStringLiteral("Gönderilmedi"));
            p.m_gonderiliyor = false;
            p.sepeteEkleTusu->setEnabled(true);
            p.temizleTusu->setEnabled(true);
            p.ilerleme->setVisible(false);
            // The main window's basket is reloaded only when something went in, and only if a
            // sepetYukle callback was given.
            if ((eklenen + artirilan) > 0 && p.sepetYukle)
                p.sepetYukle();
            emit p.gonderildi();
        });
    });
}

HizliSiparis *HizliSiparisAc(QWidget *parent, const TSQLConnection &bagc,
                             const TSonucBilgisi &sbilgi, std::function<void()> sepetYukle)
{
    // There is one quick-order window per parent. An existing direct child is shown again with its
    // lines, and the bagc, sbilgi and sepetYukle passed now are not applied to it.
    auto *pencere = parent ? parent->findChild<HizliSiparis *>(QString(), Qt::FindDirectChildrenOnly)
                           : nullptr;
    if (!pencere) {
        pencere = new HizliSiparis(bagc, sbilgi, parent);
        // The window is deleted when it closes, so the next call finds no child and builds a fresh
        // window.
        pencere->setAttribute(Qt::WA_DeleteOnClose);
        pencere->sepetYukle = std::move(sepetYukle);
    }
    pencere->show();
    pencere->raise();
    pencere->activateWindow();
    pencere->okutma->setFocus();
    return pencere;
}
