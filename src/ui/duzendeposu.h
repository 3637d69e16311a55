#pragma once

// What the user arranged, kept between runs: the list grids' columns, the main window's
// place and size, splitter positions. One file ("duzen.ini" in the settings folder) with a
// group per user, so that two users of one computer each find their own. The program makes
// one store current after start-up; without a current store nothing is kept or restored,
// which is what the tests' windows want unless they make their own.

#include <QObject>
#include <QSettings>

#include <functional>

class QSplitter;
class QWidget;

class DuzenDeposu : public QObject
{
    Q_OBJECT
public:
    // user gives the present user's key; empty (before the login) keeps nothing.
    DuzenDeposu(const QString &path, std::function<QString()> user, QObject *parent = nullptr);
    ~DuzenDeposu() override; // writes what is pending; no longer current

    static DuzenDeposu *current();
    void makeCurrent();

    bool isActive() const; // a user is known
    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    void flush(); // to the file now (before the process ends without clean-up)

    // The splitter's saved position now (a bad or foreign one is ignored), and each move
    // the user makes from then on kept under key.
    void keepSplitter(QSplitter *splitter, const QString &key);
    // The window's saved place and size; false when there is none usable.
    bool restoreWindow(QWidget *window, const QString &key) const;
    void saveWindow(const QWidget *window, const QString &key);

private:
    QString fullKey(const QString &key) const;

    QSettings m_settings;
    std::function<QString()> m_user;
};
