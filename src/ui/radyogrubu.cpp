#include "radyogrubu.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

RadyoGrubu::RadyoGrubu(const QString &baslik, QWidget *parent)
    : QGroupBox(baslik, parent), m_grup(new QButtonGroup(this)), m_duzen(new QVBoxLayout(this))
{
    m_duzen->setContentsMargins(6, 4, 6, 4);
    m_duzen->setSpacing(2);
    m_duzen->addStretch(1);
    // A click on the entry already chosen changes nothing and reports nothing.
    connect(m_grup, &QButtonGroup::idClicked, this, [this](int index) {
        if (index == m_secili)
            return;
        m_secili = index;
        emit itemClicked(index);
    });
}

void RadyoGrubu::clear()
{
    for (QRadioButton *dugme : std::as_const(m_dugmeler)) {
        m_grup->removeButton(dugme);
        delete dugme;
    }
    m_dugmeler.clear();
    m_idler.clear();
    m_metinler.clear();
    m_secili = -1;
}

void RadyoGrubu::addItem(const QString &text, int id)
{
    // "&" would otherwise mark a shortcut letter and vanish from the caption.
    auto *dugme = new QRadioButton(QString(text).replace(u'&', QStringLiteral("&&")), this);
    m_grup->addButton(dugme, int(m_dugmeler.size())); // the group's id is the index
    m_duzen->insertWidget(m_duzen->count() - 1, dugme);
    m_dugmeler << dugme;
    m_idler << id;
    m_metinler << text;
}

int RadyoGrubu::itemIndex() const
{
    return m_secili;
}

void RadyoGrubu::setItemIndex(int index)
{
    if (index < 0 || index >= count()) {
        // An exclusive group keeps one button checked; let go for the moment.
        m_grup->setExclusive(false);
        for (QRadioButton *dugme : std::as_const(m_dugmeler))
            dugme->setChecked(false);
        m_grup->setExclusive(true);
        m_secili = -1;
        return;
    }
    m_dugmeler[index]->setChecked(true);
    m_secili = index;
}

int RadyoGrubu::itemId(int index) const
{
    return m_idler.value(index, -1);
}

QString RadyoGrubu::itemText(int index) const
{
    return m_metinler.value(index);
}
