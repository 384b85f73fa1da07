#include "common/spreadsheet/xlsformulas.h"

#include <QtEndian>
#include <cstring>
#include <functional>
#include <optional>

namespace spreadsheet {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;

// Little-endian reads that fail instead of reading past the bytes held.
struct Bytes {
    const QByteArray& data;
    std::optional<quint32> u32(qint64 at) const {
        if (at < 0 || at + 4 > data.size())
            return std::nullopt;
        return qFromLittleEndian<quint32>(data.constData() + at);
    }
    std::optional<quint16> u16(qint64 at) const {
        if (at < 0 || at + 2 > data.size())
            return std::nullopt;
        return qFromLittleEndian<quint16>(data.constData() + at);
    }
};

// The streams of a compound file (the container of .xls files).
class CompoundFile {
public:
    explicit CompoundFile(const QByteArray& file) : m_file(file) {
        static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
        if (file.size() < 512 || std::memcmp(file.constData(), signature, 8) != 0)
            return;
        const Bytes b{file};
        const quint16 shift = b.u16(0x1E).value_or(0);
        const quint16 miniShift = b.u16(0x20).value_or(0);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return;
        m_sectorSize = 1 << shift;
        m_cutoff = b.u32(0x38).value_or(4096);
        // The sectors of the allocation table: 109 in the header, the rest in a chain of DIFAT sectors.
        QList<quint32> fatSectors;
        for (int i = 0; i < 109; ++i)
            if (const quint32 s = b.u32(0x4C + 4 * i).value_or(kEndOfChain); s < kEndOfChain)
                fatSectors << s;
        quint32 difat = b.u32(0x44).value_or(kEndOfChain);
        for (qint64 guard = sectorCount(); difat < kEndOfChain && guard > 0; --guard) {
            const qint64 at = offset(difat);
            for (int i = 0; i + 1 < m_sectorSize / 4; ++i)
                if (const quint32 s = b.u32(at + 4 * i).value_or(kEndOfChain); s < kEndOfChain)
                    fatSectors << s;
            difat = b.u32(at + m_sectorSize - 4).value_or(kEndOfChain);
        }
        // No more table sectors than the file has sectors: a damaged count cannot make the table large.
        fatSectors = fatSectors.mid(0, sectorCount());
        for (quint32 s : fatSectors) {
            const qint64 at = offset(s);
            if (at + m_sectorSize > file.size())
                continue;
            for (int i = 0; i < m_sectorSize / 4; ++i)
                m_fat << b.u32(at + 4 * i).value_or(kEndOfChain);
        }
        const QByteArray directory = chain(m_fat, b.u32(0x30).value_or(kEndOfChain), -1, false);
        const QByteArray miniFat = chain(m_fat, b.u32(0x3C).value_or(kEndOfChain), -1, false);
        for (qint64 i = 0; i + 4 <= miniFat.size(); i += 4)
            m_miniFat << qFromLittleEndian<quint32>(miniFat.constData() + i);
        const Bytes d{directory};
        for (qint64 at = 0; at + 128 <= directory.size(); at += 128) {
            const int nameBytes = qMin<int>(d.u16(at + 64).value_or(0), 64);
            const QString name =
                QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + at), nameBytes / 2)
                    .remove(QChar(0));
            const quint8 type = quint8(directory.at(at + 66));
            const quint32 start = d.u32(at + 116).value_or(kEndOfChain);
            const quint32 size = d.u32(at + 120).value_or(0);
            if (type == 5) // the root holds the small streams' sectors
                m_miniStream = chain(m_fat, start, size, false);
            else if (type == 2)
                m_streams.insert(name, {start, size});
        }
        m_ok = true;
    }

    // The stream's bytes; empty when there is none.
    QByteArray stream(const QString& name) const {
        if (!m_ok || !m_streams.contains(name))
            return {};
        const auto [start, size] = m_streams.value(name);
        return chain(size < m_cutoff ? m_miniFat : m_fat, start, size, size < m_cutoff);
    }

private:
    qint64 sectorCount() const { return m_file.size() / m_sectorSize + 1; }
    qint64 offset(quint32 sector) const { return (qint64(sector) + 1) * m_sectorSize; }

    // The bytes of a chain of sectors (mini sectors of 64 bytes in the mini stream); size -1 for all.
    // A chain that loops or points outside the file ends there.
    QByteArray chain(const QList<quint32>& table, quint32 sector, qint64 size, bool mini) const {
        const QByteArray& from = mini ? m_miniStream : m_file;
        const int unit = mini ? 64 : m_sectorSize;
        QByteArray out;
        for (qint64 guard = table.size(); sector < quint32(table.size()) && guard > 0; --guard) {
            const qint64 at = mini ? qint64(sector) * unit : offset(sector);
            if (at + unit > from.size() || (size >= 0 && out.size() >= size))
                break;
            out.append(from.constData() + at, unit);
            sector = table.at(sector);
        }
        if (size >= 0 && out.size() > size)
            out.truncate(size);
        return out;
    }

    const QByteArray& m_file;
    bool m_ok = false;
    int m_sectorSize = 512;
    quint32 m_cutoff = 4096;
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
    QByteArray m_miniStream;
    QHash<QString, std::pair<quint32, quint32>> m_streams;
};

// A BIFF8 short or long unicode string (character count already read) at at, within the record's end.
QString biffString(const QByteArray& data, qint64 at, qint64 end, int count) {
    if (at >= end)
        return {};
    const bool wide = (quint8(data.at(at)) & 0x01) != 0;
    ++at;
    const qint64 available = wide ? (end - at) / 2 : end - at;
    const int n = int(qMin<qint64>(count, qMax<qint64>(available, 0)));
    if (wide)
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData() + at), n);
    return QString::fromLatin1(data.constData() + at, n);
}

// Calls visit(type, body offset, body length) for each whole record from at to the substream's EOF, while
// visit returns true.
void forEachRecord(const QByteArray& book, qint64 at, const std::function<bool(quint16, qint64, quint16)>& visit) {
    const Bytes b{book};
    while (at + 4 <= book.size()) {
        const quint16 type = *b.u16(at);
        const quint16 length = *b.u16(at + 2);
        const qint64 body = at + 4;
        if (body + length > book.size() || type == 0x000A || !visit(type, body, length))
            return;
        at = body + length;
    }
}

} // namespace

QString formulaWithoutResult() {
    return QStringLiteral("berisi rumus tanpa hasil tersimpan; buka dan simpan file di Excel/LibreOffice, atau "
                          "salin sebagai nilai");
}

QHash<quint32, Cell> xlsFormulaResults(const QByteArray& file, const QString& sheet) {
    QHash<quint32, Cell> results;
    const CompoundFile container(file);
    QByteArray book = container.stream(QStringLiteral("Workbook"));
    if (book.isEmpty())
        book = container.stream(QStringLiteral("Book"));
    const Bytes b{book};
    // The sheet's substream, found by its name in the workbook globals.
    qint64 sheetStart = -1;
    forEachRecord(book, 0, [&](quint16 type, qint64 body, quint16 length) {
        if (type == 0x0085 && length >= 8 && // BOUNDSHEET
            biffString(book, body + 7, body + length, quint8(book.at(body + 6))) == sheet)
            sheetStart = *b.u32(body);
        return sheetStart < 0;
    });
    if (sheetStart < 0)
        return results;
    qint64 pendingString = -1; // the key of a FORMULA whose text comes in the STRING record after it
    forEachRecord(book, sheetStart, [&](quint16 type, qint64 body, quint16 length) {
        if (type == 0x0006 && length >= 20) { // FORMULA
            const quint32 key = formulaKey(*b.u16(body), *b.u16(body + 2));
            pendingString = -1;
            if (*b.u16(body + 12) != 0xFFFF) {
                double value = 0;
                std::memcpy(&value, book.constData() + body + 6, sizeof value);
                results.insert(key, Cell::ofNumber(value));
            } else {
                switch (quint8(book.at(body + 6))) {
                case 0:
                    pendingString = key;
                    results.insert(key, Cell::ofFault(formulaWithoutResult()));
                    break;
                case 1:
                    results.insert(key,
                                   Cell::ofText(book.at(body + 8) ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
                    break;
                case 2:
                    results.insert(
                        key,
                        Cell::ofFault(
                            QStringLiteral("berisi rumus yang hasilnya galat (#%1)").arg(quint8(book.at(body + 8)))));
                    break;
                default: // an empty text: what writers that never calculate leave in every formula
                    results.insert(key, Cell::ofFault(formulaWithoutResult()));
                }
            }
        } else if (type == 0x0207 && pendingString >= 0 && length >= 3) { // STRING
            results.insert(quint32(pendingString),
                           Cell::ofText(biffString(book, body + 2, body + length, *b.u16(body))));
            pendingString = -1;
        }
        return true;
    });
    return results;
}

} // namespace spreadsheet
