#pragma once

// The moving strips of the bottom bar. KayanSerit moves its content from right to left
// and starts again at the right edge once the content has left the strip; KayanYazi shows
// one line of simple HTML (bold, colours, font), KayanResim a picture.

#include <QBasicTimer>
#include <QPixmap>
#include <QTextDocument>
#include <QWidget>

class KayanSerit : public QWidget
{
    Q_OBJECT
public:
    explicit KayanSerit(QWidget *parent = nullptr);

    // Pixels moved per step (one step every 30 ms).
    void setStep(int pixels) { m_step = pixels; }
    int offset() const { return m_offset; }
    bool isMoving() const { return m_timer.isActive(); }

protected:
    virtual qreal contentWidth() const = 0;
    virtual bool hasContent() const = 0;
    virtual void paintContent(QPainter &painter) = 0;
    // Call after the content changed: starts again at the right edge.
    void restart();

    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTimer();

    QBasicTimer m_timer;
    int m_offset = 0; // x of the content's left edge
    int m_step = 2;
};

// A text document that loads no resources: markup from the server names no file or
// address the client would read.
class YereliOlmayanBelge : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

class KayanYazi : public KayanSerit
{
    Q_OBJECT
public:
    explicit KayanYazi(QWidget *parent = nullptr); // Arial, 24 px

    void setHtml(const QString &html);
    QString html() const { return m_html; }
    qreal textWidth() const { return contentWidth(); }
    QSize sizeHint() const override;

protected:
    qreal contentWidth() const override { return m_doc.idealWidth(); }
    bool hasContent() const override { return !m_html.isEmpty(); }
    void paintContent(QPainter &painter) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();

    QString m_html;
    YereliOlmayanBelge m_doc;
};

class KayanResim : public KayanSerit
{
    Q_OBJECT
public:
    explicit KayanResim(QWidget *parent = nullptr);

    void setPixmap(const QPixmap &pixmap);
    QPixmap pixmap() const { return m_pixmap; }
    QSize sizeHint() const override { return {200, m_pixmap.height()}; }

protected:
    qreal contentWidth() const override { return m_pixmap.width(); }
    bool hasContent() const override { return !m_pixmap.isNull(); }
    void paintContent(QPainter &painter) override;

private:
    QPixmap m_pixmap;
};
