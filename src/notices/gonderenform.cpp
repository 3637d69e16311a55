/*
 * Supplies what all forms that send something through the server share: a clone of the caller's
 * connection, a copy of the session, the send itself on a worker, and guards that keep the form
 * open while a send runs. The disabled "Gönder" button is the in-progress flag that gonderiliyor
 * reads, and "Kapat", reject and closeEvent all check it. gonder's completion runs on the window
 * thread. Unless the form is already gone, it shows the success or failure message, turns "Gönder"
 * back on and emits gonderimBitti.
 */
#include "gonderenform.h"

#include "async.h"
#include "baglantiac.h"
#include "errors.h"
#include "maillimits.h"
#include "mesajgoster.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QCloseEvent>
#include <QDebug>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

GonderenForm::GonderenForm(const TSQLConnection &bagc, const TSonucBilgisi &sbilgi, QWidget *parent)
    : QDialog(parent), con(bagc.Clone().release())
{
    Bilgim.Kopyala(sbilgi);
    Button2 = new QPushButton(QStringLiteral("Gönder"), this);
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    // Neither button is auto-default, so Enter in a field presses neither of them.
    Button2->setAutoDefault(false);
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (!gonderiliyor())
            accept();
    });
}

GonderenForm::~GonderenForm()
{
    *m_alive = false;
}

bool GonderenForm::uzunlukUygun(const QList<std::pair<QLineEdit *, QString>> &alanlar)
{
    for (const auto &[alan, ad] : alanlar) {
        // Length is counted in QString UTF-16 units, and the first field over the limit, in list
        // order, is the one reported.
        if (alan->text().size() > mailFieldChars) {
            alan->selectAll();
            alan->setFocus();
            MesajGoster(QStringLiteral("%1 en fazla %2 karakter olabilir !").arg(ad).arg(mailFieldChars),
                        mtWarning, {mbOK}, 0, mbOK);
            return false;
        }
    }
    return true;
}

bool GonderenForm::gonderiliyor() const
{
    return !Button2->isEnabled();
}

void GonderenForm::reject()
{
    if (!gonderiliyor())
        QDialog::reject();
}

void GonderenForm::closeEvent(QCloseEvent *event)
{
    if (gonderiliyor())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void GonderenForm::gonder(Gonderim gonderim)
{
    Button2->setEnabled(false);
    struct Sonuc
    {
        bool acildi = false;
        bool gonderildi = false;
        QString neden;
    };
    auto sonuc = std::make_shared<Sonuc>();
    // The worker gets its own copies: the shared connection outlives the form if the form closes
    // first, and the call and reason text are captured by value.
    std::shared_ptr<TSQLConnection> baglanti = con;
    auto cagri = gonderim.cagri;
    const QString alinmadi = gonderim.alinmadi;
    Async([sonuc, baglanti, cagri, alinmadi] {
        const auto kapat = qScopeGuard([&baglanti] { baglanti->Close(); });
        if (!BaglantiAc(*baglanti, 1))
            return; // its message has been shown
        sonuc->acildi = true;
        try {
            TServerMethods1Client client(baglanti.get(), false);
            // Only the answer 1 counts as sent; any other answer takes the caller's alinmadi text
            // as the reason.
            sonuc->gonderildi = cagri(client) == 1;
            if (!sonuc->gonderildi)
                sonuc->neden = alinmadi;
        } catch (const TrelvanError &e) {
            sonuc->neden = e.message();
        } catch (const std::exception &e) {
            sonuc->neden = QString::fromUtf8(e.what());
        }
    })->Await([this, sonuc, gonderim, alive = m_alive] {
        if (!*alive)
            return;
        if (sonuc->gonderildi) {
            MesajGoster(gonderim.basarili, mtInformation, {mbOK}, 0, mbOK);
        } else if (!gonderim.basarisiz.isEmpty()) {
            if (!sonuc->neden.isEmpty())
                qWarning().noquote() << QStringLiteral("%1 not sent: %2").arg(windowTitle(), sonuc->neden);
            MesajGoster(gonderim.basarisiz, mtError, {mbOK}, 0, mbOK);
        } else if (sonuc->acildi) {
            MesajGoster(sonuc->neden, mtError, {mbOK}, 0, mbOK);
        }
        Button2->setEnabled(true);
        emit gonderimBitti(sonuc->gonderildi);
    });
}
