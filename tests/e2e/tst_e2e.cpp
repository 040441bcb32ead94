// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// End-to-end test of the real program in a real X server: a copy of the executable in a fresh
// folder, a manuscript dropped on its window by a real XDND drag, the count following an edit of
// the file, a close through the window manager, and what the program left on disk (fmkz.ini,
// log.csv) read back and checked against the command-line counter. Run by xsession.sh, which
// provides the X server and the window manager.

#include "history/historystore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTime>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

// Runs a short command and returns its standard output, trimmed.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(20000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString xdotool(const QStringList& args) {
    return run(QStringLiteral("xdotool"), args);
}

// Polls `probe` until it returns true or `ms` pass.
template <typename Probe> bool waitFor(Probe probe, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (probe())
            return true;
        QThread::msleep(50);
    }
    return probe();
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

Geometry geometryOf(const QString& window) {
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    auto field = [&](const QString& name) {
        const QRegularExpression re(
            QStringLiteral("%1:\\s+(-?\\d+)").arg(QRegularExpression::escape(name)));
        return re.match(info).captured(1).toInt();
    };
    return {field(QStringLiteral("Absolute upper-left X")),
            field(QStringLiteral("Absolute upper-left Y")), field(QStringLiteral("Width")),
            field(QStringLiteral("Height"))};
}

// The values of a profile file: "section/key" (lower case) -> value as written.
QMap<QString, QString> readIni(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QString> values;
    QString section;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).toLower();
        } else if (const qsizetype eq = line.indexOf(u'='); eq > 0) {
            values.insert(section + u'/' + line.left(eq).trimmed().toLower(), line.mid(eq + 1));
        }
    }
    return values;
}

QJsonObject countWithCli(const QString& file) {
    const QString out = run(env("FUMIKAZO_COUNT"), {QStringLiteral("--json"), file});
    return QJsonDocument::fromJson(out.toUtf8()).object();
}

// The page-count label's text for a count of the command-line counter.
QString pagesText(const QJsonObject& count) {
    return QStringLiteral("%1枚 %2行").arg(count["pages"].toInt()).arg(count["remaining"].toInt());
}

// A manuscript of `times` copies of one paragraph, in UTF-8.
bool writeParagraphs(const QString& path, const QString& paragraph, int times) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (int i = 0; i < times; ++i)
        file.write(paragraph.toUtf8() + '\n');
    return true;
}

// Where a popup menu of `height` opened at the pointer's `pointerY` has its top: below the pointer
// when the screen has room for it there, else above it, kept on the screen (-1: no screen size).
int menuTopUnder(int pointerY, int height) {
    const int screenHeight = run(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")})
                                 .split(u' ')
                                 .value(1)
                                 .trimmed()
                                 .toInt();
    if (screenHeight <= 0)
        return -1;
    return pointerY + height <= screenHeight ? pointerY : std::max(0, pointerY - height);
}

// The records of the log.csv in `folder`, one per run.
// `environment` with every file named by a sanitizer option (suppressions=PATH) copied into
// `folder` (left readable by everyone) and named there instead.
QProcessEnvironment withFilesCopiedTo(QProcessEnvironment environment, const QString& folder) {
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const QString key = QString::fromLatin1(name);
        if (!environment.contains(key))
            continue;
        // Options are NAME=VALUE joined by ":"; only the option named "suppressions" names a file
        // (print_suppressions=0 does not).
        QStringList options = environment.value(key).split(u':');
        for (QString& option : options) {
            const QLatin1String prefix("suppressions=");
            if (!option.startsWith(prefix) || option.size() == prefix.size())
                continue;
            const QString original = option.mid(prefix.size());
            const QString copy = folder + u'/' + key + u'-' + QFileInfo(original).fileName();
            if (!QFile::exists(copy) && QFile::copy(original, copy))
                QFile::setPermissions(copy, QFileDevice::Permissions(0x4444));
            option = prefix + copy;
        }
        environment.insert(key, options.join(u':'));
    }
    return environment;
}

QStringList logRecords(const QString& folder) {
    QFile log(folder + QStringLiteral("/log.csv"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Today's progress against a previous count, with one borrow, as the window shows it.
QString todayText(const QJsonObject& count, int previousPages, int previousLines) {
    int pages = count["pages"].toInt() - previousPages;
    int lines = count["remaining"].toInt() - previousLines;
    if (lines < 0) {
        --pages;
        lines += count["lines_per_page"].toInt();
    }
    return QStringLiteral("今日:%1枚 %2行").arg(pages).arg(lines);
}

} // namespace

class EndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void firstStartDropEditClose();
    void secondStartRemembers();
    void startWithAFileWatchesIt();
    void installedProgramKeepsItsFilesInTheUserFolders_data();
    void installedProgramKeepsItsFilesInTheUserFolders();
    void errorBoxLeftOpenWhileTheFileIsRepaired();
    void startFromAWindowHeightOfZero();
    void presetChosenFromThePopupMenu();
    void menuFromTheKeyboard();
    void manuscriptPaperFromTheMenu();
    void notationFromTheMenu();
    void secondStartHandsItsFileOver();
    void folderOfChaptersDroppedAndHandedOver();
    void endedBySignalKeepsTheRun_data();
    void endedBySignalKeepsTheRun();
    void fileSizeLimitCostsOnlyTheWritesOverIt();
    void screenReaderHearsNamesAndOneStopwatch();
    void layoutEditedWithMouseAndKeys();
    void historyWindowOverTwoDays();
    void historyBoxLeavesTheEditorActive();
    void cleanupTestCase();

private:
    // Starts the copied program in `workingDirectory` (the test's folder when empty).
    void startProgram(const QStringList& arguments = {}, const QString& workingDirectory = {});
    void waitForWindow();
    void dragOntoWindow(const QStringList& paths);
    void closeThroughWindowManager();
    void setIniValue(const QString& section, const QString& key, const QString& value);
    // The format 42×34 in the settings file of the next start.
    void at42By34();
    // And the log switched on.
    void logAt42By34();
    // And the test's manuscript watched.
    void watchManuscriptAt42By34();
    // Fifty paragraphs of 羅生門 in `manuscript` (its folder made), their count by the counter, and
    // the log switched on at 42×34.
    void paragraphsToCount(const QString& manuscript, QJsonObject& count);
    // Sends `signalNumber` to the program, which ends normally with status 0.
    void endBySignal(int signalNumber);
    // Whether log.csv in `folder` holds one record, ending in the count's pages.
    bool oneLogRecordOf(const QString& folder, const QJsonObject& count);
    QString errorBoxWindow() const;
    QString waitForTitle(const QRegularExpression& pattern, int ms);
    QStringList labels() const;
    QStringList buttons() const;
    void doubleClickCaption();
    bool waitForLabel(const QString& text, int ms) const;
    QPoint labelPlace(const QString& text) const;
    // The rectangles on the screen of the labels and buttons of the program's windows, by their
    // lines as labels() gives them.
    QMap<QString, QRect> controlBoxes() const;

    QTemporaryDir dir_;
    QString exe_, manuscript_, window_;
    QProcess program_;
    QJsonObject countAtExit_;
};

void EndToEnd::initTestCase() {
    QVERIFY(!env("DISPLAY").isEmpty());
    QVERIFY(dir_.isValid());
    exe_ = dir_.filePath(QStringLiteral("fumikazo"));
    QVERIFY(QFile::copy(env("FUMIKAZO_EXE"), exe_));
    QVERIFY(QFile::setPermissions(exe_, QFile::permissions(exe_) | QFile::ExeUser));
    QDir(dir_.path()).mkdir(QStringLiteral("原稿"));
    manuscript_ = dir_.filePath(QStringLiteral("原稿/走れメロス.txt"));
    QVERIFY(QFile::copy(env("MANUSCRIPTS_DIR") + QStringLiteral("/hashire_merosu.sjis.txt"),
                        manuscript_));
    QVERIFY(QFile::setPermissions(manuscript_, QFile::ReadOwner | QFile::WriteOwner));
    // Start the accessibility bus before the program, so that the program finds it.
    run(QStringLiteral("/usr/bin/python3"), {env("E2E_LABELS"), QStringLiteral("0")});
}

QStringList EndToEnd::labels() const {
    return run(QStringLiteral("/usr/bin/python3"),
               {env("E2E_LABELS"), QString::number(program_.processId())})
        .split(u'\n', Qt::SkipEmptyParts);
}

QStringList EndToEnd::buttons() const {
    QStringList names;
    for (const QString& item : labels())
        if (item.startsWith(QStringLiteral("button:")))
            names << item.mid(7);
    return names;
}

void EndToEnd::doubleClickCaption() {
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window_,
             QStringLiteral("120"), QStringLiteral("10"), QStringLiteral("click"),
             QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
             QStringLiteral("80"), QStringLiteral("1")});
}

bool EndToEnd::waitForLabel(const QString& text, int ms) const {
    return waitFor([&] { return labels().contains(text); }, ms);
}

void EndToEnd::startProgram(const QStringList& arguments, const QString& workingDirectory) {
    if (program_.state() != QProcess::NotRunning) { // left running by a failed test before
        program_.kill();
        program_.waitForFinished(3000);
    }
    // The window's labels are read through the accessibility bus.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    program_.setProcessEnvironment(environment);
    program_.setWorkingDirectory(workingDirectory.isEmpty() ? dir_.path() : workingDirectory);
    program_.setProcessChannelMode(QProcess::ForwardedChannels);
    program_.start(exe_, arguments);
    waitForWindow();
}

void EndToEnd::waitForWindow() {
    QVERIFY(program_.waitForStarted());
    const QString pid = QString::number(program_.processId());
    QVERIFY2(waitFor(
                 [&] {
                     const QStringList ids =
                         xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--pid"), pid})
                             .split(u'\n', Qt::SkipEmptyParts);
                     window_ = ids.isEmpty() ? QString() : ids.last();
                     return !window_.isEmpty();
                 },
                 10000),
             "the window did not appear");
}

QString EndToEnd::waitForTitle(const QRegularExpression& pattern, int ms) {
    QString title;
    waitFor(
        [&] {
            title = xdotool({QStringLiteral("getwindowname"), window_});
            return pattern.match(title).hasMatch();
        },
        ms);
    return title;
}

void EndToEnd::closeThroughWindowManager() {
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window_});
    // A real key press (XTEST) that the window manager takes as its close command.
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    QVERIFY2(program_.waitForFinished(10000), "the program did not end after alt+F4");
    QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program_.exitCode(), 0);
}

// Drags `paths` from another client onto the window with a real XDND drag, and sees it dropped.
void EndToEnd::dragOntoWindow(const QStringList& paths) {
    QProcess source;
    source.start(env("E2E_HELPER"),
                 QStringList{QStringLiteral("drag"), QStringLiteral("700"), QStringLiteral("400")} +
                     paths);
    QVERIFY(source.waitForReadyRead(10000));
    QCOMPARE(source.readLine().trimmed(), QByteArray("ready"));
    const QString sourceWindow =
        xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                 QString::number(source.processId())})
            .split(u'\n')
            .last();
    QVERIFY(!sourceWindow.isEmpty());
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), sourceWindow,
             QStringLiteral("100"), QStringLiteral("40")});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    // To a spot of the window's client area beside the format boxes, wherever the window is.
    const Geometry target = geometryOf(window_);
    const int toX = target.x + 180, toY = target.y + 70;
    for (int step = 1; step <= 10; ++step) {
        const int x = 800 - (800 - toX) * step / 10, y = 440 - (440 - toY) * step / 10;
        xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
        QThread::msleep(60);
    }
    QThread::msleep(200);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QVERIFY(source.waitForReadyRead(10000));
    QCOMPARE(source.readLine().trimmed(), QByteArray("dropped"));
    source.waitForFinished(5000);
}

void EndToEnd::firstStartDropEditClose() {
    startProgram();

    // First start, no settings file: top-left corner, 363 x 113, its name as caption, on top.
    QVERIFY(waitFor([&] { return geometryOf(window_).width == 363; }, 3000));
    const Geometry g = geometryOf(window_);
    QCOMPARE(g.x, 0);
    QCOMPARE(g.y, 0);
    QCOMPARE(g.width, 363);
    QCOMPARE(g.height, 113);
    QCOMPARE(xdotool({QStringLiteral("getwindowname"), window_}), QStringLiteral("ふみかぞえ。"));
    QVERIFY(run(QStringLiteral("xprop"),
                {QStringLiteral("-id"), window_, QStringLiteral("_NET_WM_STATE")})
                .contains(QStringLiteral("_NET_WM_STATE_ABOVE")));

    // Drop the manuscript on the window with a real drag from another client.
    dragOntoWindow({manuscript_});

    // The count appears: the caption names the file and shows the stopwatch.
    const QRegularExpression counting(
        QStringLiteral("^走れメロス\\.txtのカウント　\\d\\d:\\d\\d:\\d\\d$"));
    const QString title = waitForTitle(counting, 5000);
    QVERIFY2(counting.match(title).hasMatch(), qPrintable(title));
    const QJsonObject before = countWithCli(manuscript_);
    QVERIFY(waitForLabel(pagesText(before), 3000));
    QVERIFY2(labels().contains(QStringLiteral("総%1行").arg(before["lines"].toInt())),
             qPrintable(labels().join(u'|')));
    QVERIFY(labels().contains(QStringLiteral("前回:0枚 0行")));

    // The writer adds paragraphs; the count follows within a tick.
    {
        QFile file(manuscript_);
        QVERIFY(file.open(QIODevice::Append));
        QByteArray paragraph;
        for (int i = 0; i < 100; ++i)
            paragraph += QByteArray("\x82\xa0", 2); // あ in Shift_JIS
        for (int i = 0; i < 40; ++i)
            file.write(paragraph + "\r\n");
    }
    countAtExit_ = countWithCli(manuscript_);
    QVERIFY(!countAtExit_.isEmpty());
    QVERIFY2(waitForLabel(pagesText(countAtExit_), 3000), qPrintable(labels().join(u'|')));
    QVERIFY(labels().contains(QStringLiteral("総%1行").arg(countAtExit_["lines"].toInt())));
    QVERIFY(labels().contains(todayText(countAtExit_, 0, 0)));

    const QString shotDir = env("E2E_SHOT_DIR");
    if (!shotDir.isEmpty())
        run(env("E2E_HELPER"), {QStringLiteral("shot"), shotDir + QStringLiteral("/window.png")});

    closeThroughWindowManager();

    // The settings: 78 keys, the watched file, and the count at exit as the next previous count.
    const auto ini = readIni(dir_.filePath(QStringLiteral("fmkz.ini")));
    QCOMPARE(ini.size(), 78);
    QCOMPARE(ini.value(QStringLiteral("yfilename/filename1")), u'"' + manuscript_ + u'"');
    QCOMPARE(ini.value(QStringLiteral("wlog/wpage")),
             QString::number(countAtExit_["pages"].toInt()));
    QCOMPARE(ini.value(QStringLiteral("wlog/wmaisu")),
             QString::number(countAtExit_["remaining"].toInt()));

    // The log: one record naming the file and its page count at exit.
    QFile log(dir_.filePath(QStringLiteral("log.csv")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString records = QString::fromUtf8(log.readAll());
    QVERIFY(records.endsWith(QStringLiteral("\r\n")));
    const QStringList lines = records.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    const QStringList fields = lines.first().split(u',');
    QCOMPARE(fields.size(), 5);
    QVERIFY(
        QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(fields[2]).hasMatch());
    QCOMPARE(fields[3], QStringLiteral("走れメロス.txt"));
    QCOMPARE(fields[4], pagesText(countAtExit_));
}

void EndToEnd::secondStartRemembers() {
    startProgram();
    // The stored watched file is counted again at once, without a drop.
    const QRegularExpression counting(
        QStringLiteral("^走れメロス\\.txtのカウント　\\d\\d:\\d\\d:\\d\\d$"));
    const QString title = waitForTitle(counting, 5000);
    QVERIFY2(counting.match(title).hasMatch(), qPrintable(title));
    // The count saved at the last exit is the previous count, and nothing was written since.
    const QString previous = QStringLiteral("前回:%1枚 %2行")
                                 .arg(countAtExit_["pages"].toInt())
                                 .arg(countAtExit_["remaining"].toInt());
    QVERIFY2(waitForLabel(previous, 3000), qPrintable(labels().join(u'|')));
    QVERIFY(labels().contains(QStringLiteral("今日:0枚 0行")));
    QVERIFY(labels().contains(pagesText(countAtExit_)));
    const QString shotDir = env("E2E_SHOT_DIR");
    if (!shotDir.isEmpty())
        run(env("E2E_HELPER"),
            {QStringLiteral("shot"), shotDir + QStringLiteral("/second-start.png")});

    // A double click on the caption switches between the tool caption (close only) and the
    // normal one (minimize, maximize, close); the window neither moves, resizes nor maximizes.
    const Geometry before = geometryOf(window_);
    QCOMPARE(buttons(), QStringList{QStringLiteral("閉じる")});
    const QStringList normal{QStringLiteral("最小化"), QStringLiteral("最大化"),
                             QStringLiteral("閉じる")};
    doubleClickCaption();
    QVERIFY2(waitFor([&] { return buttons() == normal; }, 3000), qPrintable(buttons().join(u'|')));
    if (!shotDir.isEmpty())
        run(env("E2E_HELPER"),
            {QStringLiteral("shot"), shotDir + QStringLiteral("/normal-caption.png")});
    const Geometry after = geometryOf(window_);
    QCOMPARE(after.x, before.x);
    QCOMPARE(after.y, before.y);
    QCOMPARE(after.width, before.width);
    QCOMPARE(after.height, before.height);
    const QString states = run(QStringLiteral("xprop"),
                               {QStringLiteral("-id"), window_, QStringLiteral("_NET_WM_STATE")});
    QVERIFY2(!states.contains(QStringLiteral("MAXIMIZED")), qPrintable(states));
    QVERIFY2(states.contains(QStringLiteral("_NET_WM_STATE_ABOVE")), qPrintable(states));
    doubleClickCaption();
    QVERIFY2(waitFor([&] { return buttons() == QStringList{QStringLiteral("閉じる")}; }, 3000),
             qPrintable(buttons().join(u'|')));

    closeThroughWindowManager();

    const auto ini = readIni(dir_.filePath(QStringLiteral("fmkz.ini")));
    QCOMPARE(ini.size(), 78);
    QCOMPARE(ini.value(QStringLiteral("wlog/wpage")),
             QString::number(countAtExit_["pages"].toInt()));
    QFile log(dir_.filePath(QStringLiteral("log.csv")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(
        QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(),
        2);
}

void EndToEnd::startWithAFileWatchesIt() {
    // `fumikazo FILE`, as the desktop starts it for a manuscript opened with it: FILE is watched
    // from the start, like a drop, and the count saved at the last exit stays the previous one.
    QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("次作")));
    const QString next = dir_.filePath(QStringLiteral("次作/short story.txt"));
    {
        QFile file(next);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 60; ++i)
            file.write(QStringLiteral("　吾輩は猫である。名前はまだ無い。どこで生れたかとんと"
                                      "見当がつかぬ。何でも薄暗いじめじめした所で、\n")
                           .toUtf8());
    }
    const QJsonObject count = countWithCli(next);
    QVERIFY(!count.isEmpty());
    // Started elsewhere with a relative name, as a terminal would.
    startProgram({QStringLiteral("short story.txt")}, dir_.filePath(QStringLiteral("次作")));
    const QRegularExpression counting(
        QStringLiteral("^short story\\.txtのカウント　\\d\\d:\\d\\d:\\d\\d$"));
    const QString title = waitForTitle(counting, 5000);
    QVERIFY2(counting.match(title).hasMatch(), qPrintable(title));
    QVERIFY2(waitForLabel(pagesText(count), 3000), qPrintable(labels().join(u'|')));
    QVERIFY(labels().contains(QStringLiteral("総%1行").arg(count["lines"].toInt())));
    const QString previous = QStringLiteral("前回:%1枚 %2行")
                                 .arg(countAtExit_["pages"].toInt())
                                 .arg(countAtExit_["remaining"].toInt());
    QVERIFY2(labels().contains(previous), qPrintable(labels().join(u'|')));
    // The desktop entry finds this window by its class (StartupWMClass) and shows its icon.
    QCOMPARE(
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), window_, QStringLiteral("WM_CLASS")}),
        QStringLiteral("WM_CLASS(STRING) = \"fumikazo\", \"fumikazo\""));
    QVERIFY(run(QStringLiteral("xprop"),
                {QStringLiteral("-id"), window_, QStringLiteral("_NET_WM_ICON")})
                .startsWith(QStringLiteral("_NET_WM_ICON(CARDINAL) = ")));
    const QString shotDir = env("E2E_SHOT_DIR");
    if (!shotDir.isEmpty())
        run(env("E2E_HELPER"),
            {QStringLiteral("shot"), shotDir + QStringLiteral("/start-with-file.png")});
    closeThroughWindowManager();

    // The file given is the watched file now; the settings stay beside the copied program.
    const auto ini = readIni(dir_.filePath(QStringLiteral("fmkz.ini")));
    QCOMPARE(ini.value(QStringLiteral("yfilename/filename1")), u'"' + next + u'"');
    QCOMPARE(ini.value(QStringLiteral("wlog/wpage")), QString::number(count["pages"].toInt()));
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("次作/fmkz.ini"))));
    // log.csv in the folder the program was started from.
    QVERIFY(QFile::exists(dir_.filePath(QStringLiteral("次作/log.csv"))));
}

void EndToEnd::installedProgramKeepsItsFilesInTheUserFolders_data() {
    QTest::addColumn<bool>("asRoot");
    QTest::newRow("an ordinary user") << false;
    QTest::newRow("root") << true;
}

void EndToEnd::installedProgramKeepsItsFilesInTheUserFolders() {
    // An installed program (its desktop entry lies in ../share/applications, as /usr/bin and
    // /usr/share) keeps fmkz.ini in $XDG_CONFIG_HOME/fumikazo and log.csv in
    // $XDG_DATA_HOME/fumikazo (here their default under $HOME), made when it first writes them;
    // whoever runs it, root too, who may write into its folder.
    QFETCH(bool, asRoot);
    if (asRoot && ::geteuid() != 0)
        QSKIP("the test does not run as root");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const auto everyone = QFileDevice::Permissions(0x7777);
    QVERIFY(QFile::setPermissions(root.path(), everyone));
    const QString bin = root.filePath(QStringLiteral("usr/bin"));
    const QString home = root.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QDir().mkpath(home));
    QVERIFY(QFile::setPermissions(home, everyone));
    const QString installed = bin + QStringLiteral("/fumikazo");
    QVERIFY(QFile::copy(env("FUMIKAZO_EXE"), installed));
    const QString applications = root.filePath(QStringLiteral("usr/share/applications"));
    QVERIFY(QDir().mkpath(applications));
    {
        QFile entry(applications + QStringLiteral("/io.github.fumikazo.Fumikazo.desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=fumikazo\nExec=fumikazo %f\n");
    }
    QVERIFY(QFile::setPermissions(installed, QFileDevice::Permissions(0x5555)));
    QVERIFY(QFile::setPermissions(bin, QFileDevice::Permissions(0x5555)));
    QVERIFY(QFile::setPermissions(root.filePath(QStringLiteral("usr")),
                                  QFileDevice::Permissions(0x5555)));
    const QString manuscript = home + QStringLiteral("/原稿.txt");
    {
        QFile file(manuscript);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 50; ++i)
            file.write(
                QStringLiteral(
                    "　メロスは激怒した。必ず、かの邪智暴虐の王を除かなければならぬと決意した。\n")
                    .toUtf8());
    }
    QVERIFY(QFile::setPermissions(manuscript, QFileDevice::Permissions(0x6666)));
    const QJsonObject count = countWithCli(manuscript);
    QVERIFY(!count.isEmpty());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR",
                             "DBUS_SESSION_BUS_ADDRESS", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"})
        environment.remove(QString::fromLatin1(name));
    if (::geteuid() == 0 && !asRoot) {
        // The ordinary user may not be able to enter the checkout (a clone in a private home
        // folder): what the program is told to read there (the sanitizers' suppressions) is
        // copied into the scratch folder that user can read.
        const QString readable = root.filePath(QStringLiteral("share"));
        QVERIFY(QDir().mkpath(readable));
        QVERIFY(QFile::setPermissions(readable, QFileDevice::Permissions(0x5555)));
        environment = withFilesCopiedTo(environment, readable);
    }
    program_.setProcessEnvironment(environment);
    program_.setWorkingDirectory(home);
    program_.setProcessChannelMode(QProcess::ForwardedChannels);
    if (::geteuid() == 0 && !asRoot)
        program_.start(QStringLiteral("setpriv"),
                       {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                        QStringLiteral("--clear-groups"), QStringLiteral("--"), installed,
                        manuscript});
    else
        program_.start(installed, {manuscript});
    waitForWindow();
    const QRegularExpression counting(
        QStringLiteral("^原稿\\.txtのカウント　\\d\\d:\\d\\d:\\d\\d$"));
    const QString title = waitForTitle(counting, 5000);
    QVERIFY2(counting.match(title).hasMatch(), qPrintable(title));
    closeThroughWindowManager();

    const auto ini = readIni(home + QStringLiteral("/.config/fumikazo/fmkz.ini"));
    QCOMPARE(ini.size(), 78);
    QCOMPARE(ini.value(QStringLiteral("yfilename/filename1")), u'"' + manuscript + u'"');
    QCOMPARE(ini.value(QStringLiteral("wlog/wpage")), QString::number(count["pages"].toInt()));
    QFile log(home + QStringLiteral("/.local/share/fumikazo/log.csv"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList records =
        QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(records.size(), 1);
    QVERIFY2(records.first().endsWith(QStringLiteral(",原稿.txt,") + pagesText(count)),
             qPrintable(records.first()));
    // Nothing beside the program or in the folder it was started from.
    QVERIFY(!QFile::exists(bin + QStringLiteral("/fmkz.ini")));
    QVERIFY(!QFile::exists(home + QStringLiteral("/log.csv")));
    QVERIFY(!QFile::exists(home + QStringLiteral("/fmkz.ini")));
    QFile::setPermissions(root.filePath(QStringLiteral("usr")), everyone);
    QFile::setPermissions(bin, everyone);
}

void EndToEnd::at42By34() {
    setIniValue(QStringLiteral("rule"), QStringLiteral("tate"), QStringLiteral("42"));
    setIniValue(QStringLiteral("rule"), QStringLiteral("yoko"), QStringLiteral("34"));
}

void EndToEnd::logAt42By34() {
    setIniValue(QStringLiteral("alllog"), QStringLiteral("chk"), QStringLiteral("1"));
    at42By34();
}

void EndToEnd::paragraphsToCount(const QString& manuscript, QJsonObject& count) {
    QVERIFY(QDir().mkpath(QFileInfo(manuscript).absolutePath()));
    QVERIFY(
        writeParagraphs(manuscript, QStringLiteral("　男は、門の下で雨やみを待っていた。"), 50));
    count = countWithCli(manuscript);
    QVERIFY(!count.isEmpty());
    logAt42By34();
}

void EndToEnd::endBySignal(int signalNumber) {
    QCOMPARE(::kill(pid_t(program_.processId()), signalNumber), 0);
    QVERIFY2(program_.waitForFinished(10000), "the program did not end after the signal");
    QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program_.exitCode(), 0);
}

bool EndToEnd::oneLogRecordOf(const QString& folder, const QJsonObject& count) {
    const QStringList records = logRecords(folder);
    if (records.size() == 1 &&
        records.first().endsWith(QStringLiteral(",原稿.txt,") + pagesText(count)))
        return true;
    qWarning().noquote() << "log records:" << records;
    return false;
}

void EndToEnd::watchManuscriptAt42By34() {
    setIniValue(QStringLiteral("YFileName"), QStringLiteral("FileName1"),
                u'"' + manuscript_ + u'"');
    at42By34();
}

void EndToEnd::setIniValue(const QString& section, const QString& key, const QString& value) {
    QFile file(dir_.filePath(QStringLiteral("fmkz.ini")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    file.close();
    QString current;
    bool done = false;
    for (QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'['))
            current = trimmed;
        else if (current == u'[' + section + u']' && trimmed.startsWith(key + u'=')) {
            line = key + u'=' + value + (line.endsWith(u'\r') ? QStringLiteral("\r") : QString());
            done = true;
        }
    }
    QVERIFY2(done, qPrintable(section + u'/' + key));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join(u'\n').toUtf8());
}

// The program's error box ("fumikazo", its own window), or empty when none is shown.
QString EndToEnd::errorBoxWindow() const {
    const QStringList ids =
        xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                 QStringLiteral("--pid"), QString::number(program_.processId()),
                 QStringLiteral("--name"), QStringLiteral("^fumikazo$")})
            .split(u'\n', Qt::SkipEmptyParts);
    return ids.isEmpty() ? QString() : ids.last();
}

void EndToEnd::errorBoxLeftOpenWhileTheFileIsRepaired() {
    // The watched file does not exist yet at start: nothing to read, no box.
    const QString broken = dir_.filePath(QStringLiteral("原稿/壊れた.txt"));
    setIniValue(QStringLiteral("YFileName"), QStringLiteral("FileName1"), u'"' + broken + u'"');
    startProgram();
    QVERIFY(errorBoxWindow().isEmpty());
    const auto write = [&](const QByteArray& bytes) {
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    // A UTF-8 mark followed by bytes that are no UTF-8: the error box opens.
    write(QByteArray("\xEF\xBB\xBF\xFF\xFE broken", 11));
    QString box;
    QVERIFY2(waitFor([&] { return !(box = errorBoxWindow()).isEmpty(); }, 5000), "no error box");
    // With the box left open the writer repairs the file: the count follows at once.
    QByteArray text;
    for (int i = 0; i < 70; ++i)
        text += QStringLiteral("あいうえおかきくけこ\n").toUtf8();
    write(text);
    QVERIFY2(waitForLabel(QStringLiteral("総70行"), 5000), qPrintable(labels().join(u'|')));
    QVERIFY(waitForTitle(QRegularExpression(QStringLiteral("^壊れた\\.txtのカウント")), 3000)
                .startsWith(QStringLiteral("壊れた.txt")));
    QCOMPARE(errorBoxWindow(), box); // still open, still the one box
    const QString shotDir = env("E2E_SHOT_DIR");
    if (!shotDir.isEmpty())
        run(env("E2E_HELPER"),
            {QStringLiteral("shot"), shotDir + QStringLiteral("/error-box-open.png")});
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), box});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY(waitFor([&] { return errorBoxWindow().isEmpty(); }, 3000));
    closeThroughWindowManager();
    const auto ini = readIni(dir_.filePath(QStringLiteral("fmkz.ini")));
    QCOMPARE(ini.value(QStringLiteral("wlog/wpage")), QStringLiteral("2"));
    QCOMPARE(ini.value(QStringLiteral("wlog/wmaisu")), QStringLiteral("2"));
}

void EndToEnd::startFromAWindowHeightOfZero() {
    setIniValue(QStringLiteral("fmTLWH"), QStringLiteral("top"), QStringLiteral("100"));
    setIniValue(QStringLiteral("fmTLWH"), QStringLiteral("left"), QStringLiteral("200"));
    setIniValue(QStringLiteral("fmTLWH"), QStringLiteral("height"), QStringLiteral("0"));
    startProgram(); // waits for a visible window
    QVERIFY(waitFor([&] { return geometryOf(window_).width == 363; }, 3000));
    const Geometry g = geometryOf(window_);
    QCOMPARE(g.x, 200);
    QCOMPARE(g.y, 100);
    QVERIFY2(g.height >= 40, qPrintable(QString::number(g.height)));

    // Dragging the caption moves the window exactly as far as the pointer.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window_,
             QStringLiteral("150"), QStringLiteral("10")});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 10; ++step) {
        xdotool({QStringLiteral("mousemove"), QString::number(200 + 150 + 6 * step),
                 QString::number(100 + 10 + 5 * step)});
        QThread::msleep(40);
    }
    QThread::msleep(200);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QVERIFY2(waitFor([&] { return geometryOf(window_).x == 260; }, 3000),
             qPrintable(QString::number(geometryOf(window_).x)));
    QCOMPARE(geometryOf(window_).y, 150);

    closeThroughWindowManager();
    const auto ini = readIni(dir_.filePath(QStringLiteral("fmkz.ini")));
    QCOMPARE(ini.value(QStringLiteral("fmtlwh/height")), QString::number(g.height));
    QCOMPARE(ini.value(QStringLiteral("fmtlwh/left")), QStringLiteral("260"));
}

void EndToEnd::presetChosenFromThePopupMenu() {
    watchManuscriptAt42By34();
    setIniValue(QStringLiteral("fmTLWH"), QStringLiteral("height"), QStringLiteral("113"));
    startProgram();
    const QJsonObject count = countWithCli(manuscript_);
    QVERIFY2(waitForLabel(pagesText(count), 5000), qPrintable(labels().join(u'|')));
    const Geometry g = geometryOf(window_);
    const auto netWmState = [&] {
        return run(QStringLiteral("xprop"),
                   {QStringLiteral("-id"), window_, QStringLiteral("_NET_WM_STATE")});
    };
    QVERIFY(netWmState().contains(QStringLiteral("_NET_WM_STATE_ABOVE")));

    // "常に最前面に表示", the first item, chosen twice from the keyboard: the window leaves the
    // stay-on-top band and comes back, in place.
    for (const bool above : {false, true}) {
        xdotool(
            {QStringLiteral("mousemove"), QString::number(g.x + 40), QString::number(g.y + 60)});
        xdotool({QStringLiteral("click"), QStringLiteral("3")});
        QThread::msleep(400);
        xdotool({QStringLiteral("key"), QStringLiteral("Down")});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QVERIFY2(waitFor(
                     [&] {
                         return netWmState().contains(QStringLiteral("_NET_WM_STATE_ABOVE")) ==
                                above;
                     },
                     3000),
                 qPrintable(netWmState()));
        const Geometry now = geometryOf(window_);
        QCOMPARE(now.x, g.x);
        QCOMPARE(now.y, g.y);
        QCOMPARE(now.width, g.width);
        QCOMPARE(now.height, g.height);
    }

    // A right click over the page count opens the menu with its corner at the pointer.
    xdotool({QStringLiteral("mousemove"), QString::number(g.x + 40), QString::number(g.y + 60)});
    xdotool({QStringLiteral("click"), QStringLiteral("3")});
    // The popup menu is an override-redirect window titled like the application, found in the
    // window tree with its geometry.
    Geometry m;
    QVERIFY2(waitFor(
                 [&] {
                     const QString tree = run(QStringLiteral("xwininfo"),
                                              {QStringLiteral("-root"), QStringLiteral("-tree")});
                     const QRegularExpression re(QStringLiteral(
                         "\"fumikazo\": \\([^)]*\\)\\s+(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)"));
                     for (const auto& match : re.globalMatch(tree)) {
                         if (match.captured(2).toInt() > 200)
                             m = {match.captured(3).toInt(), match.captured(4).toInt(),
                                  match.captured(1).toInt(), match.captured(2).toInt()};
                     }
                     return m.height > 200;
                 },
                 5000),
             "no menu");
    QCOMPARE(m.x, g.x + 40);
    // Below the pointer when the screen has room for it there; else above it, kept on the screen
    // (the menu is taller than the room under the window's lower part).
    QCOMPARE(m.y, menuTopUnder(g.y + 60, m.height));
    const QString shotDir = env("E2E_SHOT_DIR");
    if (!shotDir.isEmpty())
        run(env("E2E_HELPER"), {QStringLiteral("shot"), shotDir + QStringLiteral("/menu.png")});

    // From the keyboard: down to "42×17換算にする(文庫用フォーマット)" (the eleventh item, the
    // separator skipped) and Return.
    for (int i = 0; i < 11; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const int lines = count["lines"].toInt();
    const QString at17 = QStringLiteral("%1枚 %2行").arg(lines / 17).arg(lines % 17);
    QVERIFY2(waitForLabel(at17, 3000), qPrintable(labels().join(u'|')));
    QVERIFY(labels().contains(QStringLiteral("測定不可")));

    closeThroughWindowManager();
    const auto ini = readIni(dir_.filePath(QStringLiteral("fmkz.ini")));
    QCOMPARE(ini.value(QStringLiteral("rule/tate")), QStringLiteral("42"));
    QCOMPARE(ini.value(QStringLiteral("rule/yoko")), QStringLiteral("17"));
    QCOMPARE(ini.value(QStringLiteral("wlog/wpage")), QString::number(lines / 17));
}

// The popup menu once it is open: a mapped override-redirect window titled like the application,
// with its geometry (height 0 when none is open within `ms`).
static Geometry openMenu(int ms) {
    Geometry m;
    waitFor(
        [&] {
            m = {};
            const QString tree =
                run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
            const QRegularExpression re(QStringLiteral(
                "(0x[0-9a-f]+) \"fumikazo\": \\([^)]*\\)\\s+(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)"));
            for (const auto& match : re.globalMatch(tree)) {
                if (match.captured(3).toInt() <= 200)
                    continue;
                const QString state =
                    run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), match.captured(1)});
                if (state.contains(QStringLiteral("IsViewable")))
                    m = geometryOf(match.captured(1));
            }
            return m.height > 200;
        },
        ms);
    return m;
}

void EndToEnd::menuFromTheKeyboard() {
    // The spin box holds the focus, as at every start: the menu key and Shift+F10 still open the
    // window's menu, not the box's edit menu, and every command is reached by keys alone.
    watchManuscriptAt42By34();
    startProgram();
    const QJsonObject count = countWithCli(manuscript_);
    QVERIFY2(waitForLabel(pagesText(count), 5000), qPrintable(labels().join(u'|')));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window_});
    const Geometry g = geometryOf(window_);

    // The menu key with the pointer over the window: the menu opens at the pointer.
    xdotool({QStringLiteral("mousemove"), QString::number(g.x + 60), QString::number(g.y + 50)});
    xdotool({QStringLiteral("key"), QStringLiteral("Menu")});
    Geometry m = openMenu(5000);
    QVERIFY2(m.height > 200, "the menu key opened no menu");
    QCOMPARE(m.x, g.x + 60);
    // Below the pointer when the screen has room for it there; else above it, kept on the screen.
    QCOMPARE(m.y, menuTopUnder(g.y + 50, m.height));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(waitFor([&] { return openMenu(0).height == 0; }, 3000));

    // Shift+F10 with the pointer away from the window: at the window's top-left corner. Down
    // eleven times (the separator skipped) is "42×17換算にする(文庫用フォーマット)".
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("700")});
    xdotool({QStringLiteral("key"), QStringLiteral("shift+F10")});
    m = openMenu(5000);
    QVERIFY2(m.height > 200, "Shift+F10 opened no menu");
    QCOMPARE(m.x, g.x);
    QCOMPARE(m.y, g.y);
    for (int i = 0; i < 11; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const int lines = count["lines"].toInt();
    QVERIFY2(waitForLabel(QStringLiteral("%1枚 %2行").arg(lines / 17).arg(lines % 17), 3000),
             qPrintable(labels().join(u'|')));
    closeThroughWindowManager();
    const auto ini = readIni(dir_.filePath(QStringLiteral("fmkz.ini")));
    QCOMPARE(ini.value(QStringLiteral("rule/tate")), QStringLiteral("42"));
    QCOMPARE(ini.value(QStringLiteral("rule/yoko")), QStringLiteral("17"));
}

void EndToEnd::manuscriptPaperFromTheMenu() {
    // 原稿用紙で見る…, the item after N16 (the sixth from the top), opens a window of its own
    // over the counting window; it shows as many sheets as the count gives, pages from the
    // keyboard and marks where the text ends.
    watchManuscriptAt42By34();
    startProgram();
    const QJsonObject count = countWithCli(manuscript_);
    QVERIFY2(waitForLabel(pagesText(count), 5000), qPrintable(labels().join(u'|')));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window_});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("700")});
    xdotool({QStringLiteral("key"), QStringLiteral("shift+F10")});
    QVERIFY2(openMenu(5000).height > 200, "Shift+F10 opened no menu");
    for (int i = 0; i < 6; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});

    QString preview;
    QVERIFY2(waitFor(
                 [&] {
                     preview = xdotool({QStringLiteral("search"), QStringLiteral("--name"),
                                        QStringLiteral("^原稿用紙　走れメロス\\.txt$")})
                                   .section(u'\n', 0, 0);
                     return !preview.isEmpty();
                 },
                 5000),
             "no manuscript-paper window");
    const int pages = count["pages"].toInt(), remaining = count["remaining"].toInt();
    const int sheets = pages + (remaining > 0 ? 1 : 0);
    QVERIFY2(waitForLabel(QStringLiteral("／全%1枚").arg(sheets), 5000),
             qPrintable(labels().join(u'|')));
    QVERIFY(labels().contains(QStringLiteral("1枚目")));
    QVERIFY(buttons().contains(QStringLiteral("PDFに書き出す…")));
    // It opened where the counter, which stays on top, covers none of its controls.
    const Geometry g = geometryOf(window_);
    const QRect counter(g.x, g.y, g.width, g.height);
    const QMap<QString, QRect> boxes = controlBoxes();
    for (const char* name : {"button:前のページ", "button:次のページ", "button:PDFに書き出す…",
                             "拡大", "書体", "用紙"}) {
        const QString control = QString::fromUtf8(name);
        QVERIFY2(boxes.contains(control), qPrintable(control));
        QVERIFY2(!boxes.value(control).intersects(counter),
                 qPrintable(QStringLiteral("%1 at %2,%3 under the counter")
                                .arg(control)
                                .arg(boxes.value(control).x())
                                .arg(boxes.value(control).y())));
    }
    // Maximised (a double click on its title bar), it comes above the counter: the counter
    // covers none of its title bar's buttons.
    const Geometry p = geometryOf(preview);
    xdotool({QStringLiteral("mousemove"), QString::number(p.x + p.width / 2),
             QString::number(p.y - 8), QStringLiteral("click"), QStringLiteral("--repeat"),
             QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"),
             QStringLiteral("1")});
    QVERIFY2(waitFor([&] { return geometryOf(preview).width > p.width + 100; }, 5000),
             "the preview was not maximised");
    const auto stackedAbove = [&] {
        const QString stacking =
            run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-notype"),
                                          QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        QList<qulonglong> order;
        for (const QString& id : stacking.section(u'#', 1).split(u',', Qt::SkipEmptyParts))
            order << id.trimmed().toULongLong(nullptr, 16);
        qDebug() << stacking;
        return order.indexOf(preview.toULongLong()) > order.indexOf(window_.toULongLong());
    };
    QVERIFY2(waitFor(stackedAbove, 3000), "the maximised preview is under the counter");
    const QString shotDir = env("E2E_SHOT_DIR");
    if (!shotDir.isEmpty())
        run(env("E2E_HELPER"),
            {QStringLiteral("shot"), shotDir + QStringLiteral("/manuscript-paper-maximised.png")});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("8"),
             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    QVERIFY2(waitFor([&] { return geometryOf(preview).width <= p.width + 10; }, 5000),
             "the preview was not restored");
    QVERIFY2(waitFor([&] { return !stackedAbove(); }, 3000),
             "the restored preview stays above the counter");

    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), preview});
    xdotool({QStringLiteral("key"), QStringLiteral("End")});
    const QString end = QStringLiteral("%1枚目　本文の終わり：%2行目")
                            .arg(sheets)
                            .arg(remaining > 0 ? remaining : 34);
    QVERIFY2(waitForLabel(end, 3000), qPrintable(labels().join(u'|')));
    if (!shotDir.isEmpty())
        run(env("E2E_HELPER"),
            {QStringLiteral("shot"), shotDir + QStringLiteral("/manuscript-paper.png")});

    // Closing the counting window ends the program, the preview with it.
    closeThroughWindowManager();
}

void EndToEnd::notationFromTheMenu() {
    // 記法, the third item, opens its choices to the right; 青空文庫（注記を数えない）, the second
    // of them, counts 走れメロス without its annotations, as the counter does with --notation,
    // and the next start finds the choice in the settings file.
    watchManuscriptAt42By34();
    startProgram();
    const QJsonObject count = countWithCli(manuscript_);
    QVERIFY2(waitForLabel(pagesText(count), 5000), qPrintable(labels().join(u'|')));
    const QString annotated =
        run(env("FUMIKAZO_COUNT"), {QStringLiteral("--json"), QStringLiteral("--notation"),
                                    QStringLiteral("aozora-annotated"), manuscript_});
    const qint64 characters =
        QJsonDocument::fromJson(annotated.toUtf8()).object()["characters"].toInteger();
    QVERIFY(characters > 0 && characters < count["characters"].toInteger());

    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window_});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("700")});
    xdotool({QStringLiteral("key"), QStringLiteral("shift+F10")});
    QVERIFY2(openMenu(5000).height > 200, "Shift+F10 opened no menu");
    for (int i = 0; i < 3; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Right")});
    // The submenu is a second popup of the application, beside the first.
    QVERIFY2(waitFor(
                 [&] {
                     const QString tree = run(QStringLiteral("xwininfo"),
                                              {QStringLiteral("-root"), QStringLiteral("-tree")});
                     const QRegularExpression re(QStringLiteral("(0x[0-9a-f]+) \"fumikazo\": "));
                     int viewable = 0;
                     for (const auto& match : re.globalMatch(tree)) {
                         const QString state = run(QStringLiteral("xwininfo"),
                                                   {QStringLiteral("-id"), match.captured(1)});
                         if (state.contains(QStringLiteral("IsViewable")) &&
                             !state.contains(QStringLiteral("Override Redirect State: no")))
                             ++viewable;
                     }
                     return viewable >= 2;
                 },
                 5000),
             "記法 opened no submenu");
    const QString shotDir = env("E2E_SHOT_DIR");
    if (!shotDir.isEmpty())
        run(env("E2E_HELPER"),
            {QStringLiteral("shot"), shotDir + QStringLiteral("/menu-notation.png")});
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const QString total =
        QStringLiteral("全%1字").arg(QLocale(QLocale::Japanese).toString(characters));
    QVERIFY2(waitForLabel(total, 3000), qPrintable(labels().join(u'|')));

    closeThroughWindowManager();
    const auto ini = readIni(dir_.filePath(QStringLiteral("fmkz.ini")));
    QCOMPARE(ini.value(QStringLiteral("count/notation")), QStringLiteral("aozora-annotated"));
    // The tests after this one share the settings file: they count in the default notation.
    setIniValue(QStringLiteral("count"), QStringLiteral("notation"), QStringLiteral("aozora"));
}

void EndToEnd::secondStartHandsItsFileOver() {
    // Two starts from the same folder give one window: the second hands its file over (taken as
    // a drop), brings the window forward and ends with 0; one log record at the end.
    const QString folder = dir_.filePath(QStringLiteral("二度目"));
    QVERIFY(QDir().mkpath(folder));
    const QString second = folder + QStringLiteral("/第二稿.txt");
    QVERIFY(writeParagraphs(second,
                            QStringLiteral("　下人は、老婆の答が存外、平凡なのに失望した。"), 30));
    const QJsonObject count = countWithCli(second);
    QVERIFY(!count.isEmpty());
    logAt42By34();
    startProgram({}, folder);
    const QString first = window_;

    const auto startAgain = [&](const QStringList& arguments) {
        QProcess again;
        again.setWorkingDirectory(folder);
        again.setProcessChannelMode(QProcess::ForwardedChannels);
        again.start(exe_, arguments);
        const bool ended = again.waitForFinished(10000);
        if (!ended)
            again.kill();
        return ended && again.exitStatus() == QProcess::NormalExit ? again.exitCode() : -1;
    };
    QCOMPARE(startAgain({}), 0);
    QCOMPARE(startAgain({QStringLiteral("第二稿.txt")}), 0);
    const QRegularExpression counting(
        QStringLiteral("^第二稿\\.txtのカウント　\\d\\d:\\d\\d:\\d\\d$"));
    const QString title = waitForTitle(counting, 5000);
    QVERIFY2(counting.match(title).hasMatch(), qPrintable(title));
    QVERIFY2(waitForLabel(pagesText(count), 3000), qPrintable(labels().join(u'|')));
    // One window of the program on the screen, the first one.
    const QStringList windows =
        xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                 QStringLiteral("--name"), QStringLiteral("ふみかぞえ。|のカウント")})
            .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(windows, QStringList{first});
    closeThroughWindowManager();

    const auto ini = readIni(dir_.filePath(QStringLiteral("fmkz.ini")));
    QCOMPARE(ini.value(QStringLiteral("yfilename/filename1")), u'"' + second + u'"');
    const QStringList records = logRecords(folder);
    QCOMPARE(records.size(), 1);
    QVERIFY2(records.first().endsWith(QStringLiteral(",第二稿.txt,") + pagesText(count)),
             qPrintable(records.first()));
}

void EndToEnd::folderOfChaptersDroppedAndHandedOver() {
    // A folder of chapters dropped on the window is one manuscript: the figure is the counter's
    // --total of its .txt files in natural order; a later start hands another folder over.
    const QString novel = dir_.filePath(QStringLiteral("長編"));
    QVERIFY(QDir().mkpath(novel + QStringLiteral("/資料")));
    const QString paragraph = QStringLiteral("　下人は、老婆の答が存外、平凡なのに失望した。");
    QStringList chapters;
    for (const int n : {1, 2, 10}) {
        chapters << novel + QStringLiteral("/第%1章.txt").arg(n);
        QVERIFY(writeParagraphs(chapters.last(), paragraph, 30 * n));
    }
    QVERIFY(writeParagraphs(novel + QStringLiteral("/資料/メモ.txt"), paragraph, 500));
    const QString out =
        run(env("FUMIKAZO_COUNT"),
            QStringList{QStringLiteral("--json"), QStringLiteral("--total")} + chapters);
    const QJsonObject total =
        QJsonDocument::fromJson(out.split(u'\n', Qt::SkipEmptyParts).constLast().toUtf8()).object();
    QVERIFY2(total["lines"].toInt() > 0, qPrintable(out));
    // The tests after this one find the settings as they were before it.
    const QString iniPath = dir_.filePath(QStringLiteral("fmkz.ini"));
    QFile before(iniPath);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray kept = before.readAll();
    before.close();
    startProgram({}, novel + QStringLiteral("/資料"));
    dragOntoWindow({novel});
    const QRegularExpression counting(
        QStringLiteral("^長編（3章）のカウント　\\d\\d:\\d\\d:\\d\\d$"));
    const QString title = waitForTitle(counting, 5000);
    QVERIFY2(counting.match(title).hasMatch(), qPrintable(title));
    QVERIFY2(waitForLabel(pagesText(total), 3000), qPrintable(labels().join(u'|')));
    QVERIFY(labels().contains(QStringLiteral("総%1行").arg(total["lines"].toInt())));

    // A later start with another folder: handed over, counted there.
    const QString other = dir_.filePath(QStringLiteral("短編集"));
    QVERIFY(QDir().mkpath(other));
    QVERIFY(writeParagraphs(other + QStringLiteral("/一.txt"), paragraph, 3));
    QVERIFY(writeParagraphs(other + QStringLiteral("/二.txt"), paragraph, 4));
    QProcess again;
    again.start(exe_, {other});
    QVERIFY(again.waitForFinished(10000));
    QCOMPARE(again.exitCode(), 0);
    const QRegularExpression handed(
        QStringLiteral("^短編集（2章）のカウント　\\d\\d:\\d\\d:\\d\\d$"));
    const QString handedTitle = waitForTitle(handed, 5000);
    QVERIFY2(handed.match(handedTitle).hasMatch(), qPrintable(handedTitle));
    closeThroughWindowManager();
    const auto ini = readIni(iniPath);
    QCOMPARE(ini.value(QStringLiteral("chapters/folder")), u'"' + other + u'"');
    QCOMPARE(ini.value(QStringLiteral("yfilename/filename1")),
             u'"' + other + QStringLiteral("/一.txt\""));
    QFile restore(iniPath);
    QVERIFY(restore.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(restore.write(kept), kept.size());
}

void EndToEnd::endedBySignalKeepsTheRun_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM (logout, shutdown, kill)") << int(SIGTERM);
    QTest::newRow("SIGHUP (the terminal closed)") << int(SIGHUP);
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
}

void EndToEnd::endedBySignalKeepsTheRun() {
    // A session that ends without the window being closed: the run is kept as a close keeps it,
    // the settings saved with the file and its count, one log record, exit status 0.
    QFETCH(int, signalNumber);
    const QString folder = dir_.filePath(QStringLiteral("終了%1").arg(signalNumber));
    const QString manuscript = folder + QStringLiteral("/原稿.txt");
    QJsonObject count;
    paragraphsToCount(manuscript, count);
    if (QTest::currentTestFailed())
        return;
    startProgram({manuscript}, folder);
    QVERIFY2(waitForLabel(pagesText(count), 5000), qPrintable(labels().join(u'|')));

    endBySignal(signalNumber);
    if (QTest::currentTestFailed())
        return;

    const auto ini = readIni(dir_.filePath(QStringLiteral("fmkz.ini")));
    QCOMPARE(ini.value(QStringLiteral("yfilename/filename1")), u'"' + manuscript + u'"');
    QCOMPARE(ini.value(QStringLiteral("wlog/wpage")), QString::number(count["pages"].toInt()));
    QVERIFY(oneLogRecordOf(folder, count));
}

void EndToEnd::fileSizeLimitCostsOnlyTheWritesOverIt() {
    // Under a file-size limit (`ulimit -f`) that the settings file and the history's database
    // exceed but a log record does not: the window keeps counting, and the signal that ends the
    // run still leaves the log record, the old settings file whole and no half-written one.
    const QString folder = dir_.filePath(QStringLiteral("上限"));
    const QString manuscript = folder + QStringLiteral("/原稿.txt");
    QJsonObject count;
    paragraphsToCount(manuscript, count);
    if (QTest::currentTestFailed())
        return;
    QFile settings(dir_.filePath(QStringLiteral("fmkz.ini")));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray before = settings.readAll();
    settings.close();
    QVERIFY(before.size() > 1024);
    program_.setChildProcessModifier([] {
        const struct rlimit limit { 1024, 1024 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    startProgram({manuscript}, folder);
    program_.setChildProcessModifier({});
    QVERIFY2(waitForLabel(pagesText(count), 5000), qPrintable(labels().join(u'|')));
    QThread::msleep(500); // a few more ticks, the history's writes among them
    QCOMPARE(program_.state(), QProcess::Running);

    endBySignal(SIGTERM);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QCOMPARE(settings.readAll(), before);
    QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("fmkz.ini.*")}, QDir::Files),
             QStringList());
    QVERIFY(oneLogRecordOf(folder, count));
}

void EndToEnd::screenReaderHearsNamesAndOneStopwatch() {
    startProgram();
    const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    QStringList seen;
    QVERIFY2(waitFor(
                 [&] {
                     seen = labels();
                     return !seen.filter(time).isEmpty();
                 },
                 5000),
             qPrintable(seen.join(u'|')));
    QCOMPARE(seen.filter(time).size(), 1);
    // The five labels of the stopwatch read as that one text.
    QVERIFY2(!seen.contains(QStringLiteral("00")) && !seen.contains(QStringLiteral(":")),
             qPrintable(seen.join(u'|')));
    QVERIFY2(seen.contains(QStringLiteral("spin:縦（一行の字数）\t縦")),
             qPrintable(seen.join(u'|')));
    QVERIFY2(seen.contains(QStringLiteral("spin:横（一枚の行数）\t横")),
             qPrintable(seen.join(u'|')));
    closeThroughWindowManager();
}

// Where the label showing `text` is on the screen, as the accessibility bus reports it.
QMap<QString, QRect> EndToEnd::controlBoxes() const {
    QMap<QString, QRect> boxes;
    const QStringList lines =
        run(QStringLiteral("/usr/bin/python3"),
            {env("E2E_LABELS"), QString::number(program_.processId()), QStringLiteral("--boxes")})
            .split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList parts = line.split(u'\t');
        const QStringList numbers = parts.value(1).split(u',');
        if (numbers.size() == 4)
            boxes.insert(parts[0], QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(),
                                         numbers[3].toInt()));
    }
    return boxes;
}

QPoint EndToEnd::labelPlace(const QString& text) const {
    const QStringList lines =
        run(QStringLiteral("/usr/bin/python3"),
            {env("E2E_LABELS"), QString::number(program_.processId()), QStringLiteral("--places")})
            .split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList parts = line.split(u'\t');
        if (parts.size() == 2 && parts[0] == text) {
            const QStringList xy = parts[1].split(u',');
            return {xy.value(0).toInt(), xy.value(1).toInt()};
        }
    }
    return {-1, -1};
}

void EndToEnd::layoutEditedWithMouseAndKeys() {
    const QString invitation = QStringLiteral("ここにドラッグ＆ドロップ");
    setIniValue(QStringLiteral("YFileName"), QStringLiteral("FileName1"), QStringLiteral("\"\""));
    setIniValue(QStringLiteral("fmTLWH"), QStringLiteral("height"), QStringLiteral("140"));
    setIniValue(QStringLiteral("fmTLWH"), QStringLiteral("width"), QStringLiteral("400"));
    setIniValue(QStringLiteral("compTLWH"), QStringLiteral("l1left"), QStringLiteral("20"));
    setIniValue(QStringLiteral("compTLWH"), QStringLiteral("l1top"), QStringLiteral("40"));
    startProgram();
    QVERIFY2(waitForLabel(invitation, 5000), qPrintable(labels().join(u'|')));
    const Geometry g = geometryOf(window_);
    // The client area starts below the tool caption, inside the frame.
    const QPoint client(g.x + 4, g.y + 4 + 17);
    const auto pointer = [](QPoint at) {
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    };

    // The menu by a right click (the menu key would open the focused spin box's own menu),
    // then keys only: up from the bottom to the appearance submenu (tenth from the end), into
    // it, and its first item, the layout edit mode.
    pointer(client + QPoint(300, 90));
    xdotool({QStringLiteral("click"), QStringLiteral("3")});
    QThread::msleep(700);
    for (int i = 0; i < 10; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Up")});
    xdotool({QStringLiteral("key"), QStringLiteral("Right")});
    const QString shotDir = env("E2E_SHOT_DIR");
    if (!shotDir.isEmpty())
        run(env("E2E_HELPER"),
            {QStringLiteral("shot"), shotDir + QStringLiteral("/layout-menu.png")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(500); // the menu is gone (it has the program's name too)
    // Its two messages, each closed with Return.
    for (int i = 0; i < 2; ++i) {
        QVERIFY2(waitFor([&] { return !errorBoxWindow().isEmpty(); }, 5000), "no message");
        const QString box = errorBoxWindow();
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), box});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QVERIFY(waitFor([&] { return errorBoxWindow() != box; }, 5000));
    }

    // A first press on Label1 selects it; a second one drags it by (30, 15).
    const QPoint grip = client + QPoint(20 + 12, 40 + 8);
    pointer(grip);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(700); // no double click
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 6; ++step) {
        pointer(grip + QPoint(5 * step, (5 * step) / 2));
        QThread::msleep(30);
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QThread::msleep(300);
    if (!shotDir.isEmpty())
        run(env("E2E_HELPER"), {QStringLiteral("shot"), shotDir + QStringLiteral("/layout.png")});
    QCOMPARE(labelPlace(invitation), client + QPoint(50, 55));

    closeThroughWindowManager();
    auto ini = readIni(dir_.filePath(QStringLiteral("fmkz.ini")));
    QCOMPARE(ini.value(QStringLiteral("comptlwh/l1left")), QStringLiteral("50"));
    QCOMPARE(ini.value(QStringLiteral("comptlwh/l1top")), QStringLiteral("55"));

    // After a restart it is there, and the mode is off again.
    startProgram();
    QVERIFY2(waitForLabel(invitation, 5000), qPrintable(labels().join(u'|')));
    const Geometry again = geometryOf(window_);
    QCOMPARE(labelPlace(invitation), QPoint(again.x + 4 + 50, again.y + 4 + 17 + 55));
    if (!shotDir.isEmpty())
        run(env("E2E_HELPER"),
            {QStringLiteral("shot"), shotDir + QStringLiteral("/layout-restart.png")});
    closeThroughWindowManager();
}

void EndToEnd::historyWindowOverTwoDays() {
    startProgram({manuscript_});
    // The characters the window counts now, from its 全…字 label.
    qint64 characters = -1;
    QString total;
    QVERIFY(waitFor(
        [&] {
            for (const QString& text : labels()) {
                if (text.startsWith(u'全') && text.endsWith(u'字')) {
                    characters = text.mid(1, text.size() - 2).remove(u',').toLongLong();
                    total = text;
                }
            }
            return characters >= 0;
        },
        5000));
    closeThroughWindowManager();

    // Yesterday evening: the manuscript grew from 900 to 500 characters short of what it has now.
    const QDateTime evening(QDate::currentDate().addDays(-1), QTime(20, 0));
    {
        fumikazo::HistoryStore store(dir_.filePath(QStringLiteral("history.sqlite3")));
        QVERIFY(store.open());
        QVERIFY(store.addCounts({{evening, manuscript_, characters - 900, 10},
                                 {evening.addSecs(3600), manuscript_, characters - 500, 20}}));
    }

    startProgram({manuscript_});
    QVERIFY(waitForLabel(total, 5000));
    // The menu by a right click, then keys: up from the bottom to "執筆の記録…" (fifth from the
    // end), and Return.
    const Geometry g = geometryOf(window_);
    const QPoint client(g.x + 4, g.y + 4 + 17);
    xdotool({QStringLiteral("mousemove"), QString::number(client.x() + 300),
             QString::number(client.y() + 90)});
    xdotool({QStringLiteral("click"), QStringLiteral("3")});
    QThread::msleep(700);
    for (int i = 0; i < 5; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Up")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY2(waitFor(
                 [&] {
                     return !xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--name"), QStringLiteral("執筆の記録")})
                                 .trimmed()
                                 .isEmpty();
                 },
                 5000),
             "the history window did not open");
    // Its totals as a screen reader reads them: today +500, yesterday +400, two days in a row.
    QVERIFY2(waitForLabel(QStringLiteral("+500字"), 5000), qPrintable(labels().join(u'|')));
    QVERIFY2(labels().contains(QStringLiteral("2日")), qPrintable(labels().join(u'|')));
    const QString shotDir = env("E2E_SHOT_DIR");
    if (!shotDir.isEmpty())
        run(env("E2E_HELPER"), {QStringLiteral("shot"), shotDir + QStringLiteral("/history.png")});
    closeThroughWindowManager();
}

void EndToEnd::historyBoxLeavesTheEditorActive() {
    // The writer types in another program and saves while the history cannot be written (another
    // program holds it): the box that says so appears without taking the keyboard from that
    // program.
    startProgram({manuscript_});
    const QRegularExpression counting(QStringLiteral("^走れメロス\\.txtのカウント"));
    QVERIFY(counting.match(waitForTitle(counting, 5000)).hasMatch());
    QThread::msleep(500); // the run's first count written
    QProcess holder;
    holder.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sqlite3, sys, time\n"
                                 "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                 "c.execute('BEGIN EXCLUSIVE')\n"
                                 "print('locked', flush=True)\n"
                                 "time.sleep(120)\n"),
                  dir_.filePath(QStringLiteral("history.sqlite3"))});
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

    // The other program: a window of the helper, active.
    QProcess editor;
    editor.start(env("E2E_HELPER"), {QStringLiteral("drag"), QStringLiteral("700"),
                                     QStringLiteral("400"), manuscript_});
    QVERIFY(editor.waitForReadyRead(10000));
    QCOMPARE(editor.readLine().trimmed(), QByteArray("ready"));
    const QString editorWindow =
        xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                 QString::number(editor.processId())})
            .split(u'\n')
            .last();
    QVERIFY(!editorWindow.isEmpty());
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editorWindow});
    QCOMPARE(xdotool({QStringLiteral("getactivewindow")}), editorWindow);

    // A save late in a minute: the history writes the minute's last change as the minute ends.
    QVERIFY(waitFor([] { return QTime::currentTime().second() == 55; }, 61000));
    {
        QFile file(manuscript_);
        QVERIFY(file.open(QIODevice::Append));
        file.write(QByteArray("\x82\xa0\x82\xa0\r\n", 6)); // ああ in Shift_JIS
    }
    QVERIFY2(waitFor([&] { return !errorBoxWindow().isEmpty(); }, 15000),
             "no box about the history");
    QThread::msleep(500);
    const QString active = xdotool({QStringLiteral("getactivewindow")});
    QVERIFY2(active == editorWindow,
             qPrintable(QStringLiteral("the active window is %1 (%2), not the editor's")
                            .arg(active, xdotool({QStringLiteral("getwindowname"), active}))));
    const QString box = errorBoxWindow();
    editor.kill();
    editor.waitForFinished(3000);
    holder.kill();
    holder.waitForFinished(3000);
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), box});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY(waitFor([&] { return errorBoxWindow().isEmpty(); }, 3000));
    closeThroughWindowManager();
}

void EndToEnd::cleanupTestCase() {
    if (program_.state() != QProcess::NotRunning) {
        program_.kill();
        program_.waitForFinished(3000);
    }
}

QTEST_GUILESS_MAIN(EndToEnd)
#include "tst_e2e.moc"
