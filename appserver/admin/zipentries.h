#pragma once

// Reads the members of a ZIP file (an XLSX workbook is one) from its central directory,
// each as a stream inflated as it is read: a member of gigabytes is never held whole.
// Stored and deflated members of a classic ZIP; a ZIP64 or an encrypted member is refused.

#include <QFile>
#include <QHash>
#include <QString>

#include <memory>

class ZipEntries
{
public:
    // Reads the directory of the file at path; false and error() when it is not a ZIP file
    // or is cut short.
    bool open(const QString &path);
    QString error() const { return m_error; }
    bool contains(const QString &name) const { return m_members.contains(name); }

    // A member's bytes, read a piece at a time.
    class Reader
    {
    public:
        virtual ~Reader() = default;
        // Up to max bytes more; empty at the end or on an error (error() then says why).
        virtual QByteArray read(qint64 max) = 0;
        virtual QString error() const = 0;
        // How far through the member, 0 to 1.
        virtual double progress() const = 0;
    };
    // Null (and error()) when there is no such member or it cannot be read.
    std::unique_ptr<Reader> member(const QString &name);
    // A small member whole (at most maxBytes); error() when it is larger or unreadable.
    QByteArray whole(const QString &name, qint64 maxBytes);

private:
    struct Member
    {
        quint16 method = 0, flags = 0;
        quint32 crc = 0;
        quint64 compressedSize = 0, size = 0, localHeader = 0;
    };
    QString m_path;
    QHash<QString, Member> m_members;
    QString m_error;
};
