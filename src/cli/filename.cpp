// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// File names as the command-line counter shows them: see filename.h.

#include "cli/filename.h"

#include "text/textcodec.h"

namespace fumikazo {

namespace {

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there starts none.
qsizetype utf8SequenceAt(const QByteArray& bytes, qsizetype at) {
    // The lead byte fixes the sequence length: below 0x80 is one byte; continuation bytes
    // 0x80–0xBF and 0xC0–0xC1 start nothing; 0xC2–0xDF start two bytes, 0xE0–0xEF three, 0xF0–0xF4
    // four; 0xF5 and above start nothing.
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const qsizetype length = lead < 0x80   ? 1
                             : lead < 0xC2 ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
    // A sequence cut short by the end of the name starts nothing, so only its lead byte is escaped
    // and the following bytes are looked at one by one.
    if (length == 0 || at + length > bytes.size())
        return 0;
    return isValidUtf8(QByteArrayView(bytes).sliced(at, length)) ? length : 0;
}

void appendHexByte(QString& out, unsigned char byte) {
    // Two upper-case hex digits, zero-padded: byte 0x1B becomes "\x1B".
    out += QStringLiteral("\\x") + QString::number(byte, 16).toUpper().rightJustified(2, u'0');
}

} // namespace

QString escapedFileName(const QByteArray& name) {
    QString out;
    // An invalid byte advances the walk by one byte only. The bytes 0xE3 0x41 thus give "\xE3A":
    // the cut-short lead is escaped and the ASCII letter after it stays readable.
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype length = utf8SequenceAt(name, i);
        if (length == 0) {
            appendHexByte(out, static_cast<unsigned char>(name[i]));
            ++i;
            continue;
        }
        if (length == 1) {
            const char c = name[i];
            // The backslash is doubled so that a name that really holds the text "\x41" cannot
            // look like an escaped byte.
            if (c == '\\')
                out += QStringLiteral("\\\\");
            else if (c == '\t')
                out += QStringLiteral("\\t");
            else if (c == '\n')
                out += QStringLiteral("\\n");
            else if (c == '\r')
                out += QStringLiteral("\\r");
            else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                appendHexByte(out, static_cast<unsigned char>(c));
            else
                out += QLatin1Char(c);
        } else {
            out += QString::fromUtf8(name.constData() + i, length);
        }
        i += length;
    }
    return out;
}

// Walks the name like escapedFileName, with one U+FFFD per invalid byte; control characters stay
// as they are.
QString jsonFileName(const QByteArray& name) {
    QString out;
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype length = utf8SequenceAt(name, i);
        if (length == 0) {
            out += QChar(0xFFFD);
            ++i;
        } else {
            out += QString::fromUtf8(name.constData() + i, length);
            i += length;
        }
    }
    return out;
}

} // namespace fumikazo
