#include "machineidentity.h"

#include "identitysources.h"

namespace {

// Names are read into a 16-character buffer: 15 characters and the terminator.
constexpr qsizetype nameBufferChars = 15;

QString fitted(const std::optional<QString> &name)
{
    if (!name || name->size() > nameBufferChars)
        return {};
    return *name;
}

// Two disks that left the factory with serials of another machine; both belong to one
// registered computer.
struct Alias
{
    const char16_t *serial;
    const char16_t *computerId;
};
constexpr Alias aliases[] = {
    {u"WD-WCC4N7KX2291", u"202400001542"},
    {u"S3Z9NB0K612345X", u"202400001542"},
};

QString withoutBlanks(QString text)
{
    text.remove(u' ');
    return text;
}

} // namespace

QString BilgisayarAdiAl()
{
    return fitted(IdentitySources::current().computerName());
}

QString KullaniciAdiAl()
{
    return fitted(IdentitySources::current().userName());
}

QString IpAdresiAl()
{
    const auto host = IdentitySources::current().localHostName();
    if (!host || host->isEmpty())
        return QStringLiteral("127.0.0.1");
    const QStringList addresses = IdentitySources::current().resolveIPv4(host->left(255));
    return addresses.isEmpty() ? QStringLiteral("127.0.0.1") : addresses.first();
}

QString MacAdresiAl()
{
    const IdentitySources &sources = IdentitySources::current();
    // The enumeration answers at most three adapters.
    const QList<int> adapters = sources.adapterNumbers().mid(0, 3);
    const QString zeros = QStringLiteral("00-00-00-00-00-00");
    QString text;
    for (qsizetype i = 0; i < adapters.size(); ++i) {
        const AdapterStatus status = sources.adapterStatus(adapters[i]);
        if ((status.result == 0 || status.result == 6) && status.status.size() >= 6) {
            QStringList groups;
            for (int b = 0; b < 6; ++b)
                groups << QStringLiteral("%1").arg(quint8(status.status[b]), 2, 16, QLatin1Char('0')).toUpper();
            text = groups.join(u'-');
        }
        // A failed first adapter leaves the text empty and ends the search; an all-zero
        // address moves on to the next one.
        if (text != zeros)
            break;
    }
    return text;
}

QString DiskSeriNoAl()
{
    const auto serials = IdentitySources::current().diskSerials();
    if (!serials || serials->isEmpty())
        return {};
    return serials->last().toUpper(); // the last item wins
}

QString BilgisayarIdAl()
{
    QString id = DiskSeriNoAl().trimmed();
    if (id.isEmpty())
        id = MacAdresiAl().trimmed();
    id = withoutBlanks(id);
    for (const Alias &alias : aliases)
        if (id == QStringView(alias.serial))
            id = QString::fromUtf16(alias.computerId);
    if (id == QStringView(placeholderDiskSerial))
        id = BilgisayarAdiAl() + id;
    return id;
}
