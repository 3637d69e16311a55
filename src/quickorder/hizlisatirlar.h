#pragma once

// The lines of a quick order: what the dealer brought (code, quantity), what the stock
// search made of it, and how far each line got towards the basket. A table model, so that
// the window shows the lines as they change and the tests read them the same way.

#include "datatable.h"
#include "hizlilisteayristir.h"
#include "satirhesapla.h"

#include <QAbstractTableModel>

struct HizliSatir
{
    enum Durum {
        Bekliyor,   // to be looked up
        Araniyor,   // a search is on its way
        Bulundu,    // one stock: ready for the basket
        Secilecek,  // several stocks match: the dealer picks one
        Bulunamadi, // no stock
        Hatali,     // bad code or quantity: never looked up or sent
        Gonderildi, // in the basket
        Reddedildi, // the server refused it (its reason in `not`)
        Belirsiz,   // sent when the connection broke: checked before it is sent again
        Gonderilecek, // part of a send under way: nothing is added into it meanwhile
    };
    QString kod;
    double miktar = 1;
    Durum durum = Bekliyor;
    QString not_;         // the mark or warning shown on the line
    int stokno = 0;       // the stock it must be, when known (an order repeated)
    DataTable stok;       // one row of the search's columns once found
    DataTable adaylar;    // the rows to pick from
    double oncekiSepetMiktari = 0; // the stock's basket quantity before this line was sent
    TStokRakamlari rakam;          // of stok at miktar, kept as either changes
};

class HizliSatirlar : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Kolon { KodK, MiktarK, DurumK, AdiK, FiyatK, TutarK, NotK, KolonSayisi };

    explicit HizliSatirlar(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // Lines in; a code already on a line that is not yet in the basket adds its quantity
    // there (a scanner's second read). Returns the rows touched.
    QList<int> ekle(const QList<HizliSatirGirdisi> &girdiler);
    void temizle();

    const HizliSatir &satir(int r) const { return m_satirlar.at(r); }
    int satirSayisi() const { return int(m_satirlar.size()); }
    // The search's answer for a line, or the failure to get one.
    void aramaSonucu(int r, const DataTable &sonuc);
    void aramaHatasi(int r, const QString &hata);
    void durumYaz(int r, HizliSatir::Durum durum, const QString &not_ = {});
    void oncekiMiktarYaz(int r, double miktar)
    {
        if (r >= 0 && r < m_satirlar.size())
            m_satirlar[r].oncekiSepetMiktari = miktar;
    }
    // Picks candidate aday of a line with several.
    void adaySec(int r, int aday);

    // The dialog's figures of a found line at its quantity.
    TStokRakamlari rakamlar(int r) const;
    // Net, VAT and gross of the lines found and not yet in the basket (being sent included).
    struct Toplam
    {
        double net = 0, kdv = 0, genel = 0;
    };
    Toplam toplam() const;

signals:
    void toplamDegisti();

private:
    void degisti(int r, bool toplamda = true);
    void rakamHesapla(HizliSatir &s) const;
    QList<HizliSatir> m_satirlar;
};
