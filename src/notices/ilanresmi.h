#pragma once

// A notice's picture from the hexadecimal text it travels as. Safe on any thread.

#include <QImage>
#include <QString>

// Null, with *why set, when the text is not hexadecimal or its bytes are not a picture;
// null without a reason for an empty text.
QImage IlanResmi(const QString &hex, QString *why = nullptr);
