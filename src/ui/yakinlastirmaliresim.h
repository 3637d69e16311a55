#pragma once

// A read-only picture with a zoom slider under it: the picture fits the view at 100 %, the
// slider takes it from 25 % to 400 %, and scroll bars appear when it is larger than the
// view. A click on the picture is a signal; the cursor is a hand to say so.

#include <QImage>
#include <QWidget>

class QLabel;
class QScrollArea;
class QSlider;

class YakinlastirmaliResim : public QWidget
{
    Q_OBJECT
public:
    explicit YakinlastirmaliResim(QWidget *parent = nullptr);

    void setImage(const QImage &image); // a null image shows nothing
    QImage image() const { return m_image; }
    QSlider *slider() const { return m_slider; }
    QLabel *resim() const { return m_label; }
    int zoomPercent() const;

signals:
    void clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();

    QImage m_image;
    QScrollArea *m_scroll;
    QLabel *m_label;
    QSlider *m_slider;
};
