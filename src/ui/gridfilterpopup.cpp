/*
 * Builds a checkable list of a column's distinct texts, reports the ticked texts through applied,
 * and then closes. Each item keeps its raw text in Qt::UserRole, so an empty text still filters as
 * empty even though it is shown under a placeholder caption.
 */
#include "gridfilterpopup.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

GridFilterPopup::GridFilterPopup(const QStringList &values, const QSet<QString> &ticked,
                                 QWidget *parent)
    : QFrame(parent, Qt::Popup), m_list(new QListWidget(this))
{
    // Because the frame is a Qt::Popup that deletes itself on close, it lives only until a button
    // is pressed or it closes some other way, and closing without a button emits nothing.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setObjectName(QStringLiteral("gridFilterPopup"));
    // Only the first maxValues texts are listed, so ticks on texts past the cut are not shown and
    // apply drops them.
    for (const QString &v : values.mid(0, maxValues)) {
        auto *item = new QListWidgetItem(v.isEmpty() ? QStringLiteral("(Boş)") : v, m_list);
        item->setData(Qt::UserRole, v);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked.contains(v) ? Qt::Checked : Qt::Unchecked);
    }
    auto *ok = new QPushButton(QStringLiteral("Tamam"), this);
    auto *clear = new QPushButton(QStringLiteral("Temizle"), this);
    ok->setObjectName(QStringLiteral("tamam"));
    clear->setObjectName(QStringLiteral("temizle"));
    connect(ok, &QPushButton::clicked, this, &GridFilterPopup::apply);
    // Clearing emits an empty set whatever is ticked, and the signal reads an empty set as no
    // filter.
    connect(clear, &QPushButton::clicked, this, [this] {
        emit applied({});
        close();
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(240, 300);
}

void GridFilterPopup::apply()
{
    QSet<QString> texts;
    // Ticking every item yields the full set of listed texts rather than an empty set, so the
    // result is still a filter.
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->checkState() == Qt::Checked)
            texts.insert(m_list->item(i)->data(Qt::UserRole).toString());
    }
    emit applied(texts);
    close();
}
