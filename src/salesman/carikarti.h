#pragma once

// The customer card "Cari Bilgileri": the focused customer row's address, contact, tax and
// balance data under fixed captions.

#include <QGroupBox>
#include <QList>

class DataTable;
class QLabel;

class CariKarti : public QGroupBox
{
    Q_OBJECT
public:
    explicit CariKarti(QWidget *parent = nullptr);

    // Shows row of table; fields the table does not have read as empty texts.
    void Doldur(const DataTable &table, int row);

    // The value shown under caption ("CariKod:", "Adres:", ...); empty for an unknown one.
    QString deger(const QString &baslik) const;

private:
    struct Satir
    {
        QString baslik;
        QLabel *deger;
    };
    QList<Satir> m_satirlar;
};
