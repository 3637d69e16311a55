#pragma once

#include <QByteArray>
#include <QString>

// Decodes picture text written as two hexadecimal digits per byte, first byte first.
// An odd final character is read as a one-digit number; a pair that is not hexadecimal
// throws ConversionError.
QByteArray HexCoz(QStringView text);
