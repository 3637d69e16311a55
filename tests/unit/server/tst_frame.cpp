/*
 * Tests length-prefixed framing, where each frame is a 4-byte big-endian payload size followed by
 * the payload. encode and write build frames, and read takes one frame per call from a QIODevice.
 * Oversized sizes and cut-off headers or payloads raise ProtocolError. A stream that ends before
 * any header byte raises ConnectionError.
 */
#include "errors.h"
#include "frame.h"

#include <QBuffer>
#include <QTest>
#include <QtEndian>

namespace {
// Builds only the 4-byte prefix, so tests can declare a size that the bytes after it do not match.
QByteArray header(quint32 size)
{
    QByteArray h(4, '\0');
    qToBigEndian(size, h.data());
    return h;
}
} // namespace

class tst_Frame : public QObject
{
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
    void encodeRefusesOversizedPayload();
    void readOneFrame_data();
    void readOneFrame();
    void readConsecutiveFrames();
    void writeThenRead();
    void readFailures_data();
    void readFailures();
};

void tst_Frame::encode_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("empty") << QByteArray() << QByteArray(4, '\0');
    QTest::newRow("three bytes") << QByteArray("abc") << QByteArray("\0\0\0\3", 4);
    // The size is big-endian: 258 is 0x102, giving 00 00 01 02, and 70000 is 0x11170, giving 00 01
    // 11 70.
    QTest::newRow("258 bytes") << QByteArray(258, 'x') << QByteArray("\0\0\1\2", 4);
    QTest::newRow("70000 bytes") << QByteArray(70000, '\0') << QByteArray("\0\1\x11\x70", 4);
}

void tst_Frame::encode()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, head);
    const QByteArray framed = frame::encode(payload);
    QCOMPARE(framed.size(), payload.size() + 4);
    QCOMPARE(framed.left(4), head);
    QCOMPARE(framed.mid(4), payload);
}

void tst_Frame::encodeRefusesOversizedPayload()
{
    // Not filled in: the limit is checked before the bytes are touched.
    const QByteArray huge(qsizetype(frame::maxSize) + 1, Qt::Uninitialized);
    QVERIFY_THROWS_EXCEPTION(ProtocolError, frame::encode(huge));
}

void tst_Frame::readOneFrame_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("\xa0", 1);
    QTest::newRow("with zero bytes") << QByteArray("\0\0\0\5\0", 5);
    // 251 is prime, so the pattern does not repeat on any power-of-two boundary, and bytes read
    // into the wrong offset would show as a mismatch.
    QByteArray big(3 * 1024 * 1024 + 17, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i % 251);
    QTest::newRow("over a megabyte") << big;
}

void tst_Frame::readOneFrame()
{
    QFETCH(QByteArray, payload);
    QByteArray data = frame::encode(payload);
    QBuffer buffer(&data);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QCOMPARE(frame::read(buffer, 1000), payload);
    // read must consume exactly the prefix and payload, leaving nothing behind.
    QVERIFY(buffer.atEnd());
}

void tst_Frame::readConsecutiveFrames()
{
    QByteArray data = frame::encode("first") + frame::encode({}) + frame::encode("üçüncü");
    QBuffer buffer(&data);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QCOMPARE(frame::read(buffer, 1000), QByteArray("first"));
    QCOMPARE(frame::read(buffer, 1000), QByteArray());
    QCOMPARE(frame::read(buffer, 1000), QByteArray("üçüncü"));
    // A read after the last frame hits end of stream on a frame boundary, which counts as a
    // connection error, not a malformed frame.
    QVERIFY_THROWS_EXCEPTION(ConnectionError, frame::read(buffer, 1000));
}

void tst_Frame::writeThenRead()
{
    QByteArray data;
    QBuffer out(&data);
    QVERIFY(out.open(QIODevice::WriteOnly));
    frame::write(out, "merhaba", 1000);
    frame::write(out, QByteArray(5000, 'z'), 1000);
    out.close();
    // 11 bytes are the 4-byte prefix plus the 7 bytes of "merhaba", so write puts out the same
    // bytes as encode.
    QCOMPARE(data.left(11), frame::encode("merhaba"));
    QBuffer in(&data);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(frame::read(in, 1000), QByteArray("merhaba"));
    QCOMPARE(frame::read(in, 1000), QByteArray(5000, 'z'));
}

void tst_Frame::readFailures_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("connection"); // ConnectionError rather than ProtocolError

    QTest::newRow("empty buffer") << QByteArray() << true;
    // A size above maxSize is refused as a protocol error whatever follows it, and so is the
    // largest 32-bit size.
    QTest::newRow("over 256 MiB") << header(frame::maxSize + 1) + QByteArray(16, 'x') << false;
    QTest::newRow("largest header") << header(0xffffffffu) << false;
    QTest::newRow("truncated payload") << header(100) + QByteArray(10, 'x') << false;
    QTest::newRow("header only") << header(1) << false;
    // A size within the limit with no payload, or a header of only 2 or 3 bytes, is a protocol
    // error too.
    QTest::newRow("largest allowed, nothing sent") << header(frame::maxSize) << false;
    QTest::newRow("truncated header") << QByteArray("\0\0", 2) << false;
    QTest::newRow("three header bytes") << QByteArray("\0\0\0", 3) << false;
}

void tst_Frame::readFailures()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, connection);
    QBuffer buffer(&data);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    if (connection)
        QVERIFY_THROWS_EXCEPTION(ConnectionError, frame::read(buffer, 1000));
    else
        QVERIFY_THROWS_EXCEPTION(ProtocolError, frame::read(buffer, 1000));
}

QTEST_GUILESS_MAIN(tst_Frame)
#include "tst_frame.moc"
