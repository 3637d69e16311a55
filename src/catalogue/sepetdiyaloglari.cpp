/*
 * Fills the stock detail dialog from a row, runs it modally, and on acceptance passes the typed
 * quantity (and, for a basket line, the unit price) to the basket calls. How the dialog is filled
 * depends on which list the row came from. Whether the basket is reloaded afterwards depends on
 * the server's answer.
 */
#include "sepetdiyaloglari.h"

#include "datatable.h"
#include "records.h"
#include "sepetislemleri.h"
#include "stokdolgusu.h"
#include "tstokayarinti.h"

namespace {

TStokDolgusu dolgu(const DataTable &kaynak, int satir, StokKaynagi nereden, int musteriTipi)
{
    // StokListesi breaks out of the switch to the shared return below. That return also catches
    // any value outside the enum.
    switch (nereden) {
    case StokKaynagi::Yeniler:
        return YeniSatirindanDolgu(kaynak, satir, musteriTipi);
    case StokKaynagi::Kampanyali:
        return KampanyaSatirindanDolgu(kaynak, satir);
    case StokKaynagi::StokListesi:
        break;
    }
    return StokSatirindanDolgu(kaynak, satir, musteriTipi);
}

} // namespace

void SatirEkleDiyalogu(QWidget *parent, const TSQLConnection &bagc, const TSonucBilgisi &sbilgi,
                       const DataTable &kaynak, int satir, StokKaynagi nereden,
                       const std::function<void()> &sepetYukle)
{
    // An out-of-range row opens nothing. This check also keeps the column reads below within the
    // table.
    if (satir < 0 || satir >= kaynak.rowCount())
        return;
    const int stokno = int(kaynak.toInt(satir, kaynak.indexOf(u"STOK_STOKNO")));
    Tstokayarinti dialog(parent, stokno);
    // Filled before exec, so the dialog opens already showing the row's price, rates and captions.
    dialog.Doldur(dolgu(kaynak, satir, nereden, sbilgi.MusteriTipi()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog closes with OK only on a readable quantity.
    const std::optional<int> sonuc =
        SepeteSatirEkle(bagc, sbilgi, kaynak, satir, dialog.Miktar().value_or(1));
    // Reloads only on the answer 1 (added). A nullopt means the connection could not be opened and
    // nothing was sent. Any other answer also leaves the basket view as it was.
    if (sonuc && *sonuc == 1 && sepetYukle)
        sepetYukle();
}

void SepetSatirDegistirDiyalogu(QWidget *parent, const TSQLConnection &bagc,
                                const TSonucBilgisi &sbilgi, const DataTable &sepet, int satir,
                                const std::function<void()> &sepetYukle)
{
    if (satir < 0 || satir >= sepet.rowCount())
        return;
    const int stokno = int(sepet.toInt(satir, sepet.indexOf(u"STOKNO")));
    Tstokayarinti dialog(parent, stokno);
    dialog.Doldur(SepetSatirindanDolgu(sepet, satir, sbilgi.MusteriTipi()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // If the dialog has no unit price, 0 is sent.
    const std::optional<int> sonuc = SepetSatirGuncelle(
        bagc, sbilgi, sepet, satir, dialog.Miktar().value_or(1), dialog.BirimFiyat().value_or(0));
    // Sent: the basket shows the server's state again, changed or not.
    if (sonuc && sepetYukle)
        sepetYukle();
}
