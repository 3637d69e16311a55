#include "ekrangoruntusu.h"

#include "listgrid.h"
#include "sekmekontrol.h"
#include "sepetgorunumu.h"
#include "tform1.h"
#include "tgirisform.h"
#include "tseccari.h"
#include "tstokayarinti.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

// One step at a time, each waiting for what the client shows: a poll every 100 ms, since
// the client's windows come and go inside its own modal loops.
class Driver : public QObject
{
public:
    explicit Driver(QApplication *app) : QObject(app)
    {
        m_dir = qEnvironmentVariable("TRELVAN_SHOTS_DIR", QStringLiteral("."));
        QDir().mkpath(m_dir);
        m_search = qEnvironmentVariable("TRELVAN_SHOTS_SEARCH", QStringLiteral("FREN"));
        connect(&m_timer, &QTimer::timeout, this, &Driver::step);
        m_timer.start(100);
    }

private:
    enum class State { Login, Main, Search, Dialog, Basket };

    void save(QWidget *w, const char *name)
    {
        const QString path = m_dir + u'/' + QString::fromLatin1(name) + QStringLiteral(".png");
        if (!w->grab().save(path))
            fail(qPrintable(QStringLiteral("cannot write ") + path));
        std::printf("%s\n", qPrintable(path));
        std::fflush(stdout);
    }

    [[noreturn]] static void fail(const char *why)
    {
        std::fprintf(stderr, "screenshots: %s\n", why);
        _exit(1);
    }

    // Whether the state has lasted ms; a state that lasts a minute has failed.
    bool after(int ms)
    {
        if (m_since.elapsed() > 60000)
            fail("the client did not get there within a minute");
        return m_since.elapsed() >= ms;
    }
    void go(State s)
    {
        m_state = s;
        m_since.start();
    }

    void step()
    {
        if (m_busy)
            return; // a modal dialog opened from a step runs this loop again
        m_busy = true;
        run();
        m_busy = false;
    }

    void run()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *board = qobject_cast<Tseccari *>(modal)) {
            auto *grid = board->findChild<ListGrid *>();
            if (grid && grid->visibleRowCount() > 0 && m_boardSeen.isValid() &&
                m_boardSeen.elapsed() > 1500) {
                save(board, "cari-secimi");
                _exit(0);
            }
            if (!m_boardSeen.isValid()) {
                m_boardSeen.start();
                // The board lists customers for what is searched.
                QLineEdit *search = board->aramaKutusu();
                search->setText(QStringLiteral("OTO"));
                QTimer::singleShot(0, search, [search] {
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QApplication::sendEvent(search, &enter);
                });
            }
            return;
        }
        if (auto *login = qobject_cast<Tgirisform *>(modal)) {
            if (m_loggedIn)
                return;
            m_loggedIn = true;
            save(login, "giris");
            const QString credentials = qEnvironmentVariable("TRELVAN_SHOTS_LOGIN");
            const qsizetype colon = credentials.indexOf(u':');
            login->adi->setText(credentials.left(colon));
            login->sifre->setText(credentials.mid(colon + 1));
            // Clicked from the event loop: the login runs its own.
            QTimer::singleShot(0, login->Button1, &QPushButton::click);
            return;
        }
        if (auto *dialog = qobject_cast<Tstokayarinti *>(modal)) {
            if (m_state != State::Dialog)
                return;
            // The first dialog is pictured once its picture has had time to come.
            if (m_added == 0 && !after(2000))
                return;
            if (m_added == 0)
                save(dialog, "stok-ayrintisi");
            dialog->adet->setValue(m_added + 1);
            ++m_added;
            QPointer<Tstokayarinti> d(dialog);
            QTimer::singleShot(0, dialog, [d] {
                if (d)
                    d->accept();
            });
            return;
        }
        if (auto *other = qobject_cast<QDialog *>(modal)) {
            // The opening ads and the like: closed as a dealer would close them.
            QPointer<QDialog> d(other);
            QTimer::singleShot(500, other, [d] {
                if (d && d->isVisible())
                    d->reject();
            });
            return;
        }

        TForm1 *form = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TForm1 *>(w); f && f->isVisible())
                form = f;
        if (!form)
            return;
        auto *stocks = form->findChild<ListGrid *>(QStringLiteral("cxGrid1"));
        switch (m_state) {
        case State::Login:
            go(State::Main);
            break;
        case State::Main:
            if (!after(4000)) // the start-up refresh: ticker, banners, counters
                return;
            form->araedit->setText(m_search);
            form->arabuton->click();
            go(State::Search);
            break;
        case State::Search:
            if (!stocks || stocks->visibleRowCount() < 5 || !after(1500))
                return;
            save(form, "stok-listesi");
            go(State::Dialog);
            break;
        case State::Dialog:
            if (m_added >= 5) {
                form->sPageControl1->setCurrentIndex(TForm1::ssepet);
                go(State::Basket);
                return;
            }
            if (m_opened > m_added)
                return; // the dialog's line is on its way
            ++m_opened;
            // From the event loop: the dialog's own loop must be free to run the steps.
            QTimer::singleShot(0, stocks, [stocks, row = stocks->tableRow(m_added)] {
                stocks->setCurrentRow(row);
                emit stocks->rowDoubleClicked(row, QStringLiteral("STOKADI"));
            });
            break;
        case State::Basket: {
            auto *basket = form->findChild<SepetGorunumu *>();
            if (!basket || basket->cxGrid2->visibleRowCount() < 5 || !after(1500))
                return;
            save(form, "sepet");
            _exit(0);
        }
        }
    }

    QTimer m_timer;
    QElapsedTimer m_since, m_boardSeen;
    QString m_dir, m_search;
    State m_state = State::Login;
    bool m_busy = false; // inside run()
    bool m_loggedIn = false;
    int m_opened = 0, m_added = 0;
};

} // namespace

void installScreenshotDriver(QApplication &app)
{
    new Driver(&app);
}
