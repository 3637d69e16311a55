/*
 * Builds a workbook by passing a Sheet through cellTable, workbookStream and compoundFile in that
 * order, and turns any LimitError into a WriteError. writeWorkbook builds all the bytes before it
 * opens the file, then writes them through QSaveFile, so every failure ends as a WriteError that
 * names the path.
 */
#include "xlsworkbook.h"

#include "celltable.h"
#include "compoundfile.h"
#include "workbookstream.h"

#include <QSaveFile>

namespace xls {
namespace {

WriteError fileError(const QString &path, const QString &reason)
{
    return WriteError(QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(path, reason).toStdString());
}

} // namespace

QByteArray workbookBytes(const Sheet &sheet)
{
    try {
        return compoundFile(workbookStream(cellTable(sheet)));
    } catch (const LimitError &e) {
        // The reason comes without a full stop, so one is added here; writeWorkbook instead puts
        // the reason in parentheses after the path.
        throw WriteError((e.reason + QLatin1Char('.')).toStdString());
    }
}

void writeWorkbook(const QString &path, const Sheet &sheet)
{
    // Built in full first: a sheet that does not fit never touches the file.
    QByteArray bytes;
    try {
        bytes = compoundFile(workbookStream(cellTable(sheet)));
    } catch (const LimitError &e) {
        throw fileError(path, e.reason);
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fileError(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        // Drops the partial write instead of committing it.
        file.cancelWriting();
        throw fileError(path, reason);
    }
    if (!file.commit())
        throw fileError(path, file.errorString());
}

} // namespace xls
