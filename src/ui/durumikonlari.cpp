/*
 * Loads icons from the Qt resources under ":/ui/icons" by name. It maps the DURUM codes 0..6 to
 * their icons and names, and lists the legend entries.
 */
#include "durumikonlari.h"

namespace {
QIcon icon(const QString &name)
{
    return QIcon(QStringLiteral(":/ui/icons/%1.svg").arg(name));
}
} // namespace

QIcon DurumIkonu(int code)
{
    // Codes outside 0..6, such as -1 or 7, fall back to the empty-state icon instead of a missing
    // resource.
    if (code < 0 || code > 6)
        return BosDurumIkonu();
    return icon(QStringLiteral("durum-%1").arg(code));
}

QIcon BosDurumIkonu()
{
    return icon(QStringLiteral("durum-bos"));
}

QString DurumAdi(int code)
{
    static const QString names[] = {
        QStringLiteral("Yok"),
        QStringLiteral("Var"),
        QStringLiteral("Telefon Açınız"),
        QStringLiteral("Yolda"),
        QStringLiteral("Özel Sipariş"),
        QStringLiteral("Tedarik Sürecinde"),
        QStringLiteral("Azalıyor"),
    };
    // names is indexed by code, so the order of its entries must follow the codes 0..6.
    return code >= 0 && code <= 6 ? names[code] : QString();
}

QMap<int, QIcon> DurumIkonlari()
{
    QMap<int, QIcon> icons;
    for (int code = 0; code <= 6; ++code)
        icons.insert(code, DurumIkonu(code));
    return icons;
}

QIcon EvetIkonu()
{
    return icon(QStringLiteral("evet"));
}

QIcon HayirIkonu()
{
    return icon(QStringLiteral("hayir"));
}

QIcon ResimIkonu()
{
    return icon(QStringLiteral("resim"));
}

QList<DurumAciklamasi> DurumAciklamalari()
{
    // The legend runs in its own order, not code order; the spaces in the texts are kept as they
    // stand.
    return {
        {1, QStringLiteral(" Stok mevcut  ")},
        {6, QStringLiteral("  Az var    ")},
        {2, QStringLiteral(" Telefon Açınız  ")},
        {3, QStringLiteral(" Yolda  ")},
        {5, QStringLiteral(" Tedarik Sürecinde ")},
        {4, QStringLiteral(" Özel Sipariş  ")},
        {0, QStringLiteral(" Yok  ")},
    };
}
