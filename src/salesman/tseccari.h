#pragma once

// The customer board "Cari Seçimi" of the representative accounts: search customers or list
// them by the state of their orders or a non-empty basket, see the focused customer's card
// and choose the account to work for.
//
// The board holds the connection and the session record of its caller (neither owned; both
// must outlive it). Every remote call runs on the window thread over its own copy of the
// connection, opened once; a failing command shows the general error report and leaves the
// board as it was. Choosing writes CARINO, carikod and CariAdi into the session record and
// closes the board as accepted; "Vazgeç" ends the program.
//
// The grid's row menu holds the customer reports and the focused customer's outstanding
// balances.

#include "datatable.h"

#include <QDialog>

#include <functional>

class CariKarti;
class QAction;
class QMenu;
class DurumTusu;
class ListGrid;
class QLineEdit;
class QPushButton;
class TSonucBilgisi;
class TSQLConnection;

class Tseccari : public QDialog
{
    Q_OBJECT
public:
    // List kinds of the status buttons; tumCariler is the all-customers button.
    enum Tus {
        tumCariler = 0,
        sepetTusu = 1,
        yeniTusu,
        onayTusu,
        gorulduTusu,
        parcaliTusu,
        hazirTusu,
        sevkTusu
    };

    Tseccari(const TSQLConnection &bagc, TSonucBilgisi &sbilgi, QWidget *parent = nullptr);
    ~Tseccari() override;

    // Writes the number of customers with a basket on the basket button, nothing when below
    // 1. Throws TrelvanError when the call fails.
    void SepetSayisiYaz();
    // Writes the order counters on the six order-state buttons. Throws TrelvanError.
    void TusSonuclari();

    // "Bakiyelerini Göster" on the grid's row menu: shows the outstanding balances of the
    // focused customer's account over the board's connection and session record. The
    // balances window is another feature's, so the composition hands it in.
    using BakiyeGosterici = std::function<void(QWidget *parent, const TSQLConnection &bagc,
                                               const TSonucBilgisi &sbilgi, int carino)>;
    void setBakiyeGosterici(BakiyeGosterici gosterici);
    void BakiyeleriniGoster();
    // The reports: each asks for its dates, then fetches, stores and opens the PDF. The
    // first two need a focused customer; the last is about every customer.
    void CariOzetiGoster();
    void AlisSatisTablosu();
    void TopluAlacakVadeleri();
    QMenu *satirMenusu() const { return m_menu; }
    QAction *bakiyelerKomutu() const { return m_bakiyeler; }

    // The focused customer as a row of cariler(), -1 when no row has the focus.
    int odakSatiri() const;
    const DataTable &cariler() const { return m_cariler; }

    // The controls, for the menus that join later and for tests.
    ListGrid *cariGrid() const { return m_grid; }
    QLineEdit *aramaKutusu() const { return m_arama; }
    DurumTusu *durumTusu(Tus tus) const { return m_tuslar.at(tus); }
    CariKarti *cariKarti() const { return m_kart; }
    QPushButton *secTusu() const { return m_sec; }
    QPushButton *vazgecTusu() const { return m_vazgec; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void AramaYap();
    void TumCarileriListele();
    void DurumListele(int tur);
    void CariSec();
    void Vazgec();
    void ListeyiGoster(DataTable cariler);
    void KartiGuncelle();
    void AramayaDon();
    void Yerlestir();
    int odakCarino() const; // 0 without a focused customer
    QString odakSaticisi() const;

    const TSQLConnection &m_bagc;
    TSonucBilgisi &m_sbilgi;
    DataTable m_cariler;
    QList<DurumTusu *> m_tuslar;
    QLineEdit *m_arama = nullptr;
    ListGrid *m_grid = nullptr;
    CariKarti *m_kart = nullptr;
    QPushButton *m_sec = nullptr;
    QPushButton *m_vazgec = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_bakiyeler = nullptr;
    BakiyeGosterici m_bakiyeGosterici;
};
