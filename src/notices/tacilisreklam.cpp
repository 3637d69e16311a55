/*
 * Shows the opening ads one at a time: each ad is read on a worker and the result is put on screen
 * on the window thread. Every read goes through REsimGoster, whether it comes from the
 * constructor, from previous or next, or from yenile. While m_yukleyor is set, the paging buttons
 * are off and the handlers ignore input, so only one read uses the connection at a time. A
 * yenile() during a read only sets m_tekrar, and the finishing callback starts the repeat. The
 * worker holds shared copies of the connection and of m_alive, so a dialog destroyed mid-read
 * leaves the callback nothing to touch.
 */
#include "tacilisreklam.h"

#include "async.h"
#include "baglantiac.h"
#include "errors.h"
#include "ilanresmi.h"
#include "mesajgoster.h"
#include "tgifresim.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"
#include "yakinlastirmaliresim.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

Tacilisreklam::Tacilisreklam(const TSQLConnection &bagc, QWidget *parent)
    : QDialog(parent), con(bagc.Clone().release())
{
    setWindowTitle(QStringLiteral("Duyurular"));
    Label1 = new QLabel(this);
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    Label1->setFont(bold);
    cxImage1 = new YakinlastirmaliResim(this);
    cxImage1->resim()->setAccessibleName(QStringLiteral("Reklam resmi"));
    cxImage1->resim()->setAccessibleDescription(QStringLiteral("Tıklayınca reklamın gösterdiği yere gider"));
    Button1 = new QPushButton(style()->standardIcon(QStyle::SP_ArrowLeft), QString(), this);
    Button2 = new QPushButton(style()->standardIcon(QStyle::SP_ArrowRight), QString(), this);
    Button1->setAccessibleName(QStringLiteral("Önceki"));
    Button1->setToolTip(QStringLiteral("Önceki"));
    Button2->setAccessibleName(QStringLiteral("Sonraki"));
    Button2->setToolTip(QStringLiteral("Sonraki"));
    mesgul = new BusyIndicator(this);
    Label2 = new QLabel(this);
    Button1xxx = new QPushButton(QStringLiteral("Kapat"), this);
    // The dialog reads every key itself: arrows move, anything else closes.
    for (QWidget *w : {static_cast<QWidget *>(Button1), static_cast<QWidget *>(Button2),
                       static_cast<QWidget *>(Button1xxx), static_cast<QWidget *>(cxImage1->slider())})
        w->setFocusPolicy(Qt::NoFocus);
    // With no button as auto-default, none of them is pressed by Enter; Enter reaches
    // keyPressEvent and closes like any other key.
    for (QPushButton *b : {Button1, Button2, Button1xxx})
        b->setAutoDefault(false);
    // The dialog itself holds the focus, since every child above refuses it, so all keys arrive at
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);

    auto *alt = new QHBoxLayout;
    alt->addWidget(Button1);
    alt->addWidget(Button2);
    alt->addWidget(mesgul);
    alt->addWidget(Label2);
    alt->addStretch();
    alt->addWidget(Button1xxx);
    auto *dikey = new QVBoxLayout(this);
    dikey->addWidget(Label1);
    dikey->addWidget(cxImage1, 1);
    dikey->addLayout(alt);
    resize(606, 480);

    connect(Button1, &QPushButton::clicked, this, &Tacilisreklam::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tacilisreklam::Button2Click);
    connect(Button1xxx, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxImage1, &YakinlastirmaliResim::clicked, this, [this] {
        // Only a target with something besides blanks accepts. The caller then reads arama(); an
        // ad without a target just closes as rejected.
        if (m_arama.trimmed().isEmpty())
            reject();
        else
            accept();
    });
    // The first read is for position 1, the initial m_sirasi. The count stays 0 until that read
    // returns.
    REsimGoster(m_sirasi);
}

Tacilisreklam::~Tacilisreklam()
{
    *m_alive = false;
}

void Tacilisreklam::pozisyonYaz()
{
    // For example "3 / 7".
    Label2->setText(QStringLiteral("%1 / %2").arg(m_sirasi).arg(m_adet));
}

void Tacilisreklam::Button1Click()
{
    // A move is ignored while a read runs. With a count of 0, next is ignored too, because 1 >= 0.
    if (m_yukleniyor || m_sirasi <= 1)
        return;
    REsimGoster(--m_sirasi);
    // The position is written at once with the new number, before the read for it returns.
    pozisyonYaz();
}

void Tacilisreklam::Button2Click()
{
    if (m_yukleniyor || m_sirasi >= m_adet)
        return;
    REsimGoster(++m_sirasi);
    pozisyonYaz();
}

void Tacilisreklam::yenile()
{
    // Any number of calls during one read cause a single repeat, started when that read finishes.
    if (m_yukleniyor)
        m_tekrar = true;
    else
        REsimGoster(m_sirasi);
}

void Tacilisreklam::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left)
        Button1Click();
    else if (event->key() == Qt::Key_Right)
        Button2Click();
    else
        reject();
}

void Tacilisreklam::REsimGoster(int n)
{
    // Paging stays off and the busy animation runs until the callback below undoes both.
    m_yukleniyor = true;
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    mesgul->GosterAnim();

    struct Reklam
    {
        // acilmadi means the connection did not open. okundu means the count arrived, so adet is
        // valid even when the ad itself failed.
        bool acilmadi = false;
        bool okundu = false;
        int adet = 0;
        QString baslik, arama;
        QImage resim;
    };
    auto reklam = std::make_shared<Reklam>();
    std::shared_ptr<TSQLConnection> baglanti = con; // one read at a time
    std::shared_ptr<bool> alive = m_alive;
    Async([reklam, baglanti, n] {
        // The guard closes the connection on every exit, the early returns and exceptions
        // included.
        const auto kapat = qScopeGuard([&baglanti] { baglanti->Close(); });
        // The message waits for the window thread: a dialog closed meanwhile says nothing.
        if (!BaglantiAc(*baglanti, 0)) {
            // The worker only sets the flag; the message is shown in the callback.
            reklam->acilmadi = true;
            return;
        }
        try {
            TServerMethods1Client client(baglanti.get(), false);
            reklam->adet = client.AcilisReklamAdet();
            // okundu is set before the ad is read, so a failure after this point still updates the
            // count.
            reklam->okundu = true;
            // Positions start at 1 and the call takes n - 1: position 1 asks for index 0.
            const TAcilisEkran *ekran = client.AcilisREklamVer(n - 1);
            // With no ad, the title, picture and target stay empty and are shown that way.
            if (!ekran) {
                qWarning().noquote() << QStringLiteral("opening ad %1 of %2: the server has none").arg(n).arg(reklam->adet);
                return;
            }
            reklam->baslik = ekran->Baslik();
            reklam->arama = ekran->Arama();
            QString why;
            // When IlanResmi leaves a reason in why, the picture stays empty but the title and
            // target are still shown.
            reklam->resim = IlanResmi(ekran->Resim(), &why);
            if (!why.isEmpty())
                qWarning().noquote() << QStringLiteral("opening ad %1 shows no picture: %2").arg(n).arg(why);
        } catch (const std::exception &e) {
            // Any std::exception is only logged; whatever was read before it, such as the count,
            // is kept.
            qWarning().noquote() << QStringLiteral("opening ad %1 could not be read: %2").arg(n).arg(QString::fromUtf8(e.what()));
        }
    })->Await([this, reklam, alive] {
        if (!*alive)
            return;
        if (reklam->acilmadi)
            MesajGoster(QString::fromUtf16(baglantiKurulamiyor), mtError, {mbOK}, 0, mbOK);
        if (reklam->okundu) {
            m_adet = reklam->adet;
            // The position is kept between 1 and the count, and stays at least 1. A count of 0
            // leaves it at 1; at position 6 with a count that dropped to 4, it becomes 4.
            m_sirasi = qBound(1, m_sirasi, qMax(1, m_adet));
        }
        // Title, picture and target are replaced even after a failed read, so the previous ad does
        // not linger.
        Label1->setText(reklam->baslik);
        cxImage1->setImage(reklam->resim);
        m_arama = reklam->arama;
        pozisyonYaz();
        m_yukleniyor = false;
        Button1->setEnabled(true);
        Button2->setEnabled(true);
        mesgul->GizleDurdur();
        // yuklendi is emitted after every read, whether it succeeded or not.
        emit yuklendi();
        // exchange clears the flag before the repeat starts, so the repeat can itself queue
        // another.
        if (std::exchange(m_tekrar, false))
            REsimGoster(m_sirasi);
    });
}
