/*
 * Shows a label inside a scroll area with a slider below it. relayout rebuilds the label's pixmap
 * whenever the image, the slider value or the widget's size changes. The label and the viewport
 * are both filtered, so a left-button release on either emits clicked.
 */
#include "yakinlastirmaliresim.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

YakinlastirmaliResim::YakinlastirmaliResim(QWidget *parent) : QWidget(parent)
{
    m_label = new QLabel;
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setCursor(Qt::PointingHandCursor);
    m_label->installEventFilter(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_label);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->viewport()->installEventFilter(this);
    // Keys belong to whoever holds the picture (the ads dialog reads every one).
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(25, 400);
    m_slider->setValue(100);
    m_slider->setAccessibleName(QStringLiteral("Yakınlaştırma"));
    m_slider->setToolTip(QStringLiteral("Yakınlaştırma"));
    connect(m_slider, &QSlider::valueChanged, this, &YakinlastirmaliResim::relayout);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_slider);
}

void YakinlastirmaliResim::setImage(const QImage &image)
{
    m_image = image;
    relayout();
}

int YakinlastirmaliResim::zoomPercent() const
{
    return m_slider->value();
}

void YakinlastirmaliResim::relayout()
{
    if (m_image.isNull()) {
        m_label->setPixmap(QPixmap());
        m_label->resize(m_scroll->viewport()->size());
        return;
    }
    // 100 % fits the picture into the view, never larger than the picture itself.
    const QSize view = m_scroll->viewport()->size();
    QSize fit = m_image.size();
    if (fit.width() > view.width() || fit.height() > view.height())
        fit.scale(view, Qt::KeepAspectRatio);
    // Example: a 2000x1000 image in an 800x600 view fits to 800x400, and at 150 % becomes
    // 1200x600, so a horizontal scroll bar appears. expandedTo keeps the size at least 1x1 at tiny
    // views.
    const QSize size = (QSizeF(fit) * (m_slider->value() / 100.0)).toSize().expandedTo({1, 1});
    QPixmap pixmap = QPixmap::fromImage(
        m_image.scaled(size * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    m_label->setPixmap(pixmap);
    // The label is never smaller than the view, so a small picture stays centred and the whole
    // view can take the click.
    m_label->resize(size.expandedTo(view));
}

void YakinlastirmaliResim::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The 100 % fit depends on the viewport's size, so each resize rescales the picture.
    relayout();
}

bool YakinlastirmaliResim::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_label || watched == m_scroll->viewport()) &&
        event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        emit clicked();
        // Returning true consumes the release, so neither the label nor the viewport handles it
        // further.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
