// The client proxy against a real server loop on loopback: every result kind, ownership,
// command reuse, time limits and malformed answers from a misbehaving peer.

#include "appserverprocess.h"
#include "calldispatcher.h"
#include "database.h"
#include "demodata.h"
#include "errors.h"
#include "frame.h"
#include "replycoding.h"
#include "rpcmessage.h"
#include "rpcserver.h"
#include "scriptedpeer.h"
#include "tservermethods1client.h"
#include "tsqlconnection.h"

#include <QCborStreamWriter>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

// Counters written by the CikisGonder handler on the server side and read by the test; they are
// atomic because the server runs on its own thread.
std::atomic<int> nullRecordsSeen{0};
std::atomic<int> recordsSeen{0};

// A table with one column of every type; n rows, every third cell null.
DataTable sampleTable(int n)
{
    // Twelve columns, one per field type; only the string column has a size, 60, and the rest pass
    // 0.
    DataTable t({{QStringLiteral("NO"), FieldType::Integer, 0},
                 {QStringLiteral("BUYUK"), FieldType::LargeInt, 0},
                 {QStringLiteral("FIYAT"), FieldType::Float, 0},
                 {QStringLiteral("TUTAR"), FieldType::Currency, 0},
                 {QStringLiteral("ORAN"), FieldType::Bcd, 0},
                 {QStringLiteral("SEC"), FieldType::Boolean, 0},
                 {QStringLiteral("ADI"), FieldType::String, 60},
                 {QStringLiteral("NOT"), FieldType::Memo, 0},
                 {QStringLiteral("TARIH"), FieldType::Date, 0},
                 {QStringLiteral("SAAT"), FieldType::Time, 0},
                 {QStringLiteral("ZAMAN"), FieldType::DateTime, 0},
                 {QStringLiteral("RESIM"), FieldType::Blob, 0}});
    for (int i = 0; i < n; ++i) {
        // Each cell is derived from the row index so that sampleTable(n) is reproducible and
        // replies can be compared with a fresh copy; the blob's length is i % 5, so every fifth
        // row has an empty blob.
        QVariantList row{i,
                         qint64(i) * 10'000'000'000LL,
                         i * 1.25,
                         i * 100.5,
                         0.1 * i,
                         i % 2 == 0,
                         QStringLiteral("ÖN FREN BALATASI %1 ş").arg(i),
                         QStringLiteral("satır\nçok"),
                         46000.0 + i,
                         0.5,
                         46000.75,
                         QByteArray(i % 5, char(i))};
        // Only rows with i % 3 == 1 get a null, placed at column i % 12; such i always leave 1, 4,
        // 7 or 10, so only BUYUK, ORAN, NOT and ZAMAN are ever null. For example, row 1 nulls
        // BUYUK and row 4 nulls ORAN.
        if (i % 3 == 1)
            row[i % 12] = QVariant();
        t.appendRow(row);
    }
    return t;
}

void registerTestHandlers()
{
    auto &d = CallDispatcher::instance();
    registerSessionMethods();
    // KurlariAl fills out-parameters 0 and 1 and returns 1, which scalarsAndOutParameters reads
    // back through references.
    d.add(MethodId::KurlariAl, [](CallContext &ctx) {
        ctx.setOut(0, 36.25);
        ctx.setOut(1, 39.5);
        ctx.setResult(qint64(1));
    });
    // Both table methods take their first argument as the row count; one reply goes out as a
    // result set and the other as a data packet, and the tables test compares each with
    // sampleTable.
    d.add(MethodId::SepetVer2, [](CallContext &ctx) { ctx.setResult(sampleTable(ctx.integer(0))); });
    d.add(MethodId::CariEkstreVer, [](CallContext &ctx) { ctx.setResult(sampleTable(ctx.integer(0))); });
    d.add(MethodId::SAnalPosPdfVer, [](CallContext &ctx) {
        // Byte i is char(i * 7), a pattern the streams tests check at every position;
        // out-parameter 1 reports the length.
        QByteArray bytes(ctx.integer(0), '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7);
        ctx.setOut(1, qint64(bytes.size()));
        ctx.setResult(bytes);
    });
    d.add(MethodId::MobilStokNoAra, [](CallContext &ctx) {
        auto session = ctx.record<TSonucBilgisi>(1);
        TMobilStok stok;
        stok.SetStokNo(ctx.integer(0));
        stok.SetAdi(QStringLiteral("YAĞ FİLTRESİ"));
        stok.SetKDV(20);
        // The stock code is taken from the session record's ADI, so the client can see that the
        // record argument reached the server intact; with no session it stays empty.
        stok.SetKod(session ? session->ADI() : QString());
        ctx.setRecordResult(&stok);
    });
    d.add(MethodId::AcilisREklamVer, [](CallContext &ctx) {
        // A negative index returns a null record, so the client can tell "no record" from an empty
        // one.
        if (ctx.integer(0) < 0) {
            ctx.setRecordResult<TAcilisEkran>(nullptr);
            return;
        }
        TAcilisEkran ekran;
        ekran.SetSiraNo(ctx.integer(0));
        ctx.setRecordResult(&ekran);
    });
    d.add(MethodId::CikisGonder, [](CallContext &ctx) {
        (ctx.record<TSonucBilgisi>(0) ? recordsSeen : nullRecordsSeen)++;
    });
    d.add(MethodId::TusSonuclariVer, [](CallContext &ctx) {
        // The returned text names a record type whose fields the client's record may not have;
        // errorsReachTheCaller expects the client to reject it with a ConversionError.
        ctx.setResult(QStringLiteral(
            R"({"type":"baglantiu.TTusSonuclari","id":1,"fields":{"FAlindi":1,"FYok":2}})"));
    });
    // This method has no result, yet the client must still prepare a command for it.
    d.add(MethodId::SepetSecimGuncelle, [](CallContext &) {});
}

} // namespace

// The session record of the demo user the test connections log in as.
std::unique_ptr<TSonucBilgisi> ownSession()
{
    // These values match the demo user BOLGE that test connections log in as; MobilStokNoAra
    // copies ADI into the stock code.
    auto session = std::make_unique<TSonucBilgisi>();
    session->SetSirano(3);
    session->SetADI(QStringLiteral("BOLGE"));
    session->SetMusteriTipi(2);
    session->SetCARINO(1001);
    return session;
}

class TransportTest : public QObject
{
    Q_OBJECT

    QThread m_serverThread;
    // Holds the server's database for the whole run; the directory is removed when the test object
    // is destroyed.
    QTemporaryDir m_dir;
    // Lives on m_serverThread once moved there and is deleted on that thread by deleteLater when
    // the thread finishes.
    RpcServer *m_server = nullptr;
    std::unique_ptr<TSQLConnection> m_connection;

    std::unique_ptr<TSQLConnection> connectionTo(quint16 port, int connectMs = 5000, int replyMs = 60000)
    {
        auto c = std::make_unique<TSQLConnection>();
        c->SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        c->SetParam(QStringLiteral("Port"), QString::number(port));
        c->SetTimeouts(connectMs, replyMs);
        // Logs in only against the real server; scripted peers get a bare connection, and before
        // initTestCase m_server is null, so no login is set then.
        if (m_server && port == m_server->serverPort())
            AppServerProcess::logInAs(*c, QStringLiteral("BOLGE"), QStringLiteral("BOLGE123"));
        return c;
    }

private slots:
    void initTestCase()
    {
        registerTestHandlers();
        // Calls need a login, and a login needs its users. The regional manager BOLGE may
        // name any account, which the handlers here take for a row count.
        AppServerConfig config;
        // Demo data is restricted to ten stocks, and the computer id of BOLGE is registered, so
        // logins as BOLGE can succeed.
        config.databasePath = m_dir.filePath(QStringLiteral("server.sqlite"));
        DemoOptions demo;
        demo.stocks = 10;
        QCOMPARE(prepareDemoDatabase(config.databasePath, demo), QString());
        QCOMPARE(database::registerComputer(config.databasePath,
                                            AppServerProcess::computerIdOf(QStringLiteral("BOLGE")),
                                            QStringLiteral("BOLGE")),
                 QString());
        // Releases this thread's handle on the database before the server opens the same file from
        // its own thread.
        database::closeForThisThread();
        // Port 0 lets the system pick a free port; serverPort() reads back the real one.
        config.port = 0;
        m_server = new RpcServer(config);
        m_server->moveToThread(&m_serverThread);
        connect(&m_serverThread, &QThread::finished, m_server, &QObject::deleteLater);
        m_serverThread.start();
        bool started = false;
        QString error;
        // The blocking queued call runs start on the server thread and waits for it, so capturing
        // the locals by reference is valid.
        QMetaObject::invokeMethod(m_server, [&] { started = m_server->start(&error); },
                                  Qt::BlockingQueuedConnection);
        QVERIFY2(started, qPrintable(error));
    }

    void init()
    {
        // Each test function gets its own freshly opened, logged-in connection, and cleanup drops
        // it afterwards.
        m_connection = connectionTo(m_server->serverPort());
        m_connection->Open();
        QVERIFY(m_connection->Connected());
    }

    void cleanup() { m_connection.reset(); }

    void cleanupTestCase()
    {
        // Stopping the thread triggers deleteLater for the server; wait makes sure that happens
        // before the process exits.
        m_serverThread.quit();
        m_serverThread.wait();
    }

    void scalarsAndOutParameters()
    {
        // Non-ASCII text round-trips, and ReverseString reverses by characters, so "abç" becomes
        // "çba" rather than broken bytes.
        TServerMethods1Client client(m_connection.get());
        QCOMPARE(client.EchoString(QStringLiteral("Sipariş ğüşıöç İ")), QStringLiteral("Sipariş ğüşıöç İ"));
        QCOMPARE(client.ReverseString(QStringLiteral("abç")), QStringLiteral("çba"));
        double usd = 0, eur = 0;
        QCOMPARE(client.KurlariAl(usd, eur), 1);
        QCOMPARE(usd, 36.25);
        QCOMPARE(eur, 39.5);
    }

    void recordResultsAndArguments()
    {
        TServerMethods1Client client(m_connection.get());
        auto session = ownSession(); // the connection's own: the server checks it
        // The session is passed by move and the call takes ownership of it; the returned stock is
        // a raw pointer.
        TMobilStok *stok = client.MobilStokNoAra(42, std::move(session));
        QVERIFY(!session); // consumed by the call
        QVERIFY(stok);
        QCOMPARE(stok->StokNo(), 42);
        QCOMPARE(stok->Adi(), QStringLiteral("YAĞ FİLTRESİ"));
        QCOMPARE(stok->Kod(), QStringLiteral("BOLGE"));
        // Birim is never set by the handler, so its value is the record's default, carried
        // unchanged across the wire.
        QCOMPARE(stok->Birim(), QStringLiteral("ADET")); // default kept

        QVERIFY(client.AcilisREklamVer(3));
        QCOMPARE(client.AcilisREklamVer(-1), nullptr); // null stays null, not an empty record

        const int before = nullRecordsSeen, beforeRecords = recordsSeen;
        // Passing null and then a real record should raise each counter by exactly one.
        client.CikisGonder(nullptr);
        client.CikisGonder(ownSession());
        QCOMPARE(nullRecordsSeen.load(), before + 1);
        QCOMPARE(recordsSeen.load(), beforeRecords + 1);
    }

    void tables_data()
    {
        QTest::addColumn<bool>("resultSet");
        QTest::addColumn<int>("rows");
        QTest::newRow("result set, empty") << true << 0;
        // 2500 rows fill many frames' worth of data, with nulls and every type, in both table
        // encodings.
        QTest::newRow("result set, many") << true << 2500;
        QTest::newRow("data packet, empty") << false << 0;
        QTest::newRow("data packet, many") << false << 2500;
    }
    void tables()
    {
        QFETCH(bool, resultSet);
        QFETCH(int, rows);
        TServerMethods1Client client(m_connection.get());
        const DataTable table = resultSet ? client.CariEkstreVer(rows) : client.SepetVer2(rows);
        QCOMPARE(table.rowCount(), rows);
        QCOMPARE(table.columnCount(), 12);
        // Equality with a freshly built table checks every cell, null positions included, not only
        // the shape.
        QVERIFY(table == sampleTable(rows));
    }

    void streams_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("1024") << 1024;
        // 1024 and 1025 sit on either side of a boundary, one byte apart, and empty covers the
        // zero-length case.
        QTest::newRow("1025") << 1025;
    }
    void streams()
    {
        QFETCH(int, size);
        TServerMethods1Client client(m_connection.get());
        // The out-parameter starts at -1, so a value the server never wrote would show up.
        qint64 boy = -1;
        const QByteArray bytes = client.SAnalPosPdfVer(size, boy);
        QCOMPARE(boy, qint64(size));
        QCOMPARE(bytes.size(), size);
        for (int i = 0; i < size; ++i)
            QCOMPARE(bytes[i], char(i * 7));
    }

    void commandsPreparedOncePerMethod()
    {
        TServerMethods1Client client(m_connection.get());
        // PreparedCount counts distinct methods called: repeating EchoString leaves it at 1, and
        // each new method adds one.
        QCOMPARE(client.PreparedCount(), 0);
        client.EchoString(QStringLiteral("a"));
        client.EchoString(QStringLiteral("b"));
        QCOMPARE(client.PreparedCount(), 1);
        client.ReverseString(QStringLiteral("c"));
        QCOMPARE(client.PreparedCount(), 2);
        client.SepetSecimGuncelle(1, 1); // a method without result
        QCOMPARE(client.PreparedCount(), 3);
    }

    void errorsReachTheCaller()
    {
        TServerMethods1Client client(m_connection.get());
        try {
            // With no handler registered for SepetHepsiniSil, the server answers with an error
            // that names the method, thrown here as RemoteError.
            client.SepetHepsiniSil(nullptr);
            QFAIL("no error");
        } catch (const RemoteError &e) {
            QVERIFY2(e.message().contains(u"SepetHepsiniSil"), qPrintable(e.message()));
        }
        // A record with a member that matches no field fails the call, not the client.
        QVERIFY_THROWS_EXCEPTION(ConversionError, client.TusSonuclariVer(nullptr));
        // After both errors, the same client and connection still work.
        QCOMPARE(client.EchoString(QStringLiteral("still fine")), QStringLiteral("still fine"));
    }

    void clientNeedsAnOpenConnection()
    {
        auto closed = connectionTo(m_server->serverPort());
        try {
            // The constructor throws when the connection is not open; a null connection gets the
            // same error type.
            TServerMethods1Client client(closed.get());
            QFAIL("created on a closed connection");
        } catch (const ConnectionError &e) {
            QCOMPARE(e.message(), QStringLiteral("Connection cannot be nil.  Make sure the connection has been opened."));
        }
        QVERIFY_THROWS_EXCEPTION(ConnectionError, TServerMethods1Client(nullptr));
    }

    void cloneHasSameParametersAndIsClosed()
    {
        auto clone = m_connection->Clone();
        QVERIFY(!clone->Connected());
        // Clone copies every parameter, including ones connectionTo never sets, such as
        // DSProxyPort, but it does not copy the open state.
        QCOMPARE(clone->Params(), m_connection->Params());
        QCOMPARE(clone->Param(QStringLiteral("DSProxyPort")), QStringLiteral("8090"));
        clone->Open();
        TServerMethods1Client client(clone.get());
        QCOMPARE(client.EchoString(QStringLiteral("x")), QStringLiteral("x"));
    }

    void silentPeerIsATimeoutNotAHang_data()
    {
        QTest::addColumn<bool>("greets");
        QTest::newRow("never greets") << false;
        QTest::newRow("greets, never answers a call") << true;
    }
    void silentPeerIsATimeoutNotAHang()
    {
        QFETCH(bool, greets);
        ScriptedPeer peer([greets](QTcpSocket &s) {
            if (greets)
                ScriptedPeer::greet(s);
            ScriptedPeer::waitUntilClosed(s);
        });
        // Both limits are 400 ms, so the 5000 ms bound below shows the limits fired rather than a
        // hang.
        auto c = connectionTo(peer.port(), 400, 400);
        QElapsedTimer timer;
        timer.start();
        if (!greets) {
            // A peer that never greets fails Open itself, so no call is ever made.
            QVERIFY_THROWS_EXCEPTION(ConnectionError, c->Open());
        } else {
            c->Open();
            TServerMethods1Client client(c.get());
            QVERIFY_THROWS_EXCEPTION(ConnectionError, client.EchoString(QStringLiteral("?")));
            QVERIFY(!c->Connected()); // a call that failed half-way leaves nothing to reuse
        }
        QVERIFY2(timer.elapsed() < 5000, "the time limit did not hold");
        c->Close();
    }

    void malformedAnswers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("closeAfter");
        auto frameOf = [](const QByteArray &payload) { return frame::encode(payload); };
        auto cbor = [](auto write) {
            QByteArray out;
            QCborStreamWriter w(&out);
            write(w);
            return out;
        };
        // Every row here must end in ProtocolError and a closed connection; closeAfter selects
        // whether the peer hangs up right after sending.
        QTest::newRow("oversized frame header") << QByteArray::fromHex("ffffffff") << false;
        // The header promises more bytes than follow before the peer closes.
        QTest::newRow("frame truncated by close") << QByteArray::fromHex("00000064a1") << true;
        QTest::newRow("garbage CBOR") << frameOf(QByteArray::fromHex("ff00ff00")) << false;
        QTest::newRow("not a map") << frameOf(cbor([](QCborStreamWriter &w) { w.append(1); })) << false;
        QTest::newRow("result of the wrong kind")
            << frameOf(cbor([](QCborStreamWriter &w) {
                   w.startMap(1);
                   w.append(QLatin1StringView("params"));
                   w.startArray(2);
                   w.appendNull();
                   w.append(12); // a string was expected
                   w.endArray();
                   w.endMap();
               }))
            << false;
    }
    void malformedAnswers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, closeAfter);
        // The peer greets, reads the client's call frame and answers with the raw bytes, so each
        // row tests only the reply path.
        ScriptedPeer peer([bytes, closeAfter](QTcpSocket &s) {
            ScriptedPeer::greet(s);
            ScriptedPeer::readFrame(s);
            ScriptedPeer::sendRaw(s, bytes);
            if (!closeAfter)
                ScriptedPeer::waitUntilClosed(s);
        });
        auto c = connectionTo(peer.port(), 2000, 2000);
        c->Open();
        TServerMethods1Client client(c.get());
        QVERIFY_THROWS_EXCEPTION(ProtocolError, client.EchoString(QStringLiteral("?")));
        QVERIFY(!c->Connected());
    }

    void tableRowOfWrongLength()
    {
        ScriptedPeer peer([](QTcpSocket &s) {
            ScriptedPeer::greet(s);
            ScriptedPeer::readFrame(s);
            QByteArray out;
            QCborStreamWriter w(&out);
            w.startMap(1);
            w.append(QLatin1StringView("params"));
            w.startArray(2);
            w.appendNull();
            w.startMap(2);
            w.append(QLatin1StringView("columns"));
            // Both columns are declared as integers, yet the second row below holds one value
            // where two are expected.
            w.startArray(2);
            for (const char *name : {"A", "B"}) {
                w.startArray(3);
                w.append(QLatin1StringView(name));
                w.append(QLatin1StringView("integer"));
                w.append(0);
                w.endArray();
            }
            w.endArray();
            w.append(QLatin1StringView("rows"));
            // An indefinite-length array, so the client cannot know the row count up front and
            // must check each row as it arrives.
            w.startArray(); // as a result set streams them
            w.startArray(2);
            w.append(1);
            w.append(2);
            w.endArray();
            w.startArray(1);
            w.append(3);
            w.endArray();
            w.endArray();
            w.endMap();
            w.endArray();
            w.endMap();
            ScriptedPeer::sendFrame(s, out);
            ScriptedPeer::waitUntilClosed(s);
        });
        auto c = connectionTo(peer.port(), 2000, 2000);
        c->Open();
        TServerMethods1Client client(c.get());
        // The whole call fails with ProtocolError, and the first row is not returned on its own.
        QVERIFY_THROWS_EXCEPTION(ProtocolError, client.SepetVer2(1)); // never a partial table
    }

    void repliesCompressedAsOffered_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("coding");
        // Given both codings the server picks zstd; an unknown name such as br is ignored, so the
        // reply goes uncompressed.
        QTest::newRow("both: zstd") << QStringLiteral("deflate,zstd") << 2500 << QStringLiteral("zstd");
        QTest::newRow("deflate alone") << QStringLiteral("deflate") << 2500 << QStringLiteral("deflate");
        QTest::newRow("nothing") << QString() << 2500 << QString();
        QTest::newRow("unknown only") << QStringLiteral("br") << 2500 << QString();
        // Three rows are too small to compress even though zstd is offered.
        QTest::newRow("small reply") << QStringLiteral("zstd") << 3 << QString();
        // Offering "auto" over loopback leads to no compression.
        QTest::newRow("auto over loopback") << QStringLiteral("auto") << 2500 << QString();
    }
    void repliesCompressedAsOffered()
    {
        QFETCH(QString, offered);
        QFETCH(int, rows);
        QFETCH(QString, coding);
        auto c = connectionTo(m_server->serverPort());
        // Codings is the client's offer, sent in its greeting; an empty value offers nothing.
        c->SetParam(QStringLiteral("Codings"), offered);
        c->Open();
        TServerMethods1Client client(c.get());
        QVERIFY(client.SepetVer2(rows) == sampleTable(rows));
        // LastExchange records the chosen coding and byte counts for the last reply; received is
        // what came over the wire and plain is its size once decoded.
        const TSQLConnection::WireBytes &wire = c->LastExchange();
        QCOMPARE(wire.coding, coding);
        if (coding.isEmpty())
            QCOMPARE(wire.received, wire.plain);
        else
            QVERIFY2(wire.received * 2 < wire.plain, qPrintable(QString::number(wire.received)));
        // A stream result, which the decoder takes over from the inflated payload.
        qint64 boy = -1;
        // A large stream after the table checks that stream decoding also works when the reply was
        // compressed.
        const QByteArray bytes = client.SAnalPosPdfVer(200000, boy);
        QCOMPARE(bytes.size(), 200000);
        QCOMPARE(bytes[199999], char(199999 * 7));
    }

    // Older clients and scripts: their greeting offers nothing, and they get today's bytes.
    void peerOfferingNothingGetsPlainFrames()
    {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, m_server->serverPort());
        QVERIFY(s.waitForConnected(5000));
        // A hand-built greeting carries only the token, with no codings, and the server's reply
        // greeting equals a default one.
        frame::write(s, rpc::encodeHello(m_connection->Token()), 5000);
        QCOMPARE(frame::read(s, 5000), rpc::encodeHello());
        const MethodInfo &m = methodInfo(MethodId::SepetVer2);
        frame::write(s, rpc::encodeCall(m, {qint64(2500)}), 5000);
        const QByteArray reply = frame::read(s, 5000);
        QVERIFY(!coding::isWrapped(reply));
        // The last value decoded is the method's result, after the parameter slots.
        const std::vector<WireValue> values = rpc::decodeReply(m, reply);
        QVERIFY(std::get<DataTable>(values.back()) == sampleTable(2500));
    }

    void badCompressedReplyCostsOneConnection_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QByteArray>("reply");
        const MethodInfo &m = methodInfo(MethodId::SepetVer2);
        // One empty slot per parameter and then the result, the layout the reply encoder expects.
        std::vector<WireValue> values(m.params.size());
        values.push_back(sampleTable(2500));
        const QByteArray plain = rpc::encodeReply(m, values);
        const QByteArray good = coding::wrap(plain, coding::Coding::Zstd);
        QVERIFY(coding::isWrapped(good));
        // Wraps compressed bytes with a declared plain size the test picks, so the size can lie
        // about the data.
        const auto rewrapped = [](quint64 size, const QByteArray &data) {
            return coding::wrapCoded(coding::Coding::Zstd, size, data);
        };
        const QByteArray data = coding::compress(plain, coding::Coding::Zstd, 3);
        QByteArray corrupt = data;
        // Flipping one bit in the middle byte corrupts the compressed stream while keeping its
        // length.
        corrupt[corrupt.size() / 2] = char(corrupt[corrupt.size() / 2] ^ 0x10);
        QTest::newRow("corrupt") << QStringLiteral("zstd") << rewrapped(quint64(plain.size()), corrupt);
        // The real table is far larger than the declared 1000 bytes, so decoding goes past the
        // declared size.
        QTest::newRow("inflates past its size") << QStringLiteral("zstd") << rewrapped(1000, data);
        QTest::newRow("over 256 MiB") << QStringLiteral("zstd")
                                      << rewrapped(quint64(frame::maxSize) + 1, data);
        // The peer agrees to no coding but still sends a zstd-wrapped reply.
        QTest::newRow("compressed, none agreed") << QString() << good;
    }
    void badCompressedReplyCostsOneConnection()
    {
        QFETCH(QString, chosen);
        QFETCH(QByteArray, reply);
        ScriptedPeer peer([chosen, reply](QTcpSocket &s) {
            // This peer reads the client's greeting first and answers with a greeting that names
            // the chosen coding, or names none when chosen is empty.
            ScriptedPeer::readFrame(s);
            ScriptedPeer::sendFrame(s, rpc::encodeHello({}, chosen.isEmpty() ? QStringList()
                                                                             : QStringList{chosen}));
            ScriptedPeer::readFrame(s);
            ScriptedPeer::sendFrame(s, reply);
            ScriptedPeer::waitUntilClosed(s);
        });
        auto c = connectionTo(peer.port(), 2000, 2000);
        c->SetParam(QStringLiteral("Codings"), QStringLiteral("zstd"));
        c->Open();
        TServerMethods1Client client(c.get());
        QVERIFY_THROWS_EXCEPTION(ProtocolError, client.SepetVer2(2500));
        QVERIFY(!c->Connected());
        // The client's other connections go on.
        TServerMethods1Client other(m_connection.get());
        QCOMPARE(other.SepetVer2(10).rowCount(), 10);
    }

    void serverChoosingWhatWasNotOfferedIsRefused()
    {
        ScriptedPeer peer([](QTcpSocket &s) {
            ScriptedPeer::readFrame(s);
            // The client offered only zstd; a greeting that picks deflate must make Open fail.
            ScriptedPeer::sendFrame(s, rpc::encodeHello({}, {QStringLiteral("deflate")}));
            ScriptedPeer::waitUntilClosed(s);
        });
        auto c = connectionTo(peer.port(), 2000, 2000);
        c->SetParam(QStringLiteral("Codings"), QStringLiteral("zstd"));
        QVERIFY_THROWS_EXCEPTION(ConnectionError, c->Open());
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv); // the demo data behind the login draws its pictures
    TransportTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_transport.moc"
