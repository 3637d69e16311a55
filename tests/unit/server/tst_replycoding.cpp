// Compressed replies: what is wrapped and what goes plain, both codings back to the same
// bytes, the coding chosen from an offer, and every way a wrapped reply can lie.

#include "errors.h"
#include "frame.h"
#include "replycoding.h"
#include "rpcmessage.h"

#include <QCborStreamWriter>
#include <QRandomGenerator>
#include <QtTest>

using coding::Coding;

namespace {

// A reply-like payload: repetitive text with some noise, n bytes.
QByteArray replyLike(qsizetype n)
{
    // A fixed seed makes every call return the same bytes for the same n. The repeated phrase
    // compresses well, and the random number keeps it from compressing trivially. The loop can
    // overshoot n, so truncate cuts the result to exactly n bytes.
    QByteArray out;
    QRandomGenerator random(7);
    while (out.size() < n)
        out += "FREN BALATASI ON FORD FOCUS " + QByteArray::number(random.bounded(100000)) + '\x01';
    out.truncate(n);
    return out;
}

// Builds the wrapper by hand so that tests can state a wrong size, leave it out, or pair any name
// with any data, none of which coding::wrap produces. The map's declared member count (3 with a
// size, 2 without) must match the members appended, or the CBOR is malformed.
QByteArray wrapped(const QString &name, std::optional<quint64> size, const QByteArray &data)
{
    QByteArray out;
    QCborStreamWriter w(&out);
    w.startMap(size ? 3 : 2);
    w.append(QLatin1StringView("coded"));
    w.append(name);
    if (size) {
        w.append(QLatin1StringView("size"));
        w.append(*size);
    }
    w.append(QLatin1StringView("data"));
    w.append(data);
    w.endMap();
    return out;
}

} // namespace

class ReplyCodingTest : public QObject
{
    Q_OBJECT

private slots:
    void wrapsOnlyWhatPays_data()
    {
        // Each coding runs the same four cases: a large compressible reply, the threshold from
        // both sides, and random noise that does not shrink. A final case offers no coding at all.
        QTest::addColumn<int>("coding");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("expectWrapped");
        QByteArray noise(200000, Qt::Uninitialized);
        // fillRange counts quint32 words, so size / 4 words fill all 200000 bytes.
        QRandomGenerator(3).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        for (Coding c : {Coding::Zstd, Coding::Deflate}) {
            const QByteArray n = coding::name(c).toLatin1();
            QTest::addRow("%s large", n.data()) << int(c) << replyLike(2'000'000) << true;
            QTest::addRow("%s at the threshold", n.data()) << int(c) << replyLike(coding::threshold) << true;
            QTest::addRow("%s below it", n.data()) << int(c) << replyLike(coding::threshold - 1) << false;
            QTest::addRow("%s incompressible", n.data()) << int(c) << noise << false;
        }
        QTest::newRow("none offered") << int(Coding::None) << replyLike(2'000'000) << false;
    }
    void wrapsOnlyWhatPays()
    {
        QFETCH(int, coding);
        QFETCH(QByteArray, payload);
        QFETCH(bool, expectWrapped);
        const QByteArray sent = coding::wrap(payload, Coding(coding));
        // A reply that is not wrapped must go out byte for byte as given, with nothing added.
        QCOMPARE(coding::isWrapped(sent), expectWrapped);
        if (!expectWrapped) {
            QCOMPARE(sent, payload);
            return;
        }
        // A wrapped reply of this sample must shrink below half its size, and unwrapping with
        // every supported coding accepted must give back the exact payload.
        QVERIFY(sent.size() < payload.size() / 2);
        QCOMPARE(coding::unwrap(sent, coding::supported(), frame::maxSize), payload);
        // Only what the client accepts is inflated.
        QVERIFY_THROWS_EXCEPTION(ProtocolError, coding::unwrap(sent, {}, frame::maxSize));
    }

    void plainRepliesAreNotTakenForWrapped()
    {
        // An error whose text is the word coded, both greetings, a stray pair of bytes and empty
        // input must all read as plain, so the marker word alone does not make a reply wrapped.
        QVERIFY(!coding::isWrapped(rpc::encodeError(QStringLiteral("coded"))));
        QVERIFY(!coding::isWrapped(rpc::encodeHello()));
        QVERIFY(!coding::isWrapped(QByteArray::fromHex("ff00")));
        QVERIFY(!coding::isWrapped({}));
    }

    void choiceFollowsThisProgramsOrder_data()
    {
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<int>("chosen");
        // choose follows this program's preference, Zstd before Deflate, whatever order the peer
        // lists them in. Names are matched exactly, so ZSTD and unknown names such as br leave
        // None.
        QTest::newRow("nothing") << QStringList() << int(Coding::None);
        QTest::newRow("both, deflate first") << QStringList{QStringLiteral("deflate"), QStringLiteral("zstd")}
                                             << int(Coding::Zstd);
        QTest::newRow("deflate alone") << QStringList{QStringLiteral("deflate")} << int(Coding::Deflate);
        QTest::newRow("unknown ones") << QStringList{QStringLiteral("br"), QStringLiteral("ZSTD")}
                                      << int(Coding::None);
    }
    void choiceFollowsThisProgramsOrder()
    {
        QFETCH(QStringList, offered);
        QFETCH(int, chosen);
        QCOMPARE(int(coding::choose(offered)), chosen);
    }

    void greetingCarriesTheOffer()
    {
        const QStringList offer{QStringLiteral("zstd"), QStringLiteral("deflate")};
        // The token and the offered names must survive an encode and decode round trip unchanged
        // and in order.
        const rpc::Hello hello = rpc::decodeHello(rpc::encodeHello(QStringLiteral("t"), offer));
        QCOMPARE(hello.token, QStringLiteral("t"));
        QCOMPARE(hello.codings, offer);
        // Without an offer the greeting is byte for byte the one older peers send.
        QCOMPARE(rpc::encodeHello(QStringLiteral("t"), {}), rpc::encodeHello(QStringLiteral("t")));
        QVERIFY(rpc::decodeHello(rpc::encodeHello()).codings.isEmpty());
        // An offer of 17 names is refused when the greeting is read.
        QVERIFY_THROWS_EXCEPTION(ProtocolError,
                                 rpc::decodeHello(rpc::encodeHello({}, QStringList(17, QStringLiteral("x")))));
    }

    void lyingOrCorruptRepliesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("payload");
        // One 300000-byte plain reply is compressed with each coding at its own level, then
        // wrapped with each kind of lie: a size off by one either way, no size, a size over
        // frame::maxSize, a size of 1000 far below what the data inflates to, and data that is
        // cut, corrupted, padded or empty.
        const QByteArray plain = replyLike(300000);
        for (Coding c : {Coding::Zstd, Coding::Deflate}) {
            const QString name = coding::name(c);
            const QByteArray n = name.toLatin1();
            const QByteArray data = coding::compress(plain, c, coding::levelOf(c));
            const quint64 size = quint64(plain.size());
            QTest::addRow("%s states fewer bytes", n.data()) << wrapped(name, size - 1, data);
            QTest::addRow("%s states more bytes", n.data()) << wrapped(name, size + 1, data);
            QTest::addRow("%s states none", n.data()) << wrapped(name, std::nullopt, data);
            QTest::addRow("%s over the limit", n.data()) << wrapped(name, quint64(frame::maxSize) + 1, data);
            QTest::addRow("%s inflates far past it", n.data()) << wrapped(name, 1000, data);
            QTest::addRow("%s truncated", n.data()) << wrapped(name, size, data.left(data.size() / 2));
            // One flipped bit in the middle: caught by the coding's checksum if not before.
            QByteArray flipped = data;
            flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x10);
            QTest::addRow("%s corrupt", n.data()) << wrapped(name, size, flipped);
            QTest::addRow("%s trailing bytes", n.data()) << wrapped(name, size, data + "xyz");
            QTest::addRow("%s empty data", n.data()) << wrapped(name, size, {});
        }
        // The last three cases break the wrapper itself: an unknown coding, a data member that is
        // not a byte string, and a map missing its last two bytes.
        QTest::newRow("unknown coding") << wrapped(QStringLiteral("br"), 5, "abcde");
        QTest::newRow("data not bytes") << QByteArray::fromHex("a365636f646564647a737464")
                                                   + QByteArray::fromHex("6473697a650164646174610a");
        QTest::newRow("a map cut short") << wrapped(QStringLiteral("zstd"), 5, "abcde").chopped(2);
    }
    void lyingOrCorruptRepliesAreRefused()
    {
        QFETCH(QByteArray, payload);
        // Every case must either be recognised as wrapped or be shorter than 16 bytes; in either
        // case, unwrap with all codings accepted must throw ProtocolError.
        QVERIFY(coding::isWrapped(payload) || payload.size() < 16);
        QVERIFY_THROWS_EXCEPTION(ProtocolError, coding::unwrap(payload, coding::supported(), frame::maxSize));
    }

    void concatenatedZstdFramesAreOneReply()
    {
        // Two independently compressed zstd frames placed back to back must inflate to a + b, and
        // the stated size is their sum, 120000 bytes.
        const QByteArray a = replyLike(50000), b = replyLike(70000);
        const QByteArray data = coding::compress(a, Coding::Zstd, 3) + coding::compress(b, Coding::Zstd, 3);
        QCOMPARE(coding::unwrap(wrapped(QStringLiteral("zstd"), quint64(a.size() + b.size()), data),
                                coding::supported(), frame::maxSize),
                 a + b);
    }
};

// Runs the test class under a core application without a GUI.
QTEST_GUILESS_MAIN(ReplyCodingTest)
#include "tst_replycoding.moc"
