/*
 * Capitalises each typed printable character by Turkish rules and forwards a rebuilt key event.
 * Keys held with Control or Alt, and text that is already upper case, go through unchanged.
 */
#include "buyukharfkutusu.h"

#include <QKeyEvent>
#include <QLocale>

BuyukHarfKutusu::BuyukHarfKutusu(QWidget *parent) : QLineEdit(parent) {}

void BuyukHarfKutusu::keyPressEvent(QKeyEvent *event)
{
    static const QLocale turkce(QLocale::Turkish, QLocale::Turkey);
    const QString metin = event->text();
    const bool yazi = !metin.isEmpty() && metin.at(0).isPrint() &&
                      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const QString buyuk = yazi ? turkce.toUpper(metin) : metin;
    if (buyuk == metin) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The copy keeps key, modifiers and repeat, and its acceptance is handed back to the caller.
    QKeyEvent buyukTus(event->type(), event->key(), event->modifiers(), buyuk,
                       event->isAutoRepeat(), ushort(event->count()));
    QLineEdit::keyPressEvent(&buyukTus);
    event->setAccepted(buyukTus.isAccepted());
}
