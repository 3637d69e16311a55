#pragma once

// A scan of the slip a card terminal printed for a payment and the dealer signed: the
// bank's lines on thermal paper under a scanner's grain, 80 mm wide and 200 mm long. A
// receipt may carry one (ayarlar, under slipScanKey); the demo uses it to make one receipt
// PDF as big as asked for. A scan is drawn and handed on in bands, never held whole.

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QSqlDatabase>
#include <QString>

inline const QString slipScanKey = QStringLiteral("slipgoruntusu");
inline constexpr int slipBandRows = 512; // a multiple of a JPEG block's 16 rows

// What the terminal printed.
struct SlipFacts
{
    int sirano = 0; // the card payment; also seeds the grain and the signature
    QString banka, kartsahibi, kartno, onaykodu, tutar;
    int taksit = 1;
    QDateTime tarih;
};

// The value stored under slipScanKey: "sirano WIDTHxHEIGHT".
QString slipScanSetting(int sirano, QSize pixels);

// The pixel size of the scan attached to card payment sirano; empty when it has none.
QSize attachedSlipScan(QSqlDatabase db, int sirano);

// A line for the start-up log naming the receipt that carries a scan, its collection and
// account; empty when none does.
QString describeSlipScan(QSqlDatabase db);

// The pixel size of a scan whose bands come to at least jpegBytes in a PDF: the bytes a
// pixel of grain takes are measured once through QPdfWriter itself, whatever it encodes
// pictures with. Needs a QGuiApplication.
QSize slipScanSize(qint64 jpegBytes);

// Rows top .. top + rows - 1 of a scan of the given size.
QImage slipScanBand(const SlipFacts &facts, QSize size, int top, int rows);
