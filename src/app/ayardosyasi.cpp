/*
 * Reads and rewrites the remember-me file line by line. AyarOku fills an AyarOkuma from the keys
 * of the "kullanici" and "sunucu" sections. AyarYaz rewrites only the three user keys and keeps
 * every other line as it is. Both use isSectionLine to find "[name]" headers. Section names
 * compare without case, while keys must match exactly.
 */
#include "ayardosyasi.h"

#include "folders.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {
const QString section = QStringLiteral("kullanici");
const QString serverSection = QStringLiteral("sunucu");

// A header is any line that starts with '[' and ends with ']' once trimmed, so "[ kullanici ]"
// gives "kullanici".
bool isSectionLine(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'[') || !t.endsWith(u']'))
        return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}
} // namespace

QString AyarDosyasi()
{
    return AyarKlasoru() + QStringLiteral("/ayar.ini");
}

AyarOkuma AyarOku(const QString &path)
{
    AyarOkuma result;
    QFile file(path);
    // A file that cannot be opened counts as missing: exists stays false and each field keeps its
    // default, so hatirla stays true.
    if (!file.open(QIODevice::ReadOnly))
        return result;
    result.exists = true;
    QString current;
    // Lines before the first header have an empty section name and match neither section, so they
    // are skipped.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        QString name;
        if (isSectionLine(line, &name)) {
            current = name;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // User values are not trimmed and keep any later '=', so "sifre=a=b " gives "a=b ". Only
        // the '\r' of a CRLF line is removed.
        QString value = line.mid(eq + 1);
        if (value.endsWith(u'\r'))
            value.chop(1);
        if (current.compare(serverSection, Qt::CaseInsensitive) == 0) {
            if (key == u"parmakizi")
                result.sunucu.parmakIzi = value.trimmed();
            else if (key == u"cadosyasi")
                result.sunucu.caDosyasi = value.trimmed();
            continue;
        }
        if (current.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        if (key == u"isim")
            result.ayarlar.isim = value;
        else if (key == u"sifre")
            result.ayarlar.sifre = value;
        else if (key == u"hatırla")
            result.ayarlar.hatirla = !(value.trimmed() == u"0" ||
                                       value.trimmed().compare(u"false", Qt::CaseInsensitive) == 0);
    }
    return result;
}

QString AyarYaz(const QString &path, const HatirlaAyarlari &ayarlar)
{
    // Keep what else the file holds; replace our three keys in our section.
    QStringList lines;
    if (QFile old(path); old.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(old.readAll()).split(u'\n');
    // Trailing blank lines are dropped so that keys appended at the end follow the last real line
    // and the file ends in exactly one newline.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();

    const QStringList ours{QStringLiteral("isim=") + ayarlar.isim,
                           QStringLiteral("sifre=") + ayarlar.sifre,
                           QStringLiteral("hatırla=") + (ayarlar.hatirla ? u'1' : u'0')};
    QStringList out;
    bool inOurs = false, written = false;
    for (const QString &line : lines) {
        QString name;
        if (isSectionLine(line, &name)) {
            // The keys go just before the next header, after the section's other lines. A second
            // "kullanici" section loses its three keys and gets none back.
            if (inOurs && !written) {
                out << ours;
                written = true;
            }
            inOurs = name.compare(section, Qt::CaseInsensitive) == 0;
            out << line;
            continue;
        }
        if (inOurs) {
            const QString key = line.section(u'=', 0, 0).trimmed();
            if (key == u"isim" || key == u"sifre" || key == u"hatırla")
                continue;
        }
        out << line;
    }
    // When the file ended inside our section, the keys are appended there; otherwise a new header
    // comes first.
    if (!written) {
        if (!inOurs)
            out << QStringLiteral("[kullanici]");
        out << ours;
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The owner-only permissions apply to the file being written, so the committed file has them
    // too.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write((out.join(u'\n') + u'\n').toUtf8());
    // The file is replaced only on commit, so a failed write leaves the old file whole; an empty
    // return means success.
    if (!file.commit())
        return file.errorString();
    return {};
}
