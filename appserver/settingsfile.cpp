/*
 * Turns a settings file of "name = value" lines into long command-line arguments. Each name is
 * checked against the allowed options. Blank lines and '#' lines are skipped. A flag adds --name
 * only for a yes, and an option with a value becomes --name=value. The first bad line, or a read
 * error, sets *error and returns an empty list; success clears *error.
 */
#include "settingsfile.h"

#include <QFile>

#include <optional>

namespace {

const QCommandLineOption *findOption(const QList<QCommandLineOption> &options, const QString &name)
{
    for (const QCommandLineOption &option : options)
        if (option.names().contains(name))
            return &option;
    return nullptr;
}

std::optional<bool> yesOrNo(const QString &value)
{
    const QString v = value.toLower();
    if (v == u"yes" || v == u"true" || v == u"1")
        return true;
    if (v == u"no" || v == u"false" || v == u"0")
        return false;
    return std::nullopt;
}

} // namespace

QStringList argumentsFromSettingsFile(const QString &path, const QList<QCommandLineOption> &allowed,
                                      QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the settings file %1: %2").arg(path, file.errorString());
        return {};
    }
    QStringList arguments;
    // Counts every line read, blanks and comments too, so an error names the line as it stands in
    // the file.
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const auto fail = [&](const QString &what) {
            *error = QStringLiteral("%1:%2: %3").arg(path).arg(lineNumber).arg(what);
            return QStringList{};
        };
        const qsizetype eq = line.indexOf(u'=');
        // eq is -1 when the line has no '=', and 0 for "= value" with no name; both are refused.
        if (eq <= 0)
            return fail(QStringLiteral("expected name = value"));
        const QString name = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        const QCommandLineOption *option = findOption(allowed, name);
        if (!option)
            return fail(QStringLiteral("unknown setting \"%1\"").arg(name));
        // An option without a value name is a flag: "name = no" is accepted but adds nothing.
        if (option->valueName().isEmpty()) {
            const auto on = yesOrNo(value);
            if (!on)
                return fail(QStringLiteral("%1 takes yes or no").arg(name));
            if (*on)
                arguments << QStringLiteral("--") + name;
        } else {
            // "--name=value" keeps a value that starts with '-' a value.
            arguments << QStringLiteral("--%1=%2").arg(name, value);
        }
    }
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("cannot read the settings file %1: %2").arg(path, file.errorString());
        return {};
    }
    error->clear();
    return arguments;
}
