#pragma once

// "Sipariş Onay": the order's summary in a fixed-pitch font, so that the padded field names
// line up, and the question whether to send it. "Evet" accepts, "Hayır" and closing reject.

#include <QDialog>

class QLabel;
class QPushButton;

class TONAYSIP : public QDialog
{
    Q_OBJECT
public:
    // ozet: the summary's lines joined by "\r\n".
    TONAYSIP(const QString &ozet, QWidget *parent = nullptr);

    QLabel *Label2;
    QLabel *soru;
    QPushButton *evet;
    QPushButton *hayir;

protected:
    void showEvent(QShowEvent *event) override;
};

// The summary's lines: each field name padded to eleven characters with its ": ".
QString SiparisOzeti(const QString &kullanici, const QString &cari, const QString &teslim,
                     const QString &kargoTuru, const QString &tutar, const QString &kargoFirmasi,
                     const QString &aciklama);
