/*
 * Scrolls content leftwards across a strip. A 30 ms timer lowers m_offset by m_step and wraps it
 * back to the right edge once the content's right end has passed x 0. paintEvent translates by the
 * offset before the subclass paints. The timer runs only while the widget is visible and has
 * content. KayanYazi lays its HTML out in a no-wrap document sized to its ideal width, and
 * KayanResim draws a pixmap centred vertically.
 */
#include "kayanserit.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QTimerEvent>

KayanSerit::KayanSerit(QWidget *parent) : QWidget(parent) {}

void KayanSerit::restart()
{
    // Starting at width() puts the content just past the right edge, so it slides in from there.
    m_offset = width();
    updateTimer();
    updateGeometry();
    update();
}

void KayanSerit::updateTimer()
{
    if (isVisible() && hasContent())
        m_timer.start(30, this);
    else
        m_timer.stop();
}

void KayanSerit::paintEvent(QPaintEvent *)
{
    if (!hasContent())
        return;
    QPainter p(this);
    p.translate(m_offset, 0);
    paintContent(p);
}

void KayanSerit::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    m_offset -= m_step;
    // Example: in a strip 300 wide with content 120 wide, the offset runs down from 300 and resets
    // once it is below -120, when the last pixel has left.
    if (m_offset + contentWidth() < 0)
        m_offset = width();
    update();
}

void KayanSerit::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void KayanSerit::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTimer(); // no repaints nobody sees
}

KayanYazi::KayanYazi(QWidget *parent) : KayanSerit(parent)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(24);
    setFont(f);
    m_doc.setDocumentMargin(0);
    relayout();
}

void KayanYazi::setHtml(const QString &html)
{
    m_html = html;
    relayout();
    restart();
}

QSize KayanYazi::sizeHint() const
{
    // At least one line of the font tall, even when there is no text.
    return {200, qMax(fontMetrics().height(), int(m_doc.size().height()))};
}

void KayanYazi::relayout()
{
    m_doc.setDefaultFont(font());
    QTextOption option = m_doc.defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap); // one line, as long as the text
    m_doc.setDefaultTextOption(option);
    m_doc.setHtml(m_html);
    // A text width equal to the ideal width keeps the document a single line exactly as wide as
    // its text, which contentWidth reports.
    m_doc.setTextWidth(m_doc.idealWidth());
}

void KayanYazi::paintContent(QPainter &p)
{
    // Centres the document vertically in the strip.
    p.translate(0, (height() - m_doc.size().height()) / 2);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The document layout paints in the Text colour, so mapping that to WindowText gives the strip
    // the widget's foreground colour.
    context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    m_doc.documentLayout()->draw(&p, context);
}

void KayanYazi::changeEvent(QEvent *event)
{
    KayanSerit::changeEvent(event);
    // The document keeps its own default font, so a font change has to be copied in and laid out
    // again.
    if (event->type() == QEvent::FontChange)
        relayout();
}

KayanResim::KayanResim(QWidget *parent) : KayanSerit(parent) {}

void KayanResim::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    restart();
}

void KayanResim::paintContent(QPainter &p)
{
    p.drawPixmap(0, (height() - m_pixmap.height()) / 2, m_pixmap);
}
