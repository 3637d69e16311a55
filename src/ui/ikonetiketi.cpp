#include "ikonetiketi.h"

#include <QPainter>

IkonEtiketi::IkonEtiketi(const QIcon &icon, QSize size, QWidget *parent)
    : QWidget(parent), m_icon(icon)
{
    setFixedSize(size);
}

void IkonEtiketi::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_icon.paint(&p, rect());
}
