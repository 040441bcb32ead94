// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Fuzz target: the writing log's record. Any start, end, stopwatch, file name and pages, in one
// of several locales, appended to an empty log.csv, read back as RFC 4180 CSV: exactly one record
// of five fields, each the field as given (dates as the log writes them), ended by CR LF.

#include "plainforms.h"
#include "store/writinglog.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace fumikazo;

namespace {

QString anyText(FuzzedDataProvider& data) {
    QString text;
    const int size = data.ConsumeIntegralInRange(0, 20);
    for (int i = 0; i < size; ++i) {
        switch (data.ConsumeIntegralInRange(0, 3)) {
        case 0:
            text.append(QChar(data.ConsumeIntegralInRange<char16_t>(0x20, 0x7E)));
            break;
        case 1:
            text.append(QChar(u",\"\r\n"[data.ConsumeIntegralInRange(0, 3)]));
            break;
        default:
            text.append(QChar(data.ConsumeIntegral<char16_t>()));
        }
    }
    return text;
}

QDateTime anyDateTime(FuzzedDataProvider& data) {
    // 1900 to 2200, to the millisecond; now and then exactly midnight.
    const qint64 ms = data.ConsumeIntegralInRange<qint64>(-2208988800000LL, 7258118400000LL);
    QDateTime at = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    if (data.ConsumeIntegralInRange(0, 7) == 0)
        at.setTime(QTime(0, 0));
    return at;
}

// RFC 4180: records end at CR LF outside quotes; a quoted field may hold anything, "" being one
// quote. Nothing when the text is not well-formed CSV.
std::optional<QList<QStringList>> parseCsv(const QString& text) {
    QList<QStringList> records;
    QStringList record;
    QString field;
    qsizetype i = 0;
    bool fieldStarted = false;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'"' && !fieldStarted) {
            ++i;
            while (true) {
                if (i >= text.size())
                    return std::nullopt;
                if (text[i] == u'"') {
                    if (i + 1 < text.size() && text[i + 1] == u'"') {
                        field.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.append(text[i++]);
            }
            fieldStarted = true;
            if (i < text.size() && text[i] != u',' && text[i] != u'\r')
                return std::nullopt;
            continue;
        }
        if (c == u',') {
            record.append(field);
            field.clear();
            fieldStarted = false;
            ++i;
            continue;
        }
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            record.append(field);
            records.append(record);
            record.clear();
            field.clear();
            fieldStarted = false;
            i += 2;
            continue;
        }
        if (c == u'"' || c == u'\r' || c == u'\n')
            return std::nullopt; // a quote inside an unquoted field, or a bare line break
        field.append(c);
        fieldStarted = true;
        ++i;
    }
    if (fieldStarted || !record.isEmpty())
        return std::nullopt; // the last record lacks its CR LF
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    static const QLocale locales[] = {QLocale(QLocale::Japanese, QLocale::Japan), QLocale::c(),
                                      QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::Arabic, QLocale::Egypt)};
    const QLocale& locale = locales[data.ConsumeIntegralInRange<size_t>(0, std::size(locales) - 1)];
    LogEntry entry;
    entry.start = anyDateTime(data);
    entry.end = anyDateTime(data);
    entry.stopwatch = anyText(data);
    entry.fileName = anyText(data);
    entry.pages = anyText(data);
    if (entry.fileName.isEmpty())
        entry.fileName = QStringLiteral("原稿.txt");

    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("log.csv"));
    QFile::remove(path);
    FUZZ_CHECK(!appendLogRecord(path, entry, locale).failed());
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    FUZZ_CHECK(written == encodeUtf8(logRecordText(entry, locale) + QStringLiteral("\r\n")));

    const auto stored = [](const QString& text) { return plain::readBack(encodeUtf8(text)); };
    const std::optional<QList<QStringList>> records = parseCsv(plain::readBack(written));
    if (!records)
        std::fprintf(stderr, "record: %s\n",
                     QString::fromUtf8(written).toUtf8().toPercentEncoding(" ,\"").constData());
    FUZZ_CHECK(records.has_value());
    FUZZ_CHECK(records->size() == 1);
    const QStringList expected{stored(logDateTimeText(entry.start, locale)),
                               stored(logDateTimeText(entry.end, locale)), stored(entry.stopwatch),
                               stored(entry.fileName), stored(entry.pages)};
    if (records->first() != expected) {
        std::fprintf(stderr, "read: %s\nwant: %s\n",
                     records->first().join(u'|').toUtf8().toPercentEncoding(" |").constData(),
                     expected.join(u'|').toUtf8().toPercentEncoding(" |").constData());
    }
    FUZZ_CHECK(records->first() == expected);
    return 0;
}
