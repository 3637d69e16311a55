// The main window alive against the substitute server: what the distributor publishes
// reaches a running client with a notification, also after the server was restarted
// under it; the banner size rule, the target rule, the opening ads' keys and bounds, and a
// refresh whose banner step fails still writing the counters.

#include "appserverprocess.h"
#include "bannerkarari.h"
#include "duyurubaglantisi.h"
#include "girissurucusu.h"
#include "hedef.h"
#include "ilanresmi.h"
#include "kayanserit.h"
#include "notificationchannel.h"
#include "scriptedplatform.h"
#include "sekmekontrol.h"
#include "sunucuveritabani.h"
#include "tacilisreklam.h"
#include "tform1.h"
#include "tgirisform.h"
#include "resimbicimleri.h"
#include "tgifresim.h"
#include "tsqlconnection.h"
#include "yakinlastirmaliresim.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class tst_Notices : public QObject
{
    Q_OBJECT

    AppServerProcess m_server;
    std::unique_ptr<SunucuVeritabani> m_db;
    GifBicimKaydi gif;

    Yapilandirma config() const
    {
        Yapilandirma c;
        c.GenelSunucu = QStringLiteral("127.0.0.1");
        c.YerelSunucu = QStringLiteral("localhost");
        c.port = QString::number(m_server.port());
        c.sunucuParmakIzi = m_server.fingerprint();
        c.MerkezDisIp = QStringLiteral("203.0.113.99"); // not this machine: the public server
        c.DisIpServisi = m_server.webUrl(QStringLiteral("adres"));
        c.genelWebKoku = c.yerelWebKoku = m_server.webUrl({});
        c.bilgisayarId = AppServerProcess::computerIdOf(QStringLiteral("BAYI"));
        return c;
    }

    // The main window with the notices in it, logged in as BAYI, its start-up refresh done.
    std::unique_ptr<TForm1> pencere()
    {
        auto form = std::make_unique<TForm1>(config());
        DuyurulariBagla(*form, nullptr);
        const GirisSurucusu driver(QStringLiteral("BAYI"), QStringLiteral("BAYI123"));
        QSignalSpy refreshed(form.get(), &TForm1::baslangicYenilendi);
        if (!form->FormCreate() || !refreshed.wait(30000))
            return nullptr;
        return form;
    }

    QString sekme(TForm1 &form, int i) const { return form.sPageControl1->tabText(i); }

    bool bildir()
    {
        QProcess notify;
        notify.start(QStringLiteral(TRELVAN_APPSERVER_PATH),
                     {QStringLiteral("notify"), QStringLiteral("--port"), QString::number(m_server.port()),
                      QStringLiteral("--db"), m_server.databasePath()});
        // The client answers from its event loop: wait with it running.
        return QTest::qWaitFor([&] { return notify.state() == QProcess::NotRunning; }, 20000) &&
               notify.exitCode() == 0;
    }

    int sepetSatiri()
    {
        return m_db->deger(QStringLiteral("SELECT COUNT(*) FROM sepet WHERE carino = 1001")).toInt();
    }

    QString sepeteEkle()
    {
        return m_db->calistir(QStringLiteral(
            "INSERT INTO sepet (carino, stokno, miktar, kdv, birimfiyat, tutar, indirimtutar, nettutar, "
            "netbirimfiyat, vergitutari, kdvlitutar, verenidno, tarih) "
            "SELECT 1001, stokno, 1, 20, 10, 10, 0, 10, 10, 2, 12, 1, 45668 FROM stoklar LIMIT 1"));
    }

    static void reklamlariKapat()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<Tacilisreklam *>(w); d && d->isVisible())
                d->reject();
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QVERIFY2(m_server.start({QStringLiteral("--stocks"), QStringLiteral("200")}), qPrintable(m_server.error()));
        m_db = std::make_unique<SunucuVeritabani>(m_server.databasePath(), QStringLiteral("noticestest"));
    }

    void targetRule_data()
    {
        QTest::addColumn<QString>("arama");
        QTest::addColumn<QString>("action");
        QTest::newRow("campaign") << "#KAMPANYA#" << "kampanya";
        QTest::newRow("new stocks") << "#YENİ#" << "yeni";
        QTest::newRow("new with a trailing blank is a search") << "#YENİ# " << "ara:#YENİ# ";
        QTest::newRow("dotless I is a search") << "#YENI#" << "ara:#YENI#";
        QTest::newRow("search text") << "FILTRE SETI" << "ara:FILTRE SETI";
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("empty") << "" << "";
    }

    void targetRule()
    {
        QFETCH(QString, arama);
        QString done;
        Hedefler h;
        h.kampanya = [&] { done = QStringLiteral("kampanya"); };
        h.yeni = [&] { done = QStringLiteral("yeni"); };
        h.ara = [&](const QString &t) { done = QStringLiteral("ara:") + t; };
        HedefiUygula(arama, h);
        QTEST(done, "action");
    }

    void bannerRule_data()
    {
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<bool>("bottom");
        QTest::addColumn<int>("decision");
        QTest::newRow("equal") << qint64(5000) << qint64(5000) << false << int(BannerKarari::Goster);
        QTest::newRow("smaller") << qint64(5000) << qint64(4096) << false << int(BannerKarari::Birak);
        QTest::newRow("larger") << qint64(5000) << qint64(6144) << true << int(BannerKarari::Birak);
        QTest::newRow("bottom of 10 bytes") << qint64(10) << qint64(10) << true << int(BannerKarari::Birak);
        QTest::newRow("top of 10 bytes") << qint64(10) << qint64(10) << false << int(BannerKarari::Goster);
        QTest::newRow("none") << qint64(0) << qint64(0) << true << int(BannerKarari::Kaldir);
    }

    void bannerRule()
    {
        QFETCH(qint64, announced);
        QFETCH(qint64, received);
        QFETCH(bool, bottom);
        QFETCH(int, decision);
        QCOMPARE(int(bannerKarari(announced, received, bottom)), decision);
    }

    // A picture text that is not hexadecimal, or bytes that are not a picture: no picture.
    void badPictureTexts()
    {
        QString why;
        QVERIFY(IlanResmi(QStringLiteral("FFD8ZZ"), &why).isNull());
        QVERIFY(!why.isEmpty());
        why.clear();
        QVERIFY(IlanResmi(QStringLiteral("0102030405"), &why).isNull());
        QVERIFY(!why.isEmpty());
    }

    // Published on the server, then a notification: the running client shows the new
    // ticker, announcement count and basket count without a restart.
    void notificationRefreshesTheWindow()
    {
        ScriptedPlatform platform;
        const auto form = pencere();
        QVERIFY(form);
        const QString ticker = m_db->deger(QStringLiteral("SELECT deger FROM ayarlar WHERE anahtar = 'kayanyazi'")).toString();
        QCOMPARE(form->kayanyazi->html(), ticker);
        const int duyuru = m_db->deger(QStringLiteral("SELECT COUNT(*) FROM duyurular WHERE tur = 0")).toInt();
        QCOMPARE(sekme(*form, TForm1::sTabSheetduyuru), QStringLiteral("%1=Duyurular").arg(duyuru));
        QCOMPARE(sekme(*form, TForm1::ssepet), QStringLiteral("%1=Sepet").arg(sepetSatiri()));
        QVERIFY(form->RxGIFAnimator2->height() > 0); // the demo's top banner
        QTRY_VERIFY_WITH_TIMEOUT(form->geriBildirimKanali()->isRegistered(), 10000);

        QCOMPARE(m_db->calistir(QStringLiteral("UPDATE ayarlar SET deger = '<b>Yeni</b> fiyat listesi' WHERE anahtar = 'kayanyazi'")), QString());
        QCOMPARE(m_db->calistir(QStringLiteral("INSERT INTO duyurular (tur, sira, baslik, arama) VALUES (0, 99, 'Test', 'FREN')")), QString());
        QCOMPARE(sepeteEkle(), QString());
        QSignalSpy refreshed(form.get(), &TForm1::geriBildirimYenilendi);
        QVERIFY(bildir());
        QVERIFY(refreshed.wait(20000) || !refreshed.isEmpty());
        QCOMPARE(form->kayanyazi->html(), QStringLiteral("<b>Yeni</b> fiyat listesi"));
        QCOMPARE(sekme(*form, TForm1::sTabSheetduyuru), QStringLiteral("%1=Duyurular").arg(duyuru + 1));
        QCOMPARE(sekme(*form, TForm1::ssepet), QStringLiteral("%1=Sepet").arg(sepetSatiri()));
        // The ads, open since the start, read again in the same dialog.
        int dialogs = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            dialogs += qobject_cast<Tacilisreklam *>(w) && w->isVisible();
        QCOMPARE(dialogs, 1);
        reklamlariKapat();
        QVERIFY(platform.messages.isEmpty());
    }

    // The server restarted under a running client: the channel opens again by itself, the
    // window refreshes, and a notification after the restart still reaches it.
    void channelSurvivesARestart()
    {
        ScriptedPlatform platform;
        const auto form = pencere();
        QVERIFY(form);
        reklamlariKapat();
        NotificationChannel *kanal = form->geriBildirimKanali();
        QTRY_VERIFY_WITH_TIMEOUT(kanal->isRegistered(), 10000);
        const quint16 port = m_server.port(), webPort = m_server.webPort();
        m_server.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!form->kanalDurumu->isHidden(), 10000);
        QVERIFY(!kanal->isRegistered());
        // A refresh while the server is away stops at its first step without a message box.
        QSignalSpy refreshed(form.get(), &TForm1::geriBildirimYenilendi);
        form->GeriBildirimAlQue();
        QVERIFY(refreshed.wait(30000));
        QVERIFY2(m_server.start({QStringLiteral("--port"), QString::number(port), QStringLiteral("--web-port"),
                                 QString::number(webPort)}),
                 qPrintable(m_server.error()));
        m_db = std::make_unique<SunucuVeritabani>(m_server.databasePath(), QStringLiteral("noticestest2"));
        refreshed.clear();
        QTRY_VERIFY_WITH_TIMEOUT(kanal->isRegistered(), 40000);
        QVERIFY(form->kanalDurumu->isHidden());
        QVERIFY(refreshed.wait(20000) || !refreshed.isEmpty()); // what was missed is shown
        reklamlariKapat();

        QCOMPARE(m_db->calistir(QStringLiteral("UPDATE ayarlar SET deger = 'Yeniden başladık' WHERE anahtar = 'kayanyazi'")), QString());
        refreshed.clear();
        QVERIFY(bildir());
        QVERIFY(refreshed.wait(20000) || !refreshed.isEmpty());
        QCOMPARE(form->kayanyazi->html(), QStringLiteral("Yeniden başladık"));
        reklamlariKapat();
        QVERIFY2(platform.messages.isEmpty(), qPrintable(platform.messages.value(0).text));
    }

    // A banner step that fails leaves the banner and the steps after it still run.
    void failingBannerStillWritesTheCounters()
    {
        ScriptedPlatform platform;
        const auto form = pencere();
        QVERIFY(form);
        reklamlariKapat();
        QCOMPARE(m_db->calistir(QStringLiteral("ALTER TABLE bannerlar RENAME TO bannerlar_yok")), QString());
        QCOMPARE(sepeteEkle(), QString());
        const int height = form->RxGIFAnimator2->height();
        QSignalSpy refreshed(form.get(), &TForm1::geriBildirimYenilendi);
        form->GeriBildirimAlQue();
        QVERIFY(refreshed.wait(20000));
        QCOMPARE(m_db->calistir(QStringLiteral("ALTER TABLE bannerlar_yok RENAME TO bannerlar")), QString());
        QCOMPARE(sekme(*form, TForm1::ssepet), QStringLiteral("%1=Sepet").arg(sepetSatiri()));
        QCOMPARE(form->RxGIFAnimator2->height(), height);
        QVERIFY(form->_acilisadet > 0); // the ad count ran after the banners
        reklamlariKapat();
    }

    // Two notifications give two refreshes; a burst while one runs gives one more, not one
    // per notification.
    void notificationsCoalesce()
    {
        ScriptedPlatform platform;
        const auto form = pencere();
        QVERIFY(form);
        reklamlariKapat();
        QSignalSpy refreshed(form.get(), &TForm1::geriBildirimYenilendi);
        for (int i = 0; i < 20; ++i)
            form->GeriBildirimAlQue();
        QVERIFY(form->yenileme()->bekleyenVar());
        QTRY_VERIFY_WITH_TIMEOUT(!form->yenileme()->calisiyor() && !form->yenileme()->bekleyenVar(), 30000);
        QCOMPARE(refreshed.size(), 2);
        reklamlariKapat();
    }

    // The ads one at a time: the arrows move between 1 and the count, other keys close, a
    // picture with a target closes with OK and one without closes with Cancel.
    void adsDialogKeysAndBounds()
    {
        ScriptedPlatform platform;
        auto bagc = m_server.connection();
        const int adet = m_db->deger(QStringLiteral("SELECT COUNT(*) FROM duyurular WHERE tur = 1")).toInt();
        QVERIFY(adet >= 2);
        Tacilisreklam d(*bagc);
        QSignalSpy loaded(&d, &Tacilisreklam::yuklendi);
        d.show();
        QVERIFY(loaded.wait(20000));
        QCOMPARE(d.adet(), adet);
        // Nothing inside takes the keyboard: the dialog reads every key.
        for (QWidget *w : d.findChildren<QWidget *>())
            QVERIFY2(w->focusPolicy() == Qt::NoFocus || !w->isVisible() || qobject_cast<QLabel *>(w),
                     qPrintable(w->metaObject()->className()));
        QCOMPARE(d.Label2->text(), QStringLiteral("1 / %1").arg(adet));
        QVERIFY(!d.cxImage1->image().isNull());
        QVERIFY(!d.Label1->text().isEmpty());
        QTest::keyClick(&d, Qt::Key_Left); // at 1 already
        QCOMPARE(d.sirasi(), 1);
        QVERIFY(!d.yukleniyor());
        for (int n = 2; n <= adet + 1; ++n) {
            QTest::keyClick(&d, Qt::Key_Right);
            if (n <= adet) {
                QVERIFY(d.yukleniyor());
                QTest::keyClick(&d, Qt::Key_Right); // waits for the picture: no second load
                QVERIFY(loaded.wait(20000));
            }
            QCOMPARE(d.sirasi(), qMin(n, adet));
        }
        QCOMPARE(d.Label2->text(), QStringLiteral("%1 / %1").arg(adet));
        QVERIFY(d.isVisible());
        QTest::keyClick(&d, Qt::Key_A);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));

        // A picture with a target: OK; without: Cancel.
        Tacilisreklam d2(*bagc);
        QSignalSpy loaded2(&d2, &Tacilisreklam::yuklendi);
        d2.show();
        QVERIFY(loaded2.wait(20000));
        QVERIFY(!d2.arama().trimmed().isEmpty());
        emit d2.cxImage1->clicked();
        QCOMPARE(d2.result(), int(QDialog::Accepted));
        QCOMPARE(m_db->calistir(QStringLiteral("UPDATE duyurular SET arama = '' WHERE tur = 1")), QString());
        Tacilisreklam d3(*bagc);
        QSignalSpy loaded3(&d3, &Tacilisreklam::yuklendi);
        d3.show();
        QVERIFY(loaded3.wait(20000));
        emit d3.cxImage1->clicked();
        QCOMPARE(d3.result(), int(QDialog::Rejected));
        QVERIFY(platform.messages.isEmpty());
    }
};

QTEST_MAIN(tst_Notices)
#include "tst_notices.moc"
