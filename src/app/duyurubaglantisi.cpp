#include "duyurubaglantisi.h"

#include "async.h"
#include "baglantiac.h"
#include "bannerkarari.h"
#include "duyurugorunumu.h"
#include "hedef.h"
#include "errors.h"
#include "kayanserit.h"
#include "numberpattern.h"
#include "sekmekontrol.h"
#include "stoklistesi.h"
#include "tacilisreklam.h"
#include "tform1.h"
#include "tgifresim.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

namespace {

// A ticker longer than this is not laid out: a line of it would take the window's time.
constexpr qsizetype kayanYaziSiniri = 16 * 1024;

using Pencere = QPointer<TForm1>;

// Runs what a step has for the window, on the window thread, while the window is there.
void pencerede(const Pencere &pencere, const std::function<void(TForm1 &)> &is)
{
    SenkronGuncelle([&] {
        if (pencere)
            is(*pencere);
    });
}

// A connection of the step's own. A server out of reach ends the refresh here, without a
// message box: it would wait for a click while the channel brings the window back by
// itself, and the header already says the server is away.
std::unique_ptr<TSQLConnection> ac(const TSQLConnection &ana)
{
    auto c = ana.Clone();
    if (!BaglantiAc(*c, 0))
        throw ConnectionError(QStringLiteral("the server could not be reached"));
    return c;
}

void KayanYaziAl(const Pencere &pencere, const TSQLConnection &ana)
{
    const auto c = ac(ana);
    const auto kapat = qScopeGuard([&] { c->Close(); });
    TServerMethods1Client client(c.get(), false);
    const QString metin = client.KayanYaziGetir();
    if (metin.size() > kayanYaziSiniri) {
        qWarning().noquote() << QStringLiteral("ticker of %1 characters not shown (at most %2)")
                                    .arg(metin.size())
                                    .arg(kayanYaziSiniri);
        return;
    }
    pencerede(pencere, [&](TForm1 &f) {
        f.kayanyazi->setHtml(metin.trimmed().isEmpty() ? QString() : metin);
    });
}

// The banner's bytes and what to do with them; the answer is decoded here, off the window.
struct Banner
{
    BannerKarari karar = BannerKarari::Birak;
    QByteArray baytlar;
    QImage resim; // the bottom one
};

Banner bannerAl(const TSQLConnection &ana, bool alt)
{
    const auto c = ac(ana);
    const auto kapat = qScopeGuard([&] { c->Close(); });
    TServerMethods1Client client(c.get(), false);
    qint64 duyurulan = 0;
    Banner b;
    b.baytlar = alt ? client.BannerResimVer3(duyurulan) : client.BannerResimVer2(duyurulan);
    b.karar = bannerKarari(duyurulan, b.baytlar.size(), alt);
    const char *hangisi = alt ? "bottom" : "top";
    if (b.karar == BannerKarari::Birak && duyurulan > 0)
        qWarning().noquote() << QStringLiteral("%1 banner of %2 bytes not shown (announced %3)")
                                    .arg(QLatin1String(hangisi))
                                    .arg(b.baytlar.size())
                                    .arg(duyurulan);
    if (b.karar != BannerKarari::Goster)
        return b;
    if (alt) {
        b.resim = QImage::fromData(b.baytlar);
    } else {
        QBuffer buffer(&b.baytlar);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (reader.canRead())
            b.resim = reader.read(); // its first frame: proof that it is a picture
    }
    if (b.resim.isNull()) {
        qWarning().noquote() << QStringLiteral("%1 banner of %2 bytes is not a picture")
                                    .arg(QLatin1String(hangisi))
                                    .arg(b.baytlar.size());
        b.karar = BannerKarari::Birak;
    }
    return b;
}

void BannerREsimAlUst(const Pencere &pencere, const TSQLConnection &ana)
{
    const Banner b = bannerAl(ana, false);
    if (b.karar == BannerKarari::Birak)
        return;
    pencerede(pencere, [&](TForm1 &f) {
        TGifResim *serit = f.RxGIFAnimator2;
        if (b.karar == BannerKarari::Kaldir) {
            serit->Temizle();
            serit->setFixedHeight(0);
        } else if (serit->LoadFromData(b.baytlar)) {
            serit->setFixedHeight(b.resim.height());
            serit->SetAnimate(true);
        }
        f.BannerlariYerlestir();
    });
}

void BannerREsimAlAlt(const Pencere &pencere, const TSQLConnection &ana)
{
    const Banner b = bannerAl(ana, true);
    if (b.karar == BannerKarari::Birak)
        return;
    pencerede(pencere, [&](TForm1 &f) {
        if (b.karar == BannerKarari::Kaldir) {
            f.RealTimeMarquee1->setPixmap(QPixmap());
        } else {
            f.RealTimeMarquee1->setPixmap(QPixmap::fromImage(b.resim));
            f.RealTimeMarquee1->setFixedHeight(b.resim.height());
        }
        f.BannerlariYerlestir();
    });
}

void AcilisReklamAdetAl(const Pencere &pencere, const TSQLConnection &ana)
{
    pencerede(pencere, [](TForm1 &f) { f._acilisadet = 0; });
    const auto c = ac(ana);
    const auto kapat = qScopeGuard([&] { c->Close(); });
    TServerMethods1Client client(c.get(), false);
    const int adet = client.AcilisReklamAdet(); // an error leaves the count at 0
    pencerede(pencere, [adet](TForm1 &f) {
        f._acilisadet = adet;
        f.sPageControl1->setTabText(TForm1::sTabSheetduyuru, QStringLiteral("%1=Duyurular").arg(adet));
    });
}


void BalonYaz(const Pencere &pencere, const TSQLConnection &ana)
{
    auto kopya = std::make_unique<TSonucBilgisi>();
    pencerede(pencere, [&](TForm1 &f) { kopya->Kopyala(f.sbilgi()); });
    const auto c = ac(ana);
    const auto kapat = qScopeGuard([&] { c->Close(); });
    TServerMethods1Client client(c.get(), false);
    const DataTable satirlar = client.BalonGetir(std::move(kopya));
    if (satirlar.columnCount() < 5)
        throw ProtocolError(QStringLiteral("the counter row has %1 columns, not 5").arg(satirlar.columnCount()));
    static const std::pair<int, const char16_t *> sekmeler[] = {
        {TForm1::ssepet, u"=Sepet"},
        {TForm1::syeniler, u"=Yeni Stoklar"},
        {TForm1::skampanyali, u"=Kampanyalı"},
        {TForm1::sTabSheetduyuru, u"=Duyurular"},
        {TForm1::sTabbakiyeler, u"=Bakiyeler"},
    };
    for (int r = 0; r < satirlar.rowCount(); ++r) {
        QStringList basliklar;
        for (int i = 0; i < 5; ++i) {
            // A count the server left empty keeps its caption as it is.
            if (satirlar.isNull(r, i)) {
                qWarning().noquote() << QStringLiteral("counter %1 came empty; its caption stays").arg(i);
                basliklar << QString();
                continue;
            }
            // A double in the general format: 15 digits, the user's decimal separator.
            const QString sayi = i == 4 ? FormatFloat({}, satirlar.toDouble(r, i))
                                        : QString::number(satirlar.toInt(r, i));
            basliklar << sayi + QString::fromUtf16(sekmeler[i].second);
        }
        pencerede(pencere, [&](TForm1 &f) {
            for (int i = 0; i < 5; ++i)
                if (!basliklar[i].isEmpty())
                    f.sPageControl1->setTabText(sekmeler[i].first, basliklar[i]);
        });
    }
}

} // namespace

void DuyurulariBagla(TForm1 &form, StokListesi *stokListesi)
{
    const Pencere pencere(&form);
    Hedefler hedefler;
    hedefler.kampanya = [pencere] {
        // A user type without the campaign tab is not taken to it.
        if (pencere && pencere->sPageControl1->isTabVisible(TForm1::skampanyali))
            pencere->sPageControl1->setCurrentIndex(TForm1::skampanyali);
    };
    hedefler.yeni = [pencere] {
        if (pencere)
            pencere->sPageControl1->setCurrentIndex(TForm1::syeniler);
    };
    QPointer<StokListesi> liste(stokListesi);
    hedefler.ara = [liste](const QString &metin) {
        if (liste)
            liste->Ara(metin);
    };

    auto *duyurular = new DuyuruGorunumu(form.bagc(), form.gifduyuru);
    duyurular->hedefeGit = [hedefler](const QString &arama) { HedefiUygula(arama, hedefler); };
    form.sekmeKur(TForm1::sTabSheetduyuru, duyurular, [duyurular] { duyurular->yukle(); });

    form.yenilemeAdimlari << [pencere](const TSQLConnection &ana) { KayanYaziAl(pencere, ana); }
                          << [pencere](const TSQLConnection &ana) { BannerREsimAlUst(pencere, ana); }
                          << [pencere](const TSQLConnection &ana) { BannerREsimAlAlt(pencere, ana); }
                          << [pencere](const TSQLConnection &ana) { AcilisReklamAdetAl(pencere, ana); }
                          << [pencere](const TSQLConnection &ana) { BalonYaz(pencere, ana); };

    // The ads at the end of every refresh; one that comes while they are open reads the
    // ad shown again instead of opening a second dialog.
    auto acik = std::make_shared<QPointer<Tacilisreklam>>();
    form.acilisReklamGoster = [pencere, hedefler, acik] {
        if (!pencere || pencere->_acilisadet == 0)
            return;
        if (*acik) {
            (*acik)->yenile();
            return;
        }
        auto *dialog = new Tacilisreklam(pencere->bagc(), pencere);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        *acik = dialog;
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, hedefler, acik](int sonuc) {
            *acik = nullptr; // closed: the next refresh opens the ads anew
            if (sonuc != QDialog::Accepted)
                return;
            // The dialog is gone before the user is taken anywhere.
            const QString arama = dialog->arama();
            QTimer::singleShot(0, [arama, hedefler] { HedefiUygula(arama, hedefler); });
        });
        dialog->open();
    };
}
