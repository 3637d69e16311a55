/*
 * Gives the per-user folders from the current identity sources, so sources installed by tests
 * decide them too; only the settings folder is created here.
 */
#include "folders.h"

#include "identitysources.h"

#include <QDir>

QString AyarKlasoru()
{
    const QString folder = IdentitySources::current().roamingDataFolder() + QStringLiteral("/trelvanoto");
    QDir().mkpath(folder);
    return folder;
}

QString YerelVeriKlasoru()
{
    return IdentitySources::current().localDataFolder();
}

QString BelgelerKlasoru()
{
    return IdentitySources::current().documentsFolder();
}
