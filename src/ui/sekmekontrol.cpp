/*
 * Builds a tab control from a strip of checkable tool buttons above a QStackedWidget. m_tabs holds
 * each button, its page and a visible flag at the same index that the exclusive button group uses
 * as the button id. A click reaches setCurrentIndex through idClicked, which switches the stack
 * and emits currentChanged. layoutTabs places the visible buttons in a grid of fixed tabSize
 * cells, wraps them by the control's width and sizes the strip to the number of rows. It runs
 * after every add, visibility change and resize. m_current stays -1 until the first tab is added.
 */
#include "sekmekontrol.h"

#include <QButtonGroup>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

SekmeKontrol::SekmeKontrol(QWidget *parent) : QWidget(parent)
{
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("sekmeSeridi"));
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    m_stack = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_stack, 1);
    connect(m_group, &QButtonGroup::idClicked, this, &SekmeKontrol::setCurrentIndex);
}

int SekmeKontrol::addTab(QWidget *page, const QIcon &icon, const QString &caption)
{
    auto *button = new QToolButton(m_bar);
    button->setObjectName(QStringLiteral("sekme"));
    button->setCheckable(true);
    button->setIcon(icon);
    button->setIconSize({18, 18});
    button->setText(caption);
    // Under the icon the caption has the tab's whole width: "Kampanyalı Stoklar" fits.
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // A fixed size keeps every cell of the layoutTabs grid the same.
    button->setFixedSize(tabSize);
    const int index = int(m_tabs.size());
    // The id equals the tab's index in m_tabs, so idClicked hands setCurrentIndex the right tab.
    m_group->addButton(button, index);
    m_stack->addWidget(page);
    m_tabs.append({button, page, true});
    layoutTabs();
    // Only the first tab added becomes current; later additions leave the active page alone.
    if (m_current < 0)
        setCurrentIndex(index);
    return index;
}

QWidget *SekmeKontrol::currentWidget() const
{
    return widget(m_current);
}

QWidget *SekmeKontrol::widget(int index) const
{
    return index >= 0 && index < count() ? m_tabs[index].page : nullptr;
}

int SekmeKontrol::indexOf(const QWidget *page) const
{
    for (int i = 0; i < count(); ++i)
        if (m_tabs[i].page == page)
            return i;
    return -1;
}

void SekmeKontrol::setCurrentIndex(int index)
{
    // Out-of-range and hidden indexes are ignored. This includes the -1 that indexOf returns for
    // an unknown page, so setCurrentWidget with a foreign page does nothing.
    if (index < 0 || index >= count() || !m_tabs[index].visible)
        return;
    if (index == m_current) {
        m_tabs[index].button->setChecked(true);
        return; // already the active page: nothing becomes shown
    }
    m_current = index;
    m_tabs[index].button->setChecked(true);
    m_stack->setCurrentWidget(m_tabs[index].page);
    emit currentChanged(index);
}

void SekmeKontrol::setTabIcon(int index, const QIcon &icon)
{
    if (index >= 0 && index < count())
        m_tabs[index].button->setIcon(icon);
}

QString SekmeKontrol::tabText(int index) const
{
    return index >= 0 && index < count() ? m_tabs[index].button->text() : QString();
}

void SekmeKontrol::setTabText(int index, const QString &caption)
{
    if (index >= 0 && index < count())
        m_tabs[index].button->setText(caption);
}

bool SekmeKontrol::isTabVisible(int index) const
{
    return index >= 0 && index < count() && m_tabs[index].visible;
}

void SekmeKontrol::setTabVisible(int index, bool visible)
{
    if (index < 0 || index >= count())
        return;
    m_tabs[index].visible = visible;
    m_tabs[index].button->setVisible(visible);
    layoutTabs();
    // Hiding the current tab moves the choice to the first visible one. When no tab is visible,
    // nothing changes.
    if (!visible && index == m_current) {
        for (int i = 0; i < count(); ++i) {
            if (m_tabs[i].visible) {
                setCurrentIndex(i);
                break;
            }
        }
    }
}

QToolButton *SekmeKontrol::tabButton(int index) const
{
    return index >= 0 && index < count() ? m_tabs[index].button : nullptr;
}

void SekmeKontrol::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutTabs();
}

void SekmeKontrol::layoutTabs()
{
    // At least one tab per row, even when the control is narrower than a tab. Example: a width of
    // 300 gives 2 per row. Five visible tabs fill slots 0 to 4, slot 3 lands at (120, 45), and
    // m_rows is (5 + 2 - 1) / 2 = 3.
    const int perRow = qMax(1, width() / tabSize.width());
    int slot = 0;
    for (const Tab &tab : std::as_const(m_tabs)) {
        if (!tab.visible)
            continue;
        tab.button->move((slot % perRow) * tabSize.width(), (slot / perRow) * tabSize.height());
        ++slot;
    }
    // With no visible tab, the strip still keeps one row.
    m_rows = qMax(1, (slot + perRow - 1) / perRow);
    m_bar->setFixedHeight(m_rows * tabSize.height());
}
