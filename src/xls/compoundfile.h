#pragma once
// The OLE2 compound file (CFB version 3, 512-byte sectors) that carries a BIFF8 workbook as
// its single stream named "Workbook".

#include <QByteArray>

namespace xls {

QByteArray compoundFile(const QByteArray &workbookStream);

} // namespace xls
