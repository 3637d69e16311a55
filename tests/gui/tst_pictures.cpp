// The picture controls: the background product picture against a local HTTP server, the
// GIF control with its format registration, and the busy indicator.

#include "localhttpserver.h"
#include "resimbicimleri.h"
#include "tasyncresim.h"
#include "tgifresim.h"

#include <QBuffer>
#include <QFile>
#include <QMovie>
#include <QSignalSpy>
#include <QTest>

namespace {

// Encodes the image into bytes in the given format, for use as an HTTP body. Sending PNG bytes
// under a JPEG type tests a mismatch.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 40×30 solid image; the tests read the centre pixel (20, 15) or the pixel (1, 1).
QImage sample(QColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage placeholder()
{
    // initTestCase checks that this loads, so comparing the picture with it means something.
    return QImage(QStringLiteral(":/ui/resim-yok.png"));
}

QByteArray busyGif()
{
    QFile f(QStringLiteral(":/ui/busy.gif"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT
    LocalHttpServer m_http;

private slots:
    void initTestCase()
    {
        QVERIFY(m_http.listen());
        QVERIFY(!placeholder().isNull());
    }

    void decoderFromContentType_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QByteArray>("decoder");
        QTest::newRow("png") << "image/png" << QByteArray("PNG");
        QTest::newRow("bmp") << "image/bmp" << QByteArray("BMP");
        QTest::newRow("jpeg") << "image/jpeg" << QByteArray("JPEG");
        QTest::newRow("JPG upper case") << "image/JPG" << QByteArray("JPEG");
        // Only bare image types give a decoder; image/JPG maps to JPEG, while GIF, parameters,
        // non-image and empty types give an empty name.
        QTest::newRow("gif") << "image/gif" << QByteArray();
        QTest::newRow("parameters") << "image/jpeg; charset=binary" << QByteArray();
        QTest::newRow("html") << "text/html" << QByteArray();
        QTest::newRow("none") << "" << QByteArray();
    }
    void decoderFromContentType()
    {
        QFETCH(QString, contentType);
        QFETCH(QByteArray, decoder);
        QCOMPARE(TAsyncResim::decoderFor(contentType), decoder);
    }

    void fetchedPictureOrPlaceholder_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("shown");
        const QImage red = sample(Qt::red);
        QTest::newRow("image/JPG decodes as JPEG")
            << 200 << QByteArray("image/JPG") << encoded(red, "JPEG") << true;
        QTest::newRow("png") << 200 << QByteArray("image/png") << encoded(red, "PNG") << true;
        QTest::newRow("bmp") << 200 << QByteArray("image/bmp") << encoded(red, "BMP") << true;
        QTest::newRow("gif keeps") << 200 << QByteArray("image/gif") << busyGif() << false;
        QTest::newRow("parameters keep")
            << 200 << QByteArray("image/jpeg; charset=binary") << encoded(red, "JPEG") << false;
        QTest::newRow("404 html keeps") << 404 << QByteArray("text/html")
                                        << QByteArray("<html><body>yok</body></html>") << false;
        QTest::newRow("undecodable keeps")
            << 200 << QByteArray("image/png") << QByteArray("not a png") << false;
        QTest::newRow("png sent as jpeg keeps")
            << 200 << QByteArray("image/jpeg") << encoded(red, "PNG") << false;
        QTest::newRow("empty keeps") << 200 << QByteArray("image/png") << QByteArray() << false;
    }
    void fetchedPictureOrPlaceholder()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, shown);
        // Each row gets its own path from its tag, with spaces as underscores; for example, "png
        // sent as jpeg keeps" becomes "id=png_sent_as_jpeg_keeps", so rows never share an answer.
        const QString path = QStringLiteral("/resimgoster.ashx?id=%1")
                                 .arg(QTest::currentDataTag())
                                 .replace(u' ', u'_');
        m_http.setAnswer(path, {status, contentType, body, false});

        TAsyncResim picture;
        // The placeholder is set first, so an unchanged picture after a failed fetch can be
        // compared with it.
        picture.setPicture(placeholder());
        QSignalSpy ended(&picture, &TAsyncResim::fetchEnded);
        QSignalSpy changed(&picture, &TAsyncResim::pictureChanged);
        picture.SetUrl(m_http.url(path));
        // fetchEnded is awaited for success and failure alike, up to 5 seconds.
        QVERIFY(ended.wait(5000));
        QCOMPARE(changed.size(), shown ? 1 : 0);
        if (shown)
            QCOMPARE(picture.picture().pixelColor(20, 15).red() > 200, true);
        else
            QCOMPARE(picture.picture(), placeholder());
    }

    void sameAddressFetchesOnce()
    {
        const QString a = QStringLiteral("/resimgoster.ashx?id=1");
        const QString b = QStringLiteral("/resimgoster.ashx?id=2");
        m_http.setAnswer(a, {200, "image/png", encoded(sample(Qt::blue), "PNG"), false});
        m_http.setAnswer(b, {200, "image/png", encoded(sample(Qt::green), "PNG"), false});
        TAsyncResim picture;
        QSignalSpy ended(&picture, &TAsyncResim::fetchEnded);
        picture.SetUrl(m_http.url(a));
        QVERIFY(ended.wait(5000));
        // The same address again must not fetch; requests(a) below stays 1.
        picture.SetUrl(m_http.url(a)); // the dialog activated again
        QCOMPARE(picture.Url(), m_http.url(a));
        // Empty: stored, nothing fetched, the picture stays.
        picture.SetUrl(QString());
        QCOMPARE(picture.Url(), QString());
        // The blue picture from the first fetch is still shown.
        QCOMPARE(picture.picture().pixelColor(1, 1), QColor(Qt::blue));
        // A fetch of another address proves the server saw everything sent before it.
        picture.SetUrl(m_http.url(b));
        QVERIFY(ended.wait(5000));
        QCOMPARE(m_http.requests(a), 1);
        QCOMPARE(m_http.requests(b), 1);
        QCOMPARE(picture.picture().pixelColor(1, 1), QColor(Qt::green));
    }

    void destroyedDuringTransfer()
    {
        const QString slow = QStringLiteral("/resimgoster.ashx?id=3");
        QImage big(800, 600, QImage::Format_RGB32);
        big.fill(Qt::magenta);
        m_http.setAnswer(slow, {200, "image/bmp", encoded(big, "BMP"), true});
        const int stalledBefore = m_http.stalledConnections();
        auto *picture = new TAsyncResim;
        bool touched = false;
        connect(picture, &TAsyncResim::fetchEnded, this, [&touched] { touched = true; });
        picture->SetUrl(m_http.url(slow));
        // One more stalled connection means the transfer has begun but has not finished.
        QTRY_COMPARE_WITH_TIMEOUT(m_http.stalledConnections(), stalledBefore + 1, 5000);
        delete picture; // the dialog closed while half the picture has arrived
        // Let whatever is queued run: nothing may reach the dead control.
        QCoreApplication::processEvents();
        // Both calls drain queued work. touched staying false shows fetchEnded never fired for the
        // deleted control.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!touched);
    }

    void gifFormatRegistration()
    {
        // GIF starts unregistered, so loading the busy GIF fails.
        QVERIFY(!ResimBicimleri::KayitliMi(QStringLiteral("GIF")));
        TGifResim withoutFormat;
        QVERIFY(!withoutFormat.LoadFromData(busyGif()));
        {
            // The registration lasts for this block only, and the check after the block shows it
            // was undone.
            GifBicimKaydi kayit;
            QCOMPARE(ResimBicimleri::Aciklama(QStringLiteral("gif")),
                     QStringLiteral("GIF Image Quellon"));
            TGifResim gif;
            QVERIFY(gif.LoadFromData(busyGif()));
            QVERIFY(gif.IsGif());
        }
        QVERIFY(!ResimBicimleri::KayitliMi(QStringLiteral("GIF")));
    }

    void animateOnlyMovesAGif()
    {
        GifBicimKaydi kayit;
        TGifResim still;
        QVERIFY(still.LoadFromData(encoded(sample(Qt::red), "PNG")));
        // For a still picture, SetAnimate only sets the flag and no movie runs.
        still.SetAnimate(true); // not a GIF: only the flag
        QVERIFY(still.Animate());
        QVERIFY(!still.isRunning());

        TGifResim emblem;
        QVERIFY(emblem.LoadFromData(busyGif()));
        emblem.GosterAnim();
        QVERIFY(!emblem.isHidden());
        QVERIFY(emblem.isRunning());
        QSignalSpy frames(emblem.findChild<QMovie *>(), &QMovie::frameChanged);
        // A frameChanged from the QMovie child proves the animation advances.
        QVERIFY(frames.wait(2000)); // it really moves
        emblem.GizleDurdur();
        QVERIFY(emblem.isHidden());
        // GizleDurdur hides the control, clears the flag and stops the movie.
        QVERIFY(!emblem.Animate());
        QVERIFY(!emblem.isRunning());
    }

    void busyIndicatorHiddenUntilItsLoadRuns()
    {
        GifBicimKaydi kayit;
        BusyIndicator busy;
        QVERIFY(busy.isHidden());
        QVERIFY(busy.IsEmpty()); // the picture is read when first shown
        busy.GosterAnim();
        QVERIFY(!busy.isHidden());
        QVERIFY(busy.IsGif());
        // More than one frame shows the animated GIF was loaded.
        QVERIFY(busy.findChild<QMovie *>()->frameCount() > 1);
        QVERIFY(busy.isRunning());
        busy.GizleDurdur();
        QVERIFY(busy.isHidden());
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
