// The quick order window against a real server: a pasted list read line by line, codes
// looked up with exact matches before partial ones, a scanner's second read of a code
// raising its line, and lines sent into the basket exactly once.

#include "appserverprocess.h"
#include "bayioturumu.h"
#include "datatable.h"
#include "hizlieslesme.h"
#include "hizlilisteayristir.h"
#include "hizlisatirlar.h"
#include "hizlisiparis.h"
#include "istemci.h"
#include "numberpattern.h"
#include "records.h"
#include "scriptedplatform.h"
#include "tayrinti_siparis.h"
#include "tservermethods1client.h"
#include "xlsworkbook.h"
#include "tsqlconnection.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

int kolon(const DataTable &t, const char *ad)
{
    return t.indexOf(QString::fromLatin1(ad));
}

} // namespace

class tst_QuickOrder : public QObject
{
    Q_OBJECT

    AppServerProcess server;
    std::unique_ptr<TSQLConnection> bagc;
    TSonucBilgisi sbilgi = bayi::oturum();
    DataTable frenler; // the demo's brake parts, as the search answers them

    TServerMethods1Client istemci()
    {
        return TServerMethods1Client(bagc.get(), false);
    }
    DataTable sepet() { return istemci().SepetVer2(bayi::carino); }

    // Stocks of the brake answer whose OEM1 no other row of the answer has.
    QList<int> tekilOemSatirlari(int adet)
    {
        QHash<QString, int> sayac;
        for (int r = 0; r < frenler.rowCount(); ++r)
            ++sayac[HizliKodKatla(frenler.displayText(r, kolon(frenler, "OEM1")))];
        QList<int> out;
        for (int r = 0; r < frenler.rowCount() && out.size() < adet; ++r) {
            const QString oem = frenler.displayText(r, kolon(frenler, "OEM1"));
            if (oem.size() >= hizliEnAzKod && sayac.value(HizliKodKatla(oem)) == 1)
                out << r;
        }
        return out;
    }

    static bool hepsiCozuldu(const HizliSatirlar &m)
    {
        for (int r = 0; r < m.satirSayisi(); ++r)
            if (m.satir(r).durum == HizliSatir::Bekliyor || m.satir(r).durum == HizliSatir::Araniyor)
                return false;
        return true;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QVERIFY2(server.start(), qPrintable(server.error()));
        bagc = server.connection();
        bagc->Open();
        auto kopya = bayi::kopya();
        frenler = istemci().TrelvanStokAraGetir(QStringLiteral("FREN"), std::move(kopya));
        QVERIFY(frenler.rowCount() > 20);
    }

    void init() { QCOMPARE(istemci().SepetHepsiniSil(bayi::kopya()), 1); }

    void parsesWhatDealersPaste_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<QStringList>("kodlar");
        QTest::addColumn<QList<double>>("miktarlar");
        QTest::addColumn<QStringList>("hatalar"); // empty text: none
        QTest::addRow("tabs from a spreadsheet, extra cells")
            << QStringLiteral("ABC123\t2\tBalata\nXYZ-9\t1,5\t\n")
            << QStringList{"ABC123", "XYZ-9"} << QList<double>{2, 1.5} << QStringList{"", ""};
        QTest::addRow("semicolons, decimal comma, CRLF")
            << QStringLiteral("ABC123;3\r\nDEF456;0,25\r\n") << QStringList{"ABC123", "DEF456"}
            << QList<double>{3, 0.25} << QStringList{"", ""};
        QTest::addRow("commas: the rest is the quantity")
            << QStringLiteral("ABC123,4\nDEF456,1,5") << QStringList{"ABC123", "DEF456"}
            << QList<double>{4, 1.5} << QStringList{"", ""};
        QTest::addRow("blanks, missing quantity means 1, blank lines skipped")
            << QStringLiteral("\n  ABC123   7 \n\n82 00 785 944\nXYZ 2,5\n")
            << QStringList{"ABC123", "82 00 785 944", "XYZ"} << QList<double>{7, 1, 2.5}
            << QStringList{"", "", ""};
        QTest::addRow("a header line is skipped")
            << QStringLiteral("Stok Kodu;Miktar\nABC123;2") << QStringList{"ABC123"}
            << QList<double>{2} << QStringList{""};
        QTest::addRow("another header; a first code with a header word is kept")
            << QStringLiteral("Referans;Adet\nSTOK123\nKODLAMA-55;1.000")
            << QStringList{"STOK123", "KODLAMA-55"} << QList<double>{1, 1000} << QStringList{"", ""};
        QTest::addRow("Turkish letters in codes and header")
            << QStringLiteral("ÜRÜN KODU\tADET\nÇİĞ-ÖŞÜ\t2") << QStringList{"ÇİĞ-ÖŞÜ"}
            << QList<double>{2} << QStringList{""};
        QTest::addRow("bad quantities and codes each marked")
            << QStringLiteral("ABC;0\nABD;-2\nABE;abc\nABF;20000\nA;1\n<b>x</b>;1\nX' OR 1=1;1\n---;1")
            << QStringList{"ABC", "ABD", "ABE", "ABF", "A", "<b>x</b>", "X' OR 1=1", "---"}
            << QList<double>{0, -2, 0, 20000, 1, 1, 1, 1}
            << QStringList{"Miktar sıfırdan büyük olmalı", "Miktar sıfırdan büyük olmalı",
                           "Miktar sayı değil", "Miktar en çok 10.000 olabilir",
                           "Kod en az 3 karakter olmalı", "Kodda geçersiz karakter",
                           "Kodda geçersiz karakter", "Kod en az 3 karakter olmalı"};
        QTest::addRow("binary garbage")
            << QString::fromLatin1("\x01\x02\xff\xfe;1") << QStringList{QString::fromLatin1("\x01\x02\xff\xfe")}
            << QList<double>{1} << QStringList{"Kodda geçersiz karakter"};
    }

    void parsesWhatDealersPaste()
    {
        QFETCH(QString, metin);
        QFETCH(QStringList, kodlar);
        QFETCH(QList<double>, miktarlar);
        QFETCH(QStringList, hatalar);
        const QList<HizliSatirGirdisi> satirlar = HizliListeAyristir(metin);
        QStringList k, h;
        QList<double> m;
        for (const HizliSatirGirdisi &s : satirlar) {
            k << s.kod;
            m << s.miktar;
            h << s.hata;
        }
        QCOMPARE(k, kodlar);
        QCOMPARE(m, miktarlar);
        QCOMPARE(h, hatalar);
    }

    void aHundredThousandLinesDoNotStall()
    {
        QString metin;
        for (int i = 0; i < 100000; ++i)
            metin += QStringLiteral("KOD%1;%2\n").arg(i).arg(i % 7 + 1);
        QElapsedTimer t;
        t.start();
        const QList<HizliSatirGirdisi> satirlar = HizliListeAyristir(metin);
        QCOMPARE(satirlar.size(), 100000);
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        // Into the lines model, with every code twice: one line each, quantities added.
        HizliSatirlar model;
        QList<HizliSatirGirdisi> iki = satirlar.mid(0, 50000);
        iki += satirlar.mid(0, 50000);
        t.restart();
        model.ekle(iki);
        QCOMPARE(model.satirSayisi(), 50000);
        QCOMPARE(model.satir(8).miktar, 4.0); // 8 % 7 + 1, twice
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    }

    // An OEM number that one stock has exactly is that stock, even when the search answers
    // more rows; a word that many stocks only contain leaves the dealer to pick.
    void exactBeforePartial()
    {
        ScriptedPlatform platform;
        HizliSiparis p(*bagc, sbilgi);
        p.setRetryPause(1);
        const int r = tekilOemSatirlari(1).value(0, -1);
        QVERIFY(r >= 0);
        const QString oem = frenler.displayText(r, kolon(frenler, "OEM1"));
        QSignalSpy bitti(&p, &HizliSiparis::cozumlendi);
        p.metinEkle(oem + QStringLiteral("\t2\nBALATA\t1\n"));
        QTRY_VERIFY_WITH_TIMEOUT(hepsiCozuldu(*p.satirlar()), 20000);
        const HizliSatir &tam = p.satirlar()->satir(0);
        QCOMPARE(tam.durum, HizliSatir::Bulundu);
        // The catalogue's state is named on the line unless the stock is simply there.
        const int durum = int(tam.stok.toInt(0, kolon(tam.stok, "DURUM")));
        QCOMPARE(tam.not_.isEmpty(), durum == 1);
        // And one out of stock ("Yok") says so.
        int yok = -1;
        for (const int r2 : tekilOemSatirlari(frenler.rowCount()))
            if (frenler.toInt(r2, kolon(frenler, "DURUM")) == 0) {
                yok = r2;
                break;
            }
        if (yok >= 0) {
            HizliSiparis q(*bagc, sbilgi);
            q.setRetryPause(1);
            q.metinEkle(frenler.displayText(yok, kolon(frenler, "OEM1")));
            QTRY_VERIFY_WITH_TIMEOUT(hepsiCozuldu(*q.satirlar()), 20000);
            QCOMPARE(q.satirlar()->satir(0).not_, QStringLiteral("Stok durumu: Yok"));
        }
        QCOMPARE(tam.stok.toInt(0, kolon(tam.stok, "STOK_STOKNO")),
                 frenler.toInt(r, kolon(frenler, "STOK_STOKNO")));
        const HizliSatir &kismi = p.satirlar()->satir(1);
        QCOMPARE(kismi.durum, HizliSatir::Secilecek);
        QVERIFY(kismi.adaylar.rowCount() > 1);
        // The dealer picks one: it becomes an ordinary found line.
        p.satirlar()->adaySec(1, 0);
        QCOMPARE(p.satirlar()->satir(1).durum, HizliSatir::Bulundu);
        // The figures are the stock dialog's, and the totals add them up.
        const TStokRakamlari rk = p.satirlar()->rakamlar(0);
        QVERIFY(rk.GenelTutar > 0);
        const QString genel =
            FormatFloat(u"#,###,##0.00", rk.GenelTutar + p.satirlar()->rakamlar(1).GenelTutar);
        QTRY_VERIFY2(p.genelToplam->text().contains(genel), qPrintable(p.genelToplam->text()));
    }

    void aCodeScannedTwiceIsOneLineOfTwo()
    {
        ScriptedPlatform platform;
        HizliSiparis p(*bagc, sbilgi);
        p.setRetryPause(1);
        p.show();
        const QString oem = frenler.displayText(tekilOemSatirlari(1).value(0), kolon(frenler, "OEM1"));
        for (int i = 0; i < 2; ++i) {
            p.okutma->setText(oem);
            QTest::keyClick(p.okutma, Qt::Key_Return);
        }
        QCOMPARE(p.satirlar()->satirSayisi(), 1);
        QCOMPARE(p.satirlar()->satir(0).miktar, 2.0);
        QVERIFY(p.okutma->text().isEmpty());
        // An unknown code: a red mark on its line, no dialog.
        p.okutma->setText(QStringLiteral("YOKBOYLEKOD999"));
        QTest::keyClick(p.okutma, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(hepsiCozuldu(*p.satirlar()), 20000);
        QCOMPARE(p.satirlar()->satir(1).durum, HizliSatir::Bulunamadi);
        QVERIFY(platform.messages.isEmpty());
        // A list pasted into the entry line becomes lines; Escape does not close the window.
        QApplication::clipboard()->setText(QStringLiteral("ABC123\t2\nDEF456\t3\n"));
        QTest::keyClick(p.okutma, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(p.satirlar()->satirSayisi(), 4);
        QVERIFY(p.okutma->text().isEmpty());
        QTest::keyClick(&p, Qt::Key_Escape);
        QVERIFY(p.isVisible());
    }

    // Twenty lines go in as twenty basket lines with their quantities; sending again, with
    // more lines added, sends only the new ones; a stock already in the basket is raised.
    void twentyLinesIntoTheBasketOnce()
    {
        ScriptedPlatform platform;
        HizliSiparis p(*bagc, sbilgi);
        p.setRetryPause(1);
        const QList<int> satirlar = tekilOemSatirlari(21);
        QCOMPARE(satirlar.size(), 21);
        QString metin;
        QHash<qint64, double> beklenen;
        for (int i = 0; i < 20; ++i) {
            const int r = satirlar.at(i);
            metin += frenler.displayText(r, kolon(frenler, "OEM1")) + u'\t' + QString::number(i + 1) + u'\n';
            beklenen.insert(frenler.toInt(r, kolon(frenler, "STOK_STOKNO")), i + 1);
        }
        // The first ten are sent, then the other ten and one more.
        const QStringList satirMetinleri = metin.split(u'\n', Qt::SkipEmptyParts);
        p.metinEkle(satirMetinleri.mid(0, 10).join(u'\n'));
        QTRY_VERIFY_WITH_TIMEOUT(hepsiCozuldu(*p.satirlar()), 20000);
        QSignalSpy gitti(&p, &HizliSiparis::gonderildi);
        p.SepeteEkle();
        QTRY_COMPARE_WITH_TIMEOUT(gitti.count(), 1, 30000);
        p.metinEkle(satirMetinleri.mid(10).join(u'\n'));
        // One more line for a stock already in the basket: its quantity is raised.
        const int ilk = satirlar.at(0);
        p.satirlar()->ekle({HizliSatirKontrol(frenler.displayText(ilk, kolon(frenler, "OEM1")) + u' ', QStringLiteral("5"))});
        p.Cozumle();
        QTRY_VERIFY_WITH_TIMEOUT(hepsiCozuldu(*p.satirlar()), 20000);
        p.SepeteEkle();
        QTRY_COMPARE_WITH_TIMEOUT(gitti.count(), 2, 30000);
        beklenen[frenler.toInt(ilk, kolon(frenler, "STOK_STOKNO"))] += 5;

        const DataTable s = sepet();
        QCOMPARE(s.rowCount(), 20);
        QHash<qint64, double> sunucuda;
        for (int r = 0; r < s.rowCount(); ++r)
            sunucuda.insert(s.toInt(r, kolon(s, "STOKNO")), s.toDouble(r, kolon(s, "MIKTAR")));
        QCOMPARE(sunucuda, beklenen);
        for (int r = 0; r < p.satirlar()->satirSayisi(); ++r)
            QCOMPARE(p.satirlar()->satir(r).durum, HizliSatir::Gonderildi);
        QVERIFY2(p.ozet->text().contains(QStringLiteral("miktarı artırılan: 1")), qPrintable(p.ozet->text()));
    }

    // The server goes away after ten lines went in; once it is back, sending again sends
    // the rest and no line twice, the one cut off in flight included.
    void aResendAfterAFailureHalfwayDoublesNothing()
    {
        ScriptedPlatform platform;
        HizliSiparis p(*bagc, sbilgi);
        p.setRetryPause(1);
        const QList<int> satirlar = tekilOemSatirlari(20);
        QString metin;
        QHash<qint64, double> beklenen;
        for (int i = 0; i < satirlar.size(); ++i) {
            const int r = satirlar.at(i);
            metin += frenler.displayText(r, kolon(frenler, "OEM1")) + u';' + QString::number(i + 2) + u'\n';
            beklenen.insert(frenler.toInt(r, kolon(frenler, "STOK_STOKNO")), i + 2);
        }
        p.metinEkle(metin);
        QTRY_VERIFY_WITH_TIMEOUT(hepsiCozuldu(*p.satirlar()), 20000);
        const auto gidenler = [&] {
            int n = 0;
            for (int r = 0; r < p.satirlar()->satirSayisi(); ++r)
                n += p.satirlar()->satir(r).durum == HizliSatir::Gonderildi;
            return n;
        };
        bool durduruldu = false;
        connect(p.satirlar(), &QAbstractItemModel::dataChanged, this, [&] {
            if (!durduruldu && gidenler() >= 10) {
                durduruldu = true;
                server.stop();
            }
        });
        QSignalSpy gitti(&p, &HizliSiparis::gonderildi);
        p.SepeteEkle();
        QTRY_COMPARE_WITH_TIMEOUT(gitti.count(), 1, 60000);
        QVERIFY(durduruldu);
        QVERIFY2(gidenler() < 20, qPrintable(p.ozet->text()));
        QVERIFY2(p.ozet->text().contains(QStringLiteral("gönderilemeyen")), qPrintable(p.ozet->text()));

        QVERIFY2(server.start(), qPrintable(server.error()));
        bagc->SetParam(QStringLiteral("Port"), QString::number(server.port()));
        server.logIn(*bagc);
        p.SepeteEkle();
        QTRY_COMPARE_WITH_TIMEOUT(gitti.count(), 2, 60000);
        QCOMPARE(gidenler(), 20);
        bagc->Open();
        const DataTable s = sepet();
        QHash<qint64, double> sunucuda;
        for (int r = 0; r < s.rowCount(); ++r)
            sunucuda[s.toInt(r, kolon(s, "STOKNO"))] += s.toDouble(r, kolon(s, "MIKTAR"));
        QCOMPARE(s.rowCount(), 20);
        QCOMPARE(sunucuda, beklenen);
    }

    // Lists from files: a workbook with a heading row and number cells, a Windows Turkish
    // text, and a file that is not what its name says (a message, nothing added).
    void listsFromFiles()
    {
        ScriptedPlatform platform;
        QTemporaryDir dir;
        const QList<int> r = tekilOemSatirlari(2);
        const QString oem0 = frenler.displayText(r.at(0), kolon(frenler, "OEM1"));
        const QString oem1 = frenler.displayText(r.at(1), kolon(frenler, "OEM1"));
        xls::Sheet sheet;
        sheet.captions = {QStringLiteral("Stok Kodu"), QStringLiteral("Miktar"), QStringLiteral("Not")};
        sheet.rows = {{oem0, 3, QStringLiteral("acil")}, {oem1, 1.5, QVariant()}};
        const QString xlsYolu = dir.filePath(QStringLiteral("liste.xls"));
        xls::writeWorkbook(xlsYolu, sheet);
        const QString csvYolu = dir.filePath(QStringLiteral("liste.csv"));
        {
            QFile f(csvYolu);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // "ÇİĞ-1;2" in Windows-1254: Ç C7, İ DD, Ğ D0.
            f.write(QByteArray("\xC7\xDD\xD0" "-1;2\r\n"));
        }
        const QString xlsx = dir.filePath(QStringLiteral("yeni.xlsx"));
        {
            QFile f(xlsx);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("PK\x03\x04", 4) + QByteArray(100, '\0'));
        }
        const QString sahte = dir.filePath(QStringLiteral("sahte.xls"));
        {
            QFile f(sahte);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("bu bir metin\n");
        }
        HizliSiparis p(*bagc, sbilgi);
        p.setRetryPause(1);
        platform.openFileAnswers << xlsYolu << csvYolu << sahte << xlsx;
        for (int i = 0; i < 4; ++i)
            p.DosyaAc();
        QCOMPARE(p.satirlar()->satirSayisi(), 3);
        QCOMPARE(p.satirlar()->satir(0).kod, oem0);
        QCOMPARE(p.satirlar()->satir(0).miktar, 3.0);
        QCOMPARE(p.satirlar()->satir(1).miktar, 1.5);
        QCOMPARE(p.satirlar()->satir(2).kod, QStringLiteral("ÇİĞ-1"));
        QCOMPARE(p.satirlar()->satir(2).miktar, 2.0);
        QCOMPARE(platform.messages.size(), 2);
        QVERIFY(platform.messages.at(0).text.contains(QStringLiteral("Excel (.xls)")));
        QVERIFY(platform.messages.at(1).text.contains(QStringLiteral(".xlsx")));
        QTRY_VERIFY_WITH_TIMEOUT(hepsiCozuldu(*p.satirlar()), 20000);
    }

    // Cancelled at once: no line is left being searched, and searching again resolves them.
    // With the server gone the lines say so and wait; once it is back they resolve.
    void cancelAndAServerGoneDuringLookup()
    {
        ScriptedPlatform platform;
        HizliSiparis p(*bagc, sbilgi);
        p.setRetryPause(1);
        QString metin;
        for (const int r : tekilOemSatirlari(40))
            metin += frenler.displayText(r, kolon(frenler, "OEM1")) + QStringLiteral(";1\n");
        p.metinEkle(metin);
        p.Iptal();
        for (int r = 0; r < p.satirlar()->satirSayisi(); ++r)
            QVERIFY(p.satirlar()->satir(r).durum != HizliSatir::Araniyor);
        p.Cozumle();
        QTRY_VERIFY_WITH_TIMEOUT(hepsiCozuldu(*p.satirlar()), 20000);
        for (int r = 0; r < p.satirlar()->satirSayisi(); ++r)
            QCOMPARE(p.satirlar()->satir(r).durum, HizliSatir::Bulundu);

        server.stop();
        p.metinEkle(frenler.displayText(tekilOemSatirlari(41).last(), kolon(frenler, "OEM1")));
        const int son = p.satirlar()->satirSayisi() - 1;
        QTRY_COMPARE_WITH_TIMEOUT(p.satirlar()->satir(son).durum, HizliSatir::Bekliyor, 20000);
        QVERIFY(!p.satirlar()->satir(son).not_.isEmpty());
        QVERIFY2(server.start(), qPrintable(server.error()));
        bagc->SetParam(QStringLiteral("Port"), QString::number(server.port()));
        server.logIn(*bagc);
        bagc->Open();
        p.Cozumle();
        QTRY_COMPARE_WITH_TIMEOUT(p.satirlar()->satir(son).durum, HizliSatir::Bulundu, 20000);
    }

    // "Tekrar Sipariş" in the detail of a real previous order: its lines land in the quick
    // order and resolve to the same stocks with the same quantities, at today's prices.
    void reorderOfAPreviousOrder()
    {
        ScriptedPlatform platform;
        const DataTable onceki = istemci().OncekiSiparisler(bayi::carino);
        QVERIFY(onceki.rowCount() > 0);
        const int idno = int(onceki.toInt(0, kolon(onceki, "IDNO")));
        QList<TekrarSatiri> aktarilan;
        SetTekrarSiparis([&](const QList<TekrarSatiri> &satirlar) { aktarilan = satirlar; });
        Tayrinti_siparis ayrinti;
        ayrinti.SatirlariYukle(*bagc, bayi::carino, idno, 1);
        const DataTable satirlar = ayrinti.satirlar();
        QVERIFY(satirlar.rowCount() > 0);
        QVERIFY(ayrinti.tekrarSiparis->isVisibleTo(&ayrinti));
        ayrinti.tekrarSiparis->click();
        SetTekrarSiparis({});
        QCOMPARE(aktarilan.size(), satirlar.rowCount());

        HizliSiparis p(*bagc, sbilgi);
        p.setRetryPause(1);
        p.satirlarEkle(TekrarGirdileri(aktarilan));
        QTRY_VERIFY_WITH_TIMEOUT(hepsiCozuldu(*p.satirlar()), 20000);
        // Stock by stock the order's quantities (a stock twice in the order is one line).
        QHash<qint64, double> siparis, pencere;
        for (int r = 0; r < satirlar.rowCount(); ++r)
            siparis[satirlar.toInt(r, kolon(satirlar, "STOKNO"))] += satirlar.toDouble(r, kolon(satirlar, "MIKTAR"));
        for (int r = 0; r < p.satirlar()->satirSayisi(); ++r) {
            const HizliSatir &h = p.satirlar()->satir(r);
            QVERIFY2(h.durum == HizliSatir::Bulundu, qPrintable(h.kod + u' ' + h.not_));
            pencere[h.stok.toInt(0, kolon(h.stok, "STOK_STOKNO"))] += h.miktar;
        }
        QCOMPARE(pencere, siparis);
    }
};

QTEST_MAIN(tst_QuickOrder)
#include "tst_quickorder.moc"
