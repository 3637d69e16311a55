#pragma once

// A form that sends something to the distributor through the application server: its own
// clone of the connection and copy of the session, "Gönder" and "Kapat", the send on a
// worker with "Gönder" off, and no closing ("Kapat", the frame's button, Escape) while it
// runs. The server's answer 1 says it took what was sent; anything else is a failure.

#include "records.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class TServerMethods1Client;
class TSQLConnection;

class GonderenForm : public QDialog
{
    Q_OBJECT
public:
    ~GonderenForm() override;

    QPushButton *Button2; // "Gönder"
    QPushButton *Button1; // "Kapat"

    bool gonderiliyor() const;

signals:
    // A send has ended and its message was shown.
    void gonderimBitti(bool gonderildi);

public slots:
    void reject() override;

protected:
    GonderenForm(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi, QWidget *parent);
    void closeEvent(QCloseEvent *event) override;

    struct Gonderim
    {
        // On the worker, over the opened connection: the server's answer.
        std::function<int(TServerMethods1Client &)> cagri;
        QString basarili;      // shown as information after answer 1
        // Shown as an error otherwise, as it is (the reason goes to the log); empty: the
        // reason is shown instead.
        QString basarisiz;
        QString alinmadi;      // the reason when the server answered other than 1
    };
    void gonder(Gonderim gonderim);
    // The first field over what the server takes (mailFieldChars) is selected and named in
    // a warning; false then. Nothing is ever cut.
    bool uzunlukUygun(const QList<std::pair<QLineEdit *, QString>> &alanlar);

    std::shared_ptr<TSQLConnection> con; // shared with a send still running at the window's end
    TSonucBilgisi Bilgim;

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
