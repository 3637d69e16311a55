#pragma once

// The login dialog's background: the distributor's mark on a blue sky, with light panels
// behind the fields and the buttons. Painted by code, so the dialog shows without reading a
// picture (Qt's reader loads every picture plugin the first time it is asked).

#include <QWidget>

class GirisArkaPlani : public QWidget
{
    Q_OBJECT
public:
    explicit GirisArkaPlani(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
