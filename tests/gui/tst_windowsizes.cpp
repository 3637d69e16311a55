// Every window on the screens dealers have. The test runs once per screen (the offscreen
// platform's screen is set from outside, and the scale factor with it): 1024 × 700 laptops,
// 1920 × 1080, a 4K monitor at scale 2 and one smaller than 1024 × 700. On each, whatever a
// user acts on lies inside its window or inside something that scrolls to it; from 1024 × 700
// up the basket shows at least 8 lines with its totals and both buttons in sight.

#include "appserverprocess.h"
#include "bayioturumu.h"
#include "hizlisiparis.h"
#include "istemci.h"
#include "listgrid.h"
#include "resimbicimleri.h"
#include "sekmekontrol.h"
#include "sepetgorunumu.h"
#include "sepettoplampaneli.h"
#include "siparispaneli.h"
#include "stoklistesi.h"
#include "tform1.h"
#include "tseccari.h"
#include "tstokayarinti.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QTest>

namespace {

// The part of w the user sees without scrolling anything, in window coordinates: w's
// rectangle cut by every scroll area's viewport and by every ancestor on the way up.
QRect seenPart(const QWidget *w)
{
    QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        const QRect pr(p->mapTo(p->window(), QPoint(0, 0)), p->size());
        r &= pr;
    }
    return r;
}

// Whether an ancestor of w scrolls (so a part out of sight can be brought into it).
bool scrollsTo(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return true;
    return false;
}

// What a user acts on in window: visible buttons, fields and drop-downs.
QList<QWidget *> controls(QWidget *window)
{
    QList<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->size().isEmpty())
            continue;
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
            qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w))
            out << w;
    }
    return out;
}

// A text naming the control for failure messages.
QString name(const QWidget *w)
{
    if (const auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty())
        return b->text();
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

} // namespace

class tst_WindowSizes : public QObject
{
    Q_OBJECT

    AppServerProcess server;
    GifBicimKaydi gif;
    QRect screen;

    // Lines in BAYI's basket, put there through the regional manager.
    void sepeteKoy(int adet)
    {
        {
            auto b = server.connection();
            b->Open();
            QCOMPARE(TServerMethods1Client(b.get(), false).SepetHepsiniSil(bayi::kopya()), 1);
        }
        auto c = server.connectionAs(QStringLiteral("BOLGE"));
        c->Open();
        TServerMethods1Client client(c.get(), false);
        const DataTable yeniler = client.YenilerVer2(bayi::carino);
        const int stokno = yeniler.indexOf(QStringLiteral("STOK_STOKNO"));
        QVERIFY(yeniler.rowCount() >= adet);
        for (int r = 0; r < adet; ++r)
            QCOMPARE(client.SepetEkle2(bolge::kopya(), bayi::carino, int(yeniler.toInt(r, stokno)),
                                       QString(), QString(), 1 + r, 20, 10 + r, 5, bolge::sirano, 0,
                                       0, 0, 0),
                     1);
    }

    // Every control of window inside it, or inside something that scrolls.
    void herSeyErisilir(QWidget *window, const QString &where)
    {
        const QRect inside = window->rect();
        for (QWidget *w : controls(window)) {
            const QRect whole(w->mapTo(window, QPoint(0, 0)), w->size());
            if (inside.contains(whole) || scrollsTo(w))
                continue;
            QFAIL(qPrintable(QStringLiteral("%1: \"%2\" at %3,%4 %5x%6 is outside the %7x%8 window")
                                 .arg(where, name(w))
                                 .arg(whole.x()).arg(whole.y()).arg(whole.width()).arg(whole.height())
                                 .arg(inside.width()).arg(inside.height())));
        }
    }

    bool kucukEkranmi() const { return screen.width() < 1024 || screen.height() < 700; }

    // A dialog fits the screen, or reaches all it holds by scrolling.
    void diyalogSigar(QWidget *d, const QString &where)
    {
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        const QRect ekran = QGuiApplication::primaryScreen()->availableGeometry();
        if (!kucukEkranmi())
            QVERIFY2(d->width() <= ekran.width() && d->height() <= ekran.height(),
                     qPrintable(QStringLiteral("%1 is %2x%3").arg(where).arg(d->width()).arg(d->height())));
        herSeyErisilir(d, where);
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        screen = QGuiApplication::primaryScreen()->geometry();
        qInfo("screen %dx%d at scale %g", screen.width(), screen.height(),
              QGuiApplication::primaryScreen()->devicePixelRatio());
        QVERIFY2(server.start(), qPrintable(server.error()));
    }

    // The main window maximized, every tab, and the basket with ten lines.
    void mainWindow()
    {
        sepeteKoy(10);
        TForm1 form{Yapilandirma{}};
        form.bagc().SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        form.bagc().SetParam(QStringLiteral("Port"), QString::number(server.port()));
        server.logIn(form.bagc());
        form.sbilgi().Kopyala(bayi::oturum());
        QSignalSpy yenilendi(&form, &TForm1::baslangicYenilendi);
        StokListesi *stoklar = IstemciyiKur(form);
        form.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY_WITH_TIMEOUT(yenilendi.count() > 0, 20000);
        const QRect ekran = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(form.width() <= ekran.width() && form.height() <= ekran.height());

        // Nothing scrolls the whole window unless the screen is smaller than 1024 × 700.
        auto *kaydirma = form.findChild<QAbstractScrollArea *>(QStringLiteral("anaKaydirma"));
        QVERIFY(kaydirma);
        if (!kucukEkranmi()) {
            QVERIFY(!kaydirma->horizontalScrollBar()->isVisible());
            QVERIFY(!kaydirma->verticalScrollBar()->isVisible());
        }

        stoklar->Ara(QStringLiteral("FREN"));
        QTRY_VERIFY_WITH_TIMEOUT(form.findChild<ListGrid *>(QStringLiteral("cxGrid1"))->visibleRowCount() > 0,
                                 20000);
        for (int sekme = 0; sekme < form.sPageControl1->count(); ++sekme) {
            if (!form.sPageControl1->isTabVisible(sekme))
                continue;
            form.sPageControl1->setCurrentIndex(sekme);
            QCoreApplication::processEvents();
            herSeyErisilir(&form, form.sPageControl1->tabText(sekme));
        }

        auto *sepet = form.findChild<SepetGorunumu *>();
        form.sPageControl1->setCurrentIndex(TForm1::ssepet);
        QTRY_COMPARE_WITH_TIMEOUT(sepet->cxGrid2->visibleRowCount(), 10, 20000);
        herSeyErisilir(&form, QStringLiteral("Sepet"));
        if (kucukEkranmi())
            return; // reached by scrolling is all a smaller screen gets
        // Eight lines, and the totals and both buttons whole in sight without scrolling.
        QTableView *grid = sepet->cxGrid2->view();
        QVERIFY2(grid->viewport()->height() >= SepetGorunumu::enAzSatir * sepet->cxGrid2->dataRowHeight(),
                 qPrintable(QString::number(grid->viewport()->height())));
        QVERIFY(grid->rowAt(7 * sepet->cxGrid2->dataRowHeight() + 1) == 7);
        QList<QWidget *> gerekenler;
        gerekenler << sepet->siparisPaneli->Button1 << sepet->siparisPaneli->Button2
                   << sepet->toplamlar->aratoplaml << sepet->toplamlar->nettutarl
                   << sepet->toplamlar->geneltoplaml;
        for (QWidget *w : gerekenler) {
            QVERIFY2(w->isVisible(), qPrintable(name(w)));
            const QRect butun(w->mapTo(&form, QPoint(0, 0)), w->size());
            QVERIFY2(seenPart(w) == butun, qPrintable(name(w)));
            QVERIFY2(w->height() >= w->minimumSizeHint().height(), qPrintable(name(w)));
        }
    }

    // The stock dialog and the customer board: their own sizes, on every screen.
    void dialogs()
    {
        Tstokayarinti stok(nullptr, 1);
        diyalogSigar(&stok, QStringLiteral("Stok ayrıntısı"));

        auto temsilci = server.connectionAs(QStringLiteral("TEMSILCI"));
        TSonucBilgisi sbilgi;
        sbilgi.SetSirano(2);
        sbilgi.SetADI(QStringLiteral("TEMSILCI"));
        sbilgi.SetMusteriTipi(1);
        Tseccari tahta(*temsilci, sbilgi);
        diyalogSigar(&tahta, QStringLiteral("Cari seçimi"));

        auto bayi = server.connection();
        const TSonucBilgisi bayiOturumu = bayi::oturum();
        HizliSiparis hizli(*bayi, bayiOturumu);
        diyalogSigar(&hizli, QStringLiteral("Hızlı Sipariş"));
    }
};

QTEST_MAIN(tst_WindowSizes)
#include "tst_windowsizes.moc"
