#include "duzendeposu.h"

#include <QPointer>
#include <QSplitter>
#include <QUrl>
#include <QWidget>

namespace {
DuzenDeposu *currentStore = nullptr;
}

DuzenDeposu::DuzenDeposu(const QString &path, std::function<QString()> user, QObject *parent)
    : QObject(parent), m_settings(path, QSettings::IniFormat), m_user(std::move(user))
{
}

DuzenDeposu::~DuzenDeposu()
{
    if (currentStore == this)
        currentStore = nullptr;
    m_settings.sync();
}

DuzenDeposu *DuzenDeposu::current()
{
    return currentStore;
}

void DuzenDeposu::makeCurrent()
{
    currentStore = this;
}

bool DuzenDeposu::isActive() const
{
    return m_user && !m_user().isEmpty();
}

// A user's key may hold anything a login allows; the file's groups must not split on it.
QString DuzenDeposu::fullKey(const QString &key) const
{
    const QString user = m_user ? m_user() : QString();
    if (user.isEmpty())
        return {};
    return QStringLiteral("kullanici_") + QString::fromLatin1(QUrl::toPercentEncoding(user)) +
           u'/' + key;
}

QVariant DuzenDeposu::value(const QString &key) const
{
    const QString full = fullKey(key);
    return full.isEmpty() ? QVariant() : m_settings.value(full);
}

void DuzenDeposu::setValue(const QString &key, const QVariant &value)
{
    // QSettings writes on its own from the event loop shortly after.
    if (const QString full = fullKey(key); !full.isEmpty())
        m_settings.setValue(full, value);
}

void DuzenDeposu::remove(const QString &key)
{
    if (const QString full = fullKey(key); !full.isEmpty())
        m_settings.remove(full);
}

void DuzenDeposu::flush()
{
    m_settings.sync();
}

void DuzenDeposu::keepSplitter(QSplitter *splitter, const QString &key)
{
    const QByteArray saved = value(key).toByteArray();
    if (!saved.isEmpty())
        splitter->restoreState(saved); // refuses what is not a splitter's state
    QPointer<QSplitter> guarded(splitter);
    connect(splitter, &QSplitter::splitterMoved, this, [this, guarded, key] {
        if (guarded)
            setValue(key, guarded->saveState());
    });
}

bool DuzenDeposu::restoreWindow(QWidget *window, const QString &key) const
{
    const QByteArray saved = value(key).toByteArray();
    // restoreGeometry brings a window saved on a screen that is gone back onto one.
    return !saved.isEmpty() && window->restoreGeometry(saved);
}

void DuzenDeposu::saveWindow(const QWidget *window, const QString &key)
{
    setValue(key, window->saveGeometry());
}
