#pragma once

// "Bakiye Siparişler": the outstanding balance lines of one account, their totals, the
// footer of the focused line's order, and for salesmen the commands that delete a balance
// or change its quantity or price.
//
// The same window serves the main window's tab "Bakiyeler" (embedded, no border), the
// previous orders' "Sipariş Bakiyeleriniz" and the customer board's "Bakiyelerini Göster"
// (both modal); BakiyeGorunumuVer decides what each shows to whom.
//
// Every remote call runs on a pool worker over a copy of the connection, so the window is
// never blocked: the load with the tab load pattern, a footer per focus change (a newer
// focus drops the answer of an older one), and each change, after which the list is loaded
// again. A failure is reported with its own text; a failed load keeps the rows shown.

#include "bakiyegorunumu.h"
#include "datatable.h"
#include "records.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>

class BusyIndicator;
class ListGrid;
class QAction;
class QMenu;
class SiparisDipPaneli;
class TabLoader;
class TServerMethods1Client;
class TSQLConnection;

class Tbakiyesiparisler : public QDialog
{
    Q_OBJECT
public:
    // bagc and sbilgi are the caller's (not owned) and must outlive the window; the account
    // is sbilgi's CARINO, and every change passes a fresh copy of sbilgi.
    Tbakiyesiparisler(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi, BakiyeGirisi giris,
                      QWidget *parent = nullptr);
    ~Tbakiyesiparisler() override;

    // Loads the balances; yuklendi follows. A load asked for while one runs folds into one
    // more when it ends.
    void BakiyeAlalim();
    bool Yukleniyor() const;
    // Whether a footer is being fetched.
    bool DipYukleniyor() const { return m_dipCalisiyor; }
    // The order whose footer the panel shows; -1 when none is known.
    int GosterilenDip() const { return m_gosterilenDip; }
    // Totals of the whole list into the panel.
    void ToplamlariHesapla();

    // The commands, on the focused line; nothing without one.
    void BakiyeyiSil();
    void BakiyeDegistir();
    void FiyatDegistir();

    // Placement: the tab's corner and size, or the modal window's.
    void Goster();
    // Screen width of the column rule; 0: the real screen's (tests set it).
    void setEkranGenisligi(int px);
    void KolonGenislikleri();

    ListGrid *grid() const { return m_grid; }
    SiparisDipPaneli *dipPaneli() const { return m_panel; }
    QMenu *menu() const { return m_menu; }
    QAction *silKomutu() const { return m_sil; }
    QAction *degistirKomutu() const { return m_degistir; }
    QAction *fiyatKomutu() const { return m_fiyat; }
    const DataTable &bakiyeler() const { return m_bakiyeler; }
    BakiyeGorunumu gorunum() const { return m_gorunum; }

    void reject() override;

signals:
    // After every load, with whether it failed.
    void yuklendi(bool failed);
    // After a focused line's footer was written (or emptied for an unknown order).
    void dipYazildi(int idno);
    // After a change ended: the list has been loaded again and the message shown.
    void degisiklikBitti(bool ok);

private:
    void KullaniciTipiUygula();
    void OdakDegisti(int satir);
    void DipIste(int idno);
    void DipBaslat();
    // Runs a change on a worker with a fresh copy of the session record; a failure shows the
    // server's text. Either way the list is loaded again, and after that basari runs when
    // the change was made.
    void
    Degisiklik(std::function<void(TServerMethods1Client &, std::unique_ptr<TSonucBilgisi>)> cagri,
               std::function<void()> basari);
    // What the commands send of a line.
    struct Satir
    {
        int stokno = 0, sirano = 0, stokharNo = 0;
        double miktar = 0, kalan = 0;
        QString barkod;
    };
    Satir satirOku(int satir) const;
    int odak() const;
    double sayi(int satir, QStringView alan) const;
    QString metin(int satir, QStringView alan) const;
    std::unique_ptr<TSonucBilgisi> oturumKopyasi() const;

    const TSQLConnection &m_bagc;
    const TSonucBilgisi &m_sbilgi;
    const BakiyeGirisi m_giris;
    const BakiyeGorunumu m_gorunum;
    DataTable m_bakiyeler;
    std::shared_ptr<DataTable> m_gelen;         // the worker's answer, until the window takes it
    std::shared_ptr<std::atomic<int>> m_carino; // the account of the running load
    TSiparisDipAyrinti m_dip;
    ListGrid *m_grid;
    SiparisDipPaneli *m_panel;
    BusyIndicator *m_busy;
    TabLoader *m_yukleyici;
    QMenu *m_menu;
    QAction *m_sil, *m_degistir, *m_fiyat;
    int m_ekranGenisligi = 0;
    int m_korunacakSatir = 0; // STOKHAR_NO of the line to focus after a load
    int m_gosterilenDip = -1; // the order whose footer is shown
    int m_istenenDip = -1;    // the order whose footer is wanted next
    bool m_dipCalisiyor = false;
    bool m_dipHatasiBildirildi = false;
    std::function<void()> m_yuklemeSonrasi; // once, after the next load
};

// The modal entry points. Each makes, loads, shows and destroys the window; a first load
// that fails is reported and closes it.
void SiparisBakiyeleriniGoster(QWidget *parent, const TSQLConnection &bagc,
                               const TSonucBilgisi &sbilgi);
// The customer board's: the balances of account carino, over the board's connection, with a
// copy of the session record that carries that account; maximised.
void CariBakiyeleriniGoster(QWidget *parent, const TSQLConnection &bagc,
                            const TSonucBilgisi &sbilgi, int carino);
