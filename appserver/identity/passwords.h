#pragma once

// Passwords are kept as argon2id hashes (libsodium's crypto_pwhash_str). A password stored
// in plain text (a database from before hashing, or a user added by hand) still verifies,
// and hashPlainPasswords() or the next good login turns it into a hash.

#include <QSqlDatabase>
#include <QString>

namespace passwords {

QString hash(const QString &password); // throws TrelvanError when out of memory
bool isHashed(const QString &stored);
// Compares in constant time whichever way it is stored. At most a few verifications run
// at once: each takes its memory on purpose.
bool verify(const QString &stored, const QString &typed);
// What a user who has no password yet holds: it looks hashed (never hashed again as plain
// text) and no typed password verifies against it.
inline constexpr char noPassword[] = "$argon2id$none";
// Replaces every plain password in kullanicilar by its hash; returns how many.
int hashPlainPasswords(QSqlDatabase db);

} // namespace passwords
