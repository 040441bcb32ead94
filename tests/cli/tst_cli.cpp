// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// fumikazo-count as a user runs it: its plain and JSON output, standard input, the options and
// the exit status.

#include "notationcases.h"
#include "session/session.h"
#include "text/notation.h"
#include "version.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// status stays -1 when the program could not start or did not exit normally, so a test comparing
// statuses fails instead of mistaking a crash for success.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// Runs the counter with a pinned locale (Japanese: "," groups the thousands).
Run run(const QStringList& arguments, const QByteArray& input = {},
        const QString& locale = QStringLiteral("ja_JP.UTF-8"),
        const QString& program = QStringLiteral(FUMIKAZO_COUNT_BINARY)) {
    // Setting both LC_ALL and LANG pins the language of the messages and the thousands separator,
    // whatever the environment of the test run.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("LANG"), locale);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // A program that cannot start returns the default Run, with status -1 and empty output.
    if (!process.waitForStarted())
        return {};
    // Closing the write channel gives the program end of file on standard input; without it, a
    // program reading "-" would wait until the time-out.
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // A crash or a kill counts as -1; standard output and standard error are both decoded as
    // UTF-8.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The system's message for an error code as the counter prints it under the pinned locale: in
// English where the locale is not installed, in the locale's language where it is. (Qt words a
// few codes itself, "No such file or directory" among them, in English whatever the locale.)
QString systemMessage(int code) {
    // Falls back to the C locale when ja_JP.UTF-8 is not installed, so the expected message
    // matches what the counter prints on this system.
    locale_t loc = ::newlocale(LC_ALL_MASK, "ja_JP.UTF-8", locale_t(0));
    if (loc == locale_t(0))
        loc = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    // The message is copied into a QString before freelocale, because POSIX lets the string from
    // strerror_l become invalid once its locale is freed.
    const QString message = QString::fromUtf8(::strerror_l(code, loc));
    ::freelocale(loc);
    return message;
}

// A real manuscript that the tests carry (tests/manuscripts).
QString manuscript(const char* name) {
    // FUMIKAZO_MANUSCRIPTS is a build-time path; the files under it are expected to be present.
    return QStringLiteral(FUMIKAZO_MANUSCRIPTS "/") + QLatin1String(name);
}

// A novel of the corpus beside the checkout (../shared/corpus); empty when it is absent.
QString corpus(const char* name) {
    // An empty result marks the novel as absent, which jsonCountsTheCorpus turns into a skip.
    const QString path = QStringLiteral(FUMIKAZO_CORPUS "/") + QLatin1String(name);
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace

// Each test runs the built counter as a separate process through run(), or through a shell for
// redirections and raw file names, and checks its output, error text and exit status. Test files
// live in one temporary directory shared by all tests, and names such as "a.txt" are reused, so
// each write replaces what an earlier test left.
class TestCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void plainOutput_data();
    void plainOutput();
    void jsonOutput();
    void notationCases_data();
    void notationCases();
    void notationTotal();
    void badNotation();
    void charactersWithoutSpaces_data();
    void charactersWithoutSpaces();
    void jsonRange_data();
    void jsonRange();
    void jsonCountsTheCorpus();
    void standardInput();
    void groupSeparatorFollowsLocale();
    void failingFileDoesNotStopTheOthers_data();
    void failingFileDoesNotStopTheOthers();
    void characterWidths_data();
    void characterWidths();
    void nonUtf8FileName();
    void fileNamesKeepTheColumns_data();
    void fileNamesKeepTheColumns();
    void failedWriteExitsOne_data();
    void failedWriteExitsOne();
    void badUsage_data();
    void badUsage();
    void help();
    void messagesInTheLocalesLanguage_data();
    void messagesInTheLocalesLanguage();
    void version();
    void totalMatchesTheJoinedChapters_data();
    void totalMatchesTheJoinedChapters();
    void totalWithChapterBreak_data();
    void totalWithChapterBreak();
    void windowTotalIsTheCountersTotal_data();
    void windowTotalIsTheCountersTotal();
    void totalInPlainOutput();
    void totalWhileAFileCannotBeCounted_data();
    void totalWhileAFileCannotBeCounted();
    void filesThatAreNotRegular_data();
    void filesThatAreNotRegular();
    void closedStandardStreams_data();
    void closedStandardStreams();
    void outputTemplate_data();
    void outputTemplate();
    void unknownTemplateFieldIsNamed();
    void watchFollowsEverySave();
    void watchTotalWhileAChapterIsMissing();

private:
    // Created with the test object and deleted with it, so the files never outlive the run.
    QTemporaryDir dir;
    QString write(const QString& name, const QByteArray& bytes);
};

// A short write counts as a failure, and qFatal stops the whole run instead of letting a test
// count a wrong file. The full path is returned so it can be passed straight to the counter.
QString TestCli::write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Runs once before every other test; without the directory or the binary none of them could mean
// anything.
void TestCli::initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(QFile::exists(QStringLiteral(FUMIKAZO_COUNT_BINARY)));
}

// Each row gives the options, the file's bytes and the expected text after the path and a tab:
// pages and lines, then total lines and characters, then today's progress and the range state when
// asked for. Worked defaults: 1,228 lines at 34 a page are 36 × 34 + 4, so "36枚 4行"; the Japanese
// locale groups the characters as "1,228".
void TestCli::plainOutput_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("texts");

    const QByteArray ruby = QStringLiteral("｜東京《とうきょう》へ行く\r\n").toUtf8();
    const QByteArray example = QStringLiteral("あいうえお。かきくけこ").toUtf8();
    QTest::newRow("defaults") << QStringList{} << QByteArray("a\r\n").repeated(1228)
                              << "36枚 4行\t総1228行\t全1,228字";
    // 36 pages 4 lines less 30 pages 10 lines is 6 pages minus 6 lines; one page is borrowed,
    // giving 5 pages and 34 − 6 = 28 lines.
    QTest::newRow("previous count gives today")
        << QStringList{"--previous", "30:10"} << QByteArray("a\r\n").repeated(1228)
        << "36枚 4行\t総1228行\t全1,228字\t今日:5枚 28行";
    // An empty file against 10 pages 5 lines: −10 pages −5 lines, and after borrowing one page,
    // −11 pages and 29 lines.
    QTest::newRow("previous count with equals sign")
        << QStringList{"--previous=10:5"} << QByteArray()
        << "0枚 0行\t総0行\t全0字\t今日:-11枚 29行";
    // Without the reading only "東京へ行く" is counted: 5 characters. With --keep-ruby every character
    // of the line counts, bar and brackets included: 13.
    QTest::newRow("ruby left out by default") << QStringList{} << ruby << "0枚 1行\t総1行\t全5字";
    QTest::newRow("keep ruby") << QStringList{"--keep-ruby"} << ruby << "0枚 1行\t総1行\t全13字";
    // At 5x1, "。" is in the kinsoku set, so it stays at the end of the first line instead of
    // opening the second: "あいうえお。" and "かきくけこ" make 2 lines, 2 pages at one line each.
    QTest::newRow("format") << QStringList{"--format", "5x1"} << example
                            << "2枚 0行\t総2行\t全11字";
    QTest::newRow("upper-case X in the format")
        << QStringList{"--format", "5X1"} << example << "2枚 0行\t総2行\t全11字";
    // With the set emptied, "。" wraps like any character: "あいうえお", "。かきくけ", "こ", so 3 lines and 3
    // pages.
    QTest::newRow("empty kinsoku set")
        << QStringList{"--format", "5x1", "--kinsoku", ""} << example << "3枚 0行\t総3行\t全11字";
    // 1,228 lines at 34 a page: 36 pages and 4 lines, 37 sheets.
    QTest::newRow("range: sheets missing")
        << QStringList{"--range", "80-130"} << QByteArray("a\r\n").repeated(1228)
        << "36枚 4行\t総1228行\t全1,228字\t規定まであと43枚";
    // 37 sheets meet a lower bound of 37; 40 − 37 = 3 sheets remain.
    QTest::newRow("range: a partial last page meets the lowest bound")
        << QStringList{"--range", "37-40"} << QByteArray("a\r\n").repeated(1228)
        << "36枚 4行\t総1228行\t全1,228字\t規定内（残り3枚）";
    // No lower bound and 37 sheets against 36: 1 sheet over. The range part comes after today's.
    QTest::newRow("range: over, after today's progress")
        << QStringList{"--range=-36", "--previous", "30:10"} << QByteArray("a\r\n").repeated(1228)
        << "36枚 4行\t総1228行\t全1,228字\t今日:5枚 28行\t規定を1枚超過";
    // With no upper bound there is nothing left to report, so "規定内" stands alone.
    QTest::newRow("range: lowest bound only, met")
        << QStringList{"--range", "37-"} << QByteArray("a\r\n").repeated(1228)
        << "36枚 4行\t総1228行\t全1,228字\t規定内";
    // At 20x20 the same lines are 61 pages and 8 lines, 62 sheets; 1,228 characters.
    QTest::newRow("range in 400字詰め sheets")
        << QStringList{"--range-unit", "sheets400", "--range", "80-"}
        << QByteArray("a\r\n").repeated(1228)
        << "36枚 4行\t総1228行\t全1,228字\t規定まであと18枚（400字詰め）";
    // 1,228 characters lie between 1,000 and 3,000, and 3,000 − 1,228 = 1,772 remain. --range-unit
    // is accepted after --range.
    QTest::newRow("range in characters, the unit after the range")
        << QStringList{"--range", "1000-3000", "--range-unit=characters"}
        << QByteArray("a\r\n").repeated(1228)
        << "36枚 4行\t総1228行\t全1,228字\t規定内（残り1,772字）";
    // The count shows 2,456 characters, spaces included, but the range uses the 1,228 without
    // spaces: 1,228 − 1,000 = 228 over.
    QTest::newRow("range in characters leaves the spaces out")
        << QStringList{"--range-unit", "characters", "--range", "-1000"}
        << QByteArray("a \r\n").repeated(1228) << "36枚 4行\t総1228行\t全2,456字\t規定を228字超過";
    // Naming the default unit gives the same result as leaving it out, 80 − 37 = 43 sheets
    // missing.
    QTest::newRow("range in sheets of the format, named")
        << QStringList{"--range-unit", "pages", "--range", "80-130"}
        << QByteArray("a\r\n").repeated(1228) << "36枚 4行\t総1228行\t全1,228字\t規定まであと43枚";
    // "か" is not in the default set, but with it as the only kinsoku character it stays at the end
    // of a 5-cell line, so the text is 1 line.
    QTest::newRow("own kinsoku set")
        << QStringList{"--format", "5x34", "--kinsoku", "か"}
        << QStringLiteral("あいうえおか").toUtf8() << "0枚 1行\t総1行\t全6字";
}

// The Japanese file name checks that a non-ASCII path passes through to the output as it was
// given. Standard error must be empty and the status 0.
void TestCli::plainOutput() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, texts);
    const QString path = write(QStringLiteral("原稿.txt"), bytes);
    const Run result = run(options << path);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, path + u'\t' + texts + u'\n');
}

// The columns and rows are set up by the shared notation-case helpers.
void TestCli::notationCases_data() {
    fumikazo::addNotationCaseColumns();
}

// Each case is counted by the program through --json, with its notation, format and ruby switch,
// and must match the case's characters, pages and remaining lines. The sheets400 object is then
// checked against the library's own count.
void TestCli::notationCases() {
    const fumikazo::NotationCase c = fumikazo::fetchNotationCase();
    const QString file = write(QStringLiteral("case.txt"), c.text.toUtf8());
    const QString name = fumikazo::notationName(c.notation);
    QStringList arguments{"--json", "--notation", name, "--format",
                          QStringLiteral("%1x%2").arg(c.charsPerLine).arg(c.linesPerPage)};
    if (!c.leaveOutRuby)
        arguments << "--keep-ruby";
    const Run result = run(arguments << file);
    QCOMPARE(result.status, 0);
    const QJsonObject object = QJsonDocument::fromJson(result.out.toUtf8()).object();
    QCOMPARE(object.value("notation").toString(), name);
    QCOMPARE(object.value("characters").toInteger(), c.characters);
    QCOMPARE(object.value("pages").toInt(), c.pages);
    QCOMPARE(object.value("remaining").toInt(), c.lines);
    // The same text laid out again at 20x20 under the same notation and ruby switch.
    QString composed = c.text;
    fumikazo::composeText(composed);
    // The library count uses 20 characters by 20 lines and the default kinsoku set, and pagesOf
    // splits its manuscript lines at 20 a page; the program must agree.
    const fumikazo::PageCount sheets400 =
        fumikazo::pagesOf(fumikazo::countInNotation(composed, c.notation, c.leaveOutRuby, 20, 20,
                                                    QStringLiteral("、」。"))
                              .manuscriptLines,
                          20);
    QCOMPARE(object.value("sheets400").toObject(),
             (QJsonObject{{"pages", sheets400.pages}, {"lines", sheets400.lines}}));
}

void TestCli::notationTotal() {
    // The second file's new sheet starts where the first file's lines and its own end together.
    const QString first = write(QStringLiteral("first.txt"), QByteArray("一\n二\n三\n"));
    const QString second =
        write(QStringLiteral("second.txt"), QStringLiteral("四\n[newpage]\n五").toUtf8());
    const Run result = run({"--notation=pixiv", "--format", "20x5", "--total", first, second});
    QCOMPARE(result.status, 0);
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    // One line per file and one for the total.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(1).contains(QStringLiteral("1枚 1行")), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).startsWith(QStringLiteral("合計\t1枚 1行\t総6行")),
             qPrintable(lines.at(2)));
}

void TestCli::badNotation() {
    // The choices are named in the writer's language.
    const QString file = write(QStringLiteral("a.txt"), "a");
    // Under the Japanese locale the choices are listed in Japanese; the exit status is 2 and
    // nothing goes to standard output.
    const Run japanese = run({"--notation", "hameln", file});
    QCOMPARE(japanese.status, 2);
    QVERIFY2(japanese.err.contains(u"--notation 'hameln' が正しくありません: "
                                   u"aozora|aozora-annotated|kakuyomu|narou|pixiv のどれか"_qs),
             qPrintable(japanese.err));
    QVERIFY(japanese.out.isEmpty());
    // Under C.UTF-8 the same mistake is reported in English.
    const Run english = run({"--notation", "hameln", file}, {}, QStringLiteral("C.UTF-8"));
    QCOMPARE(english.status, 2);
    QVERIFY2(english.err.contains(QStringLiteral("bad --notation 'hameln': expected "
                                                 "aozora|aozora-annotated|kakuyomu|narou|pixiv")),
             qPrintable(english.err));
}

// Five files, one per encoding the counter tells apart, counted in one run at 10x3 with 1 page 2
// lines before. Each gives one JSON object per line, in the order given.
void TestCli::jsonOutput() {
    const QString sjis = write(QStringLiteral("sjis.txt"), QByteArray("\x8A\xBF\x8E\x9A\r\n"));
    // The length 6 is passed because the data contains NUL bytes, at which the constructor without
    // a length would stop.
    const QString utf16 =
        write(QStringLiteral("utf16.txt"), QByteArray("\xFE\xFF\x6F\x22\x00\n", 6));
    // The literal is split because a hex escape takes every hex digit that follows, and "abc" are
    // hex digits; the split ends the escape after "BF".
    const QString bom = write(QStringLiteral("bom.txt"), QByteArray("\xEF\xBB\xBF"
                                                                    "abc"));
    const QString utf16le =
        write(QStringLiteral("utf16le.txt"), QByteArray("\xFF\xFE\x42\x30\r\x00", 6));
    // Two line breaks with one character: the empty second line still counts, so 2 manuscript
    // lines.
    const QString utf8 = write(QStringLiteral("utf8.txt"), QByteArray("\xE6\xBC\xA2\n\n"));
    const Run result =
        run({"--json", "--format", "10x3", "--previous", "1:2", sjis, utf16, bom, utf16le, utf8});
    QCOMPARE(result.status, 0);
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    const QStringList encodings{"cp932", "utf-16be", "utf-8-bom", "utf-16le", "utf-8"};
    const QStringList files{sjis, utf16, bom, utf16le, utf8};
    const QList<int> characters{2, 1, 3, 1, 1};
    const QList<int> manuscriptLines{1, 1, 1, 1, 2};
    for (int i = 0; i < lines.size(); ++i) {
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(lines.at(i).toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(object.value("file").toString(), files.at(i));
        QCOMPARE(object.value("encoding").toString(), encodings.at(i));
        QCOMPARE(object.value("characters").toInt(), characters.at(i));
        QCOMPARE(object.value("lines").toInt(), manuscriptLines.at(i));
        QCOMPARE(object.value("pages").toInt(), 0);
        QCOMPARE(object.value("remaining").toInt(), manuscriptLines.at(i));
        QCOMPARE(object.value("chars_per_line").toInt(), 10);
        QCOMPARE(object.value("lines_per_page").toInt(), 3);
        QCOMPARE(object.value("sheets400").toObject(),
                 (QJsonObject{{"pages", 0}, {"lines", manuscriptLines.at(i)}}));
        // 1 page 2 lines before, 0 pages now: one page borrowed when the lines fall short.
        const int borrow = manuscriptLines.at(i) < 2 ? 1 : 0;
        // Worked for 1 line: −1 page −1 line, then a page borrowed at 3 lines a page: −2 pages and
        // 2 lines. For 2 lines: −1 page and 0 lines.
        QCOMPARE(object.value("today_pages").toInt(), -1 - borrow);
        QCOMPARE(object.value("today_lines").toInt(), manuscriptLines.at(i) - 2 + 3 * borrow);
    }
    // Without --previous there is no today, without --range no range.
    const Run plain = run({"--json", bom});
    QVERIFY(!plain.out.contains("today"));
    QVERIFY(!plain.out.contains("range"));
}

void TestCli::charactersWithoutSpaces_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<qint64>("characters");
    QTest::addColumn<qint64>("withoutSpaces");
    // "漢 字" and "　本文 です\tね": the readings left out, then every space.
    QTest::newRow("ruby left out") << QStringList{} << qint64(11) << qint64(7);
    // "｜漢 字《かん　じ》" as written.
    QTest::newRow("ruby counted") << QStringList{"--keep-ruby"} << qint64(18) << qint64(13);
    QTest::newRow("kakuyomu") << QStringList{"--notation", "kakuyomu"} << qint64(11) << qint64(7);
}

// The same two-line file is counted under each option set; both counts are read as 64-bit
// integers.
void TestCli::charactersWithoutSpaces() {
    QFETCH(QStringList, options);
    QFETCH(qint64, characters);
    QFETCH(qint64, withoutSpaces);
    const QString file =
        write(QStringLiteral("spaces.txt"),
              QStringLiteral("｜漢 字《かん　じ》\r\n　本文 です\tね\r\n").toUtf8());
    const Run result = run(QStringList{"--json"} << options << file);
    QCOMPARE(result.status, 0);
    const QJsonObject object = QJsonDocument::fromJson(result.out.toUtf8()).object();
    QCOMPARE(object.value("characters").toInteger(), characters);
    QCOMPARE(object.value("characters_without_spaces").toInteger(), withoutSpaces);
}

// Each row gives the unit, the range and the whole "range" object expected in the JSON output.
void TestCli::jsonRange_data() {
    QTest::addColumn<QString>("unit"); // --range-unit; empty: none given
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("expected"); // the "range" object
    // The file: 68 pages and 1 line at 42x34, 69 sheets; 115 pages and 13 lines at 20x20, 116
    // sheets; 2,313 characters.
    QTest::newRow("under") << ""
                           << "80-130"
                           << R"({"max":130,"min":80,"state":"under","to_max":61,"to_min":11,)"
                              R"("unit":"pages"})";
    // Met at 69 sheets: to_min is 0, and the absent upper bound shows as null, as does its
    // distance.
    QTest::newRow("within, lowest only")
        << ""
        << "69-"
        << R"({"max":null,"min":69,"state":"within","to_max":null,"to_min":0,"unit":"pages"})";
    // A lower bound of 0 is reported as null like an absent one; 69 sheets sit exactly at the
    // maximum, so to_max is 0.
    QTest::newRow("within at the highest bound")
        << ""
        << "0-69"
        << R"({"max":69,"min":null,"state":"within","to_max":0,"to_min":null,"unit":"pages"})";
    // 60 − 69 = −9: a negative to_max measures the excess.
    QTest::newRow("over") << ""
                          << "-60"
                          << R"({"max":60,"min":null,"state":"over","to_max":-9,"to_min":null,)"
                             R"("unit":"pages"})";
    // At 20x20 the file is 116 sheets: 120 − 116 = 4 and 130 − 116 = 14.
    QTest::newRow("400字詰め sheets, under")
        << "sheets400"
        << "120-130"
        << R"({"max":130,"min":120,"state":"under","to_max":14,"to_min":4,"unit":"sheets400"})";
    // 2,000 − 2,313 = −313 characters.
    QTest::newRow("characters, over")
        << "characters"
        << "-2000"
        << R"({"max":2000,"min":null,"state":"over","to_max":-313,"to_min":null,)"
           R"("unit":"characters"})";
    // 100,000 is allowed because characters have a higher limit than sheets; 100,000 − 2,313 =
    // 97,687.
    QTest::newRow("characters beyond the sheets' limit")
        << "characters"
        << "100000-"
        << R"({"max":null,"min":100000,"state":"under","to_max":null,"to_min":97687,)"
           R"("unit":"characters"})";
}

void TestCli::jsonRange() {
    QFETCH(QString, unit);
    QFETCH(QString, range);
    QFETCH(QString, expected);
    // 68 × 34 + 1 = 2,313 one-character lines: 68 pages and 1 line at 42x34, and 2,313 characters.
    const QString path =
        write(QStringLiteral("range.txt"), QByteArray("a\n").repeated(68 * 34 + 1));
    QStringList arguments{"--json", "--range", range, path};
    // The unit is appended after the file, so options following files are exercised as well.
    if (!unit.isEmpty())
        arguments << "--range-unit" << unit;
    const Run result = run(arguments);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    const QJsonObject object = QJsonDocument::fromJson(result.out.toUtf8()).object();
    QCOMPARE(object.value("pages").toInt(), 68);
    QCOMPARE(object.value("remaining").toInt(), 1);
    // Compact JSON from a QJsonObject lists the keys in sorted order, which is why the expected
    // strings are alphabetical.
    QCOMPARE(QString::fromUtf8(
                 QJsonDocument(object.value("range").toObject()).toJson(QJsonDocument::Compact)),
             expected);
}

void TestCli::jsonCountsTheCorpus() {
    // The manuscripts carried by the tests, then the corpus novels that are there.
    struct Expected {
        QString file;
        const char* name;
        int characters;
        int lines;
    };
    // Each entry holds the path, or empty when a corpus novel is absent, its name for the skip
    // message, and the expected characters and manuscript lines.
    const QList<Expected> all{
        {manuscript("rashomon.sjis.txt"), "rashomon.sjis.txt", 6370, 189},
        {manuscript("hashire_merosu.sjis.txt"), "hashire_merosu.sjis.txt", 10321, 301},
        {corpus("rashomon.utf8bom.txt"), "rashomon.utf8bom.txt", 6370, 189},
        {corpus("gingatetsudo.sjis.txt"), "gingatetsudo.sjis.txt", 43540, 1320},
        {corpus("gingatetsudo.utf16le.txt"), "gingatetsudo.utf16le.txt", 43540, 1320},
        {corpus("kokoro.sjis.txt"), "kokoro.sjis.txt", 163835, 4791},
        {corpus("kokoro.utf8.txt"), "kokoro.utf8.txt", 163835, 4791},
        {corpus("wagahai.sjis.txt"), "wagahai.sjis.txt", 325269, 8959},
        {corpus("ooka_seidan.sjis.txt"), "ooka_seidan.sjis.txt", 659458, 17152}};
    QList<Expected> present;
    QStringList files, missing;
    // Only present files are counted; the names of the absent ones are kept for the skip message.
    for (const Expected& e : all) {
        if (e.file.isEmpty()) {
            missing << QLatin1String(e.name);
        } else {
            present << e;
            files << e.file;
        }
    }
    // All present files go in one run, so the output lines match the files by position.
    const Run result = run(QStringList{"--json"} + files);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), files.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject object = QJsonDocument::fromJson(lines.at(i).toUtf8()).object();
        QCOMPARE(object.value("file").toString(), files.at(i));
        QCOMPARE(object.value("characters").toInt(), present.at(i).characters);
        QCOMPARE(object.value("lines").toInt(), present.at(i).lines);
        // At the default 34 lines a page; for example 189 lines are 5 pages and 19 lines.
        QCOMPARE(object.value("pages").toInt(), present.at(i).lines / 34);
        QCOMPARE(object.value("remaining").toInt(), present.at(i).lines % 34);
    }
    // The skip comes after the checks, so the carried manuscripts are still verified before the
    // test is marked skipped.
    if (!missing.isEmpty()) {
        QSKIP(qPrintable(QStringLiteral("%1 not found: ../shared/corpus is not beside this "
                                        "checkout, only the carried manuscripts were counted")
                             .arg(missing.join(QStringLiteral(", ")))));
    }
}

// "-" reads standard input and is shown as "-" in place of a path.
void TestCli::standardInput() {
    const QByteArray bytes = QByteArray("\x82\xA0\x82\xA2\r\nabc\r\n");
    Run result = run({"-"}, bytes);
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, QStringLiteral("-\t0枚 2行\t総2行\t全5字\n"));
    // A UTF-16 little-endian mark followed by a single byte cannot be decoded: status 1, nothing
    // on standard output, and the error names "-". The literal is split so that "a" is not read as
    // part of the hex escape.
    result = run({"--json", "-"}, QByteArray("\xFF\xFE"
                                             "a"));
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    QCOMPARE(
        result.err,
        QStringLiteral(
            "-: Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません\n"));
}

// 45,678 half-width characters at 84 a 42-cell line fill 544 lines, the last one partly, and 544 =
// 16 × 34, so "16枚 0行". The Japanese locale writes "45,678", the German one "45.678".
void TestCli::groupSeparatorFollowsLocale() {
    const QString path = write(QStringLiteral("long.txt"), QByteArray(45678, 'a'));
    QCOMPARE(run({path}).out, path + QStringLiteral("\t16枚 0行\t総544行\t全45,678字\n"));
    QCOMPARE(run({path}, {}, QStringLiteral("de_DE.UTF-8")).out,
             path + QStringLiteral("\t16枚 0行\t総544行\t全45.678字\n"));
}

// Each row names a file that fails and the exact error line; %1 stands for its full path.
void TestCli::failingFileDoesNotStopTheOthers_data() {
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("message");
    const QString decode = QStringLiteral(
        "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません");
    // Qt words this code itself in English, and the message ends with a space before the line
    // break.
    QTest::newRow("missing file") << "missing.txt"
                                  << "ファイル %1 は開けません。 No such file or directory ";
    QTest::newRow("folder") << "folder"
                            << "ファイル %1 は開けません。 " + systemMessage(EISDIR) + ' ';
    QTest::newRow("invalid utf-8 after the mark") << "bad-utf8.txt"
                                                  << "%1: " + decode;
    QTest::newRow("utf-16 mark and one byte") << "bad-utf16.txt"
                                              << "%1: " + decode;
}

// The failing file sits between two good ones: both good lines must still be printed and the
// status must be 1.
void TestCli::failingFileDoesNotStopTheOthers() {
    QFETCH(QString, bad);
    QFETCH(QString, message);
    // Every row recreates all the fixtures; mkdir failing on an existing directory is of no
    // concern.
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    write(QStringLiteral("bad-utf8.txt"), QByteArray("\xEF\xBB\xBF\xC0\xAF"));
    write(QStringLiteral("bad-utf16.txt"), QByteArray("\xFF\xFE"
                                                      "a"));
    const QString good = write(QStringLiteral("good.txt"), QByteArray("abc\n"));
    const QString badPath = dir.filePath(bad);
    const Run result = run({good, badPath, good});
    QCOMPARE(result.status, 1);
    const QString line = good + QStringLiteral("\t0枚 1行\t総1行\t全3字\n");
    QCOMPARE(result.out, line + line);
    // Standard error must hold exactly the one message and its line break.
    QCOMPARE(result.err,
             (message.contains(QLatin1String("%1")) ? message.arg(badPath) : message) + u'\n');
}

// Each row gives a UTF-16 code unit and whether it is counted as full width.
void TestCli::characterWidths_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("full");
    // Windows writes these with two-byte codes: full width.
    for (const int unit : {0x00AB, 0x00AF, 0x00B5, 0x00B7, 0x00B8, 0x00BB, 0x3094})
        QTest::addRow("U+%04X two-byte on Windows", unit) << unit << true;
    // Windows writes these as one byte (best fit) or "?": half width, unless its table lacks
    // them and their East Asian Width is A or W.
    QTest::newRow("U+00A6 broken bar, best fit to |") << 0x00A6 << false;
    QTest::newRow("U+2212 minus sign, neutral width") << 0x2212 << false;
    QTest::newRow("U+F86F private use") << 0xF86F << false;
    QTest::newRow("U+2014 em dash, ambiguous width") << 0x2014 << true;
    QTest::newRow("U+2016 double vertical line, ambiguous width") << 0x2016 << true;
    QTest::newRow("U+301C wave dash, wide") << 0x301C << true;
    // Kanji of this list are counted full width.
    for (const int unit :
         {0x4FE0, 0x525D, 0x555E, 0x5699, 0x56CA, 0x5861, 0x5C5B, 0x5C62, 0x6414, 0x6451,
          0x6522, 0x6805, 0x688E, 0x6F51, 0x7006, 0x7130, 0x7626, 0x79B1, 0x7C1E, 0x7E48,
          0x7E61, 0x7E6B, 0x8141, 0x8346, 0x840A, 0x8523, 0x87EC, 0x881F, 0x8EC0, 0x91AC,
          0x91B1, 0x9830, 0x9839, 0x985A, 0x9A52, 0x9DD7, 0x9E7C, 0x9EB4, 0x9EB5})
        QTest::addRow("U+%04X kanji, wide", unit) << unit << true;
}

void TestCli::characterWidths() {
    // Eleven of the character on one line at five cells per line: a full-width character ends a
    // manuscript line after every fifth (3 lines), a half-width one after the tenth (2 lines).
    QFETCH(int, unit);
    QFETCH(bool, full);
    // Every unit in the table is below U+10000, so one QChar holds each character.
    const QString line = QString(QChar(unit)).repeated(11);
    const QString path = write(QStringLiteral("widths.txt"), line.toUtf8());
    const Run result = run({"--json", "--format", "5x34", path});
    QCOMPARE(result.status, 0);
    const QJsonObject object = QJsonDocument::fromJson(result.out.toUtf8()).object();
    QCOMPARE(object.value("characters").toInt(), 11);
    QCOMPARE(object.value("lines").toInt(), full ? 3 : 2);
}

void TestCli::nonUtf8FileName() {
    // A Shift_JIS name ("あsjis.txt") as unpacked from a Windows archive: opened by its bytes.
    const QByteArray name = QFile::encodeName(dir.path()) + "/\x82\xA0sjis.txt";
    // The file is created with open() on raw bytes because a QString name would be re-encoded on
    // the way to the system.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "\x82\xA0\x82\xA2\r\n", 6), ssize_t(6));
    ::close(fd);
    // The shell passes the name's bytes as they are.
    const auto runWithName = [&](const QStringList& options) {
        // In the shell script, $0 is the counter and $1 the directory; after the shift, "$@" holds
        // the options. printf's octal escapes produce the same two bytes as name, so the file name
        // reaches the counter without passing through a QString.
        return run(
            QStringList{
                "-c",
                "d=$1; shift; exec \"$0\" \"$@\" \"$(printf '%s/\\202\\240sjis.txt' \"$d\")\"",
                QStringLiteral(FUMIKAZO_COUNT_BINARY), dir.path()} +
                options,
            {}, QStringLiteral("ja_JP.UTF-8"), QStringLiteral("/bin/sh"));
    };
    Run result = runWithName({});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    // Plain output shows each byte that is not valid UTF-8 as \x with hex digits, as the parser
    // keeps it for display.
    QCOMPARE(result.out,
             dir.path() + QStringLiteral("/\\x82\\xA0sjis.txt\t0枚 1行\t総1行\t全2字\n"));
    result = runWithName({"--json"});
    QCOMPARE(result.status, 0);
    // JSON holds the name as decoded text, each invalid byte replaced by U+FFFD.
    QCOMPARE(QJsonDocument::fromJson(result.out.toUtf8()).object().value("file").toString(),
             dir.path() + QStringLiteral("/\uFFFD\uFFFDsjis.txt"));
    ::unlink(name.constData());
    result = runWithName({});
    QCOMPARE(result.status, 1);
    QCOMPARE(
        result.err,
        QStringLiteral("ファイル %1/\\x82\\xA0sjis.txt は開けません。 No such file or directory \n")
            .arg(dir.path()));
}

// Each row gives a file name and how the plain output must show it. Tabs and line breaks are
// escaped so a name cannot add a column or a line, the escape character is shown in hex, a
// backslash is doubled so escapes stay unambiguous, and Japanese passes unchanged.
void TestCli::fileNamesKeepTheColumns_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("tab") << "a\tb.txt"
                         << "a\\tb.txt";
    QTest::newRow("line feed") << "a\nb.txt"
                               << "a\\nb.txt";
    QTest::newRow("carriage return") << "a\rb.txt"
                                     << "a\\rb.txt";
    QTest::newRow("backslash") << "a\\tb.txt"
                               << "a\\\\tb.txt";
    QTest::newRow("escape character") << "a\x1b.txt"
                                      << "a\\x1B.txt";
    QTest::newRow("japanese stays") << "第一章.txt"
                                    << "第一章.txt";
}

void TestCli::fileNamesKeepTheColumns() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    const QString path = write(name, QByteArray("abc"));
    // The file is given twice so the output must be exactly two lines; an unescaped line feed
    // would make more.
    const Run result = run({path, path});
    QCOMPARE(result.status, 0);
    const QString line = dir.path() + u'/' + shown + QStringLiteral("\t0枚 1行\t総1行\t全3字\n");
    QCOMPARE(result.out, line + line);
    // JSON holds the name as it is.
    const Run json = run({"--json", path});
    // JSON quoting copes with any character, so the path appears there as it is.
    QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8()).object().value("file").toString(), path);
}

// The file is written here, before the test runs; the data function runs after initTestCase has
// checked the directory.
void TestCli::failedWriteExitsOne_data() {
    QTest::addColumn<QStringList>("arguments");
    const QString file = write(QStringLiteral("short.txt"), QByteArray("abc"));
    QTest::newRow("count") << QStringList{file};
    QTest::newRow("json") << QStringList{"--json", file};
    QTest::newRow("help") << QStringList{"--help"};
}

// Every write to /dev/full fails, so each row, help included, must end with status 1 and a message
// starting "fumikazo-count: write error: ". The skip comes before QFETCH, which is allowed.
void TestCli::failedWriteExitsOne() {
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("this system has no /dev/full");
    QFETCH(QStringList, arguments);
    QProcess process;
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(FUMIKAZO_COUNT_BINARY), arguments);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(QString::fromUtf8(process.readAllStandardError())
                .startsWith(QLatin1String("fumikazo-count: write error: ")));
}

// Each row is a command line that must be refused; only the status, the empty output and the
// message prefix are checked, plus the range value where "--range" appears.
void TestCli::badUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    const QString file = manuscript("rashomon.sjis.txt");
    QTest::newRow("unknown option") << QStringList{"--pages", file};
    QTest::newRow("unknown short option") << QStringList{"-x", file};
    QTest::newRow("no file") << QStringList{"--json"};
    QTest::newRow("format of zero columns") << QStringList{"--format", "0x34", file};
    QTest::newRow("format of 1001 rows") << QStringList{"--format", "42x1001", file};
    QTest::newRow("format without rows") << QStringList{"--format", "42x", file};
    QTest::newRow("format with a negative number") << QStringList{"--format", "-42x34", file};
    QTest::newRow("format not a number") << QStringList{"--format", "AxB", file};
    QTest::newRow("format missing its value") << QStringList{file, "--format"};
    QTest::newRow("previous without lines") << QStringList{"--previous", "30", file};
    QTest::newRow("previous not numbers") << QStringList{"--previous", "a:b", file};
    QTest::newRow("previous out of range") << QStringList{"--previous", "9999999999:1", file};
    QTest::newRow("value given to a flag") << QStringList{"--json=yes", file};
    QTest::newRow("unknown template field") << QStringList{"--template", "{page}", file};
    QTest::newRow("unclosed template field") << QStringList{"--template", "{pages", file};
    QTest::newRow("single closing brace") << QStringList{"--template", "a}", file};
    QTest::newRow("today in a template without --previous")
        << QStringList{"--template", "{today_lines}", file};
    QTest::newRow("range field in a template without --range")
        << QStringList{"--template", "{range_state}", file};
    QTest::newRow("range with the lowest above the highest")
        << QStringList{"--range", "130-80", file};
    QTest::newRow("range without bounds") << QStringList{"--range", "-", file};
    QTest::newRow("range of characters above their limit")
        << QStringList{"--range-unit", "characters", "--range", "-10000000", file};
    QTest::newRow("range of sheets above the sheets' limit")
        << QStringList{"--range", "-10000", "--range-unit", "sheets400", file};
    // An unknown unit: messagesInTheLocalesLanguage names it in both languages.
    QTest::newRow("range unit without a value") << QStringList{file, "--range-unit"};
    QTest::newRow("range unit without a range") << QStringList{"--range-unit", "characters", file};
    QTest::newRow("template and json") << QStringList{"--json", "--template", "{pages}", file};
    QTest::newRow("watching standard input") << QStringList{"--watch", "-"};
    QTest::newRow("chapter break without a total") << QStringList{"--chapter-break", file};
}

// A usage mistake gives status 2, nothing on standard output, and standard error starting with the
// program name.
void TestCli::badUsage() {
    QFETCH(QStringList, arguments);
    const Run result = run(arguments);
    QCOMPARE(result.status, 2);
    QCOMPARE(result.out, QString());
    QVERIFY(result.err.startsWith(QLatin1String("fumikazo-count: ")));
    // A bad value is named (in the locale's language, Japanese here).
    const qsizetype option = arguments.indexOf(QStringLiteral("--range"));
    if (option >= 0)
        QVERIFY2(
            result.err.contains(
                QStringLiteral("--range '%1' が正しくありません").arg(arguments.at(option + 1))),
            qPrintable(result.err));
}

// Under the Japanese locale, help exits 0 and its standard output must name every listed option
// and contain the listed Japanese heading.
void TestCli::help() {
    const Run result = run({"--help"});
    QCOMPARE(result.status, 0);
    for (const char* option :
         {"--format", "--kinsoku", "--keep-ruby", "--previous", "--range", "--range-unit", "--json",
          "--chapter-break", "--help", "終了ステータス"})
        QVERIFY2(result.out.contains(QString::fromUtf8(option)), option);
}

// --help and the usage errors of both programs speak the language of the locale for messages (the
// first of LC_ALL, LC_MESSAGES and LANG that is set): Japanese under a Japanese one, English
// otherwise. The window answers these without a display.
void TestCli::messagesInTheLocalesLanguage_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("environment"); // NAME=VALUE; an empty VALUE unsets NAME
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // the beginning of standard output
    QTest::addColumn<QString>("err"); // the whole of standard error
    // Both binaries' paths are build-time macros.
    const QString counter = QStringLiteral(FUMIKAZO_COUNT_BINARY);
    const QString window = QStringLiteral(FUMIKAZO_WINDOW_BINARY);
    const QStringList japanese{"LC_ALL=ja_JP.UTF-8", "LANG=ja_JP.UTF-8"};
    const QStringList plain{"LC_ALL=C.UTF-8", "LANG=C.UTF-8"};
    QTest::newRow("counter help, Japanese")
        << counter << japanese << QStringList{"--help"} << 0
        << "使い方: fumikazo-count [オプション]... ファイル...\n"
        << "";
    QTest::newRow("counter help, C") << counter << plain << QStringList{"--help"} << 0
                                     << "Usage: fumikazo-count [OPTION]... FILE...\n"
                                     << "";
    QTest::newRow("counter unknown option, Japanese")
        << counter << japanese << QStringList{"--bogus", "a.txt"} << 2 << ""
        << "fumikazo-count: 知らないオプションです: --bogus\n"
           "詳しくは 'fumikazo-count --help' を見てください。\n";
    QTest::newRow("counter bad range unit, Japanese")
        << counter << japanese << QStringList{"--range", "80-", "--range-unit", "words", "a.txt"}
        << 2 << ""
        << "fumikazo-count: --range-unit 'words' が正しくありません: "
           "pages|sheets400|characters のどれかを指定してください\n"
           "詳しくは 'fumikazo-count --help' を見てください。\n";
    QTest::newRow("counter bad range unit, C")
        << counter << plain << QStringList{"--range", "80-", "--range-unit", "words", "a.txt"} << 2
        << ""
        << "fumikazo-count: bad --range-unit 'words': expected pages|sheets400|characters\n"
           "Try 'fumikazo-count --help'.\n";
    QTest::newRow("counter unknown option, C")
        << counter << plain << QStringList{"--bogus", "a.txt"} << 2 << ""
        << "fumikazo-count: unknown option --bogus\nTry 'fumikazo-count --help'.\n";
    QTest::newRow("counter bad format, Japanese")
        << counter << japanese << QStringList{"--format", "AxB", "a.txt"} << 2 << ""
        << "fumikazo-count: --format 'AxB' が正しくありません: 字数x行数 (それぞれ 1〜1000) "
           "で指定してください\n詳しくは 'fumikazo-count --help' を見てください。\n";
    QTest::newRow("counter bad template, C")
        << counter << plain << QStringList{"--template", "{page}", "a.txt"} << 2 << ""
        << "fumikazo-count: unknown field {page} in the template; the fields are {file}, "
           "{pages}, {remaining}, {lines}, {characters}, {characters_without_spaces}, {pages400}, "
           "{remaining400}, {today_pages}, {today_lines}, {encoding}, {range_state}, {to_min}, "
           "{to_max}\nTry 'fumikazo-count --help'.\n";
    // An empty LC_ALL is removed, so LC_MESSAGES decides over LANG and the message is Japanese.
    QTest::newRow("LC_MESSAGES before LANG")
        << counter << QStringList{"LC_ALL=", "LC_MESSAGES=ja_JP.UTF-8", "LANG=C.UTF-8"}
        << QStringList{"--json"} << 2 << ""
        << "fumikazo-count: ファイルが指定されていません\n"
           "詳しくは 'fumikazo-count --help' を見てください。\n";
    // LC_ALL overrides LC_MESSAGES and LANG, so the message is English.
    QTest::newRow("LC_ALL before LC_MESSAGES")
        << counter << QStringList{"LC_ALL=C.UTF-8", "LC_MESSAGES=ja_JP.UTF-8", "LANG=ja_JP.UTF-8"}
        << QStringList{"--json"} << 2 << ""
        << "fumikazo-count: no FILE given\nTry 'fumikazo-count --help'.\n";
    QTest::newRow("window help, Japanese") << window << japanese << QStringList{"--help"} << 0
                                           << "使い方: fumikazo [オプション]... [ファイル]...\n"
                                           << "";
    QTest::newRow("window help, C") << window << plain << QStringList{"--help"} << 0
                                    << "Usage: fumikazo [OPTION]... [FILE]...\n"
                                    << "";
    QTest::newRow("window unknown option, Japanese")
        << window << japanese << QStringList{"--bogus"} << 2 << ""
        << "fumikazo: 知らないオプションです: --bogus\n"
           "詳しくは 'fumikazo --help' を見てください。\n";
    QTest::newRow("window history option alone, Japanese")
        << window << japanese << QStringList{"--days", "7"} << 2 << ""
        << "fumikazo: --days は --history と一緒に使います\n"
           "詳しくは 'fumikazo --help' を見てください。\n";
    QTest::newRow("window unknown option, C")
        << window << plain << QStringList{"--bogus"} << 2 << ""
        << "fumikazo: unknown option --bogus\nTry 'fumikazo --help'.\n";
}

// Runs the program with its own environment; DISPLAY and WAYLAND_DISPLAY are removed so the window
// has no display to reach.
void TestCli::messagesInTheLocalesLanguage() {
    QFETCH(QString, program);
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    for (const QString& setting : environment) {
        // section(u'=', 1) keeps everything after the first "=", so a value that itself holds "="
        // survives.
        const QString name = setting.section(u'=', 0, 0);
        const QString value = setting.section(u'=', 1);
        if (value.isEmpty())
            env.remove(name);
        else
            env.insert(name, value);
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    const QString standardOutput = QString::fromUtf8(process.readAllStandardOutput());
    // An empty expectation requires empty output; otherwise only the beginning is compared, and a
    // failure shows the first 200 characters.
    QVERIFY2(out.isEmpty() ? standardOutput.isEmpty() : standardOutput.startsWith(out),
             qPrintable(standardOutput.left(200)));
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), err);
}

void TestCli::version() {
    const Run result = run({"--version"});
    QCOMPARE(result.status, 0);
    // Compares the whole line against the build's FUMIKAZO_VERSION, with nothing on standard
    // error.
    QCOMPARE(result.out, QStringLiteral("fumikazo-count " FUMIKAZO_VERSION "\n"));
    QCOMPARE(result.err, QString());
}

// Each row gives the chapter files and the text of one file that must count the same. A line break
// is added only between chapters where the earlier lacks one; the last chapter gets none.
void TestCli::totalMatchesTheJoinedChapters_data() {
    QTest::addColumn<QList<QByteArray>>("chapters");
    QTest::addColumn<QString>("joined");
    // 30 full-width characters and a line break: 2 manuscript lines at the 20-column format used
    // here.
    const QString page = QStringLiteral("あ").repeated(30) + u'\n';
    QTest::newRow("a chapter ending mid-page")
        << QList<QByteArray>{page.repeated(40).toUtf8(), page.repeated(20).toUtf8()}
        << page.repeated(60);
    QTest::newRow("a chapter without a final line break")
        << QList<QByteArray>{QStringLiteral("あいう").toUtf8(), QStringLiteral("えお\n").toUtf8()}
        << QStringLiteral("あいう\nえお\n");
    // An empty chapter adds nothing, not even a line break.
    QTest::newRow("an empty chapter")
        << QList<QByteArray>{page.toUtf8(), QByteArray(), QStringLiteral("かきく").toUtf8()}
        << page + QStringLiteral("かきく");
    // The joined text is what the chapters decode to, so the total must not depend on each file's
    // encoding.
    QTest::newRow("mixed encodings")
        << QList<QByteArray>{QByteArray("\x8A\xBF\x8E\x9A\r\n"),         // Shift_JIS
                             QByteArray("\xFF\xFE\x42\x30\x44\x30", 6),  // UTF-16 LE
                             QByteArray("\xEF\xBB\xBF") + page.toUtf8()} // UTF-8 mark
        << QStringLiteral("漢字\r\nあい\n") + page;
    QTest::newRow("ruby and long lines across chapters")
        << QList<QByteArray>{(QStringLiteral("｜東京《とうきょう》") + page.repeated(3)).toUtf8(),
                             QStringLiteral("い").repeated(100).toUtf8()}
        << QStringLiteral("｜東京《とうきょう》") + page.repeated(3) +
               QStringLiteral("い").repeated(100);
    QTest::newRow("spaces across chapters")
        << QList<QByteArray>{QStringLiteral("　一 二").toUtf8(),
                             QStringLiteral("三\t四　\n").toUtf8()}
        << QStringLiteral("　一 二\n三\t四　\n");
}

// The total is the last JSON line; its file is null and it is flagged as the total.
void TestCli::totalMatchesTheJoinedChapters() {
    // The total of the chapters is the count of one file made by joining them, with a line break
    // where a chapter lacks its last one; --previous applies to it.
    QFETCH(QList<QByteArray>, chapters);
    QFETCH(QString, joined);
    QStringList arguments{"--json", "--total", "--format", "20x7", "--previous", "3:5"};
    for (int i = 0; i < chapters.size(); ++i)
        arguments << write(QStringLiteral("chapter%1.txt").arg(i), chapters.at(i));
    const Run total = run(arguments);
    QCOMPARE(total.err, QString());
    QCOMPARE(total.status, 0);
    const QStringList lines = total.out.split(u'\n', Qt::SkipEmptyParts);
    // One line per chapter and one for the total.
    QCOMPARE(lines.size(), chapters.size() + 1);
    const QJsonObject sum = QJsonDocument::fromJson(lines.constLast().toUtf8()).object();
    const Run whole = run({"--json", "--format", "20x7", "--previous", "3:5",
                           write(QStringLiteral("whole.txt"), joined.toUtf8())});
    QCOMPARE(whole.status, 0);
    const QJsonObject one = QJsonDocument::fromJson(whole.out.toUtf8()).object();
    QVERIFY(sum.value("file").isNull());
    QCOMPARE(sum.value("total").toBool(), true);
    // QJsonValue equality also compares the sheets400 object as a whole.
    for (const char* key : {"characters", "characters_without_spaces", "lines", "pages",
                            "remaining", "sheets400", "today_pages", "today_lines"})
        QVERIFY2(sum.value(key) == one.value(key), key);
    // Guards against both sides being zero, which would match without proving anything.
    QVERIFY(one.value("lines").toInt() > 0);
}

// Each row is a list of chapter texts; a line of 20 full-width characters is exactly one
// manuscript line at 20 columns.
void TestCli::totalWithChapterBreak_data() {
    QTest::addColumn<QStringList>("chapters");
    const QString line = QStringLiteral("あ").repeated(20) + u'\n';
    QTest::newRow("chapters ending mid-page") << QStringList{line.repeated(9), line.repeated(3)};
    // The first chapter fills its 7-line page exactly.
    QTest::newRow("a chapter ending on a page's last line")
        << QStringList{line.repeated(7), line.repeated(2), QStringLiteral("い")};
    QTest::newRow("an empty first chapter") << QStringList{QString(), line.repeated(2)};
    QTest::newRow("an empty chapter between")
        << QStringList{line, QString(), QStringLiteral("う").repeated(50)};
    QTest::newRow("a chapter without a final line break")
        << QStringList{QStringLiteral("えお"), QStringLiteral("か\n")};
}

void TestCli::totalWithChapterBreak() {
    // Each chapter starting on a new page counts as the chapters joined with a page break
    // between them, at the format and on 400字詰め paper alike.
    QFETCH(QStringList, chapters);
    // Chapters are written in order while the joined text is built: a page-break annotation before
    // each chapter after the first, and a line break after any non-empty text that lacks one.
    QStringList arguments{"--json", "--total", "--chapter-break", "--format", "20x7"};
    QString joined;
    for (int i = 0; i < chapters.size(); ++i) {
        arguments << write(QStringLiteral("chapter%1.txt").arg(i), chapters.at(i).toUtf8());
        if (i > 0)
            joined += QStringLiteral("［＃改ページ］\n");
        joined += chapters.at(i);
        if (!joined.isEmpty() && !joined.endsWith(u'\n'))
            joined += u'\n';
    }
    const Run total = run(arguments);
    QCOMPARE(total.err, QString());
    QCOMPARE(total.status, 0);
    const QJsonObject sum =
        QJsonDocument::fromJson(total.out.split(u'\n', Qt::SkipEmptyParts).constLast().toUtf8())
            .object();
    // The joined file is counted in the aozora-annotated notation, which reads the annotation as a
    // page break.
    const Run whole = run({"--json", "--notation", "aozora-annotated", "--format", "20x7",
                           write(QStringLiteral("whole.txt"), joined.toUtf8())});
    QCOMPARE(whole.status, 0);
    const QJsonObject one = QJsonDocument::fromJson(whole.out.toUtf8()).object();
    for (const char* key : {"characters", "lines", "pages", "remaining", "sheets400"})
        QVERIFY2(sum.value(key) == one.value(key),
                 qPrintable(QStringLiteral("%1: %2 against %3")
                                .arg(key, QString::fromUtf8(QJsonDocument(sum).toJson()),
                                     QString::fromUtf8(QJsonDocument(one).toJson()))));
    // Without the option the chapters run on.
    arguments.removeAll(QStringLiteral("--chapter-break"));
    const QJsonObject runOn =
        QJsonDocument::fromJson(
            run(arguments).out.split(u'\n', Qt::SkipEmptyParts).constLast().toUtf8())
            .object();
    // Starting each chapter on a new page can only add lines, so the run-on total never exceeds
    // it.
    QVERIFY(runOn.value("lines").toInt() <= sum.value("lines").toInt());
}

void TestCli::windowTotalIsTheCountersTotal_data() {
    // Reuses the chapter rows of totalWithChapterBreak.
    totalWithChapterBreak_data();
}

void TestCli::windowTotalIsTheCountersTotal() {
    // The window, given the same files in the same order, shows the counter's total: for every
    // notation, with the chapter break and without.
    QFETCH(QStringList, chapters);
    // Files are named by chapter number from 1; only the second gets the markup, so chapters with
    // and without it are mixed.
    QStringList files;
    for (int i = 0; i < chapters.size(); ++i) {
        QString text = chapters.at(i);
        if (i == 1) // markup of every notation, and a page break where the notation has one
            text += QStringLiteral("｜漢字《かんじ》《《強調》》[newpage]\n［＃改ページ］\n末\n");
        files << write(QStringLiteral("第%1章.txt").arg(i + 1), text.toUtf8());
    }
    using namespace fumikazo;
    // For every notation and both chapter-break settings, the program's JSON total is compared
    // with a Session counting the same files in process.
    for (const Notation notation : kNotations) {
        for (const bool chapterBreak : {false, true}) {
            QStringList arguments{"--json", "--total",    "--format",
                                  "20x7",   "--notation", notationName(notation)};
            if (chapterBreak)
                arguments << QStringLiteral("--chapter-break");
            const Run total = run(arguments + files);
            QCOMPARE(total.status, 0);
            const QJsonObject sum =
                QJsonDocument::fromJson(
                    total.out.split(u'\n', Qt::SkipEmptyParts).constLast().toUtf8())
                    .object();
            // The Session is set to 20 by 7 with the same notation and break setting, given the
            // files in the same order, and read once by tick().
            Session session;
            session.setFormat({20, 7});
            session.setNotation(notation);
            session.setChapterBreak(chapterBreak);
            session.watch(WatchedManuscript::ofFiles(files));
            const SessionResult& shown = session.tick();
            const QString row = notationName(notation) + (chapterBreak ? u" break"_qs : QString());
            // The row name labels a failure with the notation and break setting.
            QVERIFY2(shown.read == SessionResult::Read::Counted, qPrintable(row));
            QVERIFY2(sum.value("characters").toInteger() == shown.count.characters,
                     qPrintable(row));
            QVERIFY2(sum.value("lines").toInt() == shown.count.manuscriptLines, qPrintable(row));
        }
    }
}

// Two files of 30 and 10 lines against 1 page 0 lines before. Each file alone is −1 page plus its
// own lines. The total's 40 lines are 1 × 34 + 6, and today is 1:6 less 1:0, 0 pages 6 lines; its
// row shows "合計" in place of a path.
void TestCli::totalInPlainOutput() {
    const QString a = write(QStringLiteral("a.txt"), QByteArray("a\n").repeated(30));
    const QString b = write(QStringLiteral("b.txt"), QByteArray("b\n").repeated(10));
    const Run result = run({"--total", "--previous", "1:0", a, b});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, a + QStringLiteral("\t0枚 30行\t総30行\t全30字\t今日:-1枚 30行\n") + b +
                             QStringLiteral("\t0枚 10行\t総10行\t全10字\t今日:-1枚 10行\n") +
                             QStringLiteral("合計\t1枚 6行\t総40行\t全40字\t今日:0枚 6行\n"));
}

void TestCli::totalWhileAFileCannotBeCounted_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("last"); // %1: the file that cannot be counted
    // In plain output the last line says a file could not be counted instead of giving a total.
    QTest::newRow("plain") << QStringList{} << "合計: 数えられないファイルがあります";
    QTest::newRow("json")
        << QStringList{"--json"}
        << R"({"error":"数えられないファイルがあります","file":"%1","total":true})";
    // Without {file}, the numeric fields come out empty and only the literal text remains.
    QTest::newRow("template without {file}")
        << QStringList{"--template", "{pages}枚 {remaining}行"} << "枚 行";
    // With {file}, it holds the name of the file that failed.
    QTest::newRow("template with {file}")
        << QStringList{"--template", "{file}: {pages}枚 {characters}字"} << "%1: 枚 字";
}

void TestCli::totalWhileAFileCannotBeCounted() {
    // The last line, which a status bar shows, never passes a part off as the whole.
    QFETCH(QStringList, options);
    QFETCH(QString, last);
    const QString a = write(QStringLiteral("a.txt"), QByteArray("a\n").repeated(30));
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    const QString b = write(QStringLiteral("b.txt"), QByteArray("b\n").repeated(10));
    // The missing file sits between the two others; its own error goes to standard error, leaving
    // their two lines and the final one, with status 1.
    const Run result = run(QStringList{"--total"} + options + QStringList{a, missing, b});
    QCOMPARE(result.status, 1);
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.last(), last.contains(QLatin1String("%1")) ? last.arg(missing) : last);
}

// Rows run either the counter itself or bash, which passes the counter as $0.
void TestCli::filesThatAreNotRegular_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // %1: the file as the counter was given it
    QTest::addColumn<QString>("err");
    const QString count = QStringLiteral(FUMIKAZO_COUNT_BINARY);
    // Bash's process substitution gives the counter a pipe as a /dev/fd path; its number varies,
    // so only the end of the line is compared.
    QTest::newRow("<(cmd)") << "/bin/bash"
                            << QStringList{"-c", R"(exec "$0" <(printf 'あいう\nえ\n'))", count}
                            << QByteArray() << 0 << "\t0枚 2行\t総2行\t全4字\n"
                            << "";
    QTest::newRow("/dev/stdin from a pipe")
        << count << QStringList{"/dev/stdin"} << QByteArray("abc\n") << 0
        << "/dev/stdin\t0枚 1行\t総1行\t全3字\n"
        << "";
    QTest::newRow("/dev/null") << count << QStringList{"/dev/null"} << QByteArray() << 0
                               << "/dev/null\t0枚 0行\t総0行\t全0字\n"
                               << "";
    // /dev/zero never ends: reading stops at 64 MiB and the file is reported as not openable,
    // while /dev/null is still counted and the status is 1.
    QTest::newRow("endless device")
        << count << QStringList{"/dev/zero", "/dev/null"} << QByteArray() << 1
        << "/dev/null\t0枚 0行\t総0行\t全0字\n"
        << "ファイル /dev/zero は開けません。 64 MiB を超えるファイルは読み込みません \n";
    // One byte past 64 MiB is enough to refuse standard input.
    QTest::newRow("standard input past the limit")
        << count << QStringList{"-"} << QByteArray(64 * 1024 * 1024 + 1, 'a') << 1 << ""
        << "ファイル - は開けません。 64 MiB を超えるファイルは読み込みません \n";
}

void TestCli::filesThatAreNotRegular() {
    // The counter reads what it is given to its end, as cat would; only the window refuses
    // what could block it.
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // program is the counter or bash, passed to run as the executable.
    const Run result = run(arguments, input, QStringLiteral("ja_JP.UTF-8"), program);
    QCOMPARE(result.err, err);
    QCOMPARE(result.status, status);
    if (program == QLatin1String("/bin/bash")) // the name bash gave the pipe
        QVERIFY2(result.out.startsWith(QLatin1String("/dev/fd/")), qPrintable(result.out));
    QVERIFY2(out.isEmpty() ? result.out.isEmpty() : result.out.endsWith(out),
             qPrintable(result.out));
}

// Each row gives the shell redirection that closes a standard stream, the arguments (FILE becomes
// a real file), the expected status and the exact standard error.
void TestCli::closedStandardStreams_data() {
    QTest::addColumn<QString>("redirection");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");
    QTest::newRow("standard input read")
        << "<&-" << QStringList{"-"} << 1 << "fumikazo-count: standard input is closed\n";
    QTest::newRow("standard input unused") << "<&-" << QStringList{"FILE"} << 0 << "";
    QTest::newRow("standard output")
        << ">&-" << QStringList{"FILE"} << 1 << "fumikazo-count: standard output is closed\n";
    QTest::newRow("standard output, --help")
        << ">&-" << QStringList{"--help"} << 1 << "fumikazo-count: standard output is closed\n";
}

void TestCli::closedStandardStreams() {
    // A closed descriptor is not taken by the next file opened: the counter says what is wrong,
    // as coreutils do, instead of reading or writing some other file.
    QFETCH(QString, redirection);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, err);
    const QString path = write(QStringLiteral("closed.txt"), QByteArray("abc\n"));
    arguments.replaceInStrings(QStringLiteral("FILE"), path);
    // In "exec \"$0\" \"$@\" <&-", the redirection applies to the exec, so the counter starts with
    // that descriptor already closed; $0 is the counter and "$@" its arguments.
    const Run result =
        run(QStringList{"-c", QStringLiteral("exec \"$0\" \"$@\" %1").arg(redirection),
                        QStringLiteral(FUMIKAZO_COUNT_BINARY)} +
                arguments,
            {}, QStringLiteral("ja_JP.UTF-8"), QStringLiteral("/bin/sh"));
    QCOMPARE(result.err, err);
    QCOMPARE(result.status, status);
    // With standard input closed but unused, the file must still be counted normally.
    if (redirection == QLatin1String("<&-") && status == 0)
        QCOMPARE(result.out, path + QStringLiteral("\t0枚 1行\t総1行\t全3字\n"));
}

// The file has 40 lines of "ab": 1 page 6 lines and 80 characters at 42x34.
void TestCli::outputTemplate_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("out");
    QTest::newRow("pages and remaining lines")
        << QStringList{"--template", "{pages}枚 {remaining}行"} << "1枚 6行\n";
    // 1:6 less 1:10 is 0 pages −4 lines, and borrowing one page gives −1 and 30. Plain ASCII text
    // is reported as utf-8.
    QTest::newRow("every field")
        << QStringList{"--previous", "1:10", "--template",
                       "{lines} {characters} {today_pages} {today_lines} {encoding}"}
        << "40 80 -1 30 utf-8\n";
    // 40 lines of "ab": 40 lines at 20x20 too.
    QTest::newRow("400字詰め") << QStringList{"--template", "{pages400}:{remaining400}"} << "2:0\n";
    // At 2 cells a line, "ab" fills one line of half-width characters, so 40 lines are exactly 1
    // page of 40; at 20x20 they are 2 pages.
    QTest::newRow("400字詰め of a wider format")
        << QStringList{"--format", "2x40", "--template", "{pages}:{remaining} {pages400}"}
        << "1:0 2\n";
    QTest::newRow("characters without spaces")
        << QStringList{"--template", "{characters}/{characters_without_spaces}"} << "80/80\n";
    // "{{" and "}}" stand for literal braces: "{{{pages}}}" becomes "{1}" and " }}{{" becomes "
    // }{".
    QTest::newRow("braces") << QStringList{"--template", "{{{pages}}} }}{{"} << "{1} }{\n";
    // 1 page and 6 lines: 2 sheets.
    QTest::newRow("range fields") << QStringList{"--range", "2-5", "--template",
                                                 "{range_state} {to_min} {to_max}"}
                                  << "within 0 3\n";
    // Below the lower bound, 3 − 2 = 1 sheet to go; with no upper bound {to_max} is empty.
    QTest::newRow("range fields without a bound")
        << QStringList{"--range", "3-", "--template", "{range_state}/{to_min}/{to_max}"}
        << "under/1/\n";
    // 40 lines at 20x20 are 2 sheets: 1 short of 3 and 3 short of 5.
    QTest::newRow("range fields in 400字詰め sheets")
        << QStringList{"--range-unit", "sheets400",  "--range",
                       "3-5",          "--template", "{range_state} {to_min} {to_max}"}
        << "under 1 3\n";
    // 80 characters against 50–70: over, to_min 0 and to_max 70 − 80 = −10.
    QTest::newRow("range fields in characters")
        << QStringList{"--range-unit", "characters", "--range",
                       "50-70",        "--template", "{range_state} {to_min} {to_max}"}
        << "over 0 -10\n";
    // The file is given twice: each copy is 80 characters, 20 under the 100 limit, while the
    // total's 160 are 60 over.
    QTest::newRow("range of the total in characters")
        << QStringList{"--total",
                       "--range-unit",
                       "characters",
                       "--range",
                       "-100",
                       "--template",
                       "{file}:{range_state}:{to_max}"}
        << "FILE:within:20\nFILE:within:20\n合計:over:-60\n";
    // Each copy is 2 sheets, exactly at the limit; the total's 80 lines are 2 × 34 + 12, 3 sheets,
    // 1 over.
    QTest::newRow("range of the total")
        << QStringList{"--total", "--range", "-2", "--template", "{file}:{range_state}:{to_max}"}
        << "FILE:within:0\nFILE:within:0\n合計:over:-1\n";
    // On the total's row {file} is "合計" and {encoding} is empty.
    QTest::newRow("the total") << QStringList{"--total", "--template",
                                              "[{file}] {pages}:{remaining} {encoding}|"}
                               << "[FILE] 1:6 utf-8|\n[合計] 1:6 |\n";
}

void TestCli::outputTemplate() {
    QFETCH(QStringList, options);
    QFETCH(QString, out);
    const QString path = write(QStringLiteral("template.txt"), QByteArray("ab\n").repeated(40));
    // The total's rows give the file twice.
    if (QString(out).count(QStringLiteral("FILE")) == 2)
        options << path;
    const Run result = run(options << path);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    // FILE in the expected text is replaced by the real path; the copy is needed because replace
    // changes the string it is called on.
    QCOMPARE(result.out, QString(out).replace(QStringLiteral("FILE"), path));
}

// Status 2, nothing on standard output, and the Japanese message names the unknown field.
void TestCli::unknownTemplateFieldIsNamed() {
    const QString path = write(QStringLiteral("template.txt"), QByteArray("ab\n"));
    const Run result = run({"--template", "{pages}枚 {page}行", path});
    QCOMPARE(result.status, 2);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.contains(QStringLiteral("テンプレートの欄 {page} はありません")),
             qPrintable(result.err));
}

void TestCli::watchFollowsEverySave() {
    // An editor's three ways to save, a file missing for a while, and a panel closing the pipe:
    // standard output is a FIFO whose only reader is this test.
    const QString path = write(QStringLiteral("watched.txt"), QByteArray("a\n"));
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("watch.fifo")));
    // The FIFO is opened for reading first, non-blocking, so the counter's open for writing does
    // not wait for a reader. O_CLOEXEC keeps the read end out of the counter, so closing it here
    // leaves the pipe with no reader.
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(reader >= 0);
    QProcess watch;
    watch.setStandardOutputFile(QFile::decodeName(fifo));
    watch.start(QStringLiteral(FUMIKAZO_COUNT_BINARY), {"--watch", "--template", "{lines}", path});
    QVERIFY(watch.waitForStarted());
    QByteArray out;
    // Waits up to 20 seconds for a complete line, polling the FIFO and appending what arrives;
    // returns the text before the first line break and keeps the rest for the next call.
    const auto nextLine = [&]() {
        const QDeadlineTimer deadline(20000);
        while (!out.contains('\n') && !deadline.hasExpired()) {
            pollfd fd{reader, POLLIN, 0};
            // At least 1 ms is passed, so poll never gets 0 and returns at once.
            if (::poll(&fd, 1, int(qMax<qint64>(deadline.remainingTime(), 1))) <= 0)
                continue;
            char buffer[256];
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            if (n > 0)
                out.append(buffer, n);
        }
        const qsizetype end = out.indexOf('\n');
        const QString line = QString::fromUtf8(out.left(end));
        out.remove(0, end + 1);
        return line;
    };
    const auto nextMessage = [&]() {
        const QDeadlineTimer deadline(20000);
        while (!watch.canReadLine() && !deadline.hasExpired())
            watch.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1)));
        return QString::fromUtf8(watch.readLine()).trimmed();
    };
    watch.setReadChannel(QProcess::StandardError);
    // The first count is printed on start, before any save.
    QCOMPARE(nextLine(), QStringLiteral("1"));

    write(QStringLiteral("watched.txt"), QByteArray("a\n").repeated(2)); // in place
    QCOMPARE(nextLine(), QStringLiteral("2"));

    const QString temporary = write(QStringLiteral("watched.txt~"), QByteArray("a\n").repeated(3));
    QCOMPARE(
        ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()),
        0); // a temporary file renamed over it
    // The count follows the file after a rename replaces it.
    QCOMPARE(nextLine(), QStringLiteral("3"));

    QVERIFY(QFile::remove(path)); // deleted: the failure once
    // The deletion is reported on standard error with the usual message.
    QCOMPARE(nextMessage(),
             QStringLiteral("ファイル %1 は開けません。 No such file or directory").arg(path));
    write(QStringLiteral("watched.txt"), QByteArray("a\n").repeated(3)); // back, as it was
    // The file is back with the same 3 lines it had before the deletion; the count line is printed
    // again.
    QCOMPARE(nextLine(), QStringLiteral("3"));

    // A save that leaves the count as it was prints nothing new.
    write(QStringLiteral("watched.txt"), QByteArray("b\n").repeated(3));
    write(QStringLiteral("watched.txt"), QByteArray("a\n").repeated(4));
    // "b" lines keep the count at 3, so the next line read must be 4.
    QCOMPARE(nextLine(), QStringLiteral("4"));

    // The reader goes away: the watch ends quietly, with status 0.
    ::close(reader);
    // After the reader goes away, the counter must end by itself within 20 seconds, with status 0
    // and nothing on standard error.
    QVERIFY(watch.waitForFinished(20000));
    QCOMPARE(watch.exitStatus(), QProcess::NormalExit);
    QCOMPARE(watch.exitCode(), 0);
    QCOMPARE(watch.readAllStandardError(), QByteArray());
}

void TestCli::watchTotalWhileAChapterIsMissing() {
    // A status bar shows the newest line: while a chapter is gone, it must not be a neighbour's
    // count nor the last total.
    const QString one = write(QStringLiteral("ch1.txt"), QByteArray("a\n").repeated(2));
    const QString two = write(QStringLiteral("ch2.txt"), QByteArray("b\n").repeated(3));
    // Here standard output is read through QProcess, one line at a time.
    QProcess watch;
    watch.start(QStringLiteral(FUMIKAZO_COUNT_BINARY),
                {"--watch", "--total", "--template", "{file}:{lines}", one, two});
    QVERIFY(watch.waitForStarted());
    const auto nextLine = [&]() {
        const QDeadlineTimer deadline(20000);
        while (!watch.canReadLine() && !deadline.hasExpired())
            watch.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1)));
        // chopped(1) removes the line break.
        return QString::fromUtf8(watch.readLine()).chopped(1);
    };
    // On start: each chapter in order, then the total.
    QCOMPARE(nextLine(), one + QStringLiteral(":2"));
    QCOMPARE(nextLine(), two + QStringLiteral(":3"));
    QCOMPARE(nextLine(), QStringLiteral("合計:5"));

    // While ch2.txt is missing, its line shows the name with an empty count and no total follows.
    QVERIFY(QFile::remove(two));
    QCOMPARE(nextLine(), two + u':');
    write(QStringLiteral("ch2.txt"), QByteArray("b\n").repeated(4));
    QCOMPARE(nextLine(), two + QStringLiteral(":4"));
    // Once ch2.txt is back with 4 lines, its line and the new total of 2 + 4 = 6 follow.
    QCOMPARE(nextLine(), QStringLiteral("合計:6"));
    // A watch never ends by itself, so it is killed.
    watch.kill();
    QVERIFY(watch.waitForFinished(20000));
}

// The .moc include follows because TestCli is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCli)

#include "tst_cli.moc"
