/*
 * Hashes and verifies passwords with libsodium's argon2id. It starts the library once per process
 * and lets at most four hash or verify calls run at once through a counting semaphore. Stored
 * plain-text passwords are compared as secrets, and hashPlainPasswords() converts all of them in
 * one pass.
 */
#include "passwords.h"

#include "database.h"
#include "errors.h"
#include "secrets.h"

#include <QSqlQuery>

#include <sodium.h>

#include <mutex>
#include <semaphore>

namespace passwords {
namespace {

// The OWASP figures for argon2id: 19 MiB, two passes. Four at once hold under 80 MiB
// however many logins arrive together.
constexpr unsigned long long opsLimit = 2;
constexpr size_t memLimit = 19 * 1024 * 1024;
std::counting_semaphore<4> running(4);

void initialise()
{
    static std::once_flag once;
    // call_once makes concurrent first calls start libsodium only once; if sodium_init fails, the
    // exception leaves the flag unset and the next call tries again.
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw TrelvanError(QStringLiteral("libsodium cannot start"));
    });
}

class Turn
{
public:
    // A fifth caller blocks here until one of the four running calls ends; the destructor frees
    // the slot even when hashing throws.
    Turn() { running.acquire(); }
    ~Turn() { running.release(); }
};

} // namespace

QString hash(const QString &password)
{
    initialise();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    Turn turn;
    if (crypto_pwhash_str_alg(out, utf8.constData(), size_t(utf8.size()), opsLimit, memLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw TrelvanError(QStringLiteral("Not enough memory to hash a password"));
    return QString::fromLatin1(out);
}

bool isHashed(const QString &stored)
{
    return stored.startsWith(u"$argon2id$");
}

bool verify(const QString &stored, const QString &typed)
{
    initialise();
    const QByteArray utf8 = typed.toUtf8();
    // A plain stored password that is empty never matches, because sameSecret requires non-empty
    // input.
    if (!isHashed(stored))
        return sameSecret(stored, typed);
    const QByteArray h = stored.toLatin1();
    Turn turn;
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(), size_t(utf8.size())) == 0;
}

int hashPlainPasswords(QSqlDatabase db)
{
    QSqlQuery plain(db);
    plain.prepare(QStringLiteral("SELECT sirano, sifre FROM kullanicilar WHERE sifre NOT LIKE '$argon2id$%'"));
    database::exec(plain);
    QList<std::pair<int, QString>> users;
    while (plain.next())
        users.append({plain.value(0).toInt(), plain.value(1).toString()});
    // All rows are read and the SELECT released before any UPDATE runs on the same connection.
    plain.finish();
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE kullanicilar SET sifre = ? WHERE sirano = ?"));
    for (const auto &[user, password] : users) {
        update.addBindValue(hash(password));
        update.addBindValue(user);
        database::exec(update);
    }
    return int(users.size());
}

} // namespace passwords
