#pragma once

// The main window's refresh, at start-up and after every server notification: the header
// on the window thread, then each step on a worker, one after another and each on its own
// (a step that fails is logged, and the next runs; one that cannot reach the server ends
// the refresh, closing step included), then the closing step on the window thread. Steps
// hand their window updates over with SenkronGuncelle.
//
// A refresh asked for while one runs follows it; further asks meanwhile join that one, so
// a burst of notifications gives two refreshes, not one per notification.

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class TSQLConnection;

class Yenileme : public QObject
{
    Q_OBJECT
public:
    using Adim = std::function<void(const TSQLConnection &ana)>;

    // ana: the main connection; each refresh hands its steps a copy made on the window
    // thread. adimlar is read at the start of each refresh.
    Yenileme(const TSQLConnection &ana, const QList<Adim> &adimlar, QObject *parent = nullptr);
    ~Yenileme() override;

    std::function<void()> basinda; // window thread, first
    std::function<void()> sonunda; // window thread, last

    void iste();
    bool calisiyor() const { return m_calisiyor; }
    bool bekleyenVar() const { return m_bekleyen; }

signals:
    // A refresh has run to its end (its closing step included).
    void bitti();

private:
    void baslat();

    const TSQLConnection &m_ana;
    const QList<Adim> &m_adimlar;
    bool m_calisiyor = false;
    bool m_bekleyen = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
