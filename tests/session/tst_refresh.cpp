// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The refresh over real files: the display texts, the early end, the failure semantics, the
// stopwatch start, the unchanged-file case and the start-up read.

#include "session/refresh.h"
#include "session/session.h"
#include "tst_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace fumikazo {

namespace {

// A temporary folder with one watched file and the inputs a window would pass.
struct RefreshFixture {
    // Temporary folder, removed with the fixture, that holds the watched file and any sibling
    // files, folders, links or FIFOs a test adds.
    QTemporaryDir dir;
    // State carried from one refresh to the next: file name, bytes read, decoded lines, the cache
    // with its count and read check, the kinsoku set and the stopwatch start. Tests keep it across
    // calls to see what a refresh changes or leaves alone.
    ManuscriptState state;
    // Inputs of a single refresh (clock, stopwatchRunning, ruby switch, charsPerLine); tests
    // change them between calls.
    RefreshInputs in;

    // Only the path is set and the file is not created, so a refresh before the first write finds
    // no file.
    RefreshFixture() {
        state.fileName = dir.filePath(QStringLiteral("原稿.txt"));
        // A first count made while the stopwatch is not running records this time as
        // stopwatchStart, as refreshStartsStopwatchOnce checks.
        in.now = QTime(10, 0, 0);
    }
    // Truncates so a shorter text leaves no tail of the old one; any failure to write every byte
    // aborts the run, because every later comparison assumes these bytes are on disk. Another name
    // writes a sibling of the watched file, such as a link target.
    void write(const QByteArray& bytes, const QString& name = QStringLiteral("原稿.txt")) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }
    // Each call passes the same state, so whatever one refresh caches is seen by the next.
    RefreshOutcome refresh() { return refreshManuscript(state, in); }
};

// Everything a refresh writes, to show that nothing of it changed.
struct Snapshot {
    // Count of the last successful refresh; it must survive a failed or empty one unchanged.
    TextCount count;
    QTime stopwatchStart;
    QStringList list1, list2;
    // Defaulted comparison checks every field, so a moved stopwatchStart or one differing line
    // fails the comparison.
    bool operator==(const Snapshot&) const = default;
};

// Reads the parts a refresh may write, apart from state.bytes, which tests check on their own. The
// joined text becomes a one-element list, or an empty list when it is empty, so both stored forms
// of the text take part in one comparison.
Snapshot snapshot(const ManuscriptState& s) {
    return {s.cache.count, s.stopwatchStart, s.textLines.lines(),
            s.textLines.joined().isEmpty() ? QStringList{} : QStringList{s.textLines.joined()}};
}

// A refresh's figures as the window shows them.
QString charactersText(const RefreshOutcome& outcome) {
    // With the Japanese locale the total is grouped: 45678 characters give "全45,678字".
    return characterTotalText(outcome.count.characters, QLocale(QLocale::Japanese, QLocale::Japan));
}
QString totalLines(const RefreshOutcome& outcome) {
    // QString::number does no grouping, so 1228 lines give "総1228行"; only the character total is
    // grouped.
    return totalLinesText(QString::number(outcome.count.manuscriptLines));
}

// The texts a session shows for `file` at its first count: `previous` the previous run's count,
// `changedFormat` a format set after start-up.
CountTexts textsOfASession(const QString& file, Format format = {}, PageCount previous = {},
                           bool leaveOutRuby = true, bool changedFormat = false) {
    // Fixed clock, so the caption's stopwatch shows 00:00:00 at this first count.
    Session session([] { return QDateTime(QDate(2026, 12, 17), QTime(10, 0, 0)); });
    session.setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    session.watch(file);
    session.setFormat(format);
    session.setLeaveOutRuby(leaveOutRuby);
    session.setPrevious(previous);
    // Settings made before startupFinished count as the start-up load. The second setFormat after
    // it, even with the same value, counts as a format change, which makes today "測定不可".
    session.startupFinished();
    if (changedFormat)
        session.setFormat(format);
    // One tick reads and counts the file; these are the texts of that first count.
    return session.tick().texts;
}

QByteArray utf8(const QString& text) {
    return text.toUtf8();
}

// The flags (VmFlags of /proc/self/smaps) of the mapping that holds `address`.
QByteArrayList mappingFlags(const void* address) {
    // If smaps cannot be read the list is empty, so a caller's contains("hg") check fails rather
    // than passes.
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    const quintptr at = reinterpret_cast<quintptr>(address);
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        // A header line has its "start-end" range before the first space. Each header resets
        // `inside`, so only the VmFlags line of the mapping that holds the address is taken. The
        // VmFlags line is excluded here, so it is never parsed as a range.
        if (dash > 0 && space > dash && !line.startsWith("VmFlags")) {
            bool ok1 = false, ok2 = false;
            const quintptr from = line.left(dash).toULongLong(&ok1, 16);
            const quintptr to = line.mid(dash + 1, space - dash - 1).toULongLong(&ok2, 16);
            // Both hex ends must parse. The range is half-open: an address equal to `to` belongs
            // to the next mapping.
            if (ok1 && ok2)
                inside = from <= at && at < to;
        } else if (inside && line.startsWith("VmFlags:")) {
            // Drops the 8 characters of "VmFlags:" and splits the rest into the two-letter flags.
            return line.mid(8).simplified().split(' ');
        }
    }
    // No mapping contained the address, or its block had no VmFlags line.
    return {};
}

} // namespace

// wpage and wmaisu go to setPrevious as the previous run's PageCount. label11, label1, label12 and
// label5 are compared with the characters, pages, totalLines and today texts.
void TestSession::refreshTexts_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("leaveOutRuby");
    QTest::addColumn<int>("wpage");
    QTest::addColumn<int>("wmaisu");
    QTest::addColumn<QString>("label11");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QString>("label12");
    QTest::addColumn<QString>("label5");

    // Format{} pages at 34 lines here: 100 lines show as 2枚 32行. Today is this count less the
    // previous 10×34+5 = 345 lines: 0 − 345 = −11×34 + 29, hence "今日:-11枚 29行".
    QTest::newRow("empty file") << QByteArray() << true << 10 << 5 << "全0字"
                                << "0枚 0行"
                                << "総0行"
                                << "今日:-11枚 29行";
    // A UTF-8 mark alone decodes to no text and gives the same figures as an empty file.
    QTest::newRow("only a utf-8 mark") << QByteArray("\xEF\xBB\xBF") << true << 10 << 5 << "全0字"
                                       << "0枚 0行"
                                       << "総0行"
                                       << "今日:-11枚 29行";
    // Two line breaks make two empty manuscript lines and no characters.
    QTest::newRow("only two line breaks") << QByteArray("\r\n\r\n") << true << 0 << 0 << "全0字"
                                          << "0枚 2行"
                                          << "総2行"
                                          << "今日:0枚 2行";
    QTest::newRow("100 lines of 10 full-width characters")
        << utf8(QStringLiteral("漢字漢字漢字漢字漢字\r\n").repeated(100)) << true << 0 << 0
        << "全1,000字"
        << "2枚 32行"
        << "総100行"
        << "今日:2枚 32行";
    // 1228 lines = 36×34 + 4. The previous 30×34 + 10 = 1030 lines leave today 198 = 5×34 + 28.
    QTest::newRow("1228 lines against 30 pages 10 lines")
        << QByteArray("a\r\n").repeated(1228) << true << 30 << 10 << "全1,228字"
        << "36枚 4行"
        << "総1228行"
        << "今日:5枚 28行";
    // Previous 3×34 + 10 = 112 lines equals this count, so nothing has grown today.
    QTest::newRow("same as the previous run")
        << QByteArray("a\n").repeated(112) << true << 3 << 10 << "全112字"
        << "3枚 10行"
        << "総112行"
        << "今日:0枚 0行";
    // 544 total lines are exactly 16 pages of 34, and only the character figure gets a separator.
    QTest::newRow("only the character total is grouped")
        << QByteArray(45678, 'a') << true << 0 << 0 << "全45,678字"
        << "16枚 0行"
        << "総544行"
        << "今日:16枚 0行";
    // With ruby left out, marker, reading and brackets drop and 東京へ行く counts 5. In the next row
    // all count: 1 + 2 + 1 + 5 + 1 + 3 = 13.
    QTest::newRow("ruby left out")
        << utf8(QStringLiteral("｜東京《とうきょう》へ行く")) << true << 0 << 0 << "全5字"
        << "0枚 1行"
        << "総1行"
        << "今日:0枚 1行";
    QTest::newRow("ruby counted") << utf8(QStringLiteral("｜東京《とうきょう》へ行く")) << false
                                  << 0 << 0 << "全13字"
                                  << "0枚 1行"
                                  << "総1行"
                                  << "今日:0枚 1行";
    // A 《 and a 》 on different lines are not taken as ruby: all four characters count and both
    // lines stay.
    QTest::newRow("ruby removal keeps the lines")
        << utf8(QStringLiteral("《あ\r\n》い\r\n")) << true << 0 << 0 << "全4字"
        << "0枚 2行"
        << "総2行"
        << "今日:0枚 2行";
    // CR, LF and CRLF give the same split: "ab", "cd" and one empty line, 4 characters in 3 lines.
    QTest::newRow("cr line ends") << QByteArray("ab\rcd\r\r") << true << 0 << 0 << "全4字"
                                  << "0枚 3行"
                                  << "総3行"
                                  << "今日:0枚 3行";
    QTest::newRow("lf line ends") << QByteArray("ab\ncd\n\n") << true << 0 << 0 << "全4字"
                                  << "0枚 3行"
                                  << "総3行"
                                  << "今日:0枚 3行";
    QTest::newRow("crlf line ends") << QByteArray("ab\r\ncd\r\n\r\n") << true << 0 << 0 << "全4字"
                                    << "0枚 3行"
                                    << "総3行"
                                    << "今日:0枚 3行";
    // The explicit length keeps the NUL in the array. Counting stops at it, so only "ab" and "cd"
    // count, in 2 lines.
    QTest::newRow("counted up to U+0000")
        << QByteArray("ab\r\ncd\0ef\r\ngh", 14) << true << 0 << 0 << "全4字"
        << "0枚 2行"
        << "総2行"
        << "今日:0枚 2行";
    // One code point outside the BMP is two UTF-16 units and counts 2.
    QTest::newRow("a character outside the BMP counts 2")
        << utf8(QStringLiteral("😀")) << true << 0 << 0 << "全2字"
        << "0枚 1行"
        << "総1行"
        << "今日:0枚 1行";
    QTest::newRow("utf-8 without mark on Linux")
        << utf8(QStringLiteral("吾輩は猫である。")) << true << 0 << 0 << "全8字"
        << "0枚 1行"
        << "総1行"
        << "今日:0枚 1行";
    QTest::newRow("shift_jis") << QByteArray("\x8C\xE1\x94\x79\x82\xCD\x94\x4C") << true << 0 << 0
                               << "全4字"
                               << "0枚 1行"
                               << "総1行"
                               << "今日:0枚 1行";
}

// The refresh's own characters and total lines are checked first. A separate Session over the same
// file, with the row's previous count, then gives the full set of texts.
void TestSession::refreshTexts() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, leaveOutRuby);
    QFETCH(int, wpage);
    QFETCH(int, wmaisu);
    QFETCH(QString, label11);
    QFETCH(QString, label1);
    QFETCH(QString, label12);
    QFETCH(QString, label5);

    RefreshFixture f;
    f.write(bytes);
    f.in.leaveOutRuby = leaveOutRuby;
    const RefreshOutcome outcome = f.refresh();
    QCOMPARE(outcome.kind, RefreshOutcome::Kind::Counted);
    QCOMPARE(charactersText(outcome), label11);
    QCOMPARE(totalLines(outcome), label12);
    // The window's texts of that count.
    const CountTexts texts =
        textsOfASession(f.state.fileName, Format{}, PageCount{wpage, wmaisu}, leaveOutRuby);
    QCOMPARE(texts.characters, label11);
    QCOMPARE(texts.pages, label1);
    QCOMPARE(texts.totalLines, label12);
    QCOMPARE(texts.today, label5);
    QCOMPARE(texts.previous, QStringLiteral("前回:%1枚 %2行").arg(wpage).arg(wmaisu));
    QCOMPARE(texts.caption, QStringLiteral("原稿.txtのカウント\u300000:00:00"));
    // The state keeps the bytes exactly as read, a UTF-8 mark and anything after a NUL included.
    QCOMPARE(f.state.bytes, bytes);
    // StringList2's text: the whole text without its line breaks.
    QCOMPARE(f.state.textLines.joined(), f.state.textLines.lines().join(QString()));
}

void TestSession::refreshWithoutFile() {
    RefreshFixture f;
    // An empty file name gives NoFile: nothing counted, no stopwatch start.
    f.state.fileName.clear();
    RefreshOutcome outcome = f.refresh();
    QCOMPARE(outcome.kind, RefreshOutcome::Kind::NoFile);
    QVERIFY(!outcome.startStopwatch);
    QVERIFY(f.state.stopwatchStart.isNull());
    QVERIFY(!f.state.cache.counted);

    // A watched file that is deleted: the last count stays.
    f.state.fileName = f.dir.filePath(QStringLiteral("原稿.txt"));
    f.write("abc\n");
    QCOMPARE(f.refresh().kind, RefreshOutcome::Kind::Counted);
    const Snapshot before = snapshot(f.state);
    QVERIFY(QFile::remove(f.state.fileName));
    // With the stopwatch off and the clock moved, a count would ask to start the stopwatch; NoFile
    // must not.
    f.in.stopwatchRunning = false;
    f.in.now = QTime(11, 0, 0);
    outcome = f.refresh();
    QCOMPARE(outcome.kind, RefreshOutcome::Kind::NoFile);
    QVERIFY(!outcome.startStopwatch);
    // The deleted file's last count, lines and stopwatch start are all kept.
    QCOMPARE(snapshot(f.state), before);

    // Back again: the count resumes.
    f.write("abc\ndef\n");
    outcome = f.refresh();
    QCOMPARE(outcome.kind, RefreshOutcome::Kind::Counted);
    QCOMPARE(totalLines(outcome), QStringLiteral("総2行"));
}

void TestSession::refreshNonRegularFile() {
    RefreshFixture f;
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("folder")));
    const QByteArray fifo = QFile::encodeName(f.dir.filePath(QStringLiteral("fifo")));
    // A FIFO with no writer, mode 0600. The refresh must give NoFile for it as for a folder, a
    // device and a missing file.
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    for (const QString& name :
         {f.dir.filePath(QStringLiteral("folder")), f.dir.filePath(QStringLiteral("fifo")),
          QStringLiteral("/dev/zero"), f.dir.filePath(QStringLiteral("missing.txt"))}) {
        f.state.fileName = name;
        const RefreshOutcome outcome = f.refresh(); // never blocks on the FIFO
        QCOMPARE(outcome.kind, RefreshOutcome::Kind::NoFile);
        QVERIFY(!outcome.startStopwatch);
        // State is shared across the loop, and none of the four ever counts, so the cache stays
        // uncounted throughout.
        QVERIFY(!f.state.cache.counted);
        // No bytes are kept for any of them, /dev/zero included.
        QVERIFY(f.state.bytes.isEmpty());
    }
}

void TestSession::refreshDecodeFailureChangesNothing_data() {
    QTest::addColumn<QByteArray>("bad");
    QTest::newRow("utf-8 mark then an invalid byte") << QByteArray("\xEF\xBB\xBF"
                                                                   "abc\xFF\r\n");
    QTest::newRow("utf-8 mark then shift_jis") << QByteArray("\xEF\xBB\xBF\x82\xA0");
    QTest::newRow("utf-16le mark then one byte") << QByteArray("\xFF\xFE"
                                                               "a");
    QTest::newRow("utf-16be mark then one byte") << QByteArray("\xFE\xFF"
                                                               "a");
}

void TestSession::refreshDecodeFailureChangesNothing() {
    QFETCH(QByteArray, bad);
    // One fixed message for every row, whatever the bytes.
    const QString message = QStringLiteral(
        "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません");

    // A failing first read: no stopwatch, nothing set.
    RefreshFixture f;
    f.write(bad);
    RefreshOutcome outcome = f.refresh();
    QCOMPARE(outcome.kind, RefreshOutcome::Kind::Failed);
    QCOMPARE(outcome.failure.message, message);
    QCOMPARE(outcome.failure.kind, Failure::Kind::Undecodable);
    QVERIFY(!outcome.startStopwatch);
    QVERIFY(f.state.stopwatchStart.isNull());
    // A failed first read sets nothing, so a later good read still starts from an empty state.
    QVERIFY(!f.state.cache.counted);

    // After a good count: every variable of the later steps keeps its value.
    f.write("一行目\r\n二行目\r\n");
    QCOMPARE(f.refresh().kind, RefreshOutcome::Kind::Counted);
    // State after a good count, compared after each failure.
    const Snapshot before = snapshot(f.state);
    f.write(bad);
    // The clock moves, so any reset of stopwatchStart would show in the snapshot.
    f.in.now = QTime(12, 0, 0);
    // The file is read and fails again at each refresh; the earlier count is never replaced by a
    // partial one.
    for (int i = 0; i < 2; ++i) { // the same failure again at the next refresh
        outcome = f.refresh();
        QCOMPARE(outcome.kind, RefreshOutcome::Kind::Failed);
        QCOMPARE(outcome.failure.message, message);
        QVERIFY(!outcome.startStopwatch);
        QCOMPARE(snapshot(f.state), before);
    }

    // Mended: the next refresh counts the new text.
    f.write("一行目\r\n二行目\r\n三行目\r\n");
    outcome = f.refresh();
    QCOMPARE(outcome.kind, RefreshOutcome::Kind::Counted);
    QCOMPARE(totalLines(outcome), QStringLiteral("総3行"));
}

void TestSession::refreshReadFailureChangesNothing() {
    RefreshFixture f;
    f.write("abc\r\n");
    QCOMPARE(f.refresh().kind, RefreshOutcome::Kind::Counted);
    const Snapshot before = snapshot(f.state);
    // With the stopwatch off, a count here would set stopwatchStart; the unchanged snapshot shows
    // none was made.
    f.in.stopwatchRunning = false;

    // A regular file whose reading fails: the process's own memory at address 0.
    f.state.fileName = QStringLiteral("/proc/self/mem");
    RefreshOutcome outcome = f.refresh();
    QCOMPARE(outcome.kind, RefreshOutcome::Kind::Failed);
    // The system's own words for the reason, in the locale the test runs in.
    QCOMPARE(outcome.failure.message, QStringLiteral("ファイル /proc/self/mem は開けません。 %1 ")
                                          .arg(QString::fromLocal8Bit(std::strerror(EIO))));
    QVERIFY(!outcome.startStopwatch);
    QCOMPARE(snapshot(f.state), before);
    // The snapshot is unchanged, but the bytes of the earlier read are no longer held after the
    // failed read.
    QVERIFY(f.state.bytes.isEmpty());
}

void TestSession::refreshUnopenableFile() {
    // Root can read a file without read permission, so the denial this test needs cannot happen
    // for root.
    if (::geteuid() == 0)
        QSKIP("the superuser opens every file; the unreadable case needs an ordinary user");
    RefreshFixture f;
    f.write("abc\r\n");
    QCOMPARE(f.refresh().kind, RefreshOutcome::Kind::Counted);
    const Snapshot before = snapshot(f.state);
    f.in.stopwatchRunning = false;
    const QString watched = f.state.fileName;
    // Write-only for the owner: an ordinary user cannot open it for reading.
    QVERIFY(QFile::setPermissions(watched, QFileDevice::WriteOwner));
    const RefreshOutcome outcome = f.refresh();
    QCOMPARE(outcome.kind, RefreshOutcome::Kind::Failed);
    QCOMPARE(outcome.failure.message,
             QStringLiteral("ファイル %1 は開けません。 Permission denied ").arg(watched));
    QVERIFY(!outcome.startStopwatch);
    QCOMPARE(snapshot(f.state), before);
}

void TestSession::refreshTooLargeFile() {
    RefreshFixture f;
    f.write("abc\r\n");
    QCOMPARE(f.refresh().kind, RefreshOutcome::Kind::Counted);
    const Snapshot before = snapshot(f.state);
    {
        QFile file(f.state.fileName);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // One byte over the 64 MiB the message names. The resize makes a sparse file, so no 64 MiB
        // is written to disk.
        QVERIFY(file.resize(qint64(64) * 1024 * 1024 + 1)); // sparse: nothing is written
    }
    f.in.stopwatchRunning = false;
    const RefreshOutcome outcome = f.refresh();
    QCOMPARE(outcome.kind, RefreshOutcome::Kind::Failed);
    QCOMPARE(outcome.failure.message,
             QStringLiteral("ファイル %1 は開けません。 64 MiB を超えるファイルは読み込みません ")
                 .arg(f.state.fileName));
    // A distinct kind from Undecodable, so callers can tell size from content.
    QCOMPARE(outcome.failure.kind, Failure::Kind::TooLarge);
    QVERIFY(!outcome.startStopwatch);
    QCOMPARE(snapshot(f.state), before);
    QVERIFY(f.state.bytes.isEmpty());

    // readErrorMessage called directly: path, then reason, in the same shape with its trailing
    // space.
    QCOMPARE(readErrorMessage(QStringLiteral("/a/b.txt"), QStringLiteral("Permission denied")),
             QStringLiteral("ファイル /a/b.txt は開けません。 Permission denied "));
}

void TestSession::refreshAsksHugePagesForLongManuscripts() {
    if (!QFileInfo::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")))
        QSKIP("this kernel offers no transparent huge pages");
    // 8 MiB of UTF-8 and 12 MiB of code page 932 (decoded text of 16 MiB and 24 MiB): the bytes
    // and the text are each backed by huge pages on request, kept by later refreshes too.
    const QByteArray line = QStringLiteral("吾輩は猫である。名前はまだ無い。\r\n").toUtf8();
    const QByteArray sjisLine("\x8c\xe1\x94\x79\x82\xcd\x94\x4c\x82\xc5\x82\xa0\x82\xe9\r\n");
    // Each sample is repeated whole lines up to just under its size, so no line is cut.
    for (const QByteArray& bytes : {line.repeated(8 * 1024 * 1024 / line.size()),
                                    sjisLine.repeated(12 * 1024 * 1024 / sjisLine.size())}) {
        RefreshFixture f;
        f.write(bytes);
        QCOMPARE(f.refresh().kind, RefreshOutcome::Kind::Counted);
        // References into the state, read before any later refresh replaces them.
        const QByteArray& read = f.state.bytes;
        const QString& text = f.state.textLines.text;
        QCOMPARE(read, bytes);
        // The middle of each buffer lies well inside its mapping, away from either end. "hg" is
        // the flag smaps lists for memory advised to use huge pages.
        QVERIFY(mappingFlags(read.constData() + read.size() / 2).contains("hg"));
        // text.size() counts UTF-16 units, the unit constData() steps by, so this address is
        // inside the decoded text.
        QVERIFY(mappingFlags(text.constData() + text.size() / 2).contains("hg"));
    }
}

void TestSession::refreshFollowsLinks() {
    RefreshFixture f;
    f.write("abc\r\n", QStringLiteral("target.txt"));
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("folder")));
    const QString link = f.dir.filePath(QStringLiteral("link.txt"));
    // QFile::link makes a symbolic link on this platform; the refresh counts through it.
    QVERIFY(QFile::link(f.dir.filePath(QStringLiteral("target.txt")), link));
    f.state.fileName = link;
    RefreshOutcome outcome = f.refresh();
    QCOMPARE(outcome.kind, RefreshOutcome::Kind::Counted);
    QCOMPARE(charactersText(outcome), QStringLiteral("全3字"));

    const QString folderLink = f.dir.filePath(QStringLiteral("folder-link"));
    QVERIFY(QFile::link(f.dir.filePath(QStringLiteral("folder")), folderLink));
    f.state.fileName = folderLink;
    // A link to a folder gives NoFile, as the folder itself does.
    QCOMPARE(f.refresh().kind, RefreshOutcome::Kind::NoFile);

    const QString dangling = f.dir.filePath(QStringLiteral("dangling"));
    QVERIFY(QFile::link(f.dir.filePath(QStringLiteral("gone.txt")), dangling));
    f.state.fileName = dangling;
    QCOMPARE(f.refresh().kind, RefreshOutcome::Kind::NoFile);
    // Neither NoFile touches the count made through the first link.
    QCOMPARE(f.state.cache.count.characters, 3); // the count through the link stays
}

void TestSession::refreshStartsStopwatchOnce() {
    RefreshFixture f;
    f.write("abc");
    f.in.stopwatchRunning = false;
    RefreshOutcome outcome = f.refresh();
    // The first count with the stopwatch off asks the window to start it and records in.now.
    QVERIFY(outcome.startStopwatch);
    QCOMPARE(f.state.stopwatchStart, QTime(10, 0, 0));

    // The window has enabled the stopwatch: later refreshes leave stopwatchStart alone.
    f.in.stopwatchRunning = true;
    f.in.now = QTime(10, 0, 5);
    // The file changes too, so this refresh counts again, yet the start stays at 10:00:00.
    f.write("abcd");
    outcome = f.refresh();
    QVERIFY(!outcome.startStopwatch);
    QCOMPARE(f.state.stopwatchStart, QTime(10, 0, 0));
}

void TestSession::refreshUnchangedFileGivesSameResult() {
    // A sample carried by the tests, in code page 932 as countCorpus's first row records.
    QFile source(manuscriptFile(QStringLiteral("rashomon.sjis.txt")));
    QVERIFY(source.open(QIODevice::ReadOnly));
    RefreshFixture f;
    f.write(source.readAll());
    const RefreshOutcome first = f.refresh();
    QCOMPARE(first.kind, RefreshOutcome::Kind::Counted);
    const Snapshot afterFirst = snapshot(f.state);
    // Address of the decoded text, compared after the second refresh to prove nothing was decoded
    // again.
    const auto textData = f.state.textLines.text.constData();

    const RefreshOutcome second = f.refresh();
    QCOMPARE(second.kind, first.kind);
    QCOMPARE(second.count, first.count);
    QCOMPARE(second.encoding, first.encoding);
    QCOMPARE(snapshot(f.state), afterFirst);
    // Not decoded again: the text is the very same string.
    QCOMPARE(f.state.textLines.text.constData(), textData);

    // A fresh state, without anything remembered, comes to the same result.
    ManuscriptState fresh;
    fresh.fileName = f.state.fileName;
    const RefreshOutcome third = refreshManuscript(fresh, f.in);
    QCOMPARE(third.count, first.count);
    QCOMPARE(snapshot(fresh), afterFirst);
}

void TestSession::refreshReadsOnlyWhenStatusChanged_data() {
    // Indexes 0 to 6 follow the names in `fields` below.
    QTest::addColumn<int>(
        "field"); // the figure of the stamp that differs from the file's; -1: none
    QTest::addColumn<bool>("settled"); // the last read began well after the file's last change
    QTest::addColumn<bool>("due");     // a second has gone since the bytes were last compared
    QTest::addColumn<bool>("read");
    // Without a differing field, a read happens only when the timestamps are recent and a
    // comparison is due.
    QTest::newRow("as at the last read") << -1 << true << false << false;
    QTest::newRow("a second on, timestamps settled") << -1 << true << true << false;
    QTest::newRow("within the second, timestamps recent") << -1 << false << false << false;
    QTest::newRow("a second on, timestamps recent") << -1 << false << true << true;
    const char* const fields[] = {"device",
                                  "inode",
                                  "size",
                                  "modified (s)",
                                  "modified (ns)",
                                  "status changed (s)",
                                  "status changed (ns)"};
    // Any single differing field causes a read even when settled and not due.
    for (int field = 0; field < 7; ++field)
        QTest::addRow("%s differs", fields[field]) << field << true << false << true;
}

void TestSession::refreshReadsOnlyWhenStatusChanged() {
    // The file is changed behind a stamp that still matches it, as a file system with coarse
    // timestamps can leave it: what the refresh shows tells whether it read the file.
    QFETCH(int, field);
    QFETCH(bool, settled);
    QFETCH(bool, due);
    QFETCH(bool, read);
    RefreshFixture f;
    // 6 bytes, one line.
    f.write("aaaa\r\n");
    QCOMPARE(totalLines(f.refresh()), QStringLiteral("総1行"));
    // Also 6 bytes but two lines, so the line total shows which bytes were counted.
    f.write("a\r\na\r\n"); // the same size

    struct stat info {};
    // The stamp starts from the file's real status, so it matches exactly until one field is
    // altered below.
    QCOMPARE(::stat(QFile::encodeName(f.state.fileName).constData(), &info), 0);
    FileStamp stamp{quint64(info.st_dev),         quint64(info.st_ino),
                    qint64(info.st_size),         qint64(info.st_mtim.tv_sec),
                    qint64(info.st_mtim.tv_nsec), qint64(info.st_ctim.tv_sec),
                    qint64(info.st_ctim.tv_nsec)};
    quint64* const unsignedFields[] = {&stamp.device, &stamp.inode};
    qint64* const signedFields[] = {&stamp.size, &stamp.modifiedSeconds, &stamp.modifiedNanoseconds,
                                    &stamp.changedSeconds, &stamp.changedNanoseconds};
    // Newest of the file's two times, taken before any field is altered.
    const qint64 newest = qMax(stamp.modifiedSeconds, stamp.changedSeconds);
    // Fields 0 and 1 (device, inode) are raised by one; 2 to 6 are lowered through
    // signedFields[field − 2], e.g. field 4 changes modifiedNanoseconds.
    if (field >= 2)
        *signedFields[field - 2] -= 1;
    else if (field >= 0)
        *unsignedFields[field] += 1;
    // A reference, so these edits change the check the next refresh consults.
    ReadCheck& check = f.state.cache.check;
    QVERIFY(check.valid);
    check.stamp = stamp;
    // Settled: the last read began 10 seconds after the newest change. Recent: it began in that
    // same second, when a later change might leave the timestamps as they were.
    check.wallAtRead = settled ? newest + 10 : newest;
    // A 0 ms deadline has already expired, making the comparison due; 60000 ms is a minute away.
    check.compareDue = QDeadlineTimer(due ? 0 : 60000);

    const RefreshOutcome outcome = f.refresh();
    QCOMPARE(outcome.kind, RefreshOutcome::Kind::Counted);
    QCOMPARE(totalLines(outcome), read ? QStringLiteral("総2行") : QStringLiteral("総1行"));
    if (read) {
        // The stamp now belongs to the bytes just read: the next refresh reads nothing.
        QCOMPARE(check.stamp.changedNanoseconds, qint64(info.st_ctim.tv_nsec));
        // After a read the next comparison is pushed into the future.
        QVERIFY(!check.compareDue.hasExpired());
    }
}

void TestSession::refreshNoticesChanges() {
    RefreshFixture f;
    f.write(utf8(QStringLiteral("あいうえお。かきくけこ")));
    // 5 characters a line: the 11 characters with "。" sixth make 2 lines, the "。" kept on the
    // first by the kinsoku set. Swapping it for "か" gives 5 + 5 + 1 = 3 lines.
    f.in.charsPerLine = 5;
    QCOMPARE(totalLines(f.refresh()), QStringLiteral("総2行"));

    // Same size, other bytes.
    f.write(utf8(QStringLiteral("あいうえおかかきくけこ")));
    QCOMPARE(totalLines(f.refresh()), QStringLiteral("総3行"));
    f.write(utf8(QStringLiteral("あいうえお。かきくけこ")));
    QCOMPARE(totalLines(f.refresh()), QStringLiteral("総2行"));

    // The same bytes, other inputs.
    f.state.kinsokuSet.clear();
    QCOMPARE(totalLines(f.refresh()), QStringLiteral("総3行"));
    f.state.kinsokuSet = kDefault();
    // 11 characters a line hold the whole text: 1 line.
    f.in.charsPerLine = 11;
    QCOMPARE(totalLines(f.refresh()), QStringLiteral("総1行"));

    f.write(utf8(QStringLiteral("｜東京《とうきょう》")));
    f.in.leaveOutRuby = true;
    QCOMPARE(charactersText(f.refresh()), QStringLiteral("全2字"));
    f.in.leaveOutRuby = false;
    QCOMPARE(charactersText(f.refresh()), QStringLiteral("全10字"));
    // With ruby counted the stored line stays raw; left out, it loses marker, reading and
    // brackets.
    QCOMPARE(f.state.textLines.lines(), QStringList{QStringLiteral("｜東京《とうきょう》")});
    f.in.leaveOutRuby = true;
    QCOMPARE(charactersText(f.refresh()), QStringLiteral("全2字"));
    QCOMPARE(f.state.textLines.lines(), QStringList{QStringLiteral("東京")});

    // A change far into a file longer than one piece of the comparing read, and the same
    // length again after it: the bytes read over the earlier ones are the file's.
    QByteArray big = QByteArray("a\n").repeated(100000);
    f.write(big);
    f.in.charsPerLine = 42;
    QCOMPARE(totalLines(f.refresh()), QStringLiteral("総100000行"));
    // Index 150001 is odd, so a line break becomes "b". The size does not change, so only the
    // bytes show the change.
    big[150001] = 'b'; // a line break becomes a letter: two lines become one
    f.write(big);
    QCOMPARE(totalLines(f.refresh()), QStringLiteral("総99999行"));
    // The kept bytes are the file's after the comparing read.
    QCOMPARE(f.state.bytes, big);
    // Restored: the same size again, back to 100000 lines.
    big[150001] = '\n';
    f.write(big);
    QCOMPARE(totalLines(f.refresh()), QStringLiteral("総100000行"));
    QCOMPARE(f.state.bytes, big);

    // Another file of the same bytes: the caption follows the name.
    f.write(utf8(QStringLiteral("｜東京《とうきょう》")), QStringLiteral("第二稿.txt"));
    QCOMPARE(textsOfASession(f.dir.filePath(QStringLiteral("第二稿.txt"))).caption,
             QStringLiteral("第二稿.txtのカウント\u300000:00:00"));
}

void TestSession::refreshAfterFormatChange() {
    RefreshFixture f;
    f.write(QByteArray("a\n").repeated(40));
    // 40 short lines at 34 a page: 1枚 6行.
    QCOMPARE(textsOfASession(f.state.fileName).today, QStringLiteral("今日:1枚 6行"));
    // Each line is one "a", so 41 characters a line still gives 1枚 6行; today cannot be measured
    // after a format change made after start-up.
    const CountTexts changed = textsOfASession(f.state.fileName, Format{41, 34}, {}, true, true);
    QCOMPARE(changed.today, QStringLiteral("測定不可"));
    QCOMPARE(changed.pages, QStringLiteral("1枚 6行"));
    // Start-up: the settings load's changes do not count.
    QCOMPARE(textsOfASession(f.state.fileName, Format{41, 34}).today,
             QStringLiteral("今日:1枚 6行"));
}

void TestSession::refreshGuardsLinesPerPage() {
    RefreshFixture f;
    f.write(QByteArray("a\n").repeated(7));
    // Zero lines a page: 7 lines show as 7 sheets and no lines, as one line a page would give.
    QCOMPARE(textsOfASession(f.state.fileName, Format{42, 0}).pages, QStringLiteral("7枚 0行"));
}

void TestSession::refreshFileNamePart() {
    RefreshFixture f;
    // A colon in the name is kept whole in the caption.
    f.write("x", QStringLiteral("第1章:序.txt"));
    QCOMPARE(textsOfASession(f.dir.filePath(QStringLiteral("第1章:序.txt"))).caption,
             QStringLiteral("第1章:序.txtのカウント\u300000:00:00"));
}

void TestSession::startupRead() {
    RefreshFixture f;
    // Nothing written yet.
    QCOMPARE(loadWatchedFile(f.state).kind, RefreshOutcome::Kind::NoFile);

    f.write(utf8(QStringLiteral("｜東京《とうきょう》\r\n二行目")));
    RefreshOutcome outcome = loadWatchedFile(f.state);
    QCOMPARE(outcome.kind, RefreshOutcome::Kind::Counted);
    // Bytes with no mark are taken as Encoding::Utf8.
    QCOMPARE(outcome.encoding, Encoding::Utf8);
    QVERIFY(!outcome.startStopwatch);
    // Read and decoded, ruby not yet removed, nothing counted.
    QCOMPARE(f.state.textLines.lines(),
             (QStringList{QStringLiteral("｜東京《とうきょう》"), QStringLiteral("二行目")}));
    QVERIFY(!f.state.cache.counted);
    QVERIFY(f.state.stopwatchStart.isNull());

    // The first refresh then counts as usual.
    f.in.stopwatchRunning = false;
    outcome = f.refresh();
    QCOMPARE(outcome.kind, RefreshOutcome::Kind::Counted);
    // The start-up read did not start the stopwatch; the first refresh does.
    QVERIFY(outcome.startStopwatch);
    // 東京 and 二行目 with ruby left out: 2 + 3 = 5.
    QCOMPARE(charactersText(outcome), QStringLiteral("全5字"));
    QCOMPARE(f.state.textLines.lines(),
             (QStringList{QStringLiteral("東京"), QStringLiteral("二行目")}));

    // A start-up read that fails leaves the lines alone.
    f.write("\xEF\xBB\xBF\xFF");
    outcome = loadWatchedFile(f.state);
    QCOMPARE(outcome.kind, RefreshOutcome::Kind::Failed);
    QCOMPARE(outcome.failure.message,
             QStringLiteral(
                 "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません"));
    QCOMPARE(f.state.textLines.lines(),
             (QStringList{QStringLiteral("東京"), QStringLiteral("二行目")}));
}

void TestSession::countCorpus_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<qint64>("characters");
    QTest::addColumn<int>("lines");
    // Counted at 42x34 with ruby left out; the same work in another encoding counts the same.
    // The first two are carried by the tests, the others are read from the corpus when present.
    const int sj = int(Encoding::Cp932);
    // Carried files come from manuscriptFile. Corpus files come from corpusFile, and an empty path
    // skips the row below.
    const auto carried = [](const char* name) { return manuscriptFile(QLatin1String(name)); };
    const auto corpus = [](const char* name) { return corpusFile(QLatin1String(name)); };
    QTest::newRow("rashomon shift_jis")
        << carried("rashomon.sjis.txt") << "rashomon.sjis.txt" << sj << qint64(6370) << 189;
    QTest::newRow("hashire merosu") << carried("hashire_merosu.sjis.txt")
                                    << "hashire_merosu.sjis.txt" << sj << qint64(10321) << 301;
    QTest::newRow("rashomon utf-8 mark") << corpus("rashomon.utf8bom.txt") << "rashomon.utf8bom.txt"
                                         << int(Encoding::Utf8Bom) << qint64(6370) << 189;
    QTest::newRow("gingatetsudo shift_jis")
        << corpus("gingatetsudo.sjis.txt") << "gingatetsudo.sjis.txt" << sj << qint64(43540)
        << 1320;
    QTest::newRow("gingatetsudo utf-16le")
        << corpus("gingatetsudo.utf16le.txt") << "gingatetsudo.utf16le.txt"
        << int(Encoding::Utf16LE) << qint64(43540) << 1320;
    QTest::newRow("kokoro shift_jis")
        << corpus("kokoro.sjis.txt") << "kokoro.sjis.txt" << sj << qint64(163835) << 4791;
    QTest::newRow("kokoro utf-8") << corpus("kokoro.utf8.txt") << "kokoro.utf8.txt"
                                  << int(Encoding::Utf8) << qint64(163835) << 4791;
    QTest::newRow("wagahai") << corpus("wagahai.sjis.txt") << "wagahai.sjis.txt" << sj
                             << qint64(325269) << 8959;
    QTest::newRow("ooka seidan") << corpus("ooka_seidan.sjis.txt") << "ooka_seidan.sjis.txt" << sj
                                 << qint64(659458) << 17152;
}

void TestSession::countCorpus() {
    QFETCH(QString, path);
    QFETCH(QString, file);
    QFETCH(int, encoding);
    QFETCH(qint64, characters);
    QFETCH(int, lines);
    if (path.isEmpty())
        QSKIP(qPrintable(corpusMissingText(file)));
    // A fresh state, so every figure comes from one uncached read.
    ManuscriptState state;
    state.fileName = path;
    const RefreshOutcome outcome = refreshManuscript(state, RefreshInputs{});
    QCOMPARE(outcome.kind, RefreshOutcome::Kind::Counted);
    QCOMPARE(int(outcome.encoding), encoding);
    QCOMPARE(outcome.count.characters, characters);
    QCOMPARE(outcome.count.manuscriptLines, lines);
    // pagesOf splits lines into 34-line pages by quotient and remainder: 189 lines give {5, 19},
    // since 5×34 = 170.
    QCOMPARE(pagesOf(outcome.count.manuscriptLines, 34), (PageCount{lines / 34, lines % 34}));
}

} // namespace fumikazo
