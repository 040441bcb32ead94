// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT
#pragma once
// The text layer of a PDF that Cairo wrote, read straight from the file: every glyph shown, in
// the order of the content streams, turned into text by its font's ToUnicode map, and the
// ActualText of marked spans in place of the glyphs inside them. Unlike pdftotext it keeps the
// characters it reads as they are, ideographic spaces included, and leaves nothing out.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QtEndian>

namespace fumikazo::test {

namespace detail {

inline QByteArray inflate(const QByteArray& deflated) {
    // qUncompress() wants the size in front; it grows its buffer when the guess is short.
    QByteArray sized(4, '\0');
    qToBigEndian<quint32>(quint32(deflated.size() * 8 + 1024), sized.data());
    return qUncompress(sized + deflated);
}

inline QString utf16FromHex(QByteArrayView hex) {
    const QByteArray bytes = QByteArray::fromHex(hex.toByteArray());
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1])));
    return text;
}

} // namespace detail

inline QString pdfTextLayer(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = file.readAll();

    // Objects and their streams, inflated.
    QMap<int, QByteArray> dictionaries; // in the order of their numbers: pages in order
    QHash<int, QByteArray> streams;
    static const QRegularExpression objectPattern(QStringLiteral("(\\d+) 0 obj(.*?)endobj"),
                                                  QRegularExpression::DotMatchesEverythingOption);
    const QString latin = QString::fromLatin1(pdf);
    for (auto it = objectPattern.globalMatch(latin); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QByteArray body = match.captured(2).toLatin1();
        const int number = match.captured(1).toInt();
        const qsizetype start = body.indexOf("stream");
        if (start < 0) {
            dictionaries.insert(number, body);
            continue;
        }
        dictionaries.insert(number, body.left(start));
        qsizetype data = start + 6;
        if (body.mid(data, 2) == "\r\n")
            data += 2;
        else if (body.at(data) == '\n')
            data += 1;
        QByteArray stream = body.mid(data, body.lastIndexOf("endstream") - data);
        if (body.left(start).contains("/FlateDecode"))
            stream = detail::inflate(stream);
        streams.insert(number, stream);
    }

    // Font resource names to their ToUnicode maps: code (hex) to text.
    QHash<QByteArray, QHash<QByteArray, QString>> fontMaps;
    static const QRegularExpression fontName(QStringLiteral("/(f-\\d+-\\d+) (\\d+) 0 R"));
    static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    static const QRegularExpression bfchar(QStringLiteral("<([0-9a-fA-F]+)>\\s*<([0-9a-fA-F]+)>"));
    for (auto it = fontName.globalMatch(latin); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QByteArray name = match.captured(1).toLatin1();
        const QRegularExpressionMatch map =
            toUnicode.match(QString::fromLatin1(dictionaries.value(match.captured(2).toInt())));
        if (fontMaps.contains(name) || !map.hasMatch())
            continue;
        const QString cmap = QString::fromLatin1(streams.value(map.captured(1).toInt()));
        QHash<QByteArray, QString>& codes = fontMaps[name];
        const qsizetype from = cmap.indexOf(QStringLiteral("beginbfchar"));
        const qsizetype to = cmap.indexOf(QStringLiteral("endbfchar"));
        if (from < 0 || to < 0)
            continue;
        for (auto entry = bfchar.globalMatch(cmap.mid(from, to - from)); entry.hasNext();) {
            const QRegularExpressionMatch pair = entry.next();
            codes.insert(pair.captured(1).toLatin1().toLower(),
                         detail::utf16FromHex(pair.captured(2).toLatin1()));
        }
    }

    // The page contents in order: fonts chosen, glyph strings shown, ActualText spans.
    static const QRegularExpression token(QStringLiteral(
        "/(f-\\d+-\\d+) [\\d.]+ Tf|<([0-9a-fA-F]*)>|/ActualText\\s*<([0-9a-fA-F]*)>|(EMC)"));
    QString text;
    for (auto page = dictionaries.cbegin(); page != dictionaries.cend(); ++page) {
        if (!page->contains("/Type /Page") || page->contains("/Type /Pages"))
            continue;
        static const QRegularExpression contents(QStringLiteral("/Contents (\\d+) 0 R"));
        const QRegularExpressionMatch content = contents.match(QString::fromLatin1(*page));
        if (!content.hasMatch())
            continue;
        const QString stream = QString::fromLatin1(streams.value(content.captured(1).toInt()));
        QByteArray font;
        bool inActualText = false;
        for (auto it = token.globalMatch(stream); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (match.capturedLength(1)) {
                font = match.captured(1).toLatin1();
            } else if (match.capturedStart(3) >= 0) {
                QString actual = detail::utf16FromHex(match.captured(3).toLatin1());
                if (actual.startsWith(QChar(0xFEFF)))
                    actual.remove(0, 1);
                text += actual;
                inActualText = true;
            } else if (match.capturedLength(4)) {
                inActualText = false;
            } else if (!inActualText && match.capturedStart(2) >= 0) {
                const QByteArray codes = match.captured(2).toLatin1().toLower();
                for (qsizetype i = 0; i + 3 < codes.size(); i += 4)
                    text += fontMaps.value(font).value(codes.mid(i, 4));
            }
        }
    }
    return text;
}

} // namespace fumikazo::test
