#include "compoundfile.h"

#include "littleendian.h"

#include <QList>
#include <QString>

namespace xls {
namespace {

constexpr quint32 SectorSize = 512;
constexpr quint32 MiniSectorSize = 64;
constexpr quint32 MiniStreamCutoff = 4096;
constexpr quint32 EntriesPerSector = SectorSize / 4;
constexpr quint32 HeaderDifatEntries = 109;

constexpr quint32 DifSect = 0xFFFFFFFC;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 NoStream = 0xFFFFFFFF;

enum ObjectType : quint8 { Unallocated = 0, Stream = 2, RootStorage = 5 };

void padTo(QByteArray &data, qsizetype unit, char fill = 0)
{
    const qsizetype rest = data.size() % unit;
    if (rest != 0)
        data.append(unit - rest, fill);
}

// Regular sectors laid out one chain after another, with the FAT entries that link them.
struct Sectors
{
    QByteArray body;
    QList<quint32> fat;

    quint32 addChain(QByteArray data)
    {
        padTo(data, SectorSize);
        const quint32 start = quint32(fat.size());
        const quint32 count = quint32(data.size() / SectorSize);
        for (quint32 i = 0; i < count; ++i)
            fat.append(i + 1 < count ? start + i + 1 : EndOfChain);
        body.append(data);
        return start;
    }
};

void putEntry(QByteArray &dir, const QString &name, ObjectType type, quint32 child, quint32 start,
              quint32 size)
{
    const qsizetype at = dir.size();
    for (QChar c : name)
        putU16(dir, c.unicode());
    dir.append(64 - (dir.size() - at), '\0'); // name with its terminator, zero padded
    putU16(dir, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
    putU8(dir, type);
    putU8(dir, type == Unallocated ? 0 : 1); // black: a one-entry tree is trivially balanced
    putU32(dir, NoStream);                   // left sibling
    putU32(dir, NoStream);                   // right sibling
    putU32(dir, child);
    dir.append(16 + 4 + 8 + 8, '\0'); // class id, state bits, creation and modification time
    putU32(dir, start);
    putU32(dir, size);
    putU32(dir, 0); // high half of the size, always 0 in version 3
}

} // namespace

QByteArray compoundFile(const QByteArray &workbookStream)
{
    const quint32 streamSize = quint32(workbookStream.size());
    Sectors sectors;

    // A stream shorter than the cutoff must live in the mini stream: readers take its sector
    // numbers as 64-byte mini sectors, so storing it in regular sectors (or padding it to
    // 4096 bytes with bytes after the last EOF record) is not what every reader accepts.
    // Excel itself stores small workbooks this way.
    quint32 workbookStart = 0;
    quint32 rootStart = EndOfChain;
    quint32 rootSize = 0;
    quint32 miniFatStart = EndOfChain;
    quint32 miniFatCount = 0;
    if (streamSize < MiniStreamCutoff) {
        QByteArray mini = workbookStream;
        padTo(mini, MiniSectorSize);
        const quint32 miniSectors = quint32(mini.size() / MiniSectorSize);
        QByteArray miniFat;
        for (quint32 i = 0; i < miniSectors; ++i)
            putU32(miniFat, i + 1 < miniSectors ? i + 1 : EndOfChain);
        padTo(miniFat, SectorSize, char(0xFF)); // FREESECT
        rootStart = sectors.addChain(mini);
        rootSize = quint32(mini.size());
        miniFatStart = sectors.addChain(miniFat);
        miniFatCount = quint32(miniFat.size() / SectorSize);
    } else {
        workbookStart = sectors.addChain(workbookStream);
    }

    QByteArray dir;
    putEntry(dir, QStringLiteral("Root Entry"), RootStorage, 1, rootStart, rootSize);
    putEntry(dir, QStringLiteral("Workbook"), Stream, NoStream, workbookStart, streamSize);
    putEntry(dir, QString(), Unallocated, NoStream, 0, 0);
    putEntry(dir, QString(), Unallocated, NoStream, 0, 0);
    const quint32 dirStart = sectors.addChain(dir);

    // The FAT has to map itself and the DIFAT sectors too; the header holds the first 109
    // FAT sector numbers, each DIFAT sector 127 more plus the link to the next one.
    const quint32 used = quint32(sectors.fat.size());
    quint32 fatCount = 1;
    quint32 difatCount = 0;
    for (;;) {
        difatCount =
            fatCount > HeaderDifatEntries
                ? (fatCount - HeaderDifatEntries + EntriesPerSector - 2) / (EntriesPerSector - 1)
                : 0;
        if (fatCount * EntriesPerSector >= used + fatCount + difatCount)
            break;
        ++fatCount;
    }
    const quint32 fatStart = used;
    const quint32 difatStart = fatStart + fatCount;
    QList<quint32> fat = sectors.fat;
    fat.append(QList<quint32>(fatCount, FatSect));
    fat.append(QList<quint32>(difatCount, DifSect));
    fat.resize(fatCount * EntriesPerSector, FreeSect);

    QByteArray file;
    file.reserve(SectorSize * (1 + used + fatCount + difatCount));
    file.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    file.append(16, '\0'); // class id
    putU16(file, 0x003E);  // minor version
    putU16(file, 0x0003);  // major version 3: 512-byte sectors
    putU16(file, 0xFFFE);  // byte order: little-endian
    putU16(file, 9);       // sector shift: 2^9 = 512
    putU16(file, 6);       // mini sector shift: 2^6 = 64
    file.append(6, '\0');
    putU32(file, 0); // directory sector count, always 0 in version 3
    putU32(file, fatCount);
    putU32(file, dirStart);
    putU32(file, 0); // transaction signature
    putU32(file, MiniStreamCutoff);
    putU32(file, miniFatStart);
    putU32(file, miniFatCount);
    putU32(file, difatCount > 0 ? difatStart : EndOfChain);
    putU32(file, difatCount);
    for (quint32 i = 0; i < HeaderDifatEntries; ++i)
        putU32(file, i < fatCount ? fatStart + i : FreeSect);

    file.append(sectors.body);
    for (quint32 entry : fat)
        putU32(file, entry);
    for (quint32 d = 0; d < difatCount; ++d) {
        for (quint32 i = 0; i < EntriesPerSector - 1; ++i) {
            const quint32 fatIndex = HeaderDifatEntries + d * (EntriesPerSector - 1) + i;
            putU32(file, fatIndex < fatCount ? fatStart + fatIndex : FreeSect);
        }
        putU32(file, d + 1 < difatCount ? difatStart + d + 1 : EndOfChain);
    }
    return file;
}

} // namespace xls
