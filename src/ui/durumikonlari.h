#pragma once

// The pictures every list shares: the stock-state icons, "Evet"/"Hayır" and the picture
// icon. One place, so that the stock list, the basket, the balances and the legend of the
// main window show the same picture for the same code.

#include <QIcon>
#include <QList>
#include <QMap>
#include <QString>

// DURUM codes 0..6 and the empty state.
QIcon DurumIkonu(int code);
QIcon BosDurumIkonu();
// The icon's name, as a tooltip would show it ("Yok", "Var", ...); empty for unknown codes.
QString DurumAdi(int code);
// Icons for ListGrid::setIcons over a DURUM column.
QMap<int, QIcon> DurumIkonlari();

QIcon EvetIkonu();
QIcon HayirIkonu();
QIcon ResimIkonu();

// The legend of the main window, left to right: state code and its label text.
struct DurumAciklamasi
{
    int code;
    QString text;
};
QList<DurumAciklamasi> DurumAciklamalari();
