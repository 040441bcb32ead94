// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The count's rules written the plain way, one UTF-16 code unit (or one byte) at a time, with no
// tables beyond the width lookup, no masks and no reused storage: what the fuzz targets hold the
// library's fast forms to.

#include "text/linecounter.h"
#include "text/textcodec.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace fumikazo::plain {

// Stops the fuzz run with a message when a check fails (libFuzzer keeps the input).
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// Text written as UTF-8 read back, a leading U+FEFF included (QString::fromUtf8 drops one).
inline QString readBack(QByteArrayView utf8) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(utf8);
}

// Well-formed UTF-8, byte by byte, after the table of well-formed byte sequences.
inline bool isUtf8(QByteArrayView bytes) {
    qsizetype i = 0;
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < bytes.size()) {
        const unsigned b = byte(i);
        int more = 0;
        unsigned low = 0x80, high = 0xBF;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
        } else if (b == 0xE0) {
            more = 2, low = 0xA0;
        } else if (b >= 0xE1 && b <= 0xEC) {
            more = 2;
        } else if (b == 0xED) {
            more = 2, high = 0x9F;
        } else if (b >= 0xEE && b <= 0xEF) {
            more = 2;
        } else if (b == 0xF0) {
            more = 3, low = 0x90;
        } else if (b >= 0xF1 && b <= 0xF3) {
            more = 3;
        } else if (b == 0xF4) {
            more = 3, high = 0x8F;
        } else {
            return false;
        }
        if (i + more >= bytes.size()) // cut short by the end
            return false;
        for (int k = 1; k <= more; ++k) {
            const unsigned c = byte(i + k);
            const unsigned lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
            if (c < lo || c > hi)
                return false;
        }
        i += more + 1;
    }
    return true;
}

// The mark rule: UTF-8 mark, UTF-16 LE mark, UTF-16 BE mark; otherwise UTF-8 when valid, else
// code page 932 by ICU's own converter.
inline std::optional<QString> decode(QByteArrayView bytes, Encoding& encoding) {
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    if (bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
        encoding = Encoding::Utf8Bom;
        if (!isUtf8(bytes.sliced(3)))
            return std::nullopt;
        return readBack(bytes.sliced(3)); // only the first mark goes: a second is text
    }
    if (bytes.size() >= 2 &&
        ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
        const bool little = at(0) == 0xFF;
        encoding = little ? Encoding::Utf16LE : Encoding::Utf16BE;
        if (bytes.size() == 3)
            return std::nullopt;
        QString text;
        for (qsizetype k = 2; k + 1 < bytes.size(); k += 2)
            text.append(QChar(little ? char16_t(at(k) | at(k + 1) << 8)
                                     : char16_t(at(k) << 8 | at(k + 1))));
        return text;
    }
    if (isUtf8(bytes)) {
        encoding = Encoding::Utf8;
        return readBack(bytes);
    }
    encoding = Encoding::Cp932;
    return decodeCp932WithIcu(bytes);
}

// Text lines: a break at CR LF, lone CR, lone LF; none after a final break; none at all for an
// empty text; U+0000 ends the text.
inline QStringList splitLines(const QString& text) {
    QStringList lines;
    QString line;
    bool open = false; // a line has begun since the last break
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == 0)
            break;
        if (c == u'\r' || c == u'\n') {
            lines.append(line);
            line.clear();
            open = false;
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            continue;
        }
        line.append(QChar(c));
        open = true;
    }
    if (open)
        lines.append(line);
    return lines;
}

// Ruby left out of one text line by the three steps: a "《" with a "》" at least two units on
// goes with everything up to the nearest such "》"; any other "｜" goes; the rest stays.
inline QString removeRuby(const QString& line) {
    QString out;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'《') {
            qsizetype close = -1;
            for (qsizetype j = i + 2; j < line.size(); ++j) {
                if (line[j] == u'》') {
                    close = j;
                    break;
                }
            }
            if (close >= 0) {
                i = close;
                continue;
            }
        }
        if (c == u'｜')
            continue;
        out.append(c);
    }
    return out;
}

// The manuscript lines, step by step: every position but a line's last adds its width; when the
// width reaches the line, the line ends unless the next unit is in the kinsoku set.
inline qint64 stringToLines(const QStringList& lines, qint32 lineCount, const QString& kinsokuSet) {
    qint64 result = 0;
    for (const QString& line : lines) {
        qint64 halfCells = 0;
        for (qsizetype p = 0; p + 1 < line.size(); ++p) {
            halfCells += isHalfWidth(line[p].unicode()) ? 1 : 2;
            if (2 * qint64(lineCount) > halfCells)
                continue;
            if (!kinsokuSet.contains(line[p + 1])) {
                ++result;
                halfCells = 0;
            }
        }
        ++result;
    }
    return result;
}

} // namespace fumikazo::plain
