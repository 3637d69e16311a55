// The request web form in its embedded browser: the address that reaches the server, the
// caption and "Kapat".

#include "appserverprocess.h"
#include "istekformu.h"
#include "localhttpserver.h"
#include "webtrust.h"
#include "tformistekyeni.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <optional>

// The slots share no members: each starts the local web server or app server it needs, and the
// last two also change the browser's trust for the process.
class tst_RequestForm : public QObject
{
    Q_OBJECT

private slots:
    // The address is checked twice. IstekFormuAdresi, built on the local server's root, must equal
    // the answered path. Then the form must make the server see exactly that path when it loads
    // it.
    void addressReachesTheServer()
    {
        LocalHttpServer web;
        QVERIFY(web.listen());
        const QString path =
            QStringLiteral("/formmailgonder.aspx?carino=0&kullanici=%20&id=7F3A-PC");
        // A minimal page with one form, answered only for this path, so that a load reported as
        // successful proves this path was the one asked for.
        web.setAnswer(
            path, {200, "text/html; charset=utf-8",
                   "<html><body><form method=post><input name=firma></form></body></html>", false});
        // The built address carries carino=0 and a blank kullanici encoded as %20 besides the
        // given id; comparing the fully encoded form makes that encoding count.
        QCOMPARE(IstekFormuAdresi(web.url(QStringLiteral("/")), QStringLiteral("7F3A-PC"))
                     .toString(QUrl::FullyEncoded),
                 web.url(path));

        Tformistekyeni form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Trelvan Otomotiv B2B Programı İstek Formu"));
        QCOMPARE(form.Kapat()->text(), QStringLiteral("Kapat"));
        // Both spies exist before show and ac, so neither the request nor the end of the load can
        // slip past them.
        QSignalSpy requested(&web, &LocalHttpServer::requested);
        QSignalSpy loaded(form.browser(), &QWebEngineView::loadFinished);
        form.show();
        form.ac(IstekFormuAdresi(web.url(QStringLiteral("/")), QStringLiteral("7F3A-PC")));
        QVERIFY(loaded.wait(30000));
        // loadFinished's argument is the success flag; a signal alone would also come for a failed
        // load.
        QCOMPARE(loaded.first().first().toBool(), true);
        QVERIFY(!requested.isEmpty());
        QCOMPARE(requested.first().first().toString(), path);

        // Kapat finishes the dialog at once: the single finished signal is already recorded right
        // after the click, without any wait.
        QSignalSpy finished(&form, &QDialog::finished);
        form.Kapat()->click();
        QCOMPARE(finished.size(), 1);
        QVERIFY(!form.isVisible());
    }

    // The server's own form over HTTPS: another pin gets a page naming the host instead of
    // the form; the server's self-made certificate opens by its pin. (In that order: the
    // browser remembers a certificate it was told to accept.)
    void serversCertificateOpensByItsPin()
    {
        AppServerProcess server;
        QVERIFY2(server.start({QStringLiteral("--stocks"), QStringLiteral("50")}),
                 qPrintable(server.error()));
        // webUrl({}) is the app server's own web address; the request address built on it must be
        // https for the pin checks below to mean anything.
        const QUrl url = IstekFormuAdresi(server.webUrl({}), QStringLiteral("7F3A-PC"));
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        // toPlainText answers later through a callback, so the text goes into a shared optional
        // that outlives this call even if the callback comes late. After 10 s without an answer
        // the text reads as empty, and the check that uses it then fails with that empty text
        // printed.
        const auto pageText = [](Tformistekyeni &form) {
            auto text = std::make_shared<std::optional<QString>>();
            form.browser()->page()->toPlainText([text](const QString &t) { *text = t; });
            (void)QTest::qWaitFor([&] { return text->has_value(); }, 10000);
            return text->value_or(QString());
        };
        {
            Tformistekyeni form;
            form.show();
            // A 32-byte pin that the server's certificate does not match: the browser must show
            // the page titled Sertifika Doğrulanamadı, naming the host and not the form with its
            // id.
            form.ac(url, QByteArray(32, '\x5a'));
            QTRY_COMPARE_WITH_TIMEOUT(form.browser()->title(), QStringLiteral("Sertifika Doğrulanamadı"),
                                      30000);
            const QString text = pageText(form);
            QVERIFY2(text.contains(u"127.0.0.1") && !text.contains(u"7F3A-PC"), qPrintable(text));
        }
        {
            Tformistekyeni form;
            QSignalSpy loaded(form.browser(), &QWebEngineView::loadFinished);
            form.show();
            // The server's own fingerprint as the pin; this form must load and show the id sent in
            // the query.
            form.ac(url, server.webTrust().fingerprint);
            QVERIFY(loaded.wait(30000));
            QCOMPARE(loaded.first().first().toBool(), true);
            QVERIFY2(pageText(form).contains(u"7F3A-PC"), qPrintable(pageText(form)));
        }
    }

    // Without a pin, a CA file given to the client vouches for the certificate (the browser
    // reads only the system's authorities); a fresh server, so nothing is remembered.
    void caFileVouchesForTheForm()
    {
        AppServerProcess server;
        QVERIFY2(server.start({QStringLiteral("--stocks"), QStringLiteral("50")}),
                 qPrintable(server.error()));
        // The server's certificate sits next to its database file; it is handed over as the CA
        // file with an empty pin.
        const QString certificate =
            QFileInfo(server.databasePath()).absolutePath() + QStringLiteral("/server.crt");
        QString error;
        QVERIFY2(setWebTrust({{}, certificate}, {}, &error), qPrintable(error));
        Tformistekyeni form;
        QSignalSpy loaded(form.browser(), &QWebEngineView::loadFinished);
        form.show();
        form.ac(IstekFormuAdresi(server.webUrl({}), QStringLiteral("CA-PC")));
        QVERIFY(loaded.wait(30000));
        // A finished load alone could be an error page, so the title is polled until it is the
        // form's caption.
        QTRY_COMPARE_WITH_TIMEOUT(form.browser()->title(), QStringLiteral("Trelvan Otomotiv B2B Programı İstek Formu"), 10000);
        // Empty arguments take the CA file back out of the trust.
        QVERIFY(setWebTrust({}, {}, nullptr));
    }

    // The client reaches the form through its library, loaded on first use.
    void openedThroughTheLibrary()
    {
        LocalHttpServer web;
        QVERIFY(web.listen());
        QSignalSpy requested(&web, &LocalHttpServer::requested);
        QString caption;
        // IstekFormuAc blocks in a modal dialog, so a 20 ms timer polls for the active modal
        // dialog. Once the server has logged a request, it records the caption and clicks the
        // first push button found under the dialog.
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, this, [&] {
            auto *form = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // Waiting for a request as well keeps the dialog from being closed before its page was
            // asked for.
            if (!form || requested.isEmpty())
                return;
            closer.stop();
            caption = form->windowTitle();
            form->findChild<QPushButton *>()->click();
        });
        closer.start();
        // The blank in the id "PC 1" must reach the server as %20.
        IstekFormuAc(nullptr, web.url(QStringLiteral("/")), QStringLiteral("PC 1"));
        QCOMPARE(caption, QStringLiteral("Trelvan Otomotiv B2B Programı İstek Formu"));
        QCOMPARE(requested.first().first().toString(),
                 QStringLiteral("/formmailgonder.aspx?carino=0&kullanici=%20&id=PC%201"));
    }
};

int main(int argc, char *argv[])
{
    // Called before the QApplication is constructed, which is why this file has its own main
    // instead of QTEST_MAIN.
    WebMotoruHazirla();
    QApplication app(argc, argv);
    tst_RequestForm test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_requestform.moc"
