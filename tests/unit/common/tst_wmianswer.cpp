// Reading WMI answers and joining Windows command lines: the portable half of the
// Windows platform layer.

#include "commandline.h"
#include "wmianswer.h"

#include <QtTest>

namespace {

// Shorthand for building the wide strings the wmi and winsys functions take.
std::wstring w(const QString &text)
{
    return text.toStdWString();
}

// Splits a command line back as CommandLineToArgvW does for the arguments after the
// program: 2n backslashes before a quote are n and the quote toggles quoting, 2n+1 are n
// and a literal quote, others are literal.
QStringList split(const QString &line)
{
    QStringList arguments;
    QString current;
    bool inQuotes = false, inArgument = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A backslash run is read whole, because its meaning depends on whether a quote follows
        // the last one.
        if (c == u'\\') {
            qsizetype n = 0;
            while (i < line.size() && line[i] == u'\\')
                ++n, ++i;
            // Before a quote half the run is kept; e.g. three backslashes then a quote give one
            // backslash and a literal quote, while two give one backslash and the quote toggles
            // quoting.
            if (i < line.size() && line[i] == u'"') {
                current += QString(n / 2, u'\\');
                if (n % 2)
                    current += u'"';
                else
                    inQuotes = !inQuotes;
            } else {
                current += QString(n, u'\\');
                // The run loop stopped on the first other character; stepping back lets the for
                // loop's increment land on it next.
                --i;
            }
            // A run of backslashes alone still starts an argument, as in a bare trailing C:\dir\.
            inArgument = true;
        } else if (c == u'"') {
            inQuotes = !inQuotes;
            // A quote marks an argument even with nothing between the pair, which keeps a lone ""
            // as an empty argument.
            inArgument = true;
        } else if ((c == u' ' || c == u'\t') && !inQuotes) {
            // A blank only ends an argument that has started, so several blanks in a row add no
            // empty entries.
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // The last argument has no blank after it to flush it, so it is added here.
    if (inArgument)
        arguments << current;
    return arguments;
}

} // namespace

class WmiAnswerTest : public QObject
{
    Q_OBJECT

private slots:
    // One answer with two instances: bracketed qualifiers are skipped, and quoted, joined,
    // escaped, array and bare values are each read.
    void readsObjects()
    {
        const auto objects = wmi::parseObjects(w(QStringLiteral(
            "[dynamic: ToInstance, provider(\"CIMWin32\")]\n"
            "instance of Win32_DiskDrive\n{\n"
            "\t[key] DeviceID = \"\\\\\\\\.\\\\PHYSICALDRIVE0\";\n"
            "\tCapabilityDescriptions = {\"Random; Access\", \"{Writing}\"};\n"
            "\tModel = \"Samsung \" \"SSD\\x0020860\";\n"
            "\tNote = \"say \\\"hi\\\"\\n\";\n"
            "\tSize = \"500107862016\";\n"
            "\tPartitions = 2;\n"
            "};\n"
            "instance of Win32_DiskDrive { };")));
        QVERIFY(objects);
        QCOMPARE(objects->size(), size_t(2));
        const wmi::Object &disk = objects->front();
        QCOMPARE(QString::fromStdWString(disk.className), QStringLiteral("Win32_DiskDrive"));
        // Six properties: the [key] qualifier is dropped, not turned into a property, and the
        // second object is empty.
        QCOMPARE(disk.properties.size(), size_t(6));
        // Property lookup ignores case, and string escapes are undone: each doubled backslash in
        // the MOF text becomes one in the value.
        QCOMPARE(QString::fromStdWString(*disk.value(L"deviceid")), QStringLiteral(R"(\\.\PHYSICALDRIVE0)"));
        // An array comes back as its source text, braces and quotes kept, and a semicolon or brace
        // inside a string does not end it.
        QCOMPARE(QString::fromStdWString(*disk.value(L"CapabilityDescriptions")),
                 QStringLiteral(R"({"Random; Access", "{Writing}"})"));
        // Adjacent strings are joined, and the hex escape is decoded, giving the blank between SSD
        // and 860.
        QCOMPARE(QString::fromStdWString(*disk.value(L"Model")), QStringLiteral("Samsung SSD 860"));
        QCOMPARE(QString::fromStdWString(*disk.value(L"Note")), QStringLiteral("say \"hi\"\n"));
        // A bare number comes back as its text, not a converted value.
        QCOMPARE(QString::fromStdWString(*disk.value(L"Partitions")), QStringLiteral("2"));
        // An absent property is an empty optional, which differs from a property present with an
        // empty string.
        QVERIFY(!disk.value(L"SerialNumber"));
        QVERIFY(objects->back().properties.empty());
    }

    // Each row breaks the grammar in one place; the whole text is then refused, with no partial
    // list of objects.
    void refusesWhatIsNotAnAnswer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("words before") << "error: instance of A { X = 1; };";
        QTest::newRow("no class") << "instance of { X = 1; };";
        QTest::newRow("no opening brace") << "instance of A X = 1; };";
        QTest::newRow("no value") << "instance of A { X = ; };";
        QTest::newRow("no equals sign") << "instance of A { X 1; };";
        QTest::newRow("no semicolon after value") << "instance of A { X = 1 };";
        QTest::newRow("no closing brace") << "instance of A { X = 1;";
        QTest::newRow("no final semicolon") << "instance of A { X = 1; }";
        QTest::newRow("open string") << "instance of A { X = \"abc; };";
        QTest::newRow("escape at the end") << "instance of A { X = \"abc\\";
        QTest::newRow("empty hex escape") << "instance of A { X = \"\\xg\"; };";
        QTest::newRow("open array") << "instance of A { X = {1, 2; };";
        QTest::newRow("stray closing brace") << "instance of A { X = 1}; };";
        QTest::newRow("open qualifier") << "[key instance of A { X = 1; };";
    }
    void refusesWhatIsNotAnAnswer()
    {
        QFETCH(QString, text);
        QVERIFY(!wmi::parseObjects(w(text)));
        // diskSerials rejects the same texts, so a broken answer never yields a serial.
        QVERIFY(!wmi::diskSerials(w(text)));
    }

    void serialsInOrder()
    {
        // Serials are listed one per Win32_DiskDrive object, in order, with blanks kept and the
        // property name matched in any case.
        const auto serials = wmi::diskSerials(w(QStringLiteral(
            "instance of Win32_DiskDrive { SerialNumber = \" A1 \"; };"
            "instance of Win32_DiskDrive { Index = 1; };"
            "instance of Win32_DiskDrive { serialnumber = \"B2\"; };")));
        QVERIFY(serials);
        QCOMPARE(serials->size(), size_t(3));
        QCOMPARE(QString::fromStdWString((*serials)[0]), QStringLiteral(" A1 "));
        // An object without SerialNumber still takes its place as an empty string, so positions
        // match the objects.
        QCOMPARE(QString::fromStdWString((*serials)[1]), QString());
        QCOMPARE(QString::fromStdWString((*serials)[2]), QStringLiteral("B2"));
        // Text of nothing but whitespace is a valid answer with no disks: an empty list, not a
        // refusal.
        QVERIFY(wmi::diskSerials(L"  \r\n ")->empty());
    }

    void commandLineSplitsBack_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("line");
        QTest::newRow("silent setup") << QStringList{"/silent"} << "/silent";
        // An argument with a blank is wrapped in quotes so it stays one argument.
        QTest::newRow("blank") << QStringList{"C:\\Program Files\\a.pdf"} << "\"C:\\Program Files\\a.pdf\"";
        // An empty argument becomes "" so it is not lost when split back.
        QTest::newRow("empty") << QStringList{"", "x"} << "\"\" x";
        QTest::newRow("quote") << QStringList{"a\"b"} << "\"a\\\"b\"";
        // A backslash before a quote is doubled and one more escapes the quote: a\"b joins as
        // "a\\\"b".
        QTest::newRow("backslash before quote") << QStringList{"a\\\"b"} << "\"a\\\\\\\"b\"";
        // Inside quotes a trailing backslash is doubled so it cannot escape the closing quote; a
        // bare one needs nothing.
        QTest::newRow("trailing backslash, quoted") << QStringList{"C:\\my dir\\"} << "\"C:\\my dir\\\\\"";
        QTest::newRow("trailing backslash, bare") << QStringList{"C:\\dir\\"} << "C:\\dir\\";
        // A tab forces quoting like a blank does; non-ASCII letters need none.
        QTest::newRow("tab and Turkish") << QStringList{"çalış\tşu", "ĞÜ"} << "\"çalış\tşu\" ĞÜ";
    }
    void commandLineSplitsBack()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, line);
        std::vector<std::wstring> wide;
        for (const QString &argument : arguments)
            wide.push_back(w(argument));
        const QString joined = QString::fromStdWString(winsys::joinCommandLine(wide));
        QCOMPARE(joined, line);
        // The join must match the expected line exactly and also split back, under the
        // CommandLineToArgvW rules modelled by split, to the same list.
        QCOMPARE(split(joined), arguments);
    }
};

QTEST_GUILESS_MAIN(WmiAnswerTest)
#include "tst_wmianswer.moc"
