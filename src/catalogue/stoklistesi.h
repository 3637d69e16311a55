#pragma once

// The stock list "Stok Listesi": the search over the main window's search box, the priced
// result set `stok` in the list grid, its layout for the window width, and the way from a
// row into the basket through the stock detail dialog.
//
// The list holds the main window's connection, session record, search box and busy
// picture (none owned; all must outlive it). A search runs off the window thread over its
// own connection while the search box is disabled; basket calls run on the window thread.

#include "datatable.h"

#include <QWidget>

#include <functional>

class BusyIndicator;
class ListGrid;
class QAction;
class QLineEdit;
class QMenu;
class TabLoader;
class TSonucBilgisi;
class TSQLConnection;

class StokListesi : public QWidget
{
    Q_OBJECT
public:
    // sepetYukle reloads the basket after a line was added or changed; it may be empty.
    StokListesi(const TSQLConnection &bagc, TSonucBilgisi &sbilgi, QLineEdit *araedit,
                BusyIndicator *gifstokara, std::function<void()> sepetYukle,
                QWidget *parent = nullptr);
    ~StokListesi() override;

    // Makes the stock list the active tab.
    std::function<void()> sekmeyiAc;
    // Writes the tab's caption.
    std::function<void(const QString &)> baslikYaz;
    // Opens the order movements of a stock; while unset its menu entry is disabled.
    void setSiparisHareketleri(std::function<void(int stokno)> ac);

    // "Ara": searches for the box's text while the box is enabled.
    void SpeedButton2Click();
    // The text into the search box, then "Ara": an announcement's search target.
    void Ara(const QString &metin);
    // "Temizle": empties the list and the box while the box is enabled.
    void SpeedButton1Click();
    // Another account was chosen: the rows are not its prices.
    void Bosalt();
    // The columns a user type sees.
    void KullaniciTipiUygula(int musteriTipi);
    // Columns and row height for the window's width.
    void StokListesiDuzenle();
    // The focused row into the basket: a new line, or a change of the line holding it.
    void cxGrid1DBTableView1DblClick();

    ListGrid *grid() const { return m_grid; }
    const DataTable &stok() const { return m_stok; }
    QMenu *popstok() const { return m_menu; }
    QAction *sepeteEkleEylemi() const { return m_sepeteEkle; }
    QAction *siparisleriGosterEylemi() const { return m_siparisleriGoster; }
    bool araniyor() const;
    // For tests: the pause between connection attempts.
    void setRetryPause(int ms);

signals:
    void aramaBitti(bool failed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Arama;

    void StokAra();
    void aramaSonu(bool failed);
    void StokListesindenEkle(int satir);
    void SepetSatirDegistir(const DataTable &sepet, int satir);
    void S3Click();
    void baslik(const QString &metin);
    void aramayaDon();

    const TSQLConnection &m_bagc;
    TSonucBilgisi &m_sbilgi;
    QLineEdit *m_araedit;
    BusyIndicator *m_busy;
    std::function<void()> m_sepetYukle;
    std::function<void(int)> m_siparisHareketleri;
    DataTable m_stok;
    ListGrid *m_grid;
    QMenu *m_menu;
    QAction *m_sepeteEkle, *m_siparisleriGoster;
    std::shared_ptr<Arama> m_arama;
    TabLoader *m_yukleyici;
    int m_musteriTipi = 0;
};
