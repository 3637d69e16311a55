/*
 * Implements IdentitySources with public fields that a test sets and each override returns
 * unchanged. Constructing it installs it through IdentitySources::install and destroying it
 * installs nullptr, so an instance on the stack is what the code under test reads for that scope.
 * Adapters are described through addAdapter, which keeps the ordered number list and the
 * per-number status map in step.
 */
#pragma once

// Identity sources with values set by the test.

#include "identitysources.h"

#include <QMap>

class FakeIdentitySources : public IdentitySources
{
public:
    FakeIdentitySources() { IdentitySources::install(this); }
    ~FakeIdentitySources() override { IdentitySources::install(nullptr); }

    std::optional<QString> computer = QStringLiteral("BAYI-PC");
    std::optional<QString> user = QStringLiteral("ahmet");
    std::optional<QString> host = QStringLiteral("bayi-pc");
    QStringList addresses = {QStringLiteral("192.168.1.20")};
    QList<int> adapters;
    QMap<int, AdapterStatus> statuses;
    // An empty list means the query worked and found no serials; set it to nullopt to make the
    // query fail.
    std::optional<QStringList> serials = QStringList{};
    QString roaming, local, documents;

    std::optional<QString> computerName() const override { return computer; }
    std::optional<QString> userName() const override { return user; }
    std::optional<QString> localHostName() const override { return host; }
    QStringList resolveIPv4(const QString &) const override { return addresses; }
    QList<int> adapterNumbers() const override { return adapters; }
    // A number that was never added gets a default-constructed AdapterStatus from QMap::value.
    AdapterStatus adapterStatus(int adapter) const override { return statuses.value(adapter); }
    std::optional<QStringList> diskSerials() const override { return serials; }
    QString roamingDataFolder() const override { return roaming; }
    QString localDataFolder() const override { return local; }
    QString documentsFolder() const override { return documents; }

    // Appends to the ordered list and stores the status; adding one number twice lists it twice
    // but keeps only the last status.
    void addAdapter(int number, int result, const QByteArray &address)
    {
        adapters << number;
        statuses.insert(number, AdapterStatus{result, address});
    }
};
