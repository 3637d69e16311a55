/*
 * Hooks textEdited, which fires only for the user's edits, so the setText inside the slot does not
 * call it again.
 */
#include "buyukharf.h"

#include <QLineEdit>

void BuyukHarfYap(QLineEdit *field)
{
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int cursor = field->cursorPosition();
        field->setText(upper);
        field->setCursorPosition(qMin(cursor, int(upper.size())));
    });
}
