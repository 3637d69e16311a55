#pragma once

// Where the client finds its servers. The values are compiled in; each can be overridden
// on the command line so that the demo and the tests point the client at loopback.

#include "ayardosyasi.h"
#include "servertrust.h"
#include "trelvanversion.h"

#include <QString>
#include <QStringList>

class TSQLConnection;

struct Yapilandirma
{
    QString GenelSunucu = QStringLiteral("b2b.trelvan.com.tr"); // outside the distributor's network
    QString YerelSunucu = QStringLiteral("192.168.10.5");       // inside it
    QString MerkezDisIp = QStringLiteral("85.105.210.34");      // the distributor's public address
    QString DisIpServisi = QStringLiteral("https://ip.trelvan.com.tr/");
    int ProgramSurumu = trelvanMajorVersion;
    QString port = QStringLiteral("9090");
    // Web roots end with "/". Empty: derived from the server names ("https://host/").
    QString genelWebKoku;
    QString yerelWebKoku;
    QString webSitesi;     // empty: "http://www." + GenelSunucu + "/"
    QString kurulumAdresi; // empty: genel web root + "exe/TrelvanOtoSetup.exe"
    QString bilgisayarId;  // empty: computed from the machine
    // The application server is always spoken to encrypted; its certificate is accepted
    // when it has this SHA-256 fingerprint, or when it verifies against the system's
    // authorities and those in caDosyasi.
    QString sunucuParmakIzi;
    QString caDosyasi;

    QString genelWebKokuOf() const;
    QString yerelWebKokuOf() const;
    QString webSitesiOf() const;
    QString kurulumAdresiOf() const;
    QString bilgisayarIdOf() const; // the configured ID, else BilgisayarIdAl()
    ServerTrust guven() const;
    // Sets connection, and every web fetch of the process, up to trust the server so.
    void SunucuyaGuven(TSQLConnection &connection) const;

    // Reads the overrides; false (and error) for a usage error. For --help and --version,
    // answer holds what to print before exiting; it is empty when the program is to run.
    bool parse(const QStringList &arguments, QString *error, QString *answer);
    // Takes the trust the settings file gives where the command line gave none; false (and
    // error) when what it gives cannot be used.
    bool ayarlardanTamamla(const SunucuAyarlari &ayarlar, QString *error);
    static QString helpText();
};
