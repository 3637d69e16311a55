// receipts: the card payments of collections, keyed by the collection's number, each with
// the bank's receipt as a PDF file named in the row (beside the import file). A card number
// is kept masked only; a file that is not a PDF rejects its row.

#include "importrun.h"

#include "commandline.h"
#include "database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace imports::detail {
namespace {

constexpr qint64 maxReceiptBytes = 20 * 1024 * 1024;
enum { collectionField, cardNumberField = 2, pdfField = 8 };

class ReceiptImport : public Import
{
public:
    using Import::Import;

protected:
    void prepare() override
    {
        // By the collection's number, as the file names them.
        QSqlQuery q = database::query(
            m_db, QStringLiteral("SELECT s.sirano, t.evrakno, s.tahsilat, s.kartsahibi, s.kartno, s.banka, s.taksit,"
                                 "       s.tutar, s.onaykodu, s.tarih, s.pdf"
                                 "  FROM sanalposodemeleri s JOIN tahsilatlar t ON t.idno = s.tahsilat"));
        while (q.next()) {
            Existing e;
            e.number = q.value(0).toLongLong();
            for (int i = 2; i <= 10; ++i)
                e.values << q.value(i);
            m_existing.insert(q.value(1).toString(), e);
        }
    }

    void planRow(RowPlan &plan, const QVariantList &fileValues) override
    {
        QVariantList values = fileValues;
        // What a receipt may show of a card: the first and last digits, the rest masked.
        const QString card = values.at(cardNumberField).toString();
        int digits = 0;
        for (const QChar c : card)
            digits += c.isDigit();
        if (digits > 10) {
            reject(plan, m_header.at(m_columnOf[cardNumberField]),
                   QStringLiteral("a whole card number is never stored: mask it as 5401 **** **** 1234"));
            return;
        }
        if (m_columnOf[pdfField] >= 0 && !values.at(pdfField).toString().isEmpty()) {
            QFile file(QFileInfo(m_options.file).dir().filePath(values.at(pdfField).toString()));
            if (!file.open(QIODevice::ReadOnly)) {
                reject(plan, m_header.at(m_columnOf[pdfField]),
                       QStringLiteral("%1 cannot be read: %2").arg(file.fileName(), file.errorString()));
                return;
            }
            if (file.size() > maxReceiptBytes) {
                reject(plan, m_header.at(m_columnOf[pdfField]),
                       QStringLiteral("larger than %1 MB").arg(maxReceiptBytes >> 20));
                return;
            }
            const QByteArray pdf = file.readAll();
            if (!pdf.startsWith("%PDF-")) {
                reject(plan, m_header.at(m_columnOf[pdfField]), QStringLiteral("%1 is not a PDF file").arg(file.fileName()));
                return;
            }
            values[pdfField] = pdf;
        } else {
            values[pdfField] = QVariant(QMetaType(QMetaType::QByteArray)); // drawn from the payment
        }
        planTableRow(plan, values);
    }
};

} // namespace

Summary runReceipts(QSqlDatabase db, const Options &options)
{
    ReceiptImport import(db, options, receiptsKind());
    return import.run();
}

} // namespace imports::detail
