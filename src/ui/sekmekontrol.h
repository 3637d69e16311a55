#pragma once

// The main window's page control: fixed-size tabs with icons that wrap into several rows
// when the window is narrow, above a stack of pages. QTabBar keeps one row and scrolls,
// which hides tabs the user must see.

#include <QIcon>
#include <QList>
#include <QWidget>

class QButtonGroup;
class QStackedWidget;
class QToolButton;

class SekmeKontrol : public QWidget
{
    Q_OBJECT
public:
    explicit SekmeKontrol(QWidget *parent = nullptr);

    static constexpr QSize tabSize{120, 45};

    int addTab(QWidget *page, const QIcon &icon, const QString &caption);
    int count() const { return int(m_tabs.size()); }
    int currentIndex() const { return m_current; }
    QWidget *currentWidget() const;
    QWidget *widget(int index) const;
    int indexOf(const QWidget *page) const;

    // Makes index the active page; currentChanged only when it was not active already.
    void setCurrentIndex(int index);
    void setCurrentWidget(QWidget *page) { setCurrentIndex(indexOf(page)); }

    void setTabIcon(int index, const QIcon &icon);
    QString tabText(int index) const;
    void setTabText(int index, const QString &caption);
    bool isTabVisible(int index) const;
    // A hidden tab has no button; when it was current the first visible tab takes over.
    void setTabVisible(int index, bool visible);
    QToolButton *tabButton(int index) const;
    int rowCount() const { return m_rows; }

signals:
    // A page has become the active one (the user clicked it or the program chose it).
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutTabs();

    struct Tab
    {
        QToolButton *button;
        QWidget *page;
        bool visible = true;
    };
    QList<Tab> m_tabs;
    QWidget *m_bar;
    QButtonGroup *m_group;
    QStackedWidget *m_stack;
    int m_current = -1;
    int m_rows = 1;
};
