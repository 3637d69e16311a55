#pragma once

// A picture control for GIF pictures that can run the picture's own animation: the main
// window's emblem and, through BusyIndicator, every busy indicator.

#include <QWidget>

class QMovie;

class TGifResim : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool Animate READ Animate WRITE SetAnimate)
public:
    explicit TGifResim(QWidget *parent = nullptr);
    ~TGifResim() override;

    // Loads a picture (a GIF needs its format registered); false leaves the old one.
    bool LoadFromFile(const QString &fileName);
    bool LoadFromData(const QByteArray &data);
    void Temizle(); // no picture
    bool IsGif() const;
    bool IsEmpty() const;
    QPixmap currentFrame() const;

    bool Animate() const { return FAnimate; }
    void SetAnimate(bool value);
    bool isRunning() const; // the picture's animation runs

    void GosterAnim();  // Animate on, then visible
    void GizleDurdur(); // invisible, then Animate off

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void clearPicture();

    bool FAnimate = false;
    QMovie *m_movie = nullptr; // a GIF picture
    QPixmap m_still;           // any other picture
    QByteArray m_data;
};

// The busy indicator of a view: an animated picture, hidden until its load runs. The
// picture is read when the indicator is first shown (reading a GIF loads Qt's GIF plugin,
// which the program's start need not wait for).
class BusyIndicator : public TGifResim
{
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};
