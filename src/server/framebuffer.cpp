/*
 * Gathers incoming bytes and hands out whole frames one at a time. m_start marks where the next
 * unread frame begins, so take() need not shift the buffer on every call.
 */
#include "framebuffer.h"

#include "errors.h"

#include <QIODevice>
#include <QtEndian>

FrameBuffer::FrameBuffer(quint32 maxSize) : m_maxSize(maxSize) {}

void FrameBuffer::readFrom(QIODevice &device)
{
    m_bytes.append(device.readAll());
}

std::optional<QByteArray> FrameBuffer::take()
{
    if (pending() < 4)
        return std::nullopt;
    const quint32 size = qFromBigEndian<quint32>(m_bytes.constData() + m_start);
    // The limit is checked as soon as the header is in, before any payload is waited for.
    if (size > m_maxSize)
        throw ProtocolError(
            QStringLiteral("A frame of %1 bytes is over the limit of %2").arg(size).arg(m_maxSize));
    if (pending() - 4 < qsizetype(size))
        return std::nullopt;
    QByteArray payload = m_bytes.mid(m_start + 4, size);
    m_start += 4 + qsizetype(size);
    // Drop consumed bytes once they dominate, so a long-lived connection does not grow.
    if (m_start == m_bytes.size()) {
        m_bytes.clear();
        m_start = 0;
    } else if (m_start > 4096 && m_start * 2 > m_bytes.size()) {
        m_bytes.remove(0, m_start);
        m_start = 0;
    }
    return payload;
}
