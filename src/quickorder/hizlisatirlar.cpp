/*
 * Holds the quick-order lines as a Qt table model and moves each line through its states. ekle
 * adds entered lines or merges them into open ones. aramaSonucu or aramaHatasi turns a search
 * answer into Bulundu, Secilecek or Bulunamadi, or back to Bekliyor. adaySec settles a pick, and
 * durumYaz records progress towards the basket. Each change recomputes the line's cached figures
 * and emits dataChanged, and toplamDegisti when the totals may move.
 */
#include "hizlisatirlar.h"

#include "durumikonlari.h"
#include "hizlieslesme.h"
#include "numberpattern.h"

#include <QBrush>
#include <QColor>
#include <QSet>

namespace {

QString tutar(double d)
{
    return FormatFloat(u"#,###,##0.00", d);
}

QString miktarMetni(double d)
{
    return FormatFloat(u"#,##0.###", d);
}

double sayi(const DataTable &t, const char *alan)
{
    const int c = t.indexOf(QString::fromLatin1(alan));
    // Reads the first row only, since stok holds a single row. A missing column or an empty table
    // counts as 0.
    return c >= 0 && t.rowCount() > 0 ? t.toDouble(0, c) : 0;
}

QString adayMetni(const DataTable &t, int r)
{
    const auto metin = [&](const char *alan) {
        const int c = t.indexOf(QString::fromLatin1(alan));
        return c >= 0 ? t.displayText(r, c) : QString();
    };
    // Builds the candidate text as "code – name (brand)". A column the answer lacks leaves its
    // part empty.
    return metin("URETICIKODU") + QStringLiteral(" – ") + metin("ADI") +
           QStringLiteral(" (") + metin("MARKA") + u')';
}

// Copies row r cell by cell in column order, so hedef must have t's columns. tekSatir and
// aramaSonucu ensure this by building hedef from t.columnDefs().
void satirKopyala(DataTable &hedef, const DataTable &t, int r)
{
    QVariantList degerler;
    for (int c = 0; c < t.columnCount(); ++c)
        degerler << t.value(r, c);
    hedef.appendRow(degerler);
}

// A table of the answer's columns holding only row r.
DataTable tekSatir(const DataTable &t, int r)
{
    DataTable out(t.columnDefs());
    satirKopyala(out, t, r);
    return out;
}

} // namespace

HizliSatirlar::HizliSatirlar(QObject *parent) : QAbstractTableModel(parent) {}

int HizliSatirlar::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_satirlar.size());
}

int HizliSatirlar::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : KolonSayisi;
}

QVariant HizliSatirlar::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList basliklar{QStringLiteral("Kod"),      QStringLiteral("Miktar"),
                                       QStringLiteral("Durum"),    QStringLiteral("Stok Adı"),
                                       QStringLiteral("KDV Dahil Fiyat"), QStringLiteral("Tutar"),
                                       QStringLiteral("Açıklama")};
    // QStringList::value returns an empty string for any section outside the seven titles.
    return basliklar.value(section);
}

Qt::ItemFlags HizliSatirlar::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the name cell of a line that has several candidates is editable. AdayDelegesi then
    // offers those candidates in a drop-down.
    if (index.isValid() && index.column() == AdiK &&
        m_satirlar.at(index.row()).durum == HizliSatir::Secilecek)
        f |= Qt::ItemIsEditable; // the candidates to pick from
    return f;
}

QVariant HizliSatirlar::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_satirlar.size())
        return {};
    const HizliSatir &s = m_satirlar.at(index.row());
    // A line counts as found once stok holds a row, whatever its durum. A Gonderildi line
    // therefore still shows its name, price and total.
    const bool bulundu = s.stok.rowCount() > 0;
    const bool kirmizi = s.durum == HizliSatir::Bulunamadi || s.durum == HizliSatir::Hatali ||
                         s.durum == HizliSatir::Reddedildi;
    if (role == Qt::ForegroundRole && kirmizi)
        return QBrush(QColor(200, 0, 0));
    if (role == Qt::TextAlignmentRole && (index.column() == MiktarK || index.column() == FiyatK ||
                                          index.column() == TutarK))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::DecorationRole && index.column() == DurumK && bulundu)
        return DurumIkonu(int(s.stok.toInt(0, s.stok.indexOf(u"DURUM"))));
    // The candidate texts come in adaylar row order, so the combo's index i is adaylar row i when
    // it reaches adaySec.
    if (role == Qt::UserRole && index.column() == AdiK) {
        QStringList adaylar;
        for (int r = 0; r < s.adaylar.rowCount(); ++r)
            adaylar << adayMetni(s.adaylar, r);
        return adaylar;
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole)
        return {};
    switch (index.column()) {
    case KodK:
        return s.kod;
    case MiktarK:
        return miktarMetni(s.miktar);
    case DurumK:
        return bulundu ? DurumAdi(int(s.stok.toInt(0, s.stok.indexOf(u"DURUM")))) : QString();
    case AdiK:
        if (s.durum == HizliSatir::Secilecek)
            return QStringLiteral("%1 stok uyuyor: seçmek için F2").arg(s.adaylar.rowCount());
        return bulundu ? s.stok.displayText(0, s.stok.indexOf(u"ADI")) : QString();
    case FiyatK:
        return bulundu ? tutar(rakamlar(index.row()).KdvDahilBirim) : QString();
    case TutarK:
        return bulundu ? tutar(rakamlar(index.row()).GenelTutar) : QString();
    case NotK:
        return s.not_;
    }
    return {};
}

bool HizliSatirlar::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != AdiK ||
        m_satirlar.at(index.row()).durum != HizliSatir::Secilecek)
        return false;
    bool ok = false;
    // The value is the chosen combo index. A value that is not an integer is refused, and the line
    // stays as it was.
    const int aday = value.toInt(&ok);
    if (!ok)
        return false;
    adaySec(index.row(), aday);
    return true;
}

QList<int> HizliSatirlar::ekle(const QList<HizliSatirGirdisi> &girdiler)
{
    QList<int> dokunulan;
    QSet<int> dokunulanlar; // the same, to look up: a long list repeats many codes
    QList<HizliSatir> yeniler;
    // The key is the folded code, then '#', then stokno. For example, "ab-12" and "AB 12" both
    // give "AB12#0" and merge into one line, while the same code pinned to stock 7 ("AB12#7")
    // stays separate.
    QHash<QString, int> acik; // folded code -> row still open for more
    for (int r = 0; r < m_satirlar.size(); ++r) {
        const HizliSatir &s = m_satirlar.at(r);
        // A scanner's second read goes into a line still being prepared, never into one
        // that is in the basket or on its way there.
        if (s.durum == HizliSatir::Bekliyor || s.durum == HizliSatir::Araniyor ||
            s.durum == HizliSatir::Bulundu || s.durum == HizliSatir::Secilecek ||
            s.durum == HizliSatir::Bulunamadi || s.durum == HizliSatir::Reddedildi)
            acik.insert(HizliKodKatla(s.kod) + u'#' + QString::number(s.stokno), r);
    }
    for (const HizliSatirGirdisi &g : girdiler) {
        if (g.hata.isEmpty()) {
            const QString katli = HizliKodKatla(g.kod) + u'#' + QString::number(g.stokno);
            if (const auto it = acik.constFind(katli); it != acik.cend()) {
                const int r = *it;
                // Row numbers at or past m_satirlar.size() index into yeniler, because new lines
                // join m_satirlar only after the loop.
                HizliSatir &s = r < m_satirlar.size() ? m_satirlar[r]
                                                      : yeniler[r - m_satirlar.size()];
                s.miktar += g.miktar;
                rakamHesapla(s);
                // Merging past hizliEnCokMiktar marks the line Hatali and removes its key, so the
                // next read of that code starts a fresh line. For example, 9999 + 2 = 10001 is
                // over 10000.
                if (s.miktar > hizliEnCokMiktar) {
                    s.durum = HizliSatir::Hatali;
                    s.not_ = QStringLiteral("Miktar en çok %L1 olabilir")
                                 .arg(hizliEnCokMiktar, 0, 'f', 0);
                    acik.remove(katli);
                }
                // dokunulanlar keeps dokunulan free of duplicates when one call merges into the
                // same row many times.
                if (!dokunulanlar.contains(r)) {
                    dokunulanlar.insert(r);
                    dokunulan << r;
                }
                continue;
            }
            // The key is registered before the line is built, so a repeat later in the same list
            // merges into this line. Input that has an error is never registered: each bad entry
            // gets its own Hatali line.
            acik.insert(katli, int(m_satirlar.size() + yeniler.size()));
        }
        HizliSatir s;
        s.kod = g.kod;
        s.miktar = g.miktar;
        s.stokno = g.stokno;
        if (!g.hata.isEmpty()) {
            s.durum = HizliSatir::Hatali;
            s.not_ = g.hata;
        }
        const int yeniSatir = int(m_satirlar.size() + yeniler.size());
        dokunulan << yeniSatir;
        dokunulanlar.insert(yeniSatir);
        yeniler << s;
    }
    // All new lines are inserted in one beginInsertRows/endInsertRows block after the loop, so
    // views see a single insert.
    if (!yeniler.isEmpty()) {
        beginInsertRows({}, int(m_satirlar.size()), int(m_satirlar.size() + yeniler.size() - 1));
        m_satirlar << yeniler;
        endInsertRows();
    }
    for (const int r : std::as_const(dokunulan))
        if (r < m_satirlar.size())
            emit dataChanged(index(r, 0), index(r, KolonSayisi - 1));
    // toplamDegisti is emitted on every call, even one that changed nothing.
    emit toplamDegisti();
    return dokunulan;
}

void HizliSatirlar::temizle()
{
    beginResetModel();
    m_satirlar.clear();
    endResetModel();
    emit toplamDegisti();
}

void HizliSatirlar::degisti(int r, bool toplamda)
{
    // The whole row is repainted, because state, note, price and total can change together.
    emit dataChanged(index(r, 0), index(r, KolonSayisi - 1));
    if (toplamda)
        emit toplamDegisti();
}

void HizliSatirlar::aramaSonucu(int r, const DataTable &sonuc)
{
    // An answer for a line that meanwhile went over the limit, or was cleared, is not its.
    if (r < 0 || r >= m_satirlar.size() || m_satirlar[r].durum != HizliSatir::Araniyor)
        return;
    HizliSatir &s = m_satirlar[r];
    // HizliEsle splits the answer into exact and containing rows. Below, one candidate gives
    // Bulundu, none gives Bulunamadi, and several give Secilecek.
    HizliEslesme e = HizliEsle(sonuc, s.kod);
    s.stok = DataTable();
    s.adaylar = DataTable();
    s.not_.clear();
    if (s.stokno > 0) {
        // A repeated order wants its own stock, whatever else the code matches.
        const int c = sonuc.indexOf(u"STOK_STOKNO");
        e.tamlar.clear();
        e.benzerler.clear();
        // When the answer has no STOK_STOKNO column, tamlar stays empty and benzerler was cleared,
        // so the line becomes Bulunamadi.
        for (int r = 0; c >= 0 && r < sonuc.rowCount(); ++r)
            if (sonuc.toInt(r, c) == s.stokno)
                e.tamlar << r;
    }
    // Exact matches win, and benzerler is used only when there is none. For example, 1 exact and 4
    // containing rows give Bulundu on the exact row; 0 exact and 4 containing rows give Secilecek
    // with 4 candidates.
    const QList<int> &adaylar = e.tamlar.isEmpty() ? e.benzerler : e.tamlar;
    if (adaylar.size() == 1) {
        s.stok = tekSatir(sonuc, adaylar.first());
        s.durum = HizliSatir::Bulundu;
        // A single row found only because it contains the code is accepted, but the line gets a
        // note to check it.
        if (e.tamlar.isEmpty())
            s.not_ = QStringLiteral("Kod tam uymuyor, kontrol ediniz");
    } else if (adaylar.isEmpty()) {
        s.durum = HizliSatir::Bulunamadi;
        s.not_ = s.stokno > 0 ? QStringLiteral("Siparişteki stok artık bulunamıyor")
                              : QStringLiteral("Stok bulunamadı");
    } else {
        s.adaylar = DataTable(sonuc.columnDefs());
        for (const int a : adaylar)
            satirKopyala(s.adaylar, sonuc, a);
        s.durum = HizliSatir::Secilecek;
    }
    // The figures are recomputed for every outcome. When stok is empty, as for Bulunamadi and
    // Secilecek, they reset to zeros.
    rakamHesapla(s);
    if (s.durum == HizliSatir::Bulundu) {
        // Every state but "Var" is one the dealer should see before ordering: none in stock,
        // running low, on its way, ask by phone, special order, being supplied.
        const int durum = int(s.stok.toInt(0, s.stok.indexOf(u"DURUM")));
        // The stock-state note is written only when no note is set yet, so it never overwrites the
        // partial-code warning.
        if (durum != 1 && s.not_.isEmpty())
            s.not_ = QStringLiteral("Stok durumu: ") + DurumAdi(durum);
    }
    degisti(r);
}

void HizliSatirlar::aramaHatasi(int r, const QString &hata)
{
    // Uses the same guard as aramaSonucu: a failure for a line that is no longer waiting on a
    // search is ignored.
    if (r < 0 || r >= m_satirlar.size() || m_satirlar[r].durum != HizliSatir::Araniyor)
        return;
    HizliSatir &s = m_satirlar[r];
    s.durum = HizliSatir::Bekliyor; // looked up again on the next try
    s.not_ = hata;
    degisti(r);
}

void HizliSatirlar::durumYaz(int r, HizliSatir::Durum durum, const QString &not_)
{
    if (r < 0 || r >= m_satirlar.size())
        return;
    // Only found lines count in the totals; a list of 500 lines going into the queue must
    // not add them all up 500 times.
    const auto sayilir = [](HizliSatir::Durum d) {
        return d == HizliSatir::Bulundu || d == HizliSatir::Gonderilecek;
    };
    // toplamDegisti fires only when the line moves into or out of the counted states. Bulundu →
    // Gonderilecek keeps the sum unchanged, so it does not fire.
    const bool toplamda = sayilir(m_satirlar[r].durum) != sayilir(durum);
    m_satirlar[r].durum = durum;
    m_satirlar[r].not_ = not_;
    degisti(r, toplamda);
}

void HizliSatirlar::adaySec(int r, int aday)
{
    HizliSatir &s = m_satirlar[r];
    if (aday < 0 || aday >= s.adaylar.rowCount())
        return;
    // The picked row becomes stok and the candidates are dropped, so the name cell stops being
    // editable.
    s.stok = tekSatir(s.adaylar, aday);
    s.adaylar = DataTable();
    rakamHesapla(s);
    s.durum = HizliSatir::Bulundu;
    s.not_.clear();
    degisti(r);
}

TStokRakamlari HizliSatirlar::rakamlar(int r) const
{
    // Returns the figures cached by rakamHesapla; nothing is recomputed here.
    return m_satirlar.at(r).rakam;
}

void HizliSatirlar::rakamHesapla(HizliSatir &s) const
{
    // An empty stok gives zeroed figures. Otherwise StokRakamlari takes the price, four discounts
    // and the VAT rate from the stock row, together with the line's quantity.
    s.rakam = s.stok.rowCount() == 0
                  ? TStokRakamlari()
                  : StokRakamlari(sayi(s.stok, "FIYAT"), sayi(s.stok, "IND1"), sayi(s.stok, "IND2"),
                                  sayi(s.stok, "IND3"), sayi(s.stok, "IND4"), sayi(s.stok, "KDV"),
                                  s.miktar);
}

HizliSatirlar::Toplam HizliSatirlar::toplam() const
{
    Toplam t;
    for (int r = 0; r < m_satirlar.size(); ++r) {
        const HizliSatir::Durum d = m_satirlar.at(r).durum;
        // Gonderildi lines are already in the basket and are left out. Lines being sent still
        // count.
        if (d != HizliSatir::Bulundu && d != HizliSatir::Gonderilecek)
            continue;
        const TStokRakamlari k = rakamlar(r);
        t.net += k.NetTutar;
        t.genel += k.GenelTutar;
    }
    // VAT is taken as gross minus net rather than summed separately, so net plus VAT equals gross.
    t.kdv = t.genel - t.net;
    return t;
}
