/*
 * Loads Qt's own Turkish catalogue from the installed translations folder and installs it on the
 * application, which owns the translator; a failure logs the folder searched and leaves Qt's
 * English in place.
 */
#include "qtturkcesi.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool QtTurkcesiniYukle(QCoreApplication &app)
{
    // "qt_tr" pulls in qtbase_tr and the other modules' catalogues beside it.
    auto *translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qt"),
                          QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        qWarning().noquote() << "Qt's Turkish translations are not in" << folder
                             << "(Debian: qt6-translations-l10n); Qt's own dialogs stay in English";
        // Never installed, so it is freed here instead of living on as a child of the application.
        delete translator;
        return false;
    }
    return true;
}
