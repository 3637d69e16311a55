/*
 * Builds the client's server settings from the command line, from compiled-in defaults and from
 * the settings file. parse registers the Options set on a QCommandLineParser and returns early
 * with text to print for --help and --version. Otherwise it copies each given option into its
 * field, applying a combined option before its inside or outside variant so that the variant
 * overrides one half. guvenAl checks a fingerprint and a CA file before storing them, for parse
 * and for ayarlardanTamamla. The accessors ending in Of derive a value from the server names when
 * its field is empty, and SunucuyaGuven hands the trust on to the web layer and to the connection.
 */
#include "yapilandirma.h"

#include "trelvanversion.h"

#include "machineidentity.h"
#include "tsqlconnection.h"
#include "webtrust.h"

#include <QCommandLineParser>
#include <QUrl>

namespace {
QString withSlash(QString root)
{
    if (!root.endsWith(u'/'))
        root += u'/';
    return root;
}

// Keeps the option definitions in one place, so helpText and parse register the same set and parse
// can test isSet and value against the very objects it registered.
struct Options
{
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Displays version information.")};
    // parse applies this before --public-host and --lan-host, so either of them given alongside it
    // replaces one of the two names.
    QCommandLineOption host{
        QStringLiteral("host"),
        QStringLiteral("Application server address, inside and outside (sets both)."),
        QStringLiteral("H")};
    // parse rejects values outside 1 to 65535.
    QCommandLineOption port{QStringLiteral("port"),
                            QStringLiteral("Application server port (default 9090)."),
                            QStringLiteral("N")};
    QCommandLineOption publicHost{
        QStringLiteral("public-host"),
        QStringLiteral("Server address outside the distributor's network."), QStringLiteral("H")};
    QCommandLineOption lanHost{QStringLiteral("lan-host"),
                               QStringLiteral("Server address inside the distributor's network."),
                               QStringLiteral("H")};
    QCommandLineOption centralAddress{QStringLiteral("central-address"),
                                      QStringLiteral("The distributor's own public address."),
                                      QStringLiteral("IP")};
    QCommandLineOption webRoot{
        QStringLiteral("web-root"),
        QStringLiteral("Web root for pictures, forms and the setup (sets both)."),
        QStringLiteral("URL")};
    QCommandLineOption lanWebRoot{QStringLiteral("lan-web-root"),
                                  QStringLiteral("Web root inside the distributor's network."),
                                  QStringLiteral("URL")};
    QCommandLineOption website{QStringLiteral("website"),
                               QStringLiteral("The distributor's web site."),
                               QStringLiteral("URL")};
    QCommandLineOption setupUrl{QStringLiteral("setup-url"),
                                QStringLiteral("Address of the setup program."),
                                QStringLiteral("URL")};
    QCommandLineOption addressService{
        QStringLiteral("public-address-service"),
        QStringLiteral("Service answering the caller's public address."), QStringLiteral("URL")};
    // guvenAl accepts the value only when parseFingerprint returns a non-empty result.
    QCommandLineOption serverFingerprint{
        QStringLiteral("server-fingerprint"),
        QStringLiteral("Accept the application server's certificate by its SHA-256 fingerprint, as the server prints it."),
        QStringLiteral("HEX")};
    QCommandLineOption caFile{
        QStringLiteral("ca-file"),
        QStringLiteral("PEM file of further authorities to verify the application server and its web pages with."),
        QStringLiteral("FILE")};
    QCommandLineOption computerId{
        QStringLiteral("computer-id"),
        QStringLiteral("Present this computer ID instead of the computed one."),
        QStringLiteral("ID")};

    // An option left out here is neither parsed nor listed in the help.
    void addTo(QCommandLineParser &p) const
    {
        p.addOptions({host, port, publicHost, lanHost, centralAddress, webRoot, lanWebRoot, website,
                      setupUrl, addressService, computerId, serverFingerprint, caFile, version});
    }
};
// Takes a pin and a CA file where given, once they are checked; where: the source's prefix
// of an error.
bool guvenAl(Yapilandirma &c, const QString &parmakIzi, const QString &ca, const QString &pinName,
                           const QString &where, QString *error)
{
    // An empty value leaves the field as it is, which lets ayarlardanTamamla keep what the command
    // line set.
    if (!parmakIzi.isEmpty()) {
        if (parseFingerprint(parmakIzi).isEmpty()) {
            *error = where + pinName + QStringLiteral(" takes the 32 bytes of a SHA-256 in hex");
            return false;
        }
        // The hex text is stored, not the parsed bytes; guven parses it again on each call.
        c.sunucuParmakIzi = parmakIzi;
    }
    if (!ca.isEmpty()) {
        // The certificates are read only to check the file; the list is dropped and only the path
        // is kept.
        QList<QSslCertificate> authorities;
        if (!readAuthorities(ca, &authorities, error)) {
            // readAuthorities writes its own message, and the source's prefix goes in front of it:
            // empty for the command line, "ayar.ini: " for the settings.
            error->prepend(where);
            return false;
        }
        // When the CA file fails, the function returns false with a fingerprint given above
        // already stored.
        c.caDosyasi = ca;
    }
    return true;
}

} // namespace

QString Yapilandirma::genelWebKokuOf() const
{
    return genelWebKoku.isEmpty() ? QStringLiteral("https://%1/").arg(GenelSunucu)
                                  : withSlash(genelWebKoku);
}

QString Yapilandirma::yerelWebKokuOf() const
{
    return yerelWebKoku.isEmpty() ? QStringLiteral("https://%1/").arg(YerelSunucu)
                                  : withSlash(yerelWebKoku);
}

// Unlike the web roots, a given site is returned as it stands, with no slash added.
QString Yapilandirma::webSitesiOf() const
{
    return webSitesi.isEmpty() ? QStringLiteral("http://www.%1/").arg(GenelSunucu) : webSitesi;
}

// The default follows the general web root, so --web-root or --host also moves the setup address.
QString Yapilandirma::kurulumAdresiOf() const
{
    return kurulumAdresi.isEmpty() ? genelWebKokuOf() + QStringLiteral("exe/TrelvanOtoSetup.exe")
                                   : kurulumAdresi;
}

// When no ID is given, BilgisayarIdAl runs on every call; the result is not kept.
QString Yapilandirma::bilgisayarIdOf() const
{
    return bilgisayarId.isEmpty() ? BilgisayarIdAl() : bilgisayarId;
}

QString Yapilandirma::helpText()
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Trelvan Otomotiv B2B Programı"));
    p.addHelpOption();
    Options().addTo(p);
    // Without an application object the parser cannot know the program's name.
    return p.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("trelvan"));
}

bool Yapilandirma::parse(const QStringList &arguments, QString *error, QString *answer)
{
    QCommandLineParser p;
    p.addHelpOption();
    const Options o;
    o.addTo(p);
    // The answer is cleared first, so an empty answer tells the caller to go on and run.
    answer->clear();
    // No field has been changed yet when this fails.
    if (!p.parse(arguments)) {
        *error = p.errorText();
        return false;
    }
    // Both --help and --version return before any field is set, so the other options given with
    // them go unchecked.
    if (p.isSet(QStringLiteral("help"))) {
        *answer = helpText();
        return true;
    }
    if (p.isSet(o.version)) {
        *answer = QStringLiteral("trelvan %1\n").arg(QLatin1StringView(trelvanVersion));
        return true;
    }
    // For example, "--host a --lan-host b" gives GenelSunucu "a" and YerelSunucu "b".
    if (p.isSet(o.host))
        GenelSunucu = YerelSunucu = p.value(o.host);
    if (p.isSet(o.publicHost))
        GenelSunucu = p.value(o.publicHost);
    if (p.isSet(o.lanHost))
        YerelSunucu = p.value(o.lanHost);
    if (p.isSet(o.port)) {
        bool ok = false;
        // toUInt rejects signs and non-digits, and "0" or "70000" fail the range check; "0443" is
        // stored back as "443".
        const uint n = p.value(o.port).toUInt(&ok);
        if (!ok || n == 0 || n > 65535) {
            *error = QStringLiteral("--port takes a port number");
            return false;
        }
        port = QString::number(n);
    }
    if (p.isSet(o.centralAddress))
        MerkezDisIp = p.value(o.centralAddress);
    // No option sets genelWebKoku alone, while --lan-web-root given with this replaces the inside
    // root.
    if (p.isSet(o.webRoot))
        genelWebKoku = yerelWebKoku = p.value(o.webRoot);
    if (p.isSet(o.lanWebRoot))
        yerelWebKoku = p.value(o.lanWebRoot);
    if (p.isSet(o.website))
        webSitesi = p.value(o.website);
    if (p.isSet(o.setupUrl))
        kurulumAdresi = p.value(o.setupUrl);
    if (p.isSet(o.addressService))
        DisIpServisi = p.value(o.addressService);
    if (p.isSet(o.computerId))
        bilgisayarId = p.value(o.computerId);
    // An unset option's value is empty, which guvenAl treats as not given; the empty prefix makes
    // its messages begin with the option name.
    if (!guvenAl(*this, p.value(o.serverFingerprint), p.value(o.caFile), QStringLiteral("--server-fingerprint"),
                 QString(), error))
        return false;
    // Checked after all options are applied, so a failure returns false with the fields above
    // already changed; the compiled-in DisIpServisi is checked too.
    for (const QString &url :
         {genelWebKoku, yerelWebKoku, webSitesi, kurulumAdresi, DisIpServisi}) {
        // Empty fields are skipped, because their accessors derive them. StrictMode keeps QUrl
        // from tolerating malformed input.
        if (!url.isEmpty() && !QUrl(url, QUrl::StrictMode).isValid()) {
            *error = QStringLiteral("Not a web address: ") + url;
            return false;
        }
    }
    return true;
}

// An empty string is passed for any value the command line already set, so guvenAl keeps it. The
// settings supply only the gaps, and the errors name "parmakizi" under the file's prefix.
bool Yapilandirma::ayarlardanTamamla(const SunucuAyarlari &ayarlar, QString *error)
{
    return guvenAl(*this, sunucuParmakIzi.isEmpty() ? ayarlar.parmakIzi : QString(),
                   caDosyasi.isEmpty() ? ayarlar.caDosyasi : QString(), QStringLiteral("parmakizi"),
                   QStringLiteral("ayar.ini: "), error);
}


// The hex was checked when it was stored, so the parse here does not fail on an accepted value.
ServerTrust Yapilandirma::guven() const
{
    return {parseFingerprint(sunucuParmakIzi), caDosyasi};
}

void Yapilandirma::SunucuyaGuven(TSQLConnection &connection) const
{
    // The pin is for the server's own web hosts; the CA file was read with the options.
    QStringList hosts;
    // QUrl::host returns an empty string for a URL that has no host.
    for (const QString &url : {genelWebKokuOf(), yerelWebKokuOf(), kurulumAdresiOf()})
        hosts << QUrl(url).host();
    setWebTrust(guven(), hosts, nullptr);
    // Encryption is always switched on; the fingerprint and CA path are passed as text and may be
    // empty.
    connection.SetParam(QStringLiteral("Tls"), QStringLiteral("1"));
    connection.SetParam(QStringLiteral("ServerFingerprint"), sunucuParmakIzi);
    connection.SetParam(QStringLiteral("CaFile"), caDosyasi);
}
