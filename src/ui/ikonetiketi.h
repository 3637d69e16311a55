#pragma once

// A fixed picture drawn from an icon when the widget is first painted, not when it is
// made: the main window is built before the login and shown only after it, so its SVG
// pictures cost the start nothing.

#include <QIcon>
#include <QWidget>

class IkonEtiketi : public QWidget
{
    Q_OBJECT
public:
    IkonEtiketi(const QIcon &icon, QSize size, QWidget *parent = nullptr);

    QIcon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon m_icon;
};
