#pragma once

// Where the machine's identity comes from. The rules that turn these into names and the
// computer ID live in machineidentity.h and never change per platform; only this source
// does. Tests install their own.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One adapter's status answer: result 0 (success) or 6 (buffer too small, data still
// valid) carry the hardware address in the first six bytes of status.
struct AdapterStatus
{
    int result = 1;
    QByteArray status;
};

class IdentitySources
{
public:
    virtual ~IdentitySources();

    virtual std::optional<QString> computerName() const = 0; // nullopt: cannot be read
    virtual std::optional<QString> userName() const = 0;
    virtual std::optional<QString> localHostName() const = 0;
    virtual QStringList resolveIPv4(const QString &hostName) const = 0; // dotted, in order
    virtual QList<int> adapterNumbers() const = 0;          // in the system's order
    virtual AdapterStatus adapterStatus(int adapter) const = 0;
    // Serial numbers reported for the first physical disk; nullopt when the query fails.
    virtual std::optional<QStringList> diskSerials() const = 0;
    virtual QString roamingDataFolder() const = 0; // empty when unknown
    virtual QString localDataFolder() const = 0;
    virtual QString documentsFolder() const = 0;

    static const IdentitySources &current();
    // Installs sources (not owned) in place of the system's; null restores the system's.
    static void install(const IdentitySources *sources);
};

// The machine's own sources: one file per platform (linux…, windowsidentitysources.cpp).
const IdentitySources &systemIdentitySources();
