// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The stopwatch arithmetic and the drop-intake rules, from tables.

#include "watch/chapters.h"
#include "watch/foldernotice.h"
#include "watch/intake.h"
#include "watch/stopwatch.h"

#include <QtTest>

using namespace fumikazo;
using namespace Qt::Literals::StringLiterals;

// A Qt Test object: each private slot is a test function, and a slot ending in _data supplies the
// rows for the slot of the same name without the suffix; moc output comes from the included
// tst_watch.moc.
class TestWatch : public QObject {
    Q_OBJECT
private slots:
    void stopwatchShowsElapsedTime_data();
    void stopwatchShowsElapsedTime();
    void splitCutsSecondsAndWrapsAtOneDay_data();
    void splitCutsSecondsAndWrapsAtOneDay();
    void twoDigitsPadsBelowTen_data();
    void twoDigitsPadsBelowTen();
    void dropGivesWatchedName_data();
    void dropGivesWatchedName();
    void nonUtf8NamesAreFound_data();
    void nonUtf8NamesAreFound();
    void dropRefusalNamesTheReason_data();
    void dropRefusalNamesTheReason();
    void onlyLocalFilesMakeAFileDrop_data();
    void onlyLocalFilesMakeAFileDrop();
    void openTargetNeedsAName();
    void forgetMessageIsTwoLines();
    void chaptersGoInNaturalOrder_data();
    void chaptersGoInNaturalOrder();
    void folderGivesItsTextFilesInOrder();
    void folderNoticeTellsOfChanges();
};

// Start and now are times of day with no date, so the elapsed time is their difference taken
// modulo one day: a reading after midnight counts forward, and a clock set back wraps to nearly a
// full day.
void TestWatch::stopwatchShowsElapsedTime_data() {
    QTest::addColumn<QTime>("stopwatchStart");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QString>("shown");

    QTest::newRow("not yet a second") << QTime(9, 0, 0) << QTime(9, 0, 0, 999) << "00:00:00";
    QTest::newRow("9 s has a leading zero") << QTime(9, 0, 0) << QTime(9, 0, 9) << "00:00:09";
    QTest::newRow("10 s") << QTime(9, 0, 0) << QTime(9, 0, 10) << "00:00:10";
    // From 00.001 to one minute past, 59,999 ms have passed; this shows as 59 because seconds are
    // cut, not rounded.
    QTest::newRow("59.999 s is cut to 59") << QTime(9, 0, 0, 1) << QTime(9, 1, 0, 0) << "00:00:59";
    QTest::newRow("3 h 7 min 5 s") << QTime(8, 30, 0) << QTime(11, 37, 5) << "03:07:05";
    // From 23:00 to 00:30 the difference is −22.5 h, which wraps to 1.5 h and shows 01:30:00.
    QTest::newRow("started 23:00, read 00:30 next day")
        << QTime(23, 0, 0) << QTime(0, 30, 0) << "01:30:00";
    // Equal times cannot tell zero apart from a full day, so 24 h reads as 00:00:00.
    QTest::newRow("exactly 24 h shows zero again")
        << QTime(14, 0, 0) << QTime(14, 0, 0) << "00:00:00";
    // 25 h 5 min after 08:00 the clock reads 09:05 of the next day.
    QTest::newRow("25 h 5 min shows 01:05:00") << QTime(8, 0, 0) << QTime(9, 5, 0) << "01:05:00";
    // From 00:00:00.001 to 00:00:00.000 is −1 ms, which wraps to 86,399,999 ms and shows 23:59:59.
    QTest::newRow("one ms before a full day")
        << QTime(0, 0, 0, 1) << QTime(0, 0, 0, 0) << "23:59:59";
    // From 10:00 back to 9:00 is −1 h, which wraps to 23 h.
    QTest::newRow("clock set back before the start")
        << QTime(10, 0, 0) << QTime(9, 0, 0) << "23:00:00";
}

void TestWatch::stopwatchShowsElapsedTime() {
    QFETCH(QTime, stopwatchStart);
    QFETCH(QTime, now);
    QFETCH(QString, shown);
    const StopwatchTexts texts = stopwatchTextsAt(stopwatchStart, now);
    // Hours, minutes and seconds come back as separate texts and are joined with colons here to
    // match the table.
    QCOMPARE(texts.hours + ':' + texts.minutes + ':' + texts.seconds, shown);
}

// splitElapsed turns milliseconds into the reading of a 24-hour clock, so whole days are dropped.
void TestWatch::splitCutsSecondsAndWrapsAtOneDay_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("sec");
    QTest::addColumn<int>("msec");

    QTest::newRow("zero") << qint64(0) << 0 << 0 << 0 << 0;
    QTest::newRow("59.999 s") << qint64(59'999) << 0 << 0 << 59 << 999;
    // 3 × 3,600,000 + 7 × 60,000 + 5,250 = 11,225,250 ms.
    QTest::newRow("3 h 7 min 5.25 s") << qint64(11'225'250) << 3 << 7 << 5 << 250;
    QTest::newRow("24 h wraps") << qint64(86'400'000) << 0 << 0 << 0 << 0;
    // 90,300,000 ms is 25 h 5 min; taking away one day of 86,400,000 ms leaves 3,900,000 ms, which
    // is 1 h 5 min.
    QTest::newRow("25 h 5 min") << qint64(90'300'000) << 1 << 5 << 0 << 0;
    QTest::newRow("last ms of a day") << qint64(86'399'999) << 23 << 59 << 59 << 999;
}

void TestWatch::splitCutsSecondsAndWrapsAtOneDay() {
    QFETCH(qint64, ms);
    QFETCH(int, hour);
    QFETCH(int, min);
    QFETCH(int, sec);
    QFETCH(int, msec);
    // The expected reading lists hour, minute, second and millisecond in that order.
    const StopwatchReading expected{quint16(hour), quint16(min), quint16(sec), quint16(msec)};
    QCOMPARE(splitElapsed(ms), expected);
}

// Only values 0 to 59 are tested, the range a clock field can hold; values below ten get a leading
// zero.
void TestWatch::twoDigitsPadsBelowTen_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "00";
    QTest::newRow("9") << 9 << "09";
    QTest::newRow("10") << 10 << "10";
    QTest::newRow("23") << 23 << "23";
    QTest::newRow("59") << 59 << "59";
}

void TestWatch::twoDigitsPadsBelowTen() {
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(twoDigits(value), text);
}

// Rows give the dropped names, the expected kind, the expected folder (empty unless the kind is
// Folder) and the expected files in the order droppedManuscript returns them.
void TestWatch::dropGivesWatchedName_data() {
    // Names under a folder holding "novels/" (a folder) and files "10.txt", "2.txt".
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<int>("kind"); // -1: nothing is watched
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("files");
    using K = WatchedManuscript::Kind;
    QTest::newRow("one file") << QStringList{"2.txt"} << int(K::File) << "" << QStringList{"2.txt"};
    // A name with a comma and a space that exists nowhere on disk is still taken whole as one
    // file.
    QTest::newRow("a name not there yet is taken whole")
        << QStringList{"第1,2章 .txt"} << int(K::File) << "" << QStringList{"第1,2章 .txt"};
    QTest::newRow("one folder") << QStringList{"novels"} << int(K::Folder) << "novels"
                                << QStringList{};
    QTest::newRow("two files in chapter order")
        << QStringList{"10.txt", "2.txt"} << int(K::Files) << "" << QStringList{"2.txt", "10.txt"};
    // A folder among several files is left out without a refusal, and the files come back in
    // chapter order, 2 before 10.
    QTest::newRow("a folder among files is left out")
        << QStringList{"10.txt", "novels", "2.txt"} << int(K::Files) << ""
        << QStringList{"2.txt", "10.txt"};
    // One file plus one folder gives a single File, not Files.
    QTest::newRow("one file and a folder")
        << QStringList{"novels", "10.txt"} << int(K::File) << "" << QStringList{"10.txt"};
    // Two folders give no result at all, while a single folder gives kind Folder with no files.
    QTest::newRow("two folders") << QStringList{"novels", "novels"} << -1 << "" << QStringList{};
    // The leading slash makes full() keep this path as it stands, so the 300-character name is not
    // put under the temporary folder.
    const QString longPath = "/" + QString(300, QChar(u'長')) + ".txt";
    QTest::newRow("a path of 300 characters is taken whole")
        << QStringList{longPath} << int(K::File) << "" << QStringList{longPath};
    // The file: URL is passed on unchanged, and its percent-encoded UTF-8 must come back decoded
    // as a local path.
    QTest::newRow("a percent-encoded utf-8 name is taken")
        << QStringList{"file:///home/a/%E5%8E%9F%E7%A8%BF.txt"} << int(K::File) << ""
        << QStringList{"/home/a/原稿.txt"};
}

void TestWatch::dropGivesWatchedName() {
    QFETCH(QStringList, dropped);
    QFETCH(int, kind);
    QFETCH(QString, folder);
    QFETCH(QStringList, files);
    // The temporary folder and everything in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    // Only "novels" is created; the .txt names of the table do not exist on disk, so these rows
    // show that a name which is not a folder is taken as a file.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("novels")));
    // A name of the table under the folder, or as it stands when it is a full path or a URL.
    const auto full = [&dir](const QString& name) {
        return name.startsWith(u'/') ? name : dir.filePath(name);
    };
    QList<QUrl> urls;
    for (const QString& name : dropped)
        urls << (name.startsWith(u"file:") ? QUrl(name) : QUrl::fromLocalFile(full(name)));
    const std::optional<WatchedManuscript> watched = droppedManuscript(urls);
    QCOMPARE(watched.has_value(), kind >= 0);
    if (!watched)
        return;
    QCOMPARE(int(watched->kind), kind);
    // An empty expected folder means the result must hold a null QString, not the temporary
    // folder's path.
    QCOMPARE(watched->folder, folder.isEmpty() ? QString() : full(folder));
    QStringList fullFiles;
    for (const QString& name : files)
        fullFiles << full(name);
    QCOMPARE(watched->files, fullFiles);
}

// A file URL whose percent-encoded path bytes are not valid UTF-8 counts as a non-UTF-8 name,
// whether the bad bytes are in the file name or in a folder name.
void TestWatch::nonUtf8NamesAreFound_data() {
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("nonUtf8");
    QTest::newRow("shift_jis name") << QUrl(QStringLiteral("file:///tmp/%82%A0sjis.txt")) << true;
    QTest::newRow("shift_jis folder") << QUrl(QStringLiteral("file:///%93%FA/a.txt")) << true;
    QTest::newRow("utf-8 name") << QUrl::fromLocalFile(QStringLiteral("/tmp/原稿.txt")) << false;
    QTest::newRow("encoded utf-8 name")
        << QUrl(QStringLiteral("file:///tmp/%E5%8E%9F%E7%A8%BF.txt")) << false;
    // fromLocalFile encodes the percent sign itself, so the path keeps the literal text "%82" and
    // is valid UTF-8.
    QTest::newRow("a percent sign in the name")
        << QUrl::fromLocalFile(QStringLiteral("/tmp/100%82.txt")) << false;
    // Only local file URLs are examined; a web link with the same escape is not flagged.
    QTest::newRow("a web link") << QUrl(QStringLiteral("https://example.com/%82")) << false;
}

void TestWatch::nonUtf8NamesAreFound() {
    QFETCH(QUrl, url);
    QFETCH(bool, nonUtf8);
    QCOMPARE(hasNonUtf8Name(url), nonUtf8);
}

// Each refusal is one fixed reason line ending in CRLF, followed by the offending path with each
// undecodable byte shown as U+FFFD.
void TestWatch::dropRefusalNamesTheReason_data() {
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("refusal"); // empty: watched
    const QString lineBreak =
        QStringLiteral("ファイル名に改行を含むファイルは読み込めません。\r\n");
    const QString notUtf8 = QStringLiteral(
        "ファイル名が UTF-8 でないファイルは読み込めません。ファイル名を付け直してください。\r\n");
    QTest::newRow("plain name") << QList<QUrl>{QUrl::fromLocalFile("/a/原稿.txt")} << QString();
    // Items are checked in order: the plain path passes, the second item's non-UTF-8 name refuses
    // the whole drop, and the line feed in the third item is never reported.
    QTest::newRow("several items: the first bad name refuses them all")
        << QList<QUrl>{QUrl::fromLocalFile("/a/b"), QUrl(QStringLiteral("file:///a/%82%A0.txt")),
                       QUrl::fromLocalFile("/a/x\ny.txt")}
        << notUtf8 + QStringLiteral("/a/\uFFFD\uFFFD.txt");
    QTest::newRow("line feed in the name") << QList<QUrl>{QUrl::fromLocalFile("/a/x\ny.txt")}
                                           << lineBreak + QStringLiteral("/a/x\ny.txt");
    QTest::newRow("carriage return in the name") << QList<QUrl>{QUrl::fromLocalFile("/a/x\ry.txt")}
                                                 << lineBreak + QStringLiteral("/a/x\ry.txt");
    QTest::newRow("shift_jis name") << QList<QUrl>{QUrl(QStringLiteral("file:///a/%82%A0.txt"))}
                                    << notUtf8 + QStringLiteral("/a/\uFFFD\uFFFD.txt");
}

void TestWatch::dropRefusalNamesTheReason() {
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, refusal);
    // value_or turns "no refusal" into the empty string that the table uses for an accepted drop.
    QCOMPARE(dropRefusal(urls).value_or(QString()), refusal);
}

// A drop counts only if it has at least one item and every item is a local file; one web link
// rejects the whole list.
void TestWatch::onlyLocalFilesMakeAFileDrop_data() {
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("one local file") << QList<QUrl>{QUrl::fromLocalFile("/a/1.txt")} << true;
    QTest::newRow("two local files")
        << QList<QUrl>{QUrl::fromLocalFile("/a/1.txt"), QUrl::fromLocalFile("/a/2.txt")} << true;
    QTest::newRow("no items") << QList<QUrl>{} << false;
    QTest::newRow("a web link") << QList<QUrl>{QUrl("https://example.com/a.txt")} << false;
    QTest::newRow("a file and a web link")
        << QList<QUrl>{QUrl::fromLocalFile("/a/1.txt"), QUrl("https://example.com/")} << false;
}

void TestWatch::onlyLocalFilesMakeAFileDrop() {
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, accepted);
    QCOMPARE(isFileDrop(urls), accepted);
}

void TestWatch::openTargetNeedsAName() {
    QCOMPARE(openTarget(QString()), std::nullopt);
    // Only emptiness is tested: a file that does not exist is still handed over.
    const auto target = openTarget("/no/such/原稿.txt");
    QVERIFY(target.has_value());
    // The target is a URL whose local-file form gives back the name unchanged, non-ASCII
    // characters included.
    QCOMPARE(target->toLocalFile(), QString("/no/such/原稿.txt"));
}

void TestWatch::forgetMessageIsTwoLines() {
    // The message is two lines joined by CRLF with no break after the last one, unlike the refusal
    // reasons, which end in one.
    QCOMPARE(forgetMessage(),
             QString("本ソフトウェアを一度終了致します。\r\n終了後再び立ち上げ直してください。"));
}

void TestWatch::chaptersGoInNaturalOrder_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("ordered");
    // The lambda only names a row and adds its two lists, so each row fits on a few lines.
    auto row = [](const char* name, const QStringList& names, const QStringList& ordered) {
        QTest::newRow(name) << names << ordered;
    };
    row("digits by value", {u"10.txt"_s, u"2.txt"_s, u"1.txt"_s},
        {u"1.txt"_s, u"2.txt"_s, u"10.txt"_s});
    row("digits inside a name", {u"第10章.txt"_s, u"第2章.txt"_s, u"第1章.txt"_s},
        {u"第1章.txt"_s, u"第2章.txt"_s, u"第10章.txt"_s});
    // Kanji numerals are read by value, so 十一 (11) follows 十 (10), and 九十九 (99) comes before 百
    // (100).
    row("kanji numerals by value",
        {u"第十一章.txt"_s, u"第二章.txt"_s, u"第十章.txt"_s, u"第一章.txt"_s, u"第二十章.txt"_s,
         u"第百章.txt"_s, u"第九十九章.txt"_s},
        {u"第一章.txt"_s, u"第二章.txt"_s, u"第十章.txt"_s, u"第十一章.txt"_s, u"第二十章.txt"_s,
         u"第九十九章.txt"_s, u"第百章.txt"_s});
    // Full-width digits count the same as ASCII digits, so １０ sorts as ten, after 3.
    row("full-width and half-width digits are one number",
        {u"第１０章.txt"_s, u"第2章.txt"_s, u"第１章.txt"_s, u"第3章.txt"_s},
        {u"第１章.txt"_s, u"第2章.txt"_s, u"第3章.txt"_s, u"第１０章.txt"_s});
    // Numbers compare by value, so 001, 9 and 010 sort as 1, 9 and 10.
    row("leading zeros", {u"010.txt"_s, u"9.txt"_s, u"001.txt"_s},
        {u"001.txt"_s, u"9.txt"_s, u"010.txt"_s});
    // Text before a number is compared first, so a9 and a10 come before b1 whatever their numbers.
    row("text before numbers", {u"b1.txt"_s, u"a10.txt"_s, u"a9.txt"_s},
        {u"a9.txt"_s, u"a10.txt"_s, u"b1.txt"_s});
    // Kanji runs containing 〇 are read digit by digit: 九九九 is 999 and 二〇二六 is 2026.
    row("positional kanji", {u"二〇二六.txt"_s, u"九九九.txt"_s},
        {u"九九九.txt"_s, u"二〇二六.txt"_s});
    // Names whose text differs before any number are ordered by code point: 序 sorts below 第 and 終
    // above it, so the prologue comes first and the closing chapter last.
    row("prologue by code point", {u"第1章.txt"_s, u"序章.txt"_s, u"終章.txt"_s},
        {u"序章.txt"_s, u"第1章.txt"_s, u"終章.txt"_s});
}

void TestWatch::chaptersGoInNaturalOrder() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, ordered);
    QCOMPARE(inChapterOrder(names), ordered);
    // The order is total: reversed input gives the same order.
    std::reverse(names.begin(), names.end());
    QCOMPARE(inChapterOrder(names), ordered);
}

void TestWatch::folderGivesItsTextFilesInOrder() {
    QTemporaryDir dir;
    const auto make = [&](const QString& name) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("本文\n");
    };
    // Of these names, an upper-case .TXT counts, while a .md file, a name starting with a dot and
    // a name ending in ~ are left out.
    for (const QString& name : {u"第10章.txt"_s, u"第2章.TXT"_s, u"メモ.md"_s, u".下書き.txt"_s,
                                u"第1章.txt~"_s, u"第3章.txt"_s})
        make(name);
    // A folder named like a text file is left out, and so is the file one level down in sub.
    QVERIFY(QDir(dir.path()).mkdir(u"資料.txt"_s));
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    make(u"sub/第1章.txt"_s);
    // An empty file with all permissions removed is still listed, so neither emptiness nor
    // unreadability takes a file out.
    QFile unreadable(dir.filePath(u"第4章.txt"_s));
    QVERIFY(unreadable.open(QIODevice::WriteOnly));
    unreadable.close();
    unreadable.setPermissions(QFileDevice::Permissions());
    // The result holds full paths in chapter order: 2, 3, 4, 10.
    QCOMPARE(chapterFilesOf(dir.path()),
             (QStringList{dir.filePath(u"第2章.TXT"_s), dir.filePath(u"第3章.txt"_s),
                          dir.filePath(u"第4章.txt"_s), dir.filePath(u"第10章.txt"_s)}));
    // A folder that does not exist gives an empty list.
    QVERIFY(chapterFilesOf(dir.filePath(u"missing"_s)).isEmpty());
}

// Expands to a main function that runs TestWatch's slots under a QCoreApplication with no GUI; it
// needs only the class declared above.
QTEST_GUILESS_MAIN(TestWatch)
void TestWatch::folderNoticeTellsOfChanges() {
    QTemporaryDir dir;
    const QString sub = dir.filePath(QStringLiteral("章"));
    QVERIFY(QDir().mkdir(sub));
    // Both the temporary folder and its subfolder are watched; takeChanges reports whether
    // anything changed since the last call, and a second call with nothing new in between gives
    // false.
    FolderNotice notice;
    notice.watch({dir.path(), sub});
    QVERIFY(notice.noticed());
    QVERIFY(notice.takeChanges()); // a first look finds what may have changed before it
    QVERIFY(!notice.takeChanges());
    // Appends one byte, creating the file if needed; returns true only if both the open and the
    // one-byte write succeed.
    const auto write = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::Append) && file.write("a") == 1;
    };
    // A save in either folder, a new file, a rename, a deletion: each is told once.
    QVERIFY(write(sub + QStringLiteral("/1.txt")));
    QVERIFY(notice.takeChanges());
    QVERIFY(!notice.takeChanges());
    QVERIFY(write(dir.filePath(QStringLiteral("2.txt"))));
    QVERIFY(notice.takeChanges());
    // A rename inside the subfolder and then a deletion are each reported once.
    QVERIFY(QFile::rename(sub + QStringLiteral("/1.txt"), sub + QStringLiteral("/3.txt")));
    QVERIFY(notice.takeChanges());
    QVERIFY(QFile::remove(sub + QStringLiteral("/3.txt")));
    QVERIFY(notice.takeChanges());
    QVERIFY(!notice.takeChanges());
    // A watched folder gone: no notice can come from it, so every look says so.
    QVERIFY(QDir(sub).removeRecursively());
    QVERIFY(notice.takeChanges());
    QVERIFY(notice.takeChanges());
    // noticed() turns false once a watched folder is gone, while takeChanges keeps returning true.
    QVERIFY(!notice.noticed());
    // A folder that is not there cannot be watched: the same.
    FolderNotice missing;
    missing.watch({dir.filePath(QStringLiteral("無い"))});
    // A folder that was missing from the start behaves like a removed one: every call reports a
    // change.
    QVERIFY(missing.takeChanges());
    QVERIFY(missing.takeChanges());
}

#include "tst_watch.moc"
