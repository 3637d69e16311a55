// trelvan: the desktop ordering client.

#include "ayardosyasi.h"
#include "duyurubaglantisi.h"
#include "carisecimiac.h"
#include "ekstrebaglantisi.h"
#include "istekformu.h"
#include "katalogbaglantisi.h"
#include "mesajgoster.h"
#include "qtturkcesi.h"
#include "resimbicimleri.h"
#include "sepetbaglantisi.h"
#include "siparisbaglantisi.h"
#include "stoklistesi.h"
#include "tbakiyesiparisler.h"
#include "tema.h"
#include "tform1.h"
#include "traporform.h"
#include "tsqlconnection.h"
#include "ttumsiparisler.h"
#include "yapilandirma.h"

#include <QApplication>

#ifdef TRELVAN_STARTUP_PROBE
#include "startupprobe.h" // the start-up benchmark's build only
#endif

#include <cstdio>

int main(int argc, char *argv[])
{
    // The options first, so that --help and usage errors need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    Yapilandirma config;
    QString error;
    bool help = false;
    if (!config.parse(arguments, &error, &help)) {
        std::fprintf(stderr, "trelvan: %s\n\n%s", qPrintable(error),
                     qPrintable(Yapilandirma::helpText()));
        return 64;
    }
    if (help) {
        std::printf("%s", qPrintable(Yapilandirma::helpText()));
        return 0;
    }

    WebMotoruHazirla();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("trelvan"));
    QtTurkcesiniYukle(app);
#ifdef TRELVAN_STARTUP_PROBE
    installStartupProbe(app);
#endif

    if (const QString themeError = SapphireKamriUygula(app); !themeError.isEmpty())
        MesajGoster(themeError, mtError, {mbOK}, 0, mbOK);
    if (!config.ayarlardanTamamla(AyarOku(AyarDosyasi()).sunucu, &error)) {
        MesajGoster(error, mtError, {mbOK}, 0, mbOK);
        return 64;
    }
    const GifBicimKaydi gif;

    TForm1 form(config);
    form.cariSecimi = [&form](QWidget *parent) {
        return CariSecimiAc(parent, form.bagc(), form.sbilgi(), CariBakiyeleriniGoster);
    };
    form.raporlar = [&form](QWidget *parent) { RaporlariAc(parent, form.bagc(), form.sbilgi()); };
    // The login first, so that its dialog does not wait for the views; they take the user
    // type when GirisiTamamla applies it.
    if (!form.Giris())
        return 0;
    const SepetErisimi sepet = SepetBagla(form);
    StokListesi *stokListesi = KatalogBagla(form, sepet.SepetYukle);
    stokListesi->setSiparisHareketleri([&form](int stokno) {
        SiparisHareketleriniGoster(&form, form.bagc(), form.sbilgi(), stokno);
    });
    SiparisleriBagla(form);
    EkstreBagla(form);
    const YeniKampanyaListeleri listeler = YeniKampanyaBagla(form, sepet);
    DuyurulariBagla(form, stokListesi);
    StokDiyaloglariniBagla(form, listeler, sepet);
    form.GirisiTamamla();
    form.showMaximized();
    const int exitCode = app.exec();
    form.bagc().Logout();
    return exitCode;
}
