/*
 * Formats the order summary and shows it in the confirmation dialog. SiparisOzeti pads each field
 * name through alan and joins the lines with "\r\n". TONAYSIP turns those breaks into "\n" for its
 * label and puts the text in a frameless scroll area inside a box frame. Under it come the
 * question and the Evet/Hayır buttons, which are connected to accept and reject. showEvent
 * recentres the dialog on its parent's window every time it is shown.
 */
#include "siparisonay.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString alan(const QString &ad, const QString &deger)
{
    // leftJustified pads to nine characters and never truncates, so "Kullanıcı" (nine) gets no
    // padding and "Kargo" becomes "Kargo    : ".
    return (ad.leftJustified(9) + QStringLiteral(": ")) + deger;
}

} // namespace

QString SiparisOzeti(const QString &kullanici, const QString &cari, const QString &teslim,
                     const QString &kargoTuru, const QString &tutar, const QString &kargoFirmasi,
                     const QString &aciklama)
{
    // "Kargo" appears twice: first the cargo type, then the cargo firm.
    return QStringList{
        alan(QStringLiteral("Kullanıcı"), kullanici), alan(QStringLiteral("Cari"), cari),
        alan(QStringLiteral("Teslim"), teslim),       alan(QStringLiteral("Kargo"), kargoTuru),
        alan(QStringLiteral("Tutar"), tutar),         alan(QStringLiteral("Kargo"), kargoFirmasi),
        alan(QStringLiteral("Açıklama"), aciklama)}
        .join(QStringLiteral("\r\n"));
}

TONAYSIP::TONAYSIP(const QString &ozet, QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("TONAYSIP"));
    setWindowTitle(QStringLiteral("Sipariş Onay"));
    setFixedSize(527, 334);

    auto *dikey = new QVBoxLayout(this);
    auto *cerceve = new QFrame(this);
    cerceve->setFrameShape(QFrame::Box);
    auto *cerceveDuzeni = new QVBoxLayout(cerceve);
    Label2 = new QLabel;
    Label2->setObjectName(QStringLiteral("Label2"));
    // Plain text: the dealer's message is shown as typed, never read as markup.
    Label2->setTextFormat(Qt::PlainText);
    // ozet is const, and replace works in place, so a copy is changed.
    Label2->setText(QString(ozet).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont sabit(QStringLiteral("Courier New"));
    sabit.setStyleHint(QFont::Monospace);
    sabit.setFixedPitch(true);
    sabit.setPixelSize(16);
    sabit.setBold(true);
    Label2->setFont(sabit);
    // A long message scrolls inside the frame instead of being cut off.
    auto *kaydirma = new QScrollArea(cerceve);
    kaydirma->setFrameShape(QFrame::NoFrame);
    // The label is resized to the viewport's width, so only vertical scrolling arises from long
    // lines being shown at full height.
    kaydirma->setWidgetResizable(true);
    kaydirma->setWidget(Label2);
    // Both backgrounds stay unpainted so the frame's background shows through.
    kaydirma->viewport()->setAutoFillBackground(false);
    Label2->setAutoFillBackground(false);
    cerceveDuzeni->addWidget(kaydirma, 1);
    dikey->addWidget(cerceve, 1);

    soru =
        new QLabel(QStringLiteral("Yukarıda bilgileri verilen siparişi onaylıyor musunuz ?"), this);
    soru->setObjectName(QStringLiteral("soru"));
    soru->setAlignment(Qt::AlignCenter);
    soru->setWordWrap(true);
    QFont kalin = soru->font();
    kalin.setPixelSize(20);
    kalin.setBold(true);
    soru->setFont(kalin);
    dikey->addWidget(soru);

    auto *dugmeler = new QHBoxLayout;
    evet = new QPushButton(QStringLiteral("Evet"), this);
    hayir = new QPushButton(QStringLiteral("Hayır"), this);
    dugmeler->addWidget(evet);
    dugmeler->addStretch(1);
    dugmeler->addWidget(hayir);
    dikey->addLayout(dugmeler);
    connect(evet, &QPushButton::clicked, this, &QDialog::accept);
    connect(hayir, &QPushButton::clicked, this, &QDialog::reject);
}

void TONAYSIP::showEvent(QShowEvent *event)
{
    // Centred on the main window, not wherever the tool window would land.
    if (QWidget *ana = parentWidget() ? parentWidget()->window() : nullptr) {
        // The dialog's own rectangle is moved so its centre matches the main window's frame
        // centre. Its top-left corner then serves as the position of the tool window, and this
        // happens before the base showEvent. With no parent, the dialog is not moved.
        QRect alan = rect();
        alan.moveCenter(ana->frameGeometry().center());
        move(alan.topLeft());
    }
    QDialog::showEvent(event);
}
