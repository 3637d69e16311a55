/*
 * Shows a picture loaded from a file or from bytes. A GIF plays through a QMovie and anything else
 * is kept as one still pixmap; clearPicture runs before either is set, so only one is held at a
 * time. LoadFromData detects the format from the bytes and refuses GIF unless ResimBicimleri has
 * it registered. FAnimate starts or pauses the movie and is remembered for a GIF loaded later.
 * BusyIndicator is a hidden 32 by 32 instance that loads its animation from a resource the first
 * time it is shown.
 */
#include "tgifresim.h"

#include "resimbicimleri.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMovie>
#include <QPainter>

TGifResim::TGifResim(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

TGifResim::~TGifResim() = default;

void TGifResim::clearPicture()
{
    delete m_movie;
    m_movie = nullptr;
    m_still = QPixmap();
}

void TGifResim::Temizle()
{
    clearPicture();
    m_data.clear();
    update();
}

bool TGifResim::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return LoadFromData(file.readAll());
}

bool TGifResim::LoadFromData(const QByteArray &data)
{
    QBuffer probe;
    probe.setData(data);
    probe.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&probe);
    if (format.isEmpty())
        return false;
    // A still replaces the old picture only after it has decoded. A GIF clears the old picture
    // first, so an invalid GIF leaves the control empty.
    if (format == "gif") {
        if (!ResimBicimleri::KayitliMi(QStringLiteral("GIF")))
            return false;
        clearPicture();
        m_data = data;
        auto *buffer = new QBuffer(this);
        buffer->setData(m_data);
        buffer->open(QIODevice::ReadOnly);
        m_movie = new QMovie(buffer, "gif", this);
        // Reparenting the buffer to the movie means clearPicture's delete of the movie frees the
        // buffer too.
        buffer->setParent(m_movie);
        if (!m_movie->isValid()) {
            clearPicture();
            return false;
        }
        m_movie->setCacheMode(QMovie::CacheAll);
        connect(m_movie, &QMovie::frameChanged, this, qOverload<>(&QWidget::update));
        // Loading the first frame lets a paused control show a picture instead of nothing.
        m_movie->jumpToFrame(0);
        // A picture loaded into a running control runs at once.
        if (FAnimate)
            m_movie->start();
    } else {
        QPixmap still;
        if (!still.loadFromData(data, format.constData()))
            return false;
        clearPicture();
        m_still = still;
    }
    updateGeometry();
    update();
    return true;
}

bool TGifResim::IsGif() const
{
    return m_movie != nullptr;
}
bool TGifResim::IsEmpty() const
{
    return !m_movie && m_still.isNull();
}

QPixmap TGifResim::currentFrame() const
{
    return m_movie ? m_movie->currentPixmap() : m_still;
}

void TGifResim::SetAnimate(bool value)
{
    if (value == FAnimate)
        return;
    FAnimate = value;
    if (!m_movie)
        return; // not a GIF: only the flag
    if (value)
        m_movie->start();
    else
        m_movie->setPaused(true);
}

bool TGifResim::isRunning() const
{
    return m_movie && m_movie->state() == QMovie::Running;
}

void TGifResim::GosterAnim()
{
    // Animate is switched on before the control shows, so BusyIndicator's showEvent loads its GIF
    // already running.
    SetAnimate(true);
    setVisible(true);
}

void TGifResim::GizleDurdur()
{
    setVisible(false);
    SetAnimate(false);
}

QSize TGifResim::sizeHint() const
{
    const QPixmap frame = currentFrame();
    // An empty control asks for 32 by 32. Otherwise it asks for the frame's size in
    // device-independent pixels, so a high-DPI frame is not doubled.
    return frame.isNull() ? QSize(32, 32) : frame.deviceIndependentSize().toSize();
}

void TGifResim::paintEvent(QPaintEvent *)
{
    const QPixmap frame = currentFrame();
    if (frame.isNull())
        return;
    // Stretched to the control, proportions kept, centred.
    QSize size = frame.size();
    // Example: a 64 by 32 frame in a 100 by 100 control scales to 100 by 50, and centring puts its
    // top at 25.
    size.scale(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(rect().center());
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, frame);
}

BusyIndicator::BusyIndicator(QWidget *parent) : TGifResim(parent)
{
    setFixedSize(32, 32);
    setVisible(false);
}

void BusyIndicator::showEvent(QShowEvent *event)
{
    // The GIF is loaded only when the control is empty, so a picture set beforehand is kept.
    if (IsEmpty())
        LoadFromFile(QStringLiteral(":/ui/busy.gif")); // runs at once when Animate is on
    TGifResim::showEvent(event);
}
