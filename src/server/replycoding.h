#pragma once

// Compressed reply frames. The client names in its greeting the codings it reads; the
// server answers with the one it will use and sends a reply of at least `threshold`
// bytes as
//   {"coded": name, "size": n, "data": bytes}
// n being the size of the plain payload the bytes inflate to. A peer that offered nothing
// gets plain frames, and requests are always plain.
//   "zstd"     Zstandard, one or more frames
//   "deflate"  zlib's format (RFC 1950), as HTTP's Content-Encoding of that name

#include <QByteArray>
#include <QStringList>

namespace coding {

enum class Coding : quint8 { None, Zstd, Deflate };

QString name(Coding coding);
// None for a name this program does not know.
Coding fromName(QStringView name);

// The codings this program reads and writes, best first.
QStringList supported();
// The first coding of `offered` this program writes, in this program's order; None when
// the peer offered nothing it knows.
Coding choose(const QStringList &offered);

// Plain below this: a small reply's time goes on round trips, not bytes.
inline constexpr qsizetype threshold = 32 * 1024;

// The frame payload to send for a reply: wrapped in `coding` when that is not None, the
// payload is at least `threshold` bytes and the coded form is smaller; else the payload
// itself.
QByteArray wrap(QByteArray payload, Coding coding);

// The coded bytes of plain at a level of the coding's own scale (Coding::None: plain
// itself); wrap() uses levelOf(coding).
QByteArray compress(QByteArrayView plain, Coding coding, int level);
int levelOf(Coding coding);

// The wrapped form of data already coded with `coding`, said to inflate to plainSize
// bytes: what wrap() sends, and how tests and tools make replies honest or lying.
QByteArray wrapCoded(Coding coding, quint64 plainSize, QByteArrayView data);

// Whether payload is a wrapped reply (a map whose first key is "coded").
bool isWrapped(QByteArrayView payload);

// The plain payload of a wrapped reply. Throws ProtocolError when its coding is not in
// `accepted`, its data is corrupt or truncated, or it inflates to anything but its stated
// size or past maxSize; memory grows with the data, never with the stated size alone.
QByteArray unwrap(QByteArrayView payload, const QStringList &accepted, quint32 maxSize);

} // namespace coding
