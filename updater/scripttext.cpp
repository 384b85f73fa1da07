/*
 * Turns a script file's bytes into text and refuses anything that is not plain UTF-8. decodeScript
 * checks in order: the byte-order marks it names as UTF-32 or UTF-16, UTF-16 without a mark, a NUL
 * byte, and finally invalid UTF-8. Each refusal returns a message naming the encoding or the line.
 */
#include "updater/scripttext.h"

#include <QByteArrayList>
#include <QStringDecoder>

namespace kestrum {

namespace {

const char* const notRun = " Script tidak dijalankan.";

int lineAt(const QByteArray& bytes, qsizetype position) {
    return int(bytes.left(position).count('\n')) + 1;
}

// UTF-16 written without a byte-order mark: every other byte of plain text is NUL.
bool looksLikeUtf16(const QByteArray& bytes) {
    // The sample is at most 4096 bytes, rounded down to an even count so every pair is whole; 4097
    // bytes give 4096 bytes, or 2048 pairs.
    const qsizetype sample = qMin<qsizetype>(bytes.size(), 4096) & ~qsizetype(1);
    if (sample < 4)
        return false;
    qsizetype even = 0, odd = 0;
    for (qsizetype k = 0; k < sample; k += 2) {
        even += bytes.at(k) == '\0';
        odd += bytes.at(k + 1) == '\0';
    }
    // One half of the pairs must be at least 90% NUL and the other at most 10%: with 2048 pairs,
    // one side needs 1844 or more and the other 204 or fewer.
    return qMax(even, odd) * 10 >= (sample / 2) * 9 && qMin(even, odd) * 10 <= sample / 2;
}

QString utf16Refusal(const QString& encoding) {
    return QStringLiteral("Berkas script tersimpan sebagai %1, bukan UTF-8. Simpan ulang berkas sebagai UTF-8 "
                          "(mis. Notepad: Save As, Encoding: UTF-8), lalu buka lagi.")
               .arg(encoding) +
           QLatin1String(notRun);
}

} // namespace

ScriptText decodeScript(const QByteArray& bytes) {
    ScriptText result;
    // The four-byte marks are tested first, because the first of them begins with the same two
    // bytes as a two-byte mark tested below.
    if (bytes.startsWith(QByteArray("\xFF\xFE\x00\x00", 4)) || bytes.startsWith(QByteArray("\x00\x00\xFE\xFF", 4))) {
        result.refusal = utf16Refusal(QStringLiteral("UTF-32"));
        return result;
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || looksLikeUtf16(bytes)) {
        result.refusal = utf16Refusal(QStringLiteral("UTF-16"));
        return result;
    }
    // The three-byte mark is dropped only at the very start; the NUL and UTF-8 checks then run on
    // the rest.
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    const qsizetype nul = body.indexOf('\0');
    if (nul >= 0) {
        result.refusal = QStringLiteral("Berkas script berisi karakter NUL (byte 0) di baris %1; berkas rusak atau "
                                        "bukan teks.")
                             .arg(lineAt(body, nul)) +
                         QLatin1String(notRun);
        return result;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    result.text = utf8.decode(body);
    if (!utf8.hasError())
        return result;
    // A line break never stands inside a UTF-8 sequence, so the faulty line can be found line by line.
    int line = 1;
    for (const QByteArray& bytesOfLine : body.split('\n')) {
        QStringDecoder lineDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // decode() is lazy: the text must be taken for the check to happen.
        const QString decoded = lineDecoder.decode(bytesOfLine);
        if (lineDecoder.hasError())
            break;
        ++line;
    }
    // The partly decoded text is dropped, so a refused file loads as an empty script.
    result.text.clear();
    result.refusal = QStringLiteral("Berkas script bukan teks UTF-8 yang sah (baris %1). Simpan ulang berkas sebagai "
                                    "UTF-8, lalu buka lagi.")
                         .arg(line) +
                     QLatin1String(notRun);
    return result;
}

} // namespace kestrum
