// trelvan: the desktop ordering client.

#include "ayardosyasi.h"
#include "duzendeposu.h"
#include "folders.h"
#include "istekformu.h"
#include "istemci.h"
#include "mesajgoster.h"
#include "qtturkcesi.h"
#include "resimbicimleri.h"
#include "tema.h"
#include "tform1.h"
#include "tsqlconnection.h"
#include "yapilandirma.h"

#include <QApplication>

#ifdef TRELVAN_STARTUP_PROBE
#include "startupprobe.h" // the start-up benchmark's build only
#endif
#ifdef TRELVAN_SCREENSHOTS
#include "ekrangoruntusu.h" // the screenshot tool's build only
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
    QString answer;
    if (!config.parse(arguments, &error, &answer)) {
        std::fprintf(stderr, "trelvan: %s\n\n%s", qPrintable(error),
                     qPrintable(Yapilandirma::helpText()));
        return 64;
    }
    if (!answer.isEmpty()) {
        std::printf("%s", qPrintable(answer));
        return 0;
    }

    WebMotoruHazirla();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("trelvan"));
    QtTurkcesiniYukle(app);
#ifdef TRELVAN_STARTUP_PROBE
    installStartupProbe(app);
#endif
#ifdef TRELVAN_SCREENSHOTS
    installScreenshotDriver(app);
#endif

    if (const QString themeError = SapphireKamriUygula(app); !themeError.isEmpty())
        MesajGoster(themeError, mtError, {mbOK}, 0, mbOK);
    if (!config.ayarlardanTamamla(AyarOku(AyarDosyasi()).sunucu, &error)) {
        MesajGoster(error, mtError, {mbOK}, 0, mbOK);
        return 64;
    }
    const GifBicimKaydi gif;

    TForm1 form(config);
    // What the user arranges is kept per login user, once the login has said who it is.
    DuzenDeposu duzen(AyarKlasoru() + QStringLiteral("/duzen.ini"), [&form] {
        const int no = form.sbilgi().Sirano();
        return no > 0 ? QString::number(no) : form.sbilgi().ADI();
    });
    duzen.makeCurrent();
    GirisOncesiKur(form);
    // The login first, so that its dialog does not wait for the views; they take the user
    // type when GirisiTamamla applies it.
    if (!form.Giris())
        return 0;
    IstemciyiKur(form);
    form.Goster();
    const int exitCode = app.exec();
    form.bagc().Logout();
    return exitCode;
}
