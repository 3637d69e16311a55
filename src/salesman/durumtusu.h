#pragma once

// A large button of the customer board: its picture with the button's number written over
// it in bold red. The number is the button's text(); an empty text shows the picture alone.

#include <QToolButton>

class QSvgRenderer;

class DurumTusu : public QToolButton
{
    Q_OBJECT
public:
    // resim: an SVG resource path.
    DurumTusu(const QString &resim, const QString &ipucu, QWidget *parent = nullptr);

    QString resim() const { return m_resim; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_resim;
    QSvgRenderer *m_svg;
};
