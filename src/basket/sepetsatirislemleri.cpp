/*
 * Connects the basket grid's context menu and double click to three line commands, each run
 * through Komut. Deitir1Click either flips the focused line's SEC tick or passes the line to the
 * injected change callback. SatrSil1Click and HepsiniSil1Click ask for confirmation, open a copy
 * connection from the basket view, call the server with a copy of the session, close the
 * connection and reload the basket. odakSatiri maps the grid's current row to the table and moves
 * the table's cursor there, and the FieldByName reads that follow depend on that cursor.
 */
#include "sepetsatirislemleri.h"

#include "async.h"
#include "listgrid.h"
#include "mesajgoster.h"
#include "records.h"
#include "sepetgorunumu.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QMenu>
#include <QTableView>

namespace {

// The server methods take a std::unique_ptr<TSonucBilgisi>, so each call gets its own copy made by
// Kopyala, and the referenced session m_sbilgi stays where it is.
std::unique_ptr<TSonucBilgisi> kopya(const TSonucBilgisi &s)
{
    auto k = std::make_unique<TSonucBilgisi>();
    k->Kopyala(s);
    return k;
}

} // namespace

// Parented to the basket view, like the menu, so both are destroyed with it.
SepetSatirIslemleri::SepetSatirIslemleri(SepetGorunumu &sepet, TSonucBilgisi &sbilgi)
    : QObject(&sepet), m_sepet(sepet), m_sbilgi(sbilgi)
{
    PopupMenu1 = new QMenu(&sepet);
    QAction *degistir = PopupMenu1->addAction(QStringLiteral("Satır Değiştir"));
    PopupMenu1->addSeparator();
    QAction *sil = PopupMenu1->addAction(QStringLiteral("Satır Sil"));
    PopupMenu1->addSeparator();
    QAction *hepsi = PopupMenu1->addAction(QStringLiteral("Hepsini Sil"));
    connect(degistir, &QAction::triggered, this, [this] { Komut([this] { Deitir1Click(); }); });
    connect(sil, &QAction::triggered, this, [this] { Komut([this] { SatrSil1Click(); }); });
    connect(hepsi, &QAction::triggered, this, [this] { Komut([this] { HepsiniSil1Click(); }); });

    QTableView *view = sepet.cxGrid2->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a table view the requested position is in viewport coordinates, so it is mapped to
    // global through the viewport, not through the view.
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &pos) {
        PopupMenu1->popup(view->viewport()->mapToGlobal(pos));
    });
    connect(sepet.cxGrid2, &ListGrid::rowDoubleClicked, this,
            [this] { Komut([this] { Deitir1Click(); }); });
}

int SepetSatirIslemleri::odakSatiri()
{
    const int satir = m_sepet.cxGrid2->currentRow();
    DataTable &sepet = m_sepet.sepet();
    // No current row (-1), or a row past the end, gives -1, and every caller then does nothing.
    if (satir < 0 || satir >= sepet.rowCount())
        return -1;
    const int sirano = int(sepet.toInt(satir, sepet.indexOf(u"SIRANO")));
    // The grid's row and the table's cursor can differ, so the cursor is moved by SIRANO before
    // any FieldByName read.
    sepet.Locate({QStringLiteral("SIRANO")}, {sirano});
    return satir;
}

void SepetSatirIslemleri::Deitir1Click()
{
    const int satir = odakSatiri();
    if (satir < 0)
        return;
    DataTable &sepet = m_sepet.sepet();
    // Any column other than SEC goes to the change callback; when no callback has been set, the
    // double click does nothing.
    if (m_sepet.cxGrid2->currentField() != u"SEC") {
        if (m_degistir)
            m_degistir(sepet, satir);
        return;
    }
    // The "Seç" column: the double click ticks or unticks, the grid never edits the box.
    const int sirano = int(sepet.FieldByName(u"SIRANO").AsInteger());
    // 0 becomes 1, and any other value becomes 0; for example, a stored 2 becomes 0.
    const int secim = sepet.FieldByName(u"SEC").AsInteger() == 0 ? 1 : 0;
    // The tick is posted locally first, because the redraw, the send to the server and the totals
    // (which count SEC = 1) all read the posted value.
    sepet.Edit();
    sepet.FieldByName(u"SEC").setValue(secim);
    sepet.Post();
    m_sepet.cxGrid2->refresh();
    m_sepet.SatirSecimGonder(sirano, secim);
    m_sepet.SepetToplamHesapla();
}

void SepetSatirIslemleri::SatrSil1Click()
{
    const int satir = odakSatiri();
    if (satir < 0)
        return;
    DataTable &sepet = m_sepet.sepet();
    const int sirano = int(sepet.FieldByName(u"SIRANO").AsInteger());
    // The description sent with the delete is "BARKOD-STOKADI" of the focused row. It is read
    // before the dialog opens.
    const QString aciklama = sepet.displayText(satir, sepet.indexOf(u"BARKOD")) + u'-' +
                             sepet.displayText(satir, sepet.indexOf(u"STOKADI"));
    if (MesajGoster(QStringLiteral("Satırı silmek istiyor musunuz "), mtConfirmation, {mbYes, mbNo},
                    0, mbNo) != mrYes)
        return;
    std::unique_ptr<TSQLConnection> baglanti = m_sepet.KopyaBaglantiAc();
    if (!baglanti)
        return;
    {
        TServerMethods1Client client(baglanti.get(), false);
        // The inner scope destroys the client before the connection is closed.
        client.SepetSatirSil(kopya(m_sbilgi), sirano, aciklama); // the reload shows the truth
    }
    baglanti->Close();
    m_sepet.SepetYukle();
    MesajGoster(QStringLiteral("Satır silindi !"), mtInformation, {mbOK}, 0, mbOK);
}

void SepetSatirIslemleri::HepsiniSil1Click()
{
    // An unloaded or empty basket returns at once, without asking.
    if (!m_sepet.Yuklendi() || m_sepet.sepet().rowCount() == 0)
        return;
    if (MesajGoster(QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz "), mtConfirmation,
                    {mbYes, mbNo}, 0, mbNo) != mrYes)
        return;
    std::unique_ptr<TSQLConnection> baglanti = m_sepet.KopyaBaglantiAc();
    if (!baglanti)
        return;
    {
        TServerMethods1Client client(baglanti.get(), false);
        client.SepetHepsiniSil(kopya(m_sbilgi));
    }
    // Unlike the single-line delete, the message is shown before the connection is closed and the
    // basket reloaded.
    MesajGoster(QStringLiteral("Sepet Silindi !"), mtInformation, {mbOK}, 0, mbOK);
    baglanti->Close();
    m_sepet.SepetYukle();
}
