// pictures: a folder of images named by stock code (W712.jpg is the picture of the stock
// W712). Each must be a PNG, JPEG, GIF or BMP that decodes; a full folder removes the
// pictures of stocks it no longer has.

#include "importrun.h"

#include "commandline.h"
#include "database.h"
#include "stockpicture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>

namespace imports::detail {
namespace {

// 10 MiB; the rejection message shows it as 10 MB by shifting right 20 bits.
constexpr qint64 maxPictureBytes = 10 * 1024 * 1024;

// The folder's files as rows of one cell, their names, in name order.
class FolderFile : public TableFile
{
public:
    // Only readable files are listed, sorted by name; subfolders are skipped.
    explicit FolderFile(const QString &folder)
        : m_names(QDir(folder).entryList(QDir::Files | QDir::Readable, QDir::Name))
    {
    }
    QStringList header() const override { return {QStringLiteral("dosya")}; }
    // Each row's line number is its 1-based position in the sorted list, since m_at is incremented
    // before it is copied into line.
    bool next(QStringList &cells, qint64 &line) override
    {
        if (m_at >= m_names.size())
            return false;
        cells = {m_names.at(m_at++)};
        line = m_at;
        return true;
    }
    // Reading a name list cannot fail; unreadable files never entered it.
    QString error() const override { return {}; }
    // An empty folder reports itself as done instead of dividing by zero.
    double progress() const override { return m_names.isEmpty() ? 1 : double(m_at) / double(m_names.size()); }

private:
    QStringList m_names;
    qsizetype m_at = 0;
};

class PictureImport : public Import
{
public:
    using Import::Import;

protected:
    // The import file must be a folder; anything else fails before any row is read.
    std::unique_ptr<TableFile> openSource(QString *error) override
    {
        if (!QFileInfo(m_options.file).isDir()) {
            *error = QStringLiteral("%1 is not a folder: pictures come as a folder of images named by stock code")
                         .arg(m_options.file);
            return nullptr;
        }
        return std::make_unique<FolderFile>(m_options.file);
    }
    bool takesFullFiles() const override { return true; }

    // Loads every stock code with its stokno so that planRow never queries per file.
    void prepare() override
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT s.kod, s.stokno, p.stokno IS NOT NULL FROM stoklar s"
                                   " LEFT JOIN stokresimleri p ON p.stokno = s.stokno")))
            database::fail(m_db, q.lastError());
        while (q.next()) {
            m_stockOf.insert(q.value(0).toString(), q.value(1).toLongLong());
            // A full folder removes what it no longer has: the stocks with a picture.
            if (q.value(2).toBool())
                m_existing.insert(q.value(0).toString(), {q.value(1).toLongLong(), {}, true});
        }
    }

    void planRow(RowPlan &plan, const QVariantList &) override
    {
        const QString name = plan.cells.value(0);
        const QString path = QDir(m_options.file).filePath(name);
        // The key is the name without its last extension: "W712.jpg" gives "W712", and
        // "W712.old.jpg" gives "W712.old".
        plan.key = QFileInfo(name).completeBaseName();
        plan.values = {path};
        const auto stock = m_stockOf.constFind(plan.key);
        if (stock == m_stockOf.constEnd()) {
            reject(plan, QString(), QStringLiteral("no stock has the code %1").arg(plan.key));
            return;
        }
        // The picture is stored against the stock's stokno.
        plan.number = *stock;
        QFile file(path);
        // The size is checked before the file is opened, so an oversized file is never read into
        // memory.
        if (file.size() > maxPictureBytes) {
            reject(plan, QString(), QStringLiteral("larger than %1 MB").arg(maxPictureBytes >> 20));
            return;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            reject(plan, QString(), QStringLiteral("cannot be read: %1").arg(file.errorString()));
            return;
        }
        const QByteArray bytes = file.readAll();
        // A type reported as application/octet-stream is taken as none of the four accepted
        // formats.
        const QByteArray type = imageContentType(bytes);
        if (type == "application/octet-stream") {
            reject(plan, QString(), QStringLiteral("not a picture (PNG, JPEG, GIF or BMP)"));
            return;
        }
        // Catches files whose leading bytes claim a format but whose data does not decode.
        if (QImage::fromData(bytes).isNull()) {
            reject(plan, QString(), QStringLiteral("a damaged %1 picture").arg(QString::fromLatin1(type)));
            return;
        }
        // Compares the bytes with the stored picture, so importing the same folder again changes
        // nothing.
        const StockPicture now = stockPicture(m_db, plan.number);
        if (now.bytes.isEmpty())
            plan.action = Action::Create;
        else if (now.bytes != bytes)
            plan.action = Action::Update, plan.changes.append({QStringLiteral("resim"),
                                                               QStringLiteral("%1 bytes").arg(now.bytes.size()),
                                                               QStringLiteral("%1 bytes").arg(bytes.size())});
        else
            plan.action = Action::Unchanged;
    }

    // The plan keeps only the file's path, so each picture is read again here rather than held in
    // memory between planning and applying.
    qint64 applyPlans() override
    {
        QSqlQuery put(m_db);
        // One row per stock: an existing picture is replaced in place.
        put.prepare(QStringLiteral("INSERT INTO stokresimleri (stokno, mime, veri) VALUES (?, ?, ?) ON CONFLICT (stokno)"
                                   " DO UPDATE SET mime = excluded.mime, veri = excluded.veri"));
        qint64 done = 0;
        m_plans.forEach([&](const RowPlan &p) {
            ++done;
            if (p.action != Action::Create && p.action != Action::Update)
                return;
            QFile file(p.values.value(0).toString());
            if (!file.open(QIODevice::ReadOnly))
                throw admin::Refusal(QStringLiteral("%1 went away during the import").arg(file.fileName()));
            const QByteArray bytes = file.readAll();
            put.addBindValue(p.number);
            // The content type is computed again from the bytes just read.
            put.addBindValue(QString::fromLatin1(imageContentType(bytes)));
            put.addBindValue(bytes);
            database::exec(put);
        });
        // Removals run after all pictures are written.
        for (const RowPlan &p : m_deactivations)
            database::query(m_db, QStringLiteral("DELETE FROM stokresimleri WHERE stokno = ?"), {p.number});
        return done;
    }

private:
    // Every stock code mapped to its stokno, loaded by prepare.
    QHash<QString, qint64> m_stockOf;
};

} // namespace

// Builds the import for the pictures kind and runs it to its summary.
Summary runPictures(QSqlDatabase db, const Options &options)
{
    PictureImport import(db, options, picturesKind());
    return import.run();
}

} // namespace imports::detail
