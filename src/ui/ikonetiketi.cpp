/*
 * Draws an icon scaled to a fixed-size widget. The icon is asked from the source function only on
 * first use and then kept.
 */
#include "ikonetiketi.h"

#include <QPainter>

IkonEtiketi::IkonEtiketi(std::function<QIcon()> source, QSize size, QWidget *parent)
    : QWidget(parent), m_source(std::move(source))
{
    setFixedSize(size);
}

QIcon IkonEtiketi::icon() const
{
    if (m_icon.isNull() && m_source)
        m_icon = m_source();
    return m_icon;
}

void IkonEtiketi::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    icon().paint(&p, rect());
}
