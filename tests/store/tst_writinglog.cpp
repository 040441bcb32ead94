// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The writing log: date-time texts with pinned locales, the record, the append and its errors.

#include "store/writinglog.h"
#include "tst_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>

// Registering LogEntry as a metatype is what lets logRecord_data use it as a QTest column and
// logRecord fetch it with QFETCH.
Q_DECLARE_METATYPE(fumikazo::LogEntry)

namespace fumikazo {

namespace {

// Every record and append test formats with this locale, so the expected texts stay the same
// whatever locale the machine running the tests has.
const QLocale kJapanese(QLocale::Japanese, QLocale::Japan);

// Builds a local date-time. The milliseconds default to zero, and the midnight rows show that even
// one millisecond changes the text.
QDateTime at(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

// The values are positional: start, end, stopwatch text, file name and pages. That is also the
// order the record prints them, comma separated.
LogEntry exampleEntry() {
    return {at(2016, 7, 18, 9, 5, 3), at(2016, 7, 18, 11, 21, 40), QStringLiteral("02:16:29"),
            QStringLiteral("原稿.txt"), QStringLiteral("25枚 12行")};
}

} // namespace

void TestStore::logDateTime_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("text");

    // In Japanese the hour has no leading zero (9:05:03), while the month and day keep theirs
    // (07/18).
    QTest::newRow("japanese, hours without a leading zero")
        << kJapanese << at(2016, 7, 18, 9, 5, 3) << "2016/07/18 9:05:03";
    QTest::newRow("japanese afternoon")
        << kJapanese << at(2016, 7, 18, 23, 59, 59) << "2016/07/18 23:59:59";
    // A time of exactly 00:00:00.000 drops the time part and leaves the date alone.
    QTest::newRow("exactly midnight gives the date alone")
        << kJapanese << at(2016, 7, 19, 0, 0, 0) << "2016/07/19";
    QTest::newRow("one millisecond after midnight keeps the time")
        << kJapanese << at(2016, 7, 19, 0, 0, 0, 1) << "2016/07/19 0:00:00";
    // German uses a two-digit year and a two-digit hour (09). British, below, keeps the four-digit
    // year. American switches to a twelve-hour clock, so 21:05:03 becomes 9:05:03 PM.
    QTest::newRow("german") << QLocale(QLocale::German, QLocale::Germany)
                            << at(2016, 7, 18, 9, 5, 3) << "18.07.16 09:05:03";
    QTest::newRow("german midnight")
        << QLocale(QLocale::German, QLocale::Germany) << at(2016, 7, 18, 0, 0, 0) << "18.07.16";
    QTest::newRow("american, twelve-hour clock")
        << QLocale(QLocale::English, QLocale::UnitedStates) << at(2016, 7, 18, 21, 5, 3)
        << "7/18/16 9:05:03 PM";
    QTest::newRow("british") << QLocale(QLocale::English, QLocale::UnitedKingdom)
                             << at(2016, 7, 18, 21, 5, 3) << "18/07/2016 21:05:03";
}

void TestStore::logDateTime() {
    QFETCH(QLocale, locale);
    QFETCH(QDateTime, dateTime);
    QFETCH(QString, text);
    QCOMPARE(logDateTimeText(dateTime, locale), text);
}

void TestStore::logRecord_data() {
    QTest::addColumn<LogEntry>("entry");
    QTest::addColumn<QString>("record");

    // With nothing to quote, the five fields are joined by commas as they stand.
    QTest::newRow("a run of an afternoon")
        << exampleEntry()
        << QStringLiteral("2016/07/18 9:05:03,2016/07/18 11:21:40,02:16:29,原稿.txt,25枚 12行");
    // The start is exactly at midnight and prints as the date alone, while the end keeps its time.
    // The stopwatch text 00:29:59 is printed as given, not worked out from start and end.
    LogEntry midnight = exampleEntry();
    midnight.start = at(2016, 7, 18, 0, 0, 0);
    midnight.end = at(2016, 7, 19, 0, 30, 0);
    midnight.stopwatch = QStringLiteral("00:29:59");
    QTest::newRow("started exactly at midnight, ended the next day")
        << midnight << QStringLiteral("2016/07/18,2016/07/19 0:30:00,00:29:59,原稿.txt,25枚 12行");
    LogEntry comma = exampleEntry();
    comma.fileName = QStringLiteral("第1章,改稿.txt");
    // A comma inside the file name would split the field, so the whole name is wrapped in double
    // quotes.
    QTest::newRow("comma in the file name is quoted")
        << comma
        << QStringLiteral(
               "2016/07/18 9:05:03,2016/07/18 11:21:40,02:16:29,\"第1章,改稿.txt\",25枚 12行");
    LogEntry quote = exampleEntry();
    quote.fileName = QStringLiteral("\"仮\"題.txt");
    // Each quote in the name is doubled and the name is then wrapped. "仮"題.txt becomes an opening
    // quote, then "" for the first quote, then 仮, then "" again, then 題.txt and the closing quote.
    QTest::newRow("double quote in the file name is doubled")
        << quote
        << QStringLiteral(
               "2016/07/18 9:05:03,2016/07/18 11:21:40,02:16:29,\"\"\"仮\"\"題.txt\",25枚 12行");
    LogEntry lineBreak = exampleEntry();
    lineBreak.fileName = QStringLiteral("第1章\n改稿.txt");
    QTest::newRow("line break in the file name is quoted")
        << lineBreak
        << QStringLiteral(
               "2016/07/18 9:05:03,2016/07/18 11:21:40,02:16:29,\"第1章\n改稿.txt\",25枚 12行");
    LogEntry odd = exampleEntry();
    // Only commas, double quotes and line breaks trigger quoting. An apostrophe and a semicolon
    // pass through unchanged.
    odd.fileName = QStringLiteral("it's; a name.txt");
    QTest::newRow("apostrophe and semicolon are not quoted")
        << odd
        << QStringLiteral("2016/07/18 9:05:03,2016/07/18 11:21:40,02:16:29,it's; a name.txt,"
                          "25枚 12行");
}

void TestStore::logRecord() {
    QFETCH(LogEntry, entry);
    QFETCH(QString, record);
    QCOMPARE(logRecordText(entry, kJapanese), record);
}

void TestStore::logAppendCreatesAndAppends() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    // The first append creates log.csv, which does not exist yet in the fresh folder.
    QVERIFY(!appendLogRecord(path, exampleEntry(), kJapanese).failed());
    const QByteArray first =
        QStringLiteral("2016/07/18 9:05:03,2016/07/18 11:21:40,02:16:29,原稿.txt,25枚 12行\r\n")
            .toUtf8();
    QCOMPARE(readBytes(path), first); // no header, no mark, UTF-8, CR LF

    LogEntry next = exampleEntry();
    next.fileName = QStringLiteral("a,b.txt");
    next.pages = QStringLiteral("26枚 0行");
    // The second append adds to the end and does not overwrite. The second record is quoted
    // because of its comma, and it ends in CR LF like the first.
    QVERIFY(!appendLogRecord(path, next, kJapanese).failed());
    QCOMPARE(readBytes(path),
             first + QStringLiteral("2016/07/18 9:05:03,2016/07/18 11:21:40,02:16:29,"
                                    "\"a,b.txt\",26枚 0行\r\n")
                         .toUtf8());
}

// An entry with an empty file name writes no record. It still creates an empty log, and it leaves
// an existing log byte for byte as it was.
void TestStore::logWithoutFileNameOnlyCreates() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    LogEntry entry = exampleEntry();
    entry.fileName.clear();
    QVERIFY(!appendLogRecord(path, entry, kJapanese).failed());
    QVERIFY(QFile::exists(path));
    QCOMPARE(readBytes(path), QByteArray());

    // writeBytes replaces the empty log with one earlier record. The second append must then keep
    // exactly those bytes.
    const QByteArray earlier("2016/07/17,2016/07/17 1:00:00,01:00:00,a.txt,1枚 0行\r\n");
    writeBytes(path, earlier);
    QVERIFY(!appendLogRecord(path, entry, kJapanese).failed());
    QCOMPARE(readBytes(path), earlier);
}

void TestStore::logLoneSurrogateWrittenAsReplacement() {
    // A file name holding half a surrogate pair (from a UTF-16 settings file) is logged with
    // U+FFFD.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    LogEntry entry = exampleEntry();
    // QChar(0xD842) is a high surrogate with no low half after it, so the name cannot be encoded
    // to UTF-8 as it stands.
    entry.fileName = QStringLiteral("原稿%1.txt").arg(QChar(0xD842));
    QVERIFY(!appendLogRecord(path, entry, kJapanese).failed());
    // The bytes are decoded again before comparing, and U+FFFD must stand where the lone surrogate
    // was.
    QCOMPARE(QString::fromUtf8(readBytes(path)),
             QStringLiteral(
                 "2016/07/18 9:05:03,2016/07/18 11:21:40,02:16:29,原稿\uFFFD.txt,25枚 12行\r\n"));
}

void TestStore::logResolvedAgainstCurrentDirectory() {
    QTemporaryDir dir;
    const QString oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    // kLogFileName is relative, so it resolves against the current directory at the time of the
    // append: here the temporary folder.
    const Failure result = appendLogRecord(kLogFileName, exampleEntry(), kJapanese);
    // The old current directory is restored before any check. A failed QVERIFY returns at once and
    // would otherwise leave the process inside a folder QTemporaryDir is about to remove.
    QDir::setCurrent(oldCurrent);
    QVERIFY2(!result.failed(), qPrintable(result.message));
    QVERIFY(readBytes(dir.filePath(QStringLiteral("log.csv"))).endsWith("25枚 12行\r\n"));
}

void TestStore::logFailures_data() {
    QTest::addColumn<test::SaveFailure>("failure");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("reason"); // the system's error code named after the log's path

    const QString denied = QStringLiteral("ファイルへのアクセスが拒否されました");
    // A folder in the log's place reports the same access-denied text as the permission cases,
    // while its reason is EISDIR.
    QTest::newRow("folder named log.csv is access denied")
        << test::SaveFailure::NameIsAFolder << denied << EISDIR;
    QTest::newRow("folder without write access")
        << test::SaveFailure::ReadOnlyFolder << denied << EACCES;
    QTest::newRow("write-protected log.csv") << test::SaveFailure::ReadOnlyFile << denied << EACCES;
    // Here the message is an I/O error carrying a number, while the reason is the system's text
    // for ENOENT.
    QTest::newRow("missing folder is an I/O error with its number")
        << test::SaveFailure::MissingFolder << QStringLiteral("I/O エラー 2") << ENOENT;
    QTest::newRow("pipe without a reader is an I/O error")
        << test::SaveFailure::Fifo << QStringLiteral("I/O エラー 6") << ENXIO;
}

void TestStore::logFailures() {
    QFETCH(test::SaveFailure, failure);
    QFETCH(QString, error);
    QFETCH(int, reason);
    QTemporaryDir dir;
    const QByteArray previous("2016/07/17,2016/07/17 1:00:00,01:00:00,a.txt,1枚 0行\r\n");
    // In the write-protected folder there is no log yet.
    const QString path =
        test::makeSaveFail(dir.path(), QStringLiteral("log.csv"), failure,
                           failure == test::SaveFailure::ReadOnlyFolder ? QByteArray() : previous);

    Failure result;
    {
        // The append runs inside this scope, so the user is switched back before any comparison.
        // QSKIP returns from the function, and the destructor still restores the user.
        AsUnprivilegedUser unprivileged;
        if (test::dependsOnPermissions(failure) && !AsUnprivilegedUser::permissionsApply())
            QSKIP("file permissions do not apply to this user");
        result = appendLogRecord(path, exampleEntry(), kJapanese);
    }
    // The permissions are given back before the comparisons. A failed QCOMPARE returns early, and
    // QTemporaryDir could not remove a write-protected "ro" folder.
    test::openPermissions(dir.path());
    // The expected message is the error text followed, in full-width parentheses, by the path and
    // the system's text for the reason.
    QCOMPARE(result, Failure::unwritable(
                         QStringLiteral("%1（%2: %3）").arg(error, path, qt_error_string(reason))));
    // A refused append must leave the write-protected log with its earlier record.
    if (failure == test::SaveFailure::ReadOnlyFile)
        QCOMPARE(readBytes(path), previous);
    if (failure == test::SaveFailure::ReadOnlyFolder)
        QVERIFY(!QFile::exists(path));
}

} // namespace fumikazo
