#pragma once

// The basket tab's order panel: delivery type, cargo type and firm from the server's lists,
// the dealer's message, and "Gönder", which turns the ticked basket lines into an order
// after a confirmation. The lines themselves are not sent: the server orders what its
// stored basket has ticked.

#include "datatable.h"

#include <QWidget>

#include <memory>

class QBoxLayout;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class RadyoGrubu;
class SepetGorunumu;
class TSQLConnection;
class TSonucBilgisi;

class SiparisPaneli : public QWidget
{
    Q_OBJECT
public:
    SiparisPaneli(SepetGorunumu &sepet, TSQLConnection &bagc, TSonucBilgisi &sbilgi,
                  QWidget *parent = nullptr);

    // Refills the delivery and cargo types; the second delivery type is chosen, no cargo
    // type. When the connection cannot be opened the lists keep their entries.
    void TeslimKargoYukle();
    // The firms of cargo type kargoTuru into the drop-down, after its blank first entry.
    void KargoFirmaYukle(int kargoTuru);
    void boxkargoClick();
    void kargocomboChange();
    void Button1Click(); // "Gönder"
    // Asks the server to order the ticked lines; true when it saved the order.
    bool SiparisGonder(int firma, int kargoTuru, int teslim);

    // The memo's text as the order carries it: line breaks as "\r\n".
    QString Aciklama() const;
    // Places w (the totals) beside the memo, in the same group.
    void mesajaEkle(QWidget *w);
    // Beside the lines (groups one under another) rather than under them (side by side).
    void setYanda(bool yanda);
    bool yanda() const;

    RadyoGrubu *teslimbox;
    RadyoGrubu *boxkargo;
    QComboBox *kargocombo;
    QLabel *uyarikargo;
    QPlainTextEdit *aciklamagir;
    QPushButton *Button1; // "Gönder"
    QPushButton *Button2; // "Excel Kaydet"

private:
    // The SIRANO of the first firm named adi; -1 when there is none.
    int firmaId(const QString &adi) const;

    SepetGorunumu &m_sepet;
    TSQLConnection &m_bagc;
    TSonucBilgisi &m_sbilgi;
    DataTable m_kargo;
    int m_kargoTuru = -1; // the cargo type whose firms m_kargo holds
    void duzenKur(bool yanda);

    QWidget *m_kargoGrubu;
    QWidget *m_mesajGrubu;
    QBoxLayout *m_mesajDuzeni;
    bool m_yanda = false;
};
