#pragma once

// A fixed picture whose icon is made and drawn when the widget is first painted, not when
// the widget is made: the main window is built before the login and shown only after it,
// and making an SVG icon loads Qt's SVG plugin.

#include <QIcon>
#include <QWidget>

#include <functional>

class IkonEtiketi : public QWidget
{
    Q_OBJECT
public:
    IkonEtiketi(std::function<QIcon()> source, QSize size, QWidget *parent = nullptr);

    QIcon icon() const; // made on first use

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<QIcon()> m_source;
    mutable QIcon m_icon;
};
