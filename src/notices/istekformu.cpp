/*
 * Opens the request web form through a library loaded at run time. formuYukle finds and loads the
 * library once and resolves its entry point; IstekFormuAc calls that entry point with the form's
 * address and the fingerprint from webTrust. If the library or its entry point cannot be had, the
 * library's error is shown in a message box instead. WebMotoruHazirla sets process-wide options
 * for the web engine; Qt reads the context-sharing attribute only if it is set before the
 * application object is created.
 */
#include "istekformu.h"

#include "mesajgoster.h"
#include "webtrust.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

using Ac = void (*)(QWidget *, const QUrl *, const QByteArray *pin);

Ac formuYukle(QString *error)
{
    // The package's private library folder, or beside the program; the build tree's copy
    // otherwise.
    const QString programs = QCoreApplication::applicationDirPath();
    QString file = QStringLiteral(TRELVAN_WEBFORM_PATH);
    const QString name = QStringLiteral(TRELVAN_WEBFORM_NAME);
    // The installed locations are tried in order and the first existing file is used; otherwise
    // the build path stays.
    for (const QString &installed : {programs + QStringLiteral("/../lib/trelvan/") + name,
                                     programs + u'/' + name})
        if (QFileInfo::exists(installed)) {
            file = installed;
            break;
        }
    // The library is static, so once one is loaded it stays loaded for the process, and the file
    // found by later calls is not used.
    static QLibrary library;
    if (!library.isLoaded()) {
        library.setFileName(file);
        if (!library.load()) {
            *error = library.errorString();
            return nullptr;
        }
    }
    auto ac = reinterpret_cast<Ac>(library.resolve("trelvan_istek_formu_ac"));
    if (!ac)
        *error = library.errorString();
    return ac;
}

} // namespace

QUrl IstekFormuAdresi(const QString &webKoku, const QString &bilgisayarId)
{
    // The page name is appended straight to webKoku, so the root is expected to end in '/'; the
    // computer id comes last.
    return QUrl(webKoku + QStringLiteral("formmailgonder.aspx?carino=0&kullanici= &id=") +
                bilgisayarId);
}

void IstekFormuAc(QWidget *parent, const QString &webKoku, const QString &bilgisayarId)
{
    QString error;
    if (const Ac ac = formuYukle(&error)) {
        const QUrl url = IstekFormuAdresi(webKoku, bilgisayarId);
        const QByteArray pin = webTrust().fingerprint;
        ac(parent, &url, &pin);
        return;
    }
    MesajGoster(QStringLiteral("İstek formu açılamadı: ") + error, mtError, {mbOK}, 0, mbOK);
}

void WebMotoruHazirla()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#ifdef Q_OS_UNIX
    // When running as root, the web engine's sandbox is turned off through its environment
    // variable, unless that variable already has a value.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
}
