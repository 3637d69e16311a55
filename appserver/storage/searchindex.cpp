#include "searchindex.h"

#include "database.h"
#include "errors.h"
#include "pricing.h" // foldForSearch, compactCode
#include "sqlsupport.h"

#include <QDebug>
#include <QSqlQuery>
#include <QStringList>

namespace searchindex {
namespace {

// The fields a stock is found by, folded as foldForSearch folds what the user types:
// Turkish letters to their Latin base letters, then upper case (of ASCII letters only, as
// SQLite's upper does). row: "new".
QString foldedSearchText(const QString &row, bool postgres = false)
{
    QString text;
    for (const char *field : {"kod", "barkod", "oemno", "oem1", "oem2", "oem3", "oem4", "ureticikodu", "adi", "digeradi"})
        text += (text.isEmpty() ? QString() : QStringLiteral(" || ' ' || ")) + row + u'.' + QLatin1String(field);
    static const char *const letters[][2] = {{"ğ", "g"}, {"ü", "u"}, {"ş", "s"}, {"ö", "o"}, {"ç", "c"},
                                             {"ı", "i"}, {"İ", "I"}, {"Ğ", "G"}, {"Ü", "U"}, {"Ş", "S"},
                                             {"Ö", "O"}, {"Ç", "C"}, {"â", "a"}, {"î", "i"}, {"û", "u"}};
    for (const auto &l : letters)
        text = QStringLiteral("replace(%1, '%2', '%3')").arg(text, QString::fromUtf8(l[0]), QString::fromUtf8(l[1]));
    return postgres ? QStringLiteral("upper((%1) COLLATE \"C\")").arg(text) : QStringLiteral("upper(%1)").arg(text);
}

const char *const searchedFields = "kod, barkod, oemno, oem1, oem2, oem3, oem4, ureticikodu, adi, digeradi";

// A search text without the separators of a code (compactCode's).
QString compacted(const QString &column)
{
    return QStringLiteral("replace(replace(replace(replace(%1, ' ', ''), '-', ''), '.', ''), '/', '')").arg(column);
}

QStringList triggers()
{
    const QString indexRow = QStringLiteral("INSERT INTO stoklar_ara (rowid, arama, sikistirilmis) "
                                            "SELECT stokno, arama, %1 FROM stoklar WHERE stokno = %2.stokno")
                                 .arg(compacted(QStringLiteral("arama")));
    return {
        // A stock written with an empty search text gets it; a writer may fill it itself.
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS stoklar_arama AFTER INSERT ON stoklar WHEN new.arama = '' "
                       "BEGIN UPDATE stoklar SET arama = %1 WHERE stokno = new.stokno; END")
            .arg(foldedSearchText(QStringLiteral("new"))),
        // A changed name, code or OEM number is found by its new text.
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS stoklar_arama_degisti AFTER UPDATE OF %1 ON stoklar "
                       "BEGIN UPDATE stoklar SET arama = %2 WHERE stokno = new.stokno; END")
            .arg(QString::fromLatin1(searchedFields), foldedSearchText(QStringLiteral("new"))),
        // The index follows the search text, read from the row: whichever of these
        // triggers runs first, the stock ends up in the index once, with its text.
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS stoklar_ara_ekle AFTER INSERT ON stoklar "
                       "BEGIN DELETE FROM stoklar_ara WHERE rowid = new.stokno; %1; END")
            .arg(indexRow.arg(QStringLiteral("new"))),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS stoklar_ara_degis AFTER UPDATE OF arama ON stoklar "
                       "BEGIN DELETE FROM stoklar_ara WHERE rowid = old.stokno; %1; END")
            .arg(indexRow.arg(QStringLiteral("new"))),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS stoklar_ara_sil AFTER DELETE ON stoklar "
                       "BEGIN DELETE FROM stoklar_ara WHERE rowid = old.stokno; END"),
    };
}

bool agrees(QSqlDatabase db)
{
    QSqlQuery q(db);
    // Damage inside the index, then rows missing, extra or out of step.
    if (!q.exec(QStringLiteral("INSERT INTO stoklar_ara (stoklar_ara) VALUES ('integrity-check')")))
        return false;
    if (!q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM stoklar) = (SELECT COUNT(*) FROM stoklar_ara) AND "
                               "NOT EXISTS (SELECT 1 FROM stoklar s LEFT JOIN stoklar_ara a ON a.rowid = s.stokno "
                               "WHERE a.arama IS NOT s.arama)")) ||
        !q.next())
        return false;
    return q.value(0).toBool();
}

// PostgreSQL: the text is kept by a trigger on the row itself, the indexes are the
// engine's own and never out of step.
void ensurePostgres(QSqlDatabase db)
{
    // Made once: a trigger made again would lock the stocks against every other server's
    // readers and writers for as long as it waits.
    if (problem(db).isEmpty())
        return;
    const QString fields = QString::fromLatin1(searchedFields);
    QString oldFields = fields, newFields = fields;
    oldFields.replace(QStringLiteral(", "), QStringLiteral(", OLD.")).prepend(QStringLiteral("OLD."));
    newFields.replace(QStringLiteral(", "), QStringLiteral(", NEW.")).prepend(QStringLiteral("NEW."));
    WriteTransaction tx(db);
    database::exec(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
    database::exec(db, QStringLiteral(
        "CREATE OR REPLACE FUNCTION stoklar_arama() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF (TG_OP = 'INSERT' AND NEW.arama = '') OR "
        "   (TG_OP = 'UPDATE' AND (%1) IS DISTINCT FROM (%2)) THEN NEW.arama := %3; END IF; "
        "RETURN NEW; END $$").arg(newFields, oldFields, foldedSearchText(QStringLiteral("NEW"), true)));
    database::exec(db, QStringLiteral("DROP TRIGGER IF EXISTS stoklar_arama ON stoklar"));
    database::exec(db, QStringLiteral("CREATE TRIGGER stoklar_arama BEFORE INSERT OR UPDATE ON stoklar "
                                      "FOR EACH ROW EXECUTE FUNCTION stoklar_arama()"));
    database::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS stoklar_arama_trgm ON stoklar "
                                      "USING gin (arama gin_trgm_ops)"));
    database::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS stoklar_sikistirilmis_trgm ON stoklar "
                                      "USING gin ((%1) gin_trgm_ops)").arg(compacted(QStringLiteral("arama"))));
    tx.commit();
}

bool sqliteIndexExists(QSqlDatabase db)
{
    QSqlQuery probe(db);
    return probe.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'stoklar_ara'")) && probe.next();
}

// A LIKE pattern for text anywhere in the value, its own % _ and \ taken literally.
QString containsPattern(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return u'%' + text + u'%';
}

} // namespace

QString problem(QSqlDatabase db)
{
    if (database::isPostgres(db)) {
        QSqlQuery q = database::query(db, QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM pg_indexes WHERE tablename = 'stoklar' AND"
            "        indexname IN ('stoklar_arama_trgm', 'stoklar_sikistirilmis_trgm')) = 2"
            "   AND EXISTS (SELECT 1 FROM pg_trigger WHERE tgname = 'stoklar_arama')"));
        if (q.next() && q.value(0).toBool())
            return {};
        return QStringLiteral("the stock search indexes or their trigger are missing (a start of the server makes them)");
    }
    if (!sqliteIndexExists(db))
        return QStringLiteral("the stock search index is missing (a start of the server builds it)");
    if (!agrees(db))
        return QStringLiteral("the stock search index does not agree with the stocks (a start of the server builds it again)");
    return {};
}

QString wordCondition(const QSqlDatabase &db, const QString &word, const QString &compact, QVariantList &values)
{
    const QString compactText = compacted(QStringLiteral("s.arama"));
    if (database::isPostgres(db)) {
        // LIKE is what the trigram indexes serve; it is exact, so it is the check too.
        values << containsPattern(word);
        if (compact.isEmpty())
            return QStringLiteral("s.arama LIKE ?");
        values << containsPattern(compact);
        return QStringLiteral("(s.arama LIKE ? OR %1 LIKE ?)").arg(compactText);
    }
    QStringList conditions;
    // The index narrows the stocks to look at; the word is still checked on each.
    if (const QString match = matchOf(word, compact); !match.isEmpty()) {
        conditions << QStringLiteral("s.stokno IN (SELECT rowid FROM stoklar_ara WHERE stoklar_ara MATCH ?)");
        values << match;
    }
    if (compact.isEmpty()) {
        conditions << QStringLiteral("instr(s.arama, ?) > 0");
        values << word;
    } else {
        conditions << QStringLiteral("(instr(s.arama, ?) > 0 OR instr(%1, ?) > 0)").arg(compactText);
        values << word << compact;
    }
    return conditions.join(QStringLiteral(" AND "));
}

void ensure(QSqlDatabase db)
{
    if (database::isPostgres(db)) {
        ensurePostgres(db);
        return;
    }
    const bool exists = sqliteIndexExists(db);
    if (exists && agrees(db))
        return;
    if (exists)
        qWarning().noquote() << QStringLiteral("the stock search index does not agree with the stocks: building it again");
    else
        qInfo().noquote() << QStringLiteral("the stock search index is missing: building it");
    WriteTransaction tx(db);
    database::exec(db, QStringLiteral("DROP TABLE IF EXISTS stoklar_ara"));
    // Case as stored (the text is folded already); positions are not kept, since the
    // search checks each candidate itself.
    database::exec(db, QStringLiteral("CREATE VIRTUAL TABLE stoklar_ara USING fts5(arama, sikistirilmis, "
                                      "tokenize = 'trigram case_sensitive 1', detail = 'column')"));
    database::exec(db, QStringLiteral("INSERT INTO stoklar_ara (rowid, arama, sikistirilmis) "
                                      "SELECT stokno, arama, %1 FROM stoklar")
                           .arg(compacted(QStringLiteral("arama"))));
    for (const QString &sql : triggers())
        database::exec(db, sql);
    tx.commit();
}

QString matchOf(const QString &word, const QString &compact)
{
    // Trigrams find nothing shorter than three letters.
    if (word.size() < 3 || (!compact.isEmpty() && compact.size() < 3))
        return {};
    // Without positions in the index a substring is asked for as all its trigrams, each a
    // quoted term (so no text of the user's is read as query syntax).
    const auto trigrams = [](const QString &text) {
        QStringList terms;
        for (qsizetype i = 0; i + 3 <= text.size(); ++i) {
            QString term = text.mid(i, 3);
            term = u'"' + term.replace(u'"', QStringLiteral("\"\"")) + u'"';
            if (!terms.contains(term))
                terms << term;
        }
        return u'(' + terms.join(QStringLiteral(" AND ")) + u')';
    };
    QString match = QStringLiteral("arama : ") + trigrams(word);
    if (!compact.isEmpty())
        match += QStringLiteral(" OR sikistirilmis : ") + trigrams(compact);
    return match;
}

QString searchText(const QStringList &texts, const QStringList &codes)
{
    QStringList searchable = texts;
    searchable.removeAll(QString());
    QStringList compacted;
    for (const QString &code : codes)
        if (!code.isEmpty())
            compacted << compactCode(code);
    return foldForSearch(searchable.join(u' ') + u' ' + compacted.join(u' '));
}

} // namespace searchindex
